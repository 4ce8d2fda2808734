// Child dialogs made from a template, for form views and dialog bars: the template's
// style is made a child's, the window is attached to its object as it is made, and the
// dialog procedure leaves the object's own handlers alone.
#pragma once
#include <windows.h>

class CWnd;

// The window, or NULL when the template is missing or the dialog cannot be made.
HWND AfxCreateChildDialog(CWnd* pWnd, LPCSTR lpszTemplateName, HWND hWndParent, DWORD dwAddStyle);
