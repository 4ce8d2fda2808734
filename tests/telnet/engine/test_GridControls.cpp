// The control steps the VT, ANSI and HFT emulators share, on a small grid (5 columns x 4
// rows): the cursor stays inside the grid, counts stop at the row or region, and the
// rules the emulators' sequences rely on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "telnet/engine/BlinkList.h"
#include "telnet/engine/GridControls.h"
#include "tests/telnet/support/FakeEngine.h"
#include "tests/telnet/support/GridText.h"

namespace {
// The expected positions and texts below are worked out for this size: a position is row * 5 +
// column, so column 1 of row 2 is 11 and the last cell is 19.
const int W = 5, H = 4;

// A session with its cursor variables and cells in one object. The context refers to the variables
// here, so a step run through c is seen at once in position, column and row. Members are
// initialised in the order declared, so r has to stand before c, which takes its address.
struct Grid : EngineFixture {
    Cell cells[W * H];
    int16_t position = 0, column = 0, row = 0, foreground = 7, background = 0;
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    SessionRecord& r = LiveSessions[0];
    GridContext c{FakeWindow(0), 0, &r, cells, position, column, row, foreground, background, left, top, right,
                  bottom};
    // The session record outlives each Grid, so its size is set anew here. The 20 cells get the
    // letters a to t, each different, so that any moved or lost cell shows in text().
    Grid() {
        r.Columns = W, r.Rows = H, r.CellWidth = 8, r.CellHeight = 10;
        for (int i = 0; i < W * H; ++i)
            cells[i] = Cell{static_cast<uint8_t>('a' + i), 0x07, 1};
    }
    // The body runs while the cells still exist, so session 0's blink list is emptied before they
    // go.
    ~Grid() { BlinkClear(0); }
    // The characters row by row, "." for a blank.
    std::string text() const { return GridText(cells, W, H); }
};

// What text() gives for an untouched grid; cases that must change nothing compare with it.
const char* const kStart = "abcde/fghij/klmno/pqrst";
// Its attribute differs from the 0x07 the grid starts with, but text() compares characters only.
const Cell kBlank = {' ', 0x70, 1};
}  // namespace

// Each step starts on a fresh grid with the cursor at 0, 0. The cursor is kept in several places,
// as a position, as a column and row, and again in the session record, and a step must leave them
// all in agreement.
TEST(GridControls, CursorStaysInTheGrid) {
    const struct {
        const char* what;
        std::function<void(Grid&)> step;
        int column, row;
    } cases[] = {
        {"set inside", [](Grid& g) { GridSetCursor(g.c, 3, 2); }, 3, 2},
        {"set past the ends", [](Grid& g) { GridSetCursor(g.c, 99, -7); }, 4, 0},
        {"position past the grid", [](Grid& g) { GridSetPosition(g.c, 99); }, 4, 3},
        {"position below 0", [](Grid& g) { GridSetPosition(g.c, -3); }, 0, 0},
        {"up stops at its limit", [](Grid& g) { GridSetCursor(g.c, 1, 3); GridCursorUp(g.c, 32767, 1); }, 1, 1},
        {"up from above the limit comes to it", [](Grid& g) { GridSetCursor(g.c, 1, 0); GridCursorUp(g.c, 1, 2); }, 1, 2},
        {"down stops at its limit", [](Grid& g) { GridCursorDown(g.c, 32767, 2); }, 0, 2},
        {"CUP without parameters: home", [](Grid& g) { GridSetCursor(g.c, 3, 2); GridCursorPosition(g.c, {nullptr, 0}, 0, H - 1); }, 0, 0},
        {"CUP past the grid", [](Grid& g) {
             // 30000 rows of 5 columns make 150000, far past an int16_t, so the parameters have to
             // be held to the grid before a position is made of them.
             const int16_t p[] = {30000, 30000};
             GridCursorPosition(g.c, {p, 2}, 0, H - 1);
         }, 4, 3},
        {"CUP counted from a top, held to a last row", [](Grid& g) {
             // Parameters count from 1: row 3 from top row 1 is 1 + 3 - 1 = 3, which is held to
             // the last row, 2. Column 2 becomes 1.
             const int16_t p[] = {3, 2};
             GridCursorPosition(g.c, {p, 2}, 1, 2);
         }, 1, 2},
        {"HT to a stop", [](Grid& g) {
             const int16_t stops[W] = {0, 0, 0, 1, 0};
             GridTab(g.c, stops, W);
         }, 3, 0},
        {"HT without a stop: one right", [](Grid& g) {
             // With no stop to the right the cursor goes from 2 to 3, not to the last column.
             const int16_t stops[W] = {};
             GridSetCursor(g.c, 2, 1);
             GridTab(g.c, stops, W);
         }, 3, 1},
        {"HT in the last column stays", [](Grid& g) {
             const int16_t stops[W] = {};
             GridSetCursor(g.c, 4, 1);
             GridTab(g.c, stops, W);
         }, 4, 1},
    };
    for (const auto& c : cases) {
        Grid g;
        c.step(g);
        EXPECT_EQ(g.column, c.column) << c.what;
        EXPECT_EQ(g.row, c.row) << c.what;
        EXPECT_EQ(g.position, g.row * W + g.column) << c.what;
        EXPECT_EQ(g.r.CursorColumn, g.column) << c.what;
        EXPECT_EQ(g.r.CursorRow, g.row) << c.what;
    }
}

