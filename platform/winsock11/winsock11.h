// WinSock 1.1 blocking semantics for every Windows program: blocking calls that wait in a
// select loop calling the installed blocking hook, cancellable with WSACancelBlockingCall.
// Include this instead of <winsock.h> and call the functions as ws11::recv, ws11::select, ...
#ifndef WINSOCK11_H
#define WINSOCK11_H

#include <winsock.h>

namespace ws11 {

// Longest wait of one turn of a blocking call, between two rounds of the hook.
const DWORD kTurnMilliseconds = 10;

SOCKET WINAPI accept(SOCKET s, struct sockaddr* addr, int* addrlen);
int WINAPI bind(SOCKET s, const struct sockaddr* addr, int namelen);
int WINAPI closesocket(SOCKET s);
int WINAPI connect(SOCKET s, const struct sockaddr* name, int namelen);
int WINAPI getpeername(SOCKET s, struct sockaddr* name, int* namelen);
int WINAPI getsockname(SOCKET s, struct sockaddr* name, int* namelen);
int WINAPI getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen);
u_long WINAPI htonl(u_long hostlong);
u_short WINAPI htons(u_short hostshort);
unsigned long WINAPI inet_addr(const char* cp);
char* WINAPI inet_ntoa(struct in_addr in);
int WINAPI ioctlsocket(SOCKET s, long cmd, u_long* argp);
int WINAPI listen(SOCKET s, int backlog);
u_long WINAPI ntohl(u_long netlong);
u_short WINAPI ntohs(u_short netshort);
int WINAPI recv(SOCKET s, char* buf, int len, int flags);
int WINAPI recvfrom(SOCKET s, char* buf, int len, int flags, struct sockaddr* from, int* fromlen);
int WINAPI select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const struct timeval* timeout);
int WINAPI send(SOCKET s, const char* buf, int len, int flags);
int WINAPI sendto(SOCKET s, const char* buf, int len, int flags, const struct sockaddr* to, int tolen);
int WINAPI setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen);
int WINAPI shutdown(SOCKET s, int how);
SOCKET WINAPI socket(int af, int type, int protocol);

struct hostent* WINAPI gethostbyaddr(const char* addr, int len, int type);
struct hostent* WINAPI gethostbyname(const char* name);
int WINAPI gethostname(char* name, int namelen);
struct servent* WINAPI getservbyname(const char* name, const char* proto);
struct servent* WINAPI getservbyport(int port, const char* proto);
struct protoent* WINAPI getprotobyname(const char* name);
struct protoent* WINAPI getprotobynumber(int proto);

int WINAPI WSAStartup(WORD version, LPWSADATA data);
int WINAPI WSACleanup(void);
void WINAPI WSASetLastError(int error);
int WINAPI WSAGetLastError(void);
BOOL WINAPI WSAIsBlocking(void);
int WINAPI WSAUnhookBlockingHook(void);
FARPROC WINAPI WSASetBlockingHook(FARPROC hook);
int WINAPI WSACancelBlockingCall(void);
int WINAPI WSAAsyncSelect(SOCKET s, HWND wnd, u_int msg, long events);
HANDLE WINAPI WSAAsyncGetHostByName(HWND wnd, u_int msg, const char* name, char* buf, int buflen);
HANDLE WINAPI WSAAsyncGetHostByAddr(HWND wnd, u_int msg, const char* addr, int len, int type, char* buf, int buflen);
HANDLE WINAPI WSAAsyncGetServByName(HWND wnd, u_int msg, const char* name, const char* proto, char* buf, int buflen);
HANDLE WINAPI WSAAsyncGetServByPort(HWND wnd, u_int msg, int port, const char* proto, char* buf, int buflen);
int WINAPI WSACancelAsyncRequest(HANDLE request);

// The port (host order) of a service: from the services file that TARNWELL_SERVICES names
// (tests only), else from getservbyname (waiting as a blocking call does), else fallback.
int ServicePort(const char* name, const char* proto, int fallback);

// The layer's entry point of that WinSock name, or null when it has none.
FARPROC EntryPoint(const char* name);
// For a program that binds WinSock by name: the layer's entry point when it has one, else
// the library's own export (GetProcAddress).
FARPROC BindProc(HMODULE library, const char* name);

// The hook that runs while nothing else is installed: it dispatches one waiting message.
BOOL WINAPI DefaultBlockingHook(void);

}  // namespace ws11

#endif
