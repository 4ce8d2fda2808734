// The session window's scroll bars, view, mouse marking and copied text as plain steps
// over the session record; the Windows side reads the window, calls these and acts.
#pragma once
#include <stdint.h>

#include <string>

#include "SessionRecord.h"
#include "ShellState.h"
#include "telnet/engine/TelnetSeams.h"

struct Cell;

// What the window reports of one bar before the bars are decided.
struct ScrollBarReport {
    bool Property;   // "VSCROLL" / "HSCROLL" present
    int Maximum;     // the range maximum the window gives
    int Position;
};

// The working record of the bar decision.
struct ScrollGeometry {
    int Columns, Rows;
    bool VerticalNeeded, HorizontalNeeded;
    int VerticalMinimum, VerticalMaximum, VerticalPosition;
    int HorizontalMinimum, HorizontalMaximum, HorizontalPosition;
    int CellWidth, CellHeight;
    TnRect Client;                     // inclusive arithmetic: bottom - top + 1 rows of pixels
    int VerticalBarWidth, HorizontalBarHeight;   // SM_CXVSCROLL, SM_CYHSCROLL
};

// The record's grid and cell size, the bars' maxima as the properties let them count and
// the client rectangle widened by the areas of bars with a range.
ScrollGeometry GetScrollGeometry(const SessionRecord& record, const TnRect& client, const ScrollBarReport& vertical,
                                 const ScrollBarReport& horizontal, int verticalBarWidth, int horizontalBarHeight);
// Marks the vertical bar needed when the rows do not fit, then checks the other bar.
void CheckVerticalBar(ScrollGeometry& geometry);
// Marks the horizontal bar needed when the columns do not fit, then checks the other bar.
void CheckHorizontalBar(ScrollGeometry& geometry);

// Each bar as it is to be set: range 0 .. Maximum at Position; Maximum 0 takes the bar away.
struct ScrollBarSettings {
    int VerticalMaximum, VerticalPosition;
    int HorizontalMaximum, HorizontalPosition;
};
// Decides both bars from the geometry and sets the record's view and scroll positions.
ScrollBarSettings DecideScrollBars(ScrollGeometry& geometry, SessionRecord& record);

// The step a scroll code makes on a bar at `position` of 0 .. `maximum`; 0 for none.
int SessionScrollStep(const SessionRecord& record, bool vertical, int code, int thumb, int maximum, int position);
// Moves the view, the scroll position and a shown mark by `step` lines or columns.
void SessionScrollApply(SessionRecord& record, bool vertical, int step);

// The rectangle on the screen of the mark from its start to the end x, y (client pixels).
TnRect MarkRectangle(const SessionRecord& record, int endX, int endY);

enum : unsigned { MARK_MOVE = 512, MARK_DOWN = 513, MARK_UP = 514 };

// What one mouse message makes the window do, in this order: invert the rectangles, post
// the scroll messages, take or release the mouse, send the click to a block-mode emulator.
struct MarkActions {
    TnRect Invert[3];
    int InvertCount = 0;
    struct ScrollPost {
        bool Vertical;
        int Code;
    } Posts[2];
    int PostCount = 0;
    bool Capture = false;      // take the mouse and confine the cursor to the window
    bool Release = false;      // give them back
    int BlockClick = -1;       // the EmulatorIndex (2 or 4) whose click handler runs; -1 none
};

// The window's side of a marking step: the bars' range maxima and the client rectangle.
struct MarkWindow {
    int HorizontalMaximum, VerticalMaximum;
    TnRect Client;
};

// One mouse message (512-521) at client x, y: updates the record's mark and click fields,
// the shell's MarkLastX/MarkLastY and FocusClick, and says what the window does.
MarkActions MouseMarkStep(SessionRecord& record, ShellState& shell, unsigned message, int x, int y,
                          const MarkWindow& window);

// Grid columns and rows the mark covers, inclusive; empty when first > last.
struct CellRange {
    int FirstColumn, LastColumn, FirstRow, LastRow;
};
// The cells under the mark, within the grid at both ends.
CellRange CopyRange(const SessionRecord& record);
// Bytes of the clipboard block for the range: rows x (columns + 2) + 1.
size_t CopyBlockSize(const CellRange& range);
// The range's character bytes, a 0 byte as a blank, CR LF after every row.
std::string CopyText(const SessionRecord& record, const Cell* cells, const CellRange& range);
