// Stand-in for layout.
#include "browser/document/include/Layout.h"
#include "StubLog.h"

// Logs each layout request and measures, fills or splits nothing. Layout_Reformat and
// Layout_SplitElement answer -1, the functions that return a SIZE give 0 by 0, and Layout_FillLine
// and Layout_ImageSizesChanged answer 0.
int Layout_Reformat(BrowserWindow* window, const RECT* client) {
    StubCall("Layout_Reformat").arg(window).arg(client);
    return -1;
}

int Layout_FillLine(BrowserWindow* window, LayoutLine* line, int32_t startX) {
    StubCall("Layout_FillLine").arg(window).arg(line).arg(startX);
    return 0;
}

void Layout_AlignLine(BrowserWindow* window, LayoutLine* line) {
    StubCall("Layout_AlignLine").arg(window).arg(line);
}

SIZE Layout_ImageSize(BrowserWindow* window, LayoutLine* line, Element* element) {
    StubCall("Layout_ImageSize").arg(window).arg(line).arg(element);
    SIZE none = {0, 0};
    return none;
}

int32_t Layout_SplitElement(BrowserWindow* window, int32_t element) {
    StubCall("Layout_SplitElement").arg(window).arg(element);
    return -1;
}

SIZE Layout_MeasureText(HDC dc, const char* text, int32_t length) {
    // Only the length is logged, as arg would read text up to a terminator and the measured run
    // need not end at one.
    StubCall("Layout_MeasureText").arg(dc).arg(length);
    (void)text;
    SIZE none = {0, 0};
    return none;
}

void Layout_MarkVisited(Document* document) { StubCall("Layout_MarkVisited").arg(document); }

int Layout_ImageSizesChanged(Document* document) {
    StubCall("Layout_ImageSizesChanged").arg(document);
    return 0;
}
