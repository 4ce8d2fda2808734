// CArchieQuery: one archie search (what the form holds, the request that runs it and the
// links of its last run), its value form in the INI file, and the history list that
// keeps the searches newest first.
#pragma once
#include <cstdint>

#include "archie/archreq.h"
#include "platform/classlib/core/ClassCore.h"

// The search-type buttons of the form.
enum {
    SEARCH_SUBSTRING = 11011,       // ignoring case
    SEARCH_SUBSTRING_CASE = 11012,
    SEARCH_EXACT = 11013,
    SEARCH_REGEX = 11014,
};

// The request's match code of a search type with or without exact matches first.
char MatchCode(int searchType, int exactFirst);

class CArchieQuery;

// What a run needs of the windows around it.
class QueryRunHost {
public:
    // Shows the progress dialog bound to the query; its window gets the progress posts
    // (null: none).
    virtual void* OpenProgress(CArchieQuery& query) = 0;
    // Destroys that dialog; 1 when its Stop was pressed.
    virtual int CloseProgress() = 0;
    // The run's own WinSock use around its wait.
    virtual void StartNetwork() = 0;
    virtual void StopNetwork() = 0;
    virtual ~QueryRunHost() = default;
};

class CArchieQuery : public CObject {
    DECLARE_DYNAMIC(CArchieQuery)
public:
    CArchieQuery();
    // A query over a request of the caller's (a directory listing); it frees it.
    explicit CArchieQuery(ARCHREQ* request);
    ~CArchieQuery() override;   // the request and the links it holds go with it
    CArchieQuery(const CArchieQuery&) = delete;
    CArchieQuery& operator=(const CArchieQuery&) = delete;

    // Match code, server, search string (into this query's strings, which must outlive
    // the run) and the three limits set to the maximum; the offset stays 0.
    void ApplyToRequest();
    // -1 when no request could be had; else 0, the outcome in the request.
    int Run(QueryRunHost& host);
    void Cancel();
    // Links of the last run's results; 0 without.
    int GetMatchCount() const;
    // The INI value: type word, exact-first word, maximum, server, search string, by
    // commas (the string takes the rest). -1 when a field was missing: the fields after
    // it keep their defaults.
    int ParseHistoryEntry(const char* text);
    void FormatHistoryEntry(CString& out) const;

    ARCHREQ* GetRequest() const { return m_request; }

    int m_searchType;
    int m_exactFirst;
    int16_t m_maxMatches;
    CString m_server;
    CString m_searchString;
    int m_stopped;   // 1 when Stop was pressed during the last run

private:
    ARCHREQ* m_request;
};

// The queries of this run, newest first, and those AddQuery took out of it: the result
// tree points into their links, so they live until the list does.
class CQueryHistoryList : public CObList {
public:
    CQueryHistoryList() = default;
    ~CQueryHistoryList() override;   // deletes every query it holds or took out
    CQueryHistoryList(const CQueryHistoryList&) = delete;
    CQueryHistoryList& operator=(const CQueryHistoryList&) = delete;

    // To the head, an older query with the same search string (compared exactly) taken
    // out; a query without a search string is not added (it stays the caller's).
    void AddQuery(CArchieQuery* query);
    CArchieQuery* QueryAt(POSITION& pos) const { return static_cast<CArchieQuery*>(GetNext(pos)); }

private:
    CObList m_replaced;
};
