// The download's walk over a group's records: which ones it fetches and how far the
// high-water mark moves for each way an article can end (stored, 423, a lost connection,
// a cancel) at each position, and the records that count as done already.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "news/DownloadRules.h"

namespace {

enum Outcome { kStored, k423, kLost, kCancel };

// The session's walk: each fetched record ends as outcomes says (stored unless named);
// a 423 leaves the group, and so do a lost connection and a cancel.
long Walk(CNewsgroup& group, long mark, Outcome outcome, long at, const std::set<long>& blocked,
          std::string& fetched)
{
    std::set<long> skipped;
    MarkDownloadedUpTo(group, mark);
    ArticleTest isBlocked = [&](const CArticleInfo& a) { return blocked.count(a.m_nNumber) > 0; };
    ArticleTest done = [&](const CArticleInfo& a) {
        return a.m_bDownloaded || a.m_bRead || isBlocked(a) || skipped.count(a.m_nNumber) > 0;
    };
    POSITION next = group.m_articles.GetHeadPosition(), markAt = next;
    mark = AdvanceHighWater(mark, group, markAt, done);
    while (CArticleInfo* record = NextDownloadRecord(group, next, isBlocked)) {
        fetched += std::to_string(record->m_nNumber) + " ";
        Outcome o = record->m_nNumber == at ? outcome : kStored;
        if (o == kStored)
            record->m_bDownloaded = TRUE;
        else if (o == k423)
            skipped.insert(record->m_nNumber);
        mark = AdvanceHighWater(mark, group, markAt, done);
        if (o != kStored)
            break;
    }
    return mark;
}

}  // namespace

TEST(DownloadRules, HighWaterMarkForOutcomesAndPositions)
{
    const struct {
        Outcome outcome;
        long at;
        long mark;
        const char* fetched;
    } cases[] = {
        {kStored, 0, 15, "11 12 13 14 15 "}, {k423, 11, 11, "11 "},       {k423, 13, 13, "11 12 13 "},
        {k423, 15, 15, "11 12 13 14 15 "},  {kLost, 11, 10, "11 "},       {kLost, 13, 12, "11 12 13 "},
        {kLost, 15, 14, "11 12 13 14 15 "}, {kCancel, 11, 10, "11 "},     {kCancel, 14, 13, "11 12 13 14 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.outcome) + " at " + std::to_string(c.at));
        CNewsgroup group("test.a");
        for (long n = 11; n <= 15; n++)
            group.AddArticle(n, FALSE);
        std::string fetched;
        EXPECT_EQ(Walk(group, 10, c.outcome, c.at, {}, fetched), c.mark);
        EXPECT_EQ(fetched, c.fetched);
    }
}

TEST(DownloadRules, ReadBlockedAndOldRecordsAreDone)
{
    CNewsgroup group("test.a");
    for (long n = 1; n <= 8; n++)
        group.AddArticle(n, n == 5);   // 5 read
    std::string fetched;
    // 1-3 below the old mark; 5 read, 6 blocked; a lost connection at 7.
    EXPECT_EQ(Walk(group, 3, kLost, 7, {6}, fetched), 6);
    EXPECT_EQ(fetched, "4 7 ");
    // A second run goes on where the first stopped.
    fetched.clear();
    EXPECT_EQ(Walk(group, 6, kStored, 0, {6}, fetched), 8);
    EXPECT_EQ(fetched, "7 8 ");
    // Nothing new: no fetch, the mark stays.
    fetched.clear();
    EXPECT_EQ(Walk(group, 8, kStored, 0, {}, fetched), 8);
    EXPECT_EQ(fetched, "");
}
