// Benchmark of the VT receive parser: the recorded VT220 stream replayed in 2048-byte
// nodes straight into the emulator and through the telnet parser into it, over a shell
// that paints nothing. Prints MB/s and ns per byte; it is no test.
//   bench_VtReceive STREAM.gz [ROUNDS]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <string>

#include "telnet/engine/TelnetParse.h"
#include "tests/telnet/support/VtSession.h"

namespace {
struct NullShell : TerminalWindow, ProgramShell, SystemServices {};

void Report(const char* what, size_t bytes, double seconds) {
    printf("%-28s %8.2f MB/s %8.1f ns/byte\n", what, bytes / seconds / 1e6, seconds * 1e9 / bytes);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s STREAM.gz [ROUNDS]\n", argv[0]);
        return 2;
    }
    const std::string stream = ReadGzipFile(argv[1]);
    const int rounds = argc > 2 ? atoi(argv[2]) : 3;
    if (stream.empty()) {
        fprintf(stderr, "no stream in %s\n", argv[1]);
        return 2;
    }
    printf("%zu bytes, %d rounds\n", stream.size(), rounds);
    for (int path = 0; path < 2; ++path) {
        double seconds = 0;
        for (int round = 0; round < rounds; ++round) {
            VtSession s;
            NullShell shell;
            Engine_Install({&s.f.sockets, &s.f.memory, &shell, &shell, &shell});
            SessionRecord& r = s.record();
            const auto start = std::chrono::steady_clock::now();
            for (size_t at = 0; at < stream.size(); at += 2048) {
                size_t n = stream.size() - at < 2048 ? stream.size() - at : 2048;
                const uint8_t* node = reinterpret_cast<const uint8_t*>(stream.data() + at);
                if (path == 0) {
                    memcpy(r.ReceiveBuffer, node, n);
                    r.ReceiveCount = static_cast<int16_t>(n);
                    EmulatorReceive(FakeWindow(0), 0);
                    r.ReceiveCount = 0;
                } else {
                    r.ChunkLength = static_cast<int16_t>(n);
                    TelnetParse(FakeWindow(0), 0, node);
                }
                s.f.sockets.sent.clear();
            }
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            Engine_Install({&s.f.sockets, &s.f.memory, &s.f.shell, &s.f.shell, &s.f.shell});
        }
        Report(path == 0 ? "VtReceive, null painter" : "TelnetParse into VtReceive", stream.size() * rounds, seconds);
    }
    return 0;
}
