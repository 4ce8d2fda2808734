// The structured fields of class 0xD9 inside Write To Display: windows and scroll bars drawn
// with characters into the planes, a construct record and a format entry per scroll bar,
// selection fields checked only, and the cursor bounds.
#include <stddef.h>
#include <string.h>

#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/RecordOutput.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Tn5250Emulator.h"

namespace {
// MAX_CONSTRUCTS caps the linked records: a bar that reuses a record is accepted even when the
// list is full. The kinds are stored in the record and must match for a removal to find it.
enum { MAX_CONSTRUCTS = 128, CONSTRUCT_SCROLL_BAR = 1, CONSTRUCT_SELECTION = 2 };
enum : uint32_t { SENSE_SF_PARAMETER = 0x10050112 };

Tn5250Block& B() { return *Current5250Block; }
// An attribute takes a buffer position of its own, so this range test alone tells it from data in
// the EBCDIC plane.
bool IsAttribute(uint8_t b) { return b >= 0x20 && b <= 0x3F; }
// High byte first, and the count includes these two bytes: 00 0F means 15 bytes from s, so s + 15
// is the next structure. Both bytes must be present before the call.
int Length(const uint8_t* s) { return s[0] << 8 | s[1]; }

// The table's first 256 bytes turn a local character into the host's code, the second 256 turn it
// back. The mask keeps the session index within 0-7.
uint8_t Outbound(uint8_t c) {
    const uint8_t* t = LiveSessions[CurrentSessionIndex & 7].Translation;
    return t != nullptr ? t[c] : c;
}
// With no table, or a table entry of 0, the result is a blank, so a zero never reaches the display
// plane this way. Outbound differs: without a table it returns the character unchanged.
uint8_t Inbound(uint8_t b) {
    const uint8_t* t = LiveSessions[CurrentSessionIndex & 7].Translation;
    const uint8_t c = t != nullptr ? t[256 + b] : 0;
    return c != 0 ? c : ' ';
}

// The one writer of every drawing: a position outside the screen, or outside the row
// (0-based) it is drawn for, is left alone.
void Put(int address, int row, uint8_t ebcdic, uint8_t display) {
    // The row test stops a drawing from wrapping. With 80 columns, address 80 belongs to row 1, so
    // a frame drawn for row 0 that runs past column 79 loses its tail instead of marking the next
    // line. Callers rely on this and don't clip.
    Tn5250Block& b = B();
    if (address < 0 || address >= b.Cells || address / b.Columns != row)
        return;
    b.EbcdicPlane[address] = ebcdic;
    b.DisplayPlane[address] = display;
}
// The attribute goes only into the EBCDIC plane; its position shows as a blank.
void PutAttribute(int address, int row, uint8_t attribute) { Put(address, row, attribute, ' '); }
void PutLocal(int address, int row, char c) { Put(address, row, Outbound(static_cast<uint8_t>(c)), static_cast<uint8_t>(c)); }

// The attribute in effect at a position: the nearest attribute byte at or before it.
uint8_t AttributeAt(int address) {
    // The search runs back across row boundaries, since an attribute holds until the next one.
    // 0x20 is the answer when none is found or the address lies past the screen.
    const Tn5250Block& b = B();
    if (address >= b.Cells)
        return 0x20;
    for (int p = address; p >= 0; --p)
        if (IsAttribute(b.EbcdicPlane[p]))
            return b.EbcdicPlane[p];
    return 0x20;
}

// The structure's checks common to every type: its bytes present and its length above
// the type's minimum. The length, or 0 with *sense set.
int Checked(const uint8_t* s, const uint8_t* end, int minimum, uint32_t* sense) {
    // The two length bytes must be there before Length may read them, hence the order of the
    // tests.
    if (end - s < 2 || end - s < Length(s)) {
        *sense = SENSE_COMMAND;
        return 0;
    }
    const int length = Length(s);
    // The minimum is exclusive: a caller passing 14 gets at least 15 bytes and may read s[14]. As
    // no minimum is negative, a length of 0 is refused too, and a result of 0 can only mean
    // failure.
    if (length <= minimum) {
        *sense = SENSE_SF_LENGTH;
        return 0;
    }
    return length;
}

// Skips minor structures from q to the structure's end; where the walk stops, never past
// that end. A length byte of 0 or above 0x7F ends it at the end.
const uint8_t* SkipMinors(const uint8_t* q, const uint8_t* structureEnd) {
    // A minor structure that overshoots is cut off at structureEnd, so the caller continues at the
    // next structure whichever way the loop ends.
    while (q < structureEnd) {
        if (q[0] == 0 || q[0] > 0x7F)
            return structureEnd;
        q += q[0];
    }
    return structureEnd;
}

// The write address as the construct's (row, column), 1-based.
void Origin(int* row, int* column) { Tn5250AddressRowCol(row, column); }

// Takes the record out of the list only. The caller still has to lower ConstructCount and free the
// block.
void Unlink(Tn5250ConstructRecord* c) {
    Tn5250FormatTable& t = B().Format;
    if (c->Previous)
        c->Previous->Next = c->Next;
    else
        t.ConstructHead = c->Next;
    if (c->Next)
        c->Next->Previous = c->Previous;
    else
        t.ConstructTail = c->Previous;
}

// The construct's entry while the table still holds it.
Tn5250FormatEntry* EntryOf(Tn5250ConstructRecord* c) {
    // Record and entry point at each other, and both links must agree. An index that is out of
    // range, or whose entry belongs to another construct, counts as no entry, so nobody changes a
    // foreign field.
    Tn5250FormatTable& t = B().Format;
    if (c->EntryIndex >= t.Count || t.Entries[c->EntryIndex].Construct != c)
        return nullptr;
    return &t.Entries[c->EntryIndex];
}

// A scroll bar's parameters before it is drawn.
struct BarDescriptor {
    // Rows and columns are 1-based. The column is one past the write address, whose own position
    // takes the attribute in front of the bar.
    int row, column, endRow, endColumn;
    bool modified, horizontal, flag40;
    int coveredRows, coveredColumns;
    uint16_t total, slider;
};

// The scroll bar's record (one reused at the same position) and format entry: the entry's
// index, or -1 with *sense set.
int Tn5250CreateGuiConstruct(const BarDescriptor& d, uint32_t* sense) {
    // Everything that can refuse the bar is done here, before the caller draws. Record and entry
    // are looked up separately, because a record may have outlived its entry; then only the entry
    // is made anew.
    Tn5250Block& b = B();
    Tn5250FormatTable& t = b.Format;
    Tn5250ConstructRecord* c = nullptr;
    for (Tn5250ConstructRecord* r = t.ConstructHead; r != nullptr; r = r->Next)
        if (r->Valid && r->Row == d.row && r->Column == d.column)
            c = r;
    Tn5250FormatEntry* entry = c != nullptr ? EntryOf(c) : nullptr;
    if (c == nullptr && t.ConstructCount >= MAX_CONSTRUCTS) {
        *sense = SENSE_FIELD_COUNT;
        return -1;
    }
    // The 0-based address of the bar's first character: row 5, column 11 on 80 columns gives 4 x
    // 80 + 10 = 330.
    const int start = (d.row - 1) * b.FormatColumns + d.column - 1;
    if (entry == nullptr) {
        // A new entry keeps the table in ascending order: Define Field's checks decide.
        uint32_t refused = 0;
        // Called before a record is allocated, so a refusal leaves the construct list as it was.
        const int i = Tn5250DefineField(0x0001, start, 1, 0x20, &refused);
        if (i < 0) {
            *sense = refused;
            return -1;
        }
        entry = &t.Entries[i];
    }
    if (c == nullptr) {
        c = LocalBlockNew<Tn5250ConstructRecord>();
        if (c == nullptr) {
            *sense = SENSE_FIELD_COUNT;
            return -1;
        }
        // New records go to the tail; a reused one keeps its place in the list.
        c->Previous = t.ConstructTail;
        if (t.ConstructTail)
            t.ConstructTail->Next = c;
        else
            t.ConstructHead = c;
        t.ConstructTail = c;
        ++t.ConstructCount;
    }
    // From here on a new and a reused record are treated alike: each value is written again, so
    // nothing of an earlier bar at this position remains.
    c->Row = static_cast<uint8_t>(d.row);
    c->Column = static_cast<uint8_t>(d.column);
    c->EndRow = static_cast<uint8_t>(d.endRow);
    c->EndColumn = static_cast<uint8_t>(d.endColumn);
    c->Valid = 1;
    c->Modified = d.modified ? 1 : 0;
    c->Kind = CONSTRUCT_SCROLL_BAR;
    c->Selected = 0xFF;
    c->Horizontal = d.horizontal ? 1 : 0;
    c->Flag40 = d.flag40 ? 1 : 0;
    c->CoveredRows = static_cast<uint8_t>(d.coveredRows);
    c->CoveredColumns = static_cast<uint8_t>(d.coveredColumns);
    c->Total = d.total;
    c->Slider = d.slider;
    // This index and entry->Construct below are the two links EntryOf compares; set both or
    // neither.
    c->EntryIndex = static_cast<uint16_t>(entry - t.Entries);
    // A bar whose endRow is one below its row spans one row's worth of positions: start 330 on 80
    // columns ends at 410. The end is exclusive and is held to the screen size.
    int end = start + b.FormatColumns * (d.endRow - d.row);
    if (end > b.Cells)
        end = b.Cells;
    entry->Start = static_cast<uint16_t>(start);
    entry->End = static_cast<uint16_t>(end);
    entry->Attribute = 0x20;
    entry->Ffw = static_cast<uint16_t>(0x0001 | (d.modified ? FFW_MDT : 0));
    entry->Continuation = SEGMENT_NONE;
    entry->FcwCount = 0;
    entry->Kind = FIELD_KIND_SCROLL_BAR;
    entry->Construct = c;
    if (d.modified)
        t.MdtPresent = 1;
    return c->EntryIndex;
}
}  // namespace

