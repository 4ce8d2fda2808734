// The VT emulator's control sequences that start with CSI: parameters and finals (state
// 3), DEC private modes (4), DECSCL and DECSCA (11), DECSTR (13) and the secondary device
// attributes (15), with their exact replies, the column switch and print screen.
#include <stdio.h>
#include <string.h>

#include "BlinkList.h"
#include "EmulatorTable.h"
#include "platform/printer/PrinterPort.h"
#include "ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"
#include "VtParser.h"
#include "VtState.h"

namespace {
int First(const VtState& s) { return s.Parameters[0]; }
int FirstOrOne(const VtState& s) { return s.Parameters[0] == 0 ? 1 : s.Parameters[0]; }

uint16_t ColourPair(const SessionRecord& r, bool reverse) {
    return static_cast<uint16_t>(reverse ? (r.VtBackground & 15) << 4 | (r.VtForeground & 15)
                                         : (r.VtForeground & 15) << 4 | (r.VtBackground & 15));
}

Cell Blank(const SessionRecord& r) {
    return Cell{' ', ColourPair(r, r.ReverseScreen != 0), 1};
}

void EraseDisplay(VtContext& c, int mode) {
    VtState& s = *c.State;
    SessionRecord& r = *c.Record;
    if (mode == 0) {
        VtEraseRange(c, s.Position, VtGridCells(c) - s.Position);
    } else if (mode == 1) {
        VtEraseRange(c, 0, s.Position + 1);
    } else if (mode == 2) {
        s.Attribute = ColourPair(r, s.ReverseScreen != 0);
        ScreenClearAll(c.Window, r.Columns, r.Rows, c.Session, c.Cells, 1, r.VtForeground, r.VtBackground);
        ScreenPaintRange(c.Window, 0, 0, r.Columns - 1, r.Rows - 1, c.Cells);
        VtSetCursor(c, 0, 0);
    }
}

void EraseLine(VtContext& c, int mode) {
    VtState& s = *c.State;
    const int columns = c.Record->Columns;
    const int rowStart = s.Row * columns;
    if (mode == 0)
        VtEraseRange(c, s.Position, columns - s.Column);
    else if (mode == 1)
        VtEraseRange(c, rowStart, s.Column + 1);
    else if (mode == 2)
        VtEraseRange(c, rowStart, columns);
}

// IL and DL: only from the top margin row's first cell to the bottom margin row's first.
void InsertDeleteLines(VtContext& c, bool insert) {
    VtState& s = *c.State;
    SessionRecord& r = *c.Record;
    const int columns = r.Columns;
    if (s.Position < s.TopMargin * columns || s.Position > s.BottomMargin * columns)
        return;
    int count = FirstOrOne(s);
    int limit = s.BottomMargin - s.Row;
    if (s.Column == columns - 1)
        --limit;
    if (count > limit)
        count = limit;
    const int regionRows = s.BottomMargin - s.Row + 1;
    if (insert) {
        if (count > 0)
            ScreenScrollDown(c.Window, s.Row, regionRows, count, columns, c.Session, c.Cells, r.VtForeground,
                             r.VtBackground);
        VtSetCursor(c, 0, s.Row);
        if (count > 0) {
            GridSize grid = {columns, r.Rows};
            ScreenEraseRange(c.Window, s.Position, count * columns, grid, c.Session, c.Cells, 1, r.VtForeground,
                             r.VtBackground);
        }
    } else {
        if (count > 0)
            ScreenScrollUp(c.Window, s.Row, regionRows, count, columns, c.Session, c.Cells, r.VtForeground,
                           r.VtBackground);
        VtSetCursor(c, 0, s.Row);
    }
}

void InsertCharacters(VtContext& c) {
    VtState& s = *c.State;
    SessionRecord& r = *c.Record;
    const int rest = r.Columns - s.Column;
    int n = FirstOrOne(s);
    if (n > rest)
        n = rest;
    Cell* row = c.Cells + s.Position;
    memmove(row + n, row, sizeof(Cell) * static_cast<size_t>(rest - n));
    for (int i = 0; i < n; ++i)
        row[i] = Blank(r);
    VtRebuildBlink(c.Window, c.Session);
}

void DeleteCharacters(VtContext& c) {
    VtState& s = *c.State;
    SessionRecord& r = *c.Record;
    const int rest = r.Columns - s.Column;
    int n = FirstOrOne(s);
    if (n > rest)
        n = rest;
    Cell* row = c.Cells + s.Position;
    memmove(row, row + n, sizeof(Cell) * static_cast<size_t>(rest - n));
    for (int i = rest - n; i < rest; ++i)
        row[i] = Blank(r);
    VtRebuildBlink(c.Window, c.Session);
}

void SelectGraphicRendition(VtContext& c) {
    VtState& s = *c.State;
    SessionRecord& r = *c.Record;
    int foreground = (s.Attribute >> 4) & 15, background = s.Attribute & 15, high = s.Attribute & 0xFF00;
    const bool noBold = s.BoldForeground == -1 && s.BoldBackground == -1;
    const int count = VtParameterCount(s);
    for (int i = 0; i < count; ++i) {
        const int p = s.Parameters[i];
        switch (p) {
        case 0:
            if (!s.ColoursNotReversed) {
                s.ColoursNotReversed = 1;
                r.VtForeground = s.SavedForeground;
                r.VtBackground = s.SavedBackground;
            }
            foreground = r.VtForeground;
            background = r.VtBackground;
            high = 0;
            break;
        case 1:
            if (noBold) {
                high |= ATTR_BOLD;
            } else {
                foreground = s.BoldForeground > 0 ? s.BoldForeground : r.VtForeground;
                background = s.BoldBackground > 0 ? s.BoldBackground : r.VtBackground;
            }
            break;
        case 4: high |= ATTR_UNDERLINE; break;
        case 5: high |= ATTR_BLINK; break;
        case 7:
            if (s.ColoursNotReversed) {
                s.ColoursNotReversed = 0;
                int t = foreground;
                foreground = background;
                background = t;
                s.SavedForeground = r.VtForeground;
                s.SavedBackground = r.VtBackground;
            }
            break;
        case 22:
            if (noBold) {
                high &= ~ATTR_BOLD;
            } else {
                foreground = r.VtForeground;
                background = r.VtBackground;
            }
            break;
        case 24: high &= ~ATTR_UNDERLINE; break;
        case 25: high &= ~ATTR_BLINK; break;
        case 27:
            if (!s.ColoursNotReversed) {
                s.ColoursNotReversed = 1;
                r.VtForeground = s.SavedForeground;
                r.VtBackground = s.SavedBackground;
                foreground = r.VtForeground;
                background = r.VtBackground;
            }
            break;
        default:
            if (p >= 30 && p <= 37)
                foreground = r.VtForeground = static_cast<int16_t>(p - 30);
            else if (p >= 40 && p <= 47)
                background = r.VtBackground = static_cast<int16_t>(p - 40);
            break;
        }
        s.Attribute = static_cast<uint16_t>((foreground & 15) << 4 | (background & 15) | high);
    }
}

void CursorPosition(VtContext& c) {
    VtState& s = *c.State;
    const SessionRecord& r = *c.Record;
    int row = FirstOrOne(s) - 1, column = (s.Parameters[1] == 0 ? 1 : s.Parameters[1]) - 1;
    const int lastRow = r.Rows - 1, lastColumn = r.Columns - 1;
    row = row > lastRow ? lastRow : row;
    column = column > lastColumn ? lastColumn : column < 0 ? 0 : column;
    if (s.OriginMode) {
        row += s.TopMargin;
        row = row > lastRow ? lastRow : row;
    }
    if (row != s.Row || column != s.Column)
        VtSetCursor(c, column, row);
}

void ScrollingRegion(VtContext& c) {
    VtState& s = *c.State;
    const SessionRecord& r = *c.Record;
    int top = FirstOrOne(s), bottom = s.Parameters[1] == 0 ? r.Rows : s.Parameters[1];
    if (top < 1 || bottom < top || bottom > r.Rows)
        return;
    s.TopMargin = static_cast<int16_t>(top - 1);
    s.BottomMargin = static_cast<int16_t>(bottom - 1);
    VtSetCursor(c, 0, s.OriginMode ? s.TopMargin : 0);
}

void PrintScreen(VtContext& c) {
    const VtState& s = *c.State;
    const SessionRecord& r = *c.Record;
    if (!PrinterReady(s.PrinterPort))
        return;
    // Text mode, so that each line end reaches the printer as CR LF.
    FILE* port = PrinterOpen(s.PrinterPort, "a");
    if (port == nullptr)
        return;
    int first = s.PrintExtent ? s.TopMargin : 0, last = s.PrintExtent ? s.BottomMargin : r.Rows - 1;
    for (int row = first; row <= last; ++row) {
        for (int col = 0; col < r.Columns; ++col)
            fputc(c.Cells[row * r.Columns + col].Character, port);
        fputc('\n', port);
    }
    if (s.PrintFormFeed)
        fputc(0x0C, port);
    fclose(port);
}

void SendCursorReport(VtContext& c) {
    const VtState& s = *c.State;
    char numbers[16];
    int n = snprintf(numbers, sizeof numbers, "%d;%d", s.Row + 1, s.Column + 1);
    VtSend(c, "\033[", 2);
    VtSend(c, numbers, n);
    VtSend(c, "R", 1);
}

void SetModes(VtContext& c, bool set) {
    VtState& s = *c.State;
    const int count = VtParameterCount(s);
    for (int i = 0; i < count; ++i) {
        switch (s.Parameters[i]) {
        case 2:
            s.KeyboardLocked = set;
            if (!set)
                EngineShell().setStatusText("UnLocked KeyBoard for Current Session.   ");
            break;
        case 4: s.InsertMode = set; break;
        case 12: s.FormatEffectors = !set; break;
        case 20: s.NewlineMode = set; break;
        default: break;
        }
    }
}

// DECCOLM. Nothing changes when the new buffer cannot be had; otherwise the rest of the
// receive buffer goes into the new one.
void SwitchColumns(VtContext& c, int columns) {
    VtState& s = *c.State;
    SessionRecord& r = *c.Record;
    BlockMemory& memory = EngineMemory();
    const int rows = r.Rows;
    BlockHandle handle = memory.globalAlloc(sizeof(Cell) * static_cast<size_t>(columns * rows));
    if (handle == 0)
        return;
    Cell* cells = static_cast<Cell*>(memory.globalLock(handle));
    BlinkClear(c.Session);
    const int oldColumns = r.Columns;
    const Cell blank = {' ', ColourPair(r, false), 1};
    for (int i = 0; i < columns * rows; ++i)
        cells[i] = blank;
    BlockHandle old = r.CellsHandle;
    Cell* oldCells = c.Cells;
    r.CellsHandle = handle;
    r.Columns = static_cast<int16_t>(columns);
    c.Cells = cells;
    if (KeepScreenFlag) {
        const int copyColumns = oldColumns < 80 ? oldColumns : 80, copyRows = rows < 24 ? rows : 24;
        for (int row = 0; row < copyRows; ++row)
            for (int col = 0; col < copyColumns && col < columns; ++col)
                cells[row * columns + col] = oldCells[row * oldColumns + col];
        VtSetCursor(c, s.Column, s.Row);
        BlinkRebuild(c.Session, cells);
    } else {
        s.TopMargin = 0;
        s.BottomMargin = static_cast<int16_t>(rows - 1);
        VtSetCursor(c, 0, 0);
    }
    s.Columns132 = columns == 132;
    FreeGlobalBlock(old);
    EngineShell().fitWindowToScreen(c.Window, c.Session);
    EngineTerminal().invalidateRect(c.Window, nullptr, true);
}

void ReverseScreen(VtContext& c, bool on) {
    VtState& s = *c.State;
    SessionRecord& r = *c.Record;
    if ((s.ReverseScreen != 0) == on)
        return;
    const int cells = VtGridCells(c);
    for (int i = 0; i < cells; ++i) {
        uint16_t a = c.Cells[i].Attribute;
        c.Cells[i].Attribute = static_cast<uint16_t>((a & 0xFF00) | (a & 15) << 4 | ((a >> 4) & 15));
    }
    s.ReverseScreen = r.ReverseScreen = on;
    s.Attribute = ColourPair(r, on);
    VtRebuildBlink(c.Window, c.Session);
}

void PrivateModes(VtContext& c, bool set) {
    VtState& s = *c.State;
    SessionRecord& r = *c.Record;
    TerminalWindow& terminal = EngineTerminal();
    const int count = VtParameterCount(s);
    for (int i = 0; i < count; ++i) {
        switch (s.Parameters[i]) {
        case 1: s.CursorKeysApplication = set; break;
        case 2:
            if (!set)
                s.Level = VT_LEVEL_VT52;
            break;
        case 3:
            if (set != (s.Columns132 != 0))
                SwitchColumns(c, set ? 132 : 80);
            break;
        case 5: ReverseScreen(c, set); break;
        case 6:
            s.OriginMode = set;
            VtSetCursor(c, 0, set ? s.TopMargin : 0);
            break;
        case 7: s.Autowrap = set; break;
        case 18: s.PrintFormFeed = set; break;
        case 19: s.PrintExtent = set; break;
        case 25:
            if (set && !s.CursorVisible) {
                s.CursorVisible = 1;
                r.HasFocus = 1;
                terminal.showCaret(c.Window);
            } else if (!set && s.CursorVisible) {
                s.CursorVisible = 0;
                r.HasFocus = 0;
                terminal.hideCaret(c.Window);
            }
            break;
        default:   // 8 and 42 and the rest: no effect
            break;
        }
    }
}

int Language(int set) {
    switch (set) {
    case VT_SET_ASCII: return 1;
    case VT_SET_UK: return 2;
    case VT_SET_DUTCH: return 8;
    case VT_SET_FINNISH: return 6;
    case VT_SET_FRENCH: return 3;
    case VT_SET_FRENCH_CANADIAN: return 4;
    case VT_SET_GERMAN: return 7;
    case VT_SET_ITALIAN: return 9;
    case VT_SET_NORWEGIAN: return 5;
    case VT_SET_SPANISH: return 15;
    case VT_SET_SWEDISH: return 12;
    case VT_SET_SWISS: return 10;
    default: return 0;
    }
}

void SoftReset(VtContext& c) {
    VtState& s = *c.State;
    SessionRecord& r = *c.Record;
    s.KeypadMode = 2;
    s.G[1] = VT_SET_GRAPHICS;
    s.GL = s.G[0] = s.Saved.GL = VT_SET_ASCII;
    s.GR = s.Saved.GR = VT_SET_SUPPLEMENTAL;
    s.G[2] = s.G[3] = VT_SET_NONE;
    s.ColoursNotReversed = 1;
    r.VtForeground = s.SavedForeground = s.ConfiguredForeground;
    r.VtBackground = s.SavedBackground = s.ConfiguredBackground;
    s.Attribute = static_cast<uint16_t>((s.ConfiguredForeground & 15) << 4 | (s.ConfiguredBackground & 15));
    s.InsertMode = s.OriginMode = s.Autowrap = s.KeyboardLocked = s.NewlineMode = s.AutoPrint = 0;
    s.PrinterController = 0;
    VtClosePrinter(&s);
    VtSetCursor(c, 0, 0);
    if (!s.CursorVisible) {
        s.CursorVisible = 1;
        EngineTerminal().showCaret(c.Window);
    }
    const int cells = VtGridCells(c);
    for (int i = 0; i < cells; ++i)
        c.Cells[i].EraseWord = 1;
}
}  // namespace

