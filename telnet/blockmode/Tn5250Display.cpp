// The 5250 Write To Display orders and the plane primitives under them: data and
// attribute bytes, addresses, fields, the two control characters, Roll and painting.
#include <string.h>

#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Tn5250Emulator.h"

namespace {
// The reference is taken without a null test, so the functions below may run only while
// Tn5250LockBlock has a block in place.
Tn5250Block& B() { return *Current5250Block; }
bool IsAttribute(uint8_t b) { return b >= 0x20 && b <= 0x3F; }
// The address of a 1-based row and column; outside the screen when either is 0.
int AddressOf(uint8_t row, uint8_t column) {
    if (row == 0 || column == 0 || row > B().Rows || column > B().Columns)
        return -1;
    // Row 2, column 6 of an 80-column screen is (2 - 1) * 80 + 6 - 1 = 85; Tn5250AddressRowCol
    // turns 85 back into 2 and 6.
    return (row - 1) * B().Columns + column - 1;
}
uint8_t DisplayOf(uint8_t b) {
    const uint8_t* t = LiveSessions[CurrentSessionIndex & 7].Translation;
    // The second half of the table, from 256 on, gives the character shown for a host byte. A zero
    // entry, or no table at all, comes out as a blank.
    const uint8_t c = t != nullptr ? t[256 + b] : 0;
    return c != 0 ? c : ' ';
}
void Advance() {
    Tn5250Block& b = B();
    // After the last cell the address goes round to 0. Going through Tn5250SetAddress keeps
    // CurrentField in step.
    Tn5250SetAddress(b.WriteAddress + 1 >= b.Cells ? 0 : b.WriteAddress + 1);
}
// True when n bytes after the order byte at p lie before end.
bool Has(const uint8_t* p, const uint8_t* end, int n) { return end - p > n; }
}  // namespace

void Tn5250SetAddress(int address) {
    Tn5250Block& b = B();
    // AddressOf gives -1 for a bad row or column; such an address ends here and WriteAddress stays
    // where it was.
    if (address < 0 || address >= b.Cells)
        return;
    b.WriteAddress = static_cast<uint16_t>(address);
    b.CurrentField = b.FieldNumberPlane[address];
}

void Tn5250AddressRowCol(int* row, int* column) {
    *row = B().WriteAddress / B().Columns + 1;
    *column = B().WriteAddress % B().Columns + 1;
}

int Tn5250FieldAtCursor() { return B().FieldNumberPlane[B().Cursor]; }

void Tn5250ClearFieldNumbers(int from, int to) {
    // Both ends are included. The bound is the whole plane and not Cells, so numbers beyond a
    // smaller screen can be cleared too.
    for (int p = from < 0 ? 0 : from; p <= to && p < TN5250_MAX_CELLS; ++p)
        B().FieldNumberPlane[p] = -1;
}

void Tn5250PutDisplayChar(uint8_t byte) {
    Tn5250Block& b = B();
    const int at = b.WriteAddress;
    // Must be read before the new byte goes in: it tells whether a run loses the attribute that
    // started it.
    const bool overAttribute = IsAttribute(b.EbcdicPlane[at]);
    b.EbcdicPlane[at] = byte;
    b.DisplayPlane[at] = DisplayOf(byte);
    if (overAttribute) {
        // The attribute before takes over up to the next one.
        const uint8_t a = at == 0 ? 0x20 : b.AttributePlane[at - 1];
        // With attributes at 10 and 20, a character written at 10 gives cells 10 to 19 the
        // attribute that holds at 9.
        for (int p = at; p < b.Cells && (p == at || !IsAttribute(b.EbcdicPlane[p])); ++p)
            b.AttributePlane[p] = a;
    }
    Advance();
}

