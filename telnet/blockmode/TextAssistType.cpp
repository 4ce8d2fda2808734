// Typing in text-assist mode: overwrite with its word wrap over the row below, insert with
// its shift, the growing to the left under right-aligned and point tabs, and the insert
// wrap into a row below with room. Opening a row is not here yet: a full row whose word
// finds no room below gets the answer of a wrap with no room.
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

// The last word of a row, taken back from its row end.
Word LastWord(int row) {
    const uint8_t* e = B().EbcdicPlane;
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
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
    if (p < start)
        return {end, end, true};
    return {p + 1, last, false};
}

// The word moved to dest on another row; its old positions emptied, the row closed.
void MoveWord(int row, const Word& w, int next, int dest) {
    TextAssistState& s = TextAssist();
    Tn5250Block& b = B();
    TextAttrRecord* attr = TextAssistAttrPlane();
    const int end = TextAssistRowEnd(row), nextStart = TextAssistRowStart(next);
    const int n = w.Length();
    const TextAttrRecord first = attr[w.Start];
    memmove(b.EbcdicPlane + dest, b.EbcdicPlane + w.Start, static_cast<size_t>(n));
    memmove(b.DisplayPlane + dest, b.DisplayPlane + w.Start, static_cast<size_t>(n));
    memmove(attr + dest, attr + w.Start, sizeof(TextAttrRecord) * static_cast<size_t>(n));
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
    for (int p = w.Start; p <= w.End; ++p) {
        b.EbcdicPlane[p] = 0;
        b.DisplayPlane[p] = ' ';
        attr[p] = {0, 0, 0, 0};
    }
    const int nextEnd = TextAssistRowEnd(next);
    TextAssistRowChanged(dest, nextStart, nextEnd);
    TextAssistCloseAttrRuns(next);
    TextAssistRepaintRange(nextStart, nextEnd - nextStart + 2);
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
    const Word w = LastWord(row);
    const int nextStart = TextAssistRowStart(next), nextEnd = TextAssistRowEnd(next);
    const int dest = TextAssistTextStart(next, nextStart);
    if (nextEnd - nextStart < w.Length() || dest + w.Length() > nextEnd + 1)
        return false;
    for (int p = dest; p < dest + w.Length(); ++p)
        if (IsProtected(e[p]) || e[p] == 0x0C)
            return false;   // a page end asks for the insert wrap, which is not built
    MoveWord(row, w, next, dest);
    return true;
}

}  // namespace

// The wrap at the end of a row: true when done. The insert wrap is not built yet and fails
// as if there were no room.
bool TextAssistWordWrap(int row) {
    TextAssistState& s = TextAssist();
    if (s.Format.B[4]) {
        const int next = TextAssistNextTextRow(row, 1, false);
        if (next > 0)
            TextAssistSetCursor(TextAssistRowStart(next));
        return true;
    }
    if (!MayWrap(row))
        return false;
    if (s.Mode.InsertMode && !s.Mode.PromptActive)
        return false;
    return OverwriteWrap(row);
}

namespace {
// The shifting insert at k: false when the row has no room for it.
bool ShiftInsert(int k, uint8_t display, uint8_t ebcdic) {
    Tn5250Block& b = B();
    TextAttrRecord* attr = TextAssistAttrPlane();
    const int row = RowOf(k);
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
    int empty = k;
    while (empty <= end - 1 && b.EbcdicPlane[empty] != 0)
        ++empty;
    if (empty > end - 1) {
        const uint8_t last = b.EbcdicPlane[end - 1];
        if (last != 0x03 && last != 0xCA)
            return false;
        empty = end;
    }
    const TextAttrRecord had = attr[k];
    TextAssistMovePlanes(k, empty - k, 1);
    attr[k] = {had.Code, 0, had.Highlight, 0};
    Put(k, display, ebcdic);
    TextAssistRepaintRange(k, empty - k + 1);
    TextAssistRowChanged(k, start, end);
    TextAssistSetCursor(k + 1);
    return true;
}

// The insert wrap into the row below, when that row takes the last word in front of its
// text. Opening a new row for it is not built yet.
bool JoinWrap(int row, Word* word, int* dest) {
    const TextAssistState& s = TextAssist();
    const uint8_t* e = B().EbcdicPlane;
    const TextRowRecord& r = s.RowRecords[row - 1];
    const int next = row + 1;
    if (!MayWrap(row) || r.NoJoin || (!TextAssistHasKind(row, 1) && !r.Shift1))
        return false;
    if (next > s.Rows || next > TEXT_MAX_ROWS)
        return false;
    const TextRowRecord& n = s.RowRecords[next - 1];
    const bool nextMargin = TextAssistHasKind(next, 1);
    if (n.NonText || n.Fixed || (!nextMargin && r.Shift1) || n.DescriptorId != r.DescriptorId)
        return false;
    const Word w = LastWord(row);
    if (w.Hyphen)
        return false;   // a row-long word waits for the row opened for it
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
    *word = w;
    *dest = nextText;
    return true;
}

}  // namespace

static void InsertAt(int k, uint8_t display, uint8_t ebcdic) {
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
    if (ShiftInsert(k, display, ebcdic))
        return;
    if (TextAssist().Format.B[4])
        return TextAssistShowError(70);
    // A full row: its last word goes to the row below first, then the character goes in.
    TextRowSave* saves[2] = {TextAssistSaveRow(row), TextAssistSaveRow(row + 1)};
    Word w{};
    int dest = -1;
    bool done = saves[0] != nullptr && saves[1] != nullptr && JoinWrap(row, &w, &dest);
    if (done)
        done = ShiftInsert(k >= w.Start ? dest + k - w.Start : k, display, ebcdic);
    if (!done) {
        for (int i = 0; i < 2; ++i)
            if (saves[i] != nullptr)
                TextAssistRestoreRow(*saves[i], row + i);
        TextAssistSetCursor(k);
        TextAssistShowError(70);
    }
    for (TextRowSave* save : saves)
        TextAssistFreeRowSave(save);
}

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
    const bool wrapped = save != nullptr && TextAssistWordWrap(row);
    if (!wrapped) {
        if (save != nullptr)
            TextAssistRestoreRow(*save, row);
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
