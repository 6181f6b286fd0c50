/*
 * Builds rate schedules from small hand-made periods and checks their answers against numbers that
 * can be worked out on paper. A schedule holds major periods with a name, colour and kWh cost, and
 * those hold minor periods, which are windows of dates, day type and times. Several tests walk a
 * local case table under SCOPED_TRACE, so that a failure names its row. Two conventions run
 * through the expected values: a window covers its end minute to the last second, and periods are
 * known by ids that survive copying.
 */
#include "data/RateSchedule.h"

#include "data/DateTimeFormatHelper.h"
#include "data/DayOfWeek.h"
#include "data/Duration.h"
#include "data/RatePeriodIds.h"
#include "platform/core/OleDateTime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// January 2024: the 1st is a Monday, the 3rd a Wednesday, the 5th a Friday, the 6th a Saturday.
COleDateTime Jan(int day, int hour, int minute, int second = 0)
{
    return COleDateTime(2024, 1, day, hour, minute, second);
}

// Takes month and day of the first and last date, then hour and minute of the start and of the
// last covered minute, so an end of 16, 59 closes the window at 17:00:00.
CMinorPeriod Minor(int dayType, int sm, int sd, int em, int ed, int sh, int smin, int eh,
                   int emin)
{
    CMinorPeriod minor;
    minor.SetDayType(dayType);
    minor.SetDates(sm, sd, em, ed);
    minor.SetTimes(sh, smin, eh, emin);
    // Validate runs last because it judges the final dates and times and decides whether the
    // window is unusable. Its code is dropped here, so callers have to pass valid values.
    minor.Validate();
    return minor;
}

// Weekdays 08:00 to 16:59 all year.
CMinorPeriod PeakWindow()
{
    return Minor(CMinorPeriod::Weekdays, 1, 1, 12, 31, 8, 0, 16, 59);
}

CMajorPeriod Major(const char* name, COLORREF color, float cost)
{
    // The id is given at construction and copies keep it, so a test can go on using the local
    // object's GetId() after adding it to a schedule.
    CMajorPeriod major;
    major.SetName(name);
    major.SetColor(color);
    major.SetKWhCost(cost);
    return major;
}

TEST(RateSchedule, NewScheduleIsEmptyAndDefaultCoversTheYear)
{
    CRateSchedule schedule;
    EXPECT_EQ(schedule.GetMajorPeriodCount(), 0);
    EXPECT_EQ(schedule.GetName(), "Rate Schedule");
    EXPECT_TRUE(schedule.IsDefault());

    schedule.SetName("Mine");
    schedule.ClearDefault();
    // Does more than raise the flag again: it replaces the name "Mine" and creates one major
    // period with one usable window.
    schedule.SetDefault();
    EXPECT_TRUE(schedule.IsDefault());
    EXPECT_EQ(schedule.GetName(), "Rate Schedule");
    ASSERT_EQ(schedule.GetMajorPeriodCount(), 1);
    const CMajorPeriod* major = schedule.GetMajorPeriodAt(0);
    EXPECT_EQ(major->GetName(), "Default");
    EXPECT_EQ(major->GetColor(), 255u);
    EXPECT_FLOAT_EQ(major->GetKWhCost(), 0.1f);
    ASSERT_EQ(major->GetMinorPeriodCount(), 1);
    const CMinorPeriod* minor = major->GetMinorPeriodAt(0);
    EXPECT_FALSE(minor->IsUnusable());
    EXPECT_EQ(minor->GetOwnerId(), major->GetId());
    // One second is left before the exclusive end of the day: 86400 - 86399 = 1. The date carries
    // no year, and February 29 is accepted.
    int toEnd = 0;
    EXPECT_TRUE(major->CoversTime(2, 29, 23, 59, 59, CDayOfWeek(CDayOfWeek::Sunday), toEnd));
    EXPECT_EQ(toEnd, 1);
}

TEST(RateSchedule, OwnerConstructorLeavesThePeriodUnusable)
{
    const CMinorPeriod minor(7);
    EXPECT_EQ(minor.GetOwnerId(), 7);
    EXPECT_TRUE(minor.IsUnusable());
    // The -5 is a marker: on an unusable period the call must fail without writing its output.
    int start = -5;
    EXPECT_FALSE(minor.IsActiveOnDate(1, 1, CDayOfWeek(CDayOfWeek::Monday), start));
    EXPECT_EQ(start, -5);
}

