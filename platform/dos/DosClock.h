// The clocks of the DOS stand-in: the BIOS tick counter (1193182/65536 Hz) and the DOS
// time in milliseconds, both counted from program start and never reset at midnight.
#pragma once
#include <cstdint>

namespace dos {

enum class ClockMode {
    Real,      // the system's monotonic clock
    Virtual,   // stands still until clock_advance (tests)
    Scaled,    // the system clock times a factor (CLI tests of long waits)
};

// The mode starts as Real, or Scaled when TARNWELL_DOS_CLOCK_SCALE holds a factor
// above 0. A switch keeps the clocks where they are: they never run backwards.
void clock_set_mode(ClockMode mode, double scale = 1.0);
ClockMode clock_mode();

// Moves the virtual clock on; ignored in the other modes.
void clock_advance(uint32_t ms);

// DOS time: milliseconds since start.
uint64_t clock_ms();

// The BIOS tick count (0040:006C) since start. Deadlines compare it by unsigned
// difference, so its wrap after years does not matter.
uint32_t bios_ticks();

constexpr uint32_t ms_to_ticks(uint64_t ms) { return (uint32_t)(ms * 1193182u / 65536000u); }
constexpr uint64_t ticks_to_ms(uint32_t ticks) { return (uint64_t)ticks * 65536000u / 1193182u; }

}  // namespace dos
