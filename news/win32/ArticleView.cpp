// The article pane: its list, the loading of a group's articles and the marking.
#include "ArticleView.h"

#include <cstdio>

#include "ArtTextView.h"
#include "GroupView.h"
#include "NewsApp.h"
#include "NewsFiles.h"
#include "NewsMessages.h"
#include "news/PaneRows.h"
#include "PaneFrames.h"
#include "PelmoDoc.h"
#include "platform/clock/TickSource.h"
#include "resource.h"

// Shows the open group's articles in an owner-drawn, sorted list and keeps track of which one is
// open and which are read. Refresh empties the list and refills it from the group's records, from
// its downloaded files, or by handing the list to the session. Records read during a load arrive
// as WM_NEWS_LOADED and pass through AddArticle, which turns blocked ones away. A row's item data
// is the record pointer itself, so drawing, sorting and marking work straight on the group's
// records. The open article is the one with m_bSelected set, which is separate from the list box's
// own selection.
IMPLEMENT_DYNAMIC(CArticleListBox, CListBox)
BEGIN_MESSAGE_MAP(CArticleListBox, CListBox)
    ON_WM_CHAR()
    ON_WM_GETDLGCODE()
    ON_MESSAGE(WM_NEWS_LOADED, OnArticleLoaded)
    ON_MESSAGE(WM_NEWS_XHDRFAILED, OnListRetrieved)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CArticleView, CFormView)
BEGIN_MESSAGE_MAP(CArticleView, CFormView)
    ON_WM_SIZE()
    ON_LBN_DBLCLK(IDC_ARTICLE_LIST, OnOpenArticle)
    ON_WM_VKEYTOITEM()
    ON_WM_SETFOCUS()
    ON_WM_PAINT()
    ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

namespace {

// One flag for the whole program: the first OnInitialUpdate takes the list control over and clears
// it, and later ones only empty the list.
BOOL gFirstArticleUpdate = TRUE;

void Status(const char* text)
{
    if (CNewsApp* app = GetNewsApp())
        app->SetStatusText(text);
}

}  // namespace

CArticleListBox::CArticleListBox()
    : m_nLastIndex(0), m_nCharWidth(8), m_nCharHeight(16), m_pOwnerView(nullptr), m_pOpen(nullptr)
{
    m_strip.LoadBitmap(IDB_ARTICLE_STRIP);
}

// Null for an index outside the list or while the list has no window, so callers can pass in
// LB_ERR from GetCurSel or a -1 without testing it first.
CArticleInfo* CArticleListBox::ArticleAt(int index) const
{
    if (index < 0 || !m_hWnd || index >= GetCount())
        return nullptr;
    DWORD_PTR data = GetItemData(index);
    return data == static_cast<DWORD_PTR>(LB_ERR) ? nullptr : reinterpret_cast<CArticleInfo*>(data);
}

void CArticleListBox::RepaintRow(int index)
{
    CRect r;
    if (GetItemRect(index, &r) != LB_ERR)
        InvalidateRect(&r);
}

// The row of the open article, or -1 when none is open. A record whose m_bSelected was cleared
// elsewhere no longer counts as open, even if m_pOpen still points to it.
int CArticleListBox::GetOpenIndex()
{
    if (!m_pOpen || !m_pOpen->m_bSelected)
        return -1;
    // The list is sorted by CompareItem, so the search is a binary one.
    int found = FindStringExact(-1, reinterpret_cast<LPCSTR>(m_pOpen));
    // The search proves only that the two records compare equal, so the hit counts only when it is
    // m_pOpen itself. Otherwise the walk below looks for the marked row.
    if (found != LB_ERR && ArticleAt(found) == m_pOpen)
        return found;
    for (int i = 0; i < GetCount(); i++)
        if (CArticleInfo* a = ArticleAt(i))
            if (a->m_bSelected)
                return i;
    return -1;
}

// Moves the open mark and returns the row that had it, or -1. With row 4 open, SetOpenIndex(5)
// clears row 4, marks row 5 and returns 4. An index without a record leaves no article open. Every
// row is walked, so a stray second mark goes too.
int CArticleListBox::SetOpenIndex(int index)
{
    int previous = -1;
    for (int i = 0; i < GetCount(); i++) {
        CArticleInfo* a = ArticleAt(i);
        if (a && a->m_bSelected) {
            a->m_bSelected = FALSE;
            previous = i;
            RepaintRow(i);
        }
    }
    m_pOpen = ArticleAt(index);
    if (CArticleInfo* a = m_pOpen) {
        a->m_bSelected = TRUE;
        SetCaretIndex(index);
        RepaintRow(index);
    }
    return previous;
}

