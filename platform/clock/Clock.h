// The time of day: seconds since 1970 and the local broken-down time for strftime.
// Code that stamps or compares times asks here, so a test can set the date.
#pragma once
#include <time.h>

typedef time_t (*ClockNow)(void);
// Fills out with the local time of t; 0 when done, -1 when t has no local time.
typedef int (*ClockLocalTime)(time_t t, struct tm* out);

time_t Clock_Now(void);
int Clock_LocalTime(time_t t, struct tm* out);

// Install a source (NULL puts the system's back); each returns the one it replaces.
ClockNow Clock_SetNow(ClockNow now);
ClockLocalTime Clock_SetLocalTime(ClockLocalTime localTime);
