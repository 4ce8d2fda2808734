// The article list (and the header session under it) against the scripted peer, one case
// per script: windows of unread articles by XHDR, refused and broken listings, bad listed
// lines, a refused GROUP, and viewed articles by HEAD. The owner window and the progress
// display are recorders.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "news/win32/NntpArticleListSession.h"
#include "ReadingTestSupport.h"
#include "tests/news/NewsTestSupport.h"

namespace {

// A checked group with that range and no records.
struct Group : CNewsgroup {
    Group(const char* name, long first, long last) : CNewsgroup(name)
    {
        m_nFirst = first;
        m_nLast = last;
        m_bChecked = TRUE;
    }
};

// One session with the peer and the recorders it reports to. Members are destroyed in reverse
// order, so the session goes before the owner window, the recorders and the peer service declared
// above it.
struct ListCase {
    PeerService service;
    BoxRecorder boxes;
    ProgressRecorder progress;
    SetTick tick;
    RecordingOwner owner;
    CNntpArticleListSession session;
    TestNetApp& app = SharedApp();

    ListCase()
    {
        SetTick::Value() = 4242;
        session.SetServer("127.0.0.1");
    }
    // Drops the connection while every member is still alive, also when an ASSERT has left the
    // test early.
    ~ListCase() { session.Disconnect(); }
    bool Until(const std::function<bool()>& done, DWORD timeout = 20000) { return PumpUntil(app, done, timeout); }
    // Waits for n end reports. WM_NEWS_LOADED arrives for each record and again for the end, so
    // the records are subtracted, and a failed listing counts as an end too. With 250 records and
    // one end that is 251 - 250 + 0 = 1; a failed listing that is then cancelled gives 1 - 0 + 1 =
    // 2.
    bool UntilEnds(size_t n) { return Until([&] { return owner.Count(WM_NEWS_LOADED) - owner.Records().size() + owner.Count(WM_NEWS_XHDRFAILED) >= n; }); }
};

std::string BoxTexts(const BoxRecorder& boxes)
{
    std::string text;
    for (const auto& b : boxes.boxes)
        text += b.caption + ": " + b.text + "\n";
    return text;
}

}  // namespace

// 250 articles at 100 to a window need at least three windows, so records could be lost or doubled
// where two windows meet. A set of 250 different numbers that runs from 1 to 250 rules out both.
TEST(Peer, ListOf250ArticlesInWindows)
{
    ListCase c;
    Group group("test.list", 1, 250);
    ASSERT_TRUE(c.session.LoadArticles(&group, &c.owner.wnd, 100));
    EXPECT_TRUE(c.session.IsBusy());
    ASSERT_TRUE(c.UntilEnds(1));
    EXPECT_EQ(c.owner.Ends(), "loaded 0 ");
    EXPECT_FALSE(c.session.IsBusy());
    std::vector<CArticleInfo*> records = c.owner.Records();
    ASSERT_EQ(records.size(), 250u);
    std::set<long> numbers;
    for (CArticleInfo* r : records) {
        numbers.insert(r->m_nNumber);
        const std::string n = std::to_string(r->m_nNumber);
        EXPECT_EQ(S(r->m_strSubject), "Article " + n);
        EXPECT_EQ(S(r->m_strFrom), "Poster " + n + " <p" + n + "@tarnwell.test>");
        EXPECT_EQ(S(r->m_strMessageId), "<" + n + ".list@tarnwell.test>");
        EXPECT_EQ(S(r->m_strDate), "Mon, 1 Jan 1996 " + n);
        // The peer's line counts follow the article number: 49 gives 50, and 50 starts again at 1.
        // A count attached to the wrong record therefore shows up.
        EXPECT_EQ(r->m_nLines, r->m_nNumber % 50 + 1);
    }
    EXPECT_EQ(numbers.size(), 250u);   // each record once
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 250);
    // One display serves the whole load: it is made and closed once, however many windows are
    // fetched.
    EXPECT_EQ(ProgressRecorder::Joined(),
              "made|caption Loading articles|text Retrieving article list|caption Displaying Articles"
              "|text Formatting articles|close|delete");
    EXPECT_EQ(group.m_nLoadedTime, 4242u);
    EXPECT_TRUE(c.boxes.boxes.empty()) << BoxTexts(c.boxes);
}

