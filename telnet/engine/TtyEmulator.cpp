// The plain teletype: text line by line on an 80 x 25 grid (its last row never written),
// backspace and line feed as its only controls, typed characters sent as they are.
#include "TtyEmulator.h"

#include <string.h>

#include "CellPainter.h"
#include "EmulatorTable.h"
#include "ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"

namespace {
// 80 x 25 gives 2000 cells. TtyOpen asks for a block of this many, and TtyWriteReceived refuses a
// grid that would need more.
const int kCells = TTY_COLUMNS * TTY_ROWS;

void SendByte(int session, uint8_t byte) {
    EmulatorSend(session, &byte, 1, 1);
}

void PlaceCaret(const SessionRecord& record) {
    int x, y;
    ScreenCaretPosition(record, &x, &y);
    EngineTerminal().setCaretPos(x, y);
}

// The range is half open: lastColumn is one past the last changed cell, and equal ends mean there
// is nothing to paint. ScreenPaintRange is handed lastColumn itself, held to the last column: a
// change in cells 0 and 1 comes in as 0 and 2 and goes on as 0 and 2, while a full row of 80 goes
// on as 0 and 79.
void PaintChanged(TnWindow window, int firstColumn, int lastColumn, int row, int columns, Cell* cells) {
    if (lastColumn > firstColumn)
        ScreenPaintRange(window, firstColumn, row, lastColumn < columns ? lastColumn : columns - 1, row, cells);
}
}  // namespace

int TtyOpen(TnWindow window, int session) {
    SetCurrentSession(window, session);
    SessionRecord& record = LiveSessions[session];
    BlockMemory& memory = EngineMemory();
    record.Columns = TTY_COLUMNS;
    record.Rows = TTY_ROWS;

    BlockHandle cells = 0;
    if (record.SavedScreenHandle != 0) {
        // A VT screen of 24 rows is too small for the 25 written here: it goes, a
        // block of the full size takes its place.
        if (memory.globalSize(record.SavedScreenHandle) >= sizeof(Cell) * kCells)
            cells = record.SavedScreenHandle;
        else
            FreeGlobalBlock(record.SavedScreenHandle);
        // Cleared in both cases, because the block is now either freed or about to become the live
        // grid, and two fields must not own one block.
        record.SavedScreenHandle = 0;
    }
    if (cells == 0)
        cells = memory.globalAlloc(sizeof(Cell) * kCells);
    if (cells == 0)
        return 0;
    // The former grid goes only once another block is in hand, so a failed allocation leaves it in
    // place. The comparison keeps a block that is already the live grid from being freed.
    if (record.CellsHandle != 0 && record.CellsHandle != cells)
        FreeGlobalBlock(record.CellsHandle);
    record.CellsHandle = cells;
    Cell* grid = static_cast<Cell*>(memory.globalLock(cells));
    // A block taken over from the saved screen is blanked too, so its old text does not come back.
    for (int i = 0; i < kCells; ++i) {
        grid[i].Character = ' ';
        grid[i].Attribute = TTY_BLANK_ATTRIBUTE;
    }
    memory.globalUnlock(cells);
    return 1;
}

// No state block and no key map here: only the grid stays, as the saved screen.
int TtyClose(TnWindow window, int session) {
    return EmulatorCloseBlocks(window, session);
}

int TtyReceive(TnWindow window, int session) {
    SetCurrentSession(window, session);
    TtyWriteReceived(window, session);
    return 1;
}

