// The TCP routines that the protocol modules share: a host with an optional port into a
// socket address, a six-slot cache of looked-up names, and socket failures as load results.
#ifndef HTTCP_H
#define HTTCP_H

#include <stdint.h>

#include "WSApi.h"

enum {
    HOST_CACHE_SLOTS = 6,
    HOST_CACHE_NAME_MAX = 131,   // longer names are looked up every time
    HOST_TEXT_MAX = 255          // longer host parts are refused
};

// Fills the address and, when a port follows a colon, the port; the caller sets family
// and default port first. 0, or -1 for no text, a host that does not resolve or is too
// long, or a port outside 1-65535. A host that begins with a digit and reads as a dotted
// address is never looked up.
int HTTCP_parseAddress(WSSockAddrIn* address, const char* text);
// The first IPv4 address of a name (network order) through the cache, or 0.
uint32_t HTTCP_lookupHost(const char* name);
// Minus the WinSock error of the failed call, or -1 when it has none. The name is not shown.
int HTTCP_errorCode(const char* call);
const char* HTTCP_localHostName(void);
void HTTCP_freeHostName(void);

// The time of the cache, in seconds; none puts the system clock back.
typedef uint32_t (*HTTCPClock)(void);
HTTCPClock HTTCP_setClock(HTTCPClock clock);
// Empties the cache (tests; the program keeps it to the end).
void HTTCP_clearHostCache(void);

#endif
