// Typing in text-assist mode: overwrite with its word wrap over the row below, insert with
// its shift, the growing to the left under right-aligned and point tabs, and the insert
// wrap of a full row into the row below or a row opened for its last word.
#include <string.h>

#include "Tn5250Emulator.h"

namespace {
Tn5250Block& B() { return *Current5250Block; }
int Columns() { return TextAssist().Columns; }
int RowOf(int address) { return address / Columns() + 1; }

bool IsProtected(uint8_t c) { return c == 0x1C || c == 0x07 || c == 0xFC || c == 0x1A; }

void Put(int k, uint8_t display, uint8_t ebcdic) {
    B().EbcdicPlane[k] = ebcdic;
    B().DisplayPlane[k] = display;
    TextAssistRepaintRange(k, 1);
    TextAssistFillGap(k);
}

bool IsTabCode(uint8_t c) { return c == 0x05 || c == 0x02; }

// Not without a right margin, with noWrap, or behind a tab whose stop is not left-aligned.
bool MayWrap(int row) {
    if (!TextAssistHasKind(row, 2) || TextAssist().RowRecords[row - 1].NoWrap)
        return false;
    if (!TextAssistHasKind(row, 1))
        return true;
    const TextTabContext tab = TextAssistTabContext(TextAssistRowEnd(row));
    return !tab.HasStop || tab.Kind == 3;
}

struct Word {
    int Start, End;
    bool Hyphen;
    int Length() const { return End - Start + 1; }
};

// The last word of a row, taken back from end: its row end, or the position after it that
// an insert into a full row pushed a character into.
Word LastWord(int row, int end) {
    const uint8_t* e = B().EbcdicPlane;
    const int start = TextAssistRowStart(row);
    if (IsTabCode(e[end]))
        return {end, end, false};
    if (end - 1 >= start && IsTabCode(e[end - 1]))
        return {end - 1, end - 1, false};
    const int last = e[end] == 0x03 ? end - 1 : end;
    int p = last;
    while (p >= start && (e[p] == 0x40 || e[p] == 0))
        --p;
    while (p >= start && e[p] != 0x40 && e[p] != 0 && !IsTabCode(e[p]))
        --p;
    if (p < start) {
        // One word over the whole row: its end goes on, behind a hyphen at the row end.
        const int rowEnd = TextAssistRowEnd(row);
        return {rowEnd < end ? rowEnd : end, end, true};
    }
    return {p + 1, last, false};
}

// The word moved to dest on another row; the row closed by a carrier return or a hyphen.
void MoveWord(int row, const Word& w, int next, int dest) {
    TextAssistState& s = TextAssist();
    Tn5250Block& b = B();
    const int end = TextAssistRowEnd(row);
    TextAssistMoveText(row, w.Start, w.Length(), next, dest);
    if (w.Hyphen) {
        b.EbcdicPlane[end] = 0xCA;
        b.DisplayPlane[end] = '-';
    } else {
        TextAssistCloseRow(row);
    }
    TextAssistCloseAttrRuns(row);
    const int start = TextAssistRowStart(row);
    TextAssistRepaintRange(start, end - start + 2);
    // A cursor in the word, or just after it, goes along.
    if (s.TextCursor >= w.Start && s.TextCursor <= w.End + 1)
        TextAssistSetCursor(dest + s.TextCursor - w.Start);
}

bool InsertWrap(int* row, int end);

// The overwrite wrap: the last word over the start of the row below.
bool OverwriteWrap(int row) {
    const TextAssistState& s = TextAssist();
    const uint8_t* e = B().EbcdicPlane;
    const int next = row + 1;
    if (next > s.Rows || next > TEXT_MAX_ROWS)
        return false;
    const TextRowRecord& r = s.RowRecords[next - 1];
    if (r.NonText || r.Fixed || !TextAssistHasKind(next, 1))
        return false;
    const Word w = LastWord(row, TextAssistRowEnd(row));
    const int nextStart = TextAssistRowStart(next), nextEnd = TextAssistRowEnd(next);
    const int dest = TextAssistTextStart(next, nextStart);
    if (nextEnd - nextStart < w.Length() || dest + w.Length() > nextEnd + 1)
        return false;
    for (int p = dest; p < dest + w.Length(); ++p)
        if (IsProtected(e[p]))
            return false;
    for (int p = dest; p < dest + w.Length(); ++p) {
        if (e[p] == 0x0C) {
            int at = row;
            return InsertWrap(&at, TextAssistRowEnd(row));
        }
    }
    MoveWord(row, w, next, dest);
    return true;
}

// The row below takes the last word in front of its text when it has room for it at its end
// and goes on from the same text start.
bool JoinWrap(int row, const Word& w) {
    const TextAssistState& s = TextAssist();
    const uint8_t* e = B().EbcdicPlane;
    const TextRowRecord& r = s.RowRecords[row - 1];
    const int next = row + 1;
    if (r.NoJoin || w.Hyphen || next > s.Rows || next > TEXT_MAX_ROWS)
        return false;
    const TextRowRecord& n = s.RowRecords[next - 1];
    const bool nextMargin = TextAssistHasKind(next, 1);
    if (n.NonText || n.Fixed || (!nextMargin && r.Shift1) || n.DescriptorId != r.DescriptorId)
        return false;
    const int length = w.Length();
    for (int p = w.Start; p <= w.End; ++p)
        if (e[p] == s.ReturnCode)
            return false;
    const int start = TextAssistRowStart(row), nextStart = TextAssistRowStart(next), nextEnd = TextAssistRowEnd(next);
    const int text = TextAssistTextStart(row, start), nextText = TextAssistTextStart(next, nextStart);
    int free = 0;
    while (nextEnd - free >= nextText && e[nextEnd - free] == 0)
        ++free;
    if (free < length || IsTabCode(e[nextStart]))
        return false;
    for (int p = nextText; p < nextText + length; ++p)
        if (e[p] == 0x0C)
            return false;
    const bool aligned = nextText % Columns() == text % Columns() + TextAssistRequiredTabOffset(row);
    if (!(!nextMargin && nextStart >= nextText) && !aligned)
        return false;
    TextAssistMovePlanes(nextText, nextEnd - length - nextText + 1, length);
    MoveWord(row, w, next, nextText);
    return true;
}

// The insert wrap from end: into the row below, or into a row opened for the word. Opened
// above, *row and the word have moved up by one row.
bool InsertWrap(int* row, int end) {
    const TextRowRecord& r = TextAssist().RowRecords[*row - 1];
    if (!MayWrap(*row) || (!TextAssistHasKind(*row, 1) && !r.Shift1))
        return false;
    Word w = LastWord(*row, end);
    if (JoinWrap(*row, w))
        return true;
    if (!TextAssistFitsNewRow(w.Length()))
        return false;
    const int added = TextAssistOpenRow(*row);
    if (added == 0)
        return false;
    if (added == *row) {
        --*row;
        w.Start -= Columns();
        w.End -= Columns();
    }
    MoveWord(*row, w, added, TextAssistTextStart(added, TextAssistRowStart(added)));
    return true;
}
}  // namespace

