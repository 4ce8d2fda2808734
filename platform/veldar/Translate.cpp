// Translation tables between BSD as the kernel speaks it and Linux.
#include "Translate.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace veldar {

// Converts error numbers, socket option pairs and IPv4 addresses between BSD and Linux values,
// keeping no state between calls. Errors and options go through fixed tables. Addresses are
// rebuilt field by field, because the BSD record opens with a length byte and a one-byte family
// where Linux has a two-byte family. Port and address bytes are in network order on both sides, so
// they move unswapped.
int errno_to_bsd(int e)
{
    if (e == 0)
        return 0;
    // The two codes that trade places must be caught before the range test at the end: Linux
    // EAGAIN is 11 and would pass through as BSD's EDEADLK, while Linux EDEADLK is 35 and would
    // end as 66.
    switch (e) {
    case EAGAIN: return 35;
    case EDEADLK: return 11;
    case EINPROGRESS: return 36;
    case EALREADY: return 37;
    case ENOTSOCK: return 38;
    case EDESTADDRREQ: return 39;
    case EMSGSIZE: return 40;
    case EPROTOTYPE: return 41;
    case ENOPROTOOPT: return 42;
    case EPROTONOSUPPORT: return 43;
    case ESOCKTNOSUPPORT: return 44;
    case EOPNOTSUPP: return 45;
    case EPFNOSUPPORT: return 46;
    case EAFNOSUPPORT: return 47;
    case EADDRINUSE: return 48;
    case EADDRNOTAVAIL: return 49;
    case ENETDOWN: return 50;
    case ENETUNREACH: return 51;
    case ENETRESET: return 52;
    case ECONNABORTED: return 53;
    case ECONNRESET: return 54;
    case ENOBUFS: return 55;
    case EISCONN: return 56;
    case ENOTCONN: return 57;
    case ESHUTDOWN: return 58;
    case ETOOMANYREFS: return 59;
    case ETIMEDOUT: return 60;
    case ECONNREFUSED: return 61;
    case ELOOP: return 62;
    case ENAMETOOLONG: return 63;
    case EHOSTDOWN: return 64;
    case EHOSTUNREACH: return 65;
    default: break;
    }
    // EPIPE (32) passes unchanged; ENOSYS (38 on Linux) and negative values become 66.
    return e >= 1 && e <= 34 ? e : 66;
}

bool option_to_linux(int bsd_level, int bsd_option, int* level, int* option)
{
    struct Row { int bsdLevel, bsdOption, level, option; };
    static const Row rows[] = {
        {0xFFFF, 0x0001, SOL_SOCKET, SO_DEBUG},
        {0xFFFF, 0x0002, SOL_SOCKET, SO_ACCEPTCONN},
        {0xFFFF, 0x0004, SOL_SOCKET, SO_REUSEADDR},
        {0xFFFF, 0x0008, SOL_SOCKET, SO_KEEPALIVE},
        {0xFFFF, 0x0010, SOL_SOCKET, SO_DONTROUTE},
        {0xFFFF, 0x0020, SOL_SOCKET, SO_BROADCAST},
        {0xFFFF, 0x0080, SOL_SOCKET, SO_LINGER},
        {0xFFFF, 0x0100, SOL_SOCKET, SO_OOBINLINE},
        {0xFFFF, 0x1001, SOL_SOCKET, SO_SNDBUF},
        {0xFFFF, 0x1002, SOL_SOCKET, SO_RCVBUF},
        {0xFFFF, 0x1003, SOL_SOCKET, SO_SNDLOWAT},
        {0xFFFF, 0x1004, SOL_SOCKET, SO_RCVLOWAT},
        {0xFFFF, 0x1007, SOL_SOCKET, SO_ERROR},
        {0xFFFF, 0x1008, SOL_SOCKET, SO_TYPE},
        {0, 1, IPPROTO_IP, IP_OPTIONS},
        {0, 2, IPPROTO_IP, IP_HDRINCL},
        {0, 3, IPPROTO_IP, IP_TOS},
        {0, 4, IPPROTO_IP, IP_TTL},
        {6, 1, IPPROTO_TCP, TCP_NODELAY},
    };
    // Level and option must both match, since option 4 is SO_REUSEADDR at level 0xFFFF but IP_TTL
    // at level 0. The outputs are written only on a match.
    for (const Row& r : rows) {
        if (r.bsdLevel == bsd_level && r.bsdOption == bsd_option) {
            *level = r.level;
            *option = r.option;
            return true;
        }
    }
    return false;
}

int sockaddr_from_dos(const uint8_t* dos, size_t length, void* out, unsigned* out_length)
{
    // Eight bytes reach the end of the address; the padding after it is not read. The results here
    // are already BSD numbers, so they must not go through errno_to_bsd, which would turn 47 into
    // 66.
    if (!dos || length < 8)
        return 14;
    struct sockaddr_in sin;
    std::memset(&sin, 0, sizeof sin);
    if (dos[1] == 0)
        sin.sin_family = AF_UNSPEC;   // dissolves a datagram socket's association
    else if (dos[1] == 2)
        sin.sin_family = AF_INET;
    else
        return 47;
    std::memcpy(&sin.sin_port, dos + 2, 2);
    std::memcpy(&sin.sin_addr, dos + 4, 4);
    std::memcpy(out, &sin, sizeof sin);
    *out_length = sizeof sin;
    return 0;
}

void sockaddr_to_dos(const void* linux_address, unsigned linux_length, uint8_t* dos, size_t room)
{
    // The full record is built locally so that a small room receives a prefix of it: 8 bytes hold
    // length, family, port and address. The length byte stays 16 even then.
    uint8_t bytes[16];
    std::memset(bytes, 0, sizeof bytes);
    bytes[0] = 16;
    struct sockaddr_in sin;
    std::memset(&sin, 0, sizeof sin);
    // A null or short Linux address leaves the fields it does not cover at zero.
    if (linux_address)
        std::memcpy(&sin, linux_address, linux_length < sizeof sin ? linux_length : sizeof sin);
    bytes[1] = sin.sin_family == AF_INET ? 2 : (uint8_t)sin.sin_family;
    std::memcpy(bytes + 2, &sin.sin_port, 2);
    std::memcpy(bytes + 4, &sin.sin_addr, 4);
    std::memcpy(dos, bytes, room < sizeof bytes ? room : sizeof bytes);
}

}  // namespace veldar
