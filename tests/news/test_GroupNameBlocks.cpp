// The group list from LIST's names: the blocks of 3999 and then 4000 names, the byte
// order (case and 8-bit), equal names in two blocks, the file's CR CR LF lines against
// goldens, and a file that cannot be made or written, which leaves the old one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "NewsTestSupport.h"
#include "news/GroupNameBlocks.h"
#include "platform/classlib/core/FileFault.h"

namespace {

void AddAll(GroupNameBlocks& blocks, const std::vector<std::string>& names)
{
    for (const std::string& n : names)
        blocks.Add(n.data(), n.size());
}

std::string Fixture(const char* name)
{
    return ReadFile(std::string(TARNWELL_FIXTURES) + "/news/grouplist/" + name);
}

}  // namespace

TEST(GroupNameBlocks, BlocksAndTheFileForCounts)
{
    const struct {
        unsigned count;
        std::vector<size_t> blocks;
    } cases[] = {
        {0, {0}}, {1, {1}}, {3999, {3999}}, {4000, {3999, 1}}, {8001, {3999, 4000, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<std::string> names;
        for (unsigned i = 0; i < c.count; i++) {
            char name[32];
            std::snprintf(name, sizeof name, "grp.%05u", (i * 7919u) % 10007u);   // out of order
            names.push_back(name);
        }
        GroupNameBlocks blocks;
        AddAll(blocks, names);
        EXPECT_EQ(blocks.Count(), c.count);
        std::vector<size_t> sizes;
        for (size_t b = 0; b < blocks.BlockCount(); b++)
            sizes.push_back(blocks.NamesInBlock(b));
        EXPECT_EQ(sizes, c.blocks);
        blocks.Sort();
        ASSERT_TRUE(WriteGroupListFile("blocks.grp", blocks));
        std::sort(names.begin(), names.end());
        std::string expected;
        for (const std::string& n : names)
            expected += n + "\r\r\n";
        EXPECT_EQ(ReadFile("blocks.grp"), expected);
    }
}

TEST(GroupNameBlocks, ByteOrderAgainstGoldens)
{
    const struct {
        const char* golden;
        std::vector<std::string> names;
    } cases[] = {
        // Upper case before lower, 8-bit names after both; a line without numbers still
        // names its group.
        {"bytes.grp", {"b.x", "B.x", "zeta", "Zeta", "\xe9t\xe9.fr", "alt.binaries", "a", "comp.lang.c"}},
        {"empty.grp", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        GroupNameBlocks blocks;
        AddAll(blocks, c.names);
        blocks.Sort();
        ASSERT_TRUE(WriteGroupListFile("golden.grp", blocks));
        EXPECT_EQ(ReadFile("golden.grp"), Fixture(c.golden));
    }
}

TEST(GroupNameBlocks, EqualNamesInTwoBlocksAreBothWritten)
{
    GroupNameBlocks blocks;
    for (int i = 0; i < 3998; i++)
        blocks.Add("a.filler", 8);
    blocks.Add("same.name", 9);   // the 3999th: first block
    blocks.Add("same.name", 9);   // the 4000th: second block
    blocks.Add("b.last", 6);
    ASSERT_EQ(blocks.BlockCount(), 2u);
    blocks.Sort();
    ASSERT_TRUE(WriteGroupListFile("twice.grp", blocks));
    std::string expected;
    for (int i = 0; i < 3998; i++)
        expected += "a.filler\r\r\n";
    expected += "b.last\r\r\nsame.name\r\r\nsame.name\r\r\n";
    EXPECT_EQ(ReadFile("twice.grp"), expected);
}

TEST(GroupNameBlocks, FailedWriteKeepsTheOldFile)
{
    WriteFile("old.grp", "old.group\r\r\n");
    std::filesystem::remove_all("old.grp.new");
    {
        GroupNameBlocks blocks;
        blocks.Add("new.group", 9);
        blocks.Sort();
        FileFault_Arm(faultWrite, 1, CFileException::diskFull);
        EXPECT_FALSE(WriteGroupListFile("old.grp", blocks));
        FileFault_Clear();
    }
    EXPECT_EQ(ReadFile("old.grp"), "old.group\r\r\n");
    EXPECT_FALSE(std::filesystem::exists("old.grp.new"));

    std::filesystem::create_directory("old.grp.new");   // nothing can be made there
    GroupNameBlocks blocks;
    blocks.Add("new.group", 9);
    blocks.Sort();
    EXPECT_FALSE(WriteGroupListFile("old.grp", blocks));
    EXPECT_EQ(ReadFile("old.grp"), "old.group\r\r\n");
    std::filesystem::remove_all("old.grp.new");
}
