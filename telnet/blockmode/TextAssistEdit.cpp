// Text-assist editing primitives: the operator error display, the tab span of a position,
// the row save and move operations, locate, the closing carrier return and attribute
// run, the gap fill and the required-tab offset that typing and wrapping stand on.
#include <string.h>

#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/RecordOutput.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Tn5250Emulator.h"

namespace {
// Dereferences the shared pointer without a test, so the functions below need the session's block
// locked before they are called.
Tn5250Block& B() { return *Current5250Block; }

int Columns() { return TextAssist().Columns; }
// Rows count from 1 and addresses from 0: with 80 columns address 165 is row 3, and RowFirst(3) is
// 160.
int RowOf(int address) { return address / Columns() + 1; }
int RowFirst(int row) { return (row - 1) * Columns(); }

// The mask keeps the index within 0-7.
const uint8_t* Translation() { return LiveSessions[CurrentSessionIndex & 7].Translation; }
uint8_t Inbound(uint8_t ebcdic) {
    const uint8_t* t = Translation();
    return t != nullptr ? t[256 + ebcdic] : 0;
}
uint8_t Outbound(uint8_t display) {
    const uint8_t* t = Translation();
    return t != nullptr ? t[display] : 0;
}

bool IsTabCode(uint8_t c) { return c == 0x05 || c == 0x02; }
// The second bound guards RowRecords, which holds TEXT_MAX_ROWS entries however many rows the
// screen has.
bool ValidRow(int row) { return row >= 1 && row <= TextAssist().Rows && row <= TEXT_MAX_ROWS; }

// The message byte an operator error code is looked up by, and the code's own text.
uint8_t MessageByte(int code) {
    switch (code) {
    case 11: return 0x11;
    // The decimal digits of the code become the hex digits of the byte: 75 gives 0x75.
    case 70: case 71: case 72: case 73: case 74: case 75: case 76: case 77: case 78:
        return static_cast<uint8_t>(0x70 + code - 70);
    case 99: return 0x99;
    default: return 0x00;
    }
}

// A blank is the EBCDIC space 0x40 and counts as filled, unlike an empty position, which holds 0.
// The searches below tell text from gaps by that difference.
void Blank(int p) {
    B().EbcdicPlane[p] = 0x40;
    B().DisplayPlane[p] = ' ';
}
}  // namespace

void TextAssistShowError(int code) {
    Tn5250Block& b = B();
    TextAssistState& s = TextAssist();
    Tn5250SetKeyboardLock(1);
    Tn5250ShowLockIndicator(true);
    s.Mode.ErrorShown = 1;
    const uint8_t byte = MessageByte(code);
    // B[8] of the format picks the table slot that is searched.
    const uint8_t* table = TextAssistHostTable(TEXT_ERROR_MESSAGES, s.Format.B[8]);
    const uint8_t* message = nullptr;
    int length = 0;
    // Each entry starts with its own length, which is also the step to the next one; a zero length
    // ends the table.
    for (int at = 0; at < TextAssistHostTableSize(TEXT_ERROR_MESSAGES) && table[at] != 0; at += table[at]) {
        // The third byte is the message byte and the text follows it, so an entry of length 10
        // carries 7 text bytes. Entries without text are passed over, and the built-in text is
        // shown instead.
        if (table[at] > 3 && table[at + 2] == byte) {
            message = table + at + 3;
            length = table[at] - 3;
            break;
        }
    }
    char own[8];
    if (message == nullptr) {
        own[0] = ' ';
        own[1] = '0';
        own[2] = '0';
        // The two hex digits are written out as characters: 0x72 makes " 0072 ".
        own[3] = static_cast<char>('0' + byte / 16);
        own[4] = static_cast<char>('0' + byte % 16);
        own[5] = ' ';
        length = 6;
    }
    const int row = s.Rows;
    const int first = RowFirst(row);
    const int columns = Columns() < TEXT_SAVE_ROW ? Columns() : TEXT_SAVE_ROW;
    // The row's EBCDIC bytes must be kept before TextAssistClearRow zeroes them; the copy is cut
    // to the size of ErrorSave.
    memcpy(s.ErrorSave, b.EbcdicPlane + first, static_cast<size_t>(columns));
    TextAssistClearRow(row);
    TextAttrRecord* attr = TextAssistAttrPlane();
    // Set after the row is cleared, because clearing wipes the attribute records too.
    attr[first].Code = 0x28;
    attr[first].CodePresent = 1;
    if (length > Columns())
        length = Columns();
    // A host message is EBCDIC and is translated for display; the built-in text is display
    // characters and is translated the other way.
    for (int i = 0; i < length; ++i) {
        if (message != nullptr) {
            b.EbcdicPlane[first + i] = message[i];
            b.DisplayPlane[first + i] = Inbound(message[i]);
        } else {
            b.DisplayPlane[first + i] = static_cast<uint8_t>(own[i]);
            b.EbcdicPlane[first + i] = Outbound(static_cast<uint8_t>(own[i]));
        }
    }
    TextAssistRepaintRange(first, Columns());
}

