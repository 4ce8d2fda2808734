// Benchmark of the text-assist structures (a program that prints figures, not a test):
//
//   bench_TextAssist [ROUNDS]
//
// A 27 x 132 text screen gets a 0x36 writing all 27 rows with attribute and highlight
// escapes and highlight starts, run through TextAssistWsf. Prints microseconds per
// structure, and the size of the largest Save Screen reply (every position with a code
// and a highlight) beside the send buffer's size.
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>

#include "tests/telnet/support/Tn5250Session.h"

namespace {
std::string Sf(int type, const std::string& body) {
    const size_t n = body.size() + 4;
    return std::string{static_cast<char>(n >> 8), static_cast<char>(n), '\xD9', static_cast<char>(type)} + body;
}

// 0x36 over rows 1-27: rows 1, 2 and 27 nonText, the others text rows with their lines.
std::string WriteRows(bool everyPosition) {
    std::string rows;
    for (int row = 1; row <= 27; ++row) {
        std::string data;
        for (int column = 0; column < 132; ++column) {
            if (everyPosition || column % 4 == 0)
                data += std::string("\x10\x01", 2) + static_cast<char>(column % 8 ? 0x80 : 0x84);
            if (everyPosition || column % 12 == 1)
                data += std::string("\x10\x02", 2) + static_cast<char>(column % 2 ? 0x81 : 0x82);
            if (!everyPosition && column % 16 == 15)
                data += '\x1D';
            data += static_cast<char>(column % 7 == 6 ? 0x40 : 0xC1 + column % 9);
        }
        const bool nonText = row < 3 || row == 27;
        const size_t n = 15 + data.size();
        rows += std::string{static_cast<char>(n >> 8), static_cast<char>(n), static_cast<char>(nonText ? 0x20 : 0),
                            0, 0, static_cast<char>(row), 0, 0, 0, 0, static_cast<char>(row), 0, 0, 0, 1} +
                data;
    }
    return Sf(0x36, std::string("\x00\x80\x00\x00\x00\x03\x00\x02", 8) + rows);
}
}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? atoi(argv[1]) : 2000;
    Tn5250Session s;
    s.feed(Tn5250Record(3, std::string("\x04\x20\x00\x04\xF3", 5) + Sf(0x34, std::string("\x00\x00\xC6", 3))));
    const std::string command = std::string("\x04\xF3", 2) + WriteRows(false);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(command.data());
    uint32_t sense = 0;
    double seconds = 0;
    {
        Tn5250Entry entry(FakeWindow(0), 0);
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < rounds && sense == 0; ++r)
            TextAssistWsf(p, p + command.size(), &sense);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (sense != 0) {
        printf("the structure was refused: sense %08X\n", sense);
        return 1;
    }
    printf("27x132 0x36 of %zu bytes: %.1f us per structure\n", command.size() - 2, seconds * 1e6 / rounds);
    s.feed(Tn5250Record(3, std::string("\x04\xF3", 2) + WriteRows(true)));
    s.sent();
    s.feed(Tn5250Record(4, ""));
    const size_t reply = s.sent().size();
    printf("largest Save Screen reply: %zu bytes on the wire, send buffer %d bytes\n", reply, TN5250_RECORD_SIZE);
    return 0;
}