void TextAssistMoveText(int row, int address, int count, int next, int dest) {
    TextAssistState& s = TextAssist();
    Tn5250Block& b = B();
    TextAttrRecord* attr = TextAssistAttrPlane();
    const int end = TextAssistRowEnd(row), nextStart = TextAssistRowStart(next), nextEnd = TextAssistRowEnd(next);
    if (count > 0) {
        const size_t n = static_cast<size_t>(count);
        const TextAttrRecord first = attr[address];
        memmove(b.EbcdicPlane + dest, b.EbcdicPlane + address, n);
        memmove(b.DisplayPlane + dest, b.DisplayPlane + address, n);
        memmove(attr + dest, attr + address, sizeof(TextAttrRecord) * n);
        if (!first.CodePresent && first.Code != 0x20 && first.Code != 0) {
            // The run goes on in the next row: ended here, started again there.
            if (end + 1 < s.Cells)
                attr[end + 1] = {0x20, 1, 0, 0};
            s.RowRecords[row - 1].AttrContinues = 1;
            attr[nextStart].Code = first.Code;
            attr[nextStart].CodePresent = 1;
        } else if (first.CodePresent && nextStart > 0) {
            attr[nextStart - 1].CodePresent = 0;
        }
        for (int p = address; p < address + count; ++p) {
            b.EbcdicPlane[p] = 0;
            b.DisplayPlane[p] = ' ';
            attr[p] = {0, 0, 0, 0};
        }
    }
    TextAssistRowChanged(dest, nextStart, nextEnd);
    TextAssistCloseAttrRuns(next);
    TextAssistRepaintRange(nextStart, nextEnd - nextStart + 2);
}

// The wrap at the end of a row: true when done.
bool TextAssistWordWrap(int row) {
    TextAssistState& s = TextAssist();
    if (s.Format.B[4]) {
        const int next = TextAssistNextTextRow(row, 1, false);
        if (next > 0)
            TextAssistSetCursor(TextAssistRowStart(next));
        return true;
    }
    if (!MayWrap(row) || (s.Mode.InsertMode && s.Mode.PromptActive))
        return false;
    if (!s.Mode.InsertMode)
        return OverwriteWrap(row);
    int at = row;
    return InsertWrap(&at, TextAssistRowEnd(row));
}

