// The scripted WinSock's calls.
#include "ScriptedWinSock.h"

#include <cstring>

namespace {
// The table entries are bare function pointers with no context argument, so they find their script
// through this pointer. The constructor sets it and the destructor clears it, which allows one
// live instance at a time.
ScriptedWinSock* g_active = nullptr;

// Joins the name and the decimal arguments with single spaces: "listen" with 5 and 2 gives "listen
// 5 2". Tests compare these strings, so argument order and format matter.
std::string Line(const char* name, std::initializer_list<long long> args)
{
    std::string line = name;
    for (long long a : args)
        line += " " + std::to_string(a);
    return line;
}
}  // namespace

struct ScriptedCalls {
    // Valid only while an instance lives, as the pointer is dereferenced unchecked.
    static ScriptedWinSock& S() { return *g_active; }
    // The common path: the call is recorded first, so it shows even when it is scripted to fail.
    // Without a queued answer the fallback is returned and the last error stays as it was.
    static int Plain(const char* call, std::initializer_list<long long> args, int fallback = 0)
    {
        S().calls.push_back(Line(call, args));
        ScriptedWinSock::Answer a;
        if (!S().take(call, &a))
            return fallback;
        // An error of 0 keeps the value an earlier call left.
        if (a.error)
            S().lastError = a.error;
        return a.result;
    }
    static SOCKET WINAPI socket(int af, int type, int protocol)
    {
        S().calls.push_back(Line("socket", {af, type, protocol}));
        ScriptedWinSock::Answer a;
        if (S().take("socket", &a)) {
            if (a.error)
                S().lastError = a.error;
            // Failure is scripted as SOCKET_ERROR, an int, and turned into the value a SOCKET
            // caller tests for. Another result becomes the handle itself and does not advance
            // nextSocket.
            if (a.result == SOCKET_ERROR)
                return INVALID_SOCKET;
            return static_cast<SOCKET>(a.result);
        }
        // Shared with accept, so handles from both run in one sequence: 5, 6, 7.
        return S().nextSocket++;
    }
    static int WINAPI bind(SOCKET s, const sockaddr*, int len) { return Plain("bind", {(long long)s, len}); }
    static int WINAPI connect(SOCKET s, const sockaddr* to, int len)
    {
        const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(to);
        return Plain("connect", {(long long)s, len, ntohs(in->sin_port), (long long)in->sin_addr.s_addr});
    }
    static SOCKET WINAPI accept(SOCKET s, sockaddr* from, int* len)
    {
        S().calls.push_back(Line("accept", {(long long)s}));
        ScriptedWinSock::Answer a;
        // Only a scripted failure changes the outcome here. Other answers are used up, and the
        // handle still comes from nextSocket.
        if (S().take("accept", &a) && a.result == SOCKET_ERROR) {
            S().lastError = a.error;
            return INVALID_SOCKET;
        }
        if (from && len && *len >= static_cast<int>(sizeof(sockaddr_in))) {
            sockaddr_in peer = {};
            peer.sin_family = AF_INET;
            peer.sin_port = htons(4321);
            peer.sin_addr.s_addr = htonl(0x7F000001);
            std::memcpy(from, &peer, sizeof peer);
            *len = sizeof peer;
        }
        return S().nextSocket++;
    }
    static int WINAPI listen(SOCKET s, int backlog) { return Plain("listen", {(long long)s, backlog}); }
    static int WINAPI closesocket(SOCKET s) { return Plain("closesocket", {(long long)s}); }
    static int WINAPI getsockopt(SOCKET s, int level, int name, char* value, int* len)
    {
        // A null length pointer is logged as -1.
        int r = Plain("getsockopt", {(long long)s, level, name, len ? *len : -1});
        if (r == 0 && value && len && *len >= static_cast<int>(sizeof(int))) {
            // Looked up by option name alone; the level is only logged. An unset option reads as
            // 0, and testing count first keeps the lookup from adding an entry.
            int v = S().options.count(name) ? S().options[name] : 0;
            std::memcpy(value, &v, sizeof v);
        }
        return r;
    }
    static int WINAPI setsockopt(SOCKET s, int level, int name, const char* value, int len)
    {
        // Logged as an int ahead of the length; a value shorter than an int is logged as 0.
        int v = 0;
        if (value && len >= static_cast<int>(sizeof(int)))
            std::memcpy(&v, value, sizeof v);
        return Plain("setsockopt", {(long long)s, level, name, v, len});
    }
    static int WINAPI recv(SOCKET s, char* buf, int len, int)
    {
        S().calls.push_back(Line("recv", {(long long)s, len}));
        ScriptedWinSock::Answer a;
        if (!S().take("recv", &a)) {
            S().lastError = WSAEWOULDBLOCK;
            return SOCKET_ERROR;
        }
        if (a.error)
            S().lastError = a.error;
        // The orderly end (0) and errors return here with the buffer untouched.
        if (a.result <= 0)
            return a.result;
        // With 5000 bytes queued and a 4096-byte buffer, this call returns 4096 and the remaining
        // 904 go back to the front of the queue, ahead of later answers, so the stream keeps its
        // order.
        int n = static_cast<int>(a.data.size()) < len ? static_cast<int>(a.data.size()) : len;
        std::memcpy(buf, a.data.data(), static_cast<size_t>(n));
        if (n < static_cast<int>(a.data.size()))   // the rest waits for the next recv
            S().answers_["recv"].push_front({static_cast<int>(a.data.size()) - n, 0, a.data.substr(n)});
        return n;
    }
    static int WINAPI send(SOCKET s, const char* buf, int len, int)
    {
        S().calls.push_back(Line("send", {(long long)s, len}));
        ScriptedWinSock::Answer a;
        int n = len;
        if (S().take("send", &a)) {
            if (a.error)
                S().lastError = a.error;
            if (a.result == SOCKET_ERROR)
                return SOCKET_ERROR;
            // An answer of 100 for a 10-byte send takes 10, and the other 90 are not carried over
            // to the next send.
            n = a.result < len ? a.result : len;
        }
        // Only the accepted part is kept, so a resent remainder does not appear twice.
        S().sent.append(buf, static_cast<size_t>(n));
        return n;
    }
    static int WINAPI asyncSelect(SOCKET s, HWND, u_int msg, long events)
    {
        return Plain("asyncSelect", {(long long)s, (long long)msg, events});
    }
    static int WINAPI gethostname(char* name, int len)
    {
        int r = Plain("gethostname", {len});
        if (r == 0 && len > 0)
            std::strncpy(name, "scripted-host", static_cast<size_t>(len));
        return r;
    }
    static hostent* WINAPI gethostbyname(const char* name)
    {
        S().calls.push_back(std::string("gethostbyname ") + name);
        // Both lookups answer from the host field, not the queue, and set the last error only when
        // it is null.
        if (!S().host)
            S().lastError = WSAHOST_NOT_FOUND;
        return S().host;
    }
    static hostent* WINAPI gethostbyaddr(const char*, int len, int type)
    {
        S().calls.push_back(Line("gethostbyaddr", {len, type}));
        if (!S().host)
            S().lastError = WSAHOST_NOT_FOUND;
        return S().host;
    }
    static int WINAPI startup(WORD version, LPWSADATA data)
    {
        // The version is logged as one decimal word: 1.1 appears as 257.
        int r = Plain("startup", {version});
        // A refused start-up leaves the record as a DLL may: not to be read.
        if (data)
            std::memset(data, r == 0 ? 0 : 'x', sizeof *data);
        return r;
    }
    static int WINAPI cleanup() { return Plain("cleanup", {}); }
    static FARPROC WINAPI setBlockingHook(FARPROC)
    {
        S().calls.push_back("setBlockingHook");
        return reinterpret_cast<FARPROC>(&ScriptedCalls::cleanup);   // some previous hook
    }
    static int WINAPI unhookBlockingHook() { return Plain("unhookBlockingHook", {}); }
    static BOOL WINAPI isBlocking()
    {
        S().calls.push_back("isBlocking");
        return S().blocking;
    }
    static int WINAPI cancelBlockingCall() { return Plain("cancelBlockingCall", {}); }
    // Reading or setting the last error leaves no line in calls and takes no answer.
    static int WINAPI getLastError() { return S().lastError; }
    static void WINAPI setLastError(int error) { S().lastError = error; }
};