// Returns the following record, read before the block is freed, so that a caller can walk the list
// while deleting. The pointer passed in is dead afterwards.
Tn5250ConstructRecord* Tn5250FreeGuiConstruct(Tn5250ConstructRecord* c) {
    Tn5250Block& b = B();
    Tn5250ConstructRecord* next = c->Next;
    // The entry stays in the table, so the indexes that other records hold remain right. EntryOf
    // needs the record and must run before the deletion.
    if (Tn5250FormatEntry* e = EntryOf(c)) {
        // The characters stay; the field becomes an empty bypass field.
        Tn5250ClearFieldNumbers(e->Start - 1, e->End < b.Cells ? e->End : b.Cells - 1);
        e->End = e->Start;
        e->Ffw = static_cast<uint16_t>((e->Ffw | FFW_BYPASS) & ~FFW_MDT);
        e->Construct = nullptr;
    }
    // Without this the block would keep a pointer to freed memory.
    if (b.CurrentConstruct == c)
        b.CurrentConstruct = nullptr;
    Unlink(c);
    if (b.Format.ConstructCount > 0)
        --b.Format.ConstructCount;
    LocalBlockDelete(c);
    return next;
}

// Each call hands back the next record, as c itself is gone by then.
void Tn5250FreeGuiConstructs() {
    for (Tn5250ConstructRecord* c = B().Format.ConstructHead; c != nullptr;)
        c = Tn5250FreeGuiConstruct(c);
    B().Format.ConstructCount = 0;
}

