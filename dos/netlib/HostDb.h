// Host, service and protocol look-ups: hosts by DNS first and then the hosts file,
// services and protocols from their files. Every result lives in one static entry per
// family that the next call of that family overwrites.
#pragma once
#include <cstdint>
#include <string>

namespace dosnet {

struct hostent {
    char* h_name;
    char** h_aliases;     // null-terminated, at most 34
    int16_t h_addrtype;   // 2, or 0 for a DNS answer of another class
    int16_t h_length;     // 4
    char** h_addr_list;   // null-terminated
};

struct servent {
    char* s_name;
    char** s_aliases;
    int16_t s_port;       // network order
    char* s_proto;
};

struct protoent {
    char* p_name;
    char** p_aliases;
    int16_t p_proto;
};

// A name from the network (a host's, a file's) for the screen: every control character
// (below 32, and 127) as "?", so that it cannot move the cursor or send escape sequences.
std::string printable_name(const std::string& name);

hostent* gethostbyname(const char* name);
hostent* gethostbyaddr(const void* address, int length, int type);
// Fills the host entry from a DNS answer; null with h_errno on failure.
hostent* dns_parse_answer(const uint8_t* answer, int length, int reverse);
void sethostent(int stay_open);
void endhostent(void);
hostent* gethostent(void);
hostent* hosts_next_entry(void);
hostent* hosts_find_name(const char* name);
hostent* hosts_find_addr(const void* address, int length, int type);

servent* getservbyname(const char* name, const char* protocol);
void setservent(int stay_open);
void endservent(void);
servent* getservent(void);

protoent* getprotobyname(const char* name);
void setprotoent(int stay_open);
void endprotoent(void);
protoent* getprotoent(void);

}  // namespace dosnet
