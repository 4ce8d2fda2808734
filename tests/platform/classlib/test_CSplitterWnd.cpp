// Static splitters: the news reader's two nested layouts and the order F6 walks their
// panes; rows and columns laid out from ideal and minimum sizes (negative values too);
// dragging a bar; panes asked for out of range.
#include <gtest/gtest.h>

#include <string>

#include "AssertHook.h"
#include "classlib_test.h"
#include "platform/classlib/win32/ClassLib.h"
#include "WinTestSupport.h"

namespace {

class CPaneView : public CView {
    DECLARE_DYNCREATE(CPaneView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CPaneView, CView)

// side by side: a 2x1 splitter whose top pane is a 1x2 splitter; stacked: a 1x2 splitter
// whose left pane is a 2x1 splitter.
class CSplitFrame : public CFrameWnd {
public:
    explicit CSplitFrame(bool sideBySide) : m_sideBySide(sideBySide) {}
    bool m_sideBySide;
    CSplitterWnd m_outer, m_inner;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        PlaceLowRight(cs, 500, 360);
        return CFrameWnd::PreCreateWindow(cs);
    }
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        CCreateContext none;
        CCreateContext* ctx = pContext ? pContext : &none;
        int rows = m_sideBySide ? 2 : 1, cols = m_sideBySide ? 1 : 2;
        if (!m_outer.CreateStatic(this, rows, cols) ||
            !m_inner.CreateStatic(&m_outer, cols, rows, WS_CHILD | WS_VISIBLE | WS_BORDER, m_outer.IdFromRowCol(0, 0)))
            return FALSE;
        const CRuntimeClass* view = RUNTIME_CLASS(CPaneView);
        if (m_sideBySide)
            return m_inner.CreateView(0, 0, view, CSize(300, 200), ctx) &&
                   m_inner.CreateView(0, 1, view, CSize(300, 200), ctx) &&
                   m_outer.CreateView(1, 0, view, CSize(150, 150), ctx);
        return m_inner.CreateView(0, 0, view, CSize(300, 200), ctx) && m_inner.CreateView(1, 0, view, CSize(300, 200), ctx) &&
               m_outer.CreateView(0, 1, view, CSize(150, 150), ctx);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSplitFrame, CFrameWnd)
END_MESSAGE_MAP()

}  // namespace

TEST(CSplitterWnd, NestedLayoutsPlacePanesAndWalkThemInOrder)
{
    CWinApp app("Splitter test");
    for (bool side : {true, false}) {
        SCOPED_TRACE(side ? "side by side" : "stacked");
        CSplitFrame* frame = new CSplitFrame(side);
        ASSERT_TRUE(frame->LoadFrame(IDR_FRAME, WS_OVERLAPPEDWINDOW));
        CSplitterWnd& outer = frame->m_outer;
        CSplitterWnd& inner = frame->m_inner;
        EXPECT_EQ(AFX_IDW_PANE_FIRST, outer.GetDlgCtrlID());
        EXPECT_EQ(&inner, outer.GetPane(0, 0)) << "the nested splitter takes its pane's id";
        EXPECT_EQ(AFX_IDW_PANE_FIRST + (side ? 16 : 1), outer.IdFromRowCol(side ? 1 : 0, side ? 0 : 1));
        // Values as the news reader gives them: outer first row or column, inner first column or row.
        if (side) {
            outer.SetRowInfo(0, 225, 0);
            inner.SetColumnInfo(0, 300, 0);
        } else {
            outer.SetColumnInfo(0, 225, 0);
            inner.SetRowInfo(0, 300, 0);
        }
        outer.RecalcLayout();
        CRect client;
        frame->GetClientRect(&client);
        const int g = outer.m_cxSplitterGap;
        CWnd* group = inner.GetPane(0, 0);
        CWnd* article = side ? inner.GetPane(0, 1) : inner.GetPane(1, 0);
        CWnd* text = side ? outer.GetPane(1, 0) : outer.GetPane(0, 1);
        ASSERT_TRUE(group && article && text);
        // The inner splitter has a border: its panes lie inside it.
        CRect innerClient;
        inner.GetClientRect(&innerClient);
        if (side) {
            EXPECT_EQ(CRect(0, 0, client.Width(), 225), ChildRect(inner.m_hWnd));
            EXPECT_EQ(CRect(0, 225 + g, client.Width(), client.Height()), ChildRect(text->m_hWnd));
            EXPECT_EQ(CRect(0, 0, 300, innerClient.Height()), ChildRect(group->m_hWnd));
            EXPECT_EQ(CRect(300 + g, 0, innerClient.Width(), innerClient.Height()), ChildRect(article->m_hWnd));
        } else {
            EXPECT_EQ(CRect(0, 0, 225, client.Height()), ChildRect(inner.m_hWnd));
            EXPECT_EQ(CRect(225 + g, 0, client.Width(), client.Height()), ChildRect(text->m_hWnd));
            EXPECT_EQ(CRect(0, 0, innerClient.Width(), 300), ChildRect(group->m_hWnd));
            EXPECT_EQ(CRect(0, 300 + g, innerClient.Width(), innerClient.Height()), ChildRect(article->m_hWnd));
        }
        int cur, min;
        (side ? static_cast<void>(outer.GetRowInfo(0, cur, min)) : outer.GetColumnInfo(0, cur, min));
        EXPECT_EQ(225, cur);

        // F6 and Shift+F6 walk the leaf panes depth first, row by row, and wrap.
        frame->SetActiveView(static_cast<CView*>(group));
        CWnd* order[] = {article, text, group, article};
        for (CWnd* want : order) {
            frame->SendMessage(WM_COMMAND, ID_NEXT_PANE, 0);
            EXPECT_EQ(want, frame->GetActiveView());
        }
        frame->SendMessage(WM_COMMAND, ID_PREV_PANE, 0);
        EXPECT_EQ(group, frame->GetActiveView());
        frame->SendMessage(WM_COMMAND, ID_PREV_PANE, 0);
        EXPECT_EQ(text, frame->GetActiveView());

        // A pane that gets the focus or a click becomes the active view.
        text->SendMessage(WM_SETFOCUS, 0, 0);
        EXPECT_EQ(text, frame->GetActiveView());
        article->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(frame->m_hWnd), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
        EXPECT_EQ(article, frame->GetActiveView());

        // Out of range: no pane.
        EXPECT_EQ(nullptr, outer.GetPane(2, 0));
        EXPECT_EQ(nullptr, outer.GetPane(-1, 0));
        EXPECT_EQ(nullptr, inner.GetPane(0, 5));
        frame->DestroyWindow();
    }
}

