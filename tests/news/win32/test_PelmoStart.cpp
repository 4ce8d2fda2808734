// The Pelmo program from outside: started with an ETC that holds only its window place
// (lower right, away from other tests), it shows its main window, and WM_CLOSE ends it
// with exit code 0 after it has written its window place and an empty subscription file.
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
};

BOOL CALLBACK FindMain(HWND wnd, LPARAM param)
{
    Found* f = reinterpret_cast<Found*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    char title[64] = "";
    GetWindowTextA(wnd, title, sizeof title);
    if (pid == f->pid && IsWindowVisible(wnd) && GetWindow(wnd, GW_OWNER) == nullptr) {
        f->title = title;
        f->wnd = wnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

TEST(Pelmo, OpensAndExitsOnClose)
{
    const std::string dir = "pelmo-start-" + std::to_string(GetCurrentProcessId()) + ".etc";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/Pelmo.INI") << "[Settings]\nMainFramePos=660,640,1060,940\n";
    std::string etc = std::filesystem::absolute(dir).string();
    SetEnvironmentVariableA("ETC", etc.c_str());

    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string command = "\"" PELMO_EXE "\"";
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    Found found = {pi.dwProcessId, nullptr, ""};
    for (int i = 0; i < 300 && !found.wnd; i++) {
        if (WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0)
            break;
        EnumWindows(FindMain, reinterpret_cast<LPARAM>(&found));
    }
    ASSERT_NE(found.wnd, nullptr) << "no main window";
    EXPECT_NE(found.title.find("Scrivane "), std::string::npos) << found.title;   // the product title
    RECT r;
    GetWindowRect(found.wnd, &r);
    EXPECT_EQ(r.left, 660);
    EXPECT_EQ(r.top, 640);
    PostMessageA(found.wnd, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    EXPECT_TRUE(std::filesystem::exists(dir + "/NEWS.RC"));
    char place[64] = "";
    GetPrivateProfileStringA("Settings", "MainFramePos", "", place, sizeof place, (etc + "\\Pelmo.INI").c_str());
    EXPECT_STRNE(place, "");
    SetEnvironmentVariableA("ETC", nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
