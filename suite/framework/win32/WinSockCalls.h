// The WinSock calls the framework makes, through one table: the blocking layer's by
// default, a test's scripted ones while it installs its own.
#pragma once
#include <winsock11.h>

struct WinSockCalls {
    SOCKET(WINAPI* socket)(int af, int type, int protocol);
    int(WINAPI* bind)(SOCKET s, const struct sockaddr* addr, int namelen);
    int(WINAPI* connect)(SOCKET s, const struct sockaddr* name, int namelen);
    SOCKET(WINAPI* accept)(SOCKET s, struct sockaddr* addr, int* addrlen);
    int(WINAPI* listen)(SOCKET s, int backlog);
    int(WINAPI* closesocket)(SOCKET s);
    int(WINAPI* getsockopt)(SOCKET s, int level, int optname, char* optval, int* optlen);
    int(WINAPI* setsockopt)(SOCKET s, int level, int optname, const char* optval, int optlen);
    int(WINAPI* recv)(SOCKET s, char* buf, int len, int flags);
    int(WINAPI* send)(SOCKET s, const char* buf, int len, int flags);
    int(WINAPI* asyncSelect)(SOCKET s, HWND wnd, u_int msg, long events);
    int(WINAPI* gethostname)(char* name, int namelen);
    struct hostent*(WINAPI* gethostbyname)(const char* name);
    struct hostent*(WINAPI* gethostbyaddr)(const char* addr, int len, int type);
    int(WINAPI* startup)(WORD version, LPWSADATA data);
    int(WINAPI* cleanup)(void);
    FARPROC(WINAPI* setBlockingHook)(FARPROC hook);
    int(WINAPI* unhookBlockingHook)(void);
    BOOL(WINAPI* isBlocking)(void);
    int(WINAPI* cancelBlockingCall)(void);
    int(WINAPI* getLastError)(void);
    void(WINAPI* setLastError)(int error);
};

// The table in use.
const WinSockCalls& WinSock();
// Installs a table (null members: the layer's) and returns the one it replaces.
WinSockCalls WinSock_SetCalls(const WinSockCalls& calls);
// The blocking layer's calls.
WinSockCalls WinSock_LayerCalls();
