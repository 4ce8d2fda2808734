// The key functions of text-assist mode. The keys that hand the screen to the host, Reset,
// Insert, typing, the cursor keys, centring, the attribute keys, the carrier-return, tab
// and backspace keys and the local delete of a mark are here.
#include <string.h>

#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/RecordOutput.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Tn5250Emulator.h"
#include "Tn5250Keyboard.h"

namespace {
void SendAid(uint8_t aid) { TextAssistSendRecord(TextAssist().TextCursor, aid); }

// The AID is a template argument so that each instance is a plain function without parameters, as
// the key table requires.
template <uint8_t Aid>
void KeyAid() {
    SendAid(Aid);
}

template <uint8_t Code>
void KeyAttribute() {
    TextAssistAttributeKey(Code);
    TextStatusUpdate();
}

// Each character of the entry, until one locks the keyboard.
void KeyData() {
    int length = 0;
    const uint8_t* e = Tn5250PeekTypeAhead(&length);
    const uint8_t* t = LiveSessions[CurrentSessionIndex & 7].Translation;
    // Starts at 1 because the entry's first byte is the key code. Without a translation table the
    // EBCDIC byte is passed as 0.
    for (int i = 1; e != nullptr && i < length && !Tn5250IsKeyboardLocked(); ++i)
        TextAssistTypeChar(e[i], t != nullptr ? t[e[i]] : 0);
}

// Types EBCDIC 0x41, or in locate mode looks for the next one. A search without a hit leaves the
// cursor where it is.
void KeyRequiredSpace() {
    TextAssistState& s = TextAssist();
    if (TextAssistInLeftArea(s.TextCursor)) {
        TextAssistShowError(72);
    } else if (s.Mode.LocateMode) {
        const int found = TextAssistLocate(0x41, s.TextCursor, 0, true);
        if (found >= 0)
            TextAssistSetCursor(found);
    } else {
        return TextAssistTypeChar(' ', 0x41);
    }
    TextStatusUpdate();
}

// The cent sign is 155 in code page 437 and 189 in 850; its EBCDIC byte is 0x4A either way.
void KeyTextCent() { TextAssistTypeChar(EngineSystem().keyboardCodePage() == 437 ? 155 : 189, 0x4A); }

void KeyCentre() {
    TextAssistCentre();
    TextStatusUpdate();
}

// A saved row's EBCDIC bytes back into a screen row, shown again.
void RestoreRowBytes(int row, const uint8_t* saved) {
    TextAssistState& s = TextAssist();
    if (row < 1 || row > s.Rows)
        return;
    const int first = (row - 1) * s.Columns;
    // On a row wider than TEXT_SAVE_ROW, only the part that was saved comes back. Attributes are
    // not saved or restored here.
    const int n = s.Columns < TEXT_SAVE_ROW ? s.Columns : TEXT_SAVE_ROW;
    memcpy(Current5250Block->EbcdicPlane + first, saved, static_cast<size_t>(n));
    TextAssistToDisplay(first, n);
    TextAssistRepaintRange(first, n);
}

// The mark's position gets back what placing the mark took from it and the next position.
void RemoveMark() {
    // Undoes the attribute changes of StartMark with the three saved bytes. It reads the position
    // from Pending, so it must run before MarkRow and MarkColumn are changed.
    TextAssistState& s = TextAssist();
    const TextPendingOps& ops = s.Pending;
    const int at = (ops.MarkRow - 1) * s.Columns + ops.MarkColumn - 1;
    // Row or column 0 means that no position was recorded. The position after the mark must be on
    // the screen too, as its code may be changed.
    if (ops.MarkRow < 1 || ops.MarkColumn < 1 || at + 1 >= s.Cells)
        return;
    TextAttrRecord* attr = TextAssistAttrPlane();
    // A saved 0 means there was no code at this position: the value is left alone and just its
    // present flag goes off.
    attr[at].Code = ops.MarkSaved[0] ? ops.MarkSaved[0] : attr[at].Code;
    attr[at].CodePresent = ops.MarkSaved[0] ? 1 : 0;
    Current5250Block->EbcdicPlane[at] = ops.MarkSaved[1];
    if (ops.MarkSaved[2] == 0)
        attr[at + 1].CodePresent = 0;   // the code was carried there by the mark
    TextAssistToDisplay(at, 1);
    const int first = (ops.MarkRow - 1) * s.Columns;
    TextAssistRepaintRange(first, s.Columns);
}

// Undoes one layer per press: a shown error first, then an open prompt, then a mark together with
// locate mode, and insert mode when there was nothing else to undo.
void KeyReset() {
    TextAssistState& s = TextAssist();
    TextModeFlags& m = s.Mode;
    TextPendingOps& ops = s.Pending;
    if (m.ErrorShown) {
        // The error text covers the screen's last row, so that row is brought back before typing
        // is allowed again. Typed-ahead keys are dropped with the error.
        RestoreRowBytes(s.Rows, s.ErrorSave);
        Tn5250SetKeyboardLock(0);
        TypeAheadReset();
        m.ErrorShown = 0;
        return;
    }
    // Checked after the error case, because an error locks the keyboard and Reset is the key that
    // has to get out of it.
    if (Tn5250IsKeyboardLocked())
        return;
    const bool marking = m.MarkFn3 || m.MarkFn4 || m.MarkFn5;
    if (m.PromptActive) {
        m.PromptActive = 0;
        RestoreRowBytes(s.Format.EndRow, s.PromptSave);
        if (marking || m.LocateMode)
            memset(s.PromptSave, 0, sizeof s.PromptSave);
        // The cursor goes back to where it was when the prompt opened, which TextAssistCommandKey
        // kept in HostCursor.
        TextAssistSetCursor(s.HostCursor);
        return;
    }
    bool applied = false;
    if (m.MarkFn5 && ops.Op[2]) {
        s.ZeroFlag = 0;
        ops.Op[2] = 0;
        applied = true;
    }
    // With Op[1] set, the reset goes to the host as 0xE4. The mark flags are dropped, but the
    // mark's attributes stay on the screen, as RemoveMark is not called.
    if (ops.Op[1]) {
        ops.Op[1] = 0;
        m.MarkFn3 = m.MarkFn4 = m.MarkFn5 = 0;
        TextAssistSendRecord(s.TextCursor, 0xE4);
        return;
    }
    if (marking) {
        RemoveMark();
        m.MarkFn3 = m.MarkFn4 = m.MarkFn5 = 0;
        ops.MarkPending = 0;
        applied = true;
    }
    if (m.LocateMode) {
        RestoreRowBytes(s.Format.EndRow, s.PromptSave);
        m.LocateMode = 0;
        applied = true;
    }
    // Insert mode ends only if this press undid nothing else, and Op[5] keeps it on in spite of
    // Reset.
    if (!applied && m.InsertMode && !ops.Op[5])
        TextAssistSetInsertMode(0);
    TextStatusUpdate();
}

void KeyInsert() {
    TextAssistSetInsertMode(!TextAssist().Mode.InsertMode);
    TextStatusUpdate();
}

int CursorRow() { return TextAssist().TextCursor / TextAssist().Columns + 1; }
// The range is tested before the index, so other functions may pass a row from outside the table,
// 0 included.
bool IsTextRow(int row) { return row >= 1 && row <= TEXT_MAX_ROWS && !TextAssist().RowRecords[row - 1].NonText; }
// Turns a row and column counted from 1 into a position counted from 0: row 2, column 1 on 80
// columns is 80.
int AddressOf(int row, int column) { return (row - 1) * TextAssist().Columns + column - 1; }


// Goes behind the last filled position of the row. A row without a right margin (kind 2) may go on
// elsewhere, so outside a prompt the host is asked with 0xEA.
void KeyEnd() {
    TextAssistState& s = TextAssist();
    Tn5250Block& b = *Current5250Block;
    const int row = CursorRow();
    if (!IsTextRow(row))
        return TextAssistShowError(72);
    if (!TextAssistHasKind(row, 2) && !s.Mode.PromptActive)
        return TextAssistSendRecord(s.TextCursor, 0xEA);
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
    int p = end;
    while (p >= start && b.EbcdicPlane[p] == 0)
        --p;
    int target;
    // The row is empty: go to the start of the prompt or, given a left margin, to the start of the
    // row. Otherwise the cursor stays.
    if (p < start) {
        if (s.Mode.PromptActive)
            target = s.PromptStart;
        else if (TextAssistHasKind(row, 1))
            target = start;
        else
            return;
    } else {
        const uint8_t c = b.EbcdicPlane[p];
        // The cursor stops on a closing control or at the row end, so that typing goes in front of
        // the control. After an ordinary character it moves one further.
        const bool itself = c == 0x03 || c == s.ReturnCode || c == 0x0C || c == 0xCA || p == end;
        target = itself ? p : p + 1;
    }
    TextAssistSetCursor(target);
}

// The counterpart of KeyEnd: a row without a left margin (kind 1) is left to the host with 0xE9.
// The screen's last row is accepted even when it holds no text, since a prompt may be there.
void KeyBeginOfLine() {
    TextAssistState& s = TextAssist();
    const int row = CursorRow();
    const bool lastRow = row == s.Rows;
    if (!IsTextRow(row) && !lastRow)
        return TextAssistShowError(72);
    if (!lastRow && !TextAssistHasKind(row, 1))
        return TextAssistSendRecord(s.TextCursor, 0xE9);
    if (s.Mode.PromptActive && lastRow)
        return TextAssistSetCursor(s.PromptStart);
    TextAssistSetCursor(TextAssistTextStart(row, TextAssistRowStart(row)));
}

void KeyNewLine() {
    TextAssistState& s = TextAssist();
    const int row = CursorRow();
    if (s.Mode.PromptActive && row == s.Rows)
        return TextAssistShowError(74);
    const bool left = TextAssistInLeftArea(s.TextCursor);
    // From the left area the cursor keeps to the left areas of text rows, so the screen's last row
    // is a stop only when B[3] is set and the cursor is elsewhere.
    const int next = TextAssistNextTextRow(row, 1, s.Format.B[3] && !left);
    if (next == 0)
        return;
    TextAssistSetCursor(left ? AddressOf(next, 1) : TextAssistTextStart(next, TextAssistRowStart(next)));
}

// Keeps the column and goes to the previous text row, wrapping from the top to the last row. Under
// B[3] a step that would leave the text at its top, or enter it from below, goes to the host as
// 0xDC.
void KeyUp() {
    TextAssistState& s = TextAssist();
    const TextScreenFormat& f = s.Format;
    if (s.Mode.PromptActive)
        return TextAssistShowError(77);
    const int row = CursorRow();
    const int previous = TextAssistNextTextRow(row, -1, true);
    const bool previousInText = previous >= f.FirstTextRow && previous <= f.LastTextRow;
    if (f.B[3] && (row == f.FirstTextRow || (row > f.LastTextRow && previousInText)))
        return TextAssistSendRecord(s.TextCursor, 0xDC);
    if (previous != 0)
        TextAssistSetCursor(AddressOf(previous, s.TextCursor % s.Columns + 1));
}

void KeyDown() {
    TextAssistState& s = TextAssist();
    const TextScreenFormat& f = s.Format;
    if (s.Mode.PromptActive)
        return TextAssistShowError(74);
    const int row = CursorRow();
    const int next = TextAssistNextTextRow(row, 1, true);
    if (f.B[3]) {
        // Under B[3] three steps go to the host as 0xDB: out of the text at its bottom, from below
        // the text back into it by wrapping, and onto the screen's last row.
        const bool leavesText = next > f.LastTextRow && row <= f.LastTextRow;
        const bool entersText = row > f.LastTextRow && row < s.Rows && next <= f.LastTextRow;
        if (leavesText || entersText || next == s.Rows)
            return TextAssistSendRecord(s.TextCursor, 0xDB);
    }
    if (next != 0)
        TextAssistSetCursor(AddressOf(next, s.TextCursor % s.Columns + 1));
}

// The end of the previous text row (or of its left area), the screen's last row a stop.
int PreviousRowEnd(int row, bool leftArea) {
    const int previous = TextAssistNextTextRow(row, -1, true);
    // With no other stop the cursor's own position is returned, so the move has no effect.
    if (previous == 0)
        return TextAssist().TextCursor;
    return leftArea ? AddressOf(previous, TextAssist().Format.LeftColumns) : TextAssistRowEnd(previous);
}

// Tries its cases in order, and the first that applies sets the cursor or asks the host. k is the
// old position and t the wanted one; t can fall into the row above or before position 0, which is
// why the reads and moves are guarded.
void MoveLeft(int n) {
    TextAssistState& s = TextAssist();
    Tn5250Block& b = *Current5250Block;
    const int k = s.TextCursor, t = k - n;
    const int row = CursorRow();
    const bool text = IsTextRow(row), left = TextAssistInLeftArea(k);
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
    const int textStart = TextAssistTextStart(row, start);
    const int first = AddressOf(row, 1);
    const bool empty = t >= 0 && b.EbcdicPlane[t] == 0;
    const bool editable = text && !s.RowRecords[row - 1].Fixed && k >= start && k <= end;
    // Inside a prompt the move wraps to the row's second-to-last position: on 24 rows of 80 that
    // is 1918.
    if (s.Mode.PromptActive && row == s.Rows && t < s.PromptStart)
        return TextAssistSetCursor(row * s.Columns - 2);
    if (text && t > end)
        return TextAssistSetCursor(end);
    // In insert mode the nulls between a tab and the text behind it act as one gap, so the cursor
    // jumps over them to the nearest filled position or to the tab itself.
    if (s.Mode.InsertMode && editable && empty) {
        const TextTabContext tab = TextAssistTabContext(k);
        if (tab.InSpan && tab.TabAt <= t) {
            int p = t;
            while (p > tab.TabAt && b.EbcdicPlane[p] == 0)
                --p;
            return TextAssistSetCursor(p);
        }
    }
    const bool rowAbove = t < first;
    // Without B[3] the cursor runs freely from row to row: beyond the start of the text it goes to
    // the end of the previous text row.
    if (!s.Format.B[3]) {
        if ((rowAbove && (!text || left)) || (text && !left && t < textStart))
            return TextAssistSetCursor(PreviousRowEnd(row, false));
        return TextAssistSetCursor(t);
    }
    // From here on B[3] is set. On a row without text the cursor stops at the second position
    // instead of leaving the row.
    if (!text)
        return TextAssistSetCursor(t < first + 1 ? first + 1 : t);
    // The left area is its own column of movement, so the cursor goes to the end of the left area
    // above and not into that row's text.
    if (left && rowAbove)
        return TextAssistSetCursor(PreviousRowEnd(row, true));
    if (textStart != start && t < textStart && !left)
        return TextAssistSetCursor(textStart);
    const bool leftMargin = TextAssistHasKind(row, 1);
    if (leftMargin && t < start && !left)
        return TextAssistSetCursor(start);
    // Without a left margin the line may continue to the left of the screen, so at the edge the
    // host is asked with 0xD9. In insert mode it is asked earlier, when the row is marked as
    // continued and the target is empty.
    if (!leftMargin) {
        const TextRowRecord& r = s.RowRecords[row - 1];
        const bool continued = r.LeftContinued1 || r.LeftContinued2;
        if (t <= first || (s.Mode.InsertMode && editable && (empty || k == first + 1) && continued && !left))
            return TextAssistSendRecord(k, 0xD9);
    }
    TextAssistSetCursor(t);
}

// Mirrors MoveLeft, with the order of its cases just as binding. Here t can pass the end of the
// screen, so the plane is read only for t below Cells.
void MoveRight(int n) {
    TextAssistState& s = TextAssist();
    Tn5250Block& b = *Current5250Block;
    const int k = s.TextCursor, t = k + n;
    const int row = CursorRow();
    const bool text = IsTextRow(row), left = TextAssistInLeftArea(k);
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
    const int textStart = TextAssistTextStart(row, start);
    const int last = row * s.Columns - 2;
    const bool empty = t < s.Cells && b.EbcdicPlane[t] == 0;
    const bool editable = text && !s.RowRecords[row - 1].Fixed && k >= start && k <= end;
    if (s.Mode.PromptActive && row == s.Rows && t > last)
        return TextAssistSetCursor(s.PromptStart);
    // A step that lands between the left area and the start of the text is carried on to the start
    // of the text.
    if (text && t < textStart && !TextAssistInLeftArea(t))
        return TextAssistSetCursor(textStart);
    // Crosses the gap before a tab stop in one go, ending at the first filled position or at the
    // stop.
    if (s.Mode.InsertMode && editable && empty) {
        const TextTabContext tab = TextAssistTabContext(t);
        if (tab.InSpan) {
            int p = t;
            while (p < tab.Stop && b.EbcdicPlane[p] == 0)
                ++p;
            return TextAssistSetCursor(p);
        }
    }
    // Gives the start of the next text row, or the old position when there is none.
    auto nextRowStart = [&] {
        const int next = TextAssistNextTextRow(row, 1, true);
        return next ? TextAssistTextStart(next, TextAssistRowStart(next)) : k;
    };
    if (!s.Format.B[3]) {
        if ((!text && t > last) || (text && t > end && !left))
            return TextAssistSetCursor(nextRowStart());
        return TextAssistSetCursor(t);
    }
    if (!text)
        return TextAssistSetCursor(t > last ? last : t);
    // Leaving the left area on its right goes to column 1 of the next text row, so the cursor does
    // not slip into this row's text.
    if (left && t % s.Columns >= s.Format.LeftColumns) {
        const int next = TextAssistNextTextRow(row, 1, true);
        return TextAssistSetCursor(next ? AddressOf(next, 1) : k);
    }
    const bool rightMargin = TextAssistHasKind(row, 2);
    if (rightMargin && t > end && !left)
        return TextAssistSetCursor(end);
    // Without a right margin the host is asked with 0xDA at the screen edge, or in insert mode on
    // a continued row when the target is empty.
    if (!rightMargin) {
        const TextRowRecord& r = s.RowRecords[row - 1];
        const bool continued = r.RightContinued1 || r.RightContinued2;
        if (t > last || (s.Mode.InsertMode && editable && (empty || k == last) && continued))
            return TextAssistSendRecord(k, 0xDA);
    }
    TextAssistSetCursor(t);
}

// Inside the prompt: on the screen's last row, from promptStart to before its second-to-last
// position.
bool InPrompt(int address) {
    const TextAssistState& s = TextAssist();
    const int row = address / s.Columns + 1;
    return s.Mode.PromptActive && row == s.Rows && address >= s.PromptStart && address < row * s.Columns - 2;
}

// A control written over the cursor inside the prompt, the cursor moving on.
void WriteInPrompt(uint8_t ebcdic) {
    // Overwrites and does not insert. The caller has to check the position first; after InPrompt
    // the step to k + 1 reaches the row's second-to-last position at most.
    TextAssistState& s = TextAssist();
    Tn5250Block& b = *Current5250Block;
    const int k = s.TextCursor, row = CursorRow();
    b.EbcdicPlane[k] = ebcdic;
    TextAssistToDisplay(k, 1);
    TextAssistRepaintRange(k, 1);
    TextAssistFillGap(k);
    TextAssistRowChanged(k, TextAssistRowStart(row), TextAssistRowEnd(row));
    TextAssistSetCursor(k + 1);
}

// A text row that is not fixed, between its row start and end or in its left area.
bool Usable(int address) {
    const int row = address / TextAssist().Columns + 1;
    if (!IsTextRow(row) || TextAssist().RowRecords[row - 1].Fixed)
        return false;
    return TextAssistInLeftArea(address) || (address >= TextAssistRowStart(row) && address <= TextAssistRowEnd(row));
}

// The four bytes on which KeyStopCode answers error 73 instead of asking the host.
bool IsProtected(uint8_t c) { return c == 0x1C || c == 0x07 || c == 0xFC || c == 0x1A; }

void KeyBacktab() {
    const int stop = TextAssistPreviousTabStop(TextAssist().TextCursor);
    if (stop >= 0)
        TextAssistSetCursor(stop);
}

// Moves to the next tab stop without writing a tab, unlike KeyTab.
void KeyTabAdvance() {
    TextAssistState& s = TextAssist();
    const int row = CursorRow();
    const int stop = TextAssistNextTabStop(s.TextCursor, TextAssistRowEnd(row), nullptr);
    if (stop >= 0)
        TextAssistSetCursor(stop);
}

// In locate mode the key looks for the next 0x0C, in a prompt it writes one, and otherwise the
// host is asked with 0xE7 unless B[0] forbids the key.
void KeyPageEnd() {
    TextAssistState& s = TextAssist();
    const int k = s.TextCursor;
    if (s.Mode.LocateMode) {
        if (TextAssistInLeftArea(k))
            return TextAssistSendRecord(k, 0xE7);
        const int found = TextAssistLocate(0x0C, k, 0, true);
        if (found >= 0)
            TextAssistSetCursor(found);
        return;
    }
    if (!s.Mode.PromptActive) {
        if (s.Format.B[0])
            return TextAssistShowError(77);
        return TextAssistSendRecord(k, 0xE7);
    }
    if (!InPrompt(k))
        return TextAssistShowError(72);
    WriteInPrompt(0x0C);
}

void KeyStopCode() {
    TextAssistState& s = TextAssist();
    Tn5250Block& b = *Current5250Block;
    const int k = s.TextCursor;
    if (s.Format.B[4])
        return TextAssistShowError(77);
    if (s.Mode.LocateMode) {
        const int stop = TextAssistLocate(0x1E, k, 0, false);
        const int other = TextAssistLocate(0x1A, k, 0, false);
        if (stop < 0 && other < 0)
            return TextAssistShowError(75);
        // Takes the nearer of the two hits, and a missing one (-1) must not win: 500 and 320 give
        // 320, while -1 and 320 also give 320.
        return TextAssistSetCursor(stop < 0 ? other : other < 0 ? stop : stop < other ? stop : other);
    }
    if (s.Mode.PromptActive) {
        if (!InPrompt(k))
            return TextAssistShowError(72);
        return WriteInPrompt(0x1E);
    }
    if (s.Format.B[0])
        return TextAssistShowError(77);
    if (!Usable(k))
        return TextAssistShowError(72);
    if (IsProtected(b.EbcdicPlane[k]))
        return TextAssistShowError(73);
    TextAssistSendRecord(k, 0xD6);
}

// Finds the next 0x1E in the screen's own bytes and puts the cursor behind it. A 0x1A or the end
// of the screen ends the search, and the host is asked with 0xE0.
void KeyStopCodeAdvance() {
    TextAssistState& s = TextAssist();
    Tn5250Block& b = *Current5250Block;
    const int k = s.TextCursor;
    if (s.Format.B[4] || s.Mode.LocateMode)
        return TextAssistShowError(77);
    if (s.Mode.PromptActive)
        return TextAssistShowError(74);
    if (!Usable(k))
        return TextAssistShowError(72);
    for (int p = k + 1; p < s.Cells; ++p) {
        if (b.EbcdicPlane[p] == 0x1E)
            return TextAssistSetCursor(p + 1);
        if (b.EbcdicPlane[p] == 0x1A)
            break;
    }
    TextAssistSendRecord(k, 0xE0);
}

// Has a meaning only in locate mode, where it looks for 0x1C, and in a prompt, where it writes
// one. Elsewhere it shows error 77.
void KeyDupText() {
    TextAssistState& s = TextAssist();
    const int k = s.TextCursor;
    if (s.Mode.LocateMode) {
        const int found = TextAssistLocate(0x1C, k, 0, true);
        if (found >= 0)
            TextAssistSetCursor(found);
        return;
    }
    if (!s.Mode.PromptActive)
        return TextAssistShowError(77);
    if (!InPrompt(k))
        return TextAssistShowError(72);
    WriteInPrompt(0x1C);
}

template <int N>
void KeyLeft() {
    MoveLeft(N);
}
template <int N>
void KeyRight() {
    MoveRight(N);
}

// Wraps a key function so that its early returns still lead to the status update. Used for
// functions that do not call TextStatusUpdate on all their paths.
template <void (*Move)()>
void KeyMove() {
    Move();
    TextStatusUpdate();
}

// A command key's text in the end row: the row kept in promptSave, the text from its start.
void ShowInEndRow(const uint8_t* text) {
    TextAssistState& s = TextAssist();
    Tn5250Block& b = *Current5250Block;
    const int row = s.Format.EndRow;
    if (row < 1 || row > s.Rows)
        return;
    const int first = (row - 1) * s.Columns;
    const int n = s.Columns < TEXT_SAVE_ROW ? s.Columns : TEXT_SAVE_ROW;
    // The row is saved before it is cleared, since Reset and Enter put it back from PromptSave.
    // There is one save area, so a second call replaces the first saved row.
    memcpy(s.PromptSave, b.EbcdicPlane + first, static_cast<size_t>(n));
    memset(b.EbcdicPlane + first, 0, static_cast<size_t>(s.Columns));
    memset(TextAssistAttrPlane() + first, 0, sizeof(TextAttrRecord) * s.Columns);
    // Copies up to 79 bytes whatever the length of the text, so the caller's buffer must be that
    // long and filled with zeros.
    memcpy(b.EbcdicPlane + first, text, static_cast<size_t>(s.Columns < 79 ? s.Columns : 79));
    TextAssistToDisplay(first, s.Columns);
    TextAssistRepaintRange(first, s.Columns);
    Tn5250PlaceCaret(s.TextCursor);
}

// Command-key functions 3-5: a mark placed at the cursor.
void StartMark(int function, uint8_t aid, const uint8_t* text) {
    // Checks the position, shows the text in the end row and then changes the attributes at the
    // cursor. What was there goes to Pending.MarkSaved for RemoveMark.
    TextAssistState& s = TextAssist();
    TextModeFlags& m = s.Mode;
    Tn5250Block& b = *Current5250Block;
    if (m.PromptActive)
        return TextAssistShowError(74);
    // One mark at a time, as there is a single place to save what it covers.
    if (m.MarkFn3 || m.MarkFn4 || m.MarkFn5 || s.Pending.MarkPending)
        return TextAssistShowError(71);
    s.MarkAid = aid;
    const int k = s.TextCursor, row = CursorRow();
    if (!IsTextRow(row) || TextAssistInLeftArea(k) || k < TextAssistRowStart(row) || k > TextAssistRowEnd(row))
        return TextAssistShowError(72);
    // Function 3 may mark a fixed row; 4 and 5 may not, and KeyEnter makes the same distinction at
    // the other end of the range.
    if (function != 3 && s.RowRecords[row - 1].Fixed)
        return TextAssistShowError(72);
    (function == 3 ? m.MarkFn3 : function == 4 ? m.MarkFn4 : m.MarkFn5) = 1;
    m.LocateMode = 1;
    s.Pending.MarkRow = static_cast<uint16_t>(row);
    s.Pending.MarkColumn = static_cast<uint16_t>(k % s.Columns + 1);
    ShowInEndRow(text);
    TextAttrRecord* attr = TextAssistAttrPlane();
    // 0 stands for no code at this position, which RemoveMark reads back the same way.
    s.Pending.MarkSaved[0] = attr[k].CodePresent ? attr[k].Code : 0;
    s.Pending.MarkSaved[1] = b.EbcdicPlane[k];
    // A code holds until the next one, so the old code is carried to the position behind the mark;
    // otherwise the mark's 0x23 would run on over the text after it. A saved 0 tells RemoveMark to
    // take the carried code off again.
    if (attr[k + 1].CodePresent) {
        s.Pending.MarkSaved[2] = attr[k].Code;
    } else {
        s.Pending.MarkSaved[2] = 0;
        attr[k + 1].Code = attr[k].Code;
        attr[k + 1].CodePresent = 1;
    }
    attr[k].Code = 0x23;
    attr[k].CodePresent = 1;
    s.MarkPlaced = 1;
    TextAssistRowChanged(k, TextAssistRowStart(row), TextAssistRowEnd(row));
    TextAssistRepaintRange((row - 1) * s.Columns, s.Columns);
}

// The first definition of a key in the command-key table of the format's slot.
const uint8_t* CommandKeyDefinition(int key) {
    const uint8_t* table = TextAssistHostTable(TEXT_COMMAND_KEYS, TextAssist().Format.B[8]);
    // Steps by the length bytes, and ends at the zero end byte or at the size of the table. With
    // an empty table the key has no definition.
    for (int at = 0; at < TextAssistHostTableSize(TEXT_COMMAND_KEYS) && table[at] != 0; at += table[at])
        if (table[at] >= 3 && table[at + 1] == key)
            return table + at;
    return nullptr;
}

// The function-5 mark's range deleted here, or handed to the host with the mark's AID.
void DeleteMarkedRange();

// Completes whatever is open: a prompt is sent with the AID of the key that opened it, a mark is
// applied with the cursor as its other end, and otherwise a plain Enter (0xF1) goes out.
void KeyEnter() {
    TextAssistState& s = TextAssist();
    TextModeFlags& m = s.Mode;
    if (m.PromptActive)
        return TextAssistSendRecord(s.TextCursor, s.PromptAid);
    if (!(m.MarkFn3 || m.MarkFn4 || m.MarkFn5))
        return TextAssistSendRecord(s.TextCursor, 0xF1);
    const int k = s.TextCursor, row = CursorRow();
    const bool onText = IsTextRow(row) && k >= TextAssistRowStart(row) && k <= TextAssistRowEnd(row);
    // On this error the mark and locate mode stay as they are, so the user can move the cursor and
    // press Enter again.
    if (!onText || ((m.MarkFn5 || m.MarkFn4) && s.RowRecords[row - 1].Fixed))
        return TextAssistShowError(72);
    m.LocateMode = 0;
    if (m.MarkFn5 && s.Pending.Op[2]) {
        s.Fn5Completion = 1;
        s.Pending.Op[2] = 0;
    }
    // A function-5 mark with Op[0] clear is handled here by DeleteMarkedRange. The rest goes to
    // the host with the AID that started the mark.
    if (!(m.MarkFn5 && !s.Pending.Op[0])) {
        m.MarkFn3 = m.MarkFn4 = 0;
        TextAssistSendRecord(k, s.MarkAid);
    } else {
        DeleteMarkedRange();
        RestoreRowBytes(s.Format.EndRow, s.PromptSave);
    }
    // Cleared last, so the flag is still set while the record is sent or the range deleted.
    m.MarkFn5 = 0;
    Tn5250PlaceCaret(s.TextCursor);
}
}  // namespace