bool TextAssistInLeftArea(int address) {
    const TextAssistState& s = TextAssist();
    if (address < 0 || address >= s.Cells)
        return false;
    const int row = RowOf(address);
    if (!ValidRow(row) || s.RowRecords[row - 1].NonText || !TextAssistHasKind(row, 1))
        return false;
    // Both limits count: the position must lie within the reserved columns and also before the row
    // start.
    return address % Columns() < s.Format.LeftColumns && address < TextAssistRowStart(row);
}

// Fields keep their defaults on an early return: TabAt and Stop -1, both flags false. Callers can
// therefore test HasStop or InSpan without checking the address first.
TextTabContext TextAssistTabContext(int a) {
    TextTabContext c{};
    c.TabAt = c.Stop = -1;
    const TextAssistState& s = TextAssist();
    if (a < 0 || a >= s.Cells)
        return c;
    Tn5250Block& b = B();
    const int row = RowOf(a);
    if (!ValidRow(row))
        return c;
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
    // The search starts one position before the address, so a tab code on the address itself does
    // not open its span.
    for (int p = a - 1; p >= start; --p) {
        if (IsTabCode(b.EbcdicPlane[p])) {
            c.TabAt = p;
            c.TabCode = b.EbcdicPlane[p];
            break;
        }
    }
    if (c.TabAt < 0) {
        // Without a tab code on the row, a region can only be inherited from above, and a row with
        // a descriptor of kind 1 inherits none.
        const TextRowRecord& r = s.RowRecords[row - 1];
        if (!(r.LeftContinued1 || r.LeftContinued2) || TextAssistHasKind(row, 1))
            return c;
        // The tab region began in the row above.
        c.TabAt = TextAssistTextStart(row, start);
        // LeftContinued1 stands for a required tab, LeftContinued2 alone for an ordinary one.
        c.TabCode = r.LeftContinued1 ? 0x02 : 0x05;
    }
    c.Limit = end;
    for (int p = a + 1; p <= end; ++p) {
        if (IsTabCode(b.EbcdicPlane[p])) {
            c.Limit = p;
            break;
        }
    }
    c.Stop = TextAssistNextTabStop(c.TabAt + 1, c.Limit, &c.Kind);
    c.HasStop = c.Stop >= 0;
    // With the tab at 10 and its stop at 20, position 15 is in the span and position 21 is past
    // it.
    c.InSpan = c.HasStop && c.TabAt < a && c.Stop >= a;
    return c;
}

// Copies the planes of the row but not its TextRowRecord, so a caller that undoes an attempt must
// deal with the row's flags itself. The copy is released with TextAssistFreeRowSave.
TextRowSave* TextAssistSaveRow(int row) {
    if (!ValidRow(row))
        return nullptr;
    TextRowSave* save = LocalBlockNew<TextRowSave>();
    if (save == nullptr)
        return nullptr;
    Tn5250Block& b = B();
    const int first = RowFirst(row), n = Columns();
    memcpy(save->Ebcdic, b.EbcdicPlane + first, static_cast<size_t>(n));
    memcpy(save->Display, b.DisplayPlane + first, static_cast<size_t>(n));
    memcpy(save->Attr, TextAssistAttrPlane() + first, sizeof(TextAttrRecord) * static_cast<size_t>(n));
    return save;
}

void TextAssistRestoreRow(const TextRowSave& save, int row) {
    if (!ValidRow(row))
        return;
    Tn5250Block& b = B();
    const int first = RowFirst(row), n = Columns();
    memcpy(b.EbcdicPlane + first, save.Ebcdic, static_cast<size_t>(n));
    memcpy(b.DisplayPlane + first, save.Display, static_cast<size_t>(n));
    memcpy(TextAssistAttrPlane() + first, save.Attr, sizeof(TextAttrRecord) * static_cast<size_t>(n));
    TextAssistRepaintRange(first, n);
}

void TextAssistFreeRowSave(TextRowSave* save) { LocalBlockDelete(save); }

