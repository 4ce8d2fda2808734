// The window procedure of every library window: the hook that attaches a window to its
// object while it is created, the dispatch of a message through the object's map with
// the Win32 arguments unpacked, and the guard that keeps exceptions out of Windows.
#include <exception>

#include "CDC.h"
#include "CMenu.h"
#include "Controls.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "Report.h"

namespace {

// Joins window messages to C++ objects. A creator calls AfxHookWindowCreate, makes the window and
// calls AfxUnhookWindowCreate; in between, the CBT hook points the new window at AfxWndProc and
// attaches the pending object. From then on AfxWndProc finds the object, AfxCallWndProc records
// the message and catches exceptions, and WindowProc tries OnWndMsg before the procedure the
// window had earlier. WM_COMMAND branches off through OnCommand to OnCmdMsg. WM_NCDESTROY ends the
// link in AfterNcDestroy.
const char kSuperProp[] = "ClassLib.Super";

// The message being handled: AfxCallWndProc sets and restores it, Default replays it.
// AfxGetCurrentMessage hands out this same storage, so what its pointer shows changes while a
// nested message runs.
MSG& CurrentMessage()
{
    static MSG current = {};
    return current;
}

// Nested creations share one Windows hook; depth counts them, and the hook is removed when it
// returns to 0.
struct CreateHook {
    CWnd* pending = nullptr;   // the object the next window belongs to
    HHOOK hook = nullptr;
    int depth = 0;
};

CreateHook& Hook()
{
    static CreateHook hook;
    return hook;
}

// Windows that the system makes for a thread by itself must not take the object.
bool IsSystemHelperWindow(const CBT_CREATEWNDA* create)
{
    LPCSTR cls = create->lpcs->lpszClass;
    // A class given as an atom is a number in a pointer's place; comparing it as text would read
    // from a meaningless address.
    if (!cls || IS_INTRESOURCE(cls))
        return false;
    return lstrcmpiA(cls, "IME") == 0 || lstrcmpiA(cls, "MSCTFIME UI") == 0;
}

// F must match the entry's nSig, because the generic pointer does not tell which parameters the
// handler takes.
template <class F>
F As(AFX_PMSG pfn)
{
    return AfxHandlerAs<F>(pfn);
}

}  // namespace

const MSG* AfxGetCurrentMessage() { return &CurrentMessage(); }

LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    CreateHook& h = Hook();
    // HCBT_CREATEWND comes before the window receives WM_NCCREATE, so swapping the procedure here
    // lets the object see its creation messages.
    if (code == HCBT_CREATEWND && h.pending &&
        !IsSystemHelperWindow(reinterpret_cast<CBT_CREATEWNDA*>(lParam))) {
        CWnd* pWnd = h.pending;
        // Cleared at once, so that a child window created while this one is still being made
        // cannot take the same object.
        h.pending = nullptr;
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        WNDPROC previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
        pWnd->AttachSubclassed(hWnd, previous);
    }
    return ::CallNextHookEx(h.hook, code, wParam, lParam);
}

void AfxHookWindowCreate(CWnd* pWnd)
{
    CreateHook& h = Hook();
    // Only the outermost call installs the hook, and for this thread alone. A child made in its
    // parent's WM_CREATE handler raises depth from 1 to 2 and reuses it.
    if (h.depth++ == 0)
        h.hook = ::SetWindowsHookExA(WH_CBT, AfxCbtFilterHook, nullptr, ::GetCurrentThreadId());
    // One slot is enough for nesting: the outer window has taken its object before its WM_CREATE
    // handler can create another.
    h.pending = pWnd;
}

void AfxUnhookWindowCreate()
{
    CreateHook& h = Hook();
    h.pending = nullptr;   // a creation that failed before its first message
    // A call without a matching AfxHookWindowCreate leaves depth at 0. The hook may be null here
    // if Windows refused to install it.
    if (h.depth > 0 && --h.depth == 0 && h.hook) {
        ::UnhookWindowsHookEx(h.hook);
        h.hook = nullptr;
    }
}

