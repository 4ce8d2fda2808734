// Frames: loading from resources, the layout of bars and pane, the active view, command
// routing, menu prompts, closing through the document, and the help commands.
#include "CFrameWnd.h"

#include <vector>

#include "CControlBar.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CMenu.h"
#include "CPreviewView.h"
#include "CSplitterWnd.h"
#include "CView.h"
#include "CWinApp.h"
#include "LiveObjects.h"
#include "MessageMap.h"
#include "Report.h"

// Runs a frame window from loading its resources to deleting its own object. LoadFrame calls
// Create, and the resulting WM_CREATE brings OnCreate, which makes the client view and does the
// first layout. Two pieces of state then steer much of the work: the list of control bars, which
// RecalcLayout walks to divide the client area, and the active view, which decides where commands
// and focus go and which document supplies the title and is closed. Help mode and menu tracking
// are short-lived states, entered on one message and left on a later one.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_SETCURSOR()
    ON_WM_MENUSELECT()
    ON_WM_QUERYENDSESSION()
    ON_WM_ENDSESSION()
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_COMMAND(ID_VIEW_STATUS_BAR, OnViewStatusBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND(ID_VIEW_TOOLBAR, OnViewToolBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_COMMAND(ID_NEXT_PANE, OnNextPane)
    ON_COMMAND(ID_PREV_PANE, OnPrevPane)
END_MESSAGE_MAP()

const RECT CFrameWnd::rectDefault = {static_cast<LONG>(CW_USEDEFAULT), static_cast<LONG>(CW_USEDEFAULT), 0, 0};

namespace {

// F1 inside a modal dialog's or a menu's own loop never reaches the frame's accelerators:
// it becomes the help command of the main window here.
HHOOK gHelpKeyHook = nullptr;

// Windows calls this from the message loops of dialogs and menus, and TRUE tells the loop that the
// key is used up. GetKeyState is negative while a key is held, so Shift+F1 and Ctrl+F1 pass
// through.
LRESULT CALLBACK HelpKeyFilter(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (code >= 0 && (code == MSGF_DIALOGBOX || code == MSGF_MENU) && msg->message == WM_KEYDOWN &&
        msg->wParam == VK_F1 && ::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_CONTROL) >= 0) {
        CWnd* main = AfxGetMainWnd();
        if (main && main->m_hWnd) {
            // Sent, not posted, so that an open menu is still open when the command runs and the
            // frame's m_nIDTracking still names the highlighted item.
            main->SendMessage(WM_COMMAND, ID_HELP, 0);
            return TRUE;
        }
    }
    return ::CallNextHookEx(gHelpKeyHook, code, wParam, lParam);
}

// The static flag keeps a second frame from hooking again, which would handle each F1 twice. The
// hook covers just the thread that creates the first frame.
void InstallHelpKeyFilter()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    gHelpKeyHook = ::SetWindowsHookExA(WH_MSGFILTER, HelpKeyFilter, nullptr, ::GetCurrentThreadId());
}

// "Writer\nLetter" gives "Writer"; a string without a newline comes back whole.
CString FirstField(const CString& s)
{
    int nl = s.Find('\n');
    return nl >= 0 ? s.Left(nl) : s;
}

}  // namespace

CFrameWnd::CFrameWnd()
    : m_pPreviewView(nullptr), m_bHelpMode(FALSE), m_hAccelTable(nullptr), m_hMenuDefault(nullptr), m_nIDHelp(0), m_nIDTracking(0),
      m_pViewActive(nullptr), m_bMenuTracking(FALSE)
{
    AfxNoteLiveFrame(this, true);
}

CFrameWnd::~CFrameWnd()
{
    AfxNoteLiveFrame(this, false);
    // Each bar points back at its frame. The link is cut here so that a bar outliving the frame is
    // not left with a dangling pointer.
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;)
        static_cast<CControlBar*>(m_listControlBars.GetNext(pos))->m_pDockSite = nullptr;
    m_listControlBars.RemoveAll();
    // OnClose reads m_pMainWnd after closing the documents to learn whether this frame is gone, so
    // it must be cleared when the main frame dies.
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
}

