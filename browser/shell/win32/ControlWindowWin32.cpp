// Form-control child windows: destroyed while they exist, sized by their outer
// rectangle.
#include <windows.h>

#include "ControlWindow.h"

namespace {

void destroy(HWND control) {
    if (IsWindow(control)) DestroyWindow(control);
}

SIZE size(HWND control) {
    SIZE got = {0, 0};
    RECT box;
    if (IsWindow(control) && GetWindowRect(control, &box)) {
        got.cx = box.right - box.left;
        got.cy = box.bottom - box.top;
    }
    return got;
}

}  // namespace

ControlWindows ControlWindow_SystemProvider(void) {
    ControlWindows provider = {destroy, size};
    return provider;
}
