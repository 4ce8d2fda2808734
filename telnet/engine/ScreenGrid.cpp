// Grid operations. Every count is held to the grid, so an emulator's bad arithmetic
// cannot write outside the cell block.
#include "ScreenGrid.h"

#include <string.h>

#include "BlinkList.h"
#include "EmulatorTable.h"
#include "telnet/shell/include/SessionRecord.h"

// Erases, scrolls and copies the cells of a session's grid and turns touched cells into pixel
// rectangles for its window. Erase and scroll calls look up the live record, limit the range to
// its Columns and Rows, change the cells, bring the blink list into step and only then paint, fill
// or invalidate. Blanks come from one helper, so erasing and scrolling agree on the ReverseScreen
// colours. The cell block is passed in by the caller; the record supplies the dimensions, view
// offset and cell size in pixels.
const uint32_t Palette[8] = {
    0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

namespace {
// A zero or negative dimension counts as 0 cells, so the index checks built on this reject every
// index.
int GridCells(const SessionRecord& record) {
    return record.Columns > 0 && record.Rows > 0 ? record.Columns * record.Rows : 0;
}

// Foreground 7 on background 0 gives attribute 0x70, or 0x07 with ReverseScreen on. The masks keep
// each colour in its own nibble, so no stray bit can switch on bold or blink. EraseWord 1 leaves
// the blank erasable later.
Cell Blank(const SessionRecord& record, int foreground, int background) {
    foreground &= 15;
    background &= 15;
    uint16_t attribute = static_cast<uint16_t>(record.ReverseScreen ? foreground | background << 4
                                                                    : background | foreground << 4);
    return Cell{' ', attribute, 1};
}

// The VT220 spares cells its selective erase protects; the VT100 does not.
bool SelectiveErase(const SessionRecord& record) {
    return record.Emulator != nullptr && NameEquals(record.Emulator->Name, "vt220") && record.Vt100Mode == 0;
}

// Does no range check of its own: callers must have limited first and count to the grid. Under
// selective erase a cell with EraseWord 0 is left whole, attribute included.
void BlankCells(const SessionRecord& record, Cell* cells, int first, int count, int foreground, int background) {
    const Cell blank = Blank(record, foreground, background);
    const bool selective = SelectiveErase(record);
    for (int i = first; i < first + count; ++i)
        if (!selective || cells[i].EraseWord != 0)
            cells[i] = blank;
}

// The rows top .. top+count-1 of the grid, held inside it; false when none are left.
bool ScrollRegion(const SessionRecord& record, int& top, int& count, int& lines, int& columns) {
    if (columns > record.Columns)
        columns = record.Columns;
    if (columns <= 0 || record.Rows <= 0 || top < 0 || top >= record.Rows || count <= 0)
        return false;
    if (count > record.Rows - top)
        count = record.Rows - top;
    if (lines < 0)
        lines = 0;
    if (lines > count)
        lines = count;
    return true;
}

// Within rows top .. top+count-1 every row takes the one lines below it (or above it);
// a row with none to take inside the region becomes blank.
void MoveRows(const SessionRecord& record, Cell* cells, int top, int count, int lines, int columns, Cell blank,
              bool up) {
    const int stride = record.Columns;
    for (int i = 0; i < count; ++i) {
        const int r = up ? top + i : top + count - 1 - i, from = up ? r + lines : r - lines;
        Cell* row = cells + r * stride;
        if (from >= top && from < top + count) {
            memmove(row, cells + from * stride, sizeof(Cell) * static_cast<size_t>(columns));
        } else {
            for (int c = 0; c < columns; ++c)
                row[c] = blank;
        }
    }
}

void InvalidateRows(TnWindow window, int session, Cell* cells, int top, int count, int columns) {
    // The right and bottom edges are one past the last cell, because ScreenInvalidateArea
    // multiplies them directly into pixel edges.
    CellArea area = {0, top, columns, top + count};
    ScreenInvalidateArea(window, session, cells, &area, 0);
}
}  // namespace

uint16_t ScreenPutCell(uint8_t character, uint16_t attribute, int session, int index, Cell* cells) {
    SessionRecord& record = LiveSessions[session];
    // An index outside the grid is ignored, yet the attribute still comes back, so the return
    // value does not tell whether a cell was written.
    if (cells == nullptr || index < 0 || index >= GridCells(record))
        return attribute;
    Cell& cell = cells[index];
    // The XOR picks out a change of the blink bit in either direction; it must be taken before the
    // old attribute is overwritten. EraseWord is not touched here.
    if ((cell.Attribute ^ attribute) & ATTR_BLINK)
        record.BlinkChanged = 1;
    cell.Character = character;
    cell.Attribute = attribute;
    return attribute;
}

void ScreenClearAll(TnWindow window, int columns, int rows, int session, Cell* cells, int fill, int foreground,
                    int background) {
    const SessionRecord& record = LiveSessions[session];
    long count = columns > 0 && rows > 0 ? static_cast<long>(columns) * rows : 0;
    if (count > GridCells(record))
        count = GridCells(record);
    if (cells != nullptr)
        BlankCells(record, cells, 0, static_cast<int>(count), foreground, background);
    // Runs even when there is no cell block, so the blink list is emptied in any case.
    BlinkClear(session);
    if (fill)
        ScreenFillArea(window, 0, 0, 0, background);
}

int ScreenEraseRange(TnWindow window, int first, int count, const GridSize& grid, int session, Cell* cells,
                     int repaint, int foreground, int background) {
    const SessionRecord& record = LiveSessions[session];
    // The caller's grid sets the row width, but the total may not exceed the record's own cell
    // count. A total above 0 also proves grid.Columns is non-zero for the divisions below.
    int total = grid.Columns > 0 && grid.Rows > 0 ? grid.Columns * grid.Rows : 0;
    if (total > GridCells(record))
        total = GridCells(record);
    if (cells == nullptr || first < 0 || first >= total || count <= 0)
        return 0;
    if (count > total - first)
        count = total - first;
    BlankCells(record, cells, first, count, foreground, background);
    // Must follow the blanking, since the list is rebuilt from the cells as they now stand.
    BlinkRebuild(session, cells);
    if (!repaint)
        return 0;
    // Paints whole rows, the last one inclusive. With 80 columns, first 70 and count 20 cover
    // cells 70 to 89, hence rows 0 to 1.
    return ScreenPaintRange(window, 0, first / grid.Columns, grid.Columns - 1, (first + count - 1) / grid.Columns,
                            cells);
}

void ScreenScrollUp(TnWindow window, int top, int count, int lines, int columns, int session, Cell* cells,
                    int foreground, int background) {
    const SessionRecord& record = LiveSessions[session];
    if (cells == nullptr || !ScrollRegion(record, top, count, lines, columns))
        return;
    MoveRows(record, cells, top, count, lines, columns, Blank(record, foreground, background), true);
    // Uses lines and count as ScrollRegion corrected them, so blink entries move exactly as far as
    // the cells did. The last row passed is inclusive.
    if (BlinkListNotEmpty(session))
        BlinkShiftUp(session, lines, top, top + count - 1);
    // The whole region, its last row too: an echoed LF on the bottom row must not leave
    // the old line's pixels in the new blank row.
    InvalidateRows(window, session, cells, top, count, columns);
}

void ScreenScrollDown(TnWindow window, int top, int count, int lines, int columns, int session, Cell* cells,
                      int foreground, int background) {
    const SessionRecord& record = LiveSessions[session];
    if (cells == nullptr || !ScrollRegion(record, top, count, lines, columns))
        return;
    MoveRows(record, cells, top, count, lines, columns, Blank(record, foreground, background), false);
    if (BlinkListNotEmpty(session))
        BlinkShiftDown(session, lines, top, top + count - 1);
    InvalidateRows(window, session, cells, top, count, columns);
}

// No record is at hand to check against: the caller must keep first + count inside the grid and
// give a buffer of at least count cells.
void ScreenCopyCellsOut(Cell* buffer, int first, int count, const Cell* cells) {
    if (buffer != nullptr && cells != nullptr && first >= 0 && count > 0)
        memmove(buffer, cells + first, sizeof(Cell) * static_cast<size_t>(count));
}

void ScreenCopyCellsIn(const Cell* buffer, int first, int count, Cell* cells) {
    if (buffer != nullptr && cells != nullptr && first >= 0 && count > 0)
        memmove(cells + first, buffer, sizeof(Cell) * static_cast<size_t>(count));
}

// A zero divisor yields quotient 0 and the whole value as remainder instead of trapping. Either
// output pointer may be null.
unsigned DivMod(unsigned value, unsigned divisor, unsigned* remainder, unsigned* quotient) {
    unsigned q = divisor ? value / divisor : 0;
    unsigned r = divisor ? value % divisor : value;
    if (remainder)
        *remainder = r;
    if (quotient)
        *quotient = q;
    return q;
}

int ScreenPaintRange(TnWindow window, int firstColumn, int firstRow, int lastColumn, int lastRow, Cell* cells) {
    const SessionRecord& record = LiveSessions[EngineShell().windowSession(window)];
    // Grid to view coordinates: with ViewRow 5, rows 3 to 8 become -2 to 3 and are then held to 0
    // to 3.
    firstColumn -= record.ViewColumn;
    lastColumn -= record.ViewColumn;
    firstRow -= record.ViewRow;
    lastRow -= record.ViewRow;
    return EngineTerminal().paintCells(window, firstColumn < 0 ? 0 : firstColumn, firstRow < 0 ? 0 : firstRow,
                                       lastColumn < 0 ? 0 : lastColumn, lastRow < 0 ? 0 : lastRow, cells);
}

void InvalidateViewRect(TnWindow window, TnRect rect, bool erase, bool adjust, int session) {
    if (adjust) {
        const SessionRecord& record = LiveSessions[session];
        int dx = record.CellWidth * record.ViewColumn, dy = record.CellHeight * record.ViewRow;
        rect.left -= dx, rect.right -= dx, rect.top -= dy, rect.bottom -= dy;
        // An area wholly left of or above the view collapses to zero width or height instead of
        // keeping negative edges.
        if (rect.left < 0) rect.left = 0;
        if (rect.top < 0) rect.top = 0;
        if (rect.right < 0) rect.right = 0;
        if (rect.bottom < 0) rect.bottom = 0;
    }
    EngineTerminal().invalidateRect(window, &rect, erase);
}

void ScreenInvalidateArea(TnWindow window, int session, Cell* /*cells*/, const CellArea* area, int /*lines*/) {
    SessionRecord& record = LiveSessions[session];
    ProgramShell& shell = EngineShell();
    const int cw = record.CellWidth, ch = record.CellHeight;
    TnRect rect = area ? TnRect{area->FirstColumn * cw, area->FirstRow * ch, area->LastColumn * cw, area->LastRow * ch}
                       : TnRect{0, 0, record.Columns * cw, (record.Rows - 1) * ch};
    // Painting stays 1 until the repaint is finished. The two invertMark calls are a pair around
    // it; dropping one would leave the mark inverted.
    record.Painting = 1;
    shell.invertMark(window, session);
    InvalidateViewRect(window, rect, false, true, session);
    if (!record.ScrollSpeed)
        EngineTerminal().updateWindow(window);
    shell.invertMark(window, session);
    record.Painting = 0;
}

void ScreenInvalidateCells(SessionRecord* record, int firstColumn, int firstRow, int width, int height) {
    const int cw = record->CellWidth, ch = record->CellHeight;
    int left = (firstColumn - record->ViewColumn) * cw, top = (firstRow - record->ViewRow) * ch;
    // Reaches one pixel past the cells on the right and bottom. With 8x16 cells and no view
    // offset, column 2, row 1, width 3, height 1 gives 16, 16, 41, 33.
    TnRect rect = {left, top, left + width * cw + 1, top + height * ch + 1};
    TerminalWindow& terminal = EngineTerminal();
    terminal.invalidateRect(record->Window, &rect, false);
    terminal.updateWindow(record->Window);
}

void ScreenFillArea(TnWindow window, int kind, int row, int column, int colour) {
    TerminalWindow& terminal = EngineTerminal();
    const SessionRecord& record = LiveSessions[EngineShell().windowSession(window)];
    const int cw = record.CellWidth, ch = record.CellHeight;
    const int right = record.Columns * cw, bottom = record.Rows * ch;
    const uint32_t rgb = PaletteColour(colour);
    if (kind == 0) {
        terminal.fillRect(window, TnRect{0, 0, right, bottom}, rgb);
        return;
    }
    // With 8x16 cells in an 80x24 grid, kind 2 at row 3, column 10 fills 80,48 to 640,64 here,
    // then 0,64 to 640,384 below.
    terminal.fillRect(window, TnRect{column * cw, row * ch, right, (row + 1) * ch}, rgb);
    if (kind == 2)
        terminal.fillRect(window, TnRect{0, (row + 1) * ch, right, bottom}, rgb);
}
