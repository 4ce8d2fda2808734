// The BIOS ticks and DOS milliseconds in their three modes; they never run backwards.
#include "platform/dos/DosClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

// Runs first: the mode at start comes from the environment.
TEST(DosClock, TheEnvironmentChoosesTheStartingMode)
{
    const char* scale = std::getenv("TARNWELL_DOS_CLOCK_SCALE");
    EXPECT_EQ(dos::clock_mode(), scale && std::atof(scale) > 0 ? dos::ClockMode::Scaled : dos::ClockMode::Real);
    if (scale) {
        // The check asks for 20 ms times 40, so at least 800 ms of DOS time must pass during the
        // sleep.
        uint64_t start = dos::clock_ms();
        usleep(20000);
        EXPECT_GE(dos::clock_ms() - start, 20u * 40) << "at least 40 times faster";
    }
}

TEST(DosClock, TicksAre1193182Over65536PerSecond)
{
    // Ticks are rounded down: 54 ms is 0.98 of a tick and gives 0, while 55 ms is just over one.
    // The last row is a full day.
    struct Row { uint64_t ms; uint32_t ticks; } rows[] = {
        {0, 0}, {54, 0}, {55, 1}, {1000, 18}, {3600000, 65543}, {86400000, 1573042},
    };
    for (const Row& r : rows)
        EXPECT_EQ(dos::ms_to_ticks(r.ms), r.ticks) << r.ms;
    // This direction rounds down too, from 988.66, so converting 988 back gives 17 ticks and not
    // 18.
    EXPECT_EQ(dos::ticks_to_ms(18), 988u);
}

TEST(DosClock, VirtualScaledAndRealModes)
{
    dos::clock_set_mode(dos::ClockMode::Virtual);
    uint64_t start = dos::clock_ms();
    uint32_t ticks = dos::bios_ticks();
    usleep(20000);
    EXPECT_EQ(dos::clock_ms(), start) << "virtual time stands still";
    dos::clock_advance(30000);
    EXPECT_EQ(dos::clock_ms(), start + 30000);
    // The difference is taken between absolute tick counts, because 30000 ms is about 546.2 ticks
    // and spans 546 or 547 depending on where it starts.
    EXPECT_EQ(dos::bios_ticks() - ticks, dos::ms_to_ticks(start + 30000) - dos::ms_to_ticks(start));

    dos::clock_set_mode(dos::ClockMode::Scaled, 50);
    uint64_t scaledStart = dos::clock_ms();
    EXPECT_GE(scaledStart, start + 30000) << "a switch never goes back";
    usleep(40000);
    // The full 2000 ms is not demanded; the bound leaves 100 ms for rounding and timing.
    EXPECT_GE(dos::clock_ms() - scaledStart, 1900u) << "40 ms at 50 times";
    dos::clock_advance(100000);   // ignored outside virtual mode
    EXPECT_LT(dos::clock_ms() - scaledStart, 100000u);

    dos::clock_set_mode(dos::ClockMode::Real);
    EXPECT_EQ(dos::clock_mode(), dos::ClockMode::Real);
    uint64_t realStart = dos::clock_ms();
    usleep(20000);
    uint64_t elapsed = dos::clock_ms() - realStart;
    EXPECT_GE(elapsed, 15u);
    EXPECT_LT(elapsed, 1000u);
}

}  // namespace
