// The frame demos' windows, shared by the demo programs and the in-process tests: an SDI
// frame with a status bar, a top bar of four icon buttons (one separator, one command
// disabled by its update handler, About) and a line connection to a peer; an MDI frame
// with a left bar. Both count their commands for the tests.
#pragma once
#include <string>
#include <vector>

#include "FrameDemoIds.h"
#include "suite/framework/win32/MainFrames.h"
#include "suite/framework/win32/WinClient.h"

// The demo's line connection: "hello" once connected, then every line it gets is kept
// (without its line end) and shown in the frame's status bar.
class CDemoLine : public CWinClient {
public:
    CFrameWnd* m_pFrame = nullptr;
    std::vector<std::string> m_lines;
    void OnOpen(BOOL ok) override;
    void OnLine(CString& line) override;
};

class CDemoSdiFrame : public CSDIFrame {
    DECLARE_DYNCREATE(CDemoSdiFrame)
public:
    // The status bar and the top bar with its buttons; -1 when one cannot be made.
    int OnCreate(LPCREATESTRUCT lpcs);
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;   // a plain pane
    // Connects the line to 127.0.0.1 at the port.
    BOOL ConnectTo(u_short port);

    void OnSend();
    void OnPost() { m_posts++; }
    void OnUpdatePost(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    void OnAbout();

    CStatic m_pane;
    CDemoLine m_line;
    int m_sends = 0, m_posts = 0, m_abouts = 0;

protected:
    DECLARE_MESSAGE_MAP()
};

class CDemoMdiFrame : public CMDIFrame {
    DECLARE_DYNCREATE(CDemoMdiFrame)
public:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnAbout();
    int m_abouts = 0;

protected:
    DECLARE_MESSAGE_MAP()
};

// The suite about box as the demos show it, over the main window.
void ShowDemoAbout();
