// CTime::Format in two time zones, with English names whatever the locale; CTimeSpan.
#include "platform/classlib/core/CTime.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// The zone belongs to the whole process, and the C library has to be told to read TZ again after
// it changes. In these strings the number is what is added to local time to get UTC, so "JST-9"
// lies nine hours ahead.
void SetZone(const char* tz)
{
#ifdef _WIN32
    std::string setting = std::string("TZ=") + tz;
    _putenv(setting.c_str());
    _tzset();
#else
    // The 1 overwrites an existing value; without it the second zone would never take effect.
    setenv("TZ", tz, 1);
    tzset();
#endif
}

// A locale with other day and month names, when the system has one.
void TryForeignLocale()
{
    // The first name accepted wins. When none is, the locale stays as it was and the test still
    // runs.
    const char* names[] = {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "German", "French"};
    for (const char* name : names)
        if (std::setlocale(LC_ALL, name))
            return;
}

}  // namespace

TEST(CTime, FormatShowsLocalTimeWithEnglishNamesInTwoZones)
{
    TryForeignLocale();
    // %q is no known conversion and must come out unchanged, while %% gives one percent sign.
    const char* all = "%a %A %b %B %d %H %I %j %m %M %p %S %U %w %W %y %Y %Z %%|%c|%x|%X|%q";
    struct Row {
        const char* tz;
        time_t when;
        const char* want;
    } rows[] = {
        {"UTC0", 803226645,
         "Thu Thursday Jun June 15 14 02 166 06 30 PM 45 24 4 24 95 1995 UTC %|06/15/95 14:30:45|06/15/95|14:30:45|%q"},
        {"JST-9", 803226645,
         "Thu Thursday Jun June 15 23 11 166 06 30 PM 45 24 4 24 95 1995 JST %|06/15/95 23:30:45|06/15/95|23:30:45|%q"},
        {"UTC0", 1704596645,
         "Sun Sunday Jan January 07 03 03 007 01 04 AM 05 01 0 01 24 2024 UTC %|01/07/24 03:04:05|01/07/24|03:04:05|%q"},
        {"JST-9", 1704596645,
         "Sun Sunday Jan January 07 12 12 007 01 04 PM 05 01 0 01 24 2024 JST %|01/07/24 12:04:05|01/07/24|12:04:05|%q"},
    };
    for (const Row& r : rows) {
        SetZone(r.tz);
        CTime t(r.when);
        EXPECT_EQ(std::string(r.want), std::string(t.Format(all))) << r.tz << " " << r.when;
        // FormatGmt must give the same text in both zones.
        EXPECT_EQ(std::string("Thu, 15 Jun 1995 14:30:45 GMT"),
                  std::string(CTime(803226645).FormatGmt("%a, %d %b %Y %H:%M:%S %Z")))
            << r.tz;
    }
    SetZone("JST-9");
    // These fields are local time: 23:30:45 less nine hours is 14:30:45 UTC, the value used above.
    CTime local(1995, 6, 15, 23, 30, 45);
    EXPECT_EQ(803226645, local.GetTime());
    // Days count from 1 for Sunday, so Thursday is 5 here but 4 for %w.
    EXPECT_EQ(5, local.GetDayOfWeek());
    EXPECT_EQ(23, local.GetHour());
    // Zone and locale outlive the test, so later ones are left with UTC and "C".
    SetZone("UTC0");
    std::setlocale(LC_ALL, "C");
}

TEST(CTime, SpansAndArithmetic)
{
    CTime a(803226645);
    CTimeSpan span(2, 3, 4, 5);
    CTime b = a + span;
    EXPECT_EQ(span, b - a);
    EXPECT_EQ(2, span.GetDays());
    EXPECT_EQ(3, span.GetHours());
    // Total hours include the days, 2 * 24 + 3 = 51, while GetHours gives only the 3 left over.
    EXPECT_EQ(51, span.GetTotalHours());
    EXPECT_EQ(4, span.GetMinutes());
    EXPECT_EQ(5, span.GetSeconds());
    // 172800 + 10800 + 240 + 5 seconds.
    EXPECT_EQ(183845, span.GetTotalSeconds());
    EXPECT_EQ(std::string("2 days 03:04:05 %"), std::string(span.Format("%D days %H:%M:%S %%")));
    EXPECT_TRUE(a < b);
    b -= span;
    EXPECT_TRUE(a == b);
    EXPECT_GT(CTime::GetCurrentTime().GetTime(), 803226645);
}
