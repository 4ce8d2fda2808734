// Text-assist state: its reset to the built-in defaults, the row model (descriptors, row
// start and end, tab stops) and the plane translation and repaint in the text colours.
#include <string.h>

#include "telnet/engine/EmulatorTable.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Tn5250Emulator.h"

namespace {
// Keeps the text-assist state of the current block and answers questions about rows from it. A
// row's record names a descriptor, whose column and kind pairs give the margins and tab stops, so
// both the screen size and the descriptors must be in place first. Text moves between the display
// and EBCDIC planes through the session's translation table, and a repaint then carries attributes
// from cell to cell before drawing. Row records are packed into and unpacked from the 15-byte
// header through one shared bit table.
Tn5250Block& B() { return *Current5250Block; }

const uint16_t kTextAttrMap[32] = {
    0x01, 0x11, 0x02, 0x12, 0x21, 0x31, 0x22, 0x32, 0x03, 0x13, 0x43, 0x53, 0x23, 0x33, 0x63, 0x08,
    0x84, 0x94, 0x85, 0x95, 0xA4, 0xB4, 0xA5, 0x08, 0x06, 0x16, 0x07, 0x17, 0x26, 0x36, 0x27, 0x08,
};

// The six built-in descriptors: length, flags, identifier, then (column, kind) pairs.
const uint8_t kDefaultDescriptors[] = {
    7,  0, 1, 2, 1, 70, 2,
    7,  0, 2, 2, 1, 50, 2,
    13, 0, 3, 2, 1, 12, 10, 20, 3, 40, 5, 65, 2,
    15, 0, 4, 2, 1, 16, 3,  20, 3, 25, 3, 30, 3, 59, 2,
    11, 0, 5, 7, 3, 12, 3,  16, 3, 20, 3,
    15, 0, 6, 10, 1, 7, 3,  12, 3, 16, 3, 20, 3, 70, 2,
    0,
};

// Null for a row outside the record table; the callers then use default margins or report no
// pairs.
const TextRowRecord* Row(int row) {
    return row >= 1 && row <= TEXT_MAX_ROWS ? &TextAssist().RowRecords[row - 1] : nullptr;
}

// The pairs of a row's descriptor: their count, and a pointer to the first.
int PairsOf(int row, const uint8_t** pairs) {
    const TextRowRecord* r = Row(row);
    if (r == nullptr)
        return 0;
    const uint8_t* d = TextAssistFindRow(r->DescriptorId);
    const uint8_t* areaEnd = TextAssist().Descriptors + TEXT_DESCRIPTOR_AREA;
    // A length under 3 has no room for pairs, and one that runs past the area is cut to it. When 0
    // is returned for either the row or the length, *pairs is not set, so callers must test the
    // count first. A length of 7 gives (7 - 3) / 2 = 2 pairs.
    int length = d[0];
    if (length < 3)
        return 0;
    if (length > areaEnd - d)
        length = static_cast<int>(areaEnd - d);
    *pairs = d + 3;
    return (length - 3) / 2;
}

// Row and column count from 1, the address from 0: row 3, column 2 at 80 columns is 161.
int RowAddress(int row, int column) { return (row - 1) * TextAssist().Columns + column - 1; }
}  // namespace

TextAssistState& TextAssist() { return B().TextAssist; }

// The block stores this plane as bytes; seen as records, it has one per screen position and shares
// its index with the other planes.
TextAttrRecord* TextAssistAttrPlane() { return reinterpret_cast<TextAttrRecord*>(B().TextPlane); }

uint8_t* TextAssistHostTable(int kind, int slot) {
    TextAssistState& s = TextAssist();
    // The slot is forced to 0 or 1, and a kind not listed gets the labels table, so the result is
    // never null.
    slot &= 1;
    switch (kind) {
    case TEXT_CONTROL_NAMES: return s.ControlNames[slot];
    case TEXT_COMMAND_KEYS: return s.CommandKeys[slot];
    case TEXT_ERROR_MESSAGES: return s.ErrorMessages[slot];
    default: return s.Labels[slot];
    }
}

