// The ANSI receive parser: a byte-driven state machine over the session's receive buffer
// with the C0 controls, the escape sequences, the control sequences and their replies.
#include <stdio.h>
#include <string.h>

#include "AnsiState.h"
#include "BlinkList.h"
#include "CellPainter.h"
#include "EmulatorTable.h"
#include "ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"
#include "VtState.h"

namespace {
struct AnsiContext {
    TnWindow Window;
    int Session;
    SessionRecord* Record;
    AnsiState* State;
    Cell* Cells;
    int Count;   // bytes in this receive
};

const uint8_t SUB = 0x1A, CAN = 0x18, ESC = 0x1B;

int Columns(const AnsiContext& c) { return c.Record->Columns; }
int Rows(const AnsiContext& c) { return c.Record->Rows; }

void SetCursor(AnsiContext& c, int column, int row) {
    AnsiSetCursor(c.Window, c.Session, column, row, c.State);
}

void SetPosition(AnsiContext& c, int position) {
    unsigned column = 0, row = 0;
    DivMod(static_cast<unsigned>(position < 0 ? 0 : position), static_cast<unsigned>(Columns(c)), &column, &row);
    SetCursor(c, static_cast<int>(column), static_cast<int>(row));
}

void PlaceCaret(AnsiContext& c) {
    if (!c.Record->HasFocus)
        return;
    int x, y;
    ScreenCaretPosition(*c.Record, &x, &y);
    EngineTerminal().setCaretPos(x, y);
}

void Send(AnsiContext& c, const char* bytes, int length) {
    EmulatorSend(c.Session, bytes, length, 0);
}

// Erases and scrolls blank in colour map 7 on colour map 0.
void Erase(AnsiContext& c, int first, int count) {
    const AnsiState& s = *c.State;
    GridSize grid = {Columns(c), Rows(c)};
    ScreenEraseRange(c.Window, first, count, grid, c.Session, c.Cells, 1, s.ColorMap[7], s.ColorMap[0]);
}

void ScrollUp(AnsiContext& c, int top, int count, int lines) {
    const AnsiState& s = *c.State;
    ScreenScrollUp(c.Window, top, count, lines, Columns(c), c.Session, c.Cells, s.ColorMap[7], s.ColorMap[0]);
}

void ScrollDown(AnsiContext& c, int top, int count, int lines) {
    const AnsiState& s = *c.State;
    ScreenScrollDown(c.Window, top, count, lines, Columns(c), c.Session, c.Cells, s.ColorMap[7], s.ColorMap[0]);
}

void PutCell(AnsiContext& c, uint8_t code) {
    ScreenPutCell(code, c.State->Attribute, c.Session, c.State->Position, c.Cells);
}

void ClearParameters(AnsiState& s) {
    memset(s.Parameters, 0, sizeof s.Parameters);
    s.ParameterIndex = 0;
}

// Digits and ';' (saturating at 32767, the 21st and later ignored); false for any other byte.
bool CollectParameter(AnsiState& s, uint8_t byte) {
    if (byte >= '0' && byte <= '9') {
        if (s.ParameterIndex < ANSI_PARAMETERS) {
            int value = s.Parameters[s.ParameterIndex] * 10 + (byte - '0');
            s.Parameters[s.ParameterIndex] = static_cast<int16_t>(value > 32767 ? 32767 : value);
        }
        return true;
    }
    if (byte == ';') {
        if (s.ParameterIndex < ANSI_PARAMETERS)
            ++s.ParameterIndex;
        return true;
    }
    return false;
}

int ParameterCount(const AnsiState& s) {
    return s.ParameterIndex + 1 > ANSI_PARAMETERS ? ANSI_PARAMETERS : s.ParameterIndex + 1;
}

int CountOrOne(int value) { return value == 0 ? 1 : value; }

void LineFeed(AnsiContext& c) {
    const AnsiState& s = *c.State;
    if (s.Row < s.Bottom)
        SetCursor(c, s.Column, s.Row + 1);
    else if (s.Row == s.Bottom)
        ScrollUp(c, s.Top, s.Bottom - s.Top + 1, 1);
    else
        SetCursor(c, s.Column, s.Row + 1);
}

// LF, VT, FF (10-12), IND (132) and NEL (133).
void NewLine(AnsiContext& c, int code) {
    AnsiState& s = *c.State;
    if (s.Column == 0)
        s.PendingWrap = 0;
    LineFeed(c);
    if (code == 133 || (s.NewlineMode && code != 132))
        SetCursor(c, 0, s.Row);
}

void Print(AnsiContext& c, uint8_t byte) {
    AnsiState& s = *c.State;
    const SessionRecord& r = *c.Record;
    int code;
    if (s.CharacterSet == ANSI_SET_UK && byte == '#')
        code = 163;
    else if (s.CharacterSet == ANSI_SET_LINE_DRAWING && byte >= 95 && byte <= 126)
        code = AnsiLineDrawingMap[byte - 95];
    else
        code = r.Translation != nullptr ? r.Translation[256 + byte] : byte;
    if (code < 32 && s.CharacterSet != ANSI_SET_LINE_DRAWING)
        return;
    const int last = Columns(c) - 1;
    if (s.Autowrap && s.Column == last && !s.PendingWrap) {
        s.PendingWrap = 1;
        PutCell(c, static_cast<uint8_t>(code));
    } else {
        if (s.Autowrap && s.Column == last && s.PendingWrap) {
            // Inside the region its bottom scrolls; below it the cursor only moves down.
            SetCursor(c, 0, s.Row);
            LineFeed(c);
        }
        s.PendingWrap = 0;
        PutCell(c, static_cast<uint8_t>(code));
        if (s.Column < last)
            SetCursor(c, s.Column + 1, s.Row);
    }
    if (c.Count == 1)
        ScreenInvalidateCells(c.Record, s.Column, s.Row, 1, 1);
}

void Ground(AnsiContext& c, uint8_t byte) {
    AnsiState& s = *c.State;
    switch (byte) {
    case 7:
        EngineSystem().beep();
        return;
    case 8:
        if (s.Column > 0)
            SetCursor(c, s.Column - 1, s.Row);
        PlaceCaret(c);
        return;
    case 9: {
        const int last = Columns(c) - 1;
        if (s.Column < last) {
            int stop = s.Column + 1;
            for (int col = s.Column + 1; col <= last && col < ANSI_TAB_STOPS; ++col)
                if (s.TabStops[col]) {
                    stop = col;
                    break;
                }
            SetCursor(c, stop, s.Row);
        }
        PlaceCaret(c);
        return;
    }
    case 10: case 11: case 12:
        NewLine(c, byte);
        return;
    case 13:
        SetCursor(c, 0, s.Row);
        return;
    case 14:
        s.CharacterSet = s.G1;
        return;
    case 15:
        s.CharacterSet = s.G0;
        return;
    case ESC:
        s.ParserState = ANSI_ESCAPE_RECEIVED;
        return;
    case 127:
        return;
    default:
        Print(c, byte);
        return;
    }
}

void FullReset(AnsiContext& c) {
    AnsiState& s = *c.State;
    SessionRecord& r = *c.Record;
    r.Columns = ANSI_COLUMNS;
    r.Rows = ANSI_ROWS;
    const uint16_t normal = static_cast<uint16_t>((s.ColorMap[7] & 15) << 4 | (s.ColorMap[0] & 15));
    for (int i = 0; i < ANSI_COLUMNS * ANSI_ROWS; ++i) {
        c.Cells[i].Character = ' ';
        c.Cells[i].Attribute = normal;
    }
    BlinkClear(c.Session);
    ScreenFillArea(c.Window, 0, 0, 0, s.ColorMap[0]);
    r.BlinkChanged = 0;
    SetCursor(c, 0, 0);
    s.Top = 0;
    s.Bottom = ANSI_ROWS - 1;
    for (int col = 0; col < ANSI_TAB_STOPS; ++col)
        s.TabStops[col] = col != 0 && col % 8 == 0;
    s.CharacterSet = s.G0 = ANSI_SET_US;
    s.G1 = ANSI_SET_LINE_DRAWING;
    s.Saved.CharacterSet = s.Saved.Autowrap = s.Saved.G0 = ANSI_SET_US;
    s.Saved.G1 = ANSI_SET_LINE_DRAWING;
    s.Saved.Position = 0;
    s.Attribute = s.Saved.Attribute = normal;
    s.Autowrap = 1;
    s.NotReversed = 1;
    s.NewlineMode = s.OriginMode = 0;
    ClearParameters(s);
    s.ChangedLeft = s.ChangedTop = s.ChangedRight = s.ChangedBottom = 0;
    s.PendingWrap = 0;
    s.ParserState = ANSI_GROUND;
    if (r.HasFocus && !s.CaretVisible) {
        s.CaretVisible = 1;
        EngineTerminal().showCaret(c.Window);
    }
}

void Escape(AnsiContext& c, uint8_t byte) {
    AnsiState& s = *c.State;
    s.ParserState = ANSI_GROUND;
    switch (byte) {
    case CAN: return;
    case SUB: PutCell(c, 168); return;
    case ESC: s.ParserState = ANSI_ESCAPE_RECEIVED; return;
    case '#': s.ParserState = ANSI_HASH; return;
    case '(': s.ParserState = ANSI_G0; return;
    case ')': s.ParserState = ANSI_G1; return;
    case '7':
        s.Saved.Position = s.Position;
        s.Saved.Attribute = s.Attribute;
        s.Saved.CharacterSet = s.CharacterSet;
        s.Saved.G0 = s.G0;
        s.Saved.G1 = s.G1;
        s.Saved.Autowrap = s.Autowrap;
        return;
    case '8':
        s.Attribute = s.Saved.Attribute;
        s.CharacterSet = s.Saved.CharacterSet;
        s.G0 = s.Saved.G0;
        s.G1 = s.Saved.G1;
        s.Autowrap = s.Saved.Autowrap;
        SetPosition(c, s.Saved.Position);
        return;
    case '<': s.ParserState = ANSI_ESCAPE; return;
    case '=': case '>': return;
    case 'D': NewLine(c, 132); return;
    case 'E': NewLine(c, 133); return;
    case 'H':
        if (s.Column < ANSI_TAB_STOPS)
            s.TabStops[s.Column] = 1;
        return;
    case 'M':
        if (s.Row > s.Top)
            SetCursor(c, s.Column, s.Row - 1);
        else
            ScrollDown(c, s.Top, s.Bottom - s.Top + 1, 1);
        return;
    case 'Z': Send(c, "\033[?1;2c", 7); return;
    case '[': s.ParserState = ANSI_CSI; return;
    case 'c': FullReset(c); return;
    default: return;
    }
}

// ESC ( and ESC ): which 0 for G0 (also the current set), 1 for G1.
void Designate(AnsiContext& c, uint8_t byte, int which) {
    AnsiState& s = *c.State;
    s.ParserState = ANSI_GROUND;
    int16_t set = byte == 'B' ? ANSI_SET_US : byte == '0' ? ANSI_SET_LINE_DRAWING : byte == 'A' ? ANSI_SET_UK : 0;
    if (set != 0) {
        if (which == 0)
            s.G0 = s.CharacterSet = set;
        else
            s.G1 = set;
    } else if (byte == SUB) {
        PutCell(c, 168);
    } else if (byte == ESC) {
        s.ParserState = ANSI_ESCAPE_RECEIVED;
    }
}

void Hash(AnsiContext& c, uint8_t byte) {
    AnsiState& s = *c.State;
    s.ParserState = ANSI_GROUND;
    if (byte == SUB)
        PutCell(c, 168);
    else if (byte == ESC)
        s.ParserState = ANSI_ESCAPE_RECEIVED;
}

void EraseInDisplay(AnsiContext& c, int mode) {
    AnsiState& s = *c.State;
    const int cells = Columns(c) * Rows(c);
    if (mode == 0) {
        Erase(c, s.Position, cells - s.Position);
    } else if (mode == 1) {
        Erase(c, 0, s.Position + 1);
    } else if (mode == 2) {
        s.Attribute = c.Record->ReverseScreen
                          ? static_cast<uint16_t>((s.ColorMap[0] & 15) << 4 | (s.ColorMap[7] & 15))
                          : static_cast<uint16_t>((s.ColorMap[7] & 15) << 4 | (s.ColorMap[0] & 15));
        ScreenClearAll(c.Window, Columns(c), Rows(c), c.Session, c.Cells, 1, s.ColorMap[7], s.ColorMap[0]);
        SetCursor(c, 0, 0);
    }
}

void EraseInLine(AnsiContext& c, int mode) {
    const AnsiState& s = *c.State;
    const int rowStart = s.Row * Columns(c);
    if (mode == 0)
        Erase(c, s.Position, Columns(c) - s.Column);
    else if (mode == 1)
        Erase(c, rowStart, s.Column + 1);
    else if (mode == 2)
        Erase(c, rowStart, Columns(c));
}

// IL and DL act only from the region's top row to its bottom row's first cell.
int LineCount(const AnsiContext& c, int n) {
    const AnsiState& s = *c.State;
    const int columns = Columns(c);
    if (s.Position < s.Top * columns || s.Position > s.Bottom * columns)
        return -1;
    const int room = s.Bottom - (s.Position + 1) / columns;
    return n < room ? n : room;
}

void InsertLines(AnsiContext& c, int n) {
    AnsiState& s = *c.State;
    n = LineCount(c, n);
    if (n < 0)
        return;
    ScrollDown(c, s.Row, s.Bottom - s.Row + 1, n);
    SetCursor(c, 0, s.Row);
    if (n > 0)
        Erase(c, s.Position, n * Columns(c));
}

void DeleteLines(AnsiContext& c, int n) {
    AnsiState& s = *c.State;
    n = LineCount(c, n);
    if (n < 0)
        return;
    ScrollUp(c, s.Row, s.Bottom - s.Row + 1, n);
    SetCursor(c, 0, s.Row);
}

void GraphicRendition(AnsiContext& c) {
    AnsiState& s = *c.State;
    int high = s.Attribute & 0xFF00, foreground = (s.Attribute >> 4) & 15, background = s.Attribute & 15;
    const int count = ParameterCount(s);
    for (int i = 0; i < count; ++i) {
        const int p = s.Parameters[i];
        if (p == 0) {
            s.NotReversed = 1;
            foreground = s.ColorMap[7];
            background = s.ColorMap[0];
            high &= ~(ATTR_BOLD | ATTR_UNDERLINE | ATTR_BLINK);
        } else if (p == 1) {
            high |= ATTR_BOLD;
        } else if (p == 4) {
            high |= ATTR_UNDERLINE;
        } else if (p == 5) {
            high |= ATTR_BLINK;
        } else if ((p == 7 && s.NotReversed) || (p == 27 && !s.NotReversed)) {
            s.NotReversed = p == 27;
            const int swap = foreground;
            foreground = background;
            background = swap;
        } else if (p == 22) {
            high &= ~ATTR_BOLD;
        } else if (p == 24) {
            high &= ~ATTR_UNDERLINE;
        } else if (p >= 30 && p <= 37) {
            foreground = s.ColorMap[p - 30];
        } else if (p >= 40 && p <= 47) {
            background = s.ColorMap[p - 40];
        }
        s.Attribute = static_cast<uint16_t>(high | (foreground & 15) << 4 | (background & 15));
    }
}

void SetRegion(AnsiContext& c) {
    AnsiState& s = *c.State;
    const int top = CountOrOne(s.Parameters[0]);
    const int bottom = s.Parameters[1] == 0 ? Rows(c) : s.Parameters[1];
    if (bottom < top || top < 1 || bottom > Rows(c))
        return;
    s.Top = static_cast<int16_t>(top - 1);
    s.Bottom = static_cast<int16_t>(bottom - 1);
    SetCursor(c, 0, s.OriginMode ? s.Top : 0);
}

void Position(AnsiContext& c) {
    AnsiState& s = *c.State;
    int row = s.Parameters[0] > 25 ? 25 : s.Parameters[0];
    int column = s.Parameters[1] > 80 ? 80 : s.Parameters[1];
    if (row > 0)
        --row;
    if (column > 0)
        --column;
    if (s.OriginMode) {
        row += s.Top;
        if (row > s.Bottom)
            row = s.Bottom;
    }
    if (row * Columns(c) + column != s.Position)
        SetCursor(c, column, row);
}

void StatusReport(AnsiContext& c, int mode) {
    const AnsiState& s = *c.State;
    if (mode == 5) {
        Send(c, "\033[0n", 4);
    } else if (mode == 6) {
        char text[16];
        int n = snprintf(text, sizeof text, "%d;%d", s.Row + 1, s.Column + 1);
        Send(c, "\033[", 2);
        Send(c, text, n);
        Send(c, "R", 1);
    }
}

// The function of a control sequence's final; false when the byte is no listed final.
bool ControlFunction(AnsiContext& c, uint8_t final) {
    AnsiState& s = *c.State;
    const int p = s.Parameters[0], n = CountOrOne(p);
    switch (final) {
    case 'A': {
        int row = s.Row - n;
        SetCursor(c, s.Column, row < s.Top ? s.Top : row);
        return true;
    }
    case 'B': {
        int row = s.Row + n;
        SetCursor(c, s.Column, row > s.Bottom ? s.Bottom : row);
        return true;
    }
    case 'C': SetCursor(c, s.Column + n > Columns(c) - 1 ? Columns(c) - 1 : s.Column + n, s.Row); return true;
    case 'D': SetCursor(c, s.Column - n < 0 ? 0 : s.Column - n, s.Row); return true;
    case 'H': case 'f': Position(c); return true;
    case 'J': EraseInDisplay(c, p); return true;
    case 'K': EraseInLine(c, p); return true;
    case 'L': InsertLines(c, n); return true;
    case 'M': DeleteLines(c, n); return true;
    case 'c': Send(c, "\033[?1;2c", 7); return true;
    case 'g':
        if (p == 0 && s.Column < ANSI_TAB_STOPS)
            s.TabStops[s.Column] = 0;
        else if (p == 3)
            memset(s.TabStops, 0, sizeof s.TabStops);
        return true;
    case 'h': case 'l':
        for (int i = 0; i < ParameterCount(s); ++i)
            if (s.Parameters[i] == 20)
                s.NewlineMode = final == 'h';
        return true;
    case 'm': GraphicRendition(c); return true;
    case 'n': StatusReport(c, p); return true;
    case 'q': return true;
    case 'r': SetRegion(c); return true;
    case 's':
        s.Saved.Position = s.Position;
        if (c.Record->HasFocus && s.CaretVisible) {
            s.CaretVisible = 0;
            EngineTerminal().hideCaret(c.Window);
        }
        return true;
    case 'u':
        SetPosition(c, s.Saved.Position);
        if (c.Record->HasFocus && !s.CaretVisible) {
            s.CaretVisible = 1;
            EngineTerminal().showCaret(c.Window);
            PlaceCaret(c);
        }
        return true;
    default:
        return false;
    }
}

void ControlSequence(AnsiContext& c, uint8_t byte) {
    AnsiState& s = *c.State;
    if (CollectParameter(s, byte))
        return;
    if (byte == '?') {
        s.ParserState = ANSI_CSI_PRIVATE;
        return;
    }
    if (byte == CAN) {
        s.ParserState = ANSI_GROUND;
    } else if (byte == SUB) {
        s.ParserState = ANSI_GROUND;
        PutCell(c, 168);
    } else if (byte == ESC) {
        s.ParserState = ANSI_ESCAPE_RECEIVED;
    } else if (byte >= 0x40 && byte <= 0x7E) {
        // A final this terminal lacks (nel, cbt, ech, hpa ...) ends the sequence unheard.
        s.ParserState = ANSI_GROUND;
        ControlFunction(c, byte);
    }
}

void ReverseScreen(AnsiContext& c, bool on) {
    AnsiState& s = *c.State;
    SessionRecord& r = *c.Record;
    if ((s.ReverseScreen != 0) == on)
        return;
    s.ReverseScreen = r.ReverseScreen = on ? 1 : 0;
    for (int i = 0; i < Columns(c) * Rows(c); ++i) {
        const uint16_t a = c.Cells[i].Attribute;
        c.Cells[i].Attribute = static_cast<uint16_t>((a & 0xFF00) | (a & 0x0F) << 4 | (a >> 4 & 0x0F));
    }
    s.Attribute = on ? static_cast<uint16_t>((s.ColorMap[0] & 15) << 4 | (s.ColorMap[7] & 15))
                     : static_cast<uint16_t>((s.ColorMap[7] & 15) << 4 | (s.ColorMap[0] & 15));
    VtRebuildBlink(c.Window, c.Session);
}

void PrivateSequence(AnsiContext& c, uint8_t byte) {
    AnsiState& s = *c.State;
    if (CollectParameter(s, byte))
        return;
    s.ParserState = ANSI_GROUND;
    if (byte == 'h' || byte == 'l') {
        const bool set = byte == 'h';
        switch (s.Parameters[0]) {
        case 5: ReverseScreen(c, set); break;
        case 6:
            s.OriginMode = set;
            SetCursor(c, 0, set ? s.Top : 0);
            break;
        case 7: s.Autowrap = set; break;
        default: break;   // 1, 3, 8 and the rest: no effect here
        }
    } else if (byte == SUB) {
        PutCell(c, 168);
    } else if (byte == ESC) {
        s.ParserState = ANSI_ESCAPE_RECEIVED;
    }
}

void RunByte(AnsiContext& c, uint8_t byte) {
    AnsiState& s = *c.State;
    switch (s.ParserState) {
    case ANSI_ESCAPE: Escape(c, byte); return;
    case ANSI_CSI: ControlSequence(c, byte); return;
    case ANSI_CSI_PRIVATE: PrivateSequence(c, byte); return;
    case ANSI_G1: Designate(c, byte, 1); return;
    case ANSI_G0: Designate(c, byte, 0); return;
    case ANSI_HASH: Hash(c, byte); return;
    default:
        s.ParserState = ANSI_GROUND;
        Ground(c, byte);
        return;
    }
}

void GrowChanged(AnsiState& s) {
    if (s.Column < s.ChangedLeft) s.ChangedLeft = s.Column;
    if (s.Column > s.ChangedRight) s.ChangedRight = s.Column;
    if (s.Row < s.ChangedTop) s.ChangedTop = s.Row;
    if (s.Row > s.ChangedBottom) s.ChangedBottom = s.Row;
}
}  // namespace

