// The VT receive parser: a byte-driven state machine over the session's receive buffer.
// Ground state with the C0 and C1 controls and the character sets, the escape state in
// ANSI and VT52 mode, designators, the DCS skip, SS3 and the printer controller; the
// CSI states are in VtControls.cpp.
#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "BlinkList.h"
#include "CellPainter.h"
#include "EmulatorTable.h"
#include "platform/printer/PrinterPort.h"
#include "ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"
#include "VtParser.h"
#include "VtState.h"

namespace {
// Parses received bytes one at a time and applies them to the session's cells and cursor.
// VtReceive locks both blocks, builds a VtContext and hands each byte to RunByte, which chooses a
// handler by ParserState; in the ground state a byte is ignored, acted on as a control or drawn by
// WriteCharacter. The parser's position, parameters and printer substate live in VtState, so a
// sequence may be split between two receives. The caret is hidden meanwhile, and the changed area
// is painted once at the end when more than one byte came.
enum ByteClass : uint8_t { PRINTABLE = 0, IGNORED = 1, CONTROL = 2 };

// Built once at start-up and used in the ground state only. Whatever is not listed counts as
// printable, so C1 bytes without an entry, such as 0x86, go to WriteCharacter and are looked up in
// GR.
struct ByteClasses {
    uint8_t Class[256];
    ByteClasses() {
        memset(Class, PRINTABLE, sizeof Class);
        for (int b : {0x00, 0x05, 0x11, 0x13})
            Class[b] = IGNORED;
        // A byte classed CONTROL here needs a case in Control; 0x7F and 0x9C are meant to fall to
        // its default and do nothing.
        for (int b = 0x07; b <= 0x0F; ++b)
            Class[b] = CONTROL;
        for (int b : {0x1B, 0x7F, 0x84, 0x85, 0x88, 0x8D, 0x8E, 0x8F, 0x90, 0x9B, 0x9C})
            Class[b] = CONTROL;
    }
};
const ByteClasses kClasses;

// Covers 0x5F to 0x7E, indexed by the character less 0x5F: 'q' is 0x71, so entry 18, which is
// 0xC4. The values are final screen codes and are not passed through the translation table.
const uint8_t kGraphics[32] = {0x20, 0x04, 0xB1, 0x09, 0x0B, 0x0C, 0x0A, 0xF8, 0xF1, 0x0C, 0x0A,
                               0xD9, 0xBF, 0xDA, 0xC0, 0xC5, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xC3,
                               0xB4, 0xC1, 0xC2, 0xB3, 0xF3, 0xF2, 0xE3, 0xE0, 0x9C, 0xFA};

// The eleven national positions and each set's replacements (0: the character stays).
const uint8_t kNationalPositions[11] = {0x23, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x60, 0x7B, 0x7C, 0x7D, 0x7E};
// Rows are indexed by the set number less VT_SET_UK and columns by kNationalIndex, so the set
// constants from UK to Swiss must keep this order. '#' is 0x23, position 0, and becomes 0xA3 in
// the first row.
const uint8_t kNational[11][11] = {
    {0xA3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},                                  // United Kingdom
    {0xA3, 0xB5, 0xB5, 0xBD, 0x7C, 0, 0, 0xB5, 0x66, 0xBC, 0x27},          // Dutch
    {0, 0, 0xC4, 0xD6, 0xC5, 0xDC, 0xE9, 0xE4, 0xF6, 0xE5, 0xFC},          // Finnish
    {0xA3, 0xE0, 0xB0, 0xE7, 0xA7, 0, 0, 0xE9, 0xF9, 0xE8, 0xB5},          // French
    {0, 0xE0, 0xE2, 0xE7, 0xEA, 0xEE, 0xF4, 0xE9, 0xF9, 0xE8, 0xFB},       // French Canadian
    {0, 0xA7, 0xC4, 0xD6, 0xDC, 0, 0, 0xE4, 0xF6, 0xFC, 0xDF},             // German
    {0xA3, 0xA7, 0xB0, 0xE7, 0xE9, 0, 0xF9, 0xE0, 0xF2, 0xE8, 0xCC},       // Italian
    {0, 0xC4, 0xC6, 0xD8, 0xC5, 0xDC, 0xE4, 0xE6, 0xF8, 0xF8, 0xFC},       // Norwegian/Danish
    {0xA3, 0xA7, 0xA1, 0xD1, 0xBF, 0, 0, 0xB0, 0xF1, 0xE7, 0},             // Spanish
    {0, 0xC9, 0xC4, 0xD6, 0xC5, 0xDC, 0xE9, 0xE4, 0xF6, 0xE5, 0xFC},       // Swedish
    {0xF9, 0xE0, 0xE9, 0xE7, 0xEA, 0xEE, 0xF4, 0xE4, 0xF6, 0xFC, 0xFB},    // Swiss
};

// The reverse of kNationalPositions: position 0 to 10 for the eleven characters, -1 for the rest.
// It has 128 entries, so a byte must be checked or masked to seven bits before it is used as an
// index.
struct NationalIndex {
    int8_t Index[128];
    NationalIndex() {
        memset(Index, -1, sizeof Index);
        for (int i = 0; i < 11; ++i)
            Index[kNationalPositions[i]] = static_cast<int8_t>(i);
    }
};
const NationalIndex kNationalIndex;

// Designator finals: 0 not a designator, -1 accepted without effect (G0 and G1 only).
int DesignatedSet(uint8_t final) {
    // Zero means no designator, so no set a host can designate may have the number 0. Some sets
    // have two finals, as '5' and 'C' both give Finnish.
    switch (final) {
    case 'B': return VT_SET_ASCII;
    case '0': return VT_SET_GRAPHICS;
    case 'A': return VT_SET_UK;
    case '4': return VT_SET_DUTCH;
    case '5': case 'C': return VT_SET_FINNISH;
    case 'R': return VT_SET_FRENCH;
    case 'Q': return VT_SET_FRENCH_CANADIAN;
    case 'K': return VT_SET_GERMAN;
    case 'Y': return VT_SET_ITALIAN;
    case '6': case 'E': return VT_SET_NORWEGIAN;
    case 'Z': return VT_SET_SPANISH;
    case '7': case 'H': return VT_SET_SWEDISH;
    case '=': return VT_SET_SWISS;
    case '<': return VT_SET_SUPPLEMENTAL;
    case '1': case '2': return -1;
    default: return 0;
    }
}

// The second half of the session's table, entries 256 to 511, maps host codes to screen codes. The
// mask keeps the index inside it.
inline uint8_t Inbound(const SessionRecord& r, int code) {
    return r.Translation != nullptr ? r.Translation[256 + (code & 0xFF)] : static_cast<uint8_t>(code);
}

void InvalidateCellSpan(VtContext& c, int firstColumn, int row, int lastColumnExclusive) {
    const SessionRecord& r = *c.Record;
    // The right and bottom edges are exclusive: columns 5 up to 80 with cells 8 wide give 40 to
    // 640.
    TnRect rect = {firstColumn * r.CellWidth, row * r.CellHeight, lastColumnExclusive * r.CellWidth,
                   (row + 1) * r.CellHeight};
    InvalidateViewRect(c.Window, rect, false, true, c.Session);
}

void PlaceCaret(VtContext& c) {
    SessionRecord& r = *c.Record;
    // Without focus the caret is not this window's to move.
    if (!r.HasFocus)
        return;
    int x, y;
    ScreenCaretPosition(r, &x, &y);
    EngineTerminal().setCaretPos(x, y);
}

// VT52's moves by a number of cells: past the region's ends the region scrolls.
void RelativeMove(VtContext& c, int delta) {
    VtState& s = *c.State;
    const int columns = c.Record->Columns;
    int position = s.Position + delta;
    // Positions count cells from the top left. With 80 columns and margins 0 and 23 the region is
    // 0 to 1919.
    const int lastOfBottom = (s.BottomMargin + 1) * columns - 1, firstOfTop = s.TopMargin * columns;
    for (int guard = 0; position > lastOfBottom && guard < 200; ++guard) {
        GridInvalidateChanged(c);
        GridScrollUp(c, s.TopMargin, s.BottomMargin, 1);
        position -= columns;
        GridSetPosition(c, position);
        GridRestartChanged(c);
    }
    // Position 40 moved by -80 is -40, so the region scrolls down one row and the position comes
    // back to 40. The guard limits a single move to 200 scrolled rows.
    for (int guard = 0; position < firstOfTop && guard < 200; ++guard) {
        GridScrollDown(c, s.TopMargin, s.BottomMargin, 1);
        position += columns;
    }
    GridSetPosition(c, position);
}

void Wrap(VtContext& c) {
    VtState& s = *c.State;
    if (s.Row >= s.TopMargin && s.Row <= s.BottomMargin) {
        // On the bottom margin the text moves up and the row number stays; elsewhere the cursor
        // goes down. Either way the finished line is then on the row above the cursor, which is
        // why Row - 1 is printed.
        if (s.Row == s.BottomMargin) {
            GridScrollUp(c, s.TopMargin, s.BottomMargin, 1);
            GridSetCursor(c, 0, s.Row);
        } else {
            GridSetCursor(c, 0, s.Row + 1);
        }
        if (s.AutoPrint)
            VtPrintLine(c, s.Row - 1);
    } else {
        // Outside the scroll region the column is set to 0 first, and GridLineFeed decides whether
        // there is a row to move to.
        GridSetCursor(c, 0, s.Row);
        GridLineFeed(c, s.TopMargin, s.BottomMargin);
    }
}

void WriteCharacter(VtContext& c, uint8_t byte, int receiveCount) {
    VtState& s = *c.State;
    SessionRecord& r = *c.Record;
    int code;
    // The remaining bytes look the same in ASCII and in each national set, so they skip the
    // lookup. The test for 0x80 has to stay first, since Index has only 128 entries.
    if (byte >= 0x80 || s.GL == VT_SET_GRAPHICS || s.GL == VT_SET_SUPPLEMENTAL || byte < 0x20 ||
        kNationalIndex.Index[byte] >= 0) {
        // The high bit chooses between GR and GL; the lower seven bits are the character within
        // that set.
        const int set = byte >= 0x80 ? s.GR : s.GL;
        const int ch = byte & 0x7F;
        if (set == VT_SET_SUPPLEMENTAL) {
            code = Inbound(r, ch + 0x80);
        } else if (set == VT_SET_GRAPHICS) {
            // Outside 0x5F to 0x7E the graphics set shows the ordinary characters.
            code = ch >= 0x5F && ch <= 0x7E ? kGraphics[ch - 0x5F] : Inbound(r, ch);
        } else {
            int replaced = ch;
            int position = kNationalIndex.Index[ch];
            // A zero in the table keeps the character. The range test also guards the row index,
            // as ASCII and the other sets have no row.
            if (set >= VT_SET_UK && set <= VT_SET_SWISS && position >= 0 && kNational[set - VT_SET_UK][position])
                replaced = kNational[set - VT_SET_UK][position];
            code = Inbound(r, replaced);
            // A code that is still a control after translation is dropped: nothing is drawn and
            // the cursor stays.
            if (code < 0x20)
                return;
        }
    } else {
        code = Inbound(r, byte);
    }

    const int columns = r.Columns;
    // The wrap is delayed. With 80 columns, a character at column 79 is drawn there and sets
    // PendingWrap, and the cursor does not move; the next character first wraps to column 0 of the
    // following line. This way a line of exactly 80 characters does not scroll by itself. With
    // Autowrap off, further characters overwrite column 79.
    if (!s.Autowrap || s.Column != columns - 1) {
        s.PendingWrap = 0;
    } else if (s.PendingWrap) {
        Wrap(c);
        s.PendingWrap = 0;
    } else {
        s.PendingWrap = 1;
    }
    // Insert mode makes room where the character goes, on the row a wrap took it to.
    if (s.InsertMode) {
        // The cursor cell keeps its old content until the character is written over it.
        GridInsertCells(c, s.Row, s.Column, 1, c.Cells[s.Position]);
        InvalidateCellSpan(c, s.Column, s.Row, columns);
    }
    ScreenPutCell(static_cast<uint8_t>(code), s.Attribute, c.Session, s.Position, c.Cells);
    // A receive of one byte gets no GridPaintChanged at the end of VtReceive, so its cell is
    // invalidated here.
    if (receiveCount == 1)
        ScreenInvalidateCells(&r, s.Column, s.Row, 1, 1);
    if (s.Column < columns - 1)
        GridSetCursor(c, s.Column + 1, s.Row);
}

// When 8-bit controls are turned off, C1 bytes do nothing. Control is reached only for classed
// bytes, so printable ones in this range are not affected.
bool SevenBitDrop(const VtState& s, uint8_t byte) {
    return byte >= 0x84 && byte <= 0x9C && s.SevenBitOnly;
}

void Control(VtContext& c, uint8_t byte) {
    VtState& s = *c.State;
    if (SevenBitDrop(s, byte))
        return;
    switch (byte) {
    case 0x07:
        EngineSystem().beep();
        break;
    case 0x08:
        if (s.FormatEffectors && s.Column > 0)
            GridSetCursor(c, s.Column - 1, s.Row);
        PlaceCaret(c);
        break;
    case 0x09:
        if (s.FormatEffectors)
            GridTab(c, s.TabStops, VT_TAB_STOPS);
        PlaceCaret(c);
        break;
    case 0x0A: case 0x0B: case 0x0C:
        // FormatEffectors off makes the moving controls do nothing to the cursor.
        if (s.FormatEffectors)
            VtIndex(c, VT_INDEX_LINE_FEED);
        if (s.AutoPrint)
            VtPrintLine(c, s.Row - 1);
        break;
    case 0x0D:
        if (s.FormatEffectors)
            GridSetCursor(c, 0, s.Row);
        break;
    case 0x0E:
        // GL holds the number of a set, not which of G0 to G3 it came from. A later change of G1
        // therefore shows after the next shift.
        s.GL = s.G[1];
        break;
    case 0x0F:
        s.GL = s.G[0];
        break;
    case 0x1B:
        VtCollector(s).Clear();
        s.ParserState = VT_ESCAPE;
        break;
    case 0x84:
        if (s.FormatEffectors)
            VtIndex(c, VT_INDEX_IND);
        break;
    case 0x85:
        if (s.FormatEffectors)
            VtIndex(c, VT_INDEX_NEL);
        break;
    case 0x88:
        // A column beyond the table cannot have a tab stop; without the test the write would leave
        // the array.
        if (s.Column < VT_TAB_STOPS)
            s.TabStops[s.Column] = 1;
        break;
    case 0x8D:
        VtReverseIndex(c);
        break;
    case 0x8E:
        s.GL = s.G[2];
        break;
    case 0x8F:
        // The byte has two meanings: in application keypad mode it begins an SS3 sequence with
        // parameters of its own, otherwise it brings G3 into GL.
        if (s.KeypadMode == 1) {
            VtCollector(s).Clear();
            s.ParserState = VT_SS3;
        } else {
            s.GL = s.G[3];
        }
        break;
    case 0x90:
        s.ParserState = VT_DCS;
        break;
    case 0x9B:
        VtCollector(s).Clear();
        s.ParserState = VT_CSI;
        break;
    default:   // DEL, ST
        break;
    }
}

// When the port could not be opened the bytes are dropped, so the stream is still consumed until
// the end sequence.
void PrinterWrite(VtState& s, const uint8_t* bytes, size_t n) {
    if (s.PrinterFile != nullptr)
        fwrite(bytes, 1, n, static_cast<FILE*>(s.PrinterFile));
}

void PrinterController(VtContext& c, uint8_t b) {
    VtState& s = *c.State;
    if (b == 0x00 || b == 0x11 || b == 0x13)
        return;
    const uint8_t esc = 0x1B, csi = 0x9B;
    // Substate 0 copies, 3 follows ESC, 1 follows ESC [ and 2 the single-byte CSI. 4 and 5 have
    // seen the digit after ESC [, 6 and 7 after the single-byte CSI. Bytes are held back until it
    // is certain that they are not a printer switch.
    switch (s.PrinterSubState) {
    case 0:
        if (b == esc) s.PrinterSubState = 3;
        else if (b == csi) s.PrinterSubState = 2;
        else PrinterWrite(s, &b, 1);
        return;
    case 3:
        if (b == '[') {
            s.PrinterSubState = 1;
        } else {
            // The sequence is not one of the two looked for, so the bytes held back go to the
            // printer in their original form.
            const uint8_t out[2] = {esc, b};
            PrinterWrite(s, out, 2);
            s.PrinterSubState = 0;
        }
        return;
    case 1:
        if (b == '4') s.PrinterSubState = 4;
        else if (b == '5') s.PrinterSubState = 5;
        else {
            const uint8_t out[3] = {esc, '[', b};
            PrinterWrite(s, out, 3);
            s.PrinterSubState = 0;
        }
        return;
    case 2:
        if (b == '4') s.PrinterSubState = 6;
        else if (b == '5') s.PrinterSubState = 7;
        else {
            const uint8_t out[2] = {csi, b};
            PrinterWrite(s, out, 2);
            s.PrinterSubState = 0;
        }
        return;
    case 4: case 5: case 6: case 7: {
        const bool eightBit = s.PrinterSubState >= 6;
        const uint8_t digit = s.PrinterSubState == 4 || s.PrinterSubState == 6 ? '4' : '5';
        if (b == 'i') {
            // CSI 4 i ends printing and closes the port. CSI 5 i, which asks for what is already
            // on, is swallowed.
            if (digit == '4') {
                s.PrinterController = 0;
                VtClosePrinter(&s);
            }
        } else if (eightBit) {
            // Here 4 or 5 was the start of something else: CSI 4 m is written with its introducer,
            // digit and final, in the same 7-bit or 8-bit form as it arrived.
            const uint8_t out[3] = {csi, digit, b};
            PrinterWrite(s, out, 3);
        } else {
            const uint8_t out[4] = {esc, '[', digit, b};
            PrinterWrite(s, out, 4);
        }
        s.PrinterSubState = 0;
        return;
    }
    default:
        s.PrinterSubState = 0;
        return;
    }
}

void Ground(VtContext& c, uint8_t byte, int receiveCount) {
    VtState& s = *c.State;
    // This comes before the byte classes, because while the controller is on even controls belong
    // to the printer and not to the screen.
    if (s.PrinterController) {
        PrinterController(c, byte);
        return;
    }
    switch (kClasses.Class[byte]) {
    case IGNORED:
        return;
    case CONTROL:
        Control(c, byte);
        return;
    default:
        WriteCharacter(c, byte, receiveCount);
        return;
    }
}

// The position is stored as a single cell number. A pending wrap and origin mode are not part of
// the saved group.
void SaveCursor(VtState& s) {
    s.Saved.Position = s.Position;
    s.Saved.Attribute = s.Attribute;
    s.Saved.GL = s.GL;
    s.Saved.GR = s.GR;
    s.Saved.Autowrap = s.Autowrap;
    memcpy(s.Saved.G, s.G, sizeof s.G);
}

// VtOpen and VtReset fill Saved with defaults, so restoring without an earlier save gives ordinary
// sets and colours.
void RestoreCursor(VtContext& c) {
    VtState& s = *c.State;
    s.Attribute = s.Saved.Attribute;
    s.GL = s.Saved.GL;
    s.GR = s.Saved.GR;
    s.Autowrap = s.Saved.Autowrap;
    memcpy(s.G, s.Saved.G, sizeof s.G);
    GridSetPosition(c, s.Saved.Position);
}

void EscapeAnsi(VtContext& c, uint8_t b) {
    VtState& s = *c.State;
    const SessionRecord& r = *c.Record;
    // Ground is the default outcome; the cases that expect more bytes overwrite it.
    s.ParserState = VT_GROUND;
    switch (b) {
    case ' ': s.ParserState = VT_ESCAPE_SPACE; return;
    case '#': s.ParserState = VT_LINE_ATTRIBUTE; return;
    case '(': s.ParserState = VT_G0; return;
    case ')': s.ParserState = VT_G1; return;
    case '*': s.ParserState = VT_G2; return;
    case '+': s.ParserState = VT_G3; return;
    case '7': SaveCursor(s); return;
    // The position is set last, after sets and attribute are back.
    case '8': RestoreCursor(c); return;
    case '=': s.KeypadMode = 1; return;
    case '>': s.KeypadMode = 2; return;
    case 'D': if (s.FormatEffectors) VtIndex(c, VT_INDEX_IND); return;
    case 'E': if (s.FormatEffectors) VtIndex(c, VT_INDEX_NEL); return;
    case 'H': if (s.Column < VT_TAB_STOPS) s.TabStops[s.Column] = 1; return;
    case 'M': VtReverseIndex(c); return;
    case 'N': case 'n': s.GL = s.G[2]; return;
    case 'O': case 'o': s.GL = s.G[3]; return;
    case 'P': s.ParserState = VT_DCS; return;
    case 'Z':
        if (r.Vt100Mode)
            VtSend(c, "\033[?1;2c", 7);
        else
            VtSend(c, "\033[?62;2;6;8;9c", 14);
        return;
    case '[': s.ParserState = VT_CSI; return;
    case '\\': return;
    case 'c': VtReset(c, false); return;
    case '|': s.GR = s.G[3]; return;
    case '}': s.GR = s.G[2]; return;
    case '~': s.GR = s.G[1]; return;
    case '<': return;
    default:
        s.ParserState = VT_ESCAPE;
        VtUnexpected(c, b);
        return;
    }
}

// VT52's cursor moves and those of SS3: up not above the top margin in origin mode (else
// row 0), down not below the bottom margin (else the last row); a cursor already past
// that limit stays where it is. Like CUP, they drop a pending wrap.
void CursorKeyMove(VtContext& c, uint8_t final, int n) {
    VtState& s = *c.State;
    s.PendingWrap = 0;
    // For example, with origin mode on, TopMargin 5 and the cursor at row 3, the limit for moving
    // up is 3 and not 5, so an upward move cannot end lower down.
    const int top = s.OriginMode ? s.TopMargin : 0;
    const int bottom = s.OriginMode ? s.BottomMargin : GridRows(c) - 1;
    switch (final) {
    case 'A': GridCursorUp(c, n, s.Row < top ? s.Row : top); return;
    case 'B': GridCursorDown(c, n, s.Row > bottom ? s.Row : bottom); return;
    case 'C': GridSetCursor(c, s.Column + n, s.Row); return;
    default: GridSetCursor(c, s.Column - n, s.Row); return;
    }
}

void EscapeVt52(VtContext& c, uint8_t b) {
    VtState& s = *c.State;
    const SessionRecord& r = *c.Record;
    s.ParserState = VT_GROUND;
    switch (b) {
    // Leaves VT52 for the VT100 level in VT220 sessions too; ESC space F or G can raise it again
    // there.
    case '<': s.Level = VT_LEVEL_VT100; return;
    case '=': s.KeypadMode = 1; return;
    case '>': s.KeypadMode = 2; return;
    case 'A': case 'B': case 'C': case 'D': CursorKeyMove(c, b, 1); return;
    // Both G1 and GL are set, so the change shows at once and a later shift-out keeps it.
    case 'F': s.G[1] = s.GL = VT_SET_GRAPHICS; return;
    case 'G': s.G[1] = s.GL = VT_SET_ASCII; return;
    case 'H': RelativeMove(c, -s.Position); return;
    case 'I': RelativeMove(c, -r.Columns); return;
    case 'J': GridEraseBelow(c); return;
    case 'K': GridEraseInLine(c, 0); return;
    // The row and column follow as two more bytes, each with a state of its own.
    case 'Y': s.ParserState = VT_VT52_ROW; return;
    case 'Z': VtSend(c, "\033/Z", 3); return;
    case 'c': VtReset(c, true); return;
    default:
        s.ParserState = VT_ESCAPE;
        VtUnexpected(c, b);
        return;
    }
}

void Designator(VtContext& c, uint8_t b, int which) {
    VtState& s = *c.State;
    int set = DesignatedSet(b);
    // The finals without effect are accepted for G0 and G1, while for G2 and G3 they end the
    // sequence as unexpected.
    if (set == 0 || (set < 0 && which >= 2)) {
        VtUnexpected(c, b);
        return;
    }
    if (set > 0) {
        s.G[which] = static_cast<int16_t>(set);
        // GL holds a copy of the set number, so a new G0 has to be copied there to take effect
        // without a shift-in.
        if (which == 0)
            s.GL = static_cast<int16_t>(set);
    }
    s.ParserState = VT_GROUND;
}

void Ss3(VtContext& c, uint8_t b) {
    VtState& s = *c.State;
    VtParameters parameters = VtCollector(s);
    // Digits and separators are collected across calls. The first byte that is no parameter
    // decides the sequence.
    if (parameters.Take(b) != NOT_A_PARAMETER)
        return;
    if (b < 'A' || b > 'D') {
        VtUnexpected(c, b);
        return;
    }
    s.ParserState = VT_GROUND;
    // VtUnexpected can enter this state without looking at the keypad mode. In that case the
    // sequence is consumed and the cursor stays.
    if (s.KeypadMode == 1)
        CursorKeyMove(c, b, parameters.Collected().AtLeastOne(0));
}

void RunByte(VtContext& c, uint8_t b, int receiveCount) {
    VtState& s = *c.State;
    // States not listed, the ground state among them, go to the default.
    switch (s.ParserState) {
    case VT_START:
        VtCollector(s).Clear();
        s.ParserState = VT_ESCAPE;
        [[fallthrough]];
    case VT_ESCAPE:
        if (s.Level == VT_LEVEL_VT52)
            EscapeVt52(c, b);
        else
            EscapeAnsi(c, b);
        return;
    case VT_CSI: VtCsiByte(c, b); return;
    case VT_CSI_PRIVATE: VtCsiPrivateByte(c, b); return;
    case VT_G1: Designator(c, b, 1); return;
    case VT_G0: Designator(c, b, 0); return;
    case VT_G2: Designator(c, b, 2); return;
    case VT_G3: Designator(c, b, 3); return;
    case VT_LINE_ATTRIBUTE:
        // The line attributes are recognised so that their digit does not appear on the screen;
        // nothing else happens.
        if (b == '3' || b == '4' || b == '5' || b == '6' || b == '8')
            s.ParserState = VT_GROUND;
        else
            VtUnexpected(c, b);
        return;
    case VT_SS3: Ss3(c, b); return;
    case VT_CSI_QUOTE: VtCsiQuoteByte(c, b); return;
    case VT_ESCAPE_SPACE:
        // The choice between 7-bit and 8-bit controls exists at the VT220 level only. A VT100
        // session consumes the sequence and keeps its level.
        if ((b == 'F' || b == 'G') && !c.Record->Vt100Mode) {
            s.Level = b == 'F' ? VT_LEVEL_VT220_7BIT : VT_LEVEL_VT220_8BIT;
            s.ParserState = VT_GROUND;
        } else if (b == 'F' || b == 'G') {
            s.ParserState = VT_GROUND;
        } else {
            VtUnexpected(c, b);
        }
        return;
    case VT_CSI_BANG: VtCsiBangByte(c, b); return;
    case VT_DCS:
        // ESC \ ends the string; any ESC starts a sequence of its own, with parameters
        // of its own (an 8-bit DCS leaves those of the sequence before it).
        if (b == 0x9C)
            s.ParserState = VT_GROUND;
        else if (b == 0x1B)
            VtUnexpected(c, b);
        return;
    case VT_CSI_GREATER: VtCsiGreaterByte(c, b); return;
    case VT_VT52_ROW:
        // Coordinates are sent with 32 added: ESC Y % A is 37 and 65, so row 5 and column 33. The
        // row waits in the state because the column byte may come with the next receive.
        s.Vt52Row = static_cast<int16_t>(b - 32);
        s.ParserState = VT_VT52_COLUMN;
        return;
    case VT_VT52_COLUMN:
        s.PendingWrap = 0;
        GridSetCursor(c, b - 32, s.Vt52Row);
        s.ParserState = VT_GROUND;
        return;
    default:
        Ground(c, b, receiveCount);
        return;
    }
}

// Called after every byte, so the area covers each place the cursor has stood since
// GridRestartChanged.
void GrowChanged(VtState& s) {
    if (s.Row < s.ChangedTop)
        s.ChangedTop = s.Row;
    if (s.Row > s.ChangedBottom)
        s.ChangedBottom = s.Row;
    if (s.Column > s.ChangedRight)
        s.ChangedRight = s.Column;
    // After a character is drawn the cursor is one column past it, so the left edge goes one back:
    // a cursor at column 1 means that column 0 was written.
    if (s.Column < s.ChangedLeft)
        s.ChangedLeft = static_cast<int16_t>(s.Column > 0 ? s.Column - 1 : 0);
}
}  // namespace

