// The blocking layer: each blocking call runs non-blocking underneath and waits in turns of
// at most kTurnMilliseconds, running the blocking hook between turns. Name lookups become
// asynchronous requests to a hidden window, waited for in the same loop.
#include "winsock11.h"

#include <cstring>
#include <set>

#include "TestNames.h"

namespace ws11 {

namespace {

// Blocking calls are rebuilt as loops on sockets that are non-blocking underneath: try the
// operation, run the hook, wait at most one turn, try again. connect and select have loops of
// their own, and host and service lookups wait for a message to a hidden window. The loops share
// one pair of flags, so a call made from the hook is mostly refused while another waits, and
// WSACancelBlockingCall ends the waiting one. Two socket sets keep the mode the program asked for
// apart from the mode the system socket has. The state is plain globals without locks, so it holds
// for calls from one thread.
FARPROC g_hook = reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(&DefaultBlockingHook));
bool g_blocking = false;
// Set by WSACancelBlockingCall, usually from inside the hook; the waiting loop reads it when
// run_hook returns and fails with WSAEINTR.
bool g_cancelled = false;
std::set<SOCKET> g_program_nonblocking;  // sockets the program itself made non-blocking
// A socket found only here still looks blocking to the program; one in both sets is non-blocking
// for the program too.
std::set<SOCKET> g_switched;             // sockets switched to non-blocking underneath

// Marks one blocking call in progress for its lifetime.
struct Blocking {
    Blocking() {
        g_blocking = true;
        g_cancelled = false;
    }
    // Runs on every return path of a waiting loop. It touches only the flags, so the error code
    // set just before the return survives.
    ~Blocking() {
        g_blocking = false;
        g_cancelled = false;
    }
};

// Keeps the hook, and the message handlers it dispatches, from starting a second call inside a
// waiting one. The caller turns true into its own failure value.
bool refuse_if_blocking() {
    if (!g_blocking) return false;
    ::WSASetLastError(WSAEINPROGRESS);
    return true;
}

// As WinSock 1.1 does: the hook runs for as long as it reports that it did something.
void run_hook() {
    // The flag is tested again before each round, so a cancel made by the hook stops the loop even
    // if that hook still reports work.
    while (!g_cancelled && g_hook && reinterpret_cast<BOOL(WINAPI*)(void)>(reinterpret_cast<void (*)(void)>(g_hook))()) {
    }
}

bool program_nonblocking(SOCKET s) { return g_program_nonblocking.count(s) != 0; }

void switch_underneath(SOCKET s) {
    if (g_switched.count(s)) return;
    u_long on = 1;
    // Recorded only on success, so a socket whose switch failed is tried again by the next call.
    if (::ioctlsocket(s, FIONBIO, &on) == 0) g_switched.insert(s);
}

// Must directly follow the failed operation, since a later WinSock call could replace the last
// error.
bool would_block() { return ::WSAGetLastError() == WSAEWOULDBLOCK; }

// READ watches the read set, WRITE and CONNECT the write set. CONNECT watches the exception set as
// well, because WinSock reports a failed connection there.
enum Wait { READ, WRITE, CONNECT };

// One turn: waits at most one turn for the socket; -1 when select itself failed.
int wait_turn(SOCKET s, Wait what) {
    fd_set set, errors;
    FD_ZERO(&set);
    FD_ZERO(&errors);
    FD_SET(s, &set);
    FD_SET(s, &errors);
    // 10 ms becomes 10000 microseconds. With tv_sec fixed at 0, this form only suits turns shorter
    // than one second.
    timeval tv = {0, static_cast<long>(kTurnMilliseconds * 1000)};
    // WinSock ignores the first argument. The result is 0 when the turn ran out and positive when
    // the socket is ready.
    return ::select(0, what == READ ? &set : nullptr, what == READ ? nullptr : &set,
                    what == CONNECT ? &errors : nullptr, &tv);
}

// Runs op until it no longer would block; the hook runs between turns.
template <class Op>
int blocking_call(SOCKET s, Wait what, Op op) {
    if (refuse_if_blocking()) return SOCKET_ERROR;
    // A socket the program made non-blocking gets a single try, and WSAEWOULDBLOCK goes back to
    // the program.
    if (program_nonblocking(s)) return op();
    switch_underneath(s);
    // The first try comes before the busy mark, so an operation that can finish at once never runs
    // the hook.
    int r = op();
    if (r != SOCKET_ERROR || !would_block()) return r;
    Blocking busy;
    for (;;) {
        run_hook();
        if (g_cancelled) {
            ::WSASetLastError(WSAEINTR);
            return SOCKET_ERROR;
        }
        // A turn that ran out is not told apart from a ready socket: op is tried again either way,
        // and readiness only shortens the wait.
        if (wait_turn(s, what) == SOCKET_ERROR) return SOCKET_ERROR;
        r = op();
        if (r != SOCKET_ERROR || !would_block()) return r;
    }
}

// ---- The hidden window that receives the answers of name lookups ----

const UINT kLookupDone = WM_USER + 1;
HANDLE g_lookup = nullptr;  // the request being waited for
LPARAM g_lookup_result = 0;
bool g_lookup_done = false;

LRESULT CALLBACK lookup_proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER && testnames::OnTimer(wp)) return 0;
    if (msg == kLookupDone) {
        // An answer with another handle, such as that of a cancelled lookup, is dropped here and
        // cannot end the current wait.
        if (reinterpret_cast<HANDLE>(wp) == g_lookup) {
            g_lookup_result = lp;
            g_lookup_done = true;
        }
        return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

HWND lookup_window() {
    // Created on first use and then kept. If creation fails the pointer stays null, and the next
    // lookup tries again.
    static HWND wnd = nullptr;
    if (wnd) return wnd;
    // The class belongs to the module this code is in: a DLL with a layer of its own (the
    // transfer library) keeps its lookups apart from the program's.
    HMODULE self = nullptr;
    // FROM_ADDRESS makes the second argument an address inside the wanted module instead of a
    // name, and UNCHANGED_REFCOUNT means no FreeLibrary is owed.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&lookup_proc), &self);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = lookup_proc;
    wc.hInstance = self ? self : GetModuleHandleA(nullptr);
    wc.lpszClassName = "Tarnwell_ws11_lookup";
    // The result is not needed: on a retry the class is already registered, and CreateWindowA
    // finds it by name.
    RegisterClassA(&wc);
    wnd = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    testnames::SetTimerWindow(wnd);
    return wnd;
}

// Starts a lookup with start(window, message, buffer, size) and waits for its answer.
// Each lookup has a buffer of its own: a cancelled one may still be written into later.
template <class Start>
char* blocking_lookup(Start start) {
    if (refuse_if_blocking()) return nullptr;
    HWND wnd = lookup_window();
    if (!wnd) {
        ::WSASetLastError(WSAENOBUFS);
        return nullptr;
    }
    // A static in a template exists once for each lambda type, so every calling function has its
    // own: a gethostbyaddr answer does not free the one gethostbyname returned.
    static char* last = nullptr;  // the answer of the previous lookup, valid until the next
    char* buf = new char[MAXGETHOSTSTRUCT];
    // The previous lookup left this true, so it must be cleared before a new request can be waited
    // for.
    g_lookup_done = false;
    HANDLE h = start(wnd, kLookupDone, buf, MAXGETHOSTSTRUCT);
    if (!h) {
        // No request was started, so nothing will write into the buffer and it can be freed at
        // once.
        delete[] buf;
        return nullptr;
    }
    // The answer arrives as a posted message, which stays queued until something dispatches it, so
    // it cannot be handled before the handle is stored here.
    g_lookup = h;
    Blocking busy;
    for (;;) {
        MSG msg;
        // The window's own messages: answers, and the timers of delayed test answers.
        while (!g_lookup_done && PeekMessageA(&msg, wnd, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        if (g_lookup_done) break;
        run_hook();
        // The hook may have dispatched the lookup window's messages itself. Testing this before
        // the cancel flag lets an answer that has already arrived win over a cancel.
        if (g_lookup_done) break;
        if (g_cancelled) {
            if (!testnames::IsTestHandle(h)) ::WSACancelAsyncRequest(h);
            // With no handle to match, lookup_proc ignores the answer if it still comes.
            g_lookup = nullptr;
            ::WSASetLastError(WSAEINTR);
            return nullptr;  // buf is left to the lookup that may still finish
        }
        // Wakes early for new input. The time limit keeps the hook running and a cancel noticed
        // even when no message arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kTurnMilliseconds, QS_ALLINPUT);
    }
    g_lookup = nullptr;
    // The error is the high word of the message's LPARAM: 0x2AF90000 gives 0x2AF9, which is 11001,
    // WSAHOST_NOT_FOUND.
    int error = WSAGETASYNCERROR(g_lookup_result);
    if (error) {
        delete[] buf;
        ::WSASetLastError(error);
        return nullptr;
    }
    // Freed only after a success, so a failed or cancelled lookup leaves the earlier answer
    // readable. The entry's strings and lists lie in the same buffer, so they expire with it.
    delete[] last;
    last = buf;
    return buf;
}

}  // namespace

BOOL WINAPI DefaultBlockingHook(void) {
    MSG msg;
    // A null window takes messages for any window of this thread. The result drives run_hook,
    // which repeats until the queue is empty.
    BOOL got = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    if (got) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return got;
}

// ---- Socket calls ----

SOCKET WINAPI socket(int af, int type, int protocol) {
    if (refuse_if_blocking()) return INVALID_SOCKET;
    SOCKET s = ::socket(af, type, protocol);
    if (s != INVALID_SOCKET) {
        // The system reuses handle values. A mark left by an earlier socket would make
        // switch_underneath skip the new one, so both sets are cleared first.
        g_switched.erase(s);
        g_program_nonblocking.erase(s);
        switch_underneath(s);
    }
    return s;
}

SOCKET WINAPI accept(SOCKET s, struct sockaddr* addr, int* addrlen) {
    SOCKET got = INVALID_SOCKET;
    // blocking_call works with int results, so the new handle leaves through got and the lambda
    // reports only success or failure.
    int r = blocking_call(s, READ, [&]() {
        got = ::accept(s, addr, addrlen);
        return got == INVALID_SOCKET ? SOCKET_ERROR : 0;
    });
    if (r == SOCKET_ERROR) return INVALID_SOCKET;
    // The new socket has the listening socket's properties, its blocking mode included.
    g_switched.erase(got);
    g_program_nonblocking.erase(got);
    if (program_nonblocking(s)) g_program_nonblocking.insert(got);
    // The call is harmless if the new socket already inherited non-blocking mode, and it records
    // the socket as switched.
    switch_underneath(got);
    return got;
}

// Does not go through blocking_call, because calling connect again during an attempt would not
// wait for its outcome. It connects once and then polls the socket.
int WINAPI connect(SOCKET s, const struct sockaddr* name, int namelen) {
    if (refuse_if_blocking()) return SOCKET_ERROR;
    if (program_nonblocking(s)) return ::connect(s, name, namelen);
    switch_underneath(s);
    if (::connect(s, name, namelen) == 0) return 0;
    if (!would_block()) return SOCKET_ERROR;
    Blocking busy;
    for (;;) {
        run_hook();
        if (g_cancelled) {
            ::WSASetLastError(WSAEINTR);
            return SOCKET_ERROR;
        }
        int r = wait_turn(s, CONNECT);
        if (r == SOCKET_ERROR) return SOCKET_ERROR;
        if (r > 0) {
            // Readiness only says that the attempt ended; SO_ERROR says how. Zero means connected,
            // while a value such as 10061 (refused) becomes the last error.
            int error = 0;
            int len = sizeof error;
            if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &len) == SOCKET_ERROR)
                return SOCKET_ERROR;
            if (error) {
                ::WSASetLastError(error);
                return SOCKET_ERROR;
            }
            return 0;
        }
    }
}