// The object deletes itself after its window's last message, so a frame must be allocated with new
// and not be used after its window is destroyed.
void CFrameWnd::PostNcDestroy() { delete this; }

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    // The menu is loaded before any window exists, so a missing one fails the call with nothing to
    // undo.
    HMENU hMenu = nullptr;
    if (lpszMenuName) {
        HINSTANCE inst = AfxGetResourceHandle();
        if (!::FindResourceA(inst, lpszMenuName, reinterpret_cast<LPCSTR>(RT_MENU)) ||
            !(hMenu = ::LoadMenuA(inst, lpszMenuName)))
            return FALSE;
    }
    if (lpszWindowName)
        m_strTitle = lpszWindowName;
    InstallHelpKeyFilter();
    int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    // The default rectangle is recognised by its left edge alone. Its differences are no real
    // sizes, so all four values are replaced.
    if (rect.left == static_cast<LONG>(CW_USEDEFAULT))
        x = y = cx = cy = CW_USEDEFAULT;
    HWND parent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    // A frame whose creation fails may have deleted itself: nothing of this object after it.
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy, parent, hMenu, pContext)) {
        // Destroying a window also destroys its attached menu, so a creation that failed late may
        // already have taken it; IsMenu tells the cases apart. Only the local handle is used here.
        if (hMenu && ::IsMenu(hMenu))
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    m_hMenuDefault = hMenu;
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    HINSTANCE inst = AfxGetResourceHandle();
    LPCSTR name = MAKEINTRESOURCEA(nIDResource);
    m_strTitle = FirstField(AfxLoadString(nIDResource));
    HICON icon = ::FindResourceA(inst, name, reinterpret_cast<LPCSTR>(RT_GROUP_ICON)) ? ::LoadIconA(inst, name) : nullptr;
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)),
                                     reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), icon);
    // Create assigns its title argument to m_strTitle, and a failed creation may delete the frame,
    // so the text passed in is a separate string and not the member itself.
    CString title = m_strTitle;
    // Windows reads the menu argument of a child window as its control id, so a WS_CHILD frame
    // gets no menu.
    if (!Create(cls, title, dwDefaultStyle, rectDefault, pParentWnd, (dwDefaultStyle & WS_CHILD) ? nullptr : name, 0,
                pContext))
        return FALSE;
    // Done only after Create has succeeded, since the object may be gone otherwise. Without such a
    // resource m_hAccelTable stays null and PreTranslateMessage translates no keys.
    if (::FindResourceA(inst, name, reinterpret_cast<LPCSTR>(RT_ACCELERATOR)))
        m_hAccelTable = ::LoadAcceleratorsA(inst, name);
    // When there is a context the initial update is not sent here; InitialUpdateFrame sends it,
    // after choosing the active view.
    if (!pContext)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // The creation parameter is the context itself, except for an MDI child: there it points at an
    // MDICREATESTRUCT, whose lParam carries the context.
    CCreateContext* context = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if ((lpcs->dwExStyle & WS_EX_MDICHILD) && lpcs->lpCreateParams)
        context = reinterpret_cast<CCreateContext*>(static_cast<MDICREATESTRUCTA*>(lpcs->lpCreateParams)->lParam);
    // Returning -1 from WM_CREATE makes Windows destroy the window, so a client that cannot be
    // made fails the whole frame.
    if (!OnCreateClient(lpcs, context))
        return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // Having no context or no view class counts as success; the frame then just starts with no
    // pane.
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass)
        return nullptr;
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    if (!object)
        return nullptr;
    // A runtime class can make any kind of object, so the type is checked before the downcast and
    // a wrong object is deleted at once.
    if (!object->IsKindOf(RUNTIME_CLASS(CWnd))) {
        delete object;
        return nullptr;
    }
    CWnd* view = static_cast<CWnd*>(object);
    bool isView = view->IsKindOf(RUNTIME_CLASS(CView));
    // The view starts with an empty rectangle because the RecalcLayout that follows in OnCreate
    // gives it its real place.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, nID, pContext)) {
        // A view whose window was made went with it; one never made is still here.
        if (isView ? AfxIsLiveView(static_cast<CView*>(view)) : view->m_hWnd == nullptr)
            delete view;
        return nullptr;
    }
    return view;
}

void CFrameWnd::GetClientForLayout(CRect& rect) { GetClientRect(&rect); }

