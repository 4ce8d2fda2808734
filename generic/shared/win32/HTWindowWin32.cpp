// Window helpers of the frame and its MDI client.
#include "HTWindow.h"

HWND gFrameWindow = nullptr;
HWND gMDIClient = nullptr;
int gToolBarHeight = 0;
int gStatusBarHeight = 0;

// Offset 0 is valid only for windows whose class reserved at least a pointer's size of extra
// window bytes.
void* Wnd_GetRecord(HWND window) { return (void*)GetWindowLongPtrA(window, 0); }

void Wnd_MDIClientRect(HWND frame, RECT* out) {
    GetClientRect(frame, out);
    out->top += gToolBarHeight;
    out->bottom -= gStatusBarHeight;
    // A client area 40 high with bars of 30 and 20 gives top 30 and bottom 20; bottom becomes 30,
    // so the height is 0 and never negative.
    if (out->bottom < out->top) out->bottom = out->top;
}

void Wnd_SizeMDIClient(HWND frame) {
    if (!gMDIClient) return;
    RECT r;
    Wnd_MDIClientRect(frame, &r);
    MoveWindow(gMDIClient, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void Wnd_MDINext(int direction) {
    if (!gMDIClient) return;
    HWND active = (HWND)SendMessageA(gMDIClient, WM_MDIGETACTIVE, 0, 0);
    SendMessageA(gMDIClient, WM_MDINEXT, (WPARAM)active, direction ? 1 : 0);
    // Asked again because WM_MDINEXT has changed the active child.
    HWND next = (HWND)SendMessageA(gMDIClient, WM_MDIGETACTIVE, 0, 0);
    if (next && IsIconic(next)) SendMessageA(gMDIClient, WM_MDIRESTORE, (WPARAM)next, 0);
}

LONG Wnd_NewChildStyle(void) {
    if (!gMDIClient) return 0;
    BOOL maximized = FALSE;
    HWND active = (HWND)SendMessageA(gMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)&maximized);
    return (!active || maximized) ? WS_MAXIMIZE : 0;
}
