// Command routing through the chained message maps, and CCmdUI on menus and controls.
#include "CCmdTarget.h"

#include "CMenu.h"
#include "CWinApp.h"
#include "CWnd.h"

// Finds handlers by walking an object's message map and then its base classes' maps, so the most
// derived entry wins. FindMessageEntry looks up window messages, while OnCmdMsg looks up commands,
// notifications and updates and also calls the handler. CCmdUI::DoUpdate sends itself through
// OnCmdMsg as the extra argument; the update handler then calls back into Enable, SetCheck or
// SetText, which act on a menu item or on a control. m_bEnableChanged and m_bContinueRouting carry
// the handler's decisions back.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The root of the chain: no entries but the end mark, and a null base function that stops the
    // walks.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};
    static const AFX_MSGMAP messageMap = {nullptr, &entries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; e++) {
            if (e->pRegistered) {
                // A registered message gets its number at run time, so the entry holds a pointer
                // that is read at each lookup. Zero is refused, so a variable not yet filled in
                // matches nothing.
                if (*e->pRegistered == nMessage && nMessage != 0)
                    return e;
            } else if (e->nMessage == nMessage && e->nMessage != WM_COMMAND) {
                return e;
            }
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // CN_UPDATE_COMMAND_UI is -1; the cast gives 0xFFFFFFFF, the same value the map macros store
    // in nCode.
    UINT code = static_cast<UINT>(nCode);
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; e++) {
            if (e->nMessage != WM_COMMAND || e->pRegistered || e->nCode != code || nID < e->nID ||
                nID > e->nLastID)
                continue;
            // A query stops here: the handler is reported but not run.
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->pmf = e->pfn;
                return TRUE;
            }
            if (e->nSig == AfxSig_cmdui) {
                CCmdUI* pCmdUI = static_cast<CCmdUI*>(pExtra);
                // Cleared before the call so that a set flag can come from this handler alone. If
                // it calls ContinueRouting the result is FALSE and the caller may try another
                // target; the base maps are not searched further.
                pCmdUI->m_bContinueRouting = FALSE;
                (this->*AfxHandlerAs<void (CCmdTarget::*)(CCmdUI*)>(e->pfn))(pCmdUI);
                return !pCmdUI->m_bContinueRouting;
            }
            (this->*e->pfn)();
            return TRUE;
        }
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(0);
}

CCmdUI::CCmdUI()
    : m_nID(0), m_nIndex(0), m_pMenu(nullptr), m_pSubMenu(nullptr), m_pOther(nullptr),
      m_bEnableChanged(FALSE), m_bContinueRouting(FALSE), m_nIndexMax(0)
{
}

void CCmdUI::Enable(BOOL bOn)
{
    // An item that opens a submenu keeps its state, yet the call still counts as a decision below.
    if (m_pMenu) {
        if (!m_pSubMenu)
            ::EnableMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
    } else if (m_pOther) {
        // Most idle passes change nothing: leave a control alone that already agrees.
        HWND h = m_pOther->m_hWnd;
        // The negations reduce both BOOLs to 0 or 1 before they are compared.
        if (!::IsWindowEnabled(h) != !bOn) {
            // A control that loses its enabled state must not keep the focus.
            if (!bOn && ::GetFocus() == h)
                ::SendMessageA(::GetParent(h), WM_NEXTDLGCTL, 0, FALSE);
            ::EnableWindow(h, bOn);
        }
    }
    // Set even if nothing changed on screen, since it tells DoUpdate that the handler has decided.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu) {
        if (!m_pSubMenu)
            ::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther) {
        // BM_SETCHECK goes just to controls that describe themselves as buttons.
        if (::SendMessageA(m_pOther->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)
            ::SendMessageA(m_pOther->m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
    }
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(LPCSTR lpszText)
{
    if (m_pMenu) {
        if (m_pSubMenu)
            return;
        UINT state = ::GetMenuState(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION);
        // ModifyMenuA replaces the item's state, so the grey, check and break flags are read first
        // and passed back in.
        state &= MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK;
        ::ModifyMenuA(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID,
                      lpszText ? lpszText : "");
    } else if (m_pOther) {
        ::SetWindowTextA(m_pOther->m_hWnd, lpszText ? lpszText : "");
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler)
{
    if (m_nID == 0 || !pTarget)
        return TRUE;   // separators and the like
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // A handler that calls SetCheck but not Enable still leaves this choice open. The second
    // OnCmdMsg passes info, so the command is looked up without being run.
    if (bDisableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info = {nullptr, nullptr};
        BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
    return bResult;
}
