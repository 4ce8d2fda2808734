// The query object: its INI value read and written (fields, defaults, the maximum's
// range, commas in the string), the match codes, the history list's order, and a run
// over the fake network with its progress dialog and Stop.
#include <gtest/gtest.h>

#include <string>

#include "archie/ArchieQuery.h"
#include "archie/archreq_progress.h"
#include "PfsTestSupport.h"
#include "SeekmerTestSupport.h"

// Exercises the query object by itself and then in a run. A stored value has the form
// type,order,maximum,server,string; parsing fills the members that formatting writes out again,
// and the search type and order together select the match code. A run sends that code and the
// maximum to the server and leaves the links and a result in the object. The run tests need the
// progress recorder installed beforehand, which their fixture does.
TEST(ArchieQuery, HistoryValuesRead)
{
    struct Row {
        const char* value;
        // The result is -1 when fields are missing, but those already read stay stored:
        // "SubCase,ExactFirst,20" fails and still leaves 11012, 1 and 20.
        int result, type, exactFirst, maximum;
        const char* server;
        // Everything after the fourth comma, so "a,b" stays in one piece; it may also be empty.
        const char* search;
    } rows[] = {
        {"SubCase,ExactFirst,20,hostname,a,b", 0, 11012, 1, 20, "hostname", "a,b"},
        {"subnocase,exactfirst,5,h,s", 0, 11011, 1, 5, "h", "s"},
        {"Exact,NoExactFirst,1,h,s", 0, 11013, 0, 1, "h", "s"},
        {"REGEX,x,2500,h,^a.*", 0, 11014, 0, 2500, "h", "^a.*"},
        {"Fuzzy,Sometimes,7,h,s", 0, 11011, 0, 7, "h", "s"},          // unknown words
        {"SubCase,ExactFirst,20", -1, 11012, 1, 20, "", ""},           // three fields
        {"SubCase,ExactFirst,x,h,s", 0, 11012, 1, 15, "h", "s"},
        {"SubCase,ExactFirst,99999,h,s", 0, 11012, 1, 15, "h", "s"},
        {"SubCase,ExactFirst,-32768,h,s", 0, 11012, 1, -32768, "h", "s"},
        {"SubCase,ExactFirst,32768,h,s", 0, 11012, 1, 15, "h", "s"},
        {"SubCase,ExactFirst,,h,s", 0, 11012, 1, 15, "h", "s"},
        {"SubCase,ExactFirst,20x,h,s", 0, 11012, 1, 15, "h", "s"},
        {"no commas at all", -1, 11011, 0, 15, "", ""},
        {"", -1, 11011, 0, 15, "", ""},
        {"Exact,ExactFirst,3,h,", 0, 11013, 1, 3, "h", ""},
    };
    for (const Row& r : rows) {
        // A new object for each row, because a field that can't be read leaves the default in
        // place and an earlier row's value would show through.
        CArchieQuery q;
        EXPECT_EQ(q.ParseHistoryEntry(r.value), r.result) << r.value;
        EXPECT_EQ(q.m_searchType, r.type) << r.value;
        EXPECT_EQ(q.m_exactFirst, r.exactFirst) << r.value;
        // The number must be complete and fit 16 bits, else 15 stays: 32768, "20x" and an empty
        // field are refused. The form's limits of 1 to 2500 are not applied here, so -32768 is
        // taken.
        EXPECT_EQ(q.m_maxMatches, r.maximum) << r.value;
        EXPECT_STREQ(q.m_server, r.server) << r.value;
        EXPECT_STREQ(q.m_searchString, r.search) << r.value;
    }
}

TEST(ArchieQuery, HistoryValuesWrittenReadBack)
{
    struct Row {
        // An unknown type such as 4711 is written as SubNoCase, so the type is not compared after
        // reading back.
        int type, exactFirst, maximum;
        const char* search;
        const char* value;
    } rows[] = {
        {11011, 0, 15, "abc", "SubNoCase,NoExactFirst,15,srv,abc"},
        {11012, 1, 2500, "a,b,,c", "SubCase,ExactFirst,2500,srv,a,b,,c"},
        {11013, 0, 1, "x", "Exact,NoExactFirst,1,srv,x"},
        {11014, 1, 9, "[a-z]*,", "RegEx,ExactFirst,9,srv,[a-z]*,"},
        {4711, 0, 9, "y", "SubNoCase,NoExactFirst,9,srv,y"},   // an unknown button
    };
    for (const Row& r : rows) {
        CArchieQuery q;
        q.m_searchType = r.type;
        q.m_exactFirst = r.exactFirst;
        q.m_maxMatches = static_cast<int16_t>(r.maximum);
        q.m_server = "srv";
        q.m_searchString = r.search;
        CString value;
        q.FormatHistoryEntry(value);
        EXPECT_STREQ(value, r.value);
        // Parsed into a fresh object, so what it holds comes from the text and not from q.
        CArchieQuery back;
        EXPECT_EQ(back.ParseHistoryEntry(value), 0);
        EXPECT_STREQ(back.m_searchString, r.search);
        EXPECT_EQ(back.m_maxMatches, r.maximum);
    }
}

