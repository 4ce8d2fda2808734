// The main window's creation, status panes, timer and close.
#include "ScrivaneFrame.h"

#include "PelmoDoc.h"
#include "resource.h"
#include "suite/framework/win32/NetApp.h"
#include "suite/framework/win32/SuiteApp.h"

IMPLEMENT_DYNCREATE(CScrivaneFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CScrivaneFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {
const RECT kDefaultPlace = {0, 0, 774, 575};
}

CScrivaneFrame::CScrivaneFrame() : m_bClosePending(FALSE) { NntpSession_SetClosePending(this); }

CScrivaneFrame::~CScrivaneFrame() { NntpSession_SetClosePending(nullptr); }

BOOL CScrivaneFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style = WS_OVERLAPPEDWINDOW;
    return CFrameWnd::PreCreateWindow(cs);
}

int CScrivaneFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    RECT place;
    if (ReadWindowRect("MainFrame", place) != 0)
        place = kDefaultPlace;
    if (CFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    SetWindowPos(nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (CSuiteApp* app = static_cast<CSuiteApp*>(AfxGetApp()))
        SetWindowText(app->m_strProductTitle);
    static const UINT indicators[] = {ID_SEPARATOR, ID_SEPARATOR};
    if (!m_status.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_status.SetIndicators(indicators, 2))
        return -1;
    m_status.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH, 100);
    m_status.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 200);
    m_status.SetPaneText(1, "Offline");
    return 0;
}

void CScrivaneFrame::OnClose()
{
    CNetApp* app = AfxGetNetApp();
    BOOL blocking = app && app->m_winSock.IsBlocking();
    if (blocking || m_bClosePending) {
        // The blocked session posts the close again once its lookup has returned.
        if (blocking)
            app->m_winSock.CancelBlockingCall();
        m_bClosePending = TRUE;
        return;
    }
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    RECT place = ::GetWindowPlacement(m_hWnd, &wp) ? wp.rcNormalPosition : kDefaultPlace;
    WriteWindowRect("MainFrame", place);
    CFrameWnd::OnClose();
}

void CScrivaneFrame::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != NEWS_TIMER_ID) {
        CFrameWnd::OnTimer(nIDEvent);
        return;
    }
    CPelmoDoc* doc = static_cast<CPelmoDoc*>(GetActiveDocument());
    int state = doc ? doc->GetConnectionState() : -1;
    CString text = state == 1 ? "Online with " + doc->m_strServer
                              : state == 0 ? "Connecting to " + doc->m_strServer : CString("Offline");
    SetStatusPane(text);
}

void CScrivaneFrame::SetMessageText(LPCSTR text)
{
    if (m_status.m_hWnd)
        m_status.SetPaneText(0, text);
}

void CScrivaneFrame::SetStatusPane(LPCSTR text)
{
    if (m_status.m_hWnd)
        m_status.SetPaneText(1, text);
}
