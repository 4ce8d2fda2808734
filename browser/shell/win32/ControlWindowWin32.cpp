// Destroys a form control's child window when it still exists.
#include <windows.h>

#include "ControlWindow.h"

void ControlWindow_Destroy(HWND control) {
    if (control && IsWindow(control)) DestroyWindow(control);
}
