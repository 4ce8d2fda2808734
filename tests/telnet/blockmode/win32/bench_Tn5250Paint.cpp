// Benchmark of full 27 x 132 5250 screens painted through the real painter into a window
// (a program that prints figures, not a test):
//
//   bench_Tn5250Paint [RECORDS]
//
// The 5250 emulator opens in a session window of the test display; after Clear Unit
// Alternate, two Write To Display records in turn (a field on every row in every colour
// of the attribute table, its text changed between them) go through the record assembly,
// each record's refresh invalidates, and the window paints before the next record.
// Prints ms per record, invalidations and text calls per record.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "telnet/blockmode/Tn5250Emulator.h"
#include "tests/telnet/blockmode/win32/BenchWindow.h"

namespace {
HWND gSession;
struct CountingTerminal : Win32TerminalWindow {
    long invalidations = 0;
    void invalidateRect(TnWindow window, const TnRect* rect, bool erase) override {
        ++invalidations;
        Win32TerminalWindow::invalidateRect(window, rect, erase);
    }
};
CountingTerminal gTerminal;
BenchOneSessionShell gShell;
BenchWindow gWindow;

std::string Record(const std::string& data) {
    const size_t n = data.size() + 10;
    return std::string{static_cast<char>(n >> 8), static_cast<char>(n), '\x12', '\xA0', 0, 0, 4, 0, 0, 3} + data;
}

// Every row: an input field whose attribute walks the table, filled with letters.
std::string Screen(char first) {
    std::string data("\x04\x11\x00\x08", 4);
    for (int row = 1; row <= 27; ++row) {
        const char attribute = static_cast<char>(0x20 + row % 0x1F);
        data += {'\x11', static_cast<char>(row), '\x01', '\x1D', '\x40', '\x00', attribute, '\x00', '\x7E'};
        for (int n = 0; n < 126; ++n)
            data += static_cast<char>(first + (row + n) % 9);
    }
    return Record(data);
}

void Feed(const std::string& record) {
    Tn5250Entry entry(ToTnWindow(gSession), 0);
    Tn5250AssembleRecords(reinterpret_cast<const uint8_t*>(record.data()), static_cast<int>(record.size()));
    Tn5250EndOfRecord();
    Tn5250Refresh();
}
}  // namespace

int main(int argc, char** argv) {
    const int records = argc > 1 ? atoi(argv[1]) : 200;
    if (!gWindow.start(&gTerminal, &gShell, "5250", EM_5250))
        return 2;
    gSession = gWindow.session;
    SessionRecord& r = LiveSessions[0];
    r.TN5250Col132Em1 = 1;
    r.TranslationTableHandle = EngineMemory().globalAlloc(512);
    r.Translation = static_cast<uint8_t*>(EngineMemory().globalLock(r.TranslationTableHandle));
    if (!Tn5250Open(ToTnWindow(gSession), 0))
        return 1;
    Feed(Record(std::string("\x04\x20\x00", 3)));
    gWindow.fitGrid();
    const std::string screens[2] = {Screen('\xC1'), Screen('\xD1')};
    Feed(screens[1]);
    UpdateWindow(gSession);
    const long texts = ScreenPaintTextOuts, invalidations = gTerminal.invalidations;
    const DWORD start = GetTickCount();
    for (int i = 0; i < records; ++i) {
        Feed(screens[i & 1]);
        UpdateWindow(gSession);
    }
    GdiFlush();
    const DWORD ms = GetTickCount() - start;
    printf("grid %dx%d: %d records, %.2f ms per record, %.2f invalidations and %ld text calls per record (%zu bytes)\n",
           r.Columns, r.Rows, records, static_cast<double>(ms) / records,
           static_cast<double>(gTerminal.invalidations - invalidations) / records, (ScreenPaintTextOuts - texts) / records,
           screens[0].size());
    Tn5250Close(ToTnWindow(gSession), 0);
    gWindow.end();
    return 0;
}
