// The 5250 cursor keys over the whole screen and the format table: the arrows (with the
// header's cursor flag), New Line, Home, Tab and Backtab, End, the word moves, and the
// backspace, delete and kill-word keys. Moves that may leave a field are guarded.
#include "Tn3270Keys.h"
#include "Tn5250Emulator.h"
#include "Tn5250Keyboard.h"

namespace {
Tn5250Block& B() { return *Current5250Block; }
// A negative number means that no field holds the position. The address must already be on the
// screen, so wrap it first.
int Owner(int address) { return B().FieldNumberPlane[address]; }
int Field() { return Owner(B().Cursor); }
// Callers test for a negative field number first.
bool Bypass(int field) { return (Tn5250FieldFfw(field) & FFW_BYPASS) != 0; }
bool IsWord(uint8_t c) { return Tn3270WordClass[c] != 0; }
// Corrects by one screen at most, which is enough for the small steps used here: on 1920 cells, -1
// becomes 1919 and 1920 becomes 0.
int Wrap(int address) {
    const int cells = B().Cells;
    return address < 0 ? address + cells : address >= cells ? address - cells : address;
}
// A field that also highlights its attribute positions moves as one block.
bool Block(int field) { return field >= 0 && Tn5250HighlightOwnsAttributes(field); }
// True for a field in one piece or the first segment of a continued one; a middle or last segment
// is not a place where a field begins.
bool FieldStart(int field) {
    const int c = Tn5250FieldContinuation(field);
    return c == SEGMENT_NONE || c == SEGMENT_FIRST;
}
// Moves without the guard and drops the sense code, so a refused address goes unreported.
void Place(int address) {
    uint32_t sense = 0;
    Tn5250SetCursor(address, &sense);
}
void GuardedOrAlarm(int address) {
    if (!Tn5250MoveCursorGuarded(address)) {
        B().KeyError = 1;
        Tn5250Alarm(0);
    }
}

// One row up or down, the first and last rows joined.
int VerticalStep(int address, bool up) {
    // On 24 x 80, up from 5 gives 1845, and down from 1845 gives 5 again.
    const Tn5250Block& b = B();
    return up ? (address < b.Columns ? address + b.Cells - b.Columns : address - b.Columns)
              : (address + b.Columns >= b.Cells ? address % b.Columns : address + b.Columns);
}

// Steps row by row until a position is worth stopping at, then makes a single guarded move. The
// limit of one step per row ends the loop even when every row is passed over.
void UpDown(bool up) {
    Tn5250Block& b = B();
    const int startField = Field();
    int previous = startField, position = b.Cursor;
    for (int step = 0; step < b.Rows; ++step) {
        position = VerticalStep(position, up);
        int field = Owner(position);
        // A step that stays in the same field is a plain row move. On leaving it, the cursor flag
        // makes the keys go from field to field instead.
        if (!(previous >= 0 && field == previous) && Tn5250SohCursorFlag()) {
            // The column is kept 1-based, so that 0 can mean none is remembered. An already
            // remembered column is not replaced, which keeps a run of moves in line although
            // shorter fields lie between.
            if (b.UpDownColumn == 0)
                b.UpDownColumn = static_cast<uint16_t>(position % b.Columns + 1);
            field = up ? Tn5250FieldOnRowAbove(position, b.UpDownColumn - 1)
                       : Tn5250FieldOnRowBelow(position, b.UpDownColumn - 1);
            if (field < 0) {
                Tn5250MoveCursorGuarded(0);
                return;
            }
            const int start = Tn5250FieldStart(field), column = b.UpDownColumn - 1;
            const int startColumn = start % b.Columns, lastColumn = (Tn5250FieldEnd(field) - 1) % b.Columns;
            // For a field at 330 to 339 on 80 columns, remembered column 15 (0-based) lands on
            // 335, while column 40 lies outside and lands on the start, 330.
            position = column < startColumn || column > lastColumn ? start : start - startColumn + column;
        }
        if (field < 0)
            break;
        // The cursor passes over scroll bars; setting previous lets the next step cross the same
        // field as a plain move.
        if (Tn5250IsConstructField(field)) {
            previous = field;
            continue;
        }
        // All segments of a block field count as one stop, so the keys leave the whole field at
        // once.
        if (Block(startField) && Tn5250FirstSegment(field) == Tn5250FirstSegment(startField)) {
            previous = field;
            continue;
        }
        break;
    }
    Tn5250MoveCursorGuarded(position);
}

int LeftRightTarget(bool left) {
    Tn5250Block& b = B();
    const int field = Field();
    int position;
    if (left) {
        // Start - 1 is the field's attribute position, which belongs to the block, so the move
        // goes one further. For a field at 330 to 339, left gives 328 and right gives 341.
        position = Block(field) ? Wrap(Tn5250FieldStart(field) - 2) : Wrap(b.Cursor - 1);
    } else if (Block(field)) {
        const int last = Tn5250FieldEnd(field) - 1;
        position = last + 1 >= b.Cells ? 0 : Wrap(last + 2);
    } else {
        position = Wrap(b.Cursor + 1);
    }
    int target = field >= 0 && position >= Tn5250FieldStart(field) && position < Tn5250FieldEnd(field) ? field
                                                                                                       : Owner(position);
    // With the cursor flag, a position outside the fields is replaced by the nearest field in the
    // direction of travel: its last position going left, its first going right, or 0 when there is
    // none.
    if (target < 0 && Tn5250SohCursorFlag()) {
        target = left ? Tn5250FieldAtOrBefore(position) : Tn5250FieldAtOrAfter(position);
        position = target < 0 ? 0 : left ? Tn5250FieldEnd(target) - 1 : Tn5250FieldStart(target);
    }
    // A block field is entered at its start from either side.
    if (Block(target))
        position = Tn5250FieldStart(target);
    return position;
}
}  // namespace

