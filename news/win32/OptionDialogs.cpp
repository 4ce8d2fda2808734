// The option dialogs.
#include "OptionDialogs.h"

#include <string>

#include "CenterWindow.h"
#include "NewsBox.h"
#include "news/OptionRules.h"
#include "PostingIds.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CSubscribeByNameDlg, CDialog)
    ON_BN_CLICKED(3, OnHelpButton)
END_MESSAGE_MAP()

CSubscribeByNameDlg::CSubscribeByNameDlg(CWnd* pParent) : CDialog(IDD_SUBSCRIBE_BY_NAME, pParent) {}

BOOL CSubscribeByNameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow(this);
    if (CWnd* edit = GetDlgItem(IDC_GROUP_NAME)) {
        edit->SendMessage(EM_LIMITTEXT, 255, 0);
        edit->SetFocus();
    }
    return FALSE;
}

void CSubscribeByNameDlg::OnOK()
{
    char typed[256] = "";
    GetDlgItemText(IDC_GROUP_NAME, typed, sizeof typed);
    // An empty name would end the whole check, and one with a blank reads back as another.
    std::string name;
    if (!TakeSubscribeName(typed, name)) {
        NewsBox_Show(m_hWnd, "A newsgroup name cannot be empty or contain blanks.", "Subscribe by Name",
                     kBoxOk | kBoxIconWarning);
        return;
    }
    m_strGroup = name.c_str();
    EndDialog(IDOK);
}

void CSubscribeByNameDlg::OnHelpButton()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(HELP_SUBSCRIBE, HELP_CONTEXT);
}
