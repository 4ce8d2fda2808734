// The HFT receive parser: a small state machine whose actions come from two tables of
// handlers, one by byte in the normal state and after ESC, one by control-sequence final.
// Every move, tab search and wrap is arithmetic over the grid, so a count costs the same
// whatever its size.
#include <stdio.h>
#include <string.h>

#include "BlinkList.h"
#include "CellPainter.h"
#include "EmulatorTable.h"
#include "HftState.h"
#include "ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"

namespace {
int Columns(const HftContext& c) { return c.Record->Columns; }
int Rows(const HftContext& c) { return c.Record->Rows; }
int GridCells(const HftContext& c) { return Columns(c) * Rows(c); }

void SetCursor(HftContext& c, int column, int row) {
    HftState& s = *c.State;
    const int columns = Columns(c), rows = Rows(c);
    column = column < 0 ? 0 : column > columns - 1 ? columns - 1 : column;
    row = row < 0 ? 0 : row > rows - 1 ? rows - 1 : row;
    s.Column = static_cast<int16_t>(column);
    s.Row = static_cast<int16_t>(row);
    s.Position = static_cast<int16_t>(row * columns + column);
    c.Record->CursorColumn = s.Column;
    c.Record->CursorRow = s.Row;
}

void SetPosition(HftContext& c, int position) {
    const int cells = GridCells(c);
    position = position < 0 ? 0 : position >= cells ? cells - 1 : position;
    SetCursor(c, position % Columns(c), position / Columns(c));
}

int Modulo(int value, int n) {
    int r = value % n;
    return r < 0 ? r + n : r;
}

// The first parameter, 1 when there is none; an explicit 0 stays.
int Count(const HftState& s) { return s.ParameterCount == 0 ? 1 : s.Parameters[0]; }
int FirstOrZero(const HftState& s) { return s.ParameterCount == 0 ? 0 : s.Parameters[0]; }

void ClearParameters(HftState& s) {
    memset(s.Parameters, 0, sizeof s.Parameters);
    s.ParameterCount = 0;
    s.DigitSeen = 0;
    s.Intermediate = 0;
}

Cell Blank(const HftState& s) { return Cell{' ', s.Attribute, 1}; }

void Erase(HftContext& c, int first, int count) {
    const HftState& s = *c.State;
    GridSize grid = {Columns(c), Rows(c)};
    ScreenEraseRange(c.Window, first, count, grid, c.Session, c.Cells, 1, s.Foreground, s.Background);
}

void ScrollUp(HftContext& c, int lines) {
    const HftState& s = *c.State;
    ScreenScrollUp(c.Window, 0, Rows(c), lines, Columns(c), c.Session, c.Cells, s.Foreground, s.Background);
}

void ScrollDown(HftContext& c, int top, int lines) {
    const HftState& s = *c.State;
    ScreenScrollDown(c.Window, top, Rows(c) - top, lines, Columns(c), c.Session, c.Cells, s.Foreground,
                     s.Background);
}

void InvalidateChanged(HftContext& c) {
    const HftState& s = *c.State;
    const SessionRecord& r = *c.Record;
    TnRect rect = {s.ChangedLeft * r.CellWidth, s.ChangedTop * r.CellHeight, (s.ChangedRight + 1) * r.CellWidth,
                   (s.ChangedBottom + 1) * r.CellHeight};
    InvalidateViewRect(c.Window, rect, false, true, c.Session);
}

void RestartChanged(HftState& s) {
    s.ChangedLeft = s.ChangedRight = s.Column;
    s.ChangedTop = s.ChangedBottom = s.Row;
}

void WholeScreenChanged(HftContext& c) {
    HftState& s = *c.State;
    s.ChangedLeft = s.ChangedTop = 0;
    s.ChangedRight = static_cast<int16_t>(Columns(c) - 1);
    s.ChangedBottom = static_cast<int16_t>(Rows(c) - 1);
}

void ToLastColumn(HftContext& c) { c.State->ChangedRight = static_cast<int16_t>(Columns(c) - 1); }

void WriteCode(HftContext& c, uint8_t code) {
    HftState& s = *c.State;
    ScreenPutCell(code, s.Attribute, c.Session, s.Position, c.Cells);
    int position = s.Position + 1;
    if (position >= GridCells(c)) {
        // The last cell scrolls the whole screen at once.
        InvalidateChanged(c);
        ScrollUp(c, 1);
        position -= Columns(c);
        SetPosition(c, position);
        RestartChanged(s);
        return;
    }
    SetPosition(c, position);
}

void LineFeed(HftContext& c) {
    HftState& s = *c.State;
    if (s.Row >= s.BottomMargin)
        ScrollUp(c, 1);
    else
        SetCursor(c, s.Column, s.Row + 1);
}

void NextLine(HftContext& c) {
    LineFeed(c);
    SetCursor(c, 0, c.State->Row);
}

bool HorizontalStop(const HftState& s, int column, int row) {
    return column >= 0 && column < HFT_TAB_COLUMNS && s.HorizontalTabs[column][row] != 0;
}

// Stops of a row right of (or left of) a column.
int StopsRight(const HftContext& c, int row, int column) {
    int n = 0;
    for (int col = column + 1; col < Columns(c); ++col)
        n += HorizontalStop(*c.State, col, row);
    return n;
}

int StopsLeft(const HftContext& c, int row, int column) {
    int n = 0;
    for (int col = 0; col < column; ++col)
        n += HorizontalStop(*c.State, col, row);
    return n;
}

int StopsInGrid(const HftContext& c) {
    int n = 0;
    for (int row = 0; row < Rows(c); ++row)
        n += StopsRight(c, row, -1);
    return n;
}

// The n-th stop (n >= 1) right of column in row; its column, or -1.
int NthStopRight(const HftContext& c, int row, int column, int n) {
    for (int col = column + 1; col < Columns(c); ++col)
        if (HorizontalStop(*c.State, col, row) && --n == 0)
            return col;
    return -1;
}

int NthStopLeft(const HftContext& c, int row, int column, int n) {
    for (int col = column - 1; col >= 0; --col)
        if (HorizontalStop(*c.State, col, row) && --n == 0)
            return col;
    return -1;
}

void HorizontalTab(HftContext& c) {
    HftState& s = *c.State;
    int col = NthStopRight(c, s.Row, s.Column, 1);
    if (col >= 0)
        SetCursor(c, col, s.Row);
}

void VerticalTab(HftContext& c) {
    HftState& s = *c.State;
    const int last = Rows(c) - 1;
    if (s.Row < last) {
        for (int row = s.Row + 1; row <= last; ++row)
            if (s.VerticalTabs[row] || row == last) {
                SetCursor(c, s.Column, row);
                return;
            }
    } else if (s.Autowrap) {
        SetCursor(c, s.Column, 0);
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
    if (s.Column < HFT_TAB_COLUMNS)
        TabRows(c, [&](int row) { s.HorizontalTabs[s.Column][row] = 1; });
}

void ClearHorizontalStop(HftContext& c) {
    HftState& s = *c.State;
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
        SetCursor(c, c.State->Column - 1, c.State->Row);
}

void Tab(HftContext& c, uint8_t) { HorizontalTab(c); }

void LineFeedControl(HftContext& c, uint8_t) {
    if (c.State->NewlineMode)
        NextLine(c);
    else
        LineFeed(c);
}

void VerticalTabControl(HftContext& c, uint8_t) { VerticalTab(c); }

void FormFeed(HftContext& c, uint8_t) { NextLine(c); }

void CarriageReturn(HftContext& c, uint8_t) {
    if (c.State->CrAsNel)
        NextLine(c);
    else
        SetCursor(c, 0, c.State->Row);
}

void Substitute(HftContext& c, uint8_t) { WriteCode(c, 0xA8); }

void Escape(HftContext& c, uint8_t) {
    ClearParameters(*c.State);
    c.State->ParserState = HFT_ESCAPE;
}

void Index(HftContext& c, uint8_t byte) {
    if (c.AfterEscape)
        LineFeed(c);
    else
        WriteCode(c, byte);
}

void NextLineControl(HftContext& c, uint8_t byte) {
    if (c.AfterEscape)
        NextLine(c);
    else
        WriteCode(c, byte);
}

void TabSet(HftContext& c, uint8_t byte) {
    if (c.AfterEscape)
        SetHorizontalStop(c);
    else
        WriteCode(c, byte);
}

void VerticalTabSet(HftContext& c, uint8_t byte) {
    if (c.AfterEscape)
        c.State->VerticalTabs[c.State->Row] = 1;
    else
        WriteCode(c, byte);
}

void UpOneRow(HftContext& c, uint8_t byte) {
    HftState& s = *c.State;
    if (!c.AfterEscape)
        WriteCode(c, byte);
    else if (s.Row > 0)
        SetCursor(c, s.Column, s.Row - 1);
    else if (s.Autowrap)
        SetCursor(c, s.Column, Rows(c) - 1);
}

void EscapeNothing(HftContext& c, uint8_t byte) {
    if (!c.AfterEscape)
        WriteCode(c, byte);
}

void Reset(HftContext& c, uint8_t byte);

void ResetControl(HftContext& c, uint8_t byte) {
    if (c.AfterEscape)
        Reset(c, byte);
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
    WriteCode(c, c.State->CharacterSet == 2 ? GraphicCode(byte) : byte);
}

void DeleteCharacters(HftContext& c, uint8_t byte);

// ---- the final table's handlers ----

void InsertOrShiftLeft(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    const int columns = Columns(c), n = Count(s);
    if (n <= 0)
        return;
    if (s.Intermediate) {
        // SL: every row n cells left.
        const int shift = n < columns ? n : columns;
        for (int row = 0; row < Rows(c); ++row) {
            Cell* line = c.Cells + row * columns;
            memmove(line, line + shift, sizeof(Cell) * static_cast<size_t>(columns - shift));
            for (int col = columns - shift; col < columns; ++col)
                line[col] = Blank(s);
        }
        WholeScreenChanged(c);
        return;
    }
    Cell* line = c.Cells + s.Row * columns;
    const int room = columns - s.Column, shift = n < room ? n : room;
    memmove(line + s.Column + shift, line + s.Column, sizeof(Cell) * static_cast<size_t>(room - shift));
    for (int col = s.Column; col < s.Column + shift; ++col)
        line[col] = Blank(s);
    ToLastColumn(c);
}

void UpOrShiftRight(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    const int columns = Columns(c), n = Count(s);
    if (s.Intermediate) {
        if (n <= 0)
            return;
        const int shift = n < columns ? n : columns;
        for (int row = 0; row < Rows(c); ++row) {
            Cell* line = c.Cells + row * columns;
            memmove(line + shift, line, sizeof(Cell) * static_cast<size_t>(columns - shift));
            for (int col = 0; col < shift; ++col)
                line[col] = Blank(s);
        }
        WholeScreenChanged(c);
        return;
    }
    const int row = s.Row - n;
    SetCursor(c, s.Column, row >= 0 ? row : s.Autowrap ? Modulo(row, Rows(c)) : 0);
}

void Down(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    const int row = s.Row + Count(s), last = Rows(c) - 1;
    SetCursor(c, s.Column, row <= last ? row : s.Autowrap ? Modulo(row, Rows(c)) : last);
}

void Forward(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    const int column = s.Column + Count(s);
    if (column < Columns(c))
        SetCursor(c, column, s.Row);
    else if (s.Autowrap)
        SetPosition(c, Modulo(s.Position + Count(s), GridCells(c)));
    else
        SetCursor(c, Columns(c) - 1, s.Row);
}

void Backward(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    const int column = s.Column - Count(s);
    if (column >= 0)
        SetCursor(c, column, s.Row);
    else if (s.Autowrap)
        SetPosition(c, Modulo(s.Position - Count(s), GridCells(c)));
    else
        SetCursor(c, 0, s.Row);
}

void NextLines(HftContext& c, uint8_t byte) {
    Down(c, byte);
    SetCursor(c, 0, c.State->Row);
}

void PreviousLines(HftContext& c, uint8_t byte) {
    HftState& s = *c.State;
    const bool intermediate = s.Intermediate;
    s.Intermediate = 0;   // CPL has no SR form
    UpOrShiftRight(c, byte);
    s.Intermediate = intermediate;
    SetCursor(c, 0, s.Row);
}

void ColumnAbsolute(HftContext& c, uint8_t) {
    const int n = c.State->Parameters[0];
    SetCursor(c, (n == 0 ? 1 : n) - 1, c.State->Row);
}

void CursorPosition(HftContext& c, uint8_t) {
    const HftState& s = *c.State;
    const int row = s.ParameterCount >= 1 && s.Parameters[0] > 0 ? s.Parameters[0] : 1;
    const int column = s.ParameterCount >= 2 && s.Parameters[1] > 0 ? s.Parameters[1] : 1;
    SetCursor(c, column - 1, row - 1);
}

void ForwardTab(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    int n = Count(s);
    if (n <= 0)
        return;
    const int here = StopsRight(c, s.Row, s.Column);
    if (n <= here) {
        SetCursor(c, NthStopRight(c, s.Row, s.Column, n), s.Row);
        return;
    }
    if (!s.Autowrap) {
        SetCursor(c, Columns(c) - 1, s.Row);
        return;
    }
    // Whole turns of the screen from the next row on count every stop once.
    const int total = StopsInGrid(c);
    if (total == 0)
        return;
    n = (n - here - 1) % total + 1;
    for (int step = 1; step <= Rows(c); ++step) {
        const int row = (s.Row + step) % Rows(c), inRow = StopsRight(c, row, -1);
        if (n <= inRow) {
            SetCursor(c, NthStopRight(c, row, -1, n), row);
            return;
        }
        n -= inRow;
    }
}

void BackwardTab(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    int n = Count(s);
    if (n <= 0)
        return;
    const int here = StopsLeft(c, s.Row, s.Column);
    if (n <= here) {
        SetCursor(c, NthStopLeft(c, s.Row, s.Column, n), s.Row);
        return;
    }
    if (!s.Autowrap) {
        SetCursor(c, 0, s.Row);
        return;
    }
    const int total = StopsInGrid(c);
    if (total == 0)
        return;
    n = (n - here - 1) % total + 1;
    for (int step = 1; step <= Rows(c); ++step) {
        const int row = Modulo(s.Row - step, Rows(c)), inRow = StopsLeft(c, row, Columns(c));
        if (n <= inRow) {
            SetCursor(c, NthStopLeft(c, row, Columns(c), n), row);
            return;
        }
        n -= inRow;
    }
}

void EraseInDisplay(HftContext& c, uint8_t) {
    const HftState& s = *c.State;
    const int mode = FirstOrZero(s);
    if (mode == 0)
        Erase(c, s.Position, GridCells(c) - s.Position);
    else if (mode == 1)
        Erase(c, 0, s.Position + 1);
    else
        Erase(c, 0, GridCells(c));
}

void EraseInLine(HftContext& c, uint8_t) {
    const HftState& s = *c.State;
    const int start = s.Row * Columns(c);
    switch (FirstOrZero(s)) {
    case 0: Erase(c, s.Position, Columns(c) - s.Column); return;
    case 1: Erase(c, start, s.Column + 1); return;
    case 2: Erase(c, start, Columns(c)); return;
    default: return;
    }
}

void InsertLines(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    int n = Count(s), room = Rows(c) - s.Row;
    if (n <= 0)
        return;
    n = n < room ? n : room;
    ScrollDown(c, s.Row, n);
    Erase(c, s.Row * Columns(c), n * Columns(c));
}

void DeleteLines(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    int n = Count(s), room = Rows(c) - s.Row;
    if (n <= 0)
        return;
    n = n < room ? n : room;
    ScreenScrollUp(c.Window, s.Row, room, n, Columns(c), c.Session, c.Cells, s.Foreground, s.Background);
}

// EF: the cursor row's tab stops are the edges of its fields.
void EraseField(HftContext& c, uint8_t) {
    const HftState& s = *c.State;
    const int start = s.Row * Columns(c);
    int left = s.Column;
    while (left > 0 && !HorizontalStop(s, left, s.Row))
        --left;
    const int next = NthStopRight(c, s.Row, s.Column, 1);
    const int end = next < 0 ? Columns(c) : next;   // exclusive
    switch (FirstOrZero(s)) {
    case 0: Erase(c, s.Position, end - s.Column); return;
    case 1: Erase(c, start + left, s.Column - left + 1); return;
    case 2: Erase(c, start + left, end - left); return;
    default: Erase(c, s.Position, 1); return;
    }
}

void DeleteCharacters(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    const int columns = Columns(c), n = Count(s);
    if (n < 0)
        return;
    Cell* line = c.Cells + s.Row * columns;
    if (s.Column + n < columns) {
        memmove(line + s.Column, line + s.Column + n, sizeof(Cell) * static_cast<size_t>(columns - s.Column - n));
        for (int col = columns - n; col < columns; ++col)
            line[col] = Blank(s);
    } else {
        for (int col = s.Column; col < columns; ++col)
            line[col] = Blank(s);
        EmulatorSend(c.Session, "\033[13n", 5, 0);
    }
    ToLastColumn(c);
}

void ScrollUpControl(HftContext& c, uint8_t) {
    const HftState& s = *c.State;
    int n = Count(s);
    if (n <= 0)
        return;
    n = n < Rows(c) ? n : Rows(c);
    ScrollUp(c, n);
    Erase(c, (Rows(c) - n) * Columns(c), n * Columns(c));
    WholeScreenChanged(c);
}

void ScrollDownControl(HftContext& c, uint8_t) {
    const HftState& s = *c.State;
    int n = Count(s);
    if (n <= 0)
        return;
    n = n < Rows(c) ? n : Rows(c);
    ScrollDown(c, 0, n);
    Erase(c, 0, n * Columns(c));
    WholeScreenChanged(c);
}

void CursorTabControl(HftContext& c, uint8_t) { TabControl(c, FirstOrZero(*c.State)); }

void EraseCharacters(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    const int columns = Columns(c), n = Count(s);
    Cell* line = c.Cells + s.Row * columns;
    for (int col = s.Column; col < columns && col < s.Column + n; ++col)
        line[col] = Blank(s);
    ToLastColumn(c);
}

void VerticalTabs(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    int n = Count(s);
    if (n <= 0)
        return;
    const int last = Rows(c) - 1;
    int found = 0;
    for (int row = s.Row + 1; row <= last; ++row)
        if (s.VerticalTabs[row] && ++found == n) {
            SetCursor(c, s.Column, row);
            return;
        }
    if (s.Autowrap) {
        // Once more from row 0; with still too few the cursor goes to the last row.
        n -= found;
        for (int row = 0; row <= last; ++row)
            if (s.VerticalTabs[row] && --n == 0) {
                SetCursor(c, s.Column, row);
                return;
            }
    }
    SetCursor(c, s.Column, last);
}

void TabClear(HftContext& c, uint8_t) {
    const int mode = FirstOrZero(*c.State);
    if (mode >= 0 && mode <= 4)
        TabControl(c, mode + 2);
}

void Modes(HftContext& c, uint8_t final) {
    HftState& s = *c.State;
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

void GraphicRendition(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    SessionRecord& r = *c.Record;
    int foreground = s.Attribute & 0xF0, background = s.Attribute & 0x0F, high = s.Attribute & 0xFF00;
    const int count = s.ParameterCount == 0 ? 1 : s.ParameterCount;
    for (int i = 0; i < count; ++i) {
        const int p = s.Parameters[i];
        if (p == 0) {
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
                s.SavedConcealForeground = static_cast<int16_t>(foreground >> 4);
                foreground = background << 4;
            }
        } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
            foreground = (p % 10) << 4;
        } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
            background = p % 10;
        }
        s.Attribute = static_cast<uint16_t>(foreground + background + high);
        s.Foreground = static_cast<int16_t>(foreground >> 4);
        s.Background = static_cast<int16_t>(background);
    }
}

