// The main frame: its bars, its close and the global cancel.
#include "MainFrame.h"

#include "archie/BusyState.h"
#include "platform/winsock11/winsock11.h"
#include "SeekmerApp.h"
#include "SeekmerIds.h"
#include "SeekmerView.h"

// Builds the window with its button bar and status bar, keeps the mode and zoom buttons in step
// with the program's state, and handles closing. OnCreate makes the bars in order: the base class
// first, then the buttons, then the status bar. OnClose may run several times for one close,
// because it posts WM_CLOSE again until NextCloseStep no longer asks for that. The application
// object holds the busy state and the settings, so the frame looks it up on each use and copes
// with its absence.
IMPLEMENT_DYNCREATE(CSeekmerButtonBar, CButtonBar)
IMPLEMENT_DYNCREATE(CMainFrame, CSDIFrame)

BEGIN_MESSAGE_MAP(CMainFrame, CSDIFrame)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_ENDSESSION()
    ON_COMMAND(ID_VIEW_TOOLBAR, OnToolBar)
    ON_COMMAND(AFX_IDW_STATUS_BAR, OnStatusBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateToolBar)
    ON_UPDATE_COMMAND_UI(AFX_IDW_STATUS_BAR, OnUpdateStatusBar)
END_MESSAGE_MAP()

namespace {

struct BarButton {
    UINT command;
    const char* caption;
    UINT icon;
    bool separatorAfter;
};

// The order matters: SetModeButton takes the button at index 2 and SetZoomButton the one at index
// 3.
const BarButton kBarButtons[] = {
    {ID_ARCHIE_SEARCH, "Search", IDI_SEARCH, true},
    {ID_ARCHIE_DOWNLOAD, "Download", IDI_DOWNLOAD, false},
    {ID_ARCHIE_MODE_TOGGLE, "FTP Mode", IDI_MODE_BINARY, true},
    {ID_ARCHIE_ZOOM_TOGGLE, "Zoom In", IDI_ZOOM_IN, false},
};

// The separator comes first and gives the pane for message text; the key indicators follow it.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// Reads the bar's own style bit, so a bar still counts as shown while the frame around it is
// hidden.
bool BarShown(CControlBar* bar) { return bar && bar->m_hWnd && (bar->GetStyle() & WS_VISIBLE); }

}  // namespace

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CSDIFrame::PreCreateWindow(cs))
        return FALSE;
    // Without WS_THICKFRAME and WS_MAXIMIZEBOX the user cannot change the window's size.
    cs.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    return TRUE;
}

void CMainFrame::OnUpdateFrameTitle(BOOL) {}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    m_pButtonBar1 = new CSeekmerButtonBar;   // the suite frame owns it from here on
    if (CSDIFrame::OnCreate(lpcs) == -1)
        return -1;
    if (!CreateButtonBar())
        return -1;
    CSeekmerApp* app = GetSeekmerApp();
    // Has to follow CreateButtonBar, since Button gives null until the bar has a window. The
    // table's binary icon is replaced here if the current type is ASCII.
    SetModeButton(app ? app->m_currentTransferType : TRANSFER_BINARY);
    if (!m_pStatusBar->Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_pStatusBar->SetIndicators(kIndicators, sizeof kIndicators / sizeof kIndicators[0]))
        return -1;
    return 0;
}

BOOL CMainFrame::CreateButtonBar()
{
    if (!m_pButtonBar1->Create(this, IDD_BUTTON_BAR, CBRS_TOP, ID_VIEW_TOOLBAR))
        return FALSE;
    for (const BarButton& b : kBarButtons) {
        CIconButton* button = new CIconButton;
        if (!m_pButtonBar1->AddButton(button, b.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, b.command)) {
            // The bar did not take the button, so it is still ours to delete.
            delete button;
            return FALSE;
        }
        button->SetIcon(b.icon);
        if (b.separatorAfter)
            m_pButtonBar1->AddSeparator();
    }
    ShowControlBar(m_pButtonBar1, TRUE, FALSE);
    return TRUE;
}

CIconButton* CMainFrame::Button(int n) const
{
    return m_pButtonBar1 && m_pButtonBar1->m_hWnd ? m_pButtonBar1->GetButton(n) : nullptr;
}

void CMainFrame::SetModeButton(int transferType)
{
    if (CIconButton* button = Button(2)) {
        button->SetWindowText("FTP Mode");
        button->SetIcon(transferType == TRANSFER_ASCII ? IDI_MODE_ASCII : IDI_MODE_BINARY);
        button->Invalidate();
    }
}

void CMainFrame::SetZoomButton(int zoomed)
{
    if (CIconButton* button = Button(3)) {
        button->SetWindowText(zoomed ? "Zoom Out" : "Zoom In");
        button->SetIcon(zoomed ? IDI_ZOOM_OUT : IDI_ZOOM_IN);
        button->Invalidate();
    }
}

void CMainFrame::OnClose()
{
    CSeekmerApp* app = GetSeekmerApp();
    if (!app) {
        CSDIFrame::OnClose();
        return;
    }
    CloseStep step = NextCloseStep(app->m_busy);
    // Runs before the repost test, so the running operation has been told to stop by the time the
    // close is tried again.
    if (step.saveAndCancel) {
        app->SaveSettings();
        CancelAll();
    }
    // The operation still returns through the dispatch of its wait: ask again later.
    if (step.repost) {
        // Posted and not sent: this handler has to return first, so that the call waiting further
        // down the stack can finish.
        PostMessage(WM_CLOSE, 0, 0);
        return;
    }
    // Reached only when no further wait is asked for, so Winsock is not shut down under an
    // operation the close still waits for.
    ws11::WSACleanup();
    CSDIFrame::OnClose();
}

void CMainFrame::OnEndSession(BOOL bEnding)
{
    CSDIFrame::OnEndSession(bEnding);
    // bEnding is FALSE when the session's end was called off; the work then goes on.
    if (bEnding)
        CancelAll();
}

void CMainFrame::CancelAll()
{
    if (CSeekmerApp* app = GetSeekmerApp())
        app->CancelAll();
}

void CMainFrame::ToggleBar(CControlBar* bar)
{
    if (!bar || !bar->m_hWnd)
        return;
    ShowControlBar(bar, !BarShown(bar), FALSE);
    // The layout has to take in the shown or hidden bar before the view fits the frame around
    // itself, which the user could not do by hand.
    RecalcLayout();
    if (CSeekmerApp* app = GetSeekmerApp())
        if (CSeekmerView* view = app->GetView())
            view->ResizeParentToFit(FALSE);
}

void CMainFrame::OnToolBar() { ToggleBar(m_pButtonBar1); }

void CMainFrame::OnStatusBar() { ToggleBar(m_pStatusBar); }

void CMainFrame::OnUpdateToolBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(BarShown(m_pButtonBar1) ? 1 : 0); }

void CMainFrame::OnUpdateStatusBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(BarShown(m_pStatusBar) ? 1 : 0); }
