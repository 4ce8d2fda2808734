// Font lists, the best size for a cell, the session's font sets and the dialog's grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telnet/engine/TerminalFonts.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// Exercises the font code from the bottom up: lists sorted on insertion, the search for the best
// size in a list, the three font sets a session makes from its lists, and the grid that indexes a
// list by width and height. Tests fill lists with fake fonts and then count the font handles that
// the fake shell still holds, which shows leaks and double creation. The primary and secondary
// lists are shared by the whole program, so this fixture empties them on destruction, while the
// fake memory of its base still exists. A test that loops builds a new one for each case.
struct Lists : EngineFixture {
    FontList list = {nullptr, nullptr};
    Lists() { DeleteSessionFonts(&LiveSessions[0]); }   // those of the fixture's set-up
    ~Lists() {
        FreeFontList(&list);
        FreeFontList(GetPrimaryFontList());
        FreeFontList(GetSecondaryFontList());
    }
    // Follows Next from Head and writes each node as width x height, with a B for weight 700, so a
    // whole list compares as one string such as "8x13 8x13B".
    std::string order() const {
        std::string s;
        for (const FontNode* n = list.Head; n; n = n->Next)
            s += (s.empty() ? "" : " ") + std::to_string(n->LogFont.Width) + "x" + std::to_string(n->LogFont.Height) +
                 (n->LogFont.Weight == 700 ? "B" : "");
        return s;
    }
};

TEST(TerminalFonts, ListOrder) {
    Lists l;
    AddFakeFont(&l.list, "ORVTCPA", 9, 15);
    AddFakeFont(&l.list, "ORVTCPA", 8, 13);
    AddFakeFont(&l.list, "ORVTCPA", 9, 15, 700);
    AddFakeFont(&l.list, "ORVTCPA", 6, 13);
    AddFakeFont(&l.list, "ORVTCPA", 8, 13, 700);
    // The real 20x30 would sort last. Being stored as 5x5 puts this font at the head instead.
    AddFakeFont(&l.list, "ORVTCPA", 20, 30, 400, FONTTYPE_TRUETYPE);
    EXPECT_EQ(l.order(), "5x5 6x13 8x13 8x13B 9x15 9x15B") << "by height, then width; equal sizes as they came";
    EXPECT_EQ(l.list.Tail->LogFont.Weight, 700);
    EXPECT_EQ(l.list.Head->Metric.AveCharWidth, 5) << "a TrueType font stands as 5 x 5";
    // failFrom is set to the number of allocations made so far, so the very next one fails.
    l.memory.failFrom = l.memory.allocations;
    TermLogFont lf{};
    TermTextMetric tm{};
    EXPECT_FALSE(FontListInsert(&l.list, lf, tm, 0)) << "out of memory ends the enumeration";
}

TEST(TerminalFonts, BestSize) {
    // Being too tall costs more than being too small. For a 9x14 cell, 9x16 has the exact width
    // and is 2 too tall, yet 8x12, which is 2 too short and 1 too narrow, wins. In the tie case
    // the list order is 10x50, then 9x150, so the narrower font wins although it is met second.
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> fonts;   // width x height of ORVTCPA
        int width, height;
        int result, chosenWidth, chosenHeight;
    } cases[] = {
        {"a smaller font beats a too tall one", {{8, 12}, {9, 16}}, 9, 14, 1, 8, 12},
        {"an exact size ends the walk", {{6, 10}, {8, 12}, {9, 14}, {9, 16}}, 9, 14, 1, 9, 14},
        {"equal positive scores: the narrower", {{10, 50}, {9, 150}}, 10, 150, 1, 9, 150},
        {"all too tall: the least negative score", {{8, 12}, {6, 13}, {9, 16}}, 8, 10, 1, 8, 12},
        {"too tall but positive elsewhere wins", {{9, 16}, {7, 17}}, 8, 20, 1, 7, 17},
        {"no font of the face", {}, 9, 14, 0, 3, 4},
    };
    for (const auto& c : cases) {
        Lists l;
        for (const auto& f : c.fonts)
            AddFakeFont(&l.list, "ORVTCPA", f.first, f.second);
        // It has exactly the wanted size, so it would win every case if the face name were not
        // compared.
        AddFakeFont(&l.list, "ORVTCPX", c.width, c.height);   // another face never counts
        TermLogFont lf{};
        // Start values that no listed font has. The case without a font expects them back, which
        // shows that a failed search leaves the size alone.
        lf.Width = 3, lf.Height = 4;
        strcpy(lf.FaceName, "ORVTCPA");
        EXPECT_EQ(FindBestFontSize(&l.list, &lf, c.width, c.height), c.result) << c.what;
        EXPECT_EQ(lf.Width, c.chosenWidth) << c.what;
        EXPECT_EQ(lf.Height, c.chosenHeight) << c.what;
    }
    Lists l;
    TermLogFont lf{};
    strcpy(lf.FaceName, "ORVTCPA");
    EXPECT_EQ(FindBestFontSize(&l.list, &lf, 8, 12), 0) << "an empty list";
    // Stored as 5x5, this font comes before 8x12 in the list. It can be drawn at any size, so it
    // has to win with the full 11x22.
    AddFakeFont(&l.list, "ORVTCPA", 30, 30, 400, FONTTYPE_TRUETYPE);
    AddFakeFont(&l.list, "ORVTCPA", 8, 12);
    EXPECT_EQ(FindBestFontSize(&l.list, &lf, 11, 22), 1);
    EXPECT_EQ(lf.Width, 11) << "a scalable font keeps the wanted size, not its 5 x 5";
    EXPECT_EQ(lf.Height, 22);
}

