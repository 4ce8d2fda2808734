// The suite about box: its texts, WinSock asked afresh at each opening, the program icon
// and the about program.
#include "SuiteAboutDlg.h"

#include <cstring>

#include "AboutTexts.h"
#include "WinSockCalls.h"
#include "res/SuiteAboutIds.h"

// Shows the program's name, version and icon together with what WinSock reports about itself. The
// constructors only store the texts and icon id through SetInfo, since no controls exist yet. When
// the dialog opens, DoDataExchange ties the members to their controls and OnInitDialog then fills
// them, so a later SetInfo does not change a box already on screen.
BEGIN_MESSAGE_MAP(CSuiteAboutDlg, CDialog)
    ON_BN_DOUBLECLICKED(IDC_ABOUT_LOGO, OnLogoDblClk)
END_MESSAGE_MAP()

CSuiteAboutDlg::CSuiteAboutDlg(CWnd* pParentWnd) : CDialog(IDD_SUITE_ABOUT, pParentWnd), m_nIconId(0)
{
    SetInfo("Windows Sockets Application", nullptr, IDI_SUITE);
}

CSuiteAboutDlg::CSuiteAboutDlg(LPCSTR lpszName, LPCSTR lpszVersion, UINT nIDIcon, CWnd* pParentWnd)
    : CDialog(IDD_SUITE_ABOUT, pParentWnd), m_nIconId(0)
{
    SetInfo(lpszName, lpszVersion, nIDIcon);
}

void CSuiteAboutDlg::SetInfo(LPCSTR lpszName, LPCSTR lpszVersion, UINT nIDIcon)
{
    m_strName = lpszName ? lpszName : "";
    m_strVersion = AboutVersionText(lpszVersion);
    m_nIconId = static_cast<WORD>(nIDIcon);
}

void CSuiteAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ABOUT_WINSOCK, m_winSockVersion);
    DDX_Control(pDX, IDC_ABOUT_DESCRIPTION, m_description);
    DDX_Control(pDX, IDC_ABOUT_OTHER, m_other);
    DDX_Control(pDX, IDC_ABOUT_EXTRA, m_extra);
    DDX_Control(pDX, IDC_ABOUT_NOTICE, m_notice);
    DDX_Control(pDX, IDC_ABOUT_NAME, m_nameLine);
    DDX_Control(pDX, IDC_ABOUT_PROGRAM_ICON, m_programIcon);
}

BOOL CSuiteAboutDlg::OnInitDialog()
{
    // Must come first: it runs DoDataExchange, and until then the control members have no windows
    // to take the texts.
    CDialog::OnInitDialog();
    // The box asks WinSock itself; the program's own start-up stays as it is.
    WSADATA data;
    // WinSock counts successful start-ups per process, and each needs its own cleanup. The one
    // below therefore runs only if this call succeeded; an unmatched one would use up the
    // program's own.
    const bool started = WinSock().startup(0x0101, &data) == 0;
    if (!started)
        std::memset(&data, 0, sizeof data);
    // After a failed start-up the zeroed record gives version 0 and an empty description.
    data.szDescription[WSADESCRIPTION_LEN] = '\0';
    SetWindowText(AboutTitle(m_strName));
    m_nameLine.SetWindowText(AboutNameLine(m_strName, m_strVersion));
    m_winSockVersion.SetWindowText(AboutWinSockLine(data.wHighVersion));
    m_description.SetWindowText(data.szDescription);
    m_notice.SetWindowText(kAboutNotice);
    m_extra.SetWindowText("");
    m_other.SetWindowText("");
    SetIcon(m_nIconId);
    if (started)
        WinSock().cleanup();
    return TRUE;
}

void CSuiteAboutDlg::OnLogoDblClk() { ::WinExec("VERPANEL.EXE", SW_SHOWNORMAL); }

int CSuiteAboutDlg::SetIcon(UINT nIDIcon)
{
    HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDIcon));
    // The control returns the icon it replaced, so a null result means it held none before.
    if (icon && m_programIcon.SetIcon(icon)) {
        m_nIconId = static_cast<WORD>(nIDIcon);
        return 0;
    }
    return 1;
}
