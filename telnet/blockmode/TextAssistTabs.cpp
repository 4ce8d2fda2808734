// Tabs in text-assist mode: inserting a tab code and aligning the text behind each tab on
// its stop, with the word wrap when a row has no room left for the move.
#include "Tn5250Emulator.h"

namespace {
Tn5250Block& B() { return *Current5250Block; }
int Columns() { return TextAssist().Columns; }
int RowOf(int address) { return address / Columns() + 1; }
bool IsTabCode(uint8_t c) { return c == 0x05 || c == 0x02; }
bool ValidRow(int row) { return row >= 1 && row <= TextAssist().Rows && row <= TEXT_MAX_ROWS; }

// Codes that close the text behind a tab, so a right-aligned point falls on them.
bool IsClosingCode(uint8_t c) {
    return c == 0x03 || c == TextAssist().ReturnCode || c == 0x0C || IsTabCode(c);
}

// Where the text of a tab goes on its stop: the point that lands on the stop.
int AlignmentPoint(uint8_t tabCode, int kind, int start, int end) {
    const uint8_t* e = B().EbcdicPlane;
    const int afterEnd = IsClosingCode(e[end]) ? end : end + 1;
    if (tabCode == 0x02)
        return start;
    switch (kind) {
    case 4: return afterEnd;
    case 5: return start + (end - start + (IsClosingCode(e[end]) ? 0 : 1)) / 2;
    case 6:
    case 7:
    case 8: {
        const uint8_t point = kind == 6 ? 0x4B : kind == 7 ? 0x6B : 0x7A;
        for (int p = start; p <= end; ++p)
            if (e[p] == point)
                return p;
        return afterEnd;
    }
    default: return start;   // 3, and 9 whose alignment is undefined
    }
}

// The first tab of the walk from a: its position (T - 1 for a region continued from the row
// above) and code, or false when the row has none.
bool FirstTab(int a, int row, int start, int end, int* at, uint8_t* code) {
    const TextAssistState& s = TextAssist();
    const uint8_t* e = B().EbcdicPlane;
    int from = a;
    if (IsTabCode(e[a]))
        from = a - 1;
    else if (a - 1 >= start && IsTabCode(e[a - 1]))
        from = a - 2;
    for (int p = from; p >= start; --p) {
        if (IsTabCode(e[p])) {
            *at = p;
            *code = e[p];
            return true;
        }
    }
    const TextRowRecord& r = s.RowRecords[row - 1];
    if ((r.LeftContinued1 || r.LeftContinued2) && !TextAssistHasKind(row, 1)) {
        *at = TextAssistTextStart(row, start) - 1;
        *code = r.LeftContinued1 ? 0x02 : 0x05;
        return true;
    }
    for (int p = from + 1 > start ? from + 1 : start; p <= end; ++p) {
        if (IsTabCode(e[p])) {
            *at = p;
            *code = e[p];
            return true;
        }
    }
    return false;
}

// A cursor in the moved block goes with it; one in the room it moved over goes behind it.
int FollowRight(int cursor, int from, int to, int by) {
    if (cursor >= from && cursor <= to)
        return cursor + by;
    if (cursor > to && cursor <= to + by)
        return to + by + 1;
    return cursor;
}

void MarkMoved(int start, int end, bool moved) {
    if (!moved)
        return;
    TextAssistRowChanged(start, start, end);
    TextAssistRepaintRange(start, end - start + 2);
}

// No room for the move: the row's word wrap. A failure shows 70 with the row as it was,
// or hands a row without margins or shift to the host; an AID the wrap sent keeps the row.
void WrapForRoom(int row, int* cursor) {
    TextAssistState& s = TextAssist();
    static int depth = 0;
    TextRowSave* save = depth > TEXT_MAX_ROWS ? nullptr : TextAssistSaveRow(row);
    if (save == nullptr)
        return TextAssistShowError(70);
    s.TextCursor = static_cast<int16_t>(*cursor);
    const bool wrapped = TextAssistWordWrap(row);
    *cursor = s.TextCursor;
    const TextRowRecord& r = s.RowRecords[row - 1];
    if (wrapped) {
        ++depth;
        TextAssistAlignTabs(*cursor, cursor);
        --depth;
    } else if (s.Mode.ErrorShown) {
        TextAssistRestoreRow(*save, row);
    } else if (!Tn5250IsKeyboardLocked()) {
        if (*cursor > row * Columns() - 2 && s.Format.B[3] && !r.NoWrap && !TextAssistHasKind(row, 1) && !r.Shift1) {
            TextAssistSendRecord(*cursor, 0xD7);
        } else {
            TextAssistRestoreRow(*save, row);
            TextAssistShowError(70);
        }
    }
    TextAssistFreeRowSave(save);
}
}  // namespace

void TextAssistEmptyRange(int from, int to) {
    Tn5250Block& b = B();
    TextAttrRecord* attr = TextAssistAttrPlane();
    if (from < 0)
        from = 0;
    for (int p = from; p <= to && p < TextAssist().Cells; ++p) {
        b.EbcdicPlane[p] = 0;
        b.DisplayPlane[p] = ' ';
        attr[p] = {0, 0, 0, 0};
    }
}

