// The row views of menu, bookmark and history windows.
#include "RowView.h"

#include "DelvaneApp.h"
#include "DelvaneDoc.h"
#include "DelvaneIds.h"
#include "GopherStrings.h"
#include "ItemDialogs.h"
#include "ListDocuments.h"
#include "MainFrame.h"
#include "RowCopy.h"
#include "RowSearch.h"
#include "ViewTexts.h"
#include "ViewerItem.h"

namespace {

// Windows hands out this number at run time for the find dialog's message string, so the message
// map needs ON_REGISTERED_MESSAGE and cannot use a constant.
const UINT kFindMessage = ::RegisterWindowMessageA(FINDMSGSTRINGA);

// The view's rows as the find walk and the copy read them.
class ViewRows : public GopherRowSource {
public:
    // The row count is taken once, here, while the texts are read from the view at each call. A
    // row whose item is gone reads as empty text, so the numbering holds.
    explicit ViewRows(const CRowView& view) : view_(view), count_(view.GetRowCount()) {}
    int RowCount() const override { return count_; }
    CString RowText(int row) const override
    {
        CGopherItem* item = view_.GetRowItem(row);
        return item ? item->GetDisplay() : CString();
    }

private:
    // A reference, so the object must not outlive the view; it is used as a local or a temporary
    // inside the view's own methods.
    const CRowView& view_;
    int count_;
};

CMainFrame* MainFrame()
{
    CWnd* main = AfxGetMainWnd();
    return main && main->IsKindOf(RUNTIME_CLASS(CMainFrame)) ? static_cast<CMainFrame*>(main) : nullptr;
}

CFont* DirectoryFont()
{
    CDelvaneApp* app = GetDelvaneApp();
    // Null while the application has no font made; callers then draw with the font the device
    // context already has.
    return app && app->GetDirectoryFont().m_hObject ? &app->GetDirectoryFont() : nullptr;
}

void ScreenPixels(int& x, int& y)
{
    HDC screen = ::GetDC(nullptr);
    x = ::GetDeviceCaps(screen, LOGPIXELSX);
    y = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
}

// An empty range such as 0 to -1 can yield -1, which is why SelectRow and OnKeyDown test the row
// count before they clamp.
int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

// The shared base of the three row views, which supply the items through GetRowCount, GetItemCount
// and GetRowItem. It draws the rows itself and keeps the place in m_selection, m_topRow (counted
// in rows) and m_hPos (counted in average characters). UpdateScrollSizes measures the font and
// window and fills m_ranges, on which scrolling, paging and selecting depend, so it has to run
// again whenever the size or the number of rows changes.
IMPLEMENT_DYNAMIC(CRowView, CView)

BEGIN_MESSAGE_MAP(CRowView, CView)
    ON_WM_KEYDOWN()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_REGISTERED_MESSAGE(kFindMessage, OnFindReplace)
    ON_COMMAND(ID_GOPHER_SET_BOOKMARK, OnSetBookmark)
    ON_COMMAND(ID_GOPHER_ITEM_DETAILS, OnItemDetails)
    ON_COMMAND(ID_GOPHER_DIFFERENT_TYPE, OnDifferentType)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_FIND, OnEditFind)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateHasRows)
    ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateHasRows)
    ON_UPDATE_COMMAND_UI(ID_GOPHER_ITEM_DETAILS, OnUpdateHasRows)
    ON_UPDATE_COMMAND_UI(ID_GOPHER_DIFFERENT_TYPE, OnUpdateHasRows)
END_MESSAGE_MAP()

CRowView::CRowView()
    : m_rowWidth(0), m_rowHeight(kRowIconSize), m_prevSelection(0), m_cachedRowCount(0), m_selection(0),
      m_pFindDlg(nullptr), m_searchDown(TRUE), m_matchCase(FALSE), m_hPos(0), m_topRow(0), m_updating(FALSE),
      m_pPrinterFont(nullptr), m_aveCharWidth(1), m_hBarShown(false), m_vBarShown(false)
{
}

CRowView::~CRowView()
{
    delete m_pPrinterFont;
    // The dialog deletes itself with its window.
    if (m_pFindDlg && m_pFindDlg->m_hWnd)
        m_pFindDlg->DestroyWindow();
}

