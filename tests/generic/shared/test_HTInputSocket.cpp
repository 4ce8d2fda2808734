// The buffered reader over a scripted socket: lines with and without unfolding, the
// status line and the binary test, each fixture whole and cut at every byte.
#include "generic/shared/HTInputSocket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generic/shared/HTAlloc.h"
#include "generic/shared/WebLibReset.h"
#include "StreamTestSupport.h"

namespace {

// Stands in for a null return, so that a missing line and an empty one (an empty string) stay
// different values when whole vectors of lines are compared.
const char* const kNone = "<none>";

// Takes ownership of text: it copies the characters out, then releases the block with HT_Free, so
// a result may be wrapped in this call once and not used afterwards. Null becomes kNone, because a
// std::string can't be built from a null pointer.
std::string take(char* text) {
    std::string out = text ? text : kNone;
    HT_Free(text);
    return out;
}

// Every way the tests cut a fixture: whole, in two at each byte, one byte at a time.
std::vector<std::vector<size_t>> cuts_of(size_t length) {
    // Starts with one empty list of cuts, which means the whole fixture in one piece. A length of
    // 3 gives {}, {1}, {2} and {1, 2}. For length 0 or 1 neither loop adds a cut, so the whole
    // fixture is simply run twice.
    std::vector<std::vector<size_t>> all = {{}};
    for (size_t k = 1; k < length; ++k) all.push_back({k});
    std::vector<size_t> bytes;
    for (size_t k = 1; k < length; ++k) bytes.push_back(k);
    all.push_back(bytes);
    return all;
}

// Names the cuts for a failure message: {2, 4} becomes "cuts 2 4", and no cuts become "whole".
std::string describe(const std::vector<size_t>& cuts) {
    std::string text = "cuts";
    for (size_t c : cuts) text += " " + std::to_string(c);
    return cuts.empty() ? "whole" : text;
}

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override { WebLib_ResetForTests(); }
    void TearDown() override { WebLib_ResetForTests(); }
};

struct LineCase {
    const char* name;
    std::string input;
    int unfold;
    // The test makes exactly as many calls as there are entries here, so the closing kNone in a
    // row is what checks that the input has ended.
    std::vector<std::string> lines;   // what successive getLine calls give
};

TEST_F(ReaderTest, GetLine) {
    // Unfolding drops the line end and keeps the blank or tab after it, so "A: 1\r\n 2" becomes
    // "A: 1 2". One CR directly before LF belongs to the line end and others are kept: "c\r\r\n"
    // gives "c\r", and a final "d\r" without LF keeps its CR. A NUL gives a null result for that
    // call, and reading goes on behind it with "cd". That row passes its length of 11, since a
    // plain literal would end at the NUL.
    const LineCase cases[] = {
        {"plain lines", "Line1\r\nLine2\n\nrest", 0, {"Line1", "Line2", "", "rest", kNone}},
        {"folded header", "A: 1\r\n 2\r\n\tthree\r\nB: 4\r\n\r\nbody\n", 1,
         {"A: 1 2\tthree", "B: 4", "", "body", kNone}},
        {"no unfolding", "A: 1\r\n 2\r\n", 0, {"A: 1", " 2", kNone}},
        {"unfold at the end", "A: 1\r\n", 1, {"A: 1", kNone}},
        {"NUL", std::string("ab\0cd\nnext\n", 11), 0, {kNone, "cd", "next", kNone}},
        {"lone CR", "a\rb\nc\r\r\nd\r", 0, {"a\rb", "c\r", "d\r", kNone}},
        {"end in mid-line", "abc", 1, {"abc", kNone}},
        {"empty", "", 0, {kNone}},
        {"only LF", "\n\n", 1, {"", "", kNone}},
        {"high bytes", "\xFF\xE9\n", 0, {"\xFF\xE9", kNone}},
    };
    for (const LineCase& c : cases) {
        for (const auto& cuts : cuts_of(c.input.size())) {
            SocketScript script;
            script.pieces(c.input, cuts);
            // A fresh reader and script for each way of cutting, so no buffered bytes carry over
            // from the previous pass.
            HTInputSocket* reader = HTInputSocket_new(SocketScript::kHandle);
            ASSERT_NE(reader, nullptr);
            std::vector<std::string> got;
            for (size_t i = 0; i < c.lines.size(); ++i) got.push_back(take(HTInputSocket_getLine(reader, c.unfold)));
            EXPECT_EQ(got, c.lines) << c.name << ", " << describe(cuts);
            HTInputSocket_free(reader);
        }
    }
    EXPECT_EQ(HTInputSocket_getLine(nullptr, 0), nullptr);
}

