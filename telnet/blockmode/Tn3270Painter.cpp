// The 3270 presentation: the planes become cells in the colour classes of the field or
// the character, the rows that changed are invalidated once per chunk or key, the status
// row shows "X" and "I", and the alarm sounds at the refresh that follows its record.
#include "telnet/engine/BlinkList.h"
#include "telnet/engine/CellPainter.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Tn3270DataStream.h"
#include "Tn3270Presentation.h"

namespace {
// Turns the 3270 planes into session cells and keeps track of what the window must redraw. An
// update is split at the buffer end by updateCells, given a paint value by PaintRange and compared
// with the existing cells by Tn3270PaintCells, which widens the changed range where they differ.
// The refresh turns that range into pixel rows, invalidates them and empties the range. All of it
// works on Current3270State and the record at CurrentSessionIndex, so both must belong to the same
// session before a call. The status row bypasses the range and is invalidated cell by cell.
enum : uint16_t { CELL_BLINK = 0x400 };
enum : uint8_t { PAINT_CLASS = 0x0F, PAINT_INDEX = 0x3F, STATUS_ATTRIBUTE = 0x70 };

Tn3270State& S() { return *Current3270State; }
SessionRecord& Record() { return LiveSessions[CurrentSessionIndex]; }

// The display codes sit in the second half of the translation table, hence the offset of 256. A
// session without a table shows the code unchanged.
uint8_t Display(uint8_t code) {
    const uint8_t* table = Record().Translation;
    return table != nullptr ? table[256 + code] : code;
}

// The class of a field's or a character's colour with extended colour in use.
uint8_t ColourClass(uint8_t colour, uint8_t fieldFlags) {
    // An intensified field without a colour of its own gets class 1. Otherwise colour 2 gives
    // class 10, and colour 0 gives class 8.
    if (colour == 0 && (fieldFlags & FIELD_INTENSIFIED))
        return 1;
    return static_cast<uint8_t>(8 + colour);
}

// Start beyond end means an empty range: with 1920 positions it becomes 1920 to 0, which the test
// in refreshChanged rejects.
void ForgetChanged(Tn3270State& s) {
    s.ChangedStart = s.BufferSize;
    s.ChangedEnd = 0;
}

// Keeps one range, not a list: 80 to 95 joined with 200 to 210 becomes 80 to 210, the gap
// included.
void Grow(Tn3270State& s, int first, int last) {
    if (s.ChangedStart > s.ChangedEnd) {
        s.ChangedStart = static_cast<uint16_t>(first);
        s.ChangedEnd = static_cast<uint16_t>(last);
        return;
    }
    if (first < s.ChangedStart)
        s.ChangedStart = static_cast<uint16_t>(first);
    if (last > s.ChangedEnd)
        s.ChangedEnd = static_cast<uint16_t>(last);
}

// The range must not cross the buffer end, since the planes are indexed here without wrapping. A
// hidden range is passed on with source -1, so neither its characters nor its colours reach the
// cells.
void PaintRange(int start, int count, uint8_t flags, uint8_t extended) {
    Tn3270State& s = S();
    const bool hidden = count == 0 || (flags & FIELD_NONDISPLAY);
    if (count == 0)
        count = 1;
    if (!s.PerCharacter) {
        // These two flags must not select a colour: the paint value becomes an index into
        // ColorMap, and hiding is already settled by the source.
        uint8_t paint = static_cast<uint8_t>(flags & ~(FIELD_NUMERIC | FIELD_NONDISPLAY));
        if (s.ExtendedColour)
            paint = ColourClass(extended & ATTR3270_COLOUR, flags);
        paint = static_cast<uint8_t>(paint | (extended & ATTR3270_HIGHLIGHT));
        Tn3270TrimChangedRange(start, count);
        Tn3270PaintCells(start, hidden ? -1 : start, paint, count, false, false);
        return;
    }
    for (int p = start; p < start + count; ++p) {
        const uint8_t a = s.AttrPlane[p];
        uint8_t paint;
        if (s.ExtendedColour) {
            // A character's own colour wins, and 0 falls back to the field's. The highlight below
            // follows the same rule.
            const uint8_t colour = (a & ATTR3270_COLOUR) ? (a & ATTR3270_COLOUR) : (extended & ATTR3270_COLOUR);
            paint = ColourClass(colour, flags);
        } else
            paint = static_cast<uint8_t>(flags & (FIELD_INTENSIFIED | FIELD_UNPROTECTED | FIELD_ALWAYS));
        paint = static_cast<uint8_t>(paint | (a & (ATTR3270_HIGHLIGHT | ATTR3270_GE)));
        if (!(paint & ATTR3270_HIGHLIGHT))
            paint = static_cast<uint8_t>(paint | (extended & ATTR3270_HIGHLIGHT));
        // Tn3270PaintCells reads this plane back in per-position mode, so it must be filled before
        // that call; the flags argument of -1 is then not used.
        s.FlagPlane[p] = paint;
    }
    Tn3270PaintCells(start, hidden ? -1 : start, -1, count, true, false);
}

class Painter : public Tn3270Presenter {
public:
    void updateCells(int start, int count, uint8_t flags, uint8_t extended) override {
        Tn3270State* s = Current3270State;
        const int size = s->BufferSize;
        if (s->Cells == nullptr || start < 0 || start >= size)
            return;
        if (count > size)
            count = size;
        const int first = start + count > size ? size - start : count;
        PaintRange(start, first, flags, extended);
        // The test matters because PaintRange takes a count of 0 as one blank, which would wipe
        // position 0. With 1920 positions, 40 from 1900 become 20 at 1900 and 20 at 0.
        if (first < count)
            PaintRange(0, count - first, flags, extended);
    }

