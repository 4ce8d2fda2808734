// The document window: the MDI child that shows a browser window's document, its
// scrolling, keys, links and image maps, the keyboard of its form controls, and the
// commands the frame forwards to it.
#ifndef DOCWIN_H
#define DOCWIN_H

#include <stdint.h>

#include <string>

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
// Tab in a form control: the focus to the next control (back while Shift is held),
// brought into view.
void DocWin_FocusNextControl(HWND control);

// The arithmetic and walks under the window, without windows.
// The scroll maxima (at least 0) and the vertical unit that keeps the bar's range
// within 32767.
void DocWin_ScrollMaxima(const Document* document, const RECT* client, int32_t* maxX, int32_t* maxY,
                         int32_t* unitY);
// The position after a scroll-bar code (SB_LINEUP 0 .. SB_BOTTOM 7), clamped to
// 0 .. maximum; the present one for SB_ENDSCROLL and codes above. clientSize is the
// client height (width), thumb is in units of unit.
int32_t DocWin_ScrollTarget(int code, int32_t thumb, int32_t position, int32_t maximum, int32_t clientSize,
                            int32_t unit);

enum { CLICK_NONE = 0, CLICK_FORM_IMAGE, CLICK_ADDRESS, CLICK_NOT_READY, CLICK_NO_AREA };
typedef struct DocWinClick {
    int kind;
    int32_t element;        // -1 for none
    std::string address;    // for CLICK_ADDRESS, whole
} DocWinClick;
// The first linked element in chain order that holds the document point, and what a
// click on it asks for: its href, a map area's href, or the server map's "?x,y".
DocWinClick DocWin_ClickTarget(const Document* document, POINT point);
// The status text for the pointer at the document point: 1 with the text when the
// status bar is to change (the element under the mouse is kept in the document), 0
// when it stays as it is.
int DocWin_StatusText(Document* document, POINT point, std::string* text);
// The pool's text at the offset, cut to the pool.
std::string DocWin_PoolText(const Document* document, int32_t offset, int32_t length);
// 1 when the element's rectangle holds the document point.
int DocWin_Holds(const Element* element, POINT point);
// The document's address (with its fragment); empty without an anchor.
std::string DocWin_Address(const Document* document);
// The element whose control Tab (back: Shift+Tab) moves the focus to; -1 for none.
int32_t DocWin_NextControl(const Document* document, int32_t element, int back);
// The controls with a window and the image buttons of the element's form, counted up
// to two; 0 outside any form, which Enter never submits.
int DocWin_EnterCount(const Document* document, int32_t element);
// 1 when the radio button other is of the group of radio: the same name in the same
// form (outside any form: outside any form too).
int DocWin_SameRadioGroup(const Document* document, int32_t radio, int32_t other);

#endif
