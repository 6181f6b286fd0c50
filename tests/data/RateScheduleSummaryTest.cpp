/*
 * Checks how a rate schedule's periods divide logged ON and OFF time, energy and peaks, with
 * expected values worked out by hand. In the fixture tests, records go through MakeData into a
 * document, and Calculate combines that document with a schedule, an optional file selection and a
 * period id, where -1 takes all periods. Results are then read from the summary by index, in the
 * order the major periods were added to the schedule. Message boxes collect in the fixture's
 * scripted UI, so a test can demand none or inspect their text. The last test needs no document
 * and asks the schedule directly who owns each slice of a day.
 */
#include "data/RateScheduleSummary.h"

#include "data/FileSelectionList.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/TimeSeries.h"
#include "data/TimestampTOU.h"
#include "platform/core/TimeZone.h"
#include "platform/ui/framework/WinApp.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both ON codes have the high bit set, and both Was codes the low bit. The Turned codes mark a
// change of state at the record's time; in these fixtures the Was codes open or close the data
// without a change.
constexpr BYTE kWasOff = 0x01;
constexpr BYTE kTurnedOff = 0x00;
constexpr BYTE kTurnedOn = 0x80;
constexpr BYTE kWasOn = 0x81;
// Matches none of the four codes above, so one record with this state is enough to give a file a
// data error.
constexpr BYTE kBadState = 0x42;

// Monday 2020-06-01 00:00:00 in the loggers' fixed zone (UTC-5).
constexpr LONG kMonday = 1590987600;
constexpr LONG kHour = 3600;
constexpr LONG kDay = 24 * kHour;

struct Rec
{
    LONG time;
    BYTE state;
};

// Builds a data set from bare time and state pairs. A negative kW stands for a logger without a
// defined load, and an empty list gives a data set without records. The tests hand the pointer
// straight to AddMember and do not delete it themselves.
CLoggerData* MakeData(const std::vector<Rec>& recs, float kW)
{
    auto* data = new CLoggerData;
    data->SetSerialNumber("S");
    data->SetConnectedLoadKW(kW);
    for (const Rec& r : recs) {
        CTimestampTOU record;
        record.SetFromRecord(r.time, r.state);
        data->GetRecords().Add(record);
    }
    // Has to follow the loop: a summary computed earlier would not include the records added after
    // it.
    data->RecomputeSummary();
    return data;
}

// Reads t in the same fixed zone kMonday is based on, so At(kMonday) is Monday 00:00 whatever the
// machine's local zone. In another zone the expected times would miss the period boundaries.
COleDateTime At(LONG t)
{
    return COleDateTime(static_cast<time_t>(t), TimeZone::Fixed);
}

// A duration is split into seconds and whole millions of seconds, so both parts are needed for the
// total: 1 million and 200,000 seconds give 1,200,000.
DWORD Seconds(const CDuration& d)
{
    return d.GetSeconds() + 1000000 * d.GetMillions();
}

// The end minute is inclusive: 8, 0, 16, 59 covers 08:00 up to 17:00, which is 9 hours or 32,400
// s. Validate comes last, once day type and times are both set.
CMinorPeriod Window(int dayType, int sh, int smin, int eh, int emin)
{
    CMinorPeriod minor;
    minor.SetDayType(dayType);
    minor.SetTimes(sh, smin, eh, emin);
    minor.Validate();
    return minor;
}

// Peak: weekdays 08:00 to 16:59. Offpeak: weekdays 00:00 to 07:59 and 17:00 to 23:59, and
// weekends all day.
CRateSchedule PeakOffpeak()
{
    // The windows leave no gap and no overlap: on a weekday Offpeak's 8 + 7 hours and Peak's 9
    // make 24. The durations of both periods therefore add up to the length of the data. Peak is
    // added first, so it has index 0 and Offpeak index 1 throughout the tests.
    CRateSchedule schedule;
    CMajorPeriod peak;
    peak.SetName("Peak");
    peak.SetKWhCost(0.2f);
    peak.AddMinorPeriod(Window(CMinorPeriod::Weekdays, 8, 0, 16, 59));
    CMajorPeriod offpeak;
    offpeak.SetName("Offpeak");
    offpeak.SetColor(1);
    offpeak.SetKWhCost(0.05f);
    offpeak.AddMinorPeriod(Window(CMinorPeriod::Weekdays, 0, 0, 7, 59));
    offpeak.AddMinorPeriod(Window(CMinorPeriod::Weekdays, 17, 0, 23, 59));
    offpeak.AddMinorPeriod(Window(CMinorPeriod::Weekends, 0, 0, 23, 59));
    schedule.AddMajorPeriod(peak);
    schedule.AddMajorPeriod(offpeak);
    return schedule;
}