BOOL CArticleListBox::SetArticleRead(int index, BOOL read)
{
    CArticleInfo* a = ArticleAt(index);
    if (!a)
        return FALSE;
    a->m_bRead = read;
    RepaintRow(index);
    return TRUE;
}

// Lists a record under the document's block rules. The list stores the pointer and does not copy
// the record, so the record must outlive its row.
int CArticleListBox::AddArticle(CArticleInfo* article)
{
    CPelmoDoc* doc = m_pOwnerView ? m_pOwnerView->GetDocument() : nullptr;
    if (doc && doc->IsBlocked(*article)) {
        article->m_bRead = TRUE;
        m_nLastIndex = -1;
        return -1;
    }
    int width = ArticleRowWidth(m_pOwnerView ? m_pOwnerView->m_nCharWidth : 8, *article);
    // The scroll width only grows here, so the widest row added so far stays reachable.
    if (GetHorizontalExtent() < width)
        SetHorizontalExtent(width);
    // The control finds the sorted place through CompareItem, so the index returned need not be
    // the last row.
    m_nLastIndex = static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(article)));
    return m_nLastIndex;
}

void CArticleListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CArticleInfo* article = lpDrawItemStruct->itemID == static_cast<UINT>(-1)
                                ? nullptr
                                : reinterpret_cast<CArticleInfo*>(lpDrawItemStruct->itemData);
    // A change of focus alone draws nothing, and neither does the call for an empty list, whose
    // itemID is -1.
    if (!article || !(lpDrawItemStruct->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    PaneRow row = BeginPaneRow(*lpDrawItemStruct, COLOR_WINDOWTEXT, m_strip, ArticleIconCell(*article));
    int cw = m_pOwnerView ? m_pOwnerView->m_nCharWidth : 8;
    for (int column = 0; column < 3; column++) {
        ColumnSpan span = RowColumnSpan(row.text.left, row.text.right, cw, kArticleColumnWidths, 3, column);
        CString text = column == 0 ? ArticleNumberText(*article) : column == 1 ? article->m_strSubject : article->m_strFrom;
        CRect clip(span.left, row.rect.top, span.right, row.rect.bottom);
        // ETO_OPAQUE fills the whole cell, wiping what stood there, and ETO_CLIPPED keeps a long
        // subject from running into the author column.
        row.dc->ExtTextOut(span.left, row.rect.top, ETO_OPAQUE | ETO_CLIPPED, &clip, text, text.GetLength(), nullptr);
    }
    EndPaneRow(row, GetHorizontalExtent(), article->m_bSelected);
}

// The row height includes the font's external leading. The width measured here stays with the
// list; DrawItem and AddArticle take theirs from the owning view.
void CArticleListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    CClientDC dc(this);
    TEXTMETRICA tm = {};
    dc.GetTextMetrics(&tm);
    m_nCharWidth = tm.tmAveCharWidth;
    m_nCharHeight = tm.tmHeight;
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(tm.tmHeight + tm.tmExternalLeading);
}

int CArticleListBox::CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    const CArticleInfo* a = reinterpret_cast<const CArticleInfo*>(lpCompareItemStruct->itemData1);
    const CArticleInfo* b = reinterpret_cast<const CArticleInfo*>(lpCompareItemStruct->itemData2);
    // A missing record sorts before a real one, and two missing ones are equal.
    if (!a || !b)
        return a ? 1 : b ? -1 : 0;
    CPelmoDoc* doc = m_pOwnerView ? m_pOwnerView->GetDocument() : nullptr;
    return CompareArticleRows(*a, *b, doc ? doc->GetSortKey() : 3);
}

// The record is not freed here, only forgotten. Clearing m_pOpen matters because GetOpenIndex
// reads through it and would otherwise follow a pointer whose row has gone.
void CArticleListBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    if (lpDeleteItemStruct && reinterpret_cast<CArticleInfo*>(lpDeleteItemStruct->itemData) == m_pOpen)
        m_pOpen = nullptr;
    if (m_nLastIndex > 0)
        m_nLastIndex--;
}

