// The WinSock 1.1 blocking layer: the hook during blocking calls, cancelling, short turns,
// nested calls, installing and removing hooks, name lookups and binding by name, and the
// test hosts and services files.
#include <winsock11.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Exercises the blocking layer over loopback sockets with a hook that the tests steer. The hook
// counts its calls and runs a body chosen by the test, which can send a datagram, cancel, or try a
// nested call at a given call number while the outer call still waits. A fixture starts WinSock,
// binds the receiving socket and installs the hook before each UDP test, and removes them
// afterwards. The remaining tests set up what they need themselves, and the lookup tests steer
// name answers through files named by environment variables.
std::function<BOOL()> g_hook_body;
// Hook bodies compare it to act at a chosen call, so it must be reset wherever a test counts
// afresh.
int g_calls = 0;
// Equals g_calls when the layer reported itself as blocking during each hook call.
int g_blocking_seen = 0;

// Counts before it runs the body, so the body sees 1 on its first call. Without a body it returns
// FALSE, meaning that nothing was dispatched.
BOOL WINAPI test_hook() {
    ++g_calls;
    if (ws11::WSAIsBlocking()) ++g_blocking_seen;
    return g_hook_body ? g_hook_body() : FALSE;
}

// The step through void (*)(void) is the generic function pointer type, which keeps GCC from
// warning about a cast between unlike function types.
FARPROC as_proc(BOOL(WINAPI* f)()) { return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(f)); }

// Two UDP sockets on 127.0.0.1: the test waits on `in`, the hook sends from `out`.
struct Udp : ::testing::Test {
    // Both start as INVALID_SOCKET because TearDown runs even when SetUp stopped at a failed
    // assertion.
    SOCKET in = INVALID_SOCKET, out = INVALID_SOCKET;
    // First the address to bind, then the one actually bound, which send_now uses as its
    // destination.
    sockaddr_in to = {};

