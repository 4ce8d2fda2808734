// Command kinds, status codes, the lines of a multi-line reply fed whole and cut at every
// offset, and the reply words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "news/NntpFraming.h"

namespace {

// Collects what an NntpDataLines reader reports, so a test can compare whole replies. Attach
// connects the reader's three callbacks to one Collected; Feed then takes chunks of any size, and
// the lines, the end of the reply and an overlong line arrive through those callbacks. The
// remaining tests call the stateless helpers that classify commands, read status codes and split
// reply words.
struct Collected {
    std::vector<std::string> lines;
    int ends = 0, tooLong = 0;
};

void Attach(NntpDataLines& reader, Collected& out)
{
    // The line is copied with its length, so a NUL inside it would survive. The callbacks hold out
    // by reference, so it must still exist at each Feed.
    reader.onLine = [&out](CString& line) { out.lines.emplace_back(line, static_cast<size_t>(line.GetLength())); };
    reader.onEnd = [&out] { out.ends++; };
    reader.onTooLong = [&out] { out.tooLong++; };
}

}  // namespace

TEST(NntpFraming, Classify)
{
    // The verb matches in any case, with or without a line end. A blank after POST is accepted,
    // but NEXT with an argument is no longer NEXT.
    const struct {
        const char* command;
        int kind;
    } cases[] = {
        {"ARTICLE 5\r\n", kNntpArticle}, {"article <a@b>\r\n", kNntpArticle}, {"BODY\r\n", kNntpBody},
        {"GROUP a.b\r\n", kNntpGroup},   {"HEAD 1\r\n", kNntpHead},           {"LAST\r\n", kNntpLast},
        {"list\r\n", kNntpList},         {"LX\r\n", kNntpNone},               {"NEXT\r\n", kNntpNext},
        {"next", kNntpNext},             {"NEXT 5\r\n", kNntpNone},           {"NEWGROUPS\r\n", kNntpNewGroups},
        {"NEWNEWS\r\n", kNntpNewNews},   {"NOOP\r\n", kNntpNone},             {"POST \r\n", kNntpPost},
        {"POST\r\n", kNntpPost},         {"QUIT\r\n", kNntpQuit},             {"STAT\r\n", kNntpStat},
        {"XHDR subject 1-10\r\n", kNntpXhdr}, {"", kNntpNone},                {"?\r\n", kNntpNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NntpClassify(c.command), c.kind) << '"' << c.command << '"';
}

TEST(NntpFraming, StatusCode)
{
    // The code needs three digits at the very start: a leading blank or a short line gives 0. A
    // fourth digit is not looked at, so "9999" gives 999.
    const struct {
        const char* line;
        int code;
    } cases[] = {
        {"200 hello\r\n", 200}, {"201", 201}, {"20", 0}, {"2x0 no", 0}, {"", 0}, {"411 no such group", 411},
        {" 200", 0},            {"9999", 999},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NntpStatusCode(c.line), c.code) << '"' << c.line << '"';
    EXPECT_TRUE(NntpIsGreeting(200));
    EXPECT_TRUE(NntpIsGreeting(201));
    EXPECT_FALSE(NntpIsGreeting(502));
}

TEST(NntpFraming, MultiLineStatuses)
{
    for (int code : {215, 220, 221, 222, 224, 225, 230, 231})
        EXPECT_TRUE(NntpIsMultiLineStatus(code)) << code;
    // 211 belongs here because a GROUP reply is one line; waiting for an end line after it would
    // never finish.
    for (int code : {0, 200, 201, 205, 211, 223, 240, 340, 411, 423, 430, 501})
        EXPECT_FALSE(NntpIsMultiLineStatus(code)) << code;
}

TEST(NntpFraming, SafeCommands)
{
    EXPECT_TRUE(NntpIsSafeCommand("GROUP a.b\r\n"));
    EXPECT_TRUE(NntpIsSafeCommand("POST \r\n"));
    EXPECT_FALSE(NntpIsSafeCommand("ARTICLE <a\r\nQUIT>\r\n"));
    EXPECT_FALSE(NntpIsSafeCommand("GROUP a\rb\r\n"));
    // The explicit length carries the NUL into the CString; built from the bare literal, it would
    // stop after "GROUP a".
    EXPECT_FALSE(NntpIsSafeCommand(CString("GROUP a\0b\r\n", 12)));
}

TEST(NntpFraming, ReplyCutAtEveryOffsetGivesTheSameLines)
{
    // One leading dot is removed from a data line, so "..dot led" becomes ".dot led". A bare LF
    // also ends a line, but just one CR before the LF is dropped, so "x" CR CR LF keeps a CR.
    const struct {
        std::string reply;
        std::vector<std::string> lines;
    } cases[] = {
        {"220 1 <a@b> article\r\nHead: x\r\n\r\n..dot led\r\n.\r\n", {"220 1 <a@b> article", "Head: x", "", ".dot led"}},
        {"215 list\r\n.\n\r\n..\r\n.\r\n", {"215 list", "", "", "."}},   // ".\n" ends nothing
        {"221 x\nbare LF\r\n.\r\n", {"221 x", "bare LF"}},
        {"221 x\r\r\nCR CR LF\r\n.\r\n", {"221 x\r", "CR CR LF"}},
        {"221 \xe4\xf6 8-bit\r\n.\r\n", {"221 \xe4\xf6 8-bit"}},
    };
    for (const auto& c : cases) {
        // The bounds include 0 and the full size, so an empty chunk comes first once and last
        // once. The cuts between also split CR from LF and the dot from its line end. A reader
        // keeps its unfinished line between calls, so each cut needs a new one.
        for (size_t cut = 0; cut <= c.reply.size(); cut++) {
            NntpDataLines reader;
            Collected got;
            Attach(reader, got);
            reader.Feed(c.reply.data(), cut);
            reader.Feed(c.reply.data() + cut, c.reply.size() - cut);
            EXPECT_EQ(got.lines, c.lines) << c.reply << " cut at " << cut;
            EXPECT_EQ(got.ends, 1) << c.reply << " cut at " << cut;
        }
    }
}

TEST(NntpFraming, EndInMidChunkDropsTheRest)
{
    NntpDataLines reader;
    Collected got;
    Attach(reader, got);
    const std::string chunk = "215 x\r\na 1 1\r\n.\r\nleft over\r\n.\r\n";
    reader.Feed(chunk.data(), chunk.size());
    // The first end line finishes the reply. "left over" must not show up as a line, nor the
    // second dot as another end.
    EXPECT_EQ(got.lines, (std::vector<std::string>{"215 x", "a 1 1"}));
    EXPECT_EQ(got.ends, 1);
    EXPECT_TRUE(reader.Partial().empty());
}

TEST(NntpFraming, LineOverTheLimitIsAnError)
{
    NntpDataLines reader;
    Collected got;
    Attach(reader, got);
    const std::string piece(64 * 1024, 'x');
    for (int i = 0; i < 32; i++)   // 2 MiB without a LF
        reader.Feed(piece.data(), piece.size());
    // 32 pieces of 64 KiB keep coming after the limit is passed, yet the error is reported once
    // and the buffered part stays within kMaxLine.
    EXPECT_EQ(got.tooLong, 1);
    EXPECT_TRUE(got.lines.empty());
    EXPECT_LE(reader.Partial().size(), NntpDataLines::kMaxLine);
}

TEST(NntpFraming, ReplyWords)
{
    NntpGroupReply r;
    ASSERT_TRUE(NntpParseGroupReply("211 40000 1 40000 big.group\r\n", r));
    EXPECT_EQ(r.count, 40000);
    EXPECT_EQ(r.first, 1);
    EXPECT_EQ(r.last, 40000);
    EXPECT_EQ(std::string(r.name), "big.group");
    EXPECT_FALSE(NntpParseGroupReply("411 no such group\r\n", r));
    // A LIST line gives the last number before the first, the reverse of the GROUP reply above.
    // The zeros in front do not make it octal: 0000000250 is 250, not 168.
    ASSERT_TRUE(NntpParseListLine("test.a 0000000250 0000000001 y", r));
    EXPECT_EQ(r.last, 250);
    EXPECT_EQ(r.first, 1);
    // Words are counted from 1, so the status code is word 1. A word that is not there comes back
    // empty.
    EXPECT_EQ(std::string(NntpWord("223 17 <x@y>\r\n", 2)), "17");
    EXPECT_EQ(std::string(NntpWord("223", 2)), "");
}