void CArticleListBox::OnChar(UINT nChar, UINT, UINT)
{
    // Letters, u among them, do nothing.
    PaneListChar(this, IDC_ARTICLE_LIST, nChar, m_pOwnerView ? m_pOwnerView->FindTextView() : nullptr);
}

// Claims every key, so that Enter, Tab and Escape reach OnChar instead of being used up by dialog
// navigation.
UINT CArticleListBox::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

// With a record in lParam this is one article to list; with lParam 0 it is the end of the load,
// where wParam 1 means cancelled. A record not yet loaded is passed over. The longer text with the
// longest 32-bit number takes 37 bytes, so 64 are enough.
LRESULT CArticleListBox::OnArticleLoaded(WPARAM wParam, LPARAM lParam)
{
    char text[64];
    if (lParam) {
        CArticleInfo* article = reinterpret_cast<CArticleInfo*>(lParam);
        if (!article->IsLoaded())
            return 0;
        int index = AddArticle(article);
        std::snprintf(text, sizeof text, index == -1 ? "Skipping blocked Article %ld" : "Loading Article %ld",
                      article->m_nNumber);
        Status(text);
    } else {
        Status(wParam == 1 ? "Article loading cancelled" : "Articles loaded");
    }
    return 0;
}

LRESULT CArticleListBox::OnListRetrieved(WPARAM, LPARAM)
{
    Status("Article list retrieved...Loading articles");
    Invalidate();
    Status("Articles initialized");
    return 0;
}

CArticleView::CArticleView() : CFormView(IDD_ARTICLE_VIEW), m_nItemHeight(20), m_nCharWidth(8) {}

CPelmoDoc* CArticleView::GetDocument() const { return static_cast<CPelmoDoc*>(m_pDocument); }

void CArticleView::GetSessions(CObList& sessions) const
{
    sessions.AddTail(const_cast<CNntpArticleListSession*>(&m_session));
}

void CArticleView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    if (gFirstArticleUpdate) {
        PaneTakeOverList(this, m_list, IDC_ARTICLE_LIST, m_font, m_nCharWidth, m_nItemHeight);
        m_list.m_pOwnerView = this;
        gFirstArticleUpdate = FALSE;
    } else if (m_list.m_hWnd) {
        m_list.ResetContent();
    }
    Layout();
}

void CArticleView::Layout()
{
    PaneFitControl(this, IDC_ARTICLE_LIST);
    CWnd* list = GetDlgItem(IDC_ARTICLE_LIST);
    if (!list)
        return;
    CRect r;
    list->GetWindowRect(&r);
    ScreenToClient(&r);
    int margin = r.left, cw = m_nCharWidth;
    const int labels[3] = {IDC_LABEL_1, IDC_LABEL_2, IDC_LABEL_3};
    // Label places follow the character width and the list's left edge. With margin 0 and cw 8 the
    // labels span 28 to 108, 116 to 316 and 324 to 524, one character apart.
    const int lefts[3] = {margin + cw + 20, margin + 12 * cw + 20, margin + 38 * cw + 20};
    const int widths[3] = {10 * cw, 25 * cw, 25 * cw};
    for (int i = 0; i < 3; i++)
        if (CWnd* label = GetDlgItem(labels[i])) {
            CRect l;
            label->GetWindowRect(&l);
            ScreenToClient(&l);
            label->MoveWindow(lefts[i], l.top, widths[i], l.Height());
            label->SetWindowText(GetColumnTitle(i + 1));
        }
}

void CArticleView::OnSize(UINT nType, int cx, int cy)
{
    // A size message can come before OnInitialUpdate has taken the list over. The labels stay put,
    // as their places do not depend on the pane's size.
    if (m_list.m_hWnd)
        PaneFitControl(this, IDC_ARTICLE_LIST);
    CFormView::OnSize(nType, cx, cy);
}

int CArticleView::GetColumnKind(int column) const { return column >= 1 && column <= 3 ? column : 0; }

int CArticleView::GetColumnWidth(int column) const
{
    return column >= 1 && column <= 3 ? kArticleColumnWidths[column - 1] : 0;
}

