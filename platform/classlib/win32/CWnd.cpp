// CWnd: the handle map, creation, subclassing, the owner-drawing reflection, menu updates
// and the thin wrappers of the Win32 window calls.
#include "CWnd.h"

#include <cstdio>
#include <string>
#include <vector>

#include "CDC.h"
#include "CFrameWnd.h"
#include "CMenu.h"
#include "CWinApp.h"
#include "DataExchange.h"
#include "Gdi.h"
#include "HandleMap.h"
#include "MessageMap.h"
#include "platform/win32/Presenter.h"
#include "Report.h"

// Connects CWnd objects with window handles and forwards their calls to Win32 through m_hWnd. The
// handle map holds permanent entries, made by Attach, and temporary ones, made by FromHandle and
// dropped by DeleteTempMap at idle time. CreateEx announces the object to a creation hook and
// counts as successful only if m_hWnd was set while the window was being made. Subclassing keeps
// the former procedure in m_pfnSuper and in a window property. Owner-drawing messages go first to
// the child's OnChildNotify, and the base handlers end in Default.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_COMPAREITEM()
    ON_WM_DELETEITEM()
    ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

namespace {

// Function-local, so the map exists at its first use, even from the constructor of another static
// object.
CHandleMap<HWND, CWnd>& Map()
{
    static CHandleMap<HWND, CWnd> map;
    return map;
}

const char kDefaultClass[] = "ClassLibWnd";

}  // namespace

CWnd::CWnd() : m_hWnd(nullptr), m_pfnSuper(nullptr) {}

CWnd::~CWnd()
{
    // A temporary wrapper also has a handle but is not the permanent object for it, so deleting a
    // wrapper leaves the window alone.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        // Still attached: the window cannot outlive its object.
        HWND h = m_hWnd;
        // The former procedure goes back before the window is destroyed, so the last messages
        // reach it and not an object already in its destructor.
        if (m_pfnSuper) {
            ::SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
            ::RemovePropA(h, "ClassLib.Super");
        }
        Detach();
        ::DestroyWindow(h);
    }
}

// May return a temporary wrapper, good only until the next DeleteTempMap. The wrapper gets its
// handle directly and not through Attach, so it does not become permanent and its destructor does
// not destroy the window.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    return Map().FromHandle(hWnd, [](HWND h) {
        CWnd* p = new CWnd;
        p->m_hWnd = h;
        return p;
    });
}

// Creates nothing: null means that no object has been attached to this window. Use it to ask
// whether the library knows a window.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return hWnd ? Map().LookupPermanent(hWnd) : nullptr; }

void CWnd::DeleteTempMap()
{
    // The wrappers do not own their windows, so their handles are cleared as they are dropped.
    Map().DeleteTemporary([](CWnd* p) { p->m_hWnd = nullptr; });
}

BOOL CWnd::Attach(HWND hWndNew)
{
    // One object per window and one window per object: a second Attach on either side fails and
    // changes nothing.
    if (!hWndNew || m_hWnd || Map().LookupPermanent(hWndNew))
        return FALSE;
    m_hWnd = hWndNew;
    Map().SetPermanent(hWndNew, this);
    return TRUE;
}

// Undoes only the map entry. A subclassed window keeps AfxWndProc; UnsubclassWindow puts the old
// procedure back first.
HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (h)
        Map().RemovePermanent(h, this);
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // Attach comes before the procedure is exchanged, so the object is already in the map when the
    // first message reaches AfxWndProc.
    if (!hWnd || !::IsWindow(hWnd) || !Attach(hWnd))
        return FALSE;
    WNDPROC previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    // Storing AfxWndProc as its own former procedure would make it call itself without end. The
    // window property still holds the real one.
    if (previous == AfxWndProc)   // its previous object let go of it without unsubclassing
        previous = reinterpret_cast<WNDPROC>(::GetPropA(hWnd, "ClassLib.Super"));
    // Stored twice on purpose: the field serves this object, while the property stays with the
    // window after the object has let go.
    m_pfnSuper = previous;
    ::SetPropA(hWnd, "ClassLib.Super", reinterpret_cast<HANDLE>(previous));
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (!pParent || !pParent->m_hWnd)
        return FALSE;
    // For an unknown ID GetDlgItem returns null, which SubclassWindow turns into FALSE.
    return SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)));
}