// Each bar cuts a strip off what the bars before it left, so list order decides who gets the
// corners. In an 800 by 600 client area, a top bar of 30 and a bottom bar of 20 leave the pane at
// (0, 30), 800 wide and 550 high.
void CFrameWnd::RecalcLayout(BOOL)
{
    if (!m_hWnd)
        return;
    CRect rect;
    GetClientForLayout(rect);
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        CControlBar* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (!bar->m_hWnd || !(bar->GetStyle() & WS_VISIBLE))
            continue;   // a hidden bar takes no space
        DWORD align = bar->m_dwStyle & CBRS_ALIGN_ANY;
        CRect place;
        if (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) {
            int h = bar->CalcFixedLayout(TRUE, TRUE).cy;
            // A bar gets at most the height that remains, and never less than 0 when nothing does:
            // with 20 pixels left, a bar asking for 30 gets 20. Widths are limited in the same way
            // below.
            h = h < rect.Height() ? h : (rect.Height() > 0 ? rect.Height() : 0);
            if (align & CBRS_ALIGN_TOP) {
                place.SetRect(rect.left, rect.top, rect.right, rect.top + h);
                rect.top += h;
            } else {
                place.SetRect(rect.left, rect.bottom - h, rect.right, rect.bottom);
                rect.bottom -= h;
            }
        } else if (align & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) {
            int w = bar->CalcFixedLayout(TRUE, FALSE).cx;
            w = w < rect.Width() ? w : (rect.Width() > 0 ? rect.Width() : 0);
            if (align & CBRS_ALIGN_LEFT) {
                place.SetRect(rect.left, rect.top, rect.left + w, rect.bottom);
                rect.left += w;
            } else {
                place.SetRect(rect.right - w, rect.top, rect.right, rect.bottom);
                rect.right -= w;
            }
        } else {
            // A bar with no edge in its style is not moved and takes no space.
            continue;
        }
        ::SetWindowPos(bar->m_hWnd, nullptr, place.left, place.top, place.Width(), place.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The pane is found by its id, so a single view and a splitter are laid out alike. With none,
    // the remaining space stays empty.
    HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    if (m_pPreviewView && m_pPreviewView->m_hWnd)
        pane = m_pPreviewView->m_hWnd;   // the preview takes the pane's place
    if (pane)
        ::SetWindowPos(pane, nullptr, rect.left, rect.top, rect.Width() > 0 ? rect.Width() : 0,
                       rect.Height() > 0 ? rect.Height() : 0, SWP_NOZORDER | SWP_NOACTIVATE);
}

CView* CFrameWnd::GetActiveView() const { return m_pViewActive; }

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* old = m_pViewActive;
    // Selecting the view that is already active sends no notifications.
    if (pViewNew == old)
        return;
    // Set before the notifications, so a handler that asks for the active view already gets the
    // new one. The old view is told first, then the new one.
    m_pViewActive = pViewNew;
    if (old && bNotify)
        old->OnActivateView(FALSE, pViewNew, old);
    if (pViewNew && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

// A splitter is replaced by the panes inside it, at any depth. A 2 by 2 splitter whose first cell
// holds a 1 by 2 splitter gives five panes. Panes need not be views, so callers check before
// casting.
void AfxCollectPanes(CWnd* pPane, CPtrList& panes)
{
    if (!pPane)
        return;
    if (pPane->IsKindOf(RUNTIME_CLASS(CSplitterWnd))) {
        CSplitterWnd* splitter = static_cast<CSplitterWnd*>(pPane);
        for (int r = 0; r < splitter->GetRowCount(); r++)
            for (int c = 0; c < splitter->GetColumnCount(); c++)
                AfxCollectPanes(splitter->GetPane(r, c), panes);
        return;
    }
    panes.AddTail(pPane);
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible)
{
    if (!GetActiveView()) {
        CPtrList panes;
        AfxCollectPanes(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)), panes);
        for (POSITION pos = panes.GetHeadPosition(); pos;) {
            CWnd* pane = static_cast<CWnd*>(panes.GetNext(pos));
            if (pane->IsKindOf(RUNTIME_CLASS(CView))) {
                // Chosen without notification, because the views have not had their initial update
                // yet; the activation call follows once the frame is shown.
                SetActiveView(static_cast<CView*>(pane), FALSE);
                break;
            }
        }
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        // -1 leaves the choice to ActivateFrame.
        int nCmdShow = -1;
        CWinApp* app = AfxGetApp();
        if (app && app->m_pMainWnd == this) {
            nCmdShow = app->m_nCmdShow;   // the start-up show state, once
            app->m_nCmdShow = -1;
        }
        ActivateFrame(nCmdShow);
        // Called directly because SetActiveView does nothing when the view is already the active
        // one. The same view is passed as both new and old.
        if (m_pViewActive)
            m_pViewActive->OnActivateView(TRUE, m_pViewActive, m_pViewActive);
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // With no state given, a hidden frame is shown normally and a minimised one restored. A
    // visible one is left alone, so a maximised frame stays maximised.
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!m_hWnd || !(GetStyle() & FWS_ADDTOTITLE))
        return;   // the program keeps its own title
    CString title = m_strTitle;
    CDocument* doc = GetActiveDocument();
    // "Writer" with the document "Letter" gives "Writer - Letter"; an empty frame title gives just
    // "Letter".
    if (bAddToTitle && doc && !doc->GetTitle().IsEmpty())
        title = title.IsEmpty() ? doc->GetTitle() : title + " - " + doc->GetTitle();
    // The idle handler calls this again and again, so the caption is set only when its text
    // differs, which avoids needless repainting.
    CString now;
    GetWindowText(now);
    if (now != title)
        SetWindowText(title);
}