int AnsiReceive(TnWindow window, int session) {
    CurrentSessionIndex = static_cast<int16_t>(session);
    CurrentSessionWindow = window;
    SessionRecord& record = LiveSessions[session];
    BlockMemory& memory = EngineMemory();
    TerminalWindow& terminal = EngineTerminal();
    if (record.CellsHandle == 0 || EmulatorSlots[session].StateHandle == 0)
        return 1;
    AnsiContext c;
    c.Window = window;
    c.Session = session;
    c.Record = &record;
    c.State = static_cast<AnsiState*>(memory.globalLock(EmulatorSlots[session].StateHandle));
    c.Cells = static_cast<Cell*>(memory.globalLock(record.CellsHandle));
    AnsiState& s = *c.State;
    c.Count = record.ReceiveCount < 0 ? 0 : record.ReceiveCount;
    if (c.Count > RECEIVE_BUFFER_SIZE)
        c.Count = RECEIVE_BUFFER_SIZE;
    // The cursor, held to the grid, starts the changed rectangle.
    SetCursor(c, s.Column, s.Row);
    s.ChangedLeft = s.ChangedRight = s.Column;
    s.ChangedTop = s.ChangedBottom = s.Row;
    if (record.HasFocus && s.CaretVisible) {
        s.CaretVisible = 0;
        terminal.hideCaret(window);
    }
    for (int at = 0; at < c.Count;) {
        if (s.ParserState == ANSI_ESCAPE_RECEIVED) {
            ClearParameters(s);
            s.ParserState = ANSI_ESCAPE;
            continue;
        }
        RunByte(c, record.ReceiveBuffer[at++]);
        GrowChanged(s);
    }
    if (c.Count > 1 && (s.ChangedLeft != s.ChangedRight || s.ChangedTop != s.ChangedBottom))
        ScreenPaintRange(window, s.ChangedLeft, s.ChangedTop, s.ChangedRight, s.ChangedBottom, c.Cells);
    if (record.BlinkChanged) {
        BlinkClear(session);
        BlinkRebuild(session, c.Cells);
        record.BlinkChanged = 0;
    }
    if (record.HasFocus && !s.CaretVisible) {
        s.CaretVisible = 1;
        terminal.showCaret(window);
        PlaceCaret(c);
    }
    memory.globalUnlock(record.CellsHandle);
    memory.globalUnlock(EmulatorSlots[session].StateHandle);
    return 1;
}
