// Address parsing and resolution against a base, path simplification and escaping.
#include "HTURL.h"

#include <string.h>

#include <string>
#include <vector>

#include "HTAlloc.h"
#include "HTOutOfMemory.h"

namespace {

// Resolves an address against a base by splitting both into parts and rebuilding the wanted ones,
// and escapes or unescapes text byte by byte. HTURL_parse goes from scheme to host to path to
// fragment. Where a given scheme or host differs from the base's, it drops the base's lower parts
// before they can be used. A relative path merged into the base's path is then passed through
// HTURL_simplify. New texts come from HT_Malloc, so they outlive the working strings they were
// built in.
const char kSource[] = "..\\..\\..\\generic\\shared\\HTPARSE";

// The parts of an address, pointing into a writable copy of it; each may be absent.
struct SplitAddress {
    // The pointers below aim into this buffer, so it is filled once and must not be resized
    // afterwards; nor may the object be copied, since the copy's pointers would still aim at the
    // old buffer.
    std::vector<char> copy;
    const char* scheme = nullptr;
    const char* host = nullptr;
    const char* absolute = nullptr;   // after the "/" that follows the host or starts the rest
    const char* relative = nullptr;
    const char* fragment = nullptr;

    explicit SplitAddress(const char* address) {
        if (!address) address = "";
        copy.assign(address, address + strlen(address) + 1);
        char* text = copy.data();
        // Every ":" before the first "/" or "#" ends a scheme; the first one ends the
        // scheme's name and the rest starts after the last one.
        char* rest = text;
        char* first_colon = nullptr;
        for (char* p = text; *p && *p != '/' && *p != '#'; ++p) {
            if (*p != ':') continue;
            if (!first_colon) first_colon = p;
            rest = p + 1;
        }
        if (first_colon) {
            *first_colon = '\0';
            scheme = text;
        }
        // The fragment is cut off before slashes are looked for, so a "/" behind the "#" can't end
        // the host or start a path.
        if (char* hash = strchr(rest, '#')) {
            *hash = '\0';
            fragment = hash + 1;
        }
        // "//h" leaves absolute absent, while "//h/" makes it present but empty. HTURL_parse tells
        // the two apart: an absent path may come from the base, an empty one may not.
        if (rest[0] == '/' && rest[1] == '/') {
            host = rest + 2;
            if (char* slash = strchr(rest + 2, '/')) {
                *slash = '\0';
                absolute = slash + 1;
            }
        } else if (rest[0] == '/') {
            absolute = rest + 1;
        } else if (rest[0]) {
            relative = rest;
        }
    }

