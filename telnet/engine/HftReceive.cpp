// The HFT receive parser: a small state machine whose actions come from two tables of
// handlers, one by byte in the normal state and after ESC, one by control-sequence final.
// Every move, tab search and wrap is arithmetic over the grid, so a count costs the same
// whatever its size.
#include <stdio.h>
#include <string.h>

#include "BlinkList.h"
#include "CellPainter.h"
#include "EmulatorTable.h"
#include "GridControls.h"
#include "HftState.h"
#include "ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"

namespace {
// Applies a session's received bytes to its grid and state. HftReceive locks both, hides the
// caret, feeds each byte to RunByte, and then paints the changed cells and shows the caret again.
// RunByte picks a handler by parser state; that state and the parameters live in HftState, so a
// sequence split between two receives carries on. The context's cursor, colour and
// changed-rectangle words are references into the same state, so a move through the Grid calls is
// seen at once in State->Row and State->Column.
int Columns(const HftContext& c) { return GridColumns(c); }
int Rows(const HftContext& c) { return GridRows(c); }

// The remainder takes the sign of value in C++, so a negative one is lifted into range: -2 over 24
// rows gives 22. n must be above 0.
int Modulo(int value, int n) {
    int r = value % n;
    return r < 0 ? r + n : r;
}

// The first parameter, 1 when there is none; an explicit 0 stays.
int Count(const HftContext& c) { return c.Parameters.Count == 0 ? 1 : c.Parameters[0]; }

// A view over the state's own words: clearing it or adding a digit changes HftState.
HftParameters Parameters(HftState& s) {
    return {s.Parameters, s.ParameterCount};
}

// DigitSeen and Intermediate belong to one sequence and are cleared with its parameters; a
// leftover Intermediate would turn the next cursor-up into a shift.
void ClearParameters(HftState& s) {
    Parameters(s).Clear();
    s.DigitSeen = 0;
    s.Intermediate = 0;
}

// Takes the whole current attribute, underline and blink bits included, and not just the colour
// pair.
Cell Blank(const HftState& s) { return Cell{' ', s.Attribute, 1}; }

// Needed where an operation changes rows the cursor is not in, since GridGrowChanged only follows
// the cursor.
void WholeScreenChanged(HftContext& c) {
    c.ChangedLeft = c.ChangedTop = 0;
    c.ChangedRight = static_cast<int16_t>(Columns(c) - 1);
    c.ChangedBottom = static_cast<int16_t>(Rows(c) - 1);
}

// For changes right of the cursor within its row; the cursor's own cell is added by
// GridGrowChanged after the byte.
void ToLastColumn(HftContext& c) { c.ChangedRight = static_cast<int16_t>(Columns(c) - 1); }

// Puts one character at the cursor and moves on by cell index, so the last column runs into the
// next row's first. Autowrap is not consulted here.
void WriteCode(HftContext& c, uint8_t code) {
    HftState& s = *c.State;
    ScreenPutCell(code, s.Attribute, c.Session, s.Position, c.Cells);
    int position = s.Position + 1;
    if (position >= GridCells(c)) {
        // The last cell scrolls the whole screen at once.
        GridInvalidateChanged(c);
        GridScrollUp(c, 0, Rows(c) - 1, 1);
        // Back one row, to follow the text that moved up: on an 80 by 24 grid 1920 becomes 1840,
        // the start of the last row.
        position -= Columns(c);
        GridSetPosition(c, position);
        // The rectangle names cells by their place on the screen, so it is handed over before the
        // scroll and started afresh at the new cursor after it.
        GridRestartChanged(c);
        return;
    }
    GridSetPosition(c, position);
}

// The scrolling region is always the whole screen.
void LineFeed(HftContext& c) {
    GridLineFeed(c, 0, Rows(c) - 1);
}

void NextLine(HftContext& c) {
    LineFeed(c);
    // Row is read after LineFeed has moved it, so the order of the two calls matters.
    GridSetCursor(c, 0, c.State->Row);
}

// The column is checked against the table; the row must already lie in the grid.
bool HorizontalStop(const HftState& s, int column, int row) {
    return column >= 0 && column < HFT_TAB_COLUMNS && s.HorizontalTabs[column][row] != 0;
}

// Stops of a row beyond a column: right of it (direction 1) or left of it (-1). A whole
// row lies right of column -1 and left of column columns.
int StopsBeyond(const HftContext& c, int row, int column, int direction) {
    int n = 0;
    for (int col = column + direction; col >= 0 && col < Columns(c); col += direction)
        n += HorizontalStop(*c.State, col, row);
    return n;
}

int StopsInGrid(const HftContext& c) {
    int n = 0;
    for (int row = 0; row < Rows(c); ++row)
        n += StopsBeyond(c, row, -1, 1);
    return n;
}

// The n-th stop (n >= 1) beyond column in row; its column, or -1.
int NthStopBeyond(const HftContext& c, int row, int column, int n, int direction) {
    // The count drops only at a stop, because the test before it fails elsewhere. With stops at 8,
    // 16 and 24, the second one right of column 5 is 16.
    for (int col = column + direction; col >= 0 && col < Columns(c); col += direction)
        if (HorizontalStop(*c.State, col, row) && --n == 0)
            return col;
    return -1;
}

// Without a stop to the right the cursor stays, even with autowrap; only CHT and CBT go on into
// other rows.
void HorizontalTab(HftContext& c) {
    HftState& s = *c.State;
    int col = NthStopBeyond(c, s.Row, s.Column, 1, 1);
    if (col >= 0)
        GridSetCursor(c, col, s.Row);
}

void VerticalTab(HftContext& c) {
    HftState& s = *c.State;
    const int last = Rows(c) - 1;
    if (s.Row < last) {
        // The last row ends the search whether or not it has a stop. From the last row itself the
        // cursor goes to row 0 with autowrap and otherwise stays; nothing scrolls.
        for (int row = s.Row + 1; row <= last; ++row)
            if (s.VerticalTabs[row] || row == last) {
                GridSetCursor(c, s.Column, row);
                return;
            }
    } else if (s.Autowrap) {
        GridSetCursor(c, s.Column, 0);
    }
}

// The rows a horizontal-stop change acts on: every row with tab stops for all rows.
template <typename Each>
void TabRows(HftContext& c, Each each) {
    const HftState& s = *c.State;
    if (s.TabsAllRows) {
        for (int row = 0; row < Rows(c); ++row)
            each(row);
    } else {
        each(s.Row);
    }
}

void SetHorizontalStop(HftContext& c) {
    HftState& s = *c.State;
    // Keeps the write inside the tab table.
    if (s.Column < HFT_TAB_COLUMNS)
        TabRows(c, [&](int row) { s.HorizontalTabs[s.Column][row] = 1; });
}

void ClearHorizontalStop(HftContext& c) {
    HftState& s = *c.State;
    // The stops of the first and last column cannot be cleared, here or in ClearRowStops.
    if (s.Column > 0 && s.Column < Columns(c) - 1)
        TabRows(c, [&](int row) { s.HorizontalTabs[s.Column][row] = 0; });
}

void ClearRowStops(HftState& s, int row, int columns) {
    for (int col = 1; col < columns - 1; ++col)
        s.HorizontalTabs[col][row] = 0;
}

// CTC by its parameter; TBC maps onto it.
void TabControl(HftContext& c, int mode) {
    HftState& s = *c.State;
    switch (mode) {
    case 0: SetHorizontalStop(c); return;
    case 1: s.VerticalTabs[s.Row] = 1; return;
    case 2: ClearHorizontalStop(c); return;
    case 3:
        // The first and last rows keep their vertical stops, as they do in mode 6.
        if (s.Row > 0 && s.Row < Rows(c) - 1)
            s.VerticalTabs[s.Row] = 0;
        return;
    case 4: TabRows(c, [&](int row) { ClearRowStops(s, row, Columns(c)); }); return;
    case 5:
        for (int row = 0; row < Rows(c); ++row)
            ClearRowStops(s, row, Columns(c));
        return;
    case 6:
        for (int row = 1; row < Rows(c) - 1; ++row)
            s.VerticalTabs[row] = 0;
        return;
    default: return;
    }
}

// ---- the control table's handlers ----

void Nothing(HftContext&, uint8_t) {}

void Write(HftContext& c, uint8_t byte) { WriteCode(c, byte); }

void Bell(HftContext&, uint8_t) { EngineSystem().beep(); }

void Backspace(HftContext& c, uint8_t) {
    if (c.State->Column > 0)
        GridSetCursor(c, c.State->Column - 1, c.State->Row);
}

void Tab(HftContext& c, uint8_t) { HorizontalTab(c); }

void LineFeedControl(HftContext& c, uint8_t) {
    if (c.State->NewlineMode)
        NextLine(c);
    else
        LineFeed(c);
}

void VerticalTabControl(HftContext& c, uint8_t) { VerticalTab(c); }

// A form feed only starts a new line; the screen is not cleared.
void FormFeed(HftContext& c, uint8_t) { NextLine(c); }

void CarriageReturn(HftContext& c, uint8_t) {
    if (c.State->CrAsNel)
        NextLine(c);
    else
        GridSetCursor(c, 0, c.State->Row);
}

// The byte 0x1A leaves a visible mark, the character 0xA8, and the cursor moves on past it.
void Substitute(HftContext& c, uint8_t) { WriteCode(c, 0xA8); }

// Clears what the last sequence left, so a sequence never starts with old parameters.
void Escape(HftContext& c, uint8_t) {
    ClearParameters(*c.State);
    c.State->ParserState = HFT_ESCAPE;
}

void SetVerticalStop(HftContext& c) { c.State->VerticalTabs[c.State->Row] = 1; }

// Up one row; from row 0 with autowrap to the last row; no scrolling.
void UpOneRow(HftContext& c) {
    HftState& s = *c.State;
    if (s.Row > 0)
        GridSetCursor(c, s.Column, s.Row - 1);
    else if (s.Autowrap)
        GridSetCursor(c, s.Column, Rows(c) - 1);
}

void NoAction(HftContext&) {}

void Reset(HftContext& c);

// A letter with a meaning after ESC: there its action, anywhere else the letter itself.
template <void (*Action)(HftContext&)>
void EscapeLetter(HftContext& c, uint8_t byte) {
    // RunByte raises AfterEscape for this one byte and lowers it at the next, so D after ESC is a
    // line feed while D in running text prints.
    if (c.AfterEscape)
        Action(c);
    else
        WriteCode(c, byte);
}

// The DEC special graphics codes of the letters j-x while line drawing is selected.
uint8_t GraphicCode(uint8_t byte) {
    switch (byte) {
    case 'j': return 0xD9;
    case 'k': return 0xBF;
    case 'l': return 0xDA;
    case 'm': return 0xC0;
    case 'n': return 0xC5;
    case 'q': return 0xC4;
    case 't': return 0xC3;
    case 'u': return 0xB4;
    case 'v': return 0xC1;
    case 'w': return 0xC2;
    case 'x': return 0xB3;
    default: return byte;
    }
}

void LineDrawing(HftContext& c, uint8_t byte) {
    // Set 2 is chosen by ESC ( 0 or ESC ) 0, and set 1 comes back with B in its place, with SGR 0
    // or with a reset.
    WriteCode(c, c.State->CharacterSet == 2 ? GraphicCode(byte) : byte);
}

void DeleteCharacters(HftContext& c, uint8_t byte);

// ---- the final table's handlers ----

void InsertOrShiftLeft(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    const int n = Count(c);
    if (n <= 0)
        return;
    // A byte such as the space in ESC [ 3 SP @ sets Intermediate, and then all rows shift left by
    // 3 instead of one row opening at the cursor.
    if (s.Intermediate) {
        // SL: every row n cells left.
        for (int row = 0; row < Rows(c); ++row)
            GridDeleteCells(c, row, 0, n, Blank(s));
        WholeScreenChanged(c);
        return;
    }
    GridInsertCells(c, s.Row, s.Column, n, Blank(s));
    ToLastColumn(c);
}

void UpOrShiftRight(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    const int n = Count(c);
    // The same split as for '@': with an intermediate the rows shift right, without one the cursor
    // moves up.
    if (s.Intermediate) {
        if (n <= 0)
            return;
        // SR: every row n cells right.
        for (int row = 0; row < Rows(c); ++row)
            GridInsertCells(c, row, 0, n, Blank(s));
        WholeScreenChanged(c);
        return;
    }
    const int row = s.Row - n;
    // Up 3 from row 1 is -2: row 22 of 24 with autowrap, row 0 without.
    GridSetCursor(c, s.Column, row >= 0 ? row : s.Autowrap ? Modulo(row, Rows(c)) : 0);
}

void Down(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    const int row = s.Row + Count(c), last = Rows(c) - 1;
    // Down 3 from row 22 of 24 is 25: row 1 with autowrap, the last row, 23, without.
    GridSetCursor(c, s.Column, row <= last ? row : s.Autowrap ? Modulo(row, Rows(c)) : last);
}

void Forward(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    // With autowrap a move past the row's end goes on by cell index: 5 from column 78 of row 0
    // with 80 columns is cell 83, row 1, column 3. Past the last cell it starts again at cell 0.
    const int column = s.Column + Count(c);
    if (column < Columns(c))
        GridSetCursor(c, column, s.Row);
    else if (s.Autowrap)
        GridSetPosition(c, Modulo(s.Position + Count(c), GridCells(c)));
    else
        GridSetCursor(c, Columns(c) - 1, s.Row);
}

void Backward(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    // The mirror of Forward: 5 back from column 2 of row 1 is cell 77, in row 0, and before cell 0
    // it goes on from the end of the grid.
    const int column = s.Column - Count(c);
    if (column >= 0)
        GridSetCursor(c, column, s.Row);
    else if (s.Autowrap)
        GridSetPosition(c, Modulo(s.Position - Count(c), GridCells(c)));
    else
        GridSetCursor(c, 0, s.Row);
}

void NextLines(HftContext& c, uint8_t byte) {
    Down(c, byte);
    GridSetCursor(c, 0, c.State->Row);
}

void PreviousLines(HftContext& c, uint8_t byte) {
    HftState& s = *c.State;
    const bool intermediate = s.Intermediate;
    s.Intermediate = 0;   // CPL has no SR form
    UpOrShiftRight(c, byte);
    s.Intermediate = intermediate;
    GridSetCursor(c, 0, s.Row);
}

void ColumnAbsolute(HftContext& c, uint8_t) {
    // A missing or zero parameter counts as 1, which is column 0; GridSetCursor holds larger ones
    // to the grid.
    GridSetCursor(c, c.Parameters.AtLeastOne(0) - 1, c.State->Row);
}

void CursorPosition(HftContext& c, uint8_t) {
    GridCursorPosition(c, c.Parameters, 0, Rows(c) - 1);
}

// CHT (direction 1) and CBT (-1): the n-th stop beyond the cursor in its row. With
// fewer there, autowrap goes on through the following (preceding) rows, every stop
// counting; without it the cursor stops at the row's end (start).
void TabAcross(HftContext& c, int direction) {
    HftState& s = *c.State;
    int n = Count(c);
    if (n <= 0)
        return;
    // Stops still ahead in the cursor's own row. If they are enough, no other row is searched,
    // with or without autowrap.
    const int here = StopsBeyond(c, s.Row, s.Column, direction);
    if (n <= here) {
        GridSetCursor(c, NthStopBeyond(c, s.Row, s.Column, n, direction), s.Row);
        return;
    }
    if (!s.Autowrap) {
        GridSetCursor(c, direction > 0 ? Columns(c) - 1 : 0, s.Row);
        return;
    }
    // Whole turns of the screen from the next row on count every stop once.
    const int total = StopsInGrid(c);
    if (total == 0)
        return;
    // Taking 1 off before the remainder and adding it after keeps n between 1 and total. With n
    // 25, 2 stops here and 10 in the grid, 22 % 10 + 1 gives the third stop from the next row on.
    n = (n - here - 1) % total + 1;
    // Just outside the row, so that a stop in its first or last column counts too.
    const int rowEdge = direction > 0 ? -1 : Columns(c);
    // The last step comes back to the cursor's own row, taken whole this time. As n is at most
    // total, a stop is always found by then.
    for (int step = 1; step <= Rows(c); ++step) {
        const int row = Modulo(s.Row + direction * step, Rows(c)), inRow = StopsBeyond(c, row, rowEdge, direction);
        if (n <= inRow) {
            GridSetCursor(c, NthStopBeyond(c, row, rowEdge, n, direction), row);
            return;
        }
        n -= inRow;
    }
}

void ForwardTab(HftContext& c, uint8_t) { TabAcross(c, 1); }

void BackwardTab(HftContext& c, uint8_t) { TabAcross(c, -1); }

void EraseInDisplay(HftContext& c, uint8_t) {
    // Every mode other than 0 and 1 erases the whole grid. The cursor is not sent home.
    const int mode = c.Parameters[0];
    if (mode == 0)
        GridEraseBelow(c);
    else if (mode == 1)
        GridEraseAbove(c);
    else
        GridErase(c, 0, GridCells(c));
}

void EraseInLine(HftContext& c, uint8_t) { GridEraseInLine(c, c.Parameters[0]); }

// IL and DL move the rows from the cursor's to the last.
int LineCount(const HftContext& c) {
    // From row 20 of 24 at most 4 rows can move, so a larger count is cut to 4.
    const int n = Count(c), room = Rows(c) - c.Row;
    return n < room ? n : room;
}

void InsertLines(HftContext& c, uint8_t) { GridInsertLines(c, Rows(c) - 1, LineCount(c)); }

void DeleteLines(HftContext& c, uint8_t) { GridDeleteLines(c, Rows(c) - 1, LineCount(c)); }

// EF: the cursor row's tab stops are the edges of its fields.
void EraseField(HftContext& c, uint8_t) {
    const HftState& s = *c.State;
    const int start = s.Row * Columns(c);
    int left = s.Column;
    // A stop under the cursor starts the field, and column 0 is an edge even without a stop.
    while (left > 0 && !HorizontalStop(s, left, s.Row))
        --left;
    const int next = NthStopBeyond(c, s.Row, s.Column, 1, 1);
    const int end = next < 0 ? Columns(c) : next;   // exclusive
    // With stops at 8 and 16 and the cursor at 10, mode 0 erases columns 10 to 15, mode 1 erases 8
    // to 10, and mode 2 erases 8 to 15. Other modes erase the cursor's cell alone.
    switch (c.Parameters[0]) {
    case 0: GridErase(c, s.Position, end - s.Column); return;
    case 1: GridErase(c, start + left, s.Column - left + 1); return;
    case 2: GridErase(c, start + left, end - left); return;
    default: GridErase(c, s.Position, 1); return;
    }
}

// Serves both the final P and the control byte 0x7F; for the latter Count still reads the
// parameters of the last sequence.
void DeleteCharacters(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    const int n = Count(c);
    if (n < 0)
        return;
    GridDeleteCells(c, s.Row, s.Column, n, Blank(s));
    // Tells the host when the deletion reaches the row's end: at column 75 of 80 a count of 5
    // sends the reply, and 4 does not. The 5 passed here is the reply's length in bytes.
    if (s.Column + n >= Columns(c))
        EmulatorSend(c.Session, "\033[13n", 5, 0);
    ToLastColumn(c);
}

void ScrollUpControl(HftContext& c, uint8_t) {
    int n = Count(c);
    if (n <= 0)
        return;
    n = n < Rows(c) ? n : Rows(c);
    GridScrollUp(c, 0, Rows(c) - 1, n);
    // The rows that came free at the bottom: 3 lines on an 80 by 24 grid blank 240 cells from cell
    // 1680. The cursor keeps its place.
    GridErase(c, (Rows(c) - n) * Columns(c), n * Columns(c));
    WholeScreenChanged(c);
}

void ScrollDownControl(HftContext& c, uint8_t) {
    int n = Count(c);
    if (n <= 0)
        return;
    n = n < Rows(c) ? n : Rows(c);
    GridScrollDown(c, 0, Rows(c) - 1, n);
    // Here the free rows are at the top, so the erase starts at cell 0.
    GridErase(c, 0, n * Columns(c));
    WholeScreenChanged(c);
}

void CursorTabControl(HftContext& c, uint8_t) { TabControl(c, c.Parameters[0]); }

void EraseCharacters(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    const int columns = Columns(c), n = Count(c);
    Cell* line = c.Cells + s.Row * columns;
    // Blanks in place and moves nothing; it stops at the row's end, and a count of 0 or less
    // leaves the row as it was.
    for (int col = s.Column; col < columns && col < s.Column + n; ++col)
        line[col] = Blank(s);
    ToLastColumn(c);
}

void VerticalTabs(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    int n = Count(c);
    if (n <= 0)
        return;
    const int last = Rows(c) - 1;
    // Counts the stops below the cursor, so that the second pass looks only for the rest. With
    // stops in rows 0, 10 and 23, the cursor in row 12 and n 3, this pass finds one and the next
    // ends in row 10.
    int found = 0;
    for (int row = s.Row + 1; row <= last; ++row)
        if (s.VerticalTabs[row] && ++found == n) {
            GridSetCursor(c, s.Column, row);
            return;
        }
    if (s.Autowrap) {
        // Once more from row 0; with still too few the cursor goes to the last row.
        n -= found;
        for (int row = 0; row <= last; ++row)
            if (s.VerticalTabs[row] && --n == 0) {
                GridSetCursor(c, s.Column, row);
                return;
            }
    }
    // Reached without autowrap when the stops run out, or with it after both passes found too few.
    GridSetCursor(c, s.Column, last);
}

void TabClear(HftContext& c, uint8_t) {
    const int mode = c.Parameters[0];
    // TBC 0 to 4 are the clearing modes 2 to 6 of TabControl, so TBC 0 clears the stop at the
    // cursor and 3 the horizontal stops of every row.
    if (mode >= 0 && mode <= 4)
        TabControl(c, mode + 2);
}

void Modes(HftContext& c, uint8_t final) {
    HftState& s = *c.State;
    // The table sends only h and l here: h switches on, l off. Intermediate is not looked at, so
    // ESC [ ? 7 h and ESC [ 7 h act alike.
    const int16_t on = final == 'h';
    for (int i = 0; i < s.ParameterCount; ++i) {
        switch (s.Parameters[i]) {
        case 7: s.Autowrap = on; break;
        case 18: s.TabsAllRows = on; break;
        case 20: s.NewlineMode = on; break;
        case 21: s.CrAsNel = on; break;
        default: break;   // 4 and 12 and the rest: no effect
        }
    }
}

// Works on three parts of the attribute: the foreground in bits 4 to 7, the background in bits 0
// to 3, and the flags above them. Parameters act in order, each on what the one before left.
void GraphicRendition(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    SessionRecord& r = *c.Record;
    int foreground = s.Attribute & 0xF0, background = s.Attribute & 0x0F, high = s.Attribute & 0xFF00;
    // Without parameters the loop still runs once, on the first slot as ClearParameters left it,
    // which makes ESC [ m the same as SGR 0.
    const int count = s.ParameterCount == 0 ? 1 : s.ParameterCount;
    for (int i = 0; i < count; ++i) {
        const int p = s.Parameters[i];
        if (p == 0) {
            // Blink bits are about to go, so GridRebuildBlink must make the list again after this
            // receive.
            if (high & ATTR_BLINK)
                r.BlinkChanged = 1;
            // The conceal first: after SGR 7 then 8 its saved foreground is the reversed
            // one, and the colours from before SGR 7 must win.
            if (s.Concealed) {
                s.Concealed = 0;
                foreground = (s.SavedConcealForeground & 15) << 4;
            }
            if (s.Reversed) {
                s.Reversed = 0;
                foreground = s.SavedReverseForeground & 0xF0;
                background = s.SavedReverseBackground & 0x0F;
            }
            high = 0;
            s.CharacterSet = 1;
        } else if (p == 1) {
            // Only with both bold colours negative does SGR 1 set the bold bit; otherwise it
            // recolours the text.
            if (s.BoldForeground < 0 && s.BoldBackground < 0) {
                high |= ATTR_BOLD;
            } else {
                if (s.BoldForeground > 0)
                    foreground = (s.BoldForeground & 15) << 4;
                if (s.BoldBackground > 0)
                    background = s.BoldBackground & 15;
            }
        } else if (p == 4) {
            high |= ATTR_UNDERLINE;
        } else if (p == 5) {
            high |= ATTR_BLINK;
            r.BlinkChanged = 1;
        } else if (p == 7) {
            // A second SGR 7 must not swap the colours back or overwrite the saved pair. The first
            // turns 0x70 into 0x07.
            if (!s.Reversed) {
                s.Reversed = 1;
                s.SavedReverseForeground = static_cast<int16_t>(foreground);
                s.SavedReverseBackground = static_cast<int16_t>(background);
                const int swap = foreground >> 4;
                foreground = background << 4;
                background = swap;
            }
        } else if (p == 8) {
            if (!s.Concealed) {
                s.Concealed = 1;
                // Saved as a plain index, which SGR 0 shifts back into place. The text then takes
                // the background's colour and cannot be seen.
                s.SavedConcealForeground = static_cast<int16_t>(foreground >> 4);
                foreground = background << 4;
            }
        } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
            // The last digit is the colour, so 34 and 94 both give 4.
            foreground = (p % 10) << 4;
        } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
            background = p % 10;
        }
        // The three parts use separate bits, so adding them joins them. Foreground and Background
        // follow because erases and scrolls take their blank from these two.
        s.Attribute = static_cast<uint16_t>(foreground + background + high);
        s.Foreground = static_cast<int16_t>(foreground >> 4);
        s.Background = static_cast<int16_t>(background);
    }
}

