// POSIX sockets behind the WinSock table for the native build: errno becomes WinSock's
// numbers, and a call that would block waits in turns of at most 10 ms, running the hook.
#include "WSPosix.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <arpa/inet.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "WSPlatform.h"

namespace {

// A hang-up or socket error also makes poll return a positive count, so it answers 1 like real
// readiness. The caller then repeats its operation, or reads SO_ERROR, and gets the actual error
// there.
int poll_once(int fd, int kind, int milliseconds) {
    struct pollfd p = {fd, static_cast<short>(kind == WS_WAIT_READ ? POLLIN : POLLOUT), 0};
    int r = ::poll(&p, 1, milliseconds);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Answering 0 ends run_hook after one round, so with no hook installed a waiting call goes
// straight to its poll.
int default_hook() { return 0; }

// A replacement from WSPosix_setReadiness must set errno before it answers a negative value,
// because the wait loops read errno to tell EINTR from a real failure.
WSReadiness gReadiness = poll_once;
WSBlockingHook gHook = default_hook;
// Holds the last failure only. A successful call does not clear it, so it means something only
// right after a call that reported failure.
int gError = 0;
bool gBlocking = false;
bool gCancelled = false;
int gStarted = 0;
bool gBound = false;

// EWOULDBLOCK has no case of its own because on Linux it equals EAGAIN, and a duplicate label
// would not compile. EBADF becomes WSAENOTSOCK, since a closed descriptor no longer names a
// socket, and numbers not listed become WSAEINVAL.
int winsock_error(int e) {
    switch (e) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES: case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
    case EAGAIN: case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: case EPIPE: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: case EHOSTDOWN: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
    }
}

// Call it directly after the failing system call, before anything else can overwrite errno. The -1
// serves both as the error result and as the invalid socket.
int fail_errno() {
    gError = winsock_error(errno);
    return -1;
}

int fail(int error) {
    gError = error;
    return -1;
}

bool would_block(int e) { return e == EAGAIN || e == EWOULDBLOCK || e == EINPROGRESS; }

// One blocking call in progress for its lifetime.
struct Blocking {
    // The flags are cleared on every way out of a wait. A return value such as fail(WSAEINTR) is
    // computed before the destructor runs, so the cancellation is still reported but does not
    // carry over into the next call.
    Blocking() {
        gBlocking = true;
        gCancelled = false;
    }
    ~Blocking() {
        gBlocking = false;
        gCancelled = false;
    }
};

// While a call waits, the hook may run code that calls back into this table. Such calls end here
// with WSAEINPROGRESS, so two waits never nest and the hook cannot close the socket being waited
// on. p_cancel, p_is_blocking and p_last_error do not ask, because a hook needs them during the
// wait.
bool refuse_if_blocking() {
    if (!gBlocking) return false;
    gError = WSAEINPROGRESS;
    return true;
}

// As WinSock 1.1 calls it: again at once for as long as it answers nonzero.
void run_hook() {
    // gCancelled is tested before each round, so a hook that calls p_cancel and still answers
    // nonzero is not called again. The hook cannot be exchanged in the middle, as p_set_hook
    // refuses while gBlocking is set.
    while (!gCancelled && gHook && gHook()) {
    }
}

// Runs op (a result of 0 or more, or -1 with errno) until it no longer would block.
template <class Op>
int blocking(int fd, int kind, Op op) {
    if (refuse_if_blocking()) return -1;
    // The first try comes before any wait, so a call that can finish at once runs no hook and
    // never counts as blocking.
    int r = op();
    if (r >= 0) return r;
    if (!would_block(errno) && errno != EINTR) return fail_errno();
    Blocking busy;
    for (;;) {
        run_hook();
        // Tested between the hook and the poll, so a cancellation takes effect without another
        // turn of up to 10 ms.
        if (gCancelled) return fail(WSAEINTR);
        int ready = gReadiness(fd, kind, WS_TURN_MILLISECONDS);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return fail_errno();
        }
        if (ready == 0) continue;
        // Readiness is only a hint: the operation can still find nothing to do, and then the loop
        // takes another turn instead of failing.
        r = op();
        if (r >= 0) return r;
        if (!would_block(errno) && errno != EINTR) return fail_errno();
    }
}

