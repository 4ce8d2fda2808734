// The display maps of code pages 437 and 850 at the ends of every range.
#include <gtest/gtest.h>

#include "telnet/engine/CharMaps.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// One character with the two bytes of its map entry, used both for the expected tables and for
// what Map reads back.
struct Entry {
    int c, code, face;
};

std::vector<Entry> Map(int codePage) {
    EngineFixture f;
    // The code page has to be set before SelectEmulator, after which the display map is read. The
    // entries are copied out because the fixture ends with this function.
    f.shell.codePage = codePage;
    EXPECT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
    std::vector<Entry> map;
    for (int c = 0; c < 256; ++c)
        map.push_back({c, LiveSessions[0].DisplayMap[2 * c], LiveSessions[0].DisplayMap[2 * c + 1]});
    return map;
}

// Ranges are pinned at their ends and around their exceptions: 1, 19, 22 and 31 all add 32, while
// 20 and 21 between them have codes and a face of their own; 176 and 223 both subtract 112.
const Entry k437[] = {
    {0, 0, 0xFF},     {1, 33, 0x20},    {19, 51, 0x20},   {20, 182, 0xFF},  {21, 167, 0xFF},  {22, 54, 0x20},
    {31, 63, 0x20},   {32, 32, 0xFF},   {126, 126, 0xFF}, {127, 144, 0x20}, {128, 199, 0xFF}, {155, 162, 0xFF},
    {157, 165, 0xFF}, {158, 146, 0x20}, {159, 145, 0x20}, {160, 225, 0xFF}, {168, 191, 0xFF}, {169, 24, 0x20},
    {170, 25, 0x20},  {171, 189, 0xFF}, {175, 187, 0xFF}, {176, 64, 8},     {223, 111, 8},    {224, 112, 0x20},
    {229, 117, 0x20}, {230, 181, 0xFF}, {231, 119, 0x20}, {255, 143, 0x20},
};

// The 850 map: its own entries, and 437 entries it keeps.
const Entry k850[] = {
    {155, 248, 0xFF}, {157, 216, 0xFF}, {158, 215, 0xFF}, {169, 174, 0xFF}, {181, 193, 0xFF}, {176, 64, 8},
    {207, 164, 0xFF}, {224, 211, 0xFF}, {225, 113, 0x20}, {230, 181, 0xFF}, {240, 140, 0xFF}, {242, 61, 0xFF},
    {253, 178, 0xFF}, {254, 142, 0x20}, {255, 143, 0x20}, {20, 182, 0xFF},  {159, 145, 0x20}, {170, 25, 0x20},
};

TEST(CharMaps, RangeEnds) {
    // The two arrays differ in length and so in type; as vectors they fit into one list.
    for (const auto& table : {std::make_pair(437, std::vector<Entry>(std::begin(k437), std::end(k437))),
                              std::make_pair(850, std::vector<Entry>(std::begin(k850), std::end(k850)))}) {
        std::vector<Entry> map = Map(table.first);
        for (const Entry& e : table.second) {
            EXPECT_EQ(map[e.c].code, e.code) << table.first << ": " << e.c;
            EXPECT_EQ(map[e.c].face, e.face) << table.first << ": " << e.c;
        }
    }
}

// 1252 is neither 437 nor 850. All 256 entries are compared, not only the range ends.
TEST(CharMaps, OtherCodePagesUse850) {
    std::vector<Entry> a = Map(1252), b = Map(850);
    for (int c = 0; c < 256; ++c)
        EXPECT_TRUE(a[c].code == b[c].code && a[c].face == b[c].face) << c;
}
}  // namespace
