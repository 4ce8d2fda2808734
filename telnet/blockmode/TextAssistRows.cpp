// Opening a row in text-assist mode by moving the rows below down or the rows above up,
// with its line-number key, and the line split at a carrier return.
#include <string.h>

#include "Tn5250Emulator.h"

namespace {
Tn5250Block& B() { return *Current5250Block; }
int Columns() { return TextAssist().Columns; }
int RowOf(int address) { return address / Columns() + 1; }
int RowFirst(int row) { return (row - 1) * Columns(); }
int RowCount() { return TextAssist().Rows < TEXT_MAX_ROWS ? TextAssist().Rows : TEXT_MAX_ROWS; }
TextRowRecord& Record(int row) { return TextAssist().RowRecords[row - 1]; }

// The part of a row that moves with its row: the whole row, or with b0 the span of the
// opening row from the row's start (rows moving up: 3 columns earlier with b1, 4 longer
// with b2), kept within the row.
struct RowPart {
    int From, Count;   // the column offset and the number of positions
};
RowPart MovedPart(int row, int span, bool up) {
    const TextScreenFormat& f = TextAssist().Format;
    if (!f.B[0])
        return {0, Columns()};
    int from = TextAssistRowStart(row) - RowFirst(row);
    int count = span;
    if (up && f.B[1])
        from -= 3;
    if (up && f.B[2])
        count += 4;
    if (from < 0) {
        count += from;
        from = 0;
    }
    if (from + count > Columns())
        count = Columns() - from;
    return {from, count < 0 ? 0 : count};
}

void ClearPart(int row, const RowPart& part) {
    if (part.Count == Columns())
        return TextAssistClearRow(row);
    Tn5250Block& b = B();
    const int at = RowFirst(row) + part.From;
    const size_t n = static_cast<size_t>(part.Count);
    memset(b.EbcdicPlane + at, 0, n);
    memset(b.DisplayPlane + at, ' ', n);
    memset(TextAssistAttrPlane() + at, 0, sizeof(TextAttrRecord) * n);
}

// A row's content and record moved to the row next to it (step 1 down, -1 up).
void MoveRow(int row, int step, int span) {
    const RowPart part = MovedPart(row, span, step < 0);
    TextAssistMovePlanes(RowFirst(row) + part.From, part.Count, step * Columns());
    Record(row + step) = Record(row);
    Record(row + step).RowNumber = static_cast<uint16_t>(row + step);
}

bool IsTextRow(int row) { return !Record(row).NonText && !Record(row).Fixed; }

// Keys carry the whole line number, so lines past 255 keep theirs.
long KeyOf(const TextRowRecord& r) { return static_cast<long>(r.LineNumber) * 256 + r.Inserted; }
void SetKey(TextRowRecord& r, long key) {
    r.LineNumber = static_cast<uint16_t>(key / 256);
    r.Inserted = static_cast<uint8_t>(key % 256);
}

// The run of rows with the row before's line number, the new row counted in it, spread over
// the inserted marks after the run's first row.
void RenumberRun(int before, int added) {
    const uint16_t line = Record(before).LineNumber;
    Record(added).LineNumber = line;
    auto inRun = [&](int row) { return !Record(row).NonText && Record(row).LineNumber == line; };
    int first = before < added ? before : added;
    while (first > 1 && inRun(first - 1))
        --first;
    int last = before > added ? before : added;
    while (last < RowCount() && inRun(last + 1))
        ++last;
    // From the first row's own mark, so a run that starts at an inserted row stays in order.
    const int mark = Record(first).Inserted;
    const int step = (255 - mark) / (last - first + 2);
    for (int row = first + 1; row <= last; ++row)
        Record(row).Inserted = static_cast<uint8_t>(mark + (row - first) * step);
}

// The new row's key, between the row before it and the next text row after it.
void ChooseKey(int before, int added) {
    int next = 0;
    for (int row = added + 1; row <= TextAssist().Format.LastTextRow && row <= RowCount(); ++row) {
        if (IsTextRow(row)) {
            next = row;
            break;
        }
    }
    const long key = KeyOf(Record(before));
    if (next == 0 && Record(before).Inserted < 255)
        return SetKey(Record(added), key + 1);
    if (next != 0) {
        const long mean = (key + KeyOf(Record(next))) / 2;
        if (mean != key)
            return SetKey(Record(added), mean);
    }
    // No key lies between: the line's rows share out the marks again.
    RenumberRun(before, added);
}
}  // namespace