    void SetUp() override {
        WSADATA data;
        ASSERT_EQ(ws11::WSAStartup(0x0101, &data), 0);
        in = ws11::socket(AF_INET, SOCK_DGRAM, 0);
        out = ws11::socket(AF_INET, SOCK_DGRAM, 0);
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = ws11::inet_addr("127.0.0.1");
        // The port is still 0, so the system picks a free one. getsockname then writes it into the
        // same variable, and no fixed port can collide with another program.
        ASSERT_EQ(ws11::bind(in, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        int len = sizeof to;
        ws11::getsockname(in, reinterpret_cast<sockaddr*>(&to), &len);
        // The counters and the body are globals and outlive a test, so they are cleared before the
        // hook goes in.
        g_calls = g_blocking_seen = 0;
        g_hook_body = nullptr;
        ws11::WSASetBlockingHook(as_proc(test_hook));
    }
    void TearDown() override {
        // The hook goes before the sockets, and the body with it: bodies capture locals of a test
        // function that has already returned.
        ws11::WSAUnhookBlockingHook();
        g_hook_body = nullptr;
        ws11::closesocket(in);
        ws11::closesocket(out);
        ws11::WSACleanup();
    }
    // Straight to WinSock: the layer refuses a nested call from inside the hook.
    void send_now(const char* text) {
        ::sendto(out, text, static_cast<int>(std::strlen(text)), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
};

}  // namespace

TEST_F(Udp, HookRunsWhileRecvBlocks) {
    g_hook_body = [&]() {
        // Comparing for equality sends a single datagram, and recv has to come back to the hook
        // five times before it can finish.
        if (g_calls == 5) send_now("ping");
        return FALSE;
    };
    char buf[16] = {};
    EXPECT_EQ(ws11::recv(in, buf, sizeof buf, 0), 4);
    EXPECT_STREQ(buf, "ping");
    EXPECT_GE(g_calls, 5);
    EXPECT_EQ(g_blocking_seen, g_calls);
    // The blocking state ends with the call.
    EXPECT_FALSE(ws11::WSAIsBlocking());
}

TEST_F(Udp, CancelMakesTheCallFailWithEINTR) {
    g_hook_body = [&]() {
        if (g_calls == 3) {
            EXPECT_EQ(ws11::WSACancelBlockingCall(), 0);
        }
        return FALSE;
    };
    char buf[16];
    EXPECT_EQ(ws11::recvfrom(in, buf, sizeof buf, 0, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(ws11::WSAGetLastError(), WSAEINTR);
    // The cancel came in the third hook call and no fourth followed.
    EXPECT_EQ(g_calls, 3);
    EXPECT_EQ(ws11::WSACancelBlockingCall(), SOCKET_ERROR);  // nothing blocks now
    EXPECT_EQ(ws11::WSAGetLastError(), WSAEINVAL);
    // The socket still works afterwards.
    g_hook_body = [&]() {
        // g_calls still stands at 3 from the cancelled call, so this is the second hook call of
        // the new wait.
        if (g_calls == 5) send_now("again");
        return FALSE;
    };
    EXPECT_EQ(ws11::recv(in, buf, sizeof buf, 0), 5);
}

TEST_F(Udp, TurnsAreShort) {
    DWORD start = GetTickCount();
    g_hook_body = [&]() {
        // g_calls doubles as a marker that the datagram is out: once set to 1000, the condition
        // stays false and nothing is sent twice.
        if (GetTickCount() - start >= 300 && g_calls < 1000) {
            send_now("late");
            g_calls = 1000;
        }
        return FALSE;
    };
    char buf[16];
    EXPECT_EQ(ws11::recv(in, buf, sizeof buf, 0), 4);
    // 200 ms of waiting in turns of at most 10 ms call the hook many times, not once or
    // twice (a loaded machine schedules fewer turns than the wait holds).
    g_calls = 0;
    // 200000 microseconds are the 200 ms of the wait.
    timeval tv = {0, 200000};
    fd_set set;
    FD_ZERO(&set);
    FD_SET(in, &set);
    // Without a body nothing is sent, so select has to run into its timeout.
    g_hook_body = nullptr;
    EXPECT_EQ(ws11::select(0, &set, nullptr, nullptr, &tv), 0);
    EXPECT_GE(g_calls, 4);
    g_calls = 0;
    timeval zero = {0, 0};
    // select leaves only ready sockets in the set, and after a timeout there are none, so the
    // socket is put back before the poll.
    FD_SET(in, &set);
    EXPECT_EQ(ws11::select(0, &set, nullptr, nullptr, &zero), 0);
    EXPECT_EQ(g_calls, 0);  // a poll does not block
}

TEST_F(Udp, NestedCallsAreRefused) {
    // Errors are stored inside the hook and compared once the outer call is over. A nested call
    // that went through would leave its field at 0.
    struct Seen {
        int recv_error = 0, lookup_error = 0, hook_error = 0, select_error = 0;
    } seen;
    g_hook_body = [&]() {
        char b[4];
        // The calls use the other socket, which shows that the refusal depends on a call being in
        // progress and not on the socket it waits for.
        if (ws11::recv(out, b, sizeof b, 0) == SOCKET_ERROR) seen.recv_error = ws11::WSAGetLastError();
        if (!ws11::gethostbyname("localhost")) seen.lookup_error = ws11::WSAGetLastError();
        if (!ws11::WSASetBlockingHook(as_proc(test_hook))) seen.hook_error = ws11::WSAGetLastError();
        // One second is a wait that would really block; a zero timeout would only be a poll.
        timeval tv = {1, 0};
        fd_set set;
        FD_ZERO(&set);
        FD_SET(out, &set);
        if (ws11::select(0, &set, nullptr, nullptr, &tv) == SOCKET_ERROR) seen.select_error = ws11::WSAGetLastError();
        // Lets the outer recv finish, as nothing else sends to it.
        send_now("done");
        return FALSE;
    };
    char buf[16];
    // The refused calls leave the outer one undisturbed: it still delivers the 4 bytes of "done".
    EXPECT_EQ(ws11::recv(in, buf, sizeof buf, 0), 4);
    EXPECT_EQ(seen.recv_error, WSAEINPROGRESS);
    EXPECT_EQ(seen.lookup_error, WSAEINPROGRESS);
    EXPECT_EQ(seen.hook_error, WSAEINPROGRESS);
    EXPECT_EQ(seen.select_error, WSAEINPROGRESS);
}

TEST_F(Udp, ProgramNonBlockingSocketsDoNotWait) {
    u_long on = 1;
    ASSERT_EQ(ws11::ioctlsocket(in, FIONBIO, &on), 0);
    char buf[4];
    EXPECT_EQ(ws11::recv(in, buf, sizeof buf, 0), SOCKET_ERROR);
    EXPECT_EQ(ws11::WSAGetLastError(), WSAEWOULDBLOCK);
    // With the program's own non-blocking mode the layer returns at once and the hook never runs.
    EXPECT_EQ(g_calls, 0);
    on = 0;
    ASSERT_EQ(ws11::ioctlsocket(in, FIONBIO, &on), 0);
    // After switching back, the same recv waits again and needs the hook to bring its datagram.
    g_hook_body = [&]() {
        send_now("b");
        return FALSE;
    };
    EXPECT_EQ(ws11::recv(in, buf, sizeof buf, 0), 1);
}

TEST_F(Udp, HookReportingWorkIsCalledAgainAtOnce) {
    g_hook_body = [&]() {
        if (g_calls == 4) send_now("x");
        // TRUE for calls 1 to 3 and FALSE from call 4 on, the same call that sends the datagram.
        return g_calls < 4 ? TRUE : FALSE;  // TRUE: it dispatched something, call again
    };
    char buf[4];
    EXPECT_EQ(ws11::recv(in, buf, sizeof buf, 0), 1);
    EXPECT_GE(g_calls, 4);
}

TEST(winsock11, SetAndUnhookHooks) {
    // Setting a hook returns the one it replaces. Getting the default here relies on earlier tests
    // having unhooked theirs.
    FARPROC first = ws11::WSASetBlockingHook(as_proc(test_hook));
    EXPECT_EQ(first, reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(&ws11::DefaultBlockingHook)));
    EXPECT_EQ(ws11::WSASetBlockingHook(first), as_proc(test_hook));  // the previous one comes back
    ws11::WSASetBlockingHook(as_proc(test_hook));
    EXPECT_EQ(ws11::WSAUnhookBlockingHook(), 0);
    EXPECT_EQ(ws11::WSASetBlockingHook(as_proc(test_hook)), first);  // unhooking put the default back
    // Leaves the default in place, for the null check as well as for later tests.
    ws11::WSAUnhookBlockingHook();
    // Null is refused with an error and does not count as a way to remove the hook.
    EXPECT_EQ(ws11::WSASetBlockingHook(nullptr), nullptr);
    EXPECT_EQ(ws11::WSAGetLastError(), WSAEFAULT);
}

TEST(winsock11, TcpConnectAcceptSendRecv) {
    WSADATA data;
    ASSERT_EQ(ws11::WSAStartup(0x0101, &data), 0);
    SOCKET listener = ws11::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = ws11::inet_addr("127.0.0.1");
    ASSERT_EQ(ws11::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    int len = sizeof a;
    // Fetches the port the system chose, which the client needs for connecting.
    ws11::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    ASSERT_EQ(ws11::listen(listener, 1), 0);
    SOCKET client = ws11::socket(AF_INET, SOCK_STREAM, 0);
    // connect can finish before accept is called because the listening queue takes the connection,
    // so a single thread plays both ends.
    ASSERT_EQ(ws11::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    SOCKET served = ws11::accept(listener, nullptr, nullptr);
    ASSERT_NE(served, INVALID_SOCKET);
    std::string text(3000, 'q');
    EXPECT_EQ(ws11::send(client, text.data(), static_cast<int>(text.size()), 0), 3000);
    std::string got;
    char buf[1024];
    // TCP keeps no message boundaries: the 3000 bytes may come in any pieces, and with 1024 per
    // call at least three are needed. A result of 0 or less ends the test and not just the loop.
    while (got.size() < text.size()) {
        int n = ws11::recv(served, buf, sizeof buf, 0);
        ASSERT_GT(n, 0);
        got.append(buf, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, text);
    // A refused connection fails with the system's error, not with a hang.
    ws11::closesocket(listener);
    SOCKET refused = ws11::socket(AF_INET, SOCK_STREAM, 0);
    // The address still holds the port of the listener just closed.
    EXPECT_EQ(ws11::connect(refused, reinterpret_cast<sockaddr*>(&a), sizeof a), SOCKET_ERROR);
    // WSAEINTR is what a cancelled call reports, so a refusal must be distinguishable from it.
    EXPECT_NE(ws11::WSAGetLastError(), WSAEINTR);
    for (SOCKET s : {client, served, refused}) ws11::closesocket(s);
    ws11::WSACleanup();
}

TEST(winsock11, LookupsWaitInTheLoop) {
    WSADATA data;
    ASSERT_EQ(ws11::WSAStartup(0x0101, &data), 0);
    hostent* h = ws11::gethostbyname("127.0.0.1");
    ASSERT_NE(h, nullptr);
    unsigned char loop[4] = {127, 0, 0, 1};
    // Addresses in a hostent are in network order, so the bytes compare in the order they are
    // written.
    EXPECT_EQ(std::memcmp(h->h_addr_list[0], loop, 4), 0);
    h = ws11::gethostbyname("localhost");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->h_length, 4);
    EXPECT_EQ(ws11::getservbyname("no-such-service-here", "udp"), nullptr);
    EXPECT_NE(ws11::WSAGetLastError(), 0);
    EXPECT_FALSE(ws11::WSAIsBlocking());
    ws11::WSACleanup();
}

TEST(winsock11, EntryPointsByName) {
    const char* names[] = {"accept", "bind", "closesocket", "connect", "getsockname", "htons", "inet_addr",
                           "listen", "ntohs", "recv", "send", "socket", "gethostbyaddr", "gethostbyname",
                           "gethostname", "WSAStartup", "WSACleanup", "WSAGetLastError", "WSAIsBlocking",
                           "WSACancelBlockingCall", "WSAUnhookBlockingHook", "WSASetBlockingHook", "setsockopt"};
    for (const char* n : names) EXPECT_NE(ws11::EntryPoint(n), nullptr) << n;
    // The lookup gives the layer's own function and not the system's export of the same name.
    EXPECT_EQ(ws11::EntryPoint("recv"), reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(&ws11::recv)));
    EXPECT_EQ(ws11::EntryPoint("nosuch"), nullptr);
    HMODULE lib = LoadLibraryA("wsock32.dll");
    ASSERT_NE(lib, nullptr);
    // BindProc prefers the layer for names it implements. WSARecvEx is not among them and comes
    // from the library itself.
    EXPECT_EQ(ws11::BindProc(lib, "select"), ws11::EntryPoint("select"));
    EXPECT_EQ(ws11::BindProc(lib, "WSARecvEx"), GetProcAddress(lib, "WSARecvEx"));
    FreeLibrary(lib);
}

// ---- Test names: the hosts and services files that keep tests off the network ----

namespace {

// Writes a file into the test's directory and points the variable at it for its lifetime.
struct EnvFile {
    // Kept so that the destructor knows which variable to clear.
    std::string variable;
    // The file is written relative to the current directory, but the variable gets the full path,
    // which stays right if that directory changes. An existing file of the same name is
    // overwritten.
    EnvFile(const char* var, const char* file, const std::string& text) : variable(var) {
        FILE* f = std::fopen(file, "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
        char full[MAX_PATH];
        GetFullPathNameA(file, sizeof full, full, nullptr);
        SetEnvironmentVariableA(var, full);
    }
    // Clears the variable without bringing back an earlier value; the file stays on disk.
    ~EnvFile() { SetEnvironmentVariableA(variable.c_str(), nullptr); }
};

// Each line gives an address, the official name, then aliases or a delay in milliseconds, and #
// starts a comment. The last line has no address and must be skipped, which the lookup of "junk"
// checks.
const char kHosts[] =
    "# test hosts\n"
    "127.0.0.1   localhost\n"
    "127.0.0.5   news.test  Reader.Test   # the news host\n"
    "127.0.0.6   slow.test  delay=300\n"
    "127.0.0.7   slower.test delay=700\n"
    "junk line\n";

// Copies the bytes because the list holds char pointers, which promise no alignment for a long.
// The value stays in network order and compares directly with inet_addr.
unsigned long address_of(const hostent* h) {
    unsigned long a = 0;
    std::memcpy(&a, h->h_addr_list[0], 4);
    return a;
}

}  // namespace

TEST(winsock11, HostsFileAnswersEveryLookup) {
    WSADATA data;
    ASSERT_EQ(ws11::WSAStartup(0x0101, &data), 0);
    EnvFile hosts("TARNWELL_HOSTS", "hosts_answers.txt", kHosts);
    // Names match in any letter case, an alias yields the official name in h_name, and a dotted
    // address answers for itself although the file does not list it.
    struct Row {
        const char* name;
        const char* address;   // null: not found
        const char* official;
    } rows[] = {
        {"news.test", "127.0.0.5", "news.test"},
        {"NEWS.TEST", "127.0.0.5", "news.test"},
        {"reader.test", "127.0.0.5", "news.test"},
        {"10.1.2.3", "10.1.2.3", "10.1.2.3"},
        {"www.example.com", nullptr, nullptr},   // not in the file: never asks DNS
        {"junk", nullptr, nullptr},
    };
    for (const Row& r : rows) {
        hostent* h = ws11::gethostbyname(r.name);
        if (!r.address) {
            EXPECT_EQ(h, nullptr) << r.name;
            EXPECT_EQ(ws11::WSAGetLastError(), WSAHOST_NOT_FOUND) << r.name;
            continue;
        }
        ASSERT_NE(h, nullptr) << r.name;
        EXPECT_EQ(address_of(h), ws11::inet_addr(r.address)) << r.name;
        EXPECT_STREQ(h->h_name, r.official) << r.name;
        EXPECT_EQ(h->h_length, 4) << r.name;
    }
    hostent* h = ws11::gethostbyname("news.test");
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->h_aliases[0], nullptr);
    // The alias keeps the spelling of the file, although lookups ignore case.
    EXPECT_STREQ(h->h_aliases[0], "Reader.Test");
    EXPECT_EQ(h->h_aliases[1], nullptr);
    unsigned long five = ws11::inet_addr("127.0.0.5");
    // The reverse lookup reads the same file, so an address that is not listed there finds
    // nothing.
    h = ws11::gethostbyaddr(reinterpret_cast<const char*>(&five), 4, AF_INET);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->h_name, "news.test");
    unsigned long other = ws11::inet_addr("127.0.0.99");
    EXPECT_EQ(ws11::gethostbyaddr(reinterpret_cast<const char*>(&other), 4, AF_INET), nullptr);
    ws11::WSACleanup();
}

TEST(winsock11, DelayedAnswerWaitsInTurnsAndACancelledOneIsDropped) {
    WSADATA data;
    ASSERT_EQ(ws11::WSAStartup(0x0101, &data), 0);
    EnvFile hosts("TARNWELL_HOSTS", "hosts_delay.txt", kHosts);
    // There is no fixture here, so the counters and the hook are prepared by hand.
    g_calls = g_blocking_seen = 0;
    g_hook_body = nullptr;
    ws11::WSASetBlockingHook(as_proc(test_hook));
    DWORD start = GetTickCount();
    hostent* h = ws11::gethostbyname("slow.test");
    DWORD took = GetTickCount() - start;
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(address_of(h), ws11::inet_addr("127.0.0.6"));
    // The file asks for 300 ms; the 50 ms of slack allow for the coarse steps of the tick count.
    EXPECT_GE(took, 250u);
    // Turns of at most 10 ms, the hook in each: many calls, not one long wait (a loaded
    // machine schedules fewer turns than the wait holds).
    EXPECT_GE(g_calls, 4);
    EXPECT_EQ(g_blocking_seen, g_calls);

    // Cancelled from the hook: WSAEINTR at once, and the answer still comes later.
    g_calls = 0;
    g_hook_body = [&]() {
        if (g_calls == 2) ws11::WSACancelBlockingCall();
        return FALSE;
    };
    start = GetTickCount();
    EXPECT_EQ(ws11::gethostbyname("slow.test"), nullptr);
    EXPECT_EQ(ws11::WSAGetLastError(), WSAEINTR);
    // Less than 250 ms means that the call did not sit out the 300 ms until its answer.
    EXPECT_LT(GetTickCount() - start, 250u);
    // The next lookup waits past the late answer, which must not be taken for its own.
    g_hook_body = nullptr;
    h = ws11::gethostbyname("slower.test");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(address_of(h), ws11::inet_addr("127.0.0.7"));
    EXPECT_STREQ(h->h_name, "slower.test");
    ws11::WSAUnhookBlockingHook();
    ws11::WSACleanup();
}

TEST(winsock11, AsyncLookupPostsTheTestAnswerToTheCaller) {
    WSADATA data;
    ASSERT_EQ(ws11::WSAStartup(0x0101, &data), 0);
    EnvFile hosts("TARNWELL_HOSTS", "hosts_async.txt", kHosts);
    // A message-only window is enough to receive the posted answer and never appears on screen.
    HWND wnd = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd, nullptr);
    // The answer is written here, so the buffer must stay alive until the message has arrived.
    char buf[MAXGETHOSTSTRUCT];
    HANDLE request = ws11::WSAAsyncGetHostByName(wnd, WM_USER + 5, "slow.test", buf, sizeof buf);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(ws11::WSACancelAsyncRequest(request), SOCKET_ERROR);   // already on its way
    EXPECT_EQ(ws11::WSAGetLastError(), WSAEALREADY);
    MSG msg;
    DWORD start = GetTickCount();
    bool got = false;
    // The 5 second limit turns a lost message into a failed assertion where the test would
    // otherwise hang.
    while (!got && GetTickCount() - start < 5000) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.hwnd == wnd && msg.message == WM_USER + 5) {
                got = true;
                // wParam carries the request handle, which ties the answer to its request.
                EXPECT_EQ(reinterpret_cast<HANDLE>(msg.wParam), request);
                EXPECT_EQ(WSAGETASYNCERROR(msg.lParam), 0);
            }
            DispatchMessageA(&msg);
        }
        Sleep(5);
    }
    ASSERT_TRUE(got);
    // The buffer begins with the hostent, and its pointers lead to data further on in the same
    // buffer.
    EXPECT_EQ(address_of(reinterpret_cast<hostent*>(buf)), ws11::inet_addr("127.0.0.6"));
    // Eight bytes beyond the hostent cannot even hold "news.test" with its NUL, which takes ten.
    // The request then ends in WSAENOBUFS, and the low word of lParam tells the size needed.
    char small[sizeof(hostent) + 8];
    request = ws11::WSAAsyncGetHostByName(wnd, WM_USER + 5, "news.test", small, sizeof small);
    got = false;
    start = GetTickCount();
    while (!got && GetTickCount() - start < 5000) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.hwnd == wnd && msg.message == WM_USER + 5) {
                got = true;
                EXPECT_EQ(WSAGETASYNCERROR(msg.lParam), WSAENOBUFS);
                EXPECT_GT(WSAGETASYNCBUFLEN(msg.lParam), static_cast<int>(sizeof small));
            }
            DispatchMessageA(&msg);
        }
        Sleep(5);
    }
    EXPECT_TRUE(got);
    DestroyWindow(wnd);
    ws11::WSACleanup();
}

