// The telnet program's windows in a test process: one main window over fake sockets and
// memory and an ETC of the test's own, shared by the window and dialog tests.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "telnet/engine/RecvPool.h"
#include "telnet/engine/SessionConnection.h"
#include "telnet/shell/SessionArrays.h"
#include "telnet/shell/SessionShell.h"
#include "telnet/shell/ShellState.h"
#include "telnet/shell/win32/TermelaWindows.h"
#include "telnet/shell/win32/TerminalStart.h"
#include "tests/telnet/support/FakeEngine.h"

// The connection: socket 5, or a refusal that takes the window down as the real one does.
struct ConnectingSockets : FakeSockets {
    bool refuse = false;
    int connect(TnWindow window) override {
        if (refuse) {
            DestroyWindow(ToHwnd(window));
            return -1;
        }
        const int session = TermelaShell.windowSession(window);
        LiveSessions[session].Socket = 5;
        SessionStateFlags(session, STATE_SET, STATE_CONNECTED);
        return 0;
    }
};

// One main window for the whole program (Wine is slow to take windows down), over an
// ETC of the test's own.
struct Program {
    FakeMemory memory;
    ConnectingSockets sockets;
    Win32System system;
    HWND main = nullptr;
    std::string etc;
    Program() {
        Win.Instance = GetModuleHandleA(nullptr);
        namespace fs = std::filesystem;
        // One folder per test program: they share a binary directory.
        char module[MAX_PATH];
        GetModuleFileNameA(nullptr, module, sizeof module);
        fs::path dir = fs::current_path() / (fs::path(module).stem().string() + "_etc");
        fs::remove_all(dir);
        fs::copy(fs::path(TARNWELL_FIXTURES) / "telnet/shell/etc", dir);
        etc = dir.string();
        Engine_Install({&sockets, &memory, &TermelaTerminal, &TermelaShell, &system});
        BuildProgramPaths(etc.c_str());
        char programDir[MAX_PATH];
        ProgramDirectory(programDir, sizeof programDir);
        EXPECT_EQ(TerminalResourcesStart(nullptr, programDir, etc.c_str()), 0);
        EXPECT_TRUE(RegisterTermelaClasses(Win.Instance));
        main = CreateWindowA("TNCLASS", "ORV Telnet", WS_CAPTION, 2000, 2000, 300, 200, nullptr, nullptr,
                             Win.Instance, nullptr);
        EXPECT_NE(main, nullptr);
        RecvPoolAllocate(4);
    }
};
inline Program& App() {
    static Program* app = new Program;   // left for the process end: its exit writes the INI
    return *app;
}

// Opens live slot 0 as definition 0 would, with the given host and port.
inline void Open(const char* host, const char* port, const char* mode = "Open") {
    Shell.OpeningSlot = 0;
    CopyDefinitionToLive(0, 0);
    SetRecordText(LiveSessions[0].Hostname, host);
    SetRecordText(LiveSessions[0].PortNumber, port);
    LiveSessions[0].SessionXCoord = 2000;
    LiveSessions[0].SessionYCoord = 2000;
    snprintf(Shell.DialogMode, sizeof Shell.DialogMode, "%s", mode);
    MainCommand(App().main, 390, 0);
}

inline std::string Status() {
    char text[64] = "";
    GetDlgItemTextA(Win.StatusBar, 301, text, sizeof text);
    return text;
}

inline void Close() {
    if (HWND w = ToHwnd(LiveSessions[0].Window); w && IsWindow(w))
        DestroyWindow(w);
}