// Limits the row to 0 to kMaxRows, not to the rows present; OnUpdate and SelectRow take care of
// the current count.
void CRowView::SetSelection(int row) { m_selection = Clamp(row, 0, kMaxRows); }

void CRowView::ShowStatusText(const CString& text)
{
    if (CDocument* doc = GetDocument())
        ShowDocumentStatus(doc, text);
}

// Metrics and scrolling.

void CRowView::UpdateMetrics()
{
    CClientDC dc(this);
    CFont* font = DirectoryFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    TEXTMETRIC tm;
    if (dc.GetTextMetrics(&tm)) {
        // Never 0, since this width is the unit of horizontal scrolling and OnHScroll divides by
        // it.
        m_aveCharWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
        m_rowWidth = RowWidthFor(m_aveCharWidth);
        m_rowHeight = RowHeightFor(tm.tmHeight);
    }
    // The font belongs to the application, so it is taken out of the device context before that
    // goes.
    if (old)
        dc.SelectObject(old);
    // This overwrites the old count; a caller that wants to compare must read it beforehand, as
    // OnUpdate does.
    m_cachedRowCount = GetRowCount();
}

void CRowView::SetBar(int bar, int max, int pos)
{
    // Range and position in one call: under Wine each one repaints the bar.
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    // The page size is not in the mask and stays as it is; the minimum is 0 from the cleared
    // structure.
    info.fMask = SIF_RANGE | SIF_POS;
    info.nMax = max;
    info.nPos = pos;
    ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
}

void CRowView::UpdateScrollSizes()
{
    // Showing or hiding a bar sends a size message, and OnSize calls this method again. The flag
    // stops that inner call while the loop is at work.
    if (m_updating || !m_hWnd)
        return;
    m_updating = TRUE;
    UpdateMetrics();
    // Showing or hiding a bar changes the client area: another pass settles it. A bar
    // is shown or hidden only when that changes (each time costs a frame update).
    for (int pass = 0; pass < 3; pass++) {
        // Read anew on each pass: a vertical bar narrows the client area, which can call for a
        // horizontal bar, which in turn lowers the height. The loop ends once a pass changes no
        // bar, or after three passes.
        CRect client;
        GetClientRect(&client);
        m_ranges = ComputeRowScroll(m_rowWidth, client.Width(), m_aveCharWidth, m_rowHeight, client.Height(),
                                    m_cachedRowCount);
        // Must be worked out before the two flags below take their new values.
        const bool changed = m_ranges.horizontal != m_hBarShown || m_ranges.vertical != m_vBarShown;
        if (m_ranges.horizontal != m_hBarShown)
            ShowScrollBar(SB_HORZ, m_ranges.horizontal);
        if (m_ranges.vertical != m_vBarShown)
            ShowScrollBar(SB_VERT, m_ranges.vertical);
        m_hBarShown = m_ranges.horizontal;
        m_vBarShown = m_ranges.vertical;
        if (!m_ranges.horizontal) {
            // Without a bar the user could not scroll back, so the rows return to their left edge.
            m_hPos = 0;
        } else {
            m_hPos = Clamp(m_hPos, 0, m_ranges.horizontalMax);
            SetBar(SB_HORZ, m_ranges.horizontalMax, m_hPos);
        }
        // Pulls the top row back when the range shrinks: with m_topRow 40 and a new maximum of 25
        // it becomes 25, and the window is repainted.
        const int top = m_ranges.vertical ? Clamp(m_topRow, 0, m_ranges.verticalMax) : 0;
        if (top != m_topRow)
            Invalidate();
        m_topRow = top;
        if (m_ranges.vertical) {
            SetBar(SB_VERT, m_ranges.verticalMax, m_topRow);
        }
        if (!changed)
            break;
    }
    m_updating = FALSE;
}

