#pragma once

#include "platform/core/Types.h"

#include <memory>
#include <vector>

class CMinorPeriod;

// The outcome of testing a rate schedule for minutes that no period or two periods cover.
// list: 0 weekdays and weekends alike, 1 weekdays, 2 weekends.
struct RateScheduleCheckResult
{
    RateScheduleCheckResult() = default;
    ~RateScheduleCheckResult() = default;

    int done = 0;
    int ok = 0;
    int overlap = 0;
    int gap = 0;
    int list = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int minorId1 = -1;
    int minorId2 = -1;
};

// The minor periods that apply to one kind of day, walked minute by minute over a leap year.
class CMinorPeriodList
{
public:
    CMinorPeriodList() = default;
    CMinorPeriodList(const CMinorPeriodList&) = delete;
    CMinorPeriodList& operator=(const CMinorPeriodList&) = delete;
    virtual ~CMinorPeriodList();

    void Add(const CMinorPeriod& period);
    int GetCount() const { return static_cast<int>(m_periods.size()); }

    // TRUE when some minute of the year is covered twice (overlap = 1, with the ids of the two
    // periods) or not at all (the first such minute). An overlap anywhere wins over a gap.
    BOOL CheckCoverage(int& overlap, int& minuteIndex, int& id1, int& id2) const;

private:
    std::vector<std::unique_ptr<CMinorPeriod>> m_periods;
};

// Month, day, hour and minute of a minute index of the leap year, 0..527,039.
BOOL MinuteOfYearToDate(int minuteIndex, int& month, int& day, int& hour, int& minute);
// Day index of the leap year (0 = 1 January), -1 for an invalid date.
int DayOfLeapYear(int month, int day);

// Set when the next rate-schedule view should test the schedule it shows; 1 at start.
extern int g_rateScheduleCheckPending;
