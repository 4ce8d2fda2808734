// Benchmark of the text-assist structures (a program that prints figures, not a test):
//
//   bench_TextAssist [ROUNDS]
//
// A 27 x 132 text screen gets a 0x36 writing all 27 rows with attribute and highlight
// escapes and highlight starts, run through TextAssistWsf. Prints microseconds per
// structure, and the size of the largest Save Screen reply (every position with a code
// and a highlight) beside the send buffer's size. Then 2,000 characters are typed into the
// screen's text rows (margins 2 and 130, tab stops aligned left, right and on "."): words
// that wrap at the right margin, a tab before each amount and a carrier return after it.
// Prints microseconds per key and how often a key redrew the message and scale rows.
#include <stdio.h>
#include <stdlib.h>

#include <string.h>

#include <chrono>
#include <string>
#include <vector>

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
// The typing screen: rows 3-26 empty text rows of a line each under one descriptor, names
// for the tab and carrier return codes, the keyboard unlocked.
std::string TypingScreen() {
    const std::string descriptors =
        Sf(0x35, std::string("\x00\x00\x00\x00\x0D\x00\x01\x02\x01\x28\x03\x3C\x04\x5A\x06\x82\x02", 17));
    std::string rows;
    for (int row = 3; row <= 26; ++row)
        rows += std::string{0, 15, 0, 2, 0, static_cast<char>(row), 0, 0, 0, 0, static_cast<char>(row - 2), 0, 0, 0, 1};
    const std::string names = Sf(0x30, std::string("\x01\x05\x05\xE3\xC1\xC2\x04\x03\xC3\xD9", 10));
    return std::string("\x04\x20\x00\x04\xF3", 5) + Sf(0x34, std::string("\x00\x00\xC6", 3)) + names + descriptors +
           Sf(0x36, std::string("\x00\x80\x00\x08\x00\x03\x00\x02", 8) + rows);
}

// The key entries: words, and every sixth word a tab, an amount and a carrier return.
std::vector<std::string> TypingKeys(int characters) {
    static const char* const words[] = {"text", "assist", "wraps", "words", "at", "the", "margin", "and", "aligns",
                                        "tabs"};
    std::vector<std::string> keys;
    for (int typed = 0, n = 0; typed < characters; ++n) {
        std::string word = n % 6 == 5 ? "12.50" : std::string(words[n % 10]) + " ";
        if (n % 6 == 5)
            keys.push_back(std::string(1, static_cast<char>(BK_TAB)));
        for (char c : word)
            if (typed++ < characters)
                keys.push_back(std::string{static_cast<char>(BK_DATA), c});
        if (n % 6 == 5)
            keys.push_back(std::string(1, static_cast<char>(76)));   // [Textcarrierreturn]
    }
    return keys;
}

void TypeIntoText() {
    Tn5250Session s;
    s.feed(Tn5250Record(3, TypingScreen()));
    if (!Tn5250SenseOf(s.sent()).empty()) {
        printf("the typing screen was refused\n");
        return;
    }
    const std::vector<std::string> keys = TypingKeys(2000);
    int messageRedraws = 0, scaleRedraws = 0, errors = 0, pages = 1;
    double seconds = 0;
    std::vector<uint8_t> message(132), scale(132);
    for (const std::string& key : keys) {
        bool full = false;
        {
            Tn5250Entry entry(FakeWindow(0), 0);
            Tn5250Block& b = *entry.Block();
            memcpy(message.data(), b.EbcdicPlane, 132);
            memcpy(scale.data(), b.EbcdicPlane + 132, 132);
            const auto start = std::chrono::steady_clock::now();
            Tn5250DispatchKey(reinterpret_cast<const uint8_t*>(key.data()), static_cast<int>(key.size()));
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            messageRedraws += memcmp(message.data(), b.EbcdicPlane, 132) != 0;
            scaleRedraws += memcmp(scale.data(), b.EbcdicPlane + 132, 132) != 0;
            if (b.KeyboardLocked) {
                // No row left to open: the page is full, and the host gives a fresh one.
                full = memcmp(b.DisplayPlane + 26 * 132, " 0076 ", 6) == 0;
                errors += !full;
                const uint8_t reset = BK_RESET;
                Tn5250DispatchKey(&reset, 1);
            }
        }
        if (full) {
            ++pages;
            s.feed(Tn5250Record(3, TypingScreen()));
            s.sent();
        }
    }
    const double n = static_cast<double>(keys.size());
    printf("2000 characters typed in %zu keys into 27x132 text rows: %.2f us per key\n", keys.size(),
           seconds * 1e6 / n);
    printf("status rows redrawn per key: message row %.3f, scale row %.3f; %d pages filled, %d keys refused\n",
           messageRedraws / n, scaleRedraws / n, pages, errors);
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
    TypeIntoText();
    return 0;
}
