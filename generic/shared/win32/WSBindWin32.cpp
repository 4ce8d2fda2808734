// Binding a WinSock 1.1 provider by name: the Win32s probe, the library, its entry points
// through the blocking layer, the stubs, and the table the neutral wrappers call.
#include "WSBindWin32.h"

#include <string.h>

#include "browser/shell/Preferences.h"
#include "WSPlatform.h"

namespace {

// A FARPROC made here must be cast back to its real signature and calling convention before it is
// called. The step through void (*)(void) is the generic form that compilers accept without a
// function cast warning.
template <class F>
FARPROC as_proc(F f) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(f));
}

// The stubs fill WSProcs whenever no provider is bound, so a call made then fails with the usual
// failure value instead of jumping through an empty slot. s_htons and s_ntohs answer 0 for every
// input, so a port converted before binding is lost and must be converted again.
SOCKET WINAPI s_accept(SOCKET, struct sockaddr*, int*) { return INVALID_SOCKET; }
int WINAPI s_bind(SOCKET, const struct sockaddr*, int) { return -1; }
int WINAPI s_closesocket(SOCKET) { return -1; }
int WINAPI s_connect(SOCKET, const struct sockaddr*, int) { return -1; }
int WINAPI s_getsockname(SOCKET, struct sockaddr*, int*) { return -1; }
u_short WINAPI s_htons(u_short) { return 0; }
unsigned long WINAPI s_inet_addr(const char*) { return 0; }
int WINAPI s_listen(SOCKET, int) { return -1; }
u_short WINAPI s_ntohs(u_short) { return 0; }
int WINAPI s_recv(SOCKET, char*, int, int) { return -1; }
int WINAPI s_send(SOCKET, const char*, int, int) { return -1; }
SOCKET WINAPI s_socket(int, int, int) { return INVALID_SOCKET; }
struct hostent* WINAPI s_gethostbyaddr(const char*, int, int) { return nullptr; }
struct hostent* WINAPI s_gethostbyname(const char*) { return nullptr; }
int WINAPI s_gethostname(char*, int) { return -1; }
int WINAPI s_startup(WORD, LPWSADATA) { return -1; }
int WINAPI s_minus_one(void) { return -1; }
BOOL WINAPI s_is_blocking(void) { return FALSE; }
FARPROC WINAPI s_set_hook(FARPROC) { return nullptr; }
int WINAPI s_setsockopt(SOCKET, int, int, const char*, int) { return -1; }

// In member order, like kEntryNames. s_minus_one stands in for WSACleanup, WSAGetLastError,
// WSACancelBlockingCall and WSAUnhookBlockingHook, so the error number without a provider is -1.
const WSProcTable kStubs = {
    s_accept,    s_bind,        s_closesocket,   s_connect,   s_getsockname,   s_htons,
    s_inet_addr, s_listen,      s_ntohs,         s_recv,      s_send,          s_socket,
    s_gethostbyaddr, s_gethostbyname, s_gethostname, s_startup, s_minus_one,   s_minus_one,
    s_is_blocking, s_minus_one, s_minus_one,     s_set_hook,  s_setsockopt,
};

// The 23 entries in table order.
const char* const kEntryNames[] = {
    "accept",        "bind",          "closesocket",   "connect",         "getsockname",
    "htons",         "inet_addr",     "listen",        "ntohs",           "recv",
    "send",          "socket",        "gethostbyaddr", "gethostbyname",   "gethostname",
    "WSAStartup",    "WSACleanup",    "WSAGetLastError", "WSAIsBlocking", "WSACancelBlockingCall",
    "WSAUnhookBlockingHook", "WSASetBlockingHook", "setsockopt",
};
// This compares only the counts. A name in the wrong place still compiles and binds a function to
// a slot with another signature, so a new entry must go to the same position in WSProcTable,
// kEntryNames and kStubs.
static_assert(sizeof kEntryNames / sizeof kEntryNames[0] == sizeof(WSProcTable) / sizeof(FARPROC),
              "one name per entry");

// What the blocking layer itself needs of a provider besides the 23.
const char* const kLayerNeeds[] = {
    "ioctlsocket", "select", "getsockopt", "WSAAsyncGetHostByName", "WSAAsyncGetHostByAddr",
    "WSACancelAsyncRequest",
};

DWORD system_version() { return GetVersion(); }

WSVersionSource gVersion = system_version;
WSProcSource gProcSource = ws11::BindProc;
HMODULE gLibrary = nullptr;

