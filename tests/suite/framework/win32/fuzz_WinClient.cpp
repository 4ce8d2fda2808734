// Seeded random network behaviour through the line client's idle dispatch over a
// scripted WinSock: reads of random bytes (line ends, zero and 8-bit bytes, 4096 bytes
// without a line end), ends, resets, bursts of FD_READ, events for other sockets, empty
// event words, closes with and without errors, sends, stops and restarts. Whatever comes,
// lines are whole and at most 4096 bytes, the input never grows past 4096 and the end of
// the data reaches a session at most once per start.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "FrameworkTest.h"
#include "ScriptedWinSock.h"
#include "suite/framework/win32/WinClient.h"

namespace {

class Fuzzed : public CWinClient {
public:
    int ends = 0, lines = 0, overflows = 0;
    bool bad = false;
    std::string why;

    void OnLine(CString& line) override
    {
        lines++;
        if (line.GetLength() > 4096 || line.GetLength() < 2 || line.Right(2) != "\r\n")
            Fail("a line that is not whole");
    }
    void OnLineOverflow(CString& text) override
    {
        overflows++;
        if (text.GetLength() > 4096)
            Fail("an overflow longer than the input");
    }
    void OnData(CString& chunk) override
    {
        if (chunk.GetLength() > 4096)
            Fail("a chunk longer than the input");
        if (chunk.IsEmpty() && ++ends > 1)
            Fail("the end delivered twice");
    }
    void OnDataSent(CString&) override { ReceiveData(); }
    int InputLength() const { return m_input.GetLength(); }
    void Fail(const char* what)
    {
        bad = true;
        why = what;
    }
};

}  // namespace

TEST(FuzzWinClient, RandomNetworkBehaviour)
{
    StartedApp started("fuzz", 0);   // the log off: painting it would be most of the time
    TestNetApp& app = *started;
    for (unsigned seed = 1; seed <= 8; seed++) {
        SCOPED_TRACE(seed);
        ScriptedWinSock ws;
        std::mt19937 rng(seed);
        Fuzzed s;
        const char bytes[] = {'a', 'b', '\r', '\n', '\0', '\xff', ' ', '2'};
        auto start = [&] {
            ws.answer("connect", SOCKET_ERROR, WSAEWOULDBLOCK);
            ASSERT_TRUE(s.Start(119, htonl(0x7F000001), TRUE));
            s.ends = 0;
            if (rng() % 2)
                s.ReceiveLines();
            else
                s.ReceiveData();
        };
        start();
        HWND wnd = app.m_eventWnd.m_hWnd;
        for (int step = 0; step < 250; step++) {
            SOCKET socket = s.GetHandle();
            switch (rng() % 12) {
            case 0:
            case 1:
            case 2: {
                std::string data;
                int n = rng() % 10 == 0 ? 4096 + static_cast<int>(rng() % 100) : static_cast<int>(rng() % 60) + 1;
                for (int i = 0; i < n; i++) data += bytes[rng() % sizeof bytes];
                ws.recvData(data);
                for (unsigned burst = rng() % 4 + 1; burst > 0; burst--)
                    PostMessageA(wnd, WM_NETEVENT, socket, FD_READ);
                break;
            }
            case 3: ws.recvEnd(); PostMessageA(wnd, WM_NETEVENT, socket, FD_READ); break;
            case 4: ws.recvError(rng() % 2 ? WSAECONNRESET : WSAEWOULDBLOCK); PostMessageA(wnd, WM_NETEVENT, socket, FD_READ); break;
            case 5:
                PostMessageA(wnd, WM_NETEVENT, socket,
                             WSAMAKESELECTREPLY(FD_CLOSE, rng() % 2 ? 0 : (rng() % 2 ? WSAECONNRESET : WSAECONNABORTED)));
                break;
            case 6: PostMessageA(wnd, WM_NETEVENT, 1000 + rng() % 50, FD_READ | FD_CLOSE); break;
            case 7: PostMessageA(wnd, WM_NETEVENT, socket, 0); break;
            case 8: PostMessageA(wnd, WM_NETEVENT, socket, rng() % 2 ? FD_WRITE : FD_OOB); break;
            case 9:
                if (rng() % 2)
                    s.SendLine("QUIT\r\n");
                else
                    s.SendData(CString('d', static_cast<int>(rng() % 9000)));
                if (rng() % 3 == 0)
                    ws.sendTakes(static_cast<int>(rng() % 100));
                break;
            case 10:
                if (rng() % 4 == 0) {
                    s.Stop();
                    ws.clearAnswers();
                    start();
                }
                break;
            case 11: ws.options[SO_ERROR] = rng() % 2 ? 0 : 10054; break;
            }
            for (int pass = 0; pass < 2; pass++) {
                MSG msg;
                while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
                app.OnIdle(1);
            }
            ASSERT_FALSE(s.bad) << s.why << " at step " << step;
            ASSERT_LE(s.InputLength(), 4096) << step;
        }
        s.Stop();
    }
}