namespace {
// The positions from k up to before `to` moved right by one over `to`, the character at k with
// the code k had (a run that started at k starts after it now). The cursor stays.
void ShiftIn(int k, int to, uint8_t display, uint8_t ebcdic) {
    TextAttrRecord* attr = TextAssistAttrPlane();
    const int row = RowOf(k);
    const TextAttrRecord had = attr[k];
    TextAssistMovePlanes(k, to - k, 1);
    attr[k] = {had.Code, 0, had.Highlight, 0};
    Put(k, display, ebcdic);
    TextAssistRepaintRange(k, to - k + 1);
    TextAssistRowChanged(k, TextAssistRowStart(row), TextAssistRowEnd(row));
}

}  // namespace

// The shifting insert at k: false when the row has no room for it.
bool TextAssistShiftInsert(int k, uint8_t display, uint8_t ebcdic) {
    Tn5250Block& b = B();
    const int row = RowOf(k);
    const int end = TextAssistRowEnd(row);
    int empty = k;
    while (empty <= end - 1 && b.EbcdicPlane[empty] != 0)
        ++empty;
    if (empty > end - 1) {
        const uint8_t last = b.EbcdicPlane[end - 1];
        if (last != 0x03 && last != 0xCA)
            return false;
        empty = end;
    }
    ShiftIn(k, empty, display, ebcdic);
    return true;
}

namespace {
// A full row: the character goes in with the row's last character pushed past its end, and
// the wrap takes the last word, that character with it, to the row below or a new row.
// What cannot wrap is restored with error 70 or handed to the host with the row as it is.
void InsertIntoFullRow(int k, uint8_t display, uint8_t ebcdic) {
    TextAssistState& s = TextAssist();
    Tn5250Block& b = B();
    TextAttrRecord* attr = TextAssistAttrPlane();
    const int row = RowOf(k);
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
    const int over = end + 1, last = row * Columns() - 1;
    const bool below = row + 1 <= s.Rows && row + 1 <= TEXT_MAX_ROWS;
    TextRowSave* saves[2] = {TextAssistSaveRow(row), below ? TextAssistSaveRow(row + 1) : nullptr};
    auto done = [&] {
        for (TextRowSave* save : saves)
            TextAssistFreeRowSave(save);
    };
    // A failed wrap leaves the rows as they were, their records too.
    TextRowRecord records[2] = {s.RowRecords[row - 1], below ? s.RowRecords[row] : TextRowRecord{}};
    auto restore = [&](bool error) {
        for (int i = 0; i < 2; ++i) {
            if (saves[i] != nullptr) {
                TextAssistRestoreRow(*saves[i], row + i);
                s.RowRecords[row + i - 1] = records[i];
            }
        }
        TextAssistSetCursor(k);
        if (error)
            TextAssistShowError(70);
        done();
    };
    // Without the buffers there is no room to try in.
    if (saves[0] == nullptr || (below && saves[1] == nullptr) || over > last)
        return restore(true);
    const uint8_t keptEbcdic = b.EbcdicPlane[over], keptDisplay = b.DisplayPlane[over];
    const TextAttrRecord keptAttr = attr[over];
    ShiftIn(k, over, display, ebcdic);
    TextAssistSetCursor(k + 1);
    int at = row;
    if (InsertWrap(&at, over)) {
        // The position past the row end gets back what it held.
        const int p = over + (at - row) * Columns();
        b.EbcdicPlane[p] = keptEbcdic;
        b.DisplayPlane[p] = keptDisplay;
        attr[p] = keptAttr;
        TextAssistCloseAttrRuns(at);
        TextAssistRepaintRange(p, 1);
        return done();
    }
    if (s.Mode.ErrorShown)
        return restore(false);   // no row could be opened: " 0076 " stands
    const TextRowRecord& r = s.RowRecords[row - 1];
    const bool left = TextAssistHasKind(row, 1), right = TextAssistHasKind(row, 2);
    int filled = last;
    while (filled > start && b.EbcdicPlane[filled] == 0)
        --filled;
    uint8_t aid = 0;
    if (s.Format.B[3] && !right && filled >= last - 1)
        aid = ebcdic == 0x05 ? 0xDF : ebcdic == 0x02 ? 0xD8 : 0xDD;
    else if (!s.Format.B[3] || r.NoWrap)
        return restore(true);
    else if (!left && !r.Shift1 && filled > last - 1)
        aid = 0xD7;
    else if (left && right)
        return restore(true);
    else
        aid = 0xD3;
    done();
    TextAssistSendRecord(s.TextCursor, aid);
}

void InsertAt(int k, uint8_t display, uint8_t ebcdic) {
    Tn5250Block& b = B();
    TextAttrRecord* attr = TextAssistAttrPlane();
    const int row = RowOf(k);
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
    const TextTabContext tab = TextAssistTabContext(k);
    if (tab.HasStop && tab.TabCode == 0x05 &&
        (tab.Kind == 4 || tab.Kind == 9 || (tab.Kind >= 6 && tab.Kind <= 8 && k <= tab.Stop)) && k != start) {
        // The text grows to the left of a right-aligned or point tab.
        int p = k - 1;
        while (p >= start && b.EbcdicPlane[p] != 0 && b.EbcdicPlane[p] != 0x05 && b.EbcdicPlane[p] != 0x02)
            --p;
        if (p >= start && b.EbcdicPlane[p] == 0) {
            TextAssistMovePlanes(p + 1, k - 1 - p, -1);
            const TextAttrRecord left = k - 2 >= 0 ? attr[k - 2] : TextAttrRecord{0x20, 0, 0, 0};
            attr[k - 1] = {left.Code, 0, left.Highlight, 0};
            Put(k - 1, display, ebcdic);
            TextAssistRowChanged(k - 1, start, end);
            TextAssistSetCursor(k);
            return;
        }
    }
    if (TextAssistShiftInsert(k, display, ebcdic))
        return TextAssistSetCursor(k + 1);
    if (TextAssist().Format.B[4])
        return TextAssistShowError(70);
    InsertIntoFullRow(k, display, ebcdic);
}
}  // namespace

