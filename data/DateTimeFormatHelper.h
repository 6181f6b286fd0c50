#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

// The user's short-date and time formats and separators, read once from the locale-information
// service, the order of their fields and two reduced forms (no year, no AM/PM marker). Every
// date and time the program shows, and every date a user types into a record, goes through
// one of these, so tables, dialogs and record editing agree. Copies carry the loaded formats.
class CDateTimeFormatHelper
{
public:
    CDateTimeFormatHelper() = default;
    CDateTimeFormatHelper(const CDateTimeFormatHelper& other) = default;
    CDateTimeFormatHelper& operator=(const CDateTimeFormatHelper& other) = default;

    // Reads the formats when not read yet, or again when forced. A value the service lacks
    // takes "/", "MM/dd/yy", ":" or "HH:mm:ss".
    void LoadLocaleFormats(BOOL force = FALSE);

    void FormatDate(const COleDateTime& date, CString& out);
    void FormatTime(const COleDateTime& time, CString& out);
    void FormatDateTime(const COleDateTime& dateTime, CString& out, BOOL padded);
    // Month and day of the year 2000, so 29 February is accepted.
    void FormatMonthDay(int month, int day, CString& out);
    void FormatWeekdayMonthDay(const COleDateTime& date, CString& out);
    // Hour 24 as digits ("24:00"); any other hour through the locale without seconds.
    void FormatHourMinute(int hour, int minute, CString& out);
    void FormatHourMinuteDigits(int hour, int minute, CString& out);

    BOOL IsMonthBeforeDay() const;
    BOOL IsHourBeforeMinute() const;
    int GetYearDigits() const;

    // The fields as they stand; these do not load.
    int GetDateOrder() const { return m_dateOrder; }
    int GetTimeOrder() const { return m_timeOrder; }
    const CString& GetDateSeparator() const { return m_dateSeparator; }
    const CString& GetTimeSeparator() const { return m_timeSeparator; }
    const CString& GetShortDateFormat() const { return m_shortDate; }
    const CString& GetMonthDayFormat() const { return m_monthDay; }
    const CString& GetTimeFormat() const { return m_timeFormat; }
    const CString& GetTimeFormatNoMarker() const { return m_timeNoMarker; }

    // Removes the first run of c1 (else of c2) and the separator that follows it directly,
    // else the one that precedes it directly.
    static void RemoveFormatField(char c1, char c2, const CString& separator, CString& format);

private:
    void DeriveReducedFormats();

    BOOL m_loaded = FALSE;
    int m_dateOrder = 0;
    int m_timeOrder = 0;
    CString m_shortDate = "M/d/yyyy";
    CString m_monthDay;
    CString m_dateSeparator;
    CString m_timeFormat;
    CString m_timeNoMarker;
    CString m_timeSeparator;
};
