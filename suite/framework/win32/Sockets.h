// The socket classes: a handle that owns nothing but its value, and a chain of socket
// classes that turn each WinSock call into a member returning BOOL, leaving the error for
// WSAGetLastError. Destruction forgets the handle without closing it: closing is always
// explicit. Option values are ints, as WinSock reads and writes them.
#pragma once
#include "WinSockCalls.h"

#include "platform/classlib/core/ClassCore.h"

class CSockAddr;

// An option record for SetSockOpt: the option at SOL_SOCKET and its value.
struct CSockOption {
    int name;
    int value;
};

class CSocketHandle : public CObject {
    DECLARE_DYNAMIC(CSocketHandle)
public:
    CSocketHandle() : m_hSocket(INVALID_SOCKET) {}
    CSocketHandle(const CSocketHandle& other) : CObject(), m_hSocket(other.m_hSocket) {}
    ~CSocketHandle() override { m_hSocket = INVALID_SOCKET; }

    SOCKET m_hSocket;   // INVALID_SOCKET (-1): no socket
    SOCKET GetHandle() const { return m_hSocket; }

    virtual BOOL operator==(SOCKET s) const { return m_hSocket == s; }
    virtual BOOL operator==(const CSocketHandle& other) const { return m_hSocket == other.m_hSocket; }
    // Compared unsigned, as SOCKET is.
    virtual BOOL operator<(SOCKET s) const { return m_hSocket < s; }
    virtual BOOL operator<(const CSocketHandle& other) const { return m_hSocket < other.m_hSocket; }
    virtual BOOL operator>(SOCKET s) const { return m_hSocket > s; }
    virtual BOOL operator>(const CSocketHandle& other) const { return m_hSocket > other.m_hSocket; }
    virtual CSocketHandle& operator=(SOCKET s);
    // The socket is then shared, not duplicated.
    virtual CSocketHandle& operator=(const CSocketHandle& other);
    virtual BOOL IsValid() const { return m_hSocket != INVALID_SOCKET; }
    // A message box with the handle in decimal.
    virtual void ShowHandle(LPCSTR caption) const;
    virtual void ShowHandle() const { ShowHandle("Debug"); }
};

class CWinSocket : public CSocketHandle {
    DECLARE_DYNAMIC(CWinSocket)
public:
    using CSocketHandle::operator=;
    CWinSocket() {}
    CWinSocket(int af, int type, int protocol) { Create(af, type, protocol); }

    virtual BOOL Create(int af, int type, int protocol);
    virtual BOOL Bind(const CSockAddr& address);
    // A non-blocking connect under way (WSAEWOULDBLOCK) counts as success.
    virtual BOOL Connect(const CSockAddr& address);
    virtual BOOL Accept(CWinSocket& newSocket, CSockAddr& peer);
    // On success the handle becomes -1; on failure it stays.
    virtual BOOL Close();
    // Only SO_LINGER; anything else is refused with WSAENOPROTOOPT.
    virtual BOOL GetLingerOpt(int option, struct linger* value);
    // SO_DEBUG and SO_LINGER are refused with WSAENOPROTOOPT without a call.
    virtual BOOL GetSockOpt(int option, int* value);
    virtual BOOL SetSockOpt(const CSockOption& option);
    // At most the buffer's length; afterwards the buffer holds what came (empty for 0 or
    // an error). TRUE unless SOCKET_ERROR.
    virtual BOOL Recv(CString& buffer, int flags);
    // The whole buffer; what was sent leaves its front. TRUE unless SOCKET_ERROR.
    virtual BOOL Send(CString& buffer, int flags);
};

class CIpSocket : public CWinSocket {
    DECLARE_DYNAMIC(CIpSocket)
public:
    using CSocketHandle::operator=;
    virtual BOOL Create(int type, int protocol) { return CWinSocket::Create(AF_INET, type, protocol); }
    using CWinSocket::Create;
    BOOL Bind(const CSockAddr& address) override { return CWinSocket::Bind(address); }
    BOOL Connect(const CSockAddr& address) override { return CWinSocket::Connect(address); }
    BOOL Close() override { return CWinSocket::Close(); }
};

class CTcpSocket : public CIpSocket {
    DECLARE_DYNAMIC(CTcpSocket)
public:
    using CSocketHandle::operator=;
    virtual BOOL CreateTcp() { return CWinSocket::Create(AF_INET, SOCK_STREAM, IPPROTO_TCP); }
    virtual BOOL Listen(int backlog);
    // Option 1 is TCP_NODELAY at IPPROTO_TCP; the rest as for any socket.
    BOOL GetSockOpt(int option, int* value) override;
    BOOL Close() override { return CWinSocket::Close(); }
};

class CAsyncTcpSocket : public CTcpSocket {
    DECLARE_DYNAMIC(CAsyncTcpSocket)
public:
    using CSocketHandle::operator=;
    virtual BOOL AsyncSelect(HWND wnd, UINT message, long events);
    BOOL Close() override { return CWinSocket::Close(); }
};

class CTcpClientSocket : public CAsyncTcpSocket {
    DECLARE_DYNAMIC(CTcpClientSocket)
public:
    using CSocketHandle::operator=;
    BOOL Close() override { return CWinSocket::Close(); }
};

// An Internet socket address in the 16-byte sockaddr_in layout.
class CSockAddr : public CObject {
    DECLARE_DYNAMIC(CSockAddr)
public:
    CSockAddr();
    // Address in network order, port in host order; 0 leaves either unset.
    CSockAddr(int family, u_long address, u_short port);
    CSockAddr(const CSockAddr& other) : CObject(), m_address(other.m_address), m_nLength(other.m_nLength) {}
    CSockAddr& operator=(const CSockAddr& other)
    {
        m_address = other.m_address;
        m_nLength = other.m_nLength;
        return *this;
    }

    virtual void Set(int family, u_long address, u_short port);
    virtual u_long GetAddress() const { return m_address.sin_addr.s_addr; }

    sockaddr_in m_address;
    int m_nLength;   // 0 from the default constructor, 4 from the other, accept's after Accept
};

class CIpAddr : public CSockAddr {
    DECLARE_DYNAMIC(CIpAddr)
public:
    CIpAddr() {}
    CIpAddr(int family, u_long address, u_short port) : CSockAddr(family, address, port) {}
};