    void clearScreen() override {
        Tn3270State& s = S();
        const Cell blank = {' ', s.ColorMap[0], 1};
        // The loop ends at BufferSize, so cells beyond it, such as the status row's, keep their
        // content.
        for (int i = 0; s.Cells != nullptr && i < s.BufferSize; ++i)
            s.Cells[i] = blank;
        ScreenFillArea(CurrentSessionWindow, 0, 0, 0, s.Background[0]);
        BlinkClear(CurrentSessionIndex);
        ForgetChanged(s);
    }

    void gridResized() override {
        Tn3270State& s = S();
        SessionRecord& record = Record();
        const Cell blank = {' ', s.ColorMap[0], 1};
        for (int i = 0; s.Cells != nullptr && i < record.Columns * record.Rows; ++i)
            s.Cells[i] = blank;
        ForgetChanged(s);
        // The whole area is invalidated below, so the indicators are only written.
        if (s.Cells != nullptr && record.Rows > 0 && record.Columns > 12) {
            // The loop above blanked this row too. Going through indicator would not bring the
            // letters back, because the shown flags already hold the wanted state and it would
            // return early.
            Cell* status = s.Cells + (record.Rows - 1) * record.Columns;
            status[2] = Cell{static_cast<uint8_t>(s.InhibitShown ? 'X' : ' '), STATUS_ATTRIBUTE, 1};
            status[12] = Cell{static_cast<uint8_t>(s.InsertShown ? 'I' : ' '), STATUS_ATTRIBUTE, 1};
        }
        TerminalWindow& terminal = EngineTerminal();
        terminal.updateScrollBars(CurrentSessionWindow, CurrentSessionIndex);
        terminal.invalidateRect(CurrentSessionWindow, nullptr, true);
    }

    void refreshChanged() override {
        Tn3270State& s = S();
        SessionRecord& record = Record();
        if (s.ChangedStart <= s.ChangedEnd && s.Columns > 0) {
            // The blink list is rebuilt from the cells only when a painted cell gained or lost its
            // blink bit, and before the rows are invalidated.
            if (record.BlinkChanged) {
                BlinkClear(CurrentSessionIndex);
                if (s.Cells != nullptr)
                    BlinkRebuild(CurrentSessionIndex, s.Cells);
                record.BlinkChanged = 0;
            }
            // Positions round down to rows: with 80 columns and cells 16 pixels high, 165 to 330
            // gives a top of 32 and a bottom of 65, one pixel into row 4.
            const TnRect rect = {0, s.ChangedStart / s.Columns * record.CellHeight, s.Columns * record.CellWidth + 1,
                                 s.ChangedEnd / s.Columns * record.CellHeight + 1};
            InvalidateViewRect(CurrentSessionWindow, rect, false, true, CurrentSessionIndex);
            ForgetChanged(s);
        }
        // Outside the range test, so an alarm also sounds when no cell changed. Several deferred
        // alarms before one refresh give a single beep.
        if (s.AlarmPending) {
            s.AlarmPending = 0;
            EngineSystem().beep();
        }
    }

    void refreshAndPaint() override {
        refreshChanged();
        EngineTerminal().updateWindow(CurrentSessionWindow);
    }

    void placeCaret(int address) override {
        const Tn3270State& s = S();
        if (s.Columns == 0)
            return;
        SessionRecord& record = Record();
        // With 80 columns, address 165 is column 5 of row 2. The check above keeps a state without
        // columns from dividing by zero.
        record.CursorColumn = static_cast<int16_t>(address % s.Columns);
        record.CursorRow = static_cast<int16_t>(address / s.Columns);
        ScreenPlaceCaret(&record);
    }

    void showInsertIndicator(bool on) override { indicator(S().InsertShown, on, 'I', 12); }
    void showInhibitIndicator(bool on) override { indicator(S().InhibitShown, on, 'X', 2); }

