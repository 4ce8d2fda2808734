// The Date header's text with a fixed clock and offset, with and without the zone labels.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "news/RfcDate.h"
#include "tests/suite/framework/ProfileTestSupport.h"

namespace {

// Checks the text FormatRfcDate builds from a replaced clock and an INI file written for the test.
// Each case puts its time in this variable, which FixedClock copies out when the formatter asks
// for the time. Both tests keep the clock they replaced and put it back at the end, so later tests
// are not left with the fixed one.
NewsLocalTime g_now;
bool FixedClock(NewsLocalTime* out)
{
    *out = g_now;
    return true;
}
std::string S(const CString& s) { return std::string(s, static_cast<size_t>(s.GetLength())); }

}  // namespace

TEST(RfcDate, NumericOffsetWithoutLabels)
{
    // The fourth number is the weekday counted from Sunday as 0, and the last is the offset in
    // minutes east: 330 gives +0530 and -480 gives -0800.
    const struct {
        NewsLocalTime t;
        const char* text;
    } cases[] = {
        {{2024, 1, 15, 1, 9, 5, 7, 60}, "Mon, 15 Jan 2024 09:05:07 +0100"},     // winter
        {{2024, 7, 4, 4, 23, 59, 59, 120}, "Thu, 04 Jul 2024 23:59:59 +0200"},  // summer
        {{2024, 3, 10, 0, 12, 0, 0, 330}, "Sun, 10 Mar 2024 12:00:00 +0530"},
        {{1999, 12, 31, 5, 0, 0, 1, -480}, "Fri, 31 Dec 1999 00:00:01 -0800"},
        {{2024, 2, 29, 4, 0, 0, 0, 0}, "Thu, 29 Feb 2024 00:00:00 +0000"},
    };
    TestEtc etc("rfcdate-none");
    etc.put("NETRIG.INI", "[time]\n");
    NewsClock previous = NewsClock_Set(FixedClock);
    for (const auto& c : cases) {
        g_now = c.t;
        EXPECT_EQ(S(FormatRfcDate()), c.text);
    }
    // The names stay English under another locale.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "German_Germany.1252") ||
        std::setlocale(LC_ALL, "deu")) {
        g_now = cases[0].t;
        EXPECT_EQ(S(FormatRfcDate()), cases[0].text);
        // The locale belongs to the whole process, so it is set back before other tests run.
        std::setlocale(LC_ALL, "C");
    }
    NewsClock_Set(previous);
}

TEST(RfcDate, LabelsWhenSet)
{
    // A daylight label wins even for this January time, an empty one gives way to the zone label,
    // and labels are cut to three characters: CENTRAL becomes CEN.
    const struct {
        const char* ini;
        const char* zone;
    } cases[] = {
        {"[time]\nDay.Light.Savings.Label=EDT\nTime.Zone.Label=EST\n", "EDT"},   // all year
        {"[time]\nDay.Light.Savings.Label=\nTime.Zone.Label=EST\n", "EST"},
        {"[time]\nTime.Zone.Label=CENTRAL\n", "CEN"},
        {"[time]\nDay.Light.Savings.Label=BSTX\n", "BST"},
    };
    NewsClock previous = NewsClock_Set(FixedClock);
    g_now = {2024, 1, 15, 1, 9, 5, 7, -300};
    for (const auto& c : cases) {
        TestEtc etc("rfcdate-label");
        etc.put("NETRIG.INI", c.ini);
        EXPECT_EQ(S(FormatRfcDate()), std::string("Mon, 15 Jan 2024 09:05:07 ") + c.zone) << c.ini;
    }
    NewsClock_Set(previous);
}
