// The document window's core: the MDI child of a browser window, its creation,
// painting, closing and activation, and the scrolling the document engine asks for.
// Its scrolling, keys, links, image maps and right-click image loading are here; its
// commands, menu and the form controls' keys are in DocWinCommands.cpp.
#include <windows.h>

#include <stdio.h>

#include <string>

#include "browser/document/include/Form.h"
#include "browser/document/include/Image.h"
#include "browser/document/include/ImageMap.h"
#include "browser/document/include/Painter.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/include/App.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/include/DocWin.h"
#include "browser/shell/include/Frame.h"
#include "browser/shell/include/Print.h"
#include "browser/shell/include/Selection.h"
#include "browser/shell/Preferences.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/HTTP.h"
#include "generic/shared/win32/HTWindow.h"

namespace {

enum { STRING_CANNOT_CREATE_MDI = 65284, MESSAGE_LOAD_IMAGE_FIRST = 20 };

// The activation during WM_MDICREATE is not the user's: DocWin_Create activates after.
HWND gCreating = nullptr;
// Nonzero only while DocWin_Create sends WM_MDICREATE. It lets on_create record the new handle in
// gCreating before the activation message arrives, which is before the send returns that handle.
int gCreatingNow = 0;

// Registration and creation both build the name here, because WM_MDICREATE finds the class only if
// the two strings match.
void class_name(char* out, size_t size) { snprintf(out, size, DOCWIN_CLASS_FORMAT, gProductName); }

// The pointer lives in the window's extra bytes and is null until on_create stores it. Messages
// that Windows sends before WM_CREATE therefore see null, and handlers must allow for that.
BrowserWindow* browser_of(HWND window) { return reinterpret_cast<BrowserWindow*>(GetWindowLongPtrA(window, 0)); }

Document* document_of(BrowserWindow* window) { return window ? window->currentDocument : nullptr; }

// A null document fails too, as does a negative index, so loops over the next links can use this
// as their end test.
bool valid_element(const Document* d, int32_t element) { return d && element >= 0 && element < d->elementCount; }

int32_t clamp(int32_t value, int32_t maximum) { return value < 0 ? 0 : value > maximum ? maximum : value; }

// Never returns less than 1, as callers divide by it; a unit of 0 would otherwise stop the
// program.
int32_t unit_of(const Document* d) { return d->scrollUnitY > 0 ? d->scrollUnitY : 1; }

// The vertical bar counts in scroll units and the horizontal one in pixels, matching the ranges
// DocWin_UpdateScrollRanges sets. With a unit of 16, a scrollY of 240 puts the vertical thumb at
// 15.
void set_thumbs(BrowserWindow* window, const Document* d) {
    SetScrollPos(window->window, SB_VERT, window->scrollY / unit_of(d), TRUE);
    SetScrollPos(window->window, SB_HORZ, window->scrollX, TRUE);
}

// The range test relies on the order of the element constants: one inserted between ELE_EDIT and
// ELE_TEXTAREA would count as a control as well.
bool has_control(const Element& e) {
    return (e.type >= ELE_EDIT && e.type <= ELE_TEXTAREA) || e.type == ELE_MULTILIST;
}

void draw(HWND window, BrowserWindow* b) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even without a browser window. Without them the update region
    // would stay and WM_PAINT would keep coming.
    HDC dc = BeginPaint(window, &ps);
    if (b) {
        b->dc = dc;
        RECT layout;
        DocWin_GetLayoutRect(b, &layout);
        Painter_DrawDocument(b, &layout, 0, -1, -1, 0, 1);
    }
    EndPaint(window, &ps);
}

// Mouse positions are signed client coordinates; the document's are those plus the scroll.
POINT document_point(BrowserWindow* b, LPARAM lParam) {
    // LOWORD and HIWORD are unsigned, so the casts restore the sign. A pointer 5 pixels left of
    // the client area arrives as 65531, becomes -5, and with a scrollX of 40 gives 35.
    POINT p = {static_cast<int16_t>(LOWORD(lParam)) + b->scrollX, static_cast<int16_t>(HIWORD(lParam)) + b->scrollY};
    return p;
}