void Tn5250KeyUp() { UpDown(true); }
void Tn5250KeyDown() { UpDown(false); }
void Tn5250KeyLeft() { Tn5250MoveCursorGuarded(LeftRightTarget(true)); }
void Tn5250KeyRight() { Tn5250MoveCursorGuarded(LeftRightTarget(false)); }

void Tn5250KeyNewLine() {
    Tn5250Block& b = B();
    const int field = Field();
    int target = -1;
    const int continuation = Tn5250FieldContinuation(field);
    // In a continued field, New Line goes to the next segment that starts on another row. From the
    // last segment, or when none qualifies, the general rule below applies.
    if (field >= 0 && !Block(field) && (continuation == SEGMENT_FIRST || continuation == SEGMENT_MIDDLE)) {
        for (int j = field + 1; j <= Tn5250LastSegment(field); ++j)
            if (Tn5250FieldStart(j) / b.Columns != b.Cursor / b.Columns) {
                target = Tn5250FieldStart(j);
                break;
            }
    }
    if (target < 0) {
        // A block field is left as a whole, so the row is counted from behind its last segment.
        const int base = Block(field) ? Wrap(Tn5250FieldEnd(Tn5250LastSegment(field))) : b.Cursor;
        const int row = base / b.Columns + 1 >= b.Rows ? 0 : base / b.Columns + 1;
        const int r = row * b.Columns;
        const int owner = Owner(r);
        // From 335 on 80 columns, r is 400. If no field holds r, or only a later segment does, the
        // next field start is taken; inside an ordinary field the cursor stays at r.
        if (owner < 0 || !FieldStart(owner)) {
            const int next = Tn5250NextFieldStartAfter(r);
            target = next >= 0 ? Tn5250FieldStart(next) : -1;
        } else if (Block(owner)) {
            target = Tn5250FieldStart(owner);
        } else {
            target = r;
        }
    }
    Tn5250MoveCursorGuarded(target < 0 ? b.HomeAddress : target);
}

void Tn5250KeyHome() {
    // The search for an input field starts from address 0, so it depends on this move having been
    // accepted.
    if (Tn5250MoveCursorGuarded(0))
        Tn5250GoToNextInputField();
}

void Tn5250KeyTab() {
    Tn5250Block& b = B();
    const int field = Field();
    int target = -1;
    // The host's own tab order comes first, but only if the link names an existing field;
    // otherwise the order of the table decides.
    if (Tn5250CursorProgressionPresent() && field >= 0 && Tn5250NextLink(field) != NO_LINK &&
        Tn5250NextLink(field) < Tn5250FieldCount())
        target = Tn5250NextLink(field);
    else
        target = Tn5250TabField(field, b.Cursor);
    Tn5250MoveCursorGuarded(target < 0 ? b.HomeAddress : Tn5250FieldStart(target));
}

