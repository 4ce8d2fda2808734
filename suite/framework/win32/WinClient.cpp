// The line client: start and stop, the connect result, the close with the socket's
// pending error, and the splitting of line mode.
#include "WinClient.h"

#include <cstring>

#include "NetApp.h"

// Runs a client's exchanges on top of CWinConnection's queued steps. Start makes the socket and
// begins connecting, OnConnect passes the outcome to OnOpen, and the send and receive calls then
// pick a mode and enable writing or reading. m_bDataMode is looked at when a step runs, not when
// it was queued, and routes both directions to the line or the data handlers. OnClose and Stop
// both end in the base class's close step, and m_bStarted stays set until Stop, so a new Start
// needs Stop first, even after a failed connect.
IMPLEMENT_DYNAMIC(CWinClient, CWinConnection)

namespace {

CString WithNumber(const char* format, long n)
{
    CString text;
    text.Format(format, n);
    return text;
}

// Errors a failed connect leaves on the socket when the event came without one.
bool IsConnectError(int error)
{
    static const int kErrors[] = {10014, 10022, 10024, 10038, 10039, 10047, 10048,
                                  10049, 10051, 10055, 10056, 10057, 10060, 10061};
    for (int e : kErrors)
        if (e == error)
            return true;
    return false;
}

bool IsCloseError(int error) { return error == 10050 || error == 10053 || error == 10054; }

}  // namespace

CWinClient::CWinClient() : m_bStarted(FALSE), m_bDataMode(FALSE), m_terminator("\r\n"), m_nStarts(0) {}

CWinClient::~CWinClient() { m_bStarted = FALSE; }

BOOL CWinClient::Start(u_short port, u_long address, BOOL stream)
{
    CIpAddr peer(AF_INET, address, port);
    if (m_bStarted) {
        NetLog("WinClnt: Start() failed; must use Stop() first.\r\n");
        return FALSE;
    }
    if (stream) {
        if (!CreateTcp()) {
            NetLog("WinClnt: " + WithNumber("Socket() call failed with rc=%ld", WinSock().getLastError()) + "\r\n");
            return FALSE;
        }
    } else if (!CWinSocket::Create(AF_INET, SOCK_DGRAM, 17)) {
        return FALSE;
    }
    BeginConnection();
    // Counted for each socket made, even when the selection or the connect then fails, so OnClose
    // can tell sockets apart.
    m_nStarts++;
    // Selected before Connect, so that the event with the outcome has a window to go to.
    if (!WinAsyncSelect(WM_NETEVENT, FD_CONNECT | FD_CLOSE)) {
        NetLog("WinClnt: WinAsyncSelect() call failed\r\n");
        AbandonSocket();
        return FALSE;
    }
    if (!Connect(peer)) {
        // Saved at once, because the logging and the deselection in AbandonSocket may change the
        // last error that the caller is to see.
        int error = WinSock().getLastError();
        NetLog("WinClnt: " + WithNumber("Connect() call failed with rc=%ld", error) + "\r\n");
        AbandonSocket();
        WinSock().setLastError(error);
        return FALSE;
    }
    m_bStarted = TRUE;
    return TRUE;
}

// Deselects with mask 0 when the connection is in the application's list, which also takes it off;
// this must come before Close, as the lookup goes by socket. The last error is carried across
// Close.
void CWinClient::AbandonSocket()
{
    CNetApp* app = AfxGetNetApp();
    if (app && app->FindConnection(m_hSocket))
        WinAsyncSelect(WM_NETEVENT, 0);
    int error = WinSock().getLastError();
    Close();
    WinSock().setLastError(error);
}

BOOL CWinClient::ReceiveLines()
{
    m_bDataMode = FALSE;
    EnableRead();
    return TRUE;
}

BOOL CWinClient::SendLine(const CString& text)
{
    m_bDataMode = FALSE;
    // Replaces output still waiting instead of adding to it.
    m_output = text;
    EnableWrite();
    return TRUE;
}

BOOL CWinClient::ReceiveData()
{
    m_bDataMode = TRUE;
    EnableRead();
    return TRUE;
}