// Port and address are already in network byte order on both sides and are copied unchanged;
// converting them here would swap them twice. Null, a short length or another family gives false,
// which the callers report as WSAEFAULT.
bool to_posix(const WSSockAddr* address, int length, sockaddr_in* out) {
    if (!address || length < static_cast<int>(sizeof(WSSockAddrIn))) return false;
    const WSSockAddrIn* in = reinterpret_cast<const WSSockAddrIn*>(address);
    if (in->family != WS_AF_INET) return false;
    memset(out, 0, sizeof *out);
    out->sin_family = AF_INET;
    out->sin_port = in->port;
    out->sin_addr.s_addr = in->address;
    return true;
}

// A missing or too small buffer is skipped silently, so p_accept can still hand out its connection
// without an address. p_getsockname checks the same conditions first and reports them.
void from_posix(const sockaddr_in& in, WSSockAddr* address, int* length) {
    if (!address || !length || *length < static_cast<int>(sizeof(WSSockAddrIn))) return;
    WSSockAddrIn out = {};
    out.family = WS_AF_INET;
    out.port = in.sin_port;
    out.address = in.sin_addr.s_addr;
    memcpy(address, &out, sizeof out);
    *length = sizeof out;
}

// The waits depend on O_NONBLOCK: without it a recv or connect would stop inside the kernel, where
// neither the hook nor p_cancel could reach it. FD_CLOEXEC keeps the descriptor out of programs
// started later.
void make_nonblocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

ws_socket p_socket(int family, int type, int protocol) {
    if (refuse_if_blocking()) return WS_INVALID_SOCKET;
    if (family != WS_AF_INET) return fail(WSAEAFNOSUPPORT);
    int kind = type == WS_SOCK_STREAM ? SOCK_STREAM : type == WS_SOCK_DGRAM ? SOCK_DGRAM : -1;
    if (kind < 0) return fail(WSAESOCKTNOSUPPORT);
    int fd = ::socket(AF_INET, kind, protocol);
    if (fd < 0) return fail_errno();
    make_nonblocking(fd);
    return fd;
}

ws_socket p_accept(ws_socket s, WSSockAddr* address, int* length) {
    int got = blocking(s, WS_WAIT_READ, [&]() {
        sockaddr_in in = {};
        socklen_t n = sizeof in;
        int fd = ::accept(s, reinterpret_cast<sockaddr*>(&in), &n);
        if (fd >= 0) from_posix(in, address, length);
        return fd;
    });
    // On Linux an accepted descriptor does not inherit O_NONBLOCK from the listening socket, so it
    // has to be set again here.
    if (got >= 0) make_nonblocking(got);
    return got;
}

int p_bind(ws_socket s, const WSSockAddr* address, int length) {
    if (refuse_if_blocking()) return -1;
    sockaddr_in in;
    if (!to_posix(address, length, &in)) return fail(WSAEFAULT);
    return ::bind(s, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0 ? 0 : fail_errno();
}

int p_closesocket(ws_socket s) {
    if (refuse_if_blocking()) return -1;
    return ::close(s) == 0 ? 0 : fail_errno();
}

// This has its own loop instead of using blocking(), because a connect cannot simply be repeated:
// a second call would answer EALREADY or EISCONN. It starts the connection once, waits until the
// socket is writable and then asks for the outcome.
int p_connect(ws_socket s, const WSSockAddr* address, int length) {
    if (refuse_if_blocking()) return -1;
    sockaddr_in in;
    if (!to_posix(address, length, &in)) return fail(WSAEFAULT);
    if (::connect(s, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0) return 0;
    if (!would_block(errno)) return fail_errno();
    Blocking busy;
    for (;;) {
        run_hook();
        if (gCancelled) return fail(WSAEINTR);
        int ready = gReadiness(s, WS_WAIT_WRITE, WS_TURN_MILLISECONDS);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return fail_errno();
        }
        if (ready == 0) continue;
        // Writable means finished, not connected. SO_ERROR holds the result: 0 for a connection,
        // or for example ECONNREFUSED, which is returned as WSAECONNREFUSED. Reading it also
        // clears it, so it is fetched once into a local.
        int error = 0;
        socklen_t n = sizeof error;
        if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &n) != 0) return fail_errno();
        if (error == EINPROGRESS || error == EALREADY) continue;
        return error ? fail(winsock_error(error)) : 0;
    }
}

