// CCmdTarget: an object with a message map, a static table per class chained to its base
// class's table, and the routing of commands through those tables; CCmdUI, through which
// update handlers enable, check and name menu items; the library's private messages.
#pragma once
#include <windows.h>

#include <cstring>

#include "platform/classlib/core/ClassCore.h"

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

// The library's private messages lie in 0x0360-0x037F.
#define WM_IDLEUPDATECMDUI 0x0360   // wParam: disable commands without a handler
#define WM_INITIALUPDATE 0x0361
#define WM_SETMESSAGESTRING 0x0362   // wParam: string id, or lParam: the text
#define WM_COMMANDHELP 0x0363        // lParam: the help context, 0 for the default

// Command notification codes of OnCmdMsg.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (-1)

typedef void (CCmdTarget::*AFX_PMSG)();

// Handlers of every kind share one table column. These carry a member function pointer
// into it and back bit for bit, so the round trip gives the original handler.
template <class F>
AFX_PMSG AfxPmsgOf(F f)
{
    static_assert(sizeof(F) == sizeof(AFX_PMSG), "one kind of member function pointer");
    AFX_PMSG p;
    std::memcpy(&p, &f, sizeof p);
    return p;
}

template <class F>
F AfxHandlerAs(AFX_PMSG p)
{
    static_assert(sizeof(F) == sizeof(AFX_PMSG), "one kind of member function pointer");
    F f;
    std::memcpy(&f, &p, sizeof f);
    return f;
}

// How a handler is called: the Win32 message is unpacked into its arguments.
enum AfxSig {
    AfxSig_end = 0,
    AfxSig_vv,            // void ()
    AfxSig_cmdui,         // void (CCmdUI*)
    AfxSig_lwl,           // LRESULT (WPARAM, LPARAM)
    AfxSig_is,            // int (LPCREATESTRUCT)
    AfxSig_vwii,          // void (UINT, int, int)
    AfxSig_vii,           // void (int, int)
    AfxSig_vw,            // void (UINT)
    AfxSig_vW,            // void (CWnd*)
    AfxSig_vwww,          // void (UINT, UINT, UINT)
    AfxSig_wv,            // UINT ()
    AfxSig_iwLw,          // int (UINT, CListBox*, UINT)
    AfxSig_vwp,           // void (UINT, CPoint)
    AfxSig_vwwx,          // void (UINT, UINT, CScrollBar*)
    AfxSig_hDWw,          // HBRUSH (CDC*, CWnd*, UINT)
    AfxSig_vwwh,          // void (UINT, UINT, HMENU)
    AfxSig_vMwb,          // void (CMenu*, UINT, BOOL)
    AfxSig_DrawItem,      // void (int, LPDRAWITEMSTRUCT)
    AfxSig_MeasureItem,   // void (int, LPMEASUREITEMSTRUCT)
    AfxSig_CompareItem,   // int (int, LPCOMPAREITEMSTRUCT)
    AfxSig_DeleteItem,    // void (int, LPDELETEITEMSTRUCT)
    AfxSig_vPOS,          // void (WINDOWPOS*)
    AfxSig_vMMI,          // void (MINMAXINFO*)
    AfxSig_bD,            // BOOL (CDC*)
    AfxSig_bWww,          // BOOL (CWnd*, UINT, UINT)
    AfxSig_vwWb,          // void (UINT, CWnd*, BOOL)
    AfxSig_vbw,           // void (BOOL, UINT)
    AfxSig_bv,            // BOOL ()
    AfxSig_vb,            // void (BOOL)
    AfxSig_vwl,           // void (UINT, LPARAM)
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;          // WM_COMMAND for commands and notifications
    UINT nCode;             // notification code, CN_COMMAND or CN_UPDATE_COMMAND_UI
    UINT nID;               // command or control id (first of a range)
    UINT nLastID;
    UINT nSig;              // AfxSig
    const UINT* pRegistered;   // a registered message's number, else NULL
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// What OnCmdMsg gives back when asked only whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() {}

    // Runs the handler of a command (nCode CN_COMMAND or a notification code) or update
    // (CN_UPDATE_COMMAND_UI, pExtra the CCmdUI); with pHandlerInfo only says whether one
    // exists. This object's own map only: windows add the application behind it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // The first entry of this object's maps for the message, or NULL.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

class CCmdUI {
public:
    CCmdUI();
    virtual ~CCmdUI() {}

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);   // 0 off, 1 on, 2 indeterminate
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // The update handler when there is one; otherwise, with bDisableIfNoHandler, enabled
    // exactly when a command handler exists. TRUE when an update handler ran.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler);

    UINT m_nID;
    UINT m_nIndex;      // position in the menu
    CMenu* m_pMenu;     // the menu being updated, or NULL
    CMenu* m_pSubMenu;
    CWnd* m_pOther;     // a control being updated, or NULL
    BOOL m_bEnableChanged;
    BOOL m_bContinueRouting;
    UINT m_nIndexMax;
};

#define DECLARE_MESSAGE_MAP()                                  \
protected:                                                     \
    static const AFX_MSGMAP* GetThisMessageMap();              \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                 \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                            \
    {                                                                          \
        typedef theClass ThisClass;                                            \
        typedef baseClass TheBaseClass;                                        \
        static_cast<void>(sizeof(ThisClass));                                  \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                      \
        {0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};                           \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
        return &messageMap;                                                    \
    }

#define ON_COMMAND(id, memberFxn)                                              \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_vv, nullptr, \
     static_cast<AFX_PMSG>(&ThisClass::memberFxn)},

#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                    \
    {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(id), \
     static_cast<UINT>(id), AfxSig_cmdui, nullptr,                             \
     AfxPmsgOf(static_cast<void (CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn))},

#define ON_CONTROL(wNotifyCode, id, memberFxn)                                 \
    {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), \
     AfxSig_vv, nullptr, static_cast<AFX_PMSG>(&ThisClass::memberFxn)},

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
