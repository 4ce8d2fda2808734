// The Pelmo program from outside, started as a person starts it: it shows its main window
// where its INI file puts it (lower right, away from other tests), and WM_CLOSE ends it
// with exit code 0 after it has written its settings. Without a connection the program's
// own INI file holds them; with the fixture ETC's current connection, the connection's
// own file, and its subscription file comes back unchanged. Its About command opens the
// suite about box.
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
    HWND owner;          // the owner the window must have (null: a main window)
    std::string wanted;  // the title it must have (empty: any)
};

BOOL CALLBACK FindWindowOf(HWND wnd, LPARAM param)
{
    Found* f = reinterpret_cast<Found*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    char title[64] = "";
    GetWindowTextA(wnd, title, sizeof title);
    if (pid == f->pid && IsWindowVisible(wnd) && GetWindow(wnd, GW_OWNER) == f->owner &&
        (f->wanted.empty() || f->wanted == title)) {
        f->title = title;
        f->wnd = wnd;
        return FALSE;
    }
    return TRUE;
}

// Waits up to 15 s for a visible window of the process with that owner (and title).
Found WaitForWindow(const PROCESS_INFORMATION& pi, HWND owner, const char* title = "")
{
    Found found = {pi.dwProcessId, nullptr, "", owner, title};
    for (int i = 0; i < 300 && !found.wnd; i++) {
        if (WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0)
            break;
        EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&found));
    }
    return found;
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
        if (started) {
            if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0)
                TerminateProcess(pi.hProcess, 99);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
        SetEnvironmentVariableA("ETC", nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string path(const char* name) const { return etc_ + "\\" + name; }
    // An INI file placing the window, naming a server and not downloading, with an empty
    // group list and subscription file: the start-up then neither asks nor connects.
    void WriteQuietEtc() const
    {
        std::ofstream(dir_ + "/Pelmo.INI") << "[Settings]\nMainFramePos=660,640,1060,940\n"
                                              "[Servers]\nServer1=127.0.0.1\n"
                                              "[Download Options]\nAutomatic=0\n";
        std::ofstream(dir_ + "/NEWS.GRP");
        std::ofstream(dir_ + "/NEWS.RC");
    }
    const std::string& dir() const { return dir_; }

    // Starts the program and finds its main window (main.wnd stays null when none shows).
    void Start()
    {
        SetEnvironmentVariableA("ETC", etc_.c_str());
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        std::string command = "\"" PELMO_EXE "\"";
        started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
        if (started)
            main = WaitForWindow(pi, nullptr);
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
    // Starts the program, finds its window at (660, 640) with the product title, closes it.
    void OpenAndClose()
    {
        Start();
        ASSERT_TRUE(started);
        ASSERT_NE(main.wnd, nullptr) << "no main window";
        EXPECT_NE(main.title.find("Scrivane "), std::string::npos) << main.title;   // the product title
        RECT r;
        GetWindowRect(main.wnd, &r);
        EXPECT_EQ(r.left, 660);
        EXPECT_EQ(r.top, 640);
        EXPECT_EQ(Close(), 0u);
    }

    BOOL started = FALSE;
    PROCESS_INFORMATION pi = {};
    Found main = {};

private:
    std::string dir_;
    std::string etc_;
};

}  // namespace

TEST(Pelmo, OpensAndExitsOnClose)
{
    PelmoRun run("pelmo-start");
    run.WriteQuietEtc();
    run.OpenAndClose();
    EXPECT_TRUE(std::filesystem::exists(run.dir() + "/NEWS.RC"));
    EXPECT_NE(Key(run.path("Pelmo.INI"), "Settings", "MainFramePos"), "<missing>");
}

TEST(Pelmo, AConnectionKeepsItsSettingsInItsOwnFile)
{
    PelmoRun run("pelmo-connection");
    for (const auto& entry : std::filesystem::directory_iterator(TARNWELL_FIXTURES "/news/etc"))
        std::filesystem::copy_file(entry.path(), run.dir() + "/" + entry.path().filename().string());
    // Subscriptions would be checked on the connection's server at start.
    std::ofstream(run.dir() + "/Home.GRP");
    std::ofstream(run.dir() + "/Home.RC");
    std::ofstream(run.dir() + "/HOME.INI", std::ios::app) << "[Download Options]\nAutomatic=0\n";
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

TEST(Pelmo, AboutShowsTheSuiteBox)
{
    PelmoRun run("pelmo-about");
    run.WriteQuietEtc();
    run.Start();
    ASSERT_NE(run.main.wnd, nullptr) << "no main window";
    // As the menu item sends it; a command its update handler disabled would not run.
    PostMessageA(run.main.wnd, WM_COMMAND, 57664, 0);
    // The start-up's progress dialog may still be up over the window.
    Found box = WaitForWindow(run.pi, run.main.wnd, "About Scrivane ");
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
    EXPECT_EQ(run.Close(), 0u);
}
