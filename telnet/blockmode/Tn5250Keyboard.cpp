// The 5250 keyboard: typing under the field format words, insert and delete over plain
// and continued fields, fill and right adjust, the field-exit keys, the checks and the
// self-check before an AID, operator errors sent as HLP records, and the command keys.
#include <string.h>

#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/RecordOutput.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Tn5250Emulator.h"
#include "Tn5250Keyboard.h"

namespace {
Tn5250Block& B() { return *Current5250Block; }
bool IsAttribute(uint8_t b) { return b >= 0x20 && b <= 0x3F; }
// Index of the field or segment under the cursor, negative where there is none; callers test that
// before using it.
int Field() { return B().FieldNumberPlane[B().Cursor]; }
int ShiftType(uint16_t ffw) { return ffw & FFW_SHIFT; }
// Shifted down to the small numbers compared below: 5 right-adjusts with 0xF0, 6 with 0x40, and 7
// demands a filled field.
int AdjustType(uint16_t ffw) { return (ffw & FFW_ADJUST) >> 8; }
bool Bypass(int field) { return (Tn5250FieldFfw(field) & FFW_BYPASS) != 0; }
bool SignedNumeric(int field) { return ShiftType(Tn5250FieldFfw(field)) == SHIFT_SIGNED_NUMERIC; }
bool Continued(int field) { return Tn5250FieldContinuation(field) != SEGMENT_NONE; }
// The last position typing may reach: before the sign position of a signed-numeric field.
int LastData(int field) { return Tn5250FieldEnd(field) - (SignedNumeric(field) ? 2 : 1); }

// The mask keeps the session index within 0 to 7.
const uint8_t* Translation() { return LiveSessions[CurrentSessionIndex & 7].Translation; }
uint8_t ToHost(uint8_t c) { return Translation() ? Translation()[c] : c; }
uint8_t ToDisplay(uint8_t b) {
    // The table's first 256 bytes lead to the host and the next 256 back. A zero entry shows as a
    // blank.
    const uint8_t c = Translation() ? Translation()[256 + b] : 0;
    return c != 0 ? c : ' ';
}

// Both ends are inclusive, and an empty range, with from above to, paints nothing.
void Repaint(int from, int to) {
    if (from <= to)
        Tn5250PaintPlanes(from, to - from + 1);
}

// The three planes have to shift together or characters lose their attributes. The ranges usually
// overlap by all but one cell, hence memmove; n must not be negative, as it is cast to size_t.
void Move(int from, int to, int n) {
    Tn5250Block& b = B();
    memmove(b.EbcdicPlane + to, b.EbcdicPlane + from, static_cast<size_t>(n));
    memmove(b.DisplayPlane + to, b.DisplayPlane + from, static_cast<size_t>(n));
    memmove(b.AttributePlane + to, b.AttributePlane + from, static_cast<size_t>(n));
}

// Neither paints nor touches the attribute plane, so the caller repaints after its last change.
void SetPosition(int p, uint8_t ebcdic, uint8_t display) {
    B().EbcdicPlane[p] = ebcdic;
    B().DisplayPlane[p] = display;
}

void InsertOff() {
    B().InsertMode = 0;
    Tn5250ShowInsertIndicator(false);
}

// The key's next step after a field-exit key: Enter in an auto-enter field, else Tab.
void EnterOrTab(int field) {
    if (Tn5250FieldFfw(field) & FFW_AUTO_ENTER)
        Tn5250KeyEnter();
    else
        Tn5250KeyTab();
}

// A local refusal: the keyboard stays unlocked and nothing is sent, in contrast to
// Tn5250OperatorError.
void Refuse() {
    B().KeyError = 1;
    Tn5250Alarm(0);
}

// Classes of the shift check, in ASCII whatever the locale: letter, other, digit, special.
int CharacterClass(uint8_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return 0;
    if (c >= '0' && c <= '9')
        return 2;
    // Space belongs with the signs and separators, so shift type 3 accepts it along with digits.
    if (c == '+' || c == '-' || c == ',' || c == '.' || c == ' ')
        return 3;
    return 1;
}
}  // namespace

// 0 allowed, else the operator error; by shift type and class (letter, other, digit, special).
const uint8_t Tn5250ShiftErrorTable[8][4] = {
    {0, 0, 0, 0}, {0, 8, 8, 8}, {0, 0, 0, 0}, {9, 9, 0, 0}, {0, 0, 0, 0}, {16, 16, 0, 16}, {4, 4, 4, 4}, {16, 16, 0, 16},
};

// The search includes the address itself. An address past the screen starts at the last cell, and
// a negative one finds nothing and gives 0x20.
uint8_t Tn5250AttributeBefore(int address) {
    const Tn5250Block& b = B();
    for (int p = address < b.Cells ? address : b.Cells - 1; p >= 0; --p)
        if (IsAttribute(b.EbcdicPlane[p]))
            return b.EbcdicPlane[p];
    return 0x20;
}

