// The transport's seam over WinSock, through the 1.1 blocking layer (Windows build): a wait
// on the socket runs the blocking hook and ends early with WSACancelBlockingCall.
#include <winsock11.h>

#include <cstring>
#include <ctime>
#include <random>

#include "ardp_net.h"

namespace {

sockaddr_in to_native(const ardp_sockaddr* a) {
    sockaddr_in s = {};
    s.sin_family = AF_INET;
    s.sin_port = a->sin_port;
    s.sin_addr.s_addr = a->sin_addr;
    return s;
}

struct WinSockNet : ArdpNet {
    bool started = false;

    void start() {
        if (started) return;
        WSADATA data;
        started = ws11::WSAStartup(0x0101, &data) == 0;
    }

    int open_udp() override {
        start();
        SOCKET s = ws11::socket(AF_INET, SOCK_DGRAM, 0);
        return s == INVALID_SOCKET ? -1 : static_cast<int>(s);
    }

    int bind_local(int s, uint16_t port) override {
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = ws11::htons(port);
        a.sin_addr.s_addr = INADDR_ANY;
        if (ws11::bind(static_cast<SOCKET>(s), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return ARDP_BIND_OK;
        return ws11::WSAGetLastError() == WSAEADDRINUSE ? ARDP_BIND_IN_USE : ARDP_BIND_FAILED;
    }

    int send_to(int s, const void* data, int n, const ardp_sockaddr* to) override {
        sockaddr_in a = to_native(to);
        return ws11::sendto(static_cast<SOCKET>(s), static_cast<const char*>(data), n, 0,
                            reinterpret_cast<sockaddr*>(&a), sizeof a);
    }

    int recv_from(int s, void* buf, int capacity, ardp_sockaddr* from) override {
        sockaddr_in a = {};
        int len = sizeof a;
        int n = ws11::recvfrom(static_cast<SOCKET>(s), static_cast<char*>(buf), capacity, 0,
                               reinterpret_cast<sockaddr*>(&a), &len);
        // WinSock refuses a datagram longer than the buffer; it is gone, as natively.
        if (n == SOCKET_ERROR) return ws11::WSAGetLastError() == WSAEMSGSIZE ? ARDP_RECV_OVERSIZED : -1;
        std::memset(from, 0, sizeof *from);
        from->sin_family = 2;
        from->sin_port = a.sin_port;
        from->sin_addr = a.sin_addr.s_addr;
        return n;
    }

    int wait_readable(int s, const ardp_timeval* limit) override {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(static_cast<SOCKET>(s), &set);
        timeval tv = {limit ? static_cast<long>(limit->tv_sec) : 0, limit ? static_cast<long>(limit->tv_usec) : 0};
        int r = ws11::select(0, &set, nullptr, nullptr, limit ? &tv : nullptr);
        if (r == SOCKET_ERROR) return -1;
        if (r == 0) return 0;
        return FD_ISSET(static_cast<SOCKET>(s), &set) ? 1 : -1;
    }

    uint16_t service_port(const char* service, const char* proto) override {
        start();
        servent* e = ws11::getservbyname(service, proto);
        return e ? static_cast<uint16_t>(e->s_port) : 0;
    }

    bool resolve_host(const char* name, uint32_t* addr) override {
        start();
        hostent* h = ws11::gethostbyname(name);
        if (!h || h->h_addrtype != AF_INET || h->h_length != 4 || !h->h_addr_list[0]) return false;
        std::memcpy(addr, h->h_addr_list[0], 4);
        return true;
    }

    uint32_t dotted_address(const char* text) override {
        unsigned long a = ws11::inet_addr(text);
        return a == INADDR_NONE ? static_cast<uint32_t>(ARDP_NO_ADDRESS) : static_cast<uint32_t>(a);
    }

    int32_t calendar_second() override { return static_cast<int32_t>(std::time(nullptr)); }

    uint32_t random_seed() override {
        std::random_device rd;
        return rd();
    }

    bool is_blocking() override { return ws11::WSAIsBlocking() != FALSE; }
    void cancel_blocking() override {
        if (ws11::WSAIsBlocking()) ws11::WSACancelBlockingCall();
    }
};

}  // namespace

ArdpNet* ardp_system_net() {
    static WinSockNet net;
    return &net;
}
