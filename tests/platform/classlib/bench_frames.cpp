// Prints how long a frame's idle update takes (40 bar buttons on two bars, half of them
// with update handlers, routed through view, document, frame and application) and how
// long RecalcLayout takes with a status bar, two dialog bars and nested splitters.
// Figures only; nothing is checked.
#include <chrono>
#include <cstdio>

#include "classlib_test.h"
#include "platform/classlib/win32/ClassLib.h"

namespace {

// The buttons use the ids 30000 to 30039, half of them on each bar.
const UINT kFirstCommand = 30000;
const int kCommands = 40;

class CBenchDoc : public CDocument {
    DECLARE_DYNCREATE(CBenchDoc)
};
IMPLEMENT_DYNCREATE(CBenchDoc, CDocument)

class CBenchView : public CView {
    DECLARE_DYNCREATE(CBenchView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CBenchView, CView)

class CBenchFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CBenchFrame)
public:
    CDialogBar m_bars[2];
    CStatusBar m_status;
    CSplitterWnd m_outer, m_inner;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        // A fixed place and size, so the layout figures do not depend on where the system would
        // put the window.
        cs.x = 660;
        cs.y = 620;
        cs.cx = 600;
        cs.cy = 380;
        return CFrameWnd::PreCreateWindow(cs);
    }
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        // The base class goes first; a return of -1, here or below, makes the creation of the
        // window fail.
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
        if (!m_status.Create(this) || !m_status.SetIndicators(indicators, 3))
            return -1;
        // The first bar lies along the top and the second along the left, so the layout has to
        // take space from two directions.
        for (int b = 0; b < 2; b++) {
            if (!m_bars[b].Create(this, IDD_BAR, (b ? CBRS_LEFT : CBRS_TOP) | WS_VISIBLE, 3000 + b))
                return -1;
            // Ids run on from bar to bar: button 5 on the second bar gets 30000 + 20 + 5 = 30025.
            // The 20 has to stay equal to kCommands / 2, or ids would repeat or leave gaps.
            for (int i = 0; i < kCommands / 2; i++)
                ::CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE, i * 8, 0, 8, 8, m_bars[b].m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kFirstCommand + b * 20 + i)),
                                  nullptr, nullptr);
        }
        return 0;
    }
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        // The outer splitter has two rows, and the inner one fills the upper row with two columns,
        // which makes three views. The order matters: the inner splitter needs the outer window as
        // its parent and takes the id of pane (0, 0) to land there.
        return m_outer.CreateStatic(this, 2, 1) &&
               m_inner.CreateStatic(&m_outer, 1, 2, WS_CHILD | WS_VISIBLE, m_outer.IdFromRowCol(0, 0)) &&
               m_inner.CreateView(0, 0, RUNTIME_CLASS(CBenchView), CSize(200, 150), pContext) &&
               m_inner.CreateView(0, 1, RUNTIME_CLASS(CBenchView), CSize(200, 150), pContext) &&
               m_outer.CreateView(1, 0, RUNTIME_CLASS(CBenchView), CSize(100, 100), pContext);
    }
    // Every even command has an update handler and a command handler.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // An odd id such as 30001 falls through to the base class and is routed on without being
        // handled here. The lower bound is tested first, so the unsigned subtraction cannot wrap.
        if (nID >= kFirstCommand && nID < kFirstCommand + kCommands && (nID - kFirstCommand) % 2 == 0) {
            if (nCode == CN_UPDATE_COMMAND_UI) {
                static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
                return TRUE;
            }
            // With handler info given, the caller only asks who would handle the command, so the
            // target is filled in and nothing is run.
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                return TRUE;
            }
            if (nCode == CN_COMMAND)
                return TRUE;
        }
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CBenchFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CBenchFrame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

template <class F>
void Time(const char* what, long operations, F f)
{
    // Here the loop is inside the timer and f does a single operation, so the figure includes the
    // cost of the loop. For example, 0.5 s over 2000 calls prints 250 us/op.
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < operations; i++)
        f();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-52s %8ld ops %9.1f ms %9.1f us/op\n", what, operations, s * 1000, s * 1e6 / operations);
}

}  // namespace

int main()
{
    CWinApp app("Frame benchmark");
    app.AddDocTemplate(new CSingleDocTemplate(IDR_FRAME, RUNTIME_CLASS(CBenchDoc), RUNTIME_CLASS(CBenchFrame),
                                              RUNTIME_CLASS(CBenchView)));
    // Shows the frame without activating it, so the benchmark does not take the focus.
    app.m_nCmdShow = SW_SHOWNOACTIVATE;
    // Builds the document, the frame and its views through the template; the frame is then picked
    // up as the main window, which stays null if that fails.
    app.OnFileNew();
    CFrameWnd* frame = static_cast<CFrameWnd*>(app.m_pMainWnd);
    if (!frame) {
        std::printf("no frame\n");
        return 1;
    }
    // The idle count is 0 on each call, so every pass asks for the same first stage of idle work.
    Time("idle update (40 commands on two bars)", 2000, [&] { app.OnIdle(0); });
    // The window keeps its size, so this measures working out the same layout again and again.
    Time("RecalcLayout (status bar, two bars, nested splitters)", 2000, [&] { frame->RecalcLayout(); });
    // Destroyed while the application object still exists.
    frame->DestroyWindow();
    return 0;
}