// Monday 00:00 to Wednesday 12:00 at 2 kW: ON Tuesday 10:00 to 10:20 and Wednesday 07:30 to
// 09:00.
std::vector<Rec> ThreeDays()
{
    // The second ON stretch crosses Wednesday 08:00 on purpose of the split: 30 minutes fall in
    // Offpeak and 60 in Peak. ON time is 1,200 + 5,400 = 6,600 s out of 60 hours. Times must stay
    // in ascending order.
    return {{kMonday, kWasOff},
            {kMonday + kDay + 10 * kHour, kTurnedOn},
            {kMonday + kDay + 10 * kHour + 1200, kTurnedOff},
            {kMonday + 2 * kDay + 7 * kHour + 1800, kTurnedOn},
            {kMonday + 2 * kDay + 9 * kHour, kTurnedOff},
            {kMonday + 2 * kDay + 12 * kHour, kWasOff}};
}

class RateScheduleSummary : public testing::Test
{
protected:
    // Tests that use the shared document should fetch it here rather than through m_doc. In the
    // MFC document model m_bAutoDelete lets a document delete itself when its last view goes,
    // which must not happen to an object that is a member of the fixture. Tests with local
    // documents clear the flag for the same reason.
    CLoggerDataDoc& Doc()
    {
        m_doc.m_bAutoDelete = FALSE;
        return m_doc;
    }

    // Declared before the UI services and the document, so it is constructed first and destroyed
    // last. The name given here opens the caption expected of the data error box.
    CWinApp m_app{"Torvellan"};
    CScriptedUiServices m_ui;
    CLoggerDataDoc m_doc;
};

TEST_F(RateScheduleSummary, SplitsTheFixtureByPeriod)
{
    CLoggerDataDoc& doc = Doc();
    doc.AddMember(MakeData(ThreeDays(), 2.0f), "three.log");
    const CRateSchedule schedule = PeakOffpeak();
    CRateScheduleSummary summary;
    summary.Calculate(&schedule, &doc, nullptr, -1);

    // An ASSERT leaves the test on failure, so the pointers below are not dereferenced when a
    // period is missing.
    ASSERT_EQ(summary.GetPeriodSummaryCount(), 2);
    const CPeriodSummary& peak = *summary.GetPeriodSummaryAt(0);
    const CPeriodSummary& offpeak = *summary.GetPeriodSummaryAt(1);
    EXPECT_EQ(peak.GetName(), "Peak");
    // Monday and Tuesday 32,400 s each, Wednesday's partial day 08:00 to 12:00.
    EXPECT_EQ(Seconds(peak.GetPeriodDuration()), 79200u);
    // The data last 60 hours, or 216,000 s; less Peak's 79,200 s that leaves 136,800 s.
    EXPECT_EQ(Seconds(offpeak.GetPeriodDuration()), 136800u);

    // Tuesday's 20 minutes plus Wednesday from 08:00 to 09:00; the half hour before 08:00 belongs
    // to Offpeak.
    EXPECT_EQ(Seconds(peak.GetOnDuration()), 1200u + 3600u);
    EXPECT_FLOAT_EQ(peak.GetKWh(), 4800.0f / 3600.0f * 2.0f);
    EXPECT_EQ(peak.GetOnCount(), 1);               // Wednesday's ON began in Offpeak
    // Monday's whole window, Tuesday 08:00 to 10:00, Tuesday 10:20 to 17:00 and Wednesday 09:00 to
    // 12:00. With the 4,800 s of ON time this makes up the full 79,200 s.
    EXPECT_EQ(Seconds(peak.GetOffDuration()), 32400u + 7200u + 24000u + 10800u);
    // A stretch is counted in the period where it begins. The OFF stretches from Tuesday 10:20 and
    // Wednesday 09:00 begin in Peak, while the one that opens the data on Monday at 00:00 is
    // Offpeak's single one, although it runs on through Monday's Peak hours.
    EXPECT_EQ(peak.GetOffCount(), 2);
    EXPECT_EQ(Seconds(offpeak.GetOnDuration()), 1800u);
    EXPECT_FLOAT_EQ(offpeak.GetKWh(), 1.0f);
    EXPECT_EQ(offpeak.GetOnCount(), 1);
    EXPECT_EQ(Seconds(offpeak.GetOffDuration()), 135000u);
    EXPECT_EQ(offpeak.GetOffCount(), 1);
    EXPECT_FLOAT_EQ(peak.GetKWhCost(), 0.2f);

    // 0.5 kWh in Tuesday's 10:00 interval and again at Wednesday 08:00: the earlier wins.
    float value = 0.0f;
    COleDateTime when;
    ASSERT_TRUE(peak.GetPeakDemand(value, when));
    // Demand is the average power over a 15-minute interval: 0.5 kWh in a quarter of an hour is 2
    // kW, equal to the load because the logger was ON for the whole interval.
    EXPECT_FLOAT_EQ(value, 2.0f);
    EXPECT_EQ(when, At(kMonday + kDay + 10 * kHour));
    ASSERT_TRUE(offpeak.GetPeakDemand(value, when));
    EXPECT_EQ(when, At(kMonday + 2 * kDay + 7 * kHour + 1800));
    ASSERT_TRUE(peak.GetPeakKW(value, when));
    EXPECT_FLOAT_EQ(value, 2.0f);
    EXPECT_EQ(when, At(kMonday + kDay + 10 * kHour));

    EXPECT_TRUE(summary.IsLoadDefined());
    EXPECT_FLOAT_EQ(summary.GetLoad(), 2.0f);
    EXPECT_NEAR(summary.GetKWh(), 6600.0 / 3600.0 * 2.0, 1e-4);
    EXPECT_EQ(Seconds(summary.GetOnDuration()), 6600u);
    EXPECT_EQ(summary.GetIncludedFiles(), "three.log");
    COleDateTime peakTime;
    COleDateTime combinedTime;
    // With all periods included, the overall peak and its time have to agree with what the
    // document itself finds without a schedule.
    EXPECT_FLOAT_EQ(summary.GetPeakKW(peakTime), doc.GetPeakCombinedKW(combinedTime));
    EXPECT_EQ(peakTime, combinedTime);
    EXPECT_FLOAT_EQ(summary.GetPeakDemand(when), 2.0f);
    EXPECT_TRUE(m_ui.Shown().empty());

    // The same summary object is calculated again, so the two earlier periods must be gone and not
    // added to. An id that matches no period leaves an empty table, not the full one.
    summary.Calculate(&schedule, &doc, nullptr, schedule.GetMajorPeriodAt(0)->GetId());
    ASSERT_EQ(summary.GetPeriodSummaryCount(), 1);
    EXPECT_EQ(summary.GetPeriodSummaryAt(0)->GetName(), "Peak");
    summary.Calculate(&schedule, &doc, nullptr, 999999);
    EXPECT_EQ(summary.GetPeriodSummaryCount(), 0);
}

