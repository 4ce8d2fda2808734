// Paths from ETC, the help file and the help contexts.
#include <gtest/gtest.h>

#include "telnet/shell/ShellState.h"
#include "tests/telnet/support/ConfigDir.h"

namespace {
// Checks how file locations and help topics are derived from directories, an INI file and command
// ids. BuildProgramPaths leaves its results in the shared Shell object, so each row overwrites the
// one before and is compared right after its call. HelpFilePathFor and HelpContextId return their
// results instead, and the INI files for the former are written to a ConfigDir first.
TEST(ShellState, ProgramPaths) {
    const struct {
        const char* etc;
        const char* ini;
        const char* xlt;
    } cases[] = {{nullptr, "netrig.ini", "*.xlt"},
                 {"C:\\NET", "C:\\NET\\netrig.ini", "C:\\NET\\*.xlt"},
                 {"C:\\Program Files\\a very long directory name that goes on\\and on and on and on and on and on "
                  "and on and on and on and on and on and on and on and on and on\\etc",
                  "C:\\Program Files\\a very long directory name that goes on\\and on and on and on and on and on "
                  "and on and on and on and on and on and on and on and on and on\\etc\\netrig.ini",
                  "C:\\Program Files\\a very long directory name that goes on\\and on and on and on and on and on "
                  "and on and on and on and on and on and on and on and on and on\\etc\\*.xlt"}};
    for (const auto& c : cases) {
        BuildProgramPaths(c.etc);
        EXPECT_EQ(Shell.IniPath, c.ini);
        EXPECT_EQ(Shell.XltPattern, c.xlt);
    }
}

TEST(ShellState, HelpFile) {
    ConfigDir dir("help_file");
    // Three ways of having no help path: no section, a section without the key, and a key with an
    // empty value. All of them must fall back to the help folder beside ETC.
    const std::string none = dir.write("none.ini", "[other]\nA=1\n");
    const std::string empty = dir.write("empty.ini", "[veldar]\n");
    const std::string blank = dir.write("blank.ini", "[veldar]\nHELPPATH=\n");
    const std::string set = dir.write("set.ini", "[veldar]\nHELPPATH=D:\\HELP\n");
    const struct {
        // This directory wins over HELPPATH, which in turn wins over the folder derived from etc;
        // the first and fifth rows share one INI file to show it.
        const char* tcphelp;
        const char* etc;
        std::string ini;
        const char* path;
    } cases[] = {
        {"T:\\H", "C:\\ETC", set, "T:\\H\\termela.hlp"},
        {nullptr, "C:\\ETC", none, "C:\\ETC\\..\\help\\termela.hlp"},
        {nullptr, "C:\\ETC", empty, "C:\\ETC\\..\\help\\termela.hlp"},
        {nullptr, "C:\\ETC", blank, "C:\\ETC\\..\\help\\termela.hlp"},
        {nullptr, "C:\\ETC", set, "D:\\HELP\\termela.hlp"},
        {nullptr, nullptr, none, "\\..\\help\\termela.hlp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpFilePathFor(c.tcphelp, c.etc, c.ini.c_str()), c.path) << c.ini;
}

TEST(ShellState, HelpContexts) {
    const struct {
        int id;
        // Ids 0, 1 and 2 lead to different topics depending on the flag, the other listed ids to
        // the same one. The unknown id 99 gives 0 either way.
        uint32_t main, other;
    } cases[] = {{0, 49160, 49180}, {1, 49166, 49206}, {2, 49171, 49200}, {50, 49164, 49164},
                 {10, 49164, 49164}, {617, 49153, 49153}, {122, 49227, 49227}, {3, 49172, 49172},
                 {99, 0, 0},        {602, 49204, 49204}};
    for (const auto& c : cases) {
        EXPECT_EQ(HelpContextId(c.id, true), c.main) << c.id;
        EXPECT_EQ(HelpContextId(c.id, false), c.other) << c.id;
    }
}
}  // namespace
