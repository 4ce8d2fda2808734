// The control-window seam: the provider in force and the calls that go through it.
#include "ControlWindow.h"

namespace {

ControlWindows filled(ControlWindows provider) {
    ControlWindows system = ControlWindow_SystemProvider();
    if (!provider.destroy) provider.destroy = system.destroy;
    if (!provider.size) provider.size = system.size;
    return provider;
}

ControlWindows gControls = ControlWindow_SystemProvider();

}  // namespace

ControlWindows ControlWindow_SetProvider(ControlWindows provider) {
    ControlWindows previous = gControls;
    gControls = filled(provider);
    return previous;
}

void ControlWindow_Destroy(HWND control) {
    if (control) gControls.destroy(control);
}

SIZE ControlWindow_Size(HWND control) {
    SIZE none = {0, 0};
    return control ? gControls.size(control) : none;
}
