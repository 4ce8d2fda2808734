// The text-assist status rows: the message row (label, control name, half-line counter), the
// scale row (ruler with the margin and tab marks), the prompt-row message and the page
// boundary report. Drawn into the planes like text; no row is marked changed by them.
#include <string.h>

#include "telnet/engine/EmulatorTable.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Tn5250Emulator.h"

namespace {
// Keeps the status rows in step with the cursor: TextStatusUpdate runs the row painters, then the
// prompt-row message, then the page boundary check, and TextAssistTypeChar ends in it on each of
// its paths. What is shown is derived from the row the cursor is in, through that row's record and
// the descriptor it names. The name and label are built as EBCDIC and converted for display, while
// the scale and counter are built as display characters and converted to host codes. To avoid
// needless repaints, ScaleDescriptor, CounterShown and PromptMessage remember what was last shown,
// and the name and label are compared with the plane.
Tn5250Block& B() { return *Current5250Block; }

// "....:....1" and so on, the tens number right-aligned at the end of each group of ten.
struct Ruler {
    // Two zero bytes follow the ruler, so TextScaleRuler ends there as a C string; the eleven
    // marks behind them are reached by index only and have no terminator.
    char Text[TEXT_RULER_LENGTH + 2 + 11] = {};
    constexpr Ruler() {
        for (int i = 0; i < TEXT_RULER_LENGTH; ++i) {
            const int place = i % 10, tens = i / 10 + 1;
            Text[i] = place == 4 ? ':' : '.';
            // Index 9 gets '1' for column 10. At index 99 tens is 10, so this puts '0' there and
            // index 98 gets the '1'.
            if (place == 9)
                Text[i] = static_cast<char>('0' + tens % 10);
            if (place == 8 && tens >= 10)
                Text[i] = static_cast<char>('0' + tens / 10);
        }
        const char marks[] = "<>TRCDMNXv|";
        for (int k = 0; k < 11; ++k)
            Text[TEXT_RULER_LENGTH + 2 + k] = marks[k];
    }
};
constexpr Ruler kRuler;

int Columns() { return TextAssist().Columns; }
// Rows count from 1: with 80 columns, cursor 79 is in row 1 and cursor 80 in row 2. The zero test
// keeps the division from failing before a width is set.
int CursorRow() { return Columns() ? TextAssist().TextCursor / Columns() + 1 : 1; }
// Record indexes RowRecords without a check of its own, so a row has to pass here first.
bool ValidRow(int row) { return row >= 1 && row <= TextAssist().Rows && row <= TEXT_MAX_ROWS; }
int RowFirst(int row) { return (row - 1) * Columns(); }
const TextRowRecord& Record(int row) { return TextAssist().RowRecords[row - 1]; }

// The descriptor a row names, or null when the list has none of that identifier.
const uint8_t* DescriptorOf(int row) {
    const uint8_t id = Record(row).DescriptorId;
    const uint8_t* d = TextAssistFindRow(id);
    return d[0] >= 3 && d[2] == id ? d : nullptr;
}
// The length byte counts the three header bytes too: d[0] = 9 gives three pairs of column and
// kind. It is cut to what is left of the descriptor area, so a wrong length cannot lead the
// readers past it.
int PairCount(const uint8_t* d) {
    const int room = static_cast<int>(TextAssist().Descriptors + TEXT_DESCRIPTOR_AREA - d);
    const int length = d[0] < room ? d[0] : room;
    return (length - 3) / 2;
}

// EBCDIC bytes at a row position replaced when they differ, shown again.
void PutHost(int address, const uint8_t* bytes, int count) {
    uint8_t* plane = B().EbcdicPlane + address;
    if (memcmp(plane, bytes, static_cast<size_t>(count)) == 0)
        return;
    memcpy(plane, bytes, static_cast<size_t>(count));
    TextAssistToDisplay(address, count);
    TextAssistRepaintRange(address, count);
}

bool RowChanged(int row) { return ValidRow(row) && Record(row).Changed; }
}  // namespace

const char* const TextScaleRuler = kRuler.Text;