// Gives the window back as it was and returns its handle. Detach comes last because it clears
// m_hWnd, which the calls before it need. A window that was only attached has no former procedure,
// so just the map entry goes.
HWND CWnd::UnsubclassWindow()
{
    if (!m_hWnd)
        return nullptr;
    if (m_pfnSuper) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        ::RemovePropA(m_hWnd, "ClassLib.Super");
    }
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // Only a null class name gets the default class. An override can set its own class, style or
    // position in cs, and CreateEx passes on what it finds there afterwards.
    if (!cs.lpszClass) {
        WNDCLASSA wc;
        HINSTANCE inst = AfxGetInstanceHandle();
        // Asks Windows first, so the class is registered once and then reused by later windows.
        if (!::GetClassInfoA(inst, kDefaultClass, &wc)) {
            wc = WNDCLASSA();
            wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
            wc.lpfnWndProc = ::DefWindowProcA;
            wc.hInstance = inst;
            wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
            // A system colour used as a class brush is given as its index plus one, so that index
            // 0 differs from a null brush; COLOR_WINDOW is 5 and becomes 6.
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
            wc.lpszClassName = kDefaultClass;
            ::RegisterClassA(&wc);
        }
        cs.lpszClass = kDefaultClass;
    }
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // An object that already has a window refuses to create another, which would leave the first
    // without its object.
    if (m_hWnd)
        return FALSE;
    CREATESTRUCTA cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // No window was made, so no WM_NCDESTROY will follow. This call lets a class that deletes
        // itself in PostNcDestroy still do so; for that reason no member is touched after it.
        PostNcDestroy();
        return FALSE;
    }
    // The hook links the coming window to this object, so it must be set just before the creation
    // and removed just after, whether or not the creation succeeded.
    AfxHookWindowCreate(this);
    HWND h = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                               cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    AfxUnhookWindowCreate();
    // m_hWnd was null at the start, so equality shows that the object was attached during
    // creation. The null test is needed because after a failure both sides could be null and
    // compare equal.
    return h != nullptr && m_hWnd == h;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // WS_CHILD is always added, and for a child window the menu argument carries the control ID.
    // The rectangle becomes position and size: (10,20,110,70) gives x 10, y 20, width 100 and
    // height 50. pContext arrives as lpCreateParams.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

BOOL CWnd::DestroyWindow()
{
    HWND h = m_hWnd;
    if (!h)
        return FALSE;
    BOOL ok = ::DestroyWindow(h);
    // A window attached without subclassing never tells us it has gone.
    if (m_hWnd == h && FromHandlePermanent(h) == this && !::IsWindow(h))
        Detach();
    return ok;
}

// A control class overrides this to draw, measure or compare its own items. FALSE hands the
// message back to the parent, which then calls Default.
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

void CWnd::PostNcDestroy() {}

void CWnd::DoDataExchange(CDataExchange*) {}

// Only CUserException becomes FALSE; other exceptions pass through to the caller. Values exchanged
// before the failing one are not rolled back.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        // The exchange has told the user and put the focus on the control at fault.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::ReflectToChild(HWND hWndChild, LRESULT* pResult)
{
    CWnd* child = FromHandlePermanent(hWndChild);
    if (!child)
        return FALSE;   // not taken over yet: the parent's default handling
    // The child gets the raw parameters of the message being handled, so this works only from
    // inside a message handler.
    const MSG* m = AfxGetCurrentMessage();
    return child->OnChildNotify(m->message, m->wParam, m->lParam, pResult);
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    LRESULT r;
    // For a menu, hwndItem holds a menu handle and not a window, so the child lookup must be
    // skipped.
    if (lpDrawItemStruct->CtlType != ODT_MENU && ReflectToChild(lpDrawItemStruct->hwndItem, &r))
        return;
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    LRESULT r;
    // This structure carries no window handle, so the control is looked up by its ID. A control
    // may send the message while it is being created, before an object is attached; then Default
    // answers.
    if (lpMeasureItemStruct->CtlType != ODT_MENU && m_hWnd &&
        ReflectToChild(::GetDlgItem(m_hWnd, nIDCtl), &r))
        return;
    Default();
}

