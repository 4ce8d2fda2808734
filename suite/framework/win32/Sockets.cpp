// The socket classes: one WinSock call each, through the framework's call table.
#include "Sockets.h"

#include <cstdio>
#include <cstring>

#include "platform/win32/Presenter.h"

// Wraps WinSock calls as members that pass the stored handle to the call table and turn
// SOCKET_ERROR into FALSE. A socket has to be created or accepted before the other calls can work
// on it. The handle is a plain value, so copies refer to the same socket, and closing one leaves
// the old number in the others. Recv and Send use a CString both as the data and as the byte
// count, and change its length to report what was moved.
IMPLEMENT_DYNAMIC(CSocketHandle, CObject)
IMPLEMENT_DYNAMIC(CWinSocket, CSocketHandle)
IMPLEMENT_DYNAMIC(CIpSocket, CWinSocket)
IMPLEMENT_DYNAMIC(CTcpSocket, CIpSocket)
IMPLEMENT_DYNAMIC(CAsyncTcpSocket, CTcpSocket)
IMPLEMENT_DYNAMIC(CTcpClientSocket, CAsyncTcpSocket)
IMPLEMENT_DYNAMIC(CSockAddr, CObject)
IMPLEMENT_DYNAMIC(CIpAddr, CSockAddr)

CSocketHandle& CSocketHandle::operator=(SOCKET s)
{
    m_hSocket = s;
    return *this;
}

CSocketHandle& CSocketHandle::operator=(const CSocketHandle& other)
{
    m_hSocket = other.m_hSocket;
    return *this;
}

void CSocketHandle::ShowHandle(LPCSTR caption) const
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(m_hSocket));
    Present_MessageBox(nullptr, text, caption, MB_OK);
}

BOOL CWinSocket::Create(int af, int type, int protocol)
{
    m_hSocket = WinSock().socket(af, type, protocol);
    return m_hSocket != INVALID_SOCKET;
}

BOOL CWinSocket::Bind(const CSockAddr& address)
{
    return WinSock().bind(m_hSocket, reinterpret_cast<const sockaddr*>(&address.m_address),
                          sizeof address.m_address) != SOCKET_ERROR;
}

BOOL CWinSocket::Connect(const CSockAddr& address)
{
    if (WinSock().connect(m_hSocket, reinterpret_cast<const sockaddr*>(&address.m_address),
                          sizeof address.m_address) != SOCKET_ERROR)
        return TRUE;
    // A non-blocking connect returns before it is finished, so TRUE does not yet mean connected;
    // the outcome comes later as FD_CONNECT if AsyncSelect asked for it.
    return WinSock().getLastError() == WSAEWOULDBLOCK;
}

BOOL CWinSocket::Accept(CWinSocket& newSocket, CSockAddr& peer)
{
    sockaddr_in from;
    std::memset(&from, 0, sizeof from);
    int length = sizeof from;
    SOCKET s = WinSock().accept(m_hSocket, reinterpret_cast<sockaddr*>(&from), &length);
    // Stored on failure too, so newSocket then holds INVALID_SOCKET.
    newSocket.m_hSocket = s;
    peer.m_address = from;
    peer.m_nLength = length;
    return s != INVALID_SOCKET;
}

BOOL CWinSocket::Close()
{
    if (WinSock().closesocket(m_hSocket) == SOCKET_ERROR)
        return FALSE;
    m_hSocket = INVALID_SOCKET;
    return TRUE;
}

BOOL CWinSocket::GetLingerOpt(int option, struct linger* value)
{
    if (option != SO_LINGER) {
        WinSock().setLastError(WSAENOPROTOOPT);
        return FALSE;
    }
    int length = sizeof *value;
    return WinSock().getsockopt(m_hSocket, SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(value), &length) !=
           SOCKET_ERROR;
}

BOOL CWinSocket::GetSockOpt(int option, int* value)
{
    // SO_LINGER fills a struct instead of an int, which is why it has GetLingerOpt. Setting the
    // error here lets the caller handle a refusal like a failed WinSock call.
    if (option == SO_DEBUG || option == SO_LINGER) {
        WinSock().setLastError(WSAENOPROTOOPT);
        return FALSE;
    }
    int length = sizeof *value;
    return WinSock().getsockopt(m_hSocket, SOL_SOCKET, option, reinterpret_cast<char*>(value), &length) !=
           SOCKET_ERROR;
}

BOOL CWinSocket::SetSockOpt(const CSockOption& option)
{
    return WinSock().setsockopt(m_hSocket, SOL_SOCKET, option.name, reinterpret_cast<const char*>(&option.value),
                                sizeof option.value) != SOCKET_ERROR;
}

BOOL CWinSocket::Recv(CString& buffer, int flags)
{
    // The current length is the number of bytes asked for, so the caller must size the string
    // before each call: after 300 bytes arrive for a request of 1024, its length is 300. On a
    // stream socket, TRUE with an empty result for a non-zero request means the peer has closed
    // its side.
    int size = buffer.GetLength();
    char* data = buffer.GetBuffer(size);
    int got = WinSock().recv(m_hSocket, data, size, flags);
    buffer.ReleaseBuffer(got > 0 ? got : 0);
    return got != SOCKET_ERROR;
}

BOOL CWinSocket::Send(CString& buffer, int flags)
{
    int sent = WinSock().send(m_hSocket, buffer, buffer.GetLength(), flags);
    if (sent == SOCKET_ERROR)
        return FALSE;
    // With 1000 bytes given and 400 taken, the last 600 stay in the buffer, so calling again goes
    // on where this call stopped. An error leaves the buffer as it was.
    if (sent >= buffer.GetLength())
        buffer.Empty();
    else if (sent > 0)
        buffer = buffer.Mid(sent);
    return TRUE;
}

BOOL CTcpSocket::Listen(int backlog) { return WinSock().listen(m_hSocket, backlog) != SOCKET_ERROR; }

BOOL CTcpSocket::GetSockOpt(int option, int* value)
{
    // TCP_NODELAY has the same value, 1, as SO_DEBUG at SOL_SOCKET, so it must be caught before
    // the base class, which would refuse it.
    if (option != TCP_NODELAY)
        return CWinSocket::GetSockOpt(option, value);
    int length = sizeof *value;
    return WinSock().getsockopt(m_hSocket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(value), &length) !=
           SOCKET_ERROR;
}

BOOL CAsyncTcpSocket::AsyncSelect(HWND wnd, UINT message, long events)
{
    // WSAAsyncSelect also makes the socket non-blocking, and each call replaces the event mask set
    // by the one before.
    return WinSock().asyncSelect(m_hSocket, wnd, message, events) != SOCKET_ERROR;
}

CSockAddr::CSockAddr() : m_nLength(0) { std::memset(&m_address, 0, sizeof m_address); }

CSockAddr::CSockAddr(int family, u_long address, u_short port) : m_nLength(4) { Set(family, address, port); }

void CSockAddr::Set(int family, u_long address, u_short port)
{
    // Cleared first, so that a zero address or port leaves its field zero and nothing remains from
    // an earlier Set.
    std::memset(&m_address, 0, sizeof m_address);
    m_address.sin_family = static_cast<short>(family);
    if (address != 0)
        m_address.sin_addr.s_addr = address;
    if (port != 0)
        m_address.sin_port = ws11::htons(port);
}
