// The MDI frame and its children: the MDI client, routing through the active child, the
// child's menu while active, and the MDI window commands.
#include "CMDIFrameWnd.h"

#include "CControlBar.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CMenu.h"
#include "CView.h"
#include "CWinApp.h"
#include "MessageMap.h"
#include "Report.h"

// Runs a main window whose documents live as child windows inside the system's MDICLIENT window.
// The frame creates that client and sends it the MDI operations as messages, while commands and
// lookups of the view or document go first to the child the client reports as active. A child
// takes its caption and icon from resources and its menu and accelerators from its template, then
// on activation hands the menu to the frame and has the frame's title rebuilt. The client must
// exist before LoadFrame, which refuses a parent without one. When the last child goes, the
// frame's own menu returns.
IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
    ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTile)
    ON_COMMAND(ID_WINDOW_ARRANGE, OnWindowArrange)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

namespace {

// The popup of a menu bar that holds the window commands: the Window menu.
HMENU FindWindowMenu(HMENU bar)
{
    if (!bar)
        return nullptr;
    int n = ::GetMenuItemCount(bar);
    // Searched from the right, so if two popups hold window commands the rightmost one wins. A
    // failed count of -1 skips the loop.
    for (int i = n - 1; i >= 0; i--) {
        HMENU popup = ::GetSubMenu(bar, i);
        if (!popup)
            continue;
        int m = ::GetMenuItemCount(popup);
        for (int j = 0; j < m; j++) {
            // Only the popup's direct items are tested: a nested popup reports its id as
            // 0xFFFFFFFF, which lies outside the range, and is not entered.
            UINT id = ::GetMenuItemID(popup, j);
            if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_TILE_VERT)
                return popup;
        }
    }
    return nullptr;
}

}  // namespace

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(nullptr), m_hMenuWindowDefault(nullptr) {}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    // The Window menu is looked up in the bar the window has at this moment, so the bar must be in
    // place before the client is created.
    return CreateClient(lpcs, CMenu::FromHandle(::GetMenu(m_hWnd)));
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* pWindowMenu)
{
    // Kept for SetMenuFor, which passes it back to the client when the frame's own bar returns.
    m_hMenuWindowDefault = pWindowMenu ? FindWindowMenu(pWindowMenu->m_hMenu) : nullptr;
    // The client lists its open children in this popup and numbers them upward from
    // AFX_IDM_FIRST_MDICHILD, so no other command may use the ids from there on.
    CLIENTCREATESTRUCT ccs = {m_hMenuWindowDefault, AFX_IDM_FIRST_MDICHILD};
    // Created with no size, for the frame's layout to place. The id AFX_IDW_PANE_FIRST marks it as
    // the main pane, which is how CPreviewView finds the window to hide.
    m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL |
                                            WS_HSCROLL,
                                        0, 0, 0, 0, m_hWnd,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                        AfxGetInstanceHandle(), &ccs);
    return m_hWndMDIClient != nullptr;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // DefFrameProc needs the client's handle to activate a child chosen from the Window menu and
    // to pass the focus on to the active child; plain DefWindowProc does neither.
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    // The client fills this in through lParam while it answers with the active child's handle.
    BOOL maximized = FALSE;
    HWND h = m_hWndMDIClient ? reinterpret_cast<HWND>(::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0,
                                                                      reinterpret_cast<LPARAM>(&maximized)))
                             : nullptr;
    // With no active child the caller gets FALSE, so it need not initialise its variable.
    if (pbMaximized)
        *pbMaximized = h ? maximized : FALSE;
    // The kind check makes the cast valid: an active window without a CMDIChildWnd object behind
    // it counts as no active child.
    CWnd* w = CWnd::FromHandlePermanent(h);
    return w && w->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) ? static_cast<CMDIChildWnd*>(w) : nullptr;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    if (pWndActivate && m_hWndMDIClient)
        ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWndActivate->m_hWnd), 0);
}

void CMDIFrameWnd::MDINext()
{
    // A zero window means starting from the active child, and a zero lParam means moving to the
    // next one rather than the previous.
    if (m_hWndMDIClient)
        ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    if (pWnd && m_hWndMDIClient)
        ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pWnd->m_hWnd), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    if (pWnd && m_hWndMDIClient)
        ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pWnd->m_hWnd), 0);
}

void CMDIFrameWnd::MDICascade()
{
    if (m_hWndMDIClient)
        ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0);
}

void CMDIFrameWnd::MDITile(int nType)
{
    if (m_hWndMDIClient)
        ::SendMessageA(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(nType), 0);
}

void CMDIFrameWnd::MDIIconArrange()
{
    if (m_hWndMDIClient)
        ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
}