TEST(TerminalFonts, SizeExists) {
    Lists l;
    AddFakeFont(&l.list, "ORVTCPX", 7, 13);
    AddFakeFont(&l.list, "ORVTCPY", 8, 13);
    EXPECT_EQ(FontSizeExists(&l.list, "ORVTCPX", 7, 13), 1);
    // 8x13 is in the list, but only under ORVTCPY: face, width and height must match in the same
    // node.
    EXPECT_EQ(FontSizeExists(&l.list, "ORVTCPX", 8, 13), 0);
    EXPECT_EQ(FontSizeExists(&l.list, "ORVTCPY", 8, 13), 1);
    EXPECT_EQ(FontSizeExists(&l.list, "ORVTCPA", 7, 13), 0);
}

TEST(TerminalFonts, SessionFonts) {
    const struct {
        const char* what;
        int emulator, width, height;
        // The log in order of creation: four fonts of the first set (normal, underlined, bold,
        // bold underlined), the same four of the second, then the single font of the third.
        std::vector<std::string> fonts;
        // The cell takes its width from the third set, not from the main font. With 8x12 text and
        // a third font of 9x12 the cell is 9x12; in block mode both are 9 wide.
        int fontWidth, fontHeight, cellWidth, cellHeight;
    } cases[] = {
        {"character mode, third set from ORVTCPX one wider", EM_VT220, 9, 14,
         {"font ORVTCPA 8x12 400", "font ORVTCPA 8x12 400 u", "font ORVTCPA 8x12 700", "font ORVTCPA 8x12 700 u",
          "font ORVTCPX 8x12 400", "font ORVTCPX 8x12 400 u", "font ORVTCPX 8x12 700", "font ORVTCPX 8x12 700 u",
          "font ORVTCPX 9x12 400"},
         8, 12, 9, 12},
        {"character mode, third set from ORVTCPY", EM_ANSI, 9, 16,
         {"font ORVTCPA 9x16 400", "font ORVTCPA 9x16 400 u", "font ORVTCPA 9x16 700", "font ORVTCPA 9x16 700 u",
          "font ORVTCPX 9x16 400", "font ORVTCPX 9x16 400 u", "font ORVTCPX 9x16 700", "font ORVTCPX 9x16 700 u",
          "font ORVTCPY 10x16 400"},
         9, 16, 10, 16},
        {"block mode: bold is 400, the third set as wide", EM_5250, 9, 16,
         {"font ORVTCPA 9x16 400", "font ORVTCPA 9x16 400 u", "font ORVTCPA 9x16 400", "font ORVTCPA 9x16 400 u",
          "font ORVTCPX 9x16 400", "font ORVTCPX 9x16 400 u", "font ORVTCPX 9x16 400", "font ORVTCPX 9x16 400 u",
          "font ORVTCPX 9x16 400"},
         9, 16, 9, 16},
    };
    for (const auto& c : cases) {
        Lists l;
        for (auto s : {std::make_pair(8, 12), std::make_pair(9, 16)}) {
            AddFakeFont(GetPrimaryFontList(), "ORVTCPA", s.first, s.second);
            AddFakeFont(GetSecondaryFontList(), "ORVTCPX", s.first, s.second);
        }
        // Both faces offer 9x12, one wider than 8x12, and ORVTCPX is the one taken. At 10x16, one
        // wider than 9x16, only ORVTCPY has a font, so the second case has to use it.
        AddFakeFont(GetSecondaryFontList(), "ORVTCPX", 9, 12);
        AddFakeFont(GetSecondaryFontList(), "ORVTCPY", 9, 12);
        AddFakeFont(GetSecondaryFontList(), "ORVTCPY", 10, 16);
        SessionRecord& r = LiveSessions[0];
        r.EmulatorIndex = static_cast<int16_t>(c.emulator);
        // The log also holds the fonts made during the fixture's set-up, and deleting those does
        // not shorten it.
        l.shell.fonts.clear();
        SelectSessionFonts(FakeWindow(0), c.width, c.height);
        EXPECT_EQ(l.shell.fonts, c.fonts) << c.what;
        EXPECT_EQ(r.FontWidth, c.fontWidth) << c.what;
        EXPECT_EQ(r.FontHeight, c.fontHeight) << c.what;
        EXPECT_EQ(r.CellWidth, c.cellWidth) << c.what;
        EXPECT_EQ(r.CellHeight, c.cellHeight) << c.what;
        EXPECT_NE(r.FontSets[2].Fonts[0], 0u) << c.what;
        EXPECT_EQ(r.FontSets[2].Fonts[1], 0u) << c.what << ": the third set has only its normal font";
        EXPECT_EQ(l.shell.made.size(), 9u) << c.what;
        // Selecting again replaces all nine fonts. If the old handles were kept, the count would
        // be 18.
        SelectSessionFonts(FakeWindow(0), c.width, c.height);
        EXPECT_EQ(l.shell.made.size(), 9u) << c.what << ": the old fonts were deleted";
        DeleteSessionFonts(&r);
        EXPECT_TRUE(l.shell.made.empty()) << c.what;
        for (const FontSet& set : r.FontSets)
            for (FontHandle h : set.Fonts)
                EXPECT_EQ(h, 0u) << c.what;
    }

    Lists l;
    AddFakeFont(GetPrimaryFontList(), "ORVTCPA", 8, 12);
    SessionRecord& r = LiveSessions[0];
    // Cleared so that a cell size left by the set-up cannot pass for one set here.
    r.CellWidth = r.CellHeight = 0;
    l.shell.refuseFonts = true;
    SelectSessionFonts(FakeWindow(0), 8, 12);
    EXPECT_EQ(r.FontSets[0].Fonts[0], 0u);
    EXPECT_EQ(r.CellWidth, 0) << "a font that is not made does not size the cell";
    // The size is chosen from the list before the font is made, so it is recorded even when
    // creation is refused.
    EXPECT_EQ(r.FontWidth, 8);
    FreeFontList(GetPrimaryFontList());
    l.shell.refuseFonts = false;
    SelectSessionFonts(FakeWindow(0), 8, 12);   // an empty list: nothing to choose from
    EXPECT_EQ(r.FontWidth, 0);
}

