/*
 * Checks that a rate schedule covers each minute of a leap year exactly once, and that the first
 * fault is reported with its place. Rows of plain numbers are built into a schedule, CheckCoverage
 * fills a result, and that result is compared field by field with the row. A second test checks
 * the conversion from minute index to date on its own.
 */
#include "data/RateScheduleCheck.h"

#include "data/RateSchedule.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct Window
{
    // Order: day type, start month and day, end month and day, start hour and minute, end hour and
    // minute. Both ends are inclusive: an end of 22:59 leaves 23:00 as the first uncovered minute.
    int dayType, sm, sd, em, ed, sh, smin, eh, emin;
};

constexpr int kAll = CMinorPeriod::AllDays;
constexpr int kWeekdays = CMinorPeriod::Weekdays;
constexpr int kWeekends = CMinorPeriod::Weekends;

// One major period per list of windows; the values are stored as given, without validation,
// the way a file or registry record can hold them.
CRateSchedule Build(const std::vector<std::vector<Window>>& majors)
{
    CRateSchedule schedule;
    for (const auto& windows : majors) {
        CMajorPeriod major;
        for (const Window& w : windows) {
            CMinorPeriod minor;
            minor.SetDayType(w.dayType);
            minor.SetDates(w.sm, w.sd, w.em, w.ed);
            minor.SetTimes(w.sh, w.smin, w.eh, w.emin);
            major.AddMinorPeriod(minor);
        }
        schedule.AddMajorPeriod(major);
    }
    return schedule;
}

using Ref = std::pair<int, int>;               // major index, minor index; {-1, -1} for none
// Expected periods are written as positions and turned into ids here, so no row depends on how ids
// are given out. A gap names no period and expects -1 for both.
int IdOf(const CRateSchedule& schedule, Ref ref)
{
    if (ref.first < 0)
        return -1;
    return schedule.GetMajorPeriodAt(ref.first)->GetMinorPeriodAt(ref.second)->GetId();
}

struct Case
{
    const char* what;
    std::vector<std::vector<Window>> majors;
    // list is 0 when the fault is in weekdays and weekends alike, 1 for weekdays, 2 for weekends.
    int ok, overlap, list, month, day, hour, minute;
    Ref id1, id2;
};

const Window kWholeYear{kAll, 1, 1, 12, 31, 0, 0, 23, 59};
const Ref kNone{-1, -1};

