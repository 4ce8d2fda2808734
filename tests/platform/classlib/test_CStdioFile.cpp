// CStdioFile: the library's text mode on reading and writing, ReadString's limits, and
// positions that can be kept and sought back to.
#include "platform/classlib/core/CStdioFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FileBytes.h"

namespace {

// One expected ReadString result. The position counts bytes in the file, not characters delivered:
// "a\r\n" reads as two characters but moves it by 3.
struct Piece {
    std::string text;   // what ReadString gives (up to its NUL)
    DWORD position;     // GetPosition afterwards
};

// A file's bytes and the pieces they must be read back as, in order. max is the whole buffer size
// including the NUL, so a piece has at most max - 1 characters.
struct ReadCase {
    const char* name;
    std::string bytes;
    UINT flags;
    UINT max;
    std::vector<Piece> pieces;
};

std::string Path(const std::string& name) { return "stdio_" + name + ".txt"; }

}  // namespace

TEST(CStdioFile, ReadStringTranslatesLineEndsAndHonoursItsLimit)
{
    const UINT text = CFile::modeRead;
    const UINT binary = CFile::modeRead | CFile::typeBinary;
    // In text mode just the one CR directly before an LF is dropped, so CR CR LF keeps its first
    // CR and a lone CR stays. In "split" a max of 4 gives "abc" and "def", then the CR LF as a
    // piece of its own that ends at 8. Ctrl-Z is ordinary data and does not end the file.
    const ReadCase cases[] = {
        {"crlf", "a\r\nbc\r\n", text, 80, {{"a\n", 3}, {"bc\n", 7}}},
        {"lf", "a\nbc\n", text, 80, {{"a\n", 2}, {"bc\n", 5}}},
        {"crcrlf", "a\r\r\nb\r\r\n", text, 80, {{"a\r\n", 4}, {"b\r\n", 8}}},
        {"lonecr", "a\rb\r", text, 80, {{"a\rb\r", 4}}},
        {"crthenlf", "a\r\r\n\r", text, 80, {{"a\r\n", 4}, {"\r", 5}}},
        {"nofinal", "one\r\ntwo", text, 80, {{"one\n", 5}, {"two", 8}}},
        {"empty", "", text, 80, {}},
        {"blanklines", "\r\n\n\r\n", text, 80, {{"\n", 2}, {"\n", 3}, {"\n", 5}}},
        {"split", "abcdef\r\ng", text, 4, {{"abc", 3}, {"def", 6}, {"\n", 8}, {"g", 9}}},
        {"splitatcrlf", "ab\r\ncd", text, 3, {{"ab", 2}, {"\n", 4}, {"cd", 6}}},
        {"maxtwo", "ab\n", text, 2, {{"a", 1}, {"b", 2}, {"\n", 3}}},
        {"ctrlz", "a\x1a" "b\r\n\x1a", text, 80, {{"a\x1a" "b\n", 5}, {"\x1a", 6}}},
        {"binary", "a\r\nb\r", binary, 80, {{"a\r\n", 3}, {"b\r", 5}}},
    };
    for (const ReadCase& c : cases) {
        WriteBytes(Path(c.name), c.bytes);
        CStdioFile f;
        ASSERT_TRUE(f.Open(Path(c.name).c_str(), c.flags)) << c.name;
        EXPECT_EQ(!(c.flags & CFile::typeBinary), bool(f.IsTextMode())) << c.name;
        // The buffer is exactly as long as the limit passed in, and the fill of '?' keeps leftover
        // zeros from standing in for the terminator.
        std::vector<char> buf(c.max, '?');
        for (size_t i = 0; i < c.pieces.size(); i++) {
            char* got = f.ReadString(buf.data(), c.max);
            ASSERT_EQ(buf.data(), got) << c.name << " piece " << i;
            EXPECT_EQ(c.pieces[i].text, std::string(got)) << c.name << " piece " << i;
            EXPECT_EQ(c.pieces[i].position, f.GetPosition()) << c.name << " piece " << i;
        }
        EXPECT_EQ(nullptr, f.ReadString(buf.data(), c.max)) << c.name << " at the end";
        // The end must hold: a second call gives null too.
        EXPECT_EQ(nullptr, f.ReadString(buf.data(), c.max)) << c.name << " again at the end";
        f.Close();
    }
}

