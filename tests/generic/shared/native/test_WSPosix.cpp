// The native provider's blocking rules on a fake clock: waits run the hook at least every
// 10 ms, a cancel fails the call with WSAEINTR, calls from the hook give WSAEINPROGRESS,
// the busy pump's abort cancels through WS_blockingHook, and a send returns whole.
#include "generic/shared/native/WSPosix.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "generic/shared/HTProgress.h"
#include "generic/shared/WebLibReset.h"
#include "generic/shared/WSApi.h"
#include "platform/clock/TickSource.h"

namespace {

// The fixture connects a loopback pair with real waits, then installs a fake clock, a fake
// readiness function and a recording hook. Each fake wait advances gNow by the time asked for and
// reports nothing ready, so time passes without sleeping. Tests act from gInHook, which test_hook
// calls while a blocking call waits; setting gReal there lets the real poll see data just sent.
// The last test runs without the fixture and covers the unloaded stubs and a refused connection.
uint32_t gNow = 0;
bool gReal = false;               // past the fake part: ask poll without waiting
std::vector<int> gTurns;          // the longest wait asked for, per turn
std::vector<uint32_t> gHookTimes;
std::function<void()> gInHook;

uint32_t fake_now() { return gNow; }

int fake_readiness(int fd, int kind, int milliseconds) {
    gTurns.push_back(milliseconds);
    if (gReal) {
        // The setter returns the function it replaces. Passing null brings back the default, and
        // putting the fake in again yields that default for one direct call, so the fake is still
        // installed for the next turn.
        WSPosix_setReadiness(nullptr);
        WSReadiness poll_once = WSPosix_setReadiness(fake_readiness);
        return poll_once(fd, kind, 0);
    }
    gNow += static_cast<uint32_t>(milliseconds);
    return 0;
}

int test_hook() {
    gHookTimes.push_back(gNow);
    // Calling an empty std::function throws, so the hook tests it first.
    if (gInHook) gInHook();
    return 0;
}

class BlockingTest : public ::testing::Test {
protected:
    void SetUp() override {
        WebLib_ResetForTests();
        ASSERT_EQ(WS_load(1), 0);
        gNow = 0;
        gReal = false;
        gTurns.clear();
        gHookTimes.clear();
        gInHook = nullptr;
        // A connected pair on loopback, made with the real waits.
        ws_socket listener = WS_socket(WS_AF_INET, WS_SOCK_STREAM, WS_IPPROTO_TCP);
        ASSERT_GE(listener, 0);
        // The port stays 0, so the system picks a free one on bind; WS_getsockname then writes it
        // into this address for the connect.
        WSSockAddrIn address = {};
        address.family = WS_AF_INET;
        address.address = WS_inet_addr("127.0.0.1");
        ASSERT_EQ(WS_bind(listener, reinterpret_cast<WSSockAddr*>(&address), sizeof address), 0);
        ASSERT_EQ(WS_listen(listener, 1), 0);
        int length = sizeof address;
        ASSERT_EQ(WS_getsockname(listener, reinterpret_cast<WSSockAddr*>(&address), &length), 0);
        client_ = WS_socket(WS_AF_INET, WS_SOCK_STREAM, WS_IPPROTO_TCP);
        // The handshake completes against the listen queue, so connect can return before accept is
        // called on the same thread.
        ASSERT_EQ(WS_connect(client_, reinterpret_cast<WSSockAddr*>(&address), sizeof address), 0);
        server_ = WS_accept(listener, nullptr, nullptr);
        ASSERT_GE(server_, 0);
        WS_closesocket(listener);
        // The fakes go in only now, because the connecting above relies on real readiness.
        Tick_SetSource(fake_now);
        WSPosix_setReadiness(fake_readiness);
        previous_ = WS_WSASetBlockingHook(test_hook);
        ASSERT_NE(previous_, nullptr);
    }
    void TearDown() override {
        WS_WSASetBlockingHook(previous_);
        // The clock and readiness are shared by the whole program, so both defaults return before
        // another test can run.
        WSPosix_setReadiness(nullptr);
        Tick_SetSource(nullptr);
        WS_closesocket(client_);
        WS_closesocket(server_);
        WS_unload();
        Busy_SetPumpPass(nullptr);
        WebLib_ResetForTests();
    }
    ws_socket client_ = -1;
    ws_socket server_ = -1;
    WSBlockingHook previous_ = nullptr;
};

TEST_F(BlockingTest, WaitsRunTheHookEveryTurn) {
    gInHook = [&]() {
        EXPECT_EQ(WS_WSAIsBlocking(), 1);
        // The gReal test keeps the hook from sending a second byte on a later turn.
        if (gNow >= 55 && !gReal) {
            ASSERT_EQ(::send(server_, "x", 1, 0), 1);
            gReal = true;
        }
    };
    char c = 0;
    EXPECT_EQ(WS_recv(client_, &c, 1, 0), 1);
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(WS_WSAIsBlocking(), 0);
    // With at most 10 ms per turn, five turns reach only 50 ms, so passing 55 ms takes at least
    // six hook runs.
    ASSERT_GE(gHookTimes.size(), 6u);
    for (size_t i = 1; i < gHookTimes.size(); ++i) EXPECT_LE(gHookTimes[i] - gHookTimes[i - 1], 10u) << i;
    for (int turn : gTurns) EXPECT_LE(turn, WS_TURN_MILLISECONDS);
}

TEST_F(BlockingTest, ACancelFailsTheWaitingCall) {
    // With no call waiting there is nothing to cancel, so the request itself fails.
    EXPECT_EQ(WS_WSACancelBlockingCall(), -1);
    EXPECT_EQ(WS_WSAGetLastError(), WSAEINVAL);
    gInHook = []() {
        if (gNow >= 30) EXPECT_EQ(WS_WSACancelBlockingCall(), 0);
    };
    char c;
    EXPECT_EQ(WS_recv(client_, &c, 1, 0), -1);
    EXPECT_EQ(WS_WSAGetLastError(), WSAEINTR);
    // The last hook run is the one that cancelled, which shows that no further turn follows a
    // cancel.
    EXPECT_EQ(gHookTimes.back(), 30u);
    // The next call waits afresh.
    gInHook = [&]() {
        if (!gReal) {
            ::send(server_, "y", 1, 0);
            gReal = true;
        }
    };
    EXPECT_EQ(WS_recv(client_, &c, 1, 0), 1);
}

TEST_F(BlockingTest, CallsFromTheHookAreRefused) {
    gInHook = [&]() {
        char c;
        EXPECT_EQ(WS_recv(server_, &c, 1, 0), -1);
        EXPECT_EQ(WS_WSAGetLastError(), WSAEINPROGRESS);
        EXPECT_EQ(WS_send(server_, "z", 1, 0), -1);
        EXPECT_EQ(WS_socket(WS_AF_INET, WS_SOCK_STREAM, 0), WS_INVALID_SOCKET);
        // The refused close leaves server_ open, so TearDown still has a valid socket to close.
        EXPECT_EQ(WS_closesocket(server_), -1);
        EXPECT_EQ(WS_gethostbyname("localhost"), nullptr);
        EXPECT_EQ(WS_WSASetBlockingHook(test_hook), nullptr);
        EXPECT_EQ(WS_WSAUnhookBlockingHook(), -1);
        EXPECT_EQ(WS_WSAGetLastError(), WSAEINPROGRESS);
        // Nothing is ever sent to client_, so this cancel is what ends the outer receive.
        WS_WSACancelBlockingCall();
    };
    char c;
    EXPECT_EQ(WS_recv(client_, &c, 1, 0), -1);
    // The outer call sets its own error last, replacing the WSAEINPROGRESS left by the refused
    // calls.
    EXPECT_EQ(WS_WSAGetLastError(), WSAEINTR);
    EXPECT_EQ(gHookTimes.size(), 1u);
}

TEST_F(BlockingTest, TheBusyPumpsAbortCancelsThroughTheBrowsersHook) {
    WS_WSASetBlockingHook(WS_blockingHook);
    static int passes;
    // A static keeps its value when the test is repeated in one process, so it is cleared here.
    passes = 0;
    Busy_SetPumpPass([]() {
        // If turns last 10 ms, a gap of more than 10 ms is met on every second turn: passes at 20,
        // 40, 60, 80 and 100 ms make the five expected below.
        ++passes;
        if (gNow >= 100) Progress_SetAbort(1);
    });
    ProgressFrame frame;
    ProgressFrame* previous = Progress_Push(&frame, 1, "Waiting", nullptr);
    char c;
    EXPECT_EQ(WS_recv(client_, &c, 1, 0), -1);
    EXPECT_EQ(WS_WSAGetLastError(), WSAEINTR);
    Progress_Pop(previous);
    // The pump runs when more than 10 ms have passed since it last ran.
    EXPECT_GE(passes, 5);
    // The abort is raised at 100 ms or soon after, which leaves about 30 ms for the wait to notice
    // it.
    EXPECT_LE(gNow, 130u);
}

TEST_F(BlockingTest, SendReturnsOnceEveryByteIsOut) {
    // Real readiness applies from the start, since this test moves actual data.
    gReal = true;
    std::string received;
    std::string data(8 << 20, '\0');
    // i * 7 alone repeats every 256 bytes, so a lost or swapped 4096-byte block would go unseen.
    // Adding i / 4096 shifts each block: byte 0 is 0, while byte 4096 is 1.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 4096);
    gInHook = [&]() {
        // The raw recv is used because WS_recv is refused inside the hook, and MSG_DONTWAIT keeps
        // the hook from blocking once the socket is drained.
        char buffer[65536];
        ssize_t n;
        while ((n = ::recv(server_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) received.append(buffer, n);
    };
    EXPECT_EQ(WS_send(client_, data.data(), static_cast<int>(data.size()), 0), static_cast<int>(data.size()));
    gInHook();
    // A finished send means the system has taken the bytes, not that the peer has read them, so
    // draining goes on until the count matches.
    while (received.size() < data.size()) {
        usleep(1000);
        gInHook();
    }
    EXPECT_TRUE(received == data);
    // The direct gInHook calls above bypass test_hook, so these times come from the send alone.
    EXPECT_GT(gHookTimes.size(), 0u);
}

TEST(Binding, StubsAndTheRefusedPort) {
    WebLib_ResetForTests();
    // Loading with 0 succeeds but leaves the stubs bound, so even WS_htons gives 0.
    EXPECT_EQ(WS_load(0), 0);
    EXPECT_EQ(WS_isLoaded(), 0);
    EXPECT_EQ(WS_socket(WS_AF_INET, WS_SOCK_STREAM, 0), WS_INVALID_SOCKET);
    EXPECT_EQ(WS_gethostbyname("localhost"), nullptr);
    EXPECT_EQ(WS_htons(80), 0);
    EXPECT_EQ(WS_WSAGetLastError(), -1);
    EXPECT_EQ(WS_unload(), 0);

    EXPECT_EQ(WS_load(1), 0);
    EXPECT_EQ(WS_isLoaded(), 1);
    WSInfo info;
    WS_getInfo(&info);
    EXPECT_EQ(info.version, WS_VERSION_1_1);
    // A port nobody listens on: the one a closed listener had.
    ws_socket s = WS_socket(WS_AF_INET, WS_SOCK_STREAM, WS_IPPROTO_TCP);
    WSSockAddrIn address = {};
    address.family = WS_AF_INET;
    address.address = WS_inet_addr("127.0.0.1");
    ASSERT_EQ(WS_bind(s, reinterpret_cast<WSSockAddr*>(&address), sizeof address), 0);
    int length = sizeof address;
    WS_getsockname(s, reinterpret_cast<WSSockAddr*>(&address), &length);
    // Closing frees the port while address still holds its number, and the connect below then
    // meets a refusal.
    WS_closesocket(s);
    s = WS_socket(WS_AF_INET, WS_SOCK_STREAM, WS_IPPROTO_TCP);
    EXPECT_EQ(WS_connect(s, reinterpret_cast<WSSockAddr*>(&address), sizeof address), -1);
    EXPECT_EQ(WS_WSAGetLastError(), WSAECONNREFUSED);
    WS_closesocket(s);
    EXPECT_EQ(WS_WSASetBlockingHook(nullptr), nullptr);
    EXPECT_EQ(WS_WSAGetLastError(), WSAEFAULT);
    EXPECT_EQ(WS_unload(), 0);
    WebLib_ResetForTests();
}

}  // namespace
