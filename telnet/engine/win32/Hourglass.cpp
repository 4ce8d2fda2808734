// The hourglass, kept in the window properties "ZKHourglass" and "ZKHourFocus".
#include "Hourglass.h"

// Disables a window during a wait and later restores it: the cursor returned here must be handed
// back to HourglassOff, while the focus is kept as a window property.
HCURSOR HourglassOn(HWND window) {
    HCURSOR wait = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT));
    SetPropA(window, "ZKHourglass", wait);
    SetPropA(window, "ZKHourFocus", GetFocus());
    EnableWindow(window, FALSE);
    return SetCursor(wait);
}

void HourglassOff(HWND window, HCURSOR cursor) {
    HWND focus = static_cast<HWND>(RemovePropA(window, "ZKHourFocus"));
    RemovePropA(window, "ZKHourglass");
    // Enabled first, since SetFocus fails on a disabled window.
    EnableWindow(window, TRUE);
    SetCursor(cursor);
    SetFocus(focus && IsWindow(focus) ? focus : window);
}

int HourglassSetCursor(HWND window) {
    HCURSOR wait = static_cast<HCURSOR>(GetPropA(window, "ZKHourglass"));
    if (wait == nullptr)
        return 0;
    SetCursor(wait);
    return 1;
}
