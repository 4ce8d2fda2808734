// The 5250 format table: the fields the host defines with Start Field, their FCWs,
// continued segments, cursor-progression links, MDT state and the field searches the
// keyboard and the reads use. Works on the locked block only.
#include <string.h>

#include "Tn5250State.h"

namespace {
// Reads Current5250Block on each call, so a reference held across a change of that pointer still
// belongs to the earlier block.
Tn5250FormatTable& Table() { return Current5250Block->Format; }
bool Valid(int i) { return i >= 0 && i < Table().Count; }
// Makes no range check. Callers test Valid first or loop below Count; the one use past the end is
// Tn5250DefineField preparing the slot it is about to add.
Tn5250FormatEntry& Entry(int i) { return Table().Entries[i]; }

bool IsBypass(int i) { return (Entry(i).Ffw & FFW_BYPASS) != 0; }
// Middle and last segments are not starts, so a loop that filters on this meets a continued field
// once.
bool IsFieldStart(int i) {
    return Entry(i).Continuation == SEGMENT_NONE || Entry(i).Continuation == SEGMENT_FIRST;
}
bool IsScrollBar(int i) { return Entry(i).Kind == FIELD_KIND_SCROLL_BAR; }
int ShiftType(uint16_t ffw) { return ffw & FFW_SHIFT; }
// A field start the cursor may tab to.
bool IsTabStop(int i) { return IsFieldStart(i) && !IsBypass(i) && !IsScrollBar(i); }
// The fallback of 80 keeps the divisions and remainders below from dividing by zero before a
// format size is set.
int Columns() { return Current5250Block->FormatColumns ? Current5250Block->FormatColumns : 80; }
// One-based: at 80 columns, start address 85 gives 85 % 80 + 1 = 6.
int StartColumn(int i) { return Entry(i).Start % Columns() + 1; }
int RowOf(int address) { return address / Columns(); }
// Tests the right edge only, and accepts the column just past the field: a start in column 6 with
// length 10 fills 6 to 15, and 16 still counts as reached.
bool SpanReaches(int i, int column) { return column <= StartColumn(i) + Tn5250FieldLength(i); }

bool IsPointerAid(uint8_t aid) {
    static const uint8_t single[] = {0xBD, 0xD9, 0xDA, 0xF1, 0xF3, 0xF4, 0xF5, 0xF6, 0xF8, 0x3F};
    if ((aid >= 0x31 && aid <= 0x3C) || (aid >= 0xB1 && aid <= 0xBC))
        return true;
    for (uint8_t a : single)
        if (a == aid)
            return true;
    return false;
}
}  // namespace

// The product becomes the limit Tn5250DefineField checks against, 1920 for 24 by 80. Entries hold
// linear addresses, so a new width changes the row and column computed for them.
void Tn5250SetFormatSize(int rows, int columns) {
    Table().ScreenSize = static_cast<uint16_t>(rows * columns);
    Current5250Block->FormatRows = static_cast<uint16_t>(rows);
    Current5250Block->FormatColumns = static_cast<uint16_t>(columns);
}

int Tn5250GetFormatSize() { return Table().ScreenSize; }

// Setting Count to zero is enough to drop the fields; old entries stay in memory until
// Tn5250DefineField clears the slot it reuses. FormatRows must already be right, since it supplies
// the default error row.
void Tn5250ResetFormatState() {
    Tn5250FormatTable& t = Table();
    t.Count = 0;
    t.FirstReadField = 0;
    t.MdtPresent = 0;
    t.ProgressionPresent = 0;
    t.SohHeader[0] = 0;
    t.SohHeader[3] = static_cast<uint8_t>(Current5250Block->FormatRows);
    t.SohHeader[4] = t.SohHeader[5] = t.SohHeader[6] = 0;
}

