// The listing-date parsers: DOS lines by their columns, UNIX lines by their columns and
// by fields (the layouts of today's servers), the year rules against an injected today,
// and the lines they must refuse. Every row is also fed cut at every length.
#include "dos/ftp/ListingDate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct Want {
    int year, month, day, hour, minute;   // year 0: refused
};

std::string shownDate(int result, uint16_t date, uint16_t time)
{
    if (result != 0)
        return "refused";
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", 1980 + (date >> 9), (date >> 5) & 15,
                  date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2);
    return text;
}

std::string shownWant(const Want& w)
{
    if (!w.year)
        return "refused";
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:00", w.year, w.month, w.day, w.hour, w.minute);
    return text;
}

// A DOS listing line with the five fields at their columns.
std::string dosLine(const char* month, const char* day, const char* year, const char* hour, const char* minute)
{
    std::string line = "README   TXT           1234";
    line.resize(36, ' ');
    line += std::string(month) + "-" + day + "-" + year + " " + hour + ":" + minute + "\r\n";
    return line;
}

// A UNIX line whose date begins at column 32.
std::string unixLine(const std::string& date)
{
    std::string line = "-rw-r--r--  1 user  group  1234";
    line.resize(32, ' ');
    return line + date + " notes.txt\r\n";
}

const Want kRefused = {0, 0, 0, 0, 0};
const dosftp::ListingToday kToday = {2024, 6, 15};

// Every shorter cut of the line must be refused or parsed without reading past it.
template <typename Parse>
void feedPrefixes(const std::string& line, Parse parse)
{
    for (size_t n = 0; n < line.size(); ++n) {
        std::string cut = line.substr(0, n);
        uint16_t date, time;
        parse(cut.c_str(), &date, &time);
    }
}

}  // namespace

TEST(ListingDate, DosLayout)
{
    struct Row {
        std::string line;
        Want want;
    };
    const Row rows[] = {
        {dosLine("03", "15", "95", "10", "30"), {1995, 3, 15, 10, 30}},
        {dosLine("12", "31", "80", "23", "59"), {1980, 12, 31, 23, 59}},
        {dosLine("01", "01", "79", "00", "00"), {2079, 1, 1, 0, 0}},
        {dosLine("07", "04", "00", "12", "00"), {2000, 7, 4, 12, 0}},
        {dosLine(" 3", " 9", "99", " 8", " 5"), {1999, 3, 9, 8, 5}},
        {dosLine("ab", "15", "95", "10", "30"), kRefused},
        {dosLine("03", "1x", "95", "10", "30"), kRefused},
        {dosLine("13", "15", "95", "10", "30"), kRefused},
        {dosLine("00", "15", "95", "10", "30"), kRefused},
        {dosLine("03", "32", "95", "10", "30"), kRefused},
        {dosLine("03", "00", "95", "10", "30"), kRefused},
        {dosLine("03", "15", "95", "24", "00"), kRefused},
        {dosLine("03", "15", "95", "10", "60"), kRefused},
        {dosLine("03", "15", "95", "-1", "30"), kRefused},
        {dosLine("03", "15", "95", "10", "3 "), kRefused},
        {dosLine("03", "15", "95", "10", "30").substr(0, 49), kRefused},
        {"", kRefused},
        {std::string(300, 'x'), kRefused},
    };
    for (const Row& row : rows) {
        uint16_t date = 0, time = 0;
        int result = dosftp::ftp_parse_dos_listing_date(row.line.c_str(), &date, &time);
        EXPECT_EQ(shownDate(result, date, time), shownWant(row.want)) << "[" << row.line << "]";
        feedPrefixes(row.line, dosftp::ftp_parse_dos_listing_date);
    }
}