// A filter on one major period takes the overall peaks from the intervals of that period
// alone; a period id that names no period keeps none and has no peak. The fixture's
// whole-document peaks (2 kW, and 0.5 kWh in 15 minutes) lie at Tuesday 10:00, in Peak;
// Offpeak's lie at Wednesday 07:30 (ON until 09:00, so 07:30-07:45 holds 0.5 kWh).
TEST_F(RateScheduleSummary, APeriodFilterKeepsItsOwnOverallPeaks)
{
    CLoggerDataDoc& doc = Doc();
    doc.AddMember(MakeData(ThreeDays(), 2.0f), "three.log");
    const CRateSchedule schedule = PeakOffpeak();
    struct Case
    {
        const char* name;
        int periodId;
        float peak;                                // kW, both the load and the demand
        LONG at;                                   // 0: no peak, no time
    };
    const Case cases[] = {
        {"all periods", -1, 2.0f, kMonday + kDay + 10 * kHour},
        {"Peak", schedule.GetMajorPeriodAt(0)->GetId(), 2.0f, kMonday + kDay + 10 * kHour},
        {"Offpeak", schedule.GetMajorPeriodAt(1)->GetId(), 2.0f,
         kMonday + 2 * kDay + 7 * kHour + 1800},
        {"no such period", 999999, 0.0f, 0},
    };
    // Each case starts with a new summary, so no peak can be left over from the case before. The
    // variable for the time is reused within a case: after an expected null time the demand call
    // must again leave null.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRateScheduleSummary summary;
        summary.Calculate(&schedule, &doc, nullptr, c.periodId);
        COleDateTime when;
        EXPECT_FLOAT_EQ(summary.GetPeakKW(when), c.peak);
        if (c.at != 0) {
            EXPECT_EQ(when, At(c.at));
        } else {
            EXPECT_EQ(when.GetStatus(), COleDateTime::null);
        }
        EXPECT_FLOAT_EQ(summary.GetPeakDemand(when), c.peak);
        if (c.at != 0) {
            EXPECT_EQ(when, At(c.at));
        } else {
            EXPECT_EQ(when.GetStatus(), COleDateTime::null);
        }
    }
}

