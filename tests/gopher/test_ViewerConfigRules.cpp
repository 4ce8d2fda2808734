// The viewer dialog's rules: the extension check in its order, the layout of every type
// with the built-in viewer on and off, and the two Browse buttons' directories.
#include <gtest/gtest.h>

#include <string>

#include "gopher/GopherStrings.h"
#include "gopher/ViewerArray.h"
#include "gopher/ViewerConfigRules.h"

namespace {
// Passing the length keeps zero bytes, which a plain C string conversion would cut at.
std::string S(const CString& s) { return std::string(s, static_cast<size_t>(s.GetLength())); }
}  // namespace

// The first rule that fails picks the message, and 0 means accepted. "A.BC" has a dot too but is
// reported as too long, so length is judged before the dot; "A." is short enough to reach the dot
// rule. Three characters is the longest that passes. "\xE9X" shows that a byte above ASCII is
// refused.
TEST(ViewerConfigRules, ExtensionChecksInOrder)
{
    const struct {
        std::string ext;
        int message;
    } cases[] = {
        {"", IDS_GOPHER_NO_EXT},  {"A.", IDS_GOPHER_DOT_EXT}, {"ABCD", IDS_GOPHER_LONG_EXT},
        {"A.BC", IDS_GOPHER_LONG_EXT}, {"a b", IDS_GOPHER_BAD_EXT}, {"GIF", 0},
        {"\xE9X", IDS_GOPHER_BAD_EXT}, {"a*", IDS_GOPHER_BAD_EXT}, {"{~}", 0}, {"_1", 0},
        {std::string(20, 'E'), IDS_GOPHER_LONG_EXT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.message, CheckViewerExtension(c.ext.c_str())) << c.ext;
}

// The type names come from the dialog's own array, so a type added there is tested here as well.
// Without a change to the expectations below, it must behave like an ordinary received file.
TEST(ViewerConfigRules, LayoutOfEveryType)
{
    for (const char* name : CGopherViewerArray::kTypeNames)
        for (bool use : {false, true}) {
            const std::string n = name;
            const bool text = n == "Text Document";
            const bool session = n == "Telnet session" || n == "TN3270 session";
            ViewerLayout layout = LayoutForViewer(name, use);
            EXPECT_EQ(text, layout.textGroupShown) << n << use;
            EXPECT_EQ(!session, layout.receiveShown) << n << use;
            // The flag belongs to text documents: elsewhere it changes nothing.
            EXPECT_EQ(!(text && use), layout.controlsEnabled) << n << use;
            // The session types start a program without receiving anything, so the group's caption
            // names the session instead.
            const char* run = n == "Telnet session" ? "Telnet" : n == "TN3270 session" ? "TN3270" : "Run after receiving";
            EXPECT_STREQ(run, layout.runGroupText) << n << use;
        }
}

// A file in the root of a drive keeps the backslash, because "C:" alone would mean the current
// directory of that drive. Elsewhere the trailing backslash goes: "C:\TEMP\" gives "C:\TEMP". A
// name without a directory gives an empty string.
TEST(ViewerConfigRules, BrowseDirectories)
{
    const struct {
        const char* path;
        const char* start;    // for the program
        const char* chosen;   // from the chooser
    } cases[] = {
        {"C:\\TOOLS\\VIEW.EXE", "C:\\TOOLS", "C:\\TOOLS"},
        {"C:\\VIEW.EXE", "C:\\", "C:\\"},
        {"C:\\Junk", "C:\\", "C:\\"},
        {"Z:\\a b\\c d\\Junk", "Z:\\a b\\c d", "Z:\\a b\\c d"},
        {"C:\\TEMP\\", "C:\\TEMP", "C:\\TEMP"},
        {"NOTEPAD", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.start, S(ProgramStartDirectory(c.path))) << c.path;
        EXPECT_EQ(c.chosen, S(ChosenDirectory(c.path))) << c.path;
    }
}
