// Backspace in text-assist mode: the position before the cursor deleted in the prompt, the
// left area and the text, and at the text start the last position of the row above.
#include "Tn5250Emulator.h"

namespace {
Tn5250Block& B() { return *Current5250Block; }
int Columns() { return TextAssist().Columns; }
int RowOf(int address) { return address / Columns() + 1; }
int RowFirst(int row) { return (row - 1) * Columns(); }
bool ValidRow(int row) { return row >= 1 && row <= TextAssist().Rows && row <= TEXT_MAX_ROWS; }
bool IsUndeletable(uint8_t c) { return c == 0x1C || c == 0x07 || c == 0xFC; }

// The positions from..to moved left by `by`; the `by` positions behind them emptied.
void CloseUp(int from, int to, int by) {
    TextAssistMovePlanes(from, to - from + 1, -by);
    TextAssistEmptyRange(to - by + 1, to);
}

// The last filled position of from..to, or -1.
int LastFilled(int from, int to) {
    const uint8_t* e = B().EbcdicPlane;
    for (int p = to; p >= from; --p)
        if (e[p] != 0)
            return p;
    return -1;
}

// The last position of a text row's left area (before its row start); -1 without one.
int LeftAreaLast(int row) {
    if (!ValidRow(row) || TextAssist().RowRecords[row - 1].NonText || !TextAssistHasKind(row, 1))
        return -1;
    const int first = RowFirst(row);
    int n = TextAssistRowStart(row) - first;
    if (n > TextAssist().Format.LeftColumns)
        n = TextAssist().Format.LeftColumns;
    return n > 0 ? first + n - 1 : -1;
}

// The deletion done: the row reported, its runs opened again, the cursor on the position.
void Deleted(int p, int cursor) {
    const int row = RowOf(p);
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
    TextAssistRowChanged(p, start, end);
    TextAssistReopenAttrRuns(row);
    const int last = RowFirst(row) + Columns() - 1;
    TextAssistRepaintRange(p, last - p + 1);
    TextAssistSetCursor(cursor);
}

// The last filled position of the left area of the nearest text row above that has one.
int LeftAreaAbove(int row) {
    for (int r = row - 1; r >= 1; --r) {
        const int last = LeftAreaLast(r);
        const int p = last < 0 ? -1 : LastFilled(RowFirst(r), last);
        if (p >= 0)
            return p;
    }
    return -1;
}

// The last filled position between row start and row end of the nearest text row above.
int TextAbove(int row) {
    const TextAssistState& s = TextAssist();
    for (int r = row - 1; r >= 1; --r) {
        if (s.RowRecords[r - 1].NonText || s.RowRecords[r - 1].Fixed)
            continue;
        const int p = LastFilled(TextAssistRowStart(r), TextAssistRowEnd(r));
        if (p >= 0)
            return p;
    }
    return -1;
}
}  // namespace

bool TextAssistControlClass(uint8_t c) {
    switch (c) {
    case 0x07: case 0x0B: case 0x0D: case 0x17: case 0x18: case 0x19: case 0x1A: case 0x1C: return true;
    default: return false;
    }
}

void TextAssistReopenAttrRuns(int row) {
    if (!ValidRow(row))
        return;
    TextRowRecord& r = TextAssist().RowRecords[row - 1];
    if (!r.AttrContinues)
        return;
    TextAttrRecord* attr = TextAssistAttrPlane();
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
    for (int p = end + 1 < TextAssist().Cells ? end + 1 : end; p >= start; --p) {
        if (attr[p].CodePresent && attr[p].Code == 0x20) {
            attr[p].CodePresent = 0;
            r.AttrContinues = 0;
            return;
        }
    }
}

void TextAssistBackspace() {
    TextAssistState& s = TextAssist();
    const uint8_t* e = B().EbcdicPlane;
    const int k = s.TextCursor, row = RowOf(k);
    const bool prompt = s.Mode.PromptActive;
    if (s.Mode.LocateMode && !prompt)
        return TextAssistShowError(77);
    if (k < 0 || k >= s.Cells || !ValidRow(row))
        return TextAssistShowError(72);
    const TextRowRecord& r = s.RowRecords[row - 1];
    const bool left = TextAssistInLeftArea(k);
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
    if ((r.NonText && !prompt) || (r.Fixed && !left) || (k < start && !left) || k > end)
        return TextAssistShowError(72);
    if (prompt) {
        if (k <= s.PromptStart)
            return TextAssistShowError(72);
        CloseUp(k, end - 1, 1);
        return Deleted(k - 1, k - 1);
    }
    if (left) {
        const int p = k % Columns() != 0 ? k - 1 : LeftAreaAbove(row);
        if (p < 0)
            return TextAssistShowError(72);
        if (IsUndeletable(e[p]))
            return TextAssistShowError(73);
        CloseUp(p + 1, LeftAreaLast(RowOf(p)), 1);
        return Deleted(p, p);
    }
    if (k == TextAssistTextStart(row, start)) {
        const int p = TextAbove(row);
        if (p < 0)
            return TextAssistShowError(72);
        if (IsUndeletable(e[p]))
            return TextAssistShowError(73);
        CloseUp(p + 1, p + 1, 1);
        return Deleted(p, p);
    }
    const int p = LastFilled(start, k - 1);
    if (p < 0) {
        if (!TextAssistHasKind(row, 1))
            return TextAssistShowError(72);
        CloseUp(k, end - 1, k - start);
        return Deleted(start, start);
    }
    if (IsUndeletable(e[p]))
        return TextAssistShowError(73);
    if (!s.Mode.InsertMode) {
        CloseUp(k, end - 1, k - p);
        return Deleted(p, p);
    }
    // Insert mode moves only the text behind the cursor, up to its tab when it has one.
    int to = -1;
    if (TextAssistTabContext(k).HasStop)
        for (int q = k; q <= end && to < 0; ++q)
            if (e[q] == 0x05 || e[q] == 0x02)
                to = q;
    if (to < 0)
        to = LastFilled(k, end);
    if (to < k)
        to = k;
    CloseUp(k, to, k - p);
    int cursor = p;
    TextAssistAlignTabs(p, &cursor);
    Deleted(p, cursor);
}