// A period's peak load and its time come from the data inside that period alone: a period the
// data never reach has none (as it has no 15-minute peak), a period whose load stayed OFF peaks
// at 0 kW at its first moment, and an ON stretch that crosses a period's start counts from that
// start. The schedule splits every day into Default 00-12, Peak 12-18 and Night 18-24; the data
// run from Monday 00:00 to 16:41 at 2 kW. A filter on one period keeps that period's peaks.
TEST_F(RateScheduleSummary, APeriodPeaksOnlyInsideItsOwnWindows)
{
    CRateSchedule schedule;
    const char* names[] = {"Default", "Peak", "Night"};
    // First and last hour of each period; the last is paired with minute 59, so {0, 11} means
    // 00:00 to 11:59. The position in this table is also the index into names, into the schedule
    // and into the load and demand arrays of a case.
    const int hours[][2] = {{0, 11}, {12, 17}, {18, 23}};
    for (int p = 0; p < 3; ++p) {
        CMajorPeriod major;
        major.SetName(names[p]);
        major.SetColor(static_cast<COLORREF>(p + 1));
        major.AddMinorPeriod(Window(CMinorPeriod::AllDays, hours[p][0], 0, hours[p][1], 59));
        schedule.AddMajorPeriod(major);
    }
    struct Peak
    {
        LONG at;                                   // 0: no peak
        float kW;
    };
    struct Case
    {
        const char* name;
        std::vector<Rec> recs;
        Peak load[3];                              // Default, Peak, Night
        Peak demand[3];
    };
    // Monday 16:41 lies inside Peak and before Night starts at 18:00, so Night gets no data. It
    // also falls within a 15-minute interval, so the last interval is incomplete.
    const LONG end = kMonday + 16 * kHour + 41 * 60;
    const Case cases[] = {
        {"ON only in the morning: Peak stayed OFF, Night has no data",
         {{kMonday, kWasOff}, {kMonday + 2 * kHour, kTurnedOn},
          {kMonday + 4 * kHour, kTurnedOff}, {end, kWasOff}},
         {{kMonday + 2 * kHour, 2.0f}, {kMonday + 12 * kHour, 0.0f}, {0, 0.0f}},
         {{kMonday + 2 * kHour, 2.0f}, {kMonday + 12 * kHour, 0.0f}, {0, 0.0f}}},
        {"one ON stretch across the start of Peak",
         {{kMonday, kWasOff}, {kMonday + 11 * kHour, kTurnedOn},
          {kMonday + 13 * kHour, kTurnedOff}, {end, kWasOff}},
         {{kMonday + 11 * kHour, 2.0f}, {kMonday + 12 * kHour, 2.0f}, {0, 0.0f}},
         {{kMonday + 11 * kHour, 2.0f}, {kMonday + 12 * kHour, 2.0f}, {0, 0.0f}}},
        {"OFF throughout",
         {{kMonday, kWasOff}, {end, kWasOff}},
         {{kMonday, 0.0f}, {kMonday + 12 * kHour, 0.0f}, {0, 0.0f}},
         {{kMonday, 0.0f}, {kMonday + 12 * kHour, 0.0f}, {0, 0.0f}}},
    };
    // Compares value and time just when a peak is both expected and found. A wrong found flag
    // fails at the first check, and the early return then keeps the unset outputs from adding
    // misleading failures.
    auto expectPeak = [](bool found, float value, const COleDateTime& when, const Peak& peak) {
        EXPECT_EQ(found, peak.at != 0);
        if (!found || peak.at == 0)
            return;
        EXPECT_FLOAT_EQ(value, peak.kW);
        EXPECT_EQ(when, At(peak.at));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        doc.AddMember(MakeData(c.recs, 2.0f), "day.log");
        // Runs each case once for all periods and once for each single period. Filtering must not
        // change a period's own peaks, so the same expected values serve both ways.
        for (int filter = -1; filter < 3; ++filter) {
            SCOPED_TRACE(filter < 0 ? "all periods" : names[filter]);
            const int id = filter < 0 ? -1 : schedule.GetMajorPeriodAt(filter)->GetId();
            CRateScheduleSummary summary;
            summary.Calculate(&schedule, &doc, nullptr, id);
            ASSERT_EQ(summary.GetPeriodSummaryCount(), filter < 0 ? 3 : 1);
            for (int p = 0; p < 3; ++p) {
                if (filter >= 0 && p != filter)
                    continue;
                SCOPED_TRACE(names[p]);
                // A filtered table has a single row, so the chosen period is at index 0 whatever
                // its place in the schedule. Filtering on Night, for example, puts schedule index
                // 2 in row 0.
                const CPeriodSummary& period =
                    *summary.GetPeriodSummaryAt(filter < 0 ? p : 0);
                ASSERT_EQ(period.GetName(), names[p]);
                // No case expects -5, so a getter that reports a peak without writing the value
                // fails the comparison.
                float value = -5.0f;
                COleDateTime when;
                const bool found = period.GetPeakKW(value, when) != FALSE;
                expectPeak(found, value, when, c.load[p]);
                value = -5.0f;
                const bool demand = period.GetPeakDemand(value, when) != FALSE;
                expectPeak(demand, value, when, c.demand[p]);
            }
            if (filter < 0)
                continue;
            // The filtered table's overall peak is its period's, and none for a period
            // without data.
            COleDateTime when;
            const float overall = summary.GetPeakKW(when);
            const Peak& own = c.load[filter];
            if (own.at != 0) {
                EXPECT_FLOAT_EQ(overall, own.kW);
                EXPECT_EQ(when, At(own.at));
            } else {
                EXPECT_FLOAT_EQ(overall, 0.0f);
                EXPECT_EQ(when.GetStatus(), COleDateTime::null);
            }
        }
    }
    EXPECT_TRUE(m_ui.Shown().empty());
}