void Tn5250SetSohHeader(const uint8_t* bytes, int n) {
    Tn5250FormatTable& t = Table();
    if (n < 0)
        n = 0;
    if (n > 7)
        n = 7;
    // Clearing first makes the bytes a short header leaves out read as zero, which below means the
    // last row for errors and data sent with each function key.
    memset(t.SohHeader, 0, sizeof t.SohHeader);
    memcpy(t.SohHeader, bytes, n);
    // The row is one-based and has to stay on the format: with 24 rows, both 0 and 30 become 24,
    // and Tn5250ErrorLineAddress then gives 23 * 80 = 1840.
    if (t.SohHeader[3] == 0 || t.SohHeader[3] > Current5250Block->FormatRows)
        t.SohHeader[3] = static_cast<uint8_t>(Current5250Block->FormatRows);
    // A nonzero value here makes Tn5250ApplyFcw refuse the first segment of a continued field.
    t.FirstReadField = t.SohHeader[2];
}

void Tn5250GetSohHeader(uint8_t* out, int n) { memcpy(out, Table().SohHeader, n > 7 ? 7 : n); }

int Tn5250ErrorLineAddress() { return (Table().SohHeader[3] - 1) * Current5250Block->FormatColumns; }

// The two AID ranges map to keys 1 to 24: 0x33 is key 3 and 0xB1 is key 13. Other AIDs answer 0
// without consulting the header.
int Tn5250AidIncludesData(uint8_t aid) {
    int key;
    if (aid >= 0x31 && aid <= 0x3C)
        key = aid - 0x30;
    else if (aid >= 0xB1 && aid <= 0xBC)
        key = aid - 0xB0 + 12;
    else
        return 0;
    const uint8_t* h = Table().SohHeader;
    uint32_t switches = static_cast<uint32_t>(h[4]) << 16 | static_cast<uint32_t>(h[5]) << 8 | h[6];
    // A set switch means the key sends no data. Key 1 tests the lowest bit of h[6]; key 13 shifts
    // by 12 and so tests bit 0x10 of h[5].
    return (switches >> (key - 1) & 1) ? 0 : 1;
}

// Returns the entry's index, or -1 with the reason in sense. A refusal leaves the table as it was,
// because Count grows only in the last statement.
int Tn5250DefineField(uint16_t ffw, int start, int length, uint8_t attribute, uint32_t* sense) {
    Tn5250FormatTable& t = Table();
    *sense = 0;
    // A signed-numeric field needs two positions at least, one for a digit and one for the sign.
    if (length < (ShiftType(ffw) == SHIFT_SIGNED_NUMERIC ? 2 : 1)) {
        *sense = SENSE_FIELD_LENGTH;
        return -1;
    }
    // The end is exclusive, so a field may finish on the last cell: on 1920 cells, start 1910
    // accepts length 10 and refuses 11.
    if (start < 0 || start + length > t.ScreenSize) {
        *sense = SENSE_FIELD_END;
        return -1;
    }
    // A repeated start address modifies the existing field. Its format word alone is replaced;
    // length, attribute, control words and continuation stay as first defined.
    for (int j = 0; j < t.Count; ++j)
        if (Entry(j).Start == start) {
            Entry(j).Ffw = ffw;
            if (ffw & FFW_MDT)
                t.MdtPresent = 1;
            return j;
        }
    for (int j = 0; j < t.Count; ++j) {
        if (!IsFieldStart(j))
            continue;
        // Starts must be defined in ascending order. The searches below that take the first or
        // last match in table order depend on it to find the nearest field.
        if (Entry(j).Start >= start) {
            *sense = SENSE_FIELD_ORDER;
            return -1;
        }
        // End is one past the field, so after a field at 100 to 109 a new start at 110 is accepted
        // and 109 is refused.
        if (start < Entry(j).End) {
            *sense = SENSE_FIELD_LENGTH;
            return -1;
        }
    }
    if (t.Count >= TN5250_MAX_FIELDS) {
        *sense = SENSE_FIELD_COUNT;
        return -1;
    }
    Tn5250FormatEntry& e = Entry(t.Count);
    memset(&e, 0, sizeof e);
    e.Start = static_cast<uint16_t>(start);
    e.End = static_cast<uint16_t>(start + length);
    e.Attribute = attribute;
    // Links hold table indexes, so the zeros left by memset would point at entry 0.
    e.NextLink = e.PrevLink = NO_LINK;
    e.Ffw = ffw;
    e.Kind = FIELD_KIND_PLAIN;
    e.Continuation = SEGMENT_NONE;
    if (ffw & FFW_MDT)
        t.MdtPresent = 1;
    return t.Count++;
}

