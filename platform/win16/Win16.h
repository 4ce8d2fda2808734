// What a 16-bit Windows program expects of messages and the system, on Win32: command
// packing, the colour message, menu-select and scroll-thumb fields, the previous
// instance, and the font file found on the search path.
#pragma once
#include <windows.h>

// WM_COMMAND: id and notification in wParam (Win32 packs both there).
inline WPARAM Win16_CommandWParam(WORD id, WORD notification) { return MAKEWPARAM(id, notification); }
inline WORD Win16_CommandId(WPARAM wParam) { return LOWORD(wParam); }
inline WORD Win16_CommandNotification(WPARAM wParam) { return HIWORD(wParam); }

// WM_CTLCOLOR of a 16-bit program: any of the Win32 WM_CTLCOLOR* messages.
bool Win16_IsCtlColor(UINT message);
// WM_MENUSELECT: a menu is open unless the flags are 0xFFFF and the menu is null.
inline bool Win16_MenuOpen(WPARAM wParam, LPARAM lParam) { return !(HIWORD(wParam) == 0xFFFF && lParam == 0); }
inline WORD Win16_MenuItem(WPARAM wParam) { return LOWORD(wParam); }
// WM_HSCROLL / WM_VSCROLL: the code in the low word, the thumb in the high word.
inline int Win16_ScrollCode(WPARAM wParam) { return LOWORD(wParam); }
inline int Win16_ScrollThumb(WPARAM wParam) { return static_cast<short>(HIWORD(wParam)); }

// The previous instance of a program: a named mutex held for the program's life. True
// when another instance holds it already.
bool Win16_PreviousInstance(const char* name);
// The full path of a file on the search path (the program's directory first); false
// when it is nowhere.
bool Win16_SearchPath(const char* file, char* out, DWORD size);
