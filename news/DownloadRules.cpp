// The download's record choice and high-water rule.
#include "DownloadRules.h"

// Chooses the records a download fetches and moves its high-water mark, walking the group's record
// list in list order. The caller keeps each position, so a call resumes where the last one
// stopped.
void MarkDownloadedUpTo(CNewsgroup& group, long mark)
{
    for (POSITION pos = group.m_articles.GetHeadPosition(); pos;) {
        CArticleInfo* record = static_cast<CArticleInfo*>(group.m_articles.GetNext(pos));
        if (record->m_nNumber <= mark)
            record->m_bDownloaded = TRUE;
    }
}

CArticleInfo* NextDownloadRecord(const CNewsgroup& group, POSITION& pos, const ArticleTest& blocked)
{
    while (pos) {
        CArticleInfo* record = static_cast<CArticleInfo*>(group.m_articles.GetNext(pos));
        // An empty blocked test blocks nothing; it is checked first because calling an empty
        // std::function throws.
        if (!record->m_bDownloaded && !record->m_bRead && !(blocked && blocked(*record)))
            return record;
    }
    return nullptr;
}

long AdvanceHighWater(long mark, const CNewsgroup& group, POSITION& pos, const ArticleTest& done)
{
    while (pos) {
        // GetAt does not move pos, so a record that is not done is tested again by the next call.
        // With mark 10 and records 11 done, 12 not and 13 done, the mark stops at 11.
        const CArticleInfo* record = static_cast<const CArticleInfo*>(group.m_articles.GetAt(pos));
        if (!done(*record))
            break;
        if (record->m_nNumber > mark)
            mark = record->m_nNumber;
        group.m_articles.GetNext(pos);
    }
    return mark;
}
