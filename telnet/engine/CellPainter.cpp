// The painter's plan: runs, separators, margins, caret, paint rectangles and blink ticks.
#include "CellPainter.h"

#include <string.h>

#include "BlinkList.h"
#include "CharMaps.h"
#include "EmulatorTable.h"
#include "ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"

// Turns a session's cells and view geometry into drawing calls and pixel positions. For text, a
// view position is mapped through the scroll offsets to a grid cell, its character through the
// display map to a code and face, and neighbours alike in attribute and face leave as one textOut.
// The other functions work out separators, margins, the caret, the cells under a paint rectangle
// and the spans of a blink tick from the same record and view data. PaintCellRuns and
// PaintColumnSeparators do not check the rectangle against the grid, so it must be clamped
// beforehand.
int (*ScreenMarginBackground[7])(int session) = {};

namespace {
// The table row comes from the emulator pointer's distance to the start of EmulatorTable; the
// stored index counts only while no emulator is set.
int CurrentRow(const SessionRecord& record) {
    if (record.Emulator != nullptr)
        return static_cast<int>(record.Emulator - EmulatorTable);
    return record.EmulatorIndex;
}

const Cell& ViewCell(const PaintView& view, int column, int row) {
    return view.Cells[(row + view.RowOffset) * view.Columns + column + view.ColumnOffset];
}

// Without a display map the character is its own code in the first face.
void DisplayCode(const PaintView& view, uint8_t character, uint8_t* code, uint8_t* face) {
    if (view.DisplayMap == nullptr) {
        *code = character;
        *face = FACE_FIRST_SET;
        return;
    }
    *code = view.DisplayMap[2 * character];
    *face = view.DisplayMap[2 * character + 1];
}
}  // namespace

bool ClampPaintRect(int* firstColumn, int* firstRow, int* lastColumn, int* lastRow, int columns, int rows,
                    int hScrollMax, int vScrollMax) {
    // The scroll maximum is the number of columns that do not fit: 80 columns with a maximum of 20
    // leave view columns 0-59.
    int maxColumn = columns - 1 - (hScrollMax > 0 ? hScrollMax : 0);
    int maxRow = rows - 1 - (vScrollMax > 0 ? vScrollMax : 0);
    if (columns <= 0 || rows <= 0 || maxColumn < 0 || maxRow < 0)
        return false;
    // The last edges are settled before the first ones, which are then held to them; the other
    // order could leave a first edge beyond its last.
    if (*lastColumn > maxColumn) *lastColumn = maxColumn;
    if (*lastRow > maxRow) *lastRow = maxRow;
    if (*lastColumn < 0) *lastColumn = 0;
    if (*lastRow < 0) *lastRow = 0;
    if (*firstColumn > *lastColumn) *firstColumn = *lastColumn;
    if (*firstRow > *lastRow) *firstRow = *lastRow;
    if (*firstColumn < 0) *firstColumn = 0;
    if (*firstRow < 0) *firstRow = 0;
    return true;
}

int CellFontNumber(uint16_t attribute, uint8_t face) {
    // Bits 8 and 9 of the attribute pick the variant, so 0x0300 gives font 3 in the first set and
    // 7 in the second. Any other face below 32 is itself the font number, whatever the variant.
    int variant = (attribute >> 8) & 3;
    if (face == FACE_FIRST_SET)
        return variant;
    if (face == FACE_SECOND_SET)
        return variant + 4;
    return face < 32 ? face : variant;   // the font array has 8 sets of 4
}

