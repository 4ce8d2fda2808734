// Benchmark of the 3270 interpreter (a program that prints figures, not a test):
//
//   bench_Tn3270Interpret [ROUNDS]
//
// Generated full screens of 1,920 and 3,564 positions, each of 300 fields made by Start
// Field Extended with Set Attribute inside and a Repeat to Address, go through
// Tn3270Interpret in 2,048-byte chunks, once with a presentation that does nothing and
// once with the painter. Prints MB/s, ns per byte and the field nodes
// allocated for the first record and per record after it (the free chain gives them back).
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>

#include "telnet/blockmode/Tn3270DataStream.h"
#include "telnet/blockmode/Tn3270Presentation.h"
#include "tests/telnet/support/Tn3270Session.h"

namespace {
using namespace tn3270;

struct NullPresenter : Tn3270Presenter {
    void updateCells(int, int, uint8_t, uint8_t) override {}
    void clearScreen() override {}
    void gridResized() override {}
    void refreshChanged() override {}
    void refreshAndPaint() override {}
    void placeCaret(int) override {}
    void showInsertIndicator(bool) override {}
    void showInhibitIndicator(bool) override {}
    void alarm(bool) override {}
};

void Run(const char* model, int size, bool alternate, int rounds) {
    for (int presentation = 0; presentation < 2; ++presentation) {
        Tn3270Session s(model);
        s.feed(Record(Bytes({0xF1, 0xC3})));
        NullPresenter none;
        Tn3270Presenter* previous = Tn3270SetPresenter(presentation == 0 ? &none : nullptr);
        const std::string screen = ColouredScreen(size, alternate);
        auto record = [&] {
            Tn3270Entry entry(FakeWindow(0), 0);
            for (size_t at = 0; at < screen.size(); at += RECV_NODE_SIZE) {
                const size_t n = std::min<size_t>(RECV_NODE_SIZE, screen.size() - at);
                Tn3270Interpret(reinterpret_cast<const uint8_t*>(screen.data()) + at, static_cast<int>(n));
            }
            Tn3270EndOfRecord();
        };
        long allocations = s.f.memory.allocations;
        record();
        const long first = s.f.memory.allocations - allocations;
        allocations = s.f.memory.allocations;
        const auto started = std::chrono::steady_clock::now();
        for (int r = 0; r < rounds; ++r)
            record();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const double bytes = static_cast<double>(screen.size()) * rounds;
        Tn3270SetPresenter(previous);
        printf("%-13s %4d positions, %s: %7.2f MB/s, %7.1f ns/byte; node allocations: %ld for the first "
               "record, %.2f per record after it (%zu bytes a screen)\n",
               model, size, presentation == 0 ? "no presentation" : "painter        ", bytes / seconds / 1e6,
               seconds / bytes * 1e9, first, static_cast<double>(s.f.memory.allocations - allocations) / rounds,
               screen.size());
    }
}
}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? atoi(argv[1]) : 200;
    Run("ORV-3278-2-E", 1920, false, rounds);
    Run("ORV-3278-5-E", 3564, true, rounds);
    return 0;
}
