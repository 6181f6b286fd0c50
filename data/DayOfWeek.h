#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class COleDateTime;

// A day of the week in the framework's numbering (1 Sunday, 2 Monday ... 7 Saturday), with the
// tests the load-profile day filters need. Built from a number it is valid for 1..7; built from
// a date it is valid when the date is.
class CDayOfWeek
{
public:
    enum { Sunday = 1, Monday = 2, Tuesday = 3, Wednesday = 4, Thursday = 5, Friday = 6,
           Saturday = 7 };

    CDayOfWeek() = default;                      // invalid
    explicit CDayOfWeek(int day);
    explicit CDayOfWeek(const COleDateTime& date);
    CDayOfWeek(const CDayOfWeek&) = default;
    CDayOfWeek& operator=(const CDayOfWeek&) = default;
    virtual ~CDayOfWeek() = default;

    BOOL IsValid() const { return m_valid; }
    int GetDay() const { return m_day; }
    void SetFromDate(const COleDateTime& date);

    // Forward distance in days to the other day, 0..6; 0 when either is invalid.
    int DaysUntil(const CDayOfWeek& other) const;
    BOOL IsWeekend() const;
    BOOL IsWeekday() const;
    // Moves the day on by n days; the valid flag is neither tested nor changed.
    void AddDays(int n);
    // "Sun" ... "Sat" from the string table; empty for an invalid day.
    void GetShortName(CString& out) const;

    friend bool operator==(const CDayOfWeek& a, const CDayOfWeek& b)
    {
        return a.m_valid == b.m_valid && a.m_day == b.m_day;
    }

private:
    BOOL m_valid = FALSE;
    int m_day = 0;
};
