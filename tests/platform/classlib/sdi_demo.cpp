// A single-document program on the class library: a document, a frame with a dialog bar
// and a status bar, and three views in nested static splitters (a form view beside a
// drawn view, above another). It prints its life-cycle as it goes, runs File New a
// second time, says where its views are, waits until the driver has looked (the file
// named on the command line appears), closes, and ends with exit code 7.
#include <cstdio>

#include "platform/classlib/win32/ClassLib.h"
#include "sdi_demo.h"

namespace {

// Takes a document, a frame and three views through their life and prints a line at each stage, so
// the order of the output shows the order of the library's calls. InitInstance makes the first
// document through OnFileNew; the frame makes its bars in OnCreate and its splitters and views in
// OnCreateClient. A timer then drives Step, whose m_step counter moves from a second File New to
// the READY line and on to the wait and the close. Each trace line is flushed at once, so it
// reaches a waiting driver and is not lost if the program dies later.
void Trace(const char* what)
{
    std::printf("%s\n", what);
    std::fflush(stdout);
}

class CDemoDoc : public CDocument {
    DECLARE_DYNCREATE(CDemoDoc)
public:
    CDemoDoc() { Trace("document"); }
    ~CDemoDoc() override { Trace("~document"); }
    // The document holds no data, so there is nothing to clear; the line only shows when the
    // library asks for it.
    void DeleteContents() override { Trace("DeleteContents"); }
    BOOL OnNewDocument() override
    {
        // The line below is printed only when the base has accepted the new document.
        if (!CDocument::OnNewDocument())
            return FALSE;
        Trace("OnNewDocument");
        return TRUE;
    }
    BOOL SaveModified() override
    {
        // Traced before the base is asked, so the call shows whatever the answer is.
        Trace("SaveModified");
        return CDocument::SaveModified();
    }
};
IMPLEMENT_DYNCREATE(CDemoDoc, CDocument)

class CGroupView : public CFormView {
    DECLARE_DYNCREATE(CGroupView)
public:
    CGroupView() : CFormView(IDD_SDI_GROUPS) { Trace("group view"); }
    ~CGroupView() override { Trace("~group view"); }
    void OnInitialUpdate() override
    {
        CFormView::OnInitialUpdate();
        Trace("OnInitialUpdate group view");
        CListBox* list = static_cast<CListBox*>(GetDlgItem(IDC_SDI_LIST));
        // Emptied first, so a second initial update leaves three groups in the list and not six.
        list->ResetContent();
        for (const char* g : {"alt.test", "comp.lang", "rec.humor"})
            list->AddString(g);
    }
    void OnSize(UINT nType, int cx, int cy)
    {
        CFormView::OnSize(nType, cx, cy);
        // A size message can come before the dialog's controls exist, hence the null check. The
        // list keeps a margin of 2 on each side: a client area of 100 by 80 gives 96 by 76, and a
        // side of 4 or less gives 0 instead of a negative size.
        if (CWnd* list = GetDlgItem(IDC_SDI_LIST))
            list->MoveWindow(2, 2, cx > 4 ? cx - 4 : 0, cy > 4 ? cy - 4 : 0);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CGroupView, CFormView)
BEGIN_MESSAGE_MAP(CGroupView, CFormView)
    ON_WM_SIZE()
END_MESSAGE_MAP()

class CColourView : public CView {
public:
    // Black until the derived constructor sets its own colour, which OnDraw then uses for the
    // whole client area.
    COLORREF colour = 0;
    void OnDraw(CDC* pDC) override
    {
        CRect r;
        GetClientRect(&r);
        CBrush fill(colour);
        pDC->FillRect(&r, &fill);
    }
};

class CArticleView : public CColourView {
    DECLARE_DYNCREATE(CArticleView)
public:
    CArticleView()
    {
        colour = RGB(20, 60, 200);
        Trace("article view");
    }
    ~CArticleView() override { Trace("~article view"); }
    void OnInitialUpdate() override
    {
        CColourView::OnInitialUpdate();
        Trace("OnInitialUpdate article view");
    }
};
// Names CView as the base because CColourView, which lies between, declares no runtime class of
// its own.
IMPLEMENT_DYNCREATE(CArticleView, CView)

class CTextView : public CColourView {
    DECLARE_DYNCREATE(CTextView)
public:
    CTextView()
    {
        colour = RGB(30, 170, 80);
        Trace("text view");
    }
    ~CTextView() override { Trace("~text view"); }
    void OnInitialUpdate() override
    {
        CColourView::OnInitialUpdate();
        Trace("OnInitialUpdate text view");
    }
};
IMPLEMENT_DYNCREATE(CTextView, CView)

class CDemoFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CDemoFrame)
public:
    CDemoFrame() { Trace("frame"); }
    ~CDemoFrame() override { Trace("~frame"); }
    CStatusBar m_status;
    CDialogBar m_bar;
    CSplitterWnd m_outer, m_inner;
    BOOL m_marked = FALSE;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        // Tests share one display: this corner is the demo's own.
        cs.x = 740;
        cs.y = 30;
        cs.cx = 260;
        cs.cy = 380;
        cs.dwExStyle |= WS_EX_TOPMOST;
        return CFrameWnd::PreCreateWindow(cs);
    }
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        Trace("frame OnCreate");
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        // The chain stops at the first failure, and its order matters: the indicators can be set
        // only on a status bar that exists.
        if (!m_bar.Create(this, IDD_SDI_BAR, CBRS_TOP | WS_VISIBLE, 1034) || !m_status.Create(this) ||
            !m_status.SetIndicators(indicators, 2))
            return -1;
        // The stretching pane takes the width the other indicator leaves over.
        m_status.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH, 100);
        m_status.SetPaneText(0, "Groups loaded");
        return 0;
    }
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        Trace("OnCreateClient");
        // The outer splitter comes first because it is the inner one's parent. IdFromRowCol(0, 0)
        // gives the inner splitter the id of the outer's upper pane, which is how the outer one
        // finds it there and lays it out. The lower row then gets the text view directly. pContext
        // goes to each view so that it can be tied to the document being opened.
        if (!m_outer.CreateStatic(this, 2, 1) ||
            !m_inner.CreateStatic(&m_outer, 1, 2, WS_CHILD | WS_VISIBLE | WS_BORDER, m_outer.IdFromRowCol(0, 0)) ||
            !m_inner.CreateView(0, 0, RUNTIME_CLASS(CGroupView), CSize(150, 150), pContext) ||
            !m_inner.CreateView(0, 1, RUNTIME_CLASS(CArticleView), CSize(150, 150), pContext) ||
            !m_outer.CreateView(1, 0, RUNTIME_CLASS(CTextView), CSize(100, 100), pContext))
            return FALSE;
        // The upper row is to be 150 high and the left column 120 wide, each with a minimum of 0.
        // The 120 replaces the 150 given when the group view was made.
        m_outer.SetRowInfo(0, 150, 0);
        m_inner.SetColumnInfo(0, 120, 0);
        return TRUE;
    }
    void OnClose()
    {
        Trace("OnClose");
        CFrameWnd::OnClose();
    }
    // Each command flips the mark, so two in a row leave it as it was.
    void OnMark() { m_marked = !m_marked; }
    void OnUpdateMark(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CDemoFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CDemoFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_COMMAND(ID_SDI_MARK, OnMark)
    ON_UPDATE_COMMAND_UI(ID_SDI_MARK, OnUpdateMark)
END_MESSAGE_MAP()

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp("SDI demo") {}
    const char* m_doneFile = nullptr;
    int m_step = 0;

    BOOL InitInstance() override
    {
        m_doneFile = m_lpCmdLine && *m_lpCmdLine ? m_lpCmdLine : nullptr;
        m_nCmdShow = SW_SHOWNOACTIVATE;   // the other tests keep their focus
        AddDocTemplate(new CSingleDocTemplate(IDR_SDI, RUNTIME_CLASS(CDemoDoc), RUNTIME_CLASS(CDemoFrame),
                                              RUNTIME_CLASS(CGroupView)));
        // Returns nothing, so whether it worked is seen from the main window: without one the
        // program must not go on to the timer.
        OnFileNew();
        if (!m_pMainWnd)
            return FALSE;
        ::SetTimer(nullptr, 0, 50, Step);
        return TRUE;
    }
    int ExitInstance() override
    {
        Trace("ExitInstance");
        // Adds 7 to the base's result, so a quit code of 0 ends the process with 7.
        return CWinApp::ExitInstance() + 7;
    }
    static void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD);
    DECLARE_MESSAGE_MAP()
};
// Step's second File New depends on this entry, which takes the command from the frame to the
// application.
BEGIN_MESSAGE_MAP(CDemoApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
END_MESSAGE_MAP()

CDemoApp theApp;

// Writes the middle of the window's client area as screen coordinates, "x y". snprintf never
// writes past n; two 32-bit numbers of at most 11 characters, a space and the end mark need 24, so
// the callers' 40 is enough.
void Centre(CWnd* w, char* out, size_t n)
{
    CRect r;
    w->GetClientRect(&r);
    POINT p = {r.Width() / 2, r.Height() / 2};
    w->ClientToScreen(&p);
    std::snprintf(out, n, "%ld %ld", p.x, p.y);
}

void CALLBACK CDemoApp::Step(HWND, UINT, UINT_PTR, DWORD)
{
    CDemoApp* app = &theApp;
    // The cast holds because the only template names CDemoFrame as its frame class.
    CDemoFrame* frame = static_cast<CDemoFrame*>(app->m_pMainWnd);
    if (!frame)
        return;
    switch (app->m_step) {
    case 0:
        Trace("--- File New");
        // SendMessage returns when the command has been handled, so its trace lines all come
        // before the next step.
        frame->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
        app->m_step++;
        break;
    case 1: {
        frame->UpdateWindow();
        // Paints frame and children before the call returns; with the flush after it, the views
        // have their colours on screen before READY is printed.
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASE);
        ::GdiFlush();
        char article[40], text[40], bar[40];
        // Row 0, column 1 of the inner splitter is the article view and row 1 of the outer one the
        // text view. READY is followed by three pairs: article, text, bar.
        Centre(frame->m_inner.GetPane(0, 1), article, sizeof article);
        Centre(frame->m_outer.GetPane(1, 0), text, sizeof text);
        Centre(&frame->m_bar, bar, sizeof bar);
        std::printf("READY %s %s %s\n", article, text, bar);
        std::fflush(stdout);
        app->m_step++;
        break;
    }
    case 2:
        // Leaves m_step at 2, so the next tick looks for the file again. Without a file name the
        // close follows at once.
        if (app->m_doneFile && ::GetFileAttributesA(app->m_doneFile) == INVALID_FILE_ATTRIBUTES)
            break;
        Trace("--- close");
        frame->PostMessage(WM_CLOSE);
        // Step 3 falls to the default case, so later ticks do nothing and the close is posted
        // once.
        app->m_step++;
        break;
    default:
        break;
    }
}

}  // namespace