TEST_F(RateScheduleSummary, WeekendOffTimeGoesToOffpeakAndIsCountedInPeak)
{
    // The OFF stretch runs from Friday 16:00 to Monday 09:00, 65 hours across both periods,
    // followed by one hour of ON.
    const LONG friday = kMonday + 4 * kDay;
    CLoggerDataDoc& doc = Doc();
    doc.AddMember(MakeData({{friday + 16 * kHour, kTurnedOff},
                            {friday + 3 * kDay + 9 * kHour, kTurnedOn},
                            {friday + 3 * kDay + 10 * kHour, kWasOn}},
                           2.0f),
                  "weekend.log");
    const CRateSchedule schedule = PeakOffpeak();
    CRateScheduleSummary summary;
    summary.Calculate(&schedule, &doc, nullptr, -1);
    ASSERT_EQ(summary.GetPeriodSummaryCount(), 2);
    const CPeriodSummary& peak = *summary.GetPeriodSummaryAt(0);
    const CPeriodSummary& offpeak = *summary.GetPeriodSummaryAt(1);
    // One hour on Friday before 17:00 and one on Monday after 08:00. The rest is Offpeak's: 7
    // hours of Friday evening, 48 of the weekend and 8 of Monday morning, 63 in all.
    EXPECT_EQ(Seconds(peak.GetOffDuration()), 3600u + 3600u);
    EXPECT_EQ(peak.GetOffCount(), 1);
    EXPECT_EQ(Seconds(offpeak.GetOffDuration()), (7u + 48u + 8u) * 3600u);
    // Offpeak holds most of the OFF time and still counts zero, because the stretch began in Peak
    // and must not be counted again at each boundary it crosses.
    EXPECT_EQ(offpeak.GetOffCount(), 0);
}

