// The network application: start-up with the event window, the connection list and the
// idle dispatch.
#include "NetApp.h"

#include "platform/clock/TickSource.h"

IMPLEMENT_DYNAMIC(CNetApp, CSuiteApp)

CNetApp* AfxGetNetApp()
{
    CWinApp* app = AfxGetApp();
    return app && app->IsKindOf(RUNTIME_CLASS(CNetApp)) ? static_cast<CNetApp*>(app) : nullptr;
}

void NetLog(const CString& text)
{
    if (CNetApp* app = AfxGetNetApp())
        app->m_eventWnd.AddLog(text);
}

BOOL NetLogOn()
{
    CNetApp* app = AfxGetNetApp();
    return app && app->m_eventWnd.IsDebug();
}

CNetApp::CNetApp(int productNameId) : CSuiteApp(productNameId), m_winSock(0x0101) {}

CNetApp::~CNetApp()
{
    if (m_eventWnd.m_hWnd)
        m_eventWnd.DestroyWindow();
    m_winSock.Cleanup();
    m_connections.RemoveAll();
}

BOOL CNetApp::InitInstance()
{
    BOOL result = CSuiteApp::InitInstance();
    int debug = static_cast<int>(GetProfileInt("NetApp", "DebugWindow", 0));
    m_eventWnd.Create(debug != 0);
    return result;
}

int CNetApp::ExitInstance() { return CSuiteApp::ExitInstance(); }

CWinConnection* CNetApp::FindConnection(SOCKET socket, int* index)
{
    for (int i = 0; i < m_connections.GetSize(); i++) {
        CWinConnection* c = static_cast<CWinConnection*>(m_connections[i]);
        if (*c == socket) {
            if (index)
                *index = i;
            return c;
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

BOOL CNetApp::AddConnection(CWinConnection* connection)
{
    m_connections.Add(connection);
    return TRUE;
}

void CNetApp::RemoveConnection(int index)
{
    if (index >= 0 && index < m_connections.GetSize())
        m_connections.RemoveAt(index);
}

BOOL CNetApp::PumpMessage()
{
    MSG msg;
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        return 0;
    if (msg.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return 0;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    return 1;
}

void CNetApp::Dispatch(CWinConnection* connection, DWORD event)
{
    WORD what = WSAGETSELECTEVENT(event);
    if (NetLogOn())
        NetLog("NetEvent: Received " +
               (what ? NetEventNames(what) + " network event." : CString("NULL network event.")) + "\r\n");
    switch (what) {
    case FD_CLOSE:
        connection->OnClose(event);
        break;
    case FD_READ:
        if (connection->GetEventMask() & FD_READ)
            connection->OnRead(event);
        break;
    case FD_WRITE:
        if (connection->GetEventMask() & FD_WRITE)
            connection->OnWrite(event);
        break;
    case FD_ACCEPT:
        connection->OnAccept(event);
        break;
    case FD_CONNECT:
        connection->OnConnect(event);
        break;
    default:   // FD_OOB and combinations of bits
        break;
    }
}

BOOL CNetApp::IsListed(const CWinConnection* connection) const
{
    for (int i = 0; i < m_connections.GetSize(); i++)
        if (m_connections[i] == connection)
            return TRUE;
    return FALSE;
}

BOOL CNetApp::OnIdle(LONG lCount)
{
    BOOL more = CSuiteApp::OnIdle(lCount);
    uint32_t start = Tick_Count();
    // A connection that leaves the list moves the later ones down; the one that takes
    // its place waits for the next pass.
    for (int i = 0; i < m_connections.GetSize(); i++) {
        CWinConnection* connection = static_cast<CWinConnection*>(m_connections[i]);
        DWORD event = connection->NextEvent();
        if (event == 0)
            continue;
        Dispatch(connection, event);
        // While reads fill their buffers the socket holds more: read on, for at most one
        // turn of the pass, instead of one read per trip through the message loop. A
        // connection that its session closed or destroyed meanwhile has left the list.
        if (!IsListed(connection) || !connection->ReadsOn() || Tick_Count() - start >= kReadTurnMilliseconds)
            continue;
        connection->HoldReadMessages();
        while (IsListed(connection) && connection->ReadsOn() && Tick_Count() - start < kReadTurnMilliseconds)
            Dispatch(connection, connection->NextEvent());
        if (IsListed(connection))
            connection->ReleaseReadMessages();
    }
    for (int i = 0; i < m_connections.GetSize() && !more; i++)
        more = static_cast<CWinConnection*>(m_connections[i])->HasQueuedEvent();
    return more;
}
