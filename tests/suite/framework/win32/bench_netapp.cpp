// Benchmark, not a test: data-mode throughput over loopback through the framework's
// connection and idle dispatch, and the CPU time an idle program with an open connection
// uses in 10 seconds. The sending side is a non-blocking socket of the same program,
// fed from the idle processing, so everything runs on the one thread.
#include <cstdio>
#include <string>

#include "PeerSession.h"

namespace {

const long long kBytes = 32LL * 1024 * 1024;

class BenchApp : public TestNetApp {
public:
    SOCKET sender = INVALID_SOCKET;
    long long toSend = 0;
    std::string block = std::string(16384, 'b');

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
        BOOL more = TestNetApp::OnIdle(lCount);
        return more || toSend > 0;
    }
};

double CpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

void CALLBACK Quit(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    PostQuitMessage(0);
}

}  // namespace

int main()
{
    TestEtc etc("bench");
    etc.put(ModuleName() + ".INI", "[NetApp]\nDebugWindow=0\n");
    BenchApp app;
    AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_HIDE);
    app.InitInstance();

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
    double cpu = CpuSeconds();
    app.Run();
    DWORD ms = GetTickCount() - start;
    std::printf("data mode over loopback: %lld bytes in %lu ms, %.1f MiB/s, %.2f CPU seconds, %d idle passes\n",
                received, ms, ms ? received / 1048576.0 / (ms / 1000.0) : 0.0, CpuSeconds() - cpu, app.idleCalls);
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
    cpu = CpuSeconds();
    app.Run();
    std::printf("idle with an open connection: %.2f CPU seconds in 10 s, %d idle passes\n", CpuSeconds() - cpu,
                app.idleCalls);
    quiet.Stop();
    ::closesocket(served);
    ::closesocket(listener);
    return 0;
}