int p_getsockname(ws_socket s, WSSockAddr* address, int* length) {
    if (refuse_if_blocking()) return -1;
    if (!address || !length || *length < static_cast<int>(sizeof(WSSockAddrIn))) return fail(WSAEFAULT);
    sockaddr_in in = {};
    socklen_t n = sizeof in;
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&in), &n) != 0) return fail_errno();
    from_posix(in, address, length);
    return 0;
}

uint16_t p_htons(uint16_t v) { return htons(v); }
uint16_t p_ntohs(uint16_t v) { return ntohs(v); }
uint32_t p_inet_addr(const char* text) { return text ? ::inet_addr(text) : 0xffffffffu; }

int p_listen(ws_socket s, int backlog) {
    if (refuse_if_blocking()) return -1;
    return ::listen(s, backlog) == 0 ? 0 : fail_errno();
}

int p_recv(ws_socket s, char* buffer, int length, int flags) {
    // A call made from inside the hook gets WSAEINPROGRESS even when its arguments are bad too;
    // WSAEFAULT is set only when nothing is waiting.
    if (!buffer || length < 0) return refuse_if_blocking() ? -1 : fail(WSAEFAULT);
    return blocking(s, WS_WAIT_READ, [&]() { return static_cast<int>(::recv(s, buffer, length, flags)); });
}

// Returns once every byte is out, as on a blocking socket.
int p_send(ws_socket s, const char* bytes, int length, int flags) {
    // Each pass sends what the kernel takes and waits for room when it takes nothing. Of 10 bytes,
    // a first send of 6 leaves bytes + 6 and length 4 for the next pass. If that pass fails or is
    // cancelled the answer is 6, and -1 is returned only when nothing went out. MSG_NOSIGNAL turns
    // a write to a closed connection into EPIPE instead of a SIGPIPE that would end the process.
    if (!bytes || length < 0) return refuse_if_blocking() ? -1 : fail(WSAEFAULT);
    int done = 0;
    do {
        int r = blocking(s, WS_WAIT_WRITE, [&]() {
            return static_cast<int>(::send(s, bytes + done, length - done, flags | MSG_NOSIGNAL));
        });
        if (r < 0) return done ? done : -1;
        done += r;
    } while (done < length);
    return done;
}

// Lookups answer in one record that lives until the next.
struct HostRecord {
    // The entry points into the record's own arrays, so the struct must not be copied or moved
    // while an entry is in use. The list has one slot more than there are addresses, for the
    // closing null.
    WSHostEnt entry;
    char name[256];
    char* aliases[1];
    enum { MAX_ADDRESSES = 16 };
    uint32_t addresses[MAX_ADDRESSES];
    char* list[MAX_ADDRESSES + 1];
};
HostRecord gHost;

// Clearing the whole record first supplies the end of the name, the empty alias list and the null
// after the last address. With two addresses, list[0] and list[1] are set and list[2] stays null.
// The caller gets a pointer into gHost and must copy what it wants to keep past the next lookup.
WSHostEnt* fill_host(const char* name, const uint32_t* addresses, int count) {
    memset(&gHost, 0, sizeof gHost);
    strncpy(gHost.name, name, sizeof gHost.name - 1);
    for (int i = 0; i < count && i < HostRecord::MAX_ADDRESSES; ++i) {
        gHost.addresses[i] = addresses[i];
        gHost.list[i] = reinterpret_cast<char*>(&gHost.addresses[i]);
    }
    gHost.entry.name = gHost.name;
    gHost.entry.aliases = gHost.aliases;
    gHost.entry.addressType = WS_AF_INET;
    gHost.entry.length = 4;
    gHost.entry.addresses = gHost.list;
    return &gHost.entry;
}

