// The subscribe dialog's tree over a group list file: the rec/sci example opened level by
// level, the sentinel's first hierarchy, equal names without dots, five-dot names at
// level 3, a 5,000-character line, CR CR LF and CR LF lines (LF alone, empty and binary
// files without a crash), the sharing rule, collapsing, scrolling and type-ahead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NewsTestSupport.h"
#include "news/GroupTree.h"

namespace {

// A group list file of those names, each line ended by end.
struct TreeFile {
    CStdioFile file;
    StdioGroupLines lines{file};
    TreeFile(const std::vector<std::string>& names, const std::string& end)
    {
        std::string bytes;
        for (const std::string& n : names)
            bytes += n + end;
        Open(bytes);
    }
    explicit TreeFile(const std::string& bytes) { Open(bytes); }
    void Open(const std::string& bytes)
    {
        WriteFile("tree.grp", bytes);
        EXPECT_TRUE(file.Open("tree.grp", CFile::modeRead | CFile::typeText));
    }
};

// "text@offset/level" of each row, and "+" after a node.
std::string Rows(const std::vector<GroupTreeRow>& rows)
{
    std::string text;
    for (const GroupTreeRow& r : rows)
        text += TreeRowText(r) + (IsTreeNode(r) ? "+" : "") + "@" + std::to_string(r.offset) + "/" +
                std::to_string(r.level) + " ";
    return text;
}

}  // namespace

TEST(GroupTree, TheRecSciExampleInBothLineEnds)
{
    for (const std::string& end : std::vector<std::string>{"\r\r\n", "\r\n"}) {
        SCOPED_TRACE(end.size());
        TreeFile f({"rec.arts.books", "rec.arts.movies", "sci.physics"}, end);
        const unsigned line = 14 + static_cast<unsigned>(end.size());   // "rec.arts.books" and its end
        std::vector<GroupTreeRow> top = ReadTopLevelRows(f.lines);
        EXPECT_EQ(Rows(top), "rec+@0/0 sci+@" + std::to_string(line + 15 + end.size()) + "/0 ");
        std::vector<GroupTreeRow> rec = ReadChildRows(f.lines, top[0]);
        EXPECT_EQ(Rows(rec), "rec.arts+@0/1 ");
        EXPECT_EQ(Rows(ReadChildRows(f.lines, rec[0])),
                  "rec.arts.books@0/2 rec.arts.movies@" + std::to_string(line) + "/2 ");
        EXPECT_EQ(Rows(ReadChildRows(f.lines, top[1])), "sci.physics@" + std::to_string(top[1].offset) + "/1 ");
    }
}

