// The subscription file's lines read and written back, the walks over records and read
// intervals, and the group check's pruning.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "news/NewsrcFile.h"

namespace {

// Checks the subscription file's parser and formatter together by sending lines through both, then
// works on CNewsgroup directly. A group holds read numbers as article records or as whole
// intervals, and the tests count both to show which form an operation left behind. Groups that are
// unchecked keep wide ranges as intervals; pruning and the checked flag turn them into records
// limited to the group's first and last numbers. The last test covers lookup in a list of groups.
std::string RoundTrip(const std::string& line)
{
    // The parser hands back a group the caller must delete, or null for a line that yields none;
    // the unique_ptr covers both.
    std::unique_ptr<CNewsgroup> group(ParseNewsrcLine(line));
    return group ? FormatNewsrcLine(*group) : "<skipped>";
}

}  // namespace

TEST(Newsrc, LinesReadAndWrittenBack)
{
    // A "!" skips the line wherever it stands, while a bad range only loses itself. In
    // "7,1-3,,2-5,x,9" the overlapping 1-3 and 2-5 merge into 1-5, 7 and 9 stay, and the empty
    // word and x mark nothing. Ranges that merely touch join too: 5-10 and 1-4 become 1-10. A
    // group without read numbers is written with "0".
    const struct {
        const char* line;
        const char* written;
    } cases[] = {
        {"a.b: 1-10,12", "a.b 1-10,12"},
        {"a.b", "a.b 0"},
        {"a.b!", "<skipped>"},
        {"a.b! 1-5", "<skipped>"},
        {"a.b 1-5!", "<skipped>"},
        {"", "<skipped>"},
        {": 1-5", "<skipped>"},
        {"  \t a.b 3,1-2 \r\n", "a.b 1-3"},
        {"a.b 5-5", "a.b 5"},
        {"a.b 10-5", "a.b 0"},     // malformed words mark nothing
        {"a.b -3", "a.b 0"},
        {"a.b 1-", "a.b 0"},
        {"a.b x-y", "a.b 0"},
        {"a.b 99999999999", "a.b 0"},
        {"a.b -", "a.b 0"},
        {"a.b ,,,", "a.b 0"},
        {"a.b 0", "a.b 0"},
        {"a.b 7,1-3,,2-5,x,9", "a.b 1-5,7,9"},
        {"g 1-2000000000", "g 1-2000000000"},
        {"g 1-2147483647", "g 1-2147483647"},
        {"g 5-10,1-4,100-200 extra words", "g 1-10,100-200"},
        {"Case.Kept: 1", "Case.Kept 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundTrip(c.line), c.written) << "line \"" << c.line << "\"";
}

TEST(Newsrc, LongLineIsOneGroup)
{
    std::string ranges;
    // Steps of two give odd numbers only, so no neighbours merge and the line must come back
    // exactly as it went in.
    for (int n = 1; ranges.size() < 10000; n += 2)
        ranges += std::to_string(n) + ",";
    // The formatter writes no comma at the end, so one left here would break the comparison.
    ranges.pop_back();
    std::string line = "long.group " + ranges;
    ASSERT_GE(line.size(), 10000u);
    EXPECT_EQ(RoundTrip(line), line);
}

TEST(Newsgroup, WalksOverRecordsAndIntervals)
{
    CNewsgroup g("g");
    ReadRanges("1-3,10-1000000000", g);   // unchecked: intervals
    g.AddArticle(5, TRUE);
    g.AddArticle(4, FALSE);
    g.AddArticle(500, FALSE);             // a hole in the big interval
    g.m_nLast = 2000000000;
    EXPECT_EQ(g.RecordCount(), 3);
    // 1-3 gives 3, the record for 5 gives 1, and 10 to 1000000000 gives 999999991, less the unread
    // record 500 inside it.
    EXPECT_EQ(g.CountRead(), 3 + 1 + (1000000000L - 10 + 1) - 1);
    const struct {
        long n, firstUnread, firstRead;
    } walks[] = {
        {0, 0, 1}, {1, 4, 1}, {4, 4, 5}, {5, 6, 5}, {6, 6, 10}, {10, 500, 10}, {500, 500, 501},
        {501, 1000000001, 501}, {1000000001, 1000000001, -1},
    };
    // Both walks may answer with the number they start from. From 10 the next unread is 500, the
    // record that overrides its interval; from 501 it is 1000000001, just past the interval and
    // still within m_nLast. No read number follows that one, hence -1.
    for (const auto& w : walks) {
        EXPECT_EQ(g.FirstUnread(w.n), w.firstUnread) << "FirstUnread(" << w.n << ")";
        EXPECT_EQ(g.FirstRead(w.n), w.firstRead) << "FirstRead(" << w.n << ")";
    }
    // CountRun moves start forward to the next read number and returns the length of the read run
    // from there. From 6 it skips the unread 6 to 9, stops at 10 and counts 10 to 499, which is
    // 490.
    long start = 4;
    EXPECT_EQ(g.CountRun(start), 1);
    EXPECT_EQ(start, 5);
    start = 6;
    EXPECT_EQ(g.CountRun(start), 490);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(FormatNewsrcLine(g), "g 1-3,5,10-499,501-1000000000");
    EXPECT_EQ(g.FindArticle(20), nullptr);   // inside an interval, but no record
    CArticleInfo* made = g.AddArticle(20, TRUE);
    EXPECT_EQ(g.FindArticle(20), made);
    EXPECT_EQ(FormatNewsrcLine(g), "g 1-3,5,10-499,501-1000000000");
    // With last lowered to 3 and 1-3 read, the walk has nothing left to find and must not run on
    // to 4.
    g.m_nLast = 3;
    EXPECT_EQ(g.FirstUnread(1), -1);          // nothing unread up to last

    CNewsgroup unread("u");
    unread.AddArticle(7, FALSE);
    EXPECT_EQ(FormatNewsrcLine(unread), "u ");   // records, none read: no ranges, no "0"
}

TEST(Newsgroup, PruneMakesRecordsOfTheReadNumbersInside)
{
    // The records column shows how many read numbers become records: 1-10 pruned to 4..8 leaves 5.
    // The last row allows two thousand million numbers, but only the newest 1000000 get records,
    // so the written range starts at 1999000001.
    const struct {
        const char* ranges;
        long first, last;
        long records;
        const char* written;
    } cases[] = {
        {"1-10", 4, 8, 5, "g 4-8"},
        {"1-3,7", 5, 20, 1, "g 7"},
        {"1-3", 5, 20, 0, "g 0"},
        {"1-2000000000", 1999999001, 2000000100, 1000, "g 1999999001-2000000000"},
        {"1-2000000000", 1, 2000000000, 1000000, "g 1999000001-2000000000"},
    };
    for (const auto& c : cases) {
        CNewsgroup g("g");
        ReadRanges(c.ranges, g);
        g.AddArticle(c.first - 1, TRUE);   // a record outside goes too
        g.PruneArticles(c.first, c.last);
        EXPECT_EQ(g.RecordCount(), c.records) << c.ranges << " in " << c.first << ".." << c.last;
        EXPECT_EQ(g.IntervalCount(), 0) << c.ranges;
        EXPECT_EQ(FormatNewsrcLine(g), c.written) << c.ranges << " in " << c.first << ".." << c.last;
    }
}

TEST(Newsgroup, RangeOnACheckedGroupMakesRecords)
{
    CNewsgroup g("g");
    // The flag decides how MarkRangeRead stores its range. Here 1-2000000000 is clipped to
    // 100..110 and stored as 11 records, with the unread 105 turned to read; without the clipping
    // this call would ask for two thousand million records.
    g.m_bChecked = TRUE;
    g.m_nFirst = 100;
    g.m_nLast = 110;
    g.AddArticle(105, FALSE);
    g.MarkRangeRead(1, 2000000000);
    EXPECT_EQ(g.IntervalCount(), 0);
    EXPECT_EQ(g.RecordCount(), 11);
    EXPECT_EQ(FormatNewsrcLine(g), "g 100-110");
}

TEST(Newsgroup, ListFindsByExactNameAndKind)
{
    CNewsgroupList list;
    CNewsgroup* server = new CNewsgroup("comp.x");
    CNewsgroup* local = new CNewsgroup("comp.x");
    // Both groups have the same name, so this flag alone tells them apart in FindGroup.
    local->m_bDownload = TRUE;
    list.Add(server);
    list.Add(local);
    EXPECT_EQ(list.FindGroup("comp.x", FALSE), server);
    EXPECT_EQ(list.FindGroup("comp.x", TRUE), local);
    EXPECT_EQ(list.FindGroup("Comp.X", FALSE), nullptr);
    EXPECT_EQ(list.FindSelected(), nullptr);
    local->m_bSelected = TRUE;
    EXPECT_EQ(list.FindSelected(), local);
}
