// The program start's pure parts: the command line, the program directory and the
// settings path; and the command dispatch's menu-select keys and custom URL items.
#include "browser/shell/include/App.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "browser/shell/include/Commands.h"
#include "browser/shell/PrefsEnvironment.h"

namespace {

const char* NoEnv(const char*) { return nullptr; }
uint32_t NoTemp(uint32_t, char* out) {
    out[0] = '\0';
    return 0;
}
uint32_t NoColor(int) { return 0; }

// The parser reports through globals, and the table expects untouched options to keep these
// values. Without the reset, a "-local" in one case would still show as network 0 in the next.
void ResetStart() {
    gStartURL[0] = '\0';
    gNetworkEnabled = 1;
    gGrabImages = 0;
    gNoSplash = 0;
}

struct CommandLineCase {
    const char* name;
    std::string text;
    std::string url;
    int network, grab, nosplash;
};

TEST(App, CommandLine) {
    const std::string long_word(1100, 'a');
    const std::string huge = "-local " + std::string(5000, 'x');
    const CommandLineCase cases[] = {
        {"empty", "", "", 1, 0, 0},
        {"local", "-local", "", 0, 0, 0},
        {"prefix of local", "-localfile", "", 0, 0, 0},
        {"grab", "-grab", "", 1, 1, 0},
        {"nosplash", "-nosplash x.htm", "x.htm", 1, 0, 1},
        {"unknown option ignored", "-x http://a/", "http://a/", 1, 0, 0},
        {"only a dash", "-", "", 1, 0, 0},
        {"last address wins", "http://a/ http://b/", "http://b/", 1, 0, 0},
        {"tabs and line ends", "\t-local\r\nhttp://c/\t\n", "http://c/", 0, 0, 0},
        {"word cut at 1023", long_word, long_word.substr(0, 1023), 1, 0, 0},
        {"5000 characters", huge, std::string(1023, 'x'), 0, 0, 0},
        {"all options", "-grab -nosplash -local a.htm", "a.htm", 0, 1, 1},
    };
    for (const auto& c : cases) {
        ResetStart();
        App_ParseCommandLine(c.text.c_str());
        EXPECT_EQ(c.url, gStartURL) << c.name;
        EXPECT_EQ(c.network, gNetworkEnabled) << c.name;
        EXPECT_EQ(c.grab, gGrabImages) << c.name;
        EXPECT_EQ(c.nosplash, gNoSplash) << c.name;
    }
    // The last case left "a.htm" in the global, so it is cleared first; a null command line must
    // then leave it empty.
    ResetStart();
    App_ParseCommandLine(nullptr);
    EXPECT_STREQ("", gStartURL);
}

// App_NextWord skips the word it is given and the blanks after it, so from "one" it answers "two".
// The result points into the original text and is not terminated there, hence the strncmp with a
// length. Trailing blanks after the last word give null, not an empty word.
TEST(App, NextWord) {
    const char text[] = "one  two\tthree ";
    const char* w = App_NextWord(text);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(0, strncmp(w, "two", 3));
    w = App_NextWord(w);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(0, strncmp(w, "three", 5));
    EXPECT_EQ(nullptr, App_NextWord(w));
    EXPECT_EQ(nullptr, App_NextWord(""));
    EXPECT_EQ(nullptr, App_NextWord(nullptr));
}

// The cut is at the last backslash, which goes too: a file in the root leaves "C:" without its
// slash, and a name with no backslash leaves an empty string.
TEST(App, StripFileName) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\ORV\\BROVIA.EXE", "C:\\ORV"},
        {"C:\\BROVIA.EXE", "C:"},
        {"BROVIA.EXE", ""},
        {"C:\\ORV\\", "C:\\ORV"},
        {"", ""},
    };
    for (const auto& c : cases) {
        char path[64];
        snprintf(path, sizeof path, "%s", c.in);
        Path_StripFileName(path);
        EXPECT_STREQ(c.out, path) << c.in;
    }
    Path_StripFileName(nullptr);
}

TEST(App, ProgramDirAndSettingsPath) {
    PrefsEnvironment none = {NoEnv, NoTemp, NoColor};
    PrefsEnvironment previous = Prefs_SetEnvironment(none);
    const char name[] = "C:\\ORV\\BROVIA.EXE";
    // The second argument is the length of the name without its terminator, 17 here.
    EXPECT_EQ(1, App_SetProgramDir(name, sizeof name - 1));
    EXPECT_STREQ("C:\\ORV", gProgramDir);
    EXPECT_STREQ("C:\\ORV\\brovia.ini", gIniPath);
    // A failed call, and a name that fills the 260-character buffer (it may be cut).
    EXPECT_EQ(0, App_SetProgramDir(name, 0));
    // A failed call also clears the directory set just before, and the settings path falls back to
    // the bare file name.
    EXPECT_STREQ("", gProgramDir);
    EXPECT_STREQ("brovia.ini", gIniPath);
    std::string full = "C:\\" + std::string(PREFS_PATH - 4, 'd');
    ASSERT_EQ(static_cast<size_t>(PREFS_PATH - 1), full.size());
    EXPECT_EQ(0, App_SetProgramDir(full.c_str(), PREFS_PATH));
    EXPECT_STREQ("brovia.ini", gIniPath);
    Prefs_SetEnvironment(previous);
}

