// Test lookups: the hosts file is read afresh for every lookup, so a test may change the
// variable or the file between cases. A line is "address name [alias...] [delay=MS]";
// "#" starts a comment. Names compare without regard to case; a dotted address answers
// for itself, anything else not in the file is not found.
#include "TestNames.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace ws11 {
namespace testnames {

namespace {

// Answers asynchronous host lookups from a hosts file and service lookups from a services file,
// both named by environment variables. A lookup by name or address picks a line and hands it to
// start, which either replies at once or parks the request under a timer until OnTimer completes
// it. Both ways end in deliver, which fills the caller's buffer and posts the reply message.
// Delays need SetTimerWindow to have been called first; without a window, replies are posted
// immediately. The shared globals have no locking.
struct HostLine {
    unsigned long address = INADDR_NONE;   // network order
    std::vector<std::string> names;        // official name first
    unsigned delay = 0;
};

// The buffer belongs to the caller and must stay valid until the reply is posted. The line is a
// copy, because the list it came from is gone when the timer fires.
struct Pending {
    HWND wnd;
    u_int msg;
    HANDLE handle;
    char* buf;
    int buflen;
    bool found;
    HostLine line;
};

HWND g_timer_window = nullptr;
std::map<UINT_PTR, Pending> g_pending;   // by timer id
// The handle also serves as the timer id. IsTestHandle compares against this same starting value,
// so the two must change together.
UINT_PTR g_next_handle = 0x40000001;      // apart from the system's small handles

std::string env(const char* name) {
    char value[1024];
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    // When the value does not fit, the call returns the size it needs, which fails the second
    // test; an overlong value thus counts as unset.
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

bool same_name(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; i++)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The whitespace-separated words of each line of a file, comments removed.
std::vector<std::vector<std::string>> read_words(const std::string& path) {
    std::vector<std::vector<std::string>> lines;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return lines;
    char text[1024];
    while (std::fgets(text, sizeof text, f)) {
        // Cutting at "#" first leaves a comment-only line without words, and such lines are
        // dropped. Callers can therefore use words[0] unchecked.
        if (char* hash = std::strchr(text, '#')) *hash = '\0';
        std::vector<std::string> words;
        for (char* w = std::strtok(text, " \t\r\n"); w; w = std::strtok(nullptr, " \t\r\n")) words.push_back(w);
        if (!words.empty()) lines.push_back(words);
    }
    std::fclose(f);
    return lines;
}

std::vector<HostLine> read_hosts() {
    std::vector<HostLine> hosts;
    for (const auto& words : read_words(env("TARNWELL_HOSTS"))) {
        HostLine line;
        line.address = ::inet_addr(words[0].c_str());
        if (line.address == INADDR_NONE) continue;
        for (size_t i = 1; i < words.size(); i++) {
            if (words[i].compare(0, 6, "delay=") == 0)
                line.delay = static_cast<unsigned>(std::strtoul(words[i].c_str() + 6, nullptr, 10));
            else
                line.names.push_back(words[i]);
        }
        if (!line.names.empty()) hosts.push_back(line);
    }
    return hosts;
}

// Lays a hostent out in buf as WinSock does: the record, then its lists and strings.
// Returns the bytes needed; 0 or more than buflen means nothing usable was written.
int write_hostent(const HostLine& line, char* buf, int buflen) {
    size_t aliases = line.names.size() - 1;
    // Room for the record, the alias pointers with their null, the address pointer with its null,
    // and the four address bytes. In a 32-bit build, names "mars" and "m" need 16 + 8 + 8 + 4 + 5
    // + 2 = 43 bytes.
    size_t need = sizeof(hostent) + (aliases + 1) * sizeof(char*) + 2 * sizeof(char*) + 4;
    for (const auto& n : line.names) need += n.size() + 1;
    if (need > static_cast<size_t>(buflen)) return static_cast<int>(need);
    hostent* h = reinterpret_cast<hostent*>(buf);
    char** alias_list = reinterpret_cast<char**>(buf + sizeof(hostent));
    // The pointer lists come before the address and strings, whose odd lengths would otherwise
    // misalign them.
    char** addr_list = alias_list + aliases + 1;
    char* addr = reinterpret_cast<char*>(addr_list + 2);
    char* strings = addr + 4;
    std::memcpy(addr, &line.address, 4);
    addr_list[0] = addr;
    addr_list[1] = nullptr;
    for (size_t i = 0; i < line.names.size(); i++) {
        std::memcpy(strings, line.names[i].c_str(), line.names[i].size() + 1);
        if (i == 0)
            h->h_name = strings;
        else
            alias_list[i - 1] = strings;
        strings += line.names[i].size() + 1;
    }
    alias_list[aliases] = nullptr;
    h->h_aliases = alias_list;
    h->h_addrtype = AF_INET;
    h->h_length = 4;
    h->h_addr_list = addr_list;
    return static_cast<int>(need);
}

void deliver(const Pending& p) {
    int error = 0, size = 0;
    if (!p.found) {
        error = WSAHOST_NOT_FOUND;
    } else {
        size = write_hostent(p.line, p.buf, p.buflen);
        // The needed size still goes into the reply beside the error, so the caller can retry with
        // a larger buffer.
        if (size > p.buflen) error = WSAENOBUFS;
    }
    PostMessageA(p.wnd, p.msg, reinterpret_cast<WPARAM>(p.handle), WSAMAKEASYNCREPLY(size, error));
}

HANDLE start(HWND wnd, u_int msg, bool found, const HostLine& line, char* buf, int buflen) {
    Pending p = {wnd, msg, reinterpret_cast<HANDLE>(g_next_handle++), buf, buflen, found, line};
    // Failures are reported by message too, so the caller gets a handle either way. Because the
    // reply is posted, not sent, a caller that owns the window has the handle before it processes
    // the message.
    if (!found || line.delay == 0 || !g_timer_window) {
        deliver(p);
        return p.handle;
    }
    UINT_PTR id = reinterpret_cast<UINT_PTR>(p.handle);
    // If no timer can be set, the reply goes out without its delay so that the request is not
    // lost.
    if (!SetTimer(g_timer_window, id, line.delay, nullptr)) {
        deliver(p);
        return p.handle;
    }
    g_pending[id] = p;
    return p.handle;
}

}  // namespace

bool HostsActive() { return !env("TARNWELL_HOSTS").empty(); }

void SetTimerWindow(HWND wnd) { g_timer_window = wnd; }

HANDLE StartByName(HWND wnd, u_int msg, const char* name, char* buf, int buflen) {
    if (!name) {
        ::WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    HostLine line;
    line.address = ::inet_addr(name);
    // inet_addr also accepts a plain number such as "5"; requiring a dot leaves such names to the
    // file.
    if (line.address != INADDR_NONE && std::strchr(name, '.')) {
        line.names.push_back(name);
        return start(wnd, msg, true, line, buf, buflen);
    }
    // An alias matches as well as the official name, and the first matching line wins. The reply
    // still carries the official name in h_name.
    for (const HostLine& h : read_hosts())
        for (const std::string& n : h.names)
            if (same_name(n, name)) return start(wnd, msg, true, h, buf, buflen);
    return start(wnd, msg, false, line, buf, buflen);
}

HANDLE StartByAddr(HWND wnd, u_int msg, const char* addr, int len, int type, char* buf, int buflen) {
    HostLine none;
    // Bad arguments are answered with a host-not-found message, unlike a null name in StartByName,
    // which gives no handle and no message.
    if (!addr || len != 4 || type != AF_INET) return start(wnd, msg, false, none, buf, buflen);
    for (const HostLine& h : read_hosts())
        if (std::memcmp(&h.address, addr, 4) == 0) return start(wnd, msg, true, h, buf, buflen);
    return start(wnd, msg, false, none, buf, buflen);
}

bool IsTestHandle(HANDLE request) { return reinterpret_cast<UINT_PTR>(request) >= 0x40000001; }

bool OnTimer(UINT_PTR id) {
    auto it = g_pending.find(id);
    // False tells the caller that the timer is not one of these.
    if (it == g_pending.end()) return false;
    // A Windows timer repeats until it is killed. The request is copied out before the erase,
    // which would destroy what the iterator refers to.
    KillTimer(g_timer_window, id);
    Pending p = it->second;
    g_pending.erase(it);
    deliver(p);
    return true;
}

int ServiceFromFile(const char* name, const char* proto) {
    if (!name || !*name) return -1;
    std::string path = env("TARNWELL_SERVICES");
    if (path.empty()) return -1;
    for (const auto& words : read_words(path)) {
        if (words.size() < 2) continue;
        std::string field = words[1];
        size_t slash = field.find('/');
        if (slash == std::string::npos) continue;
        // The protocol is compared after the slash, with case; a null or empty one accepts the
        // first line with the right name.
        if (proto && *proto && field.compare(slash + 1, std::string::npos, proto) != 0) continue;
        bool named = words[0] == name;
        for (size_t i = 2; i < words.size() && !named; i++) named = words[i] == name;
        // Conversion stops at the slash, so "80/tcp" gives 80, in host order. Aliases from the
        // third word on count as names, and unlike host names they must match in case.
        if (named) return std::atoi(field.c_str());
    }
    return -1;
}

}  // namespace testnames
}  // namespace ws11