void PaintCellRuns(const PaintView& view, PaintSink& sink) {
    if (view.Cells == nullptr || view.Columns <= 0 || view.LastColumn < view.FirstColumn)
        return;
    uint16_t attribute = 0;
    uint8_t face = 0;
    // No real font or colour is -1, so the first takeOn sets all of them.
    int font = -1, back = -1, text = -1;
    // Takes on a cell's attribute and face, changing only what differs.
    auto takeOn = [&](uint16_t a, uint8_t f) {
        int n = CellFontNumber(a, f);
        if (n != font) {
            int average = sink.selectFont(n);
            // The extra spacing makes up the difference between the font's average width and the
            // cell, so that a run keeps to the columns: a cell of 8 with an average of 7 gets 1.
            sink.setCharacterExtra(view.CellWidth - average);
            font = n;
        }
        // The background is in bits 0-2 and the text colour in bits 4-6: 0x0071 paints colour 7 on
        // colour 1.
        if ((a & 7) != back) {
            back = a & 7;
            sink.setBackColour(PaletteColour(back));
        }
        if (((a >> 4) & 7) != text) {
            text = (a >> 4) & 7;
            sink.setTextColour(PaletteColour(text));
        }
        attribute = a;
        face = f;
    };
    {
        const Cell& first = ViewCell(view, view.FirstColumn, view.FirstRow);
        uint8_t code, f;
        DisplayCode(view, first.Character, &code, &f);
        takeOn(first.Attribute, f);
    }
    // A run is also cut when this buffer is full; takeOn then finds nothing changed and the next
    // piece follows on at its own column.
    uint8_t codes[512];
    for (int row = view.FirstRow; row <= view.LastRow; ++row) {
        int count = 0, runStart = view.FirstColumn;
        for (int column = view.FirstColumn; column <= view.LastColumn; ++column) {
            const Cell& cell = ViewCell(view, column, row);
            uint8_t code, f;
            DisplayCode(view, cell.Character, &code, &f);
            // The whole attribute is compared, so a bit that affects neither font nor colour still
            // ends a run, though it causes no sink call besides textOut. Attribute and face carry
            // over from row to row, which spares repeated selections.
            if (cell.Attribute != attribute || f != face || count == static_cast<int>(sizeof codes)) {
                if (count > 0)
                    sink.textOut(view.CellWidth * runStart, view.CellHeight * row, codes, count);
                count = 0;
                runStart = column;
                takeOn(cell.Attribute, f);
            }
            codes[count++] = code;
        }
        if (count > 0)
            sink.textOut(view.CellWidth * runStart, view.CellHeight * row, codes, count);
    }
}

void PaintColumnSeparators(const PaintView& view, int style, PaintSink& sink) {
    if (view.Cells == nullptr || (style != 1 && style != 2))
        return;
    const int cw = view.CellWidth, ch = view.CellHeight;
    for (int row = view.FirstRow; row <= view.LastRow; ++row) {
        for (int column = view.FirstColumn; column <= view.LastColumn; ++column) {
            const Cell& cell = ViewCell(view, column, row);
            if (!(cell.Attribute & ATTR_COLUMN_SEPARATOR))
                continue;
            uint32_t rgb = PaletteColour(cell.Attribute >> 4);
            // The right and bottom values are the first pixels of the next cell: column 3 at width
            // 8 has its edges at 24 and 32. Neighbouring separator cells therefore share an edge.
            int left = column * cw, right = (column + 1) * cw, top = row * ch, bottom = (row + 1) * ch;
            if (style == 1) {
                sink.line(left, top, left, bottom, rgb);
                sink.line(right, top, right, bottom, rgb);
            } else {
                sink.pixel(left, bottom, rgb);
                sink.pixel(right, bottom, rgb);
            }
        }
    }
}

int ScreenMarginColour(int session) {
    const SessionRecord& record = LiveSessions[session];
    const int row = CurrentRow(record);
    // The row is checked before it indexes the seven hooks. A missing hook leaves the margin at
    // index 0.
    int (*background)(int) = row >= 0 && row < 7 ? ScreenMarginBackground[row] : nullptr;
    switch (row) {
    case EM_VT100:
    case EM_VT220:
        return record.VtBackground & 7;
    case EM_ANSI:
    case EM_HFT:
        // These two emulators fall back to index 0 while an error is showing; the block-mode pair
        // below does so until its session is open.
        return !record.ErrorShowing && background ? background(session) & 7 : 0;
    case EM_3278:
    case EM_5250:
        return record.BlockModeOpen && background ? background(session) & 7 : 0;
    default:
        return 0;
    }
}