void CRowView::ScrollTo(int top, int hPos)
{
    // Callers may pass positions outside the range; a direction without a bar goes to 0.
    top = m_ranges.vertical ? Clamp(top, 0, m_ranges.verticalMax) : 0;
    hPos = m_ranges.horizontal ? Clamp(hPos, 0, m_ranges.horizontalMax) : 0;
    if (top == m_topRow && hPos == m_hPos)
        return;
    // The distance the picture moves, in pixels. Going from top row 10 to 7 with rows 16 high
    // gives dy = 48, so the rows move down by 48.
    int dy = (m_topRow - top) * m_rowHeight;
    int dx = (m_hPos - hPos) * m_aveCharWidth;
    // Stored before any painting, because OnDraw places the rows by these two members.
    m_topRow = top;
    m_hPos = hPos;
    CRect client;
    GetClientRect(&client);
    // Far moves repaint all; near ones move what stays.
    if (dy > client.Height() || -dy > client.Height() || dx > client.Width() || -dx > client.Width())
        Invalidate();
    else
        ScrollWindow(dx, dy);
    if (m_ranges.vertical)
        SetScrollPos(SB_VERT, m_topRow);
    if (m_ranges.horizontal)
        SetScrollPos(SB_HORZ, m_hPos);
    // Paints the uncovered part at once, so quick repeated scrolling does not lag behind.
    UpdateWindow();
}

int CRowView::RowAt(CPoint point) const
{
    if (point.y < 0 || m_rowHeight <= 0)
        return -1;
    // With m_topRow 4 and rows 16 high, y = 35 gives 4 + 2 = row 6. A point below the last row
    // gives -1.
    long row = m_topRow + point.y / m_rowHeight;
    return row < GetRowCount() ? static_cast<int>(row) : -1;
}

void CRowView::InvalidateRow(int row)
{
    CRect band;
    GetClientRect(&band);
    // The row's place relative to the top row, negative when it has been scrolled off above; a row
    // wholly outside the window needs no painting.
    long top = static_cast<long>(row - m_topRow) * m_rowHeight;
    if (top + m_rowHeight <= 0 || top >= band.bottom)
        return;
    band.top = static_cast<int>(top);
    band.bottom = band.top + m_rowHeight;
    // No erasing is asked for, since OnDraw fills the whole band of the row and erasing first
    // would flicker.
    InvalidateRect(&band, FALSE);
}

// Drawing and updates.

void CRowView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CView::OnPrepareDC(pDC, pInfo);
    if (CFont* font = DirectoryFont())
        pDC->SelectObject(font);
    // OnDraw reads these colours back from the device context and uses them for the rows that are
    // not selected.
    pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    pDC->SetBkColor(::GetSysColor(COLOR_WINDOW));
}

