// A multiple-document program on the class library: an MDI frame with a status bar and
// three children of two templates, each child with its own status bar, tiled. It says
// where the children's views are, waits until the driver has looked (the file named on
// the command line appears), and closes with exit code 9.
#include <cstdio>

#include "mdi_demo.h"
#include "platform/classlib/win32/ClassLib.h"

namespace {

// Builds an MDI frame, opens three documents and leaves the rest to a timer. InitInstance adds two
// templates that share one document, child frame and view class, opens them in the order menu,
// text, menu, and tiles the children. Step then runs from the message loop: its first full pass
// repaints and prints a READY line with the centre and colour of each document's first view, and
// later ones wait for the done file and post the close. The view counter ties the colours to the
// order in which views are made.
class CDemoDoc : public CDocument {
    DECLARE_DYNCREATE(CDemoDoc)
};
IMPLEMENT_DYNCREATE(CDemoDoc, CDocument)

const COLORREF kColours[] = {RGB(200, 40, 40), RGB(230, 180, 20), RGB(60, 60, 200)};
// Runs on over the whole process and is taken modulo 3, so views 0, 1 and 2 get the three colours
// in turn and a fourth would start again at the first.
int gViewsMade = 0;

class CColourView : public CView {
    DECLARE_DYNCREATE(CColourView)
public:
    CColourView() : m_colour(kColours[gViewsMade++ % 3]) {}
    COLORREF m_colour;
    void OnDraw(CDC* pDC) override
    {
        CRect r;
        GetClientRect(&r);
        CBrush fill(m_colour);
        pDC->FillRect(&r, &fill);
    }
};
IMPLEMENT_DYNCREATE(CColourView, CView)

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
public:
    CStatusBar m_status;
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        // Returning -1 from WM_CREATE makes the window creation fail, so a child without its
        // status bar never appears.
        if (CMDIChildWnd::OnCreate(lpcs) == -1)
            return -1;
        static const UINT one[] = {ID_SEPARATOR};
        if (!m_status.Create(this) || !m_status.SetIndicators(one, 1))
            return -1;
        m_status.SetPaneStyle(0, SBPS_STRETCH);
        m_status.SetPaneText(0, "Loaded 3 Items");
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class CMainFrame : public CMDIFrameWnd {
public:
    CStatusBar m_status;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        // Tests share one display: this corner is the demo's own.
        cs.x = 1010;
        cs.y = 30;
        cs.cx = 260;
        cs.cy = 380;
        // Topmost keeps ordinary windows from covering the pixels the driver is about to look at.
        cs.dwExStyle |= WS_EX_TOPMOST;
        return CMDIFrameWnd::PreCreateWindow(cs);
    }
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CMDIFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_NUM};
        if (!m_status.Create(this) || !m_status.SetIndicators(indicators, 2))
            return -1;
        m_status.SetPaneStyle(0, SBPS_STRETCH);
        m_status.SetPaneText(0, "Ready");
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp("MDI demo") {}
    const char* m_doneFile = nullptr;
    CDocument* m_docs[3] = {};
    bool m_reported = false;

    BOOL InitInstance() override
    {
        // An empty command line counts as no file. Step then closes on the pass after READY
        // without waiting.
        m_doneFile = m_lpCmdLine && *m_lpCmdLine ? m_lpCmdLine : nullptr;
        auto* menuDocs = new CMultiDocTemplate(IDR_MDI_MENUDOC, RUNTIME_CLASS(CDemoDoc), RUNTIME_CLASS(CChildFrame),
                                               RUNTIME_CLASS(CColourView));
        auto* textDocs = new CMultiDocTemplate(IDR_MDI_TEXTDOC, RUNTIME_CLASS(CDemoDoc), RUNTIME_CLASS(CChildFrame),
                                               RUNTIME_CLASS(CColourView));
        AddDocTemplate(menuDocs);
        AddDocTemplate(textDocs);
        CMainFrame* frame = new CMainFrame;
        if (!frame->LoadFrame(IDR_MDI_MAIN))
            return FALSE;
        // Set before the timer starts, because Step returns at once while there is no main window.
        m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        m_docs[0] = menuDocs->OpenDocumentFile(nullptr);
        m_docs[1] = textDocs->OpenDocumentFile(nullptr);
        m_docs[2] = menuDocs->OpenDocumentFile(nullptr);
        // Step uses all three pointers without a check, so one failed document ends the start
        // here.
        for (CDocument* d : m_docs)
            if (!d)
                return FALSE;
        // Sent and not posted, so the children are tiled before the timer can report where they
        // are.
        frame->SendMessage(WM_COMMAND, ID_WINDOW_TILE_HORZ, 0);
        ::SetTimer(nullptr, 0, 100, Step);
        return TRUE;
    }
    // Adds 9 to the base's result, so a quit code of 0 ends the process with 9.
    int ExitInstance() override { return CWinApp::ExitInstance() + 9; }
    static void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD);
};

CDemoApp theApp;

void CALLBACK CDemoApp::Step(HWND, UINT, UINT_PTR, DWORD)
{
    CDemoApp* app = &theApp;
    CWnd* main = app->m_pMainWnd;
    if (!main)
        return;
    if (!app->m_reported) {
        // RDW_UPDATENOW paints before the call returns, and the flush after it pushes out batched
        // drawing, so the colours are on screen when READY is printed.
        main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASE);
        ::GdiFlush();
        std::printf("READY");
        for (CDocument* d : app->m_docs) {
            POSITION pos = d->GetFirstViewPosition();
            CView* v = d->GetNextView(pos);
            CRect r;
            v->GetClientRect(&r);
            // The centre in client coordinates, so a view of 200 by 100 gives (100, 50), which
            // ClientToScreen then moves to the screen.
            POINT p = {r.Width() / 2, r.Height() / 2};
            v->ClientToScreen(&p);
            // The cast holds because both templates name CColourView as their view class.
            COLORREF c = static_cast<CColourView*>(v)->m_colour;
            std::printf(" %ld %ld %d %d %d", p.x, p.y, GetRValue(c), GetGValue(c), GetBValue(c));
        }
        std::printf("\n");
        // Output to a pipe is buffered, and without the flush the driver could wait for a line
        // that is still in this process.
        std::fflush(stdout);
        app->m_reported = true;
        return;
    }
    // With a file name given, each tick returns here until that file exists.
    if (app->m_doneFile && ::GetFileAttributesA(app->m_doneFile) == INVALID_FILE_ATTRIBUTES)
        return;
    // Posted, so the frame is closed from the message loop after this callback has returned.
    main->PostMessage(WM_CLOSE);
}

}  // namespace
