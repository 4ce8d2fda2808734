// The session's screen: a grid of cells in one movable block (row-major, columns per row),
// the operations the emulators write it with, and the invalidation that makes the
// session window repaint what changed.
#pragma once
#include <stdint.h>

#include "TelnetSeams.h"

struct SessionRecord;

// Attribute bits: 0-3 background, 4-7 foreground colour index, then these.
enum : uint16_t {
    ATTR_BOLD = 0x100, ATTR_UNDERLINE = 0x200, ATTR_BLINK = 0x400, ATTR_COLUMN_SEPARATOR = 0x800,
};

struct Cell {
    uint8_t Character;    // the received code (after inbound translation): index into DisplayCharMap
    uint16_t Attribute;
    uint16_t EraseWord;   // a VT220 selective erase blanks only cells where this is non-zero
};

struct GridSize {
    int Columns, Rows;
};

// The eight colours of the attribute nibbles (0x00BBGGRR, as Windows takes them).
extern const uint32_t Palette[8];
inline uint32_t PaletteColour(int index) { return Palette[index & 7]; }

uint16_t ScreenPutCell(uint8_t character, uint16_t attribute, int session, int index, Cell* cells);
void ScreenClearAll(TnWindow window, int columns, int rows, int session, Cell* cells, int fill, int foreground,
                    int background);
int ScreenEraseRange(TnWindow window, int first, int count, const GridSize& grid, int session, Cell* cells,
                     int repaint, int foreground, int background);
void ScreenScrollUp(TnWindow window, int top, int count, int lines, int columns, int session, Cell* cells,
                    int foreground, int background);
void ScreenScrollDown(TnWindow window, int top, int count, int lines, int columns, int session, Cell* cells,
                      int foreground, int background);
void ScreenCopyCellsOut(Cell* buffer, int first, int count, const Cell* cells);
void ScreenCopyCellsIn(const Cell* buffer, int first, int count, Cell* cells);
unsigned DivMod(unsigned value, unsigned divisor, unsigned* remainder, unsigned* quotient);

// A cell rectangle: first column, first row, last column, last row.
struct CellArea {
    int FirstColumn, FirstRow, LastColumn, LastRow;
};

// Grid coordinates; painted relative to the view.
int ScreenPaintRange(TnWindow window, int firstColumn, int firstRow, int lastColumn, int lastRow, Cell* cells);
// Invalidates the pixels of a cell area (its edges times the cell size), or without one
// columns x (rows - 1) cells from the origin; updates at once unless Fast Scroll is on.
void ScreenInvalidateArea(TnWindow window, int session, Cell* cells, const CellArea* area, int lines);
void ScreenInvalidateCells(SessionRecord* record, int firstColumn, int firstRow, int width, int height);
void InvalidateViewRect(TnWindow window, TnRect rect, bool erase, bool adjust, int session);
// Fills with a palette colour: kind 0 the whole grid, 1 to the end of the row, 2 to the end
// of the row and every row below.
void ScreenFillArea(TnWindow window, int kind, int row, int column, int colour);
// While painting is held (HeldPainting.h) the invalidations, paints and fills above only
// note the areas they touch.
