// The paint benchmarks' session window on the test display: the terminal resources of the
// program directory, one popup painted by SessionPaint as session 0, and that session's
// record set for the given emulator row.
#pragma once
#include <windows.h>

#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/TerminalFonts.h"
#include "telnet/engine/win32/ScreenPaint.h"
#include "telnet/engine/win32/Win32Seams.h"
#include "telnet/shell/SessionShell.h"
#include "telnet/shell/win32/TerminalStart.h"

struct BenchOneSessionShell : Win32Shell {
    int windowSession(TnWindow) override { return 0; }
};

inline LRESULT CALLBACK BenchSessionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        SessionPaint(window, 0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

struct BenchWindow {
    HWND session = nullptr;
    char programDir[MAX_PATH] = {};

    // False when the sessions or the terminal resources could not be had.
    bool start(TerminalWindow* terminal, ProgramShell* shell, const char* title, int emulator) {
        Engine_InstallWin32(terminal, shell);
        if (!LiveSessionsAllocate())
            return false;
        HINSTANCE instance = GetModuleHandleA(nullptr);
        WNDCLASSA c = {};
        c.lpfnWndProc = DefWindowProcA;
        c.hInstance = instance;
        c.lpszClassName = "BenchMain";
        RegisterClassA(&c);
        c.lpfnWndProc = BenchSessionProc;
        c.cbWndExtra = 2;
        c.lpszClassName = "BenchSession";
        RegisterClassA(&c);
        HWND main = CreateWindowA("BenchMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  instance, nullptr);
        ProgramDirectory(programDir, sizeof programDir);
        if (TerminalResourcesStart(main, programDir, "") != 0)
            return false;
        session = CreateWindowA("BenchSession", title, WS_POPUP | WS_VISIBLE, 20, 20, 640, 400, nullptr, nullptr,
                                instance, nullptr);
        SetWindowWord(session, 0, 0);
        SessionRecord& r = LiveSessions[0];
        r.Window = ToTnWindow(session);
        r.Emulator = &EmulatorTable[emulator];
        r.EmulatorIndex = static_cast<int16_t>(emulator);
        r.FontWidth = 8, r.FontHeight = 13;
        r.HScrollPos = r.VScrollPos = -1;
        return true;
    }

    // The window to the session's grid, the view over all of it.
    void fitGrid() {
        SessionRecord& r = LiveSessions[0];
        SetWindowPos(session, nullptr, 0, 0, r.CellWidth * r.Columns, r.CellHeight * r.Rows,
                     SWP_NOMOVE | SWP_NOZORDER);
        r.ViewEndColumn = static_cast<int16_t>(r.Columns - 1), r.ViewEndRow = static_cast<int16_t>(r.Rows - 1);
    }

    void end() {
        DeleteSessionFonts(&LiveSessions[0]);
        DestroyWindow(session);
        TerminalResourcesEnd(programDir);
        LiveSessionsFree();
    }
};
