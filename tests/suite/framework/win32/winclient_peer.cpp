// The line client under Wine against the scripted peer, one case per peer script (the
// test names its case with --gtest_filter): 10,000 bytes echoed in order in pieces of at
// most 4096; data and a close; data that waits while nothing is selected. The HttpPeer
// cases run against http_peer.py in a program's run loop with the log off: a message
// posted during a flood waits no longer than a turn, and a server gone silent costs no
// processor time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "PeerSession.h"
#include "tests/support/ProcessTime.h"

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

namespace {

typedef std::chrono::steady_clock Clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void CALLBACK QuitRun(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    PostQuitMessage(0);
}

// Asks the peer for its body and reads the reply in data mode.
void AskForTheBody(PeerSession& s)
{
    s.whenOpen = [](PeerSession& self) { self.SendData("GET /body HTTP/1.0\r\n\r\n"); };
    s.whenDataSent = [](PeerSession& self) { self.ReceiveData(); };
}

// The body behind the reply's head; byte i of it must be (i * 7 + i / 4096) & 255.
std::string Body(const std::string& reply)
{
    size_t head = reply.find("\r\n\r\n");
    return head == std::string::npos ? std::string() : reply.substr(head + 4);
}
bool PatternHolds(const std::string& body)
{
    for (size_t i = 0; i < body.size(); i++)
        if (static_cast<unsigned char>(body[i]) != ((i * 7 + i / 4096) & 255))
            return false;
    return true;
}

}  // namespace

// The server outpaces a session that takes a millisecond over every chunk, so every read
// is full: the reading goes on within idle passes, and a message (the user's Stop, say)
// still gets its turn within the blocking layer's.
TEST(HttpPeer, AMessageWaitsNoLongerThanATurnWhileAFloodIsRead)
{
    StartedApp app("winclient-flood", 0);
    PeerSession s;
    AskForTheBody(s);
    Poster poster;
    Clock::time_point posted, handled;
    bool asked = false;
    s.whenData = [&](PeerSession& self) {
        Sleep(1);
        if (asked || self.data.size() < (1u << 20))
            return;
        asked = true;
        posted = Clock::now();
        poster.post([&] {
            handled = Clock::now();
            self.Stop();
            PostQuitMessage(0);
        });
    };
    ASSERT_TRUE(s.Start(PeerPort(), Loopback(), TRUE));
    SetTimer(nullptr, 0, 30000, QuitRun);   // a run that never gets that far
    app->Run();
    ASSERT_TRUE(asked);
    EXPECT_LT(Ms(handled - posted), 100.0);
    EXPECT_FALSE(s.IsStarted());
    std::string body = Body(s.data);
    EXPECT_LT(body.size(), 50u << 20);
    EXPECT_TRUE(PatternHolds(body));
    for (const std::string& c : s.chunks) EXPECT_LE(c.size(), 4096u);
}

// After 64 KiB the server sends nothing more and keeps the connection: the program waits
// for its next message and uses no processor time meanwhile.
TEST(HttpPeer, ASilentServerCostsNoProcessorTime)
{
    StartedApp app("winclient-silent", 0);
    PeerSession s;
    AskForTheBody(s);
    ASSERT_TRUE(s.Start(PeerPort(), Loopback(), TRUE));
    ASSERT_TRUE(PumpUntil(*app, [&] { return Body(s.data).size() >= 65536; }));
    double cpu = ProcessCpuSeconds();
    SetTimer(nullptr, 0, 1000, QuitRun);
    app->Run();
    EXPECT_LT(ProcessCpuSeconds() - cpu, 0.25);
    EXPECT_EQ(Body(s.data).size(), 65536u);
    EXPECT_TRUE(PatternHolds(Body(s.data)));
    EXPECT_FALSE(s.HasEnded());
    s.Stop();
}