TEST(ListingDate, UnixLayout)
{
    struct Row {
        std::string line;
        Want want;
    };
    const std::string longName = unixLine("Mar 15 10:30").substr(0, 45) + std::string(250, 'n');
    const Row rows[] = {
        // Fixed columns: a time is this year, or last year when later than today.
        {unixLine("Mar 15 10:30"), {2024, 3, 15, 10, 30}},
        {unixLine("Jul 01 10:30"), {2023, 7, 1, 10, 30}},
        {unixLine("Jun 16 08:05"), {2023, 6, 16, 8, 5}},
        {unixLine("Jun 15 23:59"), {2024, 6, 15, 23, 59}},
        {unixLine("Jun 14 00:00"), {2024, 6, 14, 0, 0}},
        {unixLine("Jan  9 10:30"), {2024, 1, 9, 10, 30}},
        {unixLine("Dec 31  1995"), {1995, 12, 31, 0, 0}},
        {unixLine("Feb 29  1980"), {1980, 2, 29, 0, 0}},
        {unixLine("Feb 28  2107"), {2107, 2, 28, 0, 0}},
        {longName, {2024, 3, 15, 10, 30}},
        // Refused: lower case, no month, day and time out of range, years DOS cannot hold.
        {unixLine("mar 15 10:30"), kRefused},
        {unixLine("Xyz 15 10:30"), kRefused},
        {unixLine("Mar 32 10:30"), kRefused},
        {unixLine("Mar 00 10:30"), kRefused},
        {unixLine("Mar 15 25:99"), kRefused},
        {unixLine("Mar 15 10:60"), kRefused},
        {unixLine("Mar 15  1970"), kRefused},
        {unixLine("Mar 15  1979"), kRefused},
        {unixLine("Mar 15  2200"), kRefused},
        {unixLine("Mar 15  95ab"), kRefused},
        {unixLine("Mar 15 1x:30"), kRefused},
        {"-rw-r--r-- 1 a b Mar", kRefused},   // 20 characters
        {"", kRefused},
        {"Mar 1", kRefused},
        {std::string(300, 'x'), kRefused},
        // Today's servers put the month further right; found by its fields.
        {"-rw-r--r--   1 tarnwell tarnwell     5000 Mar 03 12:00 file.txt\r\n", {2024, 3, 3, 12, 0}},
        {"-rw-r--r--   1 tarnwell tarnwell     5000 Mar 03  2022 file.txt\r\n", {2022, 3, 3, 0, 0}},
        {"-rw-r--r--    1 0        0            5000 Jun 05 09:41 file.txt\r\n", {2024, 6, 5, 9, 41}},
        {"-rw-r--r--    1 0        0            5000 Aug 17  2021 file.txt\r\n", {2021, 8, 17, 0, 0}},
        {"-rw-r--r--    1 0        0            5000 Aug 17 2021x file.txt\r\n", kRefused},
        // The first month name that a day and a time follow; the others are passed over.
        {"-rw-r--r--   1 May      Jun          12 Apr 30 17:15 Dec\r\n", {2024, 4, 30, 17, 15}},
        {"-rw-r--r--   1 owner    group        12 Apr 32 17:15 May 2 11:11\r\n", {2024, 5, 2, 11, 11}},
        {"-rw-r--r--   1 owner    group        12 apr 30 17:15 file\r\n", kRefused},
        {"-rw-r--r--   1 owner    group        12 Apr 30 25:99 file\r\n", kRefused},
        {"-rw-r--r--   1 owner    group        12 Apr 30  1970 file\r\n", kRefused},
    };
    for (const Row& row : rows) {
        uint16_t date = 0, time = 0;
        int result = dosftp::ftp_parse_unix_listing_date(row.line.c_str(), &date, &time, kToday);
        EXPECT_EQ(shownDate(result, date, time), shownWant(row.want)) << "[" << row.line << "]";
        feedPrefixes(row.line, [](const char* l, uint16_t* d, uint16_t* t) {
            return dosftp::ftp_parse_unix_listing_date(l, d, t, kToday);
        });
    }
    // In January, December's time is last year's; on the last day of a year, this one's.
    uint16_t date, time;
    ASSERT_EQ(dosftp::ftp_parse_unix_listing_date(unixLine("Dec 24 10:00").c_str(), &date, &time, {2025, 1, 3}), 0);
    EXPECT_EQ(shownDate(0, date, time), "2024-12-24 10:00:00");
    ASSERT_EQ(dosftp::ftp_parse_unix_listing_date(unixLine("Dec 24 10:00").c_str(), &date, &time, {2025, 12, 31}), 0);
    EXPECT_EQ(shownDate(0, date, time), "2025-12-24 10:00:00");
    // A time in a year DOS cannot hold.
    EXPECT_EQ(dosftp::ftp_parse_unix_listing_date(unixLine("Mar 15 10:30").c_str(), &date, &time, {1979, 6, 1}), -1);
}