void CWnd::AttachSubclassed(HWND hWnd, WNDPROC previous)
{
    Attach(hWnd);
    // The earlier procedure is kept twice: the member serves DefWindowProc while the object is
    // attached, the window property serves AfxWndProc when no object is found for the handle.
    m_pfnSuper = previous;
    ::SetPropA(hWnd, kSuperProp, reinterpret_cast<HANDLE>(previous));
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd) {
        // Detached, or its object is gone: the procedure it had before us.
        WNDPROC previous = reinterpret_cast<WNDPROC>(::GetPropA(hWnd, kSuperProp));
        // The second test keeps the procedure from calling itself without end.
        if (previous && previous != AfxWndProc)
            return ::CallWindowProcA(previous, hWnd, message, wParam, lParam);
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    }
    return AfxCallWndProc(pWnd, hWnd, message, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // A handler that sends a message comes back in here before it has finished. The outer message
    // waits in this local and is put back at the end; otherwise a later call of Default would
    // replay the inner one.
    MSG saved = CurrentMessage();
    MSG& current = CurrentMessage();
    current = MSG();
    current.hwnd = hWnd;
    current.message = nMsg;
    current.wParam = wParam;
    current.lParam = lParam;
    LRESULT result = 0;
    bool failed = false;
    try {
        result = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (CException* e) {
        failed = true;
        AfxReportException(e);
        // AfxReportException does not take ownership, so the exception is deleted here, after its
        // text has been shown.
        e->Delete();
    } catch (const std::exception& e) {
        failed = true;
        AfxReportUnknownException(e.what());
    } catch (...) {
        failed = true;
        AfxReportUnknownException(nullptr);
    }
    if (failed) {
        // WM_CREATE needs -1 because 0 means success there; for WM_NCCREATE the plain 0 already
        // refuses the window.
        result = nMsg == WM_CREATE ? -1 : 0;   // a window whose creation failed is not made
        if (nMsg == WM_PAINT)
            ::ValidateRect(hWnd, nullptr);     // or the failure repeats with every repaint
    }
    // The map is asked again because a handler may have detached the object meanwhile; the
    // comparison uses only the pointer's value. AfterNcDestroy may end in an override that deletes
    // the object, so pWnd is not used after it.
    if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd)
        pWnd->AfterNcDestroy();
    CurrentMessage() = saved;
    return result;
}

