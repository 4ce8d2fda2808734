// The Win32 side of the WinSock binding: the provider's entry table and the seams that
// tests put in place of the system's version and of the entry lookup.
#ifndef WSBINDWIN32_H
#define WSBINDWIN32_H

#include "platform/winsock11/winsock11.h"

typedef struct WSProcTable {
    SOCKET(WINAPI* accept)(SOCKET, struct sockaddr*, int*);
    int(WINAPI* bind)(SOCKET, const struct sockaddr*, int);
    int(WINAPI* closesocket)(SOCKET);
    int(WINAPI* connect)(SOCKET, const struct sockaddr*, int);
    int(WINAPI* getsockname)(SOCKET, struct sockaddr*, int*);
    u_short(WINAPI* htons)(u_short);
    unsigned long(WINAPI* inet_addr)(const char*);
    int(WINAPI* listen)(SOCKET, int);
    u_short(WINAPI* ntohs)(u_short);
    int(WINAPI* recv)(SOCKET, char*, int, int);
    int(WINAPI* send)(SOCKET, const char*, int, int);
    SOCKET(WINAPI* socket)(int, int, int);
    struct hostent*(WINAPI* gethostbyaddr)(const char*, int, int);
    struct hostent*(WINAPI* gethostbyname)(const char*);
    int(WINAPI* gethostname)(char*, int);
    int(WINAPI* WSAStartup)(WORD, LPWSADATA);
    int(WINAPI* WSACleanup)(void);
    int(WINAPI* WSAGetLastError)(void);
    BOOL(WINAPI* WSAIsBlocking)(void);
    int(WINAPI* WSACancelBlockingCall)(void);
    int(WINAPI* WSAUnhookBlockingHook)(void);
    FARPROC(WINAPI* WSASetBlockingHook)(FARPROC);
    int(WINAPI* setsockopt)(SOCKET, int, int, const char*, int);
} WSProcTable;

// The bound entries; every one a stub while nothing is bound.
extern WSProcTable WSProcs;

// The platform version as GetVersion gives it (the Win32s probe reads it); none puts
// GetVersion back.
typedef DWORD (*WSVersionSource)(void);
WSVersionSource WS_setVersionSource(WSVersionSource source);

// How each entry of a loaded provider is bound; none puts ws11::BindProc back.
typedef FARPROC (*WSProcSource)(HMODULE library, const char* name);
WSProcSource WS_setProcSource(WSProcSource source);

// The provider library as loaded (it stays loaded when an entry was missing), or none.
HMODULE WS_library(void);

#endif
