// The main frame: its bars, the tool bar's state in the INI file, the window steps and
// the frame's help.
#include "MainFrame.h"

#include "DelvaneApp.h"
#include "DelvaneIds.h"
#include "DvMDIChildWnd.h"

// Builds the program's main window and keeps its tool bar's visibility across runs and print
// previews. OnCreate makes the bars and reads the saved state; OnClose and OnEndSession write it
// back through SaveToolBarState. The bar's own visible style and m_wPreviewHidden together tell
// whether the user wants the bar, so the preview methods and the saving must agree on that flag.
// The window commands go through StepWindow.
IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrame)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrame)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_ENDSESSION()
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_COMMAND(ID_VIEW_TOOLBAR, OnToolBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateToolBar)
    ON_COMMAND(ID_WINDOW_PREVIOUS, OnPreviousWindow)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_PREVIOUS, OnUpdateWindowStep)
    ON_COMMAND(ID_WINDOW_NEXT, OnNextWindow)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEXT, OnUpdateWindowStep)
    ON_COMMAND(ID_HELP, OnHelpF1)
END_MESSAGE_MAP()

namespace {

const char kSettings[] = "Settings";
const char kToolBarKey[] = "MainFrameToolbar";

struct ToolButton {
    UINT command;
    const char* caption;
    UINT icon;
};

// The buttons are added in this order; each sends the same command as its menu entry would, so the
// message maps need nothing extra for them.
const ToolButton kToolButtons[] = {
    {ID_GOPHER_GO_HOME, "Go Home", IDI_GO_HOME},
    {ID_GOPHER_BOOKMARK_WINDOW, "Bookmarks", IDI_BOOKMARKS},
    {ID_GOPHER_SET_BOOKMARK, "Set Bkmk", IDI_SET_BOOKMARK},
    {ID_WINDOW_PREVIOUS, "Previous", IDI_PREVIOUS},
    {ID_WINDOW_NEXT, "Next", IDI_NEXT},
    {ID_GOPHER_HISTORY_WINDOW, "History", IDI_HISTORY},
    {ID_FILE_PRINT, "Print", IDI_PRINT},
};

}  // namespace

CMainFrame::CMainFrame() : m_pToolBar(nullptr), m_wPreviewHidden(0), m_pOwnStatusBar(nullptr) {}

void CMainFrame::OnUpdateFrameTitle(BOOL) {}

void CMainFrame::ShowMessageText(LPCSTR text) { SetMessageText(text); }

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    // Set before the base OnCreate runs, so the suite frame already finds its first button bar in
    // place.
    m_pToolBar = new CButtonBar;
    m_pButtonBar1 = m_pToolBar;   // the suite frame owns it from here on
    if (CMDIFrame::OnCreate(lpcs) == -1)
        return -1;
    if (!m_pToolBar->Create(this, IDD_TOOL_BAR, CBRS_TOP, IDC_TOOL_BAR))
        return -1;
    for (const ToolButton& b : kToolButtons) {
        CIconButton* button = new CIconButton;
        if (!m_pToolBar->AddButton(button, b.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, b.command)) {
            // A button that was not added still belongs to this loop.
            delete button;
            return -1;
        }
        button->SetIcon(b.icon);
    }
    // This frame's status bar takes the place of the one the suite frame made.
    delete m_pStatusBar;
    // Both pointers name one object: the suite frame goes on using m_pStatusBar, so it must not
    // keep the deleted bar.
    m_pStatusBar = m_pOwnStatusBar = new CStatusBar;
    if (!CreateOnePaneStatusBar(this, *m_pOwnStatusBar))
        return -1;
    CWinApp* app = AfxGetApp();
    // Without an entry in the INI file the bar is shown; a stored 0 hides it and other values show
    // it.
    int show = app ? static_cast<int>(app->GetProfileInt(kSettings, kToolBarKey, SW_SHOW)) : SW_SHOW;
    ShowControlBar(m_pToolBar, show != 0, FALSE);
    // The well-known servers' texts live in one table with their hosts.
    if (HMENU menu = ::GetMenu(m_hWnd))
        for (const PresetServer& p : kPresetServers)
            ::ModifyMenuA(menu, p.command, MF_BYCOMMAND | MF_STRING, p.command, p.menuText);
    RecalcLayout();
    return 0;
}

