// The history in the INI file: loading queries (and their servers) and servers in the
// file's order, saving with the limits (Query01..Query13, Server01..Server26, empty
// names unnumbered), strings twice and in other letter case, and hostile files.
#include <gtest/gtest.h>

#include <string>

#include "archie/SearchHistory.h"
#include "tests/suite/framework/MapProfile.h"

namespace {

// Puts INI text into an in-memory MapProfile, runs the history functions on it, and reads back
// either the lists they filled or the entries they wrote. Those functions get only the file name
// kIni, so the profile must be loaded under that name first. One load call can fill both lists,
// while each list is saved to its own section.
const char kIni[] = "Seekmer.INI";

std::string Keys(const MapProfile& ini, const char* section)
{
    std::string s;
    if (const MapProfile::Section* sec = ini.find(kIni, section))
        for (const auto& kv : sec->entries())
            s += (s.empty() ? "" : " ") + kv.first + "=" + kv.second;
    return s;
}

// An empty name in the middle shows as two bars in a row. One at the head leaves no trace, since a
// bar is added only once there is text.
std::string Names(const CStringList& list)
{
    std::string s;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        s += (s.empty() ? "" : "|") + std::string(list.GetNext(pos));
    return s;
}

}  // namespace

TEST(SearchHistory, LoadsInTheFilesOrder)
{
    MapProfile ini;
    // Query02 stands before Query01 so that the file's order and the numbers' order differ.
    // Everything after the fourth comma is the search string.
    ini.load(kIni, "[QueryHistory]\nQuery02=SubCase,ExactFirst,20,hostname,a,b\nQuery01=Exact,x,5,other,b\n"
                   "Odd=SubCase,ExactFirst,20\n[ServerHistory]\nServer01=third\nServer02=hostname\n");
    CQueryHistoryList queries;
    CStringList servers;
    EXPECT_EQ(LoadQueryHistory(queries, servers, kIni), 3);
    EXPECT_EQ(LoadServerHistory(servers, kIni), 2);
    ASSERT_EQ(queries.GetCount(), 3);
    // QueryAt moves pos on, so the calls below visit the queries in turn.
    POSITION pos = queries.GetHeadPosition();
    EXPECT_STREQ(queries.QueryAt(pos)->m_searchString, "a,b");
    EXPECT_STREQ(queries.QueryAt(pos)->m_searchString, "b");
    CArchieQuery* three = queries.QueryAt(pos);
    EXPECT_STREQ(three->m_searchString, "");
    EXPECT_EQ(three->m_maxMatches, 20);
    // The three-field query's empty server is in the list, and is not saved again.
    EXPECT_EQ(Names(servers), "hostname|other||third");
    SaveServerHistory(servers, SERVER_HISTORY_LIMIT, kIni);
    EXPECT_EQ(Keys(ini, "ServerHistory"), "Server01=hostname Server02=other Server03=third");
}

TEST(SearchHistory, SavesAtMostThirteenQueriesAndTwentySixServers)
{
    MapProfile ini;
    // Stale must be gone after the save: the section is replaced, not merged.
    ini.load(kIni, "[QueryHistory]\nStale=SubCase,ExactFirst,1,h,old\n");
    CQueryHistoryList queries;
    CStringList servers;
    for (int i = 1; i <= 30; i++) {
        CArchieQuery* q = new CArchieQuery;
        q->m_searchString.Format("s%d", i);
        queries.AddQuery(q);
        servers.AddTail("");   // empty names take no number
        CString name;
        name.Format("h%d", i);
        servers.AddTail(name);
    }
    SaveQueryHistory(queries, QUERY_HISTORY_LIMIT, kIni);
    SaveServerHistory(servers, SERVER_HISTORY_LIMIT, kIni);
    std::string keys = Keys(ini, "QueryHistory");
    EXPECT_EQ(keys.find("Stale"), std::string::npos);
    // AddQuery puts the newest query first, so the thirteen kept are s30 down to s18 (30 - 12).
    EXPECT_EQ(keys.find("Query01=SubNoCase,NoExactFirst,15,,s30 Query02="), 0u);
    EXPECT_NE(keys.find("Query13=SubNoCase,NoExactFirst,15,,s18"), std::string::npos);
    EXPECT_EQ(keys.find("Query14"), std::string::npos);
    std::string names = Keys(ini, "ServerHistory");
    EXPECT_EQ(names.find("Server01=h1 Server02=h2 "), 0u);
    // Servers were added at the tail, so the oldest are kept. The limit counts names written, not
    // list items: with the empty ones counted, 26 would end at h13.
    EXPECT_NE(names.find("Server26=h26"), std::string::npos);
    EXPECT_EQ(names.find("Server27"), std::string::npos);
    EXPECT_EQ(names.find("=h27"), std::string::npos);
}

