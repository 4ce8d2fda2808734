// The replaceable time of day: the system's unless a test sets another.
#include "Clock.h"

#include <string.h>

// Answers through two function pointers that start at the system's functions; installing null
// brings those back, so the pointers are never null and are called unchecked.
static time_t SystemNow(void) { return time(NULL); }

static int SystemLocalTime(time_t t, struct tm* out)
{
#ifdef _WIN32
    return localtime_s(out, &t) == 0 ? 0 : -1;
#else
    return localtime_r(&t, out) ? 0 : -1;
#endif
}

static ClockNow gNow = SystemNow;
static ClockLocalTime gLocalTime = SystemLocalTime;

time_t Clock_Now(void) { return gNow(); }

int Clock_LocalTime(time_t t, struct tm* out)
{
    if (!out) return -1;
    if (gLocalTime(t, out) == 0) return 0;
    // A source that fails may have filled in some fields; clearing them gives callers the same
    // contents after each failure.
    memset(out, 0, sizeof *out);
    return -1;
}

ClockNow Clock_SetNow(ClockNow now)
{
    ClockNow previous = gNow;
    gNow = now ? now : SystemNow;
    return previous;
}

ClockLocalTime Clock_SetLocalTime(ClockLocalTime localTime)
{
    ClockLocalTime previous = gLocalTime;
    gLocalTime = localTime ? localTime : SystemLocalTime;
    return previous;
}
