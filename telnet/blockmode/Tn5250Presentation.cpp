// The 5250 presentation: display flags become cell attributes in the colours of the block's
// map, the cells a record or key changed are repainted as one rectangle at its refresh, the
// status row shows "X", "I" and "MW", and the alarm waits for the end of its record.
#include <string.h>

#include "telnet/engine/BlinkList.h"
#include "telnet/engine/CellPainter.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Tn3270Presentation.h"
#include "Tn5250Emulator.h"

// Block planes are turned into coloured cells in the session's grid, and the changes reach the
// window later. Tn5250PaintPlanes looks up display flags in this table by attribute byte minus
// 0x20, and Tn5250PaintCells writes the cells that differ and widens the block's changed range.
// Tn5250Refresh invalidates one rectangle around the marked cells and empties the range, so
// painting must be followed by a refresh. Clearing, the caret and the status indicators bypass
// that range. In a flag word the low four bits choose the colour, 0x10 reverses, 0x20 underlines,
// 0x40 blinks and 0x80 draws separators.
const uint16_t Tn5250AttributeTable[32] = {
    0x01, 0x11, 0x02, 0x12, 0x21, 0x31, 0x22, 0x08, 0x03, 0x13, 0x43, 0x53, 0x23, 0x33, 0x63, 0x08,
    0x84, 0x94, 0x85, 0x95, 0xA4, 0xB4, 0xA5, 0x08, 0x06, 0x16, 0x07, 0x17, 0x26, 0x36, 0x27, 0x08,
};

namespace {
// These bits sit above the colour byte, which holds the foreground in its high nibble and the
// background in its low one.
enum : uint16_t { CELL_UNDERLINE = 0x200, CELL_BLINK = 0x400, CELL_SEPARATOR = 0x800 };
enum { STATUS_LOCK_COLUMN = 2, STATUS_INSERT_COLUMN = 12, STATUS_MESSAGE_COLUMN = 14, CLEARED_CELLS = 3564 };

Tn5250Block& B() { return *Current5250Block; }
SessionRecord& Record() { return LiveSessions[CurrentSessionIndex & 7]; }
// A format size that is not positive or exceeds TN5250_MAX_CELLS falls back to the block's own
// cell count.
int ScreenSize() {
    const int size = Tn5250GetFormatSize();
    return size > 0 && size <= TN5250_MAX_CELLS ? size : B().Cells;
}
uint16_t StatusAttribute() { return Tn5250BlankAttribute(B().ColorMap); }

// The session's cells, locked for one operation.
class LockedCells {
public:
    // Without a handle, or when the lock fails, get() returns null, so users must test it.
    LockedCells() : handle_(Record().CellsHandle) {
        cells_ = handle_ != 0 ? static_cast<Cell*>(EngineMemory().globalLock(handle_)) : nullptr;
    }
    ~LockedCells() {
        if (cells_ != nullptr)
            EngineMemory().globalUnlock(handle_);
    }
    // A copy would unlock the same handle twice.
    LockedCells(const LockedCells&) = delete;
    LockedCells& operator=(const LockedCells&) = delete;
    Cell* get() const { return cells_; }

private:
    BlockHandle handle_;
    Cell* cells_;
};

// The status cell written and invalidated, whether or not its state changed.
void ShowStatusCell(Cell* cells, uint8_t character, int column) {
    if (cells != nullptr)
        Tn3270InvalidateStatusCell(cells, character, column, Record().Rows - 1, StatusAttribute());
}

// The flag changes even if the cells cannot be locked, and Tn5250ClearScreen redraws from it.
// Switching off writes one blank per letter, so "MW" clears columns 14 and 15.
void Indicator(uint16_t& shown, bool on, const char* text, int column) {
    if ((shown != 0) == on)
        return;
    shown = on ? 1 : 0;
    LockedCells cells;
    for (int i = 0; text[i] != '\0'; ++i)
        ShowStatusCell(cells.get(), static_cast<uint8_t>(on ? text[i] : ' '), column + i);
}
}  // namespace

uint16_t Tn5250BlankAttribute(const uint8_t* colorMap) {
    return static_cast<uint16_t>((colorMap[2] & 0x0F) << 4 | (colorMap[9] & 0x0F));
}

// With flags 0x31, colorMap[1] = 4 and colorMap[9] = 0, the reversed pair gives 0x04 and the
// underline adds 0x200, so the result is 0x204.
uint16_t Tn5250CellAttributeWith(const uint8_t* colorMap, uint16_t flags, uint16_t oldAttribute,
                                 int16_t* blinkChanged) {
    uint16_t word = 0;
    if (flags & 0x80)
        word |= CELL_SEPARATOR;
    if (flags & 0x20)
        word |= CELL_UNDERLINE;
    const bool blink = (flags & 0x40) != 0, wasBlinking = (oldAttribute & CELL_BLINK) != 0;
    if (blink)
        word |= CELL_BLINK;
    // The flag is raised here but not cleared, so it gathers changes over many cells until the
    // blink list is rebuilt.
    if (blink != wasBlinking && blinkChanged != nullptr)
        *blinkChanged = 1;
    const int c = flags & 0x0F;
    const uint8_t colour = c <= 9 ? colorMap[c] : colorMap[2];
    uint8_t foreground = colour, background = colorMap[9];
    if (flags & 0x10)
        foreground = colorMap[9], background = colour;
    return static_cast<uint16_t>(word | (background & 0x0F) | (foreground & 0x0F) << 4);
}