TEST_F(RateScheduleSummary, FilesWithoutALoadAddNoEnergyAndNoDemand)
{
    struct Case
    {
        const char* what;
        std::vector<float> loads;                  // one member each
    };
    // In the combined case one member has a load of 2 kW. The total load is then 2, not 2 - 1, but
    // the demand is 0 for the whole document since one member cannot contribute to it.
    const Case cases[] = {
        {"single file without a load", {-1.0f}},
        {"combined, one member without a load", {2.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLoggerDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        if (c.loads.size() > 1)
            doc.SetCombined();
        for (std::size_t i = 0; i < c.loads.size(); ++i)
            doc.AddMember(MakeData(ThreeDays(), c.loads[i]),
                          ("m" + std::to_string(i) + ".log").c_str());
        const CRateSchedule schedule = PeakOffpeak();
        CRateScheduleSummary summary;
        summary.Calculate(&schedule, &doc, nullptr, -1);
        // Looking at the first member is enough because the cases list a member with a load first.
        // A new case has to keep that order.
        const bool anyLoad = c.loads[0] > 0.0f;
        EXPECT_EQ(summary.IsLoadDefined() != FALSE, anyLoad);
        EXPECT_FLOAT_EQ(summary.GetLoad(), anyLoad ? 2.0f : -1.0f);
        // Guards against the -1 marker being multiplied in as if it were a power, which would give
        // negative energy.
        EXPECT_GE(summary.GetKWh(), 0.0f);
        COleDateTime when;
        EXPECT_FLOAT_EQ(summary.GetPeakDemand(when), 0.0f);
        for (int i = 0; i < summary.GetPeriodSummaryCount(); ++i) {
            const CPeriodSummary& period = *summary.GetPeriodSummaryAt(i);
            float value = 0.0f;
            EXPECT_FALSE(period.GetPeakDemand(value, when));
            EXPECT_GE(period.GetKWh(), 0.0f);
            if (!anyLoad) {
                EXPECT_FLOAT_EQ(period.GetKWh(), 0.0f);
            }
        }
    }
}

TEST_F(RateScheduleSummary, RecordErrorsSkipACombinedMemberAndAskAboutASingleFile)
{
    std::vector<Rec> bad = ThreeDays();
    // Spoils the record at Tuesday 10:20, in the middle of the data, so there are good records on
    // both sides of the error.
    bad[2].state = kBadState;

    CLoggerDataDoc& doc = Doc();
    doc.SetCombined();
    doc.AddMember(MakeData(ThreeDays(), 2.0f), "clean.log");
    doc.AddMember(MakeData(ThreeDays(), 2.0f), "other.log");
    doc.AddMember(MakeData(bad, 2.0f), "broken.log");
    const CRateSchedule schedule = PeakOffpeak();
    CRateScheduleSummary summary;
    summary.Calculate(&schedule, &doc, nullptr, -1);
    // The later of the two good members is listed first. The load of 4 kW is their 2 + 2; counting
    // the broken member would make it 6.
    EXPECT_EQ(summary.GetIncludedFiles(), "other.log, clean.log");
    EXPECT_FLOAT_EQ(summary.GetLoad(), 4.0f);
    auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text.Find("File: broken.log\n\n"), 0);
    EXPECT_NE(shown[0].text.Find("\n\nData file was not used. "), -1);
    EXPECT_EQ(shown[0].caption, "Torvellan Data Errors");
    EXPECT_EQ(shown[0].nType, static_cast<UINT>(MB_OK | MB_ICONWARNING));

    CLoggerDataDoc single;
    single.m_bAutoDelete = FALSE;
    single.AddMember(MakeData(bad, 2.0f), "single.log");
    // The answer has to be queued before Calculate, which asks its question while it runs.
    m_ui.Answer(IDNO);
    summary.Calculate(&schedule, &single, nullptr, -1);
    // A single file stays in the summary after the answer No, unlike the broken member of a
    // combined document, which is left out with a plain warning.
    EXPECT_EQ(summary.GetIncludedFiles(), "single.log");
    // The list keeps growing through the test: the combined document's warning is still at index 0
    // and the new question is at index 1.
    shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].nType, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_NE(shown[1].text.Find("Data was truncated at the discontinuity."), -1);
}

// A document without a record, with an empty data set or none, has no data range: its dates
// say "no data" (null, not an invalid date and not the dates of the document analysed
// before), the periods cover nothing and find no peak, and every total is 0.
TEST_F(RateScheduleSummary, WithoutRecordsTheDatesSayNoData)
{
    const CRateSchedule schedule = PeakOffpeak();
    CLoggerDataDoc withData;
    withData.m_bAutoDelete = FALSE;
    withData.AddMember(MakeData(ThreeDays(), 2.0f), "three.log");
    CLoggerDataDoc emptySet;
    emptySet.m_bAutoDelete = FALSE;
    emptySet.AddMember(MakeData({}, 2.0f), "empty.log");
    CLoggerDataDoc noMember;
    noMember.m_bAutoDelete = FALSE;
    struct Case
    {
        const char* name;
        CLoggerDataDoc* doc;
    };
    const Case cases[] = {{"an empty data set", &emptySet}, {"no data set", &noMember}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRateScheduleSummary summary;
        // Fills the summary with real results first, and the assertion confirms it. The null dates
        // expected afterwards then show that a second Calculate clears the earlier range.
        summary.Calculate(&schedule, &withData, nullptr, -1);
        ASSERT_EQ(summary.GetDataStart(), At(kMonday));
        summary.Calculate(&schedule, c.doc, nullptr, -1);
        EXPECT_EQ(summary.GetDataStart().GetStatus(), COleDateTime::null);
        EXPECT_EQ(summary.GetDataEnd().GetStatus(), COleDateTime::null);
        COleDateTime when;
        EXPECT_EQ(summary.GetPeakKW(when), 0.0f);
        EXPECT_EQ(when.GetStatus(), COleDateTime::null);
        ASSERT_EQ(summary.GetPeriodSummaryCount(), 2);
        for (int i = 0; i < 2; ++i) {
            const CPeriodSummary& period = *summary.GetPeriodSummaryAt(i);
            EXPECT_EQ(Seconds(period.GetPeriodDuration()), 0u);
            EXPECT_EQ(Seconds(period.GetOnDuration()), 0u);
            float value = 0.0f;
            EXPECT_FALSE(period.GetPeakKW(value, when));
            EXPECT_FALSE(period.GetPeakDemand(value, when));
        }
        EXPECT_EQ(Seconds(summary.GetOnDuration()), 0u);
        EXPECT_EQ(summary.GetCycles(), 0);
        EXPECT_EQ(summary.GetIncludedFiles(), "");
    }
}