// A result of 0, meaning the peer closed the connection, is not an error and so ends the wait at
// once.
int WINAPI recv(SOCKET s, char* buf, int len, int flags) {
    return blocking_call(s, READ, [&]() { return ::recv(s, buf, len, flags); });
}

int WINAPI recvfrom(SOCKET s, char* buf, int len, int flags, struct sockaddr* from, int* fromlen) {
    return blocking_call(s, READ, [&]() { return ::recvfrom(s, buf, len, flags, from, fromlen); });
}

int WINAPI send(SOCKET s, const char* buf, int len, int flags) {
    // A blocking send returns once everything is handed over, as on a blocking socket.
    int done = 0;
    // With len 5000 and a first send that takes 3000, the second round passes buf + 3000 and 2000.
    // The test comes last, so a zero length is still passed on once.
    do {
        int r = blocking_call(s, WRITE, [&]() { return ::send(s, buf + done, len - done, flags); });
        // Once something was sent, an error or a cancel returns the count so far instead of
        // SOCKET_ERROR.
        if (r == SOCKET_ERROR) return done ? done : SOCKET_ERROR;
        done += r;
    } while (done < len && !program_nonblocking(s));
    return done;
}

int WINAPI sendto(SOCKET s, const char* buf, int len, int flags, const struct sockaddr* to, int tolen) {
    return blocking_call(s, WRITE, [&]() { return ::sendto(s, buf, len, flags, to, tolen); });
}

