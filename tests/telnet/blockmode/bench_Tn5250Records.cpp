// Benchmark of the 5250 record assembly and Write To Display (a program that prints
// figures, not a test):
//
//   bench_Tn5250Records [ROUNDS]
//
// Full Write To Display records (24 x 80 with 200 fields, 27 x 132 with 500 fields, each
// field filled with text) go through Tn5250AssembleRecords in 2,048-byte chunks, painted
// into the session's cells. Prints MB/s and ns per byte, and the size of the
// largest Save Screen reply built from the screens.
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>

#include "tests/telnet/support/Tn5250Session.h"

namespace {
std::string Screen(bool alternate, int fields) {
    const int columns = alternate ? 132 : 80, cells = alternate ? 3564 : 1920, step = cells / fields;
    std::string data = alternate ? std::string("\x04\x20\x00", 3) : std::string("\x04\x40", 2);
    data += std::string("\x04\x11\x00\x08\x01\x03\x00\x00\x00", 9);
    for (int i = 0; i < fields; ++i) {
        const int at = i * step, length = step - 2;
        data += {'\x11', static_cast<char>(at / columns + 1), static_cast<char>(at % columns + 1), '\x1D',
                 static_cast<char>(i % 3 ? 0x40 : 0x48), '\x00', '\x20', static_cast<char>(length >> 8),
                 static_cast<char>(length)};
        for (int n = 0; n < length; ++n)
            data += static_cast<char>(0xC1 + (i + n) % 9);
    }
    return Tn5250Record(3, data);
}
}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? atoi(argv[1]) : 200;
    Tn5250Session s;
    size_t largestReply = 0;
    for (bool alternate : {false, true}) {
        const std::string record = Screen(alternate, alternate ? 500 : 200);
        size_t bytes = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < rounds; ++r) {
            for (size_t at = 0; at < record.size(); at += 2048)
                s.feed(record.substr(at, 2048), false);
            s.feed("", true);
            bytes += record.size();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        s.sent();
        s.feed(Tn5250Record(4, ""));
        largestReply = std::max(largestReply, s.sent().size());
        printf("%s: %zu-byte records, %.1f MB/s, %.1f ns per byte\n", alternate ? "27x132, 500 fields" : "24x80, 200 fields",
               record.size(), bytes / seconds / 1e6, seconds * 1e9 / bytes);
    }
    printf("largest Save Screen reply: %zu bytes on the wire\n", largestReply);
    return 0;
}
