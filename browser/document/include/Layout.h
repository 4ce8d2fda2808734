// Layout: gives every element of a document its rectangle and baseline for one width,
// filling lines, breaking runs at blanks, placing images and controls and aligning
// each line.
#ifndef LAYOUT_H
#define LAYOUT_H

#include <stdint.h>

#include "Document.h"
#include "platform/wintypes/PlatformTypes.h"

struct BrowserWindow;

// The line being laid out: one record for all the lines of one layout, which also
// carries the indentation and the vertical space given from line to line, so that
// a layout run from the pump in the middle of another keeps its own.
typedef struct LayoutLine {
    HDC dc;                      // the window's, or the printer's
    int32_t first;               // first element of the line (input)
    int32_t last;                // last element of the line (output)
    int32_t leftMargin;
    int32_t rightLimit;          // client width minus the left margin
    int32_t top;
    int32_t bottom;
    int32_t highestBaseline;     // -1 when none
    int32_t leading;             // of the first text font met, -1 when none
    int32_t extraHeight;
    int32_t indentLevel;         // 0 or more; 0 at the start of a layout
    int32_t spaceGiven;          // line units given since the last line with content
} LayoutLine;

// 0, or -1 when the window is loading or its document has no elements (or no
// style sheet).
int Layout_Reformat(struct BrowserWindow* window, const RECT* client);
// 1 when the line needs vertical alignment.
int Layout_FillLine(struct BrowserWindow* window, LayoutLine* line, int32_t startX);
void Layout_AlignLine(struct BrowserWindow* window, LayoutLine* line);
SIZE Layout_ImageSize(struct BrowserWindow* window, LayoutLine* line, Element* element);
// The copy's index, or -1 when the element array cannot grow.
int32_t Layout_SplitElement(struct BrowserWindow* window, int32_t element);
// Width and height of a text in the DC's font; 0, 0 for length 0. DrawText on
// Win32s under a Windows before 4, else the text extent.
SIZE Layout_MeasureText(HDC dc, const char* text, int32_t length);
void Layout_MarkVisited(Document* document);
int Layout_ImageSizesChanged(Document* document);

#endif
