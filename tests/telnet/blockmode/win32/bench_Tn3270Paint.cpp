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
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/RecvPool.h"
#include "telnet/engine/win32/ScreenPaint.h"
#include "telnet/engine/win32/Win32Seams.h"
#include "telnet/shell/SessionShell.h"
#include "telnet/shell/win32/TerminalStart.h"
#include "tests/telnet/support/Tn3270Stream.h"

namespace {
HWND gSession;
Win32TerminalWindow gTerminal;
struct OneSessionShell : Win32Shell {
    int windowSession(TnWindow) override { return 0; }
};
OneSessionShell gShell;

LRESULT CALLBACK SessionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        SessionPaint(window, 0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void Feed(const std::string& body) {
    Tn3270Entry entry(ToTnWindow(gSession), 0);
    for (size_t at = 0; at < body.size(); at += RECV_NODE_SIZE) {
        const size_t n = body.size() - at < RECV_NODE_SIZE ? body.size() - at : RECV_NODE_SIZE;
        Tn3270Interpret(reinterpret_cast<const uint8_t*>(body.data()) + at, static_cast<int>(n));
    }
    Tn3270EndOfRecord();
}

bool Run(const char* model, uint8_t code, int size, bool alternate, int records) {
    SessionRecord& r = LiveSessions[0];
    Tn3270ModelCode[0] = code;
    if (!Tn3270Open(ToTnWindow(gSession), 0))
        return false;
    SetWindowPos(gSession, nullptr, 0, 0, r.CellWidth * r.Columns, r.CellHeight * r.Rows, SWP_NOMOVE | SWP_NOZORDER);
    r.ViewEndColumn = static_cast<int16_t>(r.Columns - 1), r.ViewEndRow = static_cast<int16_t>(r.Rows - 1);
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
    Engine_InstallWin32(&gTerminal, &gShell);
    if (!LiveSessionsAllocate())
        return 2;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA c = {};
    c.lpfnWndProc = DefWindowProcA;
    c.hInstance = instance;
    c.lpszClassName = "BenchMain";
    RegisterClassA(&c);
    c.lpfnWndProc = SessionProc;
    c.cbWndExtra = 2;
    c.lpszClassName = "BenchSession";
    RegisterClassA(&c);
    HWND main = CreateWindowA("BenchMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, instance,
                              nullptr);
    char programDir[MAX_PATH];
    ProgramDirectory(programDir, sizeof programDir);
    if (TerminalResourcesStart(main, programDir, "") != 0)
        return 2;
    gSession = CreateWindowA("BenchSession", "3270", WS_POPUP | WS_VISIBLE, 20, 20, 640, 400, nullptr, nullptr,
                             instance, nullptr);
    SetWindowWord(gSession, 0, 0);
    SessionRecord& r = LiveSessions[0];
    r.Window = ToTnWindow(gSession);
    r.Emulator = &EmulatorTable[EM_3278];
    r.EmulatorIndex = EM_3278;
    r.FontWidth = 8, r.FontHeight = 13;
    r.HScrollPos = r.VScrollPos = -1;
    const bool ok = Run("ORV-3278-2-E", 5, 1920, false, records) && Run("ORV-3278-5-E", 8, 3564, true, records);
    DeleteSessionFonts(&r);
    DestroyWindow(gSession);
    TerminalResourcesEnd(programDir);
    LiveSessionsFree();
    return ok ? 0 : 1;
}
