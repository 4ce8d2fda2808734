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
// The blank of the VT colour pair, as erases write it.
Cell Blank(const VtContext& c) {
    return Cell{' ', GridBlankAttribute(c, c.Record->ReverseScreen != 0), 1};
}

void EraseDisplay(VtContext& c, int mode) {
    const SessionRecord& r = *c.Record;
    GridEraseInDisplay(c, mode, c.State->Attribute, c.State->ReverseScreen != 0);
    if (mode == 2)
        ScreenPaintRange(c.Window, 0, 0, r.Columns - 1, r.Rows - 1, c.Cells);
}

// IL and DL: only from the top margin row's first cell to the bottom margin row's first;
// a count that reaches the bottom margin clears every row down to it.
void InsertDeleteLines(VtContext& c, bool insert, int n) {
    // GridRegionLines turns the requested count into the one to carry out; a negative result
    // leaves both the cells and the cursor as they were.
    const VtState& s = *c.State;
    const int count = GridRegionLines(c, s.TopMargin, s.BottomMargin, n, LINES_THROUGH_BOTTOM);
    if (count < 0)
        return;
    // Both branches leave the cursor in column 0 of its row, but insertion moves it there before
    // the lines shift and deletion afterwards.
    if (insert) {
        GridSetCursor(c, 0, s.Row);
        GridInsertLines(c, s.BottomMargin, count);
    } else {
        GridDeleteLines(c, s.BottomMargin, count);
        GridSetCursor(c, 0, s.Row);
    }
}

// CUU, CUD, CUF, CUB, CUP and HVP. A host that places the cursor means the next
// character to go there: curses draws a right border with CUP r;80 on row after row, so
// a wrap left pending in the last column is dropped, even by a move that goes nowhere.
void CursorControl(VtContext& c, uint8_t final, const ParameterList& p) {
    VtState& s = *c.State;
    // A count of 0 is taken as 1, so CSI 0 A still moves up one row.
    const int n = p.AtLeastOne(0);
    s.PendingWrap = 0;
    switch (final) {
    // The limits differ: up is given the top margin, down the last row of the screen and not the
    // bottom margin. CUP and HVP get the top margin as their first row only while origin mode is
    // on.
    case 'A': GridCursorUp(c, n, s.TopMargin); return;
    case 'B': GridCursorDown(c, n, GridRows(c) - 1); return;
    case 'C': GridSetCursor(c, s.Column + n, s.Row); return;
    case 'D': GridSetCursor(c, s.Column - n, s.Row); return;
    default: GridCursorPosition(c, p, s.OriginMode ? s.TopMargin : 0, GridRows(c) - 1); return;
    }
}

// Applies the parameters from left to right, so a later one builds on the colours and flags an
// earlier one left. The attribute word holds the foreground in bits 4 to 7, the background in bits
// 0 to 3 and the flags in the high byte. The record's colour pair is changed along with it, as it
// is the base that 1, 22 and the blanks of erased cells work from.
void SelectGraphicRendition(VtContext& c, const ParameterList& parameters) {
    VtState& s = *c.State;
    SessionRecord& r = *c.Record;
    int foreground = (s.Attribute >> 4) & 15, background = s.Attribute & 15, high = s.Attribute & 0xFF00;
    // Bold has two forms. With both bold colours at -1 it is a flag in the high byte; otherwise it
    // is shown by a change of colours and the flag stays untouched.
    const bool noBold = s.BoldForeground == -1 && s.BoldBackground == -1;
    for (int i = 0; i < parameters.Count; ++i) {
        const int p = parameters[i];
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
                // A bold colour of zero or below falls back to the colour of the current pair, so
                // one of the two may be configured alone.
                foreground = s.BoldForeground > 0 ? s.BoldForeground : r.VtForeground;
                background = s.BoldBackground > 0 ? s.BoldBackground : r.VtBackground;
            }
            break;
        case 4: high |= ATTR_UNDERLINE; break;
        case 5: high |= ATTR_BLINK; break;
        case 7:
            // A second 7 is ignored, as another swap would undo the first. Foreground 7 on
            // background 0 is 0x70 and becomes 0x07; the record's pair is put aside for 0 or 27 to
            // bring back.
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
            // Without an earlier 7 there is no saved pair to return to, so 27 then leaves the
            // colours alone.
            if (!s.ColoursNotReversed) {
                s.ColoursNotReversed = 1;
                r.VtForeground = s.SavedForeground;
                r.VtBackground = s.SavedBackground;
                foreground = r.VtForeground;
                background = r.VtBackground;
            }
            break;
        default:
            // 31 gives foreground 1 and 44 background 4. Each is stored in the record too, so that
            // a later 22 returns to it. Numbers outside the two ranges change nothing.
            if (p >= 30 && p <= 37)
                foreground = r.VtForeground = static_cast<int16_t>(p - 30);
            else if (p >= 40 && p <= 47)
                background = r.VtBackground = static_cast<int16_t>(p - 40);
            break;
        }
        // Packed again after each parameter: foreground 7, background 1 and no flags give 0x71.
        s.Attribute = static_cast<uint16_t>((foreground & 15) << 4 | (background & 15) | high);
    }
}