namespace {
// Its own state: a hidden or minimised frame does not hide its bar.
bool BarShown(CButtonBar* bar) { return bar && bar->m_hWnd && (bar->GetStyle() & WS_VISIBLE); }
}  // namespace

void CMainFrame::SaveToolBarState()
{
    // A bar hidden just for a preview counts as shown. Otherwise ending the program during a
    // preview would store 0, and the next run would start without the bar.
    BOOL shown = BarShown(m_pToolBar) || m_wPreviewHidden;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kSettings, kToolBarKey, shown ? SW_SHOW : 0);
}

void CMainFrame::OnClose()
{
    // Saved before the base call, which can destroy the bar's window; BarShown would then answer
    // false.
    SaveToolBarState();
    CMDIFrame::OnClose();
}

void CMainFrame::OnEndSession(BOOL bEnding)
{
    // The tool bar state is written even if the session does not end after all; the application's
    // settings wait for bEnding.
    SaveToolBarState();
    // ExitInstance does not run when Windows ends.
    if (bEnding)
        if (CDelvaneApp* app = GetDelvaneApp()) {
            app->SaveSettings();
            app->DropHomeItem();
        }
    CMDIFrame::OnEndSession(bEnding);
}

// Calls CFrameWnd directly, with this frame's own help context in place of the lParam that came.
LRESULT CMainFrame::OnCommandHelp(WPARAM wParam, LPARAM) { return CFrameWnd::OnCommandHelp(wParam, HELPCTX_MAIN_FRAME); }

void CMainFrame::OnToolBar()
{
    if (!m_pToolBar || !m_pToolBar->m_hWnd)
        return;
    ShowControlBar(m_pToolBar, !BarShown(m_pToolBar), FALSE);
    RecalcLayout();
}

void CMainFrame::HideToolBarForPreview()
{
    if (!BarShown(m_pToolBar))
        return;
    ShowControlBar(m_pToolBar, FALSE, FALSE);
    // Set only when the bar was really shown, so a bar the user had hidden stays hidden after the
    // preview.
    m_wPreviewHidden = 1;
    RecalcLayout();
}

void CMainFrame::ShowToolBarAfterPreview()
{
    if (!m_wPreviewHidden)
        return;
    m_wPreviewHidden = 0;
    if (m_pToolBar && m_pToolBar->m_hWnd)
        ShowControlBar(m_pToolBar, TRUE, FALSE);
    RecalcLayout();
}

void CMainFrame::OnUpdateToolBar(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(BarShown(m_pToolBar) ? 1 : 0);
}

// Steps through the child windows in their stacking order. With A on top, then B and C, a 0
// activates B and sends A to the bottom; a 1 then brings A back up from there.
void CMainFrame::StepWindow(LPARAM behind)
{
    BOOL wasMaximized = FALSE;
    if (!MDIGetActive(&wasMaximized))
        return;
    ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, behind);
    CMDIChildWnd* now = MDIGetActive();
    // The step can land on a minimised window. It is opened in the state of the window just left:
    // maximised if that one was, restored otherwise.
    if (now && now->IsIconic()) {
        if (wasMaximized)
            ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(now->m_hWnd), 0);
        else
            ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(now->m_hWnd), 0);
    }
}

void CMainFrame::OnPreviousWindow() { StepWindow(0); }

void CMainFrame::OnNextWindow() { StepWindow(1); }

void CMainFrame::OnUpdateWindowStep(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

// F1 is the application's: the topic follows the dialog that is up.
void CMainFrame::OnHelpF1()
{
    if (CDelvaneApp* app = GetDelvaneApp())
        app->OnHelpF1();
}