// The selection routines are given these unscrolled points; links, forms and images are looked up
// with document_point.
POINT client_point(LPARAM lParam) {
    POINT p = {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    return p;
}

bool key_down(int key) { return (GetKeyState(key) & 0x8000) != 0; }

void on_scroll(BrowserWindow* b, int bar, int code, int thumb) {
    Document* d = document_of(b);
    if (!d || !b->window) return;
    bool vertical = bar == SB_VERT;
    if (vertical) {
        HWND focus = GetFocus();
        char kind[16] = "";
        // An open drop-down list is a separate popup that ScrollWindow does not move, so it is
        // closed before the page shifts under it.
        if (focus && GetClassNameA(focus, kind, sizeof kind) && lstrcmpiA(kind, "COMBOBOX") == 0)
            SendMessageA(focus, CB_SHOWDROPDOWN, FALSE, 0);
    }
    RECT client;
    GetClientRect(b->window, &client);
    int32_t size = vertical ? client.bottom - client.top : client.right - client.left;
    // A reference, so that the assignment below updates scrollX or scrollY in the browser window
    // itself.
    int32_t& position = vertical ? b->scrollY : b->scrollX;
    int32_t target = DocWin_ScrollTarget(code, thumb, position, vertical ? d->scrollMaxY : d->scrollMaxX, size,
                                         vertical ? unit_of(d) : 1);
    int32_t moved = target - position;
    if (!moved) return;
    position = target;
    set_thumbs(b, d);
    // The content moves against the scroll: 48 pixels down the document shifts the picture by -48.
    // With a null rectangle ScrollWindow moves child windows too, so the form controls follow
    // without DocWin_MoveControls.
    ScrollWindow(b->window, vertical ? 0 : -moved, vertical ? -moved : 0, nullptr, nullptr);
    // Paints the uncovered strip at once instead of leaving it until the message queue is empty.
    UpdateWindow(b->window);
}

// Turns keys into scroll bar codes and sends them as WMU_DOCWIN_SCROLL, so keys and the vertical
// bar share on_scroll. Tab moves the focus to the bars instead, and other keys do nothing.
void on_key(HWND window, WPARAM key) {
    int code = -1;
    switch (key) {
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_END: code = SB_BOTTOM; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_UP: code = SB_LINEUP; break;
    case VK_DOWN: code = SB_LINEDOWN; break;
    case VK_TAB:
        if (gFrame.barContainer) SendMessageA(gFrame.barContainer, WMU_BAR_FOCUS_FIRST, 0, 0);
        return;
    default: return;
    }
    SendMessageA(window, WMU_DOCWIN_SCROLL, static_cast<WPARAM>(code), 0);
}

// Alt opens the link in a new window, Ctrl downloads it, and a plain click loads it here. Alt is
// tested first, so it wins when both are held.
void follow(BrowserWindow* b, Document* d, std::string address) {
    std::string referer = DocWin_Address(d);
    gReferer = referer.c_str();
    if (key_down(VK_MENU)) {
        // A bare fragment is joined to the current document's address, as the new window is opened
        // from the address alone: "#notes" becomes that address followed by "#notes".
        if (!address.empty() && address[0] == '#') address = referer + address;
        BrowserWindow_OpenNew(address.c_str());
    } else if (key_down(VK_CONTROL)) {
        BrowserWindow_Download(address.c_str());
    } else {
        BrowserWindow_LoadURL(b, address.c_str(), 1, 0, 0, 0);
    }
    // gReferer points into the local string, which dies on return, so it must be cleared here.
    gReferer = nullptr;
}

// The status text of the link under the pointer.
void on_hover(BrowserWindow* b, LPARAM lParam) {
    std::string text;
    if (DocWin_StatusText(document_of(b), document_point(b, lParam), &text)) BHBar_SetText(text.c_str());
}

// Reached only when DocWin_OnSelectionEnd returned zero for the button release. The point is in
// document coordinates, and the same point goes to Form_Submit for a form image.
void on_click(BrowserWindow* b, LPARAM lParam) {
    Document* d = document_of(b);
    if (!d || d->elementCount <= 0) return;
    POINT p = document_point(b, lParam);
    SetFocus(b->window);
    DocWinClick click = DocWin_ClickTarget(d, p);
    switch (click.kind) {
    case CLICK_NONE: DocWin_ClearSelection(b); break;
    case CLICK_FORM_IMAGE: Form_Submit(b, click.element, &p); break;
    case CLICK_NOT_READY: ERR_Report(MESSAGE_LOAD_IMAGE_FIRST, nullptr, nullptr); break;
    case CLICK_ADDRESS: follow(b, d, click.address); break;
    default: break;
    }
}

// Loads the failed or missing images under the pointer.
void on_right_click(BrowserWindow* b, LPARAM lParam) {
    Document* d = document_of(b);
    if (!d) return;
    POINT p = document_point(b, lParam);
    // The step count bounds the walk, so next links that form a loop end after elementCount
    // elements.
    for (int32_t i = 0, steps = 0; valid_element(d, i) && steps < d->elementCount; i = d->elements[i].next, steps++) {
        Element& e = d->elements[i];
        if ((e.type != ELE_IMAGE && e.type != ELE_FORMIMAGE) || !e.image || !DocWin_Holds(&e, p)) continue;
        if (!(e.image->state & (IMAGE_FAILED | IMAGE_NOT_LOADED))) continue;
        // A cached failure answers at once: marked not loaded, it is fetched again.
        if (e.image->state & IMAGE_FAILED) e.image->state = IMAGE_NOT_LOADED;
        ImageInfo* image = Image_Fetch(b, e.image->address, d->anchor, b->imageRequest, 0);
        if (!Image_IsReady(image)) continue;
        // The map is asked for only once its image is ready, and only if it has not been loaded
        // yet.
        if (e.map && e.map->state == MAP_NOT_LOADED) ImageMap_Fetch(b, e.map);
        // The fetch may have run a pump that changed the window's document.
        if (document_of(b) != d) break;
        d->missingImages = Document_HasMissingImages(d);
        d->needsRelayout = 1;
        DocWin_Invalidate(b);
    }
    // A window destroyed during a fetch has had its handle cleared by WM_DESTROY, hence the test.
    if (b->window) SetFocus(b->window);
}

// DocWin_Create puts the browser window in the MDI structure's lParam, and the MDI client passes
// that structure on as lpCreateParams. Storing the pointer in the extra bytes is what makes
// browser_of work for later messages.
void on_create(HWND window, LPARAM lParam) {
    const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    const MDICREATESTRUCTA* mdi = static_cast<const MDICREATESTRUCTA*>(create->lpCreateParams);
    BrowserWindow* b = mdi ? reinterpret_cast<BrowserWindow*>(mdi->lParam) : nullptr;
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(b));
    if (gCreatingNow) gCreating = window;
    if (!b) return;
    b->window = window;
    b->dc = GetDC(window);   // CS_OWNDC: it stays the window's
    b->menus = &gMenuDescriptor;
}

}  // namespace