void TextStatusScale(int row) {
    TextAssistState& s = TextAssist();
    const int cursorRow = CursorRow();
    if (!ValidRow(row) || !ValidRow(cursorRow) || Record(cursorRow).NonText)
        return;
    const uint8_t* d = DescriptorOf(cursorRow);
    // The scale depends on the descriptor, so moving between rows that share one draws nothing. A
    // changed ScaleOrigin alone does not get past this test either.
    if (d == nullptr || d[2] == s.ScaleDescriptor)
        return;
    s.ScaleDescriptor = d[2];
    Tn5250Block& b = B();
    const int first = RowFirst(row), columns = Columns();
    const int start = s.Format.LeftColumns + 2 + (s.Format.B[0] && s.Format.B[1] ? 4 : 0);
    uint8_t* display = b.DisplayPlane + first;
    for (int c = 1; c <= columns; ++c) {
        // Column start shows the ruler from ScaleOrigin on. With start 2 and origin 0, column 2
        // takes index 0 and column 11 takes index 9, the '1'.
        const int at = s.ScaleOrigin + c - start;
        display[c - 1] = c < start ? 0 : at < TEXT_RULER_LENGTH ? static_cast<uint8_t>(kRuler.Text[at]) : ' ';
    }
    const int pairs = PairCount(d);
    for (int i = 0; i < pairs; ++i) {
        const int column = d[3 + 2 * i], kind = d[4 + 2 * i];
        // A closing pair of kind 12 holds the label number that TextStatusLabel reads, not a
        // column.
        if (kind == 12 && i == pairs - 1)
            break;
        if (kind < 1 || kind > 11 || column < 1 || column > columns)
            continue;
        if ((kind == 1 && (d[1] & 0x80)) || (kind == 2 && (d[1] & 0x40)))
            continue;
        // Kind 1 picks the first mark, '<', and kind 11 the last, '|'. When two pairs name the
        // same column, the later one stays.
        display[column - 1] = static_cast<uint8_t>(kRuler.Text[TEXT_RULER_LENGTH + 2 + kind - 1]);
    }
    if (s.Format.B[0]) {
        const int from = TextAssistRowStart(cursorRow) % columns, to = TextAssistRowEnd(cursorRow) % columns;
        for (int c = 0; c < columns; ++c)
            if (c < from || c > to)
                display[c] = 0;
    }
    TextAssistToHost(first, columns);
    TextAssistRepaintRange(first, columns);
}

void TextStatusMessage(int row) {
    TextAssistState& s = TextAssist();
    if (!ValidRow(row) || Columns() < 60 || s.TextCursor < 0 || s.TextCursor >= s.Cells)
        return;
    uint8_t name[20] = {};
    const uint8_t under = B().EbcdicPlane[s.TextCursor];
    const uint8_t* table = TextAssistHostTable(TEXT_CONTROL_NAMES, s.Format.B[8]);
    const int size = TextAssistHostTableSize(TEXT_CONTROL_NAMES);
    // An entry is its own length, the code, then the name, so length 7 carries five name bytes. A
    // length below 2 ends the walk, which also guarantees that it advances.
    for (int at = 0; at + 1 < size && table[at] >= 2; at += table[at]) {
        if (table[at + 1] == under) {
            int n = table[at] - 2;
            n = n < 20 ? n : 20;
            n = n < size - at - 2 ? n : size - at - 2;
            memcpy(name, table + at + 2, static_cast<size_t>(n));
            break;
        }
    }
    // With no match the name is still all zeros, which clears the previous one. The field takes
    // offsets 40 to 59, hence the 60 columns asked for above.
    PutHost(RowFirst(row) + 40, name, 20);
}

void TextStatusCounters(int row) {
    TextAssistState& s = TextAssist();
    const TextScreenFormat& f = s.Format;
    if (s.Mode.PromptActive || !ValidRow(row) || Columns() < 79 || !ValidRow(f.FirstTextRow))
        return;
    int sum = s.CounterBase;
    const int cursorRow = CursorRow();
    // Spacing is summed over the text rows above the cursor row, in half lines. With the cursor
    // outside the text rows the base stands alone.
    if (cursorRow >= f.FirstTextRow && cursorRow <= f.LastTextRow)
        for (int r = f.FirstTextRow; r < cursorRow && r <= TEXT_MAX_ROWS; ++r)
            if (!Record(r).NonText)
                sum += Record(r).Spacing;
    if (sum == s.CounterShown || Record(f.FirstTextRow).Spacing == 7)
        return;
    s.CounterShown = static_cast<uint16_t>(sum);
    char text[12];
    memset(text, ' ', sizeof text);
    const int lines = (sum / 2) % 100000;
    for (int i = 4, v = lines; i >= 0; --i, v /= 10)
        text[i] = static_cast<char>('0' + v % 10);
    const char* from = text + 1;
    // An odd sum gives one of the four cells to the half-line mark: 24 shows "12", and 25 shows
    // "12" and the mark.
    if (sum & 1) {
        const uint8_t* t = LiveSessions[CurrentSessionIndex & 7].Translation;
        text[5] = static_cast<char>(t != nullptr ? t[256 + 0xB8] : ' ');
        from = text + 2;
    }
    // Zeros are dropped only below 1000 lines; above that they are real digits, as in 1005. The
    // blanks behind the digits fill the cells that come free.
    if (text[0] == '0' && text[1] == '0')
        while (from < text + 4 && *from == '0')
            ++from;
    const int at = RowFirst(row) + 75;
    memcpy(B().DisplayPlane + at, from, 4);
    TextAssistToHost(at, 4);
    TextAssistRepaintRange(at, 4);
}