// Returns 0 for a control word that was applied or ignored, and -1 with sense set for one that is
// refused.
int Tn5250ApplyFcw(int i, uint8_t type, uint8_t data, uint32_t* sense, uint8_t following) {
    *sense = 0;
    if (!Valid(i))
        return 0;
    Tn5250FormatEntry& e = Entry(i);
    // The word is kept before it is judged, so Tn5250FieldFcw can also show ignored and refused
    // ones. Once the slots are full, further words still take effect below but are not kept.
    if (e.FcwCount < TN5250_MAX_KEPT_FCWS) {
        uint8_t* slot = e.FcwSlots[e.FcwCount++];
        slot[0] = type;
        slot[1] = data;
        slot[2] = following;
    }
    auto refuse = [sense](uint32_t code) {
        *sense = code;
        return -1;
    };
    if ((type & 0x3F) == 0x1F)
        return data == 0xA0 || data == 0x40 ? 0 : refuse(SENSE_SELF_CHECK);
    if (type & 0x20)
        return 0;
    switch (type & 0x3F) {
    case 0x06:   // continued entry field
        // Values above 3 are ignored, while 0 falls through to the refusal at the end of the
        // chain.
        if (data > 3)
            return 0;
        // A segment must lie within one row. At 80 columns, start 75 and end 81 cover cells 75 to
        // 80, which are rows 0 and 1, so it is refused.
        if (e.Start / Columns() != (e.End - 1) / Columns())
            return refuse(SENSE_CONTINUED);
        // The codes are not in screen order: 1 is first, 2 is last and 3 is middle. The bans on
        // sign, adjust and a set FirstReadField are tested on the first segment only.
        if (data == 1) {
            if (ShiftType(e.Ffw) == SHIFT_SIGNED_NUMERIC || (e.Ffw & FFW_ADJUST) || Table().FirstReadField)
                return refuse(SENSE_CONTINUED);
            e.Continuation = SEGMENT_FIRST;
        } else if (data == 2) {
            e.Continuation = SEGMENT_LAST;
        } else if (data == 3) {
            e.Continuation = SEGMENT_MIDDLE;
        } else {
            return refuse(SENSE_CONTINUED);
        }
        return 0;
    case 0x08:   // cursor progression
        // Only the number is stored, as the target may not be defined yet; Tn5250LinkFields turns
        // it into an index.
        e.ProgressionTarget = data;
        Table().ProgressionPresent = 1;
        return 0;
    case 0x09:   // highlighted entry field
        if ((data & 0x40) || e.Start == 0 || (e.Ffw & FFW_BYPASS))
            return 0;
        if (data & 0x20) {
            if (ShiftType(e.Ffw) != SHIFT_HIGHLIGHT_ATTRIBUTES)
                return 0;
            e.HighlightOwnsAttributes = 1;
        }
        // The result lies between 0x20 and 0x3F, for example 0x04 becomes 0x24, which leaves zero
        // free to mean no highlight in Tn5250HasHighlight.
        e.HighlightAttribute = static_cast<uint8_t>((data & 0x1F) | 0x20);
        return 0;
    case 0x0A:   // pointer-device selection
        if (IsPointerAid(data) || (data >= 0x70 && data <= 0x7F && !(e.Ffw & FFW_BYPASS)))
            e.PointerAid = data;
        return 0;
    default:
        return 0;
    }
}

// Relies on the segments of a field being neighbours in the table: with first, middle and last at
// 4, 5 and 6, index 6 gives 4. An invalid index comes back unchanged, and a segment with no first
// before it gives 0.
int Tn5250FirstSegment(int i) {
    if (!Valid(i) || IsFieldStart(i))
        return i;
    for (int j = i - 1; j > 0; --j)
        if (Entry(j).Continuation == SEGMENT_FIRST)
            return j;
    return 0;
}

// If no last segment follows, the field is taken to run to the final table entry.
int Tn5250LastSegment(int i) {
    if (!Valid(i) || Entry(i).Continuation == SEGMENT_NONE || Entry(i).Continuation == SEGMENT_LAST)
        return i;
    int last = Table().Count - 1;
    for (int j = i + 1; j < last; ++j)
        if (Entry(j).Continuation == SEGMENT_LAST)
            return j;
    return last;
}

