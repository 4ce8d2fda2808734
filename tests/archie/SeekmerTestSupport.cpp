// The archie program's test stand-ins.
#include "SeekmerTestSupport.h"

#include <cstring>
#include <deque>

#include "archie/lib/pfs/pf_io.h"

pf_link* ReadLinks(const std::string& reply)
{
    static std::deque<std::string> kept;   // the reader's input outlives the call
    // A deque doesn't move its elements on push_back, so pointers into earlier replies stay valid.
    kept.push_back(reply);
    pf_input in;
    in_init_string(kept.back().c_str(), &in);
    pf_link* list = nullptr;
    const char* line = nullptr;
    const char* rest = nullptr;
    // Stops at the first line that is not a LINK, so in_link has to consume the ATTRIBUTE lines
    // after each link. The links read so far are returned.
    while (!in_eof(&in) && in_line(&in, &line, &rest) == 0 && line && std::strncmp(line, "LINK", 4) == 0) {
        pf_link* l = nullptr;
        if (in_link(&in, line, rest, 0, &l, nullptr) != 0 || !l)
            break;
        pf_list_append(list, l);
    }
    return list;
}

CArchieQuery* QueryWithResults(const char* search, const char* server, const std::string& reply)
{
    // The caller owns the query and deletes it.
    CArchieQuery* q = new CArchieQuery(archreq_alloc());
    q->m_searchString = search;
    q->m_server = server;
    q->GetRequest()->data->results = ReadLinks(reply);
    return q;
}

std::string Unquoted(const std::string& text)
{
    std::string s;
    for (char c : text)
        if (c != '\'')
            s += c;
    return s;
}

CResultNode* PlainLines::GetLineNode(int index) const
{
    return index >= 0 && index < GetLineCount() ? nodes[static_cast<size_t>(index)] : nullptr;
}

void PlainLines::InsertLine(int index, CResultNode* node)
{
    // An index out of range, such as -1, appends.
    if (index < 0 || index > GetLineCount())
        index = GetLineCount();
    nodes.insert(nodes.begin() + index, node);
}

void PlainLines::DeleteLine(int index)
{
    if (index >= 0 && index < GetLineCount())
        nodes.erase(nodes.begin() + index);
}

void PlainLines::SetLinesRedraw(bool on)
{
    if (!on)
        redrawOffs++;
}

std::string PlainLines::Names() const
{
    std::string s;
    for (CResultNode* n : nodes)
        s += (s.empty() ? "" : "|") + std::string(n->m_name);
    return s;
}

void* RecordingRunHost::OpenProgress(CArchieQuery& q)
{
    opened++;
    query = &q;
    // Only a non-null marker for the dialog; it must not be dereferenced.
    return reinterpret_cast<void*>(0x1234);
}

int RecordingRunHost::CloseProgress()
{
    closed++;
    query = nullptr;
    return stopFlag;
}
