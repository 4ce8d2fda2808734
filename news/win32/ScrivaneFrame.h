// CScrivaneFrame: the news reader's main window. This first version, on the library's
// frame window, has the status bar with its connection pane, the window place, the
// one-second connection display and the close that waits for a blocking lookup.
#pragma once
#include "NntpSession.h"
#include "platform/classlib/win32/ClassLib.h"
#include "SessionOwner.h"

class CScrivaneFrame : public CFrameWnd, public CClosePending, public CSessionOwner {
    DECLARE_DYNCREATE(CScrivaneFrame)
public:
    CScrivaneFrame();
    ~CScrivaneFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnClose();
    void OnTimer(UINT_PTR nIDEvent);
    void SetMessageText(LPCSTR text) override;
    void SetStatusPane(LPCSTR text);
    void GetSessions(CObList& sessions) const override { (void)sessions; }

    BOOL IsClosePending() const override { return m_bClosePending; }
    void ClearClosePending() override { m_bClosePending = FALSE; }
    void PostClose() override { PostMessage(WM_CLOSE); }

    CStatusBar m_status;
    BOOL m_bClosePending;
    DECLARE_MESSAGE_MAP()
};
