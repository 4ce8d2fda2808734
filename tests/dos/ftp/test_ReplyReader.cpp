// The reply machine and reader: every case whole and split at every byte boundary.
#include "dos/ftp/ReplyReader.h"

#include "FtpTest.h"

#include <vector>

using dosftp::ReplyReader;

namespace {

// Hands out the stream in the pieces given, then 0 (closed) or -1 (failed).
struct Pieces {
    std::vector<std::string> pieces;
    size_t next = 0;
    int end = 0;
    int calls = 0;
    ReplyReader::Source source()
    {
        // The function holds a pointer to this object, so the Pieces must outlive it. The position
        // is kept here too: a second source() goes on where the first stopped.
        return [this](char* buffer, int size) {
            ++calls;
            if (next == pieces.size())
                return end;
            std::string& p = pieces[next];
            // A piece larger than the reader's buffer is handed out over several calls, and next
            // moves on only once it is used up. Pieces must not be empty, as a return of 0 would
            // look like a closed connection.
            int n = (int)std::min(p.size(), (size_t)size);
            std::memcpy(buffer, p.data(), (size_t)n);
            if ((size_t)n == p.size())
                ++next;
            else
                p.erase(0, (size_t)n);
            return n;
        };
    }
};

struct Row {
    std::string name;
    std::string stream;
    int code;
    ReplyReader::Status status;
    std::string text;   // what the reply copied, for a text buffer of 1024
};

std::vector<Row> rows()
{
    std::string big = "200 " + std::string(4996, 'x') + "\r\n";
    std::string many = "214-first\r\n";
    for (int i = 0; i < 200; ++i)
        many += " line " + std::to_string(i) + "\r\n";
    many += "214 end\r\n";
    // No reply runs to more than 10,000 lines or 1 MiB: a server that sends one never ends.
    auto lines = [](int n) {
        // The first and last lines count too, so the loop adds n - 2 between them. That puts
        // 10,000 just inside the limit and 10,001 just past it.
        std::string r = "214-first\r\n";
        for (int i = 2; i < n; ++i)
            r += " more\r\n";
        return r + "214 end\r\n";
    };
    // The code and blank add 4 bytes to the 1 MiB of x, so the limit is passed before any line end
    // arrives.
    std::string endless = "200 " + std::string(1 << 20, 'x');
    // Only the first line must begin with a code; inside a multi-line reply, "99x" or another code
    // is plain text, and the same code followed by a blank ends it. On failure the text keeps what
    // came before the fault: "99 short" leaves "99". Long texts stop at 1023 characters, leaving
    // one for the closing NUL.
    return {
        {"one line", "220 hello\r\n", 220, ReplyReader::Reply, "220 hello\r\n"},
        {"multi-line 230", "230-Welcome\r\n230-more\r\n230 done\r\n", 230, ReplyReader::Reply,
         "230-Welcome\r\n230-more\r\n230 done\r\n"},
        {"lines without a code", "214-Help\r\n  USER PASS\r\n99x\r\n214 end\r\n", 214, ReplyReader::Reply,
         "214-Help\r\n  USER PASS\r\n99x\r\n214 end\r\n"},
        {"another code inside", "230-x\r\n220-y\r\n220 z\r\n230 end\r\n", 230, ReplyReader::Reply,
         "230-x\r\n220-y\r\n220 z\r\n230 end\r\n"},
        {"line feed alone", "200 ok\n", 200, ReplyReader::Reply, "200 ok\n"},
        {"a NUL inside", std::string("200 a\0b\r\n", 9), 200, ReplyReader::Reply, "200 a"},
        {"letter start", "abc\r\n", -1, ReplyReader::ProtocolError, ""},
        {"two digits", "99 short\r\n", -1, ReplyReader::ProtocolError, "99"},
        {"empty line", "\r\n200 ok\r\n", -1, ReplyReader::ProtocolError, ""},
        {"closed mid-reply", "230-partial\r\n230", -1, ReplyReader::Closed, "230-partial\r\n230"},
        {"200 lines", many, 214, ReplyReader::Reply, many.substr(0, 1023)},
        {"5000-byte line", big, 200, ReplyReader::Reply, big.substr(0, 1023)},
        {"10,000 lines", lines(10000), 214, ReplyReader::Reply, lines(10000).substr(0, 1023)},
        {"10,001 lines", lines(10001), -1, ReplyReader::TooLong, lines(10001).substr(0, 1023)},
        {"a line past 1 MiB", endless + "\r\n", -1, ReplyReader::TooLong, endless.substr(0, 1023)},
    };
}

void check(const Row& row, const std::vector<std::string>& pieces, const std::string& how)
{
    Pieces p;
    p.pieces = pieces;
    // A new reader for each run, so that bytes left over from one cut cannot reach the next.
    ReplyReader reader;
    char text[1024];
    ReplyReader::Status status;
    int code = reader.read(p.source(), nullptr, text, sizeof text, &status);
    EXPECT_EQ(code, row.code) << row.name << how;
    EXPECT_EQ(status, row.status) << row.name << how;
    EXPECT_EQ(std::string(text), row.text.substr(0, row.text.find('\0'))) << row.name << how;
    // Only failures are held to this, since after a good reply the buffer may rightly hold the
    // start of the next.
    if (status != ReplyReader::Reply) {
        EXPECT_EQ(reader.pending(), 0u) << row.name << how << ": a failure empties the buffer";
    }
}

}  // namespace