int WINAPI select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const struct timeval* timeout) {
    if (refuse_if_blocking()) return SOCKET_ERROR;
    // A zero timeout is a plain poll: it goes straight to the system and never runs the hook.
    if (timeout && timeout->tv_sec == 0 && timeout->tv_usec == 0)
        return ::select(nfds, readfds, writefds, exceptfds, const_cast<timeval*>(timeout));
    DWORD start = GetTickCount();
    // Whole milliseconds: 2 s and 500000 µs give 2500, while 900 µs gives 0. Without a timeout the
    // value is unused.
    DWORD limit = timeout ? static_cast<DWORD>(timeout->tv_sec) * 1000 + static_cast<DWORD>(timeout->tv_usec) / 1000 : 0;
    // The system's select overwrites the sets with its results, so the program's originals are
    // kept here and restored before each turn.
    fd_set in_r, in_w, in_e;
    if (readfds) in_r = *readfds;
    if (writefds) in_w = *writefds;
    if (exceptfds) in_e = *exceptfds;
    Blocking busy;
    // The first round polls with a zero wait and skips the hook, so sockets that are already ready
    // return at once.
    for (bool first = true;; first = false) {
        if (!first) {
            run_hook();
            if (g_cancelled) {
                ::WSASetLastError(WSAEINTR);
                return SOCKET_ERROR;
            }
        }
        // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFFF0 to 0x10
        // gives 0x20, or 32 ms.
        DWORD elapsed = GetTickCount() - start;
        DWORD left = timeout ? (elapsed >= limit ? 0 : limit - elapsed) : kTurnMilliseconds;
        // Leaving hook time aside, a limit of 25 ms gives turns of 0, 10, 10 and 5.
        DWORD turn = first ? 0 : (left < kTurnMilliseconds ? left : kTurnMilliseconds);
        if (readfds) *readfds = in_r;
        if (writefds) *writefds = in_w;
        if (exceptfds) *exceptfds = in_e;
        timeval tv = {static_cast<long>(turn / 1000), static_cast<long>((turn % 1000) * 1000)};
        int r = ::select(nfds, readfds, writefds, exceptfds, &tv);
        // Covers both a count of ready sockets and SOCKET_ERROR.
        if (r != 0) return r;
        // The last turn covered all the time left. The first round is excluded so that even a
        // limit rounded down to 0 gets one round of the hook.
        if (timeout && !first && left <= turn) return 0;
    }
}