TEST(CStdioFile, CrLfAcrossTheReadBufferIsStillOneLineEnd)
{
    // Put the CR LF at every place around the 4096-byte buffer boundary.
    for (size_t before = 4090; before <= 4100; before++) {
        // The CR lands at offset before. With 4095 it is the last byte of the first 4096 and the
        // LF is the first byte of the next block.
        std::string bytes(before, 'x');
        bytes += "\r\nz";
        WriteBytes(Path("boundary"), bytes);
        CStdioFile f(Path("boundary").c_str(), CFile::modeRead);
        std::vector<char> buf(8192);
        ASSERT_NE(nullptr, f.ReadString(buf.data(), 8192));
        // All the x's and one LF; the position checked below moves by 2 because it counts the
        // dropped CR as well.
        EXPECT_EQ(before + 1, strlen(buf.data())) << before;
        EXPECT_EQ('\n', buf[before]) << before;
        EXPECT_EQ(before + 2, f.GetPosition()) << before;
        ASSERT_NE(nullptr, f.ReadString(buf.data(), 8192));
        EXPECT_STREQ("z", buf.data());
    }
}

TEST(CStdioFile, ZeroBytesAndLongLinesAreData)
{
    // The length is given because the literal holds a zero byte, where a plain conversion would
    // stop after "a".
    WriteBytes(Path("nul"), std::string("a\0b\r\nc", 6));
    CStdioFile f(Path("nul").c_str(), CFile::modeRead);
    char block[16];
    // Six bytes in the file, five delivered: Read drops the CR before the LF just as ReadString
    // does.
    EXPECT_EQ(5u, f.Read(block, sizeof block));
    EXPECT_EQ(std::string("a\0b\nc", 5), std::string(block, 5));
    f.Close();

    std::string line(1 << 20, 'q');
    WriteBytes(Path("long"), line + "\r\nend");
    CStdioFile g(Path("long").c_str(), CFile::modeRead);
    // The spare 16 bytes leave room for the LF and the NUL after the 1,048,576 characters.
    std::vector<char> buf((1 << 20) + 16);
    ASSERT_NE(nullptr, g.ReadString(buf.data(), static_cast<UINT>(buf.size())));
    EXPECT_EQ((1u << 20) + 1, strlen(buf.data()));
    ASSERT_NE(nullptr, g.ReadString(buf.data(), static_cast<UINT>(buf.size())));
    EXPECT_STREQ("end", buf.data());
    g.SeekToBegin();
    size_t total = 0;
    char piece[1000];
    while (g.ReadString(piece, sizeof piece))
        total += strlen(piece);
    // Read in pieces of up to 999 characters, the sum is still the line, its LF and the three of
    // "end".
    EXPECT_EQ((1u << 20) + 1 + 3, total);
}

TEST(CStdioFile, ReadStringWithNoRoomReadsNothing)
{
    WriteBytes(Path("room"), "abc\n");
    CStdioFile f(Path("room").c_str(), CFile::modeRead);
    char buf[4] = {'x', 'x', 'x', 'x'};
    // A limit of 0 leaves the buffer untouched, while a limit of 1 has room for the NUL alone.
    // Both return null and leave the position at 0, so the next read still starts at "abc".
    EXPECT_EQ(nullptr, f.ReadString(buf, 0));
    EXPECT_EQ('x', buf[0]);
    EXPECT_EQ(nullptr, f.ReadString(buf, 1));
    EXPECT_EQ('\0', buf[0]);
    EXPECT_EQ(nullptr, f.ReadString(nullptr, 10));
    EXPECT_EQ(0u, f.GetPosition());
    EXPECT_STREQ("abc", f.ReadString(buf, 4));
}