void StatusReport(HftContext& c, uint8_t) {
    // The parameters are not examined: each sequence ending in n gets the cursor report, counted
    // from 1, so the home cell reports 1;1.
    const HftState& s = *c.State;
    char text[24];
    int n = snprintf(text, sizeof text, "\033[%d;%dR", s.Row + 1, s.Column + 1);
    EmulatorSend(c.Session, text, n, 0);
}

void SavePosition(HftContext& c, uint8_t) { c.State->SavedPosition = c.State->Position; }

// Before a first save the saved position is 0, from HftResetState, which is the home cell.
void RestorePosition(HftContext& c, uint8_t) { GridSetPosition(c, c.State->SavedPosition); }

// From here RunByte drops each byte until the next ESC.
void DiscardToEscape(HftContext& c, uint8_t) { c.State->ParserState = HFT_DISCARD; }

void UnknownFinal(HftContext& c, uint8_t final) {
    // Makes an unknown sequence visible without its parameters: ESC [ 5 z shows as ^[z.
    WriteCode(c, '^');
    WriteCode(c, '[');
    WriteCode(c, final);
}

void Reset(HftContext& c) {
    HftState& s = *c.State;
    SessionRecord& r = *c.Record;
    BlinkClear(c.Session);
    r.BlinkChanged = 0;
    // Runs before HftResetState, which replaces the colours passed here.
    ScreenClearAll(c.Window, Columns(c), Rows(c), c.Session, c.Cells, 1, s.Foreground, s.Background);
    HftResetState(c.Window, c.Session, &s);
    s.Background = s.ConfiguredBackground;
    s.Foreground = s.ConfiguredForeground;
    s.DeleteActive = s.DeleteSetting;
    s.Autowrap = s.ConfiguredAutowrap;
    s.NewlineMode = 0;
    for (int i = 0; i < GridCells(c); ++i)
        c.Cells[i] = Cell{' ', 0x70, 1};
}

