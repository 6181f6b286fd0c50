#include "platform/core/OleDateTime.h"

#include <cmath>
#include <cstdint>

namespace {

// Days from 1970-01-01 back to the automation epoch 1899-12-30.
constexpr std::int64_t kEpochDays = 25569;

// The automation dates that have calendar fields: 0100-01-01 00:00:00 is -657434 and
// 9999-12-31 is 2958465; a negative date's fraction lies below its whole day, so both ends
// take their whole day.
constexpr double kFirstDay = -657434.0;
constexpr double kLastDay = 2958465.0;

bool InDateRange(double dt)
{
    return dt > kFirstDay - 1.0 && dt < kLastDay + 1.0;    // false for NaN too
}

// A date on a line that runs with time: the fraction of a negative date counts forward from
// its day's midnight, so -1.25 (1899-12-29 06:00) becomes -0.75.
double DoubleFromDate(DATE dt)
{
    if (dt >= 0)
        return dt;
    const double whole = std::ceil(dt);
    return whole + (whole - dt);
}

DATE DateFromDouble(double linear)
{
    if (linear >= 0)
        return linear;
    const double whole = std::floor(linear);
    return whole - (linear - whole);
}

// Fields of a date in range, rounded to the nearest second (half a second away from zero):
// done on the time line so that a time just before midnight of a negative date rounds up
// into the following day.
bool DecomposeDate(DATE dt, struct tm& fields)
{
    if (!InDateRange(dt))
        return false;
    const auto seconds = static_cast<std::int64_t>(std::llround(DoubleFromDate(dt) * 86400.0));
    std::int64_t days = seconds / 86400;
    std::int64_t secondOfDay = seconds % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days - kEpochDays, year, month, day);
    if (year < 100 || year > 9999)
        return false;
    fields = {};
    fields.tm_year = static_cast<int>(year - 1900);
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = static_cast<int>(secondOfDay / 3600);
    fields.tm_min = static_cast<int>(secondOfDay / 60 % 60);
    fields.tm_sec = static_cast<int>(secondOfDay % 60);
    // 1899-12-30 was a Saturday (6).
    fields.tm_wday = static_cast<int>(((days + 6) % 7 + 7) % 7);
    fields.tm_yday = static_cast<int>(days - kEpochDays - DaysFromCivil(year, 1, 1));
    fields.tm_isdst = -1;
    return true;
}

} // namespace

COleDateTime COleDateTime::GetCurrentTime()
{
    return COleDateTime(::time(nullptr));
}

COleDateTime::COleDateTime(time_t timeSrc)
{
    SetFromTime(timeSrc, GetCurrentTimeZone());
}

COleDateTime::COleDateTime(time_t timeSrc, TimeZone zone)
{
    SetFromTime(timeSrc, zone);
}

COleDateTime::COleDateTime(const CTime& timeSrc)
{
    SetFromTime(timeSrc.GetTime(), GetCurrentTimeZone());
}

COleDateTime::COleDateTime(const CTime& timeSrc, TimeZone zone)
{
    SetFromTime(timeSrc.GetTime(), zone);
}

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime& COleDateTime::operator=(DATE dtSrc)
{
    m_dt = dtSrc;
    m_status = valid;
    return *this;
}

COleDateTime& COleDateTime::operator=(const time_t& timeSrc)
{
    SetFromTime(timeSrc, GetCurrentTimeZone());
    return *this;
}

void COleDateTime::SetFromTime(time_t timeSrc, TimeZone zone)
{
    struct tm fields;
    if (timeSrc < kMinRecordTime || timeSrc > kMaxRecordTime ||
        TimeToZoneFields(timeSrc, zone, &fields) == nullptr) {
        m_dt = 0.0;
        m_status = invalid;
        return;
    }
    SetDateTime(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                fields.tm_min, fields.tm_sec);
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    if (nYear < 100 || nYear > 9999 || nMonth < 1 || nMonth > 12 || nDay < 1 ||
        nDay > DaysInMonth(nYear, nMonth) || nHour < 0 || nHour > 23 || nMin < 0 ||
        nMin > 59 || nSec < 0 || nSec > 59) {
        m_status = invalid;
        return m_status;
    }
    const auto days = static_cast<double>(DaysFromCivil(nYear, nMonth, nDay) + kEpochDays);
    const double fraction = (nHour * 3600 + nMin * 60 + nSec) / 86400.0;
    m_dt = days >= 0 ? days + fraction : days - fraction;
    m_status = valid;
    return m_status;
}