int DocWin_RegisterClass(void) {
    char name[64];
    class_name(name, sizeof name);
    WNDCLASSA c = {};
    c.style = CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = DocWin_WndProc;
    // Room for the one pointer that browser_of reads at offset 0.
    c.cbWndExtra = sizeof(LONG_PTR);
    c.hInstance = GetModuleHandleA(nullptr);
    c.hIcon = LoadIconA(c.hInstance, MAKEINTRESOURCEA(DOCWIN_ICON));
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // The brush is chosen once, at registration; a later change of greyBackground does not reach
    // the class through this code. A system colour used as a class brush must have 1 added.
    c.hbrBackground = gPrefs.greyBackground ? static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))
                                            : reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    c.lpszClassName = name;
    if (RegisterClassA(&c)) return 1;
    MSG_ErrorBox(0, 65286, name);
    return 0;
}

// Returns 1 once the child exists and is active, else 0. The window's handle is filled in by
// on_create during the send, not from the value returned here.
int DocWin_Create(BrowserWindow* window) {
    if (!window || !gMDIClient) return 0;
    char name[64];
    class_name(name, sizeof name);
    const Document* d = document_of(window);
    const char* title = d && d->anchor ? HTAnchor_title(d->anchor) : nullptr;
    MDICREATESTRUCTA create = {};
    create.szClass = name;
    create.szTitle = title && *title ? title : "Untitled";
    create.hOwner = GetModuleHandleA(nullptr);
    create.x = CW_USEDEFAULT;
    create.y = CW_USEDEFAULT;
    // A width or height of zero or less in the preferences leaves the choice to Windows.
    create.cx = gPrefs.documentWindowWidth > 0 ? gPrefs.documentWindowWidth : CW_USEDEFAULT;
    create.cy = gPrefs.documentWindowHeight > 0 ? gPrefs.documentWindowHeight : CW_USEDEFAULT;
    create.style = WS_HSCROLL | WS_VSCROLL | Wnd_NewChildStyle();
    create.lParam = reinterpret_cast<LPARAM>(window);
    gCreatingNow = 1;
    HWND child = reinterpret_cast<HWND>(SendMessageA(gMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    // Both marks are cleared before the activation below, so that WM_MDIACTIVATE is no longer
    // ignored for this child.
    gCreatingNow = 0;
    gCreating = nullptr;
    if (!child) {
        MSG_ErrorBox(0, STRING_CANNOT_CREATE_MDI, name);
        return 0;
    }
    SendMessageA(gMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
    // Activating the active child again sends nothing: the bars follow it here too.
    TBar_SelectBarSet(1, window, 1);
    SetFocus(child);
    return 1;
}

// Cases that return have handled the message fully; those that break go on to DefMDIChildProcA,
// which the MDI client relies on for sizing and activation.
LRESULT CALLBACK DocWin_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    BrowserWindow* b = browser_of(window);
    switch (message) {
    case WM_CREATE:
        on_create(window, lParam);
        return 0;
    case WM_DESTROY:
        // Sent while the handle is still valid, so the frame does not go on naming a dying window
        // as its menu's owner.
        if (gFrame.menuOwner == window && gFrameWindow) SendMessageA(gFrameWindow, WMU_FRAME_MENU, 0, 0);
        if (b) {
            // Other functions test this handle before touching the window, so clearing it turns
            // later scroll and repaint requests into no-ops. The BrowserWindow itself is not freed
            // here.
            b->window = nullptr;
            b->dc = nullptr;
        }
        return 0;
    case WM_SIZE:
        if (Document* d = document_of(b)) d->needsRelayout = 1;
        break;
    case WM_PAINT:
        // Mid-job its DC is the printer's: the job's end repaints it.
        if (gPrinting && b && b == gPrintJob.window) {
            // Empties the update region; otherwise Windows would send WM_PAINT again and again
            // during the job.
            ValidateRect(window, nullptr);
            return 0;
        }
        draw(window, b);
        return 0;
    case WM_CLOSE:
        // Closing under a load would free what it works on: once, after it.
        if (Print_DeferClose(window)) return 0;
        // Since the case returns, the default procedure does not destroy the window: closing is
        // left to Plan_close, and only when the close was not deferred.
        if (!Busy_DeferClose(window) && b) Plan_close(b);
        return 0;
    case WM_KEYDOWN:
        on_key(window, wParam);
        return 0;
    case WM_COMMAND:
        HTML_OnCommand(window, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        return 0;
    case WM_TIMER:
        DocWin_OnTimer(b, static_cast<UINT>(wParam));
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        on_scroll(b, message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WMU_DOCWIN_SCROLL:
        on_scroll(b, SB_VERT, static_cast<int>(wParam), 0);
        return 0;
    case WM_INITMENU:
        DocWin_OnInitMenu(window, reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        if (b) DocWin_OnLButtonDown(b, client_point(lParam), (wParam & MK_SHIFT) != 0);
        return 0;
    case WM_MOUSEMOVE:
        if (!b) return 0;
        // While the button is held, moves extend the selection and the link status text is left
        // alone.
        if (gMouseSelection.buttonDown) DocWin_OnSelectionMove(b, client_point(lParam));
        else on_hover(b, lParam);
        return 0;
    case WM_LBUTTONUP:
        if (b && !DocWin_OnSelectionEnd(b, client_point(lParam))) on_click(b, lParam);
        return 0;
    case WM_RBUTTONUP:
        if (b) on_right_click(b, lParam);
        return 0;
    case WM_MDIACTIVATE:
        // Both the window losing activation and the one gaining it get this message; lParam names
        // the one gaining it.
        if (reinterpret_cast<HWND>(lParam) == window && window != gCreating && b) TBar_SelectBarSet(1, b, 1);
        break;
    case WMU_DOCWIN_DESTROY:
        // An MDI child has to be destroyed through its client, which keeps its own list of
        // children. This leads back to WM_DESTROY above.
        SendMessageA(gMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
        return 0;
    case WMU_COLORS_CHANGED:
    case WM_MOVE:
        return 0;
    default:
        break;
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}

// The rectangle starts at 0,0 and comes from the outer window size, not the client area, less 20
// in width: a 640 by 480 window gives 620 by 480. Without a window the result is all zeros.
void DocWin_GetLayoutRect(BrowserWindow* window, RECT* out) {
    if (!out) return;
    *out = RECT{0, 0, 0, 0};
    RECT r;
    if (!window || !window->window || !GetWindowRect(window->window, &r)) return;
    *out = RECT{0, 0, r.right - r.left - 20, r.bottom - r.top};
}

// The order matters: the maxima come first, then the positions are clamped to them, then thumbs
// and controls follow the clamped positions. A document that became shorter is thus pulled back
// into range. The ranges are set without a redraw because set_thumbs redraws the bars.
void DocWin_UpdateScrollRanges(BrowserWindow* window) {
    Document* d = document_of(window);
    if (!d || !window->window) return;
    RECT client;
    GetClientRect(window->window, &client);
    DocWin_ScrollMaxima(d, &client, &d->scrollMaxX, &d->scrollMaxY, &d->scrollUnitY);
    SetScrollRange(window->window, SB_VERT, 0, d->scrollMaxY / d->scrollUnitY, FALSE);
    window->scrollY = clamp(window->scrollY, d->scrollMaxY);
    SetScrollRange(window->window, SB_HORZ, 0, d->scrollMaxX, FALSE);
    window->scrollX = clamp(window->scrollX, d->scrollMaxX);
    set_thumbs(window, d);
    DocWin_MoveControls(window);
    // Cleared last: this answers the request made by WM_SIZE and by images loaded with a right
    // click.
    d->needsRelayout = 0;
}

// Brings the element's top to the top of the window and returns to the left edge. Element 0, a
// negative index or one out of range means the top of the document.
void DocWin_ScrollToElement(BrowserWindow* window, int32_t element) {
    Document* d = document_of(window);
    if (!d || !window->window || d->scrollMaxY == 0) return;
    int32_t target = element > 0 && valid_element(d, element) ? d->elements[element].top : 0;
    target = clamp(target, d->scrollMaxY);
    if (target == window->scrollY && window->scrollX == 0) return;
    window->scrollY = target;
    window->scrollX = 0;
    set_thumbs(window, d);
    // The whole window is repainted instead of shifted with ScrollWindow, so the controls must be
    // moved separately.
    DocWin_MoveControls(window);
    InvalidateRect(window->window, nullptr, TRUE);
    BHBar_SetText("");
    TBar_Refresh(window);
}

// Scrolls only as far as needed, leaving 2 pixels of margin. In a client area 400 high with
// scrollY 100, an element from 520 to 540 lies at 420 to 440; the step is 42, scrollY becomes 142
// and its bottom ends at 398.
void DocWin_EnsureVisible(BrowserWindow* window, int32_t element) {
    Document* d = document_of(window);
    if (!d || !window->window || d->scrollMaxY == 0 || !valid_element(d, element)) return;
    RECT client;
    GetClientRect(window->window, &client);
    const Element& e = d->elements[element];
    int32_t top = e.top - window->scrollY, bottom = e.bottom - window->scrollY;
    if (top >= client.top && bottom <= client.bottom) return;
    // The top edge is tested first, so an element that sticks out at both ends is aligned by its
    // top.
    int32_t by = top < client.top ? top - client.top - 2 : bottom - client.bottom + 2;
    int32_t y = clamp(window->scrollY + by, d->scrollMaxY);
    int32_t moved = y - window->scrollY;
    if (!moved) return;
    window->scrollY = y;
    set_thumbs(window, d);
    ScrollWindow(window->window, 0, -moved, nullptr, nullptr);
    UpdateWindow(window->window);
}

void DocWin_Invalidate(BrowserWindow* window) {
    if (!window || !window->window) return;
    InvalidateRect(window->window, nullptr, TRUE);
    BHBar_SetText("");
    TBar_Refresh(window);
}

// Elements hold document positions, so the scroll is subtracted: a top of 500 with scrollY 300
// puts the control at 200. Size, stacking order and activation stay as they are.
void DocWin_MoveControls(BrowserWindow* window) {
    Document* d = document_of(window);
    if (!d || gPrinting) return;
    for (int32_t i = 0; i < d->elementCount; i++) {
        const Element& e = d->elements[i];
        if (!has_control(e) || !e.control || !e.control->window) continue;
        SetWindowPos(e.control->window, nullptr, e.left - window->scrollX, e.top - window->scrollY, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
