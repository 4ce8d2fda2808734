// The control steps the character-mode emulators share. The cursor never leaves the
// grid and every cell step is held to it, so no count from a host reaches past the
// cell block.
#include "GridControls.h"

#include <stdio.h>
#include <string.h>

#include "BlinkList.h"
#include "EmulatorTable.h"
#include "telnet/shell/include/SessionRecord.h"
#include "VtState.h"

namespace {
// Moves the cursor and scrolls, erases and shifts cells for the character-mode emulators, working
// on a GridContext. Cursor moves end in GridSetCursor, which holds them to the grid and keeps
// Column, Row, Position and the record's cursor in step. Rows, columns and positions count from 0
// here, while host parameters count from 1 and are converted on entry. The changed area must be
// started with GridRestartChanged before GridGrowChanged widens it and the invalidate or paint
// step uses it.
int Clamp(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

// The rest of a row from a column moves n cells right or left; the n cells it leaves
// take the blank.
void ShiftCells(GridContext& c, int row, int column, int n, Cell blank, bool right) {
    const int rest = GridColumns(c) - column;
    // Held to the rest of the row, so the move cannot reach the next one. In a row "abcdef" with
    // column 2 and n 2, a right shift leaves "ab", two blanks, "cd"; a left shift leaves "abef"
    // and two blanks. The ranges can overlap, hence memmove.
    n = n > rest ? rest : n;
    if (c.Cells == nullptr || row < 0 || row >= GridRows(c) || column < 0 || n <= 0)
        return;
    Cell* from = c.Cells + row * GridColumns(c) + column;
    if (right)
        memmove(from + n, from, sizeof(Cell) * static_cast<size_t>(rest - n));
    else
        memmove(from, from + n, sizeof(Cell) * static_cast<size_t>(rest - n));
    Cell* vacated = right ? from : from + rest - n;
    for (int i = 0; i < n; ++i)
        vacated[i] = blank;
}
}  // namespace

// A size of zero or less counts as 1, so dividing by the columns works and the upper limit for a
// cursor is never below 0.
int GridColumns(const GridContext& c) { return c.Record->Columns > 0 ? c.Record->Columns : 1; }
int GridRows(const GridContext& c) { return c.Record->Rows > 0 ? c.Record->Rows : 1; }
int GridCells(const GridContext& c) { return GridColumns(c) * GridRows(c); }

void GridSetCursor(GridContext& c, int column, int row) {
    const int columns = GridColumns(c);
    column = Clamp(column, 0, columns - 1);
    row = Clamp(row, 0, GridRows(c) - 1);
    c.Column = static_cast<int16_t>(column);
    c.Row = static_cast<int16_t>(row);
    c.Position = static_cast<int16_t>(row * columns + column);
    c.Record->CursorColumn = c.Column;
    c.Record->CursorRow = c.Row;
}

// A negative position becomes 0. One past the end keeps its column but is held to the last row: on
// 80 x 25, position 2005 gives row 24, column 5.
void GridSetPosition(GridContext& c, int position) {
    unsigned column = 0, row = 0;
    DivMod(static_cast<unsigned>(position < 0 ? 0 : position), static_cast<unsigned>(GridColumns(c)), &column, &row);
    GridSetCursor(c, static_cast<int>(column), static_cast<int>(row));
}

void GridCursorUp(GridContext& c, int n, int limit) {
    const int row = c.Row - n;
    GridSetCursor(c, c.Column, row < limit ? limit : row);
}

void GridCursorDown(GridContext& c, int n, int limit) {
    const int row = c.Row + n;
    GridSetCursor(c, c.Column, row > limit ? limit : row);
}

void GridCursorPosition(GridContext& c, const ParameterList& p, int top, int last) {
    // The host's row counts from top. With top 5 and last 19, row 3 becomes 2 + 5 = 7, while row
    // 30 on a 25-row grid becomes 24 + 5 = 29 and is held to 19.
    int row = Clamp(p.AtLeastOne(0) - 1, 0, GridRows(c) - 1) + top;
    const int column = Clamp(p.AtLeastOne(1) - 1, 0, GridColumns(c) - 1);
    row = row > last ? last : row;
    if (row != c.Row || column != c.Column)
        GridSetCursor(c, column, row);
}

void GridTab(GridContext& c, const int16_t* stops, int stopCount) {
    const int last = GridColumns(c) - 1;
    for (int col = c.Column + 1; col <= last && col < stopCount; ++col)
        if (stops[col]) {
            GridSetCursor(c, col, c.Row);
            return;
        }
    // With no stop ahead the cursor moves one column, and in the last column it stays.
    if (c.Column < last)
        GridSetCursor(c, c.Column + 1, c.Row);
}

void GridDefaultTabStops(int16_t* stops, int stopCount) {
    for (int col = 0; col < stopCount; ++col)
        stops[col] = col != 0 && col % 8 == 0;
}

// Mode 0 clears the stop at the cursor and mode 3 clears them all; other modes change nothing.
void GridClearTabStops(GridContext& c, int16_t* stops, int stopCount, int mode) {
    if (mode == 0 && c.Column < stopCount)
        stops[c.Column] = 0;
    else if (mode == 3)
        memset(stops, 0, sizeof(int16_t) * static_cast<size_t>(stopCount));
}

void GridSetRegion(GridContext& c, const ParameterList& p, int16_t& top, int16_t& bottom, bool originMode) {
    const int rows = GridRows(c);
    // A missing last row means the bottom of the grid. Parameters 5 and 20 give top 4 and bottom
    // 19; a range that is reversed or too large leaves both region and cursor as they were.
    const int first = p.AtLeastOne(0), last = p[1] == 0 ? rows : p[1];
    if (first < 1 || last < first || last > rows)
        return;
    top = static_cast<int16_t>(first - 1);
    bottom = static_cast<int16_t>(last - 1);
    GridSetCursor(c, 0, originMode ? top : 0);
}

void GridLineFeed(GridContext& c, int top, int bottom) {
    // Only the bottom row of the region scrolls. A cursor below the region just moves down until
    // GridSetCursor holds it at the last row.
    if (c.Row == bottom)
        GridScrollUp(c, top, bottom, 1);
    else
        GridSetCursor(c, c.Column, c.Row + 1);
}

void GridScrollUp(GridContext& c, int top, int bottom, int lines) {
    ScreenScrollUp(c.Window, top, bottom - top + 1, lines, c.Record->Columns, c.Session, c.Cells, c.Foreground,
                   c.Background);
}

void GridScrollDown(GridContext& c, int top, int bottom, int lines) {
    ScreenScrollDown(c.Window, top, bottom - top + 1, lines, c.Record->Columns, c.Session, c.Cells, c.Foreground,
                     c.Background);
}

uint16_t GridBlankAttribute(const GridContext& c, bool reversed) {
    const int foreground = c.Foreground & 15, background = c.Background & 15;
    // Foreground goes in the high four bits and background in the low four. Foreground 7 on
    // background 0 gives 0x70, or 0x07 when reversed.
    return static_cast<uint16_t>(reversed ? background << 4 | foreground : foreground << 4 | background);
}

void GridErase(GridContext& c, int first, int count) {
    const GridSize grid = {c.Record->Columns, c.Record->Rows};
    ScreenEraseRange(c.Window, first, count, grid, c.Session, c.Cells, 1, c.Foreground, c.Background);
}

void GridEraseBelow(GridContext& c) {
    GridErase(c, c.Position, GridCells(c) - c.Position);
}

void GridEraseAbove(GridContext& c) {
    // The cursor's cell is erased here as well as in GridEraseBelow: at position 10, this clears
    // 11 cells.
    GridErase(c, 0, c.Position + 1);
}

void GridEraseInDisplay(GridContext& c, int mode, uint16_t& attribute, bool reversed) {
    if (mode == 0) {
        GridEraseBelow(c);
    } else if (mode == 1) {
        GridEraseAbove(c);
    } else if (mode == 2) {
        // Only the full clear resets the caller's attribute and sends the cursor home; modes 0 and
        // 1 leave both alone.
        attribute = GridBlankAttribute(c, reversed);
        ScreenClearAll(c.Window, c.Record->Columns, c.Record->Rows, c.Session, c.Cells, 1, c.Foreground,
                       c.Background);
        GridSetCursor(c, 0, 0);
    }
}

void GridEraseInLine(GridContext& c, int mode) {
    const int columns = GridColumns(c), rowStart = c.Row * columns;
    if (mode == 0)
        GridErase(c, c.Position, columns - c.Column);
    else if (mode == 1)
        GridErase(c, rowStart, c.Column + 1);
    else if (mode == 2)
        GridErase(c, rowStart, columns);
}

int GridRegionLines(const GridContext& c, int top, int bottom, int n, GridLinesReach reach) {
    const int columns = GridColumns(c);
    if (c.Position < top * columns || c.Position > bottom * columns)
        return -1;
    // With bottom 20 and the cursor in row 18, the first reach has room for 3 lines and the other
    // for 2. In the last column the other has room for 1, because the position plus one already
    // lies in row 19.
    const int room = reach == LINES_THROUGH_BOTTOM ? bottom - c.Row + 1 : bottom - (c.Position + 1) / columns;
    return n < room ? n : room;
}

void GridInsertLines(GridContext& c, int bottom, int n) {
    const int rows = bottom - c.Row + 1;
    n = n > rows ? rows : n;
    if (n <= 0)
        return;
    // The scroll starts at the cursor's row, so rows above it stay. The n rows it opens are then
    // erased.
    GridScrollDown(c, c.Row, bottom, n);
    GridErase(c, c.Row * GridColumns(c), n * GridColumns(c));
}

void GridDeleteLines(GridContext& c, int bottom, int n) {
    if (n > 0 && bottom >= c.Row)
        GridScrollUp(c, c.Row, bottom, n);
}

void GridInsertCells(GridContext& c, int row, int column, int n, Cell blank) {
    ShiftCells(c, row, column, n, blank, true);
}

void GridDeleteCells(GridContext& c, int row, int column, int n, Cell blank) {
    ShiftCells(c, row, column, n, blank, false);
}

void GridReverseScreen(GridContext& c, bool on, int16_t& reverseScreen, uint16_t& attribute) {
    // Swapping twice would restore the old colours, so a call for the state already in force does
    // nothing.
    if ((reverseScreen != 0) == on || c.Cells == nullptr)
        return;
    reverseScreen = c.Record->ReverseScreen = on ? 1 : 0;
    const int cells = GridCells(c);
    for (int i = 0; i < cells; ++i) {
        const uint16_t a = c.Cells[i].Attribute;
        // The two low half-bytes change places and the high byte stays: 0x0170 becomes 0x0107.
        c.Cells[i].Attribute = static_cast<uint16_t>((a & 0xFF00) | (a & 0x0F) << 4 | (a >> 4 & 0x0F));
    }
    attribute = GridBlankAttribute(c, on);
    VtRebuildBlink(c.Window, c.Session);
}

void GridSendCursorReport(GridContext& c) {
    char numbers[16];
    // Reported counting from 1: row 4, column 9 is sent as "5;10" between the escape sequence and
    // the "R", without local echo.
    const int n = snprintf(numbers, sizeof numbers, "%d;%d", c.Row + 1, c.Column + 1);
    EmulatorSend(c.Session, "\033[", 2, 0);
    EmulatorSend(c.Session, numbers, n, 0);
    EmulatorSend(c.Session, "R", 1, 0);
}

void GridRestartChanged(GridContext& c) {
    c.ChangedLeft = c.ChangedRight = c.Column;
    c.ChangedTop = c.ChangedBottom = c.Row;
}

void GridGrowChanged(GridContext& c) {
    if (c.Column < c.ChangedLeft) c.ChangedLeft = c.Column;
    if (c.Column > c.ChangedRight) c.ChangedRight = c.Column;
    if (c.Row < c.ChangedTop) c.ChangedTop = c.Row;
    if (c.Row > c.ChangedBottom) c.ChangedBottom = c.Row;
}

void GridInvalidateChanged(GridContext& c) {
    const SessionRecord& r = *c.Record;
    // The right and bottom cells belong to the area, so the edges lie one cell further:
    // ChangedRight 9 with cells 8 wide gives 80.
    TnRect rect = {c.ChangedLeft * r.CellWidth, c.ChangedTop * r.CellHeight, (c.ChangedRight + 1) * r.CellWidth,
                   (c.ChangedBottom + 1) * r.CellHeight};
    InvalidateViewRect(c.Window, rect, false, true, c.Session);
}

void GridPaintChanged(GridContext& c) {
    // An area of a single cell, as GridRestartChanged leaves it, is not painted.
    if (c.ChangedLeft != c.ChangedRight || c.ChangedTop != c.ChangedBottom)
        ScreenPaintRange(c.Window, c.ChangedLeft, c.ChangedTop, c.ChangedRight, c.ChangedBottom, c.Cells);
}

void GridRebuildBlink(GridContext& c) {
    SessionRecord& r = *c.Record;
    if (!r.BlinkChanged)
        return;
    // The old list goes before the cells are read anew, and the flag is cleared last so the next
    // call returns at once.
    BlinkClear(c.Session);
    BlinkRebuild(c.Session, c.Cells);
    r.BlinkChanged = 0;
}
