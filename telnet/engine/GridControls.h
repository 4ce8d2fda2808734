// The cursor, erase and scroll steps that the control functions of the VT, ANSI and HFT
// emulators share, over the session's grid. Each emulator parses with a GridContext that
// names the cursor and changed-rectangle words of its own state block and the colour
// pair its blanks take.
#pragma once
#include <stdint.h>

#include "ParameterCollector.h"
#include "ScreenGrid.h"
#include "TelnetSeams.h"

struct SessionRecord;

struct GridContext {
    TnWindow Window;
    int Session;
    SessionRecord* Record;
    Cell* Cells;                   // the locked cell buffer (null while only the cursor moves)
    int16_t& Position;             // row x columns + column
    int16_t& Column;
    int16_t& Row;
    const int16_t& Foreground;     // the colours that erases and scrolls blank in
    const int16_t& Background;
    int16_t& ChangedLeft;          // the cells this receive changed, painted at its end
    int16_t& ChangedTop;
    int16_t& ChangedRight;
    int16_t& ChangedBottom;
};

int GridColumns(const GridContext& c);
int GridRows(const GridContext& c);
int GridCells(const GridContext& c);

// The cursor to (column, row), held to the grid; the session's cursor follows.
void GridSetCursor(GridContext& c, int column, int row);
// The cursor to a cell index, held to the grid.
void GridSetPosition(GridContext& c, int position);
// n rows up, not above the row limit (a cursor above it comes to it); n rows down, not
// below the limit.
void GridCursorUp(GridContext& c, int n, int limit);
void GridCursorDown(GridContext& c, int n, int limit);
// CUP: row and column from the first two parameters (0 counts as 1), counted from row
// top and held to the grid and to row last.
void GridCursorPosition(GridContext& c, const ParameterList& p, int top, int last);
// HT: the first stop right of the cursor; without one a column right; nothing in the
// last column.
void GridTab(GridContext& c, const int16_t* stops, int stopCount);
// A stop at every eighth column but column 0.
void GridDefaultTabStops(int16_t* stops, int stopCount);
// TBC: 0 clears the stop at the cursor column, 3 every stop; other modes nothing.
void GridClearTabStops(GridContext& c, int16_t* stops, int stopCount, int mode);
// DECSTBM: rows first to last (0 and missing: 1 and the last row); an impossible region
// changes nothing, a new one puts the cursor home (its top row in origin mode).
void GridSetRegion(GridContext& c, const ParameterList& p, int16_t& top, int16_t& bottom, bool originMode);

// On row bottom the rows top .. bottom scroll up one; elsewhere the cursor moves down a
// row (not past the last). The column stays.
void GridLineFeed(GridContext& c, int top, int bottom);
void GridScrollUp(GridContext& c, int top, int bottom, int lines);
void GridScrollDown(GridContext& c, int top, int bottom, int lines);

// The attribute of a blank: foreground on background, the other way round reversed.
uint16_t GridBlankAttribute(const GridContext& c, bool reversed);

// Blanks count cells from first (held to the grid) and repaints their rows.
void GridErase(GridContext& c, int first, int count);
// From the cursor to the end of the grid, and from its start to the cursor (inclusive).
void GridEraseBelow(GridContext& c);
void GridEraseAbove(GridContext& c);
// ED of the VT and ANSI terminals: 0 below the cursor, 1 above it; 2 every cell, the
// window's grid area filled, the current attribute the blank's and the cursor home.
// Other modes nothing.
void GridEraseInDisplay(GridContext& c, int mode, uint16_t& attribute, bool reversed);
// EL: 0 the cursor to the end of its row, 1 the row's start to the cursor, 2 the row;
// other modes nothing.
void GridEraseInLine(GridContext& c, int mode);

// How far IL and DL reach: the ANSI terminal's count stops short of the bottom row (a
// row sooner from the last column); the VT's reaches through it, since a VT clears
// every row down to the bottom margin.
enum GridLinesReach { LINES_ABOVE_BOTTOM, LINES_THROUGH_BOTTOM };
// The lines IL and DL may move in a scrolling region: -1 unless the cursor lies between
// the first cells of the region's top and bottom rows; else n, held to the reach.
int GridRegionLines(const GridContext& c, int top, int bottom, int n, GridLinesReach reach);
// Rows cursor .. bottom move down n rows and the n rows from the cursor's are blanked;
// or they move up n rows. Rows below bottom never change.
void GridInsertLines(GridContext& c, int bottom, int n);
void GridDeleteLines(GridContext& c, int bottom, int n);
// A row from a column on moves n cells right (cells pushed past its end are lost) or
// left; the cells it leaves take the blank. n is held to the rest of the row.
void GridInsertCells(GridContext& c, int row, int column, int n, Cell blank);
void GridDeleteCells(GridContext& c, int row, int column, int n, Cell blank);
// Reverse screen on or off, when it changes: foreground and background of every cell
// change places, the current attribute becomes the blank's, the session's flag follows,
// and the blink list is made again over a repainted window.
void GridReverseScreen(GridContext& c, bool on, int16_t& reverseScreen, uint16_t& attribute);

// DSR 6 of the VT and ANSI terminals: ESC [, then row;column (from 1), then R.
void GridSendCursorReport(GridContext& c);

// The changed rectangle: restarted at the cursor, grown to hold it, invalidated as it
// stands, and painted at the end of a receive when it covers more than one cell.
void GridRestartChanged(GridContext& c);
void GridGrowChanged(GridContext& c);
void GridInvalidateChanged(GridContext& c);
void GridPaintChanged(GridContext& c);
// The blink list again after a receive that changed a blink bit.
void GridRebuildBlink(GridContext& c);