int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    // Here the child's answer matters: it is the sort order, so it is returned as the message
    // result.
    LRESULT r = 0;
    if (ReflectToChild(lpCompareItemStruct->hwndItem, &r))
        return static_cast<int>(r);
    return static_cast<int>(Default());
}

void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    LRESULT r;
    if (ReflectToChild(lpDeleteItemStruct->hwndItem, &r))
        return;
    Default();
}

void CWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    // Default runs first, so the commands are updated after any standard handling of the menu.
    Default();
    // The system menu's items are left alone; they are not program commands.
    if (bSysMenu || !pPopupMenu)
        return;
    // One state object serves the whole menu; index and ID are set anew before each DoUpdate,
    // which takes the command to this window's handlers.
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
            continue;   // separators and pop-ups
        state.m_pSubMenu = nullptr;
        state.DoUpdate(this, TRUE);
    }
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

// With a null m_hWnd, PostMessageA puts the message in the calling thread's queue with no target
// window.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    if (!m_hWnd)
        return;
    // Gather first: a handler may create or destroy children.
    std::vector<HWND> children;
    for (HWND h = ::GetTopWindow(m_hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT))
        children.push_back(h);
    for (HWND h : children) {
        // A handler called for an earlier sibling may have destroyed this window.
        if (!::IsWindow(h))
            continue;
        // bOnlyPerm limits who receives the message, not the descent: a permanent window below a
        // plain one is still reached.
        if (!bOnlyPerm || FromHandlePermanent(h))
            ::SendMessageA(h, message, wParam, lParam);
        // Checked again because the message just sent may have destroyed the window. FromHandle
        // may create a temporary wrapper here, even with bOnlyPerm.
        if (bDeep && ::IsWindow(h))
            FromHandle(h)->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

// A null caption is replaced by the application's name.
int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    return Present_MessageBox(m_hWnd, lpszText, lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}

BOOL CWnd::MessageBeep(UINT uType) { return AfxMessageBeep(uType); }

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }

DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD style = GetStyle();
    // Bits are removed first and then added, so a bit named in both ends up set. Style 5 with
    // remove 1 and add 2 becomes 6.
    DWORD changed = (style & ~dwRemove) | dwAdd;
    if (changed == style)
        return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
    // Windows caches frame data, so a change to borders or captions shows only after SetWindowPos
    // with SWP_FRAMECHANGED in nFlags. With 0 just the style bits change.
    if (nFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

void CWnd::SetWindowText(LPCSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString ? lpszString : ""); }

int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const
{
    int n = ::GetWindowTextLengthA(m_hWnd);
    if (n <= 0) {
        rString.Empty();
        return;
    }
    // GetBuffer(n) gives room for n characters plus the terminator, hence n + 1 for Windows: a
    // title of 4 characters passes 5. The reported length can exceed the real one, so
    // ReleaseBuffer takes the count actually copied.
    n = ::GetWindowTextA(m_hWnd, rString.GetBuffer(n), n + 1);
    rString.ReleaseBuffer(n > 0 ? n : 0);
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(
        ::SendMessageA(m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

// For a pop-up window Win32 answers with the owner; GetTopLevelParent and GetParentFrame therefore
// look at WS_CHILD as well.
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    return FromHandle(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : nullptr));
}

CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }

CWnd* CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    // Climbs only while the window is a child, so it stops at the first top-level window and does
    // not go on to its owner. A top-level window yields itself.
    for (HWND up; h && (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD) && (up = ::GetParent(h));)
        h = up;
    return FromHandle(h);
}

