// The framework over real sockets under Wine without a peer script: a refused connect, a
// reset in the middle of a line, and name lookups in the blocking layer with a delayed
// test hosts entry (messages flow, no idle processing, a second lookup is refused, a
// cancel ends it and its late answer is dropped), and the test services file.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "PeerSession.h"
#include "suite/framework/win32/HostEntry.h"

namespace {

// A port nobody listens on.
u_short ClosedPort()
{
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = Loopback();
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::closesocket(s);
    return ntohs(a.sin_port);
}

// Writes a file into the test's directory and points the variable at it for its lifetime.
struct EnvFile {
    std::string variable;
    EnvFile(const char* var, const char* file, const std::string& text) : variable(var)
    {
        FILE* f = std::fopen(file, "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
        char full[MAX_PATH];
        GetFullPathNameA(file, sizeof full, full, nullptr);
        SetEnvironmentVariableA(var, full);
    }
    ~EnvFile() { SetEnvironmentVariableA(variable.c_str(), nullptr); }
};

}  // namespace

TEST(Loopback, RefusedConnectOpensWithItsError)
{
    TestNetApp& app = SharedApp();
    PeerSession s;
    ASSERT_TRUE(s.Start(ClosedPort(), Loopback(), TRUE));
    ASSERT_TRUE(PumpUntil(app, [&] { return !s.opened.empty(); }));
    EXPECT_EQ(s.opened, std::vector<int>({WSAECONNREFUSED}));
    EXPECT_TRUE(s.IsStarted());
    PumpFor(app, 200);
    EXPECT_EQ(s.opened.size(), 1u);
    EXPECT_TRUE(s.Stop());
}

TEST(Loopback, ResetInTheMiddleOfALine)
{
    TestNetApp& app = SharedApp();
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = Loopback();
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    ::listen(listener, 1);
    PeerSession s;
    s.whenOpen = [](PeerSession& self) { self.ReceiveLines(); };
    ASSERT_TRUE(s.Start(ntohs(a.sin_port), Loopback(), TRUE));
    ASSERT_TRUE(PumpUntil(app, [&] { return !s.opened.empty(); }));
    SOCKET served = ::accept(listener, nullptr, nullptr);
    ::send(served, "220 half a li", 13, 0);
    PumpFor(app, 200);
    linger zero = {1, 0};
    ::setsockopt(served, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&zero), sizeof zero);
    ::closesocket(served);   // a reset
    ASSERT_TRUE(PumpUntil(app, [&] { return s.HasEnded() != FALSE; }));
    PumpFor(app, 200);
    EXPECT_TRUE(s.lines.empty());   // no line, and no crash
    // Wine reports a reset as an orderly close (the probe shows it); on WinSock proper
    // the read fails with WSAECONNRESET.
    EXPECT_TRUE(s.GetEndError() == 0 || s.GetEndError() == WSAECONNRESET) << s.GetEndError();
    std::printf("end error after a reset: %d\n", s.GetEndError());
    s.Stop();
    ::closesocket(listener);
}

TEST(Loopback, LookupsWaitInTheBlockingLayer)
{
    TestNetApp& app = SharedApp();
    EnvFile hosts("TARNWELL_HOSTS", "framework_hosts.txt",
                  "127.0.0.5 news.test\n127.0.0.6 slow.test delay=400\n127.0.0.7 slower.test delay=900\n");
    Poster poster;
    CHostEntry entry;
    ASSERT_TRUE(entry.GetHostByName("news.test"));
    EXPECT_EQ(entry.GetAddress(), htonl(0x7F000005));

    // While a lookup waits, messages are dispatched, the application does not idle, and
    // it is known to be blocking; a second lookup is refused.
    struct Seen {
        bool ran = false, blocking = false;
        int secondError = 0, idleCalls = -1;
    } seen;
    int idleBefore = app.idleCalls;
    poster.post([&] {
        seen.ran = true;
        seen.blocking = app.m_winSock.IsBlocking() != FALSE;
        CHostEntry second;
        if (!second.GetHostByName("news.test"))
            seen.secondError = WinSock().getLastError();
        seen.idleCalls = app.idleCalls;
    });
    ASSERT_TRUE(entry.GetHostByName("slow.test"));
    EXPECT_EQ(entry.GetAddress(), htonl(0x7F000006));
    EXPECT_TRUE(seen.ran);
    EXPECT_TRUE(seen.blocking);
    EXPECT_EQ(seen.secondError, WSAEINPROGRESS);
    EXPECT_EQ(seen.idleCalls, idleBefore);
    EXPECT_EQ(app.idleCalls, idleBefore);
    EXPECT_FALSE(app.m_winSock.IsBlocking());

    // Cancelled from a message: WSAEINTR at once; the late answer is not the next one's.
    bool cancelled = false;
    poster.post([&] { cancelled = app.m_winSock.CancelBlockingCall() != FALSE; });
    DWORD start = GetTickCount();
    EXPECT_FALSE(entry.GetHostByName("slow.test"));
    EXPECT_EQ(WinSock().getLastError(), WSAEINTR);
    EXPECT_TRUE(cancelled);
    EXPECT_LT(GetTickCount() - start, 350u);
    ASSERT_TRUE(entry.GetHostByName("slower.test"));
    EXPECT_EQ(entry.GetAddress(), htonl(0x7F000007));
    EXPECT_EQ(S(entry.m_strName), "slower.test");
    EXPECT_FALSE(app.m_winSock.CancelBlockingCall());   // nothing blocks now

    EXPECT_FALSE(entry.GetHostByName("unknown.test"));   // never asked of DNS
    EXPECT_EQ(WinSock().getLastError(), WSAHOST_NOT_FOUND);
}

TEST(Loopback, ServicePortComesFromTheTestFile)
{
    SharedApp();
    EnvFile services("TARNWELL_SERVICES", "framework_services.txt", "nntp 11119/tcp usenet\n");
    EXPECT_EQ(ws11::ServicePort("nntp", "tcp", 119), 11119);
    EXPECT_EQ(ws11::ServicePort("nntp-not-here", "tcp", 119), 119);
}