// Writes characters only, without attributes, each row at its full width with trailing blanks
// included. A printer that is not ready or cannot be opened makes the request end without output.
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

// One sequence may carry several modes; each is handled by itself and unknown numbers are passed
// over.
void SetModes(VtContext& c, const ParameterList& parameters, bool set) {
    VtState& s = *c.State;
    for (int i = 0; i < parameters.Count; ++i) {
        switch (parameters[i]) {
        case 2:
            s.KeyboardLocked = set;
            if (!set)
                EngineShell().setStatusText("UnLocked KeyBoard for Current Session.   ");
            break;
        case 4: s.InsertMode = set; break;
        // Stored the other way round: setting mode 12 clears FormatEffectors and resetting it sets
        // the flag.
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
    // The blink list is emptied while the old grid is still in place. It is rebuilt from the new
    // cells only when text is kept, since a blank grid has nothing that blinks.
    BlinkClear(c.Session);
    const int oldColumns = r.Columns;
    const Cell blank = {' ', GridBlankAttribute(c, false), 1};
    for (int i = 0; i < columns * rows; ++i)
        cells[i] = blank;
    // The old block stays alive under this local handle because the copy below still reads from
    // it; it may be freed only after that.
    BlockHandle old = r.CellsHandle;
    Cell* oldCells = c.Cells;
    r.CellsHandle = handle;
    r.Columns = static_cast<int16_t>(columns);
    c.Cells = cells;
    if (KeepScreenFlag) {
        // At most the top left 80 x 24 cells are carried over. Each grid is indexed by its own
        // width: row 2, column 5 is cell 269 in a grid of 132 columns but cell 165 in one of 80.
        const int copyColumns = oldColumns < 80 ? oldColumns : 80, copyRows = rows < 24 ? rows : 24;
        for (int row = 0; row < copyRows; ++row)
            for (int col = 0; col < copyColumns && col < columns; ++col)
                cells[row * columns + col] = oldCells[row * oldColumns + col];
        // Set again although column and row are the same, after Columns and Cells have changed,
        // because the cell index of a position depends on the row width.
        GridSetCursor(c, s.Column, s.Row);
        BlinkRebuild(c.Session, cells);
    } else {
        // The screen starts afresh here: the margins open to the full height and the cursor goes
        // home.
        s.TopMargin = 0;
        s.BottomMargin = static_cast<int16_t>(rows - 1);
        GridSetCursor(c, 0, 0);
    }
    s.Columns132 = columns == 132;
    FreeGlobalBlock(old);
    EngineShell().fitWindowToScreen(c.Window, c.Session);
    EngineTerminal().invalidateRect(c.Window, nullptr, true);
}

void PrivateModes(VtContext& c, const ParameterList& parameters, bool set) {
    VtState& s = *c.State;
    SessionRecord& r = *c.Record;
    TerminalWindow& terminal = EngineTerminal();
    for (int i = 0; i < parameters.Count; ++i) {
        switch (parameters[i]) {
        case 1: s.CursorKeysApplication = set; break;
        case 2:
            // Only the reset has an effect, dropping the emulator to VT52; setting mode 2 changes
            // nothing here.
            if (!set)
                s.Level = VT_LEVEL_VT52;
            break;
        case 3:
            // Asking for the width already in use does nothing, so the text, margins and cursor
            // survive a repeated request.
            if (set != (s.Columns132 != 0))
                SwitchColumns(c, set ? 132 : 80);
            break;
        case 5: GridReverseScreen(c, set, s.ReverseScreen, s.Attribute); break;
        case 6:
            s.OriginMode = set;
            // Either change sends the cursor home, which is the top margin's row with origin mode
            // on and row 0 with it off.
            GridSetCursor(c, 0, set ? s.TopMargin : 0);
            break;
        case 7: s.Autowrap = set; break;
        case 18: s.PrintFormFeed = set; break;
        case 19: s.PrintExtent = set; break;
        case 25:
            // The caret is touched only on a real change. Windows adds up caret hides, so a
            // repeated hide would need as many shows before the caret came back.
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

// The number that the reply to CSI ? 26 n carries for the set in GL: with the German set the reply
// is ESC [ ? 27 ; 7 n. A set without an entry, such as the graphics one, reports 0.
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
    // The copy in Saved is reset along with the live sets, so that a later cursor restore does not
    // bring back the old ones.
    s.GL = s.G[0] = s.Saved.GL = VT_SET_ASCII;
    s.GR = s.Saved.GR = VT_SET_SUPPLEMENTAL;
    s.G[2] = s.G[3] = VT_SET_NONE;
    // The flag and both colour pairs must change together; a saved pair left behind would return
    // with the next 7 and 27.
    s.ColoursNotReversed = 1;
    r.VtForeground = s.SavedForeground = s.ConfiguredForeground;
    r.VtBackground = s.SavedBackground = s.ConfiguredBackground;
    s.Attribute = static_cast<uint16_t>((s.ConfiguredForeground & 15) << 4 | (s.ConfiguredBackground & 15));
    s.InsertMode = s.OriginMode = s.Autowrap = s.KeyboardLocked = s.NewlineMode = s.AutoPrint = 0;
    // Printer controller mode ends together with the port it writes to.
    s.PrinterController = 0;
    VtClosePrinter(&s);
    GridSetCursor(c, 0, 0);
    if (!s.CursorVisible) {
        s.CursorVisible = 1;
        EngineTerminal().showCaret(c.Window);
    }
    // Lifts the marks set by DECSCA from the whole grid; the text itself stays.
    const int cells = GridCells(c);
    for (int i = 0; i < cells; ++i)
        c.Cells[i].EraseWord = 1;
}
}  // namespace

// Called for one byte at a time. The collector works on the parser state, so parameters survive
// between calls and even between receive buffers. The first byte it does not take is either a
// prefix that leads to another state or the final that carries out the sequence.
void VtCsiByte(VtContext& c, uint8_t b) {
    VtState& s = *c.State;
    SessionRecord& r = *c.Record;
    VtParameters collector = VtCollector(s);
    if (collector.Take(b) != NOT_A_PARAMETER)
        return;
    switch (b) {
    case '?': s.ParserState = VT_CSI_PRIVATE; return;
    case '!': s.ParserState = VT_CSI_BANG; return;
    case 0x22: s.ParserState = VT_CSI_QUOTE; return;
    case '>': s.ParserState = VT_CSI_GREATER; return;
    default: break;
    }
    // Set before the sequence is carried out, so each case can simply return. The default case
    // puts VT_CSI back first, so that VtUnexpected sees the state in which the byte arrived.
    s.ParserState = VT_GROUND;
    const ParameterList p = collector.Collected();
    // Counts use n, where 0 means 1. Selectors read p[0] instead, because 0 is a choice of its own
    // there, as in J and K.
    const int n = p.AtLeastOne(0);
    switch (b) {
    case '@':
        GridInsertCells(c, s.Row, s.Column, n, Blank(c));
        // Shifted cells may have moved blinking text, so the blink list is built again from the
        // grid.
        VtRebuildBlink(c.Window, c.Session);
        return;
    case 'A': case 'B': case 'C': case 'D': case 'H': case 'f':
        CursorControl(c, b, p);
        return;
    case 'J': EraseDisplay(c, p[0]); return;
    case 'K': GridEraseInLine(c, p[0]); return;
    case 'L': InsertDeleteLines(c, true, n); return;
    case 'M': InsertDeleteLines(c, false, n); return;
    case 'P':
        GridDeleteCells(c, s.Row, s.Column, n, Blank(c));
        VtRebuildBlink(c.Window, c.Session);
        return;
    case 'X':
        // Into the following rows, never past the last cell.
        GridErase(c, s.Position, n);
        VtRebuildBlink(c.Window, c.Session);
        return;
    case 'c':
        // The reply lengths are counted by hand and must change with the text: the escape is one
        // byte, which makes these 7 and 10.
        if (r.Vt100Mode)
            VtSend(c, "\033[?1;2c", 7);
        else
            VtSend(c, "\033[?62;2;6c", 10);
        return;
    case 'g': GridClearTabStops(c, s.TabStops, VT_TAB_STOPS, p[0]); return;
    case 'h': SetModes(c, p, true); return;
    case 'l': SetModes(c, p, false); return;
    case 'i':
        // 4 and 5 leave and enter printer controller mode, closing or opening the port with the
        // flag. Any other number prints the screen.
        if (p[0] == 4) {
            s.PrinterController = 0;
            VtClosePrinter(&s);
        } else if (p[0] == 5) {
            s.PrinterController = 1;
            // Entering the mode starts its sub-state from 0, whatever an earlier run left there.
            s.PrinterSubState = 0;
            VtOpenPrinter(&s);
        } else {
            PrintScreen(c);
        }
        return;
    case 'm': SelectGraphicRendition(c, p); return;
    case 'n':
        if (p[0] == 5)
            VtSend(c, "\033[0n", 4);
        else if (p[0] == 6)
            GridSendCursorReport(c);
        return;
    // Accepted and dropped, like y below; without these cases the bytes would end in VtUnexpected.
    case 'q': return;
    case 'r': GridSetRegion(c, p, s.TopMargin, s.BottomMargin, s.OriginMode != 0); return;
    case 'y': return;
    default:
        s.ParserState = VT_CSI;
        VtUnexpected(c, b);
        return;
    }
}

void VtCsiPrivateByte(VtContext& c, uint8_t b) {
    VtState& s = *c.State;
    VtParameters collector = VtCollector(s);
    if (collector.Take(b) != NOT_A_PARAMETER)
        return;
    s.ParserState = VT_GROUND;
    const ParameterList p = collector.Collected();
    switch (b) {
    case 'J': EraseDisplay(c, p[0]); return;
    case 'K': GridEraseInLine(c, p[0]); return;
    case 'h': PrivateModes(c, p, true); return;
    case 'l': PrivateModes(c, p, false); return;
    case 'i':
        // 1 prints the cursor's row once, while 5 and 4 switch automatic printing on and off.
        if (p[0] == 1)
            VtPrintLine(c, s.Row);
        else if (p[0] == 4)
            s.AutoPrint = 0;
        else if (p[0] == 5)
            s.AutoPrint = 1;
        return;
    case 'n':
        if (p[0] == 15) {
            // Both texts are six bytes long, as are the two keyboard replies below, so one length
            // serves either choice.
            VtSend(c, PrinterReady(s.PrinterPort) ? "\033[?10n" : "\033[?11n", 6);
        } else if (p[0] == 25) {
            VtSend(c, s.KeyboardLocked ? "\033[?21n" : "\033[?20n", 6);
        } else if (p[0] == 26) {
            char reply[16];
            // The length comes from snprintf as the number has one or two digits; the longest
            // reply, with 15, is 9 bytes and fits the 16.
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
    // The parameters stand before the quote, as in CSI 62 ; 1 " p, so VtCsiByte has already
    // collected them and this byte is not offered to the collector.
    const ParameterList p = VtCollector(s).Collected();
    if (b == 'p') {
        s.ParserState = VT_GROUND;
        // 61 selects VT100. 62 is ignored while the record asks for a VT100; otherwise a second
        // parameter of 1 selects 7-bit controls and any other 8-bit ones.
        if (p[0] == 61)
            s.Level = VT_LEVEL_VT100;
        else if (p[0] == 62 && !r.Vt100Mode)
            s.Level = p[1] == 1 ? VT_LEVEL_VT220_7BIT : VT_LEVEL_VT220_8BIT;
        return;
    }
    if (b == 'q') {
        s.ParserState = VT_GROUND;
        if (p[0] == 0) {
            const int cells = GridCells(c);
            for (int i = 0; i < cells; ++i)
                c.Cells[i].EraseWord = 1;
        } else if (p[0] == 1 || p[0] == 2) {
            if (s.Position >= 0 && s.Position < GridCells(c))
                c.Cells[s.Position].EraseWord = p[0] == 1 ? 0 : 1;
        }
        return;
    }
    // The state is still VT_CSI_QUOTE here, as only the two known finals return to ground.
    VtUnexpected(c, b);
}

// Takes no parameters: p resets the terminal, and anything else goes to VtUnexpected with the
// state unchanged.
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
    VtParameters collector = VtCollector(s);
    if (collector.Take(b) != NOT_A_PARAMETER)
        return;
    // An ESC abandons the sequence for a new one: the vt220 init string sends CSI >
    // straight before CSI ? 1 l.
    if (b == 0x18 || b == 0x1A || b == 0x1B) {
        // Handed on before the state is set to ground, so VtUnexpected still finds the sequence
        // open.
        VtUnexpected(c, b);
        return;
    }
    s.ParserState = VT_GROUND;
    // Only c with parameter 0 is answered, in ten bytes. Other finals end the sequence without a
    // reply or an error.
    if (b == 'c' && collector.Collected()[0] == 0)
        VtSend(c, "\033[>1;10;0c", 10);
}