void VtCsiByte(VtContext& c, uint8_t b) {
    VtState& s = *c.State;
    SessionRecord& r = *c.Record;
    if (VtCollectParameter(s, b))
        return;
    switch (b) {
    case '?': s.ParserState = VT_CSI_PRIVATE; return;
    case '!': s.ParserState = VT_CSI_BANG; return;
    case 0x22: s.ParserState = VT_CSI_QUOTE; return;
    case '>': s.ParserState = VT_CSI_GREATER; return;
    default: break;
    }
    s.ParserState = VT_GROUND;
    const int n = FirstOrOne(s);
    switch (b) {
    case '@': InsertCharacters(c); return;
    case 'A': {
        int row = s.Row - n;
        VtSetCursor(c, s.Column, row < s.TopMargin ? s.TopMargin : row);
        return;
    }
    case 'B': VtSetCursor(c, s.Column, s.Row + n); return;
    case 'C': VtSetCursor(c, s.Column + n, s.Row); return;
    case 'D': VtSetCursor(c, s.Column - n, s.Row); return;
    case 'H': case 'f': CursorPosition(c); return;
    case 'J': EraseDisplay(c, First(s)); return;
    case 'K': EraseLine(c, First(s)); return;
    case 'L': InsertDeleteLines(c, true); return;
    case 'M': InsertDeleteLines(c, false); return;
    case 'P': DeleteCharacters(c); return;
    case 'X': {
        int cells = VtGridCells(c) - s.Position;
        VtEraseRange(c, s.Position, n < cells ? n : cells);
        VtRebuildBlink(c.Window, c.Session);
        return;
    }
    case 'c':
        if (r.Vt100Mode)
            VtSend(c, "\033[?1;2c", 7);
        else
            VtSend(c, "\033[?62;2;6c", 10);
        return;
    case 'g':
        if (First(s) == 0 && s.Column < VT_TAB_STOPS)
            s.TabStops[s.Column] = 0;
        else if (First(s) == 3)
            memset(s.TabStops, 0, sizeof s.TabStops);
        return;
    case 'h': SetModes(c, true); return;
    case 'l': SetModes(c, false); return;
    case 'i':
        if (First(s) == 4) {
            s.PrinterController = 0;
            VtClosePrinter(&s);
        } else if (First(s) == 5) {
            s.PrinterController = 1;
            s.PrinterSubState = 0;
            VtOpenPrinter(&s);
        } else {
            PrintScreen(c);
        }
        return;
    case 'm': SelectGraphicRendition(c); return;
    case 'n':
        if (First(s) == 5)
            VtSend(c, "\033[0n", 4);
        else if (First(s) == 6)
            SendCursorReport(c);
        return;
    case 'q': return;
    case 'r': ScrollingRegion(c); return;
    case 'y': return;
    default:
        s.ParserState = VT_CSI;
        VtUnexpected(c, b);
        return;
    }
}

