// The paths and colours that follow from ETC and the settings, on a fake environment.
#include "browser/shell/PrefsPaths.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "browser/shell/PrefsEnvironment.h"

namespace {

// The fakes below are plain functions that carry no state of their own, so their answers live in
// these variables. A test changes the variables first and calls the Prefs functions afterwards.
std::string gEtc;
// Keeps an unset ETC, which reads back as nullptr, apart from one that is set but empty.
bool gEtcSet = false;
std::string gSystemTemp;

// The pointer returned goes into gEtc's own buffer, so it holds only until Etc() next assigns the
// string. Names other than ETC read as unset.
const char* FakeEnv(const char* name) {
    return strcmp(name, "ETC") == 0 && gEtcSet ? gEtc.c_str() : nullptr;
}
// Two kinds of result: on success the length without the terminator, and when the buffer is too
// small the size needed with the terminator, leaving the buffer untouched. For example, 300
// characters against a size of 260 give 301.
uint32_t FakeTemp(uint32_t size, char* out) {
    if (gSystemTemp.size() + 1 > size) return (uint32_t)gSystemTemp.size() + 1;
    memcpy(out, gSystemTemp.c_str(), gSystemTemp.size() + 1);
    return (uint32_t)gSystemTemp.size();
}
// Two different values, so a test can tell whether the window colour or some other index was asked
// for.
uint32_t FakeColor(int index) { return index == PREFS_COLOR_WINDOW ? 0x00FFEEDDu : 0x00112233u; }

class Paths : public testing::Test {
protected:
    void SetUp() override {
        PrefsEnvironment fake = {FakeEnv, FakeTemp, FakeColor};
        // The environment is shared by the whole process, so the old one is kept here and TearDown
        // puts it back.
        previous_ = Prefs_SetEnvironment(fake);
        // Tests overwrite the program directory and gPrefs, and TearDown does not restore them.
        // Each test therefore relies on SetUp to begin from known values.
        snprintf(gProgramDir, sizeof gProgramDir, "C:\\ORV");
        Etc(nullptr);
        gSystemTemp = "C:\\WINDOWS\\TEMP";
        Prefs_SetDefaults(&gPrefs);
    }
    void TearDown() override { Prefs_SetEnvironment(previous_); }
    // Passing nullptr makes ETC unset. The string is cleared as well, since a std::string cannot
    // be assigned from a null pointer.
    static void Etc(const char* value) {
        gEtcSet = value != nullptr;
        gEtc = value ? value : "";
    }
    PrefsEnvironment previous_;
};

// The path is built in the global gIniPath. Returning a std::string copies it, so the result
// outlives the next call.
std::string IniPath(int known) {
    Prefs_MakeIniPath(known);
    return gIniPath;
}

}  // namespace

TEST_F(Paths, TheSettingsFileFollowsEtcOrTheProgramDirectory) {
    const std::string long259(259, 'e');
    const std::string long300(300, 'f');
    // The backslash and "brovia.ini" add 11 characters, so 248 + 11 = 259 is the longest directory
    // that still fits. The 250-character program directory would need 261.
    const std::string fits248(248, 'g');
    const std::string program250(250, 'p');
    struct Row {
        const char* name;
        const char* etc;   // none: unset
        const char* program;
        // With 0 the bare file name is expected even though that row sets ETC.
        int known;
        std::string ini;
    } rows[] = {
        {"ETC", "C:\\ORV\\ETC", "C:\\ORV", 1, "C:\\ORV\\ETC\\brovia.ini"},
        {"ETC with a backslash", "C:\\ORV\\ETC\\", "C:\\ORV", 1, "C:\\ORV\\ETC\\brovia.ini"},
        {"ETC unset", nullptr, "C:\\ORV", 1, "C:\\ORV\\brovia.ini"},
        {"program directory with a backslash", nullptr, "C:\\", 1, "C:\\brovia.ini"},
        {"no program file name", "C:\\ORV\\ETC", "", 0, "brovia.ini"},
        {"ETC of 259 does not fit", long259.c_str(), "C:\\ORV", 1, "C:\\ORV\\brovia.ini"},
        {"ETC of 300 does not fit", long300.c_str(), "C:\\ORV", 1, "C:\\ORV\\brovia.ini"},
        {"ETC of 248 just fits", fits248.c_str(), "C:\\ORV", 1, fits248 + "\\brovia.ini"},
        {"neither fits", long259.c_str(), program250.c_str(), 1, "brovia.ini"},
    };
    for (const Row& row : rows) {
        Etc(row.etc);
        snprintf(gProgramDir, sizeof gProgramDir, "%s", row.program);
        EXPECT_EQ(IniPath(row.known), row.ini) << row.name;
        EXPECT_LE(strlen(gIniPath), 259u) << row.name;
    }
    // The rows above show an overlong ETC being passed over for the settings file. The directory
    // call instead returns it shortened, so the two can disagree about where the configuration is.
    Etc(long300.c_str());
    char dir[PREFS_PATH];
    Prefs_GetConfigDir(dir, sizeof dir);
    EXPECT_EQ(std::string(dir), std::string(259, 'f')) << "ETC is cut at 259";
}

