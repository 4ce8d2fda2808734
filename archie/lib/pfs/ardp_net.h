// The socket and clock seam under ARDP: the calls the transport makes of the system, so the
// same engine runs over POSIX sockets, over WinSock's blocking layer, or over a scripted fake.
#ifndef ARDP_NET_H
#define ARDP_NET_H

#include <cstdint>

#include "ardp.h"

enum {
    ARDP_BIND_OK = 0,
    ARDP_BIND_IN_USE = 1,      // try the next port
    ARDP_BIND_FAILED = -1,     // give up; the system picks a port at the first send
    ARDP_RECV_OVERSIZED = -2,  // a datagram too long for the buffer; it is gone
    ARDP_NO_ADDRESS = 0xffffffffu,
};

struct ArdpNet {
    virtual int open_udp() = 0;                                   // handle, or -1
    virtual int bind_local(int s, uint16_t port) = 0;             // port in host order; ARDP_BIND_*
    virtual int send_to(int s, const void* data, int n, const ardp_sockaddr* to) = 0;  // sent, or -1
    virtual int recv_from(int s, void* buf, int capacity, ardp_sockaddr* from) = 0;     // n, -1 or oversized
    virtual int wait_readable(int s, const ardp_timeval* limit) = 0;  // 1 readable, 0 time out, -1 failed
    virtual uint16_t service_port(const char* service, const char* proto) = 0;  // network order, 0 unknown
    virtual bool resolve_host(const char* name, uint32_t* addr) = 0;             // network order
    virtual uint32_t dotted_address(const char* text) = 0;       // network order, ARDP_NO_ADDRESS if not one
    virtual int32_t calendar_second() = 0;
    virtual uint32_t random_seed() = 0;
    virtual bool is_blocking() = 0;       // true while a wait_readable is waiting (inside the hook)
    virtual void cancel_blocking() = 0;   // ends that wait at once (it gives -1); nothing when none waits
    virtual ~ArdpNet() = default;
};

// The seam in use; the system's own (POSIX, or WinSock through the blocking layer) by default.
ArdpNet* ardp_net();
// Installs a seam; null puts the system's back.
void ardp_set_net(ArdpNet* net);
ArdpNet* ardp_system_net();

#endif