// Needs the whole table in place, since a target may be defined after the field that names it.
void Tn5250LinkFields() {
    Tn5250FormatTable& t = Table();
    for (int i = 0; i < t.Count; ++i) {
        Tn5250FormatEntry& e = Entry(i);
        e.NextLink = NO_LINK;
        // The target is a one-based count of field starts without scroll bars. With a plain field,
        // a two-segment field and another plain field, target 3 selects entry 3. A target beyond
        // the count leaves NO_LINK.
        if (int target = e.ProgressionTarget) {
            for (int j = 0; j < t.Count; ++j) {
                if (IsScrollBar(j) || !IsFieldStart(j))
                    continue;
                if (--target == 0) {
                    e.NextLink = static_cast<uint8_t>(j);
                    Entry(j).PrevLink = static_cast<uint8_t>(i);
                    break;
                }
            }
        }
        // A following segment takes over its first segment's settings. The first comes earlier in
        // the table, so its NextLink is already resolved in this pass. Copying Ffw replaces the
        // segment's own MDT bit too.
        if (!IsFieldStart(i) && e.Kind == FIELD_KIND_PLAIN) {
            const Tn5250FormatEntry& first = Entry(Tn5250FirstSegment(i));
            e.HighlightAttribute = first.HighlightAttribute;
            e.PointerAid = first.PointerAid;
            e.Ffw = first.Ffw;
            e.NextLink = first.NextLink;
            e.PrevLink = first.PrevLink;
        }
    }
}

int Tn5250FieldCount() { return Table().Count; }
int Tn5250FieldStart(int i) { return Valid(i) ? Entry(i).Start : -1; }
// One past the last position, so the last cell of a field is this value less 1.
int Tn5250FieldEnd(int i) { return Valid(i) ? Entry(i).End : -1; }
int Tn5250FieldLength(int i) { return Valid(i) ? Entry(i).End - Entry(i).Start : 0; }
uint16_t Tn5250FieldFfw(int i) { return Valid(i) ? Entry(i).Ffw : 0x0001; }
uint8_t Tn5250FieldAttribute(int i) { return Valid(i) ? Entry(i).Attribute : 0x20; }
int Tn5250FieldContinuation(int i) { return Valid(i) ? Entry(i).Continuation : static_cast<int>(SEGMENT_NONE); }

// Always fills three bytes, zeros for a slot not in use, so callers can run through
// TN5250_MAX_KEPT_FCWS without knowing how many are kept.
void Tn5250FieldFcw(int i, int n, uint8_t* out) {
    if (Valid(i) && n >= 0 && n < Entry(i).FcwCount)
        memcpy(out, Entry(i).FcwSlots[n], 3);
    else
        memset(out, 0, 3);
}

uint8_t Tn5250HighlightAttribute(int i) { return Valid(i) ? Entry(i).HighlightAttribute : 0; }
bool Tn5250HasHighlight(int i) { return Tn5250HighlightAttribute(i) != 0; }
bool Tn5250HighlightOwnsAttributes(int i) { return Tn5250HasHighlight(i) && Entry(i).HighlightOwnsAttributes == 1; }
uint8_t Tn5250PointerAid(int i) { return Valid(i) ? Entry(i).PointerAid : 0; }
int Tn5250NextLink(int i) { return Valid(i) ? Entry(i).NextLink : static_cast<int>(NO_LINK); }
int Tn5250PrevLink(int i) { return Valid(i) ? Entry(i).PrevLink : static_cast<int>(NO_LINK); }
Tn5250ConstructRecord* Tn5250FieldConstruct(int i) { return Valid(i) ? Entry(i).Construct : nullptr; }
bool Tn5250IsConstructField(int i) { return Valid(i) && Entry(i).Kind == FIELD_KIND_SCROLL_BAR; }
bool Tn5250IsSelectionField(int i) { return Valid(i) && Entry(i).Kind == FIELD_KIND_SELECTION; }
bool Tn5250IsPlainField(int i) { return Valid(i) && Entry(i).Kind == FIELD_KIND_PLAIN; }
bool Tn5250IsFollowingSegment(int i) { return Valid(i) && !IsFieldStart(i); }
int Tn5250CursorProgressionPresent() { return Table().ProgressionPresent; }
int Tn5250SohCursorFlag() { return (Table().SohHeader[0] & 0x10) ? 1 : 0; }