void VtCsiPrivateByte(VtContext& c, uint8_t b) {
    VtState& s = *c.State;
    if (VtCollectParameter(s, b))
        return;
    s.ParserState = VT_GROUND;
    switch (b) {
    case 'J': EraseDisplay(c, First(s)); return;
    case 'K': EraseLine(c, First(s)); return;
    case 'h': PrivateModes(c, true); return;
    case 'l': PrivateModes(c, false); return;
    case 'i':
        if (First(s) == 1)
            VtPrintLine(c, s.Row);
        else if (First(s) == 4)
            s.AutoPrint = 0;
        else if (First(s) == 5)
            s.AutoPrint = 1;
        return;
    case 'n':
        if (First(s) == 15) {
            VtSend(c, PrinterReady(s.PrinterPort) ? "\033[?10n" : "\033[?11n", 6);
        } else if (First(s) == 25) {
            VtSend(c, s.KeyboardLocked ? "\033[?21n" : "\033[?20n", 6);
        } else if (First(s) == 26) {
            char reply[16];
            int n = snprintf(reply, sizeof reply, "\033[?27;%dn", Language(s.GL));
            VtSend(c, reply, n);
        }
        return;
    default:
        s.ParserState = VT_CSI_PRIVATE;
        VtUnexpected(c, b);
        return;
    }
}

