// Outside programs' command lines: "%s" filled and nothing else read as a format, the
// checks on what a page hands over, the working directory, and message 41 when a
// program cannot be started.
#include "generic/shared/HTCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generic/shared/HTAlloc.h"
#include "generic/shared/WebLibReset.h"
#include "tests/support/AlertRecorder.h"

namespace {

// Turns the result into a string and frees the original, so that table rows can be compared
// directly. No line shows as "(none)".
std::string formatted(const char* command, std::vector<const char*> args, int quote) {
    char* line = HTCommand_format(command, args.data(), static_cast<int>(args.size()), quote);
    std::string out = line ? line : "(none)";
    HT_Free(line);
    return out;
}

// Each %s takes the next argument, and those beyond the last argument stay as text. Other letters
// after a percent sign are copied, so %n and %d have no effect. A double percent gives one, and
// the s after it is plain text. With `quote` set, an argument with a blank gets quotes, unless the
// command already has them on both sides; a single one before %s does not count, so that row ends
// up with two.
TEST(CommandFormat, Table) {
    const std::vector<const char*> file = {"C:\\TMP\\a.gif", "C:\\TMP\\a.gif", "C:\\TMP\\a.gif"};
    const std::vector<const char*> blank = {"C:\\My Files\\a.gif", "C:\\My Files\\a.gif", "C:\\My Files\\a.gif"};
    const struct {
        const char* command;
        std::vector<const char*> args;
        int quote;
        const char* line;
    } rows[] = {
        {"view.exe", file, 1, "view.exe"},
        {"view.exe %s", file, 1, "view.exe C:\\TMP\\a.gif"},
        {"view.exe %s %s", file, 1, "view.exe C:\\TMP\\a.gif C:\\TMP\\a.gif"},
        {"v %s%s%s", {"1", "2", "3"}, 1, "v 123"},
        {"v %s %s %s %s %s", {"1", "2", "3"}, 1, "v 1 2 3 %s %s"},
        {"v %d %n %x %s", file, 1, "v %d %n %x C:\\TMP\\a.gif"},
        {"v %n %s", file, 1, "v %n C:\\TMP\\a.gif"},
        {"v 100%% %s %%s", file, 1, "v 100% C:\\TMP\\a.gif %s"},
        {"v %", file, 1, "v %"},
        {"v %s", blank, 1, "v \"C:\\My Files\\a.gif\""},
        {"v \"%s\"", blank, 1, "v \"C:\\My Files\\a.gif\""},
        {"v \"%s", blank, 1, "v \"\"C:\\My Files\\a.gif\""},
        {"v %s", blank, 0, "v C:\\My Files\\a.gif"},
        {"telnet %s -l %s", {"h.example:23", ""}, 0, "telnet h.example:23 -l "},
        {"mail %s %s", {"a@b"}, 0, "mail a@b %s"},
        {"", file, 1, ""},
    };
    for (const auto& row : rows) EXPECT_EQ(formatted(row.command, row.args, row.quote), row.line) << row.command;
    EXPECT_EQ(HTCommand_format(nullptr, nullptr, 0, 0), nullptr);
}

// Blanks, tabs, line ends, quotes, 0x7F and a leading dash are refused, since they could split the
// argument or turn it into an option. A dash further in is fine, and so is an empty text, but not
// a null one.
TEST(CommandChecks, Arguments) {
    const struct {
        const char* text;
        int safe;
    } rows[] = {
        {"joe@h.example", 1}, {"joe", 1},     {"", 1},      {"a@b -x", 0},    {"\"q\"", 0},
        {"it's", 0},          {"-l root", 0}, {"-x", 0},    {"a\tb", 0},      {"a\nb", 0},
        {"a\x7f", 0},         {"a-b", 1},     {"a%20b", 1}, {nullptr, 0},
    };
    for (const auto& row : rows) EXPECT_EQ(HTCommand_isSafeArgument(row.text), row.safe) << (row.text ? row.text : "");
}

// A host has letters, digits, dots and dashes, and may end in one colon with digits after it. "h:"
// and "h:2x" fail on the port, ":23" on the missing name and "-l" because it reads as an option.
TEST(CommandChecks, Hosts) {
    const struct {
        const char* host;
        int safe;
    } rows[] = {
        {"h.example", 1},  {"127.0.0.1", 1}, {"h-1.example:2323", 1}, {"a b", 0}, {"h:", 0},    {"h:23:24", 0},
        {"h:2x", 0},       {"-l", 0},        {":23", 0},              {"", 0},    {"h\"", 0},   {"h;rm", 0},
        {"h/x", 0},        {"h@x", 0},       {"H.EXAMPLE", 1},        {nullptr, 0},
    };
    for (const auto& row : rows) EXPECT_EQ(HTCommand_isSafeHost(row.host), row.safe) << (row.host ? row.host : "");
}

// Only the program, the first word, counts: "view.exe C:\TMP\a.gif" gives none although its
// argument has a path. Quotes keep a program path with blanks together. The separator is dropped
// except at a root, where "C:\" without it would mean something else.
TEST(CommandDirectory, FirstWord) {
    const struct {
        const char* line;
        const char* directory;   // none: the current one
    } rows[] = {
        {"C:\\TOOLS\\VIEW.EXE %s", "C:\\TOOLS"},
        {"C:\\VIEW.EXE %s", "C:\\"},
        {"C:VIEW.EXE", "C:"},
        {"\\VIEW.EXE", "\\"},
        {"\"C:\\Program Files\\Mail\\mail.exe\" %s", "C:\\Program Files\\Mail"},
        {"  D:\\a\\b\\c.exe", "D:\\a\\b"},
        {"/usr/bin/view x", "/usr/bin"},
        {"view.exe C:\\TMP\\a.gif", nullptr},
        {"", nullptr},
    };
    for (const auto& row : rows) {
        char* directory = HTCommand_workingDirectory(row.line);
        if (row.directory)
            EXPECT_STREQ(directory, row.directory) << row.line;
        else
            EXPECT_EQ(directory, nullptr) << row.line;
        HT_Free(directory);
    }
}

// The starter is a plain function, so what it records and what it answers are kept in globals,
// which the test sets before use.
std::vector<std::pair<std::string, std::string>> gStarted;
int gAnswer = 0;
int record(const char* line, const char* directory) {
    gStarted.push_back({line, directory ? directory : "(current)"});
    return gAnswer;
}

TEST(CommandRun, StartsOrShowsMessage41) {
    WebLib_ResetForTests();
    AlertRecorder alerts;
    // From here on no real program is started; record notes the line and the directory and returns
    // gAnswer.
    HTCommand_setStarter(record);
    gStarted.clear();
    gAnswer = 0;
    EXPECT_EQ(RunCommandLine("C:\\V\\view.exe a.gif"), 0);
    EXPECT_TRUE(alerts.shown().empty());
    // A starter's answer other than 0 is an error number. The caller gets -1, and the number
    // itself appears in the message.
    gAnswer = 2;
    EXPECT_EQ(RunCommandLine("missing.exe a.gif"), -1);
    EXPECT_EQ(gStarted, (std::vector<std::pair<std::string, std::string>>{{"C:\\V\\view.exe a.gif", "C:\\V"},
                                                                         {"missing.exe a.gif", "(current)"}}));
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].text, "Could not execute command (error 2): missing.exe a.gif");
    // Resets again at the end, so that state set up here does not reach the next test.
    WebLib_ResetForTests();
}

}  // namespace