CString CArticleView::GetColumnTitle(int column) const
{
    static const UINT ids[3] = {IDS_ARTICLE_NO, IDS_SUBJECT, IDS_AUTHOR};
    CString title;
    if (column >= 1 && column <= 3)
        title.LoadString(ids[column - 1]);
    return title;
}

CGroupView* CArticleView::FindGroupView() const
{
    CPelmoDoc* doc = GetDocument();
    return doc ? doc->FindGroupView() : nullptr;
}

CArtTextView* CArticleView::FindTextView() const
{
    CPelmoDoc* doc = GetDocument();
    return doc ? doc->FindTextView() : nullptr;
}

// FALSE only when there is no document or no group. TRUE does not mean that the articles are
// there: a session load is merely started and its rows come later by message.
BOOL CArticleView::Refresh(CNewsgroup* group)
{
    CPelmoDoc* doc = GetDocument();
    if (!doc || !group)
        return FALSE;
    if (!doc->AcquireConnection(&m_session)) {
        // The load running goes; what it listed counts as loaded.
        if (CGroupView* groups = FindGroupView())
            if (CNewsgroup* open = groups->GetOpenGroup())
                open->m_nLoadedTime = Tick_Count();
        // The connection is asked for again only after Cancel, since the running load is what held
        // the session back.
        m_session.Cancel();
        doc->AcquireConnection(&m_session);
    }
    m_list.ResetContent();
    // A load time other than zero marks a group loaded before, so its records can be shown at
    // once. Zero means that the records still have to be filled.
    if (group->m_nLoadedTime != 0) {
        if (group->m_articles.GetCount() == 0)
            return TRUE;
        // Without this the list could repaint for each row added. Drawing must be turned on again
        // before Invalidate, or the new rows would not appear.
        m_list.SetRedraw(FALSE);
        for (POSITION pos = group->m_articles.GetHeadPosition(); pos;) {
            CArticleInfo* a = static_cast<CArticleInfo*>(group->m_articles.GetNext(pos));
            if (a->IsLoaded()) {
                // No row of the refilled list is open yet. A mark left from an earlier showing
                // would be drawn as open without m_pOpen knowing of it.
                a->m_bSelected = FALSE;
                m_list.AddArticle(a);
            }
        }
        m_list.SetRedraw(TRUE);
        m_list.Invalidate();
        // A group with m_bDownload set lives on its local files, so it ends here and does not go
        // to the session for newer articles.
        if (group->m_bDownload)
            return TRUE;
        Status("Refreshing article list...");
    } else {
        if (group->m_bDownload) {
            LoadLocalArticles(group);
            group->m_nLoadedTime = Tick_Count();
            return TRUE;
        }
        Status("Connecting to the server...");
    }
    // Reached by a new group and by one already listed from its records; in the second case the
    // session adds to the rows shown above.
    m_session.LoadArticles(group, &m_list, doc->m_nRetrieveSize);
    return TRUE;
}

// Fills rows with the selected indices and returns their count, 0 when the list has no window or
// reports an error. Entries start as -1, which ArticleAt turns into null, so a slot left unfilled
// does no harm.
int CArticleView::GetSelectedRows(std::vector<int>& rows)
{
    int count = m_list.m_hWnd ? m_list.GetSelCount() : 0;
    rows.assign(count > 0 ? static_cast<size_t>(count) : 0, -1);
    if (count > 0)
        m_list.GetSelItems(count, rows.data());
    return count > 0 ? count : 0;
}

BOOL CArticleView::MarkSelected(BOOL read)
{
    std::vector<int> rows;
    if (GetSelectedRows(rows) == 0)
        return FALSE;
    CGroupView* groups = FindGroupView();
    for (int row : rows) {
        CArticleInfo* a = m_list.ArticleAt(row);
        // The unread count moves only for records whose state really changes, so this test must
        // come before SetArticleRead. With five rows selected, two of them already read, marking
        // as read adjusts the count three times. The double negation compares truth values, not
        // raw BOOLs.
        if (a && !a->m_bRead != !read && groups)
            groups->AdjustOpenGroupUnread(read);
        m_list.SetArticleRead(row, read);
    }
    return TRUE;
}

BOOL CArticleView::IsOpenFirst() { return m_list.GetOpenIndex() == 0; }

