/*
 * Checks how one logger record turns a 32-bit time and a state byte into a time, a state and a
 * validity flag, and back into a byte. A record is filled through SetFromRecord, as from a file,
 * or through Set, from a CTime or COleDateTime with on and transition flags, and is then read
 * through its getters. Validity of the state and representability of the time are tested apart: an
 * unknown byte spoils the first, a time outside 18000 to 2147483647 the second. The selected time
 * zone is state shared by the whole program, so the test that changes it must restore it.
 */
#include "data/TimestampTOU.h"

#include "data/RecordTime.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/TimeZone.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using case_print::PrintTo;

// 2001-09-08 20:46:40 in the fixed zone (UTC-5); 2001-09-09 01:46:40 UTC.
constexpr LONG kBillennium = 1000000000;

// Selects a zone for the scope of a test and restores the fixed zone after it.
class CZoneScope
{
public:
    explicit CZoneScope(TimeZone zone) { SelectTimeZone(zone); }
    // Goes back to Fixed, not to the zone selected before, so scopes must not be nested: the end
    // of an inner one would also end the outer one's choice.
    ~CZoneScope() { SelectTimeZone(TimeZone::Fixed); }
};

struct StateByteCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold nothing but
    // letters, digits and underscores.
    const char* name;
    BYTE stateByte;
    BOOL valid;
    BOOL on;
    BOOL transition;
    const char* text;
    // Equals stateByte for the four known bytes. An unknown byte is not kept: 0x42 read into a
    // fresh record comes back as 0x01.
    BYTE writtenByte;
};

// The four known bytes and their meaning; anything else marks the record invalid, and an
// invalid record is written back as "Was OFF".
const StateByteCase kStateBytes[] = {
    {"WasOff", 0x01, TRUE, FALSE, FALSE, "Was OFF", 0x01},
    {"TurnedOff", 0x00, TRUE, FALSE, TRUE, "Turned OFF", 0x00},
    {"WasOn", 0x81, TRUE, TRUE, FALSE, "Was ON", 0x81},
    {"TurnedOn", 0x80, TRUE, TRUE, TRUE, "Turned ON", 0x80},
    {"Unknown42", 0x42, FALSE, FALSE, FALSE, "INVALID", 0x01},
    {"Unknown02", 0x02, FALSE, FALSE, FALSE, "INVALID", 0x01},
    {"UnknownFF", 0xFF, FALSE, FALSE, FALSE, "INVALID", 0x01},
    {"Unknown82", 0x82, FALSE, FALSE, FALSE, "INVALID", 0x01},
};

class TimestampStateByte : public testing::TestWithParam<StateByteCase> {};

TEST_P(TimestampStateByte, DecidesStateTextAndWrittenByte)
{
    const StateByteCase& c = GetParam();
    CTimestampTOU record;
    EXPECT_EQ(record.SetFromRecord(kBillennium, c.stateByte), c.valid);
    EXPECT_EQ(record.IsValid(), c.valid);
    EXPECT_EQ(record.IsOn(), c.on);
    EXPECT_EQ(record.IsTransition(), c.transition);
    // The time is stored even when the state byte is refused.
    EXPECT_EQ(record.GetTime().GetTime(), kBillennium);
    CString text;
    record.GetStateText(text);
    EXPECT_EQ(std::string(text), c.text);
    EXPECT_EQ(record.GetStateByte(), c.writtenByte);
}

