// Stand-in for the painter.
#include "browser/document/include/Painter.h"
#include "StubLog.h"

// Logs paint requests and draws nothing. Rectangles are logged as ptr or null, so their
// coordinates can't be checked from the log.
void Painter_DrawDocument(BrowserWindow* window, const RECT* area, int drawControls, int32_t first, int32_t last,
                          int opaque, int screen) {
    StubCall("Painter_DrawDocument").arg(window).arg(area).arg(drawControls).arg(first).arg(last).arg(opaque).arg(screen);
}

void Painter_Rectangle(HDC dc, const RECT* rectangle) { StubCall("Painter_Rectangle").arg(dc).arg(rectangle); }
