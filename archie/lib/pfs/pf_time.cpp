// ASN time texts: YYYYMMDDhhmmss read as local time, written as universal time with a Z.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "pf_qs.h"
#include "pfs.h"

// Converts between digit texts and 32-bit time values, with 0 standing for a text that lacks one
// of the six fields or that mktime cannot convert.
int32_t pf_asn_to_time(const char* text) {
    short year, month, day, hour, minute, second;
    if (qsscanf(text, "%4d%2d%2d%2d%2d%2d", &year, &month, &day, &hour, &minute, &second) < 6) return 0;
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving time applies.
    t.tm_isdst = -1;
    std::time_t v = std::mktime(&t);
    return v == static_cast<std::time_t>(-1) ? 0 : static_cast<int32_t>(v);
}

const char* pf_time_to_asn(int32_t value) {
    // The result stays in this one buffer, so the next call overwrites it.
    static char buf[22];
    std::time_t v = value;
    std::tm* t = std::gmtime(&v);
    if (!t) {
        buf[0] = '\0';
        return buf;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02dZ", t->tm_year + 1900, t->tm_mon + 1, t->tm_mday,
                  t->tm_hour, t->tm_min, t->tm_sec);
    std::strncpy(buf, text, sizeof buf - 1);
    buf[sizeof buf - 1] = '\0';
    return buf;
}