uint16_t Tn5250CellAttribute(uint16_t flags, uint16_t oldAttribute) {
    return Tn5250CellAttributeWith(B().ColorMap, flags, oldAttribute, &Record().BlinkChanged);
}

// A step of 0 applies flags[0] to the whole run, and null characters paint blanks. The result is
// the address after the run, or the screen size when the run wraps or starts outside the screen.
int Tn5250PaintCells(int start, const uint8_t* characters, const uint16_t* flags, int count, int step) {
    Tn5250Block& b = B();
    const int size = ScreenSize();
    if (start < 0 || start >= size)
        return size;
    if (count <= 0)
        return start;
    // With this limit the wrapped part always fits in front of start, so the call below recurses
    // once at most.
    if (count > size)
        count = size;
    if (start + count > size) {
        // The part past the screen's end continues at address 0.
        const int first = size - start;
        Tn5250PaintCells(0, characters ? characters + first : nullptr, step ? flags + first : flags, count - first,
                         step);
        count = first;
    }
    SessionRecord& record = Record();
    LockedCells locked;
    Cell* cells = locked.get();
    const int gridCells = record.Columns * record.Rows;
    if (cells == nullptr || start + count > gridCells)
        return start + count;
    int first = -1, last = -1;
    for (int i = 0; i < count; ++i) {
        Cell& cell = cells[start + i];
        // The final 1 is the mark that Tn5250RepaintChanged looks for and resets.
        Cell next = {' ', Tn5250BlankAttribute(b.ColorMap), 1};
        // Flags 8 (non-display) take the blank pair, as the recolouring after new colours does.
        if (characters != nullptr && flags[step ? i : 0] != 8) {
            next.Character = characters[i];
            next.Attribute = Tn5250CellAttribute(flags[step ? i : 0], cell.Attribute);
        } else if (cell.Attribute & CELL_BLINK) {
            // The blank pair is not built by Tn5250CellAttribute, so the loss of a blinking cell
            // must be recorded here.
            record.BlinkChanged = 1;
        }
        // Only a cell that changes is marked, so a record that changes nothing repaints nothing.
        if (cell.Character == next.Character && cell.Attribute == next.Attribute)
            continue;
        cell = next;
        if (first < 0)
            first = start + i;
        last = start + i;
    }
    if (first >= 0) {
        // The range is half open, with ChangedLast one past the last changed cell.
        if (first < b.ChangedFirst)
            b.ChangedFirst = static_cast<uint16_t>(first);
        if (last + 1 > b.ChangedLast)
            b.ChangedLast = static_cast<uint16_t>(last + 1);
    }
    return start + count;
}

// Unlike Tn5250PaintCells, this cuts a run at the screen's end instead of wrapping it. With hidden
// set, characters become blanks but keep their colours and underline.
void Tn5250PaintPlanes(int start, int count, bool hidden) {
    Tn5250Block& b = B();
    if (start < 0 || count <= 0 || start >= b.Cells)
        return;
    if (start + count > b.Cells)
        count = b.Cells - start;
    uint8_t characters[TN5250_MAX_CELLS];
    for (int p = start; p < start + count; ++p) {
        const uint8_t byte = b.EbcdicPlane[p];
        const bool attribute = byte >= 0x20 && byte <= 0x3F;
        const uint8_t a = b.AttributePlane[p];
        // Attribute 0x24 takes entry 4, 0x21, which is colour 1 underlined. A plane value outside
        // 0x20-0x3F counts as 0x20.
        const uint16_t flags = attribute ? 8 : Tn5250AttributeTable[(a >= 0x20 && a <= 0x3F ? a : 0x20) - 0x20];
        b.PaintFlags[p] = flags;
        // Non-display positions carry no characters, so nothing hidden reaches a copy.
        characters[p - start] = hidden || flags == 8 ? ' ' : b.DisplayPlane[p];
    }
    Tn5250PaintCells(start, characters, b.PaintFlags + start, count, 1);
}

