// Sockets through the POSIX backend on 127.0.0.1: an echo exchange, a refused
// connect, a pending recv that completes on the peer's data, and Ctrl-Break (SIGQUIT)
// cancelling a pending recv.
#include "dos/netlib/Kernel.h"
#include "dos/netlib/Socket.h"

#include "tests/platform/dos/PipedStdin.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exercises the dosnet socket calls over real loopback connections, checking both the returned
// counts and tcperrno. The fixture clears the blocking hook and starts the stack before a test,
// and connectPair then supplies the two connected ends. Both ends live in one process, so a call
// that has to wait needs something else to end the wait: either the blocking hook, which runs
// while a call is pending, or a forked child. The hooks take no arguments and share file-level
// variables with the tests, so a test sets those variables before it installs its hook.
dosnet::sockaddr_in loopback(uint16_t port)
{
    dosnet::sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    // The length byte matches the 16 that callers pass as the address size. Clearing the struct
    // first leaves no stack bytes in the fields not set here.
    a.sin_len = 16;
    a.sin_family = dosnet::AF_INET;
    a.sin_port = dosnet::htons(port);
    a.sin_addr.s_addr = dosnet::inet_addr("127.0.0.1");
    return a;
}

// Only the pointer type changes, so getsockname, accept and recvfrom write straight into the
// caller's sockaddr_in.
dosnet::sockaddr* sa(dosnet::sockaddr_in* a) { return reinterpret_cast<dosnet::sockaddr*>(a); }

// A listening socket on an ephemeral port.
int listener(uint16_t* port)
{
    int s = dosnet::socket(2, 1, 0);
    EXPECT_GE(s, 0);
    // Port 0 lets the system choose a free port, so test processes running side by side do not
    // collide. getsockname then overwrites the same struct with the port chosen.
    dosnet::sockaddr_in a = loopback(0);
    EXPECT_EQ(dosnet::bind(s, sa(&a), 16), 0);
    EXPECT_EQ(dosnet::listen(s, 1), 0);
    // The length goes both ways: in as the room available, out as the size written. It is 16 bits
    // wide, so a plain int cannot be passed here.
    int16_t len = 16;
    EXPECT_EQ(dosnet::getsockname(s, sa(&a), &len), 0);
    EXPECT_EQ(len, 16);
    *port = dosnet::ntohs(a.sin_port);
    return s;
}

class Loopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook is global and outlives a test. One that stopped at an ASSERT may have left its
        // hook installed, so it is cleared here and not only at the end of the tests that use it.
        dosnet::tcp_set_blocking_hook(nullptr);
        ASSERT_EQ(dosnet::tcp_init(), 0);
    }
    // A connected pair: the client's socket and the accepted one.
    void connectPair(int* client, int* server)
    {
        uint16_t port = 0;
        int l = listener(&port);
        *client = dosnet::socket(2, 1, 0);
        ASSERT_GE(*client, 0);
        dosnet::sockaddr_in to = loopback(port);
        // The connect can finish before accept is called, because the listener's backlog holds the
        // completed connection. That lets one thread do both steps in turn.
        ASSERT_EQ(dosnet::connect(*client, sa(&to), 16), 0);
        dosnet::sockaddr_in from;
        int16_t len = 16;
        *server = dosnet::accept(l, sa(&from), &len);
        ASSERT_GE(*server, 0);
        EXPECT_EQ(std::string(dosnet::inet_ntoa(from.sin_addr)), "127.0.0.1");
        // An accepted connection does not depend on its listener, so the listener can go at once
        // and the caller has just two sockets to close.
        EXPECT_EQ(dosnet::sock_close(l), 0);
    }
};

