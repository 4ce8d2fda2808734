// The DNS stub resolver: its configuration (resolv. and the environment), the query
// exchange with the name servers over UDP and TCP, the search list and the aliases
// file. gethostbyname and gethostbyaddr fall back to the hosts file when it fails.
#pragma once
#include "Socket.h"

#include <cstdint>

namespace dosnet {

constexpr int HOST_NOT_FOUND = 1;
constexpr int TRY_AGAIN = 2;
constexpr int NO_RECOVERY = 3;
constexpr int NO_DATA = 4;

extern int16_t h_errno;

constexpr uint32_t RES_INIT = 0x1;
constexpr uint32_t RES_USEVC = 0x8;
constexpr uint32_t RES_PRIMARY = 0x10;
constexpr uint32_t RES_IGNTC = 0x20;
constexpr uint32_t RES_RECURSE = 0x40;
constexpr uint32_t RES_DEFNAMES = 0x80;
constexpr uint32_t RES_STAYOPEN = 0x100;
constexpr uint32_t RES_DNSRCH = 0x200;

constexpr int kMaxNameServers = 3;
constexpr int kMaxSearch = 6;
constexpr int kDnsPacketSize = 1024;
constexpr int kUdpAnswerLimit = 512;

struct resolver_state {
    uint16_t retrans = 5;            // seconds for the first UDP answer
    uint16_t retry = 4;              // passes over the servers
    uint32_t options = RES_RECURSE | RES_DEFNAMES | RES_DNSRCH;
    uint16_t nscount = 1;            // 0: no DNS at all
    sockaddr_in nsaddr_list[kMaxNameServers] = {};
    uint16_t id = 0;                 // the last query's
    char defdname[256] = {};         // the default domain, or a search line's words
    char* dnsrch[kMaxSearch + 1] = {};
};
extern resolver_state resolver;

int res_init(void);
int res_mkquery(int opcode, const char* name, int query_class, int type, const uint8_t* data, int data_length,
                const uint8_t* ignored, uint8_t* buffer, int size);
// The answer's length, or -1 with tcperrno (61 no server reached, 60 time-out, or the
// last TCP error).
int res_send(const uint8_t* query, int length, uint8_t* answer, int size);
int res_query(const char* name, int query_class, int type, uint8_t* answer, int size);
int res_search(const char* name, int query_class, int type, uint8_t* answer, int size);
int res_querydomain(const char* name, const char* domain, int query_class, int type, uint8_t* answer, int size);
const char* host_alias(const char* name);
void resolver_close_socket(void);

}  // namespace dosnet