// Later assignments override earlier ones, so the order counts: first each byte prints, then 0x00
// to 0x1F do nothing, then single bytes get their handlers. 0x11 and 0x13 go back to printing.
std::array<HftHandler, 256> BuildControlTable() {
    std::array<HftHandler, 256> t;
    t.fill(Write);
    for (int b = 0x00; b <= 0x1F; ++b)
        t[b] = Nothing;
    t[0x11] = t[0x13] = Write;
    t[0x07] = Bell;
    t[0x08] = Backspace;
    t[0x09] = Tab;
    t[0x0A] = LineFeedControl;
    t[0x0B] = VerticalTabControl;
    t[0x0C] = FormFeed;
    t[0x0D] = CarriageReturn;
    t[0x1A] = Substitute;
    t[0x1B] = Escape;
    t['D'] = EscapeLetter<LineFeed>;
    t['E'] = EscapeLetter<NextLine>;
    t['H'] = EscapeLetter<SetHorizontalStop>;
    t['I'] = EscapeLetter<SetVerticalStop>;
    t['L'] = EscapeLetter<UpOneRow>;
    t['b'] = EscapeLetter<NoAction>;
    t['c'] = EscapeLetter<Reset>;
    for (uint8_t b : {'j', 'k', 'l', 'm', 'n', 'q', 't', 'u', 'v', 'w', 'x'})
        t[b] = LineDrawing;
    t[0x7F] = DeleteCharacters;
    return t;
}

