// The connection's steps: read, write, close, and the event selection that keeps the
// application's list. Every text it logs ends with CR LF.
#include "WinConnection.h"

#include "NetApp.h"
#include "StrHelpers.h"

// Moves a connection along in small steps. EnableRead and EnableWrite select the direction and
// queue a first step; OnRead and OnWrite make one transfer each and queue the next where more is
// due; OnClose either notes the peer's half-close or takes the connection down. m_events holds the
// waiting steps, while m_input and m_output carry the bytes to and from OnReceive and OnSendReady,
// which sessions override. WinAsyncSelect also keeps the application's list: a nonzero mask enters
// the connection, mask 0 removes it.
IMPLEMENT_DYNAMIC(CWinConnection, CTcpClientSocket)

namespace {
CString Number(int n)
{
    CString text;
    text.Format("%d", n);
    return text;
}
}  // namespace

CWinConnection::CWinConnection()
    : m_pOwned(nullptr), m_pNotifyWnd(nullptr), m_wEventMask(0), m_nMaxInput(kMaxInput),
      m_nMaxOutput(kMaxOutput), m_bHalfClosed(FALSE), m_bReadOn(FALSE), m_bReadsHeld(FALSE),
      m_bEnded(FALSE), m_nEndError(0)
{
}

CWinConnection::~CWinConnection()
{
    delete m_pOwned;
    m_pOwned = nullptr;
    m_events.clear();
    // The list holds plain pointers, so the entry must go before the object does.
    LeaveList();
    m_hSocket = INVALID_SOCKET;
}

// Searches for the object and not for its socket, so it also works after Close.
void CWinConnection::LeaveList()
{
    CNetApp* app = AfxGetNetApp();
    if (!app)
        return;
    for (int i = 0; i < app->m_connections.GetSize(); i++)
        if (app->m_connections[i] == this) {
            app->RemoveConnection(i);
            return;
        }
}

// Without this reset OnRead would return at once on a reused object, as m_bEnded would still be
// set.
void CWinConnection::BeginConnection()
{
    m_bHalfClosed = FALSE;
    m_bEnded = FALSE;
    m_nEndError = 0;
}

// The first cause wins. A read of 0 bytes records 0; the WSAECONNABORTED close that Abort then
// queues comes here too but changes nothing, so GetEndError still tells of an orderly close.
void CWinConnection::RecordEnd(int error)
{
    if (m_bEnded)
        return;
    m_bEnded = TRUE;
    m_nEndError = error;
}

BOOL CWinConnection::EnableRead()
{
    // Reading and writing exclude each other: both bits are cleared and one is set. The whole mask
    // is passed because each WSAAsyncSelect call replaces the one before.
    m_wEventMask = static_cast<WORD>((m_wEventMask & ~(FD_READ | FD_WRITE | FD_CLOSE)) | FD_READ | FD_CLOSE);
    if (!WinAsyncSelect(WM_NETEVENT, m_wEventMask))
        return FALSE;
    QueueEvent(FD_READ);
    return TRUE;
}

BOOL CWinConnection::EnableWrite()
{
    m_wEventMask = static_cast<WORD>((m_wEventMask & ~(FD_READ | FD_WRITE | FD_CLOSE)) | FD_WRITE | FD_CLOSE);
    if (!WinAsyncSelect(WM_NETEVENT, m_wEventMask))
        return FALSE;
    QueueEvent(FD_WRITE);
    return TRUE;
}

void CWinConnection::OnReceive(CString& input)
{
    m_output = input;
    EnableWrite();
}

void CWinConnection::OnSendReady(CString& output)
{
    if (output.IsEmpty()) {
        m_input.Empty();
        EnableRead();
    }
}

BOOL CWinConnection::Abort()
{
    QueueEvent(WSAMAKESELECTREPLY(FD_CLOSE, WSAECONNABORTED));
    return TRUE;
}

void CWinConnection::OnRead(DWORD event)
{
    (void)event;
    m_bReadOn = FALSE;
    // The end of the data has been delivered once; a late copy of an event must not
    // deliver it again.
    if (m_bEnded)
        return;
    // With 4000 bytes still unconsumed of a 4096 limit, the read asks for 96.
    int room = m_nMaxInput - m_input.GetLength();
    CString buffer;
    StrSetZeroed(room > 0 ? room : 0, buffer);
    if (NetLogOn())
        NetLog("Socket: Recv() called with buffer size " + Number(buffer.GetLength()) + "\r\n");
    if (!Recv(buffer, 0)) {
        int error = WinSock().getLastError();
        NetLog("Socket: Recv() terminated with error code " + Number(error) + "\r\n");
        // Quite normal: EnableRead queues a step without knowing that data is there. FD_READ
        // starts the next one.
        if (error == WSAEWOULDBLOCK)
            return;
        // Recorded before Abort, whose own close would otherwise leave WSAECONNABORTED as the
        // reason.
        RecordEnd(error);
        Abort();
    } else if (buffer.IsEmpty()) {
        RecordEnd(0);
        Abort();
    } else if (m_bHalfClosed || buffer.GetLength() == room) {
        // WinSock reports nothing more after its close: read on until the 0-byte read.
        // A read that filled its buffer has most likely left more behind: read on rather
        // than wait for WinSock's next message. Queued before the session sees the bytes,
        // since the session may stop, reconnect or destroy the connection.
        QueueEvent(FD_READ);
        m_bReadOn = TRUE;
    }
    StrAppend(buffer, m_input);
    // Reached after the end as well: a 0-byte read adds nothing, so a session that has emptied its
    // input gets an empty string as the sign of the end.
    OnReceive(m_input);
}

