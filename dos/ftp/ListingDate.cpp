// Listing lines to DOS date and time words.
#include "ListingDate.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace dosftp {

namespace {

const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;   // seven bits of years

struct Stamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    bool withTime = false;   // listed with a time instead of a year
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Two characters as a number: two digits, or a blank and a digit.
bool twoDigits(const char* s, int* value)
{
    if (s[0] == ' ' && isDigit(s[1]))
        *value = s[1] - '0';
    else if (isDigit(s[0]) && isDigit(s[1]))
        *value = (s[0] - '0') * 10 + (s[1] - '0');
    else
        return false;
    return true;
}

// 1 to 12 for a month name of exactly these three characters, else 0.
int monthNumber(const char* s, size_t length)
{
    if (length != 3)
        return 0;
    // Name i starts at offset 3 * i: "Mar" matches at i = 2 and gives 3.
    for (int i = 0; i < 12; ++i)
        if (std::strncmp(kMonths + 3 * i, s, 3) == 0)
            return i + 1;
    return 0;
}

bool allDigits(const std::string& s)
{
    for (char c : s)
        if (!isDigit(c))
            return false;
    // An empty string is no number. Callers test here before std::stoi, which throws when it finds
    // no digits.
    return !s.empty();
}

// "hh:mm", or a four-digit year.
bool timeOrYear(const std::string& field, Stamp* stamp)
{
    if (field.size() == 5 && field[2] == ':') {
        if (!twoDigits(field.c_str(), &stamp->hour) || !twoDigits(field.c_str() + 3, &stamp->minute))
            return false;
        // The year stays 0 until ftp_parse_unix_listing_date fills it in from today's date.
        stamp->withTime = true;
        return true;
    }
    if (field.size() != 4 || !allDigits(field))
        return false;
    stamp->year = std::stoi(field);
    stamp->withTime = false;
    return true;
}

std::string trimmed(const std::string& s)
{
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool fixedColumns(const char* line, size_t length, Stamp* stamp)
{
    // The time or year takes columns 39 to 43, so a shorter line would be read past its end.
    if (length < 44)
        return false;
    stamp->month = monthNumber(line + 32, 3);
    std::string when(line + 39, 5);
    // A time fills the five columns; a year stands right-aligned in them.
    if (when[2] != ':')
        when = trimmed(when);
    return stamp->month && twoDigits(line + 36, &stamp->day) && timeOrYear(when, stamp);
}

std::vector<std::string> fields(const char* line)
{
    std::vector<std::string> out;
    std::string field;
    for (const char* p = line;; ++p) {
        // The end of the line counts as a separator, so the last word is stored before the return;
        // runs of blanks add no empty words.
        if (*p == '\0' || *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') {
            if (!field.empty())
                out.push_back(field);
            field.clear();
            if (*p == '\0')
                return out;
        } else {
            field += *p;
        }
    }
}

// Servers that put the date elsewhere: the first month name that a day and a time or
// year follow.
bool byFields(const char* line, Stamp* stamp)
{
    std::vector<std::string> f = fields(line);
    // Written as a sum because size() - 2 would wrap around for a line of fewer than two words. A
    // user called "May" is passed over unless a day and a time or year follow.
    for (size_t i = 0; i + 2 < f.size(); ++i) {
        int month = monthNumber(f[i].c_str(), f[i].size());
        if (!month || f[i + 1].size() > 2 || !allDigits(f[i + 1]))
            continue;
        // A new candidate for each try keeps half-read values of a rejected one out of *stamp.
        Stamp candidate;
        candidate.month = month;
        candidate.day = std::stoi(f[i + 1]);
        if (candidate.day < 1 || candidate.day > 31 || !timeOrYear(f[i + 2], &candidate))
            continue;
        *stamp = candidate;
        return true;
    }
    return false;
}

// The date holds the years since 1980 above four bits of month and five of day; the time holds the
// hour above six bits of minutes, with the low five bits for seconds left 0. 15 March 1995, 14:30
// gives 7680 + 96 + 15 = 7791 and 28672 + 960 = 29632.
int toDosWords(const Stamp& s, uint16_t* date, uint16_t* time)
{
    if (s.month < 1 || s.month > 12 || s.day < 1 || s.day > 31 || s.hour > 23 || s.minute > 59)
        return -1;
    if (s.year < kFirstYear || s.year > kLastYear)
        return -1;
    *date = (uint16_t)(((s.year - kFirstYear) << 9) | (s.month << 5) | s.day);
    *time = (uint16_t)((s.hour << 11) | (s.minute << 5));
    return 0;
}

}  // namespace

ListingToday ftp_listing_today()
{
    time_t now = std::time(nullptr);
    struct tm tm;
    localtime_r(&now, &tm);
    // struct tm counts years from 1900 and months from 0.
    return ListingToday{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

int ftp_parse_dos_listing_date(const char* line, uint16_t* date, uint16_t* time)
{
    // The minute ends at column 49, so 50 characters are needed.
    if (!line || std::strlen(line) < 50)
        return -1;
    Stamp s;
    int year;
    if (!twoDigits(line + 36, &s.month) || !twoDigits(line + 39, &s.day) || !twoDigits(line + 42, &year) ||
        !twoDigits(line + 45, &s.hour) || !twoDigits(line + 48, &s.minute))
        return -1;
    s.year = year >= 80 ? 1900 + year : 2000 + year;
    return toDosWords(s, date, time);
}

int ftp_parse_unix_listing_date(const char* line, uint16_t* date, uint16_t* time, const ListingToday& today)
{
    if (!line)
        return -1;
    size_t length = std::strlen(line);
    Stamp s;
    // The month name alone decides: if it stands at column 32 but the rest doesn't fit, the line
    // is refused without trying byFields.
    bool monthAt32 = length >= 35 && monthNumber(line + 32, 3);
    if (monthAt32 ? !fixedColumns(line, length, &s) : !byFields(line, &s))
        return -1;
    if (s.withTime) {
        s.year = today.year;
        // With today 10 March 1996, "Mar 10 09:00" is in 1996 and "Mar 11 09:00" in 1995.
        if (s.month > today.month || (s.month == today.month && s.day > today.day))
            --s.year;
    }
    return toDosWords(s, date, time);
}

}  // namespace dosftp
