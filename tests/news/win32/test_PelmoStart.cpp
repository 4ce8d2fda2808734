// The Pelmo program from outside: started with an ETC that holds only its window place
// (lower right, away from other tests), it shows its main window, and WM_CLOSE ends it
// with exit code 0 after it has written its window place and an empty subscription file.
// Its About command opens the suite about box.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Found {
    DWORD pid;
    HWND wnd;
    std::string title;
    HWND owner;   // the owner the window must have (null: a main window)
};

BOOL CALLBACK FindWindowOf(HWND wnd, LPARAM param)
{
    Found* f = reinterpret_cast<Found*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    char title[64] = "";
    GetWindowTextA(wnd, title, sizeof title);
    if (pid == f->pid && IsWindowVisible(wnd) && GetWindow(wnd, GW_OWNER) == f->owner) {
        f->title = title;
        f->wnd = wnd;
        return FALSE;
    }
    return TRUE;
}

// Waits up to 15 s for a visible window of the process with that owner.
Found WaitForWindow(const PROCESS_INFORMATION& pi, HWND owner)
{
    Found found = {pi.dwProcessId, nullptr, "", owner};
    for (int i = 0; i < 300 && !found.wnd; i++) {
        if (WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0)
            break;
        EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&found));
    }
    return found;
}

// Pelmo started as a person starts it, with an ETC folder of the test's own.
class StartedPelmo {
public:
    StartedPelmo() : dir("pelmo-start-" + std::to_string(GetCurrentProcessId()) + ".etc")
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/Pelmo.INI") << "[Settings]\nMainFramePos=660,640,1060,940\n";
        etc = std::filesystem::absolute(dir).string();
        SetEnvironmentVariableA("ETC", etc.c_str());
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        std::string command = "\"" PELMO_EXE "\"";
        started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
        if (started)
            main = WaitForWindow(pi, nullptr);
    }
    ~StartedPelmo()
    {
        if (started) {
            if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0)
                TerminateProcess(pi.hProcess, 99);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
        SetEnvironmentVariableA("ETC", nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // WM_CLOSE to the main window; the exit code (99 when it did not end).
    DWORD Close()
    {
        PostMessageA(main.wnd, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0)
            return 99;
        DWORD code = 98;
        GetExitCodeProcess(pi.hProcess, &code);
        return code;
    }

    std::string dir, etc;
    BOOL started = FALSE;
    PROCESS_INFORMATION pi = {};
    Found main = {};
};

}  // namespace

TEST(Pelmo, OpensAndExitsOnClose)
{
    StartedPelmo pelmo;
    ASSERT_TRUE(pelmo.started);
    ASSERT_NE(pelmo.main.wnd, nullptr) << "no main window";
    EXPECT_NE(pelmo.main.title.find("Scrivane "), std::string::npos) << pelmo.main.title;   // the product title
    RECT r;
    GetWindowRect(pelmo.main.wnd, &r);
    EXPECT_EQ(r.left, 660);
    EXPECT_EQ(r.top, 640);
    EXPECT_EQ(pelmo.Close(), 0u);
    EXPECT_TRUE(std::filesystem::exists(pelmo.dir + "/NEWS.RC"));
    char place[64] = "";
    GetPrivateProfileStringA("Settings", "MainFramePos", "", place, sizeof place,
                             (pelmo.etc + "\\Pelmo.INI").c_str());
    EXPECT_STRNE(place, "");
}

TEST(Pelmo, AboutShowsTheSuiteBox)
{
    StartedPelmo pelmo;
    ASSERT_NE(pelmo.main.wnd, nullptr) << "no main window";
    // As the menu item sends it; a command its update handler disabled would not run.
    PostMessageA(pelmo.main.wnd, WM_COMMAND, 57664, 0);
    Found box = WaitForWindow(pelmo.pi, pelmo.main.wnd);
    ASSERT_NE(box.wnd, nullptr) << "no about box";
    EXPECT_EQ(box.title, "About Scrivane ");
    char line[128] = "";
    GetDlgItemTextA(box.wnd, 22003, line, sizeof line);
    EXPECT_STREQ(line, "ORV Scrivane  for Windows  -  Version 3.0");
    char notice[128] = "";
    GetDlgItemTextA(box.wnd, 22009, notice, sizeof notice);
    EXPECT_STREQ(notice, "Tarnwell: Internet programs for Windows and DOS");
    PostMessageA(box.wnd, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 100 && IsWindow(box.wnd); i++)
        Sleep(50);
    EXPECT_FALSE(IsWindow(box.wnd));
    EXPECT_EQ(pelmo.Close(), 0u);
}
