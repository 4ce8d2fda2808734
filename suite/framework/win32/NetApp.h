// CNetApp: the application of the programs that talk through the framework's
// connections. It starts WinSock, owns the network event window and, from its idle
// processing, hands each listed connection one queued event per pass.
#pragma once
#include "NetEventWnd.h"
#include "SuiteApp.h"
#include "WinConnection.h"
#include "WinSockLib.h"

class CNetApp : public CSuiteApp {
    DECLARE_DYNAMIC(CNetApp)
public:
    explicit CNetApp(int productNameId = -1);
    ~CNetApp() override;

    BOOL InitInstance() override;
    // TRUE while a listed connection has a queued event or the base wants another
    // pass; FALSE lets the run loop wait for the next message (WM_NETEVENT among them).
    BOOL OnIdle(LONG lCount) override;
    int ExitInstance() override;

    CWinConnection* FindConnection(SOCKET socket, int* index = nullptr);
    BOOL AddConnection(CWinConnection* connection);
    void RemoveConnection(int index);
    // One waiting message taken and dispatched; 0 when none was waiting. A WM_QUIT is
    // left in the queue for the run loop.
    BOOL PumpMessage();

    CObArray m_connections;   // CWinConnection pointers; the list owns none of them
    CWinSockLib m_winSock;
    CNetEventWnd m_eventWnd;

    // How long one idle pass goes on reading for connections whose reads fill their
    // buffers: the blocking layer's turn, so no message waits longer for the loop.
    static const uint32_t kReadTurnMilliseconds = 10;

private:
    void Dispatch(CWinConnection* connection, DWORD event);
    BOOL IsListed(const CWinConnection* connection) const;
};

// The current application when it is a CNetApp, else null.
CNetApp* AfxGetNetApp();
// Through the application's event window (its log is on only in debug mode).
void NetLog(const CString& text);
// The log is on: what every read would log need not be put together otherwise.
BOOL NetLogOn();
