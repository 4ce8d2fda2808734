// Benchmark of the 5250 keyboard (a program that prints figures, not a test):
//
//   bench_Tn5250Keys [KEYS]
//
// Types KEYS characters (10,000 by default) through Tn5250Key into a screen of 24 input
// fields of 78 positions, one a row; a full field passes the cursor to the next. The
// socket is a fake that keeps nothing. Prints microseconds per key and the window
// invalidations per key.
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>

#include "tests/telnet/support/Tn5250Session.h"

int main(int argc, char** argv) {
    const int keys = argc > 1 ? atoi(argv[1]) : 10000;
    Tn5250Session s;
    std::string screen = Tn5250Bytes({0x04, 0x40, 0x04, 0x11, 0x00, 0x08});
    for (int row = 1; row <= 24; ++row)
        screen += Tn5250Bytes({0x11, row, 1, 0x1D, 0x40, 0x00, 0x20, 0x00, 78});
    s.feed(Tn5250Record(3, screen + Tn5250Bytes({0x04, 0x52, 0x00, 0x00})));
    s.record().CellWidth = 8;
    s.record().CellHeight = 12;
    s.f.shell.screen.clear();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < keys; ++i) {
        // 25 letters over 24 x 78 positions: each pass types other letters than the last.
        Tn5250Key(FakeWindow(0), 0, 'a' + i % 25, 1, 30, 0, 0);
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
