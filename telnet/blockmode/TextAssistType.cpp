// Typing in text-assist mode: overwrite, insert with its shift and the growing to the left
// under right-aligned and point tabs. Word wrap is not here yet: a typed character that
// needs it gets the answer of a wrap with no room.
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

// The wrap at the end of a row: true when done. Only the b4 form is built; every other
// wrap fails as if there were no room.
bool WordWrap(int row) {
    TextAssistState& s = TextAssist();
    if (s.Format.B[4]) {
        const int next = TextAssistNextTextRow(row, 1, false);
        if (next > 0)
            TextAssistSetCursor(TextAssistRowStart(next));
        return true;
    }
    return false;
}

void Insert(int k, uint8_t display, uint8_t ebcdic) {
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
    int empty = k;
    while (empty <= end - 1 && b.EbcdicPlane[empty] != 0)
        ++empty;
    if (empty > end - 1) {
        const uint8_t last = b.EbcdicPlane[end - 1];
        if (last != 0x03 && last != 0xCA) {
            // A full row: the wrap that would make room is not built, so it fails here.
            TextAssistShowError(70);
            return;
        }
        empty = end;
    }
    const TextAttrRecord had = attr[k];
    TextAssistMovePlanes(k, empty - k, 1);
    attr[k] = {had.Code, 0, had.Highlight, 0};
    Put(k, display, ebcdic);
    TextAssistRepaintRange(k, empty - k + 1);
    TextAssistRowChanged(k, start, end);
    TextAssistSetCursor(k + 1);
}

void Overwrite(int k, uint8_t display, uint8_t ebcdic) {
    TextAssistState& s = TextAssist();
    Tn5250Block& b = B();
    const bool prompt = s.Mode.PromptActive;
    if (!prompt && IsProtected(b.EbcdicPlane[k]))
        return TextAssistShowError(73);
    if (!prompt && b.EbcdicPlane[k] == 0x0C)
        return Insert(k, display, ebcdic);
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
    const bool wrapped = save != nullptr && WordWrap(row);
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
        Insert(k, display, ebcdic);
    }
    TextStatusUpdate();
}
