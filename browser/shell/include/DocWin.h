// The document window: the MDI child that shows a browser window's document, its
// scrolling, keys, links and image maps, the keyboard of its form controls, and the
// commands the frame forwards to it.
#ifndef DOCWIN_H
#define DOCWIN_H

#include <stdint.h>

#include "BrowserWindow.h"
#include "platform/wintypes/PlatformTypes.h"

#define DOCWIN_CLASS_FORMAT "%s_HTML"

int DocWin_RegisterClass(void);
int DocWin_Create(BrowserWindow* window);
LRESULT CALLBACK DocWin_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void HTML_OnCommand(HWND window, int id, HWND control, int notification);
// (0, 0, outer width - 20, outer height).
void DocWin_GetLayoutRect(BrowserWindow* window, RECT* out);
void DocWin_ScrollToElement(BrowserWindow* window, int32_t element);
void DocWin_UpdateScrollRanges(BrowserWindow* window);
void DocWin_Invalidate(BrowserWindow* window);
void DocWin_MoveControls(BrowserWindow* window);
void DocWin_EnsureVisible(BrowserWindow* window, int32_t element);
void DocWin_OnInitMenu(HWND window, HMENU menu);
void DocWin_SubclassEdit(HWND control);
void DocWin_SubclassButton(HWND control);
void DocWin_SubclassList(HWND control);
void DocWin_SubclassCombo(HWND control);

#endif
