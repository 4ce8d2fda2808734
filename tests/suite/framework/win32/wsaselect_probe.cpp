// What Wine's WSAAsyncSelect posts, one printed line per case, against the scripted peer
// (and, for a reset, a listener of its own). Nothing depends on the answers: the
// framework's connection queues the events it needs itself. The table shows when Wine
// changes; it is also written to wsaselect_probe.txt.
#include <winsock.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const UINT kEvent = WM_USER + 100;
std::vector<LPARAM> g_events;
SOCKET g_socket = INVALID_SOCKET;   // whose events are collected
int g_readEach = 0;                 // bytes read at each FD_READ (0: none)
int g_readTotal = 0;
FILE* g_out = nullptr;

LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == kEvent) {
        if (static_cast<SOCKET>(wp) == g_socket) {
            g_events.push_back(lp);
            if (g_readEach > 0 && WSAGETSELECTEVENT(lp) == FD_READ) {
                char buf[4096];
                int n = recv(g_socket, buf, g_readEach, 0);
                if (n > 0)
                    g_readTotal += n;
            }
        }
        return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

// Dispatches for ms milliseconds.
void Pump(DWORD ms)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

std::string Names(const std::vector<LPARAM>& events)
{
    static const struct {
        int bit;
        const char* name;
    } kNames[] = {{FD_READ, "FD_READ"},       {FD_WRITE, "FD_WRITE"},     {FD_OOB, "FD_OOB"},
                  {FD_ACCEPT, "FD_ACCEPT"},   {FD_CONNECT, "FD_CONNECT"}, {FD_CLOSE, "FD_CLOSE"}};
    std::string text;
    for (LPARAM e : events) {
        std::string one;
        for (const auto& n : kNames)
            if (WSAGETSELECTEVENT(e) & n.bit)
                one += (one.empty() ? "" : "|") + std::string(n.name);
        if (one.empty())
            one = "0";
        text += (text.empty() ? "" : " ") + one + "/" + std::to_string(WSAGETSELECTERROR(e));
    }
    return text.empty() ? "(nothing)" : text;
}

void Row(const char* what, const std::string& answer)
{
    std::printf("%-58s %s\n", what, answer.c_str());
    std::fflush(stdout);
    if (g_out) {
        std::fprintf(g_out, "%-58s %s\n", what, answer.c_str());
        std::fflush(g_out);
    }
}

// Selects, waits, reports what came.
void Case(HWND wnd, SOCKET s, long mask, const char* what, DWORD ms = 300)
{
    g_socket = s;
    g_events.clear();
    WSAAsyncSelect(s, wnd, kEvent, mask);
    Pump(ms);
    Row(what, Names(g_events));
}

sockaddr_in Loopback(int port)
{
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<u_short>(port));
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    return a;
}

// A port that nobody listens on: bound once, then given up.
int ClosedPort()
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    closesocket(s);
    return ntohs(a.sin_port);
}

// Sends a line on a non-blocking socket (small, so it goes at once).
void Say(SOCKET s, const char* line) { send(s, line, static_cast<int>(std::strlen(line)), 0); }

}  // namespace

