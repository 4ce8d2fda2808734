// Time formatting with fixed English names.
#include "CTime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Turns times and time spans into text and calendar fields. CTime keeps only a count of seconds;
// each getter and Format converts it afresh through LocalTm or GmtTm into a caller's struct tm.
// FormatTm then walks the format string and appends each piece to a CString, taking names from the
// tables here so that the locale has no say. The zone text is worked out beforehand and passed in,
// which lets local and GMT output share that walk.
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                             "Saturday"};
const char* const kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                               "August", "September", "October", "November", "December"};

void Put(CString& out, const char* fmt, int value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, fmt, value);
    out += buf;
}

// Relies on every name in both tables having at least three letters; "May" has just that.
void Put3(CString& out, const char* name) { out.Append(name, 3); }

// strftime's codes over a broken-down time; zone is the text for %Z.
CString FormatTm(const char* fmt, const struct tm& t, const CString& zone)
{
    CString out;
    if (!fmt)
        return out;
    // Brings any value into 0-6 so the table index stays in range, negative ones included: -1
    // becomes 6. The month gets the same treatment.
    int wday = (t.tm_wday % 7 + 7) % 7;
    int mon = (t.tm_mon % 12 + 12) % 12;
    for (const char* p = fmt; *p; p++) {
        // A percent sign that ends the format has no code after it and is copied as it is.
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        switch (*++p) {
        case 'a': Put3(out, kDays[wday]); break;
        case 'A': out += kDays[wday]; break;
        case 'b': Put3(out, kMonths[mon]); break;
        case 'B': out += kMonths[mon]; break;
        case 'c':
            // The nested formats hold no %c, %x or %X, so the recursion stops after one level.
            out += FormatTm("%m/%d/%y %H:%M:%S", t, zone);
            break;
        case 'd': Put(out, "%02d", t.tm_mday); break;
        case 'H': Put(out, "%02d", t.tm_hour); break;
        // Hour 0 gives 11 % 12 + 1 = 12, and hour 13 gives 24 % 12 + 1 = 1.
        case 'I': Put(out, "%02d", (t.tm_hour + 11) % 12 + 1); break;
        case 'j': Put(out, "%03d", t.tm_yday + 1); break;
        case 'm': Put(out, "%02d", t.tm_mon + 1); break;
        case 'M': Put(out, "%02d", t.tm_min); break;
        case 'p': out += t.tm_hour < 12 ? "AM" : "PM"; break;
        case 'S': Put(out, "%02d", t.tm_sec); break;
        // Weeks start on Sunday, and days before the first Sunday are week 0. For 1 January a
        // Sunday gives 7 / 7 = 1, a Monday 6 / 7 = 0.
        case 'U': Put(out, "%02d", (t.tm_yday + 7 - wday) / 7); break;
        case 'w': Put(out, "%d", wday); break;
        // (wday + 6) % 7 renumbers the days so Monday is 0; a Monday 1 January is then week 1 and
        // a Sunday one week 0.
        case 'W': Put(out, "%02d", (t.tm_yday + 7 - (wday + 6) % 7) / 7); break;
        case 'x': out += FormatTm("%m/%d/%y", t, zone); break;
        case 'X': out += FormatTm("%H:%M:%S", t, zone); break;
        case 'y': Put(out, "%02d", (t.tm_year + 1900) % 100); break;
        case 'Y': Put(out, "%d", t.tm_year + 1900); break;
        case 'Z': out += zone; break;
        case '%': out += '%'; break;
        // An unknown code comes out unchanged, percent sign included.
        default:
            out += '%';
            out += *p;
            break;
        }
    }
    return out;
}

bool LocalTm(time_t time, struct tm* out)
{
#ifdef _WIN32
    struct tm* t = std::localtime(&time);   // one thread: the static result is safe
    if (!t)
        return false;
    *out = *t;
    return true;
#else
    return localtime_r(&time, out) != nullptr;
#endif
}

bool GmtTm(time_t time, struct tm* out)
{
#ifdef _WIN32
    // gmtime may share its static result with localtime, so it is copied out before another call
    // can overwrite it.
    struct tm* t = std::gmtime(&time);
    if (!t)
        return false;
    *out = *t;
    return true;
#else
    return gmtime_r(&time, out) != nullptr;
#endif
}

