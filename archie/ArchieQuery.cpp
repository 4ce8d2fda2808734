// The query object: its request, its INI value and the history list.
#include "ArchieQuery.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Carries one search from form fields to request and back, and stores searches as lines of text.
// Run gets a fresh or reset request, ApplyToRequest copies the fields into it, and GetMatchCount
// later walks the links the run left there. ParseHistoryEntry and FormatHistoryEntry share the
// kTypes words, so a changed word stops older entries from being recognised. The history list owns
// the queries added to it, including those a newer search displaced.
IMPLEMENT_DYNAMIC(CArchieQuery, CObject)

namespace {

struct TypeWord {
    int type;
    const char* word;
    char code;
    char exactFirstCode;
};

const TypeWord kTypes[] = {
    {SEARCH_SUBSTRING, "SubNoCase", 'S', 's'},
    {SEARCH_SUBSTRING_CASE, "SubCase", 'C', 'c'},
    {SEARCH_EXACT, "Exact", '=', '='},
    {SEARCH_REGEX, "RegEx", 'R', 'r'},
};

const TypeWord& TypeOf(int type)
{
    for (const TypeWord& t : kTypes)
        if (t.type == type)
            return t;
    // An unknown type falls back to the first row, so callers get a valid reference without
    // checking.
    return kTypes[0];
}

const int16_t kDefaultMaximum = 15;

// A whole decimal number in the 16-bit signed range, else the default.
int16_t HistoryMaximum(const CString& field)
{
    const char* text = field;
    if (!*text)
        return kDefaultMaximum;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success; a value left by an earlier
    // call would reject a good number.
    errno = 0;
    long value = std::strtol(text, &end, 10);
    // "20" gives 20 and "-5" gives -5, while "20x" (text left at end), "x" (no digits) and "40000"
    // (out of range) give 15.
    if (errno || end == text || *end || value < -32768 || value > 32767)
        return kDefaultMaximum;
    return static_cast<int16_t>(value);
}

}  // namespace

char MatchCode(int searchType, int exactFirst)
{
    const TypeWord& t = TypeOf(searchType);
    // SEARCH_REGEX gives 'R', or 'r' with exact matches first; SEARCH_EXACT gives '=' either way.
    return exactFirst ? t.exactFirstCode : t.code;
}

CArchieQuery::CArchieQuery()
    : m_searchType(SEARCH_SUBSTRING), m_exactFirst(0), m_maxMatches(kDefaultMaximum), m_stopped(0), m_request(nullptr)
{
}

CArchieQuery::CArchieQuery(ARCHREQ* request) : CArchieQuery() { m_request = request; }

CArchieQuery::~CArchieQuery() { archreq_free(m_request); }

void CArchieQuery::ApplyToRequest()
{
    if (!m_request || !m_request->data)
        return;
    ARCHREQ_DATA* d = m_request->data;
    d->match_code = MatchCode(m_searchType, m_exactFirst);
    d->server = m_server;
    d->search_string = m_searchString;
    // The cast wraps a negative maximum modulo 65536: -1, which a history entry can hold, becomes
    // 65535.
    uint16_t limit = static_cast<uint16_t>(m_maxMatches);
    d->max_hits = limit;
    d->max_matches = limit;
    d->max_hits_per_match = limit;
}

int CArchieQuery::Run(QueryRunHost& host)
{
    if (!m_request) {
        m_request = archreq_alloc();
        if (!m_request)
            return -1;
    } else {
        archreq_reset(m_request);
    }
    void* window = host.OpenProgress(*this);
    host.StartNetwork();
    // Filled in after the reset and after the dialog opened, just before the wait that uses these
    // values.
    ApplyToRequest();
    archreq_wait_async(m_request, ARCHREQ_MOTD, window, WM_QUERYPROGRESS);
    host.StopNetwork();
    // A stopped run still returns 0, so a caller tells it from a finished one by m_stopped.
    m_stopped = host.CloseProgress() ? 1 : 0;
    return 0;
}

void CArchieQuery::Cancel() { archreq_cancel(m_request); }

int CArchieQuery::GetMatchCount() const
{
    int n = 0;
    if (m_request && m_request->data)
        for (const pf_link* l = m_request->data->results; l; l = l->next)
            n++;
    return n;
}

int CArchieQuery::ParseHistoryEntry(const char* text)
{
    CString rest = text ? text : "";
    CString fields[4];
    // Each turn cuts one field and stores it at once. "Exact,ExactFirst" sets the type and the
    // flag, then returns -1 at the missing comma with maximum, server and search string untouched.
    for (int i = 0; i < 4; i++) {
        int comma = rest.Find(',');
        if (comma < 0) {
            fields[i] = rest;
            rest.Empty();
        } else {
            fields[i] = rest.Left(comma);
            rest = rest.Mid(comma + 1);
        }
        switch (i) {
        case 0:
            m_searchType = SEARCH_SUBSTRING;
            for (const TypeWord& t : kTypes)
                if (fields[0].CompareNoCase(t.word) == 0)
                    m_searchType = t.type;
            break;
        case 1:
            m_exactFirst = fields[1].CompareNoCase("ExactFirst") == 0 ? 1 : 0;
            break;
        case 2:
            m_maxMatches = HistoryMaximum(fields[2]);
            break;
        case 3:
            m_server = fields[3];
            break;
        }
        if (comma < 0)
            return -1;
    }
    // Whatever follows the fourth comma is taken whole, so a search string "a,b" comes back
    // intact.
    m_searchString = rest;
    return 0;
}

void CArchieQuery::FormatHistoryEntry(CString& out) const
{
    // The search string goes last because it may hold commas. A default query gives
    // "SubNoCase,NoExactFirst,15,,".
    out.Format("%s,%s,%d,%s,%s", TypeOf(m_searchType).word, m_exactFirst ? "ExactFirst" : "NoExactFirst",
               static_cast<int>(m_maxMatches), static_cast<const char*>(m_server),
               static_cast<const char*>(m_searchString));
}

CQueryHistoryList::~CQueryHistoryList()
{
    while (!IsEmpty())
        delete static_cast<CArchieQuery*>(RemoveHead());
    while (!m_replaced.IsEmpty())
        delete static_cast<CArchieQuery*>(m_replaced.RemoveHead());
}

void CQueryHistoryList::AddQuery(CArchieQuery* query)
{
    if (!query || query->m_searchString.IsEmpty())
        return;
    for (POSITION pos = GetHeadPosition(); pos;) {
        // QueryAt moves pos on to the next entry, so the position of the one being looked at is
        // kept for RemoveAt.
        POSITION at = pos;
        CArchieQuery* old = QueryAt(pos);
        if (old->m_searchString == query->m_searchString) {
            RemoveAt(at);
            m_replaced.AddTail(old);
            break;
        }
    }
    AddHead(query);
}
