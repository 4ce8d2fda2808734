// Prints how fast the menu parser takes a 10,000-item menu in pieces of 1, 64, 1460 and
// 4096 bytes: items per second and MB per second.
#include <chrono>
#include <cstdio>
#include <string>

#include "gopher/MenuParser.h"

namespace {

// Builds one menu text in memory, then times the parser over it once per piece size and prints the
// rates. Every round starts a new parser, feeds it the text in order and ends with Finish, so no
// parser state passes from one round to the next. The sink only counts items, which keeps its own
// share of the measured time small.
struct CountingSink : GopherMenuSink {
    long items = 0;
    void AddMenuItem(char, const CString&, const CString&, const CString&, unsigned short) override { items++; }
};

}  // namespace

int main()
{
    std::string menu;
    for (int i = 0; i < 10000; i++)
        menu += (i % 3 ? "0" : "1") + std::string("Item number ") + std::to_string(i) + "\t/pub/dir/file" +
                std::to_string(i) + ".txt\tgopher.example.org\t70\r\n";
    menu += ".\r\n";
    for (size_t piece : {size_t(1), size_t(64), size_t(1460), size_t(4096)}) {
        // One-byte pieces need one Feed call per byte, hence fewer rounds. The rates stay
        // comparable, as items and bytes both grow with the rounds.
        const int rounds = piece == 1 ? 3 : 20;
        CountingSink sink;
        auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < rounds; r++) {
            GopherMenuParser parser;
            for (size_t at = 0; at < menu.size(); at += piece)
                parser.Feed(menu.data() + at, static_cast<int>(menu.size() - at < piece ? menu.size() - at : piece), sink);
            parser.Finish();
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("pieces of %4zu bytes: %10.0f items/s %8.2f MB/s\n", piece, sink.items / seconds,
                    static_cast<double>(menu.size()) * rounds / seconds / 1e6);
    }
    return 0;
}
