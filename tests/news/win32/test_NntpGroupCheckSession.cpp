// The group check against the scripted peer: counts and the unread rule, records pruned
// to the server's range, a missing group shown and passed, a refusal that ends the check,
// download groups left out; and a check of nothing.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "news/win32/NntpGroupCheckSession.h"
#include "ReadingTestSupport.h"
#include "tests/news/NewsTestSupport.h"

namespace {

// Unlike in the download tests, groups are not marked for download by default, because the check
// leaves marked ones out.
CNewsgroup* Add(CNewsgroupList& list, const char* name, BOOL download = FALSE)
{
    CNewsgroup* group = new CNewsgroup(name);
    group->m_bDownload = download;
    list.Add(group);
    return group;
}

}  // namespace

TEST(Peer, CheckGroups)
{
    PeerService service;
    SharedApp();
    RecordingOwner owner;
    CNewsgroupList list;
    CNewsgroup* a = Add(list, "test.a");
    // The server's range turns out to be 3 to 12, so 1 and 2 fall below it and 20 above it; of
    // these read records only 5 survives.
    for (long n : {1, 2, 5, 20})
        a->AddArticle(n, TRUE);
    a->AddArticle(7, FALSE);
    Add(list, "local.d", TRUE);   // read off line: never asked for
    CNewsgroup* gone = Add(list, "test.gone");
    CNewsgroup* neg = Add(list, "test.neg");
    CNewsgroup* big = Add(list, "test.big");
    CNewsgroup* c = Add(list, "test.c");
    CNewsgroup* never = Add(list, "test.never");

    CNntpGroupCheckSession s;
    s.SetServer("127.0.0.1");
    BoxRecorder boxes;
    ASSERT_TRUE(s.CheckGroups(&list, &owner.wnd));
    ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return owner.Of(WM_NEWS_GROUPS).find(":0") != std::string::npos; },
                          20000));
    EXPECT_FALSE(s.IsBusy());
    // Reports come for test.a, test.neg and test.big. test.gone gets a box instead, and the 502
    // for test.c ends the check with 1:0 before test.never has its turn.
    EXPECT_EQ(owner.Of(WM_NEWS_GROUPS), "0:x 0:x 0:x 1:0 ");
    std::vector<LPARAM> reported;
    for (const auto& r : owner.reports)
        if (r.lParam)
            reported.push_back(r.lParam);
    EXPECT_EQ(reported, (std::vector<LPARAM>{reinterpret_cast<LPARAM>(a), reinterpret_cast<LPARAM>(neg),
                                             reinterpret_cast<LPARAM>(big)}));

    EXPECT_EQ(a->m_nFirst, 3);
    EXPECT_EQ(a->m_nLast, 12);
    // Record 7 also stays, but it is unread and so takes nothing off.
    EXPECT_EQ(a->m_nUnread, 9);   // 10 less the one read record left (5)
    EXPECT_TRUE(a->m_bChecked);
    EXPECT_EQ(a->FindArticle(1), nullptr);
    EXPECT_EQ(a->FindArticle(20), nullptr);
    ASSERT_NE(a->FindArticle(5), nullptr);
    ASSERT_NE(a->FindArticle(7), nullptr);
    // An unread count never drops below zero here, and for test.big it stops at LONG_MAX instead
    // of wrapping round.
    EXPECT_EQ(neg->m_nUnread, 0);
    EXPECT_EQ(big->m_nUnread, LONG_MAX);
    // Groups without a good answer keep -1 as their unread count, which sets them apart from a
    // checked group with 0.
    for (CNewsgroup* unchecked : {gone, c, never}) {
        EXPECT_FALSE(unchecked->m_bChecked) << S(unchecked->m_strName);
        EXPECT_EQ(unchecked->m_nUnread, -1);
    }
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].caption, "Group test.gone was not found on the server");
    EXPECT_EQ(boxes.boxes[0].text, "411 no such group");
    EXPECT_EQ(boxes.boxes[1].caption, "Error received for group test.c");
    EXPECT_EQ(boxes.boxes[1].text, "502 access denied");
    for (const auto& b : boxes.boxes)
        EXPECT_EQ(b.owner, owner.wnd.m_hWnd);
}

// The only group is a download group, so nothing has to be asked. The check succeeds without a
// server, and its end still comes as a report through the message loop.
TEST(Local, NothingToCheck)
{
    SharedApp();
    RecordingOwner owner;
    CNewsgroupList list;
    Add(list, "local.only", TRUE);
    CNntpGroupCheckSession s;
    ASSERT_TRUE(s.CheckGroups(&list, &owner.wnd));
    ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return !owner.reports.empty(); }));
    EXPECT_EQ(owner.Of(WM_NEWS_GROUPS), "0:0 ");
    EXPECT_FALSE(s.IsBusy());
}
