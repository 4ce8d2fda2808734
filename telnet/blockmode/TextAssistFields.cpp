// The text-assist structured fields of class 0xD9: the host tables, the read request,
// pending marks, the text screen format, row descriptors, the text rows themselves, the
// required carrier return and the key bitmaps.
#include <string.h>

#include "telnet/engine/EmulatorTable.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Tn5250Emulator.h"

namespace {
Tn5250Block& B() { return *Current5250Block; }

// A handler reports failure by storing one of these through its sense pointer. A nonzero value
// ends the loop in TextAssistWsf, so the structures behind a refused one are not run.
enum : uint32_t {
    SENSE_TEXT_LENGTH = 0x10050110,
    SENSE_TEXT_TYPE = 0x10050111,
    SENSE_TEXT_VALUE = 0x10050112,
    SENSE_TEXT_NOT_NOW = 0x1005011C,
};

// Each handler is given the structure and its length, which lies within the command.
using Handler = void (*)(const uint8_t* s, int length, uint32_t* sense);

// Stores SENSE_TEXT_NOT_NOW itself when it returns false, so a caller has nothing left to do but
// return.
bool NeedsTextMode(uint32_t* sense) {
    if (TextAssistIsActive())
        return true;
    *sense = SENSE_TEXT_NOT_NOW;
    return false;
}

// Returns false whatever the code, so that WriteRowData can set the sense and fail in a single
// return statement.
bool Refuse(uint32_t* sense, uint32_t code) {
    *sense = code;
    return false;
}

// Structures 0x30, 0x31, 0x39 and 0x3A: one host table kind each.
struct TableRule {
    // MaxLength counts the whole structure with its five leading bytes; MinItem and MaxItem are
    // limits for an item's own length byte, which counts itself.
    int Kind, MaxLength, MinItem, MaxItem;
    int MaxItems;   // bytes of items the slot takes before its end byte
};

// Accepts keys 1 to 24 and 251 to 255 with functions 1 to 7, where function 7 goes with key 252 or
// 253 alone. Reading item[2] relies on LoadTable having checked the length first: the command-key
// rule has a MinItem of 3.
bool CommandKeyItemIsGood(const uint8_t* item) {
    const int key = item[1], function = item[2];
    if (!(key >= 1 && key <= 24) && !(key >= 251 && key <= 255))
        return false;
    return function >= 1 && function <= 7 && (function != 7 || key == 252 || key == 253);
}

// Checks the complete item list before copying it into one of the two slots of its kind. Items lie
// back to back, each led by its length byte, and a zero byte ends the list.
void LoadTable(const TableRule& rule, const uint8_t* s, int length, uint32_t* sense) {
    if (length < 5 || length > rule.MaxLength) {
        *sense = SENSE_TEXT_LENGTH;
        return;
    }
    TextAssistState& state = TextAssist();
    const uint8_t id = s[4];
    // Tested before a slot is derived, because this id stands for no table and applies to the kind
    // as a whole.
    if (id == TEXT_NO_TABLE) {
        TextAssistClearTables(rule.Kind);
        return;
    }
    // The top bit of the id picks the slot: 0x05 goes to slot 0 and 0x85 to slot 1. Format.B[8]
    // later picks the slot that is read.
    const int slot = id & 0x80 ? 1 : 0;
    if (state.TableIds[rule.Kind][slot] == id)
        return;   // the host resent a table we hold
    uint8_t* table = TextAssistHostTable(rule.Kind, slot);
    // A walk over a table stops at a zero length byte, so from here until the copy below the slot
    // reads as empty.
    table[0] = 0;
    const uint8_t* items = s + 5;
    const int size = length - 5;
    for (int at = 0; at < size;) {
        const int n = items[at];
        // MinItem is at least 2, so a zero length byte is refused and the walk is sure to advance.
        // The last test keeps room for the end byte: with labels of 5 bytes and MaxItems 63, the
        // twelfth ends at 60 and a thirteenth would reach 65.
        if (n < rule.MinItem || n > rule.MaxItem || n > size - at || at + n > rule.MaxItems) {
            *sense = SENSE_TEXT_LENGTH;
            return;
        }
        if (rule.Kind == TEXT_COMMAND_KEYS && !CommandKeyItemIsGood(items + at)) {
            *sense = SENSE_TEXT_VALUE;
            return;
        }
        at += n;
    }
    // Recorded after the whole list has passed, since a later structure with the same id is
    // skipped on the strength of this entry.
    state.TableIds[rule.Kind][slot] = id;
    memcpy(table, items, static_cast<size_t>(size));
    // The loop held size to MaxItems, so the end byte still fits. An empty list gives a table that
    // starts with its end byte.
    table[size] = 0;
}

void Sf30(const uint8_t* s, int length, uint32_t* sense) {
    LoadTable({TEXT_CONTROL_NAMES, 516, 2, 22, 511}, s, length, sense);
}
void Sf31(const uint8_t* s, int length, uint32_t* sense) {
    // An item has a length, a key and a function byte before its text, so the maximum of 82 leaves
    // 79 bytes of text, which is what TextAssistCommandKey has room for.
    LoadTable({TEXT_COMMAND_KEYS, 388, 3, 82, 383}, s, length, sense);
}
void Sf39(const uint8_t* s, int length, uint32_t* sense) {
    LoadTable({TEXT_ERROR_MESSAGES, 772, 3, 83, 767}, s, length, sense);
}
// A label slot holds twelve labels and its end byte.
void Sf3A(const uint8_t* s, int length, uint32_t* sense) { LoadTable({TEXT_LABELS, 85, 5, 5, 63}, s, length, sense); }

// Marks a read as pending. If AidPending is set, the read is answered at once with LastAid and the
// present text cursor instead of waiting for another key.
void Sf32(const uint8_t* s, int length, uint32_t* sense) {
    if (!NeedsTextMode(sense))
        return;
    if (length != 8) {
        *sense = SENSE_TEXT_LENGTH;
        return;
    }
    if (s[4] != 0x00 || s[5] != 0x80 || s[6] != 0x00 || s[7] != 0x00) {
        *sense = SENSE_TEXT_VALUE;
        return;
    }
    TextAssistState& state = TextAssist();
    TextAssistSetReadPending(1);
    // The flag is dropped before the send, so this held AID answers one read and not the next one
    // too.
    if (state.Mode.AidPending) {
        state.Mode.AidPending = 0;
        TextAssistSendRecord(state.TextCursor, state.LastAid);
    }
}

// Sets the modes and pending operations that the key functions consult, and optionally the
// position of a mark. The operations are gathered in a local and reach state.Pending at the very
// end, after the position has been checked.
void Sf33(const uint8_t* s, int length, uint32_t* sense) {
    if (!NeedsTextMode(sense))
        return;
    if (length != 7 && length != 14) {
        *sense = SENSE_TEXT_LENGTH;
        return;
    }
    if (s[4] != 0) {
        *sense = SENSE_TEXT_VALUE;
        return;
    }
    TextAssistState& state = TextAssist();
    TextModeFlags& mode = state.Mode;
    const uint8_t b5 = s[5], b6 = s[6];
    TextAssistSetInsertMode(b5 & 0x80);
    mode.LocateMode = b5 & 0x40 ? 1 : 0;
    TextPendingOps ops;
    memset(&ops, 0, sizeof ops);
    // Bits 0x20 down to 0x01 become Op[0] to Op[5]; a b5 of 0x28, for example, sets Op[0] and
    // Op[2].
    for (int i = 0; i < 6; ++i)
        ops.Op[i] = b5 & (0x20 >> i) ? 1 : 0;
    // Apart from 0x80, a set bit needs 0x02 beside it, and 0x01 may not join 0x02. So 0x00, 0x80
    // and 0x22 pass, while 0x20, 0x01 and 0x03 are refused.
    if (((b6 & 0x7F) != 0 && !(b6 & 0x02)) || (b6 & 0x03) == 0x03) {
        *sense = SENSE_TEXT_VALUE;
        return;
    }
    ops.MarkPending = b6 & 0x80 ? 1 : 0;
    // These bits can switch a flag on but not off: a clear bit leaves the flag as it was. The mark
    // flags are taken back below when locate mode is off.
    if (b6 & 0x40) mode.MarkFn3 = 1;
    if (b6 & 0x20) mode.MarkFn5 = 1;
    if (b6 & 0x10) mode.MarkFn4 = 1;
    if (b6 & 0x08) mode.PromptActive = 1;
    if (b6 & 0x04) mode.ErrorShown = 1;
    // A mark in progress exists only within locate mode, as StartMark sets both together.
    if (!mode.LocateMode)
        mode.MarkFn3 = mode.MarkFn5 = mode.MarkFn4 = 0;
    if (length == 14) {
        const int row = s[11], column = s[13];
        // The row must be one that a 0x36 has written as text, because a 0x34 sets NonText in all
        // row records. The range tests come first, so the index into RowRecords is valid.
        const bool rowGood = s[10] == 0 && row >= 1 && row <= state.Rows && row <= TEXT_MAX_ROWS &&
                             !state.RowRecords[row - 1].NonText;
        const bool columnGood = s[12] == 0 && column >= state.Format.LeftColumns && column <= state.Columns;
        if (!rowGood || !columnGood) {
            *sense = SENSE_TEXT_VALUE;
            return;
        }
        // These three bytes are what RemoveMark puts back: the attribute code, the EBCDIC byte,
        // and a zero if the next position's code was carried there by the mark.
        memcpy(ops.MarkSaved, s + 7, 3);
        ops.MarkRow = static_cast<uint16_t>(row);
        ops.MarkColumn = static_cast<uint16_t>(column);
    }
    // In the 7-byte form MarkRow and MarkColumn stay 0, and RemoveMark then changes nothing.
    state.Pending = ops;
}

// Starts text mode, so it does not ask for it to be active. The new format is built and checked in
// a local before any state is written, and a refused structure therefore leaves the old format and
// screen in place.
void Sf34(const uint8_t* s, int length, uint32_t* sense) {
    // Lengths 8 and 10 are absent because the bytes at 7 and 8, and those at 9 and 10, come in
    // pairs.
    if (length != 7 && length != 9 && length != 11 && length != 12 && length != 13 && length != 14) {
        *sense = SENSE_TEXT_LENGTH;
        return;
    }
    Tn5250Block& b = B();
    TextAssistState& state = TextAssist();
    TextScreenFormat f;
    memset(&f, 0, sizeof f);
    const uint8_t b5 = s[5], b6 = s[6];
    for (int i = 0; i < 6; ++i)
        f.B[i] = b5 & (0x80 >> i) ? 1 : 0;
    f.B[6] = b6 & 0x80 ? 1 : 0;
    f.B[7] = b6 & 0x20 ? 1 : 0;
    f.B[8] = b6 & 0x10 ? 1 : 0;
    f.Level = b6 & 0x0F;
    // B[6] must be set along with 0x40 or 0x20 of b6. B[0] and B[4] exclude each other, B[1] and
    // B[2] each need B[0], and those two exclude each other as well.
    const bool flagsRefused = !f.B[6] || !(b6 & 0x60) || s[4] != 0 || (f.B[0] && f.B[4]) ||
                              ((f.B[1] || f.B[2]) && !f.B[0]) || (f.B[1] && f.B[2]);
    if (flagsRefused) {
        *sense = SENSE_TEXT_VALUE;
        return;
    }
    const int rows = state.Rows, columns = state.Columns;
    // On 24 rows the defaults are 21 text rows from row 3, with message and scale rows 1 and 2
    // above them, or 23 text rows from row 1 when B[7] is set. In both cases row 24 is left out of
    // the text.
    const int defaultCount = f.B[7] ? rows - 1 : rows - 3;
    const int defaultFirst = f.B[7] ? 1 : 3;
    f.TextRowCount = static_cast<uint16_t>(defaultCount);
    f.FirstTextRow = static_cast<uint16_t>(defaultFirst);
    f.MessageRow = f.B[7] ? 0 : 1;
    f.ScaleRow = f.B[7] ? 0 : 2;
    f.LeftColumns = 0;
    f.LabelColumn = 15;
    // Each longer form adds a field, and a field is looked at only while the ones before it were
    // good.
    bool good = true;
    if (length >= 9) {
        good = s[7] == 0 && s[8] >= 5 && s[8] <= defaultCount;
        f.TextRowCount = s[8];
    }
    // Status rows beyond the screen would be drawn past the planes.
    if (good && length >= 11 && f.Level >= 9) {
        // Below level 9 these two bytes are ignored even when present, and the defaults stand.
        good = s[9] <= rows && s[10] <= rows;
        f.MessageRow = s[9];
        f.ScaleRow = s[10];
    }
    if (good && length >= 12) {
        good = s[11] <= columns - 5 && (s[11] == 0 || !f.B[4]);
        f.LeftColumns = s[11];
    }
    if (good && length >= 13) {
        good = s[12] >= 1 && s[12] <= columns - 4;
        f.LabelColumn = s[12];
    }
    if (good && length >= 14) {
        // Keeps the screen's last row free of text: on 24 rows, 21 text rows may start at row 3
        // (21 + 3 = 24, the last of them row 23) but not at row 4.
        good = s[13] >= defaultFirst && f.TextRowCount + s[13] <= rows;
        f.FirstTextRow = s[13];
    }
    if (!good) {
        *sense = SENSE_TEXT_VALUE;
        return;
    }
    f.LastTextRow = static_cast<uint16_t>(f.TextRowCount + f.FirstTextRow - 1);
    // The row where ShowInEndRow puts a command key's text: directly below the text under B[7],
    // otherwise the last row of the screen.
    f.EndRow = static_cast<uint16_t>(f.B[7] ? f.TextRowCount + f.FirstTextRow : rows);
    memset(state.KeyBitmap24, 0, sizeof state.KeyBitmap24);
    memset(state.KeyBitmap8, 0, sizeof state.KeyBitmap8);
    state.Mode.TextActive = 1;
    Tn5250EnterTextMode();
    state.HostCursor = 0;
    TextAttrRecord* attr = TextAssistAttrPlane();
    attr[0] = {0x20, 1, 0, 0};
    // With B[5] set, the planes, the display and the cursor survive the change of format.
    if (!f.B[5]) {
        memset(b.EbcdicPlane, 0, state.Cells);
        for (int p = 1; p < state.Cells; ++p)
            attr[p] = {0x20, 0, 0, 0};
        memset(b.DisplayPlane, ' ', state.Cells);
        Tn5250ClearScreen();
        state.TextCursor = 0;
        Tn5250PlaceCaret(0);
    }
    // The host releases this lock with control bit 0x08 of a 0x36, normally once the rows are
    // written.
    Tn5250SetKeyboardLock(1);
    state.ScaleOrigin = 0;
    memset(state.Descriptors, 0, sizeof state.Descriptors);
    memset(state.RowRecords, 0, sizeof state.RowRecords);
    // No row counts as text until a 0x36 stores a record for it. The loop runs over the whole
    // array and not just the rows of this screen.
    for (int r = 0; r < TEXT_MAX_ROWS; ++r) {
        state.RowRecords[r].RowNumber = static_cast<uint16_t>(r + 1);
        state.RowRecords[r].NonText = 1;
    }
    state.Format = f;
}

// Steps from label to label by their length bytes in the slot that the format chose. An empty
// table gives 0.
int LabelCount() {
    const TextAssistState& state = TextAssist();
    const uint8_t* table = TextAssistHostTable(TEXT_LABELS, state.Format.B[8]);
    int count = 0;
    for (int at = 0; at < TextAssistHostTableSize(TEXT_LABELS) && table[at] != 0; at += table[at])
        ++count;
    return count;
}

// One descriptor of a 0x35 against the format: the sense it earns, 0 when good.
uint32_t CheckDescriptor(const uint8_t* d, int remaining) {
    const TextAssistState& state = TextAssist();
    const int length = d[0];
    if (length < 3 || length > remaining)
        return SENSE_TEXT_LENGTH;
    if (d[1] & 0x1F)
        return SENSE_TEXT_VALUE;
    uint8_t low = static_cast<uint8_t>(state.Format.LeftColumns + 3);
    uint8_t high = static_cast<uint8_t>(state.Columns - 2);
    bool stop = false, right = false, secondary = false, label = false, previousTab = false;
    for (int i = 3; i + 1 < length; i += 2) {
        const int column = d[i], kind = d[i + 1];
        // Under B[4] a descriptor may hold kinds 1 and 2 only.
        if (kind == 0 || kind > 12 || (kind > 2 && state.Format.B[4]))
            return SENSE_TEXT_VALUE;
        // Captures low and high by reference, so it tests against the bounds as each case has just
        // adjusted them.
        auto within = [&] { return column >= low && column <= high; };
        const bool tab = kind >= 3 && kind <= 9;
        switch (kind) {
        // The left margin must come before tab stops and the right margin. It may lie one column
        // further left than the other kinds, hence the decrement before the test.
        case 1:
            if (stop || right)
                return SENSE_TEXT_VALUE;
            --low;
            stop = true;
            if (!within())
                return SENSE_TEXT_VALUE;
            low = static_cast<uint8_t>(column + 1);
            break;
        case 2:
            if (right)
                return SENSE_TEXT_VALUE;
            right = true;
            ++high;
            if (!within())
                return SENSE_TEXT_VALUE;
            high = static_cast<uint8_t>(column + 1);
            break;
        case 10:
            if (right)
                return SENSE_TEXT_VALUE;
            stop = true;
            if (!within())
                return SENSE_TEXT_VALUE;
            low = static_cast<uint8_t>(column + 1);
            break;
        // Allowed once, and checked against its own limits instead of within(). It sets low back
        // to its column, so the pairs after it are measured from there.
        case 11:
            if (secondary || label || (stop && column < low))
                return SENSE_TEXT_VALUE;
            if (column < state.Format.LeftColumns + 2 || column > state.Columns)
                return SENSE_TEXT_VALUE;
            secondary = true;
            low = static_cast<uint8_t>(column);
            break;
        // Here the column byte is a label number, checked against the loaded label table. Setting
        // both flags makes it the last pair, since the other cases refuse once right or label is
        // set.
        case 12:
            if (label || column > LabelCount())
                return SENSE_TEXT_VALUE;
            right = label = true;
            break;
        default:   // tab stops
            if (right)
                return SENSE_TEXT_VALUE;
            if (!stop) {
                stop = true;
                --low;
            } else {
                // Two tab stops in a row need a free column between them: after one at 10, low is
                // 11 and rises to 12, so 11 is refused and 12 is good.
                if (previousTab)
                    ++low;
                // A tab stop one past the normal limit takes the place of the right margin, and so
                // closes the list to further stops.
                if (column == high + 1) {
                    right = true;
                    high = static_cast<uint8_t>(column);
                }
            }
            if (!within())
                return SENSE_TEXT_VALUE;
            low = static_cast<uint8_t>(column + 1);
            break;
        }
        previousTab = tab;
    }
    return 0;
}

// Replaces the descriptors and the scale origin. The old descriptors are cleared before the new
// ones are checked, so after a refusal at that point none are in force.
void Sf35(const uint8_t* s, int length, uint32_t* sense) {
    if (!NeedsTextMode(sense))
        return;
    if (length < 8 || length > 8 + TEXT_DESCRIPTOR_AREA - 1) {
        *sense = SENSE_TEXT_LENGTH;
        return;
    }
    if (s[4] != 0 || s[5] != 0) {
        *sense = SENSE_TEXT_VALUE;
        return;
    }
    TextAssistState& state = TextAssist();
    // The cast wraps a negative result: with 80 columns and no left area it is -79, stored as 177,
    // so origins 178 to 255 need B[0].
    const uint8_t limit = static_cast<uint8_t>(state.Format.LeftColumns - state.Columns + 1);
    if (s[7] > limit && !state.Format.B[0]) {
        *sense = SENSE_TEXT_VALUE;
        return;
    }
    memset(state.Descriptors, 0, sizeof state.Descriptors);
    state.ScaleOrigin = s[7];
    const int size = length - 8;
    // CheckDescriptor has refused lengths under 3 or beyond the remaining bytes, so this step
    // moves forward and ends exactly at size.
    for (int at = 0; at < size; at += s[8 + at]) {
        if ((*sense = CheckDescriptor(s + 8 + at, size - at)) != 0)
            return;
    }
    if (size > 0) {
        memcpy(state.Descriptors, s + 8, static_cast<size_t>(size));
        state.ScaleDescriptor = 0;
    }
}

// Decides where a word ends for HighlightStart: nulls, EBCDIC spaces (0x40), the listed controls
// and the current ReturnCode are not part of one.
bool IsTextCharacter(uint8_t c) {
    return c != 0x00 && c != 0x40 && c != 0x05 && c != 0x02 && c != 0x03 && c != TextAssist().ReturnCode &&
           c != 0x0C && c != 0x1E && c != 0x1A;
}

// 0x1D: a highlight start at p, carried back over the word before it.
void HighlightStart(int p) {
    Tn5250Block& b = B();
    TextAttrRecord* attr = TextAssistAttrPlane();
    attr[p].Highlight = 0x100;
    attr[p].HighlightPresent = 1;
    // Walks back to the first byte that is no text character and starts the word's highlight just
    // after it. Highlights met on the way get the same bits. The walk is bounded by the start of
    // the screen, not of the row.
    for (int q = p - 1; q >= 0; --q) {
        if (!IsTextCharacter(b.EbcdicPlane[q])) {
            attr[q + 1].HighlightPresent = 1;
            attr[q + 1].Highlight |= 0x104;
            break;
        }
        if (attr[q].HighlightPresent)
            attr[q].Highlight |= 0x104;
    }
}

// Changes the planes without painting; Sf36 repaints once after its last row. The row must already
// have passed RowIsAccepted.
void ClearRow(int row) {
    Tn5250Block& b = B();
    const TextAssistState& state = TextAssist();
    const int start = (row - 1) * state.Columns;
    memset(b.EbcdicPlane + start, 0, state.Columns);
    memset(b.DisplayPlane + start, ' ', state.Columns);
    TextAttrRecord* attr = TextAssistAttrPlane();
    for (int p = start; p < start + state.Columns; ++p)
        attr[p] = {0x20, 0, 0, 0};
}

// A row's data from its first position: false with *sense set on a bad escape.
bool WriteRowData(int row, const uint8_t* d, int n, uint32_t* sense) {
    Tn5250Block& b = B();
    const TextAssistState& state = TextAssist();
    TextAttrRecord* attr = TextAssistAttrPlane();
    const uint8_t* inbound = LiveSessions[CurrentSessionIndex & 7].Translation;
    int p = (row - 1) * state.Columns;
    const int end = row * state.Columns;
    // Data beyond the row's last column is dropped without an error, so a long row cannot spill
    // into the next.
    for (int i = 0; i < n && p < end; ++i) {
        const uint8_t c = d[i];
        if (c == 0x10) {
            if (n - i < 3)
                return Refuse(sense, SENSE_TEXT_LENGTH);
            const uint8_t kind = d[i + 1], value = d[i + 2];
            if (kind == 0x01) {
                // Brings the host's value into the range of stored codes: 0x84 becomes 0x24, the
                // code that the underscore key uses.
                attr[p].Code = static_cast<uint8_t>(value - 0x60);
                attr[p].CodePresent = 1;
            } else if (kind == 0x02 && (value == 0x81 || value == 0x82 || value == 0x84 || value == 0x00)) {
                // 0x84 and 0x00 are what our own Save reply writes for 0x100 and 0x104.
                attr[p].Highlight = value == 0x84 ? 0x100 : value == 0x00 ? 0x104 : 0x100 | (value & 0x7F);
                attr[p].HighlightPresent = 1;
            } else {
                return Refuse(sense, SENSE_TEXT_VALUE);
            }
            // Together with the loop's own step this passes the three bytes of the escape. The
            // position p stays, as an escape takes up no column.
            i += 2;
            continue;
        }
        if (c == 0x1D) {
            HighlightStart(p);
            continue;
        }
        b.EbcdicPlane[p] = c;
        // A byte in this range is an attribute code that occupies a column and shows as a blank. A
        // code set by an escape at the same position takes precedence.
        if (c >= 0x20 && c <= 0x3F) {
            if (!attr[p].CodePresent) {
                attr[p].Code = c;
                attr[p].CodePresent = 1;
            }
            b.DisplayPlane[p] = ' ';
        } else {
            // The second half of the translation table goes from EBCDIC to display bytes; KeyData
            // uses the first half for the other direction.
            b.DisplayPlane[p] = inbound != nullptr ? inbound[256 + c] : 0;
        }
        ++p;
    }
    return true;
}

bool RowIsAccepted(const TextRowRecord& r, int row) {
    const TextScreenFormat& f = TextAssist().Format;
    if (row < 1 || row > TextAssist().Rows || row > TEXT_MAX_ROWS)
        return false;
    // Outside the text range a row must be flagged NonText, or be Fixed and below row 2.
    return (row >= f.FirstTextRow && row <= f.LastTextRow) || r.NonText || (r.Fixed && row > 2);
}

// The pair of LineNumber and Inserted must be unique among the text rows. An inserted line may
// share its number with a line that is not inserted.
bool LineKeysRepeat() {
    const TextAssistState& state = TextAssist();
    const int rows = state.Rows < TEXT_MAX_ROWS ? state.Rows : TEXT_MAX_ROWS;
    for (int i = 0; i < rows; ++i) {
        const TextRowRecord& a = state.RowRecords[i];
        if (a.NonText)
            continue;
        for (int j = i + 1; j < rows; ++j) {
            const TextRowRecord& c = state.RowRecords[j];
            if (!c.NonText && c.LineNumber == a.LineNumber && c.Inserted == a.Inserted)
                return true;
        }
    }
    return false;
}

// Writes rows, then places the cursor and may unlock the keyboard. Each row record is stored after
// its data went in cleanly, and the cursor and unlock steps are skipped once a sense is set.
void Sf36(const uint8_t* s, int length, uint32_t* sense) {
    // The cursor bytes are whole or absent.
    if (length < 8 || (length > 8 && length < 12)) {
        *sense = SENSE_TEXT_LENGTH;
        return;
    }
    if (s[4] != 0 || !(s[5] & 0x80) || (s[5] & 0x07) || (s[6] & ~0x20)) {
        *sense = SENSE_TEXT_VALUE;
        return;
    }
    if (!NeedsTextMode(sense))
        return;
    TextAssistState& state = TextAssist();
    if (s[6] & 0x20)
        Tn5250SetKeyboardLock(1);
    const uint8_t control = s[7];
    // Without cursor bytes the last host cursor is used again. With them, row 2 and column 5 on 80
    // columns give 1 * 80 + 4 = 84.
    int target = state.HostCursor;
    if (length >= 12) {
        const int row = s[9], column = s[11];
        if (s[8] != 0 || s[10] != 0 || row < 1 || row > state.Rows || column < 1 || column > state.Columns) {
            *sense = SENSE_TEXT_VALUE;
            return;
        }
        target = (row - 1) * state.Columns + column - 1;
    }
    bool written = false;
    for (int at = 12; at < length;) {
        const uint8_t* h = s + at;
        // Fewer than two bytes left count as length 0, which the next test refuses. A part has 15
        // bytes of header before its data, so an accepted part moves the loop on.
        const int partLength = length - at >= 2 ? h[0] << 8 | h[1] : 0;
        if (partLength <= 14 || partLength > length - at) {
            *sense = SENSE_TEXT_LENGTH;
            return;
        }
        TextRowRecord scratch;
        TextAssistUnpackRow(h, &scratch);
        const int row = scratch.RowNumber;
        if (!RowIsAccepted(scratch, row)) {
            *sense = SENSE_TEXT_VALUE;
            return;
        }
        // Host data for the screen's last row overwrites the prompt shown there, so the prompt
        // ends.
        if (row == state.Rows)
            state.Mode.PromptActive = 0;
        if (scratch.Clear)
            ClearRow(row);
        written = true;
        // Leaves the loop instead of the function, so that the repaint at the end still shows what
        // has reached the planes.
        if (!WriteRowData(row, h + 15, partLength - 15, sense))
            break;
        state.RowRecords[row - 1] = scratch;
        at += partLength;
    }
    // Checked after all rows are in place, because a host that moves lines about may repeat a key
    // between one row and the next.
    if (*sense == 0 && LineKeysRepeat())
        *sense = SENSE_TEXT_VALUE;
    if (*sense == 0 && (control & 0x80))
        *sense = SENSE_TEXT_VALUE;
    if (*sense == 0) {
        const bool locked = Tn5250IsKeyboardLocked() != 0;
        const bool onLastRow = target / state.Columns + 1 == state.Rows;
        // With a prompt open, a target on the last row moves just the cursor and keeps HostCursor,
        // the place to which Reset returns. Another target updates HostCursor and leaves the
        // cursor in the prompt.
        if (state.Mode.PromptActive && onLastRow) {
            if (locked && !(control & 0x40))
                TextAssistSetCursor(target);
        } else {
            state.HostCursor = static_cast<uint16_t>(target);
            if (!state.Mode.PromptActive && locked && !(control & 0x40))
                TextAssistSetCursor(target);
        }
        // Comes after the cursor has been placed, as the cursor moves above depend on the lock
        // state read earlier. A held AID is dropped with the lock.
        if ((control & 0x08) && Tn5250IsKeyboardLocked()) {
            Tn5250SetKeyboardLock(0);
            state.Mode.AidPending = 0;
            TextStatusUpdate();
        }
        state.HalfLine = s[5] & 0x40 ? 1 : 0;
        const int first = state.Format.FirstTextRow;
        const int line = first >= 1 && first <= TEXT_MAX_ROWS ? state.RowRecords[first - 1].LineNumber : 0;
        state.CounterBase = static_cast<uint16_t>(2 * line + state.HalfLine);
    }
    if (written)
        TextAssistRepaintRange(0, state.Cells);
}

void Sf37(const uint8_t* s, int length, uint32_t* sense) {
    if (!NeedsTextMode(sense))
        return;
    if (length != 7 && length != 9) {
        *sense = SENSE_TEXT_LENGTH;
        return;
    }
    if (s[4] != 0 || s[5] != 0 || s[6] != 0) {
        *sense = SENSE_TEXT_VALUE;
        return;
    }
    if (length == 9) {
        // The limits keep ReturnCode apart from the controls 0x02, 0x03, 0x05, 0x0C, 0x1A and
        // 0x1E, which IsTextCharacter and the keys test for. The 7-byte form leaves the present
        // code unchanged.
        if (s[7] != 1 || !(s[8] == 0x06 || s[8] == 0x1F || s[8] > 0x40)) {
            *sense = SENSE_TEXT_VALUE;
            return;
        }
        TextAssist().ReturnCode = s[8];
    }
}

// Tied to Format.B[4] and not to text mode as such. The maximum length of 17 is the 7 leading
// bytes plus one item of each size, 4 and 6 bytes.
void Sf3B(const uint8_t* s, int length, uint32_t* sense) {
    TextAssistState& state = TextAssist();
    if (!state.Format.B[4]) {
        *sense = SENSE_TEXT_NOT_NOW;
        return;
    }
    if (length < 7 || length > 17) {
        *sense = SENSE_TEXT_LENGTH;
        return;
    }
    if (s[4] != 0 || s[5] != 0 || s[6] != 0) {
        *sense = SENSE_TEXT_VALUE;
        return;
    }
    for (int at = 7; at < length;) {
        const uint8_t* item = s + at;
        const int left = length - at;
        if (left < 2) {
            *sense = SENSE_TEXT_LENGTH;
            return;
        }
        const uint8_t flags = item[1];
        // Exactly one of the two top bits must be set: 0x80 announces 2 bitmap bytes, 0x40
        // announces 4.
        if ((flags & 0xC0) == 0xC0 || !(flags & 0xC0)) {
            *sense = SENSE_TEXT_VALUE;
            return;
        }
        const int want = flags & 0x80 ? 2 : 4;
        // The item's length byte counts the bitmap alone, so the whole item is two bytes longer. A
        // repeated item overwrites the earlier bitmap.
        if (item[0] != want || want + 2 > left) {
            *sense = SENSE_TEXT_LENGTH;
            return;
        }
        memcpy(flags & 0x80 ? state.KeyBitmap8 : state.KeyBitmap24, item + 2, static_cast<size_t>(want));
        at += want + 2;
    }
}

// A null result, as for 0x38, makes TextAssistWsf answer with SENSE_TEXT_TYPE.
Handler HandlerOf(uint8_t type) {
    switch (type) {
    case 0x30: return Sf30;
    case 0x31: return Sf31;
    case 0x32: return Sf32;
    case 0x33: return Sf33;
    case 0x34: return Sf34;
    case 0x35: return Sf35;
    case 0x36: return Sf36;
    case 0x37: return Sf37;
    case 0x39: return Sf39;
    case 0x3A: return Sf3A;
    case 0x3B: return Sf3B;
    default: return nullptr;
    }
}
}  // namespace

// Runs the structures in order until one sets a sense, and returns the address of that one, or end
// when all were accepted. Structures that ran before a refusal keep their effect.
const uint8_t* TextAssistWsf(const uint8_t* p, const uint8_t* end, uint32_t* sense) {
    *sense = 0;
    const uint8_t* s = p + 2;
    while (s < end && *sense == 0) {
        // A structure cut short by the command's end is never read past it.
        if (end - s < 4) {
            *sense = SENSE_COMMAND;
            break;
        }
        // The length is big-endian and counts its own two bytes.
        const int length = s[0] << 8 | s[1];
        if (length > end - s) {
            *sense = SENSE_COMMAND;
            break;
        }
        if (Handler handler = HandlerOf(s[3]))
            handler(s, length, sense);
        else
            *sense = SENSE_TEXT_TYPE;
        // The handlers refuse lengths below 5, so a structure that passes moves s forward and a
        // zero length cannot stall the loop.
        if (*sense == 0)
            s += length;
    }
    return *sense ? s : end;
}
