// CWinConnection: one TCP socket driven by asynchronous selection. Events are never
// handled when WinSock reports them: the network event window queues them here and the
// network application's idle processing hands them over one at a time, so every socket
// step runs outside the window procedure. On its own the connection echoes.
#pragma once
#include <deque>

#include "NetEvents.h"
#include "Sockets.h"

class CWnd;

class CWinConnection : public CTcpClientSocket {
    DECLARE_DYNAMIC(CWinConnection)
public:
    using CSocketHandle::operator=;
    CWinConnection();
    // Leaves the socket open: the owner stops the connection first.
    ~CWinConnection() override;

    virtual void SetNotifyWindow(CWnd* pWnd) { m_pNotifyWnd = pWnd; }
    // Select reading (writing) and FD_CLOSE, then queue a read (write) step, since
    // WinSock need not report what is already possible.
    virtual BOOL EnableRead();
    virtual BOOL EnableWrite();
    virtual void OnReceive(CString& input);    // echo: input to output, then write
    virtual void OnSendReady(CString& output);
    // Queues FD_CLOSE with WSAECONNABORTED, so the close step runs from idle time.
    virtual BOOL Abort();
    virtual void OnAccept(DWORD event) { (void)event; }
    virtual void OnConnect(DWORD event) { (void)event; }
    virtual void OnRead(DWORD event);
    virtual void OnWrite(DWORD event);
    virtual void OnClose(DWORD event);
    // Selects on the network event window and keeps the application's list.
    virtual BOOL WinAsyncSelect(UINT message, long mask);

    // Appends, unless the newest queued word is the same.
    void QueueEvent(DWORD event);
    DWORD NextEvent();   // 0 when the queue is empty
    BOOL HasQueuedEvent() const { return !m_events.empty(); }
    int QueuedEventCount() const { return static_cast<int>(m_events.size()); }
    // The last read step filled the buffer it asked for and queued the next read, which
    // is all that is queued: the socket very likely holds more at once.
    BOOL ReadsOn() const;
    // Around a run of reads in one idle pass: WinSock posts no FD_READ meanwhile (every
    // read would post one, only to be fetched through the message loop and dropped as a
    // repeat); then the connection's mask is selected again, unless the session has
    // made a selection of its own meanwhile.
    void HoldReadMessages();
    void ReleaseReadMessages();
    void SendText(const CString& text);

    WORD GetEventMask() const { return m_wEventMask; }
    BOOL IsHalfClosed() const { return m_bHalfClosed; }
    // 0 after an orderly close (the read of 0 bytes), else the error that ended the
    // connection: the failing read's, or the close's. 0 while it has not ended.
    int GetEndError() const { return m_nEndError; }
    BOOL HasEnded() const { return m_bEnded; }

    static const int kMaxInput = 4096;
    static const int kMaxOutput = 4096;

protected:
    CString m_input;
    CString m_output;
    CObject* m_pOwned;   // deleted with the connection when set
    std::deque<DWORD> m_events;
    CWnd* m_pNotifyWnd;
    WORD m_wEventMask;
    int m_nMaxInput;
    int m_nMaxOutput;

    // A new socket: forget the end and the half-close of the last one.
    void BeginConnection();

private:
    BOOL m_bHalfClosed;   // the peer closed in order; reads go on until the end
    BOOL m_bReadOn;       // the last read filled its buffer and queued the next
    BOOL m_bReadsHeld;    // WinSock's FD_READ is deselected for a run of reads
    BOOL m_bEnded;
    int m_nEndError;

    void RecordEnd(int error);
    void LeaveList();
    static HWND EventWindow();   // null when the application has none
};