VtContext VtGrid(TnWindow window, int session, VtState& s, Cell* cells) {
    SessionRecord& r = LiveSessions[session];
    // The context works on the state's own cursor fields: callers read s.Row and s.Column right
    // after a grid step and rely on the new values.
    return VtContext{GridContext{window, session, &r, cells, s.Position, s.Column, s.Row, r.VtForeground,
                                 r.VtBackground, s.ChangedLeft, s.ChangedTop, s.ChangedRight, s.ChangedBottom},
                     &s};
}

void VtIndex(VtContext& c, VtIndexKind kind) {
    VtState& s = *c.State;
    if (s.Column == 0)
        s.PendingWrap = 0;
    GridLineFeed(c, s.TopMargin, s.BottomMargin);
    // NEL returns to column 0 in any mode, IND in none, and LF only in newline mode.
    if (kind == VT_INDEX_NEL || (s.NewlineMode && kind != VT_INDEX_IND))
        GridSetCursor(c, 0, s.Row);
}

void VtReverseIndex(VtContext& c) {
    VtState& s = *c.State;
    // On the top margin the region scrolls down and the cursor stays. Above the region it moves up
    // as far as row 0 and then stops.
    if (s.Row == s.TopMargin)
        GridScrollDown(c, s.TopMargin, s.BottomMargin, 1);
    else if (s.Row > 0)
        GridSetCursor(c, s.Column, s.Row - 1);
}