void CRowView::OnDraw(CDC* pDC)
{
    const int count = GetRowCount();
    if (count <= 0)
        return;
    CRect clip, client;
    pDC->GetClipBox(&clip);
    GetClientRect(&client);
    // Only rows touching the clip box are drawn. For a clip from 20 to 50, rows 16 high and top
    // row 10, these are rows 11 to 13. The bottom edge is exclusive, hence the 1 taken off below.
    const int first = m_topRow + (clip.top > 0 ? clip.top : 0) / m_rowHeight;
    int last = m_topRow + (clip.bottom > 0 ? clip.bottom - 1 : 0) / m_rowHeight;
    if (last > count - 1)
        last = count - 1;
    CDC strip;
    CBitmap* oldBitmap = nullptr;
    // If the bitmap did not load or the memory context cannot be made, the rows are drawn with
    // text alone.
    const bool icons = m_icons.m_hObject && strip.CreateCompatibleDC(pDC);
    if (icons)
        oldBitmap = strip.SelectObject(&m_icons);
    const COLORREF text = pDC->GetTextColor();
    const COLORREF back = pDC->GetBkColor();
    CBrush windowBrush(::GetSysColor(COLOR_WINDOW));
    CBrush highlightBrush(::GetSysColor(COLOR_HIGHLIGHT));
    for (int row = first; row <= last; row++) {
        if (row > kMaxRows) {
            ShowStatusText(GopherString(IDS_GOPHER_MAX_ROWS));
            break;
        }
        const int y = (row - m_topRow) * m_rowHeight;
        const bool selected = row == m_selection;
        // As wide as the window or the row, whichever is more, so the highlight also covers the
        // space to the right of short rows.
        CRect band(client.left, y, client.right > m_rowWidth ? client.right : m_rowWidth, y + m_rowHeight);
        pDC->FillRect(&band, selected ? &highlightBrush : &windowBrush);
        pDC->SetTextColor(selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
        pDC->SetBkColor(selected ? ::GetSysColor(COLOR_HIGHLIGHT) : back);
        CGopherItem* item = GetRowItem(row);
        // The text starts five characters in, which leaves room for the icon. Scrolled by 2 with
        // characters 8 wide, it starts at (5 - 2) * 8 = 24.
        if (item)
            pDC->TextOut((5 - m_hPos) * m_aveCharWidth, y, item->GetDisplay());
        if (item && icons)
            pDC->BitBlt(-m_hPos * m_aveCharWidth, y, kRowIconSize, kRowIconSize, &strip,
                        GetTypeIconOffset(item->GetType()), 0, SRCCOPY);
    }
    pDC->SetTextColor(text);
    pDC->SetBkColor(back);
    // A bitmap can be selected into just one device context at a time, so m_icons must be released
    // for the next drawing.
    if (icons)
        strip.SelectObject(oldBitmap);
    m_prevSelection = m_selection;
}

void CRowView::OnInitialUpdate()
{
    // The initial update can come more than once for a view; the bitmap is loaded the first time
    // and kept.
    if (!m_icons.m_hObject)
        m_icons.LoadBitmap(IDB_TYPE_ICONS);
    m_cachedRowCount = GetRowCount();
    SetSelection(m_selection);
    m_prevSelection = m_selection;
    UpdateScrollSizes();
    ShowStatusText(RowsShownText(GetRowCount(), IsMenuView() != FALSE));
}

void CRowView::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    // Read before UpdateScrollSizes, which replaces it with the new count.
    const int before = m_cachedRowCount;
    UpdateScrollSizes();
    const int count = GetRowCount();
    // After rows were removed, the selection falls back to the last row, or to 0 when none is
    // left.
    if (m_selection >= count)
        SetSelection(count > 0 ? count - 1 : 0);
    // A hint below 40 or a shorter list repaints everything. Otherwise the rows already on the
    // window are taken as unchanged.
    if (lHint < 40 || count < before) {
        Invalidate();
    } else if (m_hWnd) {
        // Rows only came: paint those below the old last one.
        CRect below;
        GetClientRect(&below);
        // The pixel line where the new rows begin: 50 old rows, top row 45 and a height of 16 give
        // 80. If the old end lies above the window, the result is negative and the whole client
        // area is painted.
        long top = static_cast<long>(before - m_topRow) * m_rowHeight;
        if (top < below.bottom) {
            below.top = top > 0 ? static_cast<int>(top) : 0;
            InvalidateRect(&below, FALSE);
        }
    }
    ShowStatusText(RowsUpdatedText(count, GetItemCount(), static_cast<long>(lHint)));
}

void CRowView::SelectRow(int row)
{
    const int count = GetRowCount();
    // Rows may have come without an update yet; the ranges must fit the new count before the top
    // row is chosen from them.
    if (count != m_cachedRowCount)
        UpdateScrollSizes();
    if (count <= 0)
        return;
    const int previous = m_selection;
    SetSelection(Clamp(row, 0, count - 1));
    // Gives the present top row back if the selection can already be seen, so most key presses
    // move just the highlight.
    const int top = TopRowShowing(m_selection, m_topRow, m_ranges);
    if (top != m_topRow)
        ScrollTo(top, m_hPos);
    // Both rows change colour. This comes after scrolling because InvalidateRow works from the new
    // m_topRow.
    InvalidateRow(previous);
    InvalidateRow(m_selection);
    UpdateWindow();
}

void CRowView::OnSize(UINT, int, int) { UpdateScrollSizes(); }

// Keys and mouse.

void CRowView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const int count = GetRowCount();
    // At least one row, so that the page keys still move in a window lower than a single row.
    const int step = m_ranges.rowsPerWindow > 0 ? m_ranges.rowsPerWindow : 1;
    int row = m_selection;
    switch (nChar) {
    case VK_UP: row--; break;
    case VK_DOWN: row++; break;
    case VK_PRIOR: row -= step; break;
    case VK_NEXT: row += step; break;
    case VK_HOME: row = 0; break;
    case VK_END: row = count - 1; break;
    case VK_RETURN:
    case VK_EXECUTE:
        if (count > 0)
            OpenRow(m_selection);
        return;
    default: CView::OnKeyDown(nChar, nRepCnt, nFlags); return;
    }
    // The steps above may leave the list: row 95 plus a page of 10 among 100 rows makes 105, which
    // is brought back to 99.
    if (count > 0)
        SelectRow(Clamp(row, 0, count - 1));
}

void CRowView::OnLButtonDown(UINT, CPoint point)
{
    // A click below the last row leaves the selection as it was.
    int row = RowAt(point);
    if (row >= 0)
        SelectRow(row);
}

