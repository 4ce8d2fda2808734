// The SDI frame demo: the suite's single-document frame with its status bar and a top bar
// of icon buttons, on a network application that connects its line to the scripted peer
// when PEER_PORT is set. Arguments: [--pushed] [--about] [signal file].
//   READY l t r b             the frame's window rectangle, once it is shown
//   --pushed: BUTTONS ...     the greyed (Post) and the pushed (Send) button on the screen,
//             COLOURS f h s   the face, highlight and shadow colours
//   --about:  ABOUT l t r b   the about box, once it is up
// It closes (its about box first) when the signal file appears.
#include <cstdlib>

#include "DemoProgram.h"
#include "FrameDemo.h"
#include "suite/framework/win32/NetApp.h"

namespace {

class CSdiDemoApp : public CNetApp {
public:
    BOOL InitInstance() override;
    static void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD);

    DemoArgs m_args{nullptr};
    CDemoSdiFrame* m_frame = nullptr;
    int m_steps = 0;
    bool m_aboutSaid = false;
};

CSdiDemoApp theApp;

BOOL CSdiDemoApp::InitInstance()
{
    CNetApp::InitInstance();
    m_args = DemoArgs(m_lpCmdLine);
    m_frame = new CDemoSdiFrame;
    if (!m_frame->LoadFrame(IDR_SDI_DEMO))
        return FALSE;
    m_pMainWnd = m_frame;
    m_frame->ShowWindow(m_nCmdShow);
    m_frame->UpdateWindow();
    if (const char* port = std::getenv("PEER_PORT"))
        m_frame->ConnectTo(static_cast<u_short>(std::atoi(port)));
    if (m_args.Has("--pushed"))
        m_frame->GetButtonBar1()->GetButton(0)->SetState(TRUE);
    ::SetTimer(nullptr, 0, 200, Step);
    return TRUE;
}

void CALLBACK CSdiDemoApp::Step(HWND, UINT, UINT_PTR, DWORD)
{
    CSdiDemoApp& app = theApp;
    CDemoSdiFrame* frame = app.m_frame;
    if (!app.m_pMainWnd || !frame->m_hWnd)
        return;
    // Steps come only while the program is idle: by then the disabled button is grey.
    if (app.m_steps++ == 0) {
        CRect r;
        frame->GetWindowRect(&r);
        SayRect("READY", r);
        if (app.m_args.Has("--pushed")) {
            CRect greyed, pushed;
            frame->GetButtonBar1()->GetButton(1)->GetWindowRect(&greyed);
            frame->GetButtonBar1()->GetButton(0)->GetWindowRect(&pushed);
            DemoSay("BUTTONS %ld %ld %ld %ld %ld %ld %ld %ld", greyed.left, greyed.top, greyed.right, greyed.bottom,
                    pushed.left, pushed.top, pushed.right, pushed.bottom);
            DemoSay("COLOURS %06lx %06lx %06lx", ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNHIGHLIGHT),
                    ::GetSysColor(COLOR_BTNSHADOW));
        }
        if (app.m_args.Has("--about"))
            frame->PostMessage(WM_COMMAND, ID_APP_ABOUT, 0);
        return;
    }
    HWND popup = ::GetLastActivePopup(frame->m_hWnd);
    const bool aboutUp = popup && popup != frame->m_hWnd;
    if (aboutUp && !app.m_aboutSaid) {
        RECT r;
        ::GetWindowRect(popup, &r);
        SayRect("ABOUT", r);
        app.m_aboutSaid = true;
    }
    if (!app.m_args.Signalled())
        return;
    if (aboutUp)
        ::PostMessageA(popup, WM_COMMAND, IDOK, 0);
    else
        frame->PostMessage(WM_CLOSE);
}

}  // namespace