void Tn5250PutAttribute(uint8_t attribute) {
    Tn5250Block& b = B();
    const int at = b.WriteAddress;
    // The same attribute written again changes neither plane. AttributePlane is left alone here;
    // Tn5250PaintRange spreads the attribute over the cells behind it.
    if (b.EbcdicPlane[at] != attribute) {
        b.EbcdicPlane[at] = attribute;
        b.DisplayPlane[at] = ' ';
    }
    Advance();
}

uint32_t Tn5250RepeatToAddress(uint8_t byte, int stop) {
    Tn5250Block& b = B();
    if (stop >= b.Cells)
        return SENSE_ADDRESS;
    // A bad row or column arrives as -1 and is refused here, being below any write address.
    if (stop < b.WriteAddress)
        return SENSE_ADDRESS_ORDER;
    // The stop cell is included: from 10 to 12 writes three bytes. The count is fixed beforehand
    // because each write moves WriteAddress, which goes round to 0 after the last cell.
    for (int n = stop - b.WriteAddress + 1; n > 0; --n)
        Tn5250PutDisplayChar(byte);
    return 0;
}

const uint8_t* Tn5250InsertCursorOrder(const uint8_t* p, const uint8_t* end, uint32_t* sense) {
    Tn5250Block& b = B();
    if (!Has(p, end, 2)) {
        *sense = SENSE_COMMAND;
        return p;
    }
    const int address = AddressOf(p[1], p[2]);
    // An address outside the screen becomes 0 and is no fault. WriteAddress is not touched, so
    // data after this order goes on where it was.
    b.IcAddress = b.HomeAddress = static_cast<int16_t>(address < 0 ? 0 : address);
    // Drops a Move Cursor that came earlier in the list; a later one still wins, as
    // Tn5250ControlCharacter2 looks at McAddress first.
    b.McAddress = -1;
    b.HomeIsFirstField = 0;
    b.IcSeen = 1;
    return p + 3;
}

void Tn5250RemoveFieldHighlight() {
    const int field = Tn5250FieldAtCursor();
    // Starting one cell early takes in the leading attribute, from which Tn5250PaintRange rebuilds
    // the run and paints over the highlight.
    if (Tn5250HasHighlight(field))
        Tn5250PaintRange(Tn5250FieldStart(field) - 1, Tn5250FieldEnd(field));
}