TEST(RateSchedule, ValidateReportsTheFirstFault)
{
    struct Case
    {
        int sm, sd, em, ed, sh, smin, eh, emin;
        int code;
    };
    // Codes 1 and 2 stand for a bad start or end date, 3 and 4 for a bad start or end time, 5 and
    // 6 for dates or times in reverse order. Equal start and end are valid. The order of the
    // checks is not the order of the codes, as the row with code 5 shows.
    const Case cases[] = {
        {1, 1, 12, 31, 0, 0, 23, 59, 0},
        {2, 29, 2, 29, 10, 0, 10, 0, 0},       // one day, one minute, leap day
        {2, 30, 12, 31, 0, 0, 23, 59, 1},
        {13, 1, 12, 31, 0, 0, 23, 59, 1},
        {1, 1, 4, 31, 0, 0, 23, 59, 2},
        {3, 1, 2, 28, 25, 0, 10, 0, 5},        // date order tested before any time
        {1, 1, 12, 31, 24, 0, 23, 59, 3},
        {1, 1, 12, 31, 0, 0, 23, 60, 4},
        {1, 1, 12, 31, 10, 0, 9, 59, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sm << "/" << c.sd << "-" << c.em << "/" << c.ed
                                        << " " << c.sh << ":" << c.smin << "-" << c.eh << ":"
                                        << c.emin);
        CMinorPeriod minor;
        minor.SetDates(c.sm, c.sd, c.em, c.ed);
        minor.SetTimes(c.sh, c.smin, c.eh, c.emin);
        EXPECT_EQ(minor.Validate(), c.code);
        // The code and the flag must agree: 0 leaves the window usable, another code makes it
        // unusable.
        EXPECT_EQ(minor.IsUnusable(), c.code != 0);
    }
}

TEST(RateSchedule, CoversTimeOfAWeekdayWindow)
{
    struct Case
    {
        COleDateTime when;
        bool covered;
        int toEnd;
    };
    // The window runs from 08:00:00 up to 17:00:00, so 08:00:00 has 9 * 3600 = 32400 seconds to go
    // and 16:59:59 has 1.
    const Case cases[] = {
        {Jan(3, 16, 59, 59), true, 1},
        {Jan(3, 8, 0, 0), true, 32400},
        {Jan(3, 7, 59, 59), false, 0},
        {Jan(3, 17, 0, 0), false, 0},
        {Jan(6, 10, 0, 0), false, 0},          // Saturday
    };
    const CMinorPeriod minor = PeakWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.when.Format("%a %H:%M:%S").GetString()));
        // Starting at -1 proves that the call writes 0 on the uncovered rows instead of leaving
        // the argument alone.
        int toEnd = -1;
        EXPECT_EQ(minor.CoversTime(c.when.GetMonth(), c.when.GetDay(), c.when.GetHour(),
                                   c.when.GetMinute(), c.when.GetSecond(), CDayOfWeek(c.when),
                                   toEnd) != FALSE,
                  c.covered);
        EXPECT_EQ(toEnd, c.toEnd);
    }
}

TEST(RateSchedule, DayTypesMatchTheirDays)
{
    const CDayOfWeek sunday(CDayOfWeek::Sunday);
    const CDayOfWeek friday(CDayOfWeek::Friday);
    // A default-constructed day is invalid and matches no day, not even under type 0, which stands
    // for all days.
    const CDayOfWeek invalid;
    EXPECT_TRUE(DayTypeMatches(sunday, 0));
    EXPECT_FALSE(DayTypeMatches(sunday, 1));
    EXPECT_TRUE(DayTypeMatches(sunday, 2));
    EXPECT_TRUE(DayTypeMatches(friday, 1));
    EXPECT_FALSE(DayTypeMatches(friday, 2));
    EXPECT_FALSE(DayTypeMatches(friday, 3));
    EXPECT_FALSE(DayTypeMatches(invalid, 0));
    CMinorPeriod minor;
    // Type 3 is refused and the period keeps the type it had, 0.
    EXPECT_FALSE(minor.SetDayType(3));
    EXPECT_EQ(minor.GetDayType(), 0);
}