// Knows only the strings 2 and 113. Any other id gives an empty text and 0, which the "missing
// string" case relies on.
int FakeStrings(unsigned id, char* out, size_t size) {
    const char* text = id == 2 ? "Open Uniform Resource Locator" : id == 113 ? "Activate This Window" : nullptr;
    if (!text) {
        out[0] = '\0';
        return 0;
    }
    snprintf(out, size, "%s", text);
    return static_cast<int>(strlen(out));
}

// Fills the global custom menu with two items, whose order matters: "Home" is index 0 and answers
// to command 32544, "Empty" is index 1 and 32545. TearDown frees the table and clears the flag, so
// that no later test uses a freed menu.
class MenuSelect : public testing::Test {
protected:
    void SetUp() override {
        Prefs_SetDefaults(&gPrefs);
        gPrefs.customMenuEnabled = 1;
        Hash_Init(&gPrefs.customMenu);
        Hash_Insert(&gPrefs.customMenu, "Home", "http://home/", 0);
        Hash_Insert(&gPrefs.customMenu, "Empty", "", 0);
    }
    void TearDown() override {
        Hash_Free(&gPrefs.customMenu);
        gPrefs.customMenuEnabled = 0;
    }
};

// The key is the id whose status text is shown. The window list's ids 113 to 121 all share key 113
// because one text serves them all, while popups and the system menu give 0, the empty text. The
// flags 0xFFFF mean closing only when there is no menu; here both forms give 0.
TEST_F(MenuSelect, Keys) {
    const struct {
        const char* name;
        int id;
        UINT flags;
        int hasMenu;
        int key;
    } cases[] = {
        {"closing", 0, 0xFFFF, 0, 0},
        {"0xFFFF with a menu is not closing", 2, 0xFFFF, 1, 0},
        {"popup", 1, CC_MENU_POPUP, 1, 0},
        {"system menu", 61536, CC_MENU_SYSMENU, 1, 0},
        {"window list first", 113, 0, 1, 113},
        {"window list last", 121, 0, 1, 113},
        {"past the window list", 122, 0, 1, 122},
        {"a command", 2, 0, 1, 2},
        {"a custom item", 32544, 0, 1, 32544},
    };
    for (const auto& c : cases) EXPECT_EQ(c.key, CC_MenuSelectKey(c.id, c.flags, c.hasMenu)) << c.name;
}

// The index is the id less 32544, accepted from 0 to 32, so 32576 still gives 32 and 32577 gives
// -1. An index in that range need not have an item: the table holds two, and 32 finds no address.
TEST_F(MenuSelect, CustomIds) {
    EXPECT_EQ(-1, CC_CustomURLIndex(32543));
    EXPECT_EQ(0, CC_CustomURLIndex(32544));
    EXPECT_EQ(31, CC_CustomURLIndex(32575));
    EXPECT_EQ(32, CC_CustomURLIndex(32576));
    EXPECT_EQ(-1, CC_CustomURLIndex(32577));
    EXPECT_STREQ("http://home/", CC_CustomURLAddress(0));
    EXPECT_EQ(nullptr, CC_CustomURLAddress(1));    // empty address
    EXPECT_EQ(nullptr, CC_CustomURLAddress(32));   // no item
    EXPECT_EQ(nullptr, CC_CustomURLAddress(-1));
    // The table still holds "Home" at this point, so the null answer comes from the flag alone.
    gPrefs.customMenuEnabled = 0;
    EXPECT_EQ(nullptr, CC_CustomURLAddress(0));
}

TEST_F(MenuSelect, StatusTexts) {
    const struct {
        const char* name;
        int key;
        const char* text;
    } cases[] = {
        {"empty key", 0, ""},
        {"string of the command", 2, "Open Uniform Resource Locator"},
        {"window list", 113, "Activate This Window"},
        {"missing string", 39, ""},
        {"custom with address", 32544, "http://home/"},
        {"custom without address", 32545, ""},
    };
    for (const auto& c : cases) {
        // The buffer starts with text in it, so an expected empty result passes only if
        // CC_StatusText really writes the terminator.
        char out[256] = "stale";
        CC_StatusText(c.key, FakeStrings, out, sizeof out);
        EXPECT_STREQ(c.text, out) << c.name;
    }
    char small[5];
    CC_StatusText(32544, FakeStrings, small, sizeof small);
    EXPECT_STREQ("http", small);
}

}  // namespace
