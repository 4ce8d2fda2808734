// The reader's model of what the user follows: a CNewsgroup per group with a CArticleInfo
// per known article number, and the list of all groups. Read numbers of a group not yet
// checked against the server may stay intervals, so that a huge range costs nothing.
#pragma once
#include <map>

#include "platform/classlib/core/CList.h"
#include "platform/classlib/core/CObject.h"
#include "platform/classlib/core/CString.h"

class CArticleInfo : public CObject {
    DECLARE_DYNAMIC(CArticleInfo)
public:
    explicit CArticleInfo(long number = 0);
    CArticleInfo(const CArticleInfo& other);
    CArticleInfo& operator=(const CArticleInfo& other);

    BOOL IsLoaded() const { return !m_strMessageId.IsEmpty(); }

    BOOL m_bRead;
    BOOL m_bSelected;
    BOOL m_bDownloaded;
    long m_nNumber;
    long m_nLines;   // -1 when unknown
    CString m_strSubject;
    CString m_strFrom;
    CString m_strMessageId;
    CString m_strReferences;
    CString m_strDate;
    CString m_strFileName;
};

class CNewsgroup : public CObject {
    DECLARE_DYNAMIC(CNewsgroup)
public:
    explicit CNewsgroup(const CString& name = CString());
    ~CNewsgroup() override;

    CArticleInfo* FindArticle(long number) const;
    // An existing record gets the read flag; a new one is appended and indexed. A number
    // inside a read interval leaves the interval.
    CArticleInfo* AddArticle(long number, BOOL read);
    long FirstUnread(long n) const;
    long FirstRead(long n) const;
    long CountRun(long& start) const;
    long CountRead() const;
    // Records outside first..last go; read intervals become records inside first..last,
    // the highest kMaxMadeRecords of them.
    void PruneArticles(long first, long last);
    long RemoveAllArticles();
    CArticleInfo* FirstSelectedArticle() const;

    // Marks first..last read: as an interval while the group is unchecked, else as
    // records by PruneArticles' rule.
    void MarkRangeRead(long first, long last);
    BOOL HasRecords() const { return !m_index.empty() || !m_intervals.empty(); }
    int RecordCount() const { return static_cast<int>(m_index.size()); }
    int IntervalCount() const { return static_cast<int>(m_intervals.size()); }

    static constexpr long kMaxMadeRecords = 1000000;

    CString m_strName;
    CObList m_articles;   // CArticleInfo, owned, in order of creation
    unsigned long m_nLoadedTime;
    long m_nLast;
    long m_nFirst;
    long m_nUnread;       // -1 when unknown
    BOOL m_bSelected;
    BOOL m_bDownload;
    BOOL m_bChecked;

private:
    std::map<long, CArticleInfo*> m_index;
    std::map<long, long> m_intervals;   // read numbers without records: first -> last

    bool InInterval(long n, long* end = nullptr) const;
    void RemoveFromIntervals(long n);
    void AddInterval(long first, long last);
    void MakeRecordsFromIntervals(long first, long last);
    void DeleteRecord(CArticleInfo* record);
    CNewsgroup(const CNewsgroup&) = delete;
    CNewsgroup& operator=(const CNewsgroup&) = delete;
};

class CNewsgroupList : public CObject {
    DECLARE_DYNAMIC(CNewsgroupList)
public:
    CNewsgroupList() : m_groups(10) {}
    ~CNewsgroupList() override { RemoveAll(); }

    CNewsgroup* FindSelected() const;
    // Exact name, case-sensitive, and the same download flag.
    CNewsgroup* FindGroup(const char* name, BOOL download) const;
    void Add(CNewsgroup* group) { m_groups.AddTail(group); }
    void RemoveAll();   // destroys the groups
    int GetCount() const { return static_cast<int>(m_groups.GetCount()); }

    CObList m_groups;   // CNewsgroup, owned

private:
    CNewsgroupList(const CNewsgroupList&) = delete;
    CNewsgroupList& operator=(const CNewsgroupList&) = delete;
};