TEST(RateSchedule, FindNextStartWalksOverTheWeekend)
{
    struct Case
    {
        COleDateTime from;
        int limit;
        bool found;
        int seconds;
    };
    // Friday 18:00 is past closing: 21600 s to midnight, 172800 s of weekend and 28800 s to Monday
    // 08:00 make 223200. The limit is inclusive, so 5400 reaches 08:00 from 06:30 and 5399 does
    // not.
    const Case cases[] = {
        {Jan(5, 18, 0), 259200, true, 223200},  // 6 h, Saturday, Sunday, 8 h of Monday
        {Jan(5, 18, 0), 200000, false, -1},
        {Jan(3, 10, 0), 0, true, 0},            // inside the window
        {Jan(3, 6, 30), 5400, true, 5400},      // later the same day, at the limit
        {Jan(3, 6, 30), 5399, false, -1},
    };
    const CMinorPeriod minor = PeakWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from.Format("%a %H:%M").GetString()) + " limit "
                     + std::to_string(c.limit));
        int seconds = -1;
        EXPECT_EQ(minor.FindNextStart(c.from, c.limit, seconds) != FALSE, c.found);
        // The seconds are compared on a hit alone; what a failed search leaves in them is not
        // pinned down here.
        if (c.found) {
            EXPECT_EQ(seconds, c.seconds);
        }
    }
}

TEST(RateSchedule, FindNextWindowStartTakesTheNearestOpening)
{
    CMajorPeriod major = Major("Offpeak", 1, 0.05f);
    // The weekend window comes first in the list but opens 28800 s after Friday 16:00, while the
    // weekday one opens after 3600 s. The nearest opening has to win, whatever the order of
    // insertion.
    major.AddMinorPeriod(Minor(CMinorPeriod::Weekends, 1, 1, 12, 31, 0, 0, 23, 59));
    major.AddMinorPeriod(Minor(CMinorPeriod::Weekdays, 1, 1, 12, 31, 17, 0, 23, 59));
    int seconds = 0;
    ASSERT_TRUE(major.FindNextWindowStart(Jan(5, 16, 0), 100000, seconds));
    EXPECT_EQ(seconds, 3600);
    EXPECT_FALSE(major.FindNextWindowStart(Jan(5, 16, 0), 3599, seconds));
}