// Only reports the code; the caller raises the error. A pending field exit outranks the other
// tests. As an example, a letter under shift type 3 reads row 3, class 0, and gives 9.
int Tn5250ShiftCheck(uint16_t ffw, uint8_t character, int* code) {
    Tn5250Block& b = B();
    const int field = Field();
    if (b.ExitRequired) {
        *code = OPERATOR_EXIT_REQUIRED;
        return 0;
    }
    // The last cell of a signed-numeric field holds the sign, which the field-exit keys write and
    // typing may not.
    if (ShiftType(ffw) == SHIFT_SIGNED_NUMERIC && field >= 0 && b.Cursor == Tn5250FieldEnd(field) - 1) {
        *code = OPERATOR_SIGN_POSITION;
        return 0;
    }
    *code = Tn5250ShiftErrorTable[ShiftType(ffw)][CharacterClass(character)];
    return *code == 0;
}

// Locks the keyboard, ends insert mode and reports the code high byte first, so 16 goes out as
// 0x00 0x10.
void Tn5250OperatorError(int code) {
    Tn5250SetKeyboardLock(1);
    InsertOff();
    Tn5250Alarm(1);
    const uint8_t bytes[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
    Tn5250SendAppend(bytes, 2);
    Tn5250SendFlaggedRecord(0x01);
}

void Tn5250TypeKeyData() {
    int length = 0;
    const uint8_t* entry = Tn5250PeekTypeAhead(&length);
    // Byte 0 of the entry is the key code, so the text starts at 1. The first refused character
    // drops the rest of the entry.
    for (int i = 1; entry != nullptr && i < length; ++i)
        if (!Tn5250TypeChar(entry[i], ToHost(entry[i])))
            break;
}

// The checks come before the first change, so a character they refuse leaves the field and its MDT
// as they were.
int Tn5250TypeChar(uint8_t character, uint8_t ebcdic) {
    Tn5250Block& b = B();
    const int field = Field();
    if (field < 0) {
        Tn5250OperatorError(OPERATOR_NO_FIELD);
        return 0;
    }
    const uint16_t ffw = Tn5250FieldFfw(field);
    if (ffw & FFW_BYPASS) {
        Tn5250OperatorError(OPERATOR_BYPASS);
        return 0;
    }
    int code = 0;
    if (!Tn5250ShiftCheck(ffw, character, &code)) {
        Tn5250OperatorError(code);
        return 0;
    }
    // Room has to be made before the cursor's cell is overwritten, since the shift copies its old
    // character to the right. With insert mode off this returns 1 at once.
    if (!Tn5250MakeRoomForInsert(field))
        return 0;
    Tn5250SetMdt(field);
    b.FieldEntered = 1;
    if ((ffw & FFW_MONOCASE) && character >= 'a' && character <= 'z') {
        character = static_cast<uint8_t>(character - 'a' + 'A');
        // The host byte passed in belonged to the small letter, so it is translated again for the
        // capital.
        ebcdic = ToHost(character);
    }
    const int at = b.Cursor;
    if (IsAttribute(b.EbcdicPlane[at])) {
        // The attribute typed over gives way to the one in effect before it.
        const uint8_t before = at > 0 ? Tn5250AttributeBefore(at - 1) : 0x20;
        // The cell at the cursor still holds the old attribute byte, so it is exempted from the
        // test that ends the run at the next attribute.
        for (int p = at; p < b.Cells && (p == at || !IsAttribute(b.EbcdicPlane[p])); ++p)
            b.AttributePlane[p] = before;
        SetPosition(at, ebcdic, character);
        // The whole run is painted, because each cell up to the next attribute has just changed
        // its look.
        int end = at + 1;
        while (end < b.Cells && !IsAttribute(b.EbcdicPlane[end]))
            ++end;
        Repaint(at, end - 1);
    } else {
        SetPosition(at, ebcdic, character);
        Tn5250PaintAttrRun(at, 1, b.AttributePlane[at]);
    }
    // Two cells count as the end. In a signed-numeric field at 100 to 109, LastData is 108 and 109
    // is the sign; in other fields both tests name the same cell.
    if (at != Tn5250FieldEnd(field) - 1 && at != LastData(field)) {
        uint32_t sense = 0;
        Tn5250SetCursor(at + 1 >= b.Cells ? 0 : at + 1, &sense);
        return 1;
    }
    const bool mustExit = (ffw & FFW_EXIT_REQUIRED) || AdjustType(ffw) == 5 || AdjustType(ffw) == 6 ||
                          ShiftType(ffw) == SHIFT_SIGNED_NUMERIC;
    if (mustExit) {
        // The cursor stays on the last character. Further typing is refused by Tn5250ShiftCheck
        // until a field-exit key or a guarded cursor move clears the flag.
        b.ExitRequired = 1;
        return 1;
    }
    if (ffw & FFW_AUTO_ENTER) {
        Tn5250KeyEnter();
        return 1;
    }
    // The move out of the field runs the mandatory-fill check and clears the entry flags; the
    // search for the next field then starts from the new cursor. If the move is refused, the
    // character just typed stays in place.
    if (Tn5250MoveCursorGuarded(at + 1 >= b.Cells ? 0 : at + 1)) {
        Tn5250GoToNextInputField();
        return 1;
    }
    Refuse();
    return 0;
}

// All or nothing: with five positions, none or five filled pass and three raise the error. Only a
// null counts as unfilled, so a 0x40 blank is data here.
int Tn5250CheckMandatoryFill(int first, int last) {
    const Tn5250Block& b = B();
    bool any = false, all = true;
    for (int p = first; p <= last && p < b.Cells; ++p) {
        if (b.EbcdicPlane[p] != 0)
            any = true;
        else
            all = false;
    }
    if (!any || all)
        return 1;
    Tn5250OperatorError(OPERATOR_MANDATORY_FILL);
    return 0;
}

int Tn5250CheckFieldOnLeave(int field) {
    if (field < 0 || AdjustType(Tn5250FieldFfw(field)) != 7)
        return 1;
    return Tn5250CheckMandatoryFill(Tn5250FieldStart(field), LastData(field));
}

// The check runs only when the target cell has another field number; a refusal leaves the cursor
// where it was. An address off the screen gives 0 with no alarm.
int Tn5250MoveCursorGuarded(int address) {
    Tn5250Block& b = B();
    if (address < 0 || address >= b.Cells)
        return 0;
    const int field = Field();
    if (b.FieldNumberPlane[address] != field && !Tn5250CheckFieldOnLeave(field))
        return 0;
    uint32_t sense = 0;
    Tn5250SetCursor(address, &sense);
    // Cleared on a move within the same field as well, so stepping back from a full field lifts
    // the demand for a field-exit key.
    b.ExitRequired = b.FieldEntered = 0;
    return 1;
}

void Tn5250GoToNextInputField() {
    Tn5250Block& b = B();
    const int cursor = b.Cursor;
    // Adding 1 lets a field that starts exactly at the cursor count as the one before it.
    const int before = Tn5250PrevFieldStartBefore(cursor + 1);
    int target;
    const int here = Field() >= 0 ? Field() : before;
    // Without progression links, a first or middle segment leads to the next non-bypass entry,
    // normally the following segment; from elsewhere the cursor goes to the next tab stop.
    if (!Tn5250CursorProgressionPresent()) {
        const int next = Tn5250NextFieldStartAfter(cursor);
        target = here >= 0 && Continued(here) && Tn5250FieldContinuation(here) != SEGMENT_LAST
                     ? Tn5250FirstFieldAfter(cursor)
                     : next;
    } else if (here >= 0 && (!Continued(here) || Tn5250FieldContinuation(here) == SEGMENT_LAST)) {
        // Links are followed from a standalone field or a last segment only, so the cursor
        // finishes a continued field before it jumps. A missing link falls back to screen order.
        const int link = Tn5250NextLink(here);
        target = link != NO_LINK && link < Tn5250FieldCount() ? link : Tn5250NextFieldStartAfter(cursor);
    } else {
        target = Tn5250FirstFieldAfter(cursor);
    }
    b.FieldEntered = 0;
    if (target < 0)
        target = Tn5250FirstInputField();
    if (target < 0)
        return;
    // Bypass entries are passed, once round the table at most.
    const int first = target;
    for (int n = 0; Bypass(target) && n <= Tn5250FieldCount(); ++n) {
        int next = Tn5250NextField(target);
        if (next < 0)
            next = Tn5250FirstInputField();
        if (next < 0 || next == first)
            return;
        target = next;
    }
    // If the search still ends on a bypass field or a scroll bar, the cursor stays where it is.
    if (Bypass(target) || Tn5250IsConstructField(target))
        return;
    uint32_t sense = 0;
    Tn5250SetCursor(Tn5250FieldStart(target), &sense);
}

// Returns 1 when the cursor's cell may be overwritten, and 0 after an alarm when the field is
// full. The cell keeps its old character until the caller stores the new one.
int Tn5250MakeRoomForInsert(int field) {
    Tn5250Block& b = B();
    if (!b.InsertMode)
        return 1;
    const int cursor = b.Cursor;
    if (!Continued(field)) {
        const int last = LastData(field);
        const uint8_t end = b.EbcdicPlane[last];
        // The character pushed off the end may only be a null or a 0x40 blank. With the cursor at
        // 103 in a field at 100 to 109, cells 103 to 108 move to 104 to 109.
        if (last >= cursor && (end == 0 || end == 0x40)) {
            Move(cursor, cursor + 1, last - cursor);
            Repaint(cursor + 1, last);
            return 1;
        }
        Refuse();
        return 0;
    }
    // The segments from the cursor's on are one stream; trailing empty segments are not
    // used, though the first of them may take the character pushed out.
    int lastUsed = field;
    const int lastSegment = Tn5250LastSegment(field);
    for (int j = field + 1; j <= lastSegment; ++j) {
        bool empty = true;
        for (int p = Tn5250FieldStart(j); p < Tn5250FieldEnd(j); ++p)
            empty = empty && b.EbcdicPlane[p] == 0;
        if (!empty)
            lastUsed = j;
    }
    const uint8_t tail = b.EbcdicPlane[Tn5250FieldEnd(lastUsed) - 1];
    int receiver = lastUsed;
    // An occupied last cell needs one more segment to take it; if the used text already reaches
    // the last segment, the insert is refused before anything moves.
    if (tail != 0 && tail != 0x40) {
        if (lastUsed >= lastSegment) {
            Refuse();
            return 0;
        }
        receiver = lastUsed + 1;
    }
    // Works from the back, so each segment's last character is carried into the next segment
    // before its own shift overwrites it.
    for (int j = receiver; j > field; --j) {
        const int start = Tn5250FieldStart(j), end = Tn5250FieldEnd(j);
        Move(start, start + 1, end - start - 1);
        const int carried = Tn5250FieldEnd(j - 1) - 1;
        SetPosition(start, b.EbcdicPlane[carried], b.DisplayPlane[carried]);
        Repaint(start, end - 1);
    }
    const int end = Tn5250FieldEnd(field);
    // The cursor's segment shifts last, and only from the cursor on, after its final character has
    // been carried over.
    Move(cursor, cursor + 1, end - cursor - 1);
    Repaint(cursor + 1, end - 1);
    return 1;
}

// Returns 0 without an error when there is no field or it is a bypass field; the caller decides
// how to answer that.
int Tn5250DeleteChar() {
    Tn5250Block& b = B();
    const int field = Field();
    if (field < 0 || Bypass(field))
        return 0;
    const int cursor = b.Cursor;
    if (!Continued(field)) {
        const int last = LastData(field);
        // With the cursor at 103 in a field at 100 to 109, cells 104 to 109 move to 103 to 108 and
        // 109 is emptied.
        if (last > cursor)
            Move(cursor + 1, cursor, last - cursor);
        SetPosition(last, 0, ' ');
        // The vacated cell takes its neighbour's attribute, as the shift moved the attributes too.
        b.AttributePlane[last] = last > 0 ? b.AttributePlane[last - 1] : 0x20;
        Repaint(cursor, last);
        Tn5250SetMdt(field);
        return 1;
    }
    const int lastSegment = Tn5250LastSegment(field);
    // Runs forward, the reverse of insert: each segment fetches the next one's first character
    // before that segment shifts left and loses it.
    for (int j = field; j <= lastSegment; ++j) {
        const int from = j == field ? cursor : Tn5250FieldStart(j), last = Tn5250FieldEnd(j) - 1;
        if (last > from)
            Move(from + 1, from, last - from);
        if (j < lastSegment) {
            const int next = Tn5250FieldStart(j + 1);
            SetPosition(last, b.EbcdicPlane[next], b.DisplayPlane[next]);
        } else {
            SetPosition(last, 0, ' ');
        }
        Repaint(from, last);
    }
    Tn5250SetMdt(field);
    return 1;
}

// Returns 1 when the cursor is in no field, having changed nothing, and 0 for a bypass field. The
// fill runs to the very end, sign position and later segments included.
int Tn5250FillFromCursor(uint8_t ebcdic, uint8_t display) {
    Tn5250Block& b = B();
    const int field = Field();
    if (field < 0)
        return 1;
    if (Bypass(field))
        return 0;
    Tn5250SetMdt(field);
    const int last = Continued(field) ? Tn5250LastSegment(field) : field;
    for (int j = field; j <= last; ++j) {
        const int from = j == field ? b.Cursor : Tn5250FieldStart(j), end = Tn5250FieldEnd(j);
        for (int p = from; p < end; ++p)
            SetPosition(p, ebcdic, display);
        Repaint(from, end - 1);
    }
    return 1;
}

// The cursor marks how much was typed. In a signed-numeric field at 100 to 109 with the cursor at
// 103, three characters move to 106 to 108, 100 to 105 get the fill, and the sign at 109 is left
// alone.
void Tn5250RightAdjustField(int field, uint8_t fill) {
    Tn5250Block& b = B();
    Tn5250SetMdt(field);
    const int start = Tn5250FieldStart(field), last = LastData(field);
    const int kept = b.Cursor - start;
    if (kept > 0 && kept <= last - start + 1)
        Move(start, last - kept + 1, kept);
    for (int p = start; p <= last - (kept > 0 ? kept : 0); ++p)
        SetPosition(p, fill, ToDisplay(fill));
    Repaint(start, Tn5250FieldEnd(field) - 1);
}

// A null shows as a blank; other bytes are translated for display.
void Tn5250SetSignPosition(int field, uint8_t byte) {
    const int p = Tn5250FieldEnd(field) - 1;
    SetPosition(p, byte, byte == 0 ? ' ' : ToDisplay(byte));
    Repaint(p, p);
}

void Tn5250EraseInputFields() {
    Tn5250Block& b = B();
    for (int i = 0; i < Tn5250FieldCount(); ++i) {
        // Only plain input fields with MDT set are emptied, and their MDT bits stay set.
        if (!Tn5250IsPlainField(i) || Bypass(i) || !(Tn5250FieldFfw(i) & FFW_MDT))
            continue;
        for (int p = Tn5250FieldStart(i); p < Tn5250FieldEnd(i); ++p)
            SetPosition(p, 0, ' ');
        Repaint(Tn5250FieldStart(i), Tn5250FieldEnd(i) - 1);
    }
    uint32_t sense = 0;
    // Going to address 0 first makes the search for the next input field start from the top of the
    // screen.
    Tn5250SetCursor(0, &sense);
    b.FieldEntered = 0;
    Tn5250GoToNextInputField();
}

namespace {
// The self-check sum from the field's last position back: weights 1, 2, 1, 2 ... (a product
// of weight 2 and a digit of 5 or more less 9) for modulus 10; 1 to 7, then 2 to 7 again,
// for modulus 11. A DUP byte passes at once.
bool SelfCheck(int field, int modulus) {
    const Tn5250Block& b = B();
    int sum = 0, weight = 1;
    for (int p = Tn5250FieldEnd(field) - 1; p >= Tn5250FieldStart(field); --p) {
        const uint8_t byte = b.EbcdicPlane[p];
        if (byte == 0x1C)
            return true;
        // Only the low four bits count, so 0xF5 and 0xD5 are both 5. A value of 10 or more adds
        // nothing but still uses up its weight.
        const int digit = byte & 0x0F;
        if (digit < 10)
            sum += weight * digit - (modulus == 10 && weight == 2 && digit >= 5 ? 9 : 0);
        weight = modulus == 10 ? 3 - weight : weight == 7 ? 2 : weight + 1;
    }
    // For modulus 10, digits 1 and 8 give 8 * 1 + 1 * 2 = 10 and pass. For modulus 11, digits 1
    // and 9 give 9 * 1 + 1 * 2 = 11 and pass.
    return sum % modulus == 0;
}
}  // namespace

int Tn5250CheckModulus10(int field) { return SelfCheck(field, 10); }
int Tn5250CheckModulus11(int field) { return SelfCheck(field, 11); }

// Looks first at the field under the cursor, if it was typed into, then at each field in the
// table. It returns 0 at the first failure, and Tn5250SendAidKey then sends no AID.
int Tn5250CheckFieldsBeforeAid() {
    Tn5250Block& b = B();
    const int field = Field();
    if (field >= 0 && b.FieldEntered) {
        const uint16_t ffw = Tn5250FieldFfw(field);
        const int adjust = AdjustType(ffw);
        const bool sign = ShiftType(ffw) == SHIFT_SIGNED_NUMERIC;
        if (adjust == 7 && !Tn5250CheckMandatoryFill(Tn5250FieldStart(field), LastData(field)))
            return 0;
        const bool needsExit = adjust == 5 || adjust == 6 || ((adjust == 0 || adjust == 7) && sign) ||
                               ((ffw & FFW_EXIT_REQUIRED) && (sign || adjust != 0));
        // A field typed to its last position has ExitRequired set and passes; one left part-way,
        // still waiting for its adjustment or sign, is refused.
        if (needsExit && !b.ExitRequired) {
            Tn5250OperatorError(OPERATOR_EXIT_REQUIRED);
            return 0;
        }
        b.ExitRequired = 0;
    }
    int guard = 0;
    for (int i = Tn5250FirstReadField(); i >= 0 && guard++ <= TN5250_MAX_FIELDS; i = Tn5250NextReadField(i)) {
        const uint16_t ffw = Tn5250FieldFfw(i);
        uint32_t sense = 0;
        // MDT stands for entry here: a mandatory field that was never modified stops the key, with
        // the cursor moved to it first.
        if ((ffw & FFW_MANDATORY) && !(ffw & FFW_MDT)) {
            Tn5250SetCursor(Tn5250FieldStart(i), &sense);
            Tn5250OperatorError(OPERATOR_MANDATORY_ENTRY);
            return 0;
        }
        if (AdjustType(ffw) == 7) {
            // The cursor goes first, so the error's record names the field.
            const int keep = b.Cursor;
            Tn5250SetCursor(Tn5250FieldStart(i), &sense);
            if (!Tn5250CheckMandatoryFill(Tn5250FieldStart(i), LastData(i)))
                return 0;
            // The field passed, so the cursor goes back to where the operator left it.
            Tn5250SetCursor(keep, &sense);
            continue;
        }
        for (int n = 0; n < TN5250_MAX_KEPT_FCWS; ++n) {
            uint8_t fcw[3];
            Tn5250FieldFcw(i, n, fcw);
            if (fcw[0] != 0xB1)
                continue;
            const bool passed = fcw[1] == 0xA0 ? Tn5250CheckModulus10(i) : fcw[1] == 0x40 ? Tn5250CheckModulus11(i) : 1;
            if (!passed) {
                Tn5250SetCursor(Tn5250FieldStart(i), &sense);
                return 0;
            }
        }
    }
    return 1;
}

// Returns 0 if the checks fail, before the AID is stored or the keyboard locked. The AID is set
// before the read is answered, and insert mode ends with the key.
int Tn5250SendAidKey(uint8_t aid) {
    Tn5250Block& b = B();
    if (!Tn5250CheckFieldsBeforeAid())
        return 0;
    b.Aid = aid;
    Tn5250SetKeyboardLock(1);
    b.FieldEntered = 0;
    InsertOff();
    switch (b.PendingRead) {
    case 0x42: Tn5250AnswerRead(1, 1, 0, 0); break;
    case 0x82:
    case 0x83: Tn5250AnswerRead(0, 0, 1, 1); break;
    default: Tn5250AnswerRead(0, 1, 1, 1); break;
    }
    // The control characters held with the read are applied after the answer, so that it is built
    // from the fields as the operator left them.
    Tn5250ControlCharacter1(b.PendingCc1);
    Tn5250ControlCharacter2(b.PendingCc2);
    b.Invited = 0;
    return 1;
}

// Skips the field checks that Tn5250SendAidKey makes, so help works from a field that is not yet
// valid.
void Tn5250HelpKey(uint8_t aid) {
    Tn5250Block& b = B();
    Tn5250SetKeyboardLock(1);
    InsertOff();
    if (b.ErrorLineState == 1) {
        // Packs the four digits of the displayed error code two to a byte: 1, 2, 3, 4 become 0x12
        // 0x34. Taking the low four bits works for ASCII and EBCDIC digits alike.
        const uint8_t packed[2] = {static_cast<uint8_t>((b.ErrorCode[0] & 0x0F) << 4 | (b.ErrorCode[1] & 0x0F)),
                                   static_cast<uint8_t>((b.ErrorCode[2] & 0x0F) << 4 | (b.ErrorCode[3] & 0x0F))};
        Tn5250SendAppend(packed, 2);
    }
    Tn5250SendCursorAid(aid, b.Cursor);
    Tn5250SendRecord(0);
}

void Tn5250RestoreErrorLine() {
    Tn5250Block& b = B();
    const int line = Tn5250ErrorLineAddress();
    if (line < 0 || line + b.Columns > b.Cells)
        return;
    memcpy(b.EbcdicPlane + line, b.SavedErrorLine, b.Columns);
    // Only the host bytes were saved, so the display plane is rebuilt from them, with attribute
    // bytes shown as blanks.
    for (int p = line; p < line + b.Columns; ++p)
        b.DisplayPlane[p] = IsAttribute(b.EbcdicPlane[p]) ? ' ' : ToDisplay(b.EbcdicPlane[p]);
    // The whole screen is painted, since an attribute that came back can govern cells beyond the
    // line.
    Tn5250PaintRange(0, b.Cells);
}

namespace {
void KeyData() { Tn5250TypeKeyData(); }

void KeyPosition() {
    Tn5250Block& b = B();
    int length = 0;
    const uint8_t* e = Tn5250PeekTypeAhead(&length);
    if (e == nullptr || length < 5)
        return;
    // The column comes first, then the row, each high byte first: bytes 0, 10, 0, 2 mean column 10
    // of row 2, address 170 at 80 columns.
    const int column = e[1] << 8 | e[2], row = e[3] << 8 | e[4];
    const int address = b.Columns * row + column;
    if (b.TextMode) {
        TextAssistSetCursor(address);
    } else {
        uint32_t sense = 0;
        Tn5250SetCursor(address, &sense);
    }
}

void KeyInsert() {
    Tn5250Block& b = B();
    b.InsertMode = b.InsertMode ? 0 : 1;
    Tn5250ShowInsertIndicator(b.InsertMode != 0);
}

void KeyEraseEof() { Tn5250FillFromCursor(0, ' '); }
void KeyEraseInput() { Tn5250EraseInputFields(); }

void KeyDup() {
    // Taken before the fill and handed to EnterOrTab, which needs the format word of the field
    // being left.
    const int field = Field();
    if (field < 0) {
        Tn5250OperatorError(OPERATOR_NO_FIELD);
        return;
    }
    if (!(Tn5250FieldFfw(field) & FFW_DUP)) {
        Tn5250OperatorError(OPERATOR_DUP);
        return;
    }
    // Fills the rest of the field with 0x1C, the byte SelfCheck lets through, and shows it as
    // asterisks. A bypass field ends the key here.
    if (!Tn5250FillFromCursor(0x1C, '*'))
        return;
    EnterOrTab(field);
}

// Goes through the normal typing path, so the shift check judges the semicolon: it is neither
// letter, digit nor special, and shift type 3 refuses it with 9.
void KeyFieldMark() { Tn5250TypeChar(';', 0x1E); }

void KeyCent() {
    // Only the display code depends on the keyboard's code page; the host byte is 0x4A either way.
    const uint8_t cent = EngineSystem().keyboardCodePage() == 437 ? 155 : 189;
    Tn5250TypeChar(cent, 0x4A);
}

// Field Exit step 3 and Field Minus step 2: 0 when the key ends there.
bool AdjustForExit(int field) {
    Tn5250Block& b = B();
    const uint16_t ffw = Tn5250FieldFfw(field);
    switch (AdjustType(ffw)) {
    case 5: Tn5250RightAdjustField(field, 0xF0); break;
    case 6: Tn5250RightAdjustField(field, 0x40); break;
    case 7:
        // A mandatory-fill field can be left by these keys only from its first position, where it
        // is emptied; from elsewhere it would stay part-filled.
        if (b.Cursor != Tn5250FieldStart(field)) {
            Tn5250OperatorError(OPERATOR_MANDATORY_FILL);
            return false;
        }
        Tn5250FillFromCursor(0, ' ');
        break;
    default:
        // A signed-numeric field is right-adjusted even when its format word names no adjustment,
        // as its digits must end next to the sign.
        if (SignedNumeric(field))
            Tn5250RightAdjustField(field, 0x40);
        else
            Tn5250FillFromCursor(0, ' ');
        break;
    }
    return true;
}

void KeyFieldExit() {
    Tn5250Block& b = B();
    const int field = Field();
    if (field < 0 || Bypass(field) ||
        (ShiftType(Tn5250FieldFfw(field)) == 6 && Tn5250HasHighlight(field))) {
        Tn5250OperatorError(OPERATOR_NO_FIELD);
        return;
    }
    // The field is full and the cursor still stands on its last character. Adjusting now would
    // take that character for untyped and lose it, so only the sign is set.
    if (b.ExitRequired) {
        if (SignedNumeric(field))
            Tn5250SetSignPosition(field, 0);
        b.ExitRequired = 0;
        EnterOrTab(field);
        return;
    }
    if (SignedNumeric(field))
        Tn5250SetSignPosition(field, 0);
    if (!AdjustForExit(field))
        return;
    EnterOrTab(field);
}

void KeyFieldMinus() {
    Tn5250Block& b = B();
    const int field = Field();
    if (field < 0) {
        Tn5250OperatorError(OPERATOR_NO_FIELD);
        return;
    }
    const int shift = ShiftType(Tn5250FieldFfw(field));
    // Limited to shift type 3 and signed-numeric fields, the two that have a way to show a
    // negative value.
    if (Bypass(field) || (shift != 3 && shift != SHIFT_SIGNED_NUMERIC) || Continued(field)) {
        Tn5250OperatorError(OPERATOR_FIELD_MINUS);
        return;
    }
    if (!b.ExitRequired && !AdjustForExit(field))
        return;
    if (shift == 3) {
        const int last = Tn5250FieldEnd(field) - 1;
        const uint8_t byte = b.EbcdicPlane[last];
        if (byte != 0 && (byte < 0xF0 || byte > 0xF9)) {
            Tn5250OperatorError(OPERATOR_DIGITS_ONLY);
            return;
        }
        // Without a sign position, the last digit carries the minus in its upper half: 0xF5
        // becomes 0xD5, and a null becomes 0xD0.
        const uint8_t negative = static_cast<uint8_t>((byte & 0x0F) | 0xD0);
        SetPosition(last, negative, ToDisplay(negative));
        Repaint(last, last);
    } else {
        Tn5250SetSignPosition(field, 0x60);
    }
    b.ExitRequired = 0;
    EnterOrTab(field);
}

// Gives each AID byte its own plain function, which a table of function pointers can hold.
template <uint8_t Aid>
void KeyAid() {
    Tn5250SendAidKey(Aid);
}

void KeyPf() {
    int length = 0;
    const uint8_t* e = Tn5250PeekTypeAhead(&length);
    if (e == nullptr)
        return;
    // Needs the key codes from BK_PF1 to BK_PF24 to be consecutive: offset 0 sends 0x31, 11 sends
    // 0x3C, and 14, the fifteenth key, sends 0xB3.
    const int n = e[0] - BK_PF1;
    Tn5250SendAidKey(static_cast<uint8_t>(n < 12 ? 0x31 + n : 0xB1 + n - 12));
}

void KeyClear() {
    // The unit is cleared first, so the checks before the AID see what the clearing left. A width
    // of 132 is passed on to keep the wide size.
    Tn5250ClearUnit(B().Columns == 132);
    Tn5250SendAidKey(0xBD);
}

void KeyTestReq() {
    B().KeyboardLocked = 1;
    Tn5250SendFlaggedRecord(0x02);
}

void KeyReset() {
    Tn5250Block& b = B();
    Tn5250SetKeyboardLock(0);
    // Reset throws the waiting keys away, whereas KeyUnlock replays them.
    TypeAheadReset();
    // A shown error line is dealt with first; a second Reset is then needed to end insert mode if
    // it is on.
    if (b.ErrorLineState == 1) {
        b.ErrorLineState = 0;
        Tn5250RestoreErrorLine();
    } else if (b.InsertMode) {
        InsertOff();
    }
}

void KeyUnlock() {
    Tn5250SetKeyboardLock(0);
    Tn5250ReplayKeys();
}

void KeyHelp() { Tn5250HelpKey(0xF3); }
void KeyNothing() {}

struct KeyTableFiller {
    KeyTableFiller() {
        Tn5250KeyFunction* t = Tn5250KeyTable;
        // Each code gets the alarm first, so one without a handler below still calls a function
        // and not a null pointer. The lines that follow overwrite it and must stay after this
        // loop.
        for (int code = 0; code < BK_CODES; ++code)
            t[code] = Tn5250KeyAlarm;
        t[BK_DATA] = t[58] = t[83] = KeyData;
        t[BK_POSITION] = KeyPosition;
        t[BK_UP] = Tn5250KeyUp;
        t[BK_DOWN] = Tn5250KeyDown;
        t[BK_LEFT] = t[74] = t[86] = Tn5250KeyLeft;
        t[BK_RIGHT] = t[75] = Tn5250KeyRight;
        t[BK_NEW_LINE] = t[73] = Tn5250KeyNewLine;
        t[BK_HOME] = Tn5250KeyHome;
        t[BK_TAB] = Tn5250KeyTab;
        t[BK_BACKTAB] = Tn5250KeyBacktab;
        t[BK_END] = Tn5250KeyEnd;
        t[BK_FORWARD_WORD] = Tn5250KeyForwardWord;
        t[BK_BACKWARD_WORD] = Tn5250KeyBackwardWord;
        t[BK_INSERT] = KeyInsert;
        t[BK_DELETE] = Tn5250KeyDelete;
        t[BK_BACKSPACE] = Tn5250KeyBackspace;
        t[BK_KILL_WORD] = Tn5250KillWord;
        t[BK_BACKWARD_KILL_WORD] = Tn5250BackwardKillWord;
        t[BK_ERASE_EOF] = KeyEraseEof;
        t[BK_ERASE_INPUT] = KeyEraseInput;
        t[BK_DUP] = KeyDup;
        t[BK_FIELD_MARK] = KeyFieldMark;
        t[BK_CENT] = KeyCent;
        for (int code = BK_PF1; code <= BK_PF24; ++code)
            t[code] = KeyPf;
        t[BK_CLEAR] = KeyClear;
        t[BK_ENTER] = Tn5250KeyEnter;
        // These codes are accepted silently; left out of this list they would sound the alarm.
        static const uint8_t kNothing[] = {50, 51, 52, 60, 61, 95, 96};
        for (uint8_t code : kNothing)
            t[code] = KeyNothing;
        t[BK_SYSREQ] = Tn5250KeySysReq;
        t[BK_RESET] = KeyReset;
        t[BK_UNLOCK] = KeyUnlock;
        t[BK_SP_BACKSPACE] = Tn5250KeySpBackspace;
        t[BK_ATTENTION] = Tn5250KeyAttention;
        t[BK_PRINTSCREEN] = KeyAid<0xF6>;
        t[BK_HELP] = KeyHelp;
        t[BK_ROLLDOWN] = KeyAid<0xF4>;
        t[BK_ROLLUP] = KeyAid<0xF5>;
        t[BK_RECBACK] = KeyAid<0xF8>;
        t[BK_AUTOENTER] = KeyAid<0x3F>;
        t[BK_FIELD_EXIT] = t[BK_FIELD_PLUS] = KeyFieldExit;
        t[BK_FIELD_MINUS] = KeyFieldMinus;
        t[BK_TESTREQ] = KeyTestReq;
        t[BK_FIELD_BACKSPACE] = Tn5250KeyFieldBackspace;
        t[BK_DP_BACKSPACE] = Tn5250KeyDpBackspace;
    }
};
}  // namespace

void Tn5250KeyAlarm() { Refuse(); }
void Tn5250KeyEnter() { Tn5250SendAidKey(0xF1); }
void Tn5250KeySysReq() { Tn5250SendFlaggedRecord(0x04); }
void Tn5250KeyAttention() { Tn5250SendFlaggedRecord(0x40); }

// Defined here, so the table and its filling reach every program that dispatches keys.
Tn5250KeyFunction Tn5250KeyTable[BK_CODES] = {};
// The constructor fills the table during static initialization. A constructor in another source
// file must not dispatch keys, as the order between files is not fixed and the entries may still
// be null.
static KeyTableFiller filler;