int WINAPI bind(SOCKET s, const struct sockaddr* addr, int namelen) {
    if (refuse_if_blocking()) return SOCKET_ERROR;
    return ::bind(s, addr, namelen);
}

int WINAPI closesocket(SOCKET s) {
    if (refuse_if_blocking()) return SOCKET_ERROR;
    int r = ::closesocket(s);
    // The marks go only when the close succeeded; after a failure the handle may still be in use.
    if (r == 0) {
        g_switched.erase(s);
        g_program_nonblocking.erase(s);
    }
    return r;
}

int WINAPI getpeername(SOCKET s, struct sockaddr* name, int* namelen) {
    if (refuse_if_blocking()) return SOCKET_ERROR;
    return ::getpeername(s, name, namelen);
}

int WINAPI getsockname(SOCKET s, struct sockaddr* name, int* namelen) {
    if (refuse_if_blocking()) return SOCKET_ERROR;
    return ::getsockname(s, name, namelen);
}

int WINAPI getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen) {
    if (refuse_if_blocking()) return SOCKET_ERROR;
    return ::getsockopt(s, level, optname, optval, optlen);
}

int WINAPI setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
    if (refuse_if_blocking()) return SOCKET_ERROR;
    return ::setsockopt(s, level, optname, optval, optlen);
}

