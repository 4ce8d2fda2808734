// The wait cursor over a window while a connection is made: the window is disabled and
// remembers the cursor and the focus in its properties until the wait is over.
#pragma once
#include <windows.h>

HCURSOR HourglassOn(HWND window);
void HourglassOff(HWND window, HCURSOR cursor);
// WM_SETCURSOR of the main window: 1 when the wait cursor was set.
int HourglassSetCursor(HWND window);
