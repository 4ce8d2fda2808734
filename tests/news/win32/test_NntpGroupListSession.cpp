// The group list against the scripted peer: a refused LIST keeps the old file; a file
// that cannot be made is said so and reported; 351 names (progress every 100) sorted into
// the file against the script's golden; a cancel writes nothing; a close in the middle
// of the list writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "news/win32/NntpGroupListSession.h"
#include "ReadingTestSupport.h"
#include "tests/news/NewsTestSupport.h"

namespace {

// Retrieves into path and pumps until the session is no longer busy.
void Retrieve(CNntpGroupListSession& s, RecordingOwner& owner, const char* path)
{
    owner.reports.clear();
    ASSERT_TRUE(s.Retrieve(path, &owner.wnd));
    ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return !s.IsBusy(); }, 20000));
    PumpFor(*AfxGetNetApp(), 100);   // the posted reports
}

std::string Boxes(BoxRecorder& boxes)
{
    std::string text;
    for (const auto& b : boxes.boxes)
        text += b.caption + ": " + b.text + " (" + std::to_string(b.type) + ")\n";
    boxes.boxes.clear();
    return text;
}

}  // namespace

TEST(Peer, GroupLists)
{
    PeerService service;
    SharedApp();
    RecordingOwner owner;
    CNntpGroupListSession s;
    s.SetServer("127.0.0.1");
    BoxRecorder boxes;
    const std::string old = "old.group\r\r\n";
    WriteFile("grouplist.grp", old);

    {
        ProgressRecorder progress;
        Retrieve(s, owner, "grouplist.grp");
        EXPECT_EQ(ProgressRecorder::Joined(), "made|caption Retrieving group list|text 0 Groups retrieved|close|delete");
    }
    EXPECT_EQ(Boxes(boxes), "Error received from the server: 502 no list for you (" +
                                std::to_string(kBoxOk | kBoxIconInformation) + ")\n");
    EXPECT_EQ(owner.reports.size(), 0u);
    EXPECT_EQ(ReadFile("grouplist.grp"), old);

    Retrieve(s, owner, "no_such_dir\\grouplist.grp");
    EXPECT_EQ(Boxes(boxes), "Error opening file: Could not open no_such_dir\\grouplist.grp. Group list was not written. (" +
                                std::to_string(kBoxOk | kBoxIconWarning) + ")\n");
    EXPECT_EQ(owner.Of(WM_NEWS_GROUPLIST), "0:0 ");

    {
        ProgressRecorder progress;
        Retrieve(s, owner, "grouplist.grp");
        EXPECT_EQ(ProgressRecorder::Joined(),
                  "made|caption Retrieving group list|text 0 Groups retrieved|text 100 groups retrieved|"
                  "text 200 groups retrieved|text 300 groups retrieved|text ...Sorting...|text ...Writing to disk...|"
                  "close|delete");
    }
    EXPECT_EQ(Boxes(boxes), "");
    EXPECT_EQ(owner.Of(WM_NEWS_LISTPROGRESS), "100:0 200:0 300:0 ");
    EXPECT_EQ(owner.Of(WM_NEWS_GROUPLIST), "0:0 ");
    EXPECT_TRUE(ReadFile("grouplist.grp") == ReadFile("grouplist_golden.grp"));
    EXPECT_FALSE(std::filesystem::exists("grouplist.grp.new"));

    WriteFile("grouplist.grp", old);
    owner.reports.clear();
    ASSERT_TRUE(s.Retrieve("grouplist.grp", &owner.wnd));
    ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return s.m_names.Count() == 1; }, 20000));
    EXPECT_TRUE(s.Cancel());
    PumpFor(*AfxGetNetApp(), 100);
    EXPECT_EQ(owner.Of(WM_NEWS_GROUPLIST), "1:0 ");
    EXPECT_EQ(ReadFile("grouplist.grp"), old);

    Retrieve(s, owner, "grouplist.grp");   // on a new connection, closed mid-list
    EXPECT_EQ(Boxes(boxes), "Error received from the server: Remote host closed the connection (" +
                                std::to_string(kBoxOk | kBoxIconInformation) + ")\n");
    EXPECT_EQ(owner.reports.size(), 0u);
    EXPECT_EQ(ReadFile("grouplist.grp"), old);
}
