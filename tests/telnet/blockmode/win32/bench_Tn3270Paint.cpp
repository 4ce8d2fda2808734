// Benchmark of 3270 screens painted through the real painter into a window (a program
// that prints figures, not a test):
//
//   bench_Tn3270Paint [RECORDS]
//
// The 3270 emulator opens in a session window of the test display as model 2-E and then
// 5-E; the coloured benchmark screen (300 fields of Start Field Extended, Set Attribute
// and Repeat to Address) goes through Tn3270Interpret in receive-node chunks, its record
// end refreshes, and the window paints before the next record. Prints ms per record and
// the text calls per record.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "telnet/blockmode/Tn3270DataStream.h"
#include "telnet/blockmode/Tn3270State.h"
#include "telnet/engine/BlockModeCalls.h"
#include "telnet/engine/RecvPool.h"
#include "tests/telnet/blockmode/win32/BenchWindow.h"
#include "tests/telnet/support/Tn3270Stream.h"

namespace {
HWND gSession;
Win32TerminalWindow gTerminal;
BenchOneSessionShell gShell;
BenchWindow gWindow;

void Feed(const std::string& body) {
    Tn3270Entry entry(ToTnWindow(gSession), 0);
    for (size_t at = 0; at < body.size(); at += RECV_NODE_SIZE) {
        const size_t n = body.size() - at < RECV_NODE_SIZE ? body.size() - at : RECV_NODE_SIZE;
        Tn3270Interpret(reinterpret_cast<const uint8_t*>(body.data()) + at, static_cast<int>(n));
    }
    Tn3270EndOfRecord();
}

bool Run(const char* model, uint8_t code, int size, bool alternate, int records) {
    Tn3270ModelCode[0] = code;
    if (!Tn3270Open(ToTnWindow(gSession), 0))
        return false;
    gWindow.fitGrid();
    // Two screens in turn, so that every record changes every cell.
    const std::string screens[2] = {tn3270::ColouredScreen(size, alternate),
                                    tn3270::ColouredScreen(size, alternate) + tn3270::Ra(0, 0x5B)};
    Feed(screens[1]);
    UpdateWindow(gSession);
    const long before = ScreenPaintTextOuts;
    const DWORD start = GetTickCount();
    for (int i = 0; i < records; ++i) {
        Feed(screens[i & 1]);
        UpdateWindow(gSession);
    }
    GdiFlush();
    const DWORD ms = GetTickCount() - start;
    printf("%-13s %4d positions: %d records, %.2f ms per record, %ld text calls per record (%zu bytes a screen)\n",
           model, size, records, static_cast<double>(ms) / records, (ScreenPaintTextOuts - before) / records,
           screens[0].size());
    Tn3270Close(ToTnWindow(gSession), 0);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    const int records = argc > 1 ? atoi(argv[1]) : 200;
    if (!gWindow.start(&gTerminal, &gShell, "3270", EM_3278))
        return 2;
    gSession = gWindow.session;
    const bool ok = Run("ORV-3278-2-E", 5, 1920, false, records) && Run("ORV-3278-5-E", 8, 3564, true, records);
    gWindow.end();
    return ok ? 0 : 1;
}