void CWnd::AfterNcDestroy()
{
    HWND hWnd = m_hWnd;
    ::RemovePropA(hWnd, kSuperProp);
    // Handle, property and earlier procedure are all let go before PostNcDestroy runs, since an
    // override may delete the object there. No member is touched after that call.
    Detach();
    m_pfnSuper = nullptr;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // The program ends with its main window.
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    // AfxCallWndProc calls this after its own try block has ended, so exceptions from the override
    // have to be caught here.
    try {
        PostNcDestroy();
    } catch (CException* e) {
        AfxReportException(e);
        e->Delete();
    } catch (...) {
        AfxReportUnknownException(nullptr);
    }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // For a subclassed system control this is the control's own behaviour, such as the typing in
    // an edit box.
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Replays the message as it arrived, even if the handler has changed its own copies of the
// arguments.
LRESULT CWnd::Default()
{
    const MSG& m = CurrentMessage();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        // FALSE leaves pResult untouched and sends the command on to DefWindowProc.
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message);
    UINT nCtlColor = 0;
    // An entry for the exact message was looked up first and wins. Otherwise WM_CTLCOLORSTATIC,
    // 0x0138, less WM_CTLCOLORMSGBOX, 0x0132, tells the shared handler 6.
    if (!e && message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // One handler serves the seven colour messages; it learns which one by its number.
        e = FindMessageEntry(WM_CTLCOLORMSGBOX);
        nCtlColor = message - WM_CTLCOLORMSGBOX;
    }
    if (!e)
        return FALSE;

    LRESULT r = 0;
    AFX_PMSG pfn = e->pfn;
    // The casts to short keep the sign of coordinates left of or above the origin: a low word of
    // 0xFFFF becomes -1, not 65535.
    CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    // The signature decides how the arguments are unpacked, so each case must agree with the
    // handler type it casts to. Void handlers leave r at 0 unless their case sets it.
    switch (e->nSig) {
    case AfxSig_vv:
        (this->*As<void (CWnd::*)()>(pfn))();
        break;
    case AfxSig_lwl:
        r = (this->*As<LRESULT (CWnd::*)(WPARAM, LPARAM)>(pfn))(wParam, lParam);
        break;
    case AfxSig_is:
        r = (this->*As<int (CWnd::*)(LPCREATESTRUCT)>(pfn))(reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    // These words stay unsigned, unlike those of AfxSig_vii: 40000 arrives as 40000 and not as a
    // negative number.
    case AfxSig_vwii:
        (this->*As<void (CWnd::*)(UINT, int, int)>(pfn))(static_cast<UINT>(wParam), LOWORD(lParam),
                                                         HIWORD(lParam));
        break;
    case AfxSig_vii:
        (this->*As<void (CWnd::*)(int, int)>(pfn))(point.x, point.y);
        break;
    case AfxSig_vw:
        (this->*As<void (CWnd::*)(UINT_PTR)>(pfn))(static_cast<UINT_PTR>(wParam));
        break;
    case AfxSig_vW:
        (this->*As<void (CWnd::*)(CWnd*)>(pfn))(FromHandle(reinterpret_cast<HWND>(wParam)));
        break;
    case AfxSig_vwww:
        (this->*As<void (CWnd::*)(UINT, UINT, UINT)>(pfn))(static_cast<UINT>(wParam), LOWORD(lParam),
                                                           HIWORD(lParam));
        break;
    case AfxSig_wv:
        r = (this->*As<UINT (CWnd::*)()>(pfn))();
        break;
    // The layout of WM_VKEYTOITEM: the key in the low word of wParam, the caret's index in the
    // high word and the list box in lParam.
    case AfxSig_iwLw:
        r = (this->*As<int (CWnd::*)(UINT, CListBox*, UINT)>(pfn))(
            LOWORD(wParam), static_cast<CListBox*>(FromHandle(reinterpret_cast<HWND>(lParam))),
            HIWORD(wParam));
        break;
    case AfxSig_vwp:
        (this->*As<void (CWnd::*)(UINT, CPoint)>(pfn))(static_cast<UINT>(wParam), point);
        break;
    // The scroll position travels in the high word of wParam, so no more than 65535 reaches the
    // handler.
    case AfxSig_vwwx:
        (this->*As<void (CWnd::*)(UINT, UINT, CScrollBar*)>(pfn))(
            LOWORD(wParam), HIWORD(wParam),
            static_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
        break;
    case AfxSig_hDWw:
        r = reinterpret_cast<LRESULT>((this->*As<HBRUSH (CWnd::*)(CDC*, CWnd*, UINT)>(pfn))(
            CDC::FromHandle(reinterpret_cast<HDC>(wParam)), FromHandle(reinterpret_cast<HWND>(lParam)),
            nCtlColor));
        break;
    case AfxSig_vwwh:
        (this->*As<void (CWnd::*)(UINT, UINT, HMENU)>(pfn))(LOWORD(wParam), HIWORD(wParam),
                                                            reinterpret_cast<HMENU>(lParam));
        break;
    case AfxSig_vMwb:
        (this->*As<void (CWnd::*)(CMenu*, UINT, BOOL)>(pfn))(
            CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_DrawItem:
        (this->*As<void (CWnd::*)(int, LPDRAWITEMSTRUCT)>(pfn))(static_cast<int>(wParam),
                                                                reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        // The handler returns nothing, so TRUE is supplied here to tell the sender that the
        // message was processed.
        r = TRUE;
        break;
    case AfxSig_MeasureItem:
        (this->*As<void (CWnd::*)(int, LPMEASUREITEMSTRUCT)>(pfn))(
            static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        r = TRUE;
        break;
    case AfxSig_CompareItem:
        // Here the handler's own value goes back, since the sender sorts by it.
        r = (this->*As<int (CWnd::*)(int, LPCOMPAREITEMSTRUCT)>(pfn))(
            static_cast<int>(wParam), reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        break;
    case AfxSig_DeleteItem:
        (this->*As<void (CWnd::*)(int, LPDELETEITEMSTRUCT)>(pfn))(
            static_cast<int>(wParam), reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        r = TRUE;
        break;
    case AfxSig_vPOS:
        (this->*As<void (CWnd::*)(WINDOWPOS*)>(pfn))(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case AfxSig_vMMI:
        (this->*As<void (CWnd::*)(MINMAXINFO*)>(pfn))(reinterpret_cast<MINMAXINFO*>(lParam));
        break;
    case AfxSig_bD:
        r = (this->*As<BOOL (CWnd::*)(CDC*)>(pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        break;
    case AfxSig_bWww:
        r = (this->*As<BOOL (CWnd::*)(CWnd*, UINT, UINT)>(pfn))(FromHandle(reinterpret_cast<HWND>(wParam)),
                                                                LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vwWb:
        (this->*As<void (CWnd::*)(UINT, CWnd*, BOOL)>(pfn))(
            LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
        break;
    case AfxSig_vbw:
        (this->*As<void (CWnd::*)(BOOL, UINT)>(pfn))(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        break;
    case AfxSig_bv:
        r = (this->*As<BOOL (CWnd::*)()>(pfn))();
        break;
    case AfxSig_vb:
        (this->*As<void (CWnd::*)(BOOL)>(pfn))(static_cast<BOOL>(wParam));
        break;
    case AfxSig_vwl:
        (this->*As<void (CWnd::*)(UINT, LPARAM)>(pfn))(static_cast<UINT>(wParam), lParam);
        break;
    // An entry with an unknown signature counts as no handler, so the message still gets its
    // default processing.
    default:
        return FALSE;
    }
    *pResult = r;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    // A menu item gives 0 here and an accelerator 1; both are replaced by CN_COMMAND below, so one
    // map entry serves both. A control's notification code is passed on as it is.
    int nCode = HIWORD(wParam);
    if (!hWndCtrl) {
        // A menu item or an accelerator: a command its update handler disables does not run.
        nCode = CN_COMMAND;
        // Poses as a menu item for the update handler: Enable is recorded, check marks and texts
        // go nowhere. It starts enabled, so a command without an update handler still runs.
        struct ProbeCmdUI : CCmdUI {
            BOOL enabled = TRUE;
            void Enable(BOOL bOn) override { enabled = bOn; m_bEnableChanged = TRUE; }
            void SetCheck(int) override {}
            void SetText(LPCSTR) override {}
        } probe;
        probe.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        // TRUE marks the disabled command as handled, which keeps it from the default procedure.
        if (!probe.enabled)
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The window's map comes before the application's. The probe in OnCommand takes the same
    // route, so an application's update handler can disable a command the window handles.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
