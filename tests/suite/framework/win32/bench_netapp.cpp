// Benchmark, not a test: data-mode throughput over loopback through the framework's
// connection and idle dispatch, and the CPU time an idle program with an open connection
// uses in 10 seconds. The sending side is a non-blocking socket of the same program,
// fed from the idle processing, so everything runs on the one thread.
// With "http PORT PATH" it instead downloads PATH from a web server in data mode through
// the run loop, with the time spent in recv and in idle passes and the network messages
// that came (bench_sockets.py sets that beside a plain recv loop).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PeerSession.h"
#include "tests/support/ProcessTime.h"

namespace {

const long long kBytes = 32LL * 1024 * 1024;

class BenchApp : public TestNetApp {
public:
    SOCKET sender = INVALID_SOCKET;
    long long toSend = 0;
    std::string block = std::string(16384, 'b');
    long netEvents = 0;
    long long inIdle = 0;

    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_NETEVENT)
            netEvents++;
        return TestNetApp::PreTranslateMessage(msg);
    }

    BOOL OnIdle(LONG lCount) override
    {
        while (toSend > 0) {
            int n = ::send(sender, block.data(), static_cast<int>(toSend < 16384 ? toSend : 16384), 0);
            if (n <= 0)
                break;
            toSend -= n;
        }
        if (toSend == 0 && sender != INVALID_SOCKET) {
            ::closesocket(sender);   // the end of the data
            sender = INVALID_SOCKET;
        }
        LARGE_INTEGER a, b;
        QueryPerformanceCounter(&a);
        BOOL more = TestNetApp::OnIdle(lCount);
        QueryPerformanceCounter(&b);
        inIdle += b.QuadPart - a.QuadPart;
        return more || toSend > 0;
    }
};

void CALLBACK Quit(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    PostQuitMessage(0);
}

// The framework's WinSock calls with the time spent in recv summed.
long long gInRecv = 0;
int WINAPI TimedRecv(SOCKET s, char* b, int n, int f)
{
    LARGE_INTEGER a, c;
    QueryPerformanceCounter(&a);
    int r = ws11::recv(s, b, n, f);
    QueryPerformanceCounter(&c);
    gInRecv += c.QuadPart - a.QuadPart;
    return r;
}

// One GET in data mode: the request sent, then every chunk counted until the empty one.
class HttpSession : public CWinClient {
public:
    CString request;
    long long received = 0;
    long reads = 0;
    std::string head;   // the first bytes, for the end of the reply's header

    void OnOpen(BOOL ok) override
    {
        if (ok)
            SendData(request);
        else
            PostQuitMessage(1);
    }
    void OnDataSent(CString&) override { ReceiveData(); }
    void OnData(CString& chunk) override
    {
        if (chunk.IsEmpty()) {
            PostQuitMessage(0);
            return;
        }
        received += chunk.GetLength();
        reads++;
        if (head.size() < 4096)
            head.append(chunk, static_cast<size_t>(chunk.GetLength()));
    }
};

