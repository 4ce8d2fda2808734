// The font dialog's size grid: arrow keys, the cells for a client area, the sizes of a
// built grid and the packing of sizes into ids, message words and the dialog's block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telnet/shell/FontSelector.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// Widths 7, 8, 9 ... by rows and heights 12, 13, 14 ... by columns; "x" has a button.
FontSelectorSizes Sizes(std::vector<std::string> rows) {
    FontSelectorSizes s;
    // Each string is one width, so three strings give the widths 7, 8 and 9.
    for (size_t w = 0; w < rows.size(); ++w)
        s.Widths.push_back(7 + static_cast<int>(w));
    // The heights are counted on the first string alone, so there must be at least one string and
    // all must be equally long.
    for (size_t h = 0; h < rows[0].size(); ++h)
        s.Heights.push_back(12 + static_cast<int>(h));
    // HasFont is one flat list, width by width: the button of (wi, hi) is at wi * Heights.size() +
    // hi. With three heights, (1, 2) is entry 5.
    for (const std::string& row : rows)
        for (char c : row)
            s.HasFont.push_back(c == 'x');
    return s;
}

// Left and right change the height index within one width; up and down change the width index
// within one height. Cells without a font are skipped and the ends wrap round. A button alone in
// its row or column comes back to itself, which still counts as a move. With nothing selected, or
// a selected size without a font, any arrow goes to the first button.
TEST(FontSelector, ArrowKeys) {
    using K = SelectorKey;
    const struct {
        const char* name;
        std::vector<std::string> grid;
        int wi, hi;
        K key;
        bool moves;
        int wantWi, wantHi;
    } cases[] = {
        {"two sizes: left stays", {"x.", ".x"}, 0, 0, K::Left, true, 0, 0},
        {"two sizes: right stays", {"x.", ".x"}, 0, 0, K::Right, true, 0, 0},
        {"two sizes: up stays", {"x.", ".x"}, 0, 0, K::Up, true, 0, 0},
        {"two sizes: down stays", {"x.", ".x"}, 0, 0, K::Down, true, 0, 0},
        {"full: left", {"xxx", "xxx", "xxx"}, 1, 1, K::Left, true, 1, 0},
        {"full: right", {"xxx", "xxx", "xxx"}, 1, 1, K::Right, true, 1, 2},
        {"full: up", {"xxx", "xxx", "xxx"}, 1, 1, K::Up, true, 0, 1},
        {"full: down", {"xxx", "xxx", "xxx"}, 1, 1, K::Down, true, 2, 1},
        {"full: left wraps", {"xxx", "xxx", "xxx"}, 0, 0, K::Left, true, 0, 2},
        {"full: up wraps", {"xxx", "xxx", "xxx"}, 0, 0, K::Up, true, 2, 0},
        {"full: right wraps", {"xxx", "xxx", "xxx"}, 2, 2, K::Right, true, 2, 0},
        {"full: down wraps", {"xxx", "xxx", "xxx"}, 2, 2, K::Down, true, 0, 2},
        {"gap skipped right", {"x.x", "...", "x.x"}, 0, 0, K::Right, true, 0, 2},
        {"gap skipped down", {"x.x", "...", "x.x"}, 0, 0, K::Down, true, 2, 0},
        {"gap skipped wrapping", {"x.x", "...", "x.x"}, 0, 2, K::Right, true, 0, 0},
        {"gap skipped up", {"x.x", "...", "x.x"}, 0, 2, K::Up, true, 2, 2},
        {"only one in its row", {"x..", "xxx", "x.."}, 0, 0, K::Right, true, 0, 0},
        {"its column goes on", {"x..", "xxx", "x.."}, 0, 0, K::Down, true, 1, 0},
        {"only one in its column", {"x..", "xxx", "x.."}, 1, 1, K::Up, true, 1, 1},
        {"nothing selected: first button", {"...", ".x.", "..x"}, -1, -1, K::Left, true, 1, 1},
        {"selected size without a font", {"...", ".x.", "..x"}, 0, 0, K::Down, true, 1, 1},
        {"other keys do nothing", {"xxx", "xxx", "xxx"}, 1, 1, K::Other, false, -9, -9},
        {"no buttons", {"..", ".."}, -1, -1, K::Right, false, -9, -9},
    };
    for (const auto& c : cases) {
        // No grid has index -9, so the cases that return false also prove that the results were
        // left untouched.
        int wi = -9, hi = -9;
        EXPECT_EQ(FontSelectorArrow(Sizes(c.grid), c.wi, c.hi, c.key, &wi, &hi), c.moves) << c.name;
        EXPECT_EQ(wi, c.wantWi) << c.name;
        EXPECT_EQ(hi, c.wantHi) << c.name;
    }
}

