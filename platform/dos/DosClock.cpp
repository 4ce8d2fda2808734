// The DOS stand-in's clocks, built on the replaceable millisecond tick source.
#include "DosClock.h"

#include "platform/clock/TickSource.h"

#include <cstdlib>

namespace dos {

namespace {

struct ClockState {
    bool started = false;
    ClockMode mode = ClockMode::Real;
    double scale = 1.0;
    uint32_t lastTick = 0;    // Tick_Count at the last reading
    uint64_t realMs = 0;      // system milliseconds since start, accumulated
    uint64_t base = 0;        // the clock's value when the mode was set
    uint64_t realAtBase = 0;  // realMs then
    uint64_t virtualMs = 0;   // advanced by clock_advance since the mode was set
};

ClockState gClock;

void start()
{
    if (gClock.started)
        return;
    gClock.started = true;
    gClock.lastTick = Tick_Count();
    const char* text = std::getenv("TARNWELL_DOS_CLOCK_SCALE");
    if (text) {
        double factor = std::atof(text);
        if (factor > 0) {
            gClock.mode = ClockMode::Scaled;
            gClock.scale = factor;
        }
    }
}

uint64_t realNow()
{
    uint32_t now = Tick_Count();
    gClock.realMs += (uint32_t)(now - gClock.lastTick);
    gClock.lastTick = now;
    return gClock.realMs;
}

}  // namespace

uint64_t clock_ms()
{
    start();
    uint64_t real = realNow();
    switch (gClock.mode) {
    case ClockMode::Real:
        return gClock.base + (real - gClock.realAtBase);
    case ClockMode::Scaled:
        return gClock.base + (uint64_t)((double)(real - gClock.realAtBase) * gClock.scale);
    case ClockMode::Virtual:
        break;
    }
    return gClock.base + gClock.virtualMs;
}

void clock_set_mode(ClockMode mode, double scale)
{
    uint64_t now = clock_ms();
    gClock.mode = mode;
    gClock.scale = scale > 0 ? scale : 1.0;
    gClock.base = now;
    gClock.realAtBase = gClock.realMs;
    gClock.virtualMs = 0;
}

ClockMode clock_mode()
{
    start();
    return gClock.mode;
}

void clock_advance(uint32_t ms)
{
    start();
    if (gClock.mode == ClockMode::Virtual)
        gClock.virtualMs += ms;
}

uint32_t bios_ticks() { return ms_to_ticks(clock_ms()); }

}  // namespace dos