void TextAssistClearRow(int row) {
    if (!ValidRow(row))
        return;
    Tn5250Block& b = B();
    const int first = RowFirst(row), n = Columns();
    memset(b.EbcdicPlane + first, 0, static_cast<size_t>(n));
    memset(b.DisplayPlane + first, ' ', static_cast<size_t>(n));
    memset(TextAssistAttrPlane() + first, 0, sizeof(TextAttrRecord) * static_cast<size_t>(n));
    TextAssistRepaintRange(first, n);
}

// Positions the moved range does not cover keep their old content: five positions at 10 moved by 3
// land on 13-17, and 10-12 still hold the old text. Emptying them and repainting is left to the
// caller.
void TextAssistMovePlanes(int address, int count, int shift) {
    const int cells = TextAssist().Cells;
    if (count <= 0 || address < 0 || address + count > cells || address + shift < 0 ||
        address + shift + count > cells)
        return;
    Tn5250Block& b = B();
    const size_t n = static_cast<size_t>(count);
    // Source and destination may overlap, which memmove allows.
    memmove(b.EbcdicPlane + address + shift, b.EbcdicPlane + address, n);
    memmove(b.DisplayPlane + address + shift, b.DisplayPlane + address, n);
    TextAttrRecord* attr = TextAssistAttrPlane();
    memmove(attr + address + shift, attr + address, sizeof(TextAttrRecord) * n);
}

int TextAssistLocate(uint8_t code, int position, int kind, bool report) {
    TextAssistState& s = TextAssist();
    Tn5250Block& b = B();
    const TextAttrRecord* attr = TextAssistAttrPlane();
    // Stored before the search, so the code is remembered whether or not it is found.
    s.LocateCode = code;
    // Starts behind the given position and does not wrap to the top; a position of -1 searches
    // from address 0.
    for (int p = position + 1 < 0 ? 0 : position + 1; p < s.Cells; ++p) {
        const int row = RowOf(p);
        if (!ValidRow(row) || s.RowRecords[row - 1].NonText)
            continue;
        if (p < TextAssistRowStart(row) || p > TextAssistRowEnd(row))
            continue;
        if (kind == 0 ? b.EbcdicPlane[p] == code : (attr[p].CodePresent && attr[p].Code == code))
            return p;
    }
    // When the host has asked for failed searches, it gets a record with the cursor and no error
    // is shown, even if report is set. The AID is 0xE0 for codes 0x1E and 0x1A, otherwise 0xEB.
    if (s.Pending.Op[3])
        TextAssistSendRecord(s.TextCursor, code == 0x1E || code == 0x1A ? 0xE0 : 0xEB);
    else if (report)
        TextAssistShowError(75);
    return -1;
}

bool TextAssistCloseRow(int row) {
    if (!ValidRow(row))
        return false;
    Tn5250Block& b = B();
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
    // Finds the last filled position; p ends at start - 1 on an empty row, and the return then
    // goes to the row start.
    int p = end;
    while (p >= start && b.EbcdicPlane[p] == 0)
        --p;
    // A filled last position leaves no room for a carrier return.
    if (p == end)
        return false;
    const uint8_t c = p >= start ? b.EbcdicPlane[p] : 0;
    int at = p + 1;
    // Behind a closing tab the return goes on the tab's stop, where the next character would
    // stand, or directly after the tab when there is no stop.
    if (p >= start && IsTabCode(c)) {
        const int stop = TextAssistNextTabStop(p, end, nullptr);
        if (stop >= 0)
            at = stop;
    } else if (p >= start && (c == 0x03 || c == 0xCA || c == TextAssist().ReturnCode || c == 0x0C)) {
        return false;
    }
    b.EbcdicPlane[at] = 0x03;
    b.DisplayPlane[at] = Inbound(0x03);
    TextAssistRepaintRange(at, 1);
    return true;
}

void TextAssistCloseAttrRuns(int row) {
    if (!ValidRow(row))
        return;
    TextAttrRecord* attr = TextAssistAttrPlane();
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
    // Walks back from one position past the row end, and the first attribute record met decides.
    // An end code 0x20 means the run is already closed; any other code is still open and gets its
    // end code just past the row.
    for (int p = end + 1; p >= start - 1 && p >= 0; --p) {
        if (!attr[p].CodePresent)
            continue;
        if (attr[p].Code != 0x20 && end + 1 < TextAssist().Cells) {
            attr[end + 1].Code = 0x20;
            attr[end + 1].CodePresent = 1;
            // Tells TextAssistReopenAttrRuns that there is an end code to take away again.
            TextAssist().RowRecords[row - 1].AttrContinues = 1;
        }
        return;
    }
}

