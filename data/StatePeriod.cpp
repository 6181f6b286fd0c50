/*
 * Holds a start, an end and an ON/OFF state together with a flag that tells whether they form a
 * usable stretch. Set decides the flag afresh; the setters and the day shifts can only keep or
 * clear it. StartOnWeekday and StartOnWeekend share MoveStartToDay, which moves the start and
 * leaves the end.
 */
#include "data/StatePeriod.h"

#include "data/DayOfWeek.h"

#include <cmath>
#include <cstdint>

CStatePeriod::CStatePeriod(const COleDateTime& start, const COleDateTime& end, BOOL on)
{
    Set(start, end, on);
}

void CStatePeriod::Set(const COleDateTime& start, const COleDateTime& end, BOOL on)
{
    m_start = start;
    m_end = end;
    m_on = on;
    m_valid = start.GetStatus() == COleDateTime::valid &&
              end.GetStatus() == COleDateTime::valid && start < end;
}

BOOL CStatePeriod::SetStart(const COleDateTime& time)
{
    m_start = time;
    // The time is stored even when it is refused, so a later good time does not restore the flag.
    m_valid = m_valid && time.GetStatus() == COleDateTime::valid && m_start < m_end;
    return m_valid;
}

BOOL CStatePeriod::SetEnd(const COleDateTime& time)
{
    m_end = time;
    m_valid = m_valid && time.GetStatus() == COleDateTime::valid && m_start < m_end;
    return m_valid;
}

float CStatePeriod::GetDurationMinutes() const
{
    if (!m_valid)
        return 0.0f;
    // Half a second rounds away from zero, as the length is shown in whole seconds elsewhere.
    const std::int64_t seconds = std::llround((m_end - m_start).GetTotalSeconds());
    // 150 seconds give 2 whole minutes and a rest of 30, so 2.5.
    const std::int64_t minutes = seconds / 60;
    const std::int64_t rest = seconds % 60;
    return static_cast<float>(static_cast<double>(minutes) + (rest > 0 ? rest / 60.0 : 0.0));
}

BOOL CStatePeriod::StartOnWeekday()
{
    const CDayOfWeek start(m_start);
    if (!start.IsWeekend())
        return m_valid;
    return MoveStartToDay(CDayOfWeek(CDayOfWeek::Monday));
}

BOOL CStatePeriod::StartOnWeekend()
{
    const CDayOfWeek start(m_start);
    if (!start.IsWeekday())
        return m_valid;
    return MoveStartToDay(CDayOfWeek(CDayOfWeek::Saturday));
}

BOOL CStatePeriod::MoveStartToDay(const CDayOfWeek& day)
{
    const CDayOfWeek from(m_start);
    if (!from.IsValid() || !day.IsValid())
        return FALSE;
    const int days = from.DaysUntil(day);
    if (days > 0) {
        COleDateTime midnight(m_start.GetYear(), m_start.GetMonth(), m_start.GetDay(), 0, 0, 0);
        // Counted from midnight of the start's own date: Saturday 14:30 becomes Monday 00:00:00,
        // two days on.
        m_start = midnight + COleDateTimeSpan(days, 0, 0, 0);
    }
    m_valid = m_valid && m_start < m_end;
    return m_valid;
}
