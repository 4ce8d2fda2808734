// Seeded random input through the parts network and file input reach: reply chunks
// through the data-line reader (cut anywhere, with the end line, dots, CR and long runs),
// reply words, and subscription lines read and written back. Checks only that nothing
// breaks and that a written line reads back to itself.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "news/NewsrcFile.h"
#include "news/NntpFraming.h"

namespace {

std::string RandomText(std::mt19937& rng, size_t max)
{
    static const std::string pieces[] = {".", "..", "\r", "\n", "\r\n", ".\r\n", " ", "211", "-", ",", "!", ":",
                                         "0", "9", "2147483648", "a.b", "\xff", std::string(1, '\0'), "x"};
    std::string text;
    size_t n = rng() % max;
    while (text.size() < n) {
        if (rng() % 4 == 0)
            text += static_cast<char>(rng() & 0xFF);
        else
            text += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
    }
    return text;
}

}  // namespace

TEST(FuzzNntpFraming, RandomRepliesAndLines)
{
    std::mt19937 rng(20240615);
    for (int round = 0; round < 3000; round++) {
        const std::string reply = RandomText(rng, 400);
        NntpDataLines reader;
        size_t total = 0;
        reader.onLine = [&](CString& line) {
            total += static_cast<size_t>(line.GetLength());
            NntpGroupReply r;
            NntpParseGroupReply(line, r);
            NntpParseListLine(line, r);
            NntpStatusCode(line);
            NntpClassify(line);
        };
        for (size_t at = 0; at < reply.size();) {
            size_t n = 1 + rng() % 40;
            if (n > reply.size() - at)
                n = reply.size() - at;
            reader.Feed(reply.data() + at, n);
            at += n;
        }
        EXPECT_LE(total, reply.size());

        const std::string line = RandomText(rng, 120);
        std::unique_ptr<CNewsgroup> group(ParseNewsrcLine(line));
        if (!group)
            continue;
        const std::string written = FormatNewsrcLine(*group);
        std::unique_ptr<CNewsgroup> again(ParseNewsrcLine(written));
        // A name that ends in ":" loses it on the next read, as the format has it; line ends
        // inside a "line" come only from this driver (the file reader splits there).
        const std::string name(group->m_strName, static_cast<size_t>(group->m_strName.GetLength()));
        if (again && name.find_first_of(std::string("\r\n\0", 3)) == std::string::npos && name.back() != ':')
            EXPECT_EQ(FormatNewsrcLine(*again), written) << "round " << round;
    }
}
