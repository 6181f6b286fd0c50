/*
 * Decides whether a yearly tariff window applies on a date or at a moment, and how far off its
 * opening or end is. Dates and times are stored unchecked; Validate turns them into the unusable
 * flag, so changed values need a Validate call before they are queried. IsActiveOnDate tests that
 * flag, the day type and the date for the window queries, which then add the time of day.
 * Distances are worked out in seconds of the day, up to an exclusive end one minute past the
 * stored end minute.
 */
#include "data/MinorPeriod.h"

#include "data/DateTimeFormatHelper.h"
#include "data/DayLength.h"
#include "data/RatePeriodIds.h"
#include "platform/core/OleDateTime.h"
#include "resources/resource.h"

namespace {

// Orders dates without a year: 5 March gives 305 and 31 December 1231. The keys can be compared,
// but not subtracted to count days.
int MonthDayKey(int month, int day)
{
    return month * 100 + day;
}

int HourMinuteKey(int hour, int minute)
{
    return hour * 60 + minute;
}
}

int DaysInLeapYearMonth(int month)
{
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month >= 1 && month <= 12 ? kDays[month - 1] : 0;
}

// A period has no year, so 29 February is accepted. A month outside 1..12 has length 0, which no
// day from 1 upwards fits.
BOOL IsValidMonthDay(int month, int day)
{
    return day >= 1 && day <= DaysInLeapYearMonth(month);
}