    void drop_host_and_below() {
        host = nullptr;
        drop_paths_and_fragment();
    }
    void drop_paths_and_fragment() {
        absolute = relative = fragment = nullptr;
    }
};

bool same(const char* a, const char* b) { return strcmp(a, b) == 0; }

// The size counts the closing NUL, which c_str() supplies, so an empty result still gets a
// one-byte block and differs from the null of a failed allocation.
char* new_text(const std::string& text, const char* routine) {
    char* copy = static_cast<char*>(HT_Malloc(text.size() + 1));
    if (!copy) {
        ERR_OutOfMemory(kSource, routine);
        return nullptr;
    }
    memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The host just output: a default port goes, and so does the dot that ends a host name
// (the port, if any, stays).
void clean_host(std::string& out, size_t host_start, const char* scheme) {
    size_t host_end = out.size();
    if (const char* colon = HTURL_portColon(out.c_str() + host_start)) {
        size_t at = static_cast<size_t>(colon - out.c_str());
        const char* port = out.c_str() + at;
        if (scheme && ((same(scheme, "http") && same(port, ":80")) ||
                       (same(scheme, "gopher") && same(port, ":70")))) {
            out.resize(at);
        }
        host_end = at;
    }
    // The length test keeps an empty host from losing a dot that stands before it in the output.
    if (host_end > host_start && out[host_end - 1] == '.') out.erase(host_end - 1, 1);
}

// HTURL_simplify shortens the characters in place without telling the string, so its length is set
// again from the new NUL.
void simplify(std::string& text) {
    if (text.empty()) return;
    HTURL_simplify(&text[0]);
    text.resize(strlen(text.c_str()));
}

// Characters 32-127 that HTEscape leaves alone, by mask bit.
struct EscapeTable {
    unsigned char allowed[128] = {};
    EscapeTable() {
        // 7 is all three mask bits, so these characters stay under any nonzero mask. "%" has no
        // entry, so text that is already escaped is escaped again: "%20" becomes "%2520".
        for (int c = 'a'; c <= 'z'; c++) allowed[c] = 7;
        for (int c = 'A'; c <= 'Z'; c++) allowed[c] = 7;
        for (int c = '0'; c <= '9'; c++) allowed[c] = 7;
        for (char c : {'*', '-', '.', '@', '_'}) allowed[static_cast<int>(c)] = 7;
        allowed[static_cast<int>('+')] = URL_XPALPHAS | URL_PATH;
        allowed[static_cast<int>('/')] = URL_PATH;
    }
};

const EscapeTable kEscape;

}  // namespace

const char* HTURL_portColon(const char* host) {
    if (!host) return nullptr;
    // The last colon outside brackets: a user name may hold one, an IPv6 literal several.
    const char* colon = strrchr(host, ':');
    // A "]" after the last colon means the colon belongs to the literal: "[::1]" has no port,
    // "[::1]:80" has one.
    if (colon && strchr(colon, ']')) return nullptr;
    return colon;
}

char* HTURL_parse(const char* address, const char* base, int mask) {
    SplitAddress given(address);
    SplitAddress related(base);
    const bool punctuation = (mask & PARSE_PUNCTUATION) != 0;
    std::string out;

    // The scheme is settled even when the mask leaves it out, because clean_host needs it to know
    // the default port.
    const char* scheme = given.scheme ? given.scheme : related.scheme;
    if ((mask & PARSE_SCHEME) && scheme) {
        out += scheme;
        if (punctuation) out += ':';
    }
    if (given.scheme && related.scheme && !same(given.scheme, related.scheme)) {
        related.drop_host_and_below();
    }

    if ((mask & PARSE_HOST) && (given.host || related.host)) {
        if (punctuation) out += "//";
        size_t host_start = out.size();
        out += given.host ? given.host : related.host;
        clean_host(out, host_start, scheme);
    }
    // Hosts are compared as written, before clean_host, so "h" and "h:80" count as different and
    // the base's path is not used.
    if (given.host && related.host && !same(given.host, related.host)) {
        related.drop_paths_and_fragment();
    }

    if (mask & PARSE_PATH) {
        if (given.absolute) {
            if (punctuation) out += '/';
            out += given.absolute;
        } else if (related.absolute) {
            size_t path_start = out.size();
            out += '/';
            out += related.absolute;
            if (given.relative) {
                // Slashes inside the base's query don't count as directories: "d" against
                // "/a/b?u=/c" looks for the last "/" before the "?" and gives "/a/d". The search
                // starts at the path, behind scheme and host.
                size_t query = out.find('?', path_start);
                size_t limit = query == std::string::npos ? out.size() : query;
                size_t slash = out.rfind('/', limit - 1);   // at least the one put in above
                out.resize(slash + 1);
                out += given.relative;
                simplify(out);
            }
        } else if (given.relative) {
            // With no base path to supply the slash, one is put between host and relative path:
            // "//h" and "x" give "//h/x".
            if ((mask & PARSE_HOST) && punctuation && (given.host || related.host) &&
                (out.empty() || out.back() != '/')) {
                out += '/';
            }
            out += given.relative;
        } else if (related.relative) {
            out += related.relative;
        } else {
            out += '/';
        }
    }

    if ((mask & PARSE_FRAGMENT) && (given.fragment || related.fragment)) {
        if (punctuation) out += '#';
        out += given.fragment ? given.fragment : related.fragment;
    }
    return new_text(out, "HTURL_parse");
}

void HTURL_simplify(char* text) {
    if (!text) return;
    // A leading run of slashes and dots is stepped over, so the ".." steps at the start of
    // "../../x" stay.
    size_t i = 0;
    while (text[i] == '/' || text[i] == '.') ++i;
    while (text[i]) {
        char* q = text + i;
        if (*q != '/') {
            ++i;
            continue;
        }
        // The character after the dots is checked too, so a name such as "..x" is not taken for a
        // step.
        if (q[1] == '.' && q[2] == '.' && (q[3] == '/' || q[3] == '\0')) {
            size_t prev = i;
            while (prev > 0 && text[prev - 1] != '/') --prev;
            bool found = prev > 0;
            if (found) --prev;   // the previous "/"
            if (found && strncmp(text + prev, "/../", 4) != 0 && !(prev > 0 && text[prev - 1] == '/')) {
                memmove(text + prev, q + 3, strlen(q + 3) + 1);
                // "/a/.." would end up empty, so the root slash is put back; the old text was
                // longer, so there is room.
                if (!text[0]) {
                    text[0] = '/';
                    text[1] = '\0';
                }
                // Going on from the joined slash catches a second ".." that now follows it, as in
                // "a/b/c/../../d".
                i = prev;
                continue;
            }
            ++i;
            continue;
        }
        if (q[1] == '.' && (q[2] == '/' || q[2] == '\0')) {
            memmove(q, q + 2, strlen(q + 2) + 1);
            continue;
        }
        ++i;
    }
}

// Going through a copy makes the direction of an overlap irrelevant. When memory runs out, dest
// keeps its old text.
void my_strcpy(char* dest, const char* source) {
    if (!dest || !source) return;
    size_t n = strlen(source) + 1;
    char* copy = static_cast<char*>(HT_Malloc(n));
    if (!copy) {
        ERR_OutOfMemory(kSource, "my_strcpy");
        return;
    }
    memcpy(copy, source, n);
    memcpy(dest, copy, n);
    HT_Free(copy);
}

char* HTEscape(const char* text, int mask) {
    if (!text) return nullptr;
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(strlen(text));
    // Unsigned bytes keep codes from 128 up positive, so they fail the range test instead of
    // indexing the table below its start. With URL_PATH "a b/c" becomes "a%20b/c", with
    // URL_XALPHAS "a%20b%2Fc".
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned char c = *p;
        if (c >= 32 && c < 128 && (kEscape.allowed[c] & mask)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    char* copy = static_cast<char*>(HT_Malloc(out.size() + 1));
    if (!copy) {
        ERR_OutOfMemory(kSource, "HTEscape");
        return nullptr;
    }
    memcpy(copy, out.c_str(), out.size() + 1);
    return copy;
}

// The write position never passes the read position, so one buffer is enough. "%4A" becomes 4 * 16
// + 10 = 74, "J". Decoded bytes are not looked at again ("%2541" gives "%41"), and "%00" ends the
// text early for its readers.
char* HTURL_unescape(char* text) {
    if (!text) return text;
    char* in = text;
    char* out = text;
    while (*in) {
        // A "%" without two characters after it stays as it is.
        if (*in == '%' && in[1] && in[2]) {
            *out++ = static_cast<char>(HTURL_hexValue(in[1]) * 16 + HTURL_hexValue(in[2]));
            in += 3;
        } else {
            *out++ = *in++;
        }
    }
    *out = '\0';
    return text;
}

int HTURL_hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // This suits lower-case digits: "a" is 97 and gives 10. Other characters give values outside
    // 0-15, such as 16 for "g", so a caller must not take the result for a checked digit.
    return static_cast<unsigned char>(c) - 87;
}