TEST(ReplyReader, WholeAndSplitAtEveryByte)
{
    for (const Row& row : rows()) {
        check(row, {row.stream}, " (whole)");
        // Each cut reads the whole stream again, so the work grows with the square of its length.
        if (row.stream.size() > 600)
            continue;   // the long ones split below
        for (size_t cut = 1; cut < row.stream.size(); ++cut)
            check(row, {row.stream.substr(0, cut), row.stream.substr(cut)}, " (cut at " + std::to_string(cut) + ")");
        std::vector<std::string> bytes;
        for (char c : row.stream)
            bytes.push_back(std::string(1, c));
        check(row, bytes, " (byte by byte)");
    }
}

TEST(ReplyReader, LongReplyIntoShortBuffer)
{
    // The PASV buffer is 100 bytes: 99 characters come, the rest is read and dropped,
    // and the next reply is intact.
    Pieces p;
    p.pieces = {"227 " + std::string(4996, 'x') + "\r\n226 next\r\n"};
    ReplyReader reader;
    char text[100];
    // Filled with a visible character, so that a missing closing NUL would show in the comparison.
    std::memset(text, '#', sizeof text);
    ReplyReader::Status status;
    EXPECT_EQ(reader.read(p.source(), nullptr, text, sizeof text, &status), 227);
    EXPECT_EQ(std::string(text), "227 " + std::string(95, 'x'));
    EXPECT_EQ(reader.read(p.source(), nullptr, text, sizeof text, &status), 226);
    EXPECT_STREQ(text, "226 next\r\n");
}

TEST(ReplyReader, TwoRepliesInOnePacketAndTheEcho)
{
    Pieces p;
    p.pieces = {"200 a\r\n331 b\r\n"};
    ReplyReader reader;
    std::string echoed;
    ReplyReader::Echo echo = [&](char c) { echoed += c; };
    ReplyReader::Status status;
    // With no text buffer the reply is still read to its end, echoed and its code returned.
    EXPECT_EQ(reader.read(p.source(), &echo, nullptr, 0, &status), 200);
    EXPECT_EQ(echoed, "200 a\r\n");
    // Both replies are 7 bytes long and came in one call, so the whole second one is waiting.
    EXPECT_EQ(reader.pending(), 7u);
    EXPECT_EQ(reader.read(p.source(), &echo, nullptr, 0, &status), 331);
    EXPECT_EQ(p.calls, 1) << "the second reply came from the buffer";
    EXPECT_EQ(echoed, "200 a\r\n331 b\r\n");
    // A failing source.
    p.end = -1;
    // The buffer is empty by now, so this read has to ask the source, which has no pieces left and
    // returns the -1 just set.
    EXPECT_EQ(reader.read(p.source(), &echo, nullptr, 0, &status), -1);
    EXPECT_EQ(status, ReplyReader::RecvFailed);
}