void TextAssistFillGap(int p) {
    TextAssistState& s = TextAssist();
    if (p < 0 || p >= s.Cells)
        return;
    Tn5250Block& b = B();
    const int row = RowOf(p);
    if (!ValidRow(row))
        return;
    const int start = TextAssistRowStart(row);
    if (p <= start)
        return;
    auto fill = [&](int from, int to) {
        for (int q = from; q <= to; ++q)
            Blank(q);
        if (to >= from)
            TextAssistRepaintRange(from, to - from + 1);
    };
    // Inside a tab span the empty positions right after the tab belong to the tab and stay empty;
    // only gaps between text are filled. With the tab at 10, its stop at 20, text at 12 and the
    // new character at 15, 13-14 become blanks.
    const TextTabContext tab = TextAssistTabContext(p);
    if (tab.InSpan) {
        int last = -1;
        for (int q = p - 1; q > tab.TabAt; --q) {
            if (b.EbcdicPlane[q] != 0) {
                last = q;
                break;
            }
        }
        if (last >= 0 && last < p - 1)
            fill(last + 1, p - 1);
        // The same for a gap behind the new character, but only if more text follows it up to the
        // stop.
        int q = p + 1;
        while (q <= tab.Stop && b.EbcdicPlane[q] != 0)
            ++q;
        if (q <= tab.Stop) {
            int next = q;
            while (next <= tab.Stop && b.EbcdicPlane[next] == 0)
                ++next;
            if (next <= tab.Stop)
                fill(q, next - 1);
        }
        return;
    }
    const int text = TextAssistTextStart(row, start);
    int f = p - 1;
    while (f >= text && b.EbcdicPlane[f] == 0)
        --f;
    // Nothing is filled before p, so the fill begins at the text start.
    if (f < text)
        f = text - 1;
    const uint8_t c = f >= 0 ? b.EbcdicPlane[f] : 0;
    // The character directly follows text, so there is no gap; a carrier return there still has to
    // be dealt with below.
    if (f == p - 1 && c != 0x03)
        return;
    if (IsTabCode(c)) {
        // The tab already spans the positions up to its stop, so blanks are needed only from the
        // stop on.
        const int stop = TextAssistNextTabStop(f, p - 1, nullptr);
        if (stop >= 0) {
            fill(stop, p - 1);
            return;
        }
    }
    if (c == 0x03 && !s.Mode.PromptActive && !s.Format.B[4]) {
        for (int q = f + 1; q <= p - 1; ++q)
            Blank(q);
        // Text now continues past the old carrier return, so it becomes a blank as well.
        Blank(f);
        TextAssistRepaintRange(f, 1);
        return;
    }
    fill(f + 1, p - 1);
}

// Counts the required tabs between the text start and the cursor and pairs them with the row's
// stops. Tabs without a stop count one position each: with the text start at 5, three tabs and
// stops at 10 and 20, the result is (20 - 5) + 1 = 16.
int TextAssistRequiredTabOffset(int row) {
    const TextAssistState& s = TextAssist();
    if (!ValidRow(row))
        return 0;
    Tn5250Block& b = B();
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
    const int text = TextAssistTextStart(row, start);
    int n = 0;
    for (int p = text; p < s.TextCursor && p < s.Cells; ++p)
        if (b.EbcdicPlane[p] == 0x02)
            ++n;
    if (n == 0)
        return 0;
    int found = 0, at = text, last = -1;
    while (found < n) {
        const int stop = TextAssistNextTabStop(at, end, nullptr);
        if (stop < 0)
            break;
        ++found;
        last = at = stop;
    }
    return (found ? last - text : 0) + n - found;
}

namespace {
// Blanks, empty positions and carrier returns do not count as text, so centring ignores them at
// both ends.
bool IsTextEnd(uint8_t c) { return c != 0x40 && c != 0x00 && c != 0x03 && c != TextAssist().ReturnCode; }

// Emptied positions lose their attribute records too, so a run that moved does not also
// stay where it was.
void Empty(int from, int to) {
    Tn5250Block& b = B();
    TextAttrRecord* attr = TextAssistAttrPlane();
    for (int p = from; p <= to; ++p) {
        b.EbcdicPlane[p] = 0;
        b.DisplayPlane[p] = ' ';
        attr[p] = {0, 0, 0, 0};
    }
}
}  // namespace

