// The native build has no control windows: every read answers the neutral value.
#include "ControlWindow.h"

namespace {

void destroy(HWND) {}

SIZE size(HWND) {
    SIZE none = {0, 0};
    return none;
}

std::string no_text(HWND) { return std::string(); }
std::string no_item_text(HWND, int) { return std::string(); }
int zero(HWND) { return 0; }
int none_selected(HWND) { return -1; }
int not_selected(HWND, int) { return 0; }

}  // namespace

ControlWindows ControlWindow_SystemProvider(void) {
    ControlWindows provider = {destroy, size, no_text, zero, none_selected, no_item_text,
                               zero,    no_item_text, not_selected, zero, zero};
    return provider;
}
