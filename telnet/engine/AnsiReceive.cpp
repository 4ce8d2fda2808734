// The ANSI receive parser: a byte-driven state machine over the session's receive buffer
// with the C0 controls, the escape sequences, the control sequences and their replies.
#include <string.h>

#include "AnsiState.h"
#include "BlinkList.h"
#include "CellPainter.h"
#include "EmulatorTable.h"
#include "GridControls.h"
#include "ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"
#include "VtState.h"

namespace {
// Lives for one AnsiReceive call: State and the grid's cells point into blocks that are unlocked
// at its end. Count tells Print whether it handles a lone byte.
struct AnsiContext : GridContext {
    AnsiState* State;
    int Count;   // bytes in this receive
};

const uint8_t SUB = 0x1A, CAN = 0x18, ESC = 0x1B;

// Does nothing without the focus, so that a session in the background doesn't move the caret.
void PlaceCaret(AnsiContext& c) {
    if (!c.Record->HasFocus)
        return;
    int x, y;
    ScreenCaretPosition(*c.Record, &x, &y);
    EngineTerminal().setCaretPos(x, y);
}

// Replies to the host go out with echo 0, unlike typed text.
void Send(AnsiContext& c, const char* bytes, int length) {
    EmulatorSend(c.Session, bytes, length, 0);
}

// Writes at the cursor in the current attribute and doesn't advance; Print moves the cursor
// itself.
void PutCell(AnsiContext& c, uint8_t code) {
    ScreenPutCell(code, c.State->Attribute, c.Session, c.State->Position, c.Cells);
}

// Wraps the parameter storage kept in the state, so a sequence split between two receives keeps
// the digits it has collected.
AnsiParameters Parameters(AnsiState& s) {
    return {s.Parameters, s.ParameterIndex};
}

// LF, VT, FF (10-12), IND (132) and NEL (133).
void NewLine(AnsiContext& c, int code) {
    AnsiState& s = *c.State;
    if (s.Column == 0)
        s.PendingWrap = 0;
    GridLineFeed(c, s.Top, s.Bottom);
    if (code == 133 || (s.NewlineMode && code != 132))
        GridSetCursor(c, 0, s.Row);
}

// Picks the code from the current set, then writes it with a delayed wrap: a character in the last
// column leaves the cursor there and sets PendingWrap, and only the next one moves down. A full
// line followed by CR LF therefore doesn't leave an empty row.
void Print(AnsiContext& c, uint8_t byte) {
    AnsiState& s = *c.State;
    const SessionRecord& r = *c.Record;
    int code;
    // The UK set changes just this one byte; its others go through the inbound translation like
    // the US set.
    if (s.CharacterSet == ANSI_SET_UK && byte == '#')
        code = 163;
    else if (s.CharacterSet == ANSI_SET_LINE_DRAWING && byte >= 95 && byte <= 126)
        code = AnsiLineDrawingMap[byte - 95];
    else
        code = r.Translation != nullptr ? r.Translation[256 + byte] : byte;
    // Control codes without a case in Ground end here. The line drawing set is exempt because its
    // map holds codes such as 0x04 and 0x0B.
    if (code < 32 && s.CharacterSet != ANSI_SET_LINE_DRAWING)
        return;
    const int last = GridColumns(c) - 1;
    // With 80 columns, the character for column 79 is stored here and the cursor stays at 79.
    if (s.Autowrap && s.Column == last && !s.PendingWrap) {
        s.PendingWrap = 1;
        PutCell(c, static_cast<uint8_t>(code));
    } else {
        if (s.Autowrap && s.Column == last && s.PendingWrap) {
            // Inside the region its bottom scrolls; below it the cursor only moves down.
            GridSetCursor(c, 0, s.Row);
            GridLineFeed(c, s.Top, s.Bottom);
        }
        s.PendingWrap = 0;
        PutCell(c, static_cast<uint8_t>(code));
        // With autowrap off the cursor stops at the last column, and further characters overwrite
        // that cell.
        if (s.Column < last)
            GridSetCursor(c, s.Column + 1, s.Row);
    }
    if (c.Count == 1)
        ScreenInvalidateCells(c.Record, s.Column, s.Row, 1, 1);
}

// Handles a byte outside any sequence: the C0 controls with a function here, ESC to start a
// sequence, and the rest to Print.
void Ground(AnsiContext& c, uint8_t byte) {
    AnsiState& s = *c.State;
    switch (byte) {
    case 7:
        EngineSystem().beep();
        return;
    case 8:
        if (s.Column > 0)
            GridSetCursor(c, s.Column - 1, s.Row);
        PlaceCaret(c);
        return;
    case 9:
        GridTab(c, s.TabStops, ANSI_TAB_STOPS);
        PlaceCaret(c);
        return;
    case 10: case 11: case 12:
        NewLine(c, byte);
        return;
    case 13:
        GridSetCursor(c, 0, s.Row);
        return;
    case 14:
        s.CharacterSet = s.G1;
        return;
    case 15:
        s.CharacterSet = s.G0;
        return;
    case ESC:
        // Only notes the ESC. The loop in AnsiReceive clears the old parameters before the next
        // byte is read.
        s.ParserState = ANSI_ESCAPE_RECEIVED;
        return;
    case 127:
        return;
    default:
        Print(c, byte);
        return;
    }
}

// ESC c. Restores the grid size, blanks the cells and puts cursor, region, tabs, sets and modes
// back to their starting values. The configured colour map is kept.
void FullReset(AnsiContext& c) {
    AnsiState& s = *c.State;
    SessionRecord& r = *c.Record;
    // The size is restored before the cells and cursor are handled, as the Grid calls work within
    // it.
    r.Columns = ANSI_COLUMNS;
    r.Rows = ANSI_ROWS;
    const uint16_t normal = GridBlankAttribute(c, false);
    for (int i = 0; i < ANSI_COLUMNS * ANSI_ROWS; ++i) {
        c.Cells[i].Character = ' ';
        c.Cells[i].Attribute = normal;
    }
    BlinkClear(c.Session);
    ScreenFillArea(c.Window, 0, 0, 0, s.ColorMap[0]);
    r.BlinkChanged = 0;
    GridSetCursor(c, 0, 0);
    s.Top = 0;
    s.Bottom = ANSI_ROWS - 1;
    GridDefaultTabStops(s.TabStops, ANSI_TAB_STOPS);
    s.CharacterSet = s.G0 = ANSI_SET_US;
    s.G1 = ANSI_SET_LINE_DRAWING;
    s.Saved.CharacterSet = s.Saved.Autowrap = s.Saved.G0 = ANSI_SET_US;
    s.Saved.G1 = ANSI_SET_LINE_DRAWING;
    s.Saved.Position = 0;
    s.Attribute = s.Saved.Attribute = normal;
    s.Autowrap = 1;
    s.NotReversed = 1;
    s.NewlineMode = s.OriginMode = 0;
    Parameters(s).Clear();
    s.ChangedLeft = s.ChangedTop = s.ChangedRight = s.ChangedBottom = 0;
    s.PendingWrap = 0;
    s.ParserState = ANSI_GROUND;
    // AnsiReceive hid the caret on entry if the session has the focus. Setting CaretVisible here
    // keeps it from showing the caret a second time at the end.
    if (r.HasFocus && !s.CaretVisible) {
        s.CaretVisible = 1;
        EngineTerminal().showCaret(c.Window);
    }
}

// Handles the byte after ESC. The state goes back to ground first, so only the cases that need
// more bytes set another one.
void Escape(AnsiContext& c, uint8_t byte) {
    AnsiState& s = *c.State;
    s.ParserState = ANSI_GROUND;
    switch (byte) {
    case CAN: return;
    // SUB cancels the sequence and leaves character 168 at the cursor, here and in the other
    // sequence states.
    case SUB: PutCell(c, 168); return;
    // A second ESC starts over instead of being taken as a final.
    case ESC: s.ParserState = ANSI_ESCAPE_RECEIVED; return;
    case '#': s.ParserState = ANSI_HASH; return;
    case '(': s.ParserState = ANSI_G0; return;
    case ')': s.ParserState = ANSI_G1; return;
    case '7':
        // ESC 7 shares Saved.Position with CSI s, so whichever came last decides where ESC 8 and
        // CSI u go.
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
        GridSetPosition(c, s.Saved.Position);
        return;
    case '<': s.ParserState = ANSI_ESCAPE; return;
    case '=': case '>': return;
    case 'D': NewLine(c, 132); return;
    case 'E': NewLine(c, 133); return;
    case 'H':
        // The column can exceed the tab table, so it is checked before being used as an index.
        if (s.Column < ANSI_TAB_STOPS)
            s.TabStops[s.Column] = 1;
        return;
    case 'M':
        // Reverse index: moves up a row, or at the top margin scrolls the region down and leaves
        // the cursor in place.
        if (s.Row > s.Top)
            GridSetCursor(c, s.Column, s.Row - 1);
        else
            GridScrollDown(c, s.Top, s.Bottom, 1);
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
    // Zero means that the byte names no known set, which the tests below rely on.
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

// Swallows the one byte after ESC #, so that ESC # 8, for example, doesn't print an 8.
void Hash(AnsiContext& c, uint8_t byte) {
    AnsiState& s = *c.State;
    s.ParserState = ANSI_GROUND;
    if (byte == SUB)
        PutCell(c, 168);
    else if (byte == ESC)
        s.ParserState = ANSI_ESCAPE_RECEIVED;
}

void InsertLines(AnsiContext& c, int n) {
    AnsiState& s = *c.State;
    // A negative result means there is nothing to do, and the cursor then keeps its column too.
    n = GridRegionLines(c, s.Top, s.Bottom, n, LINES_ABOVE_BOTTOM);
    if (n < 0)
        return;
    GridSetCursor(c, 0, s.Row);
    GridInsertLines(c, s.Bottom, n);
}

void DeleteLines(AnsiContext& c, int n) {
    AnsiState& s = *c.State;
    n = GridRegionLines(c, s.Top, s.Bottom, n, LINES_ABOVE_BOTTOM);
    if (n < 0)
        return;
    GridDeleteLines(c, s.Bottom, n);
    GridSetCursor(c, 0, s.Row);
}

// Applies the parameters from left to right, each on top of the one before. From white on black
// with the identity map, 31;44 goes from 0x70 to 0x10 to 0x14.
void GraphicRendition(AnsiContext& c, const ParameterList& parameters) {
    AnsiState& s = *c.State;
    // Unpacks the attribute into flags and two colours. Flag bits that no parameter here touches
    // are carried over.
    int high = s.Attribute & 0xFF00, foreground = (s.Attribute >> 4) & 15, background = s.Attribute & 15;
    for (int i = 0; i < parameters.Count; ++i) {
        const int p = parameters[i];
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
            // NotReversed keeps a repeated 7 from swapping the colours back: 0x70 becomes 0x07 and
            // stays so until 27 or 0.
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
            // Goes through the colour map, so a configured replacement colour is what lands in the
            // cell.
            foreground = s.ColorMap[p - 30];
        } else if (p >= 40 && p <= 47) {
            background = s.ColorMap[p - 40];
        }
        s.Attribute = static_cast<uint16_t>(high | (foreground & 15) << 4 | (background & 15));
    }
}

// In origin mode the scrolling region bounds the position, otherwise the whole screen does.
void Position(AnsiContext& c, const ParameterList& p) {
    const AnsiState& s = *c.State;
    if (s.OriginMode)
        GridCursorPosition(c, p, s.Top, s.Bottom);
    else
        GridCursorPosition(c, p, 0, GridRows(c) - 1);
}

// The function of a control sequence's final; false when the byte is no listed final.
bool ControlFunction(AnsiContext& c, uint8_t final, const ParameterList& parameters) {
    AnsiState& s = *c.State;
    // p keeps 0 where it has a meaning of its own, as for J, K, g and n; n turns it into 1 for
    // counts, so that CSI A moves up one row.
    const int p = parameters[0], n = parameters.AtLeastOne(0);
    switch (final) {
    case 'A': GridCursorUp(c, n, s.Top); return true;
    case 'B': GridCursorDown(c, n, s.Bottom); return true;
    // The sum may lie beyond the right edge and the difference below 0; GridSetCursor holds the
    // cursor to the grid.
    case 'C': GridSetCursor(c, s.Column + n, s.Row); return true;
    case 'D': GridSetCursor(c, s.Column - n, s.Row); return true;
    case 'H': case 'f': Position(c, parameters); return true;
    case 'J': GridEraseInDisplay(c, p, s.Attribute, c.Record->ReverseScreen != 0); return true;
    case 'K': GridEraseInLine(c, p); return true;
    case 'L': InsertLines(c, n); return true;
    case 'M': DeleteLines(c, n); return true;
    case 'c': Send(c, "\033[?1;2c", 7); return true;
    case 'g': GridClearTabStops(c, s.TabStops, ANSI_TAB_STOPS, p); return true;
    case 'h': case 'l':
        // Checks every parameter but acts on 20 alone, newline mode; other values are ignored.
        for (int i = 0; i < parameters.Count; ++i)
            if (parameters[i] == 20)
                s.NewlineMode = final == 'h';
        return true;
    case 'm': GraphicRendition(c, parameters); return true;
    case 'n':
        if (p == 5)
            Send(c, "\033[0n", 4);
        else if (p == 6)
            GridSendCursorReport(c);
        return true;
    case 'q': return true;
    case 'r': GridSetRegion(c, parameters, s.Top, s.Bottom, s.OriginMode != 0); return true;
    case 's':
        s.Saved.Position = s.Position;
        // The CaretVisible test pairs each hide with a show. Windows counts hideCaret calls, so an
        // unmatched one would keep the caret hidden.
        if (c.Record->HasFocus && s.CaretVisible) {
            s.CaretVisible = 0;
            EngineTerminal().hideCaret(c.Window);
        }
        return true;
    case 'u':
        GridSetPosition(c, s.Saved.Position);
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

// Collects parameters until a final arrives. A byte that is neither a parameter, '?', CAN, SUB,
// ESC nor a final is dropped and the sequence goes on.
void ControlSequence(AnsiContext& c, uint8_t byte) {
    AnsiState& s = *c.State;
    if (Parameters(s).Take(byte) != NOT_A_PARAMETER)
        return;
    if (byte == '?') {
        // The next bytes go to PrivateSequence, which continues with the same parameter storage.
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
        ControlFunction(c, byte, Parameters(s).Collected());
    }
}

// Any byte that isn't a parameter ends the sequence, known or not. Only the first parameter is
// acted on.
void PrivateSequence(AnsiContext& c, uint8_t byte) {
    AnsiState& s = *c.State;
    AnsiParameters parameters = Parameters(s);
    if (parameters.Take(byte) != NOT_A_PARAMETER)
        return;
    s.ParserState = ANSI_GROUND;
    if (byte == 'h' || byte == 'l') {
        const bool set = byte == 'h';
        switch (parameters.Collected()[0]) {
        case 5: GridReverseScreen(c, set, s.ReverseScreen, s.Attribute); break;
        case 6:
            s.OriginMode = set;
            // Switching origin mode also homes the cursor: to the region's top row when set, to
            // row 0 when reset.
            GridSetCursor(c, 0, set ? s.Top : 0);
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

// Sends one byte to the handler for the current state. ANSI_ESCAPE_RECEIVED doesn't get here, as
// the loop turns it into ANSI_ESCAPE first.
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
        // A state value with no case above is treated as ground, which keeps the parser from
        // getting stuck.
        s.ParserState = ANSI_GROUND;
        Ground(c, byte);
        return;
    }
}
}  // namespace

// Runs the whole receive buffer through the parser with the caret hidden, then repaints. The
// parser state lives in the session's block, so a sequence cut off by the end of the buffer
// continues in the next call.
int AnsiReceive(TnWindow window, int session) {
    SetCurrentSession(window, session);
    SessionRecord& record = LiveSessions[session];
    BlockMemory& memory = EngineMemory();
    TerminalWindow& terminal = EngineTerminal();
    // Both blocks must exist before either is locked; without them the bytes are left unparsed and
    // the result is still 1.
    if (record.CellsHandle == 0 || EmulatorSlots[session].StateHandle == 0)
        return 1;
    AnsiState& s = *static_cast<AnsiState*>(memory.globalLock(EmulatorSlots[session].StateHandle));
    Cell* cells = static_cast<Cell*>(memory.globalLock(record.CellsHandle));
    AnsiContext c{AnsiGrid(window, session, s, cells), &s, EmulatorReceiveCount(session)};
    // The cursor, held to the grid, starts the changed rectangle.
    GridSetCursor(c, s.Column, s.Row);
    GridRestartChanged(c);
    if (record.HasFocus && s.CaretVisible) {
        s.CaretVisible = 0;
        terminal.hideCaret(window);
    }
    for (int at = 0; at < c.Count;) {
        // This turn consumes no byte. For ESC [ 2 J, the ESC sets the state, this turn clears the
        // parameters, '[' opens the sequence, '2' is collected and 'J' erases with p = 2.
        if (s.ParserState == ANSI_ESCAPE_RECEIVED) {
            Parameters(s).Clear();
            s.ParserState = ANSI_ESCAPE;
            continue;
        }
        RunByte(c, record.ReceiveBuffer[at++]);
        // Runs after each byte, because the cursor may jump several times before the single
        // repaint below.
        GridGrowChanged(c);
    }
    if (c.Count > 1)
        GridPaintChanged(c);
    GridRebuildBlink(c);
    // Skipped if ESC c or CSI u has already shown the caret during this receive.
    if (record.HasFocus && !s.CaretVisible) {
        s.CaretVisible = 1;
        terminal.showCaret(window);
        PlaceCaret(c);
    }
    memory.globalUnlock(record.CellsHandle);
    memory.globalUnlock(EmulatorSlots[session].StateHandle);
    return 1;
}
