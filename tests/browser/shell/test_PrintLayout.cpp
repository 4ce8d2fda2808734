// Printable area, pagination and header and footer placement, on hand-made element
// rectangles.
#include "browser/shell/PrintLayout.h"

#include <gtest/gtest.h>

#include <math.h>

#include <vector>

namespace {

// Margins are in inches. Fields of the setup not assigned here stay zero.
PageSetup Margins(float left, float top, float right, float bottom) {
    PageSetup s = {};
    s.marginLeft = left;
    s.marginTop = top;
    s.marginRight = right;
    s.marginBottom = bottom;
    return s;
}

// A document of elements given as (top, bottom), chained in order.
struct Fixture {
    std::vector<Element> elements;
    Document document = {};
    Fixture(std::vector<std::pair<int, int>> rows, int height) {
        for (size_t i = 0; i < rows.size(); i++) {
            Element e = {};
            e.left = 0;
            e.right = 100;
            e.top = rows[i].first;
            e.bottom = rows[i].second;
            // The chain links elements by index rather than by pointer, and -1 ends it.
            e.next = i + 1 < rows.size() ? (int32_t)i + 1 : -1;
            elements.push_back(e);
        }
        // Taken only after the loop, because push_back can move the array while it grows. The
        // document points into this fixture's own vector, so the fixture must outlive its use, and
        // a copy would still point at the original's elements.
        document.elements = elements.data();
        document.elementCount = (int32_t)elements.size();
        document.height = height;
    }
};

// Plain nested vectors can be compared and printed by EXPECT_EQ. The order is offset, height,
// bottom, matching the rows in the pagination test.
std::vector<std::vector<int>> Flat(const std::vector<PrintPage>& pages) {
    std::vector<std::vector<int>> r;
    for (const PrintPage& p : pages) r.push_back({p.offset, p.height, p.bottom});
    return r;
}

}  // namespace

TEST(PrintableArea, MarginsGiveTheAreaAndFallBackToTheWholePage) {
    const float nan = NAN;
    // At 300 dpi a margin of 0.75 is 225 dots, so the right edge is 2550 - 225 = 2325. Margins of
    // 4.25 + 4.25 use up all 8.5 inches, and an area with nothing left falls back to the whole
    // page. 0.999 gives 299.7, which is cut to 299.
    struct Row {
        const char* name;
        PageSetup setup;
        PrintArea expected;
    } rows[] = {
        // 8.5 x 11 inches at 300 dpi.
        {"default margins", Margins(0.75f, 0.75f, 0.75f, 0.75f), {225, 225, 2325, 3075}},
        {"too large", Margins(5, 6, 5, 6), {0, 0, 2550, 3300}},
        {"summing to the page", Margins(4.25f, 5.5f, 4.25f, 5.5f), {0, 0, 2550, 3300}},
        {"nan counts as 0", Margins(nan, nan, 1, 1), {0, 0, 2250, 3000}},
        {"1e30 is the whole page", Margins(1e30f, 1, 0, 1e30f), {0, 0, 2550, 3300}},
        {"negative counts as 0", Margins(-5, -5, 0.5f, 0.5f), {0, 0, 2400, 3150}},
        {"truncated toward zero", Margins(0.001f, 0.999f, 0, 0), {0, 299, 2550, 3300}},
    };
    for (const Row& row : rows) {
        PrintArea a = Print_PrintableArea(&row.setup, 300, 300, 2550, 3300);
        EXPECT_EQ(row.expected.left, a.left) << row.name;
        EXPECT_EQ(row.expected.top, a.top) << row.name;
        EXPECT_EQ(row.expected.right, a.right) << row.name;
        EXPECT_EQ(row.expected.bottom, a.bottom) << row.name;
    }
}

