/*
 * Checks the figures a logger summary derives from what it is given: average period lengths, hours
 * elapsed up to the last record, and the first and last dates. Each case builds a fresh summary,
 * feeds it through its setters or period adders, then compares what the getters return. The date
 * test also switches the process-wide time zone, which the other tests leave alone.
 */
#include "data/LoggerDataSummary.h"

#include "platform/core/OleDateTime.h"
#include "platform/core/TimeZone.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LoggerDataSummary, AveragesRoundHalfUp)
{
    const struct
    {
        std::vector<int> periods;
        int average;
    } cases[] = {
        {{3, 4}, 4},            // 7 / 2 = 3.5 rounds up
        {{60}, 60},
        {{100, 240}, 170},
        {{1, 1, 0}, 1},         // 2 / 3 = 0.67
        {{1, 0, 0}, 0},         // 1 / 3 = 0.33
        {{}, 0},                // no periods: 0, not a division by zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.periods));
        // Periods accumulate in a summary, so each case needs its own: with 3 and 4 left over, the
        // {60} case would average 67 / 3, about 22.
        CLoggerDataSummary summary;
        for (int d : c.periods) {
            summary.AddOnPeriod(d);
            summary.AddOffPeriod(d);
        }
        EXPECT_EQ(summary.GetAverageOnSeconds(), c.average);
        EXPECT_EQ(summary.GetAverageOffSeconds(), c.average);
    }
}

TEST(LoggerDataSummary, HoursSinceDropSeconds)
{
    const struct
    {
        LONGLONG seconds;       // from t to the last record
        float hours;
    } cases[] = {
        {0, 0.0f},
        {59, 0.0f},
        {9000, 2.5f},           // 2 h 30 min
        {9059, 2.5f},           // the 59 s are dropped
        {3599, 59.0f / 60.0f},
        {86800, 24.1f},         // 24 h 6 min 40 s
    };
    const LONGLONG last = 694242000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        CLoggerDataSummary summary;
        summary.SetLastTime(CTime(static_cast<time_t>(last)));
        // The span ends at the stored last time, not at the present. For 9059 s, 2 h 30 min 59 s
        // counts as 150 whole minutes, hence 2.5.
        EXPECT_FLOAT_EQ(summary.GetHoursSince(CTime(static_cast<time_t>(last - c.seconds))),
                        c.hours);
    }
}

TEST(LoggerDataSummary, FirstAndLastDatesAreInTheFixedZone)
{
    for (TimeZone zone : {TimeZone::Fixed, TimeZone::PC}) {
        SCOPED_TRACE(zone == TimeZone::Fixed ? "switch on fixed" : "switch on PC");
        SelectTimeZone(zone);
        CLoggerDataSummary summary;
        summary.SetFirstTime(CTime(static_cast<time_t>(694242000)));     // 1992-01-01 00:00 fixed
        summary.SetLastTime(CTime(static_cast<time_t>(17999)));          // before 1970 there
        COleDateTime first;
        summary.GetFirstDateTime(first);
        COleDateTime last;
        summary.GetLastDateTime(last);
        // Both dates were fetched under the zone being tested; the selection outlasts this pass,
        // so it goes back to Fixed before the comparisons.
        SelectTimeZone(TimeZone::Fixed);
        EXPECT_EQ(first, COleDateTime(1992, 1, 1, 0, 0, 0));
        EXPECT_EQ(last.GetStatus(), COleDateTime::invalid);
    }
}

} // namespace