TEST(SearchHistory, CommasInTheStringSurviveASaveAndALoad)
{
    MapProfile ini;
    {
        CQueryHistoryList queries;
        CArchieQuery* q = new CArchieQuery;
        q->m_searchType = SEARCH_REGEX;
        q->m_server = "archie.test";
        // The double and the trailing comma would be lost by a reader that splits on commas and
        // skips empty fields.
        q->m_searchString = "a,b,,c,";
        queries.AddQuery(q);
        SaveQueryHistory(queries, QUERY_HISTORY_LIMIT, kIni);
    }
    CQueryHistoryList queries;
    CStringList servers;
    ASSERT_EQ(LoadQueryHistory(queries, servers, kIni), 1);
    CArchieQuery* q = static_cast<CArchieQuery*>(queries.GetHead());
    EXPECT_STREQ(q->m_searchString, "a,b,,c,");
    EXPECT_EQ(q->m_searchType, SEARCH_REGEX);
    EXPECT_EQ(Names(servers), "archie.test");
}

TEST(SearchHistory, UniqueStringsAndDefaults)
{
    CStringList list;
    AddUniqueString("a", list);
    AddUniqueString("A", list);
    AddUniqueString("a", list);
    // Letter case counts in the comparison: A stays beside a, and only the second a is dropped.
    EXPECT_EQ(Names(list), "a|A");
    CStringList servers;
    AddDefaultServers(servers);
    EXPECT_EQ(servers.GetCount(), 7);
    EXPECT_STREQ(servers.GetHead(), kDefaultServers[0]);
}

TEST(SearchHistory, HostileFilesGiveDefaults)
{
    MapProfile ini;
    std::string text = "[QueryHistory]\nLong=SubCase,ExactFirst,20,h," + std::string(2000, 'x') + "\nBare=" +
                       std::string(2000, 'y') + "\n";
    for (int i = 0; i < 100; i++)
        text += "K" + std::to_string(i) + "=Exact,ExactFirst,3,h" + std::to_string(i) + ",s\n";
    text += "[ServerHistory]\nServer01=" + std::string(2000, 'z') + "\n";
    ini.load(kIni, text);
    CQueryHistoryList queries;
    CStringList servers;
    // Long, Bare and the 100 K entries: the limit of 13 applies to saving, not to loading.
    EXPECT_EQ(LoadQueryHistory(queries, servers, kIni), 102);
    EXPECT_EQ(LoadServerHistory(servers, kIni), 1);
    POSITION pos = queries.GetHeadPosition();
    EXPECT_EQ(queries.QueryAt(pos)->m_searchString.GetLength(), 2000);
    CArchieQuery* bare = queries.QueryAt(pos);
    EXPECT_EQ(bare->m_searchType, SEARCH_SUBSTRING);
    EXPECT_STREQ(bare->m_searchString, "");
    // h, Bare's empty server, h0 to h99 and the long name: 1 + 1 + 100 + 1.
    EXPECT_EQ(servers.GetCount(), 103);
}
