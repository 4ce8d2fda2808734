// The host history and its [HOSTLIST] block: the pool of 40, reading the block and
// rewriting the file around it, with the other programs' readers of the shared file.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "telnet/shell/HostList.h"
#include "tests/telnet/support/ConfigDir.h"
#include "tests/telnet/support/IniText.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "dos/netlib/Profile.h"
#endif

namespace {
using Names = std::vector<std::string>;

// Checks the history of hosts kept in a shared pool and the text functions that read and write it
// as a block of a file. HostListReset empties the pool, so each test or case that adds names or
// takes nodes begins with it. ParseHostList and RewriteHostListText work on strings alone and are
// checked against each other: what is written must parse back to the same names. The rewritten
// text also goes to disk, where profile functions must find the other sections as before.
std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Counts from 1, so the oldest name in a list of 41 is "h1.example", the one the history drops.
Names Numbered(int count) {
    Names names;
    for (int i = 1; i <= count; ++i)
        names.push_back("h" + std::to_string(i) + ".example");
    return names;
}

// The written names end in CR LF even in a file whose other lines end in LF.
std::string Lines(const Names& names) {
    std::string text;
    for (const std::string& n : names)
        text += n + "\r\n";
    return text;
}

// A name is refused if reading the block would lose or split it: an empty one, a lone ";", one
// whose first non-blank character is "[", or one with a CR or LF in it. ";note" and "a[b" break
// none of these and stay.
TEST(HostList, History) {
    // The 80th character is the "!", so cutting long80 gives long79 again. Both are kept, which
    // shows that adding does not drop duplicates.
    const std::string long79 = Repeat('a', 78) + "z", long80 = long79 + "!";
    Names hundred = Numbered(41);
    const struct {
        const char* name;
        Names added, kept;
    } cases[] = {
        {"in order", {"one", "two", "three"}, {"one", "two", "three"}},
        {"the 41st drops the oldest", Numbered(41), Names(hundred.begin() + 1, hundred.end())},
        {"79 characters whole, 80 cut to 79", {long79, long80}, {long79, long79}},
        {"what could not be read back is left out", {"", ";", "[x", "  [x", "a\nb", "a\r", "ok"}, {"ok"}},
        {"names the block reads as names", {";note", "  host", "a[b", ";;"}, {";note", "  host", "a[b", ";;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pool outlasts the loop, so without this the names of one case would turn up in the
        // next.
        HostListReset();
        for (const std::string& n : c.added)
            HostListAdd(n.c_str());
        EXPECT_EQ(HostListNames(), c.kept);
    }
}

// Nodes come from one array, lowest first, so the n-th is found by adding to the first pointer.
// When all are in use HostListNewNode returns null; it does not take back the oldest node by
// itself.
TEST(HostList, PoolNodesInOrder) {
    HostListReset();
    HostListNode* first = HostListNewNode();
    for (int i = 1; i < HOST_LIST_NODES; ++i)
        EXPECT_EQ(HostListNewNode(), first + i);
    EXPECT_EQ(HostListNewNode(), nullptr) << "all 40 in use";
    HostListReset();
    // The same address shows that a reset starts again at the beginning of the array.
    EXPECT_EQ(HostListNewNode(), first) << "a reset frees them all";
}

// Names match whole and without regard to case: "BETA" finds "beta", but "alpha" does not find
// "Alpha.Example" and a trailing blank counts. Null and the empty name are simply not found.
TEST(HostList, Contains) {
    HostListReset();
    EXPECT_EQ(HostListContains(""), 0);
    HostListAdd("Alpha.Example");
    HostListAdd("beta");
    const struct {
        const char* name;
        int found;
    } cases[] = {{"Alpha.Example", 1}, {"alpha.example", 1}, {"BETA", 1}, {"alpha", 0},
                 {"beta ", 0},         {"", 0},              {nullptr, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(HostListContains(c.name), c.found) << (c.name ? c.name : "null");
}

// A block starts only at "[HOSTLIST]" in column 1 and in capitals, but ends at a header that may
// be indented. The names of several blocks are joined in file order.
TEST(HostList, ParseBlock) {
    // 143 + 1 + 156 = 300 characters, with the "[" as the 144th. A reader that took lines in
    // pieces of 143 would see it at the start of a piece and end the block there.
    const std::string line300 = Repeat('x', 143) + "[" + Repeat('y', 156);
    const struct {
        const char* name;
        std::string file;
        Names names;
    } cases[] = {
        {"CR LF", "[HOSTLIST]\r\na\r\nb\r\n", {"a", "b"}},
        {"LF", "[HOSTLIST]\na\nb\n", {"a", "b"}},
        {"last line without a line end", "[HOSTLIST]\r\na\r\nb", {"a", "b"}},
        {"empty and \";\" lines", "[HOSTLIST]\r\n\r\n;\r\na\r\n\r\n", {"a"}},
        {"\";note\" and an indented name", "[HOSTLIST]\r\n;note\r\n  host\r\n", {";note", "  host"}},
        {"300 characters, \"[\" at 144", "[HOSTLIST]\r\n" + line300 + "\r\nb\r\n", {line300, "b"}},
        {"block first", "[HOSTLIST]\r\na\r\n[FTP]\r\nmode=binary\r\n", {"a"}},
        {"block in the middle", "[FTP]\r\nx=1\r\n[HOSTLIST]\r\na\r\n\r\n[Termela0]\r\nHostname=h\r\n", {"a"}},
        {"block last", "[FTP]\r\nx=1\r\n[HOSTLIST]\r\na\r\nb\r\n", {"a", "b"}},
        {"no block", "[FTP]\r\na\r\n", {}},
        {"two blocks", "[HOSTLIST]\r\na\r\n[X]\r\nk=1\r\n[HOSTLIST]\r\nb\r\n", {"a", "b"}},
        {"an indented header ends it", "[HOSTLIST]\r\na\r\n  [FTP]\r\nmode=binary\r\n", {"a"}},
        {"the start is case-sensitive at column 1", "[hostlist]\r\na\r\n  [HOSTLIST]\r\nb\r\n", {}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHostList(c.file), c.names) << c.name;
}

// What another suite program reads: the system's profile functions under Windows, the
// DOS programs' natively. With key null, the section's key names.
std::string OtherRead(const char* section, const char* key, const std::string& file) {
    // The initializer fills the whole array with zeros, so the search for two zeros below cannot
    // meet stray bytes.
    char value[4096] = "";
#ifdef _WIN32
    // The default "(none)" keeps a missing key apart from a key with an empty value.
    GetPrivateProfileStringA(section, key, "(none)", value, sizeof value, file.c_str());
#else
    dosnet::GetPrivateProfileString(section, key, "(none)", value, sizeof value, file.c_str());
#endif
    // With key null the buffer holds several zero-ended names, so it is copied whole; building the
    // string from the pointer alone would stop after the first name.
    const std::string all(value, sizeof value);
    // A value ends at its first zero, a list of key names at the first two in a row: "a\0b\0\0" is
    // cut to "a\0b", which ZeroList then takes apart.
    return all.substr(0, key ? strlen(value) : all.find(std::string(2, '\0')));
}

// The new block takes the place of the first old one, up to the next header, and later blocks go
// away. Names are followed by one empty line; without names only the header is written. If there
// was no block, an empty line and the block go at the end, after the last line has been given its
// line end.
TEST(HostList, RewriteText) {
    const std::string line300 = Repeat('x', 143) + "[" + Repeat('y', 156);
    const struct {
        const char* name;
        std::string file;
        Names names;
        std::string expected;
    } cases[] = {
        {"in place, every other byte kept",
         "; suite file\r\n[FTP]\r\nmode = binary\r\n[HOSTLIST]\r\nold1\r\nold2\r\n\r\n[Termela0]\r\nHostname=h\r\n",
         {"new1", "new2"},
         "; suite file\r\n[FTP]\r\nmode = binary\r\n[HOSTLIST]\r\nnew1\r\nnew2\r\n\r\n[Termela0]\r\nHostname=h\r\n"},
        {"LF lines stay LF lines", "[FTP]\nmode=binary\n[HOSTLIST]\nold\n[X]\ny=1\n", {"new"},
         "[FTP]\nmode=binary\n[HOSTLIST]\nnew\r\n\r\n[X]\ny=1\n"},
        {"no block: appended", "[FTP]\r\nmode=binary\r\n", {"a"}, "[FTP]\r\nmode=binary\r\n\r\n[HOSTLIST]\r\na\r\n\r\n"},
        {"no block, last line without a line end", "[FTP]\r\nmode=binary", {"a"},
         "[FTP]\r\nmode=binary\r\n\r\n[HOSTLIST]\r\na\r\n\r\n"},
        {"the header last, without a line end", "[FTP]\r\nx=1\r\n[HOSTLIST]", {"a"},
         "[FTP]\r\nx=1\r\n[HOSTLIST]\r\na\r\n\r\n"},
        {"the block last, its last name without a line end", "[FTP]\r\nx=1\r\n[HOSTLIST]\r\nold", {"a"},
         "[FTP]\r\nx=1\r\n[HOSTLIST]\r\na\r\n\r\n"},
        {"empty file", "", {"a"}, "\r\n[HOSTLIST]\r\na\r\n\r\n"},
        {"no names, in place", "[A]\r\nk=1\r\n[HOSTLIST]\r\nold\r\n[B]\r\nk=2\r\n", {},
         "[A]\r\nk=1\r\n[HOSTLIST]\r\n[B]\r\nk=2\r\n"},
        {"no names, no block", "[A]\r\nk=1\r\n", {}, "[A]\r\nk=1\r\n\r\n[HOSTLIST]\r\n"},
        {"40 names", "[HOSTLIST]\r\nold\r\n[A]\r\nk=1\r\n", Numbered(40),
         "[HOSTLIST]\r\n" + Lines(Numbered(40)) + "\r\n[A]\r\nk=1\r\n"},
        {"two blocks: written once, at the first", "[HOSTLIST]\r\na\r\n[X]\r\nk=1\r\n[HOSTLIST]\r\nb\r\n[Y]\r\nj=2\r\n",
         {"a", "b"}, "[HOSTLIST]\r\na\r\nb\r\n\r\n[X]\r\nk=1\r\n[Y]\r\nj=2\r\n"},
        {"an indented header ends the block", "[HOSTLIST]\r\nold\r\n  [FTP]\r\nmode=binary\r\n", {"a"},
         "[HOSTLIST]\r\na\r\n\r\n  [FTP]\r\nmode=binary\r\n"},
        {"300 characters, \"[\" at 144, in the block and outside",
         "[HOSTLIST]\r\n" + line300 + "\r\n[FTP]\r\nv=" + line300 + "\r\n", {"a"},
         "[HOSTLIST]\r\na\r\n\r\n[FTP]\r\nv=" + line300 + "\r\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = RewriteHostListText(c.file, c.names);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(ParseHostList(out), c.names);
        // The other programs' sections read the same before and after.
        ConfigDir dir("rewrite_" + std::to_string(n++));
        // The profile functions take a file name, so both texts are written out. The number in the
        // directory name keeps the cases apart.
        const std::string before = dir.write("before.ini", c.file), after = dir.write("after.ini", out);
        for (const std::string& section : IniSections(c.file)) {
            // This section is meant to change, so only the others are compared.
            if (section == "HOSTLIST")
                continue;
            // The key names are compared before the values: a key gained in the rewrite would
            // otherwise go unnoticed, since the loop asks only for the old ones.
            const Names keys = ZeroList(OtherRead(section.c_str(), nullptr, before));
            EXPECT_EQ(ZeroList(OtherRead(section.c_str(), nullptr, after)), keys) << section;
            for (const std::string& key : keys)
                EXPECT_EQ(OtherRead(section.c_str(), key.c_str(), after), OtherRead(section.c_str(), key.c_str(), before))
                    << section << " " << key;
        }
    }
}
}  // namespace