void CRowView::OnLButtonDblClk(UINT, CPoint point)
{
    int row = RowAt(point);
    if (row < 0)
        return;
    SelectRow(row);
    OpenRow(row);
}

void CRowView::OpenRow(int row)
{
    if (CGopherItem* item = GetRowItem(row)) {
        // Preparing lets messages through (boxes, a lookup): the window and its item
        // may go meanwhile.
        CGopherItem chosen(*item);
        chosen.PrepareRequest();
    }
}

namespace {

// Where a scroll bar's action moves a position of 0..max (the caller clamps); false
// for other actions.
bool ScrolledTo(UINT code, UINT pos, int page, int max, int& at)
{
    // End-of-scroll and other notices reach the default case and move nothing. The result may lie
    // outside the range; ScrollTo limits it.
    switch (code) {
    case SB_LINEUP: at--; return true;
    case SB_LINEDOWN: at++; return true;
    case SB_PAGEUP: at -= page; return true;
    case SB_PAGEDOWN: at += page; return true;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: at = static_cast<int>(pos); return true;
    case SB_TOP: at = 0; return true;
    case SB_BOTTOM: at = max; return true;
    default: return false;
    }
}

}  // namespace

void CRowView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    // A page is a fifth of the row.
    const int page = m_rowWidth / 5 / (m_aveCharWidth > 0 ? m_aveCharWidth : 1);
    int h = m_hPos;
    if (ScrolledTo(nSBCode, nPos, page, m_ranges.horizontalMax, h))
        ScrollTo(m_topRow, h);
}

void CRowView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    int top = m_topRow;
    if (ScrolledTo(nSBCode, nPos, m_ranges.rowsPerWindow, m_ranges.verticalMax, top))
        ScrollTo(top, m_hPos);
}

// Commands.

void CRowView::OnUpdateHasRows(CCmdUI* pCmdUI) { pCmdUI->Enable(GetRowCount() > 0); }

void CRowView::OnSetBookmark()
{
    // The selection is 0 even in an empty list, so the row count decides whether there is an item.
    CGopherItem* item = GetRowCount() > 0 ? GetRowItem(m_selection) : nullptr;
    if (item)
        if (CDelvaneApp* app = GetDelvaneApp())
            app->AddBookmark(*item);
}

namespace {

void FillDetails(CItemDetailsDlg& dlg, const CGopherItem& item)
{
    dlg.m_host = item.GetHost();
    dlg.m_name = item.GetDisplay();
    dlg.m_portText.Format("%u", static_cast<unsigned>(item.GetPort()));
    dlg.m_selector = item.GetSelector();
    const char* name = CGopherViewerItem::TypeToName(item.GetType());
    dlg.m_typeText = name ? name : "";
    // For a type without a name the choice keeps what the dialog's constructor set, while the
    // shown text is empty.
    if (name)
        dlg.m_typeName = name;
    dlg.m_activate = item.GetActivate() ? 1 : 0;
}

}  // namespace

void CRowView::OnItemDetails()
{
    CGopherItem* item = GetRowCount() > 0 ? GetRowItem(m_selection) : nullptr;
    if (!item)
        return;
    // The mode depends on whether this is a bookmark view and on the item's type.
    const ItemDetailsMode mode =
        ChooseItemDetailsMode(ID_GOPHER_ITEM_DETAILS, IsKindOf(RUNTIME_CLASS(CBookView)) != FALSE, item->GetType());
    CItemDetailsDlg dlg(mode, this);
    FillDetails(dlg, *item);
    // Changes are written back for bookmarks alone; in the other modes the dialog just shows the
    // item.
    if (dlg.DoModal() != IDOK || mode != ItemDetailsMode::kBookmarkDetails)
        return;
    // The dialog let messages through: read the row again.
    if (CGopherItem* now = GetRowCount() > m_selection ? GetRowItem(m_selection) : nullptr)
        now->SetActivate(dlg.m_activate ? 1 : 0);
}

