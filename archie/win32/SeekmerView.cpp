// The search form: its history combos, the checks before a search, the results list's
// actions and the two layouts.
#include "SeekmerView.h"

#include "archie/QueryForm.h"
#include "archie/SearchHistory.h"
#include "platform/win32/Presenter.h"
#include "suite/framework/win32/MainFrames.h"
#include "SeekmerApp.h"
#include "SeekmerIds.h"

// Shows the search form and turns it into queries and back. The combos mirror the application's
// histories: each search entry carries a pointer to its query, so choosing one refills the other
// fields, and a new search moves its texts to the top. Enter and a double-click on the results
// share one path, which opens or closes a line, downloads a file or lists a directory. The
// application's busy state decides whether such work may start. OnInitialUpdate has to run first,
// since it attaches the results list and measures the places for the two layouts.
IMPLEMENT_DYNCREATE(CSeekmerDoc, CDocument)

BOOL CSeekmerDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

IMPLEMENT_DYNCREATE(CSeekmerView, CFormView)

BEGIN_MESSAGE_MAP(CSeekmerView, CFormView)
    ON_CBN_SELCHANGE(IDC_FORM_SEARCH, OnQuerySelected)
    ON_BN_CLICKED(IDC_FORM_ENTER, OnEnterKey)
    ON_LBN_DBLCLK(IDC_FORM_RESULTS, OnResultsDblClk)
    ON_WM_VKEYTOITEM()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
END_MESSAGE_MAP()

namespace {

// Hidden when the results fill the window.
const int kFormControls[17] = {
    IDC_FORM_SEARCH_LABEL, IDC_FORM_SERVER_GROUP, IDC_FORM_MAXIMUM_LABEL, IDC_FORM_TYPE_GROUP,
    IDC_FORM_LINE, IDC_FORM_SERVER_LABEL, IDC_FORM_SEARCH, IDC_FORM_SERVER,
    IDC_FORM_MAXIMUM, IDC_FORM_SUBSTRING, IDC_FORM_SUBSTRING_CASE, IDC_FORM_EXACT,
    IDC_FORM_REGEX, IDC_FORM_EXACT_FIRST, IDC_FORM_RESULTS_FRAME, IDC_FORM_FORM_FRAME,
    IDC_FORM_RESULTS_LABEL,
};

// Longest text read from a control. The buffer in ControlText has one byte more for the closing
// null, and longer text is cut.
const int kTextLimit = 512;

LRESULT Combo(HWND dlg, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendDlgItemMessageA(dlg, id, message, wParam, lParam);
}

CString ControlText(HWND dlg, int id)
{
    char text[kTextLimit + 1] = "";
    ::GetDlgItemTextA(dlg, id, text, sizeof text);
    return text;
}

void ShowControl(HWND dlg, int id, bool show)
{
    if (HWND control = ::GetDlgItem(dlg, id))
        ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

// The control's place in the form's client coordinates; a missing control gives an empty
// rectangle. MapWindowPoints treats the rectangle as two points, hence the count of 2.
CRect ChildRect(HWND dlg, int id)
{
    CRect r(0, 0, 0, 0);
    if (HWND control = ::GetDlgItem(dlg, id)) {
        ::GetWindowRect(control, &r);
        ::MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
}

}  // namespace

CSeekmerView::CSeekmerView() : CFormView(IDD_SEARCH_FORM), m_normalRect(0, 0, 0, 0), m_zoomedRect(0, 0, 0, 0) {}

void CSeekmerView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    CSeekmerApp* app = GetSeekmerApp();
    // The initial update can come again for the same view, and a control may be subclassed only
    // once.
    if (!m_results.m_hWnd && m_results.SubclassDlgItem(IDC_FORM_RESULTS, this)) {
        m_results.SetListFont(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0)));
        m_results.SetBitmap(AfxGetResourceHandle(), IDB_RESULT_STRIP, 4, TRUE);
    }
    if (CFrameWnd* frame = GetParentFrame())
        frame->RecalcLayout();
    ResizeParentToFit(FALSE);

    if (app) {
        FillQueryCombo(app->m_queryHistory);
        if (app->m_queryHistory.IsEmpty()) {
            QueryToForm(nullptr);
        } else {
            POSITION pos = app->m_queryHistory.GetHeadPosition();
            QueryToForm(app->m_queryHistory.QueryAt(pos));
            Combo(m_hWnd, IDC_FORM_SEARCH, CB_SETCURSEL, 0, 0);
        }
        // The server list is filled after QueryToForm, so selecting its first entry replaces the
        // server shown for the query. With an empty list the query's server stays in the field.
        FillStringCombo(IDC_FORM_SERVER, app->m_serverNames);
        if (Combo(m_hWnd, IDC_FORM_SERVER, CB_GETCOUNT, 0, 0) > 0)
            Combo(m_hWnd, IDC_FORM_SERVER, CB_SETCURSEL, 0, 0);
    }
    // Two controls of the form mark where the list goes in each layout; ZoomIn and ZoomOut move it
    // to these rectangles.
    m_normalRect = ChildRect(m_hWnd, IDC_FORM_NORMAL_PLACE);
    m_zoomedRect = ChildRect(m_hWnd, IDC_FORM_ZOOMED_PLACE);
}