ScriptedWinSock::ScriptedWinSock()
{
    // Set before the table is installed, so the first call through it finds the instance.
    g_active = this;
    WinSockCalls c = {};
    c.socket = ScriptedCalls::socket;
    c.bind = ScriptedCalls::bind;
    c.connect = ScriptedCalls::connect;
    c.accept = ScriptedCalls::accept;
    c.listen = ScriptedCalls::listen;
    c.closesocket = ScriptedCalls::closesocket;
    c.getsockopt = ScriptedCalls::getsockopt;
    c.setsockopt = ScriptedCalls::setsockopt;
    c.recv = ScriptedCalls::recv;
    c.send = ScriptedCalls::send;
    c.asyncSelect = ScriptedCalls::asyncSelect;
    c.gethostname = ScriptedCalls::gethostname;
    c.gethostbyname = ScriptedCalls::gethostbyname;
    c.gethostbyaddr = ScriptedCalls::gethostbyaddr;
    c.startup = ScriptedCalls::startup;
    c.cleanup = ScriptedCalls::cleanup;
    c.setBlockingHook = ScriptedCalls::setBlockingHook;
    c.unhookBlockingHook = ScriptedCalls::unhookBlockingHook;
    c.isBlocking = ScriptedCalls::isBlocking;
    c.cancelBlockingCall = ScriptedCalls::cancelBlockingCall;
    c.getLastError = ScriptedCalls::getLastError;
    c.setLastError = ScriptedCalls::setLastError;
    previous_ = WinSock_SetCalls(c);
}

ScriptedWinSock::~ScriptedWinSock()
{
    // The reverse of construction: the old table returns before the pointer is cleared, so no
    // scripted function runs without an instance.
    WinSock_SetCalls(previous_);
    g_active = nullptr;
}

// Answers queue in order per name. The name must match the string the scripted function uses, such
// as "asyncSelect"; others are never taken.
void ScriptedWinSock::answer(const std::string& call, int result, int error, const std::string& data)
{
    answers_[call].push_back({result, error, data});
}

// Removes the oldest answer for the name. On false, *a is unchanged and the caller applies its own
// default.
bool ScriptedWinSock::take(const std::string& call, Answer* a)
{
    auto it = answers_.find(call);
    if (it == answers_.end() || it->second.empty())
        return false;
    *a = it->second.front();
    it->second.pop_front();
    return true;
}

// Returns a copy. The mark must not exceed the current size, so marks taken before calls is
// cleared no longer hold.
std::vector<std::string> ScriptedWinSock::since(size_t m) const
{
    return std::vector<std::string>(calls.begin() + static_cast<long>(m), calls.end());
}
