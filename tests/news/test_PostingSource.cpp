// The posting file read back as the article text: dot-stuffing, line ends, the end line
// and its spill into the next piece, long lines cut into pieces, a file that will not
// open or read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NewsTestSupport.h"
#include "news/PostingSource.h"
#include "platform/classlib/core/FileFault.h"

namespace {

std::string S(const CString& s) { return std::string(s, static_cast<size_t>(s.GetLength())); }

// Every piece until the source has no more, each one also cut to what max allows plus
// the dot and the CR a piece may add.
std::vector<std::string> Pieces(CPostingSource& source, int max)
{
    std::vector<std::string> pieces;
    for (int i = 0; i < 100000 && source.m_bMoreData; i++) {
        pieces.push_back(S(source.ReadChunk(max)));
        EXPECT_LE(pieces.back().size(), static_cast<size_t>(max) + 2) << pieces.back();
    }
    EXPECT_FALSE(source.m_bMoreData);
    return pieces;
}

}  // namespace

TEST(PostingSource, PiecesOfAPostingFile)
{
    const struct {
        const char* name;
        std::string bytes;
        int max;
        std::vector<std::string> pieces;
    } cases[] = {
        {"one dot", ".\r\n", 4096, {"..\r\n.\r\n"}},
        {"two dots", "..\n", 4096, {"...\r\n.\r\n"}},
        {"no final line end", "abc\ndef", 4096, {"abc\r\ndef\r\n.\r\n"}},
        {"CR LF", "a\r\n.b\r\n\r\nc\r\n", 4096, {"a\r\n..b\r\n\r\nc\r\n.\r\n"}},
        {"LF", "a\n.b\n\nc\n", 4096, {"a\r\n..b\r\n\r\nc\r\n.\r\n"}},
        {"empty file", "", 4096, {".\r\n"}},
        {"NUL and 8-bit bytes", std::string("a\0b\xe9\n", 5), 4096, {std::string("a\0b\xe9\r\n.\r\n", 9)}},
        {"line longer than max", ".abcdef.gh\n", 8, {"..abcdef", ".gh\r\n.\r\n"}},
        {"long line at the end", "abcdefg", 8, {"abcdefg", "\r\n.\r\n"}},
        {"end line spills", "abcd\n", 8, {"abcd\r\n", ".\r\n"}},
        {"end line fits", "abc\n", 8, {"abc\r\n.\r\n"}},
        // A piece that fills the room ends mid-line; the next line's dot is stuffed all the same.
        {"lines across pieces", "ab\ncd\n.e\n", 6, {"ab\r\nc", "d\r\n..e", "\r\n.\r\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("posting_source.txt", c.bytes);
        CPostingFileSource source;
        ASSERT_TRUE(source.Open("posting_source.txt"));
        EXPECT_EQ(Pieces(source, c.max), c.pieces);
        EXPECT_FALSE(source.m_bFailed);
    }
}

TEST(PostingSource, NoFileNameGivesTheEndLineAlone)
{
    CPostingFileSource source;
    EXPECT_EQ(Pieces(source, 4096), std::vector<std::string>{".\r\n"});
}

TEST(PostingSource, OneMebibyteLineGoesOutInPieces)
{
    std::string line(1 << 20, 'x');
    WriteFile("posting_long.txt", "." + line);
    CPostingFileSource source;
    ASSERT_TRUE(source.Open("posting_long.txt"));
    std::string sent;
    for (const std::string& piece : Pieces(source, 4096))
        sent += piece;
    EXPECT_TRUE(sent == ".." + line + "\r\n.\r\n") << sent.size();
}

TEST(PostingSource, FilesThatCannotBeReadFailTheSource)
{
    CPostingFileSource missing;
    EXPECT_FALSE(missing.Open("posting_missing.txt"));
    EXPECT_TRUE(missing.m_bFailed);
    EXPECT_FALSE(missing.m_bMoreData);

    WriteFile("posting_fault.txt", "first\nsecond\n");
    CPostingFileSource faulty;
    ASSERT_TRUE(faulty.Open("posting_fault.txt"));
    FileFault_Arm(faultRead, 1, CFileException::hardIO);
    EXPECT_EQ(S(faulty.ReadChunk(4096)), "");
    FileFault_Clear();
    EXPECT_TRUE(faulty.m_bFailed);
    EXPECT_FALSE(faulty.m_bMoreData);
}