TEST(winsock11, ServicePortFromTheFileThenTheSystemThenTheDefault) {
    WSADATA data;
    ASSERT_EQ(ws11::WSAStartup(0x0101, &data), 0);
    {
        // Lives only in this block, so the variable is cleared before the lookups below that must
        // do without the file.
        EnvFile services("TARNWELL_SERVICES", "services_test.txt",
                         "# test services\n"
                         "nntp     1119/tcp   readnews untp\n"
                         "gopher   7070/udp\n"
                         "broken   tcp\n"
                         "dirsrv   11525/udp\n");
        // Aliases find the port as names do, and an empty protocol accepts the tcp entry. The
        // "broken" line lacks a port and is passed over, so the default 4444 comes back as it does
        // for an unknown name.
        struct Row {
            const char* name;
            const char* proto;
            int want;
        } rows[] = {
            {"nntp", "tcp", 1119},
            {"readnews", "tcp", 1119},
            {"nntp", "", 1119},
            {"dirsrv", "udp", 11525},
            {"broken", "tcp", 4444},
            {"no-such-service-here", "tcp", 4444},
        };
        for (const Row& r : rows) EXPECT_EQ(ws11::ServicePort(r.name, r.proto, 4444), r.want) << r.name;
        // A null name goes straight to the default.
        EXPECT_EQ(ws11::ServicePort(nullptr, "tcp", 7), 7);
    }
    // Without the file: the system's database (which knows nntp), else the default.
    EXPECT_EQ(ws11::ServicePort("nntp", "tcp", 4444), 119);
    EXPECT_EQ(ws11::ServicePort("no-such-service-here", "tcp", 4444), 4444);
    ws11::WSACleanup();
}
