// CDvMDIChildWnd: the frame of every gopher window, with a status line of its own that
// every view in it writes to.
#pragma once
#include "platform/classlib/win32/ClassLib.h"

class CDvMDIChildWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(CDvMDIChildWnd)
public:
    // The base creation, then the status bar (59393, one stretching pane); -1 on failure.
    int OnCreate(LPCREATESTRUCT lpcs);

    CStatusBar m_statusBar;

protected:
    DECLARE_MESSAGE_MAP()
};

// A status bar of one stretching pane along the bottom of the frame (id 59393).
BOOL CreateOnePaneStatusBar(CFrameWnd* frame, CStatusBar& bar);
