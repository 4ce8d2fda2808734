// The stand-in's tables between BSD as the kernel speaks it and Linux.
#include "platform/veldar/Translate.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// Pins the translation between the kernel's BSD numbers and the host's Linux ones for error
// numbers, socket options and socket addresses. The first two tests walk tables whose rows pair
// literal BSD numbers with the Linux header constants, and a failing row reports its own number.
// The last test takes one address from the kernel's byte form to a sockaddr_in and back to the
// same bytes. It then tries inputs that must be refused, where the result is again a BSD error
// number.
TEST(Translate, LinuxErrnoToBsd)
{
    // 66 is both the answer for ENOTEMPTY and the fallback: ENOSYS, EPROTO, the negative -1 and
    // the out-of-range 4000 all end there. EAGAIN and EDEADLK are 11 and 35 on Linux but 35 and 11
    // here, so passing numbers through unchanged would swap them.
    struct Row { int linux_errno, bsd; } rows[] = {
        {0, 0}, {EPERM, 1}, {EINTR, 4}, {EBADF, 9}, {EACCES, 13}, {EFAULT, 14}, {EINVAL, 22}, {EMFILE, 24},
        {EPIPE, 32}, {ERANGE, 34}, {EAGAIN, 35}, {EDEADLK, 11}, {EINPROGRESS, 36}, {EALREADY, 37},
        {ENOTSOCK, 38}, {EDESTADDRREQ, 39}, {EMSGSIZE, 40}, {EPROTOTYPE, 41}, {ENOPROTOOPT, 42},
        {EPROTONOSUPPORT, 43}, {ESOCKTNOSUPPORT, 44}, {EOPNOTSUPP, 45}, {EPFNOSUPPORT, 46},
        {EAFNOSUPPORT, 47}, {EADDRINUSE, 48}, {EADDRNOTAVAIL, 49}, {ENETDOWN, 50}, {ENETUNREACH, 51},
        {ENETRESET, 52}, {ECONNABORTED, 53}, {ECONNRESET, 54}, {ENOBUFS, 55}, {EISCONN, 56}, {ENOTCONN, 57},
        {ESHUTDOWN, 58}, {ETOOMANYREFS, 59}, {ETIMEDOUT, 60}, {ECONNREFUSED, 61}, {ELOOP, 62},
        {ENAMETOOLONG, 63}, {EHOSTDOWN, 64}, {EHOSTUNREACH, 65}, {ENOSYS, 66}, {ENOTEMPTY, 66}, {EPROTO, 66},
        {-1, 66}, {4000, 66},
    };
    for (const Row& r : rows)
        EXPECT_EQ(veldar::errno_to_bsd(r.linux_errno), r.bsd) << "errno " << r.linux_errno;
}

TEST(Translate, LevelsAndOptions)
{
    // Levels 0 and 6 keep their number while the option may change: the kernel's IP option 4 is
    // IP_TTL, whereas 4 on Linux means IP_OPTIONS.
    struct Row { int bsdLevel, bsdOption; bool known; int level, option; } rows[] = {
        {0xFFFF, 0x0001, true, SOL_SOCKET, SO_DEBUG},
        {0xFFFF, 0x0004, true, SOL_SOCKET, SO_REUSEADDR},
        {0xFFFF, 0x0010, true, SOL_SOCKET, SO_DONTROUTE},
        {0xFFFF, 0x0080, true, SOL_SOCKET, SO_LINGER},
        {0xFFFF, 0x0100, true, SOL_SOCKET, SO_OOBINLINE},
        {0xFFFF, 0x1002, true, SOL_SOCKET, SO_RCVBUF},
        {0xFFFF, 0x1007, true, SOL_SOCKET, SO_ERROR},
        {0xFFFF, 0x1008, true, SOL_SOCKET, SO_TYPE},
        {0, 1, true, IPPROTO_IP, IP_OPTIONS},
        {0, 4, true, IPPROTO_IP, IP_TTL},
        {6, 1, true, IPPROTO_TCP, TCP_NODELAY},
        {1, 1, false, 0, 0},            // Linux's SOL_SOCKET is not the kernel's
        {0xFFFF, 0x9999, false, 0, 0},
    };
    for (const Row& r : rows) {
        // Neither output is expected to be -1 in any row, so one left unwritten fails the
        // comparison.
        int level = -1, option = -1;
        ASSERT_EQ(veldar::option_to_linux(r.bsdLevel, r.bsdOption, &level, &option), r.known) << r.bsdOption;
        // For an unknown pair only the false result is checked; what the outputs then hold is left
        // open.
        if (r.known) {
            EXPECT_EQ(level, r.level) << r.bsdOption;
            EXPECT_EQ(option, r.option) << r.bsdOption;
        }
    }
}

TEST(Translate, SocketAddressesCarryTheirLengthByte)
{
    // Length, family, then port and address in network order: 0x08, 0x35 is 8 * 256 + 53 = 2101.
    // The eight bytes not listed are zero.
    const uint8_t dos[16] = {16, 2, 0x08, 0x35, 127, 0, 0, 1};
    struct sockaddr_in sin;
    unsigned len = 0;
    ASSERT_EQ(veldar::sockaddr_from_dos(dos, 16, &sin, &len), 0);
    EXPECT_EQ(len, sizeof sin);
    EXPECT_EQ(sin.sin_family, AF_INET);
    EXPECT_EQ(ntohs(sin.sin_port), 2101);
    EXPECT_EQ(ntohl(sin.sin_addr.s_addr), 0x7F000001u);

    uint8_t back[16];
    // The 0xAA fill makes the comparison prove that all 16 bytes are written, the trailing zeros
    // included.
    std::memset(back, 0xAA, sizeof back);
    veldar::sockaddr_to_dos(&sin, len, back, sizeof back);
    EXPECT_EQ(std::memcmp(back, dos, 16), 0);
    uint8_t small[4];
    veldar::sockaddr_to_dos(&sin, len, small, sizeof small);   // only what fits
    EXPECT_EQ(std::memcmp(small, dos, 4), 0);

    const uint8_t unspec[16] = {16, 0};
    ASSERT_EQ(veldar::sockaddr_from_dos(unspec, 16, &sin, &len), 0);
    EXPECT_EQ(sin.sin_family, AF_UNSPEC) << "family 0 dissolves a datagram association";
    // Family 3 is refused with 47, the number EAFNOSUPPORT has in the first table. A length of 4
    // and a null address both give 14, that of EFAULT.
    const uint8_t other[16] = {16, 3};
    EXPECT_EQ(veldar::sockaddr_from_dos(other, 16, &sin, &len), 47);
    EXPECT_EQ(veldar::sockaddr_from_dos(dos, 4, &sin, &len), 14);
    EXPECT_EQ(veldar::sockaddr_from_dos(nullptr, 16, &sin, &len), 14);
}

}  // namespace