void VtUnexpected(VtContext& c, uint8_t byte) {
    VtState& s = *c.State;
    switch (byte) {
    case 0x1B:
        // ESC inside a sequence abandons it; its parameters must not leak into the new one.
        VtCollector(s).Clear();
        s.ParserState = VT_ESCAPE;
        return;
    case 0x18:
        s.ParserState = VT_GROUND;
        return;
    case 0x1A:
        // The mark is put in the cell under the cursor, which does not advance.
        ScreenPutCell(0xA8, s.Attribute, c.Session, s.Position, c.Cells);
        s.ParserState = VT_GROUND;
        return;
    case 0x8F: case 0x9B:
        // With 8-bit controls off these bytes only end the current sequence. Otherwise they begin
        // a new one with empty parameters.
        if (s.SevenBitOnly) {
            s.ParserState = VT_GROUND;
            return;
        }
        VtCollector(s).Clear();
        s.ParserState = byte == 0x8F ? VT_SS3 : VT_CSI;
        return;
    default:
        // The sequence and the offending byte are both dropped; the byte is not drawn.
        s.ParserState = VT_GROUND;
        return;
    }
}

void VtSend(VtContext& c, const char* bytes, int length) {
    // Echo is 0, so the emulator's own replies do not appear on the user's screen.
    EmulatorSend(c.Session, bytes, length, 0);
}

