// A stand-in for the 5250 presentation until its colours and constructs are built: the
// screen's cells in one colour, the changed rows invalidated on refresh, the caret at the
// cursor; the indicators and the alarm only keep their state.
#include <string.h>

#include "telnet/engine/CellPainter.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Tn5250Emulator.h"

namespace {
Tn5250Block& B() { return *Current5250Block; }
SessionRecord& Record() { return LiveSessions[CurrentSessionIndex & 7]; }
// One colour until the presentation is built: 5250 white on the background.
uint16_t PlainAttribute() { return static_cast<uint16_t>(B().ColorMap[2] * 16 + B().ColorMap[9]); }
}  // namespace

void Tn5250ClearScreen() {
    Tn5250Block& b = B();
    SessionRecord& record = Record();
    BlockMemory& memory = EngineMemory();
    if (record.CellsHandle != 0) {
        if (Cell* cells = static_cast<Cell*>(memory.globalLock(record.CellsHandle))) {
            const int count = record.Columns * (record.Rows > 0 ? record.Rows - 1 : 0);
            for (int i = 0; i < count && i < 3700; ++i)
                cells[i] = Cell{' ', PlainAttribute(), 1};
            memory.globalUnlock(record.CellsHandle);
        }
    }
    b.ChangedFirst = 0;
    b.ChangedLast = static_cast<uint16_t>(b.Cells ? b.Cells - 1 : 0);
}

void Tn5250PaintCells(int address, int count) {
    Tn5250Block& b = B();
    SessionRecord& record = Record();
    if (address < 0 || count <= 0 || record.CellsHandle == 0 || b.Columns == 0)
        return;
    if (address + count > b.Cells)
        count = b.Cells - address;
    BlockMemory& memory = EngineMemory();
    Cell* cells = static_cast<Cell*>(memory.globalLock(record.CellsHandle));
    if (cells == nullptr)
        return;
    for (int p = address; p < address + count; ++p) {
        const uint8_t byte = b.EbcdicPlane[p];
        // Attribute positions and non-display fields show blanks.
        const bool blank = (byte >= 0x20 && byte <= 0x3F) || (b.AttributePlane[p] & 0x07) == 0x07;
        const int cell = p / b.Columns * record.Columns + p % b.Columns;
        if (cell < 3700)
            cells[cell] = Cell{blank ? static_cast<uint8_t>(' ') : b.DisplayPlane[p], PlainAttribute(), 1};
    }
    memory.globalUnlock(record.CellsHandle);
    Tn5250MarkChanged(address, address + count - 1);
}

void Tn5250ShowLockIndicator(bool on) { B().LockShown = on ? 1 : 0; }
void Tn5250ShowMessageIndicator(bool on) { B().MessageShown = on ? 1 : 0; }

void Tn5250Alarm(int deferred) {
    if (deferred)
        B().AlarmPending = 1;
    else
        EngineSystem().beep();
}

void Tn5250Refresh() {
    Tn5250Block& b = B();
    SessionRecord& record = Record();
    if (b.ChangedFirst <= b.ChangedLast && b.Columns > 0) {
        const TnRect rect = {0, b.ChangedFirst / b.Columns * record.CellHeight, b.Columns * record.CellWidth + 1,
                             (b.ChangedLast / b.Columns + 1) * record.CellHeight + 1};
        InvalidateViewRect(CurrentSessionWindow, rect, false, true, CurrentSessionIndex);
        b.ChangedFirst = static_cast<uint16_t>(TN5250_MAX_CELLS);
        b.ChangedLast = 0;
    }
    if (b.AlarmPending) {
        b.AlarmPending = 0;
        EngineSystem().beep();
    }
}

void Tn5250PlaceCaret() {
    Tn5250Block& b = B();
    if (b.Columns == 0)
        return;
    SessionRecord& record = Record();
    record.CursorColumn = static_cast<int16_t>(b.Cursor % b.Columns);
    record.CursorRow = static_cast<int16_t>(b.Cursor / b.Columns);
    ScreenPlaceCaret(&record);
}

int Tn5250SetCursor(int address, uint32_t* sense) {
    Tn5250Block& b = B();
    if (address < 0 || address >= b.Cells) {
        *sense = SENSE_CURSOR;
        return 0;
    }
    b.Cursor = static_cast<uint16_t>(address);
    Tn5250PlaceCaret();
    return 1;
}
