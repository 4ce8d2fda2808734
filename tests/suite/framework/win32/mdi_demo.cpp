// The MDI frame demo: the suite's multiple-document frame with its status bar and a left
// bar of icon buttons, shown in the start-up show state the frame chose. Arguments:
// [signal file]; it prints "READY l t r b" (its window rectangle) once shown and closes
// when the signal file appears.
#include "DemoProgram.h"
#include "FrameDemo.h"
#include "suite/framework/win32/NetApp.h"

namespace {

class CMdiDemoApp : public CNetApp {
public:
    BOOL InitInstance() override;
    static void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD);

    DemoArgs m_args{nullptr};
    bool m_ready = false;
};

CMdiDemoApp theApp;

BOOL CMdiDemoApp::InitInstance()
{
    CNetApp::InitInstance();
    m_args = DemoArgs(m_lpCmdLine);
    CDemoMdiFrame* frame = new CDemoMdiFrame;
    if (!frame->LoadFrame(IDR_MDI_DEMO))
        return FALSE;
    m_pMainWnd = frame;
    frame->ShowWindow(m_nCmdShow);   // as the frame's creation set it
    frame->UpdateWindow();
    ::SetTimer(nullptr, 0, 200, Step);
    return TRUE;
}

void CALLBACK CMdiDemoApp::Step(HWND, UINT, UINT_PTR, DWORD)
{
    CMdiDemoApp& app = theApp;
    CWnd* frame = app.m_pMainWnd;
    if (!frame || !frame->m_hWnd)
        return;
    if (!app.m_ready) {
        CRect r;
        frame->GetWindowRect(&r);
        SayRect("READY", r);
        app.m_ready = true;
    }
    if (app.m_args.Signalled())
        frame->PostMessage(WM_CLOSE);
}

}  // namespace
