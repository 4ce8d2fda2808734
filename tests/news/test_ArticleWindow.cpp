// The window rule of the article list over groups given as their range and records.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "news/ArticleWindow.h"

namespace {

// Records as words: "r5" read, "l5" loaded, "rl5" read and loaded, "u5" unread without
// headers, "i5-9" a read interval of an unchecked group.
void Fill(CNewsgroup& group, const std::string& records)
{
    std::istringstream words(records);
    for (std::string w; words >> w;) {
        // Tested first because an interval adds no single record. In "i40-60", stol stops at the
        // dash and gives 40, and the second call starts after the dash and gives 60.
        if (w[0] == 'i') {
            long a = std::stol(w.substr(1)), b = std::stol(w.substr(w.find('-') + 1));
            group.MarkRangeRead(a, b);
            continue;
        }
        // Splits the word at its first digit: "rl52" becomes the flags "rl" and the number 52. The
        // letter u is not looked for, so "u5" simply adds a record with neither mark.
        size_t digits = w.find_first_of("0123456789");
        std::string flags = w.substr(0, digits);
        CArticleInfo* r = group.AddArticle(std::stol(w.substr(digits)), flags.find('r') != std::string::npos);
        // A message id is what makes a record count as loaded; its text does not matter.
        if (flags.find('l') != std::string::npos)
            r->m_strMessageId = "<id>";
    }
}

}  // namespace

TEST(ArticleWindow, WindowRule)
{
    // The largest value of a 32-bit long. Adding the size to a start near it would overflow where
    // long has 32 bits, so the last case expects the window to stop at the group's last number.
    const long kTop = 0x7FFFFFFFL;
    // Both ends are inclusive, so size 100 from 1 gives 1-101, which is 101 numbers. In "r50 l51
    // rl52 u54" from 50, the run 50 to 52 is skipped, the window starts at 53 and ends at 53 + 100
    // = 153, and the unread 54 does not stop it. With "l101" the record sits on the last number
    // and the end falls back to 100, while "l102" lies outside and changes nothing.
    const struct {
        const char* name;
        long first, last;
        const char* records;
        long from, size;
        long start, end;   // -1, -1: none
    } cases[] = {
        {"all read", 1, 5, "r1 r2 r3 r4 r5", 1, 100, -1, -1},
        {"size 100, no records: first..first + 100", 1, 1000, "", 1, 100, 1, 101},
        {"a read record ends the window before it", 1, 1000, "r50", 1, 100, 1, 49},
        {"the next window starts after the run of read or loaded records", 1, 1000, "r50 l51 rl52 u54", 50, 100, 53,
         153},
        {"unread records without headers are in the window", 1, 10, "u1 u2", 1, 100, 1, 10},
        {"size 0 taken as 1", 1, 10, "", 1, 0, 1, 2},
        {"negative size taken as 1", 1, 10, "", 1, -5, 1, 2},
        {"start beyond last", 1, 10, "", 11, 100, -1, -1},
        {"a loaded record inside the range ends the window before it", 1, 1000, "l5", 1, 100, 1, 4},
        {"a loaded record just past start + size changes nothing", 1, 1000, "l102", 1, 100, 1, 101},
        {"a loaded record at start + size ends the window before it", 1, 1000, "l101", 1, 100, 1, 100},
        {"loaded first records: the window starts after them", 1, 1000, "l1 l2 l3", 1, 10, 4, 14},
        {"last below start + size", 1, 50, "", 1, 100, 1, 50},
        {"a group never checked has no range", -1, -1, "", -1, 100, -1, -1},
        {"a read interval of an unchecked group", 1, 20, "i1-10", 1, 100, 11, 20},
        {"a read interval ends the window", 1, 100, "i40-60", 1, 100, 1, 39},
        {"a loaded record at the end of the run ends the window before it", 1, 10, "l2 r3 r4", 1, 100, 1, 1},
        {"a loaded last number ends the window before it", 1, 10, "l10", 1, 100, 1, 9},
        {"at the top of the number range", kTop - 10, kTop, "", kTop - 10, 100, kTop - 10, kTop},
    };
    for (const auto& c : cases) {
        CNewsgroup group("g");
        group.m_nFirst = c.first;
        group.m_nLast = c.last;
        Fill(group, c.records);
        // No case expects -7, so a window that was reported but never filled in fails the
        // comparison.
        ArticleWindow w = {-7, -7};
        BOOL found = NextArticleWindow(group, c.from, c.size, w);
        // A negative start marks a case without a window. Only the return value is checked then,
        // and the window's fields just go into the message.
        if (c.start < 0) {
            EXPECT_FALSE(found) << c.name << ": " << w.start << "-" << w.end;
            continue;
        }
        // Stops the test here, since the fields mean nothing without a window.
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(w.start, c.start) << c.name;
        EXPECT_EQ(w.end, c.end) << c.name;
    }
}
