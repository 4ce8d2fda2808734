// The native build has no control windows.
#include "ControlWindow.h"

namespace {

void destroy(HWND) {}

SIZE size(HWND) {
    SIZE none = {0, 0};
    return none;
}

}  // namespace

ControlWindows ControlWindow_SystemProvider(void) {
    ControlWindows provider = {destroy, size};
    return provider;
}