void TextAssistCentre() {
    TextAssistState& s = TextAssist();
    Tn5250Block& b = B();
    const int k = s.TextCursor;
    const int row = RowOf(k);
    if (s.Mode.PromptActive)
        return TextAssistShowError(74);
    if (s.Mode.LocateMode)
        return TextAssistShowError(77);
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
    if (!ValidRow(row) || k < start || k > end)
        return TextAssistShowError(72);
    bool tabStops = false;
    for (int kind = 3; kind <= 8; ++kind)
        tabStops = tabStops || TextAssistHasKind(row, kind);
    // Refused when the row starts with a tab code and has tab stops, or when its text start
    // differs from the row start.
    if ((IsTabCode(b.EbcdicPlane[start]) && tabStops) || TextAssistTextStart(row, start) != start)
        return TextAssistShowError(72);
    // Centring here needs both descriptor kinds 1 and 2 on the row; otherwise the host is asked
    // with AID 0xED.
    if (!TextAssistHasKind(row, 1) || !TextAssistHasKind(row, 2))
        return TextAssistSendRecord(k, 0xED);
    int last = end;
    while (last >= start && !IsTextEnd(b.EbcdicPlane[last]))
        --last;
    if (last < start)
        return;
    int first = start;
    // Needs no bound, since the search above has already found a text character at or after start.
    while (!IsTextEnd(b.EbcdicPlane[first]))
        ++first;
    const int length = last - first + 1;
    // Brings the middle of the text onto the middle of the row. For a row from 10 to 69 and text
    // at 10-19, the shift is 40 - 15 = 25 and the text lands on 35-44.
    int shift = (start + (end - start + 1) / 2) - (first + length / 2);
    if (shift != 0) {
        // full means that the whole shift fits with one position left free at the margin;
        // otherwise the shift is cut to reach just that position.
        const bool full = shift > 0 ? last + shift <= end - 1 : first + shift >= start + 1;
        if (!full)
            shift = shift > 0 ? end - 1 - last : start + 1 - first;
        TextAssistMovePlanes(first, length, shift);
        // The move leaves old text behind, which is emptied here. On an uncut move to the left,
        // the position after the old text goes too, as a carrier return there would now be stray.
        if (shift > 0)
            Empty(first, first + shift - 1);
        else if (shift < 0)
            Empty(last + shift + 1, full ? last + 1 : last);
        // Writes the return behind the moved text; the fill after it turns the positions before
        // the text into blanks.
        TextAssistCloseRow(row);
        TextAssistFillGap(first + shift);
        TextAssistRowChanged(first + shift, start, end);
        // The range covers the old and the new place and one position more for the return: 36
        // positions from 10 in the example above.
        const int from = shift > 0 ? first : first + shift;
        TextAssistRepaintRange(from, length + (shift > 0 ? shift : -shift) + 1);
    }
    TextAssistSetCursor(last + shift + 1);
}

void TextAssistAttributeKey(uint8_t code) {
    TextAssistState& s = TextAssist();
    Tn5250Block& b = B();
    const int k = s.TextCursor;
    // In locate mode the key searches for the next run with this code and changes no text.
    if (s.Mode.LocateMode) {
        const int found = TextAssistLocate(code, k, 1, true);
        if (found >= 0)
            TextAssistSetCursor(found);
        return;
    }
    const int row = RowOf(k);
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
    if (!ValidRow(row) || s.RowRecords[row - 1].Fixed || TextAssistInLeftArea(k) || k < start || k > end)
        return TextAssistShowError(72);
    const uint8_t c = b.EbcdicPlane[k];
    // These three codes may not be overwritten; insert mode and the prompt are exempt from the
    // test.
    if ((c == 0x1C || c == 0x07 || c == 0xFC) && !s.Mode.InsertMode && !s.Mode.PromptActive)
        return TextAssistShowError(73);
    TextAttrRecord& a = TextAssistAttrPlane()[k];
    // A start code already here is merged bit by bit: 0x22 and 0x24 give 0x26. An end code here is
    // simply replaced.
    if (a.CodePresent && a.Code != 0x20) {
        // Underscore and intensify combine; the end key ends the run right here.
        a.Code = code == 0x20 ? 0x20 : static_cast<uint8_t>(a.Code | code);
    } else {
        a.Code = code;
        a.CodePresent = 1;
    }
    // The new run may reach the row end, so its end code has to be in place before the repaint.
    TextAssistCloseAttrRuns(row);
    // The count takes in end + 1, where the end code may just have been written: from 20 with the
    // end at 79 it is 61 positions, 20-80.
    TextAssistRepaintRange(k, end + 2 - k);
    TextAssistRowChanged(k, start, end);
}