void CRowView::OnDifferentType()
{
    CGopherItem* item = GetRowCount() > 0 ? GetRowItem(m_selection) : nullptr;
    if (!item)
        return;
    CItemDetailsDlg dlg(ChooseItemDetailsMode(ID_GOPHER_DIFFERENT_TYPE, false, item->GetType()), this);
    FillDetails(dlg, *item);
    // Copied before the dialog opens, because the row's item may go while it is up. The new type
    // is given to the copy, so the item in the list keeps its own.
    CGopherItem copy(*item);
    if (dlg.DoModal() != IDOK)
        return;
    copy.SetType(CGopherViewerItem::NameToType(dlg.m_typeName));
    copy.PrepareRequest();
}

void CRowView::OnEditCopy()
{
    ShowStatusText(kCopyStartText);
    BeginWaitCursor();
    ViewRows rows(*this);
    const int count = rows.RowCount();
    // Starts as one zero byte, an empty string, so even a copy without rows has a valid block to
    // hand over.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1);
    // The length of the text so far, without its closing zero.
    SIZE_T used = 0;
    for (int first = 0; block && first < count;) {
        const int end = CopyBatchEnd(rows, first);
        const CString text = CopyBatchText(rows, first, end);
        // Batches of 100 and 60 characters make blocks of 101 and then 161 bytes; the second batch
        // is written at offset 100, over the first one's closing zero.
        HGLOBAL grown = ::GlobalReAlloc(block, used + text.GetLength() + 1, GMEM_MOVEABLE | GMEM_ZEROINIT);
        // A failed growth leaves the old block valid and still ours to free. The null then ends in
        // the failure message below.
        if (!grown) {
            ::GlobalFree(block);
            block = nullptr;
            break;
        }
        block = grown;
        // Locked just for the copying, as growing the block may move it.
        char* at = static_cast<char*>(::GlobalLock(block));
        memcpy(at + used, static_cast<const char*>(text), text.GetLength());
        at[used + text.GetLength()] = '\0';
        ::GlobalUnlock(block);
        used += text.GetLength();
        first = end;
        ShowStatusText(CopyProgressText(first));
    }
    EndWaitCursor();
    // Until it is passed to the clipboard, the block must be freed here; after that it belongs to
    // the system and must not be touched again.
    if (!block || !OpenClipboard()) {
        if (block)
            ::GlobalFree(block);
        ShowStatusText(kCopyFailedText);
        ::MessageBoxA(nullptr, kCopyFailedText, GopherString(IDS_GOPHER_ERROR), MB_OK);
        return;
    }
    ::EmptyClipboard();
    ::SetClipboardData(CF_TEXT, block);
    ::CloseClipboard();
    ShowStatusText(CopyDoneText(count));
}

void CRowView::OnEditFind()
{
    // One find dialog per view: asking again brings the open one to the front.
    if (m_pFindDlg) {
        m_pFindDlg->SetActiveWindow();
        m_pFindDlg->ShowWindow(SW_SHOW);
        return;
    }
    // The dialog opens with the direction, case setting and text of the last search, which Search
    // keeps in the view.
    DWORD flags = FR_HIDEWHOLEWORD;
    if (m_searchDown)
        flags |= FR_DOWN;
    if (m_matchCase)
        flags |= FR_MATCHCASE;
    m_pFindDlg = new CFindReplaceDialog;
    if (!m_pFindDlg->Create(TRUE, m_findText, m_replaceText, flags, this)) {
        delete m_pFindDlg;   // no window: nothing deletes it
        m_pFindDlg = nullptr;
    }
}

LRESULT CRowView::OnFindReplace(WPARAM, LPARAM lParam)
{
    CFindReplaceDialog* dlg = CFindReplaceDialog::GetNotifier(lParam);
    if (!dlg)
        return 0;
    // The closing dialog deletes itself, so the pointer is dropped here; the next Find command
    // then makes a new one, and the destructor does not touch the old.
    if (dlg->IsTerminating())
        m_pFindDlg = nullptr;
    else if (dlg->FindNext())
        Search(dlg->GetFindString(), dlg->SearchDown(), dlg->MatchCase());
    return 0;
}

void CRowView::Search(const CString& text, BOOL down, BOOL matchCase)
{
    m_findText = text;
    m_searchDown = down;
    m_matchCase = matchCase;
    BeginWaitCursor();
    // The search starts from the selected row; a negative result means no match and leaves the
    // selection alone.
    const int row = FindRow(ViewRows(*this), m_selection, down != FALSE, matchCase != FALSE, text);
    EndWaitCursor();
    if (row < 0)
        MessageBeep(static_cast<UINT>(-1));
    else
        SelectRow(row);
}

