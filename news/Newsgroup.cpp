// Article records, groups and the group list; the read intervals of unchecked groups.
#include "Newsgroup.h"

#include "platform/classlib/core/CFile.h"

// Keeps the articles of a newsgroup and which numbers are read, and the list of groups. A number
// is held either as a record with its own read flag or inside an interval of read numbers; a
// number in neither counts as unread. The records belong to the group through m_articles, in order
// of insertion, while m_index finds the same records by number, so both must change together.
// Searches and counts combine records and intervals and rely on the two not overlapping.
IMPLEMENT_DYNAMIC(CArticleInfo, CObject)
IMPLEMENT_DYNAMIC(CNewsgroup, CObject)
IMPLEMENT_DYNAMIC(CNewsgroupList, CObject)

CArticleInfo::CArticleInfo(long number)
    : m_bRead(FALSE), m_bSelected(FALSE), m_bDownloaded(FALSE), m_nNumber(number), m_nLines(-1)
{
}

CArticleInfo::CArticleInfo(const CArticleInfo& other) : CObject() { *this = other; }

// The copy constructor also goes through here, so a new field must be added to this list or copies
// will lack it. The file name is copied, not the file, so both records then refer to the same one.
CArticleInfo& CArticleInfo::operator=(const CArticleInfo& other)
{
    m_bRead = other.m_bRead;
    m_bSelected = other.m_bSelected;
    m_bDownloaded = other.m_bDownloaded;
    m_nNumber = other.m_nNumber;
    m_nLines = other.m_nLines;
    m_strSubject = other.m_strSubject;
    m_strFrom = other.m_strFrom;
    m_strMessageId = other.m_strMessageId;
    m_strReferences = other.m_strReferences;
    m_strDate = other.m_strDate;
    m_strFileName = other.m_strFileName;
    return *this;
}

// -1 stands for a number not yet known. While m_nLast is -1, FirstUnread finds nothing for n from
// 0 up.
CNewsgroup::CNewsgroup(const CString& name)
    : m_strName(name), m_nLoadedTime(0), m_nLast(-1), m_nFirst(-1), m_nUnread(-1), m_bSelected(FALSE),
      m_bDownload(FALSE), m_bChecked(FALSE)
{
}

// Frees the records but leaves stored article files on disk, unlike RemoveAllArticles.
CNewsgroup::~CNewsgroup()
{
    POSITION pos = m_articles.GetHeadPosition();
    while (pos)
        delete static_cast<CArticleInfo*>(m_articles.GetNext(pos));
    m_articles.RemoveAll();
}

CArticleInfo* CNewsgroup::FindArticle(long number) const
{
    auto it = m_index.find(number);
    return it == m_index.end() ? nullptr : it->second;
}

bool CNewsgroup::InInterval(long n, long* end) const
{
    // The map goes from first to last number, both included. The interval before the first one
    // starting after n is the only one that can hold n: with 1-5 and 10-12, 11 leads to 10-12 and
    // is inside, 7 leads to 1-5 and is not.
    auto it = m_intervals.upper_bound(n);
    if (it == m_intervals.begin())
        return false;
    --it;
    if (n > it->second)
        return false;
    if (end)
        *end = it->second;
    return true;
}

void CNewsgroup::RemoveFromIntervals(long n)
{
    auto it = m_intervals.upper_bound(n);
    if (it == m_intervals.begin())
        return;
    --it;
    // Copied, because the erase below ends the iterator. Taking 5 out of 1-10 leaves 1-4 and 6-10;
    // taking 1 out leaves 2-10.
    long first = it->first, last = it->second;
    if (n > last)
        return;
    m_intervals.erase(it);
    if (first < n)
        m_intervals[first] = n - 1;
    if (n < last)
        m_intervals[n + 1] = last;
}