int WINAPI ioctlsocket(SOCKET s, long cmd, u_long* argp) {
    if (refuse_if_blocking()) return SOCKET_ERROR;
    if (cmd != static_cast<long>(FIONBIO)) return ::ioctlsocket(s, cmd, argp);
    // The socket stays non-blocking underneath; only the program's view changes.
    u_long on = 1;
    // Switched on even when the program asks for blocking mode, since the waiting loops rely on
    // operations that return at once.
    if (::ioctlsocket(s, FIONBIO, &on) == SOCKET_ERROR) return SOCKET_ERROR;
    g_switched.insert(s);
    if (argp && *argp)
        g_program_nonblocking.insert(s);
    else
        g_program_nonblocking.erase(s);
    return 0;
}

int WINAPI listen(SOCKET s, int backlog) {
    if (refuse_if_blocking()) return SOCKET_ERROR;
    return ::listen(s, backlog);
}

int WINAPI shutdown(SOCKET s, int how) {
    if (refuse_if_blocking()) return SOCKET_ERROR;
    return ::shutdown(s, how);
}

// These conversions touch no shared state, so they skip the in-progress check and also work from
// inside the hook.
u_long WINAPI htonl(u_long v) { return ::htonl(v); }
u_short WINAPI htons(u_short v) { return ::htons(v); }
u_long WINAPI ntohl(u_long v) { return ::ntohl(v); }
u_short WINAPI ntohs(u_short v) { return ::ntohs(v); }
unsigned long WINAPI inet_addr(const char* cp) { return ::inet_addr(cp); }
char* WINAPI inet_ntoa(struct in_addr in) { return ::inet_ntoa(in); }

// ---- Database calls ----

namespace {

// Serves both gethostbyname, which passes the hidden window, and WSAAsyncGetHostByName, which
// passes the program's window.
HANDLE start_by_name(HWND w, UINT m, const char* name, char* b, int n) {
    if (testnames::HostsActive()) {
        lookup_window();   // the test answers' timers run there
        return testnames::StartByName(w, m, name, b, n);
    }
    return ::WSAAsyncGetHostByName(w, m, name, b, n);
}

HANDLE start_by_addr(HWND w, UINT m, const char* addr, int len, int type, char* b, int n) {
    if (testnames::HostsActive()) {
        lookup_window();
        return testnames::StartByAddr(w, m, addr, len, type, b, n);
    }
    return ::WSAAsyncGetHostByAddr(w, m, addr, len, type, b, n);
}

}  // namespace

// The hostent lies at the start of the answer buffer, so the buffer pointer can be cast; a failed
// lookup gives null.
struct hostent* WINAPI gethostbyname(const char* name) {
    return reinterpret_cast<hostent*>(blocking_lookup([&](HWND w, UINT m, char* b, int n) {
        return start_by_name(w, m, name, b, n);
    }));
}

struct hostent* WINAPI gethostbyaddr(const char* addr, int len, int type) {
    return reinterpret_cast<hostent*>(blocking_lookup([&](HWND w, UINT m, char* b, int n) {
        return start_by_addr(w, m, addr, len, type, b, n);
    }));
}

// Does not consult the TARNWELL_SERVICES file; only ServicePort does.
struct servent* WINAPI getservbyname(const char* name, const char* proto) {
    return reinterpret_cast<servent*>(blocking_lookup([&](HWND w, UINT m, char* b, int n) {
        return ::WSAAsyncGetServByName(w, m, name, proto, b, n);
    }));
}

struct servent* WINAPI getservbyport(int port, const char* proto) {
    return reinterpret_cast<servent*>(blocking_lookup([&](HWND w, UINT m, char* b, int n) {
        return ::WSAAsyncGetServByPort(w, m, port, proto, b, n);
    }));
}

