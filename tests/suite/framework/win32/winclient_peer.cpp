// The line client under Wine against the scripted peer, one case per peer script (the
// test names its case with --gtest_filter): 10,000 bytes echoed in order in pieces of at
// most 4096; data and a close; data that waits while nothing is selected.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PeerSession.h"

namespace {

u_short PeerPort() { return static_cast<u_short>(std::atoi(std::getenv("PEER_PORT"))); }

// The echo's 10,000 bytes: 1000 numbered records (the peer script holds the same).
std::string EchoText()
{
    std::string text;
    char record[16];
    for (int i = 0; i < 1000; i++) {
        std::snprintf(record, sizeof record, "%04d:echo\n", i);
        text += record;
    }
    return text;
}

}  // namespace

TEST(Peer, EchoOfTenThousandBytes)
{
    TestNetApp& app = SharedApp();
    PeerSession s;
    const std::string text = EchoText();
    ASSERT_EQ(text.size(), 10000u);
    s.whenOpen = [&](PeerSession& self) { self.SendData(CString(text.data(), static_cast<int>(text.size()))); };
    s.whenDataSent = [](PeerSession& self) { self.ReceiveData(); };
    ASSERT_TRUE(s.Start(PeerPort(), Loopback(), TRUE));
    ASSERT_TRUE(PumpUntil(app, [&] { return s.data.size() >= text.size() && s.Ends() > 0; }));
    EXPECT_EQ(s.opened, std::vector<int>({0}));
    EXPECT_EQ(s.dataSent, 1);
    EXPECT_EQ(s.data, text);   // in order, nothing lost or doubled
    for (const std::string& c : s.chunks) EXPECT_LE(c.size(), 4096u);
    EXPECT_GE(s.chunks.size(), 4u);   // 10,000 bytes need three reads at least, and the end
    EXPECT_EQ(s.Ends(), 1);
    EXPECT_TRUE(s.chunks.back().empty());
    EXPECT_EQ(s.GetEndError(), 0);
    s.Stop();
}

TEST(Peer, DataThenCloseEndsWithOneEmptyChunk)
{
    TestNetApp& app = SharedApp();
    PeerSession s;
    s.whenOpen = [](PeerSession& self) { self.ReceiveData(); };
    ASSERT_TRUE(s.Start(PeerPort(), Loopback(), TRUE));
    ASSERT_TRUE(PumpUntil(app, [&] { return s.Ends() > 0; }));
    EXPECT_EQ(s.data, "200 first\r\nand more, then the close");
    EXPECT_EQ(s.GetEndError(), 0);
    EXPECT_EQ(s.aborts, 1);   // the end of the data goes through Abort
    PumpFor(app, 300);        // late events deliver nothing more
    EXPECT_EQ(s.Ends(), 1);
    EXPECT_TRUE(s.chunks.back().empty());
    EXPECT_TRUE(s.Stop());
}

TEST(Peer, DataWaitingWhileNothingIsSelectedIsRead)
{
    TestNetApp& app = SharedApp();
    PeerSession s;
    bool quiet = false;
    s.whenOpen = [](PeerSession& self) { self.SendLine("go\r\n"); };
    s.whenLineSent = [&](PeerSession& self) {
        self.WinAsyncSelect(WM_NETEVENT, 0);   // nothing selected while the data comes
        quiet = true;
    };
    ASSERT_TRUE(s.Start(PeerPort(), Loopback(), TRUE));
    ASSERT_TRUE(PumpUntil(app, [&] { return quiet; }));
    PumpFor(app, 500);
    EXPECT_TRUE(s.chunks.empty());
    EXPECT_TRUE(s.lines.empty());
    s.whenDataSent = [](PeerSession& self) { self.ReceiveData(); };
    s.ReceiveData();   // selected again: what waited is read
    ASSERT_TRUE(PumpUntil(app, [&] { return !s.data.empty(); }));
    EXPECT_EQ(s.data, "waited\r\n");
    s.SendData("done\r\n");
    ASSERT_TRUE(PumpUntil(app, [&] { return s.Ends() > 0; }));
    EXPECT_EQ(s.data, "waited\r\n");
    s.Stop();
}
