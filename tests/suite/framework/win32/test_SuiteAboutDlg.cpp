// The suite about box through the modal-dialog seam: its title and texts against the
// test's own WinSock start-up, a missing icon, a refused start-up, WinSock started and
// cleaned up at each opening, a very long name, the default box; the double click on the
// suite icon's corner with and without the about program; and (under the scripted peer)
// the demo's connection still working after two openings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "DemoFrameTest.h"
#include "ScriptedWinSock.h"
#include "suite/framework/win32/SuiteAboutDlg.h"
#include "suite/framework/win32/WinSockCalls.h"
#include "suite/framework/win32/res/SuiteAboutIds.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Opens the suite's about box modally with a ScriptedPresenter acting as the user, and checks what
// it shows and does. Open reads each control into a Shown while the box is up, presses OK and
// returns the copy, so the tests compare plain strings and handles after the window is gone. The
// expected WinSock texts come from a start-up of the test's own, or from a ScriptedWinSock created
// before the box opens. Each test calls SharedApp first. The last two look past the box, at a
// program it starts and at a connection that must survive it.
struct Shown {
    std::string title, name, winsock, description, other, extra, notice;
    HICON programIcon = nullptr, suiteIcon = nullptr;
};

// The buffer starts empty, so a missing control reads as "". The longest text expected, around a
// 300-character name, fits in 512.
std::string ItemText(HWND dialog, int id)
{
    char text[512] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Opens the box modally and reads what it shows, then presses OK (or runs `more` first).
Shown Open(CSuiteAboutDlg& about, const std::function<void(HWND)>& more = nullptr)
{
    Shown s;
    ScriptedPresenter presenter;
    // The driver must be set before DoModal, which returns only when the dialog has ended.
    presenter.driveDialog([&](HWND dialog) {
        char title[512] = "";
        GetWindowTextA(dialog, title, sizeof title);
        s.title = title;
        s.name = ItemText(dialog, IDC_ABOUT_NAME);
        s.winsock = ItemText(dialog, IDC_ABOUT_WINSOCK);
        s.description = ItemText(dialog, IDC_ABOUT_DESCRIPTION);
        s.other = ItemText(dialog, IDC_ABOUT_OTHER);
        s.extra = ItemText(dialog, IDC_ABOUT_EXTRA);
        s.notice = ItemText(dialog, IDC_ABOUT_NOTICE);
        // The static control answers 0 when it has no icon, which gives the null handle that the
        // tests look for.
        s.programIcon = reinterpret_cast<HICON>(SendDlgItemMessageA(dialog, IDC_ABOUT_PROGRAM_ICON, STM_GETICON, 0, 0));
        s.suiteIcon = reinterpret_cast<HICON>(SendDlgItemMessageA(dialog, IDC_ABOUT_SUITE_ICON, STM_GETICON, 0, 0));
        // Runs while the box is still open; the click on OK afterwards ends DoModal.
        if (more)
            more(dialog);
        ScriptedPresenter::clickButton(dialog, IDOK);
    });
    EXPECT_EQ(about.DoModal(), IDOK);
    EXPECT_EQ(presenter.dialogs.size(), 1u);
    if (!presenter.dialogs.empty()) {
        // The dialog template is named by number, 22000, and not by a string.
        EXPECT_EQ(presenter.dialogs[0].name, "#22000");
    }
    // Opening the box must not raise a message box, whatever state WinSock or the icons are in.
    EXPECT_TRUE(presenter.boxes.empty());
    EXPECT_EQ(presenter.unanswered, 0);
    return s;
}

// What the test's own start-up says about the DLL.
struct OwnStartup {
    std::string version, description;
    OwnStartup()
    {
        WSADATA data = {};
        EXPECT_EQ(WinSock().startup(0x0101, &data), 0);
        // The data stays valid after the clean-up, because WSAStartup filled in a local copy.
        WinSock().cleanup();
        char line[64];
        // WinSock keeps the major version in the low byte and the minor in the high one: 0x0202
        // reads as 2.2.
        std::snprintf(line, sizeof line, "WinSock DLL Version %d.%d", data.wHighVersion & 0xFF, data.wHighVersion >> 8);
        version = line;
        description = data.szDescription;
    }
};

const char kNotice[] = "Tarnwell: Internet programs for Windows and DOS";

}  // namespace

