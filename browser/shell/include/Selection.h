// Text selection in a document window: mouse points mapped to text positions, the
// selection ordered and stored in the document, and its highlight inverted where it
// changed.
#ifndef SELECTION_H
#define SELECTION_H

#include <stdint.h>

#include <vector>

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

// The arithmetic under the calls above, without windows; text is measured on the DC
// through the font seam with each run's own font.
// The width of the first `length` characters of a text element (cut to its text).
int32_t Selection_PrefixWidth(HDC dc, const Document* document, int32_t element, int32_t length);
// The document point of a position: its run's left edge plus its prefix, and the
// run's baseline.
POINT Selection_PositionPoint(HDC dc, const Document* document, TextPosition position);
// Orders two positions (same element: by offset; else chain order); 1 when a is the start.
int Selection_Order(const Document* document, TextPosition a, TextPosition b, TextPosition* start,
                    TextPosition* end);
// The selected runs that meet the client area moved by the scroll position, cut to
// their selected characters, in client coordinates and clipped to the client.
void Selection_Rectangles(HDC dc, const Document* document, int32_t scrollX, int32_t scrollY, const RECT* client,
                          std::vector<RECT>* out);
// 1 once the pointer is far enough from the press for a drag.
int Selection_DragStarts(POINT press, POINT now);
// Clamps a client point into the client and answers the auto-scroll toward where it
// was outside: one eighth of the client width or height.
void Selection_ClampToClient(const RECT* client, POINT* point, int32_t* dx, int32_t* dy);
// 1 when the document point lies before the anchor: above its run, or in the run's
// band and left of the anchor's x.
int Selection_BeforeAnchor(const Document* document, TextPosition anchor, int32_t anchorX, POINT point);

#endif
