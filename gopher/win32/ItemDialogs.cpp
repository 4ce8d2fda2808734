// The item dialogs.
#include "ItemDialogs.h"

#include <cstdio>

#include "GopherStrings.h"
#include "ItemDialogIds.h"

// Runs four item dialogs: new item, home server, search words and item details. Each fills its
// controls from its members through DoDataExchange, and the first three check the fields in OnOK,
// closing with IDOK only once the check passes. A failed check shows its message, puts the focus
// on the field at fault and leaves the dialog open. The two dialogs with a type list fill it from
// kItemTypeChoices.
const char* const kItemTypeChoices[17] = {
    "Gopher Menu",      "Index Search",   "Text Document",           "Binary file",         "HTML file",
    "CSO phone search", "BinHex Macintosh file", "DOS binary archive file", "UNIX UUencoded file",
    "Telnet session",   "TN3270 session", "GIF file",                "Image file",          "Fennimar file",
    "Picture file",     "Movie file",     "Sound file",
};

namespace {

const int kTextMax = 255;
// Five characters are enough for the highest port, 65535.
const int kPortMax = 5;

// CB_SELECTSTRING searches from the top for an entry that begins with the selected text, ignoring
// case, so "GIF" would pick "GIF file". With no match nothing is selected after the reset.
void FillTypeCombo(CWnd* dlg, const CString& selected)
{
    HWND combo = ::GetDlgItem(dlg->m_hWnd, IDC_ITEM_TYPE);
    if (!combo)
        return;
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const char* name : kItemTypeChoices)
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    ::SendMessageA(combo, CB_LIMITTEXT, kTypeNameMax, 0);
    ::SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<const char*>(selected)));
}

// The check's message with the stop icon, and the focus to its field. TRUE when it passed.
BOOL Passed(CDialog* dlg, const DialogCheck& check)
{
    if (check.Passed())
        return TRUE;
    AfxMessageBox(GopherString(check.stringId), MB_OK | MB_ICONSTOP);
    dlg->GotoDlgCtrl(dlg->GetDlgItem(check.controlId));
    return FALSE;
}

void Text(CDataExchange* pDX, int id, CString& value, int limit)
{
    DDX_Text(pDX, id, value);
    // DDV_MaxChars acts on the control the exchange just handled, so it must directly follow
    // DDX_Text.
    DDV_MaxChars(pDX, value, limit);
}

}  // namespace

CNewItemDlg::CNewItemDlg(CWnd* pParent)
    : CDialog(IDD_NEW_ITEM, pParent), m_typeName("Gopher Menu"), m_portText("70"), m_port(70)
{
    m_nIDHelp = HID_NEW_ITEM;
}

void CNewItemDlg::DoDataExchange(CDataExchange* pDX)
{
    Text(pDX, IDC_NEW_HOST, m_host, kTextMax);
    Text(pDX, IDC_NEW_NAME, m_name, kTextMax);
    Text(pDX, IDC_NEW_SELECTOR, m_selector, kTextMax);
    DDX_CBString(pDX, IDC_ITEM_TYPE, m_typeName);
    DDV_MaxChars(pDX, m_typeName, kTypeNameMax);
    Text(pDX, IDC_NEW_PORT, m_portText, kPortMax);
}

BOOL CNewItemDlg::OnInitDialog()
{
    // Filled before the base call, whose data exchange then finds m_typeName in the list.
    FillTypeCombo(this, m_typeName);
    CDialog::OnInitDialog();
    GotoDlgCtrl(GetDlgItem(IDC_NEW_NAME));
    // FALSE keeps the focus just set; TRUE would let Windows move it to the default control.
    return FALSE;
}

void CNewItemDlg::OnOK()
{
    // A text over its limit makes UpdateData fail after telling the user, so the dialog just stays
    // open.
    if (!UpdateData(TRUE))
        return;
    if (Passed(this, CheckNewItem(m_name, m_host, m_portText, m_port)))
        EndDialog(IDOK);
}

CSetHomeDlg::CSetHomeDlg(CWnd* pParent)
    : CDialog(IDD_SET_HOME, pParent), m_name("Home Gopher Server"), m_activate(1), m_portText("70"), m_port(0)
{
    m_nIDHelp = HID_SET_HOME;
}

