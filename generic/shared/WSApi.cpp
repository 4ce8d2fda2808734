// The WinSock binding's platform-neutral half: the wrappers, the stubs, binding at start
// and the blocking hook that runs the busy pump.
#include "WSApi.h"

#include <string.h>

#include "HTError.h"
#include "HTProgress.h"
#include "WSPlatform.h"

namespace {

// Sends each socket call through a table of functions: a test's table if one is set, otherwise the
// platform's, which WS_load points at the stubs when WinSock is switched off or can't be bound.
// WS_load binds, starts WinSock and installs the blocking hook, in that order; WS_unload cleans
// up, puts the former hook back and releases the binding. While a call blocks, the hook keeps
// progress running and can cancel the call.
const char kStartupFailed[] =
    "Failed to initialize WinSock DLL.  Your TCP/IP network may not be functioning properly.  "
    "Please check with your system administrator.";

const WSApi* gTestApi = nullptr;
// This decides whether WS_unload has anything to undo, and is what WS_isLoaded reports.
int gBound = 0;
WSBlockingHook gPreviousHook = nullptr;
WSInfo gInfo;

// The table is chosen anew at each call, so setting or removing a test table takes effect with the
// next wrapper call.
const WSApi* api() { return gTestApi ? gTestApi : WSPlatform_api(); }

// The stubs answer with failure or a neutral value and leave out arguments untouched, so callers
// meet ordinary socket errors instead of a null function pointer.
ws_socket stub_accept(ws_socket, WSSockAddr*, int*) { return WS_INVALID_SOCKET; }
int stub_bind(ws_socket, const WSSockAddr*, int) { return -1; }
int stub_closesocket(ws_socket) { return -1; }
int stub_connect(ws_socket, const WSSockAddr*, int) { return -1; }
int stub_getsockname(ws_socket, WSSockAddr*, int*) { return -1; }
uint16_t stub_htons(uint16_t) { return 0; }
uint32_t stub_inet_addr(const char*) { return 0; }
int stub_listen(ws_socket, int) { return -1; }
uint16_t stub_ntohs(uint16_t) { return 0; }
int stub_recv(ws_socket, char*, int, int) { return -1; }
int stub_send(ws_socket, const char*, int, int) { return -1; }
ws_socket stub_socket(int, int, int) { return WS_INVALID_SOCKET; }
WSHostEnt* stub_gethostbyaddr(const char*, int, int) { return nullptr; }
WSHostEnt* stub_gethostbyname(const char*) { return nullptr; }
int stub_gethostname(char*, int) { return -1; }
int stub_startup(uint16_t, WSInfo*) { return -1; }
int stub_minus_one() { return -1; }
int stub_zero() { return 0; }
WSBlockingHook stub_set_hook(WSBlockingHook) { return nullptr; }
int stub_setsockopt(ws_socket, int, int, const char*, int) { return -1; }

// Entries are matched by position and must follow the member order of WSApi. Several share a
// signature, so a swapped pair would still compile.
const WSApi kStubs = {
    stub_accept,       stub_bind,        stub_closesocket,   stub_connect,       stub_getsockname,
    stub_htons,        stub_inet_addr,   stub_listen,        stub_ntohs,         stub_recv,
    stub_send,         stub_socket,      stub_gethostbyaddr, stub_gethostbyname, stub_gethostname,
    stub_startup,      stub_minus_one,   stub_minus_one,     stub_zero,          stub_minus_one,
    stub_minus_one,    stub_set_hook,    stub_setsockopt,
};

}  // namespace

const WSApi* WS_stubApi(void) { return &kStubs; }

// The result is 0 when WinSock is disabled or can't be bound as well as when it starts;
// WS_isLoaded tells these apart. Only a failed startup shows the message and gives -1.
int WS_load(int enabled) {
    gBound = enabled ? 1 : 0;
    if (gBound && !WSPlatform_bind()) gBound = 0;
    if (!gBound) WSPlatform_useStubs();
    if (!enabled || !gBound) return 0;
    // WS_getInfo copies this structure, so details from an earlier load must not remain if the
    // startup fills in only part of it.
    memset(&gInfo, 0, sizeof gInfo);
    if (WS_WSAStartup(WS_VERSION_1_1, &gInfo) != 0) {
        ERR_MessageBox(kStartupFailed, nullptr, nullptr);
        return -1;
    }
    // The hook can be set only once startup has succeeded. The former one is kept for WS_unload.
    gPreviousHook = WS_WSASetBlockingHook(WS_blockingHook);
    return 0;
}

