// The font that fits the session window: the cell size for the client area and the
// font steps of WM_SIZE.
#include <windows.h>

#include "SessionRecord.h"
#include "telnet/engine/TerminalFonts.h"
#include "telnet/engine/win32/ScreenPaint.h"
#include "TermelaWindows.h"

// Fits the session font to its window. SessionApplyFont chooses between the record's own size and
// the one GridSizeFromClient divides out of the client area, selects the fonts, and only then
// rebuilds what depends on the cell size: caret, scroll bars and mark. The size from before
// maximizing waits in the Saved fields, where a zero width means nothing is saved.
void GridSizeFromClient(int session, int* width, int* height) {
    const SessionRecord& r = LiveSessions[session];
    RECT client = {0, 0, 640, 300};
    HWND window = ToHwnd(r.Window);
    if (window != nullptr) {
        GetClientRect(window, &client);
        // Shown bars take client area that the whole grid at the fitted size would not need.
        if (GetPropA(window, "VSCROLL"))
            client.right += GetSystemMetrics(SM_CXVSCROLL);
        if (GetPropA(window, "HSCROLL"))
            client.bottom += GetSystemMetrics(SM_CYHSCROLL);
    }
    const int columns = r.Columns > 0 ? r.Columns : 80, rows = r.Rows > 0 ? r.Rows : 25;
    int w = (client.right - client.left) / columns, h = (client.bottom - client.top) / rows;
    // The fallback client of 640 by 300 at 80 by 25 gives 8 by 12, and 7 by 12 after this step.
    if (r.EmulatorIndex != 2 && r.EmulatorIndex != 4)
        --w;
    *width = w > 1 ? w : 1;
    *height = h > 1 ? h : 1;
}

void SessionApplyFont(HWND window, int session, WPARAM sizeType) {
    SessionRecord& r = LiveSessions[session];
    if (sizeType == SIZE_MAXIMIZED) {
        r.SavedFontWidth = r.FontWidth;
        r.SavedFontHeight = r.FontHeight;
    } else if (sizeType == SIZE_RESTORED && r.SavedFontWidth != 0) {
        // With automatic resizing the saved size is dropped unused, since the fit below replaces
        // it anyway.
        if (!r.AutoFontResizing) {
            r.FontWidth = r.SavedFontWidth;
            r.FontHeight = r.SavedFontHeight;
        }
        r.SavedFontWidth = r.SavedFontHeight = 0;
    }
    if (r.HasFocus)
        HideCaret(window);
    int width = r.FontWidth, height = r.FontHeight;
    if (r.AutoFontResizing || sizeType == SIZE_MAXIMIZED || width == 0 || height == 0)
        GridSizeFromClient(session, &width, &height);
    SelectSessionFonts(ToTnWindow(window), width, height);
    if (r.HasFocus) {
        CreateCaret(window, nullptr, r.CellWidth, r.CellHeight);
        ShowCaret(window);
        ScreenPlaceCaret(&r);
    }
    UpdateScrollBars(window, session);
    if (r.MarkShown)
        ClearMark(window, session);
}