void VtOpenPrinter(VtState* s) {
    // An open port is kept, so a repeated request does not lose the first handle. If opening fails
    // the field stays null and PrinterWrite drops the bytes.
    if (s->PrinterFile == nullptr)
        s->PrinterFile = PrinterOpen(s->PrinterPort, "ab");
}

void VtClosePrinter(VtState* s) {
    if (s != nullptr && s->PrinterFile != nullptr) {
        fclose(static_cast<FILE*>(s->PrinterFile));
        // Clearing the field makes a second close harmless and lets VtOpenPrinter open the port
        // again.
        s->PrinterFile = nullptr;
    }
}

void VtPrintLine(VtContext& c, int row) {
    const VtState& s = *c.State;
    const SessionRecord& r = *c.Record;
    // Callers pass the cursor row less one, which is -1 when the cursor is in row 0; such a call
    // prints nothing.
    if (row < 0 || row >= r.Rows || !PrinterReady(s.PrinterPort))
        return;
    // Opened and closed for each line, apart from the handle that the printer controller holds.
    FILE* port = PrinterOpen(s.PrinterPort, "ab");
    if (port == nullptr)
        return;
    for (int col = 0; col < r.Columns; ++col)
        fputc(c.Cells[row * r.Columns + col].Character, port);
    fclose(port);
}