int TextAssistHostTableSize(int kind) {
    static const int kSizes[4] = {512, 384, 768, 64};
    return kSizes[kind & 3];
}

void TextAssistSetInsertMode(int flag) {
    TextAssist().Mode.InsertMode = flag ? 1 : 0;
    Tn5250ShowInsertIndicator(flag != 0);
}

// The pending read and the invite change together, so a read should be started or ended through
// here and not by setting the flag alone.
void TextAssistSetReadPending(int flag) {
    TextAssist().Mode.ReadPending = flag ? 1 : 0;
    Tn5250SetInvite(flag);
}

void TextAssistClearTables(int kind) {
    for (int slot = 0; slot < 2; ++slot) {
        TextAssist().TableIds[kind & 3][slot] = TEXT_NO_TABLE;
        // Emptied by its first byte alone; the bytes behind it keep their old values.
        TextAssistHostTable(kind, slot)[0] = 0;
    }
}

void TextAssistLeave() {
    TextAssist().Mode.TextActive = 0;
    Tn5250LeaveTextMode();
}

// Restores the defaults but leaves Rows, Columns, Cells and the text cursor as they were. Of the
// row records only the first is rewritten.
void TextAssistReset() {
    TextAssistState& s = TextAssist();
    s.ReturnCode = 0x06;
    s.PromptStart = 0;
    s.HalfLine = 0;
    s.MarkPlaced = s.Fn5Completion = s.ZeroFlag = 0;
    s.PromptMessage = 0;
    s.CounterShown = s.CounterBase = 0;
    s.HostCursor = 0;
    memset(s.TableIds, TEXT_NO_TABLE, sizeof s.TableIds);
    s.Mode = TextModeFlags{};
    s.Mode.InsertMode = 1;
    memset(&s.Format, 0, sizeof s.Format);
    s.Format.B[3] = s.Format.B[6] = 1;
    s.Format.Level = 6;
    // These rows belong together: 21 text rows from row 3 end at row 23, and row 24 is the end
    // row.
    s.Format.TextRowCount = 21;
    s.Format.MessageRow = 1;
    s.Format.ScaleRow = 2;
    s.Format.LeftColumns = 3;
    s.Format.LabelColumn = 0;
    s.Format.FirstTextRow = 3;
    s.Format.LastTextRow = 23;
    s.Format.EndRow = 24;
    s.Pending = TextPendingOps{};
    TextRowRecord& first = s.RowRecords[0];
    memset(&first, 0, sizeof first);
    first.NonText = first.FlagH = first.AttrContinues = 1;
    first.RowNumber = first.LineNumber = 1;
    s.ScaleOrigin = 0;
    // Cleared first so that zeros follow the built-in descriptors, and a walk over the lengths
    // ends there.
    memset(s.Descriptors, 0, sizeof s.Descriptors);
    memcpy(s.Descriptors, kDefaultDescriptors, sizeof kDefaultDescriptors);
}

// The planes are always the block's own; a pointer into the movable block would not
// survive its next lock.
void TextAssistSetPlanes(uint8_t*, uint8_t*) {}

void TextAssistSetSize(int rows, int columns) {
    TextAssistState& s = TextAssist();
    s.Rows = static_cast<uint16_t>(rows);
    s.Columns = static_cast<uint16_t>(columns);
    // The limit for cursor moves and for clipping plane ranges, 1920 for 24 by 80. It has to
    // follow any change of rows or columns.
    s.Cells = static_cast<uint16_t>(rows * columns);
}

int TextAssistIsActive() { return TextAssist().Mode.TextActive; }

