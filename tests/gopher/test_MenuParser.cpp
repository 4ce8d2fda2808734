// The menu parser: the fixture whole, cut into two and into three pieces at every
// position gives the same items; a table of lines that servers get wrong; the port rule.
#include <gtest/gtest.h>

#include "MenuRecorder.h"

namespace {

// Flattens the parsed items into one text, a line for each, so that a whole menu is compared in a
// single step. The tests hand ParsePieces the same bytes in different cuts and expect the same
// text, since a menu may be split at any byte. One test cuts a fixture everywhere, one runs a
// table of malformed lines through several piece sizes, and one probes the limit on line length.
std::string Join(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& i : items)
        text += i + "\n";
    return text;
}

}  // namespace

TEST(MenuParser, FixtureWholeAndCutAnywhere)
{
    const std::string menu = ReadFixture("menu.gopher");
    // Stops here when there is no menu text, so that the failure is not taken for one of the
    // parser.
    ASSERT_FALSE(menu.empty());
    // The literal is split after \x01 because a hex escape takes in all hex digits that follow,
    // and the 'a' of "ary" is one.
    const std::string expected =
        "i|Welcome to the test server||error.host|1\n"
        "1|Software|/soft|gopher.example.org|70\n"
        "0|About this server|/about.txt|127.0.0.1|7070\n"
        "7|Search the archive|/search|search.example.org|70\n"
        "3|No such item||error.host|1\n"
        "9|Bin\x01" "ary|/bin\xe9|h|70\n"
        "0|CR in\rtext|/cr|h|70\n";
    bool ended = false;
    EXPECT_EQ(expected, Join(ParsePieces({menu}, &ended)));
    EXPECT_TRUE(ended);
    // Running up to and including size() makes the first piece empty at one end of the loop and
    // the last piece empty at the other.
    for (size_t i = 0; i <= menu.size(); i++) {
        ASSERT_EQ(expected, Join(ParsePieces({menu.substr(0, i), menu.substr(i)}))) << "cut at " << i;
        // Starting at j = i gives an empty middle piece. The ASSERT ends the test at the first bad
        // cut; otherwise a single fault could be reported for thousands of pairs.
        for (size_t j = i; j <= menu.size(); j++)
            ASSERT_EQ(expected, Join(ParsePieces({menu.substr(0, i), menu.substr(i, j - i), menu.substr(j)})))
                << "cuts at " << i << " and " << j;
    }
}

