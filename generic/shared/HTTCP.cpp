// Host names and ports into socket addresses, through a small cache that is never
// expired, and the error numbers of failed socket calls.
#include "HTTCP.h"

#include <string.h>
#include <time.h>

#include <string>

#include "HTProgress.h"
#include "HTString.h"

namespace {

// An empty name marks a free slot. Its lastUse of 0 also makes it the preferred one to fill.
struct HostCacheEntry {
    char name[HOST_CACHE_NAME_MAX + 1];
    uint32_t address;
    uint32_t lastUse;
};

HostCacheEntry gCache[HOST_CACHE_SLOTS];

uint32_t system_seconds() { return static_cast<uint32_t>(time(nullptr)); }

HTTCPClock gClock = system_seconds;

const char kLocalHost[] = "localhost";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

HTTCPClock HTTCP_setClock(HTTCPClock clock) {
    HTTCPClock previous = gClock;
    gClock = clock ? clock : system_seconds;
    return previous;
}

void HTTCP_clearHostCache(void) { memset(gCache, 0, sizeof gCache); }

uint32_t HTTCP_lookupHost(const char* name) {
    if (!name || !*name) return 0;
    // The limit leaves room for the terminating NUL in the slot. Longer names skip both the
    // comparison and the store.
    bool cacheable = strlen(name) <= HOST_CACHE_NAME_MAX;
    int victim = 0;
    for (int i = 0; i < HOST_CACHE_SLOTS; ++i) {
        HostCacheEntry& slot = gCache[i];
        if (cacheable && slot.name[0] && StrCaseCompare(slot.name, name) == 0) {
            // A hit renews the time, so the slot replaced is the least recently used one, not the
            // oldest lookup.
            slot.lastUse = gClock();
            return slot.address;
        }
        // Strictly earlier only: among equal times the lowest slot goes, empty ones first.
        if (slot.lastUse < gCache[victim].lastUse) victim = i;
    }
    // Kept in a local so that the pointer given to the progress frame stays valid until the frame
    // is popped.
    std::string text = std::string("Finding the address for the system '") + name + "'";
    ProgressFrame frame;
    ProgressFrame* previous = Progress_Push(&frame, 1, text.c_str(), nullptr);
    WSHostEnt* host = WS_gethostbyname(name);
    uint32_t address = 0;
    // Only 4-byte addresses are accepted. Otherwise the address stays 0 and the function returns
    // before the store, so failures are not cached and the next call asks again.
    if (host && host->length == 4 && host->addresses && host->addresses[0])
        memcpy(&address, host->addresses[0], 4);
    Progress_Pop(previous);
    if (!address) return 0;
    if (cacheable) {
        HostCacheEntry& slot = gCache[victim];
        memcpy(slot.name, name, strlen(name) + 1);
        slot.address = address;
        slot.lastUse = gClock();
    }
    return address;
}

int HTTCP_parseAddress(WSSockAddrIn* address, const char* text) {
    if (!address || !text || !*text) return -1;
    std::string host(text);
    size_t colon = host.find(':');
    if (colon != std::string::npos) {
        const char* port = host.c_str() + colon + 1;
        // Text after the colon that does not begin with a digit is ignored, so "host:" keeps the
        // caller's default port.
        if (is_digit(*port)) {
            long value = 0;
            for (const char* p = port; is_digit(*p); ++p) {
                value = value * 10 + (*p - '0');
                // Checked inside the loop, so a long run of digits is refused before the value can
                // overflow.
                if (value > 65535) return -1;
            }
            if (value < 1) return -1;
            // Written before the host is resolved: the port may already have changed when the
            // result is -1.
            address->port = WS_htons(static_cast<uint16_t>(value));
        }
        host.resize(colon);
    }
    if (host.empty() || host.size() > HOST_TEXT_MAX) return -1;
    if (is_digit(host[0])) {
        uint32_t dotted = WS_inet_addr(host.c_str());
        // Not a dotted address after all ("9lives.example"): a name to look up.
        if (dotted != static_cast<uint32_t>(WS_INADDR_NONE)) {
            address->address = dotted;
            return 0;
        }
    }
    uint32_t found = HTTCP_lookupHost(host.c_str());
    if (!found) return -1;
    address->address = found;
    return 0;
}

int HTTCP_errorCode(const char*) {
    // Reads the last socket error, so it must be called right after the failure, before another
    // socket call can replace it. An error of 10061 becomes -10061.
    int error = WS_WSAGetLastError();
    return error > 0 ? -error : -1;
}

const char* HTTCP_localHostName(void) { return kLocalHost; }

// Nothing to release: the host name is a constant.
void HTTCP_freeHostName(void) {}
