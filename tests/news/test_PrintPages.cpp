// Pagination and the print loop over a recording printer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "news/PrintPages.h"
#include "PrintRecorder.h"

namespace {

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
        if (c.ok)
            EXPECT_EQ(l.pages, c.pages) << c.name;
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
        PrintRecorder printer;
        LineTable source(Lines(c.lines));
        PrintLayout l;
        ASSERT_TRUE(LayoutPrint(Page(20, 3), c.lines, l));
        EXPECT_EQ(PrintLines(printer, source, l, "Job"), kPrintDone) << c.name;
        EXPECT_EQ(printer.pages, c.pages) << c.name;
        EXPECT_EQ(printer.calls.back(), "EndDoc") << c.name;
        EXPECT_EQ(printer.job, "Job");
    }
}

TEST(PrintPages, LinesCutAndShortLinesAfterLongOnes)
{
    PrintRecorder printer;
    LineTable source({"abcdefghijkl", "xy", ""});
    PrintLayout l;
    ASSERT_TRUE(LayoutPrint(Page(6, 10), 3, l));
    EXPECT_EQ(PrintLines(printer, source, l, "Job"), kPrintDone);
    ASSERT_EQ(printer.pages.size(), 1u);
    // The short line prints alone, not over the tail of the long one.
    EXPECT_EQ(printer.pages[0], "0:abcdef|10:xy|20:");
}

TEST(PrintPages, FailuresAndAbort)
{
    PrintLayout l;
    ASSERT_TRUE(LayoutPrint(Page(20, 2), 5, l));
    {
        PrintRecorder printer;
        printer.startDocResult = 0;
        LineTable source(Lines(5));
        EXPECT_EQ(PrintLines(printer, source, l, "Job"), kPrintFailed);
        EXPECT_EQ(printer.calls, std::vector<std::string>{"StartDoc"});
    }
    {
        PrintRecorder printer;
        printer.failEndPageAt = 2;
        LineTable source(Lines(5));
        EXPECT_EQ(PrintLines(printer, source, l, "Job"), kPrintFailed);
        EXPECT_EQ(printer.pages.size(), 2u);
        EXPECT_NE(printer.calls.back(), "EndDoc");   // a failed job has no end
    }
    {
        PrintRecorder printer;
        printer.abortAfterPage = 1;
        LineTable source(Lines(5));
        EXPECT_EQ(PrintLines(printer, source, l, "Job"), kPrintAborted);
        EXPECT_EQ(printer.pages.size(), 1u);
        EXPECT_EQ(printer.calls.back(), "EndDoc");   // the page it was cancelled in, then the end
    }
    PrintRecorder printer;
    LineTable source(Lines(5));
    EXPECT_EQ(PrintLines(printer, source, PrintLayout(), "Job"), kPrintFailed);
    EXPECT_TRUE(printer.calls.empty());
}