int TextAssistOpenRow(int row) {
    TextAssistState& s = TextAssist();
    const TextScreenFormat& f = s.Format;
    const int first = f.FirstTextRow, last = f.LastTextRow < RowCount() ? f.LastTextRow : RowCount();
    if (row < first || row > last || first < 1) {
        TextAssistShowError(76);
        return 0;
    }
    const int span = TextAssistRowEnd(row) - TextAssistRowStart(row) + 1;
    const int offset = TextAssistRequiredTabOffset(row);
    const int cursorRow = s.TextCursor / Columns() + 1;
    int before, added;
    if (!Record(last).Changed && row < last) {
        for (int r = last - 1; r > row; --r)
            MoveRow(r, 1, span);
        before = row;
        added = row + 1;
        if (cursorRow > row && cursorRow < last)
            TextAssistSetCursor(s.TextCursor + Columns());
    } else if (!Record(first).Changed && row > first) {
        s.CounterBase = static_cast<uint16_t>(s.CounterBase + Record(first).Spacing);
        for (int r = first + 1; r <= row; ++r)
            MoveRow(r, -1, span);
        before = row - 1;
        added = row;
        if (cursorRow > first && cursorRow <= row)
            TextAssistSetCursor(s.TextCursor - Columns());
    } else {
        TextAssistShowError(76);
        return 0;
    }
    ClearPart(added, MovedPart(added, span, added == row));
    // The new row goes on with the text of the row before: its descriptor and flags, not
    // those of the row that was moved out of its place.
    TextRowRecord& r = Record(added);
    const TextRowRecord& previous = Record(before);
    const uint16_t line = r.LineNumber;
    const uint8_t inserted = r.Inserted;
    r = previous;
    r.RowNumber = static_cast<uint16_t>(added);
    r.LineNumber = line;
    r.Inserted = inserted;
    r.Clear = r.Changed = r.ChangedInMargins = r.AttrContinues = 0;
    // The indent for the required tabs only while it leaves the text start in the row.
    const int start = TextAssistRowStart(added), end = TextAssistRowEnd(added);
    int shift = previous.Shift0 + previous.Shift1;
    if (start + shift + offset <= end)
        shift += offset;
    r.Shift0 = static_cast<uint8_t>(shift > 255 ? 255 : shift);
    r.Shift1 = 0;
    ChooseKey(before, added);
    const int top = added > row ? row + 1 : first, bottom = added > row ? last : row;
    TextAssistRepaintRange(RowFirst(top), (bottom - top + 1) * Columns());
    return added;
}

bool TextAssistFitsNewRow(int length) {
    const TextAssistState& s = TextAssist();
    const int k = s.TextCursor;
    if (k < 0 || k >= s.Cells || RowOf(k) > RowCount())
        return false;
    const int row = RowOf(k);
    const int columns = Columns();
    const int end = TextAssistRowEnd(row) % columns;
    const int text = TextAssistTextStart(row, TextAssistRowStart(row)) % columns;
    const int indented = text + TextAssistRequiredTabOffset(row);
    const int room = indented > end ? end - text : end - indented;
    const uint8_t c = B().EbcdicPlane[k];
    const bool closing = s.Format.B[0] && (c == 0x03 || c == s.ReturnCode) && TextAssistTabContext(k).HasStop;
    return room >= length + (closing ? 1 : 0);
}

void TextAssistSplitLine(uint8_t code) {
    TextAssistState& s = TextAssist();
    Tn5250Block& b = B();
    const int k = s.TextCursor;
    int row = RowOf(k);
    if (k < 0 || k >= s.Cells || row > RowCount())
        return TextAssistShowError(72);
    const TextScreenFormat& f = s.Format;
    const TextRowRecord& r = Record(row);
    const uint8_t flags = TextAssistFindRow(r.DescriptorId)[1];
    const bool required = code != 0x03;
    // Without both margins, or where the host keeps the line ends, the host splits.
    if (!TextAssistHasKind(row, 1) || !TextAssistHasKind(row, 2) || ((flags & 0x40) && f.B[0]) || (flags & 0x80) ||
        (r.NoWrap && !f.B[0]))
        return TextAssistSendRecord(k, required ? 0xEF : 0xEE);
    const int end = TextAssistRowEnd(row);
    int last = end;
    while (last >= k && b.EbcdicPlane[last] == 0)
        --last;
    const int length = last >= k ? last - k + 1 : 0;
    bool guarded = false;
    for (int p = RowFirst(row); p < RowFirst(row) + Columns(); ++p)
        guarded = guarded || b.EbcdicPlane[p] == 0x07;
    if (guarded || !TextAssistFitsNewRow(length))
        return TextAssistShowError(70);
    const uint8_t c = b.EbcdicPlane[k];
    if ((c == 0x1C || c == 0x1A || c == 0xFC) && !s.Mode.InsertMode)
        return TextAssistShowError(73);
    const int added = TextAssistOpenRow(row);
    if (added == 0)
        return;
    int at = k;
    if (added == row) {
        --row;
        at -= Columns();
    }
    if (required)
        Record(added).Shift0 = 0;
    const int dest = TextAssistTextStart(added, TextAssistRowStart(added));
    TextAssistMoveText(row, at, length, added, dest);
    b.EbcdicPlane[at] = code;
    TextAssistToDisplay(at, 1);
    if (at + 1 < s.Cells && RowOf(at + 1) == row) {
        b.EbcdicPlane[at + 1] = 0;
        b.DisplayPlane[at + 1] = ' ';
    }
    TextAssistRepaintRange(at, 2);
    TextAssistFillGap(at);
    const int start = TextAssistRowStart(row);
    TextAssistRowChanged(at, start, TextAssistRowEnd(row));
    TextAssistCloseAttrRuns(row);
    int cursor = dest;
    TextAssistAlignTabs(start, &cursor);
    TextAssistAlignTabs(dest, &cursor);
    TextAssistSetCursor(cursor);
    if (added != f.EndRow)
        TextAssistCloseRow(added);
}