void Tn5250KeyBacktab() {
    Tn5250Block& b = B();
    const int field = Field();
    int target;
    // Three cases: outside an input field, the field start before the cursor; at a field's
    // beginning, the previous field; further inside, the beginning of this field. So a first press
    // returns to the start and a second one leaves.
    if (field < 0 || Bypass(field)) {
        target = Tn5250FieldCount() > 0 ? Tn5250PrevFieldStartBefore(b.Cursor) : -1;
    } else if ((FieldStart(field) && b.Cursor == Tn5250FieldStart(field)) || Block(field)) {
        const int link = Tn5250PrevLink(field);
        target = Tn5250CursorProgressionPresent() && link != NO_LINK && link < Tn5250FieldCount()
                     ? link
                     : Tn5250BacktabField(field, b.Cursor);
    } else {
        target = Tn5250FirstSegment(field);
    }
    Tn5250MoveCursorGuarded(target < 0 ? b.HomeAddress : Tn5250FieldStart(target));
}

void Tn5250KeyEnd() {
    Tn5250Block& b = B();
    int field = Field();
    if (field < 0)
        field = Tn5250FieldCount() > 0 ? Tn5250NextFieldStartAfter(b.Cursor) : -1;
    if (field < 0)
        return;
    const int start = Tn5250FieldStart(field);
    // Finds the last byte that is neither null nor the EBCDIC blank 0x40. In a field at 330 to
    // 339, data up to 334 puts the cursor on 335; data up to 339 leaves it on 339, inside the
    // field. An empty field doesn't move it.
    for (int p = Tn5250FieldEnd(field) - 1; p > start; --p) {
        const uint8_t byte = b.EbcdicPlane[p];
        if (byte != 0 && byte != 0x40) {
            Place(p + 1 >= Tn5250FieldEnd(field) ? p : p + 1);
            return;
        }
    }
    if (b.EbcdicPlane[start] != 0 && b.EbcdicPlane[start] != 0x40)
        Place(start + 1);
}

void Tn5250KeyForwardWord() {
    Tn5250Block& b = B();
    // The position behind the cursor ends the search after one turn of the screen, even if it
    // holds nothing but word characters or none.
    const int stop = Wrap(b.Cursor - 1);
    int p = b.Cursor;
    while (p != stop && IsWord(b.EbcdicPlane[p]))
        p = Wrap(p + 1);
    while (p != stop && !IsWord(b.EbcdicPlane[p]))
        p = Wrap(p + 1);
    Place(p);
}

void Tn5250KeyBackwardWord() {
    Tn5250Block& b = B();
    // Three passes: out of this word, over the gap, through the word before. With words at 10 to
    // 13 and 20 to 24, the cursor at 22 goes to 19, 13 and 9, and one step forward puts it on 10.
    const int stop = Wrap(b.Cursor + 1);
    int p = b.Cursor;
    while (p != stop && IsWord(b.EbcdicPlane[p]))
        p = Wrap(p - 1);
    while (p != stop && !IsWord(b.EbcdicPlane[p]))
        p = Wrap(p - 1);
    while (p != stop && IsWord(b.EbcdicPlane[p]))
        p = Wrap(p - 1);
    Place(Wrap(p + 1));
}

void Tn5250KeyBackspace() {
    // Deletes only if the move was allowed; otherwise the character under the old position would
    // go.
    if (Tn5250MoveCursorGuarded(Wrap(B().Cursor - 1)))
        Tn5250DeleteChar();
}

