// Form-control windows as the document's life sees them: destroyed with their
// document. Natively there are no windows and it does nothing.
#ifndef CONTROLWINDOW_H
#define CONTROLWINDOW_H

#include "platform/wintypes/PlatformTypes.h"

void ControlWindow_Destroy(HWND control);

#endif
