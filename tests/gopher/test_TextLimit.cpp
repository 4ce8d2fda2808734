// The text and CSO windows' 32766-byte rule, and the line ends the edit control gets.
#include <gtest/gtest.h>

#include <string>

#include "gopher/TextLimit.h"
#include "tests/gopher/GopherCoreTest.h"

// Each row builds a text of had bytes, appends chunk bytes and checks the answer as well as the
// length. The two don't move together at the edge: 32765 + 2 keeps one byte of the two and still
// answers TRUE, while 32765 + 3 stores the same 32766 bytes and answers FALSE.
TEST(TextLimit, AppendText)
{
    const struct {
        const char* what;
        int had, chunk;
        BOOL more;
        int length;
    } cases[] = {
        {"0 + 40000", 0, 40000, FALSE, 32766},
        {"32765 + 1", 32765, 1, TRUE, 32766},
        {"32765 + 2 reaches the limit", 32765, 2, TRUE, 32766},
        {"32765 + 3", 32765, 3, FALSE, 32766},
        {"32766 + 1", 32766, 1, FALSE, 32766},
        {"exactly 32766", 0, 32766, TRUE, 32766},
        {"small", 10, 20, TRUE, 30},
    };
    for (const auto& c : cases) {
        CString text = C(std::string(static_cast<size_t>(c.had), 'a'));
        const std::string chunk(static_cast<size_t>(c.chunk), 'b');
        EXPECT_EQ(c.more, AppendWithinLimit(text, C(chunk))) << c.what;
        ASSERT_EQ(c.length, text.GetLength()) << c.what;
        // What was taken is the start of the chunk, in order.
        EXPECT_EQ(std::string(static_cast<size_t>(c.had), 'a') + chunk.substr(0, static_cast<size_t>(c.length - c.had)),
                  S(text))
            << c.what;
    }
    // A zero byte is text like any other. The explicit length 3 keeps the literal from ending at
    // it.
    CString zeros;
    EXPECT_TRUE(AppendWithinLimit(zeros, C(std::string("a\0b", 3))));
    EXPECT_EQ(3, zeros.GetLength());
}

// A linefeed gets a carriage return only when none stands right before it, so text that already
// has both passes unchanged and a lone carriage return stays alone. In "a\r\r\nb\nc" only the
// second linefeed changes.
TEST(TextLimit, EditControlLineEnds)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"a\rb", "a\rb"},
        {"a\r\r\nb\nc", "a\r\r\nb\r\nc"},
        {std::string("x\0\ny", 4), std::string("x\0\r\ny", 5)},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, S(EditControlText(C(c.in)))) << c.in;
}