// Windows exist only as characters in the planes; Tn5250WdsfCreateWindow makes no record, so there
// is nothing to free.
void Tn5250FreeWindows() {}

// Searches from the tail, so the record added last wins, and at most one is removed. No match is
// not an error.
void Tn5250RemoveConstructAt(int row, int column, int kind) {
    for (Tn5250ConstructRecord* c = B().Format.ConstructTail; c != nullptr; c = c->Previous)
        if (c->Row == row && c->Column == column && c->Kind == kind) {
            Tn5250FreeGuiConstruct(c);
            return;
        }
}

void Tn5250RemoveWindowAt(int, int) {}

// Always writes four bytes, which out must have room for: zeros unless the field's construct is
// the current one. The result goes high byte first, 0x00000102 as 00 00 01 02, and is cleared so
// that it is reported once.
int Tn5250ScrollBarReadData(int i, uint8_t* out) {
    Tn5250Block& b = B();
    Tn5250ConstructRecord* c = Tn5250FieldConstruct(i);
    memset(out, 0, 4);
    if (c != nullptr && c == b.CurrentConstruct) {
        for (int k = 0; k < 4; ++k)
            out[k] = static_cast<uint8_t>(c->Result >> (24 - 8 * k));
        c->Result = 0;
    }
    return 4;
}