BOOL CArticleView::IsOpenLast()
{
    int open = m_list.GetOpenIndex();
    return open >= 0 && open == m_list.GetCount() - 1;
}

// Moves the open mark up one row and returns that article's number, or 0 on the first row or with
// none open. It neither loads the text nor marks the article read.
long CArticleView::OpenPrevious()
{
    int open = m_list.GetOpenIndex();
    if (open <= 0)
        return 0;
    m_list.SetOpenIndex(open - 1);
    CArticleInfo* a = m_list.ArticleAt(open - 1);
    return a ? a->m_nNumber : 0;
}

// The counterpart of OpenPrevious: 0 on the last row or with none open, and again only the mark
// moves.
long CArticleView::OpenNext()
{
    int open = m_list.GetOpenIndex();
    if (open < 0 || open >= m_list.GetCount() - 1)
        return 0;
    m_list.SetOpenIndex(open + 1);
    CArticleInfo* a = m_list.ArticleAt(open + 1);
    return a ? a->m_nNumber : 0;
}

int CArticleView::GetSelectedSubjects(CStringArray& out)
{
    std::vector<int> rows;
    for (int row = 0, n = GetSelectedRows(rows); row < n; row++)
        if (CArticleInfo* a = m_list.ArticleAt(rows[static_cast<size_t>(row)]))
            out.Add(a->m_strSubject);
    return static_cast<int>(rows.size());
}

int CArticleView::GetSelectedAuthors(CStringArray& out)
{
    std::vector<int> rows;
    for (int row = 0, n = GetSelectedRows(rows); row < n; row++)
        if (CArticleInfo* a = m_list.ArticleAt(rows[static_cast<size_t>(row)]))
            out.Add(a->m_strFrom);
    return static_cast<int>(rows.size());
}

// Reads each record's headers from its file, then sends the same message as a loaded article, so
// blocking, sorting and status text take one path. SendMessage returns only after the row is
// handled, so the rows are in place when this ends.
void CArticleView::LoadLocalArticles(CNewsgroup* group)
{
    BeginWaitCursor();
    for (POSITION pos = group->m_articles.GetHeadPosition(); pos;) {
        CArticleInfo* a = static_cast<CArticleInfo*>(group->m_articles.GetNext(pos));
        ReadArticleHeaders(a->m_strFileName, *a);
        if (m_list.m_hWnd)
            m_list.SendMessage(WM_NEWS_LOADED, 0, reinterpret_cast<LPARAM>(a));
    }
    EndWaitCursor();
}

void CArticleView::Empty()
{
    if (m_list.m_hWnd)
        m_list.ResetContent();
}

void CArticleView::RepaintList()
{
    if (m_list.m_hWnd)
        m_list.Invalidate();
}

void CArticleView::OnOpenArticle()
{
    CGroupView* groups = FindGroupView();
    CNewsgroup* group = groups ? groups->GetOpenGroup() : nullptr;
    // In a list with multiple selection GetCurSel gives the row with the focus, which is the one
    // double-clicked.
    int index = m_list.m_hWnd ? m_list.GetCurSel() : LB_ERR;
    CArticleInfo* a = m_list.ArticleAt(index);
    if (!group || !a)
        return;
    if (!a->m_bRead)
        groups->AdjustOpenGroupUnread(TRUE);
    // An article already open is not loaded a second time.
    if (!a->m_bSelected) {
        a->m_bRead = TRUE;
        m_list.SetOpenIndex(index);
        if (CArtTextView* text = FindTextView())
            text->LoadArticle(group, a->m_nNumber);
    }
}

// -1 tells the list box to carry out its usual action for the key.
int CArticleView::OnVKeyToItem(UINT, CListBox*, UINT) { return -1; }

void CArticleView::OnSetFocus(CWnd*) { PaneTakeFocus(this, GetDocument(), IDC_ARTICLE_LIST); }

void CArticleView::OnPaint()
{
    CFormView::OnPaint();
    PanePaintFrame(this, GetDocument());
}

void CArticleView::OnWindowPosChanging(WINDOWPOS*)
{
    // Done before the move, while the window is still in its old place. Default then passes the
    // message on unchanged.
    PaneEraseFrame(this);
    Default();
}