void CNewsgroup::AddInterval(long first, long last)
{
    // Merged with every interval it touches or overlaps.
    auto it = m_intervals.upper_bound(first);
    if (it != m_intervals.begin()) {
        auto before = std::prev(it);
        // first - 1 lets neighbours join: adding 6-7 to 1-5 gives 1-7.
        if (before->second >= first - 1) {
            first = before->first;
            if (before->second > last)
                last = before->second;
            it = m_intervals.erase(before);
        }
    }
    // Continuing that example, a following 8-9 is absorbed and gives 1-9, while 20-30 stays apart.
    // Subtracting from it->first avoids last + 1, which could overflow.
    while (it != m_intervals.end() && (it->first <= last || it->first - 1 == last)) {
        if (it->second > last)
            last = it->second;
        it = m_intervals.erase(it);
    }
    m_intervals[first] = last;
}

CArticleInfo* CNewsgroup::AddArticle(long number, BOOL read)
{
    CArticleInfo* record = FindArticle(number);
    if (record) {
        record->m_bRead = read;
        return record;
    }
    // The record now carries the read state; left in an interval too, the number would be counted
    // twice and would look read even with read FALSE.
    RemoveFromIntervals(number);
    record = new CArticleInfo(number);
    record->m_bRead = read;
    m_articles.AddTail(record);
    m_index[number] = record;
    return record;
}

long CNewsgroup::FirstUnread(long n) const
{
    long m = n;
    while (m <= m_nLast) {
        long end = 0;
        if (InInterval(m, &end)) {
            // Nothing up to m_nLast is left. Otherwise the search jumps past the whole interval
            // instead of testing its numbers one by one.
            if (end >= m_nLast)
                return -1;
            m = end + 1;
            continue;
        }
        CArticleInfo* record = FindArticle(m);
        if (!record || !record->m_bRead)
            return m;
        m++;
    }
    return -1;
}

long CNewsgroup::FirstRead(long n) const
{
    long best = -1;
    if (InInterval(n))
        return n;
    // n lies in no interval, so the next one starting at or after n holds the lowest candidate. A
    // read record below it wins: with 20-30, a read record 15 and n = 10, the answer is 15.
    auto iv = m_intervals.lower_bound(n);
    if (iv != m_intervals.end())
        best = iv->first;
    for (auto it = m_index.lower_bound(n); it != m_index.end(); ++it) {
        if (best >= 0 && it->first >= best)
            break;
        if (it->second->m_bRead)
            return it->first;
    }
    return best;
}

long CNewsgroup::CountRun(long& start) const
{
    // start is moved to the first read number, or to -1 when there is none. With 3-5 read, record
    // 6 read and nothing for 7, start 1 becomes 3 and the count is 4.
    start = FirstRead(start);
    if (start < 0)
        return 0;
    long count = 0;
    long m = start;
    for (;;) {
        long end = 0;
        if (InInterval(m, &end)) {
            count += end - m + 1;
            // Stops before end + 1 would overflow a 32-bit long.
            if (end == 0x7FFFFFFFL)
                break;
            m = end + 1;
            continue;
        }
        CArticleInfo* record = FindArticle(m);
        if (!record || !record->m_bRead)
            break;
        count++;
        if (m == 0x7FFFFFFFL)
            break;
        m++;
    }
    return count;
}

long CNewsgroup::CountRead() const
{
    long count = 0;
    for (const auto& entry : m_index)
        count += entry.second->m_bRead ? 1 : 0;
    for (const auto& iv : m_intervals)
        count += iv.second - iv.first + 1;
    return count;
}

void CNewsgroup::MakeRecordsFromIntervals(long first, long last)
{
    // From the top down, so that a huge range keeps its newest numbers.
    std::map<long, long> intervals;
    // AddArticle edits m_intervals, so the loop runs over a set taken out of it. What lies outside
    // first to last, or beyond kMaxMadeRecords, is not put back.
    intervals.swap(m_intervals);
    long made = 0;
    for (auto it = intervals.rbegin(); it != intervals.rend() && made < kMaxMadeRecords; ++it) {
        // Clips to the wanted range: 1-100 with 50 to 80 makes records 80 down to 50. Without
        // overlap lo exceeds hi and nothing is made.
        long lo = it->first > first ? it->first : first;
        long hi = it->second < last ? it->second : last;
        for (long n = hi; n >= lo && made < kMaxMadeRecords; n--) {
            AddArticle(n, TRUE);
            made++;
        }
    }
}

