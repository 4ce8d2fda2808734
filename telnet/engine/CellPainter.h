// What painting a session draws, worked out without a device context: runs of cells of
// equal attribute and font as select-font, colour and TextOut steps, the 5250 column
// separators, the margin colour, the caret cell, the cells a paint rectangle covers and
// the ranges one blink tick touches. The session window's painter carries them out.
#pragma once
#include <stdint.h>

#include "ScreenGrid.h"
#include "TelnetSeams.h"

struct SessionRecord;
struct BlinkRange;

// The painter's drawing calls.
struct PaintSink {
    // Selects font n of the session's font array (0-3 first set normal, bold, underline,
    // bold-underline; 4-7 the second set; 8 the third) and returns its average width.
    virtual int selectFont(int fontNumber) = 0;
    virtual void setCharacterExtra(int extra) = 0;
    virtual void setBackColour(uint32_t rgb) = 0;
    virtual void setTextColour(uint32_t rgb) = 0;
    virtual void textOut(int x, int y, const uint8_t* codes, int count) = 0;
    virtual void line(int /*x0*/, int /*y0*/, int /*x1*/, int /*y1*/, uint32_t /*rgb*/) {}   // end excluded
    virtual void pixel(int /*x*/, int /*y*/, uint32_t /*rgb*/) {}
    virtual ~PaintSink() = default;
};

// A rectangle of the view to paint, already held to the visible grid.
struct PaintView {
    const Cell* Cells;
    int Columns;                   // of the grid
    const uint8_t* DisplayMap;     // 256 (code, face) pairs
    int FirstColumn, FirstRow, LastColumn, LastRow;   // view coordinates, inclusive
    int ColumnOffset, RowOffset;   // the scroll positions: grid = view + offset
    int CellWidth, CellHeight;
};

// Holds a view rectangle to the grid: the last column at most columns - 1 - the
// horizontal scroll range's maximum (0 without a bar), the same for rows; the first at
// most the last and at least 0. False when nothing is left to paint.
bool ClampPaintRect(int* firstColumn, int* firstRow, int* lastColumn, int* lastRow, int columns, int rows,
                    int hScrollMax, int vScrollMax);

// The font number a cell is drawn with, from its attribute and its face byte.
int CellFontNumber(uint16_t attribute, uint8_t face);
// One TextOut per run; colours and fonts change only where they differ.
void PaintCellRuns(const PaintView& view, PaintSink& sink);
// Style 1: lines at both edges of every separator cell; style 2: its two bottom corners.
void PaintColumnSeparators(const PaintView& view, int style, PaintSink& sink);

// The palette index of the margins right of and below the grid.
int ScreenMarginColour(int session);
// The emulators' window backgrounds for the margins (rows ANSI, 3270, 5250, HFT); a row
// without one paints black.
extern int (*ScreenMarginBackground[7])(int session);
// The margin rectangles of a client area of the given size: right and below the grid.
int ScreenMarginRects(const SessionRecord& record, int clientWidth, int clientHeight, TnRect (&rects)[2]);

// The caret's pixel position for the cursor cell: (200, 200) cells when the cursor is
// right of or below the view.
void ScreenCaretPosition(const SessionRecord& record, int* x, int* y);
// Moves the caret to the cursor cell while the session window has the focus.
void ScreenPlaceCaret(SessionRecord* record);

// The cells a paint rectangle (pixels) touches, held to the grid.
CellArea PaintRectToCells(const SessionRecord& record, const TnRect& rect);

// One step of a blink tick: a cell span of one row, and for the show phase whether the
// whole row is repainted once after its last range.
struct BlinkStep {
    int Row, FirstColumn, LastColumn;
    bool WholeRow;
};
// The spans of the list for a tick; in the show phase ranges that share a row give one
// whole-row step. Returns the step count (at most `capacity`).
int BlinkTickSteps(const SessionRecord& record, const BlinkRange* head, bool hide, BlinkStep* steps, int capacity);
// The colour a hidden blinking cell is filled with.
uint32_t BlinkHideColour(const SessionRecord& record);
