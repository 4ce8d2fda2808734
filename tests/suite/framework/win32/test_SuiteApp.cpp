// The application base: its start-up (3-D controls, product strings, INI and help paths
// from ETC), window places in the INI file, the help commands and the bar accessors.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "FrameworkTest.h"
#include "platform/ctl3d/Ctl3d.h"
#include "suite/framework/win32/SuiteApp.h"
#include "tests/platform/classlib/WinTestSupport.h"

namespace {

// Starts a CSuiteApp, lets a test look at what InitInstance set up, and shuts it down again in the
// destructor. The product strings come from the id given to the constructor; the INI and help
// paths come from the ETC variable and the module's name. ETC and the INI file must therefore be
// in place before a Started is made. ReadWindowRect and WriteWindowRect are free functions that
// use the running application's INI file, so they need a Started alive.
struct Started {
    CSuiteApp app;
    explicit Started(int id = -1) : app(id)
    {
        // The class library has to know the instance before InitInstance can use it.
        AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_HIDE);
        app.InitInstance();
    }
    ~Started() { app.ExitInstance(); }
};

}  // namespace

// The paths are joined without tidying: a trailing backslash in ETC is doubled, and help is
// reached through "..". With ETC unset the INI path starts at the root of the current drive.
TEST(SuiteApp, PathsFromEtc)
{
    std::string module = ModuleName();
    struct Row {
        const char* etc;   // null: unset
        std::string ini, help;
    } rows[] = {
        {nullptr, "\\" + module + ".INI", "\\..\\HELP\\" + module + ".HLP"},
        {"D:\\NET", "D:\\NET\\" + module + ".INI", "D:\\NET\\..\\HELP\\" + module + ".HLP"},
        {"D:\\NET\\", "D:\\NET\\\\" + module + ".INI", "D:\\NET\\\\..\\HELP\\" + module + ".HLP"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.etc ? r.etc : "(unset)");
        SetEnv("ETC", r.etc);
        Started s;
        EXPECT_STREQ(s.app.m_pszProfileName, r.ini.c_str());
        EXPECT_STREQ(s.app.m_pszHelpFilePath, r.help.c_str());
        EXPECT_STREQ(s.app.m_strEtcDir, r.etc ? r.etc : "");
    }
    // The environment is shared by the whole process, so it is reset for the tests that follow.
    SetEnv("ETC", nullptr);
}

// Counts are compared with the value at the start, because another application object in this
// process may also be registered.
TEST(SuiteApp, ThreeDControlsFromStartToExit)
{
    HINSTANCE self = GetModuleHandleA(nullptr);
    int before = Ctl3d_RegisterCount(self);
    {
        Started s;
        EXPECT_EQ(Ctl3d_RegisterCount(self), before + 1);
        EXPECT_TRUE(Ctl3d_IsAutoSubclassed(self));
    }
    EXPECT_EQ(Ctl3d_RegisterCount(self), before);
}

TEST(SuiteApp, ProductStrings)
{
    struct Row {
        int id;
        std::string title;
    } rows[] = {{3, "ORV Scrivane "}, {7, "ORV Delvane"}, {-1, "ORV " + ModuleName()}, {99, "ORV "}};
    for (const Row& r : rows) {
        Started s(r.id);
        EXPECT_STREQ(s.app.m_strProductTitle, r.title.c_str()) << r.id;
        EXPECT_STREQ(s.app.m_strSuiteName, "Tarnwell");
        EXPECT_STREQ(s.app.m_strMaker, "ORV");
        EXPECT_STREQ(s.app.m_strVersion, "3.0");
        EXPECT_STREQ(s.app.m_strSubVersion, "");
        EXPECT_STREQ(s.app.m_strVersionText, " Version 3.0");
        EXPECT_STREQ(s.app.m_strFullVersion, "3.0");
        EXPECT_STREQ(s.app.m_strFullVersionText, " Version 3.0");
    }
}