namespace {
// Start Field, p at the order byte.
const uint8_t* StartField(const uint8_t* p, const uint8_t* end, uint32_t* sense) {
    Tn5250Block& b = B();
    b.KeyboardLocked = 1;
    if (!Has(p, end, 2)) {
        *sense = SENSE_COMMAND;
        return p;
    }
    const uint8_t* q = p + 1;
    uint16_t ffw = 0;
    const uint8_t* fcws[9];
    int fcwCount = 0;
    // The top two bits tell the parts apart: 01 is the format word, 10 a control word, and 00 the
    // attribute, since 0x20 to 0x3F have both clear. Without a format word ffw stays 0 and no
    // control words are looked for.
    if ((q[0] & 0xC0) == 0x40) {
        ffw = static_cast<uint16_t>(q[0] | q[1] << 8);
        q += 2;
        while (q < end && (q[0] & 0xC0) == 0x80) {
            if (end - q < 2) {
                *sense = SENSE_COMMAND;
                return q;
            }
            if (fcwCount == 9) {
                *sense = SENSE_FIELD_COUNT;
                return q;
            }
            // Only the places are kept: Tn5250ApplyFcw needs the field's number, which does not
            // exist yet.
            fcws[fcwCount++] = q;
            q += 2;
        }
    }
    // Without a Set Buffer Address in between, the attribute goes right behind the previous field.
    // A field on cells 11 to 15 leaves LastFieldEnd at 15, so the next attribute lands on 16, over
    // the trailing 0x20.
    if (b.LastFieldEnd != -1)
        Tn5250SetAddress(b.LastFieldEnd + 1);
    if (end - q < 3) {
        *sense = SENSE_COMMAND;
        return q;
    }
    const uint8_t attribute = q[0];
    const int length = static_cast<int16_t>(q[1] << 8 | q[2]);
    const int i = Tn5250DefineField(ffw, b.WriteAddress + 1, length, attribute, sense);
    if (i < 0)
        return q;
    Tn5250PutAttribute(attribute);
    // A field defined again keeps its own extent.
    const int start = Tn5250FieldStart(i), fieldEnd = Tn5250FieldEnd(i);
    for (int a = start; a < fieldEnd; ++a)
        b.FieldNumberPlane[a] = static_cast<int16_t>(i);
    for (int n = 0; n < fcwCount; ++n) {
        const uint8_t following = fcws[n] + 2 < end ? fcws[n][2] : 0;
        uint32_t refused = 0;
        if (Tn5250ApplyFcw(i, fcws[n][0], fcws[n][1], &refused, following) < 0) {
            *sense = SENSE_CC_PARAMETER;
            return q;
        }
    }
    // The attribute cells on both sides take the field's number as well, so Tn5250FieldAtCursor
    // finds the field from them too.
    if (Tn5250HighlightOwnsAttributes(i)) {
        if (start > 0)
            b.FieldNumberPlane[start - 1] = static_cast<int16_t>(i);
        if (fieldEnd < b.Cells)
            b.FieldNumberPlane[fieldEnd] = static_cast<int16_t>(i);
    }
    const int continuation = Tn5250FieldContinuation(i);
    if (continuation != SEGMENT_NONE) {
        // Segments must run first, middles if any, last, each checked against the entry just
        // before it. A middle after SEGMENT_LAST is refused, as is a new first after a middle;
        // field 0 can only be a first.
        const int before = i == 0 ? -1 : Tn5250FieldContinuation(i - 1);
        const bool fits = i == 0 ? continuation == SEGMENT_FIRST
                          : continuation == SEGMENT_FIRST ? before == SEGMENT_NONE || before == SEGMENT_LAST
                                                          : before == SEGMENT_FIRST || before == SEGMENT_MIDDLE;
        if (!fits) {
            *sense = SENSE_CONTINUED;
            return q;
        }
    }
    b.LastFieldEnd = static_cast<int16_t>(fieldEnd - 1);
    // No trailing attribute past the screen's last position.
    if (fieldEnd < b.Cells) {
        Tn5250SetAddress(fieldEnd);
        Tn5250PutAttribute(0x20);
    }
    // Data that follows fills the field from its first cell. This also brings CurrentField up to
    // date, as the field numbers were written after Tn5250PutAttribute had moved on to this cell.
    Tn5250SetAddress(start);
    return q + 3;
}

// A structure of a Write To Display structured field, to its handler by type.
const uint8_t* WdsfStructure(const uint8_t* lengthBytes, const uint8_t* end, uint32_t* sense) {
    using Handler = const uint8_t* (*)(const uint8_t*, const uint8_t*, uint32_t*);
    // A handler gets the address of the length bytes, so the type is at offset 3, behind two
    // length bytes and the class. A type added here must also go into kTypes in
    // Tn5250WriteToDisplay, or it is refused before it arrives.
    static const struct {
        uint8_t type;
        Handler handler;
    } kHandlers[] = {
        {0x50, Tn5250WdsfSelectionField}, {0x51, Tn5250WdsfCreateWindow},    {0x52, Tn5250WdsfWindowCursor},
        {0x53, Tn5250WdsfScrollBar},      {0x58, Tn5250WdsfRemoveSelection}, {0x59, Tn5250WdsfRemoveWindow},
        {0x5B, Tn5250WdsfRemoveScrollBar}, {0x5F, Tn5250WdsfRemoveAll},
    };
    for (const auto& h : kHandlers)
        if (h.type == lengthBytes[3])
            return h.handler(lengthBytes, end, sense);
    *sense = SENSE_SF_CLASS;
    return lengthBytes;
}
}  // namespace

