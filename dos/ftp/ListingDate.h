// The date and time of a file in one line of a server's directory listing, as DOS date
// and time words: the fixed-column DOS/OS2 layout, and the UNIX long layout by its
// fixed columns or, where a server puts the date elsewhere, by its blank-separated
// fields. Pure: "today" is passed in.
#pragma once
#include <cstdint>

namespace dosftp {

struct ListingToday {
    int year;    // four digits
    int month;   // 1 to 12
    int day;     // 1 to 31
};

// The local date from the system clock.
ListingToday ftp_listing_today();

// Month at column 36, day 39, two-digit year 42 (80-99 1980-1999, 00-79 2000-2079),
// hour 45, minute 48; each two characters, a leading blank allowed. 0, or -1 for a
// line too short or a field that is no number or out of range.
int ftp_parse_dos_listing_date(const char* line, uint16_t* date, uint16_t* time);

// Month name at column 32 (exact case), day at 36, and at 39 "hh:mm" or a four-digit
// year. When column 32 holds no month name, the first blank-separated month name that
// a day from 1 to 31 and an "hh:mm" or a year follow. A time means this year, or last
// year for a month (or a day in this month) later than today's. 0, or -1 when nothing
// fits or the year is outside 1980-2107.
int ftp_parse_unix_listing_date(const char* line, uint16_t* date, uint16_t* time, const ListingToday& today);

}  // namespace dosftp