// Data whose load is not used, or that have none, find no peak load: overall as in every
// period, 0 at no time rather than 0 at the data's start.
TEST_F(RateScheduleSummary, WithoutAUsedLoadNoPeakLoadAnywhere)
{
    const CRateSchedule schedule = PeakOffpeak();
    struct Case
    {
        const char* name;
        float kW;
        BOOL loadNotUsed;
    };
    // The first case has a valid 2 kW load that the document is told to ignore, the second has no
    // load to begin with. Both must end the same way.
    const Case cases[] = {{"load not used", 2.0f, TRUE}, {"no load", -1.0f, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        doc.AddMember(MakeData(ThreeDays(), c.kW), "three.log");
        doc.SetLoadNotUsed(c.loadNotUsed);
        CRateScheduleSummary summary;
        summary.Calculate(&schedule, &doc, nullptr, -1);
        COleDateTime when;
        EXPECT_EQ(summary.GetPeakKW(when), 0.0f);
        EXPECT_EQ(when.GetStatus(), COleDateTime::null);
        ASSERT_EQ(summary.GetPeriodSummaryCount(), 2);
        for (int i = 0; i < 2; ++i) {
            float value = 0.0f;
            EXPECT_FALSE(summary.GetPeriodSummaryAt(i)->GetPeakKW(value, when));
        }
    }
}

// The percent of a period on sets the on-time of every file counted against the period's
// duration once per file, as the Summary of a combined file does; the on-time itself stays
// the sum. The data run Monday 08:00 to 10:00 under the one all-day Default period: 2 h.
TEST_F(RateScheduleSummary, PercentOfPeriodOnCountsTheDurationOncePerFile)
{
    const LONG eight = kMonday + 8 * kHour;
    const std::vector<Rec> alwaysOn = {{eight, kTurnedOn}, {eight + 2 * kHour, kWasOn}};
    const std::vector<Rec> firstHourOn = {
        {eight, kTurnedOn}, {eight + kHour, kTurnedOff}, {eight + 2 * kHour, kWasOff}};
    std::vector<Rec> broken = alwaysOn;
    broken[1].state = kBadState;
    struct Case
    {
        const char* name;
        std::vector<std::vector<Rec>> members;
        // Zero-based member indexes, so {1} picks the second file.
        std::vector<int> chosen;                   // {-1}: all members
        int counted;
        DWORD onSeconds;
        // ON seconds divided by counted files times 7,200 s. Two files with 10,800 s together give
        // 10,800 / 14,400, or 75 %.
        float percent;
    };
    const Case cases[] = {
        {"one file on throughout", {alwaysOn}, {-1}, 1, 7200, 100.0f},
        // One duration against both files' on-time read 200 %.
        {"two files on throughout", {alwaysOn, alwaysOn}, {-1}, 2, 14400, 100.0f},
        {"two files, one on half the time", {alwaysOn, firstHourOn}, {-1}, 2, 10800, 75.0f},
        {"that one chosen alone", {alwaysOn, firstHourOn}, {1}, 1, 3600, 50.0f},
        // The broken member adds no time, so its share of the duration is not counted either.
        {"a member left out for its errors", {alwaysOn, broken}, {-1}, 1, 7200, 100.0f},
    };
    CRateSchedule schedule;
    schedule.SetDefault();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        if (c.members.size() > 1)
            doc.SetCombined();
        for (std::size_t i = 0; i < c.members.size(); ++i)
            doc.AddMember(MakeData(c.members[i], 2.0f),
                          ("m" + std::to_string(i) + ".log").c_str());
        CArray<int, int> entries;
        for (int member : c.chosen)
            entries.Add(member);
        // The selection is built against the document after its members have been added, so the
        // indexes refer to files already there.
        CFileSelectionList selection;
        selection.Set(entries, &doc);
        CRateScheduleSummary summary;
        summary.Calculate(&schedule, &doc, &selection, -1);
        ASSERT_EQ(summary.GetPeriodSummaryCount(), 1);
        const CPeriodSummary& period = *summary.GetPeriodSummaryAt(0);
        // Stays at 2 hours however many files are counted; the multiplication by the member count
        // belongs to the percentage alone.
        EXPECT_EQ(Seconds(period.GetPeriodDuration()), 7200u);
        EXPECT_EQ(Seconds(period.GetOnDuration()), c.onSeconds);
        EXPECT_EQ(summary.GetMemberCount(), c.counted);
        EXPECT_FLOAT_EQ(summary.GetPercentOfPeriodOn(period), c.percent);
    }
}