// Steps from descriptor to descriptor by their lengths. Read as signed, a length of 0x80 or more
// stops the walk just as one under 4 does. Identifier 3 of the built-in set is found at offset 14.
const uint8_t* TextAssistFindRow(uint8_t id) {
    const uint8_t* head = TextAssist().Descriptors;
    const uint8_t* const areaEnd = head + TEXT_DESCRIPTOR_AREA;
    const uint8_t* p = head;
    // The end byte behind the area's last descriptor always stops the walk.
    while (p + 2 < areaEnd && static_cast<int8_t>(p[0]) > 3) {
        if (p[2] == id)
            return p;
        p += p[0];
    }
    // An unknown identifier that reaches the end byte falls back to the first descriptor, so
    // callers get a pointer in every case. In an empty area that descriptor has length 0 and
    // yields no pairs.
    return p >= areaEnd || p[0] == 0 ? head : p;
}

// The left margin is the pair of kind 1, either first or straight after a pair of kind 11.
// Otherwise the row starts at column 2, as it does for built-in descriptor 5, which opens with
// kind 3.
int TextAssistRowStart(int row) {
    const TextRowRecord* r = Row(row);
    if (r == nullptr || r->NonText)
        return RowAddress(row, 2);
    const uint8_t* pairs = nullptr;
    const int n = PairsOf(row, &pairs);
    if (n >= 1 && pairs[1] == 1)
        return RowAddress(row, pairs[0]);
    if (n >= 2 && pairs[1] == 11 && pairs[3] == 1)
        return RowAddress(row, pairs[2]);
    return RowAddress(row, 2);
}

// The right margin is the pair of kind 2, looked for from the end because pairs of kind 11 and 12
// may follow it. Built-in descriptor 1 ends row 1 at column 70, address 69. The fallback is the
// last column but one, address 78 at 80 columns.
int TextAssistRowEnd(int row) {
    const TextRowRecord* r = Row(row);
    const int fallback = row * TextAssist().Columns - 2;
    if (r == nullptr || r->NonText)
        return fallback;
    const uint8_t* pairs = nullptr;
    const int n = PairsOf(row, &pairs);
    auto kind = [&](int i) { return pairs[2 * i + 1]; };
    auto column = [&](int i) { return pairs[2 * i]; };
    if (n >= 1 && kind(n - 1) == 2)
        return RowAddress(row, column(n - 1));
    if (n >= 2 && kind(n - 2) == 2 && (kind(n - 1) == 11 || kind(n - 1) == 12))
        return RowAddress(row, column(n - 2));
    if (n >= 3 && kind(n - 3) == 2 && kind(n - 2) == 11 && kind(n - 1) == 12)
        return RowAddress(row, column(n - 3));
    return fallback;
}

// Both shifts indent the text from the row's start; a row without a record has no indent.
int TextAssistTextStart(int row, int rowStart) {
    const TextRowRecord* r = Row(row);
    return r == nullptr ? rowStart : rowStart + r->Shift0 + r->Shift1;
}

bool TextAssistHasKind(int row, int kind) {
    const uint8_t* pairs = nullptr;
    const int n = PairsOf(row, &pairs);
    for (int i = 0; i < n; ++i)
        if (pairs[2 * i + 1] == kind)
            return true;
    return false;
}

// The address alone picks the row, and the bounds decide only whether the change also counts as
// inside the margins. The marks are only set here; building the row's header for the host clears
// them.
void TextAssistRowChanged(int address, int rowStart, int rowEnd) {
    TextAssistState& s = TextAssist();
    if (s.Columns == 0 || address < 0)
        return;
    const int row = address / s.Columns + 1;
    if (row > TEXT_MAX_ROWS)
        return;
    TextRowRecord& r = s.RowRecords[row - 1];
    r.Changed = 1;
    if (address >= rowStart && address <= rowEnd)
        r.ChangedInMargins = 1;
}