void Tn5250RepaintChanged() {
    Tn5250Block& b = B();
    SessionRecord& record = Record();
    const int size = ScreenSize();
    const int columns = record.Columns;
    bool marked = false;
    int top = 0, bottom = 0, left = 0, right = 0, lastMarked = -1;
    {
        LockedCells locked;
        Cell* cells = locked.get();
        const int end = b.ChangedLast < size ? b.ChangedLast : size;
        // The range may include unchanged cells, so the marks decide. With 80 columns, marks at 85
        // and 250 give rows 1-3 and columns 5-10.
        for (int p = b.ChangedFirst; cells != nullptr && columns > 0 && p < end; ++p) {
            if (cells[p].EraseWord == 0)
                continue;
            cells[p].EraseWord = 0;
            const int row = p / columns, column = p % columns;
            lastMarked = p;
            if (!marked) {
                top = bottom = row;
                left = right = column;
                marked = true;
                continue;
            }
            bottom = row;
            if (column < left)
                left = column;
            if (column > right)
                right = column;
        }
        if (lastMarked == size - 1) {
            // A change that runs to the screen's end takes the status row with it.
            right = columns - 1;
            bottom = record.Rows - 1;
        }
        // The blink list is rebuilt from the cells, so this must happen while they are still
        // locked.
        if (record.BlinkChanged) {
            BlinkClear(CurrentSessionIndex);
            if (cells != nullptr)
                BlinkRebuild(CurrentSessionIndex, cells);
            record.BlinkChanged = 0;
        }
    }
    if (marked) {
        const int w = record.CellWidth, h = record.CellHeight;
        // The right and bottom edges are exclusive: columns 5-9 of row 2 with 8 by 16 cells give
        // 40, 32, 80, 48.
        const TnRect rect = {left * w, top * h, (right + 1) * w, (bottom + 1) * h};
        InvalidateViewRect(CurrentSessionWindow, rect, false, true, CurrentSessionIndex);
    }
    if (b.AlarmPending) {
        b.AlarmPending = 0;
        EngineSystem().beep();
    }
}

void Tn5250Refresh() {
    Tn5250Block& b = B();
    const int size = ScreenSize();
    if (b.ChangedFirst != size && b.ChangedFirst < b.ChangedLast) {
        Tn5250RepaintChanged();
    }
    // First at the size and last at 0 is the empty range, from which the next painted cell sets
    // both ends.
    b.ChangedFirst = static_cast<uint16_t>(size);
    b.ChangedLast = 0;
    // Reached with the alarm still pending when nothing was repainted; a repaint has already
    // sounded it and cleared the flag.
    if (b.AlarmPending) {
        b.AlarmPending = 0;
        EngineSystem().beep();
    }
}

void Tn5250ClearScreen() {
    Tn5250Block& b = B();
    SessionRecord& record = Record();
    {
        LockedCells locked;
        if (Cell* cells = locked.get()) {
            // The cells carry no repaint mark because the window is filled directly below.
            const Cell blank = {' ', Tn5250BlankAttribute(b.ColorMap), 0};
            // The count is fixed whatever the screen size, so the grid must hold at least
            // CLEARED_CELLS cells.
            for (int i = 0; i < CLEARED_CELLS; ++i)
                cells[i] = blank;
        }
    }
    ScreenFillArea(CurrentSessionWindow, 0, 0, 0, b.ColorMap[9]);
    BlinkClear(CurrentSessionIndex);
    record.BlinkChanged = 0;
    // Changes still waiting for a refresh are dropped, since their cells are now blank.
    b.ChangedFirst = static_cast<uint16_t>(ScreenSize());
    b.ChangedLast = 0;
    LockedCells locked;
    // The status row was blanked too, so indicators that are on must be written again; Indicator
    // would skip them because their flags have not changed.
    if (b.LockShown)
        ShowStatusCell(locked.get(), 'X', STATUS_LOCK_COLUMN);
    if (b.InsertShown)
        ShowStatusCell(locked.get(), 'I', STATUS_INSERT_COLUMN);
    if (b.MessageShown) {
        ShowStatusCell(locked.get(), 'M', STATUS_MESSAGE_COLUMN);
        ShowStatusCell(locked.get(), 'W', STATUS_MESSAGE_COLUMN + 1);
    }
}

// Moves the caret without touching the block's Cursor. With 80 columns, address 85 is column 5 of
// row 1.
void Tn5250PlaceCaret(int address) {
    Tn5250Block& b = B();
    if (b.Columns == 0)
        return;
    SessionRecord& record = Record();
    record.CursorColumn = static_cast<int16_t>(address % b.Columns);
    record.CursorRow = static_cast<int16_t>(address / b.Columns);
    ScreenPlaceCaret(&record);
}

void Tn5250ShowLockIndicator(bool on) { Indicator(B().LockShown, on, "X", STATUS_LOCK_COLUMN); }
void Tn5250ShowInsertIndicator(bool on) { Indicator(B().InsertShown, on, "I", STATUS_INSERT_COLUMN); }
void Tn5250ShowMessageWaiting(bool on) { Indicator(B().MessageShown, on, "MW", STATUS_MESSAGE_COLUMN); }

// Several deferred alarms before one refresh sound as a single beep.
void Tn5250Alarm(int deferred) {
    if (deferred)
        B().AlarmPending = 1;
    else
        EngineSystem().beep();
}

// An address outside the block leaves cursor and caret where they were and sets *sense, which is
// not written on success.
int Tn5250SetCursor(int address, uint32_t* sense) {
    Tn5250Block& b = B();
    if (address < 0 || address >= b.Cells) {
        *sense = SENSE_CURSOR;
        return 0;
    }
    b.Cursor = static_cast<uint16_t>(address);
    Tn5250PlaceCaret(address);
    return 1;
}