BOOL IsValidHourMinute(int hour, int minute)
{
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

BOOL DayTypeMatches(const CDayOfWeek& weekday, int dayType)
{
    // Tested first because weekends are taken as the opposite of a weekday, which an invalid day
    // could otherwise satisfy.
    if (!weekday.IsValid())
        return FALSE;
    switch (dayType) {
    case CMinorPeriod::AllDays:
        return TRUE;
    case CMinorPeriod::Weekdays:
        return weekday.IsWeekday();
    case CMinorPeriod::Weekends:
        return !weekday.IsWeekday();
    default:
        return FALSE;
    }
}

CString GetDayTypeName(int dayType)
{
    CString name;
    switch (dayType) {
    case CMinorPeriod::AllDays:
        name.LoadString(IDS_DAYS_ALL);
        break;
    case CMinorPeriod::Weekdays:
        name.LoadString(IDS_DAYS_WEEKDAYS);
        break;
    case CMinorPeriod::Weekends:
        name.LoadString(IDS_DAYS_WEEKENDS);
        break;
    default:
        break;
    }
    return name;
}

CMinorPeriod::CMinorPeriod() : m_id(NextMinorPeriodId())
{
    Validate();
}

// The default values would pass Validate, yet the flag starts set, so the period matches nothing
// until Validate runs, directly or through FromRecord.
CMinorPeriod::CMinorPeriod(int ownerId)
    : m_ownerId(ownerId), m_id(NextMinorPeriodId()), m_unusable(TRUE)
{
}

// The owner id and the unusable flag count too, so periods with identical dates and times differ
// when their owner ids differ.
BOOL CMinorPeriod::Compare(const CMinorPeriod& other) const
{
    if (this == &other)
        return TRUE;
    return m_ownerId == other.m_ownerId && m_dayType == other.m_dayType
        && m_unusable == other.m_unusable && m_startMonth == other.m_startMonth
        && m_startDay == other.m_startDay && m_startHour == other.m_startHour
        && m_startMinute == other.m_startMinute && m_endMonth == other.m_endMonth
        && m_endDay == other.m_endDay && m_endHour == other.m_endHour
        && m_endMinute == other.m_endMinute;
}

BOOL CMinorPeriod::SetDayType(int dayType)
{
    if (dayType < AllDays || dayType > Weekends)
        return FALSE;
    m_dayType = dayType;
    return TRUE;
}

void CMinorPeriod::SetDates(int startMonth, int startDay, int endMonth, int endDay)
{
    m_startMonth = startMonth;
    m_startDay = startDay;
    m_endMonth = endMonth;
    m_endDay = endDay;
}

void CMinorPeriod::SetTimes(int startHour, int startMinute, int endHour, int endMinute)
{
    m_startHour = startHour;
    m_startMinute = startMinute;
    m_endHour = endHour;
    m_endMinute = endMinute;
}

// The first failing check decides the code. Each order check comes after both of its ends are
// known to be valid, and equal ends pass: a period may last one day and a window one minute, as
// 08:00 to 08:00 covers 60 seconds.
int CMinorPeriod::Validate()
{
    int code = 0;
    if (!IsValidMonthDay(m_startMonth, m_startDay))
        code = 1;
    else if (!IsValidMonthDay(m_endMonth, m_endDay))
        code = 2;
    else if (MonthDayKey(m_endMonth, m_endDay) < MonthDayKey(m_startMonth, m_startDay))
        code = 5;
    else if (!IsValidHourMinute(m_startHour, m_startMinute))
        code = 3;
    else if (!IsValidHourMinute(m_endHour, m_endMinute))
        code = 4;
    else if (HourMinuteKey(m_endHour, m_endMinute) < HourMinuteKey(m_startHour, m_startMinute))
        code = 6;
    m_unusable = code != 0;
    return code;
}

BOOL CMinorPeriod::MatchesDayType(const CDayOfWeek& day) const
{
    return DayTypeMatches(day, m_dayType);
}

BOOL CMinorPeriod::IsActiveOnDate(int month, int day, const CDayOfWeek& weekday,
                                  int& windowStart) const
{
    if (m_unusable || !MatchesDayType(weekday))
        return FALSE;
    windowStart = GetWindowStartSeconds();
    const int key = MonthDayKey(month, day);
    return key >= MonthDayKey(m_startMonth, m_startDay)
        && key <= MonthDayKey(m_endMonth, m_endDay);
}

BOOL CMinorPeriod::GetWindowEnd(int month, int day, const CDayOfWeek& weekday, int& windowStart,
                                int& windowEnd) const
{
    if (!IsActiveOnDate(month, day, weekday, windowStart))
        return FALSE;
    // Exclusive end: a window up to 23:59 ends at 82800 + 3540 + 60 = 86400, the next midnight.
    windowEnd = GetWindowEndSeconds();
    return TRUE;
}

BOOL CMinorPeriod::CoversTime(int month, int day, int hour, int minute, int second,
                              const CDayOfWeek& weekday, int& secondsToEnd) const
{
    secondsToEnd = 0;
    int windowStart = 0;
    if (!IsActiveOnDate(month, day, weekday, windowStart))
        return FALSE;
    // Compared by minute so that the whole end minute belongs to the window. With an end of 08:59,
    // 08:59:30 is covered and has 32400 - 32370 = 30 seconds left.
    const int key = HourMinuteKey(hour, minute);
    if (key < HourMinuteKey(m_startHour, m_startMinute)
        || key > HourMinuteKey(m_endHour, m_endMinute))
        return FALSE;
    secondsToEnd = GetWindowEndSeconds() - (hour * 3600 + minute * 60 + second);
    return TRUE;
}

BOOL CMinorPeriod::GetSecondsToWindowStart(int month, int day, int hour, int minute, int second,
                                           const CDayOfWeek& weekday, int& seconds) const
{
    int windowStart = 0;
    if (!IsActiveOnDate(month, day, weekday, windowStart))
        return FALSE;
    const int t = hour * 3600 + minute * 60 + second;
    if (t >= GetWindowEndSeconds())
        return FALSE;
    seconds = t < windowStart ? windowStart - t : 0;
    return TRUE;
}

// Tries the rest of the current day first, then goes day by day; seconds grows as the distance
// from the start moment while limit shrinks to what is left at each midnight. From 22:00 with a
// limit of 36000, midnight is 7200 away and 28800 remain; a window opening at 06:00 is 21600 into
// the day, so seconds becomes 28800.
BOOL CMinorPeriod::FindNextStart(const COleDateTime& from, int limit, int& seconds) const
{
    if (m_unusable || from.GetStatus() != COleDateTime::valid)
        return FALSE;
    const CDayOfWeek weekday(from);
    const int timeOfDay = from.GetHour() * 3600 + from.GetMinute() * 60 + from.GetSecond();
    if (GetSecondsToWindowStart(from.GetMonth(), from.GetDay(), from.GetHour(), from.GetMinute(),
                                from.GetSecond(), weekday, seconds))
        return seconds <= limit;

    seconds = kSecondsPerDay - timeOfDay;
    limit -= seconds;
    // Walk whole days from the next midnight; the date is taken at noon so that no clock
    // change can land it on the wrong day.
    COleDateTime date;
    date.SetDateTime(from.GetYear(), from.GetMonth(), from.GetDay(), 12, 0, 0);
    while (limit > 0) {
        date += COleDateTimeSpan(1, 0, 0, 0);
        int windowStart = 0;
        if (IsActiveOnDate(date.GetMonth(), date.GetDay(), CDayOfWeek(date), windowStart)) {
            seconds += windowStart;
            // The first matching day decides, as later days open even further away.
            return windowStart < limit;
        }
        seconds += kSecondsPerDay;
        limit -= kSecondsPerDay;
    }
    return FALSE;
}

void CMinorPeriod::ToRecord(std::int32_t record[9]) const
{
    const int values[9] = {m_dayType, m_startMonth, m_startDay, m_startHour, m_startMinute,
                           m_endMonth, m_endDay, m_endHour, m_endMinute};
    for (int i = 0; i < 9; ++i)
        record[i] = values[i];
}

// The record holds the whole start before the whole end, so the indexes for dates and times are
// picked out of order. An unknown day type is kept and passes Validate, but DayTypeMatches then
// rejects it for every day.
void CMinorPeriod::FromRecord(const std::int32_t record[9])
{
    m_dayType = record[0];
    SetDates(record[1], record[2], record[5], record[6]);
    SetTimes(record[3], record[4], record[7], record[8]);
    Validate();
}

void CMinorPeriod::GetDayTypeText(CDateTimeFormatHelper&, CString& out) const
{
    out = GetDayTypeName(m_dayType);
}

void CMinorPeriod::GetDatesText(CDateTimeFormatHelper& helper, CString& out) const
{
    CString start;
    CString end;
    helper.FormatMonthDay(m_startMonth, m_startDay, start);
    helper.FormatMonthDay(m_endMonth, m_endDay, end);
    out.Format("%s - %s", start.GetString(), end.GetString());
}

void CMinorPeriod::GetTimesText(CDateTimeFormatHelper& helper, CString& out) const
{
    // The window is shown with an exclusive end, so 23:59 reads as 24:00.
    int endHour = m_endHour;
    int endMinute = m_endMinute + 1;
    if (endMinute >= 60) {
        endMinute = 0;
        ++endHour;
    }
    CString start;
    CString end;
    helper.FormatHourMinuteDigits(m_startHour, m_startMinute, start);
    helper.FormatHourMinuteDigits(endHour, endMinute, end);
    out.Format("%s - %s", start.GetString(), end.GetString());
}

void CMinorPeriod::GetDescription(CDateTimeFormatHelper& helper, CString& out) const
{
    CString dates;
    CString times;
    CString dayType;
    GetDatesText(helper, dates);
    GetTimesText(helper, times);
    GetDayTypeText(helper, dayType);
    // Each width both pads on the left and cuts, 15 characters for the dates and 25 for the times,
    // which keeps the day type at a fixed position.
    out.Format("%15.15s      %25.25s       %s", dates.GetString(), times.GetString(),
               dayType.GetString());
}