CWnd* CFrameWnd::GetMessageBar() { return m_hWnd ? CWnd::FromHandle(::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR)) : nullptr; }

void CFrameWnd::SetMessageText(LPCSTR lpszText)
{
    CWnd* bar = GetMessageBar();
    if (!bar)
        return;
    if (bar->IsKindOf(RUNTIME_CLASS(CStatusBar)))
        static_cast<CStatusBar*>(bar)->SetPaneText(0, lpszText ? lpszText : "");
    else
        bar->SetWindowText(lpszText);
}

void CFrameWnd::SetMessageText(UINT nID) { SetMessageText(FirstField(AfxLoadString(nID))); }

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        CControlBar* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        // A bar without a window has no control id to compare, so it is passed over.
        if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == nID)
            return bar;
    }
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    // With bDelay the caller must run RecalcLayout itself, which lets several bars change with a
    // single layout.
    if (!bDelay)
        RecalcLayout();
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* bar = GetControlBar(nID);
    if (!bar)
        return FALSE;
    // The bar's own style bit is tested, not IsWindowVisible, which would also report it hidden
    // whenever the frame is.
    ShowControlBar(bar, !(bar->GetStyle() & WS_VISIBLE), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* bar = GetControlBar(pCmdUI->m_nID);
    // With no such bar here, routing goes on so that another handler can set the item's state.
    if (!bar) {
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) ? 1 : 0);
}

void CFrameWnd::ActivateNextPane(BOOL bPrevious)
{
    CPtrList list;
    AfxCollectPanes(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)), list);
    int n = list.GetCount();
    if (n == 0)
        return;
    std::vector<CWnd*> panes;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        panes.push_back(static_cast<CWnd*>(list.GetNext(pos)));
    int at = -1;
    for (int i = 0; i < n; i++)
        if (panes[i] == m_pViewActive)
            at = i;
    // Adding n - 1 steps back without going negative. With three panes, previous from 0 gives (0 +
    // 2) % 3 = 2, and next from 2 gives (2 + 1) % 3 = 0. When the active view is not among the
    // panes, the first one is taken.
    int next = at < 0 ? 0 : (at + (bPrevious ? n - 1 : 1)) % n;
    CWnd* pane = panes[next];
    if (pane->IsKindOf(RUNTIME_CLASS(CView)))
        SetActiveView(static_cast<CView*>(pane));
    else
        pane->SetFocus();
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (m_bHelpMode) {
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
            ExitHelpMode();
            return TRUE;
        }
        if (pMsg->message == WM_LBUTTONDOWN && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
            // Help for what was clicked: the first window up from it that knows its topic.
            ExitHelpMode();
            for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
                // The walk ends at this frame, because GetParent on a top-level window would go on
                // to its owner. TRUE is returned in every case, so the click itself never reaches
                // the window under it.
                if (::SendMessageA(h, WM_COMMANDHELP, 0, 0))
                    return TRUE;
                if (h == m_hWnd)
                    break;
            }
            OnHelpIndex();
            return TRUE;
        }
    }
    // A translated key has already become a command, so TRUE keeps the caller from dispatching it
    // as well.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable)
        return ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg) != 0;
    return FALSE;
}

