// The replaceable tick source: the system's millisecond clock unless a test sets another.
#include "TickSource.h"

#ifdef _WIN32
#include <windows.h>
static uint32_t SystemTicks(void) { return GetTickCount(); }
#else
#include <time.h>
static uint32_t SystemTicks(void)
{
    // GetTickCount moves in steps of the system timer too; the coarse clock is read in a
    // quarter of the time, and the busy pump asks after every character it is given.
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    // Wraps like GetTickCount, every 49.7 days.
    return (uint32_t)((uint64_t)now.tv_sec * 1000u + (uint64_t)now.tv_nsec / 1000000u);
}
#endif

static TickSource gTickSource = SystemTicks;

uint32_t Tick_Count(void) { return gTickSource(); }

TickSource Tick_SetSource(TickSource source)
{
    TickSource previous = gTickSource;
    gTickSource = source ? source : SystemTicks;
    return previous;
}
