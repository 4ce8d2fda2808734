// The transport's seam over POSIX sockets and the system clock (native build).
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

#include "ardp_net.h"

namespace {

// Carries datagrams, name lookups, time and random seeds between the transport and the operating
// system, behind the ArdpNet interface. Socket addresses stay in network byte order on both sides,
// so they are copied field by field without swapping; only the port to bind comes in host order. A
// socket is opened, bound, written to, waited on and then read. The object keeps no state, and
// failures come back as return values.
sockaddr_in to_native(const ardp_sockaddr* a) {
    sockaddr_in s = {};
    s.sin_family = AF_INET;
    s.sin_port = a->sin_port;
    s.sin_addr.s_addr = a->sin_addr;
    return s;
}

struct PosixNet : ArdpNet {
    int open_udp() override { return ::socket(AF_INET, SOCK_DGRAM, 0); }

    int bind_local(int s, uint16_t port) override {
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return ARDP_BIND_OK;
        // errno is read straight after bind, before another call can change it, so a port in use
        // can be told from other failures.
        return errno == EADDRINUSE ? ARDP_BIND_IN_USE : ARDP_BIND_FAILED;
    }

    int send_to(int s, const void* data, int n, const ardp_sockaddr* to) override {
        sockaddr_in a = to_native(to);
        return static_cast<int>(::sendto(s, data, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&a), sizeof a));
    }

    int recv_from(int s, void* buf, int capacity, ardp_sockaddr* from) override {
        sockaddr_in a = {};
        socklen_t len = sizeof a;
        // MSG_TRUNC gives the datagram's real length, so an oversized one is seen as such.
        ssize_t n = ::recvfrom(s, buf, static_cast<size_t>(capacity), MSG_TRUNC, reinterpret_cast<sockaddr*>(&a), &len);
        if (n < 0) return -1;
        std::memset(from, 0, sizeof *from);
        from->sin_family = 2;
        from->sin_port = a.sin_port;
        from->sin_addr = a.sin_addr.s_addr;
        // With a capacity of 1000, a datagram of 1500 bytes gives n = 1500 and so
        // ARDP_RECV_OVERSIZED; the sender's address is filled in either way.
        return n > capacity ? static_cast<int>(ARDP_RECV_OVERSIZED) : static_cast<int>(n);
    }

    int wait_readable(int s, const ardp_timeval* limit) override {
        // An fd_set only has room for descriptors below FD_SETSIZE; FD_SET on a higher one would
        // write outside it.
        if (s < 0 || s >= FD_SETSIZE) return -1;
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        // select may change its timeout, so it gets a copy; without a limit it is passed null and
        // waits indefinitely.
        timeval tv = {limit ? limit->tv_sec : 0, limit ? limit->tv_usec : 0};
        int r = ::select(s + 1, &set, nullptr, nullptr, limit ? &tv : nullptr);
        if (r < 0) return -1;
        if (r == 0) return 0;
        return FD_ISSET(s, &set) ? 1 : -1;
    }

    uint16_t service_port(const char* service, const char* proto) override {
        servent* e = ::getservbyname(service, proto);
        // s_port is already in network byte order, as sin_port needs it; 0 means the service is
        // unknown.
        return e ? static_cast<uint16_t>(e->s_port) : 0;
    }

    bool resolve_host(const char* name, uint32_t* addr) override {
        addrinfo hints = {};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* res = nullptr;
        if (::getaddrinfo(name, nullptr, &hints, &res) != 0 || !res) return false;
        *addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr.s_addr;
        ::freeaddrinfo(res);
        return true;
    }

    uint32_t dotted_address(const char* text) override {
        in_addr a;
        return ::inet_aton(text, &a) ? a.s_addr : static_cast<uint32_t>(ARDP_NO_ADDRESS);
    }

    int32_t calendar_second() override { return static_cast<int32_t>(std::time(nullptr)); }

    uint32_t random_seed() override {
        std::random_device rd;
        return rd();
    }

    // A plain select waits without a hook, so nothing can be inside it to cancel it.
    bool is_blocking() override { return false; }
    void cancel_blocking() override {}
};

}  // namespace

ArdpNet* ardp_system_net() {
    // Built on the first call and shared by its callers, who must not delete it.
    static PosixNet net;
    return &net;
}