int Tn5250NextField(int i) { return i < 0 || i >= Table().Count - 1 ? -1 : i + 1; }
int Tn5250PrevField(int i) { return i < 0 || i >= Table().Count ? -1 : i - 1; }

int Tn5250FindFieldByStart(int address) {
    for (int j = 0; j < Table().Count; ++j)
        if (Entry(j).Start == address)
            return j;
    return -1;
}

int Tn5250FirstInputField() {
    for (int j = 0; j < Table().Count; ++j)
        if (!IsBypass(j) && !IsScrollBar(j))
            return j;
    return -1;
}

int Tn5250LastInputField() {
    for (int j = Table().Count - 1; j >= 0; --j)
        if (!IsBypass(j))
            return j;
    return -1;
}

// Wraps to the first input field when nothing starts later on the screen.
int Tn5250NextFieldStartAfter(int address) {
    for (int j = 0; j < Table().Count; ++j)
        if (Entry(j).Start > address && IsTabStop(j))
            return j;
    return Tn5250FirstInputField();
}

// With no match the answer is the last entry whatever its kind, or -1 for an empty table, so
// callers must still test for bypass.
int Tn5250PrevFieldStartBefore(int address) {
    for (int j = Table().Count - 1; j >= 0; --j)
        if (Entry(j).Start < address && IsTabStop(j))
            return j;
    return Table().Count - 1;
}

// Unlike Tn5250NextFieldStartAfter this also stops at middle and last segments, which lets the
// cursor run from one segment into the next.
int Tn5250FirstFieldAfter(int address) {
    for (int j = 0; j < Table().Count; ++j)
        if (Entry(j).Start > address && !IsBypass(j))
            return j;
    return Tn5250FirstInputField();
}

int Tn5250LastFieldBefore(int address) {
    for (int j = Table().Count - 1; j >= 0; --j)
        if (Entry(j).Start < address && !IsBypass(j))
            return j;
    return Table().Count - 1;
}

// Compares addresses instead of trusting table order, and wraps to the lowest non-bypass field
// when none lies at or after the address.
int Tn5250FieldAtOrAfter(int address) {
    int best = -1, lowest = -1;
    for (int j = 0; j < Table().Count; ++j) {
        if (IsBypass(j))
            continue;
        if (lowest < 0 || Entry(j).Start < Entry(lowest).Start)
            lowest = j;
        if (Entry(j).Start >= address && (best < 0 || Entry(j).Start < Entry(best).Start))
            best = j;
    }
    return best >= 0 ? best : lowest;
}

int Tn5250FieldAtOrBefore(int address) {
    int best = -1, highest = -1;
    for (int j = 0; j < Table().Count; ++j) {
        if (IsBypass(j))
            continue;
        if (highest < 0 || Entry(j).Start > Entry(highest).Start)
            highest = j;
        if (Entry(j).Start <= address && (best < 0 || Entry(j).Start > Entry(best).Start))
            best = j;
    }
    return best >= 0 ? best : highest;
}

// The address may be anywhere in the wanted row, as the search begins at that row's first cell. If
// the row has no field, the first one further on is used and its row is the one walked.
int Tn5250FieldOnRowBelow(int address, int column) {
    int f = Tn5250FieldAtOrAfter(address - address % Columns());
    if (f < 0 || SpanReaches(f, column))
        return f;
    int current = f;
    for (;;) {
        int next = Tn5250FieldAtOrAfter(Entry(current).Start + 1);
        // A start that is not higher means the search wrapped round, which ends the walk like a
        // change of row.
        if (next < 0 || RowOf(Entry(next).Start) != RowOf(Entry(f).Start) || Entry(next).Start <= Entry(current).Start)
            return current;
        if (SpanReaches(next, column)) {
            if (StartColumn(next) < column)
                return next;
            // The column falls in a gap, so the nearer field wins and a tie goes right. With
            // current in columns 6 to 10, column 20 and next at 24, the distances are 9 and 4, so
            // next is chosen.
            int toLeft = column - (StartColumn(current) + Tn5250FieldLength(current));
            int toRight = StartColumn(next) - column;
            return toLeft < toRight ? current : next;
        }
        current = next;
    }
}

