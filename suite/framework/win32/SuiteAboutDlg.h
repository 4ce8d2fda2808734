// CSuiteAboutDlg: the About box of the suite's programs (template 22000): the program's
// name and version, the WinSock DLL's version and description as WinSock gives them at
// each opening, the program icon beside the suite icon, and the suite's about program
// started by a double click on the suite icon's corner.
#pragma once
#include "platform/classlib/win32/ClassLib.h"

class CSuiteAboutDlg : public CDialog {
public:
    // "Windows Sockets Application", the default version text, the suite icon.
    explicit CSuiteAboutDlg(CWnd* pParentWnd = nullptr);
    CSuiteAboutDlg(LPCSTR lpszName, LPCSTR lpszVersion, UINT nIDIcon, CWnd* pParentWnd = nullptr);

    // An empty or missing version text stands for " Version 3.0".
    void SetInfo(LPCSTR lpszName, LPCSTR lpszVersion, UINT nIDIcon);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // VERPANEL.EXE; when it cannot start, nothing happens.
    void OnLogoDblClk();
    // The program icon into control 22002: 0 when the control took it in place of
    // another one (and the id is kept), else 1.
    int SetIcon(UINT nIDIcon);

    CStatic m_winSockVersion;   // 22004
    CStatic m_description;      // 22005
    CStatic m_other;            // 22007
    CStatic m_extra;            // 22010
    CStatic m_notice;           // 22009
    CStatic m_nameLine;         // 22003
    CStatic m_programIcon;      // 22002
    CString m_strName;
    CString m_strVersion;
    WORD m_nIconId;

protected:
    DECLARE_MESSAGE_MAP()
};
