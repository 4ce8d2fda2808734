// Send and receive on the session socket, the partial-send path and the trace file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "telnet/engine/TelnetSocket.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// Runs the session socket's send and receive against a scripted fake. A test loads the replies the
// fake is to give, makes the calls, then compares results, bytes sent, logged socket calls and
// posted messages. The session side of this state is LiveSessions[0], which a new fixture prepares
// for each case. The trace tests also write to disk, and this helper reads a whole file back for
// comparison.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TelnetSocket, Send) {
    const struct {
        const char* name;
        // A positive entry is how many bytes one send accepts, a negative one the error it fails
        // with. {4, 3, 3} takes three sends for the ten bytes; an empty list lets them all through
        // at once.
        std::deque<int> takes;
        int result;
        // Notification goes off before the socket is made blocking, because Winsock refuses that
        // mode while an asynchronous select is active. It comes back on even when a later send
        // fails.
        std::vector<std::string> events;
    } cases[] = {
        {"whole", {}, 10, {}},
        {"partial", {4, 3, 3}, 10, {"select 0 0", "FIONBIO 0", "select 1124 33"}},
        {"would block", {-TN_WSAEWOULDBLOCK, 10}, 10, {"select 0 0", "FIONBIO 0", "select 1124 33"}},
        {"error", {-10054}, -1, {}},
        {"error after a part", {4, -10054}, -1, {"select 0 0", "FIONBIO 0", "select 1124 33"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        f.sockets.sendTakes = c.takes;
        EXPECT_EQ(TelnetSend(5, "0123456789", 10, 0, 0), c.result);
        EXPECT_EQ(f.sockets.events, c.events);
        if (c.result == 10) {
            EXPECT_EQ(f.sockets.sent, "0123456789");
        }
        EXPECT_TRUE(f.sockets.posts.empty());
    }
}

TEST(TelnetSocket, PartialSendAsksForWaitingDataOnce) {
    const struct {
        unsigned long waiting;
        bool queued;
        size_t posts;
    } cases[] = {{0, false, 0}, {7, false, 1}, {7, true, 0}};
    for (const auto& c : cases) {
        EngineFixture f;
        // Taking 4 and then 6 bytes forces the partial path, the one on which data can arrive
        // while notification is off.
        f.sockets.sendTakes = {4, 6};
        f.sockets.waiting = c.waiting;
        f.sockets.queued = c.queued;
        TelnetSend(5, "0123456789", 10, 0, 0);
        ASSERT_EQ(f.sockets.posts.size(), c.posts) << c.waiting << " waiting, queued " << c.queued;
        if (c.posts) {
            EXPECT_EQ(f.sockets.posts[0].window, FakeWindow(0));
            EXPECT_EQ(f.sockets.posts[0].message, TNM_SOCKET);
            EXPECT_EQ(f.sockets.posts[0].wParam, 0u);
            EXPECT_EQ(f.sockets.posts[0].lParam, 0);
        }
    }
}

TEST(TelnetSocket, TraceFile) {
    EngineFixture f;
    SessionRecord& r = LiveSessions[0];
    const char* path = "telnet_trace.txt";
    remove(path);
    SetRecordText(r.TraceFileName, path);
    r.Tracing = 1;
    const char twenty[] = "login: \x01\x02\x1b[0mabcdefghi";
    // The array holds 22 characters, so a length of 20 ends the traced data at the g.
    f.sockets.sendTakes = {20};
    TelnetSend(5, twenty, 20, 0, 0);
    f.sockets.recvSteps = {{"\xff\xfd\x18ok", 0}, {"", TN_WSAEWOULDBLOCK}, {"", 10054}, {"", 0}};
    char buffer[64];
    TelnetRecv(5, buffer, sizeof buffer, 0, 0);
    TelnetRecv(5, buffer, sizeof buffer, 0, 0);
    TelnetRecv(5, buffer, sizeof buffer, 0, 0);
    f.sockets.error = 0;
    TelnetRecv(5, buffer, sizeof buffer, 0, 0);
    EXPECT_EQ(ReadFile(path), ReadFile(TARNWELL_FIXTURES "/telnet/engine/trace.golden"));

    r.Tracing = 0;
    // Without this the file from the traced calls would still be there and the next check would
    // prove nothing.
    remove(path);
    TelnetSend(5, twenty, 20, 0, 0);
    EXPECT_FALSE(std::ifstream(path).good()) << "no trace while tracing is off";
}

TEST(TelnetSocket, TraceThatCannotBeOpenedIsSkipped) {
    EngineFixture f;
    SetRecordText(LiveSessions[0].TraceFileName, "no-such-directory/trace.txt");
    LiveSessions[0].Tracing = 1;
    EXPECT_EQ(TelnetSend(5, "ab", 2, 0, 0), 2);
}
}  // namespace
