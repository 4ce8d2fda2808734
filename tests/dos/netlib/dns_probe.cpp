// Looks names up as the DOS programs do and prints what came back, for the resolver's
// command-line cases and its benchmark.
//   dns_probe NAME...            one line per name: "NAME: OFFICIAL [aliases] ADDRESS..."
//   dns_probe -x ADDRESS...      reverse lookups
//   dns_probe --repeat N NAME    N lookups of NAME, then the lookups per second
#include "dos/netlib/HostDb.h"
#include "dos/netlib/Kernel.h"
#include "dos/netlib/Resolver.h"
#include "dos/netlib/Socket.h"

#include "platform/dos/DosClock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void show(const char* asked, dosnet::hostent* e)
{
    if (!e) {
        std::printf("%s: not found (h_errno %d)\n", asked, dosnet::h_errno);
        return;
    }
    std::printf("%s: %s", asked, e->h_name);
    for (char** a = e->h_aliases; a && *a; ++a)
        std::printf(" alias=%s", *a);
    for (char** a = e->h_addr_list; a && *a; ++a) {
        dosnet::in_addr address;
        std::memcpy(&address.s_addr, *a, 4);
        std::printf(" %s", dosnet::inet_ntoa(address));
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (dosnet::tcp_init() != 0) {
        std::fprintf(stderr, "dns_probe: no kernel\n");
        return 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "--repeat") == 0) {
        long n = std::atol(argv[2]);
        uint64_t start = dos::clock_ms();
        long found = 0;
        for (long i = 0; i < n; ++i)
            found += dosnet::gethostbyname(argv[3]) != nullptr;
        double seconds = (double)(dos::clock_ms() - start) / 1000.0;
        std::printf("%ld lookups of %s (%ld found) in %.2f s: %.0f lookups per second\n", n, argv[3], found, seconds,
                    seconds > 0 ? (double)n / seconds : 0.0);
        return found == n ? 0 : 1;
    }
    bool reverse = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-x") == 0) {
            reverse = true;
            continue;
        }
        if (reverse) {
            uint32_t a = dosnet::inet_addr(argv[i]);
            show(argv[i], dosnet::gethostbyaddr(&a, 4, dosnet::AF_INET));
        } else {
            show(argv[i], dosnet::gethostbyname(argv[i]));
        }
    }
    return 0;
}