// One row and one column more than the sizes hold the labels, and the control is 2 larger than its
// cells. For 2 x 2 sizes in 200 x 150, three columns of 66 give 3 * 66 + 2 = 200; three rows of 50
// would need 152, so the cells are 49 high and the control 149.
TEST(FontSelector, Layout) {
    const struct {
        int widths, heights;
        int cellW, cellH, controlW, controlH;
        int wi, hi;
        SelectorRect button, heightLabel, widthLabel;
    } cases[] = {
        {2, 2, 66, 49, 200, 149, 0, 0, {66, 49, 67, 50}, {66, 0, 66, 49}, {0, 49, 66, 49}},
        {2, 2, 66, 49, 200, 149, 1, 1, {132, 98, 67, 50}, {132, 0, 66, 49}, {0, 98, 66, 49}},
        {5, 6, 28, 24, 198, 146, 4, 5, {168, 120, 29, 25}, {168, 0, 28, 24}, {0, 120, 28, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.widths) + "x" + std::to_string(c.heights));
        const FontSelectorLayout l = FontSelectorLayoutFor(200, 150, c.widths, c.heights);
        EXPECT_EQ(l.CellWidth, c.cellW);
        EXPECT_EQ(l.CellHeight, c.cellH);
        EXPECT_EQ(l.ControlWidth, c.controlW);
        EXPECT_EQ(l.ControlHeight, c.controlH);
        // Widths run down and heights run across. The 5 x 6 case has 6 rows and 7 columns, so
        // swapping the two would fail.
        EXPECT_EQ(l.Rows, c.widths + 1);
        EXPECT_EQ(l.Columns, c.heights + 1);
        // The button of (4, 5) starts at x = 6 * 28 = 168 and y = 5 * 24 = 120, past the label
        // column and row. It is one larger than its cell each way, 29 x 25, so neighbours share an
        // edge.
        EXPECT_TRUE(FontSelectorButtonRect(l, c.wi, c.hi) == c.button);
        // A height's label is in the top row above its column, a width's label in the left column
        // beside its row; both have the plain cell size.
        EXPECT_TRUE(FontSelectorHeightLabel(l, c.hi) == c.heightLabel);
        EXPECT_TRUE(FontSelectorWidthLabel(l, c.wi) == c.widthLabel);
    }
}