BOOL CWinConnection::ReadsOn() const
{
    // The flag alone is not enough, since OnReceive may have switched to writing or queued another
    // step after it was set.
    return m_bReadOn && (m_wEventMask & FD_READ) && m_events.size() == 1 && m_events.front() == FD_READ;
}

void CWinConnection::HoldReadMessages()
{
    HWND wnd = EventWindow();
    // Goes to AsyncSelect directly, so m_wEventMask keeps FD_READ for the later release and the
    // application's list is untouched.
    if (!m_bReadsHeld && wnd && AsyncSelect(wnd, WM_NETEVENT, m_wEventMask & ~FD_READ))
        m_bReadsHeld = TRUE;
}

void CWinConnection::ReleaseReadMessages()
{
    if (!m_bReadsHeld)
        return;
    m_bReadsHeld = FALSE;
    // Selected again with data waiting, WinSock posts FD_READ at once.
    HWND wnd = EventWindow();
    if (wnd && IsValid())
        AsyncSelect(wnd, WM_NETEVENT, m_wEventMask);
}

void CWinConnection::OnWrite(DWORD event)
{
    (void)event;
    // Asked before the output is tested, so the session can supply more text or learn that all has
    // gone.
    OnSendReady(m_output);
    if (m_output.IsEmpty())
        return;
    NetLog("Socket: Send() called with buffer size " + Number(m_output.GetLength()) + "\r\n");
    if (Send(m_output, 0)) {
        // Queued even if nothing is left, because the next step's OnSendReady is what reports the
        // send as complete.
        QueueEvent(FD_WRITE);
        return;
    }
    int error = WinSock().getLastError();
    NetLog("Socket: Send() terminated with error code " + Number(error) + "\r\n");
    // When WinSock's buffer is full the output stays as it is, and FD_WRITE resumes the sending
    // once there is room.
    if (error != WSAEWOULDBLOCK)
        Abort();
}

void CWinConnection::OnClose(DWORD event)
{
    int error = WSAGETSELECTERROR(event);
    if (error == 0) {
        NetLog("WinSock: Received FD_CLOSE message with no error code; Remote side issued FIN or WAIT.\r\n");
        m_bHalfClosed = TRUE;
        // The peer's close ends just its own sending, so the step of the current direction goes
        // on.
        if (m_wEventMask & FD_WRITE)
            QueueEvent(FD_WRITE);
        else if (m_wEventMask & FD_READ)
            QueueEvent(FD_READ);
        return;
    }
    NetLog("WinSock: Received FD_CLOSE message.\r\n");
    RecordEnd(error);
    // Must precede Close, because the list entry is looked up by the socket.
    WinAsyncSelect(WM_NETEVENT, 0);
    Close();
    // WinAsyncSelect returns early when there is no event window, leaving the entry for this call
    // to remove.
    LeaveList();
    // Steps left over must not run on the next socket of this object.
    m_events.clear();
    m_bReadOn = FALSE;
    m_input.Empty();
    m_output.Empty();
    m_bHalfClosed = FALSE;
}

HWND CWinConnection::EventWindow()
{
    CNetApp* app = AfxGetNetApp();
    return app ? app->m_eventWnd.m_hWnd : nullptr;
}

BOOL CWinConnection::WinAsyncSelect(UINT message, long mask)
{
    HWND wnd = EventWindow();
    if (!wnd) {
        NetLog("WinSock: CWinConnection::WinAsyncSelect : Invalid network event window.\r\n");
        return FALSE;
    }
    NetLog("WinConn: WSAAsyncSelect() called with: " +
           (mask ? NetEventNames(mask) + "enabled" : CString("No messages enabled.")) + "\r\n");
    m_bReadsHeld = FALSE;   // this selection replaces a held one
    BOOL ok = AsyncSelect(wnd, message, mask);
    // Not null here, since EventWindow found a window through it.
    CNetApp* app = AfxGetNetApp();
    int index = -1;
    if (mask == 0) {
        if (app->FindConnection(m_hSocket, &index)) {
            NetLog("WinSock: WinAsyncSelect : Removing socket " + Number(static_cast<int>(m_hSocket)) +
                   " from our list.\r\n");
            app->RemoveConnection(index);
        }
    } else if (!app->FindConnection(m_hSocket)) {
        app->AddConnection(this);
    }
    return ok;
}

void CWinConnection::QueueEvent(DWORD event)
{
    // The whole word is compared, error included, and with the newest entry alone: read, read
    // gives one step, but read, write, read gives three.
    if (!m_events.empty() && m_events.back() == event)
        return;
    m_events.push_back(event);
}

DWORD CWinConnection::NextEvent()
{
    if (m_events.empty())
        return 0;
    DWORD event = m_events.front();
    m_events.pop_front();
    return event;
}

void CWinConnection::SendText(const CString& text)
{
    m_output = text;
    EnableWrite();
}