INSTANTIATE_TEST_SUITE_P(Bytes, TimestampStateByte, testing::ValuesIn(kStateBytes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Timestamp, DefaultRecordIsInvalidAtTimeZero)
{
    const CTimestampTOU record;
    EXPECT_FALSE(record.IsValid());
    EXPECT_EQ(record.GetTime().GetTime(), 0);
    EXPECT_EQ(record.GetState(), CTimestampTOU::stateWasOff);
    EXPECT_EQ(record.GetStateByte(), 0x01);
}

// On a reused record an unknown byte changes the time and the validity but not the state: after
// 0x80 and then 0x42 the state is still "Turned ON". GetState must therefore be read together with
// IsValid.
TEST(Timestamp, UnknownByteKeepsThePreviousState)
{
    CTimestampTOU record;
    record.SetFromRecord(kBillennium, 0x80);
    EXPECT_FALSE(record.SetFromRecord(kBillennium + 1, 0x42));
    EXPECT_EQ(record.GetState(), CTimestampTOU::stateTurnedOn);
    EXPECT_FALSE(record.IsOn());    // an invalid record is neither on nor a transition
    EXPECT_EQ(record.GetTime().GetTime(), kBillennium + 1);
}

TEST(Timestamp, SetTakesOnAndTransitionFlags)
{
    struct Case
    {
        BOOL on;
        BOOL transition;
        int state;
    };
    const Case cases[] = {
        {FALSE, FALSE, CTimestampTOU::stateWasOff},
        {FALSE, TRUE, CTimestampTOU::stateTurnedOff},
        {TRUE, FALSE, CTimestampTOU::stateWasOn},
        {TRUE, TRUE, CTimestampTOU::stateTurnedOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        CTimestampTOU record;
        // Starts from an invalid record, so the checks below show that Set makes it valid again.
        record.SetFromRecord(1, 0x42);
        EXPECT_TRUE(record.Set(CTime(kBillennium), c.on, c.transition));
        EXPECT_TRUE(record.IsValid());
        EXPECT_EQ(record.GetState(), c.state);
    }
}

TEST(Timestamp, InvalidateKeepsTimeAndState)
{
    CTimestampTOU record;
    record.SetFromRecord(kBillennium, 0x81);
    record.Invalidate();
    EXPECT_FALSE(record.IsValid());
    EXPECT_EQ(record.GetState(), CTimestampTOU::stateWasOn);
    EXPECT_EQ(record.GetTime().GetTime(), kBillennium);
}

struct BoundCase
{
    const char* name;
    // 64 bits wide, since 2147483648 does not fit the 32-bit LONG that SetFromRecord takes. The
    // time goes in through Set and a CTime for the same reason.
    LONGLONG time;
    bool representable;
};

// 18000 s is 1970-01-01 00:00:00 in the fixed zone; 2^31 - 1 the last second a signed 32-bit
// file field holds.
const BoundCase kBounds[] = {
    {"Negative", -1, false},
    {"Zero", 0, false},
    {"JustBeforeLocalEpoch", 17999, false},
    {"LocalEpoch", 18000, true},
    {"Billennium", kBillennium, true},
    {"Last32Bit", 2147483647LL, true},
    {"First33Bit", 2147483648LL, false},
};

TEST(Timestamp, DateTimeExistsExactlyForRepresentableTimes)
{
    for (const BoundCase& c : kBounds) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsRepresentableRecordTime(c.time), c.representable);
        CTimestampTOU record;
        record.Set(CTime(static_cast<time_t>(c.time)), TRUE, TRUE);
        COleDateTime dateTime;
        record.GetDateTime(dateTime);
        // An unrepresentable time is reported through the status of the date, and the predicate
        // checked above must agree with it on both sides of each bound.
        EXPECT_EQ(dateTime.GetStatus() == COleDateTime::valid, c.representable);
    }
}