// Sizes of a built grid: one size, 10 x 10, and a size whose font could not be made.
TEST(FontSelector, SizesOfAGrid) {
    EngineFixture f;
    FontList list = {nullptr, nullptr};
    AddFakeFont(&list, "ORVTCPA", 8, 12);
    FontGrid grid;
    ASSERT_EQ(BuildFontGrid(&grid, &list), 1);
    FontSelectorSizes one = FontSelectorSizesOf(&grid);
    EXPECT_EQ(one.Widths, std::vector<int>{8});
    EXPECT_EQ(one.Heights, std::vector<int>{12});
    int wi = -1, hi = -1;
    EXPECT_TRUE(one.find(8, 12, &wi, &hi));
    // A key that is no arrow returns false, while an arrow on the only button returns true and
    // stays at (0, 0).
    EXPECT_FALSE(FontSelectorArrow(one, 0, 0, SelectorKey::Other, &wi, &hi));
    EXPECT_TRUE(FontSelectorArrow(one, 0, 0, SelectorKey::Down, &wi, &hi));
    EXPECT_EQ(wi * 10 + hi, 0);
    // The same grid and list are filled again below, so the fonts of the first size are released
    // before that.
    FreeFontGrid(&grid);
    FreeFontList(&list);

    // Widths 5 to 14 and the even heights 10 to 28: a hundred sizes, each with a font.
    for (int w = 0; w < 10; ++w)
        for (int h = 0; h < 10; ++h)
            AddFakeFont(&list, "ORVTCPA", 5 + w, 10 + 2 * h);
    ASSERT_EQ(BuildFontGrid(&grid, &list), 1);
    const int failed = FontGridIndex(&grid, 9, 16);
    // A handle of 0 stands for a font that could not be made. The real handle is kept aside and
    // put back once the sizes are taken, so that FreeFontGrid still gets it to free.
    const FontHandle kept = grid.Fonts[failed];
    grid.Fonts[failed] = 0;
    FontSelectorSizes big = FontSelectorSizesOf(&grid);
    grid.Fonts[failed] = kept;
    // Width 9 and height 16 both stay in the lists, because other sizes use them; only their
    // common button is gone.
    EXPECT_EQ(big.Widths.size(), 10u);
    EXPECT_EQ(big.Heights.size(), 10u) << "heights 10, 12 ... 28; the odd ones are not present";
    EXPECT_FALSE(big.find(9, 16, &wi, &hi)) << "no font, no button";
    // This misses for another reason: 15 is not among the heights at all.
    EXPECT_FALSE(big.find(9, 15, &wi, &hi));
    ASSERT_TRUE(big.find(14, 28, &wi, &hi));
    EXPECT_EQ(wi, 9);
    EXPECT_EQ(hi, 9);
    // From 9 x 14 down the column of 14, 9 x 16 is not there to skip; right skips 9 x 16.
    ASSERT_TRUE(big.find(9, 14, &wi, &hi));
    // The indices are passed by value as the start and by address as the result, so the move may
    // be made in place. From 9 x 14 at (4, 2) it passes 16, which has no font, and stops at 18,
    // index 4.
    EXPECT_TRUE(FontSelectorArrow(big, wi, hi, SelectorKey::Right, &wi, &hi));
    EXPECT_EQ(big.Heights[static_cast<size_t>(hi)], 18);
    FreeFontGrid(&grid);
    FreeFontList(&list);

    EXPECT_TRUE(FontSelectorSizesOf(nullptr).Widths.empty()) << "no grid loaded";
    EXPECT_TRUE(FontSelectorSizesOf(&grid).Widths.empty()) << "a freed grid";
}

// An id is width * 256 + height, so 7 x 12 is 0x070C. The message value has the height in its high
// word and the width in its low word, so 10 x 20 is 0x0014000A.
TEST(FontSelector, Packing) {
    const struct {
        int width, height, id;
        uint32_t packed;
    } cases[] = {{7, 12, 0x070C, 0x000C0007u}, {10, 20, 0x0A14, 0x0014000Au}, {16, 32, 0x1020, 0x00200010u}};
    for (const auto& c : cases) {
        EXPECT_EQ(FontSizeId(c.width, c.height), c.id);
        int w = 0, h = 0;
        FontSizeFromId(c.id, &w, &h);
        // Both numbers in one comparison; the heights are below 1000, so they cannot run into the
        // width.
        EXPECT_EQ(w * 1000 + h, c.width * 1000 + c.height);
        EXPECT_EQ(PackFontSize(c.width, c.height), c.packed);
        ASSERT_TRUE(UnpackFontSize(c.packed, &w, &h));
        EXPECT_EQ(w * 1000 + h, c.width * 1000 + c.height);
    }
    int w = 5, h = 5;
    // A size of -1 by -1 packs to all ones, which UnpackFontSize takes as no size: it returns
    // false and writes nothing.
    EXPECT_EQ(PackFontSize(-1, -1), 0xFFFFFFFFu);
    EXPECT_FALSE(UnpackFontSize(0xFFFFFFFFu, &w, &h));
    EXPECT_EQ(w + h, 10) << "none leaves the size alone";

    FontGrid grid{};
    const int values[] = {9, 15, 1, 0};
    // All four words are written before the first is read back, so words that overlap would show.
    for (int i = 0; i < 4; ++i)
        FontDialogSet(grid, static_cast<FontDialogWord>(i), values[i]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(FontDialogGet(grid, static_cast<FontDialogWord>(i)), values[i]);
    // The word must come back signed, as -1 and not 65535, and the height beside it must keep its
    // 15.
    FontDialogSet(grid, FONTDLG_WIDTH, -1);
    EXPECT_EQ(FontDialogGet(grid, FONTDLG_WIDTH), -1);
    EXPECT_EQ(FontDialogGet(grid, FONTDLG_HEIGHT), 15);
}
}  // namespace