int Tn5250ConstructCount() { return B().Format.ConstructCount; }

int Tn5250CursorTop() { return B().CursorBounds[0]; }
int Tn5250CursorBottom() { return B().CursorBounds[1]; }
int Tn5250CursorRight() { return B().CursorBounds[2]; }
int Tn5250CursorLeft() { return B().CursorBounds[3]; }

// The bounds are in the order top, bottom, right, left, each one outside the 1-based format area:
// 24 x 80 gives 0, 25, 81, 0.
void Tn5250UnrestrictCursor() {
    Tn5250Block& b = B();
    b.CursorBounds[0] = 0;
    b.CursorBounds[1] = static_cast<uint8_t>(b.FormatRows + 1);
    b.CursorBounds[2] = static_cast<uint8_t>(b.FormatColumns + 1);
    b.CursorBounds[3] = 0;
}

// Nothing is drawn or recorded: the structure is checked and passed over. As in the other
// handlers, returning s itself goes with *sense set, and success returns the structure's end.
const uint8_t* Tn5250WdsfSelectionField(const uint8_t* s, const uint8_t* end, uint32_t* sense) {
    const int length = Checked(s, end, 24, sense);
    if (length == 0)
        return s;
    const uint8_t* structureEnd = s + length;
    if (s[4] & 0x40) {
        const int first = (s[5] & 0x80) ? 84 : 20;
        return first >= length ? structureEnd : SkipMinors(s + first, structureEnd);
    }
    // A size of 15 x 16 = 240 passes; 16 x 16 = 256 is refused.
    const int product = static_cast<int8_t>(s[14]) * static_cast<int8_t>(s[15]);
    if (s[14] == 0 || s[15] == 0 || product > 255) {
        *sense = SENSE_SF_PARAMETER;
        return s;
    }
    return structureEnd;
}