// The title and the name line use the product name as given. The trailing space of "Scrivane "
// therefore stays in the title and makes two spaces before "for".
TEST(SuiteAbout, ShowsTheProgramAndWinSock)
{
    SharedApp();
    OwnStartup own;
    CSuiteAboutDlg about("Scrivane ", "", IDR_SDI_DEMO);
    Shown s = Open(about);
    EXPECT_EQ(s.title, "About Scrivane ");
    EXPECT_EQ(s.name, "ORV Scrivane  for Windows  -  Version 3.0");
    EXPECT_EQ(s.winsock, own.version);
    EXPECT_EQ(s.description, own.description);
    // Keeps the comparison above from passing merely because both texts are empty.
    EXPECT_FALSE(s.description.empty());
    EXPECT_EQ(s.other, "");
    EXPECT_EQ(s.extra, "");
    EXPECT_EQ(s.notice, kNotice);
    EXPECT_NE(s.programIcon, nullptr);
    EXPECT_NE(s.suiteIcon, nullptr);
    EXPECT_EQ(about.m_nIconId, IDR_SDI_DEMO);
}

// A box made without arguments has texts and an icon of its own. A name of 300 characters must
// come through uncut in both the title and the name line.
TEST(SuiteAbout, DefaultBoxAndLongName)
{
    SharedApp();
    CSuiteAboutDlg plain;
    Shown s = Open(plain);
    EXPECT_EQ(s.title, "About Windows Sockets Application");
    EXPECT_EQ(s.name, "ORV Windows Sockets Application for Windows  -  Version 3.0");
    EXPECT_NE(s.programIcon, nullptr);   // the suite icon stands in

    const std::string name(300, 'n');
    // The version text brings its own leading space, hence the two spaces after the dash.
    CSuiteAboutDlg about(name.c_str(), " Version 9.9", IDR_SDI_DEMO);
    s = Open(about);
    EXPECT_EQ(s.title, "About " + name);
    EXPECT_EQ(s.name, "ORV " + name + " for Windows  -  Version 9.9");
}

// An icon number without a resource does not stop the box from opening, and SetIcon answers 1 for
// it.
TEST(SuiteAbout, MissingIconLeavesTheControlEmpty)
{
    SharedApp();
    CSuiteAboutDlg about("Delvane", "", 9999);
    Shown s = Open(about);
    EXPECT_EQ(s.programIcon, nullptr);
    EXPECT_EQ(about.SetIcon(9999), 1);
}

// One object opened twice gives two pairs of calls, so the start-up belongs to the opening and not
// to the constructor.
TEST(SuiteAbout, WinSockStartedAndCleanedAtEachOpening)
{
    SharedApp();
    // Created after SharedApp, so the list holds only what the box itself calls.
    ScriptedWinSock ws;
    CSuiteAboutDlg about("Seekmer", "", IDR_SDI_DEMO);
    Open(about);
    Open(about);
    EXPECT_EQ(ws.calls, std::vector<std::string>({"startup 257", "cleanup", "startup 257", "cleanup"}));
}

// WSACleanup may only follow a start-up that succeeded, so a refused one must leave a single call
// in the list. The version then reads 0.0 and the description is empty, while the rest of the box
// shows as usual.
TEST(SuiteAbout, RefusedStartupShowsNoVersionAndCleansNothing)
{
    SharedApp();
    ScriptedWinSock ws;
    ws.answer("startup", WSASYSNOTREADY);
    CSuiteAboutDlg about("Seekmer", "", IDR_SDI_DEMO);
    Shown s = Open(about);
    EXPECT_EQ(s.winsock, "WinSock DLL Version 0.0");
    EXPECT_EQ(s.description, "");
    EXPECT_EQ(ws.calls, std::vector<std::string>({"startup 257"}));
    EXPECT_EQ(s.notice, kNotice);
}