// Printing.

void CRowView::MapToPrinter(CDC* pDC)
{
    int sx, sy;
    ScreenPixels(sx, sy);
    // Makes one logical unit as large as a screen pixel: with a screen of 96 and a printer of 600
    // dots per inch, 16 units become 100 dots. The mode is set first because the extents have no
    // effect in fixed modes such as MM_TEXT.
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(sx, sy);
    pDC->SetViewportExt(pDC->GetDeviceCaps(LOGPIXELSX), pDC->GetDeviceCaps(LOGPIXELSY));
}

BOOL CRowView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CRowView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (pInfo->m_bPreview)
        if (CMainFrame* frame = MainFrame())
            frame->HideToolBarForPreview();
    int sx, sy;
    ScreenPixels(sx, sy);
    const int px = pDC->GetDeviceCaps(LOGPIXELSX);
    const int py = pDC->GetDeviceCaps(LOGPIXELSY);
    // The directory font is measured under the mapping, so its height is in screen units like
    // pageHeight.
    MapToPrinter(pDC);
    CFont* font = DirectoryFont();
    CFont* old = font ? pDC->SelectObject(font) : nullptr;
    TEXTMETRIC tm = {};
    pDC->GetTextMetrics(&tm);
    if (old)
        pDC->SelectObject(old);
    pDC->SetMapMode(MM_TEXT);
    // The page height in screen units.
    const int pageHeight = py > 0 ? ::MulDiv(pDC->GetDeviceCaps(VERTRES), sy, py) : 0;
    m_pages = PaginateRows(pageHeight, tm.tmHeight, tm.tmExternalLeading, GetRowCount());
    // The page count is known only after the measuring above, so the range of pages is set here
    // and not in OnPreparePrinting.
    pInfo->SetMaxPage(m_pages.pageCount);
    pInfo->m_nCurPage = 1;
    CDelvaneApp* app = GetDelvaneApp();
    const LOGFONT* description = app ? app->GetDirectoryFontDescription() : nullptr;
    // The system font does not scale: it prints through the mapping.
    if (!m_pPrinterFont && description && CString(description->lfFaceName).CompareNoCase("system") != 0) {
        LOGFONT scaled = *description;
        // Scales the font from screen to printer dots; a height of -13 becomes -81 from 96 to 600
        // dots per inch, and the sign, which tells how the height is meant, is kept.
        scaled.lfHeight = ::MulDiv(scaled.lfHeight, py, sy);
        scaled.lfWidth = ::MulDiv(scaled.lfWidth, px, sx);
        m_pPrinterFont = new CFont;
        if (!m_pPrinterFont->CreateFontIndirect(&scaled)) {
            delete m_pPrinterFont;
            // With no printer font, OnPrint falls back to the mapping and the directory font.
            m_pPrinterFont = nullptr;
        }
    }
}

void CRowView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (GetRowCount() <= 0)
        return;
    CFont* old = nullptr;
    // The scaled font is already in printer dots and needs no mapping; the directory font is in
    // screen units and does. The two must not be combined, or the text would be enlarged twice.
    if (m_pPrinterFont) {
        old = pDC->SelectObject(m_pPrinterFont);
    } else {
        MapToPrinter(pDC);
        if (CFont* font = DirectoryFont())
            old = pDC->SelectObject(font);
    }
    TEXTMETRIC tm = {};
    // Measured with the font and mapping now in force, so the positions below fit either way.
    pDC->GetTextMetrics(&tm);
    const RowRange range = RowsOfPage(m_pages, static_cast<int>(pInfo->m_nCurPage));
    const int count = GetRowCount();
    // The pages were laid out when printing began; the test against the present count covers rows
    // that have gone since.
    for (int row = range.first; row < range.end && row < count; row++) {
        if (row > kMaxRows) {
            ShowStatusText(GopherString(IDS_GOPHER_MAX_ROWS));
            break;
        }
        // The 1 leaves an empty line at the top of the page: the first row of a page stands at one
        // text height, the next at two. A missing item leaves its line blank.
        if (CGopherItem* item = GetRowItem(row))
            pDC->TextOut(2 * tm.tmAveCharWidth, (1 + row - range.first) * tm.tmHeight, item->GetDisplay());
    }
    if (old)
        pDC->SelectObject(old);
    if (!m_pPrinterFont)
        pDC->SetMapMode(MM_TEXT);
}