void TextStatusLabel(int row) {
    TextAssistState& s = TextAssist();
    const TextScreenFormat& f = s.Format;
    if (!ValidRow(row) || f.LabelColumn < 1 || f.LabelColumn + 3 > Columns())
        return;
    uint8_t label[4] = {0x40, 0x40, 0x40, 0x40};
    int from = CursorRow();
    if (from < f.FirstTextRow || from > f.LastTextRow)
        from = f.FirstTextRow;
    const uint8_t* d = ValidRow(from) ? DescriptorOf(from) : nullptr;
    const int pairs = d != nullptr ? PairCount(d) : 0;
    const int index = pairs > 0 && d[4 + 2 * (pairs - 1)] == 12 ? d[3 + 2 * (pairs - 1)] : 0;
    // The table may have been replaced by a shorter one since the descriptor was checked.
    const uint8_t* table = TextAssistHostTable(TEXT_LABELS, f.B[8]);
    const int size = TextAssistHostTableSize(TEXT_LABELS);
    // Labels are numbered from 1 and index 0 means none, which leaves the four EBCDIC blanks. A
    // zero length must stop the walk, or it would never advance.
    for (int at = 0, n = 1; index > 0 && at + 5 <= size && table[at] != 0; at += table[at], ++n) {
        if (n == index) {
            memcpy(label, table + at + 1, 4);
            break;
        }
    }
    PutHost(RowFirst(row) + f.LabelColumn - 1, label, 4);
}

// Reports changes near both ends of the text area: for rows 3 to 20, row 3 with 19 or 20, or row 4
// with 20, but not 4 with 19.
int TextStatusPageBoundary() {
    const TextScreenFormat& f = TextAssist().Format;
    const int first = f.FirstTextRow, last = f.LastTextRow;
    return (RowChanged(first) && (RowChanged(last) || RowChanged(last - 1))) ||
                   (RowChanged(first + 1) && RowChanged(last))
               ? 1
               : 0;
}

void TextStatusUpdate() {
    TextAssistState& s = TextAssist();
    if (Columns() == 0)
        return;
    const TextScreenFormat& f = s.Format;
    if (f.MessageRow != 0) {
        TextStatusMessage(f.MessageRow);
        TextStatusCounters(f.MessageRow);
        TextStatusLabel(f.MessageRow);
    }
    if (f.ScaleRow != 0)
        TextStatusScale(f.ScaleRow);
    const int row = CursorRow();
    const bool promptRow = ValidRow(row) && Record(row).PromptRow;
    // Without a definition of key 252 nothing is shown, so leaving must not clear the end
    // row; under b4 a cursor move is no refused command.
    if (promptRow && !s.PromptMessage && !f.B[4]) {
        // Set ahead of the call, so an update reached from inside it would not ask for the message
        // again.
        s.PromptMessage = 1;
        if (!TextAssistCommandKey(252, 0))
            s.PromptMessage = 0;
    } else if (!promptRow && s.PromptMessage) {
        s.PromptMessage = 0;
        if (ValidRow(f.EndRow)) {
            const int first = RowFirst(f.EndRow);
            memset(B().EbcdicPlane + first, 0, static_cast<size_t>(Columns()));
            TextAssistToDisplay(first, Columns());
            TextAssistRepaintRange(first, Columns());
        }
    }
    if (TextStatusPageBoundary())
        TextAssistSendRecord(s.TextCursor, 0xE2);
}
