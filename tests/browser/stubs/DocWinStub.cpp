// Stand-in for the document window's core, which the Win32 tree builds.
#include "browser/shell/include/DocWin.h"
#include "StubLog.h"

// The document window's functions are logged and no window is made: registration, creation and the
// window procedure answer 0. Scrolling, invalidating and moving controls have no effect beyond the
// log.
int DocWin_RegisterClass(void) {
    StubCall("DocWin_RegisterClass");
    return 0;
}

int DocWin_Create(BrowserWindow* window) {
    StubCall("DocWin_Create").arg(window);
    return 0;
}

LRESULT CALLBACK DocWin_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    StubCall("DocWin_WndProc").arg(window).arg(message).arg(wParam).arg(lParam);
    return 0;
}

void DocWin_GetLayoutRect(BrowserWindow* window, RECT* out) {
    StubCall("DocWin_GetLayoutRect").arg(window);
    // The caller gets a defined, empty rectangle and not leftover stack contents. A null out is
    // accepted, and the log names the window alone.
    if (out) *out = RECT{0, 0, 0, 0};
}

void DocWin_ScrollToElement(BrowserWindow* window, int32_t element) {
    StubCall("DocWin_ScrollToElement").arg(window).arg(element);
}

void DocWin_UpdateScrollRanges(BrowserWindow* window) { StubCall("DocWin_UpdateScrollRanges").arg(window); }

void DocWin_Invalidate(BrowserWindow* window) { StubCall("DocWin_Invalidate").arg(window); }

void DocWin_MoveControls(BrowserWindow* window) { StubCall("DocWin_MoveControls").arg(window); }

void DocWin_EnsureVisible(BrowserWindow* window, int32_t element) {
    StubCall("DocWin_EnsureVisible").arg(window).arg(element);
}