int ScreenMarginRects(const SessionRecord& record, int clientWidth, int clientHeight, TnRect (&rects)[2]) {
    // A scroll position of 0 or more means that only the view's part of the grid is on the screen;
    // a negative one means that the full width or height counts.
    int columns = record.HScrollPos >= 0 ? record.ViewEndColumn - record.ViewColumn + 1 : record.Columns;
    int rows = record.VScrollPos >= 0 ? record.ViewEndRow - record.ViewRow + 1 : record.Rows;
    int right = record.CellWidth * columns, bottom = record.CellHeight * rows;
    int n = 0;
    if (right < clientWidth)
        rects[n++] = TnRect{right, 0, clientWidth, clientHeight};
    // The lower strip ends where the right one begins, so they never overlap. Cells of 8 by 16, a
    // grid of 80 by 25 and a client area of 700 by 420 give 640-700 over the full height and 0-640
    // from 400 to 420.
    if (bottom < clientHeight)
        rects[n++] = TnRect{0, bottom, right < clientWidth ? right : clientWidth, clientHeight};
    return n;
}

void ScreenCaretPosition(const SessionRecord& record, int* x, int* y) {
    if (record.CursorColumn > record.ViewEndColumn || record.CursorRow > record.ViewEndRow) {
        *x = 200 * record.CellWidth;
        *y = 200 * record.CellHeight;
        return;
    }
    *x = (record.CursorColumn - record.ViewColumn) * record.CellWidth;
    *y = (record.CursorRow - record.ViewRow) * record.CellHeight;
}

void ScreenPlaceCaret(SessionRecord* record) {
    if (!record->HasFocus)
        return;
    int x, y;
    ScreenCaretPosition(*record, &x, &y);
    EngineTerminal().setCaretPos(x, y);
}

CellArea PaintRectToCells(const SessionRecord& record, const TnRect& rect) {
    const int cw = record.CellWidth, ch = record.CellHeight;
    if (cw <= 0 || ch <= 0)
        return CellArea{0, 0, 0, 0};
    CellArea area;
    area.FirstColumn = rect.left / cw;
    area.FirstRow = rect.top / ch;
    // The far edges round up, so that a partly touched cell counts: at width 8 a right edge of 16
    // gives column 2 and 17 gives column 3. No scroll offset is added, so these are view cells.
    area.LastColumn = rect.right / cw + (rect.right % cw ? 1 : 0);
    area.LastRow = rect.bottom / ch + (rect.bottom % ch ? 1 : 0);
    if (area.LastColumn > record.Columns - 1) area.LastColumn = record.Columns - 1;
    if (area.LastRow > record.Rows - 1) area.LastRow = record.Rows - 1;
    if (area.FirstColumn > area.LastColumn) area.FirstColumn = area.LastColumn;
    if (area.FirstRow > area.LastRow) area.FirstRow = area.LastRow;
    return area;
}

int BlinkTickSteps(const SessionRecord& record, const BlinkRange* head, bool hide, BlinkStep* steps, int capacity) {
    const int columns = record.Columns, rows = record.Rows;
    if (columns <= 0 || rows <= 0)
        return 0;
    int n = 0;
    for (const BlinkRange* range = head; range != nullptr && n < capacity; range = range->Next) {
        int row = range->First / columns;
        if (row > rows - 1) row = rows - 1;
        if (row < 0) row = 0;
        int first = range->First - row * columns;
        int last = range->Last - row * columns;
        if (last > columns - 1) last = columns - 1;
        if (last < 0) last = 0;
        if (first > last) first = last;
        if (first < 0) first = 0;
        // Only the last step is compared, which is enough because the list is sorted. With 80
        // columns, ranges 5-9 and 20-30 become one step for columns 0-79 when showing, but two
        // separate steps when hiding.
        if (!hide && n > 0 && steps[n - 1].Row == row) {
            // Ranges sharing a row: that row is painted once, whole.
            steps[n - 1] = BlinkStep{row, 0, columns - 1, true};
            continue;
        }
        steps[n++] = BlinkStep{row, first, last, false};
    }
    return n;
}

uint32_t BlinkHideColour(const SessionRecord& record) {
    // Emulators whose name starts with "vt" hide text in the session's own background, or in its
    // foreground when the screen is reversed; the others use black, or white when reversed.
    if (record.Emulator != nullptr && strncmp(record.Emulator->Name, "vt", 2) == 0)
        return PaletteColour(record.ReverseScreen ? record.VtForeground : record.VtBackground);
    return record.ReverseScreen ? 0xFFFFFF : 0x000000;
}