// Win32s on Windows 3.x: the 16-bit WinSock must be there before the 32-bit one works.
bool win32s_has_winsock() {
    DWORD version = gVersion();
    // The high bit of GetVersion is clear on Windows NT. Where it is set, the low byte tells
    // Win32s from Windows 95: 0x80000A03 has major version 3 and goes on to the probe, while
    // 0xC0000004 has 4 and passes.
    if (!(version & 0x80000000u) || LOBYTE(LOWORD(version)) >= 4) return true;
    UINT mode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    HMODULE probe = LoadLibraryA("winsock.dll");
    // 16-bit LoadLibrary reports failure as a small error number and not as null, so handles up to
    // 32 count as failures and are not freed.
    bool loaded = reinterpret_cast<UINT_PTR>(probe) > 32;
    if (loaded) FreeLibrary(probe);
    SetErrorMode(mode);
    return loaded;
}

// Every name must be exported by the library itself before gProcSource is asked, because the
// function that source returns may belong to a layer on top of the library. The kLayerNeeds names
// are only checked for and not stored.
bool bind_entries(HMODULE library) {
    for (const char* name : kEntryNames)
        if (!GetProcAddress(library, name)) return false;
    for (const char* name : kLayerNeeds)
        if (!GetProcAddress(library, name)) return false;
    WSProcTable table;
    // The table is filled as a plain array of FARPROC, so WSProcTable may hold nothing but
    // function pointers of that size.
    FARPROC* slots = reinterpret_cast<FARPROC*>(&table);
    for (size_t i = 0; i < sizeof kEntryNames / sizeof kEntryNames[0]; ++i) {
        slots[i] = gProcSource(library, kEntryNames[i]);
        if (!slots[i]) return false;
    }
    // Copied only when every slot is filled. A failure halfway leaves WSProcs as it was, never a
    // mixture of two providers.
    WSProcs = table;
    return true;
}

// ---- The neutral table over WSProcs ----

SOCKET to_socket(ws_socket s) { return s < 0 ? INVALID_SOCKET : static_cast<SOCKET>(s); }
ws_socket from_socket(SOCKET s) { return s == INVALID_SOCKET ? WS_INVALID_SOCKET : static_cast<ws_socket>(s); }

// The adapters call through WSProcs each time, so binding or releasing takes effect at once for
// callers that already hold the table. The address structures are passed by cast and not
// converted, so WSSockAddr must keep the layout of sockaddr.
ws_socket a_accept(ws_socket s, WSSockAddr* a, int* n) {
    return from_socket(WSProcs.accept(to_socket(s), reinterpret_cast<sockaddr*>(a), n));
}
int a_bind(ws_socket s, const WSSockAddr* a, int n) {
    return WSProcs.bind(to_socket(s), reinterpret_cast<const sockaddr*>(a), n);
}
int a_closesocket(ws_socket s) { return WSProcs.closesocket(to_socket(s)); }
int a_connect(ws_socket s, const WSSockAddr* a, int n) {
    return WSProcs.connect(to_socket(s), reinterpret_cast<const sockaddr*>(a), n);
}
int a_getsockname(ws_socket s, WSSockAddr* a, int* n) {
    return WSProcs.getsockname(to_socket(s), reinterpret_cast<sockaddr*>(a), n);
}
uint16_t a_htons(uint16_t v) { return WSProcs.htons(v); }
uint32_t a_inet_addr(const char* text) { return static_cast<uint32_t>(WSProcs.inet_addr(text)); }
int a_listen(ws_socket s, int backlog) { return WSProcs.listen(to_socket(s), backlog); }
uint16_t a_ntohs(uint16_t v) { return WSProcs.ntohs(v); }
int a_recv(ws_socket s, char* b, int n, int flags) { return WSProcs.recv(to_socket(s), b, n, flags); }
int a_send(ws_socket s, const char* b, int n, int flags) { return WSProcs.send(to_socket(s), b, n, flags); }
ws_socket a_socket(int family, int type, int protocol) { return from_socket(WSProcs.socket(family, type, protocol)); }
WSHostEnt* a_gethostbyaddr(const char* a, int n, int type) {
    return reinterpret_cast<WSHostEnt*>(WSProcs.gethostbyaddr(a, n, type));
}
WSHostEnt* a_gethostbyname(const char* name) { return reinterpret_cast<WSHostEnt*>(WSProcs.gethostbyname(name)); }
int a_gethostname(char* name, int n) { return WSProcs.gethostname(name, n); }
// The provider writes a whole WSADATA through this pointer, so WSInfo must match it in size and
// layout.
int a_startup(uint16_t version, WSInfo* info) { return WSProcs.WSAStartup(version, reinterpret_cast<LPWSADATA>(info)); }
int a_cleanup() { return WSProcs.WSACleanup(); }
int a_last_error() { return WSProcs.WSAGetLastError(); }
int a_is_blocking() { return WSProcs.WSAIsBlocking() ? 1 : 0; }
int a_cancel() { return WSProcs.WSACancelBlockingCall(); }
int a_unhook() { return WSProcs.WSAUnhookBlockingHook(); }
int a_setsockopt(ws_socket s, int level, int option, const char* v, int n) {
    return WSProcs.setsockopt(to_socket(s), level, option, v, n);
}