// The last component of ETC is replaced by "help", after a trailing backslash is dropped. With no
// backslash left there is nothing to replace, so "ETCDIR" comes back as it is and "C:\" becomes
// "C:".
TEST_F(Paths, HelpDirectoryIsBesideTheConfigurationDirectory) {
    struct Row {
        const char *etc, *help;
    } rows[] = {
        {"C:\\ORV\\ETC", "C:\\ORV\\help"},
        {"C:\\ORV\\ETC\\", "C:\\ORV\\help"},
        {"ETCDIR", "ETCDIR"},
        {"C:\\", "C:"},
    };
    for (const Row& row : rows) {
        Etc(row.etc);
        char help[PREFS_PATH];
        Prefs_GetHelpDir(help, sizeof help);
        EXPECT_STREQ(help, row.help) << row.etc;
    }
    // This ETC is exactly 259 characters. Swapping "a" for "help" would make 262, so the expected
    // text is cut to 259 and ends in "\h".
    const std::string deep = std::string(257, 'x') + "\\a";
    Etc(deep.c_str());
    char help[PREFS_PATH];
    Prefs_GetHelpDir(help, sizeof help);
    EXPECT_EQ(std::string(help), (std::string(257, 'x') + "\\help").substr(0, 259));
}

// The rows fix what counts as a complete address. A colon alone is not enough: "h:80" is taken as
// a file name under ETC, as is a host name without a scheme.
TEST_F(Paths, HomePageAddresses) {
    Etc("C:\\ORV\\ETC");
    const std::string bare1023(1023, 'h');
    struct Row {
        const char* name;
        std::string home;
        std::string url;
    } rows[] = {
        {"an address", "http://h/x", "http://h/x"},
        {"a DOS path", "C:\\web\\a.htm", "file:///C|/web/a.htm"},
        {"a bare name", "start.htm", "file:///C|/ORV/ETC/start.htm"},
        {"a host without scheme", "www.h.org/x.htm", "file:///C|/ORV/ETC/www.h.org/x.htm"},
        {"a colon without a slash", "h:80", "file:///C|/ORV/ETC/h:80"},
    };
    for (const Row& row : rows) {
        snprintf(gPrefs.homePage, sizeof gPrefs.homePage, "%s", row.home.c_str());
        char url[PREFS_URL];
        Prefs_GetHomePageURL(url, sizeof url);
        EXPECT_EQ(std::string(url), row.url) << row.name;
    }
    char url[PREFS_URL];
    Prefs_GetFallbackHomeURL(url, sizeof url);
    EXPECT_STREQ(url, "file:///C|/ORV/ETC/initial.htm");

    // A "#" or "%" in the directory is escaped, else the address names another file.
    Etc("C:\\Web #2\\100%");
    Prefs_GetFallbackHomeURL(url, sizeof url);
    // The space stays as it is; only "#" and "%" are turned into escapes here.
    EXPECT_STREQ(url, "file:///C|/Web %232/100%25/initial.htm");
    snprintf(gPrefs.homePage, sizeof gPrefs.homePage, "%s", "D:\\My #1\\a.htm");
    Prefs_GetHomePageURL(url, sizeof url);
    EXPECT_STREQ(url, "file:///D|/My %231/a.htm");

    // ETC of 259 and a 1023-character bare name: cut at 1023.
    std::string etc(259, 'e');
    Etc(etc.c_str());
    snprintf(gPrefs.homePage, sizeof gPrefs.homePage, "%s", bare1023.c_str());
    Prefs_GetHomePageURL(url, sizeof url);
    EXPECT_EQ(std::string(url), ("file:///" + etc + "/" + bare1023).substr(0, 1023));
    char small[16];
    Prefs_GetFallbackHomeURL(small, sizeof small);
    EXPECT_STREQ(small, "file:///eeeeeee");
}

