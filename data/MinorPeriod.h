#pragma once

#include "data/DayOfWeek.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <cstdint>

class COleDateTime;
class CDateTimeFormatHelper;

// When one major period of a rate schedule applies: a kind of day, a range of dates of any year
// (both ends included, never over the new year) and a daily window of minutes (end minute
// included). A period whose values fail Validate is unusable and matches no moment.
class CMinorPeriod
{
public:
    enum { AllDays = 0, Weekdays = 1, Weekends = 2 };

    CMinorPeriod();                              // defaults, validated
    explicit CMinorPeriod(int ownerId);          // defaults, unusable until validated
    CMinorPeriod(const CMinorPeriod& other) = default;
    CMinorPeriod& operator=(const CMinorPeriod& other) = default;
    virtual ~CMinorPeriod() = default;

    // Equal values; the id does not count.
    BOOL Compare(const CMinorPeriod& other) const;

    int GetId() const { return m_id; }
    int GetOwnerId() const { return m_ownerId; }
    void SetOwnerId(int id) { m_ownerId = id; }
    int GetDayType() const { return m_dayType; }
    BOOL SetDayType(int dayType);
    BOOL IsUnusable() const { return m_unusable; }

    int GetStartMonth() const { return m_startMonth; }
    int GetStartDay() const { return m_startDay; }
    int GetStartHour() const { return m_startHour; }
    int GetStartMinute() const { return m_startMinute; }
    int GetEndMonth() const { return m_endMonth; }
    int GetEndDay() const { return m_endDay; }
    int GetEndHour() const { return m_endHour; }
    int GetEndMinute() const { return m_endMinute; }
    void SetStartMonth(int v) { m_startMonth = v; }
    void SetStartDay(int v) { m_startDay = v; }
    void SetStartHour(int v) { m_startHour = v; }
    void SetStartMinute(int v) { m_startMinute = v; }
    void SetEndMonth(int v) { m_endMonth = v; }
    void SetEndDay(int v) { m_endDay = v; }
    void SetEndHour(int v) { m_endHour = v; }
    void SetEndMinute(int v) { m_endMinute = v; }
    void SetDates(int startMonth, int startDay, int endMonth, int endDay);
    void SetTimes(int startHour, int startMinute, int endHour, int endMinute);

    // 0 when usable; otherwise 1 bad start date, 2 bad end date, 5 end date before start,
    // 3 bad start time, 4 bad end time, 6 end time before start. Sets the unusable flag.
    int Validate();

    BOOL MatchesDayType(const CDayOfWeek& day) const;
    // Whether the period applies on that date; sets the window start (seconds of the day)
    // whenever the period is usable and the day type matches.
    BOOL IsActiveOnDate(int month, int day, const CDayOfWeek& weekday, int& windowStart) const;
    BOOL GetWindowEnd(int month, int day, const CDayOfWeek& weekday, int& windowStart,
                      int& windowEnd) const;
    // Whether the period applies at that moment; secondsToEnd is then the distance to the end
    // of its window (at least 1), 0 otherwise.
    BOOL CoversTime(int month, int day, int hour, int minute, int second,
                    const CDayOfWeek& weekday, int& secondsToEnd) const;
    // TRUE when the window is open at that moment or opens later that day; seconds is then the
    // distance to its start (0 inside it).
    BOOL GetSecondsToWindowStart(int month, int day, int hour, int minute, int second,
                                 const CDayOfWeek& weekday, int& seconds) const;
    // Whether the window is open at from or opens within limit seconds of it.
    BOOL FindNextStart(const COleDateTime& from, int limit, int& seconds) const;

    int GetWindowStartSeconds() const { return m_startHour * 3600 + m_startMinute * 60; }
    int GetWindowEndSeconds() const { return m_endHour * 3600 + m_endMinute * 60 + 60; }

    // The nine 32-bit values of the stored form: day type, start month, day, hour, minute,
    // end month, day, hour, minute. FromRecord takes them unchanged and validates.
    void ToRecord(std::int32_t record[9]) const;
    void FromRecord(const std::int32_t record[9]);

    void GetDayTypeText(CDateTimeFormatHelper& helper, CString& out) const;
    void GetDatesText(CDateTimeFormatHelper& helper, CString& out) const;
    void GetTimesText(CDateTimeFormatHelper& helper, CString& out) const;
    void GetDescription(CDateTimeFormatHelper& helper, CString& out) const;

private:
    int m_ownerId = -1;
    int m_id;
    int m_dayType = AllDays;
    BOOL m_unusable = FALSE;
    int m_startMonth = 1;
    int m_startDay = 1;
    int m_startHour = 0;
    int m_startMinute = 0;
    int m_endMonth = 12;
    int m_endDay = 31;
    int m_endHour = 23;
    int m_endMinute = 59;
};

// 0 all days, 1 weekdays, 2 weekends; FALSE for an invalid weekday or an unknown type.
BOOL DayTypeMatches(const CDayOfWeek& weekday, int dayType);
// "All Days", "Weekdays Only", "Weekends Only"; empty for any other type.
CString GetDayTypeName(int dayType);
// Days of the month in a leap year; 0 for a month outside 1..12.
int DaysInLeapYearMonth(int month);
BOOL IsValidMonthDay(int month, int day);
BOOL IsValidHourMinute(int hour, int minute);