int WS_unload(void) {
    // A second unload, or one without a binding, does nothing and gives 0.
    if (!gBound) return 0;
    // The hook goes back after the cleanup; with our own hook slot that is harmless.
    int result = WS_WSACleanup();
    if (gPreviousHook) WS_WSASetBlockingHook(gPreviousHook);
    gPreviousHook = nullptr;
    // The release comes last because the cleanup and the hook call above still go through the
    // bound functions.
    WSPlatform_release();
    gBound = 0;
    return result;
}

int WS_isLoaded(void) { return gBound; }

void WS_getInfo(WSInfo* destination) {
    if (destination) memcpy(destination, &gInfo, sizeof gInfo);
}

int WS_blockingHook(void) {
    // Progress_Update runs at each call of the hook, and only its nonzero answer leads on to the
    // cancel. The blocking test keeps the cancel from being sent when no call is waiting.
    // Returning 0 tells WinSock that the hook has no further messages to handle.
    if (Progress_Update(-1) && WS_WSAIsBlocking()) WS_WSACancelBlockingCall();
    return 0;
}

// The former table is returned so that a test can put it back; null goes back to the platform's
// table. The table is not copied, so it must live as long as it is set.
const WSApi* WS_setApiForTests(const WSApi* table) {
    const WSApi* previous = gTestApi;
    gTestApi = table;
    return previous;
}

// The wrappers add no checks and no error handling of their own; arguments and results pass
// through unchanged.
ws_socket WS_accept(ws_socket s, WSSockAddr* a, int* n) { return api()->accept(s, a, n); }
int WS_bind(ws_socket s, const WSSockAddr* a, int n) { return api()->bind(s, a, n); }
int WS_closesocket(ws_socket s) { return api()->closesocket(s); }
int WS_connect(ws_socket s, const WSSockAddr* a, int n) { return api()->connect(s, a, n); }
int WS_getsockname(ws_socket s, WSSockAddr* a, int* n) { return api()->getsockname(s, a, n); }
uint16_t WS_htons(uint16_t v) { return api()->htons(v); }
uint32_t WS_inet_addr(const char* text) { return api()->inet_addr(text); }
int WS_listen(ws_socket s, int backlog) { return api()->listen(s, backlog); }
uint16_t WS_ntohs(uint16_t v) { return api()->ntohs(v); }
int WS_recv(ws_socket s, char* b, int n, int flags) { return api()->recv(s, b, n, flags); }
int WS_send(ws_socket s, const char* b, int n, int flags) { return api()->send(s, b, n, flags); }
ws_socket WS_socket(int family, int type, int protocol) { return api()->socket(family, type, protocol); }
WSHostEnt* WS_gethostbyaddr(const char* a, int n, int type) { return api()->gethostbyaddr(a, n, type); }
WSHostEnt* WS_gethostbyname(const char* name) { return api()->gethostbyname(name); }
int WS_gethostname(char* name, int n) { return api()->gethostname(name, n); }
int WS_WSAStartup(uint16_t version, WSInfo* info) { return api()->WSAStartup(version, info); }
int WS_WSACleanup(void) { return api()->WSACleanup(); }
int WS_WSAGetLastError(void) { return api()->WSAGetLastError(); }
int WS_WSAIsBlocking(void) { return api()->WSAIsBlocking(); }
int WS_WSACancelBlockingCall(void) { return api()->WSACancelBlockingCall(); }
int WS_WSAUnhookBlockingHook(void) { return api()->WSAUnhookBlockingHook(); }
WSBlockingHook WS_WSASetBlockingHook(WSBlockingHook hook) { return api()->WSASetBlockingHook(hook); }
int WS_setsockopt(ws_socket s, int level, int option, const char* v, int n) {
    return api()->setsockopt(s, level, option, v, n);
}