TEST(TerminalFonts, Grid) {
    Lists l;
    AddFakeFont(&l.list, "ORVTCPA", 6, 13);
    AddFakeFont(&l.list, "ORVTCPA", 8, 14);
    AddFakeFont(&l.list, "ORVTCPA", 9, 15);
    AddFakeFont(&l.list, "ORVTCPA", 9, 15, 700);
    FontGrid grid;
    ASSERT_EQ(BuildFontGrid(&grid, &l.list), 1);
    EXPECT_EQ(grid.MinWidth, 6);
    EXPECT_EQ(grid.MaxWidth, 9);
    EXPECT_EQ(grid.MinHeight, 13);
    EXPECT_EQ(grid.MaxHeight, 15);
    const struct {
        // The grid runs by width first, with one slot for each height from 13 to 15. The index is
        // (width - 6) * 3 + (height - 13): 8x14 gives 2 * 3 + 1 = 7 and 9x15 gives 3 * 3 + 2 = 11.
        // A size outside the range gives -1, not a neighbour's slot.
        int width, height, index;
    } cases[] = {{6, 13, 0}, {6, 15, 2}, {8, 14, 7}, {9, 15, 11}, {5, 13, -1}, {10, 13, -1}, {6, 12, -1}, {6, 16, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(FontGridIndex(&grid, c.width, c.height), c.index) << c.width << "x" << c.height;
    EXPECT_NE(grid.Fonts[7], 0u);
    EXPECT_EQ(grid.Fonts[1], 0u) << "no font of that size";
    EXPECT_EQ(grid.Nodes[11].LogFont.Weight, 700) << "the later font of a size takes its place";
    EXPECT_EQ(l.shell.made.size(), 3u) << "the earlier one was deleted";
    // The presence arrays are indexed by the size itself, not by its distance from the minimum.
    EXPECT_EQ(grid.WidthPresent[7], 0);
    EXPECT_EQ(grid.WidthPresent[8], 1);
    EXPECT_EQ(grid.HeightPresent[14], 1);
    FreeFontGrid(&grid);
    EXPECT_TRUE(l.shell.made.empty());
    EXPECT_EQ(grid.Nodes, nullptr);
    EXPECT_EQ(FontGridIndex(&grid, 6, 13), -1);

    // Makes the first, second, third and fourth allocation of the build fail in turn. Whatever was
    // obtained before the failure must be given back, so the heap count has to return to its
    // earlier value.
    for (long fail = 0; fail < 4; ++fail) {
        size_t heapBefore = l.memory.heap.size();
        l.memory.failFrom = l.memory.allocations + fail;
        EXPECT_EQ(BuildFontGrid(&grid, &l.list), 0) << "allocation " << fail;
        EXPECT_EQ(grid.Nodes, nullptr);
        EXPECT_EQ(l.memory.heap.size(), heapBefore) << "allocation " << fail << ": nothing left behind";
        // Switches the failure off again, or the next build would fail for the wrong reason.
        l.memory.failFrom = -1;
    }
    FontList empty = {nullptr, nullptr};
    EXPECT_EQ(BuildFontGrid(&grid, &empty), 0);
}
}  // namespace
