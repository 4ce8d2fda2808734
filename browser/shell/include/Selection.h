// Text selection in a document window: mouse points mapped to text positions, the
// selection ordered and stored in the document, and its highlight inverted where it
// changed.
#ifndef SELECTION_H
#define SELECTION_H

#include <stdint.h>

#include "browser/document/include/Find.h"
#include "BrowserWindow.h"
#include "platform/wintypes/PlatformTypes.h"

enum { SELECTION_TIMER = 43969, SELECTION_TIMER_MS = 150, SELECTION_DRAG_DISTANCE2 = 26 };

// One drag at a time.
typedef struct MouseSelection {
    int buttonDown;
    int dragging;
    POINT anchor;
    POINT last;                     // client coordinates, for the auto-scroll timer
} MouseSelection;

extern MouseSelection gMouseSelection;

TextPosition DocWin_HitTestStart(BrowserWindow* window, const Document* document, POINT point);
TextPosition DocWin_HitTestEnd(BrowserWindow* window, const Document* document, POINT point);
// None when there is no selection.
HRGN DocWin_SelectionRegion(BrowserWindow* window);
void DocWin_SetSelection(BrowserWindow* window, TextPosition a, TextPosition b, int repaint, int dx, int dy);
void DocWin_ClearSelection(BrowserWindow* window);
void DocWin_ScrollTo(BrowserWindow* window, int32_t x, int32_t y);
void DocWin_OnLButtonDown(BrowserWindow* window, POINT point, int shift);
// The drag parts of WM_MOUSEMOVE and WM_LBUTTONUP; the second answers 1 when a drag
// selection ran (the click is no link click).
void DocWin_OnSelectionMove(BrowserWindow* window, POINT point);
int DocWin_OnSelectionEnd(BrowserWindow* window, POINT point);
void DocWin_OnTimer(BrowserWindow* window, UINT timer);

#endif