TEST_F(ReaderTest, LinesSurviveErrorsAndLength) {
    {
        // A read error in mid-line gives what came before it.
        SocketScript script;
        script.chunk("partial");
        script.error(-1);
        HTInputSocket* reader = HTInputSocket_new(SocketScript::kHandle);
        EXPECT_EQ(take(HTInputSocket_readHeader(reader)), "partial");
        // The partial line alone looks like a normal end of input; the negative lastRead is what
        // still tells the caller that the read failed.
        EXPECT_LT(reader->lastRead, 0);
        HTInputSocket_free(reader);
    }
    {
        // A megabyte without LF grows; nothing is cut.
        std::string big(1024 * 1024, 'x');
        // One differing character far into the line makes a block that is lost, repeated or moved
        // during growth show up, which a run of equal characters could hide if the length still
        // came out right.
        big[777777] = 'y';
        SocketScript script;
        script.chunk(big);
        HTInputSocket* reader = HTInputSocket_new(SocketScript::kHandle);
        std::string line = take(HTInputSocket_getLine(reader, 1));
        // Compares inside EXPECT_TRUE so that a failure prints the length and not two megabyte
        // strings.
        EXPECT_TRUE(line == big) << line.size();
        HTInputSocket_free(reader);
    }
    {
        // A handle of -1 is no handle.
        HTInputSocket* reader = HTInputSocket_new(-1);
        EXPECT_EQ(HTInputSocket_fill(reader), -1);
        EXPECT_EQ(HTInputSocket_getChar(reader), -1);
        EXPECT_EQ(HTInputSocket_getLine(reader, 0), nullptr);
        HTInputSocket_free(reader);
        EXPECT_EQ(HTInputSocket_fill(nullptr), -1);
        EXPECT_EQ(HTInput_read(-1, nullptr, 10), -1);
    }
}

// A row with a status needs upper-case "HTTP/" and a number after the first word; a sign is
// accepted, and so is input that ends right after one digit. In the other rows the call gives null
// and must leave the bytes in the buffer.
TEST_F(ReaderTest, StatusLine) {
    const struct {
        const char* name;
        std::string input;
        const char* status;     // none: HTTP/0.9, nothing consumed
        const char* next_line;  // what follows
    } cases[] = {
        {"HTTP/1.0", "HTTP/1.0 200 OK\r\nX: y\r\n", "HTTP/1.0 200 OK", "X: y"},
        {"HTTP/1.1 LF", "HTTP/1.1 404 Not Found\nz\n", "HTTP/1.1 404 Not Found", "z"},
        {"no version", "HTTP/ 302\r\n", "HTTP/ 302", kNone},
        {"sign", "HTTP/1.0 -1 odd\n", "HTTP/1.0 -1 odd", kNone},
        {"blanks", "HTTP/1.0            \r\nx\n", kNone, "HTTP/1.0            "},
        {"no code", "HTTP/1.0 abc\r\n", kNone, "HTTP/1.0 abc"},
        {"lower case", "http/1.0 200 OK\n", kNone, "http/1.0 200 OK"},
        {"word too long", "HTTP/1.0000000000000000 200\n", kNone, "HTTP/1.0000000000000000 200"},
        {"HTTP/0.9 body", "<p>hi", kNone, "<p>hi"},
        {"short status", "HTTP/1.0 2", "HTTP/1.0 2", kNone},
    };
    for (const auto& c : cases) {
        for (const auto& cuts : cuts_of(c.input.size())) {
            SocketScript script;
            script.pieces(c.input, cuts);
            HTInputSocket* reader = HTInputSocket_new(SocketScript::kHandle);
            EXPECT_EQ(take(HTInputSocket_statusLine(reader)), c.status) << c.name << ", " << describe(cuts);
            // Must follow statusLine on the same reader. For a refused line it returns the
            // complete first line, blanks included, which proves that the look-ahead was not
            // consumed, however the bytes were cut.
            EXPECT_EQ(take(HTInputSocket_getLine(reader, 0)), c.next_line) << c.name << ", " << describe(cuts);
            EXPECT_EQ(gInterrupted, 0) << c.name;
            HTInputSocket_free(reader);
        }
    }
    // With 0 the script stays empty, and with -1 the first read fails. Both give null like an
    // HTTP/0.9 body does, so gInterrupted is what tells "nothing arrived" from "no status line".
    for (int failure : {0, -1}) {
        SocketScript script;
        if (failure) script.error(failure);
        HTInputSocket* reader = HTInputSocket_new(SocketScript::kHandle);
        EXPECT_EQ(HTInputSocket_statusLine(reader), nullptr);
        EXPECT_EQ(gInterrupted, 1) << failure;
        // The flag is global and the reader does not clear it here, so it is reset by hand;
        // otherwise the second pass would find the 1 left by the first.
        gInterrupted = 0;
        HTInputSocket_free(reader);
    }
}