// The insert, then the text behind K's tab aligned again on its stop.
void TextAssistInsert(int k, uint8_t display, uint8_t ebcdic) {
    const bool aligned = TextAssistTabContext(k).HasStop;
    InsertAt(k, display, ebcdic);
    int cursor = TextAssist().TextCursor;
    if (aligned && !Tn5250IsKeyboardLocked() && TextAssistAlignTabs(k, &cursor))
        TextAssistSetCursor(cursor);
}

namespace {
void Overwrite(int k, uint8_t display, uint8_t ebcdic) {
    TextAssistState& s = TextAssist();
    Tn5250Block& b = B();
    const bool prompt = s.Mode.PromptActive;
    if (!prompt && IsProtected(b.EbcdicPlane[k]))
        return TextAssistShowError(73);
    if (!prompt && b.EbcdicPlane[k] == 0x0C)
        return TextAssistInsert(k, display, ebcdic);
    const int row = RowOf(k);
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
    Put(k, display, ebcdic);
    TextAssistRowChanged(k, start, end);
    if (TextAssistInLeftArea(k)) {
        if (TextAssistInLeftArea(k + 1))
            return TextAssistSetCursor(k + 1);
        const int next = TextAssistNextTextRow(row, 1, false);
        return TextAssistSetCursor(next > 0 ? (next - 1) * Columns() : k);
    }
    TextAssistSetCursor(k + 1);
    if (prompt || s.RowRecords[row - 1].NonText)
        return;
    if (s.Format.B[3] && !TextAssistHasKind(row, 2) && k + 1 > end)
        return TextAssistSendRecord(k + 1, 0xDD);
    if (k != end)
        return;
    TextRowSave* save = TextAssistSaveRow(row);
    const bool shown = s.Mode.ErrorShown;
    const bool wrapped = save != nullptr && TextAssistWordWrap(row);
    if (!wrapped) {
        if (save != nullptr)
            TextAssistRestoreRow(*save, row);
        // A wrap that showed its own error (" 0076 ") keeps it: a second one would save the
        // error row as the bottom row Reset gives back.
        if (shown || !s.Mode.ErrorShown)
            TextAssistShowError(70);
        TextAssistSetCursor(k);
    }
    TextAssistFreeRowSave(save);
}
}  // namespace

void TextAssistTypeChar(uint8_t display, uint8_t ebcdic) {
    TextAssistState& s = TextAssist();
    const int k = s.TextCursor;
    const int row = RowOf(k);
    if (k < 0 || k >= s.Cells || row > TEXT_MAX_ROWS) {
        TextAssistShowError(72);
        return TextStatusUpdate();
    }
    const TextRowRecord& r = s.RowRecords[row - 1];
    const bool prompt = s.Mode.PromptActive, left = TextAssistInLeftArea(k);
    bool usable = (!r.NonText || prompt) && (!r.Fixed || left);
    if (usable && !r.NonText && !left)
        usable = k >= TextAssistRowStart(row) && k <= TextAssistRowEnd(row);
    if (usable && prompt)
        usable = row == s.Rows && k >= s.PromptStart && k < row * Columns() - 2;
    if (!usable) {
        TextAssistShowError(72);
        return TextStatusUpdate();
    }
    if (s.Mode.LocateMode && !r.NonText && !left && row != s.Rows && !prompt) {
        const int found = TextAssistLocate(ebcdic, k, 0, true);
        if (found >= 0)
            TextAssistSetCursor(found);
    } else if (left || prompt || !s.Mode.InsertMode) {
        Overwrite(k, display, ebcdic);
    } else {
        TextAssistInsert(k, display, ebcdic);
    }
    TextStatusUpdate();
}
