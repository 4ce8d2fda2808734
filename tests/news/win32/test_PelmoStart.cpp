// The Pelmo program from outside, started as a person starts it: it shows its main window
// where its INI file puts it (lower right, away from other tests), and WM_CLOSE ends it
// with exit code 0 after it has written its settings. Without a connection the program's
// own INI file holds them; with the fixture ETC's current connection, the connection's
// own file, and its subscription file comes back unchanged.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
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

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string Key(const std::string& file, const char* section, const char* key)
{
    char value[512] = "";
    GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, file.c_str());
    return value;
}

// ETC a fresh folder of the test's own; the program started there, looked at, closed.
class PelmoRun {
public:
    explicit PelmoRun(const char* name) : dir_(std::string(name) + "-" + std::to_string(GetCurrentProcessId()) + ".etc")
    {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        etc_ = std::filesystem::absolute(dir_).string();
        for (char& c : etc_)
            if (c == '/')
                c = '\\';
    }
    ~PelmoRun()
    {
        SetEnvironmentVariableA("ETC", nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string path(const char* name) const { return etc_ + "\\" + name; }
    const std::string& dir() const { return dir_; }

    // Starts the program, finds its window at (660, 640) with the product title, closes it.
    void OpenAndClose()
    {
        SetEnvironmentVariableA("ETC", etc_.c_str());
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
    }

private:
    std::string dir_;
    std::string etc_;
};

}  // namespace

TEST(Pelmo, OpensAndExitsOnClose)
{
    PelmoRun run("pelmo-start");
    std::ofstream(run.dir() + "/Pelmo.INI") << "[Settings]\nMainFramePos=660,640,1060,940\n";
    run.OpenAndClose();
    EXPECT_TRUE(std::filesystem::exists(run.dir() + "/NEWS.RC"));
    EXPECT_NE(Key(run.path("Pelmo.INI"), "Settings", "MainFramePos"), "<missing>");
}

TEST(Pelmo, AConnectionKeepsItsSettingsInItsOwnFile)
{
    PelmoRun run("pelmo-connection");
    for (const auto& entry : std::filesystem::directory_iterator(TARNWELL_FIXTURES "/news/etc"))
        std::filesystem::copy_file(entry.path(), run.dir() + "/" + entry.path().filename().string());
    const std::string rc = ReadAll(run.dir() + "/Home.RC");
    run.OpenAndClose();
    const std::string user = run.path("HOME.INI");
    const struct {
        const char* key;
        std::string value;
    } posting[] = {
        {"Use Signature File", "1"},
        {"Signature File", run.path("Home.SG2")},
        {"From Name", "jdoe"},
        {"Reply-To", "john@example.org"},
        {"Organization", "Example Net"},
        {"Use External Editor", "0"},
        {"Editor", "NOTEPAD.EXE"},
    };
    for (const auto& p : posting)
        EXPECT_EQ(Key(user, "Posting", p.key), p.value) << p.key;
    EXPECT_EQ(Key(user, "Options", "RetrieveSize"), "100");
    EXPECT_NE(Key(user, "Settings", "MainFramePos"), "<missing>");
    EXPECT_EQ(Key(run.path("Pelmo.INI"), "Posting", "From Name"), "<missing>");
    EXPECT_EQ(Key(run.path("Pelmo.INI"), "Settings", "MainFramePos"), "<missing>");
    EXPECT_EQ(ReadAll(run.dir() + "/Home.RC"), rc);
}
