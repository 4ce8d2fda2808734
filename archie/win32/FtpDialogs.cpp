// The FTP Setup and Rename File dialogs.
#include "FtpDialogs.h"

#include "archie/FetchRules.h"
#include "FtpDialogIds.h"
#include "platform/win32/Presenter.h"

namespace {
// Moves values between the controls of the two dialogs and their members, and opens a help topic
// for each. DoDataExchange serves both directions, filling the controls at the start and reading
// them back later. In CRenameDlg, OnOK stands before the end of the dialog and lets it close with
// IDOK only when the typed name passes IsValidDosFileName. The help button and WM_COMMANDHELP both
// lead to ShowHelp.
void ShowHelp(DWORD context)
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(context, HELP_CONTEXT);
}
}  // namespace

BEGIN_MESSAGE_MAP(CFtpSetupDlg, CDialog)
    ON_BN_CLICKED(IDC_SETUP_HELP, OnHelpButton)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

CFtpSetupDlg::CFtpSetupDlg(CWnd* pParentWnd) : CDialog(IDD_FTP_SETUP, pParentWnd) {}

void CFtpSetupDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_SETUP_DIRECTORY, m_downloadDirectory);
    DDX_Check(pDX, IDC_SETUP_PROMPT, m_promptToRename);
    // The value is the checked button's position in its radio group, counted from the ASCII
    // button, so that button has to stay first in the group.
    DDX_Radio(pDX, IDC_SETUP_ASCII, m_mode);
}

void CFtpSetupDlg::OnHelpButton() { ShowHelp(HELP_FTP_SETUP); }

LRESULT CFtpSetupDlg::OnCommandHelp(WPARAM, LPARAM)
{
    ShowHelp(HELP_FTP_SETUP);
    // TRUE reports the help request as handled.
    return TRUE;
}

BEGIN_MESSAGE_MAP(CRenameDlg, CDialog)
    ON_BN_CLICKED(IDC_RENAME_HELP, OnHelpButton)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

CRenameDlg::CRenameDlg(const char* currentName, CWnd* pParentWnd)
    : CDialog(IDD_RENAME_FILE, pParentWnd), m_currentName(currentName ? currentName : "")
{
    // A name the server gave that is valid already is offered as it is.
    if (IsValidDosFileName(m_currentName, FALSE))
        m_newName = m_currentName;
}

void CRenameDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_RENAME_CURRENT, m_currentName);
    DDX_Text(pDX, IDC_RENAME_NEW, m_newName);
}

void CRenameDlg::OnOK()
{
    // Brings the typed text into m_newName, which the test below reads.
    if (!UpdateData(TRUE))
        return;
    if (IsValidDosFileName(m_newName, TRUE)) {
        EndDialog(IDOK);
        return;
    }
    AfxMessageBeep(MB_ICONEXCLAMATION);
    Present_MessageBox(m_hWnd, "The filename you entered is not a valid DOS filename.\r\nPlease re-enter it.", "Error",
                       MB_OK | MB_ICONEXCLAMATION);
    // The dialog is still open here, so the user can correct the name at once.
    if (CWnd* edit = GetDlgItem(IDC_RENAME_NEW))
        GotoDlgCtrl(edit);
}

void CRenameDlg::OnHelpButton() { ShowHelp(HELP_RENAME_FILE); }

LRESULT CRenameDlg::OnCommandHelp(WPARAM, LPARAM)
{
    ShowHelp(HELP_RENAME_FILE);
    return TRUE;
}