int HttpDownload(BenchApp& app, u_short port, const char* path)
{
    HttpSession s;
    s.request = CString("GET ") + path + " HTTP/1.0\r\n\r\n";
    WinSockCalls timed = {};
    timed.recv = TimedRecv;
    WinSock_SetCalls(timed);
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    if (!s.Start(port, Loopback(), TRUE)) {
        std::printf("framework data mode, http: no connection (error %d)\n", WinSock().getLastError());
        return 1;
    }
    app.Run();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    size_t body = s.head.find("\r\n\r\n");
    long long bytes = body == std::string::npos ? 0 : s.received - static_cast<long long>(body + 4);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    double second = static_cast<double>(frequency.QuadPart);
    std::printf("framework data mode, http: %lld bytes in %.3f s, %ld reads (%.0f bytes each, %.3f s in recv), "
                "%.3f s in idle passes, %d idle passes, %ld network messages: %.1f MB/s\n",
                bytes, seconds, s.reads, s.reads ? s.received / double(s.reads) : 0.0, gInRecv / second,
                app.inIdle / second, app.idleCalls, app.netEvents, bytes / seconds / 1e6);
    s.Stop();
    return bytes > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    TestEtc etc("bench");
    etc.put(ModuleName() + ".INI", "[NetApp]\nDebugWindow=0\n");
    BenchApp app;
    AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_HIDE);
    app.InitInstance();
    if (argc == 4 && std::strcmp(argv[1], "http") == 0)
        return HttpDownload(app, static_cast<u_short>(std::atoi(argv[2])), argv[3]);

    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = Loopback();
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    ::listen(listener, 2);
    u_short port = ntohs(a.sin_port);

    // Throughput: the session counts what arrives and ends the run at the end of the data.
    long long received = 0;
    PeerSession s;
    s.whenOpen = [](PeerSession& self) { self.ReceiveData(); };
    s.whenData = [&](PeerSession& self) {
        received += static_cast<long long>(self.chunks.back().size());
        bool end = self.chunks.back().empty();
        self.chunks.clear();
        self.data.clear();
        if (end)
            PostQuitMessage(0);
    };
    s.Start(port, Loopback(), TRUE);
    app.sender = ::accept(listener, nullptr, nullptr);
    u_long on = 1;
    ::ioctlsocket(app.sender, FIONBIO, &on);
    app.toSend = kBytes;
    DWORD start = GetTickCount();
    double cpu = ProcessCpuSeconds();
    app.Run();
    DWORD ms = GetTickCount() - start;
    std::printf("data mode over loopback: %lld bytes in %lu ms, %.1f MiB/s, %.2f CPU seconds, %d idle passes\n",
                received, ms, ms ? received / 1048576.0 / (ms / 1000.0) : 0.0, ProcessCpuSeconds() - cpu,
                app.idleCalls);
    s.Stop();

    // The same bytes between two plain non-blocking sockets, for comparison: what Wine's
    // sockets cost without the framework.
    {
        SOCKET out = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to = a;
        ::connect(out, reinterpret_cast<sockaddr*>(&to), sizeof to);
        SOCKET in = ::accept(listener, nullptr, nullptr);
        ::ioctlsocket(out, FIONBIO, &on);
        ::ioctlsocket(in, FIONBIO, &on);
        long long left = kBytes, got = 0;
        char buf[4096];
        DWORD t0 = GetTickCount();
        while (got < kBytes) {
            if (left > 0) {
                int n = ::send(out, app.block.data(), static_cast<int>(left < 16384 ? left : 16384), 0);
                if (n > 0)
                    left -= n;
            }
            int r = ::recv(in, buf, sizeof buf, 0);
            if (r > 0)
                got += r;
        }
        DWORD t = GetTickCount() - t0;
        std::printf("plain sockets, 4096-byte reads:  %lld bytes in %lu ms, %.1f MiB/s\n", got, t,
                    t ? got / 1048576.0 / (t / 1000.0) : 0.0);
        ::closesocket(out);
        ::closesocket(in);
    }

    // Idle: an open connection with nothing to do, for 10 seconds of the run loop.
    PeerSession quiet;
    quiet.whenOpen = [](PeerSession& self) { self.ReceiveData(); };
    quiet.Start(port, Loopback(), TRUE);
    SOCKET served = ::accept(listener, nullptr, nullptr);
    app.idleCalls = 0;
    SetTimer(nullptr, 0, 10000, Quit);
    cpu = ProcessCpuSeconds();
    app.Run();
    std::printf("idle with an open connection: %.2f CPU seconds in 10 s, %d idle passes\n", ProcessCpuSeconds() - cpu,
                app.idleCalls);
    quiet.Stop();
    ::closesocket(served);
    ::closesocket(listener);
    return 0;
}