CFrameWnd* CWnd::GetParentFrame() const
{
    if (!m_hWnd)
        return nullptr;
    // Starts at the parent, so a frame does not find itself. Only permanent objects are looked up,
    // since a temporary wrapper is a plain CWnd and would fail the frame test.
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
        CWnd* w = FromHandlePermanent(h);
        // Tested before the style check below, so a frame that is itself the top-level window is
        // still found.
        if (w && w->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(w);
        if (!(::GetWindowLongA(h, GWL_STYLE) & WS_CHILD))
            break;   // past the top-level window: an owner, not a parent
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    // Starts with this window if it is a frame, then replaces it by each frame further out. A
    // child frame inside a main frame thus gives the main frame; null means no frame at all.
    CFrameWnd* frame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this)) : nullptr;
    for (CFrameWnd* up = GetParentFrame(); up; up = up->GetParentFrame())
        frame = up;
    return frame;
}

CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }

CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }

CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

// Searches depth first: a child's whole subtree comes before its next sibling, and the first match
// wins. With bOnlyPerm a matching window without a permanent object is passed over, but its
// children are still searched.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    for (HWND h = ::GetTopWindow(m_hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(h) == nID && (!bOnlyPerm || FromHandlePermanent(h)))
            return FromHandle(h);
        if (CWnd* found = FromHandle(h)->GetDescendantWindow(nID, bOnlyPerm))
            return found;
    }
    return nullptr;
}

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

// Returns the previous ID.
int CWnd::SetDlgCtrlID(int nID)
{
    return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(nID)));
}

BOOL CWnd::IsChild(const CWnd* pWnd) const { return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd); }

CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }

CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }

CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }

CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }

CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }

CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }

CWnd* CWnd::FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName)
{
    return FromHandle(::FindWindowA(lpszClassName, lpszWindowName));
}

CWnd* CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }

CWnd* CWnd::ChildWindowFromPoint(POINT point) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }

CWnd* CWnd::GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }

BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }

BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }

void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

BOOL CWnd::FlashWindow(BOOL bInvert) { return ::FlashWindow(m_hWnd, bInvert); }

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    // The window to centre over is the given one, else the owner, else the parent. A window is not
    // centred over itself.
    HWND over = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    if (!over)
        over = ::GetParent(m_hWnd);
    if (over == m_hWnd)
        over = nullptr;
    RECT area, own;
    // A hidden or minimized reference has no useful position, so the screen's work area, which
    // leaves out the taskbar, takes its place.
    if (!over || !::IsWindowVisible(over) || ::IsIconic(over) || !::GetWindowRect(over, &area))
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    ::GetWindowRect(m_hWnd, &own);
    int width = own.right - own.left, height = own.bottom - own.top;
    // With an area from 100 to 500 and a width of 200, x is (100 + 500 - 200) / 2 = 200.
    int x = (area.left + area.right - width) / 2, y = (area.top + area.bottom - height) / 2;
    // Whole on the screen where it can be.
    RECT screen;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0);
    // Right and bottom are corrected first, left and top last, so a window too large for the
    // screen keeps its top left corner visible. On a screen from 0 to 1000 a width of 1200 gives x
    // = -200, then 0.
    x = x + width > screen.right ? screen.right - width : x;
    y = y + height > screen.bottom ? screen.bottom - height : y;
    x = x < screen.left ? screen.left : x;
    y = y < screen.top ? screen.top : y;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::SetDlgItemText(int nID, LPCSTR lpszString) { ::SetDlgItemTextA(m_hWnd, nID, lpszString ? lpszString : ""); }

int CWnd::GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const
{
    return static_cast<int>(::GetDlgItemTextA(m_hWnd, nID, lpStr, nMaxCount));
}

// Goes through the item's own GetWindowText, which sizes the buffer to the text, so no maximum
// length is needed. A missing item gives an empty string and 0.
int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    HWND item = ::GetDlgItem(m_hWnd, nID);
    if (!item) {
        rString.Empty();
        return 0;
    }
    FromHandle(item)->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }

// 0 is returned both for the number 0 and for text that is no number; only lpTrans tells them
// apart.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }

UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

// Both ends of the range are included and the lowest checked ID wins. 0 means none, so 0 cannot
// serve as a button ID here.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; id++)
        if (::IsDlgButtonChecked(m_hWnd, id))
            return id;
    return 0;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl ? pWndCtl->m_hWnd : nullptr, bPrevious));
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, pWndCtl ? pWndCtl->m_hWnd : nullptr, bPrevious));
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// A null pWndInsertAfter equals HWND_TOP, so without SWP_NOZORDER it raises the window to the top.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }

