// The main frames: their bars, their place in the INI file, help and colour changes.
#include "MainFrames.h"

#include "FramePlacement.h"
#include "SuiteApp.h"
#include "platform/ctl3d/Ctl3d.h"

// Gives the single- and multiple-document frames the same life. OnCreate builds the library's
// frame, moves it to the place kept under one INI entry and makes the bar objects still missing;
// OnClose saves the place before the library closes the frame. The MDI frame also stores whether
// it was zoomed and turns that into the application's show state at the next start. Help requests
// of both frames end in ShowIndex, and the bars come from the second base class, CSuiteFrameBars.
IMPLEMENT_DYNCREATE(CSDIFrame, CFrameWnd)
IMPLEMENT_DYNAMIC(CMDIFrame, CMDIFrameWnd)

// Both maps route the library's five help commands to its frame handlers.
BEGIN_MESSAGE_MAP(CSDIFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_SYSCOLORCHANGE()
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_COMMAND(ID_HELP_INDEX, OnHelpIndex)
    ON_COMMAND(ID_HELP_USING, OnHelpUsing)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
    ON_COMMAND(ID_DEFAULT_HELP, OnDefaultHelp)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMDIFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_SYSCOLORCHANGE()
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_COMMAND(ID_HELP_INDEX, OnHelpIndex)
    ON_COMMAND(ID_HELP_USING, OnHelpUsing)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
    ON_COMMAND(ID_DEFAULT_HELP, OnDefaultHelp)
END_MESSAGE_MAP()

namespace {

const char kMainFrame[] = "MainFrame";

RECT MdiDefault()
{
    IntRect r = MdiDefaultRect(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CXHSCROLL),
                               ::GetSystemMetrics(SM_CYFULLSCREEN));
    return {r.left, r.top, r.right, r.bottom};
}

void MoveToRect(CWnd* frame, const RECT& r) { frame->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE); }

// The normal place as MainFramePos (and for the MDI frame whether it was zoomed); when the
// placement cannot be had, the first-start place instead.
void SavePlace(CWnd* frame, const RECT& fallback, bool mdi)
{
    WINDOWPLACEMENT place = {};
    place.length = sizeof place;
    if (!frame->GetWindowPlacement(&place)) {
        WriteWindowRect(kMainFrame, fallback);
        // On this path MainFrameState keeps its former value.
        return;
    }
    // The normal position is the restored rectangle even while the frame is minimized or zoomed,
    // so the next start does not take over the size of such a state.
    WriteWindowRect(kMainFrame, place.rcNormalPosition);
    if (mdi)
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileInt("Settings", "MainFrameState", frame->IsZoomed() ? 1 : 0);
}

LRESULT ShowIndex()
{
    // The class check guards the cast; with any other application object nothing is shown, yet the
    // request still counts as handled.
    CWinApp* app = AfxGetApp();
    if (app && app->IsKindOf(RUNTIME_CLASS(CSuiteApp)))
        static_cast<CSuiteApp*>(app)->ShowHelpIndex();
    // Handled: the library's F1 and help-mode click would otherwise ask for the index again.
    return TRUE;
}

}  // namespace

// As the second base, this part is destroyed before the library's frame part, so the bars go while
// that still exists. Pointers still null are passed over by delete.
CSuiteFrameBars::~CSuiteFrameBars()
{
    delete m_pStatusBar;
    delete m_pButtonBar1;
    delete m_pButtonBar2;
}

void CSuiteFrameBars::MakeBars()
{
    // A derived frame may have put its own bar here before calling the base OnCreate; such a bar
    // is kept.
    if (!m_pStatusBar)
        m_pStatusBar = new CStatusBar;
    if (!m_pButtonBar1)
        m_pButtonBar1 = new CButtonBar;
    if (!m_pButtonBar2)
        m_pButtonBar2 = new CButtonBar;
}

CSuiteFrameBars* SuiteFrameBars(CWnd* pWnd)
{
    // The cast goes through the concrete frame class because CSuiteFrameBars is not related to
    // CWnd and lies at another address within the frame.
    if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CSDIFrame)))
        return static_cast<CSDIFrame*>(pWnd);
    if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CMDIFrame)))
        return static_cast<CMDIFrame*>(pWnd);
    return nullptr;
}

int CSDIFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    RECT place;
    ReadWindowRect(kMainFrame, place);   // saved or not, this is the place
    MoveToRect(this, place);
    MakeBars();
    return 0;
}

void CSDIFrame::OnClose()
{
    // The place is saved first, since closing may destroy the window and its placement with it.
    SavePlace(this, DefaultWindowRect(), false);
    CFrameWnd::OnClose();
}

LRESULT CSDIFrame::OnCommandHelp(WPARAM, LPARAM) { return ShowIndex(); }

void CSDIFrame::OnSysColorChange() { Ctl3dColorChange(); }

int CMDIFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    RECT place;
    // A nonzero result replaces whatever was read with the MDI default, whereas the SDI frame
    // takes the rectangle in either case.
    if (ReadWindowRect(kMainFrame, place) != 0)
        place = MdiDefault();
    MoveToRect(this, place);
    // SavePlace stores the state as a number, which an INI file keeps as text, so it is read back
    // as a string. The new value acts through code that later shows the frame with m_nCmdShow.
    if (CWinApp* app = AfxGetApp())
        app->m_nCmdShow = MdiStartShowState(app->m_nCmdShow, app->GetProfileString("Settings", "MainFrameState"));
    MakeBars();
    return 0;
}

void CMDIFrame::OnClose()
{
    SavePlace(this, MdiDefault(), true);
    CMDIFrameWnd::OnClose();
}

LRESULT CMDIFrame::OnCommandHelp(WPARAM, LPARAM) { return ShowIndex(); }

void CMDIFrame::OnSysColorChange() { Ctl3dColorChange(); }