std::array<HftHandler, 256> BuildFinalTable() {
    std::array<HftHandler, 256> t;
    t.fill(UnknownFinal);
    t['@'] = InsertOrShiftLeft;
    t['A'] = UpOrShiftRight;
    t['B'] = Down;
    t['C'] = Forward;
    t['D'] = Backward;
    t['E'] = NextLines;
    t['F'] = PreviousLines;
    t['G'] = ColumnAbsolute;
    t['H'] = t['f'] = t['R'] = CursorPosition;
    t['I'] = ForwardTab;
    t['J'] = EraseInDisplay;
    t['K'] = t['O'] = EraseInLine;
    t['L'] = InsertLines;
    t['M'] = DeleteLines;
    t['N'] = EraseField;
    t['P'] = DeleteCharacters;
    t['S'] = ScrollUpControl;
    t['T'] = ScrollDownControl;
    t['W'] = CursorTabControl;
    t['X'] = EraseCharacters;
    t['Y'] = VerticalTabs;
    t['Z'] = BackwardTab;
    t['g'] = TabClear;
    t['h'] = t['l'] = Modes;
    t['m'] = GraphicRendition;
    t['n'] = StatusReport;
    t['s'] = SavePosition;
    t['u'] = RestorePosition;
    t['x'] = DiscardToEscape;
    // Known finals without an effect; left out, they would be shown on the screen by UnknownFinal.
    for (uint8_t b : {'p', 'q', 'r', 'w', 'y'})
        t[b] = Nothing;
    return t;
}