// Runs three failures through the same session, so each round also shows that the session can load
// again after the one before. The order of the rounds must match the peer's script.
TEST(Peer, RefusedAndBrokenListings)
{
    ListCase c;
    Group group("test.small", 1, 5);
    const struct {
        const char* box;
        bool busy;   // a lost connection has reset the session already
    } rounds[] = {
        {"Error received from server: Remote server does not support XHDR\n", true},
        {"Error received from server: 502 permission denied\n", true},
        {"Error received from server: Remote host closed the connection\n", false},
    };
    for (const auto& round : rounds) {
        c.boxes.boxes.clear();
        // UntilEnds counts over all the reports held, so an end left from the previous round would
        // satisfy the wait at once.
        c.owner.reports.clear();
        ProgressRecorder::Log().clear();
        ASSERT_TRUE(c.session.LoadArticles(&group, &c.owner.wnd, 100));
        ASSERT_TRUE(c.UntilEnds(1)) << round.box;
        EXPECT_EQ(c.owner.Ends(), "xhdrfailed ") << round.box;
        EXPECT_EQ(BoxTexts(c.boxes), round.box);
        EXPECT_EQ(c.boxes.boxes[0].owner, c.owner.wnd.m_hWnd);
        // A refusal leaves the connection up and the session busy until Cancel. When the peer
        // closes the connection the session has already reset itself.
        EXPECT_EQ(c.session.IsBusy() != FALSE, round.busy) << round.box;   // until the pane cancels
        EXPECT_EQ(ProgressRecorder::Joined(), "made|caption Loading articles|text Retrieving article list|close|delete");
        // Cancel must succeed and report "loaded 1" in all three rounds, even when the lost
        // connection has left nothing running. The 1 tells a cancelled load from a completed one,
        // which reports 0.
        EXPECT_TRUE(c.session.Cancel());
        ASSERT_TRUE(c.UntilEnds(2));
        EXPECT_EQ(c.owner.Ends(), "xhdrfailed loaded 1 ");
        EXPECT_FALSE(c.session.IsBusy());
    }
}

TEST(Peer, ListedLinesGoodAndBadAndARefusedGroup)
{
    ListCase c;
    Group group("test.small", 1, 5);
    ASSERT_TRUE(c.session.LoadArticles(&group, &c.owner.wnd, 100));
    ASSERT_TRUE(c.UntilEnds(1));
    EXPECT_EQ(c.owner.Ends(), "loaded 0 ");
    std::vector<CArticleInfo*> records = c.owner.Records();
    ASSERT_EQ(records.size(), 2u);   // numbers without records got unread ones; junk and 99 none
    EXPECT_EQ(group.RecordCount(), 2);
    CArticleInfo* three = group.FindArticle(3);
    ASSERT_NE(three, nullptr);
    EXPECT_FALSE(three->m_bRead);
    // A field of 5000 characters must arrive whole, without being cut at some buffer's size.
    EXPECT_EQ(S(three->m_strFrom), std::string(5000, 'x'));
    EXPECT_EQ(three->m_nLines, 0);   // "many"
    EXPECT_EQ(S(three->m_strSubject), "Three");
    EXPECT_EQ(group.FindArticle(4)->m_nLines, 32767);
    EXPECT_TRUE(c.boxes.boxes.empty()) << BoxTexts(c.boxes);

    Group missing("no.such.group", 1, 5);
    c.owner.reports.clear();
    ASSERT_TRUE(c.session.LoadArticles(&missing, &c.owner.wnd, 100));
    ASSERT_TRUE(c.UntilEnds(1));
    EXPECT_EQ(c.owner.Ends(), "loaded 0 ");   // a refused GROUP still reports the end
    // A refused GROUP shows the server's line in a box but ends as "loaded 0", unlike a refused
    // XHDR, which ends as "xhdrfailed".
    EXPECT_EQ(BoxTexts(c.boxes), "Error received from server: 411 no such group\n");
    EXPECT_FALSE(c.session.IsBusy());
}

