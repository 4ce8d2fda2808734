// CWinClient: the client side of a request/response protocol over one connection. Line
// mode hands each send over whole and delivers one received line per read (anything
// after the first line of a read is dropped: line mode carries one status line per
// exchange); data mode delivers received bytes in the chunks they came in, and one empty
// chunk at the end of the data. Sessions derive from it and override the notifications.
#pragma once
#include "WinConnection.h"

class CWinClient : public CWinConnection {
    DECLARE_DYNAMIC(CWinClient)
public:
    using CSocketHandle::operator=;
    CWinClient();
    ~CWinClient() override;

    // Port in host order, address in network order; stream TRUE for TCP. TRUE when the
    // connection attempt is under way; a failed start closes the socket it made.
    BOOL Start(u_short port, u_long address, BOOL stream);
    BOOL ReceiveLines();
    BOOL SendLine(const CString& text);   // the caller includes the terminator
    BOOL ReceiveData();
    BOOL SendData(const CString& text);

    void OnReceive(CString& input) override;
    void OnSendReady(CString& output) override;
    BOOL Abort() override { return FALSE; }
    void OnAccept(DWORD event) override { (void)event; }
    void OnConnect(DWORD event) override;
    void OnClose(DWORD event) override;

    virtual BOOL Open() { return FALSE; }
    virtual BOOL Stop();
    virtual void OnOpen(BOOL ok) { (void)ok; }
    virtual void OnLine(CString& line);
    virtual void OnLineOverflow(CString& text) { (void)text; }
    virtual void OnData(CString& chunk) { (void)chunk; }
    virtual void OnDataSent(CString& output) { (void)output; }
    virtual void OnLineSent() { ReceiveLines(); }
    virtual void OnLineSendReady(CString& output);
    virtual void SplitLine(CString& input);
    virtual void OnDataReceive(CString& input);
    virtual void OnDataSendReady(CString& output);

    BOOL IsStarted() const { return m_bStarted; }
    BOOL IsDataMode() const { return m_bDataMode; }

protected:
    BOOL m_bStarted;
    BOOL m_bDataMode;
    CString m_line;
    CString m_terminator;

private:
    unsigned m_nStarts;   // counts sockets started, to tell a reconnect from the old socket

    // A failed start leaves no socket behind.
    void AbandonSocket();
};
