// The form-control windows as the document engine sees them: sized by layout and
// destroyed with their document. Natively there are no windows; tests install a
// table of their own.
#ifndef CONTROLWINDOW_H
#define CONTROLWINDOW_H

#include "platform/wintypes/PlatformTypes.h"

typedef struct ControlWindows {
    // Destroys the window when it still exists.
    void (*destroy)(HWND control);
    // The window's outer size (GetWindowRect); 0 and 0 when it is not a window.
    SIZE (*size)(HWND control);
} ControlWindows;

// Installs a provider (null members: the system's) and returns the one before.
ControlWindows ControlWindow_SetProvider(ControlWindows provider);
ControlWindows ControlWindow_SystemProvider(void);

void ControlWindow_Destroy(HWND control);
SIZE ControlWindow_Size(HWND control);

#endif