BOOL CWinClient::SendData(const CString& text)
{
    m_bDataMode = TRUE;
    m_output = text;
    EnableWrite();
    return TRUE;
}

void CWinClient::OnReceive(CString& input)
{
    if (m_bDataMode)
        OnDataReceive(input);
    else
        SplitLine(input);
}

void CWinClient::OnSendReady(CString& output)
{
    if (m_bDataMode)
        OnDataSendReady(output);
    else
        OnLineSendReady(output);
}

void CWinClient::OnConnect(DWORD event)
{
    int error = WSAGETSELECTERROR(event);
    if (error) {
        WinSock().setLastError(error);
    } else {
        // An event without an error is checked against the socket: a pending 10061 is in the list,
        // so OnOpen gets FALSE with 10061 as the last error, while a pending value outside the
        // list counts as success.
        int pending = 0;
        if (GetSockOpt(SO_ERROR, &pending) && IsConnectError(pending)) {
            NetLog("WinClnt: " + WithNumber("Faking FD_CONNECT error %d", pending) + "\r\n");
            error = pending;
            WinSock().setLastError(error);
        }
    }
    OnOpen(error == 0);
}

void CWinClient::OnClose(DWORD event)
{
    int error = WSAGETSELECTERROR(event);
    if (!error) {
        int pending = 0;
        if (GetSockOpt(SO_ERROR, &pending) && IsCloseError(pending)) {
            NetLog("WinClnt: " + WithNumber("Faking FD_CLOSE error %d", pending) + "\r\n");
            error = pending;
        }
    }
    SOCKET socket = m_hSocket;
    // The handle alone does not prove it is the same socket, since WinSock may give a new socket
    // the number of a closed one.
    unsigned starts = m_nStarts;
    if (error) {
        Abort();
        WinSock().setLastError(error);
    }
    // The session's Abort may have stopped it, or started it again on a new socket: the
    // close step is only for the socket this event came for.
    if (m_hSocket != socket || m_nStarts != starts)
        return;
    // With error 0 the base class just marks the half-close and goes on reading or writing;
    // another value closes the socket.
    CWinConnection::OnClose(WSAMAKESELECTREPLY(FD_CLOSE, error));
}

BOOL CWinClient::Stop()
{
    if (!m_bStarted) {
        NetLog("WinClnt: Stop() failed; must use Start() first.\r\n");
        return FALSE;
    }
    WinAsyncSelect(0, 0);
    // Called directly, not queued, so the socket is closed on return and the session's Abort is
    // not run. The nonzero error selects the base class's full close.
    CWinConnection::OnClose(WSAMAKESELECTREPLY(FD_CLOSE, WSAECONNABORTED));
    m_bStarted = FALSE;
    return TRUE;
}

void CWinClient::OnLine(CString& line) { SendLine("Received Command ==>" + line); }

void CWinClient::OnLineSendReady(CString& output)
{
    // OnWrite asks before each send, so text still present means there is more to send, and empty
    // output means the line has gone.
    if (output.IsEmpty())
        OnLineSent();
}

void CWinClient::SplitLine(CString& input)
{
    // Searched as text: a zero byte ends the search.
    CString copy = input;
    const char* text = copy;
    const char* found = std::strstr(text, m_terminator);
    // For "220 ready\r\nmore" the terminator is found at 9, m_line takes 9 + 2 = 11 characters and
    // "more" is dropped. Without a terminator the input stays, and the next read adds to it.
    if (found) {
        m_line = CString(text, static_cast<int>(found - text) + m_terminator.GetLength());
        input.Empty();
        OnLine(m_line);
    } else if (input.GetLength() >= m_nMaxInput) {
        // At the limit OnRead would have no room to ask for, so the text is handed over and the
        // input emptied.
        m_line = CString(text);
        OnLineOverflow(m_line);
        input.Empty();
    }
}

void CWinClient::OnDataReceive(CString& input)
{
    OnData(input);
    input.Empty();
}

void CWinClient::OnDataSendReady(CString& output)
{
    // The output is the connection's own buffer: text that OnDataSent puts there is sent in the
    // same write step.
    if (output.IsEmpty())
        OnDataSent(output);
}