void VtCsiQuoteByte(VtContext& c, uint8_t b) {
    VtState& s = *c.State;
    const SessionRecord& r = *c.Record;
    if (b == 'p') {
        s.ParserState = VT_GROUND;
        if (First(s) == 61)
            s.Level = VT_LEVEL_VT100;
        else if (First(s) == 62 && !r.Vt100Mode)
            s.Level = s.Parameters[1] == 1 ? VT_LEVEL_VT220_7BIT : VT_LEVEL_VT220_8BIT;
        return;
    }
    if (b == 'q') {
        s.ParserState = VT_GROUND;
        if (First(s) == 0) {
            const int cells = VtGridCells(c);
            for (int i = 0; i < cells; ++i)
                c.Cells[i].EraseWord = 1;
        } else if (First(s) == 1 || First(s) == 2) {
            if (s.Position >= 0 && s.Position < VtGridCells(c))
                c.Cells[s.Position].EraseWord = First(s) == 1 ? 0 : 1;
        }
        return;
    }
    VtUnexpected(c, b);
}

void VtCsiBangByte(VtContext& c, uint8_t b) {
    VtState& s = *c.State;
    if (b == 'p') {
        s.ParserState = VT_GROUND;
        SoftReset(c);
        return;
    }
    VtUnexpected(c, b);
}

void VtCsiGreaterByte(VtContext& c, uint8_t b) {
    VtState& s = *c.State;
    if (VtCollectParameter(s, b))
        return;
    if (b == 0x18 || b == 0x1A) {
        VtUnexpected(c, b);
        return;
    }
    s.ParserState = VT_GROUND;
    if (b == 'c' && First(s) == 0)
        VtSend(c, "\033[>1;10;0c", 10);
}
