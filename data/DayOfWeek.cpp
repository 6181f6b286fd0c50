/*
 * Does weekday arithmetic modulo 7 on a day number and a separate valid flag.
 */
#include "data/DayOfWeek.h"

#include "platform/core/OleDateTime.h"

namespace {
constexpr UINT kFirstShortDayName = 1094;    // "Sun"; "Mon" ... "Sat" follow
}

// An out-of-range number is kept, so two invalid days can still compare unequal.
CDayOfWeek::CDayOfWeek(int day) : m_valid(day >= 1 && day <= 7), m_day(day) {}

CDayOfWeek::CDayOfWeek(const COleDateTime& date)
{
    SetFromDate(date);
}

void CDayOfWeek::SetFromDate(const COleDateTime& date)
{
    m_valid = date.GetStatus() == COleDateTime::valid;
    m_day = m_valid ? date.GetDayOfWeek() : 0;
}

int CDayOfWeek::DaysUntil(const CDayOfWeek& other) const
{
    if (!m_valid || !other.m_valid)
        return 0;
    // Adding 7 keeps the operand positive: Friday (6) to Monday (2) is (2 - 6 + 7) % 7 = 3.
    return (other.m_day - m_day + 7) % 7;
}

BOOL CDayOfWeek::IsWeekend() const
{
    return m_valid && (m_day == Sunday || m_day == Saturday);
}

BOOL CDayOfWeek::IsWeekday() const
{
    return m_valid && m_day != Sunday && m_day != Saturday;
}

void CDayOfWeek::AddDays(int n)
{
    // A negative count moves backwards rather than leaving the day outside 1..7.
    m_day += (n % 7 + 7) % 7;
    // Sunday (1) moved by -1 adds 6 and gives 7, Saturday.
    if (m_day > 7)
        m_day -= 7;
}

void CDayOfWeek::GetShortName(CString& out) const
{
    if (!m_valid) {
        out.Empty();
        return;
    }
    out.LoadString(kFirstShortDayName + static_cast<UINT>(m_day - 1));
}
