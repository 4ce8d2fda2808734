// ARDP against the scripted Prospero server on 127.0.0.1: each case runs inside its own
// server scenario (PROSPERO_PORT, PROSPERO_PORT2), natively and, for some, under Wine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "archie/lib/pfs/ardp.h"
#include "archie/lib/pfs/ardp_net.h"
#include "archie/lib/pfs/pf_io.h"
#include "PfsTestSupport.h"

#ifdef _WIN32
#include <winsock11.h>
#endif

namespace {
// Drives the ARDP client over real loopback sockets and checks return codes, reply text and the
// queue fields of the request. Each case builds a request from request_text(), addresses it with
// server_name() and passes it to ardp_submit. A last argument of -1 waits there for the end, while
// 0 returns -1 for a request still pending, which ardp_wait then carries on. The Windows cases add
// a blocking hook that shares its counters through globals. An unset port variable gives port 0.
std::string server_name(const char* var = "PROSPERO_PORT") {
    const char* port = std::getenv(var);
    return std::string("127.0.0.1(") + (port ? port : "0") + ")";
}

// The port is stored in network byte order, so the bytes are joined high first on any host: 0x05
// 0xF5 gives 5 * 256 + 245 = 1525.
int port_of(const ardp_sockaddr& a) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&a.sin_port);
    return (p[0] << 8) | p[1];
}

// Binary mode keeps line ends as stored, so the text can be compared byte for byte on Windows too.
// A file that cannot be opened gives an empty string, which callers have to rule out before
// comparing.
std::string fixture(const char* name) {
    std::ifstream f(std::string(TARNWELL_FIXTURES) + "/archie/lib/pfs/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string request_text() {
    char buf[ARDP_PTXT_LEN];
    qsprintf(buf, sizeof buf, "VERSION %d %s\nDIRECTORY ASCII %'s\nLIST %s COMPONENTS\n", 5, "aI(b51)",
             "ARCHIE/MATCH(100,100,100,0,=)/tool", "ATTRIBUTES");
    return buf;
}

struct Loopback : ::testing::Test {
    void SetUp() override {
        // These are globals of the transport, set again before each case. Small values let
        // SilentServer reach its time-out quickly.
        ardp_default_timeout = 1;
        ardp_default_retries = 1;
    }
};
}  // namespace

TEST_F(Loopback, ReversedReply) {
    ardp_request* r = request_with_text(request_text());
    ASSERT_EQ(ardp_submit(r, server_name().c_str(), nullptr, -1), 0) << pf_error_text(pf_errno);
    std::string expected = fixture("reply20.txt");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(reply_text(r), expected);
    int packets = 0;
    // The reply stays a list of 20 packets after it is complete, so the line reader below has to
    // work across packets.
    for (ardp_packet* p = r->reply; p; p = p->next) ++packets;
    EXPECT_EQ(packets, 20);

    // The reply's LINK lines become links with their attributes.
    pf_input in;
    in_init_packets(r, &in);
    int links = 0;
    while (!in_eof(&in)) {
        const char* line = nullptr;
        const char* rest = nullptr;
        ASSERT_EQ(in_line(&in, &line, &rest), 0) << pf_error_detail;
        // With a start position of 0, rfind can match only at the front, so this is a prefix test.
        ASSERT_EQ(std::string(line).rfind("LINK", 0), 0u) << line;
        pf_link* l = nullptr;
        // in_link also takes the ID and ATTRIBUTE lines behind the LINK line from the same input,
        // which is why the next turn of the loop must meet a LINK line again.
        ASSERT_EQ(in_link(&in, line, rest, 0, &l, nullptr), 0) << pf_error_detail;
        bool size = false, modified = false;
        for (pf_attribute* a = l->attributes; a; a = a->next) {
            size |= std::string(a->name) == "SIZE";
            modified |= std::string(a->name) == "LAST-MODIFIED";
        }
        EXPECT_TRUE(size && modified) << l->name;
        EXPECT_EQ(std::string(l->hsoname).rfind("/pub/tools/", 0), 0u);
        ++links;
        pf_link_free(l);
    }
    EXPECT_EQ(links, 10);
    ardp_request_free(r);
}

TEST_F(Loopback, WaitAndQueue) {
    ardp_request* r = request_with_text(request_text());
    ASSERT_EQ(ardp_submit(r, server_name().c_str(), nullptr, 0), -1);
    const ardp_timeval second = {1, 0};
    // Position 0 stands for no queue notice so far. Each turn waits at most one second, then lets
    // ardp_wait take in what has arrived; the limit of 50 turns keeps a missing notice from
    // hanging the case.
    for (int i = 0; i < 50 && r->queue_position == 0; ++i) {
        ardp_net()->wait_readable(ardp_socket, &second);
        ASSERT_EQ(ardp_wait(r, 0), -1);
    }
    EXPECT_EQ(r->queue_position, 3);
    EXPECT_EQ(r->service_time, 45);
    EXPECT_EQ(r->server_wait, 30);
    // The deadline is an absolute time, so the announced wait of 30 shows up as the distance from
    // now. The range leaves room for whole-second clocks and time spent since the notice: set at
    // second 1000 and read at 1001, it leaves 29.
    long left = r->deadline.tv_sec - static_cast<long>(std::time(nullptr));
    EXPECT_GE(left, 28);
    EXPECT_LE(left, 31);
    EXPECT_EQ(ardp_wait(r, -1), 0);
    EXPECT_EQ(reply_text(r), "NONE-FOUND\n");
    ardp_request_free(r);
}