void TtyWriteReceived(TnWindow window, int session) {
    SessionRecord& record = LiveSessions[session];
    BlockMemory& memory = EngineMemory();
    TerminalWindow& terminal = EngineTerminal();
    if (record.CellsHandle == 0)
        return;
    Cell* cells = static_cast<Cell*>(memory.globalLock(record.CellsHandle));
    const int columns = record.Columns, rows = record.Rows;
    // The loop below indexes by columns and rows without further checks, so their product must fit
    // the 2000 cells. With fewer than two rows, rows - 2 would be negative.
    if (cells == nullptr || columns <= 0 || rows < 2 || columns * rows > kCells) {
        memory.globalUnlock(record.CellsHandle);
        return;
    }
    if (record.HasFocus)
        terminal.hideCaret(window);
    // A cursor left by another emulator comes inside the rows this one uses.
    int column = record.CursorColumn < 0 ? 0 : record.CursorColumn > columns ? columns : record.CursorColumn;
    // The column may equal columns, the place after a full line, but the row stops at rows - 2,
    // which is 23 of 25.
    int row = record.CursorRow < 0 ? 0 : record.CursorRow > rows - 2 ? rows - 2 : record.CursorRow;
    int first = column, last = column;

    const int count = EmulatorReceiveCount(session);
    for (int i = 0; i < count; ++i) {
        const uint8_t byte = record.ReceiveBuffer[i];
        if (byte == 8) {
            if (column > 0) {
                // From column 5 the cursor goes to 4, cell 4 turns blank and the changed range is
                // widened to hold it. At column 0 nothing happens: the cursor does not climb to
                // the row above.
                --column;
                cells[row * columns + column].Character = ' ';
                if (column < first)
                    first = column;
                if (column + 1 > last)
                    last = column + 1;
            }
        } else if (byte == 10) {
            // Painted before the row changes, as the range belongs to the line just ended.
            PaintChanged(window, first, last, row, columns, cells);
            column = 0;
            // With 25 rows, a line feed in row 23 scrolls and the row stays 23; in row 22 it only
            // moves down.
            if (row + 1 >= rows - 1) {
                // Rows 1 .. rows-2 move up; row 0 is overwritten, the last row never used.
                memmove(cells, cells + columns, sizeof(Cell) * static_cast<size_t>(columns * (rows - 2)));
                for (int c = 0; c < columns; ++c)
                    cells[(rows - 2) * columns + c].Character = ' ';
                ScreenInvalidateArea(window, session, cells, nullptr, 0);
            } else {
                ++row;
            }
            first = last = 0;
        } else if (byte == 13) {
            // the host's line end is LF alone here
        } else if (column < columns) {
            // At column 80 further characters are dropped until a line feed or a backspace
            // arrives; there is no wrap.
            cells[row * columns + column].Character = byte == 0 ? ' ' : byte;
            ++column;
            if (column > last)
                last = column;
        }
    }
    record.CursorColumn = static_cast<int16_t>(column);
    record.CursorRow = static_cast<int16_t>(row);
    if (record.HasFocus) {
        terminal.showCaret(window);
        PlaceCaret(record);
    }
    PaintChanged(window, first, last, row, columns, cells);
    memory.globalUnlock(record.CellsHandle);
}

// Returns 1 for a key that is used up and 0 for one that is left to the caller. An isCharacter
// other than 0 and 1 is used up without sending anything.
int TtyKey(TnWindow window, int session, int code, int isCharacter, int /*keyNumber*/, int modifierBits,
           int /*lockBits*/) {
    SetCurrentSession(window, session);
    const SessionRecord& record = LiveSessions[session];
    const bool localEcho = record.LocalEcho == 1;
    if (isCharacter == 1) {
        SendByte(session, static_cast<uint8_t>(code));
        if (code == '\r' && localEcho)
            SendByte(session, '\n');
        return 1;
    }
    if (isCharacter != 0)
        return 1;
    if (modifierBits == 4) {
        if (code >= 'A' && code <= 'Z') {
            // 'A' to 'Z' become 1 to 26: 'C' is 67, and less 64 that gives 3.
            const uint8_t control = static_cast<uint8_t>(code - 64);
            EmulatorSend(session, &control, 1, 0);
            return 1;
        }
        if (code == 8) {
            SendByte(session, 0x08);
            return 1;
        }
        return 0;
    }
    if (modifierBits != 0)
        return 0;
    switch (code) {
    case 27: SendByte(session, 0x1B); return 1;
    case 9: SendByte(session, 0x09); return 1;
    case 8: SendByte(session, 0x7F); return 1;
    case 13:
        SendByte(session, '\r');
        if (localEcho)
            SendByte(session, '\n');
        return 1;
    default:
        return 0;
    }
}

int TtyPaste(TnWindow window, int session, const char* text) {
    SetCurrentSession(window, session);
    EmulatorSend(session, text, static_cast<int>(strlen(text)), 1);
    return 1;
}