void CMDIFrameWnd::SetMenuFor(HMENU hMenu)
{
    // A child without a menu of its own passes null and so gets the frame's default bar. If that
    // is missing too, the current bar stays.
    HMENU bar = hMenu ? hMenu : m_hMenuDefault;
    if (!m_hWndMDIClient || !bar)
        return;
    // The list of open children has to move with the bar, so the matching Window popup goes along
    // in the same message. The client does not redraw the bar after the swap, hence the
    // DrawMenuBar that follows.
    HMENU window = hMenu ? FindWindowMenu(hMenu) : m_hMenuWindowDefault;
    ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar), reinterpret_cast<LPARAM>(window));
    ::DrawMenuBar(m_hWnd);
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    // FALSE tells the caller that the id is not one of these window commands.
    switch (nID) {
    case ID_WINDOW_CASCADE: MDICascade(); return TRUE;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); return TRUE;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); return TRUE;
    case ID_WINDOW_ARRANGE: MDIIconArrange(); return TRUE;
    default: return FALSE;
    }
}

// With no active child there is nothing to arrange, so the commands are disabled.
void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        // The active child's template keys, then the MDI keys (Ctrl+F6, Ctrl+F4), then its own.
        CMDIChildWnd* child = MDIGetActive();
        // The frame's handle is passed, not the child's, so the resulting WM_COMMAND arrives at
        // the frame and is routed from there. Being asked first, a template's shortcut wins over
        // an MDI key with the same combination.
        if (child && child->m_hAccelTable && ::TranslateAcceleratorA(m_hWnd, child->m_hAccelTable, pMsg))
            return TRUE;
        if (m_hWndMDIClient && ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
            return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
}

BOOL CMDIFrameWnd::RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The first taker ends the routing: a command the child handles does not reach the frame's own
    // handlers.
    CMDIChildWnd* child = MDIGetActive();
    if (child && child->RouteCommand(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The child's view has been asked already.
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

CView* CMDIFrameWnd::GetActiveView() const
{
    CMDIChildWnd* child = MDIGetActive();
    // The qualified call reads the frame's own active view; an unqualified one would call this
    // method again without end.
    return child ? child->GetActiveView() : CFrameWnd::GetActiveView();
}

CDocument* CMDIFrameWnd::GetActiveDocument()
{
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // A window without FWS_ADDTOTITLE keeps whatever caption it has.
    if (!m_hWnd || !(GetStyle() & FWS_ADDTOTITLE))
        return;
    CString title = m_strTitle;
    CDocument* doc = GetActiveDocument();
    // With m_strTitle "Editor" and a document "a.txt" the caption is "Editor - a.txt". An empty
    // m_strTitle leaves just "a.txt", and no document, or an untitled one, leaves just "Editor".
    if (bAddToTitle && doc && !doc->GetTitle().IsEmpty())
        title = title.IsEmpty() ? doc->GetTitle() : title + " - " + doc->GetTitle();
    CString now;
    GetWindowText(now);
    // Writing only a changed caption spares a repaint when nothing differs.
    if (now != title)
        SetWindowText(title);
}

// Child frames.

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivateMessage)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() : m_hMenuShared(nullptr), m_pMDIFrame(nullptr) {}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const { return m_pMDIFrame; }

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    CWnd* parent = pParentWnd ? pParentWnd : AfxGetMainWnd();
    // Checked before any member is set, so a refused call leaves the object as it was.
    if (!parent || !parent->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ||
        !static_cast<CMDIFrameWnd*>(parent)->m_hWndMDIClient)
        return FALSE;
    // Set before Create, because handlers such as OnMDIActivate do nothing while this is null.
    m_pMDIFrame = static_cast<CMDIFrameWnd*>(parent);
    if (pContext && pContext->m_pNewDocTemplate &&
        pContext->m_pNewDocTemplate->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate))) {
        CMultiDocTemplate* tmpl = static_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate);
        // Borrowed from the template: this class only hands it to SetMenuFor and does not destroy
        // it.
        m_hMenuShared = tmpl->m_hMenuShared;
    }
    m_nIDHelp = nIDResource;
    HINSTANCE inst = AfxGetResourceHandle();
    LPCSTR name = MAKEINTRESOURCEA(nIDResource);
    CString doc = AfxLoadString(nIDResource);
    int nl = doc.Find('\n');
    // The first line of the resource string is the title: "Sheet\nDoc" gives "Sheet", a string
    // without a newline is used whole, and one that starts with a newline gives an empty title.
    m_strTitle = nl >= 0 ? doc.Left(nl) : doc;
    // The icon is loaded only if the resource exists; otherwise the class is registered with a
    // null icon.
    HICON icon = ::FindResourceA(inst, name, reinterpret_cast<LPCSTR>(RT_GROUP_ICON)) ? ::LoadIconA(inst, name) : nullptr;
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)),
                                     reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), icon);
    HACCEL accel = nullptr;
    if (pContext && pContext->m_pNewDocTemplate &&
        pContext->m_pNewDocTemplate->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate)))
        accel = static_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate)->m_hAccelTable;
    CString title = m_strTitle;
    // The window's parent is the client, not the frame, as Windows requires for an MDI child.
    CWnd* client = CWnd::FromHandle(m_pMDIFrame->m_hWndMDIClient);
    // No menu is passed, since a child window cannot carry a menu bar; its menu appears on the
    // frame through SetMenuFor.
    if (!Create(cls, title, dwDefaultStyle | WS_CHILD, rectDefault, client, nullptr, WS_EX_MDICHILD, pContext))
        return FALSE;
    // Stored only after Create succeeds, from where the frame's PreTranslateMessage picks it up.
    m_hAccelTable = accel;
    return TRUE;
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // Forced here so that a child created without LoadFrame gets both styles as well.
    cs.style |= WS_CHILD;
    cs.dwExStyle |= WS_EX_MDICHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // DefMDIChildProc carries out the child's part in activating, maximising and sizing, which
    // DefWindowProc knows nothing of.
    return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

