// Static splitters: panes in a grid, their layout from ideal and minimum sizes, and the
// bars the user drags.
#include "CSplitterWnd.h"

#include "CDC.h"
#include "CDocTemplate.h"
#include "CFrameWnd.h"
#include "CView.h"
#include "Gdi.h"
#include "LiveObjects.h"
#include "MessageMap.h"

// Divides a window into a fixed grid of child windows and sizes them when the window is resized or
// a dragged bar is dropped. A row or column keeps an ideal, a minimum and a current size; Layout
// turns the first two into the third, and Start adds current sizes and gaps into positions.
// Painting, hit testing and dragging read those same numbers, so a bar is grabbed where the last
// layout put it. Panes are not stored but looked up by child id. CreateStatic must succeed before
// CreateView, and new ideal sizes show only after the next RecalcLayout.
IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_CANCELMODE, OnCancelModeMessage)
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd()
    : m_cxSplitterGap(6), m_bTracking(FALSE), m_bTrackRow(FALSE), m_nTrack(-1), m_nGrab(0)
{
}

// Columns stop at 16 because IdFromRowCol gives a row 16 ids: column 16 of row 0 would share its
// id with column 0 of row 1.
BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    if (m_hWnd || !pParentWnd || !pParentWnd->m_hWnd || nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16)
        return FALSE;
    // The grid is sized before CreateEx, since WM_SIZE arrives during creation and RecalcLayout
    // gives up while either list is empty.
    m_rows.assign(static_cast<size_t>(nRows), Info());
    m_cols.assign(static_cast<size_t>(nCols), Info());
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)),
                                     reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    CRect client;
    pParentWnd->GetClientRect(&client);
    return CreateEx(0, cls, "", (dwStyle | WS_CHILD | WS_CLIPCHILDREN) & ~(WS_HSCROLL | WS_VSCROLL), 0, 0,
                    client.Width(), client.Height(), pParentWnd->m_hWnd,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
}

BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    if (!m_hWnd || row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount() || !pViewClass ||
        GetPane(row, col))
        return FALSE;
    CObject* object = pViewClass->CreateObject();
    if (!object)
        return FALSE;
    if (!object->IsKindOf(RUNTIME_CLASS(CWnd))) {
        delete object;
        return FALSE;
    }
    CWnd* pane = static_cast<CWnd*>(object);
    // Asked before Create, because a view whose window fails may have deleted itself in
    // PostNcDestroy by the time Create returns.
    bool isView = pane->IsKindOf(RUNTIME_CLASS(CView));
    CCreateContext context;
    if (pContext)
        context = *pContext;
    context.m_pNewViewClass = pViewClass;
    if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, sizeInit.cx, sizeInit.cy), this,
                      static_cast<UINT>(IdFromRowCol(row, col)), &context)) {
        if (isView ? AfxIsLiveView(static_cast<CView*>(pane)) : pane->m_hWnd == nullptr)
            delete pane;
        return FALSE;
    }
    // The size counts for the whole row and column, so the pane made last decides: heights of 100
    // and then 80 in one row leave an ideal of 80.
    m_rows[static_cast<size_t>(row)].nIdeal = sizeInit.cy > 0 ? sizeInit.cy : 0;
    m_cols[static_cast<size_t>(col)].nIdeal = sizeInit.cx > 0 ? sizeInit.cx : 0;
    return TRUE;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row < 0 || row >= GetRowCount())
        return;
    m_rows[static_cast<size_t>(row)].nIdeal = cyIdeal > 0 ? cyIdeal : 0;
    m_rows[static_cast<size_t>(row)].nMin = cyMin > 0 ? cyMin : 0;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col < 0 || col >= GetColumnCount())
        return;
    m_cols[static_cast<size_t>(col)].nIdeal = cxIdeal > 0 ? cxIdeal : 0;
    m_cols[static_cast<size_t>(col)].nMin = cxMin > 0 ? cxMin : 0;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    cyCur = cyMin = 0;
    if (row < 0 || row >= GetRowCount())
        return;
    cyCur = m_rows[static_cast<size_t>(row)].nCur;
    cyMin = m_rows[static_cast<size_t>(row)].nMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    cxCur = cxMin = 0;
    if (col < 0 || col >= GetColumnCount())
        return;
    cxCur = m_cols[static_cast<size_t>(col)].nCur;
    cxMin = m_cols[static_cast<size_t>(col)].nMin;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (!m_hWnd || row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount())
        return nullptr;
    return CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, IdFromRowCol(row, col)));
}

// A null pWnd never matches, though an empty cell has no pane either. The outputs are written only
// on TRUE, and either pointer may be null.
BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const
{
    for (int r = 0; r < GetRowCount(); r++)
        for (int c = 0; c < GetColumnCount(); c++)
            if (pWnd && GetPane(r, c) == pWnd) {
                if (pRow)
                    *pRow = r;
                if (pCol)
                    *pCol = c;
                return TRUE;
            }
    return FALSE;
}

// Hands out total from the first entry on: one takes its ideal size or what is left, then the gap
// goes. With a total of 300, a gap of 6 and ideals of 100 and 50, the sizes are 100 and 194; the
// last one's ideal is ignored.
void CSplitterWnd::Layout(std::vector<Info>& infos, int total, int gap)
{
    int avail = total > 0 ? total : 0;
    for (size_t i = 0; i < infos.size(); i++) {
        Info& info = infos[i];
        bool last = i + 1 == infos.size();
        int size = last ? avail : (info.nIdeal < avail ? info.nIdeal : avail);
        // An entry cut to 0 leaves its room to the next but still costs a gap: in the example
        // above, a minimum of 120 for the first gives 0 and 294. If the last falls short, its
        // space stays empty.
        if (size < info.nMin)
            size = 0;   // too small to be of use: shown at nothing
        info.nCur = size;
        if (!last) {
            avail -= size + gap;
            // The gap may not fit any more: 300 - (297 + 6) is -3, and later entries must get 0,
            // not a negative size.
            if (avail < 0)
                avail = 0;
        }
    }
}