void StatusReport(HftContext& c, uint8_t) {
    const HftState& s = *c.State;
    char text[24];
    int n = snprintf(text, sizeof text, "\033[%d;%dR", s.Row + 1, s.Column + 1);
    EmulatorSend(c.Session, text, n, 0);
}

void SavePosition(HftContext& c, uint8_t) { c.State->SavedPosition = c.State->Position; }

void RestorePosition(HftContext& c, uint8_t) { SetPosition(c, c.State->SavedPosition); }

void DiscardToEscape(HftContext& c, uint8_t) { c.State->ParserState = HFT_DISCARD; }

void UnknownFinal(HftContext& c, uint8_t final) {
    WriteCode(c, '^');
    WriteCode(c, '[');
    WriteCode(c, final);
}

void Reset(HftContext& c, uint8_t) {
    HftState& s = *c.State;
    SessionRecord& r = *c.Record;
    BlinkClear(c.Session);
    r.BlinkChanged = 0;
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
    t['D'] = Index;
    t['E'] = NextLineControl;
    t['H'] = TabSet;
    t['I'] = VerticalTabSet;
    t['L'] = UpOneRow;
    t['b'] = EscapeNothing;
    t['c'] = ResetControl;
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
    for (uint8_t b : {'p', 'q', 'r', 'w', 'y'})
        t[b] = Nothing;
    return t;
}

