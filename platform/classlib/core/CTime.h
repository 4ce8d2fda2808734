// CTime, a moment in seconds since 1970, and CTimeSpan, a signed number of seconds.
// Format takes strftime's codes but always writes English day and month names and the
// C locale's layouts, whatever the user's locale; the moment is shown in local time.
#pragma once
#include <ctime>

#include "AfxDefs.h"
#include "CString.h"

#ifdef GetCurrentTime
#undef GetCurrentTime   // the Windows headers' old alias for GetTickCount
#endif

class CTimeSpan {
public:
    CTimeSpan() : m_timeSpan(0) {}
    CTimeSpan(time_t seconds) : m_timeSpan(seconds) {}
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    LONG GetDays() const { return static_cast<LONG>(m_timeSpan / 86400); }
    LONG GetTotalHours() const { return static_cast<LONG>(m_timeSpan / 3600); }
    int GetHours() const { return static_cast<int>(GetTotalHours() - GetDays() * 24); }
    LONG GetTotalMinutes() const { return static_cast<LONG>(m_timeSpan / 60); }
    int GetMinutes() const { return static_cast<int>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONG GetTotalSeconds() const { return static_cast<LONG>(m_timeSpan); }
    int GetSeconds() const { return static_cast<int>(GetTotalSeconds() - GetTotalMinutes() * 60); }

    CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(m_timeSpan + other.m_timeSpan); }
    CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(m_timeSpan - other.m_timeSpan); }
    CTimeSpan& operator+=(CTimeSpan other) { m_timeSpan += other.m_timeSpan; return *this; }
    CTimeSpan& operator-=(CTimeSpan other) { m_timeSpan -= other.m_timeSpan; return *this; }
    BOOL operator==(CTimeSpan other) const { return m_timeSpan == other.m_timeSpan; }
    BOOL operator!=(CTimeSpan other) const { return m_timeSpan != other.m_timeSpan; }
    BOOL operator<(CTimeSpan other) const { return m_timeSpan < other.m_timeSpan; }
    BOOL operator>(CTimeSpan other) const { return m_timeSpan > other.m_timeSpan; }
    BOOL operator<=(CTimeSpan other) const { return m_timeSpan <= other.m_timeSpan; }
    BOOL operator>=(CTimeSpan other) const { return m_timeSpan >= other.m_timeSpan; }

    // %D days, %H hours (00-23), %M minutes, %S seconds, %% a percent sign.
    CString Format(const char* pszFormat) const;

private:
    time_t m_timeSpan;
};

class CTime {
public:
    CTime() : m_time(0) {}
    CTime(time_t time) : m_time(time) {}
    // Local time; nDST -1 lets the C library decide whether daylight saving applies.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);

    static CTime GetCurrentTime();

    time_t GetTime() const { return m_time; }
    // NULL when the moment cannot be shown (before 1970 on some systems).
    struct tm* GetLocalTm(struct tm* ptm) const;
    struct tm* GetGmtTm(struct tm* ptm) const;
    int GetYear() const;
    int GetMonth() const;       // 1-12
    int GetDay() const;         // 1-31
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;   // 1 = Sunday

    CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTotalSeconds()); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTotalSeconds()); }
    CTime& operator+=(CTimeSpan span) { m_time += span.GetTotalSeconds(); return *this; }
    CTime& operator-=(CTimeSpan span) { m_time -= span.GetTotalSeconds(); return *this; }
    BOOL operator==(CTime other) const { return m_time == other.m_time; }
    BOOL operator!=(CTime other) const { return m_time != other.m_time; }
    BOOL operator<(CTime other) const { return m_time < other.m_time; }
    BOOL operator>(CTime other) const { return m_time > other.m_time; }
    BOOL operator<=(CTime other) const { return m_time <= other.m_time; }
    BOOL operator>=(CTime other) const { return m_time >= other.m_time; }

    // An empty string when the moment cannot be shown.
    CString Format(const char* pszFormat) const;
    CString FormatGmt(const char* pszFormat) const;   // in UTC; %Z gives "GMT"

private:
    time_t m_time;
};