// Null shows the values of a newly made query. The search text is not touched here: the combo's
// own selection shows it.
void CSeekmerView::QueryToForm(const CArchieQuery* query)
{
    CArchieQuery defaults;
    const CArchieQuery& q = query ? *query : defaults;
    // Search types are the radio buttons' control numbers, and FormToQuery stores them the same
    // way; the buttons must therefore stay numbered in one run from substring to regex.
    CheckRadioButton(IDC_FORM_SUBSTRING, IDC_FORM_REGEX, q.m_searchType);
    SetDlgItemInt(IDC_FORM_MAXIMUM, static_cast<UINT>(static_cast<int>(q.m_maxMatches)), TRUE);
    CheckDlgButton(IDC_FORM_EXACT_FIRST, q.m_exactFirst ? 1 : 0);
    // Starting at -1 searches the whole list. A server not in it is put into the edit field as
    // plain text.
    LRESULT at = Combo(m_hWnd, IDC_FORM_SERVER, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(static_cast<const char*>(q.m_server)));
    if (at != CB_ERR)
        Combo(m_hWnd, IDC_FORM_SERVER, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    else
        ::SetDlgItemTextA(m_hWnd, IDC_FORM_SERVER, q.m_server);
}

// Returns a new query that the caller takes over, or null once the user has been told what is
// wrong and the focus is on the field concerned.
CArchieQuery* CSeekmerView::FormToQuery()
{
    CString search = ControlText(m_hWnd, IDC_FORM_SEARCH);
    CString maximum = ControlText(m_hWnd, IDC_FORM_MAXIMUM);
    CString server = ControlText(m_hWnd, IDC_FORM_SERVER);
    QueryFormCheck check = CheckQueryForm(search, maximum, server);
    if (check.message) {
        AfxMessageBeep(MB_ICONEXCLAMATION);
        Present_MessageBox(m_hWnd, check.message, "Error", MB_OK | MB_ICONEXCLAMATION);
        if (HWND control = ::GetDlgItem(m_hWnd, check.control))
            ::SetFocus(control);
        return nullptr;
    }
    CArchieQuery* query = new CArchieQuery;
    query->m_searchString = search;
    query->m_server = server;
    int type = GetCheckedRadioButton(IDC_FORM_SUBSTRING, IDC_FORM_REGEX);
    // GetCheckedRadioButton gives 0 when no button is checked, which is not a search type.
    query->m_searchType = type ? type : SEARCH_SUBSTRING;
    query->m_exactFirst = IsDlgButtonChecked(IDC_FORM_EXACT_FIRST) ? 1 : 0;
    query->m_maxMatches = static_cast<int16_t>(check.maximum);
    return query;
}

void CSeekmerView::ZoomIn()
{
    for (int id : kFormControls)
        ShowControl(m_hWnd, id, false);
    ShowControl(m_hWnd, IDC_FORM_ZOOMED_LABEL, true);
    // The list is hidden while the form changes around it and shown last, so it is not drawn at
    // its old place. The same window is moved, so its lines and selection survive.
    m_results.ShowWindow(SW_HIDE);
    ShowControl(m_hWnd, IDC_FORM_ZOOMED_FRAME, true);
    m_results.MoveWindow(m_zoomedRect.left, m_zoomedRect.top, m_zoomedRect.Width(), m_zoomedRect.Height(), TRUE);
    m_results.ShowWindow(SW_SHOW);
}

void CSeekmerView::ZoomOut()
{
    ShowControl(m_hWnd, IDC_FORM_ZOOMED_LABEL, false);
    m_results.ShowWindow(SW_HIDE);
    ShowControl(m_hWnd, IDC_FORM_ZOOMED_FRAME, false);
    m_results.MoveWindow(m_normalRect.left, m_normalRect.top, m_normalRect.Width(), m_normalRect.Height(), TRUE);
    for (int id : kFormControls)
        ShowControl(m_hWnd, id, true);
    m_results.ShowWindow(SW_SHOW);
}

// Puts the search text at index (-1: the end) and ties the query to it. OnQuerySelected follows
// that pointer, so the entry must go before its query does.
void CSeekmerView::InsertQueryItem(CArchieQuery* query, int index)
{
    LRESULT at = Combo(m_hWnd, IDC_FORM_SEARCH, CB_INSERTSTRING, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(static_cast<const char*>(query->m_searchString)));
    // Both failure codes, CB_ERR and CB_ERRSPACE, are negative; without an entry there is nothing
    // to attach the query to.
    if (at >= 0)
        Combo(m_hWnd, IDC_FORM_SEARCH, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(query));
}

void CSeekmerView::PromoteQuery(CArchieQuery* query)
{
    // Finding ignores case, so promoting "Readme" also replaces an entry "readme". Deleting the
    // entry drops its old query pointer, and the new one goes in at the top.
    LRESULT at = Combo(m_hWnd, IDC_FORM_SEARCH, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(static_cast<const char*>(query->m_searchString)));
    if (at != CB_ERR)
        Combo(m_hWnd, IDC_FORM_SEARCH, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
    InsertQueryItem(query, 0);
    Combo(m_hWnd, IDC_FORM_SEARCH, CB_SETCURSEL, 0, 0);
}

void CSeekmerView::PromoteString(int comboId, const CString& text)
{
    LRESULT at = Combo(m_hWnd, comboId, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(static_cast<const char*>(text)));
    if (at != CB_ERR)
        Combo(m_hWnd, comboId, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
    Combo(m_hWnd, comboId, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(text)));
    Combo(m_hWnd, comboId, CB_SETCURSEL, 0, 0);
}

void CSeekmerView::FillQueryCombo(const CQueryHistoryList& queries)
{
    // QueryAt moves pos on to the next entry, which is what ends this loop. Queries without a
    // search text get no line.
    for (POSITION pos = queries.GetHeadPosition(); pos;) {
        CArchieQuery* query = queries.QueryAt(pos);
        if (!query->m_searchString.IsEmpty())
            InsertQueryItem(query, -1);
    }
}

void CSeekmerView::FillStringCombo(int comboId, const CStringList& strings)
{
    for (POSITION pos = strings.GetHeadPosition(); pos;) {
        const CString& text = strings.GetNext(pos);
        Combo(m_hWnd, comboId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(text)));
    }
}

void CSeekmerView::ShowResults(const CArchieQuery& query) { m_results.ShowResults(query); }

// Returns how many results the listing added, or 0 without a node or application. The host makes
// the listing's query the current one and words the dialog for a directory.
int CSeekmerView::ExpandDirectory(int index)
{
    CResultNode* node = m_results.GetLineNode(index);
    CSeekmerApp* app = GetSeekmerApp();
    if (!node || !app)
        return 0;
    CSeekmerRunHost host(*app, true);
    // The listing is the running operation: a close cancels it and waits for it.
    ApplyBusyEvent(app->m_busy, BusyEvent::SearchBegin);
    ApplyBusyEvent(app->m_busy, BusyEvent::OperationBegin);
    EnableEnter(FALSE);
    int added = ListDirectory(*node, host);
    ApplyBusyEvent(app->m_busy, BusyEvent::OperationEnd);
    ApplyBusyEvent(app->m_busy, BusyEvent::SearchEnd);
    EnableEnter(TRUE);
    return added;
}

void CSeekmerView::ActivateResult()
{
    int index = m_results.GetCurSel();
    CResultNode* node = m_results.GetLineNode(index);
    CSeekmerApp* app = GetSeekmerApp();
    if (!node || !app)
        return;
    // Toggle returns 0 when opening or closing the line was all there was to do; otherwise the
    // line has nothing below it to show yet.
    if (m_results.Toggle(index) == 0)
        return;
    if (node->m_isFile) {
        if (app->m_busy.downloadAllowed == 1)
            app->OnDownload();
        return;
    }
    if (node->m_isDirectory && node->m_link) {
        if (app->m_busy.closing || !CanSearch(app->m_busy))
            return;
        // Newly listed entries are in the tree but not yet in the list, so a second Toggle opens
        // the line: 12 entries added, then shown. The window may have begun to close during the
        // listing, hence the second look at closing.
        if (ExpandDirectory(index) > 0 && !app->m_busy.closing)
            m_results.Toggle(index);
        return;
    }
    AfxMessageBeep(0);
}

void CSeekmerView::EnableEnter(BOOL enable)
{
    // A disabled button sends no click, so Enter cannot reach OnEnterKey through it while an
    // operation runs.
    if (HWND button = ::GetDlgItem(m_hWnd, IDC_FORM_ENTER))
        ::EnableWindow(button, enable);
}

void CSeekmerView::OnQuerySelected()
{
    LRESULT at = Combo(m_hWnd, IDC_FORM_SEARCH, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR)
        return;
    LRESULT data = Combo(m_hWnd, IDC_FORM_SEARCH, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    // No data means no query was attached to the entry; the form then keeps its values.
    if (data != CB_ERR && data != 0)
        QueryToForm(reinterpret_cast<CArchieQuery*>(data));
}

void CSeekmerView::OnEnterKey()
{
    CSeekmerApp* app = GetSeekmerApp();
    if (!app)
        return;
    if (!CanSearch(app->m_busy)) {
        AfxMessageBeep(0);
        return;
    }
    // With the focus on the results, Enter acts on the selected line instead of starting a search.
    if (::GetFocus() == m_results.m_hWnd) {
        ActivateResult();
        return;
    }
    CFrameWnd* frame = GetParentFrame();
    CSuiteFrameBars* bars = SuiteFrameBars(frame);
    CButtonBar* bar = bars ? bars->GetButtonBar1() : nullptr;
    // Shows the bar's first button going down and up, as if it had been clicked. BM_SETSTATE
    // changes only its look and sends no command, so OnSearch is called separately below.
    if (bar && bar->m_hWnd && (bar->GetStyle() & WS_VISIBLE) && bar->GetButtonCount() > 0) {
        CIconButton* search = bar->GetButton(0);
        search->SendMessage(BM_SETSTATE, 1, 0);
        search->SendMessage(BM_SETSTATE, 0, 0);
    }
    app->OnSearch();
}

void CSeekmerView::OnResultsDblClk() { ActivateResult(); }

// -1 leaves the key to the list box's own handling.
int CSeekmerView::OnVKeyToItem(UINT, CListBox*, UINT) { return -1; }

LRESULT CSeekmerView::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    // The form handles the font first. The message can arrive before the list is attached, when
    // SetListFont does nothing; that is why OnInitialUpdate asks for the font again.
    LRESULT r = Default();
    m_results.SetListFont(reinterpret_cast<HFONT>(wParam));
    (void)lParam;
    return r;
}