void CNewsgroup::PruneArticles(long first, long last)
{
    POSITION pos = m_articles.GetHeadPosition();
    while (pos) {
        // GetNext moves pos on, so the record's own position is saved for RemoveAt and pos stays
        // usable.
        POSITION at = pos;
        CArticleInfo* record = static_cast<CArticleInfo*>(m_articles.GetNext(pos));
        if (record->m_nNumber < first || record->m_nNumber > last) {
            m_articles.RemoveAt(at);
            // Must come before the delete, since the number is read from the record.
            m_index.erase(record->m_nNumber);
            delete record;
        }
    }
    // Leaves no intervals behind: read numbers in the range become records, within the limit.
    MakeRecordsFromIntervals(first, last);
}

void CNewsgroup::MarkRangeRead(long first, long last)
{
    // A negative start or a reversed range changes nothing.
    if (first < 0 || first > last)
        return;
    if (!m_bChecked) {
        // Numbers with records take the read flag; the rest stays one interval.
        for (auto it = m_index.lower_bound(first); it != m_index.end() && it->first <= last; ++it)
            it->second->m_bRead = TRUE;
        AddInterval(first, last);
        // Takes numbers with records out of the new interval again. Marking 1-10 with a record for
        // 5 leaves that record read and the intervals 1-4 and 6-10.
        for (auto it = m_index.lower_bound(first); it != m_index.end() && it->first <= last; ++it)
            RemoveFromIntervals(it->first);
        return;
    }
    std::map<long, long> keep;
    keep.swap(m_intervals);
    m_intervals[first] = last;
    // Limits new records to the known numbers: with 100 to 200 known, marking 50-150 makes 100 to
    // 150. A bound of -1 does not limit.
    MakeRecordsFromIntervals(m_nFirst > first ? m_nFirst : first, m_nLast >= 0 && m_nLast < last ? m_nLast : last);
    for (const auto& iv : keep)
        m_intervals.insert(iv);
}

// The answer counts the records removed, not the numbers in intervals. m_nFirst and m_nLast keep
// their values.
long CNewsgroup::RemoveAllArticles()
{
    long count = 0;
    POSITION pos = m_articles.GetHeadPosition();
    while (pos) {
        CArticleInfo* record = static_cast<CArticleInfo*>(m_articles.GetNext(pos));
        if (m_bDownload && !record->m_strFileName.IsEmpty()) {
            // A file that cannot be removed does not stop the loop; its record goes all the same.
            TRY { CFile::Remove(record->m_strFileName); }
            CATCH(CFileException, e) { (void)e; }
            END_CATCH
        }
        delete record;
        count++;
    }
    m_articles.RemoveAll();
    m_index.clear();
    m_intervals.clear();
    return count;
}

// First in list order, which need not be the lowest number.
CArticleInfo* CNewsgroup::FirstSelectedArticle() const
{
    POSITION pos = m_articles.GetHeadPosition();
    while (pos) {
        CArticleInfo* record = static_cast<CArticleInfo*>(m_articles.GetNext(pos));
        if (record->m_bSelected)
            return record;
    }
    return nullptr;
}

CNewsgroup* CNewsgroupList::FindSelected() const
{
    POSITION pos = m_groups.GetHeadPosition();
    while (pos) {
        CNewsgroup* group = static_cast<CNewsgroup*>(m_groups.GetNext(pos));
        if (group->m_bSelected)
            return group;
    }
    return nullptr;
}

CNewsgroup* CNewsgroupList::FindGroup(const char* name, BOOL download) const
{
    POSITION pos = m_groups.GetHeadPosition();
    while (pos) {
        CNewsgroup* group = static_cast<CNewsgroup*>(m_groups.GetNext(pos));
        // The same name can stand for a download group and an ordinary one, so the flag must match
        // too. Comparing with FALSE makes any nonzero value count as set.
        if (group->m_strName == name && (group->m_bDownload != FALSE) == (download != FALSE))
            return group;
    }
    return nullptr;
}

void CNewsgroupList::RemoveAll()
{
    POSITION pos = m_groups.GetHeadPosition();
    // The group's destructor frees its records, so pointers obtained from FindGroup or
    // FindSelected are invalid afterwards.
    while (pos)
        delete static_cast<CNewsgroup*>(m_groups.GetNext(pos));
    m_groups.RemoveAll();
}
