// The Date header: English names, the zone label or the numeric offset.
#include "RfcDate.h"

#include <cstdio>
#include <ctime>

#include "platform/profile/PrivateProfile.h"
#include "suite/framework/ConnectionProfile.h"

namespace {

// Produces the Date header from a replaceable clock and the zone labels in the INI file.
// NewsClock_Now asks the clock set in g_clock, or SystemClock when none is set, and FormatRfcDate
// turns the result into text. The C library's own names are not used, so the locale has no effect
// on the header.
bool SystemClock(NewsLocalTime* out)
{
    std::time_t now = std::time(nullptr);
    std::tm local = {}, utc = {};
#ifdef _WIN32
    if (localtime_s(&local, &now) || gmtime_s(&utc, &now))
        return false;
#else
    if (!localtime_r(&now, &local) || !gmtime_r(&now, &utc))
        return false;
#endif
    // The offset from the two broken-down times, whatever the C library offers for it.
    long days = local.tm_year != utc.tm_year ? (local.tm_year > utc.tm_year ? 1 : -1)
                                             : local.tm_yday - utc.tm_yday;
    // At 00:30 on 1 January with UTC still at 23:30 on 31 December, days is 1 and the sum is 1440
    // - 1380 + 0 = 60 minutes. Comparing the years first matters here, since the day of the year
    // drops back to 0.
    long minutes = days * 1440L + (local.tm_hour - utc.tm_hour) * 60L + (local.tm_min - utc.tm_min);
    out->year = local.tm_year + 1900;
    out->month = local.tm_mon + 1;
    out->day = local.tm_mday;
    out->weekday = local.tm_wday;
    out->hour = local.tm_hour;
    out->minute = local.tm_min;
    out->second = local.tm_sec;
    out->offsetMinutes = static_cast<int>(minutes);
    return true;
}

// Null stands for SystemClock, so setting null restores the default.
NewsClock g_clock = nullptr;

}  // namespace

NewsClock NewsClock_Set(NewsClock clock)
{
    NewsClock previous = g_clock;
    g_clock = clock;
    return previous;
}

NewsLocalTime NewsClock_Now()
{
    NewsLocalTime t = {};
    // The 4 is the weekday: 1 January 1970 was a Thursday.
    if (!(g_clock ? g_clock : SystemClock)(&t))
        t = NewsLocalTime{1970, 1, 1, 4, 0, 0, 0, 0};
    return t;
}

const char* EnglishMonth(int month)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Wraps instead of reading outside the table: 0 gives "Dec" and 13 gives "Jan".
    return kMonths[((month - 1) % 12 + 12) % 12];
}

CString FormatRfcDate(const NewsLocalTime& t, const char* daylightLabel, const char* zoneLabel)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    char zone[8];
    if (daylightLabel && *daylightLabel)
        std::snprintf(zone, sizeof zone, "%.3s", daylightLabel);
    else if (zoneLabel && *zoneLabel)
        std::snprintf(zone, sizeof zone, "%.3s", zoneLabel);
    else {
        // The sign is taken off first, so that hours and minutes both divide as positive numbers:
        // -330 becomes "-0530".
        int offset = t.offsetMinutes < 0 ? -t.offsetMinutes : t.offsetMinutes;
        std::snprintf(zone, sizeof zone, "%c%02d%02d", t.offsetMinutes < 0 ? '-' : '+', (offset / 60) % 100,
                      offset % 60);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %s", kDays[(t.weekday % 7 + 7) % 7], t.day,
                  EnglishMonth(t.month), t.year, t.hour, t.minute, t.second, zone);
    return text;
}

CString FormatRfcDate()
{
    NewsLocalTime t = NewsClock_Now();
    CString ini = GetSuiteIniPath();
    char daylight[64], zone[64];
    // The empty default lets a missing label fall through to the next choice in the other
    // FormatRfcDate.
    Profile_GetString("time", "Day.Light.Savings.Label", "", daylight, sizeof daylight, ini);
    Profile_GetString("time", "Time.Zone.Label", "", zone, sizeof zone, ini);
    return FormatRfcDate(t, daylight, zone);
}
