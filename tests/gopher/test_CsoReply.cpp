// The CSO reply regrouped per entry, fed whole; the hand-written reading of the numbers.
#include <gtest/gtest.h>

#include <string>

#include "gopher/CsoReply.h"
#include "tests/gopher/GopherCoreTest.h"

// Checks the two steps of showing a CSO reply: reading up to two leading numbers from a line, and
// regrouping the lines by entry. In the formatted text the numbers are gone, a change of entry
// puts an empty line before the next text, and a line with code 200 ends the output. A last line
// without its LF is left out. Both tests are tables whose rows do not depend on one another.
TEST(CsoReply, Format)
{
    const struct {
        const char* what;
        // Held as std::string because one row contains a NUL; its lengths, 18 and 13, are given by
        // hand since a plain literal would end at the NUL.
        std::string raw, formatted;
    } cases[] = {
        {"a typical reply",
         "-200:1:name: Smith, John\r\n-200:1:email: js@example.org\r\n-200:2:name: Smith, Ann\r\n200:Ok.\r\n",
         "\r\nname: Smith, John\r\nemail: js@example.org\r\n\r\nname: Smith, Ann\r\nOk.\r\n\r\n"},
        {"501", "501:No matches to your query.\r\n", "No matches to your query.\r\n\r\n"},
        {"no 2xx line", "-200:1:name: a\n-200:1:phone: 1\n", "\r\nname: a\r\nphone: 1\r\n"},
        {"lines after the end", "200:Bye!\n-200:1:name: a\n", "Bye!\r\n\r\n"},
        {"colons in the text", "-200:3:address: 1:2:3 Street\n", "\r\naddress: 1:2:3 Street\r\n"},
        {"a partial last line", "-200:1:name: a\n-200:1:nam", "\r\nname: a\r\n"},
        {"lines without numbers", "hello\n:x\n-\n", "hello\r\n\r\n:x\r\n\r\n-\r\n\r\n"},
        {"two lines, one entry", "-200:7:a\n-200:7:b\n", "\r\na\r\nb\r\n"},
        {"entries change back", "-200:1:a\n-200:2:b\n-200:1:c\n", "\r\na\r\n\r\nb\r\n\r\nc\r\n"},
        {"\"-200:1:\" without text", "-200:1:\n", "\r\n\r\n"},
        {"a number beyond 32 bits", "99999999999:1:x\n", "99999999999:1:x\r\n\r\n"},
        {"an entry beyond 32 bits", "-200:99999999999:x\n", "99999999999:x\r\n\r\n"},
        {"one number", "-100:Searching\n", "Searching\r\n\r\n"},
        {"one number without a colon", "-100 Searching\n", "\r\n\r\n"},
        {"blanks and a minus", "  -200 : 4:x\n", " 4:x\r\n\r\n"},
        {"a code of 200 without text ends it", "200\nmore\n", "\r\n\r\n"},
        {"abc codes", "abc:1:x\n", "abc:1:x\r\n\r\n"},
        {"NUL", std::string("-200:1:a\0b\n200:Ok\n", 18), std::string("\r\na\0b\r\nOk\r\n\r\n", 13)},
        {"a CR not before LF", "-200:1:a\rb\r\n200:\rOk\r\n", "\r\na\rb\r\n\rOk\r\n\r\n"},
        {"no LF at all", "-200:1:name: a", ""},
        {"empty", "", ""},
        {"an empty line", "\n200:Ok\n", "\r\n\r\nOk\r\n\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.formatted, S(FormatCsoReply(C(c.raw)))) << c.what;
}

TEST(CsoReply, Numbers)
{
    // The count says how many numbers were read, from 0 to 2. "5:x" gives 1 and leaves entry at 0;
    // 2147483648 no longer fits in 32 bits and gives 0, even though a valid number follows it.
    const struct {
        const char* line;
        int count;
        long code, entry;
    } cases[] = {
        {"-200:1:", 2, -200, 1},   {"200:Ok", 1, 200, 0},    {"2147483647:", 1, 2147483647, 0},
        {"-2147483648:5", 2, -2147483647L - 1, 5}, {"2147483648:1", 0, 0, 0}, {"+5:1", 0, 0, 0},
        {"\t7:\t8:", 2, 7, 8},     {"5:x", 1, 5, 0},         {"-:1", 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Both start at 0, so a number that was not read is expected as 0 in the table.
        long code = 0, entry = 0;
        std::string line = c.line;
        EXPECT_EQ(c.count, ReadCsoNumbers(line.data(), static_cast<int>(line.size()), &code, &entry)) << c.line;
        EXPECT_EQ(c.code, code) << c.line;
        EXPECT_EQ(c.entry, entry) << c.line;
    }
}
