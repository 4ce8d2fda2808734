// The browser's one road to the network: WinSock 1.1 bound at start into a table, and
// one WS_ wrapper per entry point, in the library's own types. Protocol modules use only this.
#ifndef WS_API_H
#define WS_API_H

#include <stdint.h>

// A socket as WinSock 1.1 hands it out; WS_INVALID_SOCKET when none could be made.
typedef int ws_socket;
enum { WS_INVALID_SOCKET = -1, WS_SOCKET_ERROR = -1 };

// Laid out as the WinSock structures, so a bound provider reads them as they are.
typedef struct WSSockAddr {
    uint16_t family;
    char data[14];
} WSSockAddr;

typedef struct WSSockAddrIn {
    int16_t family;
    uint16_t port;       // network order
    uint32_t address;    // network order
    char zero[8];
} WSSockAddrIn;

typedef struct WSHostEnt {
    char* name;
    char** aliases;
    int16_t addressType;
    int16_t length;
    char** addresses;    // each `length` bytes in network order; the list ends in none
} WSHostEnt;

// The 400 bytes that WSAStartup fills.
typedef struct WSInfo {
    uint16_t version;
    uint16_t highVersion;
    char description[257];
    char systemStatus[129];
    uint16_t maxSockets;
    uint16_t maxUdpDatagram;
    uint32_t vendorInfo;
} WSInfo;

// Answers nonzero to be called again at once; the browser's answers 0.
typedef int (*WSBlockingHook)(void);

// WinSock's numbers, whatever provider is underneath.
enum {
    WS_AF_INET = 2,
    WS_SOCK_STREAM = 1,
    WS_SOCK_DGRAM = 2,
    WS_IPPROTO_TCP = 6,
    WS_SOL_SOCKET = 0xffff,
    WS_SO_REUSEADDR = 0x0004,
    WS_SO_KEEPALIVE = 0x0008,
    WS_SO_SNDBUF = 0x1001,
    WS_SO_RCVBUF = 0x1002,
    WS_TCP_NODELAY = 0x0001,
    WS_INADDR_NONE = -1,    // as uint32_t: 0xffffffff
    WS_VERSION_1_1 = 0x0101
};

// Where <winsock.h> came first its own macros stand for the same numbers.
#ifndef WSABASEERR
enum {
    WSAEINTR = 10004,
    WSAEBADF = 10009,
    WSAEACCES = 10013,
    WSAEFAULT = 10014,
    WSAEINVAL = 10022,
    WSAEMFILE = 10024,
    WSAEWOULDBLOCK = 10035,
    WSAEINPROGRESS = 10036,
    WSAEALREADY = 10037,
    WSAENOTSOCK = 10038,
    WSAEDESTADDRREQ = 10039,
    WSAEMSGSIZE = 10040,
    WSAEPROTOTYPE = 10041,
    WSAENOPROTOOPT = 10042,
    WSAEPROTONOSUPPORT = 10043,
    WSAESOCKTNOSUPPORT = 10044,
    WSAEOPNOTSUPP = 10045,
    WSAEPFNOSUPPORT = 10046,
    WSAEAFNOSUPPORT = 10047,
    WSAEADDRINUSE = 10048,
    WSAEADDRNOTAVAIL = 10049,
    WSAENETDOWN = 10050,
    WSAENETUNREACH = 10051,
    WSAENETRESET = 10052,
    WSAECONNABORTED = 10053,
    WSAECONNRESET = 10054,
    WSAENOBUFS = 10055,
    WSAEISCONN = 10056,
    WSAENOTCONN = 10057,
    WSAESHUTDOWN = 10058,
    WSAETIMEDOUT = 10060,
    WSAECONNREFUSED = 10061,
    WSAEHOSTUNREACH = 10065,
    WSANOTINITIALISED = 10093,
    WSAHOST_NOT_FOUND = 11001,
    WSATRY_AGAIN = 11002,
    WSANO_RECOVERY = 11003,
    WSANO_DATA = 11004
};
#endif

// The 23 entry points in the order of the binding's table.
typedef struct WSApi {
    ws_socket (*accept)(ws_socket s, WSSockAddr* address, int* length);
    int (*bind)(ws_socket s, const WSSockAddr* address, int length);
    int (*closesocket)(ws_socket s);
    int (*connect)(ws_socket s, const WSSockAddr* address, int length);
    int (*getsockname)(ws_socket s, WSSockAddr* address, int* length);
    uint16_t (*htons)(uint16_t value);
    uint32_t (*inet_addr)(const char* text);
    int (*listen)(ws_socket s, int backlog);
    uint16_t (*ntohs)(uint16_t value);
    int (*recv)(ws_socket s, char* buffer, int length, int flags);
    int (*send)(ws_socket s, const char* bytes, int length, int flags);
    ws_socket (*socket)(int family, int type, int protocol);
    WSHostEnt* (*gethostbyaddr)(const char* address, int length, int type);
    WSHostEnt* (*gethostbyname)(const char* name);
    int (*gethostname)(char* name, int length);
    int (*WSAStartup)(uint16_t version, WSInfo* info);
    int (*WSACleanup)(void);
    int (*WSAGetLastError)(void);
    int (*WSAIsBlocking)(void);
    int (*WSACancelBlockingCall)(void);
    int (*WSAUnhookBlockingHook)(void);
    WSBlockingHook (*WSASetBlockingHook)(WSBlockingHook hook);
    int (*setsockopt)(ws_socket s, int level, int option, const char* value, int length);
} WSApi;

// Binds WinSock (none of it when `enabled` is 0): 0, or -1 when WSAStartup failed
// (after its warning box). Unbound, every wrapper answers as its stub.
int WS_load(int enabled);
// At program end: WSACleanup's result, or 0 when nothing was bound.
int WS_unload(void);
int WS_isLoaded(void);
void WS_getInfo(WSInfo* destination);
// Runs the busy pump and cancels the waiting call when the user aborts; answers 0.
int WS_blockingHook(void);

// For tests: the table the wrappers call instead of the bound one (none: the bound one
// again). Returns the one before.
const WSApi* WS_setApiForTests(const WSApi* api);

ws_socket WS_accept(ws_socket s, WSSockAddr* address, int* length);
int WS_bind(ws_socket s, const WSSockAddr* address, int length);
int WS_closesocket(ws_socket s);
int WS_connect(ws_socket s, const WSSockAddr* address, int length);
int WS_getsockname(ws_socket s, WSSockAddr* address, int* length);
uint16_t WS_htons(uint16_t value);
uint32_t WS_inet_addr(const char* text);
int WS_listen(ws_socket s, int backlog);
uint16_t WS_ntohs(uint16_t value);
int WS_recv(ws_socket s, char* buffer, int length, int flags);
int WS_send(ws_socket s, const char* bytes, int length, int flags);
ws_socket WS_socket(int family, int type, int protocol);
WSHostEnt* WS_gethostbyaddr(const char* address, int length, int type);
WSHostEnt* WS_gethostbyname(const char* name);
int WS_gethostname(char* name, int length);
int WS_WSAStartup(uint16_t version, WSInfo* info);
int WS_WSACleanup(void);
int WS_WSAGetLastError(void);
int WS_WSAIsBlocking(void);
int WS_WSACancelBlockingCall(void);
int WS_WSAUnhookBlockingHook(void);
WSBlockingHook WS_WSASetBlockingHook(WSBlockingHook hook);
int WS_setsockopt(ws_socket s, int level, int option, const char* value, int length);

#endif