// Only the characters are compared. A count of 32767 must be cut to the room left: inserting at
// column 1 keeps the f and blanks the other four cells of that row, and the row below stays as it
// was.
TEST(GridControls, CellsAndLinesStayInTheirRowsAndRegion) {
    const struct {
        const char* what;
        int column, row;   // the cursor before the step
        std::function<void(Grid&)> step;
        const char* text;
    } cases[] = {
        {"insert 2 cells", 1, 1, [](Grid& g) { GridInsertCells(g.c, g.row, g.column, 2, kBlank); }, "abcde/f..gh/klmno/pqrst"},
        {"insert past the row's end", 1, 1, [](Grid& g) { GridInsertCells(g.c, g.row, g.column, 32767, kBlank); }, "abcde/f..../klmno/pqrst"},
        {"delete 2 cells", 1, 1, [](Grid& g) { GridDeleteCells(g.c, g.row, g.column, 2, kBlank); }, "abcde/fij../klmno/pqrst"},
        {"delete past the row's end", 1, 1, [](Grid& g) { GridDeleteCells(g.c, g.row, g.column, 32767, kBlank); }, "abcde/f..../klmno/pqrst"},
        {"cells of a row outside the grid", 0, 0, [](Grid& g) { GridInsertCells(g.c, H, 0, 1, kBlank); GridDeleteCells(g.c, -1, 0, 1, kBlank); }, kStart},
        {"cells from a column outside the row", 0, 0, [](Grid& g) { GridInsertCells(g.c, 0, W, 1, kBlank); GridDeleteCells(g.c, 0, -1, 1, kBlank); }, kStart},
        {"EL 0", 2, 1, [](Grid& g) { GridEraseInLine(g.c, 0); }, "abcde/fg.../klmno/pqrst"},
        {"EL 1", 2, 1, [](Grid& g) { GridEraseInLine(g.c, 1); }, "abcde/...ij/klmno/pqrst"},
        {"EL 2", 2, 1, [](Grid& g) { GridEraseInLine(g.c, 2); }, "abcde/...../klmno/pqrst"},
        {"EL 3: nothing", 2, 1, [](Grid& g) { GridEraseInLine(g.c, 3); }, kStart},
        {"erase below", 2, 1, [](Grid& g) { GridEraseBelow(g.c); }, "abcde/fg.../...../....."},
        {"erase above", 2, 1, [](Grid& g) { GridEraseAbove(g.c); }, "...../...ij/klmno/pqrst"},
        {"LF on the region's bottom scrolls the region", 3, 2, [](Grid& g) { GridLineFeed(g.c, 1, 2); }, "abcde/klmno/...../pqrst"},
        {"LF below the region only moves", 3, 3, [](Grid& g) { GridLineFeed(g.c, 1, 2); }, kStart},
        {"insert a line", 2, 1, [](Grid& g) { GridInsertLines(g.c, 3, 1); }, "abcde/...../fghij/klmno"},
        {"insert past the region", 2, 1, [](Grid& g) { GridInsertLines(g.c, 2, 32767); }, "abcde/...../...../pqrst"},
        {"delete a line", 2, 1, [](Grid& g) { GridDeleteLines(g.c, 3, 1); }, "abcde/klmno/pqrst/....."},
        {"delete no lines", 2, 1, [](Grid& g) { GridDeleteLines(g.c, 3, 0); }, kStart},
    };
    for (const auto& c : cases) {
        Grid g;
        // The cursor is set before the step because the erase and line steps take their place from
        // the context, while the cell steps are given a row and column.
        GridSetCursor(g.c, c.column, c.row);
        c.step(g);
        EXPECT_EQ(g.text(), c.text) << c.what;
    }

    // The text alone can't show where the cursor ended. Row 3 is below the region 1-2, so nothing
    // scrolls, and there is no row under it to move to.
    Grid g;
    GridSetCursor(g.c, 3, 3);
    GridLineFeed(g.c, 1, 2);
    EXPECT_EQ(g.row, 3) << "the last row holds the cursor";
}