#ifdef _WIN32
// The names in a TZ setting such as "EST5EDT": letters, an offset, letters. Some C
// runtimes keep only the first two letters of each.
bool ZoneFromTz(bool dst, char* out, size_t size)
{
    const char* tz = std::getenv("TZ");
    if (!tz || !*tz)
        return false;
    auto letters = [](const char*& p, char* to, size_t n) {
        size_t k = 0;
        // Moves past all the letters even when the buffer is full, so that the offset is looked
        // for in the right place.
        for (; (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'); p++)
            if (k + 1 < n)
                to[k++] = *p;
        to[k] = '\0';
    };
    char standard[16], daylight[16];
    const char* p = tz;
    letters(p, standard, sizeof standard);
    while (*p == '+' || *p == '-' || *p == ':' || (*p >= '0' && *p <= '9'))
        p++;
    letters(p, daylight, sizeof daylight);
    // "EST5EDT" yields "EST" and "EDT". A setting without a second name, such as "CET-1", keeps
    // the first one in summer too.
    std::snprintf(out, size, "%s", dst && daylight[0] ? daylight : standard);
    return true;
}
#endif

// The zone's abbreviation (strftime's %Z can be localised).
CString ZoneName(const struct tm& t)
{
#ifdef _WIN32
    char fromTz[16];
    if (ZoneFromTz(t.tm_isdst > 0, fromTz, sizeof fromTz))
        return fromTz;
    const char* name = _tzname[t.tm_isdst > 0 ? 1 : 0];
#else
    const char* name = t.tm_zone;
#endif
    return name ? name : "";
}

}  // namespace

CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(((static_cast<time_t>(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs)
{
}

CString CTimeSpan::Format(const char* pszFormat) const
{
    CString out;
    if (!pszFormat)
        return out;
    for (const char* p = pszFormat; *p; p++) {
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        switch (*++p) {
        // Days are the full count, the other codes what is left over: 93784 seconds with "%D
        // %H:%M:%S" gives "1 02:03:04".
        case 'D': Put(out, "%d", static_cast<int>(GetDays())); break;
        case 'H': Put(out, "%02d", GetHours()); break;
        case 'M': Put(out, "%02d", GetMinutes()); break;
        case 'S': Put(out, "%02d", GetSeconds()); break;
        case '%': out += '%'; break;
        default:
            out += '%';
            out += *p;
            break;
        }
    }
    return out;
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    struct tm t;
    // Clears the fields not set below, including those some systems add to struct tm.
    std::memset(&t, 0, sizeof t);
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMin;
    t.tm_sec = nSec;
    t.tm_isdst = nDST;
    // mktime carries fields beyond their range, so month 13 becomes January of the next year.
    m_time = std::mktime(&t);
}

CTime CTime::GetCurrentTime() { return CTime(std::time(nullptr)); }

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    if (!ptm || !LocalTm(m_time, ptm))
        return nullptr;
    return ptm;
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const
{
    if (!ptm || !GmtTm(m_time, ptm))
        return nullptr;
    return ptm;
}

int CTime::GetYear() const
{
    struct tm t;
    // 0 stands for a moment that cannot be converted. For the hour, minute and second, 0 is also a
    // normal value; GetLocalTm tells the two apart and fetches all fields in one conversion.
    return GetLocalTm(&t) ? t.tm_year + 1900 : 0;
}

int CTime::GetMonth() const
{
    struct tm t;
    return GetLocalTm(&t) ? t.tm_mon + 1 : 0;
}

int CTime::GetDay() const
{
    struct tm t;
    return GetLocalTm(&t) ? t.tm_mday : 0;
}

int CTime::GetHour() const
{
    struct tm t;
    return GetLocalTm(&t) ? t.tm_hour : 0;
}

int CTime::GetMinute() const
{
    struct tm t;
    return GetLocalTm(&t) ? t.tm_min : 0;
}

int CTime::GetSecond() const
{
    struct tm t;
    return GetLocalTm(&t) ? t.tm_sec : 0;
}

int CTime::GetDayOfWeek() const
{
    struct tm t;
    return GetLocalTm(&t) ? t.tm_wday + 1 : 0;
}

CString CTime::Format(const char* pszFormat) const
{
    struct tm t;
    if (!GetLocalTm(&t))
        return CString();
    return FormatTm(pszFormat, t, ZoneName(t));
}

CString CTime::FormatGmt(const char* pszFormat) const
{
    struct tm t;
    if (!GetGmtTm(&t))
        return CString();
    return FormatTm(pszFormat, t, "GMT");
}
