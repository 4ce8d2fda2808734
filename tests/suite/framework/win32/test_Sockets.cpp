// The socket classes, addresses, host entries and WinSock start-up over a scripted
// WinSock: each member's one call, its answers and refusals, the buffers of Send and
// Recv, the option rules by class, address clamps and the clean-up order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ScriptedWinSock.h"
#include "suite/framework/win32/HostEntry.h"
#include "suite/framework/win32/Sockets.h"
#include "suite/framework/win32/WinSockLib.h"

namespace {
// Runs the socket classes, CHostEntry and CWinSockLib against a ScriptedWinSock, which takes the
// place of WinSock while it exists and records each call as text with its arguments. A test queues
// outcomes with answer, sendTakes or recvData, calls a member, then compares the return value, the
// object's state and the recorded text. A queued outcome serves one call; after it the script
// succeeds again. A fresh script numbers its sockets from 5, so expected handles depend on how
// many were created before. The tests of plain addresses and of copying host entries need no
// script at all.
typedef std::vector<std::string> Lines;
// The length is passed explicitly, so a zero byte inside a CString does not end the copy.
std::string S(const CString& s) { return std::string(s, static_cast<size_t>(s.GetLength())); }
BOOL WINAPI SomeHook() { return FALSE; }
}  // namespace

