// The entries of a window's message map: ON_WM_... for the window messages the programs
// handle, ON_MESSAGE for their own messages and ON_REGISTERED_MESSAGE for registered ones.
// Each handler has the name and arguments its entry expects.
#pragma once
#include "CWnd.h"

// Builds the table rows that tie a window message to a handler method. A row holds the message
// number, a signature tag and the method's address; the zeros and the null fill fields these
// entries do not use. ThisClass must name the class that owns the map, and it must derive from
// CWnd for the cast to compile. The cast makes the compiler check the handler's arguments, but
// nothing here ties the tag to that type, so change the two together. The comma at the end lets
// entries follow one another without separators.
#define AFX_WM_ENTRY_(message, sig, type, memberFxn)                        \
    {message, 0, 0, 0, sig, nullptr,                                       \
     AfxPmsgOf(static_cast<type>(&ThisClass::memberFxn))},

#define ON_MESSAGE(message, memberFxn)                                     \
    AFX_WM_ENTRY_(static_cast<UINT>(message), AfxSig_lwl, LRESULT (CWnd::*)(WPARAM, LPARAM), memberFxn)
// A registered message gets its number at run time, so the row keeps the variable's address and
// leaves the message field 0. The variable must therefore live as long as the map.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                 \
    {0, 0, 0, 0, AfxSig_lwl, &nMessageVariable,                            \
     AfxPmsgOf(static_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn))},