// Takes the first stop of kind 3 to 9 to the right, so the pairs must be in ascending column
// order. With built-in descriptor 3 in row 1 at 80 columns, address 19 leads to column 40, address
// 39. A limit of address 30 is column 31 and gives -1 instead.
int TextAssistNextTabStop(int address, int limit, int* kind) {
    TextAssistState& s = TextAssist();
    if (s.Columns == 0 || address < 0)
        return -1;
    const int row = address / s.Columns + 1;
    const int column = address % s.Columns + 1;
    const int limitColumn = limit - (row - 1) * s.Columns + 1;
    const uint8_t* pairs = nullptr;
    const int n = PairsOf(row, &pairs);
    for (int i = 0; i < n; ++i) {
        const int c = pairs[2 * i], k = pairs[2 * i + 1];
        if (c > column && k >= 3 && k <= 9) {
            if (c > limitColumn)
                return -1;
            if (kind != nullptr)
                *kind = k;
            return RowAddress(row, c);
        }
    }
    return -1;
}

// Looks through all the pairs and keeps the rightmost stop left of the address, so here their
// order does not matter.
int TextAssistPreviousTabStop(int address) {
    TextAssistState& s = TextAssist();
    if (s.Columns == 0 || address < 0)
        return -1;
    const int row = address / s.Columns + 1;
    const int column = address % s.Columns + 1;
    const uint8_t* pairs = nullptr;
    const int n = PairsOf(row, &pairs);
    int best = -1;
    for (int i = 0; i < n; ++i) {
        const int c = pairs[2 * i], k = pairs[2 * i + 1];
        if (c < column && k >= 3 && k <= 9 && c > best)
            best = c;
    }
    return best < 0 ? -1 : RowAddress(row, best);
}

void TextAssistSetCursor(int address) {
    TextAssistState& s = TextAssist();
    // An address off the screen is ignored and the cursor stays where it was.
    if (address < 0 || address >= s.Cells)
        return;
    s.TextCursor = static_cast<int16_t>(address);
    Tn5250PlaceCaret(address);
    TextStatusUpdate();
}

// Clipped to the text screen; false when nothing is left.
static bool ClipRange(int* address, int* count) {
    const int cells = TextAssist().Cells;
    if (*address < 0 || *address >= cells || *count <= 0)
        return false;
    // On 1920 cells, a range of 50 from address 1900 is cut to 20.
    if (*address + *count > cells)
        *count = cells - *address;
    return true;
}

// One half of the session's translation table over a range: the outbound half (0-255) from
// the display plane to the EBCDIC plane, or the inbound half (256-511) back.
static void Translate(int address, int count, bool toHost) {
    if (!ClipRange(&address, &count))
        return;
    Tn5250Block& b = B();
    // The mask keeps the session index within 0 to 7. Without a table the target range is filled
    // with zeros.
    const uint8_t* t = LiveSessions[CurrentSessionIndex & 7].Translation;
    uint8_t* to = toHost ? b.EbcdicPlane : b.DisplayPlane;
    const uint8_t* from = toHost ? b.DisplayPlane : b.EbcdicPlane;
    for (int p = address; p < address + count; ++p)
        to[p] = t != nullptr ? t[(toHost ? 0 : 256) + from[p]] : 0;
}

void TextAssistToHost(int address, int count) { Translate(address, count, true); }
void TextAssistToDisplay(int address, int count) { Translate(address, count, false); }

// Codes 0x20 to 0x3F index the map from 0, so 0x21 gives 0x11; a code outside that range gives 0.
uint16_t TextAttrMap(uint8_t code) { return code >= 0x20 && code <= 0x3F ? kTextAttrMap[code - 0x20] : 0; }

void TextAssistRepaintRange(int address, int count) {
    if (!ClipRange(&address, &count))
        return;
    Tn5250Block& b = B();
    TextAttrRecord* attr = TextAssistAttrPlane();
    if (attr == nullptr)
        return;
    // Must run left to right: a cell without its own code takes code and paint flags from the cell
    // before it, which has to be settled already. The first cell of a range therefore depends on
    // the one in front of it.
    for (int p = address; p < address + count; ++p) {
        // Only the display plane gets the blank. The EBCDIC plane keeps its null, which the row
        // data sent to the host uses to trim the row's end.
        if (b.DisplayPlane[p] == 0)
            b.DisplayPlane[p] = ' ';
        if (attr[p].CodePresent) {
            b.PaintFlags[p] = TextAttrMap(attr[p].Code);
        } else if (p > 0) {
            attr[p].Code = attr[p - 1].Code;
            b.PaintFlags[p] = b.PaintFlags[p - 1];
        } else {
            // The first cell has no neighbour to copy from, so it starts with code 0x20 for the
            // cells after it to inherit.
            attr[p].Code = 0x20;
        }
    }
    Tn5250PaintCells(address, b.DisplayPlane + address, b.PaintFlags + address, count, 1);
}