int COleDateTime::SetDate(int nYear, int nMonth, int nDay)
{
    return SetDateTime(nYear, nMonth, nDay, 0, 0, 0);
}

int COleDateTime::SetTime(int nHour, int nMin, int nSec)
{
    return SetDateTime(1899, 12, 30, nHour, nMin, nSec);
}

bool COleDateTime::GetAsTm(struct tm& tmDest) const
{
    return m_status == valid && DecomposeDate(m_dt, tmDest);
}

int COleDateTime::GetYear() const
{
    struct tm fields;
    return GetAsTm(fields) ? fields.tm_year + 1900 : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetMonth() const
{
    struct tm fields;
    return GetAsTm(fields) ? fields.tm_mon + 1 : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetDay() const
{
    struct tm fields;
    return GetAsTm(fields) ? fields.tm_mday : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetHour() const
{
    struct tm fields;
    return GetAsTm(fields) ? fields.tm_hour : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetMinute() const
{
    struct tm fields;
    return GetAsTm(fields) ? fields.tm_min : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetSecond() const
{
    struct tm fields;
    return GetAsTm(fields) ? fields.tm_sec : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetDayOfWeek() const
{
    struct tm fields;
    return GetAsTm(fields) ? fields.tm_wday + 1 : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetDayOfYear() const
{
    struct tm fields;
    return GetAsTm(fields) ? fields.tm_yday + 1 : AFX_OLE_DATETIME_ERROR;
}

bool COleDateTime::GetAsTime(time_t& timeDest) const
{
    return GetAsTime(timeDest, GetCurrentTimeZone());
}

bool COleDateTime::GetAsTime(time_t& timeDest, TimeZone zone) const
{
    struct tm fields;
    if (!GetAsTm(fields))
        return false;
    fields.tm_isdst = -1;
    const time_t result = ZoneFieldsToTime(&fields, zone);
    if (result == -1)
        return false;
    timeDest = result;
    return true;
}

CString COleDateTime::Format(LPCTSTR pFormat) const
{
    if (m_status == null)
        return CString();
    struct tm fields;
    if (!GetAsTm(fields))
        return CString("Invalid DateTime");
    return FormatTimeFields(pFormat, fields);
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& dateSpan) const
{
    COleDateTime result;
    if (m_status == null || dateSpan.GetStatus() == COleDateTimeSpan::null) {
        result.m_status = null;
    } else if (m_status == invalid || dateSpan.GetStatus() == COleDateTimeSpan::invalid) {
        result.m_status = invalid;
    } else {
        result.m_dt = DateFromDouble(DoubleFromDate(m_dt) + dateSpan.m_span);
        if (!InDateRange(result.m_dt))
            result.m_status = invalid;
    }
    return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& dateSpan) const
{
    return operator+(-dateSpan);
}

COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& dateSpan)
{
    *this = *this + dateSpan;
    return *this;
}

COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& dateSpan)
{
    *this = *this - dateSpan;
    return *this;
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const
{
    COleDateTimeSpan result;
    if (m_status == null || date.m_status == null)
        result.SetStatus(COleDateTimeSpan::null);
    else if (m_status == invalid || date.m_status == invalid)
        result.SetStatus(COleDateTimeSpan::invalid);
    else
        result = COleDateTimeSpan(DoubleFromDate(m_dt) - DoubleFromDate(date.m_dt));
    return result;
}

bool COleDateTime::operator==(const COleDateTime& date) const
{
    if (m_status != date.m_status)
        return false;
    if (m_status == valid)
        return DoubleFromDate(m_dt) == DoubleFromDate(date.m_dt);
    return m_status == null;
}

bool COleDateTime::operator<(const COleDateTime& date) const
{
    return m_status == valid && date.m_status == valid &&
           DoubleFromDate(m_dt) < DoubleFromDate(date.m_dt);
}

bool COleDateTime::operator<=(const COleDateTime& date) const
{
    return operator<(date) || operator==(date);
}

bool COleDateTime::operator>=(const COleDateTime& date) const
{
    return operator>(date) || operator==(date);
}