// An offset is added to a document position to get the position on paper. When page 1 ends at
// document position 980, page 2 has offset 100 - 980 = -880, which puts that line at the top of
// the area. The last page reports the full height of 1000 even when the document ends sooner, and
// an empty document still gives one page.
TEST(Paginate, StraddlingElementsStartTheNextPage) {
    const PrintArea area = {10, 100, 500, 1100};   // 1000 high
    struct Row {
        const char* name;
        std::vector<std::pair<int, int>> elements;
        int height;
        std::vector<std::vector<int>> pages;   // offset, height, bottom
    } rows[] = {
        {"empty document", {}, 0, {{100, 1000, 1100}}},
        {"fits", {{0, 50}, {50, 900}}, 900, {{100, 1000, 1100}}},
        // The line at 980-1020 straddles the first bottom and begins page 2.
        {"straddling line", {{0, 40}, {940, 980}, {980, 1020}, {1020, 1060}}, 1060,
         {{100, 980, 1080}, {-880, 1000, 1100}}},
        // A later element is tested against the bottom the earlier one set.
        {"second straddler", {{900, 1010}, {850, 950}}, 1010, {{100, 850, 950}, {-750, 1000, 1100}}},
        // Taller than a page and starting at its top: cut, continued, every page advances.
        {"taller than the page", {{0, 2500}}, 2500,
         {{100, 1000, 1100}, {-900, 1000, 1100}, {-1900, 1000, 1100}}},
        // It starts inside page 1, so page 1 ends above it; then it is cut.
        {"tall picture after a line", {{0, 40}, {40, 2040}}, 2040,
         {{100, 40, 140}, {60, 1000, 1100}, {-940, 1000, 1100}}},
    };
    for (const Row& row : rows) {
        Fixture f(row.elements, row.height);
        EXPECT_EQ(row.pages, Flat(Print_Paginate(&f.document, area))) << row.name;
    }
}

TEST(Paginate, NothingRepeatsAndNothingIsLost) {
    // Lines 45 high at a 50 pitch: every line lies wholly on exactly one page.
    std::vector<std::pair<int, int>> lines;
    for (int y = 0; y < 10000; y += 50) lines.push_back({y, y + 45});
    Fixture f(lines, 9995);
    // The height of 333 is no multiple of the 50 pitch, so page bottoms fall inside lines. On page
    // 1 the line at 300-345 crosses 333, and the page ends at 300.
    const PrintArea area = {0, 0, 100, 333};
    std::vector<PrintPage> pages = Print_Paginate(&f.document, area);
    std::vector<int> seen(lines.size(), 0);
    for (const PrintPage& p : pages) {
        // A page without height would not advance through the document, so the test stops here.
        ASSERT_GT(p.height, 0);
        for (size_t i = 0; i < lines.size(); i++) {
            int top = lines[i].first + p.offset, bottom = lines[i].second + p.offset;
            if (top >= area.top && bottom <= p.bottom) {
                seen[i]++;
            } else {
                // A line that is not wholly on the page must be wholly off it; any overlap means
                // that it was cut.
                EXPECT_FALSE(top < p.bottom && bottom > area.top) << "line " << i << " cut";
            }
        }
    }
    for (size_t i = 0; i < lines.size(); i++) EXPECT_EQ(1, seen[i]) << "line " << i;
}

// A mark needs more than two line heights of margin: with lines of 50, a margin of exactly 100
// gives none. Positions are filled in even when the flag is 0, so callers must look at the flag
// first. The header sits at 225 - 50 = 175 and the footer at 3075 + 50 + 2 = 3127.
TEST(PlaceMarks, HeaderAndFooterNeedTwoLinesOfMargin) {
    struct Row {
        const char* name;
        PrintArea area;
        int header, headerY, footer, footerY;
    } rows[] = {
        {"both", {225, 225, 2325, 3075}, 1, 175, 1, 3127},
        {"top just two lines", {225, 100, 2325, 3075}, 0, 50, 1, 3127},
        {"bottom just two lines", {225, 225, 2325, 3200}, 1, 175, 0, 3252},
        {"no margins", {0, 0, 2550, 3300}, 0, -50, 0, 3352},
    };
    for (const Row& row : rows) {
        PrintMarks m = Print_PlaceMarks(row.area, 3300, 50, 2, 12);
        EXPECT_EQ(row.header, m.header) << row.name;
        EXPECT_EQ(row.headerY, m.headerY) << row.name;
        EXPECT_EQ(row.footer, m.footer) << row.name;
        EXPECT_EQ(row.footerY, m.footerY) << row.name;
        EXPECT_EQ(row.area.left + 12, m.leftX) << row.name;
        EXPECT_EQ(row.area.right - 12, m.rightX) << row.name;
    }
}

TEST(Paginate, AHundredThousandElements) {
    std::vector<std::pair<int, int>> lines;
    for (int i = 0; i < 100000; i++) lines.push_back({i * 20, i * 20 + 18});
    Fixture f(lines, 100000 * 20);
    std::vector<PrintPage> pages = Print_Paginate(&f.document, {0, 0, 2550, 3000});
    // A page of 3000 holds exactly 150 lines at the pitch of 20, so 2000000 units take 666 full
    // pages and one partly filled page.
    EXPECT_EQ(2000000 / 3000 + 1, static_cast<int>(pages.size()));
    // Lines begin at multiples of 20, so a height that is not such a multiple would end a page
    // away from a line start.
    for (const PrintPage& p : pages) EXPECT_EQ(0, p.height % 20) << "cut between lines";
}
