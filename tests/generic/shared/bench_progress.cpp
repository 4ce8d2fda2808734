// How much the busy pump costs a byte-wise converter: Progress_Update calls and pump
// passes per second over a byte loop, with the real clock and the platform's pump.
#include <stdio.h>

#include <chrono>

#include "generic/shared/HTProgress.h"

namespace {
long gPasses = 0;
BusyPumpPass gRealPass = nullptr;
void CountingPass() {
    gPasses++;
    gRealPass();
}
}  // namespace

int main() {
    gRealPass = Busy_SetPumpPass(CountingPass);
    const int32_t kTotal = 50 * 1000 * 1000;
    ProgressFrame frame;
    ProgressFrame* base = Progress_Push(&frame, 1, "bench", nullptr);
    Progress_SetRange(0, 100, kTotal);
    auto start = std::chrono::steady_clock::now();
    for (int32_t done = 1; done <= kTotal; done++)
        if (Progress_Update(done)) break;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Progress_Pop(base);
    printf("%d Progress_Update calls in %.3f s: %.1f million calls/s, %ld pump passes (%.1f/s)\n",
           kTotal, seconds, kTotal / seconds / 1e6, gPasses, gPasses / seconds);
    return 0;
}