// These are getaddrinfo and getnameinfo codes, which are not errno values and so cannot go through
// winsock_error. EAI_NODATA is not defined on every system, hence the #ifdef.
int lookup_error(int e) {
    switch (e) {
    case EAI_NONAME: return WSAHOST_NOT_FOUND;
#ifdef EAI_NODATA
    case EAI_NODATA: return WSANO_DATA;
#endif
    case EAI_AGAIN: return WSATRY_AGAIN;
    default: return WSANO_RECOVERY;
    }
}

WSHostEnt* p_gethostbyname(const char* name) {
    if (refuse_if_blocking()) return nullptr;
    if (!name) {
        gError = WSAEFAULT;
        return nullptr;
    }
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    // With no socket type given, getaddrinfo lists every address once for each type, which would
    // fill the 16 places with duplicates.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int e = ::getaddrinfo(name, nullptr, &hints, &found);
    if (e != 0) {
        gError = lookup_error(e);
        return nullptr;
    }
    uint32_t addresses[HostRecord::MAX_ADDRESSES];
    int count = 0;
    const char* canonical = name;
    for (addrinfo* a = found; a && count < HostRecord::MAX_ADDRESSES; a = a->ai_next) {
        if (a->ai_family != AF_INET) continue;
        addresses[count++] = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
    }
    // The addresses were copied into the local array, so the found list can be freed before the
    // entry is returned. A list without an IPv4 address gives null and WSANO_DATA.
    WSHostEnt* entry = count ? fill_host(canonical, addresses, count) : nullptr;
    ::freeaddrinfo(found);
    if (!entry) gError = WSANO_DATA;
    return entry;
}

WSHostEnt* p_gethostbyaddr(const char* address, int length, int type) {
    if (refuse_if_blocking()) return nullptr;
    if (!address || length != 4 || type != WS_AF_INET) {
        gError = WSAEFAULT;
        return nullptr;
    }
    sockaddr_in in = {};
    in.sin_family = AF_INET;
    memcpy(&in.sin_addr.s_addr, address, 4);
    char name[256];
    // NI_NAMEREQD makes an address without a name fail. Otherwise getnameinfo would succeed with
    // the dotted number as the name.
    int e = ::getnameinfo(reinterpret_cast<sockaddr*>(&in), sizeof in, name, sizeof name, nullptr, 0, NI_NAMEREQD);
    if (e != 0) {
        gError = lookup_error(e);
        return nullptr;
    }
    uint32_t a = in.sin_addr.s_addr;
    return fill_host(name, &a, 1);
}

int p_gethostname(char* name, int length) {
    if (refuse_if_blocking()) return -1;
    if (!name || length <= 0) return fail(WSAEFAULT);
    return ::gethostname(name, static_cast<size_t>(length)) == 0 ? 0 : fail(WSAEFAULT);
}

// Errors are returned directly and not stored in gError, as WSAStartup does. The low byte is the
// major version and the high byte the minor one: 0x0101 (1.1) and 0x0002 (2.0) pass, while 0x0001
// (1.0) gets WSAEINVAL. Any version that passes is answered with 1.1.
int p_startup(uint16_t version, WSInfo* info) {
    if (!info) return WSAEFAULT;
    if ((version & 0xff) < 1 || ((version & 0xff) == 1 && (version >> 8) < 1)) return WSAEINVAL;
    memset(info, 0, sizeof *info);
    info->version = WS_VERSION_1_1;
    info->highVersion = WS_VERSION_1_1;
    strcpy(info->description, "Tarnwell POSIX sockets");
    strcpy(info->systemStatus, "Running");
    info->maxSockets = 256;
    info->maxUdpDatagram = 65467;
    ++gStarted;
    return 0;
}