BOOL CMDIChildWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // The client must do the destroying, so that it can activate another child and drop this one
    // from its list. TRUE says only that the request was sent.
    HWND client = ::GetParent(m_hWnd);
    if (!client)
        return CFrameWnd::DestroyWindow();
    ::SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
    return TRUE;
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG*) { return FALSE; }   // the MDI frame has the keys

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    // A new child follows the active one: maximised when that one is.
    BOOL maximized = FALSE;
    CMDIChildWnd* active = m_pMDIFrame ? m_pMDIFrame->MDIGetActive(&maximized) : nullptr;
    // Only -1 leaves the choice to this code; another value is used as given. A hidden child opens
    // maximised if a different active child is, an iconic one is restored, and the rest are simply
    // shown.
    if (nCmdShow == -1)
        nCmdShow = (!IsWindowVisible() && active && active != this && maximized) ? SW_SHOWMAXIMIZED
                   : IsIconic()                                                 ? SW_RESTORE
                                                                                : SW_SHOW;
    ShowWindow(nCmdShow);
    MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!m_hWnd || !(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* doc = GetActiveDocument();
    // The child shows the document's title alone, without the prefix the frame adds.
    CString title = bAddToTitle && doc ? doc->GetTitle() : m_strTitle;
    CString now;
    GetWindowText(now);
    if (now != title)
        SetWindowText(title);
    // Done even if this caption did not change, because the frame's caption also names the active
    // document.
    if (m_pMDIFrame)
        m_pMDIFrame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::MDIActivate()
{
    if (m_pMDIFrame)
        m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy() { DestroyWindow(); }

void CMDIChildWnd::MDIMaximize()
{
    if (m_pMDIFrame)
        m_pMDIFrame->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore()
{
    if (m_pMDIFrame)
        m_pMDIFrame->MDIRestore(this);
}

LRESULT CMDIChildWnd::OnMDIActivateMessage(WPARAM wParam, LPARAM lParam)
{
    // The child losing activation and the one gaining it both receive this message with the same
    // two handles, so comparing with m_hWnd tells which side this one is on.
    HWND deactivated = reinterpret_cast<HWND>(wParam);
    HWND activated = reinterpret_cast<HWND>(lParam);
    // The default handling runs first, so the menu and title are changed after the system has done
    // its part.
    LRESULT r = Default();
    OnMDIActivate(activated == m_hWnd, CWnd::FromHandle(activated), CWnd::FromHandle(deactivated));
    return r;
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*)
{
    if (!m_pMDIFrame)
        return;
    // When activation moves between two children, the one losing it leaves the menu alone, because
    // the other installs its own. Only the title update runs on both sides.
    if (bActivate) {
        m_pMDIFrame->SetMenuFor(m_hMenuShared);
        if (m_pViewActive)
            m_pViewActive->OnActivateView(TRUE, m_pViewActive, m_pViewActive);
    } else if (!pActivateWnd) {
        m_pMDIFrame->SetMenuFor(nullptr);   // no child left active: the frame's own menu
    }
    m_pMDIFrame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnDestroy()
{
    CFrameWnd::OnDestroy();
    // The last child gone: the frame shows its own menu again.
    if (!m_pMDIFrame || !m_pMDIFrame->m_hWndMDIClient)
        return;
    // This window is still in the client's list while it handles WM_DESTROY, so it is skipped. One
    // other child with a permanent object is enough to leave the menu as it is.
    for (HWND h = ::GetTopWindow(m_pMDIFrame->m_hWndMDIClient); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (h != m_hWnd && CWnd::FromHandlePermanent(h))
            return;
    m_pMDIFrame->SetMenuFor(nullptr);
}