// Records exist already and only their headers are missing, so the session asks for them article
// by article with HEAD. One refused article shows a box and yields no record, and the load still
// ends normally.
TEST(Peer, ViewedHeaders)
{
    ListCase c;
    Group group("test.small", 1, 6);
    for (long n = 1; n <= 6; n++)
        group.AddArticle(n, FALSE);
    // A record with a message-id counts as having its headers, so no HEAD is sent for article 2
    // and it is not reported.
    group.FindArticle(2)->m_strMessageId = "<2@x>";
    ASSERT_TRUE(c.session.FetchViewedHeaders(&group, &c.owner.wnd));
    ASSERT_TRUE(c.UntilEnds(1));
    EXPECT_EQ(c.owner.Ends(), "loaded 0 ");
    std::vector<CArticleInfo*> records = c.owner.Records();
    ASSERT_EQ(records.size(), 2u);   // 1 and 3 answered; 4 and 5 skipped; 6 refused
    EXPECT_EQ(records[0]->m_nNumber, 1);
    EXPECT_EQ(records[1]->m_nNumber, 3);
    CArticleInfo* one = group.FindArticle(1);
    EXPECT_EQ(S(one->m_strSubject), "One");
    EXPECT_EQ(S(one->m_strFrom), "Ann <ann@x>");
    EXPECT_EQ(S(one->m_strMessageId), "<1@x>");
    EXPECT_EQ(S(one->m_strReferences), "<0@x>");
    EXPECT_EQ(S(one->m_strDate), "Mon, 1 Jan 1996");
    EXPECT_EQ(one->m_nLines, 12);
    EXPECT_FALSE(group.FindArticle(3)->IsLoaded());   // a HEAD without the fields
    EXPECT_EQ(BoxTexts(c.boxes), "Error received from server: 502 permission denied\n");
    EXPECT_FALSE(c.session.IsBusy());

    // Every record has its headers: GROUP, then the end.
    for (long n = 1; n <= 6; n++)
        group.FindArticle(n)->m_strMessageId = "<id>";
    c.owner.reports.clear();
    ASSERT_TRUE(c.session.FetchViewedHeaders(&group, &c.owner.wnd));
    ASSERT_TRUE(c.UntilEnds(1));
    EXPECT_EQ(c.owner.Ends(), "loaded 0 ");
    EXPECT_TRUE(c.owner.Records().empty());
}

// Covers two loads that end without any listing. Both must still send the owner one end report, so
// that a pane waiting for it is released.
TEST(Local, NothingToLoadAndNoServer)
{
    SharedApp();
    ProgressRecorder progress;
    RecordingOwner owner;
    CNntpArticleListSession session;
    Group allRead("all.read", 1, 3);
    for (long n = 1; n <= 3; n++)
        allRead.AddArticle(n, TRUE);
    // A server is set here, so the session staying unstarted is due to the group having no unread
    // article and not to a missing address.
    session.SetServer("127.0.0.1");
    ASSERT_TRUE(session.LoadArticles(&allRead, &owner.wnd, 100));
    ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return owner.reports.size() == 1; }));
    EXPECT_EQ(owner.Ends(), "loaded 0 ");   // no XHDR at all
    EXPECT_FALSE(session.IsStarted());
    EXPECT_TRUE(ProgressRecorder::Log().empty());

    CNntpArticleListSession noServer;
    Group group("g", 1, 3);
    // Without a server the load returns FALSE, yet the end report still comes and the progress
    // display, made before the failure, is closed and deleted.
    EXPECT_FALSE(noServer.LoadArticles(&group, &owner.wnd, 100));
    // The reports were not cleared, so the second one belongs to this session.
    ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return owner.reports.size() == 2; }));
    EXPECT_FALSE(noServer.IsBusy());
    EXPECT_EQ(ProgressRecorder::Joined(), "made|caption Loading articles|text Retrieving article list|close|delete");
}
