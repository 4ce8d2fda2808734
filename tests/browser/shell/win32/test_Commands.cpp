// The command table under Wine, in-process: the frame as the program starts it, every
// command sent as WM_COMMAND and its effect read back from the windows, the settings
// file, the boxes and the dialogs the presenters saw; the menu's graying and help texts,
// the custom URL menu, and what a busy program lets through.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

#include "browser/shell/include/App.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/include/Commands.h"
#include "browser/shell/include/Frame.h"
#include "browser/shell/include/Print.h"
#include "browser/shell/PrefsPaths.h"
#include "generic/shared/HTProgress.h"
#include "platform/win32/CommonDialogPresenter.h"
#include "tests/browser/shell/ShellFixture.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Starts the program's frame once for the suite and drives it by WM_COMMAND, then compares the
// window list, captions, preferences and settings file with what the command should have done.
// Modal dialogs run inside the command, so their answers are queued with a ScriptedPresenter or a
// file dialog presenter before it is sent. Pages and settings live in a temporary folder of the
// process's own. The tests share the frame and global state, so TearDown clears the busy flags and
// closes the windows, and SetUp makes a new frame when a test has destroyed the old one.
enum { PROMPT_FIELD = 522 };

std::string gDir;   // the test's own folder of pages and settings

// Replaces a file of that name and returns its full path. The name may include a subfolder, which
// has to exist already. The stream is a temporary, so the file is written out and closed before
// the path is returned.
std::string Write(const std::string& name, const std::string& text) {
    std::string path = gDir + "\\" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The title is what the tests recognise a page by, since it becomes the document window's caption.
std::string Page(const std::string& title) {
    return "<HTML><HEAD><TITLE>" + title + "</TITLE></HEAD><BODY><P>" + title + "</P></BODY></HTML>";
}

std::string FileURL(const std::string& path) {
    char url[1024];
    Path_FileURL(path.c_str(), url, sizeof url);
    return url;
}

// Reads in binary so that line ends stay as written. A file that cannot be opened gives an empty
// string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Handles what is waiting and returns without blocking. WM_QUIT is taken off the queue but
// dropped, so a quit posted by one test cannot end a message loop in a later one.
void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message != WM_QUIT) DispatchMessageA(&m);
}

// Walks the program's own list, so minimized windows count as well.
int WindowCount() {
    int n = 0;
    for (BrowserWindow* w = gWindowList; w; w = w->next) ++n;
    return n;
}

// A null window gives an empty string, and captions longer than 255 characters are cut.
std::string Title(HWND window) {
    char text[256] = "";
    if (window) GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string CurrentTitle() { return gCurrentWindow ? Title(gCurrentWindow->window) : ""; }

// The prompt driven as a user would: its field set, then OK or Cancel.
std::function<void(HWND)> Answer(const std::string& text, int button, std::string* shown = nullptr,
                                 std::string* caption = nullptr) {
    // Captures by value: the text is copied, so a temporary may be passed, but shown and caption
    // are copied as pointers and have to live until the dialog has run. Label and caption are read
    // first because the click ends the dialog.
    return [=](HWND dialog) {
        if (shown) *shown = ScriptedPresenter::readText(dialog, PROMPT_FIELD - 1);
        if (caption) *caption = Title(dialog);
        ScriptedPresenter::setText(dialog, PROMPT_FIELD, text);
        ScriptedPresenter::clickButton(dialog, button);
    };
}

// The fixture for the command tests. The program is started once for the suite, while the two
// pages are written anew and the windows closed around each test. Tests may therefore open windows
// freely, but a preference they change stays changed unless they put it back.
class Commands : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        // The process number keeps runs at the same time out of each other's folder.
        gDir = std::string(temp) + "brovia_commands_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(gDir.c_str(), nullptr);
        // Set before the program starts, so that the settings written by the commands land in the
        // test's folder.
        snprintf(gIniPath, sizeof gIniPath, "%s\\brovia.ini", gDir.c_str());
        Prefs_SetDefaults(&gPrefs);
        ASSERT_EQ(ShellFixture_StartProgram(0, SW_SHOWNOACTIVATE), 0);
        SetWindowPos(gFrameWindow, HWND_TOPMOST, 640, 40, 620, 460, SWP_NOACTIVATE);
    }
    static void TearDownTestSuite() {
        ShellFixture_StopProgram();
        Pump();
        App_RunExitCallbacks();
        // Files go before folders and inner folders before the outer one, because RemoveDirectoryA
        // removes only empty folders.
        for (const char* name : {"a.htm", "b.htm", "brovia.ini", "help\\topics.htm"})
            DeleteFileA((gDir + "\\" + name).c_str());
        for (const char* name : {"\\help", "\\etc", ""}) RemoveDirectoryA((gDir + name).c_str());
    }
    void SetUp() override {
        // Needed after a test that closed the frame, such as the Exit test; otherwise the running
        // frame is used again.
        if (!gFrameWindow) ASSERT_EQ(Frame_Create(), 1);
        frame_ = gFrameWindow;
        a_ = FileURL(Write("a.htm", Page("Page A")));
        b_ = FileURL(Write("b.htm", Page("Page B")));
    }
    void TearDown() override {
        // The flags are cleared before the windows are closed. A test that stopped at a failed
        // ASSERT may have left them set, and they would hold back the commands of the tests after
        // it.
        gBusy = 0;
        gPrinting = 0;
        gAbortRequested = 0;
        if (gFrameWindow) BrowserWindow_CloseAll();
        Pump();
    }
    // Sends the command as a menu does, with the high word and lParam 0. The call returns only
    // when the command is done, including any modal dialog, so the answer has to be queued
    // beforehand. The pump then lets posted messages take effect before the test looks.
    void Command(int id) {
        SendMessageA(frame_, WM_COMMAND, static_cast<WPARAM>(id), 0);
        Pump();
    }
    HWND frame_ = nullptr;
    std::string a_, b_;
};