TEST_F(RateScheduleSummary, ManyShortPeriodsSumWithoutDrift)
{
    std::vector<Rec> recs;
    // 20,000 cycles of 7 s ON and 7 s OFF span 280,000 s, a little over three days, so the data
    // also cross midnight three times.
    for (int i = 0; i < 20000; ++i) {
        recs.push_back({kMonday + 14 * i, kTurnedOn});
        recs.push_back({kMonday + 14 * i + 7, kTurnedOff});
    }
    recs.push_back({kMonday + 14 * 20000, kWasOff});
    CLoggerDataDoc& doc = Doc();
    doc.AddMember(MakeData(recs, 3.0f), "short.log");
    CRateSchedule schedule;
    schedule.SetDefault();
    CRateScheduleSummary summary;
    summary.Calculate(&schedule, &doc, nullptr, -1);
    ASSERT_EQ(summary.GetPeriodSummaryCount(), 1);
    // 140,000 s at 3 kW is about 116.67 kWh. Each stretch adds less than 0.006 kWh, and summing
    // such small amounts in single precision can drift beyond the few last-place units
    // EXPECT_FLOAT_EQ tolerates.
    EXPECT_FLOAT_EQ(summary.GetPeriodSummaryAt(0)->GetKWh(),
                    static_cast<float>(20000.0 * 7.0 / 3600.0 * 3.0));
    // Some ON stretches run across midnight: cycle 6171 starts 86,394 s into the data and ends at
    // 86,401 s. Splitting by day must not count these twice.
    EXPECT_EQ(summary.GetPeriodSummaryAt(0)->GetOnCount(), 20000);
}

TEST(RateScheduleDayOwners, WindowsOwnTheIntervalsTheyTouch)
{
    CRateSchedule schedule = PeakOffpeak();
    CMajorPeriod brief;
    brief.SetColor(0x123456);
    // Overlaps Peak on purpose and, with its inclusive end, fills exactly the quarter hour from
    // 10:00 to 10:15.
    brief.AddMinorPeriod(Window(CMinorPeriod::Weekdays, 10, 0, 10, 14));
    schedule.AddMajorPeriod(brief);
    const COleDateTime wednesday(2020, 6, 3, 0, 0, 0);

    CArray<COwnerRSTS> owners;
    // Slices of 900 s give 96 for the day, and with FALSE the owners are period indexes. Slice 40
    // starts at 10:00, slice 32 at 08:00, and slice 67 is the last before 17:00.
    schedule.BuildDayOwners(owners, wednesday, 900, FALSE);
    ASSERT_EQ(owners.GetSize(), 96);
    for (int i = 0; i < 96; ++i) {
        SCOPED_TRACE(i);
        std::vector<int> expected;
        // Where two periods share a slice, the one added later comes first in the list, so slice
        // 40 yields 2 and then 0.
        if (i == 40)
            expected.push_back(2);
        expected.push_back(i >= 32 && i <= 67 ? 0 : 1);
        CArray<int> got;
        ASSERT_EQ(owners[i].GetOwners(got), static_cast<int>(expected.size()));
        for (std::size_t k = 0; k < expected.size(); ++k)
            EXPECT_EQ(got[static_cast<INT_PTR>(k)], expected[k]);
    }

    schedule.BuildDayOwners(owners, wednesday, 3600, TRUE);
    ASSERT_EQ(owners.GetSize(), 24);
    // With TRUE the owners are colors. The short window touches a quarter of the slice from 10:00
    // to 11:00 and still owns it ahead of Peak. These two are its owners, so position 2 returns
    // the fallback passed as the second argument.
    EXPECT_EQ(owners[10].GetOwner(0, -1), 0x123456);
    EXPECT_EQ(owners[10].GetOwner(2, -1), -1);
    // A slice length of zero gives no slices and also empties the array left from the previous
    // call.
    schedule.BuildDayOwners(owners, wednesday, 0, FALSE);
    EXPECT_EQ(owners.GetSize(), 0);
}

} // namespace