// Mirror of the search below: it begins at the row's last cell, 239 for address 170 at 80 columns,
// and walks left until a field starts at or before the column.
int Tn5250FieldOnRowAbove(int address, int column) {
    int f = Tn5250FieldAtOrBefore(address - address % Columns() + Columns() - 1);
    if (f < 0 || StartColumn(f) <= column)
        return f;
    int current = f;
    for (;;) {
        int next = Tn5250FieldAtOrBefore(Entry(current).Start - 1);
        if (next < 0 || RowOf(Entry(next).Start) != RowOf(Entry(f).Start) || Entry(next).Start >= Entry(current).Start)
            return current;
        if (StartColumn(next) <= column) {
            if (SpanReaches(next, column))
                return next;
            int toLeft = column - (StartColumn(next) + Tn5250FieldLength(next));
            int toRight = StartColumn(current) - column;
            return toLeft < toRight ? next : current;
        }
        current = next;
    }
}

int Tn5250TabField(int i, int address) {
    const int count = Table().Count;
    // Off a tab stop's field, the address decides what comes next; inside one, the table index
    // does, which also passes the field's remaining segments.
    if (!Valid(i) || IsBypass(i) || IsScrollBar(i)) {
        for (int j = 0; j < count; ++j)
            if (Entry(j).Start > address && IsTabStop(j))
                return j;
    } else {
        for (int j = i + 1; j < count; ++j)
            if (IsTabStop(j))
                return j;
    }
    return Tn5250FirstInputField();
}

int Tn5250BacktabField(int i, int address) {
    const int count = Table().Count;
    // Starts before the first segment, so going back from a later segment does not stop in the
    // same continued field.
    int from = !Valid(i) || IsBypass(i) || IsScrollBar(i) ? count - 1 : Tn5250FirstSegment(i) - 1;
    for (int j = from; j >= 0; --j)
        if (IsTabStop(j) && Entry(j).End < address)
            return j;
    for (int j = count - 1; j >= 0; --j)
        if (IsTabStop(j))
            return j;
    return -1;
}

int Tn5250FirstReadField() { return Table().Count > 0 ? 0 : -1; }

// Visits a continued field once, through its first segment, and does not leave out bypass fields.
int Tn5250NextReadField(int i) {
    if (i < 0 || i >= Table().Count - 1)
        return -1;
    for (int j = i + 1; j < Table().Count; ++j)
        if (IsFieldStart(j))
            return j;
    return -1;
}

// Typing in one segment marks the whole continued field, so the state is the same whichever
// segment is asked.
void Tn5250SetMdt(int i) {
    if (!Valid(i))
        return;
    Table().MdtPresent = 1;
    if (Entry(i).Kind == FIELD_KIND_PLAIN && Entry(i).Continuation != SEGMENT_NONE) {
        for (int j = Tn5250FirstSegment(i), last = Tn5250LastSegment(i); j <= last; ++j)
            Entry(j).Ffw |= FFW_MDT;
    } else {
        Entry(i).Ffw |= FFW_MDT;
    }
}

// Leaves MdtPresent alone, because other fields may still be modified.
void Tn5250ClearMdt(int i) {
    if (Valid(i))
        Entry(i).Ffw &= static_cast<uint16_t>(~FFW_MDT);
}

void Tn5250ResetAllMdt() {
    Tn5250FormatTable& t = Table();
    t.MdtPresent = 0;
    // Bypass fields keep their MDT bit, and the presence of one is enough to keep the table's flag
    // set.
    for (int j = 0; j < t.Count; ++j) {
        if (IsBypass(j))
            t.MdtPresent = 1;
        else
            Tn5250ClearMdt(j);
    }
}

void Tn5250ResetMdtAllFields() {
    for (int j = 0; j < Table().Count; ++j)
        Tn5250ClearMdt(j);
    Table().MdtPresent = 0;
}

int Tn5250AnyMdt() { return Table().MdtPresent; }
void Tn5250MarkMdt() { Table().MdtPresent = 1; }