const uint8_t TextCommandOrder[24] = {3, 2, 7, 1, 5, 6, 10, 8, 9, 4, 11, 21, 13, 14, 15, 16, 17, 18, 19, 20, 12, 22, 23, 24};

// Looks the key up in the host's command-key table and carries out its function. Returns 1 when
// the key has been dealt with, a refusal included, and 0 when it has no definition, so that the
// caller can choose another answer.
int TextAssistCommandKey(int key, uint8_t aid) {
    TextAssistState& s = TextAssist();
    if (s.Format.B[4]) {
        TextAssistShowError(77);
        return 1;
    }
    // The range test keeps the index into TextCommandOrder within its 24 entries; keys 251 to 255
    // are looked up as they are.
    if (key >= 1 && key <= 24 && s.Format.B[6]) {
        // If the host's table gives key 1 the function 2, keys 1 to 24 are renumbered before the
        // lookup. The AID stays that of the key pressed.
        const uint8_t* first = CommandKeyDefinition(1);
        if (first != nullptr && first[2] == 2)
            key = TextCommandOrder[key - 1];
    }
    const uint8_t* definition = CommandKeyDefinition(key);
    if (definition == nullptr)
        return 0;
    // Filled with zeros because ShowInEndRow copies past the end of a short text. The three bytes
    // before the text are not copied.
    uint8_t text[79] = {};
    const int length = definition[0] - 3 < 79 ? definition[0] - 3 : 79;
    memcpy(text, definition + 3, static_cast<size_t>(length));
    TextModeFlags& m = s.Mode;
    switch (definition[2]) {
    case 1:
        s.PromptAid = aid;
        // The return position is kept only when the prompt opens. A second command key pressed
        // inside it must not replace that position with one in the prompt.
        if (!m.PromptActive) {
            m.PromptActive = 1;
            s.HostCursor = static_cast<uint16_t>(s.TextCursor);
        }
        // The input starts right behind the text: end row 24 on 80 columns and 10 bytes of text
        // give 23 * 80 + 10 = 1850. Set before ShowInEndRow, which puts the caret at TextCursor.
        s.TextCursor = static_cast<int16_t>((s.Format.EndRow - 1) * s.Columns + length);
        s.PromptStart = static_cast<uint16_t>(s.TextCursor);
        ShowInEndRow(text);
        s.PromptMessage = 0;
        break;
    case 2:
        // While a prompt or locate mode is open the key does nothing, yet it still counts as
        // handled and no AID is sent.
        if (!m.PromptActive && !m.LocateMode) {
            m.LocateMode = 1;
            ShowInEndRow(text);
        }
        break;
    case 3:
    case 4:
    case 5: StartMark(definition[2], aid, text); break;
    case 7: ShowInEndRow(text); break;
    case 6: TextAssistTypeChar('-', 0xCA); break;
    default: break;
    }
    return 1;
}