TEST(RateScheduleCheck, FindsTheFirstGapOrOverlap)
{
    // An overlap outranks a gap even when the gap comes earlier in the year. With gaps only, the
    // weekday list outranks the weekend one: weekdays ending 22:59 and weekends ending 21:59
    // report 23:00, not 22:00. A window from 0:00 to 0:00 still covers one minute, enough to
    // overlap.
    const Case cases[] = {
        {"default schedule", {{kWholeYear}}, 1, 0, 0, 0, 0, 0, 0, kNone, kNone},
        {"all days to 22:59", {{{kAll, 1, 1, 12, 31, 0, 0, 22, 59}}},
         0, 0, 0, 1, 1, 23, 0, kNone, kNone},
        {"weekdays only: the empty weekend list", {{{kWeekdays, 1, 1, 12, 31, 0, 0, 23, 59}}},
         0, 0, 2, 1, 1, 0, 0, kNone, kNone},
        {"two halves meeting on 30 June",
         {{{kAll, 1, 1, 6, 30, 0, 0, 23, 59}}, {{kAll, 6, 30, 12, 31, 0, 0, 23, 59}}},
         0, 1, 0, 6, 30, 0, 0, Ref{0, 0}, Ref{1, 0}},
        {"a July overlap wins over a January gap",
         {{{kAll, 1, 2, 12, 31, 0, 0, 23, 59}, {kAll, 7, 4, 7, 4, 12, 0, 12, 30}}},
         0, 1, 0, 7, 4, 12, 0, Ref{0, 0}, Ref{0, 1}},
        {"no 29 February",
         {{{kAll, 1, 1, 2, 28, 0, 0, 23, 59}, {kAll, 3, 1, 12, 31, 0, 0, 23, 59}}},
         0, 0, 0, 2, 29, 0, 0, kNone, kNone},
        {"reversed and impossible windows cover nothing",
         {{kWholeYear, {kAll, 3, 1, 2, 1, 0, 0, 23, 59}, {kAll, 1, 1, 12, 31, 10, 0, 9, 0},
           {kAll, 13, 1, 12, 31, 0, 0, 23, 59}, {kAll, 1, 1, 12, 31, 25, 0, 23, 59}}},
         1, 0, 0, 0, 0, 0, 0, kNone, kNone},
        {"weekday gap, weekend overlap: the overlap",
         {{{kWeekdays, 1, 1, 12, 31, 0, 0, 22, 59}},
          {{kWeekends, 1, 1, 6, 30, 0, 0, 23, 59}, {kWeekends, 6, 30, 12, 31, 0, 0, 23, 59}}},
         0, 1, 2, 6, 30, 0, 0, Ref{1, 0}, Ref{1, 1}},
        {"weekday overlap, weekend gap at the same minute: the overlap",
         {{{kWeekdays, 1, 1, 12, 31, 0, 0, 23, 59}, {kWeekdays, 1, 1, 1, 1, 0, 0, 0, 0}},
          {{kWeekends, 1, 2, 12, 31, 0, 0, 23, 59}}},
         0, 1, 1, 1, 1, 0, 0, Ref{0, 0}, Ref{0, 1}},
        {"gaps at different minutes: the weekday list",
         {{{kWeekdays, 1, 1, 12, 31, 0, 0, 22, 59}}, {{kWeekends, 1, 1, 12, 31, 0, 0, 21, 59}}},
         0, 0, 1, 1, 1, 23, 0, kNone, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CRateSchedule schedule = Build(c.majors);
        RateScheduleCheckResult result;
        EXPECT_EQ(schedule.CheckCoverage(result), c.ok);
        EXPECT_EQ(result.done, 1);
        EXPECT_EQ(result.ok, c.ok);
        // A row without a fault leaves its place and ids unchecked.
        if (c.ok)
            continue;
        EXPECT_EQ(result.overlap, c.overlap);
        EXPECT_EQ(result.gap, 1 - c.overlap);
        EXPECT_EQ(result.list, c.list);
        EXPECT_EQ(result.month, c.month);
        EXPECT_EQ(result.day, c.day);
        EXPECT_EQ(result.hour, c.hour);
        EXPECT_EQ(result.minute, c.minute);
        EXPECT_EQ(result.minorId1, IdOf(schedule, c.id1));
        EXPECT_EQ(result.minorId2, IdOf(schedule, c.id2));
    }
}

TEST(RateScheduleCheck, MinuteIndexesMapToLeapYearDates)
{
    struct Row
    {
        int index;
        bool ok;
        int month, day, hour, minute;
    };
    // An index is day of year times 1440 plus the minute of the day, both from zero. 86400 / 1440
    // = 60, and January and February take 31 + 29 days, so it is 1 March. The range ends at 366 *
    // 1440 - 1 = 527039.
    const Row rows[] = {
        {0, true, 1, 1, 0, 0},
        {44639, true, 1, 31, 23, 59},
        {86400, true, 3, 1, 0, 0},
        {59 * 1440 + 61, true, 2, 29, 1, 1},
        {527039, true, 12, 31, 23, 59},
        {527040, false, 0, 0, 0, 0},
        {-1, false, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        int month = 0, day = 0, hour = 0, minute = 0;
        EXPECT_EQ(MinuteOfYearToDate(r.index, month, day, hour, minute) != FALSE, r.ok);
        if (!r.ok)
            continue;
        EXPECT_EQ(month, r.month);
        EXPECT_EQ(day, r.day);
        EXPECT_EQ(hour, r.hour);
        EXPECT_EQ(minute, r.minute);
    }
    // Read after the conversions, so they must leave this global at 1, as must any test run
    // earlier in the same process.
    EXPECT_EQ(g_rateScheduleCheckPending, 1);
}

}  // namespace