TEST_F(ReaderTest, CharactersAndBinaryTest) {
    {
        SocketScript script;
        // The cuts make the pieces "a\r", "\nb" and "\xFF\r", so a CR and its LF come from
        // different reads. The CRs are left out of the result, and the byte 0xFF has to come back
        // as 255, not as the -1 that marks the end.
        script.pieces("a\r\nb\xFF\r", {2, 4});
        HTInputSocket* reader = HTInputSocket_new(SocketScript::kHandle);
        std::vector<int> got;
        for (int i = 0; i < 5; ++i) got.push_back(HTInputSocket_getChar(reader));
        EXPECT_EQ(got, (std::vector<int>{'a', '\n', 'b', 0xFF, -1}));
        HTInputSocket_free(reader);
    }
    // The two rows of 'a' fix the range examined: a high byte at index 19, the twentieth, makes
    // the data binary, and one at index 20 no longer does. The literal "ab\xFF" "c" is split
    // because c would otherwise be read as another hex digit of the escape.
    const struct {
        std::string input;
        int binary;
    } cases[] = {
        {"plain text", 0},
        {"ab\xFF" "c", 1},
        {std::string(19, 'a') + "\x80", 1},
        {std::string(20, 'a') + "\x80", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SocketScript script;
        script.chunk(c.input);
        HTInputSocket* reader = HTInputSocket_new(SocketScript::kHandle);
        EXPECT_EQ(HTInputSocket_looksBinary(reader), c.binary) << c.input;
        HTInputSocket_free(reader);
    }
    EXPECT_EQ(HTInputSocket_looksBinary(nullptr), 0);
}

TEST(HTStrAppendRange, AppendsAndMakes) {
    char* text = nullptr;
    const char source[] = "abcdef";
    // An empty range on a null target still allocates, giving an empty string and not null.
    HTStrAppendRange(&text, source, source);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    // The ranges are half open: 1 to 3 adds "bc", 4 to 6 adds "ef", and 3 to 3 adds nothing, which
    // makes "bcef".
    HTStrAppendRange(&text, source + 1, source + 3);
    HTStrAppendRange(&text, source + 4, source + 6);
    HTStrAppendRange(&text, source + 3, source + 3);
    EXPECT_STREQ(text, "bcef");
    HTStrAppendRange(&text, source + 3, source + 1);   // a backwards range adds nothing
    EXPECT_STREQ(text, "bcef");
    HT_Free(text);
    // There is no result to compare; the call only has to return when there is no target pointer.
    HTStrAppendRange(nullptr, source, source + 1);
}

}  // namespace