TEST(CSplitterWnd, RowsTakeIdealSizesInTurnTheLastWhatIsLeft)
{
    CWinApp app("Splitter test");
    CWnd host;
    ASSERT_TRUE(CreateTopLevel(host, "splitter host"));
    CSplitterWnd split;
    ASSERT_TRUE(split.CreateStatic(&host, 2, 2, WS_CHILD | WS_VISIBLE));
    const int g = split.m_cxSplitterGap;
    struct Row {
        int total, ideal, min, lastMin;
        int cur0, cur1, reportedMin;
    } rows[] = {
        {300, 100, 0, 0, 100, 300 - 100 - g, 0},
        {300, 100, 80, 0, 100, 300 - 100 - g, 80},
        {300, 100, 150, 0, 0, 300 - g, 150},             // below its minimum: shown at 0
        {300, 400, 0, 0, 300, 0, 0},                     // more than there is
        {300, 100000, 0, 0, 300, 0, 0},
        {300, -5, -5, 0, 0, 300 - g, 0},                 // negatives count as 0
        {300, 100, 0, 250, 100, 0, 0},                   // the last below its minimum
        {50, 100, 60, 0, 0, 50 - g, 60},
        {4, 100, 0, 0, 4, 0, 0},                         // not even room for the bar
        {0, 100, 0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        split.SetRowInfo(0, r.ideal, r.min);
        split.SetRowInfo(1, 0, r.lastMin);
        split.SetColumnInfo(0, r.ideal, r.min);
        split.SetColumnInfo(1, 0, r.lastMin);
        split.SetWindowPos(nullptr, 0, 0, r.total, r.total, SWP_NOMOVE | SWP_NOZORDER);
        split.RecalcLayout();
        int cur0, min0, cur1, min1;
        split.GetRowInfo(0, cur0, min0);
        split.GetRowInfo(1, cur1, min1);
        EXPECT_EQ(r.cur0, cur0) << "total " << r.total << " ideal " << r.ideal << " min " << r.min;
        EXPECT_EQ(r.cur1, cur1) << "total " << r.total << " ideal " << r.ideal << " min " << r.min;
        EXPECT_EQ(r.reportedMin, min0) << "total " << r.total << " min " << r.min;
        split.GetColumnInfo(0, cur0, min0);
        split.GetColumnInfo(1, cur1, min1);
        EXPECT_EQ(r.cur0, cur0) << "column, total " << r.total << " ideal " << r.ideal;
        EXPECT_EQ(r.cur1, cur1) << "column, total " << r.total << " ideal " << r.ideal;
    }
    // Rows and columns that do not exist report nothing and take nothing.
    int cur = 7, min = 7;
    split.GetRowInfo(5, cur, min);
    EXPECT_EQ(0, cur);
    split.SetColumnInfo(-1, 10, 10);
    host.DestroyWindow();
}

TEST(CSplitterWnd, DraggingABarSetsTheIdealSizeBeforeIt)
{
    CWinApp app("Splitter test");
    CWnd host;
    ASSERT_TRUE(CreateTopLevel(host, "splitter host"));
    CSplitterWnd split;
    ASSERT_TRUE(split.CreateStatic(&host, 2, 2, WS_CHILD | WS_VISIBLE));
    split.SetWindowPos(nullptr, 0, 0, 200, 200, SWP_NOMOVE | SWP_NOZORDER);
    split.SetRowInfo(0, 80, 0);
    split.SetColumnInfo(0, 60, 0);
    split.RecalcLayout();
    struct Drag {
        int x0, y0, x1, y1;
        bool row;
        int want;   // the size before the bar afterwards
    } drags[] = {
        {10, 82, 10, 122, true, 120},   // grabbed 2 pixels into the row bar, moved 40 down
        {62, 10, 32, 10, false, 30},    // the column bar 30 to the left
        {10, 122, 10, -50, true, 0},    // past the top: nothing above it
    };
    for (const Drag& d : drags) {
        split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(d.x0, d.y0));
        split.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(d.x1, d.y1));
        split.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(d.x1), static_cast<WORD>(d.y1)));
        int cur, min;
        if (d.row)
            split.GetRowInfo(0, cur, min);
        else
            split.GetColumnInfo(0, cur, min);
        EXPECT_EQ(d.want, cur) << (d.row ? "row" : "column") << " drag to " << d.x1 << "," << d.y1;
    }
    // A press away from the bars moves nothing.
    int before, min;
    split.GetRowInfo(0, before, min);
    split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 150));
    split.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(150, 190));
    int after;
    split.GetRowInfo(0, after, min);
    EXPECT_EQ(before, after);
    host.DestroyWindow();
}
