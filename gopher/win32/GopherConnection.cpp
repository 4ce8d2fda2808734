// The steps every gopher request shares: the lookup, the connect, the request, the
// status texts and the failure boxes.
#include "GopherConnection.h"

#include "GopherHostCache.h"
#include "GopherServices.h"
#include "GopherStrings.h"
#include "platform/vespane/Vespane.h"
#include "platform/win32/Presenter.h"
#include "RequestTexts.h"
#include "suite/framework/win32/NetApp.h"

// Drives one gopher request from the host name to the reply. Open resolves the host, blocking, and
// starts the connect; OnOpen sends the selector once connected, and OnDataSent asks for the reply,
// which a subclass takes in OnData. Progress goes to the owner through ShowOwnerStatus. A failure
// inside Open returns FALSE, while a connect that fails later closes the owner's views, since Open
// has by then returned.
IMPLEMENT_DYNAMIC(CGopherConnection, CWinClient)

CString WinSockErrorText(int code)
{
    char buffer[300];
    buffer[0] = '\0';
    VespaneSocketErrorText(buffer, sizeof buffer, code);
    return buffer;
}

CGopherConnection::CGopherConnection() : m_wResolving(0), m_pItem(nullptr), m_bCancelled(FALSE) {}

CGopherConnection::~CGopherConnection()
{
    delete m_pItem;
    m_pItem = nullptr;
}

void CGopherConnection::SetItem(CGopherItem* item)
{
    // Passing the item already held must not delete it; a different one replaces and frees the
    // old.
    if (item != m_pItem)
        delete m_pItem;
    m_pItem = item;
}

CString CGopherConnection::HostText(int id) const
{
    return CString(GopherString(id)) + " " + (m_pItem ? m_pItem->GetHost() : CString());
}

void CGopherConnection::ErrorBox(const CString& text)
{
    CWinApp* app = AfxGetApp();
    HWND owner = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
    Present_MessageBox(owner, text, GopherString(IDS_GOPHER_ERROR), MB_TASKMODAL | MB_ICONSTOP);
}

BOOL CGopherConnection::Open()
{
    if (!m_pItem)
        return FALSE;
    CString host = m_pItem->GetHost();
    if (GopherServices* services = GetGopherServices())
        services->AddToHistory(*m_pItem);
    u_long address = host.IsEmpty() ? INADDR_NONE : ws11::inet_addr(host);
    // inet_addr gives INADDR_NONE for a text that is not a dotted address, so a host name goes to
    // the cache, while a numeric one skips it.
    if (address == INADDR_NONE) {
        ShowOwnerStatus(HostText(IDS_GOPHER_RESOLVING));
        m_wResolving = 1;
        address = GopherHostCache().Lookup(host);
        m_wResolving = 0;
        // Tested before the address, so a cancelled lookup neither shows a box nor goes on to
        // connect.
        if (m_bCancelled)
            return FALSE;
        if (address == 0) {
            int error = WinSock().getLastError();
            ErrorBox(HostText(IDS_GOPHER_NO_RESOLVE) + "\r\n" + WinSockErrorText(error));
            return FALSE;
        }
    }
    ShowOwnerStatus(HostText(IDS_GOPHER_CONNECTING));
    if (Start(m_pItem->GetPort(), address, TRUE))
        return TRUE;
    // A start that fails at once (port 0, no socket) is reported like a refused connect.
    int error = WinSock().getLastError();
    CString text = HostText(IDS_GOPHER_NO_CONNECT);
    ShowOwnerStatus(text);
    ErrorBox(text + "\r\n" + WinSockErrorText(error));
    return FALSE;
}

void CGopherConnection::OnOpen(BOOL ok)
{
    if (ok) {
        ShowOwnerStatus(CString(GopherString(IDS_GOPHER_SENDING)) + " " + m_pItem->GetDisplay());
        SendData(GopherRequestBytes(m_pItem->GetSelector()));
        return;
    }
    // Read first, since the window calls below could change the last error.
    int error = WinSock().getLastError();
    CString text = HostText(IDS_GOPHER_NO_CONNECT);
    ShowOwnerStatus(text);
    ErrorBox(text + "\r\n" + WinSockErrorText(error));
    CloseOwnerViews();
}

void CGopherConnection::OnDataSent(CString& output)
{
    (void)output;
    ShowOwnerStatus(HostText(IDS_GOPHER_RECEIVING));
    ReceiveData();
}

void CGopherConnection::CancelLookup()
{
    if (!m_wResolving)
        return;
    // Set before the blocking call is cancelled, so that Open finds it as soon as the lookup
    // returns.
    m_bCancelled = TRUE;
    CNetApp* app = AfxGetNetApp();
    if (app && app->m_winSock.IsBlocking())
        app->m_winSock.CancelBlockingCall();
}
