// The download's modal dialogs. "FTP Setup" edits the download directory, whether to ask
// for a name before each download and the transfer mode; "Rename File" asks for a local
// name and takes only one valid for DOS (a path before it allowed).
#pragma once
#include "platform/classlib/win32/ClassLib.h"

class CFtpSetupDlg : public CDialog {
public:
    explicit CFtpSetupDlg(CWnd* pParentWnd = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    void OnHelpButton();
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    // The mode as the transfer library's type: 1 ASCII, 3 binary (any other type binary).
    void SetTransferType(int type) { m_mode = type == 1 ? 0 : 1; }
    int GetTransferType() const { return m_mode == 0 ? 1 : 3; }

    CString m_downloadDirectory;
    int m_promptToRename = 0;
    int m_mode = 1;   // 0 ASCII, 1 binary

protected:
    DECLARE_MESSAGE_MAP()
};

class CRenameDlg : public CDialog {
public:
    CRenameDlg(const char* currentName, CWnd* pParentWnd = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    // Ends the dialog only with a valid new name; else a warning and back to the name.
    void OnOK() override;
    void OnHelpButton();
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);

    CString m_currentName;
    CString m_newName;

protected:
    DECLARE_MESSAGE_MAP()
};