// A digit or ';' goes to the collector; any other byte below the final marks an
// intermediate.
void Parameter(HftState& s, uint8_t byte) {
    // DigitSeen stays set while a number has no ';' after it, which tells RunByte to count that
    // number when the final arrives.
    switch (Parameters(s).Take(byte)) {
    case PARAMETER_DIGIT: s.DigitSeen = 1; return;
    case PARAMETER_SEPARATOR: s.DigitSeen = 0; return;
    default: s.Intermediate = 1; return;
    }
}

void RunByte(HftContext& c, uint8_t byte) {
    HftState& s = *c.State;
    c.AfterEscape = false;
    // The last sequence's parameters: its final acts on them, and so does a later DEL.
    c.Parameters = Parameters(s).First(s.ParameterCount);
    switch (s.ParserState) {
    case HFT_ESCAPE:
        // Set before the branches, so that '(' or '[' can choose another state and everything else
        // ends the escape.
        s.ParserState = HFT_NORMAL;
        if (byte == 0x1B) {
            // A second ESC shows as '^' and ends the escape; it does not start a new one.
            WriteCode(c, '^');
        } else if (byte == '(' || byte == ')') {
            s.ParserState = HFT_DESIGNATOR;
        } else if (byte == '[') {
            ClearParameters(s);
            s.ParserState = HFT_PARAMETERS_STATE;
        } else {
            c.AfterEscape = true;
            HftControlTable[byte](c, byte);
        }
        return;
    case HFT_FINAL:
        // Set before the handler runs, because DiscardToEscape sets a state of its own that must
        // last.
        s.ParserState = HFT_NORMAL;
        HftFinalTable[byte](c, byte);
        return;
    // Both designators set the one CharacterSet. A byte other than 0 or B is taken too, but
    // changes nothing.
    case HFT_DESIGNATOR:
        if (byte == '0')
            s.CharacterSet = 2;
        else if (byte == 'B')
            s.CharacterSet = 1;
        s.ParserState = HFT_NORMAL;
        return;
    case HFT_PARAMETERS_STATE:
        // Only 0x40 to 0x7F end the sequence; all other bytes, control codes included, go to
        // Parameter.
        if (byte >= 0x40 && byte <= 0x7F) {
            // In ESC [ 5 A no ';' closes the 5, so it is counted here; otherwise Count would see
            // no parameter and return 1.
            if (s.DigitSeen && s.ParameterCount < HFT_PARAMETERS)
                ++s.ParameterCount;
            s.DigitSeen = 0;
            s.ParserState = HFT_FINAL;
            // One further call with the same byte in state HFT_FINAL, so that c.Parameters is made
            // again with the full count before the handler reads it.
            RunByte(c, byte);
        } else {
            Parameter(s, byte);
        }
        return;
    case HFT_DISCARD:
        if (byte == 0x1B) {
            ClearParameters(s);
            s.ParserState = HFT_ESCAPE;
        }
        return;
    default:
        // Also set before the handler, so that Escape can move on to HFT_ESCAPE.
        s.ParserState = HFT_NORMAL;
        HftControlTable[byte](c, byte);
        return;
    }
}
}  // namespace