const uint8_t* Tn5250WriteToDisplay(const uint8_t* p, const uint8_t* end, uint32_t* sense) {
    Tn5250Block& b = B();
    b.IcSeen = 0;
    // Cursor orders hold for one list. HomeAddress and HomeIsFirstField are not reset here, so a
    // home set by an earlier list still counts.
    b.IcAddress = b.McAddress = -1;
    while (p < end && *sense == 0) {
        const uint8_t order = *p;
        switch (order) {
        case 0x04: return p;
        case 0x01: {   // Start Of Header
            // n counts the bytes behind the length byte: with n = 3 the whole order is five bytes.
            const int n = Has(p, end, 1) ? p[1] : 0;
            if (n < 1 || n > 7 || !Has(p, end, n + 1)) {
                *sense = SENSE_COMMAND;
                return p;
            }
            // Comes first because it looks up the field under the cursor, and the field numbers
            // are wiped further down.
            Tn5250RemoveFieldHighlight();
            Tn5250ResetFormatState();
            b.KeyboardLocked = 1;
            Tn5250ClearFieldNumbers(0, TN5250_MAX_CELLS - 1);
            b.HomeIsFirstField = 1;
            b.ExitRequired = 0;
            Tn5250SetSohHeader(p + 2, n);
            p += n + 2;
            break;
        }
        case 0x02:   // Repeat To Address
            if (!Has(p, end, 3)) {
                *sense = SENSE_COMMAND;
                return p;
            }
            *sense = Tn5250RepeatToAddress(p[3], AddressOf(p[1], p[2]));
            p += 4;
            break;
        case 0x03: {   // Erase To Address
            // n counts itself and the types behind it: n = 3 means two types, at p[4] and p[5],
            // and six bytes in all.
            const int n = Has(p, end, 3) ? p[3] : 0;
            if (n < 1 || !Has(p, end, n + 2)) {
                *sense = SENSE_COMMAND;
                return p;
            }
            // One erase, whichever of the listed types ask for it.
            bool erase = false;
            for (int t = 1; t < n; ++t)
                erase |= p[3 + t] == 0x00 || p[3 + t] == 0xFF;
            // If neither type is listed the order changes nothing and its address is not checked.
            // Otherwise nulls go in up to and including that address.
            if (erase)
                *sense = Tn5250RepeatToAddress(0, AddressOf(p[1], p[2]));
            p += n + 3;
            break;
        }
        case 0x10: {   // Transparent Data: kept for the host, not shown
            const int n = Has(p, end, 2) ? p[1] << 8 | p[2] : 0;
            if (!Has(p, end, 2) || !Has(p, end, n + 2)) {
                *sense = SENSE_COMMAND;
                return p;
            }
            // Keeps the copy inside the screen. At address 1910 of 1920, 10 bytes just fit and the
            // address goes round to 0, while 11 are refused.
            if (b.WriteAddress + n > b.Cells) {
                *sense = SENSE_TRANSPARENT;
                return p;
            }
            memcpy(b.EbcdicPlane + b.WriteAddress, p + 3, static_cast<size_t>(n));
            const int next = b.WriteAddress + n;
            Tn5250SetAddress(next >= b.Cells ? 0 : next);
            p += n + 3;
            break;
        }
        case 0x11:   // Set Buffer Address
            if (!Has(p, end, 2)) {
                *sense = SENSE_COMMAND;
                return p;
            }
            Tn5250SetAddress(AddressOf(p[1], p[2]));
            // Dropped even when the address was bad; the next Start Field then puts its attribute
            // at WriteAddress.
            b.LastFieldEnd = -1;
            p += 3;
            break;
        case 0x12:   // Write Extended Attribute
            if (!Has(p, end, 2)) {
                *sense = SENSE_COMMAND;
                return p;
            }
            p += 3;
            break;
        case 0x13: p = Tn5250InsertCursorOrder(p, end, sense); break;
        case 0x14:   // Move Cursor
            if (!Has(p, end, 2)) {
                *sense = SENSE_COMMAND;
                return p;
            }
            // A bad address gives -1, which Tn5250ControlCharacter2 takes as no move.
            b.McAddress = static_cast<int16_t>(AddressOf(p[1], p[2]));
            p += 3;
            break;
        case 0x15: {   // structured field
            if (!Has(p, end, 4)) {
                *sense = SENSE_COMMAND;
                return p;
            }
            const int length = p[1] << 8 | p[2];
            // The length covers its own two bytes, the class and the type, so 4 is the least.
            if (length < 4) {
                *sense = SENSE_SF_LENGTH;
                return p;
            }
            static const uint8_t kTypes[] = {0x50, 0x51, 0x52, 0x53, 0x58, 0x59, 0x5B, 0x5F};
            if (p[3] != 0xD9 || memchr(kTypes, p[4], sizeof kTypes) == nullptr) {
                *sense = SENSE_SF_CLASS;
                return p;
            }
            p = WdsfStructure(p + 1, end, sense);
            break;
        }
        case 0x1D: p = StartField(p, end, sense); break;
        default:
            if (IsAttribute(order))
                Tn5250PutAttribute(order);
            else
                Tn5250PutDisplayChar(order);
            ++p;
            break;
        }
    }
    return p;
}