BOOL CFrameWnd::RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CView* view = GetActiveView();
    if (view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The base version is named explicitly so that it searches this frame's map; a virtual call
    // would come back through OnCmdMsg and recurse.
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The application is asked last, so a handler in the view or the frame takes precedence over
    // one of the same id there.
    if (RouteCommand(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Menu items and accelerators arrive with lParam 0, while a control's notification carries its
    // window handle. Notifications therefore keep working in help mode.
    if (m_bHelpMode && lParam == 0) {
        // Shift+F1, then a menu item or key: that command's help instead of the command.
        UINT nID = LOWORD(wParam);
        ExitHelpMode();
        if (CWinApp* app = AfxGetApp())
            app->WinHelp(HID_BASE_COMMAND + nID, HELP_CONTEXT);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

// Windows destroys the menu attached to a window along with it. Putting the frame's own menu back
// first gets that one freed and leaves the shared one intact. A child frame has no menu to swap.
void CFrameWnd::OnDestroy()
{
    // A shared menu shown at the end belongs to its template, not to this window.
    if (m_hMenuDefault && ::GetMenu(m_hWnd) != m_hMenuDefault && !(GetStyle() & WS_CHILD))
        ::SetMenu(m_hWnd, m_hMenuDefault);
    if (m_bHelpMode)
        ExitHelpMode();
    Default();
}

void CFrameWnd::OnClose()
{
    CDocument* doc = GetActiveDocument();
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // The program ends: every document with changes is asked about, not just the active one.
        if (!app->SaveAllModified())
            return;
        app->CloseAllDocuments(FALSE);
        // The frame's destructor clears this pointer, so null means that this object is gone and
        // none of its members may be touched.
        if (!app->m_pMainWnd)
            return;   // the documents took this frame with them
        // Fetched again because the earlier pointer may refer to a document that has just been
        // closed.
        doc = GetActiveDocument();
    } else if (doc && !doc->CanCloseFrame(this)) {
        return;
    }
    if (doc && doc->m_bAutoDelete) {
        // If another frame also shows the document, only this window goes and the document stays
        // open. Otherwise the document is closed, taking its views and frames with it, so nothing
        // of this frame is used after that call.
        BOOL other = FALSE;
        for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
            CFrameWnd* frame = doc->GetNextView(pos)->GetParentFrame();
            if (frame && frame != this)
                other = TRUE;
        }
        if (!other) {
            doc->OnCloseDocument();
            return;
        }
    }
    DestroyWindow();
}

BOOL CFrameWnd::OnQueryEndSession()
{
    CWinApp* app = AfxGetApp();
    // FALSE refuses the end of the session. A frame that is not the main one agrees at once, since
    // the main frame does the asking for all documents.
    return app && app->m_pMainWnd == this ? app->SaveAllModified() : TRUE;
}

void CFrameWnd::OnEndSession(BOOL bEnding)
{
    CWinApp* app = AfxGetApp();
    // bEnding is FALSE when the shutdown was called off, and the documents then stay open.
    if (bEnding && app && app->m_pMainWnd == this)
        app->CloseAllDocuments(TRUE);
}

void CFrameWnd::OnSize(UINT nType, int, int)
{
    Default();
    // A minimised window has no useful client area; laying out for it would squeeze the bars and
    // the pane to nothing.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd*)
{
    // Focus given to the frame is passed on to the active view, so typing goes there after the
    // frame is activated.
    if (m_pViewActive && m_pViewActive->m_hWnd)
        m_pViewActive->SetFocus();
    else
        Default();
}

BOOL CFrameWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    CWinApp* app = AfxGetApp();
    // The wait cursor wins over the help cursor. Returning TRUE stops default processing from
    // putting the class cursor back.
    if (app && app->m_nWaitCursorCount > 0) {
        ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
        return TRUE;
    }
    if (m_bHelpMode) {
        ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HELP)));
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    // Flags of 0xFFFF with a null menu handle are how Windows reports that the menu has closed.
    if (nFlags == 0xFFFF && !hSysMenu) {
        // The menu closed: the text from before it opened comes back.
        if (m_bMenuTracking) {
            m_bMenuTracking = FALSE;
            m_nIDTracking = 0;
            SetMessageText(m_strSavedMessage);
        }
    } else {
        // The text is saved on the first selection only; later ones would save a menu prompt in
        // its place.
        if (!m_bMenuTracking) {
            m_bMenuTracking = TRUE;
            m_strSavedMessage.Empty();
            CWnd* bar = GetMessageBar();
            if (bar && bar->IsKindOf(RUNTIME_CLASS(CStatusBar)))
                static_cast<CStatusBar*>(bar)->GetPaneText(0, m_strSavedMessage);
            else if (bar)
                bar->GetWindowText(m_strSavedMessage);
        }
        // For a popup the item value is a position and not a command id, and a separator has no
        // command, so neither has a prompt or a help topic.
        if (nFlags & (MF_POPUP | MF_SEPARATOR)) {
            m_nIDTracking = 0;
            SetMessageText("");
        } else {
            // Kept while the item is highlighted so that OnCommandHelp can turn F1 into that
            // item's topic.
            m_nIDTracking = nItemID;
            SetMessageText(nItemID);
        }
    }
    Default();
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    // A string in lParam takes precedence; without one, wParam is the id of a string to load.
    if (lParam)
        SetMessageText(reinterpret_cast<LPCSTR>(lParam));
    else
        SetMessageText(static_cast<UINT>(wParam));
    return 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    OnUpdateFrameTitle(TRUE);
    return 0;
}

