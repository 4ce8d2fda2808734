// The Date header's text: local time and a zone, from a clock that tests replace.
#pragma once
#include "platform/classlib/core/CString.h"

struct NewsLocalTime {
    int year, month, day;         // month 1..12
    int weekday;                  // 0 Sunday
    int hour, minute, second;
    int offsetMinutes;            // local time minus UTC
};

typedef bool (*NewsClock)(NewsLocalTime* out);
// Null puts the system's clock back; returns the one before.
NewsClock NewsClock_Set(NewsClock clock);
// The local time from the clock in use (1 Jan 1970 when it fails).
NewsLocalTime NewsClock_Now();
// "Jan" .. "Dec", whatever the locale.
const char* EnglishMonth(int month);

// "%a, %d %b %Y %H:%M:%S " and a zone: [time] Day.Light.Savings.Label of NETRIG.INI, else
// [time] Time.Zone.Label (each cut to 3 characters), else the numeric offset ("+0100").
// Day and month names are English whatever the locale.
CString FormatRfcDate();
// The same for a given time and labels (the part the tests hold to their tables).
CString FormatRfcDate(const NewsLocalTime& t, const char* daylightLabel, const char* zoneLabel);