TEST(CStdioFile, WritingTextAddsCrBeforeEveryLf)
{
    {
        CStdioFile f(Path("written").c_str(), CFile::modeCreate | CFile::modeWrite);
        f.WriteString("one\n");
        f.WriteString("two\r\n");   // CR CR LF, as the C runtime writes it
        f.WriteString("lone\rcr");
        // 5 + 6 + 7 bytes: each of the first two strings grows by one CR, and the lone CR in the
        // third adds nothing.
        EXPECT_EQ(18u, f.GetPosition());
        f.Write("\n\x1a", 2);
    }   // the destructor writes what is pending
    EXPECT_EQ(std::string("one\r\ntwo\r\r\nlone\rcr\r\n\x1a"), ReadBytes(Path("written")));

    // modeCreate empties the file written above, and typeBinary then stores the 5 bytes unchanged.
    CStdioFile b(Path("written").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    b.WriteString("a\nb\r\n");
    EXPECT_EQ(5u, b.GetLength());
    b.Close();
    EXPECT_EQ("a\nb\r\n", ReadBytes(Path("written")));
}

TEST(CStdioFile, KeptPositionsCanBeSoughtBackTo)
{
    // The lines start at 0, 7 and 15, and the file is 22 bytes long.
    WriteBytes(Path("seek"), "first\r\nsecond\r\nthird\r\n");
    CStdioFile f(Path("seek").c_str(), CFile::modeRead);
    char buf[32];
    f.ReadString(buf, sizeof buf);
    DWORD kept = f.GetPosition();
    EXPECT_EQ(7u, kept);
    f.ReadString(buf, sizeof buf);
    f.ReadString(buf, sizeof buf);
    EXPECT_STREQ("third\n", buf);
    EXPECT_EQ(7, f.Seek(static_cast<LONG>(kept), CFile::begin));
    EXPECT_STREQ("second\n", f.ReadString(buf, sizeof buf));
    // Reading "second" ended at 15, so 6 back is 9, the "c" in that word. The offset counts file
    // bytes, the CR among them.
    EXPECT_EQ(9, f.Seek(-6, CFile::current));
    EXPECT_STREQ("cond\n", f.ReadString(buf, sizeof buf));
    EXPECT_EQ(22u, f.GetLength());

    // Past the end: nothing to read, and no crash.
    EXPECT_EQ(1000, f.Seek(1000, CFile::begin));
    EXPECT_EQ(nullptr, f.ReadString(buf, sizeof buf));
    EXPECT_EQ(0u, f.Read(buf, sizeof buf));
    bool threw = false;
    try {
        // The position is still 1000, so this would land at -4000, before the start of the file.
        f.Seek(-5000, CFile::current);
    } catch (CFileException* e) {
        threw = true;
        EXPECT_EQ(CFileException::badSeek, e->m_cause);
        // The exception is caught by pointer, so the handler has to release it with Delete.
        e->Delete();
    }
    EXPECT_TRUE(threw);
}

TEST(CStdioFile, ReadingAndWritingOneFileKeepsThePlace)
{
    WriteBytes(Path("rw"), "line1\r\nline2\r\n");
    CStdioFile f(Path("rw").c_str(), CFile::modeReadWrite);
    char buf[32];
    f.ReadString(buf, sizeof buf);
    // The text must land at byte 7, where the reader stopped, even if more of the file was already
    // buffered. With its CR added it takes 7 bytes, exactly covering the old second line.
    f.WriteString("LINE2\n");   // overwrites from where reading stopped
    f.SeekToBegin();
    f.ReadString(buf, sizeof buf);
    EXPECT_STREQ("line1\n", buf);
    f.ReadString(buf, sizeof buf);
    EXPECT_STREQ("LINE2\n", buf);
    // Both are 14: the overwrite did not lengthen the file, and two lines have been read.
    EXPECT_EQ(f.GetLength(), f.GetPosition());
    f.Seek(3000, CFile::begin);
    f.Write("!", 1);   // past the end: the gap is filled with zero bytes
    f.Close();
    std::string bytes = ReadBytes(Path("rw"));
    // One byte written at offset 3000 makes the size 3001.
    ASSERT_EQ(3001u, bytes.size());
    EXPECT_EQ('\0', bytes[2000]);
    EXPECT_EQ('!', bytes[3000]);
}
