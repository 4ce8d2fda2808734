// Pagination: the layout from the printer's caps and each page's rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "news/PrintPages.h"

namespace {

class LineTable : public PrintLineSource {
public:
    explicit LineTable(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    int LineCount() override { return static_cast<int>(lines_.size()); }
    // Copies at most max characters and writes no terminating zero, so the returned count is what
    // tells the caller where the text ends.
    int GetLine(int index, char* buffer, int max) override
    {
        // at() throws on an index outside the table, so asking for a line too many fails the test.
        const std::string& line = lines_.at(static_cast<size_t>(index));
        int n = static_cast<int>(line.size()) < max ? static_cast<int>(line.size()) : max;
        std::memcpy(buffer, line.data(), static_cast<size_t>(n));
        return n;
    }

private:
    std::vector<std::string> lines_;
};

// Every page's rows, "y:text" joined by "|".
std::vector<std::string> Pages(PrintLineSource& source, const PrintLayout& layout)
{
    std::vector<std::string> pages;
    for (int page = 0; page < layout.pages; page++) {
        std::string joined;
        // The y and colon are added even for an empty line, which therefore still shows, as "20:".
        for (const PrintRow& row : PageRows(source, layout, page))
            joined += (joined.empty() ? "" : "|") + std::to_string(row.y) + ":" + row.text;
        pages.push_back(joined);
    }
    return pages;
}

// Caps of a page of `rows` lines of `chars` characters (lines 10 high, characters 5 wide).
PrintCaps Page(int chars, int rows) { return {chars * 5 + 4, rows * 10 + 9, 8, 2, 5}; }

std::vector<std::string> Lines(int n)
{
    std::vector<std::string> lines;
    for (int i = 0; i < n; i++)
        lines.push_back("line " + std::to_string(i + 1));
    return lines;
}

}  // namespace

TEST(PrintPages, Layout)
{
    // Page leaves a remainder one short of another character or line: Page(20, 5) is 104 wide and
    // 59 high, and with 5 per character and 8 + 2 per line that must still count as 20 and 5.
    const struct {
        const char* name;
        PrintCaps caps;
        int lines;
        bool ok;
        int pages;
    } cases[] = {
        {"no lines", Page(20, 5), 0, true, 0},
        {"one exact page", Page(20, 5), 5, true, 1},
        {"one line more", Page(20, 5), 6, true, 2},
        {"a page shorter than a line", {100, 9, 8, 2, 5}, 3, false, 0},
        {"a character wider than the page", {4, 100, 8, 2, 5}, 3, false, 0},
        {"no character width", {100, 100, 8, 2, 0}, 3, false, 0},
        {"no line height", {100, 100, 0, 0, 5}, 3, false, 0},
    };
    for (const auto& c : cases) {
        PrintLayout l;
        EXPECT_EQ(LayoutPrint(c.caps, c.lines, l), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(l.pages, c.pages) << c.name;
        }
    }
}

TEST(PrintPages, PagesAndRows)
{
    const struct {
        const char* name;
        int lines;
        std::vector<std::string> pages;   // each page's rows, "y:text" joined by "|"
    } cases[] = {
        {"one exact page", 3, {"0:line 1|10:line 2|20:line 3"}},
        {"one line more", 4, {"0:line 1|10:line 2|20:line 3", "0:line 4"}},
        {"no lines", 0, {}},
    };
    for (const auto& c : cases) {
        LineTable source(Lines(c.lines));
        PrintLayout l;
        ASSERT_TRUE(LayoutPrint(Page(20, 3), c.lines, l));
        EXPECT_EQ(Pages(source, l), c.pages) << c.name;
        // Pages count from 0, so l.pages is the first index past the end.
        EXPECT_TRUE(PageRows(source, l, l.pages).empty()) << c.name;
    }
    LineTable source(Lines(5));
    EXPECT_TRUE(PageRows(source, PrintLayout(), 0).empty());   // a degenerate layout prints nothing
}

TEST(PrintPages, LinesCutAndShortLinesAfterLongOnes)
{
    LineTable source({"abcdefghijkl", "xy", ""});
    PrintLayout l;
    // Six characters fit, so the twelve letters of the first line are cut to "abcdef".
    ASSERT_TRUE(LayoutPrint(Page(6, 10), 3, l));
    // The short line prints alone, not over the tail of the long one.
    EXPECT_EQ(Pages(source, l), std::vector<std::string>{"0:abcdef|10:xy|20:"});
}
