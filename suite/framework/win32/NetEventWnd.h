// CNetEventWnd: the window every framework socket reports to. It only queues each event
// on its connection; with the program's [NetApp] DebugWindow set it is shown and holds
// the framework's network log, the newest 2048 bytes of it.
#pragma once
#include "platform/classlib/win32/ClassLib.h"

class CNetEventWnd : public CWnd {
    DECLARE_DYNAMIC(CNetEventWnd)
public:
    CNetEventWnd();
    ~CNetEventWnd() override;   // frees the log

    using CWnd::Create;
    // Visible also turns the log on.
    BOOL Create(BOOL visible);
    // Appends "[tick] text" (at most 255 characters) when the log is on.
    virtual void AddLog(const CString& text);
    // WM_NETEVENT: logs the event and queues it on the connection that has the socket.
    virtual LRESULT OnSelect(WPARAM socket, LPARAM event);

    BOOL IsDebug() const { return m_bDebug; }
    // The log as it stands, and a fresh start for it; for tests.
    static const CString& GetLogText();
    static void ClearLog();

    static const int kLogSize = 2048;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnClose();
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    LRESULT OnNetEvent(WPARAM wParam, LPARAM lParam);

protected:
    BOOL m_bDebug;
    CFont m_logFont;

    DECLARE_MESSAGE_MAP()
};