TEST_F(Commands, PromptsOpenChangeAndCancel) {
    ScriptedPresenter presenter;
    std::string caption;
    presenter.driveDialog(Answer(a_, IDOK, nullptr, &caption));
    Command(CMD_OPEN_URL);
    EXPECT_EQ(caption, "Open URL");
    ASSERT_EQ(WindowCount(), 1);
    EXPECT_EQ(CurrentTitle(), "Page A");
    // The field is filled in with another address before Cancel, so an address taken in spite of
    // Cancel would show up as a second window.
    presenter.driveDialog(Answer(b_, IDCANCEL));
    Command(CMD_OPEN_URL);
    EXPECT_EQ(WindowCount(), 1);
    // Change URL starts from the shared text and shows the address in this window.
    std::string label, shownCaption;
    presenter.driveDialog(Answer(b_, IDOK, &label, &shownCaption));
    Command(CMD_CHANGE_URL);
    EXPECT_EQ(label, "Enter URL");
    EXPECT_EQ(shownCaption, "Change URL");
    // The count stays at 1 while the title changes: the address replaced the page in the current
    // window and opened no other.
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(CurrentTitle(), "Page B");
    EXPECT_EQ(presenter.unanswered, 0);
}

TEST_F(Commands, HomePageAndProxyAreWrittenOnOK) {
    ScriptedPresenter presenter;
    presenter.driveDialog(Answer("http://home.example/", IDOK));
    Command(CMD_SET_HOME_PAGE);
    EXPECT_STREQ(gPrefs.homePage, "http://home.example/");
    presenter.driveDialog(Answer("http://proxy.example:8080/", IDOK));
    Command(CMD_SET_PROXY);
    EXPECT_STREQ(gPrefs.proxyServer, "http://proxy.example:8080/");
    // Read from disk rather than from gPrefs, to show that OK saved the value at once and not only
    // when the program ends.
    std::string ini = ReadFile(gIniPath);
    EXPECT_NE(ini.find("Home Page=http://home.example/"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Proxy_Server=http://proxy.example:8080/"), std::string::npos) << ini;
    presenter.driveDialog(Answer("http://other.example/", IDCANCEL));
    Command(CMD_SET_HOME_PAGE);
    EXPECT_STREQ(gPrefs.homePage, "http://home.example/");
    // 32 holds for this run only: nothing is written.
    std::string before = ReadFile(gIniPath);
    // The test works from whatever the setting is now and toggles it twice, so it ends as it began
    // for the tests that follow.
    int shown = gPrefs.displayInlineImages;
    Command(CMD_LOAD_IMAGES_AUTOMATICALLY);
    EXPECT_EQ(gPrefs.displayInlineImages, !shown);
    Command(CMD_LOAD_IMAGES_AUTOMATICALLY);
    EXPECT_EQ(gPrefs.displayInlineImages, shown);
    EXPECT_EQ(ReadFile(gIniPath), before);
}

// The path the next file dialog answers with; while it is empty the dialog counts as cancelled.
std::string gChosen;
// A copy of the structure only, not of the strings it points to. Reading lpstrTitle or
// lpstrInitialDir afterwards relies on the command's own storage still being there.
OPENFILENAMEA gAsked;
// Stands in for the system's file dialog; returning FALSE means cancelled, also for other kinds of
// dialog. The request is copied before the answer is filled in, so gAsked holds what the command
// asked for and not what was chosen.
BOOL ChooseFile(CommonDialogKind kind, void* data) {
    if (kind != kOpenFileDialog) return FALSE;
    OPENFILENAMEA* ofn = static_cast<OPENFILENAMEA*>(data);
    gAsked = *ofn;
    if (gChosen.empty()) return FALSE;
    snprintf(ofn->lpstrFile, ofn->nMaxFile, "%s", gChosen.c_str());
    // The offset of the name within the path, as the real dialog reports it: in C:\t\a.htm the
    // last backslash is at 4, so the name starts at 5.
    ofn->nFileOffset = static_cast<WORD>(gChosen.rfind('\\') + 1);
    // Differs from the 1 the command first asks with, so that a remembered filter can be told from
    // the default.
    ofn->nFilterIndex = 2;
    return TRUE;
}

TEST_F(Commands, OpenLocalOpensTheChosenFileInANewWindow) {
    // The presenter is global and is put back at the end. The checks between are EXPECTs, which
    // carry on after a failure, so the last line is still reached.
    CommonDialogPresenter previous = CommonDialog_SetPresenter(ChooseFile);
    gChosen = "";
    Command(CMD_OPEN_LOCAL);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_STREQ(gAsked.lpstrTitle, "Open Local");
    EXPECT_EQ(gAsked.nFilterIndex, 1u);
    EXPECT_EQ(gAsked.Flags, static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY));
    gChosen = gDir + "\\a.htm";
    Command(CMD_OPEN_LOCAL);
    gChosen = gDir + "\\b.htm";
    Command(CMD_OPEN_LOCAL);
    EXPECT_EQ(WindowCount(), 2);
    EXPECT_EQ(CurrentTitle(), "Page B");
    // The filter and the folder are remembered.
    EXPECT_EQ(gAsked.nFilterIndex, 2u);
    EXPECT_EQ(std::string(gAsked.lpstrInitialDir), gDir);
    CommonDialog_SetPresenter(previous);
}

TEST_F(Commands, HelpOpensTheHelpPageBesideTheSettings) {
    std::string etc = gDir + "\\etc", help = gDir + "\\help";
    CreateDirectoryA(etc.c_str(), nullptr);
    CreateDirectoryA(help.c_str(), nullptr);
    Write("help\\topics.htm", Page("Help topics"));
    // The help page is looked for in the help folder next to the one ETC names: with ETC at
    // gDir\etc, topics.htm is found in gDir\help.
    SetEnvironmentVariableA("ETC", etc.c_str());
    snprintf(gPrefs.helpFile, sizeof gPrefs.helpFile, "topics.htm");
    Command(CMD_HELP);
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(CurrentTitle(), "Help topics");
    gPrefs.helpFile[0] = '\0';   // none: nothing
    Command(CMD_HELP);
    EXPECT_EQ(WindowCount(), 1);
    // A null value removes the variable, so later tests do not see this folder.
    SetEnvironmentVariableA("ETC", nullptr);
}

TEST_F(Commands, WindowCommands) {
    BrowserWindow_OpenNew(a_.c_str());
    BrowserWindow_OpenNew(b_.c_str());
    Pump();
    ASSERT_EQ(WindowCount(), 2);
    Command(CMD_CASCADE);
    RECT first, second;
    GetWindowRect(gWindowList->window, &first);
    GetWindowRect(gWindowList->next->window, &second);
    // Cascaded windows are offset both ways, so neither left nor top edges may agree.
    EXPECT_NE(first.left, second.left);
    EXPECT_NE(first.top, second.top);
    Command(CMD_TILE);
    GetWindowRect(gWindowList->window, &first);
    GetWindowRect(gWindowList->next->window, &second);
    RECT overlap;
    // Tiles may share a border: an overlap of 2 by 300 passes, one of 3 by 300 fails, since both
    // sides have to exceed 2 to count.
    EXPECT_FALSE(IntersectRect(&overlap, &first, &second) && overlap.right - overlap.left > 2 &&
                 overlap.bottom - overlap.top > 2);
    // Arranging must leave the window minimized; it stays in the window list all the same.
    ShowWindow(gWindowList->window, SW_MINIMIZE);
    Command(CMD_ARRANGE_ICONS);
    EXPECT_TRUE(IsIconic(gWindowList->window));
    Command(CMD_CLOSE);
    EXPECT_EQ(WindowCount(), 1);
    BrowserWindow_OpenNew(a_.c_str());
    Pump();
    Command(CMD_CLOSE_ALL);
    EXPECT_EQ(WindowCount(), 0);
    Command(CMD_CLOSE);   // none left: nothing
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(Commands, BoxesForTheNotImplementedAndTheUnforwardedAndTheSettingsDialogs) {
    ScriptedPresenter presenter;
    Command(CMD_APPLICATIONS);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    // Looks for the message inside the box's text, so that whatever else the box says does not
    // matter.
    EXPECT_NE(presenter.boxes[0].text.find("Feature not implemented [CC_OnCommand][0x27]."), std::string::npos)
        << presenter.boxes[0].text;
    // No document window is open here, so the command has nowhere to be forwarded and the box says
    // so.
    Command(CMD_PRINT);
    ASSERT_EQ(presenter.boxes.size(), 2u);
    EXPECT_NE(presenter.boxes[1].text.find("CC_Forward: unable to forward message 0x8."), std::string::npos)
        << presenter.boxes[1].text;
    // The settings dialogs and Page Setup open their templates (answered Cancel here).
    const struct {
        // The dialog names are resource numbers in Windows' "#number" form, which is how the
        // presenter records them.
        int id;
        const char* dialog;
    } dialogs[] = {
        {CMD_PAGE_SETUP, "#1072"}, {CMD_PREFERENCES, "#1088"},     {CMD_HISTORY_SETTINGS, "#1200"},
        {CMD_STYLES, "#1152"},     {CMD_TEMPORARY_FILES, "#1168"}, {CMD_VIEWERS, "#1264"},
    };
    for (const auto& c : dialogs) {
        // The counts are taken again on each round, so a command has to add exactly one dialog and
        // no box of its own. The ASSERT on the count comes before back(), which needs a non-empty
        // list.
        size_t boxes = presenter.boxes.size(), shown = presenter.dialogs.size();
        presenter.answerDialog(IDCANCEL);
        Command(c.id);
        EXPECT_EQ(presenter.boxes.size(), boxes) << c.dialog;
        ASSERT_EQ(presenter.dialogs.size(), shown + 1) << c.dialog;
        EXPECT_EQ(presenter.dialogs.back().name, c.dialog);
    }
    // With no window, the guarded commands do nothing at all.
    size_t before = presenter.boxes.size();
    for (int id : {CMD_CUT, CMD_COPY, CMD_PASTE, CMD_CLEAR, CMD_FIND, CMD_BACK, CMD_FORWARD, CMD_HOME}) Command(id);
    EXPECT_EQ(presenter.boxes.size(), before);
    // About shows its dialog.
    presenter.answerDialog(IDOK);
    Command(CMD_ABOUT);
    ASSERT_FALSE(presenter.dialogs.empty());
    EXPECT_EQ(presenter.dialogs.back().name, "#736");
}

TEST_F(Commands, IdsOutsideTheTableChangeNothing) {
    ScriptedPresenter presenter;
    // 32543 and 32576 lie just outside the custom URL range, which runs from 32544 for 32 items to
    // 32575; 65535 is the largest number the low word can hold.
    for (int id : {0, 42, 32543, 32576, 65535}) Command(id);
    EXPECT_TRUE(presenter.boxes.empty());
    EXPECT_TRUE(presenter.dialogs.empty());
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_TRUE(IsWindow(frame_));
}

TEST_F(Commands, WhileBusyOnlyStopRuns) {
    ScriptedPresenter presenter;
    BrowserWindow_OpenNew(a_.c_str());
    Pump();
    gBusy = 1;
    // The loop includes Exit and the close commands, so the window and the frame still being there
    // afterwards shows that they were held back too.
    for (int id = 1; id <= CMD_COUNT; ++id)
        if (id != CMD_STOP) Command(id);
    EXPECT_TRUE(presenter.boxes.empty());
    EXPECT_TRUE(presenter.dialogs.empty());
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_TRUE(IsWindow(frame_));
    Command(CMD_STOP);
    // Stop only raises the request flag, and no transfer is running here to take it back, so the
    // test clears it itself.
    EXPECT_EQ(gAbortRequested, 1);
    gBusy = 0;
    gAbortRequested = 0;
    // Printing is tried with gBusy back at 0, to show that it blocks Close All by itself.
    gPrinting = 1;
    Command(CMD_CLOSE_ALL);
    EXPECT_EQ(WindowCount(), 1);
    gPrinting = 0;
}

TEST_F(Commands, MenuGrayingAndHelpTexts) {
    HMENU menu = GetMenu(frame_);
    ASSERT_NE(menu, nullptr);
    // The frame sets graying and check marks when it gets WM_INITMENU, so it is sent before the
    // states are read. No document window is open, which is why the commands below are gray.
    SendMessageA(frame_, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    for (int id : {40, 31, 1, 18, 19, 13, 14, 16, 30, 29, 28, 5, 8, 4, 21, 6, 7})
        EXPECT_TRUE(GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND) & MF_GRAYED) << id;
    EXPECT_FALSE(GetMenuState(menu, CMD_OPEN_URL, MF_BYCOMMAND) & MF_GRAYED);
    UINT images = GetMenuState(menu, CMD_LOAD_IMAGES_AUTOMATICALLY, MF_BYCOMMAND);
    // Both sides are reduced to true or false, as the flag bit and the preference need not have
    // the same value.
    EXPECT_EQ((images & MF_CHECKED) != 0, gPrefs.displayInlineImages != 0);
    SendMessageA(frame_, WM_MENUSELECT, MAKEWPARAM(CMD_OPEN_URL, MF_STRING), reinterpret_cast<LPARAM>(menu));
    EXPECT_STREQ(gStatusBar.text, "Open Uniform Resource Locator");
    SendMessageA(frame_, WM_MENUSELECT, MAKEWPARAM(115, MF_STRING), reinterpret_cast<LPARAM>(menu));
    EXPECT_STREQ(gStatusBar.text, "Activate This Window");
    // Flags of 0xFFFF with no menu are how Windows reports that the menu has closed; the help text
    // has to go.
    SendMessageA(frame_, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_STREQ(gStatusBar.text, "");
}

TEST_F(Commands, CustomURLMenu) {
    // A frame made with the custom menu on: 32 items, one a separator, at position 3.
    DestroyWindow(frame_);
    Pump();
    // The preferences are filled in before Frame_Create because the menu is built along with the
    // frame.
    gPrefs.customMenuEnabled = 1;
    snprintf(gPrefs.customMenuName, sizeof gPrefs.customMenuName, "Links");
    Hash_Init(&gPrefs.customMenu);
    for (int i = 0; i < CMD_CUSTOM_URL_ITEMS; ++i) {
        // Even items lead to page A and odd ones to page B, so the first two items can be told
        // apart by the caption. The title "-" at 5 makes the separator.
        std::string title = i == 5 ? "-" : "Item " + std::to_string(i);
        Hash_Insert(&gPrefs.customMenu, title.c_str(), (i % 2 ? b_ : a_).c_str(), 0);
    }
    ASSERT_EQ(Frame_Create(), 1);
    frame_ = gFrameWindow;
    HMENU menu = GetMenu(frame_);
    char name[32] = "";
    GetMenuStringA(menu, 3, name, sizeof name, MF_BYPOSITION);
    EXPECT_STREQ(name, "Links");
    HMENU custom = GetSubMenu(menu, 3);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(GetMenuItemCount(custom), CMD_CUSTOM_URL_ITEMS);
    EXPECT_TRUE(GetMenuState(custom, 5, MF_BYPOSITION) & MF_SEPARATOR);
    // Numbers follow the position and the separator uses one up: the last item is 32544 + 31 =
    // 32575.
    EXPECT_EQ(GetMenuItemID(custom, 31), static_cast<UINT>(CMD_CUSTOM_URL_FIRST + 31));
    // No window: a new one; with one: the current window.
    Command(CMD_CUSTOM_URL_FIRST);
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(CurrentTitle(), "Page A");
    Command(CMD_CUSTOM_URL_FIRST + 1);
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(CurrentTitle(), "Page B");
    Command(CMD_CUSTOM_URL_FIRST + CMD_CUSTOM_URL_ITEMS);   // 32576: no item
    EXPECT_EQ(WindowCount(), 1);
    BrowserWindow_CloseAll();
    // The frame with the custom menu goes before the menu's table is freed and the preference
    // turned off, so the next SetUp builds a frame without it.
    DestroyWindow(frame_);
    Pump();
    Hash_Free(&gPrefs.customMenu);
    gPrefs.customMenuEnabled = 0;
    gPrefs.customMenuName[0] = '\0';
}

// Last: Exit closes the frame; the next test's SetUp makes another.
TEST_F(Commands, ExitClosesTheFrame) {
    BrowserWindow_OpenNew(a_.c_str());
    Pump();
    Command(CMD_EXIT);
    // frame_ still holds the old handle, so this asks about the very window the command was sent
    // to.
    EXPECT_FALSE(IsWindow(frame_));
    EXPECT_EQ(WindowCount(), 0);
}

}  // namespace