// The length check guarantees s[7] and s[8], the window's depth and width. The size test lets the
// frame's right edge or bottom row fall outside the screen; Put then leaves those positions out.
const uint8_t* Tn5250WdsfCreateWindow(const uint8_t* s, const uint8_t* end, uint32_t* sense) {
    Tn5250Block& b = B();
    const int length = Checked(s, end, 8, sense);
    if (length == 0)
        return s;
    const uint8_t* structureEnd = s + length;
    int r, c;
    Origin(&r, &c);
    const int d = s[7], w = s[8];
    if (d == 0 || w == 0 || b.Columns < w + c + 1 || b.Rows < d + r) {
        *sense = SENSE_SF_PARAMETER;
        return s;
    }
    const int columns = b.Columns;
    const int a = (r - 1) * columns + c;
    // The attribute in effect after each drawn row, taken before anything is drawn.
    uint8_t former[258];
    for (int k = 0; k <= d + 1; ++k)
        former[k] = AttributeAt(a + k * columns + w + 4);
    const int top = r - 1;
    // a is the column after the write address, so the frame's leading attribute falls on the write
    // address itself.
    PutAttribute(a - 1, top, 0x3A);
    for (int p = a; p <= a + w + 3; ++p)
        PutLocal(p, top, '.');
    PutAttribute(a + w + 4, top, former[0]);
    // An inner row is attribute, colon, attribute, w empty positions, attribute, colon, restored
    // attribute. With w = 10 the empty positions are base + 2 to base + 11. The bottom row has w +
    // 2 dots between its colons.
    for (int k = 1; k <= d + 1; ++k) {
        const int base = a + k * columns, row = top + k;
        const bool bottom = k == d + 1;
        PutAttribute(base - 1, row, 0x3A);
        PutLocal(base, row, ':');
        if (bottom) {
            for (int p = base + 1; p <= base + w + 2; ++p)
                PutLocal(p, row, '.');
        } else {
            PutAttribute(base + 1, row, 0x20);
            for (int p = base + 2; p <= base + w + 1; ++p)
                Put(p, row, 0x00, ' ');
            PutAttribute(base + w + 2, row, 0x3A);
        }
        PutLocal(base + w + 3, row, ':');
        PutAttribute(base + w + 4, row, former[k]);
    }
    // The title, the last one given, centred on the top row.
    const uint8_t* title = nullptr;
    int titleLength = 0;
    uint8_t titleAttribute = 0;
    // The minor structures start at s + 9. One that claims more bytes than are left is read only
    // up to structureEnd, and a length byte of 0 or above 0x7F ends the search.
    for (const uint8_t* q = s + 9; q < structureEnd;) {
        const int n = q[0];
        if (n == 0 || n > 0x7F)
            break;
        const uint8_t* minorEnd = q + n < structureEnd ? q + n : structureEnd;
        if (!(s[4] & 0x40) && minorEnd - q > 1 && q[1] == 0x10) {
            // The attribute and the text are optional: a short title structure gives attribute 0
            // or an empty text, never a read past minorEnd.
            titleAttribute = minorEnd - q > 4 && IsAttribute(q[4]) ? q[4] : 0;
            title = q + 6 < minorEnd ? q + 6 : minorEnd;
            titleLength = static_cast<int>(minorEnd - title);
        }
        q += n;
    }
    if (title != nullptr) {
        // A title with an attribute needs one position on each side for the attribute bytes, so it
        // gets two characters less. Longer text is cut at the right.
        const int room = titleAttribute ? w : w + 2;
        const int n = titleLength < room ? titleLength : room;
        // With w = 20 and n = 10 the text starts at a + 7 and ends at a + 16, leaving 7 dots on
        // each side of the 24-position top row.
        const int first = a + (w - n + 2) / 2 + 1;
        if (titleAttribute) {
            PutAttribute(first - 1, top, titleAttribute);
            PutAttribute(first + n, top, 0x3A);
        }
        // The title arrives in the host's code: the byte is stored as it came, and only the
        // display copy is translated.
        for (int i = 0; i < n; ++i)
            Put(first + i, top, title[i], Inbound(title[i]));
    }
    return structureEnd;
}

// Minimum 0 leaves the length to the exact test below, which accepts 6 only.
const uint8_t* Tn5250WdsfWindowCursor(const uint8_t* s, const uint8_t* end, uint32_t* sense) {
    const int length = Checked(s, end, 0, sense);
    if (length == 0)
        return s;
    if (length != 6) {
        *sense = SENSE_SF_LENGTH;
        return s;
    }
    Tn5250UnrestrictCursor();
    return s + length;
}

