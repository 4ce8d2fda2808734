// History sections through the profile calls.
#include "SearchHistory.h"

#include <cstring>
#include <vector>

#include "platform/profile/PrivateProfile.h"

// Moves two lists, past queries and known servers, between memory and numbered keys in one INI
// section each. Both loads run through ReadHistory, which finds the keys and hands every value to
// the caller's lambda; both saves delete their section and number from 1 again. Stored queries
// feed the server list too, so the order of the loads sets the order of the servers.
const char* const kDefaultServers[7] = {
    "prospero.isi.edu", "archie.icm.edu.pl", "archie.sura.net", "archie.unl.edu",
    "archie.rutgers.edu", "archie.funet.fi", "archie.au",
};

namespace {

const unsigned kKeyBlock = 4096;       // key names of one section
const unsigned kValueSize = 4096;      // one value

CString SectionOf(const char* name) { return CString(name) + "History"; }

CString KeyOf(const char* name, int number)
{
    // Number 3 of Query gives Query03, and 100 gives Query100.
    CString key;
    key.Format("%s%02d", name, number);
    return key;
}

// Each value of the section in the file's key order; the number of keys.
template <class Each>
int ReadHistory(const char* name, const char* file, Each each)
{
    CString section = SectionOf(name);
    std::vector<char> keys(kKeyBlock, '\0');
    // A null key asks for the key names, each ended by a NUL, with an empty one after the last.
    // The size is two short of the zero-filled block, so the loop below meets that empty name even
    // when the list is cut off.
    Profile_GetString(section, nullptr, "", keys.data(), kKeyBlock - 2, file);
    std::vector<char> value(kValueSize, '\0');
    int n = 0;
    for (const char* key = keys.data(); *key; key += std::strlen(key) + 1) {
        Profile_GetString(section, key, "", value.data(), kValueSize, file);
        each(value.data());
        n++;
    }
    return n;
}

}  // namespace

void AddUniqueString(const CString& text, CStringList& list)
{
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (list.GetNext(pos) == text)
            return;
    list.AddTail(text);
}

int LoadQueryHistory(CQueryHistoryList& queries, CStringList& servers, const char* file)
{
    return ReadHistory("Query", file, [&](const char* value) {
        CArchieQuery* query = new CArchieQuery;
        query->ParseHistoryEntry(value);
        queries.AddTail(query);
        AddUniqueString(query->m_server, servers);
    });
}

int LoadServerHistory(CStringList& servers, const char* file)
{
    return ReadHistory("Server", file, [&](const char* value) { AddUniqueString(value, servers); });
}

void SaveQueryHistory(const CQueryHistoryList& queries, int limit, const char* file)
{
    CString section = SectionOf("Query");
    // Without this a shorter list would leave old keys behind: after 13 keys, saving 5 would keep
    // Query06 to Query13.
    Profile_WriteString(section, nullptr, nullptr, file);
    int number = 0;
    for (POSITION pos = queries.GetHeadPosition(); pos;) {
        CString value;
        queries.QueryAt(pos)->FormatHistoryEntry(value);
        Profile_WriteString(section, KeyOf("Query", ++number), value, file);
        // The test follows the write, so a limit of 12 stops only once Query13 is stored.
        if (number > limit)
            break;
    }
}

void SaveServerHistory(const CStringList& servers, int limit, const char* file)
{
    CString section = SectionOf("Server");
    Profile_WriteString(section, nullptr, nullptr, file);
    int number = 0;
    for (POSITION pos = servers.GetHeadPosition(); pos;) {
        const CString& name = servers.GetNext(pos);
        if (!name.IsEmpty())
            Profile_WriteString(section, KeyOf("Server", ++number), name, file);
        if (number > limit)
            break;
    }
}

void AddDefaultServers(CStringList& servers)
{
    for (const char* host : kDefaultServers)
        servers.AddTail(host);
}