void Parameter(HftState& s, uint8_t byte) {
    if (byte == ';') {
        if (s.ParameterCount < HFT_PARAMETERS)
            ++s.ParameterCount;
        s.DigitSeen = 0;
    } else if (byte >= '0' && byte <= '9') {
        // Past the sixteenth the digits are ignored; a count saturates at 32767.
        if (s.ParameterCount < HFT_PARAMETERS) {
            int16_t& p = s.Parameters[s.ParameterCount];
            const int value = p * 10 + (byte - '0');
            p = static_cast<int16_t>(value > 32767 ? 32767 : value);
            s.DigitSeen = 1;
        }
    } else {
        s.Intermediate = 1;
    }
}

void RunByte(HftContext& c, uint8_t byte) {
    HftState& s = *c.State;
    c.AfterEscape = false;
    switch (s.ParserState) {
    case HFT_ESCAPE:
        s.ParserState = HFT_NORMAL;
        if (byte == 0x1B) {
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
        s.ParserState = HFT_NORMAL;
        HftFinalTable[byte](c, byte);
        return;
    case HFT_DESIGNATOR:
        if (byte == '0')
            s.CharacterSet = 2;
        else if (byte == 'B')
            s.CharacterSet = 1;
        s.ParserState = HFT_NORMAL;
        return;
    case HFT_PARAMETERS_STATE:
        if (byte >= 0x40 && byte <= 0x7F) {
            if (s.DigitSeen && s.ParameterCount < HFT_PARAMETERS)
                ++s.ParameterCount;
            s.DigitSeen = 0;
            s.ParserState = HFT_FINAL;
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
        s.ParserState = HFT_NORMAL;
        HftControlTable[byte](c, byte);
        return;
    }
}

void GrowChanged(HftState& s) {
    if (s.Column < s.ChangedLeft) s.ChangedLeft = s.Column;
    if (s.Column > s.ChangedRight) s.ChangedRight = s.Column;
    if (s.Row < s.ChangedTop) s.ChangedTop = s.Row;
    if (s.Row > s.ChangedBottom) s.ChangedBottom = s.Row;
}
}  // namespace

const std::array<HftHandler, 256> HftControlTable = BuildControlTable();
const std::array<HftHandler, 256> HftFinalTable = BuildFinalTable();

int HftReceive(TnWindow window, int session) {
    CurrentSessionIndex = static_cast<int16_t>(session);
    CurrentSessionWindow = window;
    SessionRecord& record = LiveSessions[session];
    BlockMemory& memory = EngineMemory();
    TerminalWindow& terminal = EngineTerminal();
    if (record.CellsHandle == 0 || EmulatorSlots[session].StateHandle == 0 || record.Columns <= 0 ||
        record.Rows <= 0 || record.Rows > HFT_ROWS || record.Columns > HFT_TAB_COLUMNS)
        return 1;
    HftContext c;
    c.Window = window;
    c.Session = session;
    c.Record = &record;
    c.State = static_cast<HftState*>(memory.globalLock(EmulatorSlots[session].StateHandle));
    c.Cells = static_cast<Cell*>(memory.globalLock(record.CellsHandle));
    c.AfterEscape = false;
    HftState& s = *c.State;
    SetCursor(c, s.Column, s.Row);
    RestartChanged(s);
    if (record.HasFocus && s.CaretShown) {
        s.CaretShown = 0;
        terminal.hideCaret(window);
    }
    int count = record.ReceiveCount < 0 ? 0 : record.ReceiveCount;
    if (count > RECEIVE_BUFFER_SIZE)
        count = RECEIVE_BUFFER_SIZE;
    for (int i = 0; i < count; ++i) {
        RunByte(c, record.ReceiveBuffer[i]);
        GrowChanged(s);
    }
    if (count > 0 && (s.ChangedLeft != s.ChangedRight || s.ChangedTop != s.ChangedBottom))
        ScreenPaintRange(window, s.ChangedLeft, s.ChangedTop, s.ChangedRight, s.ChangedBottom, c.Cells);
    if (record.BlinkChanged) {
        BlinkClear(session);
        BlinkRebuild(session, c.Cells);
        record.BlinkChanged = 0;
    }
    if (record.HasFocus && !s.CaretShown) {
        s.CaretShown = 1;
        terminal.showCaret(window);
        int x, y;
        ScreenCaretPosition(record, &x, &y);
        terminal.setCaretPos(x, y);
    }
    memory.globalUnlock(record.CellsHandle);
    memory.globalUnlock(EmulatorSlots[session].StateHandle);
    return 1;
}