void VtReset(VtContext& c, bool vt52) {
    VtState& s = *c.State;
    SessionRecord& r = *c.Record;
    // The configured colours come back in the VT52 form only, and before the attribute is worked
    // out from them. The ANSI form blanks the screen in the colours in use.
    if (vt52) {
        r.VtForeground = s.ConfiguredForeground;
        r.VtBackground = s.ConfiguredBackground;
    }
    // The size is set before any grid step, because positions and margins are computed from it.
    // The cell buffer must hold at least the 1920 cells written below.
    r.Columns = 80;
    r.Rows = 24;
    const uint16_t attribute = static_cast<uint16_t>((r.VtForeground & 15) << 4 | (r.VtBackground & 15));
    for (int i = 0; i < 80 * 24; ++i)
        c.Cells[i] = Cell{' ', attribute, 1};
    BlinkClear(c.Session);
    ScreenFillArea(c.Window, 0, 0, 0, r.VtBackground);
    s.G[1] = VT_SET_GRAPHICS;
    s.GR = VT_SET_SUPPLEMENTAL;
    s.G[2] = s.G[3] = vt52 ? VT_SET_NONE : VT_SET_SUPPLEMENTAL;
    s.GL = s.G[0] = VT_SET_ASCII;
    r.BlinkChanged = 0;
    GridSetCursor(c, 0, 0);
    GridDefaultTabStops(s.TabStops, VT_TAB_STOPS);
    s.TopMargin = 0;
    s.BottomMargin = static_cast<int16_t>(r.Rows - 1);
    s.SavedForeground = s.ConfiguredForeground;
    s.SavedBackground = s.ConfiguredBackground;
    s.Saved.Attribute = s.Attribute = attribute;
    s.Saved.GR = s.Saved.G[2] = s.Saved.G[3] = VT_SET_SUPPLEMENTAL;
    s.Saved.G[1] = VT_SET_GRAPHICS;
    s.Saved.GL = s.Saved.G[0] = s.Saved.Autowrap = 1;
    s.Autowrap = 1;
    s.ColoursNotReversed = 1;
    s.FormatEffectors = 1;
    // The old CursorVisible decides here, so this has to stay before the line that sets it to 1.
    if (vt52 && !s.CursorVisible && r.HasFocus)
        EngineTerminal().showCaret(c.Window);
    s.CursorVisible = 1;
    s.KeypadMode = 2;
    // Clearing KeyboardLocked also lets VtKey send again. SevenBitOnly and the printer fields are
    // not touched by a reset.
    s.OriginMode = s.NewlineMode = s.InsertMode = s.KeyboardLocked = s.PendingWrap = 0;
    s.Saved.Position = 0;
    VtCollector(s).Clear();
    s.ChangedLeft = s.ChangedTop = s.ChangedRight = s.ChangedBottom = 0;
    s.ParserState = VT_GROUND;
    s.Level = r.Vt100Mode ? VT_LEVEL_VT100 : VT_LEVEL_VT220_7BIT;
}

