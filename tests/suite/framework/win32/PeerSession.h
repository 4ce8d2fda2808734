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
