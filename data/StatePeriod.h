#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/core/Types.h"

class CDayOfWeek;

// One stretch of time during which the load kept one state, between two transition records.
// The data set hands its records out as these; the analyses cut them into intervals. Once a
// period is invalid only Set makes it valid again.
class CStatePeriod
{
public:
    CStatePeriod() = default;                    // invalid, OFF, zero times
    CStatePeriod(const COleDateTime& start, const COleDateTime& end, BOOL on);
    CStatePeriod(const CStatePeriod&) = default;
    CStatePeriod& operator=(const CStatePeriod&) = default;
    virtual ~CStatePeriod() = default;

    // Valid when both times are valid and start < end.
    void Set(const COleDateTime& start, const COleDateTime& end, BOOL on);
    void Clear() { *this = CStatePeriod(); }
    // Each keeps the period valid only if it was, the time is valid and start < end still holds;
    // returns the new valid flag.
    BOOL SetStart(const COleDateTime& time);
    BOOL SetEnd(const COleDateTime& time);

    BOOL IsValid() const { return m_valid; }
    BOOL IsOn() const { return m_on; }
    const COleDateTime& GetStart() const { return m_start; }
    const COleDateTime& GetEnd() const { return m_end; }

    // Whole minutes plus the remaining seconds / 60, from the length rounded to the nearest
    // second; 0 for an invalid period.
    float GetDurationMinutes() const;

    // A start on a rejected day moves to 00:00:00 of the next accepted one (Monday, Saturday);
    // a period that then ends before its start becomes invalid. Return the valid flag.
    BOOL StartOnWeekday();
    BOOL StartOnWeekend();

private:
    BOOL MoveStartToDay(const CDayOfWeek& day);

    BOOL m_valid = FALSE;
    BOOL m_on = FALSE;
    COleDateTime m_start;
    COleDateTime m_end;
};
