// A line-client session for the loopback tests: it records what the framework delivers
// and lets a test script its reactions.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "FrameworkTest.h"
#include "suite/framework/win32/WinClient.h"

class PeerSession : public CWinClient {
public:
    std::vector<std::string> lines, chunks;
    std::vector<int> opened;   // 0 for a connection, else the error
    int aborts = 0, dataSent = 0, linesSent = 0;
    std::string data;          // the chunks joined
    std::function<void(PeerSession&)> whenOpen, whenDataSent, whenLineSent, whenData;

    void OnOpen(BOOL ok) override
    {
        opened.push_back(ok ? 0 : WinSock().getLastError());
        if (whenOpen)
            whenOpen(*this);
    }
    void OnLine(CString& line) override { lines.push_back(S(line)); }
    void OnData(CString& chunk) override
    {
        chunks.push_back(S(chunk));
        data += S(chunk);
        if (whenData)
            whenData(*this);
    }
    void OnDataSent(CString&) override
    {
        dataSent++;
        if (whenDataSent)
            whenDataSent(*this);
    }
    void OnLineSent() override
    {
        linesSent++;
        if (whenLineSent)
            whenLineSent(*this);
        else
            CWinClient::OnLineSent();
    }
    BOOL Abort() override
    {
        aborts++;
        return FALSE;
    }
    int Ends() const
    {
        int n = 0;
        for (const std::string& c : chunks)
            n += c.empty();
        return n;
    }
};

inline u_long Loopback() { return htonl(0x7F000001); }

// A window whose posted message runs a step: something that happens between messages
// while the framework waits or reads.
struct Poster {
    HWND wnd;
    static std::function<void()>& Step()
    {
        static std::function<void()> step;
        return step;
    }
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
    {
        if (m == WM_USER + 9) {
            if (Step())
                Step()();
            return 0;
        }
        return DefWindowProcA(w, m, wp, lp);
    }
    Poster()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "framework_poster";
        RegisterClassA(&wc);
        wnd = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }
    ~Poster()
    {
        Step() = nullptr;
        DestroyWindow(wnd);
    }
    void post(std::function<void()> step)
    {
        Step() = std::move(step);
        PostMessageA(wnd, WM_USER + 9, 0, 0);
    }
};