    void alarm(bool deferred) override {
        if (deferred)
            S().AlarmPending = 1;
        else
            EngineSystem().beep();
    }

private:
    // The shown flag records what the status row displays, so repeated calls with the same state
    // cost no drawing.
    static void indicator(uint16_t& shown, bool on, char character, int column) {
        if ((shown != 0) == on)
            return;
        shown = on;
        Tn3270InvalidateStatusCell(static_cast<uint8_t>(on ? character : ' '), column, Record().Rows - 1,
                                   STATUS_ATTRIBUTE);
    }
};

Painter painter;
// Null selects the built-in painter. The pointer is not owned: nothing here deletes an installed
// presenter.
Tn3270Presenter* installed = nullptr;
}  // namespace

void Tn3270PaintCells(int start, int source, int flags, int count, bool perPosition, bool blankMode) {
    Tn3270State& s = S();
    const int size = s.BufferSize;
    if (s.Cells == nullptr || start < 0 || start >= size || count <= 0)
        return;
    if (count > size)
        count = size;
    // The part beyond the end is painted first by one nested call. It is no longer than start, so
    // it cannot wrap again. Only the sign of source is used; characters are read at the cell's own
    // position.
    if (start + count > size) {
        const int over = start + count - size;
        Tn3270PaintCells(0, source < 0 ? -1 : 0, flags, over, perPosition, blankMode);
        count -= over;
    }
    SessionRecord& record = Record();
    const uint8_t blank = Display(0x40);
    int first = -1, last = -1;
    for (int p = start; p < start + count; ++p) {
        Cell cell = {' ', s.ColorMap[0], 1};
        if (source >= 0) {
            const uint8_t paint = perPosition ? s.FlagPlane[p] : static_cast<uint8_t>(flags);
            const uint8_t c = s.CharPlane[p];
            // Blank mode hides the character but keeps its colours, unlike source -1, which also
            // falls back to ColorMap[0].
            if (blankMode)
                cell.Character = blank;
            else if (perPosition && (paint & ATTR3270_GE))
                cell.Character = Tn3270GeDisplay[c];
            else
                cell.Character = c == 0 ? ' ' : Display(c);
            // The mask keeps the index within 0 to 63 whatever higher bits the paint value
            // carries.
            cell.Attribute = s.ColorMap[paint & PAINT_INDEX];
        }
        Cell& old = s.Cells[p];
        if (old.Character == cell.Character && old.Attribute == cell.Attribute)
            continue;
        // The exclusive or catches blink being switched on as well as off; refreshChanged acts on
        // the flag.
        if ((old.Attribute ^ cell.Attribute) & CELL_BLINK)
            record.BlinkChanged = 1;
        old = cell;
        if (first < 0)
            first = p;
        last = p;
    }
    // Only cells that changed reach the next refresh: a record that changes nothing
    // invalidates nothing.
    if (first >= 0)
        Grow(s, first, last);
}

void Tn3270InvalidateStatusCell(uint8_t character, int column, int row, uint16_t attribute) {
    const Tn3270State* s = Current3270State;
    if (s != nullptr)
        Tn3270InvalidateStatusCell(s->Cells, character, column, row, attribute);
}

void Tn3270InvalidateStatusCell(Cell* cells, uint8_t character, int column, int row, uint16_t attribute) {
    SessionRecord& record = Record();
    if (cells == nullptr || column < 0 || column >= record.Columns || row < 0 || row >= record.Rows)
        return;
    // With 80 columns and 25 rows, column 12 of row 24 is cell 1932. Coordinates outside the grid
    // were rejected before this write.
    cells[row * record.Columns + column] = Cell{character, attribute, 1};
    ScreenInvalidateCells(&record, column, row, 1, 1);
}

void Tn3270RepaintAll() {
    Tn3270State* s = Current3270State;
    if (s == nullptr || s->Cells == nullptr)
        return;
    const Tn3270FieldNode* first = s->CurrentField;
    if (first == nullptr)
        Tn3270UpdateCells(0, s->BufferSize, 0, s->CharacterAttribute);
    else {
        const Tn3270FieldNode* node = first;
        // Bounds the walk, so a ring that never returns to its first node still ends.
        int steps = s->BufferSize;
        do {
            const uint8_t extended = s->AttrPlane[node->Start];
            Tn3270UpdateCells(node->Start, 0, node->Flags, extended);
            // Length counts the attribute position, so a field of length 1 has no data. Passing 0
            // on would blank the position after it.
            if (node->Length > 1)
                Tn3270UpdateCells((node->Start + 1) % s->BufferSize, node->Length - 1, node->Flags, extended);
            node = node->Next;
        } while (node != first && --steps > 0);
    }
    Tn3270RefreshChanged();
}

Tn3270Presenter* Tn3270SetPresenter(Tn3270Presenter* presenter) {
    Tn3270Presenter* previous = installed;
    installed = presenter;
    return previous;
}

Tn3270Presenter& Tn3270Presentation() { return installed != nullptr ? *installed : painter; }