void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }

void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }

// Relies on the order of RECT's fields: left and top form one POINT, right and bottom the next.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

// A null target stands for the screen, so this can also convert to screen coordinates.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, lpPoint, nCount);
}

// The rectangle is passed as two consecutive points, hence the count of 2.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
    // Windows rejects the structure unless its length is filled in before the call.
    lpwndpl->length = sizeof(WINDOWPLACEMENT);
    return ::GetWindowPlacement(m_hWnd, lpwndpl);
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
{
    // Copied because the argument is const while length has to be set, so callers may leave it
    // unset.
    WINDOWPLACEMENT copy = *lpwndpl;
    copy.length = sizeof(WINDOWPLACEMENT);
    return ::SetWindowPlacement(m_hWnd, &copy);
}

// Pair this and GetWindowDC with ReleaseDC on the same window. The returned CDC may be a temporary
// wrapper, so use it within the handler that asked for it.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }

// Belongs in WM_PAINT handling and needs a matching EndPaint. It validates the update region;
// without that Windows would go on sending WM_PAINT.
CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint) { return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint)); }

void CWnd::EndPaint(LPPAINTSTRUCT lpPaint) { ::EndPaint(m_hWnd, lpPaint); }

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }

void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }

void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

// Turning redraw on again does not repaint what changed meanwhile; the caller must invalidate the
// window.
void CWnd::SetRedraw(BOOL bRedraw) { ::SendMessageA(m_hWnd, WM_SETREDRAW, bRedraw, 0); }

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, HRGN hrgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
}

void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect)
{
    ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
}

int CWnd::GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }

void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const
{
    ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) { ::ShowScrollBar(m_hWnd, static_cast<int>(nBar), bShow); }

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }

BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr); }

void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

BOOL CWnd::OpenClipboard() { return ::OpenClipboard(m_hWnd); }

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    // Reads the present extended style first, so just the one bit changes and the others stay.
    DWORD ex = GetExStyle();
    ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(bAccept ? ex | WS_EX_ACCEPTFILES : ex & ~WS_EX_ACCEPTFILES));
}

// The base handlers ignore their parameters and call Default, which takes none. An override that
// passes altered values to its base version therefore does not change what Default works with.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
// Where a message has a result, Default's answer is cast to the handler's type and returned; an
// override that calls the base should return that value or its own.
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
int CWnd::OnVKeyToItem(UINT, CListBox*, UINT) { return static_cast<int>(Default()); }
int CWnd::OnCharToItem(UINT, CListBox*, UINT) { return static_cast<int>(Default()); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
// The brush comes from Default; an override returns its own brush, which must stay alive while the
// control uses it for painting.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
BOOL CWnd::OnQueryEndSession() { return static_cast<BOOL>(Default()); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnSysColorChange() { Default(); }

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static CStringList names;   // the names handed out stay valid to the end
    char name[96];
    // The name is made from the four arguments, so equal arguments share one class. With 8 hex
    // digits for the style and 18 characters per handle it reaches 74 characters, which fits the
    // buffer.
    std::snprintf(name, sizeof name, "ClassLib:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                  static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    POSITION pos = names.Find(name);
    if (pos)
        return names.GetAt(pos);
    HINSTANCE inst = AfxGetInstanceHandle();
    WNDCLASSA wc;
    // The class can exist without being in the list, so Windows is asked before registering.
    if (!::GetClassInfoA(inst, name, &wc)) {
        wc = WNDCLASSA();
        wc.style = nClassStyle;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = inst;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.hIcon = hIcon;
        wc.lpszClassName = name;
        // A failed registration is not put in the list, so a later call with the same arguments
        // tries again.
        if (!::RegisterClassA(&wc))
            return nullptr;
    }
    // Returns the list's own string; the local buffer ends with this call. Nothing is removed from
    // the list, which keeps the pointer usable.
    return names.GetAt(names.AddTail(name));
}
