#pragma once

#include "platform/core/LocaleInfo.h"
#include "platform/core/OleDateTimeSpan.h"
#include "platform/core/String.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"
#include "platform/core/Types.h"

#include <ctime>

// An automation date: days since 1899-12-30 00:00:00, the fraction being the time of day.
using DATE = double;

// Flags of the locale forms of Format and ParseDateTime.
constexpr DWORD VAR_TIMEVALUEONLY = 0x00000001;    // the time alone
constexpr DWORD VAR_DATEVALUEONLY = 0x00000002;    // the date alone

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
    CString Format(LPCTSTR pFormat) const;

    // The locale form, from the pictures of the locale-information service: the short date,
    // a blank and the time ("1/1/2000 6:00:00 PM" in en-US). The date alone when the time is
    // midnight or VAR_DATEVALUEONLY is set; the time alone when the date is 1899-12-30 or
    // VAR_TIMEVALUEONLY is set (VAR_DATEVALUEONLY wins over both). Null and invalid dates
    // as above. Without a service the pictures are "MM/dd/yyyy" and "HH:mm:ss".
    CString Format(DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) const;

    // Reads a date in the locale's short-date order and separator with an optional time, or a
    // time alone (then on 1899-12-30): hours, minutes and optional seconds with the locale's
    // time separator, in 24-hour form or 12-hour form with the locale's AM/PM designator
    // (case ignored; an hour alone with a designator is accepted). One- and two-digit years
    // fall in 1930..2029. VAR_DATEVALUEONLY drops a time that was read, VAR_TIMEVALUEONLY a
    // date. Blanks around the text are ignored. On failure the result is false and the date
    // becomes invalid with the value 0.
    bool ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT);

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

// Expands a date or time picture of the national-language API (d M y g h H m s t, quoted
// text) over calendar fields, with names and designators from the locale-information service.
CString ExpandDateTimePicture(const CString& picture, const struct tm& fields, LCID lcid);