namespace {

// The suite icon's corner double-clicked as a mouse does it: down, up, double click, up.
void DoubleClickLogo(HWND dialog)
{
    // The messages go straight to the control, so neither the real mouse position nor the focus
    // matters.
    HWND logo = GetDlgItem(dialog, IDC_ABOUT_LOGO);
    ASSERT_NE(logo, nullptr);
    const LPARAM at = MAKELPARAM(3, 3);
    SendMessageA(logo, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(logo, WM_LBUTTONUP, 0, at);
    // Windows sends this in place of the second button-down, to windows whose class asks for
    // double clicks.
    SendMessageA(logo, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageA(logo, WM_LBUTTONUP, 0, at);
}

// A file that does not exist yet reads as "", which lets the test poll for a log that another
// process has still to write.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The about program's window, if one is up.
HWND PanelWindow() { return FindWindowA(nullptr, "About Tarnwell"); }

}  // namespace

// The started program inherits the environment and writes a line to the file named in
// VERPANEL_LOG; the test waits for that line and then for the window. The second half repeats the
// double click from a folder without the program.
TEST(SuiteAbout, DoubleClickOnTheLogoStartsTheAboutProgram)
{
    SharedApp();
    char here[MAX_PATH];
    GetCurrentDirectoryA(sizeof here, here);
    // The path is absolute because the current folder changes below, and the process number keeps
    // parallel runs apart.
    const std::string log = std::string(here) + "\\verpanel-" + std::to_string(GetCurrentProcessId()) + ".log";
    DeleteFileA(log.c_str());
    SetEnvironmentVariableA("VERPANEL_LOG", log.c_str());
    // WinExec looks in the current folder too: the demos' folder holds the about program.
    ASSERT_TRUE(SetCurrentDirectoryA(DEMO_DIR));
    CSuiteAboutDlg about("Frame Demo", "", IDR_SDI_DEMO);
    std::string logged;
    Open(about, [&](HWND dialog) {
        DoubleClickLogo(dialog);
        // Up to 200 waits of 50 ms, ten seconds in all, but over as soon as the log has text.
        for (int i = 0; i < 200 && logged.empty(); i++) {
            Sleep(50);
            logged = ReadAll(log);
        }
        HWND panel = nullptr;
        for (int i = 0; i < 200 && !panel; i++, Sleep(50))
            panel = PanelWindow();
        EXPECT_NE(panel, nullptr) << "the about program shows no window";
        // Posted rather than sent, so the test does not wait inside another process's window
        // procedure.
        if (panel)
            PostMessageA(panel, WM_COMMAND, IDOK, 0);
        // The window must be gone before the second half, which takes any window of that title as
        // a failure.
        for (int i = 0; i < 200 && PanelWindow(); i++)
            Sleep(50);
    });
    // Going back to the old folder also takes the program out of WinExec's reach for the second
    // half.
    SetCurrentDirectoryA(here);
    EXPECT_NE(logged.find("VERPANEL.EXE"), std::string::npos) << logged;
    // The first line end is also the last character, so the double click started the program once.
    EXPECT_EQ(logged.find('\n'), logged.size() - 1) << "one line: " << logged;
    EXPECT_EQ(PanelWindow(), nullptr);

    // Without the program nothing happens: no line, no box, no window.
    DeleteFileA(log.c_str());
    CSuiteAboutDlg again("Frame Demo", "", IDR_SDI_DEMO);
    Open(again, [&](HWND dialog) {
        DoubleClickLogo(dialog);
        // There is no event to wait for when nothing should happen, so the test allows a fixed
        // second.
        Sleep(1000);
        EXPECT_EQ(PanelWindow(), nullptr);
    });
    EXPECT_EQ(ReadAll(log), "");
    SetEnvironmentVariableA("VERPANEL_LOG", nullptr);
}

// Each opening starts and cleans up WinSock while the frame holds a live connection. WinSock
// counts start-ups per process, so the box's clean-up must only undo its own. PEER_PORT has to be
// set to the port of the running peer.
TEST(Peer, DemoConnectionOutlivesTwoOpenings)
{
    TestNetApp& app = SharedApp();
    DemoMainFrame m(false);
    ASSERT_TRUE(m.ok);
    CDemoSdiFrame* frame = m.sdi();
    ASSERT_TRUE(frame->ConnectTo(static_cast<u_short>(std::atoi(std::getenv("PEER_PORT")))));
    // The first line has to arrive before the box opens, so that the connection is known to work
    // beforehand.
    ASSERT_TRUE(PumpUntil(app, [&] { return frame->m_line.m_lines.size() == 1; }));
    for (int i = 0; i < 2; i++) {
        CSuiteAboutDlg about("Frame Demo", "", IDR_SDI_DEMO, frame);
        Open(about);
    }
    // Sending after both boxes have closed, and getting "two" back, shows that the socket and its
    // events still work.
    frame->SendMessage(WM_COMMAND, ID_DEMO_SEND, 0);
    ASSERT_TRUE(PumpUntil(app, [&] { return frame->m_line.m_lines.size() == 2; }));
    EXPECT_EQ(frame->m_line.m_lines, std::vector<std::string>({"one", "two"}));
    CString status;
    frame->m_pStatusBar->GetPaneText(0, status);
    EXPECT_STREQ(status, "two");
    frame->m_line.Stop();
}