const uint8_t* Tn5250WdsfScrollBar(const uint8_t* s, const uint8_t* end, uint32_t* sense) {
    Tn5250Block& b = B();
    const int length = Checked(s, end, 14, sense);
    if (length == 0)
        return s;
    int r, c;
    Origin(&r, &c);
    const uint16_t total = static_cast<uint16_t>(s[8] << 8 | s[9]);
    const uint16_t slider = static_cast<uint16_t>(s[12] << 8 | s[13]);
    const bool horizontal = (s[4] & 0x80) != 0;
    const int bar = s[14];
    // A horizontal bar of 20 at column 10 fills columns 11 to 30 and so needs 30 columns.
    const bool fits = horizontal ? b.Rows >= r + 3 && b.Columns >= bar + c : b.Rows >= bar + r && b.Columns >= c + 3;
    // Below length 2 the two ends of the bar would meet.
    if (slider >= total || total <= 2 || bar < 2 || !fits) {
        *sense = SENSE_SF_PARAMETER;
        return s;
    }
    BarDescriptor d = {r, c + 1, 0, 0, (s[4] & 0x01) != 0, horizontal, (s[4] & 0x40) != 0, 0, 0, total, slider};
    if (horizontal) {
        d.endRow = r + 1, d.endColumn = bar + c, d.coveredRows = 1, d.coveredColumns = bar;
    } else {
        d.endRow = r, d.endColumn = c + 4, d.coveredRows = bar, d.coveredColumns = 2;
    }
    // The record and entry come first: if they are refused, the screen is untouched.
    if (Tn5250CreateGuiConstruct(d, sense) < 0)
        return s;
    const int columns = b.Columns, a = (r - 1) * columns + c, top = r - 1;
    // Only the bar's length shapes the drawing; total and slider are kept in the record. A length
    // of 5 draws <--->.
    if (horizontal) {
        PutAttribute(a - 1, top, 0x20);
        PutLocal(a, top, '<');
        for (int p = a + 1; p <= a + bar - 2; ++p)
            PutLocal(p, top, '-');
        PutLocal(a + bar - 1, top, '>');
        PutAttribute(a + bar, top, 0x20);
    } else {
        // A length of 4 draws A, two colons and V, one below the other.
        for (int k = 0; k < bar; ++k) {
            const int p = a + k * columns;
            PutAttribute(p - 1, top + k, 0x20);
            PutLocal(p, top + k, k == 0 ? 'A' : k == bar - 1 ? 'V' : ':');
            if (k > 0)
                PutAttribute(p + 1, top + k, 0x20);
        }
    }
    return s + length;
}

namespace {
// A removal: its length checked, then the remover with the construct's position.
const uint8_t* Removal(const uint8_t* s, const uint8_t* end, uint32_t* sense, int minimum,
                       void (*remove)(int row, int column)) {
    const int length = Checked(s, end, minimum, sense);
    if (length == 0)
        return s;
    int r, c;
    Origin(&r, &c);
    // Records hold the column after the write address, hence c + 1. The structure counts as
    // handled even if no construct was there.
    remove(r, c + 1);
    return s + length;
}
void RemoveSelection(int row, int column) { Tn5250RemoveConstructAt(row, column, CONSTRUCT_SELECTION); }
void RemoveScrollBar(int row, int column) { Tn5250RemoveConstructAt(row, column, CONSTRUCT_SCROLL_BAR); }
}  // namespace

const uint8_t* Tn5250WdsfRemoveSelection(const uint8_t* s, const uint8_t* end, uint32_t* sense) {
    return Removal(s, end, sense, 5, RemoveSelection);
}

const uint8_t* Tn5250WdsfRemoveWindow(const uint8_t* s, const uint8_t* end, uint32_t* sense) {
    return Removal(s, end, sense, 6, Tn5250RemoveWindowAt);
}

const uint8_t* Tn5250WdsfRemoveScrollBar(const uint8_t* s, const uint8_t* end, uint32_t* sense) {
    return Removal(s, end, sense, 5, RemoveScrollBar);
}

const uint8_t* Tn5250WdsfRemoveAll(const uint8_t* s, const uint8_t* end, uint32_t* sense) {
    const int length = Checked(s, end, 6, sense);
    return length == 0 ? s : s + length;
}