LRESULT CFrameWnd::OnCommandHelp(WPARAM, LPARAM lParam)
{
    // An explicit context is used as it stands. FALSE means no topic is known here, which lets the
    // sender try the next window or fall back to the index.
    if (lParam == 0 && m_nIDTracking)
        lParam = static_cast<LPARAM>(HID_BASE_COMMAND + m_nIDTracking);
    if (lParam == 0)
        return FALSE;
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(static_cast<DWORD_PTR>(lParam), HELP_CONTEXT);
    return TRUE;
}

void CFrameWnd::OnHelpIndex()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(0, HELP_INDEX);
}

void CFrameWnd::OnHelpUsing()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(0, HELP_HELPONHELP);
}

void CFrameWnd::OnHelp()
{
    // The active window (a dialog over the frame), then the frames, then the index.
    HWND top = m_hWnd;
    // Climbs from a child frame to its top-level window, since dialogs are owned by that one. For
    // a frame that is already top-level the loop ends at once.
    for (HWND up; (::GetWindowLongA(top, GWL_STYLE) & WS_CHILD) && (up = ::GetParent(top));)
        top = up;
    HWND popup = ::GetLastActivePopup(top);
    // GetLastActivePopup returns the window itself when it has no open popup, and that case is
    // left to the frames below.
    if (popup && popup != top && ::SendMessageA(popup, WM_COMMANDHELP, 0, 0))
        return;
    CFrameWnd* active = GetActiveFrame();
    // By default GetActiveFrame returns this frame, which is asked further down, so only a
    // different one is asked here.
    if (active && active != this && active->m_hWnd && active->SendMessage(WM_COMMANDHELP, 0, 0))
        return;
    if (SendMessage(WM_COMMANDHELP, 0, 0))
        return;
    OnHelpIndex();
}

void CFrameWnd::OnContextHelp()
{
    // The mode lasts until Escape, a click in the frame, a menu or accelerator command, or
    // destruction of the window. The cursor is set at once because OnSetCursor only runs when the
    // mouse next moves.
    m_bHelpMode = TRUE;
    ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HELP)));
}

void CFrameWnd::ExitHelpMode()
{
    // Clearing the flag first lets OnSetCursor go back to default handling, so the next mouse move
    // does not bring the help cursor back.
    m_bHelpMode = FALSE;
    ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
}
