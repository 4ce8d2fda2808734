// The gopher windows' child frame.
#include "DvMDIChildWnd.h"

// Gives each gopher child frame its own one-pane status bar while the frame is being created.
IMPLEMENT_DYNCREATE(CDvMDIChildWnd, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CDvMDIChildWnd, CMDIChildWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

BOOL CreateOnePaneStatusBar(CFrameWnd* frame, CStatusBar& bar)
{
    static const UINT pane[] = {ID_SEPARATOR};
    if (!bar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) || !bar.SetIndicators(pane, 1))
        return FALSE;
    bar.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH, 0);
    return TRUE;
}

int CDvMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIChildWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!CreateOnePaneStatusBar(this, m_statusBar))
        return -1;
    // The bar was added after the base creation, so the layout is redone to make room for it.
    RecalcLayout();
    return 0;
}