// Assigning a number to a socket adopts it without a WinSock call, and copying shares the handle:
// both objects then compare equal.
TEST(Sockets, HandlesCompareUnsignedAndAreShared)
{
    ScriptedWinSock ws;
    CWinSocket none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_TRUE(none == INVALID_SOCKET);
    CWinSocket five;
    five = static_cast<SOCKET>(5);
    EXPECT_TRUE(five.IsValid());
    EXPECT_TRUE(five < INVALID_SOCKET);   // -1 is the largest SOCKET
    EXPECT_TRUE(none > five);
    EXPECT_FALSE(five > static_cast<SOCKET>(5));
    CWinSocket copy;
    copy = five;
    EXPECT_TRUE(copy == five);
    EXPECT_FALSE(copy < five);
    {
        CTcpSocket made;
        ASSERT_TRUE(made.CreateTcp());
        EXPECT_EQ(made.GetHandle(), 5u);
    }
    // The numbers are AF_INET, SOCK_STREAM and IPPROTO_TCP. The list holds nothing else because
    // the handles assigned above made no call.
    EXPECT_EQ(ws.calls, Lines({"socket 2 1 6"}));   // destroyed without a close
    // A refused creation uses up no number, so the socket constructed at the end gets 6, right
    // after 5.
    ws.answer("socket", SOCKET_ERROR, WSAEMFILE);
    CIpSocket failed;
    EXPECT_FALSE(failed.Create(SOCK_DGRAM, 17));
    EXPECT_FALSE(failed.IsValid());
    EXPECT_EQ(ws.lastError, WSAEMFILE);
    CWinSocket constructed(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(constructed.GetHandle(), 6u);
}

// Close resets the handle only when WinSock accepts the call; after a refusal the old number
// stays, so the caller can try again.
TEST(Sockets, CloseOfNoSocketFailsAndKeepsMinusOne)
{
    WSADATA data;   // the real layer: WinSock itself refuses
    // Without a start-up closesocket would fail because WinSock is not initialised, not because of
    // the handle, and the check would prove nothing.
    ASSERT_EQ(ws11::WSAStartup(0x0101, &data), 0);
    CWinSocket none;
    EXPECT_FALSE(none.Close());
    EXPECT_EQ(none.GetHandle(), INVALID_SOCKET);
    ws11::WSACleanup();
    // The script is created only now, so that the Close above reaches the real WinSock.
    ScriptedWinSock ws;
    CTcpClientSocket s;
    s = static_cast<SOCKET>(9);
    // The answer is used up by the first Close, which keeps 9; the second one succeeds and leaves
    // INVALID_SOCKET.
    ws.answer("closesocket", SOCKET_ERROR, WSAENOTSOCK);
    EXPECT_FALSE(s.Close());
    EXPECT_EQ(s.GetHandle(), 9u);
    EXPECT_TRUE(s.Close());
    EXPECT_EQ(s.GetHandle(), INVALID_SOCKET);
}

// Connect counts WSAEWOULDBLOCK as success, since a non-blocking connect is then still under way;
// Accept does not, since it has no socket to hand over.
TEST(Sockets, ConnectBindListenAccept)
{
    ScriptedWinSock ws;
    CTcpSocket s;
    s.CreateTcp();
    // The address goes in in network order, the port in host order.
    CIpAddr to(AF_INET, htonl(0x7F000001), 119);
    struct Row {
        int result, error;
        BOOL want;
    } rows[] = {{0, 0, TRUE}, {SOCKET_ERROR, WSAEWOULDBLOCK, TRUE}, {SOCKET_ERROR, WSAECONNREFUSED, FALSE}};
    for (const Row& r : rows) {
        ws.answer("connect", r.result, r.error);
        EXPECT_EQ(s.Connect(to), r.want) << r.error;
    }
    // 16 is the size of the socket address, and the port is recorded in host order again.
    EXPECT_EQ(ws.calls.back(), "connect 5 16 119 " + std::to_string(htonl(0x7F000001)));
    // A default CSockAddr has length 0, yet bind is given 16: the length passed is not m_nLength.
    EXPECT_TRUE(s.Bind(CSockAddr()));
    EXPECT_TRUE(s.Listen(3));
    CWinSocket taken;
    CSockAddr peer;
    EXPECT_TRUE(s.Accept(taken, peer));
    EXPECT_EQ(taken.GetHandle(), 6u);
    EXPECT_EQ(peer.m_nLength, 16);
    EXPECT_EQ(peer.GetAddress(), htonl(0x7F000001));
    // `taken` still holds 6 from the accept before. A refused accept overwrites it with
    // INVALID_SOCKET, so a caller must not reuse a variable whose socket is still needed.
    ws.answer("accept", SOCKET_ERROR, WSAEWOULDBLOCK);
    EXPECT_FALSE(s.Accept(taken, peer));
    EXPECT_FALSE(taken.IsValid());
    Lines tail(ws.calls.end() - 4, ws.calls.end());
    EXPECT_EQ(tail, Lines({"bind 5 16", "listen 5 3", "accept 5", "accept 5"}));
}

// Send removes what WinSock took from the front of the string and leaves the rest for the next
// call. Recv takes the string's current length as the room available and cuts it to what arrived.
// With 4 of "0123456789" taken, "456789" remains.
TEST(Sockets, SendAndRecvTreatTheStringAsTheBuffer)
{
    ScriptedWinSock ws;
    CWinSocket s;
    s = static_cast<SOCKET>(5);
    struct Send {
        const char* buffer;
        int takes;   // -1: an error
        BOOL ok;
        const char* left;
    } sends[] = {
        {"0123456789", 10, TRUE, ""},
        {"0123456789", 4, TRUE, "456789"},
        {"0123456789", 0, TRUE, "0123456789"},
        {"0123456789", -1, FALSE, "0123456789"},
        {"", 0, TRUE, ""},
    };
    for (const Send& c : sends) {
        CString buffer(c.buffer);
        if (c.takes >= 0)
            ws.sendTakes(c.takes);
        else
            ws.sendError(WSAECONNRESET);
        EXPECT_EQ(s.Send(buffer, 0), c.ok) << c.takes;
        EXPECT_EQ(S(buffer), c.left) << c.takes;
        // The whole string is offered whatever WinSock then takes, and an empty string still makes
        // a call: "send 5 0".
        EXPECT_EQ(ws.calls.back(), "send 5 " + std::to_string(std::strlen(c.buffer)));
    }
    struct Recv {
        int size;
        int kind;   // 0 data "abc", 1 the end, 2 an error
        BOOL ok;
        const char* got;
    } recvs[] = {{8, 0, TRUE, "abc"}, {2, 0, TRUE, "ab"}, {8, 1, TRUE, ""}, {8, 2, FALSE, ""}, {0, 1, TRUE, ""}};
    for (const Recv& c : recvs) {
        // The length of this string is the size asked for; the 'z' filling would show in the
        // result if Recv did not cut it.
        CString buffer('z', c.size);
        if (c.kind == 0)
            ws.recvData("abc");
        else if (c.kind == 1)
            ws.recvEnd();
        else
            ws.recvError(WSAECONNRESET);
        // The end and an error both leave the string empty, so only the return value tells them
        // apart: TRUE for the end, FALSE for an error.
        EXPECT_EQ(s.Recv(buffer, 0), c.ok) << c.size << "/" << c.kind;
        EXPECT_EQ(S(buffer), c.got) << c.size << "/" << c.kind;
        EXPECT_EQ(ws.calls.back(), "recv 5 " + std::to_string(c.size));
        if (c.size == 2) {   // the "c" that did not fit waits for the next recv
            CString rest('z', 8);
            s.Recv(rest, 0);
            EXPECT_EQ(S(rest), "c");
        }
    }
}

// GetSockOpt refuses options that its class does not support by setting WSAENOPROTOOPT itself,
// without calling WinSock. Option 1 is refused by the plain socket but read at the TCP level by
// CTcpSocket. SO_LINGER is refused by both, because its value is a structure with its own member,
// GetLingerOpt.
TEST(Sockets, OptionsByClass)
{
    ScriptedWinSock ws;
    ws.options[SO_ERROR] = 10061;
    ws.options[TCP_NODELAY] = 1;
    CWinSocket plain;
    CTcpSocket tcp;
    plain = static_cast<SOCKET>(5);
    tcp = static_cast<SOCKET>(6);
    struct Row {
        CWinSocket* socket;
        int option;
        BOOL ok;
        int value;
        const char* call;   // "" : refused without a call
    } rows[] = {
        {&plain, 1, FALSE, -7, ""},
        {&plain, SO_LINGER, FALSE, -7, ""},
        {&plain, SO_ERROR, TRUE, 10061, "getsockopt 5 65535 4103 4"},
        {&tcp, 1, TRUE, 1, "getsockopt 6 6 1 4"},   // TCP_NODELAY at IPPROTO_TCP
        {&tcp, SO_LINGER, FALSE, -7, ""},
        {&tcp, SO_ERROR, TRUE, 10061, "getsockopt 6 65535 4103 4"},
    };
    for (const Row& r : rows) {
        // Both are reset for each row, so a recorded call or an error can only come from this
        // GetSockOpt.
        ws.calls.clear();
        ws.lastError = 0;
        // -7 is a marker: it must survive a refusal, which shows that the caller's variable is
        // left alone.
        int value = -7;
        EXPECT_EQ(r.socket->GetSockOpt(r.option, &value), r.ok) << r.option;
        EXPECT_EQ(value, r.value) << r.option;
        EXPECT_EQ(ws.calls, *r.call ? Lines({r.call}) : Lines()) << r.option;
        if (!*r.call) {
            EXPECT_EQ(ws.lastError, WSAENOPROTOOPT) << r.option;
        }
    }
    ws.calls.clear();
    linger l = {};
    EXPECT_TRUE(plain.GetLingerOpt(SO_LINGER, &l));
    EXPECT_FALSE(plain.GetLingerOpt(SO_KEEPALIVE, &l));
    EXPECT_EQ(ws.lastError, WSAENOPROTOOPT);
    EXPECT_TRUE(plain.SetSockOpt(CSockOption{SO_KEEPALIVE, 1}));
    // 65535 is SOL_SOCKET, 128 SO_LINGER and 8 SO_KEEPALIVE. Both sizes are 4: a linger is two
    // 16-bit fields, the other value an int. The refused GetLingerOpt in between left no line.
    EXPECT_EQ(ws.calls, Lines({"getsockopt 5 65535 128 4", "setsockopt 5 65535 8 1 4"}));
    ws.answer("getsockopt", SOCKET_ERROR, WSAENOTSOCK);
    int value = 0;
    EXPECT_FALSE(tcp.GetSockOpt(SO_ERROR, &value));
}

TEST(Sockets, Addresses)
{
    CSockAddr none;
    EXPECT_EQ(none.m_nLength, 0);
    EXPECT_EQ(none.GetAddress(), 0u);
    CIpAddr a(AF_INET, htonl(0x0A000001), 70);
    // For a CIpAddr this is the length of the IPv4 address, not of the 16-byte socket address
    // checked at the end.
    EXPECT_EQ(a.m_nLength, 4);
    EXPECT_EQ(a.m_address.sin_family, AF_INET);
    EXPECT_EQ(a.m_address.sin_port, htons(70));
    EXPECT_EQ(a.GetAddress(), htonl(0x0A000001));
    a.Set(AF_INET, 0, 0);   // 0 leaves both unset
    EXPECT_EQ(a.GetAddress(), 0u);
    EXPECT_EQ(a.m_address.sin_port, 0);
    EXPECT_EQ(sizeof a.m_address, 16u);
}

// The entry copies names and address bytes out of null-terminated lists. GetAddress clamps its
// index to the stored range: with two addresses -3 gives the first and 99 the second. With none it
// gives 0 for any index.
TEST(HostEntry, CopiesAndClampsAddresses)
{
    char a1[] = {10, 0, 0, 1}, a2[] = {10, 0, 0, 2};
    char* addresses[] = {a1, a2, nullptr};
    char alias1[] = "one", alias2[] = "two";
    char* aliases[] = {alias1, alias2, nullptr};
    CHostEntry e;
    e.SetFromHostent("host.example", aliases, AF_INET, 4, addresses);
    EXPECT_EQ(e.GetAddressCount(), 2);
    u_long first = 0, second = 0;
    std::memcpy(&first, a1, 4);
    std::memcpy(&second, a2, 4);
    struct Row {
        int index;
        u_long want;
    } rows[] = {{0, first}, {1, second}, {-3, first}, {2, second}, {99, second}};
    for (const Row& r : rows) EXPECT_EQ(e.GetAddress(r.index), r.want) << r.index;
    EXPECT_EQ(e.GetAddress(), first);
    // Clearing the source afterwards shows that the copy owns its strings and addresses.
    CHostEntry copy(e);
    e.Clear();
    EXPECT_EQ(e.GetAddress(), 0u);
    EXPECT_EQ(e.GetAddress(5), 0u);
    EXPECT_EQ(copy.GetAddressCount(), 2);
    EXPECT_EQ(copy.m_aliases.GetSize(), 2);
    EXPECT_EQ(S(copy.m_aliases[1]), "two");
    hostent h = {};
    copy.ToHostent(h);
    EXPECT_STREQ(h.h_name, "host.example");
    EXPECT_EQ(h.h_length, 4);
    EXPECT_EQ(h.h_addr_list, nullptr);
    // ToHostent allocates the name with new[] and the caller must free it.
    delete[] h.h_name;

    e.SetFromHostent("zero", nullptr, AF_INET, 0, addresses);   // length 0: no address
    EXPECT_EQ(e.GetAddressCount(), 0);
    EXPECT_EQ(e.GetAddress(), 0u);
    // The address is stored by its length, not as a C string, which would end at the first byte
    // here.
    char zeros[] = {0, 0, 0, 0, 1, 2};
    char* withZero[] = {zeros, nullptr};
    e.SetFromHostent("z", nullptr, AF_INET, 6, withZero);   // raw bytes, zeros included
    EXPECT_EQ(e.m_addresses[0].GetLength(), 6);
}

// Lookups fill the entry from the hostent that WinSock returns. Until ws.host is set the script
// finds no host.
TEST(HostEntry, LookupsGoThroughTheTable)
{
    ScriptedWinSock ws;
    CHostEntry e;
    EXPECT_FALSE(e.GetHostByName("nowhere.test"));
    EXPECT_EQ(ws.lastError, WSAHOST_NOT_FOUND);
    char a1[] = {127, 0, 0, 5};
    char* addresses[] = {a1, nullptr};
    char* aliases[] = {nullptr};
    char name[] = "news.test";
    hostent h = {name, aliases, AF_INET, 4, addresses};
    ws.host = &h;
    EXPECT_TRUE(e.GetHostByName("news.test"));
    EXPECT_EQ(S(e.m_strName), "news.test");
    EXPECT_EQ(e.GetAddress(), htonl(0x7F000005));
    // Names are cut to 1023 characters before the call, so 2000 go out as 1023.
    std::string longName(2000, 'n');
    EXPECT_TRUE(e.GetHostByName(longName.c_str()));
    EXPECT_EQ(ws.calls.back(), "gethostbyname " + std::string(1023, 'n'));
    ws.calls.clear();
    // Length 0 is refused before WinSock is asked.
    EXPECT_FALSE(e.GetHostByAddr(a1, 0, AF_INET));
    EXPECT_TRUE(ws.calls.empty());
    EXPECT_TRUE(e.GetHostByAddr(a1, 4, AF_INET));
    EXPECT_EQ(ws.calls, Lines({"gethostbyaddr 4 2"}));
    EXPECT_TRUE(e.GetHostName());
    EXPECT_EQ(S(e.m_strName), "scripted-host");
    ws.answer("gethostname", SOCKET_ERROR, WSAENETDOWN);
    EXPECT_FALSE(e.GetHostName());
    // A failed GetHostName empties the name rather than keeping "scripted-host" from the call
    // before.
    EXPECT_TRUE(e.m_strName.IsEmpty());
}

// Cleanup removes the hook first, then cancels a call that still blocks, and releases WinSock
// last. After a refused start-up the cleanup call is left out, since there is nothing to balance,
// but a blocking call is still cancelled.
TEST(WinSockLib, StartupAndTheCleanupOrder)
{
    struct Row {
        bool hook, blocking;
        int startup;
        Lines calls;   // of Cleanup
    } rows[] = {
        {false, false, 0, {"isBlocking", "cleanup"}},
        {true, false, 0, {"unhookBlockingHook", "isBlocking", "cleanup"}},
        {true, true, 0, {"unhookBlockingHook", "isBlocking", "cancelBlockingCall", "cleanup"}},
        {false, true, WSAVERNOTSUPPORTED, {"isBlocking", "cancelBlockingCall"}},
    };
    for (const Row& r : rows) {
        ScriptedWinSock ws;
        ws.answer("startup", r.startup);
        CWinSockLib lib;
        // 257 is 0x0101, version 1.1, which the default constructor asks for.
        EXPECT_EQ(ws.calls, Lines({"startup 257"}));
        EXPECT_EQ(lib.GetStartupResult(), r.startup);
        if (r.hook) {
            EXPECT_TRUE(lib.SetBlockingHook(reinterpret_cast<FARPROC>(&SomeHook)));
        }
        ws.blocking = r.blocking;
        size_t at = ws.mark();
        lib.Cleanup();
        EXPECT_EQ(ws.since(at), r.calls);
        ws.blocking = false;
        at = ws.mark();
        lib.Cleanup();   // again, as the destructor does: no second clean-up
        EXPECT_EQ(ws.since(at), Lines({"isBlocking"}));
    }
    // The inner block destroys the library before the comparison, so the list includes the
    // destructor's calls. Restart accounts for "isBlocking", "cleanup" and "startup 257"; of the
    // next three "isBlocking", the first and third come from CancelBlockingCall, which asks before
    // it cancels.
    ScriptedWinSock ws;
    {
        CWinSockLib lib(0x0202);
        EXPECT_EQ(lib.Restart(0x0101), 0);
        EXPECT_FALSE(lib.CancelBlockingCall());   // nothing blocks: no call
        ws.blocking = TRUE;
        EXPECT_TRUE(lib.IsBlocking());
        EXPECT_TRUE(lib.CancelBlockingCall());
        ws.blocking = FALSE;
        EXPECT_TRUE(lib.UnhookBlockingHook());
    }
    EXPECT_EQ(ws.calls, Lines({"startup 514", "isBlocking", "cleanup", "startup 257", "isBlocking", "isBlocking",
                               "isBlocking", "cancelBlockingCall", "unhookBlockingHook", "isBlocking", "cleanup"}));
}
