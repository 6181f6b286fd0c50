#pragma once

#include "platform/core/OleDateTimeSpan.h"
#include "platform/core/String.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"
#include "platform/core/Types.h"

#include <ctime>

// An automation date: days since 1899-12-30 00:00:00, the fraction being the time of day.
using DATE = double;

// The field getters' answer for a date without fields.
constexpr int AFX_OLE_DATETIME_ERROR = -1;

// The record times the program can turn into a COleDateTime: from 1970-01-01 00:00:00 in the
// fixed zone up to the last second a signed 32-bit record field holds.
constexpr time_t kMinRecordTime = 18000;
constexpr time_t kMaxRecordTime = 2147483647;

// The framework's calendar date-time: an automation date with a status. A negative date counts
// its whole days back from 1899-12-30 while its fraction still counts forward from that day's
// midnight (-1.25 is 1899-12-29 06:00). Fields are decomposed after rounding to the nearest
// second; dates run from 0100-01-01 to 9999-12-31. Used for user input, the status block and
// every time inside the analyses.
class COleDateTime
{
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    // Now, in the current zone of the time-zone switch.
    static COleDateTime GetCurrentTime();

    COleDateTime() = default;
    COleDateTime(DATE dtSrc) : m_dt(dtSrc) {}
    // Local time of t in the current zone, or in the zone named; invalid outside
    // kMinRecordTime..kMaxRecordTime.
    COleDateTime(time_t timeSrc);
    COleDateTime(time_t timeSrc, TimeZone zone);
    COleDateTime(const CTime& timeSrc);
    COleDateTime(const CTime& timeSrc, TimeZone zone);
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);

    COleDateTime& operator=(DATE dtSrc);
    COleDateTime& operator=(const time_t& timeSrc);

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    // Validated as the framework validates: year 100..9999, month 1..12, a day of that month,
    // hour 0..23, minute and second 0..59. Returns the new status: 0 (valid) on success;
    // otherwise the status is invalid and the date is left as it was.
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    int SetDate(int nYear, int nMonth, int nDay);
    int SetTime(int nHour, int nMin, int nSec);     // on 1899-12-30

    // Fields of the date rounded to the nearest second; AFX_OLE_DATETIME_ERROR when the
    // status is not valid or the date lies outside the calendar range.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;                  // 1 = Sunday .. 7 = Saturday
    int GetDayOfYear() const;                  // 1 = 1 January

    // The fields as calendar fields (tm_isdst -1, no zone); false when there are none.
    bool GetAsTm(struct tm& tmDest) const;
    // The seconds of the date taken as local time of the current zone, or of the zone named
    // (daylight saving left to the zone); false when the date has no fields or no such time.
    bool GetAsTime(time_t& timeDest) const;
    bool GetAsTime(time_t& timeDest, TimeZone zone) const;

    // The strftime forms of FormatTimeFields over the fields; empty for a null date,
    // "Invalid DateTime" for an invalid one or one outside the calendar range.
    // TODO(Locale date and time formats): Format(dwFlags, lcid) and ParseDateTime.
    CString Format(LPCTSTR pFormat) const;

    operator DATE() const { return m_dt; }

    COleDateTime operator+(const COleDateTimeSpan& dateSpan) const;
    COleDateTime operator-(const COleDateTimeSpan& dateSpan) const;
    COleDateTime& operator+=(const COleDateTimeSpan& dateSpan);
    COleDateTime& operator-=(const COleDateTimeSpan& dateSpan);
    COleDateTimeSpan operator-(const COleDateTime& date) const;

    // Equal when both are valid at the same moment or both are null; the ordering holds only
    // between valid dates and follows time, also across negative dates.
    bool operator==(const COleDateTime& date) const;
    bool operator!=(const COleDateTime& date) const { return !operator==(date); }
    bool operator<(const COleDateTime& date) const;
    bool operator>(const COleDateTime& date) const { return date.operator<(*this); }
    bool operator<=(const COleDateTime& date) const;
    bool operator>=(const COleDateTime& date) const;

    DATE m_dt = 0.0;
    DateTimeStatus m_status = valid;

private:
    void SetFromTime(time_t timeSrc, TimeZone zone);
};