// From column 2 of row 1, a count of 9 is cut to 3 - 1 = 2 lines above the bottom row, or 3
// through it. A result of -1 means the cursor is outside the range, which differs from 0: inside
// it, but with no line to move.
TEST(GridControls, RegionRules) {
    // IL and DL act from the region's top row to the first cell of its bottom row.
    // The ANSI terminal's count stops above the bottom row, the VT's reaches through it.
    const struct {
        int column, row, n, above, through;
    } counts[] = {
        {0, 0, 1, -1, -1},   // above the region (rows 1-3)
        {2, 1, 9, 2, 3},     // down to the bottom row
        {4, 1, 9, 1, 3},     // the last column
        {0, 3, 9, 0, 1},     // the bottom row's first cell
        {1, 3, 1, -1, -1},   // past it
        {0, 2, 1, 1, 1},
    };
    for (const auto& c : counts) {
        Grid g;
        GridSetCursor(g.c, c.column, c.row);
        EXPECT_EQ(GridRegionLines(g.c, 1, 3, c.n, LINES_ABOVE_BOTTOM), c.above) << c.column << "," << c.row;
        EXPECT_EQ(GridRegionLines(g.c, 1, 3, c.n, LINES_THROUGH_BOTTOM), c.through) << c.column << "," << c.row;
    }

    const struct {
        std::vector<int16_t> parameters;
        bool origin;
        int top, bottom, row;   // the region after, and the cursor's row
    } regions[] = {
        {{}, false, 0, H - 1, 0},
        {{2, 3}, false, 1, 2, 0},
        {{2, 3}, true, 1, 2, 1},
        {{3, 2}, false, 9, 9, 2},     // bottom above top: nothing changes
        {{2, 5}, false, 9, 9, 2},     // past the last row
        {{0, 0}, false, 0, H - 1, 0}, // 0 counts as 1 and as the last row
    };
    // Region parameters count from 1, so {2, 3} gives rows 1 and 2. An accepted region sends the
    // cursor to row 0, or to the region's top under origin mode; a refused one leaves it on row 2.
    for (const auto& c : regions) {
        Grid g;
        GridSetCursor(g.c, 3, 2);
        // No row of this grid is 9, so a region that was left alone can be told from one that was
        // set.
        int16_t top = 9, bottom = 9;
        GridSetRegion(g.c, {c.parameters.data(), static_cast<int>(c.parameters.size())}, top, bottom, c.origin);
        EXPECT_EQ(top, c.top) << c.parameters.size() << (c.origin ? " origin" : "");
        EXPECT_EQ(bottom, c.bottom);
        EXPECT_EQ(g.row, c.row);
    }
}