TEST(RateSchedule, CoveredSecondsUseAnExclusiveEnd)
{
    CMajorPeriod peak = Major("Peak", 1, 0.2f);
    peak.AddMinorPeriod(PeakWindow());
    CMajorPeriod allDay = Major("All", 2, 0.1f);
    // A default minor period covers the whole year, all days and the full 24 hours, so it needs no
    // set-up.
    allDay.AddMinorPeriod(CMinorPeriod());

    struct Case
    {
        const char* what;
        const CMajorPeriod* major;
        COleDateTime start, end;
        DWORD seconds;
    };
    // A full peak day counts 9 h = 32400 s. Monday to Wednesday noon is two such days plus 08:00
    // to 12:00, 14400 s. Over the weekend, Friday gives 16:00 to 17:00 and Monday 08:00 to 09:00.
    // A reversed range gives 0 rather than a negative count.
    const Case cases[] = {
        {"partial day of a whole-day window", &allDay, Jan(1, 0, 0), Jan(1, 10, 0), 36000},
        {"Monday to Wednesday noon", &peak, Jan(1, 0, 0), Jan(3, 12, 0), 32400 + 32400 + 14400},
        {"to midnight counts whole days", &allDay, Jan(1, 0, 0), Jan(3, 0, 0), 2 * 86400},
        {"partial first day", &peak, Jan(1, 16, 30), Jan(2, 0, 0), 1800},
        {"over a weekend", &peak, Jan(5, 16, 0), Jan(8, 9, 0), 3600 + 3600},
        {"end before start", &allDay, Jan(2, 0, 0), Jan(1, 0, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDuration duration;
        // These five seconds must be gone afterwards: GetCoveredSeconds replaces the duration
        // instead of adding to it.
        duration.AddSeconds(5);
        c.major->GetCoveredSeconds(duration, c.start, c.end);
        // The duration keeps whole millions of seconds apart from the rest, so both parts are
        // joined before comparing.
        EXPECT_EQ(duration.GetSeconds() + 1000000 * duration.GetMillions(), c.seconds);
    }
}

TEST(RateSchedule, OverlappingWindowsCountTwice)
{
    CMajorPeriod major = Major("Twice", 1, 0.1f);
    // The windows are 09:00 to 11:00 and 10:00 to 12:00. Each counts its own two hours, giving
    // 14400 s, where their union would give 10800.
    major.AddMinorPeriod(Minor(0, 1, 1, 12, 31, 9, 0, 10, 59));
    major.AddMinorPeriod(Minor(0, 1, 1, 12, 31, 10, 0, 11, 59));
    EXPECT_EQ(major.GetCoveredSecondsOnDay(1, 3, CDayOfWeek(CDayOfWeek::Wednesday), 0, 86400),
              3 * 3600 + 3600);
}

TEST(RateSchedule, CopiesKeepIdsAndCompareByValue)
{
    CRateSchedule schedule;
    CMajorPeriod peak = Major("Peak", 1, 0.2f);
    peak.AddMinorPeriod(PeakWindow());
    schedule.AddMajorPeriod(peak);
    schedule.SetPath("/r/a.vrs");

    // A copy drops the path but keeps the ids at both levels. The differing pointers show that it
    // owns separate period objects, so editing one schedule does not reach into the other.
    CRateSchedule copy(schedule);
    EXPECT_TRUE(copy.GetPath().IsEmpty());
    ASSERT_EQ(copy.GetMajorPeriodCount(), 1);
    EXPECT_EQ(copy.GetMajorPeriodAt(0)->GetId(), peak.GetId());
    EXPECT_EQ(copy.GetMajorPeriodAt(0)->GetMinorPeriodAt(0)->GetId(),
              schedule.GetMajorPeriodAt(0)->GetMinorPeriodAt(0)->GetId());
    EXPECT_NE(copy.GetMajorPeriodAt(0), schedule.GetMajorPeriodAt(0));

    // Path, is-default and minor ids do not count.
    CRateSchedule other(schedule);
    other.ClearDefault();
    other.SetPath("/r/b.vrs");
    CMajorPeriod* major = other.GetMajorPeriodAt(0);
    // Removing the window and adding a newly built one with the same values changes its id, which
    // must not make the schedules unequal.
    major->DeleteMinorPeriod(*major->GetMinorPeriodAt(0));
    major->AddMinorPeriod(PeakWindow());
    EXPECT_TRUE(other.IsEqual(schedule));
    EXPECT_FALSE(other != schedule);

    other.GetMajorPeriodAt(0)->SetKWhCost(0.25f);
    EXPECT_TRUE(other != schedule);
    // Assignment undoes the cost change, so the inequality below comes from the end minute alone.
    other = schedule;
    other.GetMajorPeriodAt(0)->GetMinorPeriodAt(0)->SetEndMinute(58);
    EXPECT_TRUE(other != schedule);
}

TEST(RateSchedule, LookupsAndEditsByIdEndToEnd)
{
    CRateSchedule schedule;
    CMajorPeriod a = Major("A", 1, 0.1f);
    CMajorPeriod b = Major("B", 2, 0.1f);
    const CMinorPeriod window = PeakWindow();
    b.AddMinorPeriod(CMinorPeriod());
    b.AddMinorPeriod(window);
    schedule.AddMajorPeriod(a);
    schedule.AddMajorPeriod(b);
    // Inserting at 0 pushes the others up. The order is now C, A, B, which puts b at index 2.
    schedule.InsertMajorPeriod(Major("C", 3, 0.1f), 0);
    ASSERT_EQ(schedule.GetMajorPeriodCount(), 3);
    EXPECT_EQ(schedule.GetMajorPeriodAt(0)->GetName(), "C");
    EXPECT_EQ(schedule.GetMajorPeriodAt(3), nullptr);
    EXPECT_EQ(schedule.FindMajorPeriodIndex(b.GetId()), 2);

    int majorIndex = 0;
    int minorIndex = 0;
    // With 1 as the first argument the id is resolved as a minor period: its owner is at 2 and it
    // is second in there. With 2 the same id finds nothing, and both outputs are overwritten with
    // -1.
    schedule.FindTreeItemPeriods(1, window.GetId(), majorIndex, minorIndex);
    EXPECT_EQ(majorIndex, 2);
    EXPECT_EQ(minorIndex, 1);
    schedule.FindTreeItemPeriods(2, window.GetId(), majorIndex, minorIndex);
    EXPECT_EQ(majorIndex, -1);
    EXPECT_EQ(minorIndex, -1);

    // The copy carries the window's id, and that id is how ReplaceMinorPeriod finds its target. A
    // new period has an id the schedule does not hold, so it is refused below.
    CMinorPeriod changed = window;
    changed.SetEndHour(17);
    ASSERT_TRUE(schedule.ReplaceMinorPeriod(changed));
    EXPECT_EQ(schedule.FindMinorPeriod(window.GetId())->GetEndHour(), 17);
    EXPECT_FALSE(schedule.ReplaceMinorPeriod(CMinorPeriod()));

    // The result is the index the period had, 1 in C, A, B, or -1 once it is no longer there.
    EXPECT_EQ(schedule.DeleteMajorPeriod(a), 1);
    EXPECT_EQ(schedule.DeleteMajorPeriod(a), -1);
    EXPECT_EQ(schedule.FindMajorPeriod(a.GetId()), nullptr);
}

TEST(RateSchedule, NameAndColourClashesIgnoreThePeriodItself)
{
    CRateSchedule schedule;
    const CMajorPeriod peak = Major("Peak", 10, 0.2f);
    const CMajorPeriod offpeak = Major("Offpeak", 20, 0.1f);
    schedule.AddMajorPeriod(peak);
    schedule.AddMajorPeriod(offpeak);

    struct Case
    {
        const char* what;
        CMajorPeriod period;
        bool clash;
        const char* message;
    };
    // The periods below borrow offpeak's id, so they act as edits of offpeak: the stored offpeak
    // is skipped and the clash is with peak.
    CMajorPeriod sameNameAndColour(offpeak.GetId());
    sameNameAndColour.SetName("Peak");
    sameNameAndColour.SetColor(10);
    CMajorPeriod sameColour(offpeak.GetId());
    sameColour.SetName("Other");
    sameColour.SetColor(10);
    CMajorPeriod caseDiffers(offpeak.GetId());
    caseDiffers.SetName("peak");
    caseDiffers.SetColor(30);
    const Case cases[] = {
        {"itself", peak, false, ""},
        {"name wins over colour", sameNameAndColour, true,
         "Specified name has already been used for another item\r\nPlease enter a different "
         "name."},
        {"colour", sameColour, true,
         "Selected color has already been used for another item\r\nPlease select a different "
         "color."},
        {"names are case-sensitive", caseDiffers, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CString message;
        EXPECT_EQ(schedule.IsNameUsed(c.period, message) != FALSE, c.clash);
        // Without a clash the message must be empty.
        EXPECT_EQ(message, c.message);
    }
}

TEST(RateSchedule, RegistryNumberingLeavesIdsAboveTheLoadedOnes)
{
    // The id counter is shared by the major periods. Three loaded periods take it from 0 to 3, and
    // the next one constructed gets 4, so it cannot collide with them.
    int id = ResetMajorPeriodIds();
    EXPECT_EQ(id, 0);
    for (int loaded = 0; loaded < 3; ++loaded)
        id = SetNextMajorPeriodId(id);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(CMajorPeriod().GetId(), 4);
}

TEST(RateSchedule, TextsShowTheEndMinuteExclusively)
{
    CDateTimeFormatHelper helper;
    CString text;
    // The stored end 16:59 is shown as 17:00. For 23:59 the text is 24:00, not 00:00 of the next
    // day.
    PeakWindow().GetTimesText(helper, text);
    EXPECT_EQ(text, "08:00 - 17:00");
    CMinorPeriod().GetTimesText(helper, text);
    EXPECT_EQ(text, "00:00 - 24:00");
    CMinorPeriod().GetDatesText(helper, text);
    EXPECT_EQ(text, "01/01 - 12/31");
    PeakWindow().GetDayTypeText(helper, text);
    EXPECT_EQ(text, "Weekdays Only");
    EXPECT_TRUE(GetDayTypeName(3).IsEmpty());
    CMinorPeriod().GetDescription(helper, text);
    EXPECT_EQ(text, "  01/01 - 12/31                  00:00 - 24:00       All Days");
}

}  // namespace
