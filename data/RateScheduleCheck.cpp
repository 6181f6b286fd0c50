/*
 * Tests whether a rate schedule's minor periods cover each minute of a leap year exactly once, for
 * weekdays and for weekends. CRateSchedule::CheckCoverage sorts the periods by day type into two
 * lists, each list paints its periods onto one day after another, and the two outcomes are merged
 * into one result. Dates and times travel as day and minute indexes, and MinuteOfYearToDate turns
 * the reported minute back into a date. Counting in a leap year gives 29 February its own index.
 */
#include "data/RateScheduleCheck.h"

#include "data/DayLength.h"
#include "data/MinorPeriod.h"
#include "data/RateSchedule.h"

#include <array>

int g_rateScheduleCheckPending = 1;

namespace {
constexpr int kDaysInYear = 366;
constexpr int kMinutesInYear = kDaysInYear * kMinutesPerDay;

struct DayMinuteRange
{
    int startDay, startMinute, endDay, endMinute;
};

int MinuteOfDay(int hour, int minute)
{
    return IsValidHourMinute(hour, minute) ? hour * 60 + minute : -1;
}

// An invalid date or time leaves -1 in its field and returns FALSE; the caller then drops the
// period, so it covers nothing.
BOOL ToDayMinuteRange(const CMinorPeriod& period, DayMinuteRange& range)
{
    range.startDay = DayOfLeapYear(period.GetStartMonth(), period.GetStartDay());
    range.startMinute = MinuteOfDay(period.GetStartHour(), period.GetStartMinute());
    range.endDay = DayOfLeapYear(period.GetEndMonth(), period.GetEndDay());
    range.endMinute = MinuteOfDay(period.GetEndHour(), period.GetEndMinute());
    return range.startDay >= 0 && range.startMinute >= 0 && range.endDay >= 0
        && range.endMinute >= 0;
}
}

// Adds up the whole months before the date: 1 March gives 31 + 29 + 1 - 1 = 60.
int DayOfLeapYear(int month, int day)
{
    if (!IsValidMonthDay(month, day))
        return -1;
    int before = 0;
    for (int m = 1; m < month; ++m)
        before += DaysInLeapYearMonth(m);
    return before + day - 1;
}

BOOL MinuteOfYearToDate(int minuteIndex, int& month, int& day, int& hour, int& minute)
{
    if (minuteIndex < 0 || minuteIndex >= kMinutesInYear)
        return FALSE;
    int monthStart = 0;
    month = 1;
    // The range check above makes this stop by December. Index 46,145 passes January's 44,640 and
    // leaves 1,505, which is 2 February, 01:05.
    while (minuteIndex >= monthStart + DaysInLeapYearMonth(month) * kMinutesPerDay) {
        monthStart += DaysInLeapYearMonth(month) * kMinutesPerDay;
        ++month;
    }
    const int rest = minuteIndex - monthStart;
    day = rest / kMinutesPerDay + 1;
    hour = rest % kMinutesPerDay / 60;
    minute = rest % 60;
    return TRUE;
}

// Defined here because the header only forward-declares CMinorPeriod, and unique_ptr needs the
// complete class to delete it.
CMinorPeriodList::~CMinorPeriodList() = default;

void CMinorPeriodList::Add(const CMinorPeriod& period)
{
    m_periods.push_back(std::make_unique<CMinorPeriod>(period));
}

