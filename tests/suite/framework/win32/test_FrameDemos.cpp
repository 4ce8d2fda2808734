// The frame demos as programs, started as a person or a launcher starts them, with an ETC
// of the test's own: where each frame opens the first time (from the system metrics), what
// it saves when closed normal, maximized or minimized, and how the MDI frame starts again
// (maximized, or minimized when its launcher asks for that).
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class Demo {
public:
    // showState: a STARTUPINFO show state, or -1 for none.
    Demo(const char* exe, const std::string& etc, int showState = -1)
    {
        SetEnvironmentVariableA("ETC", etc.c_str());
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        if (showState >= 0) {
            si.dwFlags = STARTF_USESHOWWINDOW;
            si.wShowWindow = static_cast<WORD>(showState);
        }
        std::string command = std::string("\"") + exe + "\"";
        started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
        SetEnvironmentVariableA("ETC", nullptr);
        for (int i = 0; started && i < 400 && !main; i++) {
            if (WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0)
                break;
            EnumWindows(Find, reinterpret_cast<LPARAM>(this));
        }
        Sleep(300);   // let it finish showing
    }
    ~Demo()
    {
        if (!started)
            return;
        if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0)
            TerminateProcess(pi.hProcess, 99);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    RECT Rect() const
    {
        RECT r = {};
        GetWindowRect(main, &r);
        return r;
    }
    // WM_CLOSE, and the program's exit code.
    DWORD Close()
    {
        PostMessageA(main, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0)
            return 99;
        DWORD code = 98;
        GetExitCodeProcess(pi.hProcess, &code);
        return code;
    }

    BOOL started = FALSE;
    PROCESS_INFORMATION pi = {};
    HWND main = nullptr;

private:
    static BOOL CALLBACK Find(HWND wnd, LPARAM param)
    {
        Demo* d = reinterpret_cast<Demo*>(param);
        DWORD pid = 0;
        GetWindowThreadProcessId(wnd, &pid);
        char title[64] = "";
        GetWindowTextA(wnd, title, sizeof title);
        if (pid == d->pi.dwProcessId && IsWindowVisible(wnd) && GetWindow(wnd, GW_OWNER) == nullptr &&
            std::string(title).find("Frame Demo") != std::string::npos) {
            d->main = wnd;
            return FALSE;
        }
        return TRUE;
    }
};

// An ETC folder of the test's own, with the demo's INI file.
class Etc {
public:
    explicit Etc(const std::string& name) : dir_(name + "-" + std::to_string(GetCurrentProcessId()) + ".etc")
    {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~Etc()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string path() const { return std::filesystem::absolute(dir_).string(); }
    std::string ini(const char* module) const { return path() + "\\" + module + ".INI"; }
    void put(const char* module, const std::string& text) const { std::ofstream(ini(module)) << text; }
    std::string get(const char* module, const char* key) const
    {
        char value[128] = "";
        GetPrivateProfileStringA("Settings", key, "(none)", value, sizeof value, ini(module).c_str());
        return value;
    }

private:
    std::string dir_;
};

std::string Text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

const char kPlace[] = "660,620,1060,920";

}  // namespace

TEST(SdiDemo, FirstStartAndTheSavedPlace)
{
    Etc etc("sdi-first");
    {
        Demo demo(SDI_DEMO_EXE, etc.path());
        ASSERT_NE(demo.main, nullptr) << "no main window";
        const RECT want = {10, 10, GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2};
        EXPECT_EQ(Text(demo.Rect()), Text(want));
        SetWindowPos(demo.main, nullptr, 660, 620, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(demo.Close(), 0u);
    }
    EXPECT_EQ(etc.get("sdi_demo", "MainFramePos"), kPlace);
    EXPECT_EQ(etc.get("sdi_demo", "MainFrameState"), "(none)");   // the SDI frame keeps no state
    Demo again(SDI_DEMO_EXE, etc.path());
    ASSERT_NE(again.main, nullptr);
    EXPECT_EQ(Text(again.Rect()), kPlace);
    EXPECT_EQ(again.Close(), 0u);
}

TEST(SdiDemo, ClosedMinimizedSavesItsNormalPlace)
{
    Etc etc("sdi-minimized");
    etc.put("sdi_demo", std::string("[Settings]\nMainFramePos=") + kPlace + "\n");
    Demo demo(SDI_DEMO_EXE, etc.path());
    ASSERT_NE(demo.main, nullptr);
    ShowWindow(demo.main, SW_MINIMIZE);
    for (int i = 0; i < 100 && !IsIconic(demo.main); i++)
        Sleep(50);
    ASSERT_TRUE(IsIconic(demo.main));
    EXPECT_EQ(demo.Close(), 0u);
    EXPECT_EQ(etc.get("sdi_demo", "MainFramePos"), kPlace);
}

TEST(MdiDemo, FirstStartFillsTheScreen)
{
    Etc etc("mdi-first");
    {
        Demo demo(MDI_DEMO_EXE, etc.path());
        ASSERT_NE(demo.main, nullptr);
        const RECT want = {0, 0, GetSystemMetrics(SM_CXSCREEN) - GetSystemMetrics(SM_CXHSCROLL),
                           GetSystemMetrics(SM_CYFULLSCREEN)};
        EXPECT_EQ(Text(demo.Rect()), Text(want));
        EXPECT_FALSE(IsZoomed(demo.main));
        EXPECT_EQ(demo.Close(), 0u);
    }
    EXPECT_EQ(etc.get("mdi_demo", "MainFrameState"), "0");
}

TEST(MdiDemo, MaximizedComesBackMaximizedUnlessStartedMinimized)
{
    Etc etc("mdi-maximized");
    etc.put("mdi_demo", std::string("[Settings]\nMainFramePos=") + kPlace + "\n");
    {
        Demo demo(MDI_DEMO_EXE, etc.path());
        ASSERT_NE(demo.main, nullptr);
        EXPECT_EQ(Text(demo.Rect()), kPlace);
        ShowWindow(demo.main, SW_MAXIMIZE);
        for (int i = 0; i < 100 && !IsZoomed(demo.main); i++)
            Sleep(50);
        ASSERT_TRUE(IsZoomed(demo.main));
        EXPECT_EQ(demo.Close(), 0u);
    }
    EXPECT_EQ(etc.get("mdi_demo", "MainFramePos"), kPlace);   // the restored place, not the screen
    EXPECT_EQ(etc.get("mdi_demo", "MainFrameState"), "1");
    {
        Demo demo(MDI_DEMO_EXE, etc.path());
        ASSERT_NE(demo.main, nullptr);
        EXPECT_TRUE(IsZoomed(demo.main));
        EXPECT_EQ(demo.Close(), 0u);
    }
    // Wine tells another process only a window's current rectangle: the place the frame
    // saves again shows the normal rectangle it kept while maximized.
    EXPECT_EQ(etc.get("mdi_demo", "MainFramePos"), kPlace);
    EXPECT_EQ(etc.get("mdi_demo", "MainFrameState"), "1");
    {
        Demo demo(MDI_DEMO_EXE, etc.path(), SW_SHOWMINNOACTIVE);
        ASSERT_NE(demo.main, nullptr);
        EXPECT_TRUE(IsIconic(demo.main));
        EXPECT_FALSE(IsZoomed(demo.main));
        EXPECT_EQ(demo.Close(), 0u);
    }
    // Closed minimized: the normal place, and not maximized.
    EXPECT_EQ(etc.get("mdi_demo", "MainFramePos"), kPlace);
    EXPECT_EQ(etc.get("mdi_demo", "MainFrameState"), "0");
}
