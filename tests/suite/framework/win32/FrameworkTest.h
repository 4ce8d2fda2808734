// Pieces the framework's window tests share: a network application started as a program
// starts it (ETC a folder of the test's own, DebugWindow from its INI file), its event
// window kept off the shared display, a fixed clock, the log as lines, and pumping of
// messages and idle passes until a condition holds.
#pragma once
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlaceEventWindow.h"
#include "platform/clock/TickSource.h"
#include "suite/framework/win32/NetApp.h"
#include "tests/suite/framework/ProfileTestSupport.h"

// The module name the application reports (the test program's name).
inline std::string ModuleName()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string name = path;
    name = name.substr(name.find_last_of("\\/") + 1);
    return name.substr(0, name.rfind('.'));
}

// The event window of a test's application: beyond the display's edge unless a test
// wants to look at it, so a visible log spoils no other test's screenshot.
class EventWindowPlace : public PlaceEventWindow {
public:
    EventWindowPlace(int x = 4000, int y = 4000) : PlaceEventWindow(x, y, 360, 200) {}
};

// Time stands at 12345 ms while it lives.
class FixedTick {
public:
    FixedTick() : previous_(Tick_SetSource(Now)) {}
    ~FixedTick() { Tick_SetSource(previous_); }
    static uint32_t Now() { return 12345; }

private:
    TickSource previous_;
};

class TestNetApp : public CNetApp {
public:
    int idleCalls = 0;
    BOOL lastIdle = FALSE;
    BOOL OnIdle(LONG lCount) override
    {
        idleCalls++;
        lastIdle = CNetApp::OnIdle(lCount);
        return lastIdle;
    }
};

// The application constructed (WinSock started through the table in use) and started.
// Wine takes two seconds to take a visible window down when no window manager runs, so
// tests share one started application where they can (SharedApp).
class StartedApp {
public:
    StartedApp(const std::string& name, int debugWindow, int x = 4000, int y = 4000) : etc(name)
    {
        etc.put(ModuleName() + ".INI", "[NetApp]\nDebugWindow=" + std::to_string(debugWindow) + "\n");
        app.reset(new TestNetApp);
        AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_HIDE);
        EventWindowPlace place(x, y);
        app->InitInstance();
        CNetEventWnd::ClearLog();
    }
    ~StartedApp()
    {
        app->ExitInstance();
        app.reset();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    TestNetApp& operator*() { return *app; }
    TestNetApp* operator->() { return app.get(); }

    TestEtc etc;
    std::unique_ptr<TestNetApp> app;
};

// One started application with the log on, for all tests of a fixture: made by the
// first, ended with the program. Each test gets an empty connection list and log, and
// the event window back if a test destroyed it.
inline TestNetApp& SharedApp()
{
    static StartedApp* shared = [] {
        StartedApp* started = new StartedApp(ModuleName() + "-shared", 1);
        static std::string dir = started->etc.dir();   // never ended, so cleared at exit
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        });
        return started;
    }();
    TestNetApp& app = **shared;
    app.m_connections.RemoveAll();
    if (!app.m_eventWnd.m_hWnd) {
        EventWindowPlace place;
        app.m_eventWnd.Create(TRUE);
    }
    CNetEventWnd::ClearLog();
    return app;
}

// The log's lines since the last ClearLog, without their tick and line end.
inline std::vector<std::string> LogLines()
{
    std::vector<std::string> lines;
    std::string log(CNetEventWnd::GetLogText(), static_cast<size_t>(CNetEventWnd::GetLogText().GetLength()));
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find("\r\n", at);
        std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.size() > 13 && line[0] == '[' && line[11] == ']')
            line = line.substr(13);
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        at = end + 2;
    }
    return lines;
}

// Dispatches messages and runs idle passes, as the run loop does, until done() or the
// timeout; false on the timeout.
inline bool PumpUntil(CWinApp& app, const std::function<bool()>& done, DWORD timeout = 10000)
{
    DWORD start = GetTickCount();
    LONG count = 0;
    while (!done()) {
        if (GetTickCount() - start > timeout)
            return false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            count = 0;
        }
        if (!app.OnIdle(count++))
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// Pumps for a while regardless, so late events can come (and must change nothing).
inline void PumpFor(CWinApp& app, DWORD ms)
{
    DWORD start = GetTickCount();
    PumpUntil(app, [&] { return GetTickCount() - start >= ms; }, ms + 1000);
}

inline std::string S(const CString& s) { return std::string(s, static_cast<size_t>(s.GetLength())); }
