// Benchmark of the 3270 keyboard (a program that prints figures, not a test):
//
//   bench_Tn3270Keys [KEYS]
//
// Types KEYS characters (10,000 by default) through Tn3270Key into a screen of 24 input
// fields of one row each, the socket a fake that keeps nothing; prints microseconds per
// key and the window invalidations per key.
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>

#include "tests/telnet/support/Tn3270Session.h"

int main(int argc, char** argv) {
    using namespace tn3270;
    const int keys = argc > 1 ? atoi(argv[1]) : 10000;
    Tn3270Session s("ORV-3278-2-E");
    std::string screen = Bytes({0xF5, 0xC3});
    for (int row = 0; row < 24; ++row)
        screen += Sba(row * 80) + Sf(0x40);
    s.feed(Record(screen + Sba(1) + "\x13"));
    s.record().CellWidth = 8;
    s.record().CellHeight = 12;
    s.f.shell.screen.clear();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < keys; ++i) {
        Tn3270Key(FakeWindow(0), 0, 'a' + i % 26, 1, 30, 0, 0);
        s.f.sockets.sent.clear();
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    int invalidations = 0;
    for (const std::string& call : s.f.shell.screen)
        invalidations += call.rfind("invalidate", 0) == 0;
    printf("keys %d  us/key %.2f  invalidations/key %.2f  alarms %d\n", keys, us / keys,
           static_cast<double>(invalidations) / keys, s.f.shell.beeps);
    return 0;
}