int WINAPI gethostname(char* name, int namelen) {
    if (refuse_if_blocking()) return SOCKET_ERROR;
    return ::gethostname(name, namelen);
}

// Unlike the host and service lookups, this waits inside the system call, without running the
// hook.
struct protoent* WINAPI getprotobyname(const char* name) {
    if (refuse_if_blocking()) return nullptr;
    return ::getprotobyname(name);
}

struct protoent* WINAPI getprotobynumber(int proto) {
    if (refuse_if_blocking()) return nullptr;
    return ::getprotobynumber(proto);
}

// ---- WSA calls ----

int WINAPI WSAStartup(WORD version, LPWSADATA data) { return ::WSAStartup(version, data); }

int WINAPI WSACleanup(void) {
    if (refuse_if_blocking()) return SOCKET_ERROR;
    // The socket sets are left as they are; socket and accept erase old marks when a handle value
    // comes back.
    return ::WSACleanup();
}

void WINAPI WSASetLastError(int error) { ::WSASetLastError(error); }
int WINAPI WSAGetLastError(void) { return ::WSAGetLastError(); }
BOOL WINAPI WSAIsBlocking(void) { return g_blocking ? TRUE : FALSE; }

FARPROC WINAPI WSASetBlockingHook(FARPROC hook) {
    if (refuse_if_blocking()) return nullptr;
    if (!hook) {
        ::WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    // g_hook is never null, so a null result from this function always means failure.
    FARPROC previous = g_hook;
    g_hook = hook;
    return previous;
}

int WINAPI WSAUnhookBlockingHook(void) {
    if (refuse_if_blocking()) return SOCKET_ERROR;
    // Goes back to the default hook, not to the one installed before the current one.
    g_hook = reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(&DefaultBlockingHook));
    return 0;
}

int WINAPI WSACancelBlockingCall(void) {
    if (!g_blocking) {
        ::WSASetLastError(WSAEINVAL);
        return SOCKET_ERROR;
    }
    // Only sets the flag: the waiting call fails later, once the hook has returned to it.
    g_cancelled = true;
    return 0;
}

int WINAPI WSAAsyncSelect(SOCKET s, HWND wnd, u_int msg, long events) {
    if (refuse_if_blocking()) return SOCKET_ERROR;
    int r = ::WSAAsyncSelect(s, wnd, msg, events);
    if (r == 0) {
        // WSAAsyncSelect leaves the socket non-blocking, for the program too.
        g_switched.insert(s);
        // From now on blocking_call tries an operation on this socket once and does not wait.
        g_program_nonblocking.insert(s);
    }
    return r;
}

HANDLE WINAPI WSAAsyncGetHostByName(HWND wnd, u_int msg, const char* name, char* buf, int buflen) {
    if (refuse_if_blocking()) return nullptr;
    return start_by_name(wnd, msg, name, buf, buflen);
}

HANDLE WINAPI WSAAsyncGetHostByAddr(HWND wnd, u_int msg, const char* addr, int len, int type, char* buf,
                                    int buflen) {
    if (refuse_if_blocking()) return nullptr;
    return start_by_addr(wnd, msg, addr, len, type, buf, buflen);
}

HANDLE WINAPI WSAAsyncGetServByName(HWND wnd, u_int msg, const char* name, const char* proto, char* buf,
                                    int buflen) {
    if (refuse_if_blocking()) return nullptr;
    return ::WSAAsyncGetServByName(wnd, msg, name, proto, buf, buflen);
}

HANDLE WINAPI WSAAsyncGetServByPort(HWND wnd, u_int msg, int port, const char* proto, char* buf, int buflen) {
    if (refuse_if_blocking()) return nullptr;
    return ::WSAAsyncGetServByPort(wnd, msg, port, proto, buf, buflen);
}

int WINAPI WSACancelAsyncRequest(HANDLE request) {
    if (refuse_if_blocking()) return SOCKET_ERROR;
    // Checked first because the system does not know the handles that the test lookups gave out.
    if (testnames::IsTestHandle(request)) {
        ::WSASetLastError(WSAEALREADY);   // a test answer is always on its way
        return SOCKET_ERROR;
    }
    return ::WSACancelAsyncRequest(request);
}