bool TextAssistAlignTabs(int a, int* cursor) {
    TextAssistState& s = TextAssist();
    if (a < 0 || a >= s.Cells || !ValidRow(RowOf(a)))
        return false;
    const int row = RowOf(a);
    if (s.RowRecords[row - 1].NonText)
        return false;
    int own = s.TextCursor;
    if (cursor == nullptr)
        cursor = &own;
    Tn5250Block& b = B();
    const uint8_t* e = b.EbcdicPlane;
    const int start = TextAssistRowStart(row), end = TextAssistRowEnd(row);
    int tab = -1;
    uint8_t code = 0;
    if (!FirstTab(a, row, start, end, &tab, &code))
        return false;
    bool moved = false;
    // Each pass aligns one tab's text; a text that ends on a tab code hands on to it.
    for (int passes = 0; passes < Columns(); ++passes) {
        int first = tab + 1;
        while (first <= end && e[first] == 0)
            ++first;
        if (first > end)
            break;
        int kind = 0;
        const int stop = TextAssistNextTabStop(tab, end, &kind);
        if (stop < 0)
            break;
        int last = -1;
        for (int p = tab + 1; p <= end; ++p) {
            if (IsTabCode(e[p])) {
                last = p;
                break;
            }
        }
        if (last < 0) {
            last = end - 1;
            while (last >= first && e[last] == 0)
                --last;
        }
        if (last < first)
            break;
        const int point = AlignmentPoint(code, kind, first, last);
        if (point < stop) {
            int difference = stop - point;
            while (difference > 0) {
                int blockEnd = last;
                while (blockEnd <= end && e[blockEnd] != 0)
                    ++blockEnd;
                int room = 0;
                if (blockEnd > end) {
                    // Full to the row end: one position over a closing carrier return or hyphen.
                    blockEnd = end;
                    if (e[end - 1] == 0x03 || e[end - 1] == 0xCA)
                        room = 1;
                } else {
                    while (blockEnd + room <= end && (e[blockEnd + room] == 0 || e[blockEnd + room] == 0x03))
                        ++room;
                }
                if (room > difference)
                    room = difference;
                if (room == 0) {
                    // The moves so far are reported; the wrap marks what it changes itself.
                    MarkMoved(start, end, moved);
                    WrapForRoom(row, cursor);
                    return true;
                }
                TextAssistMovePlanes(first, blockEnd - first, room);
                TextAssistEmptyRange(first, first + room - 1);
                *cursor = FollowRight(*cursor, first, blockEnd - 1, room);
                first += room;
                last += room;
                difference -= room;
                moved = true;
            }
        } else if (point > stop) {
            int by = point - stop;
            if (by > first - tab - 1)
                by = first - tab - 1;
            if (by > 0) {
                TextAssistMovePlanes(first, last - first + 1, -by);
                TextAssistEmptyRange(last - by + 1, last);
                const bool behind = *cursor == last + 1 && (e[last + 1] == 0 || IsTabCode(e[last - by]));
                if ((*cursor >= first && *cursor <= last) || behind)
                    *cursor -= by;
                first -= by;
                last -= by;
                moved = true;
            }
        }
        if (!IsTabCode(e[last]) || last <= tab)
            break;
        tab = last;
        code = e[last];
    }
    MarkMoved(start, end, moved);
    return moved;
}

void TextAssistInsertTab(uint8_t code) {
    TextAssistState& s = TextAssist();
    Tn5250Block& b = B();
    const uint8_t* e = b.EbcdicPlane;
    const int k = s.TextCursor, row = RowOf(k);
    if (code == 0x02 && s.Format.B[0])
        return TextAssistShowError(77);
    if (k < 0 || k >= s.Cells || !ValidRow(row))
        return;
    const int end = TextAssistRowEnd(row);
    if (!s.Mode.InsertMode && e[k] != 0x0C) {
        if (code == 0x05)
            return TextAssistTypeChar(' ', code);
        const int stop = TextAssistNextTabStop(k, end, nullptr);
        if (stop >= 0)
            TextAssistSetCursor(stop);
        return;
    }
    // A full row takes no tab.
    if (!TextAssistShiftInsert(k, ' ', code))
        return;
    int cursor = k + 1;
    bool filledAfter = false;
    for (int p = k + 1; p <= end && !filledAfter; ++p)
        filledAfter = e[p] != 0;
    const uint8_t aid = code == 0x05 ? 0xDF : 0xD8;
    if (s.Format.B[3] && !TextAssistHasKind(row, 2)) {
        // Past the last stop of a row without right margin the host goes on.
        bool handOn = !filledAfter && TextAssistNextTabStop(k, end, nullptr) < 0;
        if (!handOn) {
            TextAssistAlignTabs(k, &cursor);
            handOn = e[end] != 0 && TextAssistNextTabStop(end - 1, end, nullptr) == end;
        }
        TextAssistSetCursor(cursor);
        if (handOn && !Tn5250IsKeyboardLocked())
            TextAssistSendRecord(cursor, aid);
        return;
    }
    if (!TextAssistAlignTabs(k, &cursor) && RowOf(cursor) == row && !filledAfter) {
        const int stop = TextAssistNextTabStop(k, end, nullptr);
        if (stop >= 0)
            cursor = stop;
    }
    TextAssistSetCursor(cursor);
}