void Tn5250KeyFieldBackspace() {
    Tn5250Block& b = B();
    const int field = Field();
    if (field >= 0 && b.Cursor == Tn5250FieldStart(field)) {
        int target;
        if (FieldStart(field)) {
            const int link = Tn5250PrevLink(field);
            target = Tn5250CursorProgressionPresent() && link != NO_LINK && link < Tn5250FieldCount()
                         ? link
                         : Tn5250PrevFieldStartBefore(b.Cursor);
            // The field before may be continued; its end is that of its last segment.
            if (target >= 0)
                target = Tn5250LastSegment(target);
        } else {
            target = Tn5250LastFieldBefore(b.Cursor);
        }
        // Looks for a field that accepts input, going round to the last one when the front is
        // reached. The counter ends the search when only bypass fields turn up.
        for (int n = 0; target >= 0 && Bypass(target) && n <= Tn5250FieldCount(); ++n) {
            target = Tn5250PrevField(target);
            if (target < 0)
                target = Tn5250LastInputField();
        }
        if (target < 0 || Bypass(target))
            return;
        if (Tn5250MoveCursorGuarded(Tn5250FieldEnd(target) - 1))
            Tn5250DeleteChar();
        return;
    }
    Tn5250KeyBackspace();
}

// Moves without deleting. At a field's start it jumps to the last position of the field before,
// and stays put if there is none.
void Tn5250KeyDpBackspace() {
    Tn5250Block& b = B();
    const int field = Field();
    if (field >= 0 && b.Cursor == Tn5250FieldStart(field)) {
        const int before = Tn5250LastFieldBefore(b.Cursor);
        if (before >= 0)
            GuardedOrAlarm(Tn5250FieldEnd(before) - 1);
        return;
    }
    GuardedOrAlarm(Wrap(b.Cursor - 1));
}

void Tn5250KeySpBackspace() {
    Tn5250Block& b = B();
    if (!Tn5250MoveCursorGuarded(Wrap(b.Cursor - 1)))
        return;
    // In insert mode the character is removed and the rest closes up; otherwise a blank is typed
    // over it and the cursor steps back again.
    if (b.InsertMode) {
        Tn5250DeleteChar();
        return;
    }
    if (Tn5250TypeChar(' ', 0) && Tn5250MoveCursorGuarded(Wrap(B().Cursor - 1)))
        Tn5250GoToNextInputField();
}

void Tn5250KeyDelete() {
    const int field = Field();
    if (field < 0) {
        Tn5250OperatorError(OPERATOR_NO_FIELD);
        return;
    }
    // A scroll bar's characters are a drawing and not input, so the key only sounds the alarm.
    if (Tn5250IsConstructField(field)) {
        B().KeyError = 1;
        Tn5250Alarm(0);
        return;
    }
    Tn5250DeleteChar();
}

void Tn5250KillWord() {
    Tn5250Block& b = B();
    const int field = Field();
    if (field < 0 || Bypass(field))
        return;
    // Trailing nulls hold no data. Stopping at the last byte that isn't null bounds the first
    // loop: cursor 330 and limit 336 allow 7 deletions.
    int limit = Tn5250FieldEnd(field) - 1;
    while (limit > b.Cursor && b.EbcdicPlane[limit] == 0)
        --limit;
    if (limit == b.Cursor && b.EbcdicPlane[limit] == 0)
        return;
    int n = limit - b.Cursor + 1;
    while (n-- > 0 && !IsWord(b.EbcdicPlane[b.Cursor]))
        Tn5250DeleteChar();
    // The cursor's position is read again after each deletion; the field length bounds the loop
    // should the character there never change.
    for (int guard = Tn5250FieldLength(field); guard-- > 0 && IsWord(b.EbcdicPlane[b.Cursor]);)
        Tn5250DeleteChar();
}

// Works from the position before the cursor. With a word at 333 to 336 and the cursor at 337, it
// deletes 336 down to 333, reaches 332 and steps forward to 333.
void Tn5250BackwardKillWord() {
    Tn5250Block& b = B();
    Place(Wrap(b.Cursor - 1));
    const int field = Field();
    if (field < 0 || Bypass(field))
        return;
    const int start = Tn5250FieldStart(field);
    while (b.Cursor != start && !IsWord(b.EbcdicPlane[b.Cursor])) {
        Tn5250DeleteChar();
        Place(b.Cursor - 1);
    }
    while (b.Cursor != start && IsWord(b.EbcdicPlane[b.Cursor])) {
        Tn5250DeleteChar();
        Place(b.Cursor - 1);
    }
    Place(Wrap(b.Cursor + 1));
}