TEST(GroupTree, FilesOfOtherShapes)
{
    const struct {
        const char* name;
        std::vector<std::string> names;
        const char* rows;
    } cases[] = {
        {"sentinel's hierarchy first", {"zzzzzzzzz.x", "zzzzzzzzz.y"}, ""},
        {"equal names without dots", {"misc", "misc", "news"}, "misc@0/0 misc@7/0 news@14/0 "},
        {"one name", {"alt.test"}, "alt+@0/0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFile f(c.names, "\r\r\n");
        EXPECT_EQ(Rows(ReadTopLevelRows(f.lines)), c.rows);
    }
    for (const std::string& bytes : {std::string(), std::string("\0\xff\x01\n\n\x80.\r", 8), std::string("a.b\nc.d\n")}) {
        TreeFile f(bytes);   // empty, binary, LF alone: rows or none, and no crash
        for (const GroupTreeRow& row : ReadTopLevelRows(f.lines))
            ReadChildRows(f.lines, row);
    }
}

TEST(GroupTree, FiveDotNamesEndAtLevelThree)
{
    TreeFile f({"a.b.c.d.e.f", "a.b.c.d.e.g", "a.b.c.x", "a.b.y"}, "\r\n");
    std::vector<GroupTreeRow> rows = ReadTopLevelRows(f.lines);
    ASSERT_EQ(Rows(rows), "a+@0/0 ");
    rows = ReadChildRows(f.lines, rows[0]);
    ASSERT_EQ(Rows(rows), "a.b+@0/1 ");
    rows = ReadChildRows(f.lines, rows[0]);
    ASSERT_EQ(Rows(rows), "a.b.c+@0/2 a.b.y@35/2 ");
    EXPECT_EQ(Rows(ReadChildRows(f.lines, rows[0])), "a.b.c.d.e.f@0/3 a.b.c.d.e.g@13/3 a.b.c.x@26/3 ");
}

TEST(GroupTree, ALineOf5000CharactersStaysOneRow)
{
    const std::string longName = "long." + std::string(4995, 'n');
    TreeFile f({longName, "long.short", "next.group"}, "\r\r\n");
    std::vector<GroupTreeRow> top = ReadTopLevelRows(f.lines);
    const unsigned next = 5003 + 13;
    ASSERT_EQ(Rows(top), "long+@0/0 next+@" + std::to_string(next) + "/0 ");
    std::vector<GroupTreeRow> children = ReadChildRows(f.lines, top[0]);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(TreeRowText(children[0]), longName);
    EXPECT_EQ(TreeRowText(children[1]), "long.short");
    EXPECT_EQ(Rows(ReadChildRows(f.lines, top[1])), "next.group@" + std::to_string(next) + "/1 ");
}

TEST(GroupTree, SharingRule)
{
    const struct {
        const char *a, *b;
        int n;
        bool shared;
    } cases[] = {
        {"rec.arts.books\r\n", "rec.arts.movies\r\n", 1, true},
        {"rec.arts.books\r\n", "rec.arts.movies\r\n", 2, true},
        {"rec.arts.books\r\n", "rec.arts.movies\r\n", 3, false},
        {"rec.arts", "rec.arts.books", 2, true},   // one ended after a dot had passed
        {"misc\r\n", "misc\r\n", 1, false},        // no dot passed
        {"rec.x", "sci.x", 1, false},
        {"a.b.c.d.e\r\n", "a.b.c.d.e\r\n", 4, true},   // past the fourth dot: whole names
        {"a.b.c.d.e\r\n", "a.b.c.d.f\r\n", 4, false},
        {"zzzzzzzzz.x\r\n", kGroupTreeSentinel, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SharesComponents(c.a, c.b, c.n), c.shared) << c.a << " " << c.b << " " << c.n;
}

TEST(GroupTree, CollapseScrollAndTypeAhead)
{
    const std::vector<int> levels = {0, 1, 2, 2, 1, 0, 1};
    auto levelAt = [&](int i) { return levels[static_cast<size_t>(i)]; };
    const struct {
        int index, under;
    } collapses[] = {{0, 4}, {1, 2}, {2, 0}, {5, 1}, {6, 0}};
    for (const auto& c : collapses)
        EXPECT_EQ(RowsUnder(c.index, static_cast<int>(levels.size()), levelAt), c.under) << c.index;

    const struct {
        int top, visible, node, children, newTop;
    } scrolls[] = {
        {0, 10, 2, 3, -1},    // all fit below the node
        {0, 10, 2, 8, 1},     // just too many: the last child goes to the bottom
        {0, 10, 5, 20, 5},    // more than a page: the node goes to the top
        {4, 10, 6, 8, 5},
    };
    for (const auto& s : scrolls)
        EXPECT_EQ(TopRowForChildren(s.top, s.visible, s.node, s.children), s.newTop) << s.node << " " << s.children;

    const std::vector<std::string> names = {"alt.x\r\n", "comp.y\r\n", "rec.z\r\n", "sci.w\r\n"};
    auto nameAt = [&](int i) -> const std::string& { return names[static_cast<size_t>(i)]; };
    const struct {
        char key;
        int current, row;
        const char* typed;
    } keys[] = {
        {'r', 0, 2, "r"}, {'s', 2, 3, "rs"}, {'\b', 3, 2, "r"}, {'\b', 2, 0, ""},
        {'t', 0, -1, "t"}, {'\b', 0, 0, ""}, {'c', 0, 1, "c"}, {'t', 1, 2, "ct"},
    };
    TreeTypeAhead typing;
    for (const auto& k : keys) {
        EXPECT_EQ(typing.Key(k.key, k.current, static_cast<int>(names.size()), nameAt), k.row) << k.typed;
        EXPECT_EQ(typing.Typed(), k.typed);
    }
}