// The fixed zone is 18000 seconds behind UTC. For example, 694242000 - 18000 = 694224000 seconds,
// which is exactly 8035 days after 1970-01-01, so midnight of 1992-01-01.
TEST(Timestamp, BoundsConvertToTheirFixedZoneDates)
{
    struct Case
    {
        LONGLONG time;
        int year, month, day, hour, minute, second;
    };
    // 2^31 - 1 is 2038-01-19 03:14:07 UTC, five hours earlier in the fixed zone.
    const Case cases[] = {
        {18000, 1970, 1, 1, 0, 0, 0},
        {2147483647LL, 2038, 1, 18, 22, 14, 7},
        {694242000, 1992, 1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        CTimestampTOU record;
        record.Set(CTime(static_cast<time_t>(c.time)), FALSE, TRUE);
        COleDateTime dateTime;
        record.GetDateTime(dateTime);
        EXPECT_EQ(dateTime.GetYear(), c.year);
        EXPECT_EQ(dateTime.GetMonth(), c.month);
        EXPECT_EQ(dateTime.GetDay(), c.day);
        EXPECT_EQ(dateTime.GetHour(), c.hour);
        EXPECT_EQ(dateTime.GetMinute(), c.minute);
        EXPECT_EQ(dateTime.GetSecond(), c.second);
    }
}

TEST(Timestamp, ConversionsUseTheFixedZoneWhateverTheSwitch)
{
    for (TimeZone zone : {TimeZone::Fixed, TimeZone::PC}) {
        SCOPED_TRACE(zone == TimeZone::Fixed ? "switch on fixed" : "switch on PC");
        // Declared inside the loop so that the fixed zone is back at the end of each pass, and
        // later tests do not run in the PC's zone.
        CZoneScope scope(zone);

        CTimestampTOU record;
        record.SetFromRecord(kBillennium, 0x80);
        COleDateTime dateTime;
        record.GetDateTime(dateTime);
        EXPECT_EQ(dateTime, COleDateTime(2001, 9, 8, 20, 46, 40));

        COleDateTime date;
        record.GetDate(date);
        // The UTC day is already the 9th at this second, so a date taken in UTC would fail here.
        EXPECT_EQ(date, COleDateTime(2001, 9, 8, 0, 0, 0));

        // The time of day alone: on the day of the date origin, 1899-12-30.
        COleDateTime timeOfDay;
        record.GetTimeOfDay(timeOfDay);
        EXPECT_EQ(timeOfDay, COleDateTime(1899, 12, 30, 20, 46, 40));
        // A DATE counts days, with the time as the fraction: 20:46:40 is 74800 of 86400 seconds,
        // about 0.866.
        EXPECT_LT(static_cast<DATE>(timeOfDay), 1.0);

        CTimestampTOU built;
        // The way back: the date's fields are read as fixed-zone time and must give the same
        // second whatever zone is selected.
        EXPECT_TRUE(built.Set(COleDateTime(2001, 9, 8, 20, 46, 40), TRUE, FALSE));
        EXPECT_EQ(built.GetTime().GetTime(), kBillennium);
        EXPECT_EQ(built.GetState(), CTimestampTOU::stateWasOn);
    }
}

TEST(Timestamp, UnrepresentableTimeGivesInvalidDateParts)
{
    CTimestampTOU record;
    // One second before the fixed zone's 1970-01-01. The state byte is a known one, so the time
    // alone makes the parts invalid.
    record.SetFromRecord(17999, 0x80);
    // Filled with a real date first, so the invalid status must come from the call.
    COleDateTime date(2020, 1, 1, 0, 0, 0);
    record.GetDate(date);
    EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
    COleDateTime timeOfDay(2020, 1, 1, 0, 0, 0);
    record.GetTimeOfDay(timeOfDay);
    EXPECT_EQ(timeOfDay.GetStatus(), COleDateTime::invalid);
}

TEST(Timestamp, SetFromInvalidDateLeavesRecordInvalid)
{
    COleDateTime broken(2001, 9, 8, 20, 46, 40);
    // The fields still hold a good date; the status alone must make Set refuse it.
    broken.SetStatus(COleDateTime::invalid);
    CTimestampTOU record;
    // Valid beforehand, so the refused Set has to clear the validity and not merely leave the
    // record as it was.
    record.SetFromRecord(kBillennium, 0x80);
    EXPECT_FALSE(record.Set(broken, TRUE, TRUE));
    EXPECT_FALSE(record.IsValid());
}

} // namespace