// Our hooks run through one WINAPI trampoline; a hook installed by someone else (the
// layer's default one) is carried as `foreign` so it can be put back.
WSBlockingHook gHook = nullptr;
FARPROC gForeign = nullptr;

// The provider calls its hook with the WINAPI convention, which on 32-bit x86 differs from that of
// a plain C++ function. Installing a WSBlockingHook directly would therefore be wrong there.
BOOL WINAPI trampoline(void) { return gHook && gHook() ? TRUE : FALSE; }

// Besides running the foreign hook, its address is the mark by which a_set_hook recognises a
// request to put that hook back.
int foreign_hook() {
    return gForeign && reinterpret_cast<BOOL(WINAPI*)(void)>(reinterpret_cast<void (*)(void)>(gForeign))() ? 1 : 0;
}

// Setting A first finds the layer's default hook, keeps it in gForeign and answers foreign_hook.
// Setting B then finds the trampoline and answers A. Passing foreign_hook afterwards installs
// gForeign again and answers B.
WSBlockingHook a_set_hook(WSBlockingHook hook) {
    if (!hook) {
        WSProcs.WSASetBlockingHook(nullptr);   // the provider's own refusal and error
        return nullptr;
    }
    FARPROC proc = hook == foreign_hook ? gForeign : as_proc(trampoline);
    FARPROC previous = WSProcs.WSASetBlockingHook(proc);
    // A refusal by the provider leaves gHook and gForeign alone, so the hook in force keeps
    // working.
    if (!previous) return nullptr;
    WSBlockingHook answer;
    if (previous == as_proc(trampoline)) {
        // Read before gHook is overwritten below; the other way round, the caller would get its
        // own new hook back as the previous one.
        answer = gHook;
    } else {
        gForeign = previous;
        answer = foreign_hook;
    }
    if (hook != foreign_hook) gHook = hook;
    return answer;
}

const WSApi kAdapter = {
    a_accept,  a_bind,       a_closesocket,   a_connect, a_getsockname, a_htons,
    a_inet_addr, a_listen,   a_ntohs,         a_recv,    a_send,        a_socket,
    a_gethostbyaddr, a_gethostbyname, a_gethostname, a_startup, a_cleanup, a_last_error,
    a_is_blocking, a_cancel, a_unhook,        a_set_hook, a_setsockopt,
};

}  // namespace

WSProcTable WSProcs = kStubs;

WSVersionSource WS_setVersionSource(WSVersionSource source) {
    WSVersionSource previous = gVersion;
    gVersion = source ? source : system_version;
    return previous;
}

WSProcSource WS_setProcSource(WSProcSource source) {
    WSProcSource previous = gProcSource;
    gProcSource = source ? source : ws11::BindProc;
    return previous;
}

HMODULE WS_library(void) { return gLibrary; }

int WSPlatform_bind(void) {
    if (!win32s_has_winsock()) return 0;
    // Without this mode a missing library could bring up a system error box. The old mode is put
    // back straight after the load, since it applies to the whole process.
    UINT mode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    gLibrary = LoadLibraryA(gPrefs.useAlternativeWinsock ? "quillet.dll" : "wsock32.dll");
    SetErrorMode(mode);
    // When an entry is missing the answer is 0 but the library stays loaded in gLibrary, until
    // WSPlatform_release frees it.
    return gLibrary && bind_entries(gLibrary) ? 1 : 0;
}

// Only the table changes here; a loaded library stays in gLibrary.
void WSPlatform_useStubs(void) { WSProcs = kStubs; }

const WSApi* WSPlatform_api(void) { return &kAdapter; }

void WSPlatform_release(void) {
    if (gLibrary) FreeLibrary(gLibrary);
    gLibrary = nullptr;
    // The slots may point into the library just freed, so they have to go back to the stubs before
    // the next socket call.
    WSProcs = kStubs;
}