TEST_F(Loopback, EchoExchange)
{
    int client, server;
    connectPair(&client, &server);
    const std::string hello = "hello, echo\r\n";
    EXPECT_EQ(dosnet::send(client, hello.data(), (int)hello.size(), 0), (int)hello.size());
    char buffer[64];
    int n = dosnet::recv(server, buffer, sizeof buffer, 0);
    ASSERT_EQ(n, (int)hello.size());
    EXPECT_EQ(dosnet::send(server, buffer, n, 0), n);
    std::string back;
    // A stream may hand over the 13 bytes in several pieces, so the loop collects until the full
    // length is back. The ASSERT ends it on an error or a closed stream, which would otherwise
    // loop forever.
    while (back.size() < hello.size()) {
        int got = dosnet::recv(client, buffer, sizeof buffer, 0);
        ASSERT_GT(got, 0);
        back.append(buffer, (size_t)got);
    }
    EXPECT_EQ(back, hello);

    // Sockets stay blocking for the DOS file calls.
    EXPECT_EQ(fcntl(client, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(fcntl(server, F_GETFL) & O_NONBLOCK, 0);
    // The handle is a DOS handle too: DOS reads see the stream.
    EXPECT_EQ(dosnet::send(server, "dos", 3, 0), 3);
    // The POSIX read takes the dosnet number unchanged, so a socket must be a real descriptor of
    // the process and not an index into a private table.
    EXPECT_EQ(read(client, buffer, 3), 3);
    int one = 1;
    // The option length is 2, a 16-bit int, so just the first two bytes of the wider `one` count;
    // on a little-endian machine they hold the 1.
    EXPECT_EQ(dosnet::setsockopt(client, dosnet::SOL_SOCKET, dosnet::SO_OOBINLINE, &one, 2), 0);
    int16_t value = 0, len = 2;
    EXPECT_EQ(dosnet::getsockopt(client, dosnet::SOL_SOCKET, dosnet::SO_OOBINLINE, &value, &len), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(len, 2);
    // An unknown option level has to fail with its own code instead of being passed off as
    // success.
    EXPECT_EQ(dosnet::getsockopt(client, 0x7777, 1, &value, &len), -1);
    EXPECT_EQ(dosnet::tcperrno, 42);
    // This ends only the server's sending side. The client has already read all the data, so its
    // next recv reports the end of the stream as 0 while both descriptors still need closing.
    EXPECT_EQ(dosnet::shutdown(server, 1), 0);
    EXPECT_EQ(dosnet::recv(client, buffer, sizeof buffer, 0), 0) << "end of stream";
    EXPECT_EQ(dosnet::sock_close(client), 0);
    EXPECT_EQ(dosnet::sock_close(server), 0);
}

int gDrain = -1;
long gDrained = 0;
// Plays the reading peer while a send is pending, taking up to 32767 bytes a pass. Results of 0 or
// -1 are left out, so gDrained stays a true byte count.
void drainHook()
{
    char buffer[32767];
    int n = dosnet::recv(gDrain, buffer, sizeof buffer, 0);
    if (n > 0)
        gDrained += n;
}

TEST_F(Loopback, ASendIntoAFullConnectionWaitsUntilThePeerReads)
{
    int client, server;
    connectPair(&client, &server);
    // 8 MiB is meant to exceed what the connection buffers. Once it is full, the send can go on
    // only because the hook empties the other end from the same thread.
    std::string big(8 << 20, 'd');
    gDrain = server;
    gDrained = 0;
    dosnet::tcp_set_blocking_hook(drainHook);
    EXPECT_EQ(dosnet::send(client, big.data(), 32767, 0), 32767);
    long sent = 32767;
    while (sent < (long)big.size()) {
        long left = (long)big.size() - sent;
        // A request is capped at 32767, the largest count a signed 16-bit result can carry. For
        // 8388608 bytes that makes 256 full sends and a last one of 256 bytes, if no send is cut
        // short.
        int n = dosnet::send(client, big.data() + sent, left < 32767 ? (int)left : 32767, 0);
        ASSERT_GT(n, 0);
        sent += n;
    }
    // The hook must go before the loop below reads the same socket. Left installed, it could take
    // the last bytes while that recv waits, and the recv would then wait for data that never
    // comes.
    dosnet::tcp_set_blocking_hook(nullptr);
    char buffer[40000];
    while (gDrained < sent) {
        // Asks for 32768, one more than the result can express. The count has to be held to 32767,
        // as a 16-bit 32768 would read as negative.
        int n = dosnet::recv(server, buffer, 32768, 0);
        ASSERT_GT(n, 0);
        EXPECT_LE(n, 32767) << "a count the result word can carry";
        gDrained += n;
    }
    EXPECT_EQ(gDrained, sent);
    // A zero-length recv returns at once, even though the connection is open and has nothing to
    // read.
    EXPECT_EQ(dosnet::recv(server, buffer, 0, 0), 0);
    dosnet::sock_close(client);
    dosnet::sock_close(server);
}

TEST_F(Loopback, NullBuffersAndOddLengthsGiveAnError)
{
    int client, server;
    connectPair(&client, &server);
    // The lambdas capture nothing, so they convert to plain function pointers and receive the
    // connected client as their argument. The last three rows ignore it and use a descriptor of
    // their own.
    struct Row { const char* name; int (*call)(int); int result, code; } rows[] = {
        {"send null 8", [](int s) { return dosnet::send(s, nullptr, 8, 0); }, -1, 14},
        {"send null 32768", [](int s) { return dosnet::send(s, nullptr, 32768, 0); }, -1, 14},
        {"recv null 8", [](int s) { return dosnet::recv(s, nullptr, 8, 0); }, -1, 14},
        {"recv null 0", [](int s) { return dosnet::recv(s, nullptr, 0, 0); }, 0, 0},
        {"readv null entry", [](int s) { dosnet::iovec v = {nullptr, 8}; return dosnet::readv(s, &v, 1); }, -1, 14},
        {"writev null vector", [](int s) { return dosnet::writev(s, nullptr, 1); }, -1, 14},
        {"setsockopt null", [](int s) { return dosnet::setsockopt(s, 0xFFFF, 4, nullptr, 2); }, -1, 14},
        {"bind null", [](int s) { return dosnet::bind(s, nullptr, 16); }, -1, 14},
        {"select bad descriptor", [](int) {
             dosnet::fd_set r;
             dosnet::fdset_zero(&r);
             dosnet::fdset_add(250, &r);
             dosnet::timeval t = {0, 0};
             return dosnet::select(251, &r, nullptr, nullptr, &t);
         }, -1, 9},
        {"recv on a listening-free socket", [](int) {
             // The sock_close comes between the failing recv and the check of tcperrno, so a
             // successful close must leave the 57 in place.
             int s = dosnet::socket(2, 1, 0);
             char b[8];
             int r = dosnet::recv(s, b, sizeof b, 0);
             dosnet::sock_close(s);
             return r;
         }, -1, 57},
        {"send on no socket", [](int) { return dosnet::send(250, "x", 1, 0); }, -1, 9},
    };
    for (const Row& r : rows) {
        // The row that expects code 0 follows rows that leave 14 behind, so without this reset it
        // would see a stale error.
        dosnet::tcperrno = 0;
        EXPECT_EQ(r.call(client), r.result) << r.name;
        EXPECT_EQ(dosnet::tcperrno, r.code) << r.name;
    }
    EXPECT_EQ(dosnet::send(client, "ok", 2, 0), 2) << "the connection is unharmed";
    char buffer[4];
    // Exactly 2 bytes arrive, which also shows that the failed sends above put nothing on the
    // wire.
    EXPECT_EQ(dosnet::recv(server, buffer, sizeof buffer, 0), 2);
    dosnet::sock_close(client);
    dosnet::sock_close(server);
}

TEST_F(Loopback, ARefusedConnectPrintsItsText)
{
    // The listener serves just to find a port number that was free a moment ago, so that the
    // connect below is refused instead of reaching some other program.
    uint16_t port = 0;
    int l = listener(&port);
    dosnet::sock_close(l);   // nobody listens there now
    int s = dosnet::socket(2, 1, 0);
    ASSERT_GE(s, 0);
    dosnet::sockaddr_in to = loopback(port);
    EXPECT_EQ(dosnet::connect(s, sa(&to), 16), -1);
    // The codes follow BSD numbering, where a refused connect is 61. Linux uses 111 for it, so the
    // host's errno has to be translated.
    EXPECT_EQ(dosnet::tcperrno, 61);
    testing::internal::CaptureStderr();
    dosnet::tcp_perror("ftp: connect");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ftp: connect: Connection refused\n");
    dosnet::sock_close(s);
}

int gPasses = 0;
int gPeer = -1;
// Sends on the 20th pass only: the test is for equality and the counter keeps climbing, so later
// passes add no second message.
void sendLaterHook()
{
    // The peer answers after a while; the hook is only the clock here.
    if (++gPasses == 20) {
        EXPECT_EQ(dosnet::send(gPeer, "late", 4, 0), 4);
    }
}

TEST_F(Loopback, APendingRecvCompletesOnPeerData)
{
    int client, server;
    connectPair(&client, &server);
    gPasses = 0;
    gPeer = server;
    dosnet::tcp_set_blocking_hook(sendLaterHook);
    char buffer[16];
    // The buffer has room for 16 bytes, yet recv returns with the 4 that came and does not wait to
    // fill it.
    EXPECT_EQ(dosnet::recv(client, buffer, sizeof buffer, 0), 4);
    EXPECT_EQ(std::string(buffer, 4), "late");
    // Shows that the recv really was pending and ran the hook throughout, since the data was sent
    // no earlier than pass 20.
    EXPECT_GE(gPasses, 20);
    dosnet::tcp_set_blocking_hook(nullptr);

    // Datagrams: a pending recvfrom, its sender's address, and select.
    int u = dosnet::socket(2, 2, 0), v = dosnet::socket(2, 2, 0);
    dosnet::sockaddr_in a = loopback(0);
    ASSERT_EQ(dosnet::bind(u, sa(&a), 16), 0);
    int16_t len = 16;
    ASSERT_EQ(dosnet::getsockname(u, sa(&a), &len), 0);
    dosnet::fd_set readers;
    dosnet::fdset_zero(&readers);
    dosnet::fdset_add(u, &readers);
    dosnet::timeval tenth = {0, 100000};
    // Nothing has been sent yet, so the select runs out its 100000 microseconds and returns 0.
    EXPECT_EQ(dosnet::select(u + 1, &readers, nullptr, nullptr, &tenth), 0);
    EXPECT_EQ(dosnet::sendto(v, "dgram", 5, 0, sa(&a), 16), 5);
    // A select that times out leaves the set empty, so u has to be added again before the next
    // one.
    dosnet::fdset_add(u, &readers);
    dosnet::timeval second = {1, 0};
    EXPECT_EQ(dosnet::select(u + 1, &readers, nullptr, nullptr, &second), 1);
    EXPECT_TRUE(dosnet::fdset_has(u, &readers));
    dosnet::sockaddr_in from;
    len = 16;
    EXPECT_EQ(dosnet::recvfrom(u, buffer, sizeof buffer, 0, sa(&from), &len), 5);
    EXPECT_EQ(std::string(dosnet::inet_ntoa(from.sin_addr)), "127.0.0.1");

    // A connected datagram socket sends to its peer; family 0 dissolves the association.
    ASSERT_EQ(dosnet::connect(v, sa(&a), 16), 0);
    EXPECT_EQ(dosnet::send(v, "c", 1, 0), 1);
    EXPECT_EQ(dosnet::recv(u, buffer, sizeof buffer, 0), 1);
    // The cleared struct has family 0, which is what marks this connect as a request to drop the
    // peer.
    dosnet::sockaddr_in none;
    std::memset(&none, 0, sizeof none);
    EXPECT_EQ(dosnet::connect(v, sa(&none), 16), 0);
    EXPECT_EQ(dosnet::send(v, "c", 1, 0), -1);
    EXPECT_EQ(dosnet::tcperrno, 39) << "no destination any more";
    for (int s : {client, server, u, v})
        dosnet::sock_close(s);
}

int gQuietPasses = 0;
void quietHook() { ++gQuietPasses; }   // never looks at the keyboard

TEST_F(Loopback, AWaitSleepsEvenWhenStdinHasEndedAndTheHookNeverReadsIt)
{
    int client, server;
    connectPair(&client, &server);
    PipedStdin in;
    in.send("typed ahead");
    // With unread keys and the end of input both pending, stdin stays readable. A wait that slept
    // on it would wake at once on each pass and spin.
    in.end();
    pid_t child = fork();
    if (child == 0) {
        // The child holds a copy of the server descriptor and writes after 300 ms, while the
        // parent sits in recv. It leaves through _exit so that it does not run the test program's
        // exit code or flush copied output buffers.
        usleep(300 * 1000);
        ssize_t n = write(server, "x", 1);   // the peer, from another process
        _exit(n == 1 ? 0 : 1);
    }
    gQuietPasses = 0;
    dosnet::tcp_set_blocking_hook(quietHook);
    char buffer[4];
    EXPECT_EQ(dosnet::recv(client, buffer, sizeof buffer, 0), 1);
    dosnet::tcp_set_blocking_hook(nullptr);
    int status = 0;
    waitpid(child, &status, 0);
    // 300 ms at about 10 ms a pass makes some 30 passes. The limits of 5 and 200 leave room for a
    // slow machine but would catch a busy loop.
    EXPECT_GT(gQuietPasses, 5);
    EXPECT_LT(gQuietPasses, 200) << "about one pass per 10 ms, not a spin";
    EXPECT_EQ(dos::kbd_read(), 't') << "the typed-ahead keys are still there";
    dosnet::sock_close(client);
    dosnet::sock_close(server);
}

TEST_F(Loopback, CtrlBreakCancelsAPendingRecvWith4)
{
    PipedStdin in;   // the key queue, not the terminal
    int client, server;
    connectPair(&client, &server);
    // Taken before the fork, because getpid in the child would give the child's own number.
    pid_t parent = getpid();
    pid_t child = fork();
    if (child == 0) {
        usleep(300 * 1000);
        kill(parent, SIGQUIT);
        _exit(0);
    }
    char buffer[16];
    // No hook is installed here, since SetUp cleared it, so the break has to reach a pending recv
    // without one.
    EXPECT_EQ(dosnet::recv(client, buffer, sizeof buffer, 0), -1);
    EXPECT_EQ(dosnet::tcperrno, 4);
    testing::internal::CaptureStderr();
    dosnet::tcp_perror("recv()");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "recv(): Interrupted System Call\n");
    int status = 0;
    waitpid(child, &status, 0);
    // The connection is still there.
    EXPECT_EQ(dosnet::send(server, "x", 1, 0), 1);
    char line[4];
    // The newline gives read_line an end of line to stop at.
    in.send("\n");
    dos::read_line(line, sizeof line);   // takes the Ctrl-Break key away
    // The byte sent before read_line waited in the connection, so a cancelled recv costs neither
    // the socket nor later data.
    EXPECT_EQ(dosnet::recv(client, buffer, sizeof buffer, 0), 1);
    dosnet::sock_close(client);
    dosnet::sock_close(server);
}

}  // namespace
