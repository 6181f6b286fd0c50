#pragma once

#include "platform/core/String.h"
#include "platform/core/TimeSpan.h"
#include "platform/core/TimeZone.h"
#include "platform/core/Types.h"

#include <ctime>

// The framework's absolute time: C runtime seconds since 1970-01-01 00:00:00 UTC, 64-bit.
// Calendar fields, construction from fields and formatting use the current zone of the
// time-zone switch; the forms that name a zone ignore the switch (logger records always use
// TimeZone::Fixed). A value type used throughout the program for logger times.
class CTime
{
public:
    static CTime GetCurrentTime();

    CTime() = default;
    CTime(time_t time) : m_time(time) {}
    // Local time of the current zone. Fields out of range (year before 1900, month outside
    // 1..12, day outside 1..31, hour, minute or second outside their clock ranges) give the
    // time -1; a day past the month's end carries into the next month, as mktime does.
    // nDST: 1 daylight saving, 0 standard, -1 let the zone decide (the fixed zone has none).
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST,
          TimeZone zone);

    time_t GetTime() const { return m_time; }

    // Fields into *ptm; ptm, or nullptr when the time has no calendar fields.
    struct tm* GetLocalTm(struct tm* ptm) const;
    struct tm* GetLocalTm(struct tm* ptm, TimeZone zone) const;
    struct tm* GetGmtTm(struct tm* ptm) const;

    // The fields of the local time; 0 when the time has no calendar fields.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;                  // 1 = Sunday .. 7 = Saturday
    int GetYear(TimeZone zone) const;
    int GetMonth(TimeZone zone) const;
    int GetDay(TimeZone zone) const;
    int GetHour(TimeZone zone) const;
    int GetMinute(TimeZone zone) const;
    int GetSecond(TimeZone zone) const;
    int GetDayOfWeek(TimeZone zone) const;

    // strftime forms of the local time (see FormatTimeFields); empty when the time has no
    // calendar fields or the format holds an unknown code.
    CString Format(LPCTSTR pFormat) const;
    CString Format(LPCTSTR pFormat, TimeZone zone) const;
    CString FormatGmt(LPCTSTR pFormat) const;

    CTimeSpan operator-(CTime time) const { return CTimeSpan(m_time - time.m_time); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
    CTime& operator+=(CTimeSpan span) { m_time += span.GetTimeSpan(); return *this; }
    CTime& operator-=(CTimeSpan span) { m_time -= span.GetTimeSpan(); return *this; }

    friend bool operator==(CTime a, CTime b) { return a.m_time == b.m_time; }
    friend auto operator<=>(CTime a, CTime b) { return a.m_time <=> b.m_time; }

private:
    time_t m_time = 0;
};

// The strftime forms of the framework's runtime in its "C" locale, over calendar fields (which
// must carry tm_wday and tm_yday). Differences from glibc: "%c" is "%m/%d/%y %H:%M:%S", "%x"
// "%m/%d/%y", "%X" "%H:%M:%S"; "%#" before a numeric code drops its leading zeros, "%#c" and
// "%#x" give the long forms ("Saturday, September 08, 2001"); "%z" and "%Z" come from tm_gmtoff
// and tm_zone and are empty without a zone. An unknown code or a lone '%' at the end makes
// the whole result empty, as the runtime reports failure.
CString FormatTimeFields(LPCTSTR pFormat, const struct tm& fields);
