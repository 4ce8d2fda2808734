// Grid operations on a small grid (4 columns x 3 rows): put, clear, erase, scroll, copy,
// and what they invalidate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telnet/engine/BlinkList.h"
#include "telnet/engine/ScreenGrid.h"
#include "tests/telnet/support/FakeEngine.h"
#include "tests/telnet/support/GridText.h"

namespace {
// Drives the screen grid routines over twelve cells whose characters, attributes and erase words
// are known beforehand. A test that touches cells builds a fresh Grid, makes its calls for session
// 0, then compares the characters left in the cells and the drawing requests that the fake shell
// recorded, in order. Cells are indexed row by row, so index 5 is row 1, column 1. Pixel figures
// in the expected strings come from cells 8 wide and 10 high: the full grid is 32 by 30.
const int W = 4, H = 3;

// Holds a session record and its cells together. Cell i gets the letter 'a' + i, bold on odd
// indexes, and erase word 0 on every third cell (a, d, g, j) or 2 elsewhere, so a moved or skipped
// cell can be told from its neighbours by all three fields.
struct Grid : EngineFixture {
    Cell cells[W * H];
    SessionRecord& r = LiveSessions[0];
    Grid() {
        r.Columns = W, r.Rows = H, r.CellWidth = 8, r.CellHeight = 10;
        for (int i = 0; i < W * H; ++i)
            cells[i] = Cell{static_cast<uint8_t>('a' + i), static_cast<uint16_t>(0x70 | (i & 1 ? ATTR_BOLD : 0)),
                            static_cast<uint16_t>(i % 3 == 0 ? 0 : 2)};
        // Drops whatever the setup recorded, so that the tests compare just their own drawing
        // requests.
        shell.screen.clear();
    }
    // Runs before the cells and the fixture base are destroyed, so session 0's blink entries are
    // cleared while both still exist.
    ~Grid() { BlinkClear(0); }
    // The characters row by row, "." for a blank.
    std::string text() const { return GridText(cells, W, H); }
};

TEST(ScreenGrid, PutCell) {
    Grid g;
    EXPECT_EQ(ScreenPutCell('X', 0x17, 0, 5, g.cells), 0x17);
    EXPECT_EQ(g.cells[5].Character, 'X');
    EXPECT_EQ(g.cells[5].EraseWord, 2) << "the erase word stays";
    // BlinkChanged reports a change of the blink bit, not of the attribute: going from 0x70 with
    // bold to 0x17 leaves it 0.
    EXPECT_EQ(g.r.BlinkChanged, 0);
    ScreenPutCell('Y', 0x17 | ATTR_BLINK, 0, 5, g.cells);
    EXPECT_EQ(g.r.BlinkChanged, 1);
    g.r.BlinkChanged = 0;
    ScreenPutCell('Z', 0x27 | ATTR_BLINK, 0, 5, g.cells);
    EXPECT_EQ(g.r.BlinkChanged, 0) << "the blink bit did not change";
    ScreenPutCell('Z', 0x27, 0, 5, g.cells);
    EXPECT_EQ(g.r.BlinkChanged, 1);
    // Indexes on both sides of the valid range 0..11; W * H = 12 is the first one past the end.
    // The text below shows that none of them wrote a '!'.
    for (int index : {-1, W * H, 1000})
        ScreenPutCell('!', 0, 0, index, g.cells);
    EXPECT_EQ(g.text(), "abcd/eZgh/ijkl");
}

TEST(ScreenGrid, ClearAllAndErase) {
    const struct {
        const char* what;
        int row;              // current emulator row
        int vt100;
        int first, count;     // -1: ScreenClearAll over columns x rows
        // Expected characters; a string without slashes is split into rows of four before the
        // comparison.
        std::string text;
    } cases[] = {
        {"clear, VT220: protected cells stay", EM_VT220, 0, -1, 0, "a..d..g..j.."},
        {"clear, VT100 flag: every cell", EM_VT220, 1, -1, 0, "..../..../...."},
        {"clear, ANSI: every cell", EM_ANSI, 0, -1, 0, "..../..../...."},
        {"erase 5..7", EM_ANSI, 0, 5, 3, "abcd/e.../ijkl"},
        {"erase 5..7, VT220", EM_VT220, 0, 5, 3, "abcd/e.g./ijkl"},
        {"erase past the end", EM_ANSI, 0, 10, 50, "abcd/efgh/ij.."},
        {"erase from past the end", EM_ANSI, 0, 12, 5, "abcd/efgh/ijkl"},
        {"erase nothing", EM_ANSI, 0, 3, 0, "abcd/efgh/ijkl"},
        {"erase from below 0", EM_ANSI, 0, -3, 5, "abcd/efgh/ijkl"},
    };
    for (const auto& c : cases) {
        Grid g;
        g.r.Emulator = &EmulatorTable[c.row];
        g.r.Vt100Mode = static_cast<int16_t>(c.vt100);
        // Tests for exactly -1, so the case that starts at -3 still goes to ScreenEraseRange.
        if (c.first == -1)
            ScreenClearAll(FakeWindow(0), W, H, 0, g.cells, 0, 3, 4);
        else
            ScreenEraseRange(FakeWindow(0), c.first, c.count, GridSize{W, H}, 0, g.cells, 0, 3, 4);
        std::string expected = c.text;
        if (expected.find('/') == std::string::npos)
            expected = expected.substr(0, 4) + "/" + expected.substr(4, 4) + "/" + expected.substr(8);
        EXPECT_EQ(g.text(), expected) << c.what;
        // The grid starts without spaces, so a space marks a cell that the call blanked. Colours 3
        // and 4 give 3 x 16 + 4 = 0x34.
        for (const Cell& cell : g.cells) {
            if (cell.Character == ' ') {
                EXPECT_EQ(cell.Attribute, 0x34) << c.what << ": background | foreground x 16";
                EXPECT_EQ(cell.EraseWord, 1) << c.what << ": blanks stay erasable";
            }
        }
        // The argument before the two colours was 0 in these calls, which changes the cells
        // without drawing.
        EXPECT_TRUE(g.shell.screen.empty()) << c.what;
    }

    Grid g;
    g.r.ReverseScreen = 1;
    // 100 x 100 is cut to the 4 x 3 grid, so the fill ends at 4 x 8 = 32 and 3 x 10 = 30.
    // ReverseScreen swaps the colours, turning 0x34 into 0x43.
    ScreenClearAll(FakeWindow(0), 100, 100, 0, g.cells, 1, 3, 4);   // past the grid
    EXPECT_EQ(g.cells[11].Attribute, 0x43) << "reversed blanks";
    EXPECT_EQ(g.shell.screen, (std::vector<std::string>{"fill 0,0,32,30 #ff0000"}));
    ScreenClearAll(FakeWindow(0), 0, 5, 0, g.cells, 0, 3, 4);   // zero columns: nothing
}

TEST(ScreenGrid, EraseRepaints) {
    Grid g;
    g.r.ViewRow = 1;
    // Cells 3 to 8 touch rows 0, 1 and 2. With the view starting at row 1 these become -1 to 1,
    // cut to 0 to 1, and the paint covers whole rows, columns 0 to 3, though the first and last
    // are erased in part.
    EXPECT_EQ(ScreenEraseRange(FakeWindow(0), 3, 6, GridSize{W, H}, 0, g.cells, 1, 7, 0), 1);
    EXPECT_EQ(g.shell.screen, (std::vector<std::string>{"paint 0,0-3,1"})) << "rows 0-2 in grid, 1 above the view";
}

TEST(ScreenGrid, Scroll) {
    // A region is a top row, a row count and a number of columns from the left. Rows leaving it
    // are lost and blanks enter at the other end. The invalidated rectangle is the region, not the
    // moved part: top 1 with 2 rows gives y 10 to 30, and three columns give a right edge of 24.
    // An empty region records nothing, while 0 or negative lines move no cell but still
    // invalidate.
    const struct {
        const char* what;
        bool up;
        int top, count, lines, columns;
        std::string text;
        std::vector<std::string> screen;
    } cases[] = {
        {"up by 1 over the grid", true, 0, 3, 1, W, "efgh/ijkl/....",
         {"mark", "invalidate 0,0,32,30", "update", "mark"}},
        {"up by 1 inside rows 1-2", true, 1, 2, 1, W, "abcd/ijkl/....",
         {"mark", "invalidate 0,10,32,30", "update", "mark"}},
        {"up by more than the region", true, 1, 2, 5, W, "abcd/..../....",
         {"mark", "invalidate 0,10,32,30", "update", "mark"}},
        {"up, count past the grid", true, 2, 9, 1, W, "abcd/efgh/....",
         {"mark", "invalidate 0,20,32,30", "update", "mark"}},
        {"up by 0", true, 0, 3, 0, W, "abcd/efgh/ijkl", {"mark", "invalidate 0,0,32,30", "update", "mark"}},
        {"up, first three columns", true, 0, 2, 1, 3, "efgd/...h/ijkl",
         {"mark", "invalidate 0,0,24,20", "update", "mark"}},
        {"down by 1 over the grid", false, 0, 3, 1, W, "..../abcd/efgh",
         {"mark", "invalidate 0,0,32,30", "update", "mark"}},
        {"down by 1 inside rows 0-1", false, 0, 2, 1, W, "..../abcd/ijkl",
         {"mark", "invalidate 0,0,32,20", "update", "mark"}},
        {"down by 2 inside rows 1-2", false, 1, 2, 2, W, "abcd/..../....",
         {"mark", "invalidate 0,10,32,30", "update", "mark"}},
        {"top past the grid", true, 3, 1, 1, W, "abcd/efgh/ijkl", {}},
        {"zero columns", false, 0, 3, 1, 0, "abcd/efgh/ijkl", {}},
        {"negative lines", false, 0, 3, -2, W, "abcd/efgh/ijkl", {"mark", "invalidate 0,0,32,30", "update", "mark"}},
    };
    for (const auto& c : cases) {
        Grid g;
        if (c.up)
            ScreenScrollUp(FakeWindow(0), c.top, c.count, c.lines, c.columns, 0, g.cells, 7, 0);
        else
            ScreenScrollDown(FakeWindow(0), c.top, c.count, c.lines, c.columns, 0, g.cells, 7, 0);
        EXPECT_EQ(g.text(), c.text) << c.what;
        EXPECT_EQ(g.shell.screen, c.screen) << c.what;
    }

    Grid g;
    g.r.ScrollSpeed = 1;
    g.r.ViewRow = 1;
    // The region's y range 0 to 30 moves up one row of 10 to become -10 to 20, cut to 0 to 20.
    // With ScrollSpeed 1 the "update" entry is absent.
    ScreenScrollUp(FakeWindow(0), 0, 3, 1, W, 0, g.cells, 7, 0);
    EXPECT_EQ(g.shell.screen, (std::vector<std::string>{"mark", "invalidate 0,0,32,20", "mark"}))
        << "Fast Scroll leaves the update to WM_PAINT; the view origin moves the pixels";
    EXPECT_EQ(g.r.Painting, 0);
}

TEST(ScreenGrid, CopyOutAndIn) {
    Grid g;
    Cell saved[5];
    // Saves cells 3 to 7, "defgh", and the copy back starts at index 6, so the run crosses a row
    // end in both directions.
    ScreenCopyCellsOut(saved, 3, 5, g.cells);
    ScreenClearAll(FakeWindow(0), W, H, 0, g.cells, 0, 7, 0);
    ScreenCopyCellsIn(saved, 6, 5, g.cells);
    EXPECT_EQ(g.text(), "..../..de/fgh.");
    // Cell 6 now holds old cell 3: bold because 3 is odd, erase word 0 because 3 divides by 3. The
    // clear in between had set the erase word to 1, so neither value can be a leftover.
    EXPECT_EQ(g.cells[6].Attribute, 0x70 | ATTR_BOLD);
    EXPECT_EQ(g.cells[6].EraseWord, 0) << "all three fields move";
    EXPECT_EQ(g.cells[7].EraseWord, 2);
}

TEST(ScreenGrid, DivMod) {
    // Both start at 9, a value that neither result takes, so a missing store would show.
    unsigned r = 9, q = 9;
    EXPECT_EQ(DivMod(83, 80, &r, &q), 1u);
    EXPECT_EQ(r, 3u);
    EXPECT_EQ(q, 1u);
    // A zero divisor gives quotient 0 and leaves the whole dividend as the remainder instead of
    // dividing.
    EXPECT_EQ(DivMod(5, 0, &r, &q), 0u);
    EXPECT_EQ(r, 5u);
}

TEST(ScreenGrid, InvalidateAndFill) {
    Grid g;
    g.r.ViewColumn = 1;
    // Right and bottom are exclusive. Columns 2 to 4 less the view column 1 give x 8 to 24, and
    // rows 0 to 2 give y 0 to 20.
    CellArea area = {2, 0, 4, 2};
    ScreenInvalidateArea(FakeWindow(0), 0, g.cells, &area, 0);
    ScreenInvalidateArea(FakeWindow(0), 0, g.cells, nullptr, 0);
    // Two cells from column 2, row 1 start at x 8, y 10 after the view shift; the rectangle ends
    // one pixel beyond them, at 25 and 21. This call updates without the surrounding marks.
    ScreenInvalidateCells(&g.r, 2, 1, 2, 1);
    ScreenFillArea(FakeWindow(0), 1, 1, 2, 2);
    // The fill runs from column 2 to the right edge on row 1, then over the full width of row 2,
    // hence two rectangles.
    ScreenFillArea(FakeWindow(0), 2, 1, 2, 9);   // index 9 is colour 1
    EXPECT_EQ(g.shell.screen, (std::vector<std::string>{
                                  "mark", "invalidate 8,0,24,20", "update", "mark",
                                  "mark", "invalidate 0,0,24,20", "update", "mark",
                                  "invalidate 8,10,25,21", "update",
                                  "fill 16,10,32,20 #00ff00",
                                  "fill 16,10,32,20 #0000ff", "fill 0,20,32,30 #0000ff"}));
}
}  // namespace