// Both tables have all 256 slots filled and are indexed by a byte, so RunByte needs no range or
// null test.
const std::array<HftHandler, 256> HftControlTable = BuildControlTable();
const std::array<HftHandler, 256> HftFinalTable = BuildFinalTable();

int HftReceive(TnWindow window, int session) {
    SetCurrentSession(window, session);
    SessionRecord& record = LiveSessions[session];
    BlockMemory& memory = EngineMemory();
    TerminalWindow& terminal = EngineTerminal();
    // The grid must fit the tab tables, which the handlers index by the cursor's row and column.
    // The result is 1 either way.
    if (record.CellsHandle == 0 || EmulatorSlots[session].StateHandle == 0 || record.Columns <= 0 ||
        record.Rows <= 0 || record.Rows > HFT_ROWS || record.Columns > HFT_TAB_COLUMNS)
        return 1;
    HftState& s = *static_cast<HftState*>(memory.globalLock(EmulatorSlots[session].StateHandle));
    Cell* cells = static_cast<Cell*>(memory.globalLock(record.CellsHandle));
    HftContext c{GridContext{window, session, &record, cells, s.Position, s.Column, s.Row, s.Foreground,
                             s.Background, s.ChangedLeft, s.ChangedTop, s.ChangedRight, s.ChangedBottom},
                 &s, false, Parameters(s).First(s.ParameterCount)};
    // Holds a cursor kept from an earlier receive to the grid's present size before a byte is
    // written at it.
    GridSetCursor(c, s.Column, s.Row);
    GridRestartChanged(c);
    // CaretShown pairs each hide with one show. Hides add up on Windows, so an unmatched one would
    // leave the caret invisible.
    if (record.HasFocus && s.CaretShown) {
        s.CaretShown = 0;
        terminal.hideCaret(window);
    }
    const int count = EmulatorReceiveCount(session);
    for (int i = 0; i < count; ++i) {
        RunByte(c, record.ReceiveBuffer[i]);
        // After every byte, not once at the end, so that the rectangle also covers places the
        // cursor has since left.
        GridGrowChanged(c);
    }
    if (count > 0)
        GridPaintChanged(c);
    GridRebuildBlink(c);
    if (record.HasFocus && !s.CaretShown) {
        s.CaretShown = 1;
        terminal.showCaret(window);
        int x, y;
        // Worked out only now, when the cursor has reached its place for this receive.
        ScreenCaretPosition(record, &x, &y);
        terminal.setCaretPos(x, y);
    }
    memory.globalUnlock(record.CellsHandle);
    memory.globalUnlock(EmulatorSlots[session].StateHandle);
    return 1;
}