// A function key that the host did not define goes to it with its own AID.
void TextAssistPfKey(int key, uint8_t aid) {
    if (!TextAssistCommandKey(key, aid))
        TextAssistSendRecord(TextAssist().TextCursor, aid);
}

namespace {
void KeyPf() {
    int length = 0;
    const uint8_t* e = Tn5250PeekTypeAhead(&length);
    if (e == nullptr || e[0] < BK_PF1 || e[0] > BK_PF24)
        return;
    const int n = e[0] - BK_PF1;
    // PF1 to PF12 give 0x31 to 0x3C, and PF13 to PF24 give 0xB1 to 0xBC.
    TextAssistPfKey(n + 1, static_cast<uint8_t>(n < 12 ? 0x31 + n : 0xB1 + n - 12));
    TextStatusUpdate();
}

// Works through the host's definition of key 251, with error 3 if there is none. In locate mode it
// sets LocateCode and lets the host go on with 0xEB.
void KeySymbols() {
    TextAssistState& s = TextAssist();
    const int row = CursorRow();
    if (s.Format.B[4])
        return TextAssistShowError(77);
    if (s.Mode.PromptActive)
        return TextAssistShowError(74);
    if (!IsTextRow(row) || s.RowRecords[row - 1].Fixed)
        return TextAssistShowError(72);
    if (s.Mode.LocateMode) {
        s.LocateCode = 16;
        return TextAssistSendRecord(s.TextCursor, 0xEB);
    }
    if (!TextAssistCommandKey(251, 0xD5))
        TextAssistShowError(3);
}

// Deletes nothing itself: what happens depends on the function that the host's table gives to key
// 254. Without a definition it shows error 77.
void KeyDelete() {
    if (!TextAssistCommandKey(254, 0xE8))
        TextAssistShowError(77);
}

// In a prompt this is the same as Reset. From the left area or a row without text the cursor goes
// to the host's position, and from text it goes to the left area if there is one; otherwise the
// host is told.
void KeyHome() {
    TextAssistState& s = TextAssist();
    if (s.Mode.PromptActive)
        return KeyReset();
    if (s.Format.B[4])
        return TextAssistShowError(77);
    const int row = CursorRow();
    if (TextAssistInLeftArea(s.TextCursor) || !IsTextRow(row))
        return TextAssistSetCursor(s.HostCursor);
    if (s.Format.LeftColumns > 0)
        return TextAssistSetCursor(AddressOf(row, 1));
    TextAssistSendRecord(s.TextCursor, TextAssistCommandKey(255, 0xF8) ? 0xF8 : 0xEC);
}

// The carrier-return and tab keys: written over the cursor in the prompt, searched for in
// locate mode, else done on the row by `local` (72 outside a text row's start to end).
void ControlKey(uint8_t code, void (*local)(uint8_t code, int row)) {
    TextAssistState& s = TextAssist();
    const int k = s.TextCursor, row = CursorRow();
    const bool left = TextAssistInLeftArea(k);
    if (s.Mode.PromptActive) {
        if (k >= TextAssistRowEnd(row) || k < s.PromptStart)
            return TextAssistShowError(72);
        return WriteInPrompt(code);
    }
    if (s.Mode.LocateMode && IsTextRow(row) && !left) {
        const int found = TextAssistLocate(code, k, 0, true);
        if (found >= 0)
            TextAssistSetCursor(found);
        return;
    }
    // Usable also accepts the left area, so that is excluded here on its own. What remains is a
    // row that is not fixed, between its start and end, as the local functions expect.
    if (!Usable(k) || left)
        return TextAssistShowError(72);
    local(code, row);
}

constexpr uint8_t KEY_TEXT_CARRIER_RETURN = 76;   // [Textcarrierreturn]
constexpr uint8_t KEY_REQUIRED_TAB = 77;          // [Textrqtabfunction]

// Typed under b4, else the line split.
void CarrierReturn(uint8_t code, int) {
    if (!TextAssist().Format.B[4])
        return TextAssistSplitLine(code);
    const uint8_t* t = LiveSessions[CurrentSessionIndex & 7].Translation;
    TextAssistTypeChar(t != nullptr ? t[256 + code] : 0, code);
}

// The required form reads ReturnCode when the key is pressed, so a code that a 0x37 has set since
// start-up takes effect. The other form writes 0x03.
template <bool Required>
void KeyCarrierReturn() {
    ControlKey(Required ? TextAssist().ReturnCode : 0x03, CarrierReturn);
}

// The row's closing carrier return, reported when the row did not have it yet.
void CloseChangedRow(int row) {
    const int start = TextAssistRowStart(row);
    if (TextAssistCloseRow(row))
        TextAssistRowChanged(start, start, TextAssistRowEnd(row));
}

// Typed under b4, else inserted with the row's closing carrier return after it.
void Tab(uint8_t code, int row) {
    if (TextAssist().Format.B[4])
        return TextAssistTypeChar(' ', code);
    TextAssistInsertTab(code);
    // A keyboard locked after the insert means it did not go through normally, so the row is left
    // as it is.
    if (!Tn5250IsKeyboardLocked())
        CloseChangedRow(row);
}

template <uint8_t Code>
void KeyTab() {
    ControlKey(Code, Tab);
}

// Backspace and the local delete of a function-5 mark.
void KeyBackspace() {
    TextAssistBackspace();
    TextStatusUpdate();
}

// The last filled position from..to, or -1.
int LastFilledIn(int from, int to) {
    const uint8_t* e = Current5250Block->EbcdicPlane;
    while (to >= from && e[to] == 0)
        --to;
    return to >= from ? to : -1;
}

// Whether the range from..to of a mark whose saved byte is `saved` may be deleted here.
bool LocallyDeletable(int from, int to, uint8_t saved) {
    const TextAssistState& s = TextAssist();
    const uint8_t* e = Current5250Block->EbcdicPlane;
    const int first = from / s.Columns + 1, second = to / s.Columns + 1;
    // The range may cover one row or two neighbouring rows; a longer one goes to the host.
    if (!IsTextRow(first) || !IsTextRow(second) || second > first + 1)
        return false;
    const TextRowRecord &r1 = s.RowRecords[first - 1], &r2 = s.RowRecords[second - 1];
    if (r1.PromptRow || r2.PromptRow || !TextAssistHasKind(first, 2))
        return false;
    const int end1 = TextAssistRowEnd(first);
    // A range from the start of the text must leave something behind it on the same row. Emptying
    // the row from its start is left to the host.
    if (from == TextAssistTextStart(first, TextAssistRowStart(first)) &&
        (second != first || to >= LastFilledIn(TextAssistRowStart(first), end1)))
        return false;
    if (second != first) {
        // The second row needs both margins and some text after the range, since that text is what
        // gets pulled to its start.
        const int start2 = TextAssistRowStart(second), end2 = TextAssistRowEnd(second);
        if (!TextAssistHasKind(second, 1) || !TextAssistHasKind(second, 2) || to >= LastFilledIn(start2, end2) ||
            to + 1 < TextAssistTextStart(second, start2))
            return false;
    }
    // The whole range on the first row, so a control inside it never goes unseen.
    for (int p = from; p <= (second == first ? to : end1); ++p)
        if (TextAssistControlClass(e[p]))
            return false;
    const int rowFirst = (first - 1) * s.Columns;
    for (int p = rowFirst; p < rowFirst + s.Columns; ++p)
        if (e[p] == 0x07)
            return false;
    // The byte saved under the mark is tested as well, since RemoveMark will put it back into the
    // plane.
    return !TextAssistControlClass(saved);
}

// The text behind `to` on its row, up to the row end, moved left to `dest`.
void PullLeft(int to, int dest) {
    const int row = to / TextAssist().Columns + 1, end = TextAssistRowEnd(row);
    // The number of positions that disappear. With to 104, dest 100 and a row end of 157 it is 5:
    // the 53 positions from 105 on move to 100, and 153 to 157 are emptied.
    const int by = to + 1 - dest;
    TextAssistMovePlanes(to + 1, end - to, -by);
    TextAssistEmptyRange(end - by + 1, end);
}

// A row the delete touched: its runs mended, reported and shown.
void Touched(int row) {
    TextAssistState& s = TextAssist();
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
    // The runs are reopened and closed again before the row is reported and painted, so both see
    // the mended attributes.
    TextAssistReopenAttrRuns(row);
    TextAssistCloseAttrRuns(row);
    TextAssistRowChanged(start, start, end);
    TextAssistRepaintRange((row - 1) * s.Columns, s.Columns);
}

void DeleteMarkedRange() {
    // Deletes the range between mark and cursor on the screen when LocallyDeletable allows it, and
    // otherwise sends the cursor with the mark's AID so that the host can do it. The mark may lie
    // on either side of the cursor.
    TextAssistState& s = TextAssist();
    TextPendingOps& ops = s.Pending;
    const int cursor = s.TextCursor;
    const int mark = (ops.MarkRow - 1) * s.Columns + ops.MarkColumn - 1;
    const int from = mark < cursor ? mark : cursor, to = mark < cursor ? cursor : mark;
    if (mark > cursor)
        s.MarkPlaced = 0;
    if (ops.MarkRow < 1 || ops.MarkColumn < 1 || mark + 1 >= s.Cells || !LocallyDeletable(from, to, ops.MarkSaved[1]))
        return TextAssistSendRecord(cursor, s.MarkAid);
    // Must come before the text moves, or the mark's attribute would move along with it, and
    // before MarkRow and MarkColumn are overwritten below.
    RemoveMark();
    const int first = from / s.Columns + 1, second = to / s.Columns + 1;
    ops.MarkRow = static_cast<uint16_t>(first);
    ops.MarkColumn = static_cast<uint16_t>(from % s.Columns + 1);
    int at = from;
    if (second == first) {
        PullLeft(to, from);
    } else {
        // The two rows are not joined: the first loses its tail, and in the second the remaining
        // text moves to its text start, where the cursor will go.
        TextAssistEmptyRange(from, TextAssistRowEnd(first));
        at = TextAssistTextStart(second, TextAssistRowStart(second));
        PullLeft(to, at);
    }
    // Given the address of at, so the cursor position can follow if aligning the tabs shifts it.
    TextAssistAlignTabs(at, &at);
    Touched(first);
    if (second != first)
        Touched(second);
    TextAssistSetCursor(at);
}

// Its constructor fills the key table while static objects are set up, so no start-up call is
// needed. Codes that get no entry here stay null.
struct TextKeyTableFiller {
    TextKeyTableFiller() {
        Tn5250KeyFunction* t = TextAssistKeyTable;
        t[BK_ENTER] = KeyMove<KeyEnter>;
        // All 24 keys share one function, which reads the number from the type-ahead entry.
        for (int code = BK_PF1; code <= BK_PF24; ++code)
            t[code] = KeyPf;
        t[BK_HELP] = KeyAid<0xF3>;
        t[BK_ROLLDOWN] = KeyAid<0xF4>;
        t[BK_ROLLUP] = KeyAid<0xF5>;
        t[BK_PRINTSCREEN] = KeyAid<0xF6>;
        t[BK_TESTREQ] = KeyAid<0xBD>;
        t[BK_SYSREQ] = Tn5250KeySysReq;
        t[BK_ATTENTION] = Tn5250KeyAttention;
        // In this mode BK_CENT centres the line; the cent sign is typed by BK_TEXT_CENT below.
        t[BK_CENT] = KeyCentre;
        t[BK_DATA] = KeyData;
        t[BK_TEXT_REQUIRED_SPACE] = KeyRequiredSpace;
        t[BK_TEXT_CENT] = KeyTextCent;
        t[BK_RESET] = KeyReset;
        t[BK_INSERT] = KeyInsert;
        t[BK_END] = KeyMove<KeyEnd>;
        t[BK_TEXT_BEGIN_OF_LINE] = KeyMove<KeyBeginOfLine>;
        t[BK_TEXT_NEW_LINE] = KeyMove<KeyNewLine>;
        t[BK_UP] = KeyMove<KeyUp>;
        t[BK_DOWN] = KeyMove<KeyDown>;
        t[BK_LEFT] = KeyMove<KeyLeft<1>>;
        t[BK_RIGHT] = KeyMove<KeyRight<1>>;
        t[BK_TEXT_FAST_LEFT] = KeyMove<KeyLeft<3>>;
        t[BK_TEXT_FAST_RIGHT] = KeyMove<KeyRight<3>>;
        t[BK_BACKTAB] = KeyMove<KeyBacktab>;
        t[BK_TEXT_TAB_ADVANCE] = KeyMove<KeyTabAdvance>;
        t[BK_TEXT_PAGE_END] = KeyMove<KeyPageEnd>;
        t[BK_TEXT_STOP_CODE] = KeyMove<KeyStopCode>;
        t[BK_TEXT_STOP_CODE_ADVANCE] = KeyMove<KeyStopCodeAdvance>;
        t[BK_TEXT_DUP] = KeyMove<KeyDupText>;
        t[BK_TEXT_TOP_OF_PAGE] = KeyAid<0xE5>;
        t[BK_TEXT_BOTTOM_OF_PAGE] = KeyAid<0xE6>;
        t[BK_TEXT_D4] = KeyAid<0xD4>;
        t[BK_DUP] = KeyAid<0xE3>;
        t[BK_TEXT_SYMBOLS] = KeyMove<KeySymbols>;
        t[BK_DELETE] = KeyMove<KeyDelete>;
        t[BK_HOME] = KeyMove<KeyHome>;
        t[BK_TEXT_UNDERSCORE] = KeyAttribute<0x24>;
        t[BK_TEXT_INTENSIFY] = KeyAttribute<0x22>;
        t[BK_TEXT_END_ATTRIBUTE] = KeyAttribute<0x20>;
        // These two keys write the host's ReturnCode, while the next two write 0x03.
        t[BK_NEW_LINE] = t[BK_FIELD_MINUS] = KeyMove<KeyCarrierReturn<true>>;
        t[BK_FIELD_PLUS] = t[KEY_TEXT_CARRIER_RETURN] = KeyMove<KeyCarrierReturn<false>>;
        t[BK_TAB] = KeyMove<KeyTab<0x05>>;
        t[KEY_REQUIRED_TAB] = KeyMove<KeyTab<0x02>>;
        t[BK_BACKSPACE] = KeyBackspace;
        t[BK_FIELD_BACKSPACE] = KeyBackspace;
        t[BK_DP_BACKSPACE] = KeyBackspace;
    }
};
}  // namespace

// Defined beside its filling, so both reach every program that dispatches keys.
Tn5250KeyFunction TextAssistKeyTable[BK_CODES] = {};
// The table's empty initializer is applied before constructors run, so it cannot wipe out what
// this object fills in.
static TextKeyTableFiller filler;

// Searches in steps of 1 or -1 and wraps at both ends: on 24 rows, 24 is followed by 1 and, going
// up, 1 by 24. The starting row is tried last, so it can be returned itself, and 0 means that no
// row qualifies. With lastStops the screen's last row counts even without text.
int TextAssistNextTextRow(int row, int step, bool lastStops) {
    const int rows = TextAssist().Rows < TEXT_MAX_ROWS ? TextAssist().Rows : TEXT_MAX_ROWS;
    for (int n = 1, r = row; n <= rows; ++n) {
        r = r + step < 1 ? rows : r + step > rows ? 1 : r + step;
        if ((!TextAssist().RowRecords[r - 1].NonText) || (lastStops && r == TextAssist().Rows))
            return r;
    }
    return 0;
}