TEST(MenuParser, LinesServersGetWrong)
{
    const std::string longLine = "0" + std::string(40000, 'L') + "\tsel\th\t70\r\n";
    // The rows fix these rules: missing fields come out empty and a missing port as 0; a line
    // counts only once its LF has come; only the CR right before the LF belongs to the line end. A
    // port is read up to its first non-digit, so "70x" is 70, while "-70" and anything above 65535
    // give 0.
    struct Row {
        const char* what;
        std::vector<std::string> pieces;
        // Null marks the row whose expected text holds NUL bytes, where a plain C string would end
        // too early.
        const char* items;
    } rows[] = {
        {"no TAB", {"1Just a title\r\n"}, "1|Just a title|||0\n"},
        {"two fields", {"0Title\t/sel\r\n"}, "0|Title|/sel||0\n"},
        {"three fields", {"0Title\t/sel\thost\r\n"}, "0|Title|/sel|host|0\n"},
        {"five and more fields", {"1T\t/s\th\t70\t+\textra\r\n"}, "1|T|/s|h|70\n"},
        {"end line in mid-chunk", {"1A\t/a\th\t70\r\n.\r\n1B\t/b\th\t70\r\n"}, "1|A|/a|h|70\n"},
        {"end line, data in a later chunk", {"1A\t/a\th\t70\r\n.\r\n", "1B\t/b\th\t70\r\n"}, "1|A|/a|h|70\n"},
        {"end line cut before its LF", {"1A\t/a\th\t70\r\n.", "\r\n1B\t/b\th\t70\r\n"}, "1|A|/a|h|70\n"},
        {"no end line", {"1A\t/a\th\t70\r\n1B\t/b\th\t70\r\n"}, "1|A|/a|h|70\n1|B|/b|h|70\n"},
        {"last line without LF", {"1A\t/a\th\t70\r\n1B\t/b\th\t70"}, "1|A|/a|h|70\n"},
        {"port with a blank", {"1A\t/a\th\t 70\r\n"}, "1|A|/a|h|70\n"},
        {"port with trailing bytes", {"1A\t/a\th\t70x\r\n"}, "1|A|/a|h|70\n"},
        {"port of letters", {"1A\t/a\th\tabc\r\n"}, "1|A|/a|h|0\n"},
        {"port too big", {"1A\t/a\th\t99999\r\n"}, "1|A|/a|h|0\n"},
        {"port far too big", {"1A\t/a\th\t99999999999999999999\r\n"}, "1|A|/a|h|0\n"},
        {"port at the top", {"1A\t/a\th\t65535\r\n"}, "1|A|/a|h|65535\n"},
        {"negative port", {"1A\t/a\th\t-70\r\n"}, "1|A|/a|h|0\n"},
        {"stray CR", {"1A\r\t/a\rb\th\t70\r\r\n"}, "1|A\r|/a\rb|h|70\n"},
        {"CR LF split", {"1A\t/a\th\t70\r", "\n"}, "1|A|/a|h|70\n"},
        {"NUL bytes", {std::string("1A\0B\t/\0\th\t70\r\n", 14)}, nullptr},
        {"empty and TAB-less lines", {"\r\n\n\t\r\nno type\r\n"}, ""},
        {"unknown types", {"xA\t/a\th\t70\r\nZB\t/b\th\t70\r\n"}, ""},
        {"error and information", {"3Gone\t\terror.host\t1\r\niHello\t\t\t0\r\n"},
         "3|Gone||error.host|1\ni|Hello|||0\n"},
        {"40,000-byte line", {"1A\t/a\th\t70\r\n" + longLine + "1B\t/b\th\t70\r\n"}, "1|A|/a|h|70\n1|B|/b|h|70\n"},
    };
    for (const Row& r : rows) {
        // The explicit length of 14 counts both NULs; without it the text would stop after "1|A".
        std::string expected = r.items ? r.items : std::string("1|A\0B|/\0|h|70\n", 14);
        EXPECT_EQ(expected, Join(ParsePieces(r.pieces))) << r.what;
        // Whole as one piece and in pieces of every size from 1 byte: the same items.
        std::string all;
        for (const std::string& p : r.pieces)
            all += p;
        // Size 1 separates every CR from its LF and the end line's dot from what follows. The step
        // must not be 0 or the loop below would not advance, so each row needs at least one byte
        // of input.
        for (size_t size : {size_t(1), size_t(2), size_t(7), size_t(1460), size_t(4096), all.size()}) {
            std::vector<std::string> pieces;
            for (size_t at = 0; at < all.size(); at += size)
                pieces.push_back(all.substr(at, size));
            EXPECT_EQ(expected, Join(ParsePieces(pieces))) << r.what << " in pieces of " << size;
        }
    }
}

TEST(MenuParser, ALongLineCutAnywhereIsDroppedAlone)
{
    // The line over the limit goes, whatever the pieces; the lines around it stay.
    const std::string text = "1A\t/a\th\t70\r\n0" + std::string(32766, 'L') + "\r\n1B\t/b\th\t70\r\n";
    // The first line takes 12 bytes, so the long one has its type at 12, its last L at 32778, CR
    // at 32779 and LF at 32780. The cuts fall inside the first line, just after the type, and
    // before and after each of the last bytes.
    for (size_t cut : {size_t(5), size_t(13), size_t(32778), size_t(32779), size_t(32780), size_t(32781)}) {
        EXPECT_EQ("1|A|/a|h|70\n1|B|/b|h|70\n", Join(ParsePieces({text.substr(0, cut), text.substr(cut)})))
            << "cut at " << cut;
    }
    // A line of exactly the limit is kept.
    const std::string fits = "0" + std::string(32765, 'L') + "\n";
    // Type and title make 32766 bytes before the LF, one fewer than the line dropped above.
    EXPECT_EQ(1u, ParsePieces({fits.substr(0, 100), fits.substr(100)}).size());
}
