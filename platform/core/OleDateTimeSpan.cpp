/*
 * Does arithmetic, comparison and formatting on a length of time held as a double of days beside a
 * status. Setting the parts and adding two valid spans both end in one range check, which can turn
 * the status to invalid. Reading goes the other way: the whole-unit totals share one rounding
 * helper, the parts are remainders of those totals, and formatting hands the parts to CTimeSpan.
 */
#include "platform/core/OleDateTimeSpan.h"

#include "platform/core/TimeSpan.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kHalfSecondInDays = 1.0 / 172800.0;

// The longest span the framework keeps valid: the distance between its first and last dates.
constexpr double kMaxDaysInSpan = 3615897.0;

// The span rounded to the nearest second, in the given unit, truncated to a whole number.
double RoundedWhole(double spanDays, double unitsPerDay)
{
    // Rounding comes before scaling, so every unit sees the same second and carries agree: 86399.6
    // seconds passes 1.0 day and reads as 1 day, 0 hours, 0 minutes, 0 seconds.
    const double rounded = spanDays + (spanDays < 0 ? -kHalfSecondInDays : kHalfSecondInDays);
    const double units = rounded * unitsPerDay;
    // m_span is public; a value no integer holds (NaN, a huge number) gives 0 rather than an
    // undefined conversion.
    if (!(std::fabs(units) < 9.0e18))
        return 0.0;
    return static_cast<double>(static_cast<std::int64_t>(units));
}

} // namespace

COleDateTimeSpan::COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
{
    SetDateTimeSpan(lDays, nHours, nMins, nSecs);
}

void COleDateTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
{
    // The parts are summed without limits of their own and may differ in sign: 1 day and -6 hours
    // give 0.75.
    m_span = lDays + nHours / 24.0 + nMins / 1440.0 + nSecs / 86400.0;
    // Must precede CheckRange, which only ever sets invalid; otherwise an earlier null or invalid
    // status would survive.
    m_status = valid;
    CheckRange();
}

void COleDateTimeSpan::CheckRange()
{
    // Written so that a NaN also fails.
    if (!(m_span >= -kMaxDaysInSpan && m_span <= kMaxDaysInSpan))
        m_status = invalid;
}

double COleDateTimeSpan::GetTotalDays() const { return RoundedWhole(m_span, 1.0); }
double COleDateTimeSpan::GetTotalHours() const { return RoundedWhole(m_span, 24.0); }
double COleDateTimeSpan::GetTotalMinutes() const { return RoundedWhole(m_span, 1440.0); }
double COleDateTimeSpan::GetTotalSeconds() const { return RoundedWhole(m_span, 86400.0); }

LONG COleDateTimeSpan::GetDays() const
{
    return static_cast<LONG>(GetTotalDays());
}

LONG COleDateTimeSpan::GetHours() const
{
    // The remainder keeps the sign of the total: -1.25 days is -30 hours, giving -6 here beside -1
    // from GetDays.
    return static_cast<LONG>(static_cast<std::int64_t>(GetTotalHours()) % 24);
}

LONG COleDateTimeSpan::GetMinutes() const
{
    return static_cast<LONG>(static_cast<std::int64_t>(GetTotalMinutes()) % 60);
}

LONG COleDateTimeSpan::GetSeconds() const
{
    // The total needs 64 bits, as the longest valid span has about 3.1e11 seconds.
    return static_cast<LONG>(static_cast<std::int64_t>(GetTotalSeconds()) % 60);
}

CString COleDateTimeSpan::Format(LPCTSTR pFormat) const
{
    // The status is tested here because the getters used below read m_span whatever the status.
    if (m_status == null)
        return CString();
    if (m_status == invalid)
        return CString("Invalid DateTimeSpan");
    return CTimeSpan(GetDays(), GetHours(), GetMinutes(), GetSeconds()).Format(pFormat);
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& dateSpan) const
{
    COleDateTimeSpan result;
    // Null is tested first, so null plus invalid gives null.
    if (m_status == null || dateSpan.m_status == null) {
        result.m_status = null;
    } else if (m_status == invalid || dateSpan.m_status == invalid) {
        result.m_status = invalid;
    } else {
        result.m_span = m_span + dateSpan.m_span;
        result.CheckRange();
    }
    return result;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& dateSpan) const
{
    // Negation keeps the operand's status, so the addition applies the same null, invalid and
    // range rules.
    return operator+(-dateSpan);
}

COleDateTimeSpan& COleDateTimeSpan::operator+=(const COleDateTimeSpan& dateSpan)
{
    *this = *this + dateSpan;
    return *this;
}

COleDateTimeSpan& COleDateTimeSpan::operator-=(const COleDateTimeSpan& dateSpan)
{
    *this = *this - dateSpan;
    return *this;
}

COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    COleDateTimeSpan result(*this);
    result.m_span = -m_span;
    return result;
}

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& dateSpan) const
{
    if (m_status != dateSpan.m_status)
        return false;
    // The doubles are compared unrounded, so spans that format alike can differ. An invalid span
    // is unequal even to itself.
    return m_status == valid ? m_span == dateSpan.m_span : m_status == null;
}

bool COleDateTimeSpan::operator<(const COleDateTimeSpan& dateSpan) const
{
    return m_status == valid && dateSpan.m_status == valid && m_span < dateSpan.m_span;
}

bool COleDateTimeSpan::operator<=(const COleDateTimeSpan& dateSpan) const
{
    // Two null spans satisfy this through equality, although neither is less than the other.
    return operator<(dateSpan) || operator==(dateSpan);
}

bool COleDateTimeSpan::operator>=(const COleDateTimeSpan& dateSpan) const
{
    return operator>(dateSpan) || operator==(dateSpan);
}