int main()
{
    const char* portText = std::getenv("PEER_PORT");
    if (!portText) {
        std::fprintf(stderr, "PEER_PORT is not set\n");
        return 2;
    }
    g_out = std::fopen("wsaselect_probe.txt", "w");
    WSADATA data;
    WSAStartup(0x0101, &data);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "wsaselect_probe";
    RegisterClassA(&wc);
    HWND wnd = CreateWindowA(wc.lpszClassName, "probe", 0, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);

    // Connects, as the line client starts: FD_CONNECT and FD_CLOSE selected first.
    SOCKET refused = socket(AF_INET, SOCK_STREAM, 0);
    g_socket = refused;
    WSAAsyncSelect(refused, wnd, kEvent, FD_CONNECT | FD_CLOSE);
    sockaddr_in closed = Loopback(ClosedPort());
    connect(refused, reinterpret_cast<sockaddr*>(&closed), sizeof closed);
    g_events.clear();
    Pump(1000);
    Row("connect to a closed port (FD_CONNECT|FD_CLOSE):", Names(g_events));
    closesocket(refused);

    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    g_socket = s;
    g_events.clear();
    WSAAsyncSelect(s, wnd, kEvent, FD_CONNECT | FD_CLOSE);
    sockaddr_in peer = Loopback(std::atoi(portText));
    connect(s, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
    Pump(500);
    Row("connect to an open port (FD_CONNECT|FD_CLOSE):", Names(g_events));
    bool connected = !g_events.empty() && WSAGETSELECTEVENT(g_events[0]) == FD_CONNECT &&
                     WSAGETSELECTERROR(g_events[0]) == 0;
    if (!connected) {
        Row("no connection to the scripted peer:", "stop");
        return 1;
    }

    Case(wnd, s, FD_WRITE | FD_CLOSE, "select FD_WRITE on a writable socket:");
    Case(wnd, s, FD_WRITE | FD_CLOSE, "select FD_WRITE again:");
    Case(wnd, s, FD_CONNECT | FD_WRITE | FD_CLOSE, "select FD_CONNECT|FD_WRITE once connected:");

    // Data waits while nothing is selected.
    WSAAsyncSelect(s, wnd, 0, 0);
    Say(s, "step1\n");
    g_events.clear();
    Pump(400);   // the peer's "hello" arrives meanwhile
    Row("select of 0 while data arrives:", Names(g_events));
    Case(wnd, s, FD_READ | FD_CLOSE, "select FD_READ with data waiting:");
    Case(wnd, s, FD_READ | FD_CLOSE, "select FD_READ again, nothing read:");
    WSAAsyncSelect(s, wnd, 0, 0);
    Case(wnd, s, FD_READ | FD_CLOSE, "select FD_READ after a select of 0:");
    char buf[4096];
    int got = recv(s, buf, sizeof buf, 0);
    Row("recv of what waited:", std::to_string(got) + " bytes");
    Case(wnd, s, FD_READ | FD_CLOSE, "select FD_READ with nothing waiting:");

    // The peer sends 100 bytes and closes; 10 are read at each FD_READ.
    g_readEach = 10;
    g_readTotal = 0;
    g_events.clear();
    Say(s, "step2\n");
    Pump(800);
    g_readEach = 0;
    Row("peer sends 100 bytes and closes, 10 read per FD_READ:", Names(g_events));
    int rest = recv(s, buf, sizeof buf, 0);
    int after = recv(s, buf, sizeof buf, 0);
    Row("recv after that (read, rest, then):", std::to_string(g_readTotal) + " + " + std::to_string(rest) +
                                                   " bytes, then " + std::to_string(after));
    Case(wnd, s, FD_READ | FD_CLOSE, "select FD_READ after the close:");
    closesocket(s);

    // A reset: a listener of our own closes its side with a zero linger, once with data
    // the client has not read, once with everything read.
    SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in own = Loopback(0);
    bind(listener, reinterpret_cast<sockaddr*>(&own), sizeof own);
    int len = sizeof own;
    getsockname(listener, reinterpret_cast<sockaddr*>(&own), &len);
    listen(listener, 2);
    for (int unread = 1; unread >= 0; unread--) {
        SOCKET c = socket(AF_INET, SOCK_STREAM, 0);
        g_socket = c;
        WSAAsyncSelect(c, wnd, kEvent, FD_CONNECT | FD_READ | FD_CLOSE);
        connect(c, reinterpret_cast<sockaddr*>(&own), sizeof own);
        Pump(300);
        SOCKET served = accept(listener, nullptr, nullptr);
        Say(served, "some data");
        Pump(200);
        if (!unread)
            recv(c, buf, sizeof buf, 0);
        linger zero = {1, 0};
        setsockopt(served, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&zero), sizeof zero);
        g_events.clear();
        closesocket(served);
        Pump(500);
        Row(unread ? "reset by the peer, 9 bytes unread (FD_READ|FD_CLOSE):"
                   : "reset by the peer, all read (FD_READ|FD_CLOSE):",
            Names(g_events));
        std::string reads;
        for (int i = 0; i < 2; i++) {
            int r = recv(c, buf, sizeof buf, 0);
            reads += (i ? ", then " : "") +
                     (r == SOCKET_ERROR ? "error " + std::to_string(WSAGetLastError()) : std::to_string(r) + " bytes");
        }
        Row("recv after the reset, twice:", reads);
        closesocket(c);
    }
    closesocket(listener);
    WSACleanup();
    if (g_out)
        std::fclose(g_out);
    return 0;
}