BOOL CMinorPeriodList::CheckCoverage(int& overlap, int& minuteIndex, int& id1, int& id2) const
{
    overlap = 0;
    // No periods at all is a gap from the first minute of the year; the ids stay as the caller set
    // them.
    if (m_periods.empty()) {
        minuteIndex = 0;
        return TRUE;
    }
    struct Entry
    {
        DayMinuteRange range;
        int id;
    };
    std::vector<Entry> entries;
    for (const auto& period : m_periods) {
        Entry entry{};
        entry.id = period->GetId();
        if (ToDayMinuteRange(*period, entry.range))
            entries.push_back(entry);
    }

    BOOL gapFound = FALSE;
    // For each minute of the current day, the index in entries of the last period painted there,
    // or -1 while it is free.
    std::array<int, kMinutesPerDay> owner{};
    for (int d = 0; d < kDaysInYear; ++d) {
        owner.fill(-1);
        int lowestOverlap = kMinutesPerDay;
        // The schedule adds its last period first, so walking backwards restores schedule order
        // and id1 names the earlier period of the pair.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            const DayMinuteRange& r = it->range;
            if (d < r.startDay || d > r.endDay)
                continue;
            // Both ends are inclusive: a period ending at 11:59 and one starting at 12:00 meet
            // without overlapping.
            for (int m = r.startMinute; m <= r.endMinute; ++m) {
                int& slot = owner[static_cast<size_t>(m)];
                if (slot >= 0) {
                    overlap = 1;
                    if (m < lowestOverlap) {
                        lowestOverlap = m;
                        id1 = entries[static_cast<size_t>(slot)].id;
                        id2 = it->id;
                    }
                }
                slot = static_cast<int>(entries.rend() - it) - 1;
            }
        }
        // Checked only after all of the day's periods are painted, so the minute reported is the
        // earliest overlap of the year.
        if (overlap) {
            minuteIndex = d * kMinutesPerDay + lowestOverlap;
            return TRUE;
        }
        // Only the first gap is kept, but the days go on, since a later overlap replaces it.
        if (!gapFound) {
            for (int m = 0; m < kMinutesPerDay; ++m) {
                if (owner[static_cast<size_t>(m)] < 0) {
                    gapFound = TRUE;
                    minuteIndex = d * kMinutesPerDay + m;
                    break;
                }
            }
        }
    }
    return gapFound;
}

BOOL CRateSchedule::CheckCoverage(RateScheduleCheckResult& result) const
{
    CMinorPeriodList weekdays;
    CMinorPeriodList weekends;
    for (int i = GetMajorPeriodCount() - 1; i >= 0; --i) {
        const CMajorPeriod* major = GetMajorPeriodAt(i);
        for (int j = major->GetMinorPeriodCount() - 1; j >= 0; --j) {
            const CMinorPeriod& minor = *major->GetMinorPeriodAt(j);
            const int dayType = minor.GetDayType();
            if (dayType == CMinorPeriod::AllDays || dayType == CMinorPeriod::Weekdays)
                weekdays.Add(minor);
            if (dayType == CMinorPeriod::AllDays || dayType == CMinorPeriod::Weekends)
                weekends.Add(minor);
        }
    }

    result = RateScheduleCheckResult();
    result.ok = 1;
    struct Outcome
    {
        BOOL problem = FALSE;
        int overlap = 0;
        int minuteIndex = 0;
        int id1 = -1;
        int id2 = -1;
    };
    Outcome lists[2];
    lists[0].problem = weekdays.CheckCoverage(lists[0].overlap, lists[0].minuteIndex,
                                              lists[0].id1, lists[0].id2);
    lists[1].problem = weekends.CheckCoverage(lists[1].overlap, lists[1].minuteIndex,
                                              lists[1].id1, lists[1].id2);

    if (lists[0].problem || lists[1].problem) {
        result.ok = 0;
        result.overlap = lists[0].overlap || lists[1].overlap ? 1 : 0;
        result.gap = 1 - result.overlap;
        int chosen = 0;
        if (lists[0].problem && lists[1].problem) {
            // An overlap in one list and a gap in the other report the overlap, so that the
            // report always carries the two periods that meet.
            if (lists[0].overlap != lists[1].overlap)
                chosen = lists[0].overlap ? 0 : 1;
            // Gaps at minute 600 in both lists give 0; gaps at 600 and 900 give 1, and the weekend
            // one goes unreported.
            result.list = lists[0].minuteIndex == lists[1].minuteIndex
                    && lists[0].overlap == lists[1].overlap
                ? 0
                : chosen + 1;
        } else {
            chosen = lists[0].problem ? 0 : 1;
            result.list = chosen + 1;
        }
        const Outcome& o = lists[chosen];
        result.minorId1 = o.id1;
        result.minorId2 = o.id2;
        MinuteOfYearToDate(o.minuteIndex, result.month, result.day, result.hour, result.minute);
    }
    result.done = 1;
    return result.ok;
}