// The result is the length before a backslash is added: "C:\TMP" gives 6 although 7 characters are
// written. A setting of 258 needs 258 + 1 + 1 = 260 bytes and just fits; one of 259 leaves the
// buffer alone and still returns 259.
TEST_F(Paths, TemporaryDirectoryGetsItsBackslashInTheCopyOnly) {
    struct Row {
        const char* name;
        std::string setting;
        std::string system;
        uint32_t size;
        std::string out;
        uint32_t result;
    } rows[] = {
        {"setting", "C:\\TMP", "", 260, "C:\\TMP\\", 6},
        {"setting with a backslash", "C:\\TMP\\", "", 260, "C:\\TMP\\", 7},
        {"system directory", "", "C:\\WINDOWS\\TEMP", 260, "C:\\WINDOWS\\TEMP\\", 15},
        {"system directory with a backslash", "", "C:\\TEMP\\", 260, "C:\\TEMP\\", 8},
        {"setting that does not fit", std::string(259, 't'), "", 260, "unchanged", 259},
        {"setting that just fits", std::string(258, 't'), "", 260, std::string(258, 't') + "\\", 258},
        {"system directory too long", "", std::string(300, 's'), 260, "unchanged", 301},
    };
    for (const Row& row : rows) {
        snprintf(gPrefs.tempDirectory, sizeof gPrefs.tempDirectory, "%s", row.setting.c_str());
        // The system directory matters only in rows whose setting is empty.
        gSystemTemp = row.system;
        // The second pass would return 7 instead of 6 for "C:\TMP" if the first had added the
        // backslash to the stored setting.
        for (int twice = 0; twice < 2; twice++) {
            // Filled afresh on each pass, so a call that writes nothing can be recognised by the
            // text left here.
            char out[PREFS_PATH] = "unchanged";
            EXPECT_EQ(Prefs_GetTempDir(&gPrefs, row.size, out), row.result) << row.name;
            EXPECT_EQ(std::string(out), row.out) << row.name;
            EXPECT_EQ(std::string(gPrefs.tempDirectory), row.setting) << row.name << ": setting changed";
        }
    }
}

TEST_F(Paths, WindowColours) {
    // The grey setting takes precedence over the system's window colour, which is used only once
    // the setting is 0.
    gPrefs.greyBackground = 1;
    EXPECT_EQ(Prefs_WindowColor(), 0xC0C0C0u);
    gPrefs.greyBackground = 0;
    EXPECT_EQ(Prefs_WindowColor(), 0x00FFEEDDu);
    EXPECT_EQ(Prefs_WindowTextColor(), 0x00112233u);
}

// Both helpers edit the buffer in place. The URL form changes every colon, not just the one after
// the drive letter, and a backslash is added even to an empty path but never doubled.
TEST_F(Paths, PathHelpers) {
    struct Row {
        const char *in, *url, *slashed;
    } rows[] = {
        {"C:\\web\\a.htm", "C|/web/a.htm", "C:\\web\\a.htm\\"},
        {"C:\\", "C|/", "C:\\"},
        {"", "", "\\"},
        {"a:b:c", "a|b|c", "a:b:c\\"},
    };
    for (const Row& row : rows) {
        char path[32];
        snprintf(path, sizeof path, "%s", row.in);
        Path_ToURLPath(path);
        EXPECT_STREQ(path, row.url) << row.in;
        // The conversion above overwrote the buffer, so the input is loaded again before the
        // second helper runs.
        snprintf(path, sizeof path, "%s", row.in);
        Path_AddBackslash(path, sizeof path);
        EXPECT_STREQ(path, row.slashed) << row.in;
    }
    // Three characters and the terminator fill the array, so the path has to come back unchanged.
    char full[4] = "abc";
    Path_AddBackslash(full, sizeof full);
    EXPECT_STREQ(full, "abc") << "no room for the backslash";
}