int ServicePort(const char* name, const char* proto, int fallback) {
    if (!name || !*name) return fallback;
    int port = testnames::ServiceFromFile(name, proto);
    // Only -1 means absent, so a port of 0 from the file counts as an answer.
    if (port >= 0) return port;
    // s_port is in network order, so it is converted here. While another blocking call waits,
    // getservbyname is refused and the fallback is returned.
    if (servent* s = getservbyname(name, proto)) return ::ntohs(s->s_port);
    return fallback;
}

// ---- Binding by name ----

namespace {
struct Entry {
    const char* name;
    FARPROC proc;
};

// Through void(*)(void), the one function pointer type every other converts to quietly.
template <class F>
FARPROC as_proc(F f) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(f));
}

// Inside this namespace the names mean the layer's functions, not the system's. A function left
// out of the table is bound by BindProc to the library's own export, without the layer's waiting.
const Entry kEntries[] = {
    {"accept", as_proc(&accept)},
    {"bind", as_proc(&bind)},
    {"closesocket", as_proc(&closesocket)},
    {"connect", as_proc(&connect)},
    {"getpeername", as_proc(&getpeername)},
    {"getsockname", as_proc(&getsockname)},
    {"getsockopt", as_proc(&getsockopt)},
    {"htonl", as_proc(&htonl)},
    {"htons", as_proc(&htons)},
    {"inet_addr", as_proc(&inet_addr)},
    {"inet_ntoa", as_proc(&inet_ntoa)},
    {"ioctlsocket", as_proc(&ioctlsocket)},
    {"listen", as_proc(&listen)},
    {"ntohl", as_proc(&ntohl)},
    {"ntohs", as_proc(&ntohs)},
    {"recv", as_proc(&recv)},
    {"recvfrom", as_proc(&recvfrom)},
    {"select", as_proc(&select)},
    {"send", as_proc(&send)},
    {"sendto", as_proc(&sendto)},
    {"setsockopt", as_proc(&setsockopt)},
    {"shutdown", as_proc(&shutdown)},
    {"socket", as_proc(&socket)},
    {"gethostbyaddr", as_proc(&gethostbyaddr)},
    {"gethostbyname", as_proc(&gethostbyname)},
    {"gethostname", as_proc(&gethostname)},
    {"getservbyname", as_proc(&getservbyname)},
    {"getservbyport", as_proc(&getservbyport)},
    {"getprotobyname", as_proc(&getprotobyname)},
    {"getprotobynumber", as_proc(&getprotobynumber)},
    {"WSAStartup", as_proc(&WSAStartup)},
    {"WSACleanup", as_proc(&WSACleanup)},
    {"WSASetLastError", as_proc(&WSASetLastError)},
    {"WSAGetLastError", as_proc(&WSAGetLastError)},
    {"WSAIsBlocking", as_proc(&WSAIsBlocking)},
    {"WSAUnhookBlockingHook", as_proc(&WSAUnhookBlockingHook)},
    {"WSASetBlockingHook", as_proc(&WSASetBlockingHook)},
    {"WSACancelBlockingCall", as_proc(&WSACancelBlockingCall)},
    {"WSAAsyncSelect", as_proc(&WSAAsyncSelect)},
    {"WSAAsyncGetHostByName", as_proc(&WSAAsyncGetHostByName)},
    {"WSAAsyncGetHostByAddr", as_proc(&WSAAsyncGetHostByAddr)},
    {"WSAAsyncGetServByName", as_proc(&WSAAsyncGetServByName)},
    {"WSAAsyncGetServByPort", as_proc(&WSAAsyncGetServByPort)},
    {"WSACancelAsyncRequest", as_proc(&WSACancelAsyncRequest)},
};
}  // namespace

FARPROC EntryPoint(const char* name) {
    if (!name) return nullptr;
    // The match is exact, including case.
    for (const Entry& e : kEntries)
        if (std::strcmp(e.name, name) == 0) return e.proc;
    return nullptr;
}

// name must be text: an ordinal, which GetProcAddress also accepts, would be read as a string by
// EntryPoint.
FARPROC BindProc(HMODULE library, const char* name) {
    FARPROC p = EntryPoint(name);
    return p ? p : ::GetProcAddress(library, name);
}

}  // namespace ws11
