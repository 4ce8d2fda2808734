// The print-screen command.
#include "PrintScreen.h"

#include "platform/printer/PrinterPort.h"
#include "SessionRecord.h"
#include "telnet/engine/ScreenGrid.h"
#include "telnet/engine/TelnetSeams.h"

// Prints a session's cell grid as plain text. SessionPrintScreen passes the choice, grid and
// printer checks before it opens the port, then locks the cells and has FormatPrintScreen write
// them row by row.
void FormatPrintScreen(FILE* out, const Cell* cells, int columns, int rows, int blankLines) {
    for (int i = 0; i < blankLines; ++i)
        fputc('\n', out);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Cells lie row after row: with 80 columns, row 1 column 2 is cell 82.
            unsigned char c = cells[row * columns + column].Character;
            fputc(c == 0 ? ' ' : c, out);
        }
        fputc('\n', out);
    }
    fputc(12, out);
}

void SessionPrintScreen(int session) {
    SessionRecord& r = LiveSessions[session];
    const char* ports[] = {r.PrintScreenPort1, r.PrintScreenPort2, r.PrintScreenPort3};
    // ChoiceInUse counts from 0 here and indexes the three ports below, so the range check has to
    // come first.
    if (r.ChoiceInUse < 0 || r.ChoiceInUse > 2 || r.CellsHandle == 0)
        return;
    const char* port = ports[r.ChoiceInUse];
    if (!PrinterReady(port))
        return;
    FILE* out = PrinterOpen(port, "w");
    if (out == nullptr)
        return;
    BlockMemory& memory = EngineMemory();
    const Cell* cells = static_cast<const Cell*>(memory.globalLock(r.CellsHandle));
    if (cells != nullptr)
        FormatPrintScreen(out, cells, r.Columns, r.Rows, r.BlankLines);
    memory.globalUnlock(r.CellsHandle);
    fclose(out);
}