// With sizes 100 and 50 and a gap of 6, entry 2 starts at 162. The bar after an entry begins at
// its Start plus its nCur.
int CSplitterWnd::Start(const std::vector<Info>& infos, int index) const
{
    int at = 0;
    for (int i = 0; i < index; i++)
        at += infos[static_cast<size_t>(i)].nCur + m_cxSplitterGap;
    return at;
}

void CSplitterWnd::RecalcLayout()
{
    if (!m_hWnd || m_rows.empty() || m_cols.empty())
        return;
    CRect client;
    GetClientRect(&client);
    Layout(m_rows, client.Height(), m_cxSplitterGap);
    Layout(m_cols, client.Width(), m_cxSplitterGap);
    for (int r = 0; r < GetRowCount(); r++) {
        for (int c = 0; c < GetColumnCount(); c++) {
            HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(r, c));
            if (!pane)
                continue;
            const Info& row = m_rows[static_cast<size_t>(r)];
            const Info& col = m_cols[static_cast<size_t>(c)];
            ::SetWindowPos(pane, nullptr, Start(m_cols, c), Start(m_rows, r), col.nCur, row.nCur,
                           SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CSplitterWnd::OnSize(UINT nType, int, int)
{
    Default();
    // A minimized window has no client area, and a layout to a total of 0 would set every nCur to
    // 0.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CBrush face(::GetSysColor(COLOR_BTNFACE));
    CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
    for (int r = 0; r + 1 < GetRowCount(); r++) {
        int y = Start(m_rows, r) + m_rows[static_cast<size_t>(r)].nCur;
        CRect bar(client.left, y, client.right, y + m_cxSplitterGap);
        dc.FillRect(&bar, &face);
        CRect line(bar.left, bar.bottom - 1, bar.right, bar.bottom);
        dc.FillRect(&line, &shadow);
    }
    for (int c = 0; c + 1 < GetColumnCount(); c++) {
        int x = Start(m_cols, c) + m_cols[static_cast<size_t>(c)].nCur;
        CRect bar(x, client.top, x + m_cxSplitterGap, client.bottom);
        dc.FillRect(&bar, &face);
        CRect line(bar.right - 1, bar.top, bar.right, bar.bottom);
        dc.FillRect(&line, &shadow);
    }
}

BOOL CSplitterWnd::HitBar(CPoint point, BOOL& bRow, int& index) const
{
    // Rows are tried first, so where two bars cross the row's bar is grabbed.
    for (int r = 0; r + 1 < GetRowCount(); r++) {
        int y = Start(m_rows, r) + m_rows[static_cast<size_t>(r)].nCur;
        if (point.y >= y && point.y < y + m_cxSplitterGap) {
            bRow = TRUE;
            index = r;
            return TRUE;
        }
    }
    for (int c = 0; c + 1 < GetColumnCount(); c++) {
        int x = Start(m_cols, c) + m_cols[static_cast<size_t>(c)].nCur;
        if (point.x >= x && point.x < x + m_cxSplitterGap) {
            bRow = FALSE;
            index = c;
            return TRUE;
        }
    }
    return FALSE;
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point)
{
    BOOL row;
    int index;
    if (!HitBar(point, row, index))
        return;
    m_bTracking = TRUE;
    m_bTrackRow = row;
    m_nTrack = index;
    const std::vector<Info>& infos = row ? m_rows : m_cols;
    int barStart = Start(infos, index) + infos[static_cast<size_t>(index)].nCur;
    // Keeps the pointer's offset so that the bar does not jump on release: a bar at 100 grabbed at
    // 103 gives 3.
    m_nGrab = (row ? point.y : point.x) - barStart;
    SetCapture();
}

// Panes and bars stay put until the button is released. The cursor is set here because Windows
// sends no WM_SETCURSOR while the mouse is captured.
void CSplitterWnd::OnMouseMove(UINT, CPoint point)
{
    if (!m_bTracking)
        return;
    ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(m_bTrackRow ? IDC_SIZENS : IDC_SIZEWE)));
    (void)point;
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint point)
{
    if (!m_bTracking)
        return;
    m_bTracking = FALSE;
    ::ReleaseCapture();
    // The bar's new place is the ideal size of the row or column before it.
    std::vector<Info>& infos = m_bTrackRow ? m_rows : m_cols;
    if (m_nTrack < 0 || m_nTrack >= static_cast<int>(infos.size()))
        return;
    // Start takes off what lies before the entry: in column 0, a release at 153 with a grab of 3
    // gives 150. Capture allows a release left of or above the entry; that negative size becomes
    // 0.
    int ideal = (m_bTrackRow ? point.y : point.x) - m_nGrab - Start(infos, m_nTrack);
    infos[static_cast<size_t>(m_nTrack)].nIdeal = ideal > 0 ? ideal : 0;
    RecalcLayout();
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd == this && nHitTest == HTCLIENT) {
        POINT p;
        ::GetCursorPos(&p);
        ScreenToClient(&p);
        BOOL row;
        int index;
        if (HitBar(p, row, index)) {
            ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(row ? IDC_SIZENS : IDC_SIZEWE)));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// Ends a drag with the sizes unchanged; the button release that may follow finds m_bTracking
// cleared and does nothing.
LRESULT CSplitterWnd::OnCancelModeMessage(WPARAM, LPARAM)
{
    if (m_bTracking) {
        m_bTracking = FALSE;
        ::ReleaseCapture();
    }
    return Default();
}
