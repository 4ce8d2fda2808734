// The No_Proxy test: an entry is a host suffix, optionally with a port, matched
// case-sensitively with no dot boundary (".example.com" asks for one).
#include "HTProxy.h"

#include <string.h>

#include <string>

#include "browser/shell/Preferences.h"
#include "HTAlloc.h"
#include "HTString.h"
#include "HTURL.h"

namespace {

// The digits at the start of a port text; 0 for none, kept from overflowing.
long port_number(const char* text, const char* end) {
    long port = 0;
    for (const char* p = text; p < end && *p >= '0' && *p <= '9'; ++p) {
        port = port * 10 + (*p - '0');
        // Tested after each digit, so the value never grows past 9999999 and fits a 32-bit long.
        if (port > 999999) return 999999;
    }
    return port;
}

// Copies the parsed part and frees the block at once, so callers own nothing; no result becomes
// the empty text.
std::string part_of(const char* address, int mask) {
    char* part = HTURL_parse(address, "", mask);
    std::string text = part ? part : "";
    HT_Free(part);
    return text;
}

bool is_separator(char c) { return static_cast<unsigned char>(c) <= 32 || c == ','; }

}  // namespace

int HTProxy_isExempt(const char* address) { return HTProxy_isExemptBy(gPrefs.noProxyHosts, address); }

int HTProxy_isExemptBy(const char* noProxy, const char* address) {
    if (!noProxy || !*noProxy || !address) return 0;
    std::string host = part_of(address, PARSE_HOST);
    if (host.empty()) return 0;
    long port = 0;
    // An explicit port wins over the scheme's: "example.com:8080" gives port 8080 and host
    // "example.com". The port is read before the resize because colon points into the host's own
    // buffer.
    if (const char* colon = HTURL_portColon(host.c_str())) {
        size_t at = static_cast<size_t>(colon - host.c_str());
        port = port_number(colon + 1, host.c_str() + host.size());
        host.resize(at);
    } else {
        // Without a port the scheme supplies the default. Other schemes leave 0, so an entry with
        // a nonzero port can't match them.
        std::string scheme = part_of(address, PARSE_SCHEME);
        if (HTStrCaseCompare(scheme.c_str(), "http") == 0) port = 80;
        else if (HTStrCaseCompare(scheme.c_str(), "gopher") == 0) port = 70;
        else if (HTStrCaseCompare(scheme.c_str(), "ftp") == 0) port = 21;
    }

    const char* p = noProxy;
    for (;;) {
        while (*p && is_separator(*p)) ++p;
        if (!*p) return 0;
        const char* start = p;
        while (*p && !is_separator(*p)) ++p;
        const char* end = p;
        const char* host_end = end;
        bool has_port = false;
        long entry_port = 0;
        // Searches backwards, so the last colon of the entry splits it; without one host_end stays
        // at the end and the entry fits every port.
        for (const char* q = end; q > start; --q) {
            if (q[-1] == ':') {
                has_port = true;
                host_end = q - 1;
                entry_port = port_number(q, end);
                break;
            }
        }
        size_t length = static_cast<size_t>(host_end - start);
        bool port_ok = !has_port || entry_port == port;
        bool host_ok = length == 0 ||
                       (length <= host.size() && memcmp(host.c_str() + host.size() - length, start, length) == 0);
        if (port_ok && host_ok) return 1;
    }
}