void CSetHomeDlg::DoDataExchange(CDataExchange* pDX)
{
    Text(pDX, IDC_HOME_HOST, m_host, kTextMax);
    Text(pDX, IDC_HOME_NAME, m_name, kTextMax);
    DDX_Check(pDX, IDC_ACTIVATE, m_activate);
    Text(pDX, IDC_HOME_PORT, m_portText, kPortMax);
}

BOOL CSetHomeDlg::OnInitDialog()
{
    // A port of 0, the constructor's value, opens the field with 70; a port of 7070 is shown as it
    // is.
    if (m_port == 0)
        m_port = 70;
    char text[8];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(m_port));
    m_portText = text;
    // m_portText must be ready by now, as the base call copies it to the field.
    CDialog::OnInitDialog();
    GotoDlgCtrl(GetDlgItem(IDC_HOME_HOST));
    return FALSE;
}

void CSetHomeDlg::OnOK()
{
    if (!UpdateData(TRUE) || !Passed(this, CheckSetHome(m_name, m_portText, m_port)))
        return;
    // OK in this box goes on with m_activate cleared; Cancel returns to the host field with the
    // dialog open and m_activate unchanged.
    if (SetHomeAsksAboutHost(m_host, m_activate)) {
        if (AfxMessageBox(GopherString(IDS_GOPHER_HOME_OFF), MB_OKCANCEL | MB_ICONSTOP) != IDOK) {
            GotoDlgCtrl(GetDlgItem(IDC_HOME_HOST));
            return;
        }
        m_activate = 0;
    }
    EndDialog(IDOK);
}

CGopherSearchDlg::CGopherSearchDlg(CWnd* pParent) : CDialog(IDD_GOPHER_SEARCH, pParent)
{
    m_nIDHelp = HID_GOPHER_SEARCH;
}

void CGopherSearchDlg::DoDataExchange(CDataExchange* pDX) { Text(pDX, IDC_SEARCH_WORDS, m_words, kTextMax); }

BOOL CGopherSearchDlg::OnInitDialog() { return CDialog::OnInitDialog(); }

void CGopherSearchDlg::OnOK()
{
    if (UpdateData(TRUE) && Passed(this, CheckSearchWords(m_words)))
        EndDialog(IDOK);
}

CItemDetailsDlg::CItemDetailsDlg(ItemDetailsMode mode, CWnd* pParent)
    : CDialog(IDD_ITEM_DETAILS, pParent), m_mode(mode), m_typeName("Gopher Menu"), m_activate(0)
{
    m_nIDHelp = LayoutForItemDetails(mode).helpId;
}

void CItemDetailsDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DETAILS_HOST, m_host);
    DDX_Text(pDX, IDC_DETAILS_TYPE, m_typeText);
    DDX_Text(pDX, IDC_DETAILS_NAME, m_name);
    DDX_Text(pDX, IDC_DETAILS_SELECTOR, m_selector);
    DDX_Text(pDX, IDC_DETAILS_PORT, m_portText);
    DDX_CBString(pDX, IDC_ITEM_TYPE, m_typeName);
    DDV_MaxChars(pDX, m_typeName, kTypeNameMax);
    DDX_Check(pDX, IDC_ACTIVATE, m_activate);
}

BOOL CItemDetailsDlg::OnInitDialog()
{
    const ItemDetailsLayout layout = LayoutForItemDetails(m_mode);
    FillTypeCombo(this, m_typeName);
    CDialog::OnInitDialog();
    SetWindowText(layout.caption);
    auto show = [this](int id, bool shown) {
        // A control missing from the template is skipped.
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    };
    show(IDCANCEL, layout.cancelShown);
    show(IDC_ACTIVATE, layout.activateShown);
    show(IDC_DETAILS_FRAME, layout.activateShown);
    show(IDC_ITEM_TYPE, layout.typeComboShown);
    // The type appears either as the list or as plain text, so this is the opposite of the line
    // above.
    show(IDC_DETAILS_TYPE, !layout.typeComboShown);
    GotoDlgCtrl(GetDlgItem(layout.focusId));
    return FALSE;
}
