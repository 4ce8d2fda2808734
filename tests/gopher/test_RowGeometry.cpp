// The row views' geometry: the icon cell of every type character, row sizes, the scroll
// ranges and the row brought into view, and the printed pages of a view's rows.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "gopher/RowGeometry.h"

TEST(RowGeometry, IconOfEveryTypeCharacter)
{
    const std::map<char, int> cells = {
        {'0', 0},   {'1', 20},  {'2', 40},  {'3', 60},  {'-', 60},  {'4', 80},  {'5', 100}, {'6', 120},
        {'7', 140}, {'8', 160}, {'9', 180}, {'+', 200}, {'T', 220}, {'g', 240}, {'I', 260}, {'b', 300},
        {'i', 320}, {'h', 340}, {';', 360}, {':', 380}, {'<', 400}, {'s', 400},
    };
    for (int c = 0; c < 256; c++) {
        char type = static_cast<char>(c);
        auto it = cells.find(type);
        EXPECT_EQ(it == cells.end() ? 280 : it->second, GetTypeIconOffset(type)) << "type " << c;
    }
}

TEST(RowGeometry, RowSizes)
{
    // A font below the icon's height still gives rows the icons fit in.
    EXPECT_EQ(20, RowHeightFor(13));
    EXPECT_EQ(20, RowHeightFor(0));
    EXPECT_EQ(24, RowHeightFor(24));
    EXPECT_EQ(66 * 7, RowWidthFor(7));
}

TEST(RowGeometry, ScrollRanges)
{
    const struct {
        const char* what;
        int rowWidth, clientWidth, ave, rowHeight, clientHeight, rows;
        bool horizontal;
        int horizontalMax;
        bool vertical;
        int verticalMax, fullRows, perWindow;
    } cases[] = {
        {"all fit", 462, 500, 7, 20, 400, 20, false, 0, false, 0, 20, 19},
        {"one too many", 462, 500, 7, 20, 400, 21, false, 0, true, 1, 20, 19},
        {"a part row does not count", 462, 500, 7, 20, 410, 250, false, 0, true, 230, 20, 19},
        {"wider than the client", 462, 300, 7, 20, 400, 5, true, 23, false, 0, 20, 19},
        {"shorter than a row", 462, 500, 7, 20, 10, 3, false, 0, true, 2, 0, 1},
        {"one row high", 462, 500, 7, 20, 20, 3, false, 0, true, 2, 1, 1},
        {"no rows", 462, 500, 7, 20, 400, 0, false, 0, false, 0, 20, 19},
        {"the most rows", 462, 500, 7, 20, 400, 32766, false, 0, true, 32746, 20, 19},
    };
    for (const auto& c : cases) {
        RowScrollRanges r = ComputeRowScroll(c.rowWidth, c.clientWidth, c.ave, c.rowHeight, c.clientHeight, c.rows);
        EXPECT_EQ(c.horizontal, r.horizontal) << c.what;
        EXPECT_EQ(c.horizontalMax, r.horizontalMax) << c.what;
        EXPECT_EQ(c.vertical, r.vertical) << c.what;
        EXPECT_EQ(c.verticalMax, r.verticalMax) << c.what;
        EXPECT_EQ(c.fullRows, r.fullRows) << c.what;
        EXPECT_EQ(c.perWindow, r.rowsPerWindow) << c.what;
    }
}

TEST(RowGeometry, TheSelectionComesIntoView)
{
    RowScrollRanges r = ComputeRowScroll(462, 500, 7, 20, 200, 250);   // 10 rows shown, top 0..240
    const struct {
        int row, top, expected;
    } cases[] = {
        {5, 0, 0},       // already shown
        {9, 0, 0},       // the last fully visible row
        {10, 0, 1},      // below: becomes the last visible row
        {249, 0, 240},   // End
        {3, 100, 3},     // above: becomes the top row
        {105, 100, 100},
        {0, 240, 0},     // Home
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, TopRowShowing(c.row, c.top, r)) << c.row << " from " << c.top;
    RowScrollRanges tiny = ComputeRowScroll(462, 500, 7, 20, 10, 3);   // no row wholly visible
    EXPECT_EQ(2, TopRowShowing(2, 0, tiny));
}

TEST(RowGeometry, Pages)
{
    const struct {
        const char* what;
        int pageHeight, tmHeight, leading, rows;
        int perPage, pages;
        std::vector<std::pair<int, int>> ranges;   // of each page
    } cases[] = {
        // 300 dpi letter in 96-dpi units (3300 * 96 / 300), a 16-pixel font.
        {"250 rows, no leading", 1056, 16, 0, 250, 60, 5, {{0, 60}, {60, 120}, {120, 180}, {180, 240}, {240, 250}}},
        {"250 rows, leading 2", 1056, 16, 2, 250, 56, 5, {{0, 56}, {56, 112}, {112, 168}, {168, 224}, {224, 250}}},
        {"a full last page", 1056, 16, 0, 120, 60, 2, {{0, 60}, {60, 120}}},
        {"one row", 1056, 16, 0, 1, 60, 1, {{0, 1}}},
        {"no rows", 1056, 16, 0, 0, 60, 1, {{0, 0}}},
        {"shorter than three lines", 40, 16, 0, 3, 1, 3, {{0, 1}, {1, 2}, {2, 3}}},
        {"a font taller than the page", 100, 300, 0, 2, 1, 2, {{0, 1}, {1, 2}}},
        {"the most rows", 1056, 16, 0, 32766, 60, 547, {}},
        {"more than the most", 1056, 16, 0, 40000, 60, 547, {}},
    };
    for (const auto& c : cases) {
        RowPages p = PaginateRows(c.pageHeight, c.tmHeight, c.leading, c.rows);
        EXPECT_EQ(c.perPage, p.rowsPerPage) << c.what;
        EXPECT_EQ(c.pages, p.pageCount) << c.what;
        for (size_t i = 0; i < c.ranges.size(); i++) {
            RowRange r = RowsOfPage(p, static_cast<int>(i) + 1);
            EXPECT_EQ(c.ranges[i], std::make_pair(r.first, r.end)) << c.what << " page " << i + 1;
        }
        // Every row on one page, the last page never empty (but for no rows).
        RowRange last = RowsOfPage(p, p.pageCount);
        EXPECT_EQ(p.rowsToPrint, last.end) << c.what;
        EXPECT_TRUE(p.rowsToPrint == 0 || last.first < last.end) << c.what;
    }
    EXPECT_EQ(32767, PaginateRows(1056, 16, 0, 40000).rowsToPrint);
}
