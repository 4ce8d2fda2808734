// The native build has no control windows.
#include "ControlWindow.h"

void ControlWindow_Destroy(HWND) {}