namespace {
// Nulls in every input field (modifiedOnly: those with MDT), their MDT cleared; the
// write address stays.
void NullFields(bool modifiedOnly) {
    Tn5250Block& b = B();
    const uint16_t keep = b.WriteAddress;
    for (int i = 0; i < Tn5250FieldCount(); ++i) {
        const uint16_t ffw = Tn5250FieldFfw(i);
        // Bypass fields are passed over even when modified, and this loop leaves their MDT as it
        // is.
        if ((ffw & FFW_BYPASS) || (modifiedOnly && !(ffw & FFW_MDT)))
            continue;
        Tn5250SetAddress(Tn5250FieldStart(i));
        for (int n = Tn5250FieldLength(i); n > 0; --n)
            Tn5250PutDisplayChar(0);
        Tn5250ClearMdt(i);
    }
    Tn5250SetAddress(keep);
}
}  // namespace

void Tn5250NullModifiedFields() { NullFields(true); }
void Tn5250NullInputFields() { NullFields(false); }

void Tn5250ControlCharacter1(uint8_t cc1) {
    // The top three bits choose: 0x80 gives 4. Action 0 leaves even the AID alone, and action 1
    // resets nothing else.
    const int action = cc1 >> 5;
    if (action == 0)
        return;
    B().Aid = 0x60;
    switch (action) {
    case 2: Tn5250ResetAllMdt(); break;
    case 3:
    case 7: Tn5250ResetMdtAllFields(); break;
    case 4: Tn5250NullModifiedFields(); break;
    case 5:
        Tn5250ResetAllMdt();
        Tn5250NullInputFields();
        break;
    case 6:
        // Nulled before the reset: after it no field would still be modified.
        Tn5250NullModifiedFields();
        Tn5250ResetAllMdt();
        break;
    default: break;
    }
}