void CRowView::OnEndPrinting(CDC*, CPrintInfo*)
{
    delete m_pPrinterFont;
    // Cleared because OnBeginPrinting makes a font only when there is none, and the destructor
    // deletes this pointer as well.
    m_pPrinterFont = nullptr;
}

void CRowView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView)
{
    if (CMainFrame* frame = MainFrame())
        frame->ShowToolBarAfterPreview();
    CView::OnEndPrintPreview(pDC, pInfo, point, pView);
}

// The three row sources.

namespace {

// Rows beyond kMaxRows are not shown; GetItemCount still tells the full number, which the status
// text in OnUpdate uses.
int Limited(int count) { return count < kMaxRows ? count : kMaxRows; }

// The bookmark and history views show one of the application's lists.
CGopherListDoc* ListDoc(CDocument* doc)
{
    // Holds for bookmark and history documents alike, as both derive from CGopherListDoc.
    return doc && doc->IsKindOf(RUNTIME_CLASS(CGopherListDoc)) ? static_cast<CGopherListDoc*>(doc) : nullptr;
}

int ListCount(CDocument* doc)
{
    CGopherListDoc* list = ListDoc(doc);
    return list ? list->GetCount() : 0;
}

CGopherItem* ListItem(CDocument* doc, int row)
{
    CGopherListDoc* list = ListDoc(doc);
    return list ? list->GetItem(row) : nullptr;
}

}  // namespace

// The rows of a menu window come from a CDelvaneDoc; with another document, or none, the view is
// empty.
IMPLEMENT_DYNCREATE(CDirView, CRowView)

int CDirView::GetItemCount() const
{
    CDocument* doc = GetDocument();
    return doc && doc->IsKindOf(RUNTIME_CLASS(CDelvaneDoc)) ? static_cast<CDelvaneDoc*>(doc)->GetItemCount() : 0;
}

int CDirView::GetRowCount() const { return Limited(GetItemCount()); }

CGopherItem* CDirView::GetRowItem(int row) const
{
    CDocument* doc = GetDocument();
    return doc && doc->IsKindOf(RUNTIME_CLASS(CDelvaneDoc)) ? static_cast<CDelvaneDoc*>(doc)->GetItem(row) : nullptr;
}

IMPLEMENT_DYNCREATE(CBookView, CRowView)

BEGIN_MESSAGE_MAP(CBookView, CRowView)
    ON_COMMAND(ID_GOPHER_DELETE_BOOKMARK, OnDeleteBookmark)
    ON_UPDATE_COMMAND_UI(ID_GOPHER_DELETE_BOOKMARK, OnUpdateDeleteBookmark)
    ON_UPDATE_COMMAND_UI(ID_GOPHER_SET_BOOKMARK, OnUpdateSetBookmark)
END_MESSAGE_MAP()

int CBookView::GetItemCount() const { return ListCount(GetDocument()); }

int CBookView::GetRowCount() const { return Limited(GetItemCount()); }

CGopherItem* CBookView::GetRowItem(int row) const { return ListItem(GetDocument(), row); }

void CBookView::OnDeleteBookmark()
{
    const int count = GetRowCount();
    // Fetched before the selection moves, or the row above would be deleted instead.
    CGopherItem* item = count > 0 ? GetRowItem(m_selection) : nullptr;
    if (!item)
        return;
    // Deleting the last of 5 rows would leave the selection at 4 with rows 0 to 3, so it moves to
    // 3 first. For other rows the number stays, and the next bookmark moves up into it.
    if (m_selection == count - 1 && m_selection > 0)
        SetSelection(m_selection - 1);
    if (CDelvaneApp* app = GetDelvaneApp())
        app->DeleteBookmark(item);
}

void CBookView::OnUpdateDeleteBookmark(CCmdUI* pCmdUI) { pCmdUI->Enable(GetItemCount() > 0); }

// Overrides the base view's command for this window, whose rows are bookmarks already.
void CBookView::OnUpdateSetBookmark(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

IMPLEMENT_DYNCREATE(CHistoryView, CRowView)

int CHistoryView::GetItemCount() const { return ListCount(GetDocument()); }

int CHistoryView::GetRowCount() const { return Limited(GetItemCount()); }

CGopherItem* CHistoryView::GetRowItem(int row) const { return ListItem(GetDocument(), row); }