TEST_F(Loopback, Redirect) {
    ardp_request* r = request_with_text(request_text());
    ASSERT_EQ(ardp_submit(r, server_name().c_str(), nullptr, -1), 0) << pf_error_text(pf_errno);
    // After a redirect the request's peer is the second server, so the port tells which of the two
    // gave the answer.
    EXPECT_EQ(port_of(r->peer), std::atoi(std::getenv("PROSPERO_PORT2")));
    EXPECT_EQ(reply_text(r), "NONE-FOUND\n");
    ardp_request_free(r);
}

TEST_F(Loopback, SilentServer) {
    ardp_request* r = request_with_text(request_text());
    // A finished failure returns its positive error number, unlike the -1 of a pending request.
    // The request still belongs to the caller and is freed as after a success.
    EXPECT_EQ(ardp_submit(r, server_name().c_str(), nullptr, -1), 9);
    EXPECT_STREQ(pf_error_text(pf_errno), "Timed out (ardp)");
    ardp_request_free(r);
}

TEST_F(Loopback, FaultsAreDropped) {
    ardp_request* r = request_with_text(request_text());
    EXPECT_EQ(ardp_submit(r, server_name().c_str(), nullptr, -1), 0) << pf_error_text(pf_errno);
    EXPECT_EQ(reply_text(r), "NONE-FOUND\n");
    ardp_request_free(r);
}

TEST_F(Loopback, WrongVersion) {
    ardp_request* r = request_with_text(request_text());
    EXPECT_EQ(ardp_submit(r, server_name().c_str(), nullptr, -1), 7);
    ardp_request_free(r);
}

#ifdef _WIN32
namespace {
// The hook takes no arguments, so its counters and its setting have to be globals, and each case
// resets them. A g_cancel_at of 0 means no cancelling.
int g_hook_calls = 0;
int g_blocking_seen = 0;
int g_cancel_at = 0;

BOOL WINAPI counting_hook() {
    ++g_hook_calls;
    if (ws11::WSAIsBlocking()) ++g_blocking_seen;
    if (g_cancel_at && g_hook_calls == g_cancel_at) ws11::WSACancelBlockingCall();
    // In Winsock 1.1, FALSE tells the blocking loop that the hook has no more messages to handle,
    // so it goes back to checking the operation.
    return FALSE;
}

// The step through void (*)(void) converts between unrelated function pointer types without a
// compiler warning about the cast.
FARPROC as_hook(BOOL(WINAPI* f)()) { return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(f)); }
}  // namespace

TEST_F(Loopback, BlockingHookRunsWhileWaiting) {
    g_hook_calls = g_blocking_seen = g_cancel_at = 0;
    ardp_request* r = request_with_text(request_text());
    ASSERT_EQ(ardp_submit(r, server_name().c_str(), nullptr, 0), -1);  // opens the socket first
    FARPROC previous = ws11::WSASetBlockingHook(as_hook(counting_hook));
    EXPECT_EQ(ardp_wait(r, -1), 0);
    ws11::WSAUnhookBlockingHook();
    EXPECT_NE(previous, nullptr);
    EXPECT_GT(g_hook_calls, 5);
    // Equal counts mean that WSAIsBlocking was true in each hook call, and the next check shows
    // that the state ends with the wait.
    EXPECT_EQ(g_blocking_seen, g_hook_calls);
    EXPECT_FALSE(ws11::WSAIsBlocking());
    ardp_request_free(r);
}

TEST_F(Loopback, CancelFromTheHook) {
    g_hook_calls = g_blocking_seen = 0;
    g_cancel_at = 3;
    ardp_request* r = request_with_text(request_text());
    ASSERT_EQ(ardp_submit(r, server_name().c_str(), nullptr, 0), -1);
    ws11::WSASetBlockingHook(as_hook(counting_hook));
    EXPECT_EQ(ardp_wait(r, -1), 5);
    ws11::WSAUnhookBlockingHook();
    // Calls 1 and 2 let the wait go on and call 3 cancels it. A count of exactly 3 shows that
    // ardp_wait did not start blocking again after the cancel.
    EXPECT_EQ(g_hook_calls, 3);
    // Cancelling ends the wait and not the request, which is still active when ardp_wait returns
    // 5.
    EXPECT_EQ(r->status, ARDP_STATUS_ACTIVE);
    ardp_request_free(r);
}
#endif