namespace {
// The row record's flags and their bits in the row header.
struct RowBit {
    // A pointer to the member, so that packing and unpacking walk the same table and cannot
    // disagree about a bit.
    uint8_t TextRowRecord::*Field;
    int Byte;
    uint8_t Mask;
};
const RowBit kRowBits[] = {
    {&TextRowRecord::Clear, 2, 0x80},           {&TextRowRecord::Fixed, 2, 0x40},
    {&TextRowRecord::NonText, 2, 0x20},         {&TextRowRecord::Changed, 2, 0x10},
    {&TextRowRecord::ChangedInMargins, 2, 0x08}, {&TextRowRecord::NoWrap, 2, 0x04},
    {&TextRowRecord::NoJoin, 2, 0x02},          {&TextRowRecord::PromptRow, 3, 0x80},
    {&TextRowRecord::LeftContinued1, 3, 0x40},  {&TextRowRecord::LeftContinued2, 3, 0x20},
    {&TextRowRecord::RightContinued1, 3, 0x10}, {&TextRowRecord::RightContinued2, 3, 0x08},
    {&TextRowRecord::FlagH, 6, 0x08},           {&TextRowRecord::AttrContinues, 6, 0x04},
    {&TextRowRecord::FlagJ, 6, 0x02},           {&TextRowRecord::FlagK, 6, 0x01},
};
}  // namespace

// Leaves bytes 0 and 1 alone, because the part's length goes there. The flag bytes are set before
// the loop adds its bits. Byte 3 is shared: Spacing has the low three bits and the flags start at
// 0x08, so Spacing 2 with PromptRow gives 0x82.
void TextAssistPackRow(const TextRowRecord& r, uint8_t* h) {
    h[2] = 0;
    h[3] = static_cast<uint8_t>(r.Spacing & 7);
    h[6] = 0;
    for (const RowBit& bit : kRowBits)
        if (r.*bit.Field)
            h[bit.Byte] = static_cast<uint8_t>(h[bit.Byte] | bit.Mask);
    // Words go out high byte first, and unpacking reads them back in the same order.
    h[4] = static_cast<uint8_t>(r.RowNumber >> 8);
    h[5] = static_cast<uint8_t>(r.RowNumber);
    h[7] = static_cast<uint8_t>(r.Word1 >> 8);
    h[8] = static_cast<uint8_t>(r.Word1);
    h[9] = static_cast<uint8_t>(r.LineNumber >> 8);
    h[10] = static_cast<uint8_t>(r.LineNumber);
    h[11] = r.Inserted;
    h[12] = r.Shift0;
    h[13] = r.Shift1;
    h[14] = r.DescriptorId;
}

// Flags come back as exactly 0 or 1, which code that shifts or compares them can rely on. The
// length in bytes 0 and 1 is not looked at.
void TextAssistUnpackRow(const uint8_t* h, TextRowRecord* r) {
    memset(r, 0, sizeof *r);   // the padding too, so records compare whole
    for (const RowBit& bit : kRowBits)
        r->*bit.Field = (h[bit.Byte] & bit.Mask) ? 1 : 0;
    r->Spacing = h[3] & 7;
    r->RowNumber = static_cast<uint16_t>(h[4] << 8 | h[5]);
    r->Word1 = static_cast<uint16_t>(h[7] << 8 | h[8]);
    r->LineNumber = static_cast<uint16_t>(h[9] << 8 | h[10]);
    r->Inserted = h[11];
    r->Shift0 = h[12];
    r->Shift1 = h[13];
    r->DescriptorId = h[14];
}