TEST(ArchieQuery, MatchCodes)
{
    struct Row {
        // The order flag turns the letter to lower case, except for exact matching, which is =
        // either way. Types outside the four known ones count as 11011, giving S or s.
        int type, exactFirst;
        char code;
    } rows[] = {
        {11011, 0, 'S'}, {11011, 1, 's'}, {11012, 0, 'C'}, {11012, 1, 'c'}, {11013, 0, '='},
        {11013, 1, '='}, {11014, 0, 'R'}, {11014, 1, 'r'}, {0, 0, 'S'},     {11015, 1, 's'},
    };
    for (const Row& r : rows)
        EXPECT_EQ(MatchCode(r.type, r.exactFirst), r.code) << r.type << " " << r.exactFirst;
}

TEST(ArchieQuery, HistoryListKeepsOneEntryPerString)
{
    CQueryHistoryList list;
    // Returns the pointer as well, so the test can still look at a query after the list has
    // dropped it.
    auto add = [&](const char* s) {
        CArchieQuery* q = new CArchieQuery;
        q->m_searchString = s;
        list.AddQuery(q);
        return q;
    };
    CArchieQuery* first = add("abc");
    add("xyz");
    // The same string again removes the older entry and puts the new one at the head. "ABC"
    // differs in case and gets its own entry.
    CArchieQuery* again = add("abc");
    add("ABC");
    std::string order;
    // The loop has no step of its own: QueryAt moves pos on and makes it null after the last
    // entry.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        order += std::string(list.QueryAt(pos)->m_searchString) + " ";
    EXPECT_EQ(order, "ABC abc xyz ");
    EXPECT_NE(first, again);
    EXPECT_STREQ(first->m_searchString, "abc");   // taken out, still there for the tree

    CArchieQuery empty;   // never added: it stays the caller's
    // A query with an empty search string is refused. This one is destroyed before the list, which
    // would otherwise keep a dangling pointer.
    list.AddQuery(&empty);
    EXPECT_EQ(list.GetCount(), 3);
}

namespace {

// The responder is built on net, so net has to be declared before it.
struct RunOnFakeNet : ::testing::Test {
    ArdpFake net;
    ProsperoResponder server{net};
    ArchreqProgressRecorder progress;
    RecordingRunHost host;
    void SetUp() override { archreq_set_progress(&progress); }
    // The recorder dies with the fixture, so the global pointer to it must be cleared first.
    void TearDown() override { archreq_set_progress(nullptr); }
};

}  // namespace

TEST_F(RunOnFakeNet, RunAsksForTheFormsSearchAndKeepsItsLinks)
{
    // Set up before Run, which does not return until the query has ended.
    server.reply("LINK L FILE a INTERNET-D h1 ASCII /a 0\nLINK L FILE b INTERNET-D h2 ASCII /b 0\n");
    CArchieQuery q;
    q.m_searchType = SEARCH_SUBSTRING_CASE;
    q.m_exactFirst = 1;
    q.m_maxMatches = 40;
    q.m_server = "archie.test";
    q.m_searchString = "abc";
    ASSERT_EQ(q.Run(host), 0);
    ASSERT_EQ(server.requests.size(), 1u);
    // The maximum of 40 appears three times, and the c comes from the case-sensitive type with
    // exact matches first. Quoting is removed from the request before the search.
    EXPECT_NE(Unquoted(server.requests[0].text).find("DIRECTORY ASCII ARCHIE/MATCH(40,40,40,0,c)/abc\n"), std::string::npos)
        << server.requests[0].text;
    EXPECT_EQ(q.GetMatchCount(), 2);
    EXPECT_EQ(q.GetRequest()->result, 0);
    EXPECT_EQ(q.m_stopped, 0);
    EXPECT_EQ(host.opened, 1);
    EXPECT_EQ(host.closed, 1);
    EXPECT_EQ(host.started, 1);
    EXPECT_EQ(host.stopped, 1);
}

TEST_F(RunOnFakeNet, StopInsideTheWaitEndsTheRunWithoutLinks)
{
    server.silence();
    CArchieQuery q;
    q.m_server = "archie.test";
    q.m_searchString = "abc";
    // Run is blocked while it waits, so Stop has to come from this hook, called inside the wait.
    // It sets the host's flag and cancels the query, provided the host has one at that moment.
    net.in_wait = [&] {
        server.answer();
        if (host.query) {
            host.stopFlag = 1;
            host.query->Cancel();
        }
    };
    // A stopped run still returns 0; the stop shows in the request's result of -2 and in
    // m_stopped.
    ASSERT_EQ(q.Run(host), 0);
    EXPECT_EQ(q.GetRequest()->result, -2);
    EXPECT_EQ(q.m_stopped, 1);
    EXPECT_EQ(q.GetMatchCount(), 0);
}
