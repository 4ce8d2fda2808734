// Prints the library's loopback throughput (64 MiB through the POSIX backend) and the
// CPU time that a 2-second pending recv costs. Figures only; not a test.
#include "dos/netlib/Kernel.h"
#include "dos/netlib/Socket.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

dosnet::sockaddr_in loopback(uint16_t port)
{
    dosnet::sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_len = 16;
    a.sin_family = dosnet::AF_INET;
    a.sin_port = dosnet::htons(port);
    a.sin_addr.s_addr = dosnet::inet_addr("127.0.0.1");
    return a;
}

double cpuSeconds()
{
    struct rusage r;
    // RUSAGE_SELF counts the parent alone; the CPU time of the sending child is not in the
    // figures.
    getrusage(RUSAGE_SELF, &r);
    return (double)r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6 + (double)r.ru_stime.tv_sec + r.ru_stime.tv_usec / 1e6;
}

// The child connects and either sends `bytes` at once or waits `delay_ms` and sends one.
int run(long bytes, int delay_ms, double* seconds, double* cpu)
{
    int l = dosnet::socket(2, 1, 0);
    // Port 0 lets the kernel choose a free one. getsockname then writes it into a, which the child
    // inherits and connects to.
    dosnet::sockaddr_in a = loopback(0);
    dosnet::bind(l, reinterpret_cast<dosnet::sockaddr*>(&a), 16);
    // Listening before the fork means the child's connect cannot arrive too early.
    dosnet::listen(l, 1);
    int16_t len = 16;
    dosnet::getsockname(l, reinterpret_cast<dosnet::sockaddr*>(&a), &len);
    pid_t child = fork();
    if (child == 0) {
        // The child drops the driver binding it inherited through fork before it opens a socket of
        // its own.
        dosnet::tcp_unbind_driver();
        int s = dosnet::socket(2, 1, 0);
        if (dosnet::connect(s, reinterpret_cast<dosnet::sockaddr*>(&a), 16) != 0)
            _exit(1);
        if (delay_ms)
            usleep((useconds_t)delay_ms * 1000);
        std::vector<char> block(32767, 'b');
        for (long left = bytes; left > 0;) {
            int n = dosnet::send(s, block.data(), left < (long)block.size() ? (int)left : (int)block.size(), 0);
            if (n <= 0)
                _exit(2);
            // A send may take less than it was offered, so only what was really sent comes off the
            // total.
            left -= n;
        }
        dosnet::sock_close(s);
        // _exit skips the exit handlers and output buffers copied from the parent, which could
        // otherwise print the same text twice.
        _exit(0);
    }
    int s = dosnet::accept(l, nullptr, nullptr);
    std::vector<char> buffer(32767);
    // The clock starts once the connection is accepted. The child waits after connecting, so its
    // delay falls inside the measured time.
    auto start = std::chrono::steady_clock::now();
    double cpuStart = cpuSeconds();
    long got = 0;
    for (;;) {
        int n = dosnet::recv(s, buffer.data(), (int)buffer.size(), 0);
        // Both the child's close and an error end the loop; a total that falls short is caught by
        // the comparison at the end.
        if (n <= 0)
            break;
        got += n;
    }
    *cpu = cpuSeconds() - cpuStart;
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int status = 0;
    waitpid(child, &status, 0);
    dosnet::sock_close(s);
    dosnet::sock_close(l);
    return got == bytes ? 0 : 1;
}

}  // namespace

int main()
{
    if (dosnet::tcp_init() != 0) {
        std::fprintf(stderr, "bench_netlib: no kernel\n");
        return 1;
    }
    double seconds = 0, cpu = 0;
    // 64 shifted left by 20 bits is 67108864 bytes, the 64 MiB that the printed rate divides by
    // the seconds.
    const long bytes = 64L << 20;
    if (run(bytes, 0, &seconds, &cpu) != 0)
        return 1;
    std::printf("loopback: %.1f MiB/s (64 MiB in %.3f s, %.3f s CPU)\n", 64 / seconds, seconds, cpu);
    // A single byte sent after 2000 ms keeps recv waiting for nearly the whole run, so the CPU
    // time shown is the cost of waiting.
    if (run(1, 2000, &seconds, &cpu) != 0)
        return 1;
    std::printf("pending recv: %.3f s CPU while waiting %.3f s\n", cpu, seconds);
    return 0;
}