// Numbers may be parted by commas, blanks or tabs. Missing or unreadable ones become 0, one too
// large stops at INT_MAX, and those after the fourth are ignored. Only a missing key gives -1,
// with a default place from 10,10 to half the desktop.
TEST(SuiteApp, WindowPlaces)
{
    TestEtc etc("windowplaces");
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    struct Row {
        const char* value;   // null: no key
        RECT want;
        int result;
    } rows[] = {
        {"10,20,300,400", {10, 20, 300, 400}, 0},
        {"10 20 300 400", {10, 20, 300, 400}, 0},
        {"10,\t20 ,300,400", {10, 20, 300, 400}, 0},
        {"5", {5, 0, 0, 0}, 0},
        {"a,b", {0, 0, 0, 0}, 0},
        {"99999999999,-5,x,", {INT_MAX, -5, 0, 0}, 0},
        {"1,2,3,4,5,6", {1, 2, 3, 4}, 0},
        {nullptr, {10, 10, desktop.right / 2, desktop.bottom / 2}, -1},
    };
    std::string ini = "[Settings]\n";
    // The null row gets no key, which is what makes its read fall back to the default.
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++)
        if (rows[i].value)
            ini += "Row" + std::to_string(i) + "Pos=" + rows[i].value + "\n";
    etc.put(ModuleName() + ".INI", ini);
    Started s;
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        const Row& r = rows[i];
        std::string name = "Row" + std::to_string(i);
        SCOPED_TRACE(r.value ? r.value : "(none)");
        // The -1 marks would show a field that ReadWindowRect failed to set.
        RECT got = {-1, -1, -1, -1};
        EXPECT_EQ(ReadWindowRect(name.c_str(), got), r.result);
        EXPECT_EQ(got.left, r.want.left);
        EXPECT_EQ(got.top, r.want.top);
        EXPECT_EQ(got.right, r.want.right);
        EXPECT_EQ(got.bottom, r.want.bottom);
    }
    EXPECT_EQ(desktop.right / 2, 640);   // the test display is 1280 by 1024
    EXPECT_EQ(desktop.bottom / 2, 512);
    // The rectangle is stored unchecked, even with its bottom above its top, and must come back
    // the same.
    RECT place = {700, 560, 1000, -3};
    WriteWindowRect("MainFrame", place);
    EXPECT_EQ(s.app.GetProfileString("Settings", "MainFramePos"), CString("700,560,1000,-3"));
    RECT back;
    EXPECT_EQ(ReadWindowRect("MainFrame", back), 0);
    EXPECT_EQ(back.left, 700);
    EXPECT_EQ(back.bottom, -3);
}

TEST(SuiteApp, HelpCommandsAndBars)
{
    SetEnv("ETC", "C:\\ETC");
    Started s;
    // Takes the help calls in place of WinHelp, so no help window opens.
    HelpRecorder help;
    s.app.OnHelpSearch();
    EXPECT_EQ(s.app.ShowHelpIndex(), 0);
    ASSERT_EQ(help.calls.size(), 2u);
    std::string file = "C:\\ETC\\..\\HELP\\" + ModuleName() + ".HLP";
    EXPECT_EQ(help.calls[0].file, file);
    EXPECT_EQ(help.calls[0].command, static_cast<UINT>(HELP_PARTIALKEY));
    // A partial-key search takes a string pointer as its data; an empty string brings up the
    // search without a keyword.
    EXPECT_STREQ(reinterpret_cast<const char*>(help.calls[0].data), "");
    EXPECT_EQ(help.calls[1].command, static_cast<UINT>(HELP_INDEX));
    // No main window was created, so there are no bars to return.
    EXPECT_EQ(s.app.GetMainStatusBar(), nullptr);
    EXPECT_EQ(s.app.GetMainButtonBar1(), nullptr);
    EXPECT_EQ(s.app.GetMainButtonBar2(), nullptr);
    SetEnv("ETC", nullptr);
}