// Each successful p_startup needs one p_cleanup. The count never falls below zero, as an extra
// call fails with WSANOTINITIALISED.
int p_cleanup() {
    if (refuse_if_blocking()) return -1;
    if (gStarted == 0) return fail(WSANOTINITIALISED);
    --gStarted;
    return 0;
}

int p_last_error() { return gError; }
int p_is_blocking() { return gBlocking ? 1 : 0; }

// This only raises the flag. The waiting call sees it when its hook returns, and then ends with
// WSAEINTR.
int p_cancel() {
    if (!gBlocking) return fail(WSAEINVAL);
    gCancelled = true;
    return 0;
}

int p_unhook() {
    if (refuse_if_blocking()) return -1;
    gHook = default_hook;
    return 0;
}

// gHook is never null, because it starts as default_hook and null is refused here. A null answer
// therefore always means failure, and any other answer can be passed back later to restore the
// hook.
WSBlockingHook p_set_hook(WSBlockingHook hook) {
    if (refuse_if_blocking()) return nullptr;
    if (!hook) {
        gError = WSAEFAULT;
        return nullptr;
    }
    WSBlockingHook previous = gHook;
    gHook = hook;
    return previous;
}

int p_setsockopt(ws_socket s, int level, int option, const char* value, int length) {
    if (refuse_if_blocking()) return -1;
    // An option left at -1 has no counterpart here and fails with WSAENOPROTOOPT, before value and
    // length are looked at.
    int posix_level = -1, posix_option = -1;
    if (level == WS_SOL_SOCKET) {
        posix_level = SOL_SOCKET;
        posix_option = option == WS_SO_REUSEADDR ? SO_REUSEADDR
                       : option == WS_SO_KEEPALIVE ? SO_KEEPALIVE
                       : option == WS_SO_SNDBUF  ? SO_SNDBUF
                       : option == WS_SO_RCVBUF  ? SO_RCVBUF
                                                 : -1;
    } else if (level == WS_IPPROTO_TCP && option == WS_TCP_NODELAY) {
        posix_level = IPPROTO_TCP;
        posix_option = TCP_NODELAY;
    }
    if (posix_option < 0) return fail(WSAENOPROTOOPT);
    if (!value || length < 0) return fail(WSAEFAULT);
    return ::setsockopt(s, posix_level, posix_option, value, static_cast<socklen_t>(length)) == 0 ? 0
                                                                                                 : fail_errno();
}

// The entries are matched to the members of WSApi by position. Several have the same signature,
// such as p_cleanup, p_last_error and p_cancel, so exchanging two of them would still compile.
const WSApi kPosix = {
    p_accept,  p_bind,         p_closesocket,   p_connect, p_getsockname, p_htons,
    p_inet_addr, p_listen,     p_ntohs,         p_recv,    p_send,        p_socket,
    p_gethostbyaddr, p_gethostbyname, p_gethostname, p_startup, p_cleanup, p_last_error,
    p_is_blocking, p_cancel,   p_unhook,        p_set_hook, p_setsockopt,
};

}  // namespace

WSReadiness WSPosix_setReadiness(WSReadiness readiness) {
    WSReadiness previous = gReadiness;
    gReadiness = readiness ? readiness : poll_once;
    return previous;
}

int WSPlatform_bind(void) {
    gBound = true;
    return 1;
}

void WSPlatform_useStubs(void) { gBound = false; }

// The answer depends on gBound at the time of the call. A pointer fetched before WSPlatform_bind
// or WSPlatform_release keeps naming the earlier table, so fetch it again after either.
const WSApi* WSPlatform_api(void) { return gBound ? &kPosix : WS_stubApi(); }

void WSPlatform_release(void) { gBound = false; }