void Tn5250ControlCharacter2(uint8_t cc2) {
    Tn5250Block& b = B();
    bool unlocked = false;
    if ((cc2 & 0x08) && b.KeyboardLocked) {
        b.KeyboardLocked = 0;
        Tn5250ShowLockIndicator(false);
        unlocked = true;
    }
    int cursor = -1;
    // A Move Cursor counts whether or not the keyboard was locked. Homing needs a real change from
    // locked to unlocked in this call, with 0x40 clear; in the remaining cases cursor stays -1 and
    // nothing moves.
    if (b.McAddress >= 0) {
        cursor = b.McAddress;
    } else if (unlocked && !(cc2 & 0x40)) {
        if (b.HomeIsFirstField) {
            const int first = Tn5250FirstInputField();
            cursor = first < 0 ? 0 : Tn5250FieldStart(first);
            b.HomeAddress = static_cast<uint16_t>(cursor);
        } else {
            cursor = b.HomeAddress;
        }
    }
    if (cursor >= 0) {
        uint32_t sense = 0;
        Tn5250SetCursor(cursor, &sense);
    }
    if (cc2 & 0x04)
        Tn5250Alarm(1);
    if (cc2 & 0x02) {
        b.MessageLight = 0;
        Tn5250ShowMessageWaiting(false);
    }
    // Tested after 0x02, so with both bits set the light ends up on.
    if (cc2 & 0x01) {
        b.MessageLight = 1;
        Tn5250ShowMessageWaiting(true);
    }
}

uint32_t Tn5250Roll(int top, int bottom, int lines, bool down) {
    Tn5250Block& b = B();
    if (top == 0 || bottom == 0 || bottom > b.Rows || top >= bottom || lines > bottom - top)
        return SENSE_ADDRESS_ORDER;
    const int columns = b.Columns;
    uint8_t* const planes[3] = {b.EbcdicPlane, b.AttributePlane, b.DisplayPlane};
    // Rolling rows 3 to 10 up by 2 at 80 columns keeps 6 * 80 = 480 cells, moved from 320 to 160,
    // and frees 160 cells from 640, which are rows 9 and 10.
    const int kept = (bottom - top + 1 - lines) * columns;
    const int from = (down ? top - 1 : top - 1 + lines) * columns, to = (down ? top - 1 + lines : top - 1) * columns;
    const int freed = (down ? top - 1 : bottom - lines) * columns;
    const int before = freed == 0 ? 0 : freed - 1;
    // Read before the rows move, since an upward roll copies over this cell.
    const uint8_t attribute = b.AttributePlane[down ? (top == 1 ? 0 : (top - 1) * columns - 1) : before];
    // The ranges can overlap, hence memmove. FieldNumberPlane is not among the planes, so fields
    // keep their places.
    for (uint8_t* plane : planes)
        memmove(plane + to, plane + from, static_cast<size_t>(kept));
    memset(b.EbcdicPlane + freed, 0x40, static_cast<size_t>(lines * columns));
    memset(b.DisplayPlane + freed, ' ', static_cast<size_t>(lines * columns));
    memset(b.AttributePlane + freed, attribute, static_cast<size_t>(lines * columns));
    Tn5250PaintPlanes((top - 1) * columns, (bottom - top + 1) * columns);
    return 0;
}

void Tn5250PaintRange(int start, int end) {
    Tn5250Block& b = B();
    if (start < 0)
        start = 0;
    if (end > b.Cells)
        end = b.Cells;
    if (start >= end)
        return;
    // Runs start at 0 and at every attribute; the range's positions before its first
    // run start keep what they have.
    int p = start;
    while (p < end && p != 0 && !IsAttribute(b.EbcdicPlane[p]))
        ++p;
    while (p < end) {
        const uint8_t a = IsAttribute(b.EbcdicPlane[p]) ? b.EbcdicPlane[p] : 0x20;
        int q = p + 1;
        // A run goes on to the next attribute, beyond end if need be. For the range 5 to 9 with
        // attributes at 8 and 20, cells 5 to 7 are skipped and 8 to 19 painted.
        while (q < b.Cells && !IsAttribute(b.EbcdicPlane[q]))
            b.AttributePlane[q++] = a;
        if (p == 0 && !IsAttribute(b.EbcdicPlane[0]))
            b.AttributePlane[0] = 0x20;
        Tn5250PaintPlanes(p, q - p);
        p = q;
    }
}

void Tn5250PaintAttrRun(int address, int count, uint8_t attribute) {
    Tn5250PaintPlanes(address, count, (attribute & 0x07) == 0x07);
}