int VtReceive(TnWindow window, int session) {
    SetCurrentSession(window, session);
    SessionRecord& record = LiveSessions[session];
    BlockMemory& memory = EngineMemory();
    // Without both blocks there is nowhere to draw; the received bytes are left alone and 1 is
    // returned all the same.
    if (record.CellsHandle == 0 || EmulatorSlots[session].StateHandle == 0)
        return 1;
    Cell* cells = static_cast<Cell*>(memory.globalLock(record.CellsHandle));
    VtState& s = *VtLockState(session);
    VtContext c = VtGrid(window, session, s, cells);
    TerminalWindow& terminal = EngineTerminal();

    // A cursor that lies outside the grid (a smaller grid taken over) comes inside first.
    GridSetCursor(c, s.Column, s.Row);
    // The changed area starts from the corrected cursor, so this has to follow the line above.
    GridRestartChanged(c);
    // The caret is hidden before the first cell changes and shown after the last, so both calls
    // must stay paired under the same focus test.
    if (record.HasFocus)
        terminal.hideCaret(window);

    const int count = EmulatorReceiveCount(session);
    const uint8_t* bytes = record.ReceiveBuffer;
    for (int i = 0; i < count; ++i) {
        // The whole count goes along with each byte, because WriteCharacter uses it to tell
        // whether it must invalidate its own cell.
        RunByte(c, bytes[i], count);
        GrowChanged(s);
    }
    // The counterpart of the single-byte case: longer receives are painted together here.
    if (count > 1)
        GridPaintChanged(c);
    GridRebuildBlink(c);
    if (record.HasFocus) {
        terminal.showCaret(window);
        // A cursor the host has hidden is not moved into place.
        if (s.CursorVisible)
            PlaceCaret(c);
    }
    VtUnlockState(session);
    // The handle is read from the record again, because a column switch during the loop may have
    // replaced the buffer that was locked at the start.
    if (record.CellsHandle != 0)
        memory.globalUnlock(record.CellsHandle);
    return 1;
}
