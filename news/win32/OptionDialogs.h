// The option dialogs the frame opens: the frame sets their members, runs them and takes
// the members back after OK.
#pragma once
#include <vector>

#include "platform/classlib/win32/ClassLib.h"
#include "PostEdits.h"
#include "SubscribeDlg.h"

class CSubscribeByNameDlg : public CDialog {
public:
    explicit CSubscribeByNameDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    // A name that is empty or holds blanks keeps the dialog open with a box.
    void OnOK() override;
    void OnHelpButton();

    CString m_strGroup;   // blanks at both ends stripped

protected:
    DECLARE_MESSAGE_MAP()
};

// Unblock Author (130) and Unblock Subject (131): the names left in the list on OK.
class CUnblockDlg : public CDialog {
public:
    CUnblockDlg(UINT nIDTemplate, int listId, CWnd* pParent);
    BOOL OnInitDialog() override;
    // The names left, in the list's (sorted) order.
    void OnOK() override;
    void OnDoubleClick();
    void OnUnblock();
    void OnHelpButton();

    CStringArray m_names;

protected:
    DECLARE_MESSAGE_MAP()

private:
    int m_listId;
};

class CUnblockAuthorDlg : public CUnblockDlg {
public:
    explicit CUnblockAuthorDlg(CWnd* pParent = nullptr);
};

class CUnblockSubjectDlg : public CUnblockDlg {
public:
    explicit CUnblockSubjectDlg(CWnd* pParent = nullptr);
};

class CPostingOptionsDlg : public CDialog {
public:
    explicit CPostingOptionsDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The editor's command can be typed only while the own-editor box is checked.
    void OnUseEditor();
    void OnHelpButton();

    CString m_strUserName;
    CString m_strReplyTo;
    CString m_strOrganization;
    BOOL m_bUseSignature;
    BOOL m_bUseExternalEditor;
    CString m_strEditor;

protected:
    DECLARE_MESSAGE_MAP()
};

// Delete Deferred Posts (134): row i stands for entry i of the posting file names.
class CDeferredPostsDlg : public CDialog {
public:
    explicit CDeferredPostsDlg(CWnd* pParent = nullptr);
    // Entries whose files are gone are dropped.
    BOOL OnInitDialog() override;
    void OnDoubleClick();
    void OnDelete();
    void OnHelpButton();

    CStringArray m_files;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void RemoveRows(const std::vector<int>& rows);
};

// Signature File (126): reads the file at opening and writes it on OK.
class CSignatureDlg : public CDialog {
public:
    explicit CSignatureDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    // The text replaces the file once written whole; a file the edit could not hold
    // whole stays as it is.
    void OnOK() override;
    void OnHelpButton();

    CString m_strFile;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CPostEdit m_edit;
    BOOL m_bKeepFile;
};

// Download Options (132): the subscribe dialog's two lists, the download list being the
// local groups, with the start-up flag and the download path.
class CDownloadOptionsDlg : public CSubscribeDlg {
public:
    explicit CDownloadOptionsDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnHelpButton();

    BOOL m_bAutomatic;
    CString m_strPath;

protected:
    DECLARE_MESSAGE_MAP()
};