// Windows gives up creating the window if the answer to WM_CREATE is -1.
#define ON_WM_CREATE() AFX_WM_ENTRY_(WM_CREATE, AfxSig_is, int (CWnd::*)(LPCREATESTRUCT), OnCreate)
#define ON_WM_DESTROY() AFX_WM_ENTRY_(WM_DESTROY, AfxSig_vv, void (CWnd::*)(), OnDestroy)
// WM_NCDESTROY comes after WM_DESTROY, when the child windows are already gone, and is normally
// the last message a window gets.
#define ON_WM_NCDESTROY() AFX_WM_ENTRY_(WM_NCDESTROY, AfxSig_vv, void (CWnd::*)(), OnNcDestroy)
#define ON_WM_CLOSE() AFX_WM_ENTRY_(WM_CLOSE, AfxSig_vv, void (CWnd::*)(), OnClose)
#define ON_WM_SIZE() AFX_WM_ENTRY_(WM_SIZE, AfxSig_vwii, void (CWnd::*)(UINT, int, int), OnSize)
#define ON_WM_MOVE() AFX_WM_ENTRY_(WM_MOVE, AfxSig_vii, void (CWnd::*)(int, int), OnMove)
#define ON_WM_PAINT() AFX_WM_ENTRY_(WM_PAINT, AfxSig_vv, void (CWnd::*)(), OnPaint)
// A nonzero answer tells Windows that the background is done.
#define ON_WM_ERASEBKGND() AFX_WM_ENTRY_(WM_ERASEBKGND, AfxSig_bD, BOOL (CWnd::*)(CDC*), OnEraseBkgnd)
#define ON_WM_TIMER() AFX_WM_ENTRY_(WM_TIMER, AfxSig_vw, void (CWnd::*)(UINT_PTR), OnTimer)
// The message names the window that loses the focus, and WM_KILLFOCUS the one that gets it; either
// can be null.
#define ON_WM_SETFOCUS() AFX_WM_ENTRY_(WM_SETFOCUS, AfxSig_vW, void (CWnd::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_WM_ENTRY_(WM_KILLFOCUS, AfxSig_vW, void (CWnd::*)(CWnd*), OnKillFocus)
#define ON_WM_CHAR() AFX_WM_ENTRY_(WM_CHAR, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_KEYDOWN() AFX_WM_ENTRY_(WM_KEYDOWN, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() AFX_WM_ENTRY_(WM_KEYUP, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnKeyUp)
#define ON_WM_SYSKEYDOWN() \
    AFX_WM_ENTRY_(WM_SYSKEYDOWN, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_WM_ENTRY_(WM_SYSKEYUP, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnSysKeyUp)
#define ON_WM_SYSCHAR() AFX_WM_ENTRY_(WM_SYSCHAR, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnSysChar)
// DDX_Radio asks for this code, so a radio button with its own handler must still return
// DLGC_RADIOBUTTON to be counted.
#define ON_WM_GETDLGCODE() AFX_WM_ENTRY_(WM_GETDLGCODE, AfxSig_wv, UINT (CWnd::*)(), OnGetDlgCode)
// The answer is -2 if the handler did everything, -1 for the list box's default action, or the
// index of an item to apply that action to.
#define ON_WM_VKEYTOITEM() \
    AFX_WM_ENTRY_(WM_VKEYTOITEM, AfxSig_iwLw, int (CWnd::*)(UINT, CListBox*, UINT), OnVKeyToItem)
#define ON_WM_CHARTOITEM() \
    AFX_WM_ENTRY_(WM_CHARTOITEM, AfxSig_iwLw, int (CWnd::*)(UINT, CListBox*, UINT), OnCharToItem)
#define ON_WM_LBUTTONDOWN() \
    AFX_WM_ENTRY_(WM_LBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM_ENTRY_(WM_LBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonUp)
// Windows sends double clicks only to windows whose class has CS_DBLCLKS; others get a second
// button-down message.
#define ON_WM_LBUTTONDBLCLK() \
    AFX_WM_ENTRY_(WM_LBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() \
    AFX_WM_ENTRY_(WM_RBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM_ENTRY_(WM_RBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() \
    AFX_WM_ENTRY_(WM_RBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() \
    AFX_WM_ENTRY_(WM_MBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_WM_ENTRY_(WM_MBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMButtonUp)
#define ON_WM_MOUSEMOVE() AFX_WM_ENTRY_(WM_MOUSEMOVE, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMouseMove)
// The message carries a null control handle when the window's own scroll bar moved, and not a
// scroll bar control.
#define ON_WM_HSCROLL() \
    AFX_WM_ENTRY_(WM_HSCROLL, AfxSig_vwwx, void (CWnd::*)(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL() \
    AFX_WM_ENTRY_(WM_VSCROLL, AfxSig_vwwx, void (CWnd::*)(UINT, UINT, CScrollBar*), OnVScroll)
// One entry for all seven WM_CTLCOLOR... messages; nCtlColor is CTLCOLOR_MSGBOX .. CTLCOLOR_STATIC.
#define ON_WM_CTLCOLOR() \
    AFX_WM_ENTRY_(WM_CTLCOLORMSGBOX, AfxSig_hDWw, HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_MENUSELECT() \
    AFX_WM_ENTRY_(WM_MENUSELECT, AfxSig_vwwh, void (CWnd::*)(UINT, UINT, HMENU), OnMenuSelect)
#define ON_WM_INITMENUPOPUP() \
    AFX_WM_ENTRY_(WM_INITMENUPOPUP, AfxSig_vMwb, void (CWnd::*)(CMenu*, UINT, BOOL), OnInitMenuPopup)
// The int is the control's ID, which is 0 when the item belongs to a menu.
#define ON_WM_DRAWITEM() \
    AFX_WM_ENTRY_(WM_DRAWITEM, AfxSig_DrawItem, void (CWnd::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)
// For list and combo boxes with fixed item height this arrives while the control is being created,
// before WM_INITDIALOG.
#define ON_WM_MEASUREITEM() \
    AFX_WM_ENTRY_(WM_MEASUREITEM, AfxSig_MeasureItem, void (CWnd::*)(int, LPMEASUREITEMSTRUCT), OnMeasureItem)
// The answer is -1, 0 or 1, as the first item sorts before, equal to or after the second.
#define ON_WM_COMPAREITEM() \
    AFX_WM_ENTRY_(WM_COMPAREITEM, AfxSig_CompareItem, int (CWnd::*)(int, LPCOMPAREITEMSTRUCT), OnCompareItem)
#define ON_WM_DELETEITEM() \
    AFX_WM_ENTRY_(WM_DELETEITEM, AfxSig_DeleteItem, void (CWnd::*)(int, LPDELETEITEMSTRUCT), OnDeleteItem)
// Sent before the change, so a handler can still alter the position and size in the structure.
#define ON_WM_WINDOWPOSCHANGING() \
    AFX_WM_ENTRY_(WM_WINDOWPOSCHANGING, AfxSig_vPOS, void (CWnd::*)(WINDOWPOS*), OnWindowPosChanging)
// DefWindowProc sends WM_SIZE and WM_MOVE from this message, so a handler that does not pass it on
// stops both.
#define ON_WM_WINDOWPOSCHANGED() \
    AFX_WM_ENTRY_(WM_WINDOWPOSCHANGED, AfxSig_vPOS, void (CWnd::*)(WINDOWPOS*), OnWindowPosChanged)
#define ON_WM_GETMINMAXINFO() \
    AFX_WM_ENTRY_(WM_GETMINMAXINFO, AfxSig_vMMI, void (CWnd::*)(MINMAXINFO*), OnGetMinMaxInfo)
// TRUE ends the search for a cursor, so a parent that returns it decides for its child.
#define ON_WM_SETCURSOR() \
    AFX_WM_ENTRY_(WM_SETCURSOR, AfxSig_bWww, BOOL (CWnd::*)(CWnd*, UINT, UINT), OnSetCursor)
#define ON_WM_ACTIVATE() AFX_WM_ENTRY_(WM_ACTIVATE, AfxSig_vwWb, void (CWnd::*)(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_SHOWWINDOW() AFX_WM_ENTRY_(WM_SHOWWINDOW, AfxSig_vbw, void (CWnd::*)(BOOL, UINT), OnShowWindow)
// Answering FALSE refuses the end of the session; WM_ENDSESSION then reports whether it is really
// ending.
#define ON_WM_QUERYENDSESSION() \
    AFX_WM_ENTRY_(WM_QUERYENDSESSION, AfxSig_bv, BOOL (CWnd::*)(), OnQueryEndSession)
#define ON_WM_ENDSESSION() AFX_WM_ENTRY_(WM_ENDSESSION, AfxSig_vb, void (CWnd::*)(BOOL), OnEndSession)
// Windows uses the low four bits of the command itself, so mask with 0xFFF0 before comparing with
// an SC_ value.
#define ON_WM_SYSCOMMAND() AFX_WM_ENTRY_(WM_SYSCOMMAND, AfxSig_vwl, void (CWnd::*)(UINT, LPARAM), OnSysCommand)
#define ON_WM_SYSCOLORCHANGE() AFX_WM_ENTRY_(WM_SYSCOLORCHANGE, AfxSig_vv, void (CWnd::*)(), OnSysColorChange)
