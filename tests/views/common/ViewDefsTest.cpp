/*
 * Checks the bucket-code arithmetic against values worked by hand, and that assigning view
 * parameters carries the file selection and the IDs over.
 */
#include "views/common/ViewDefs.h"

#include "views/common/ParametersForView.h"

#include <gtest/gtest.h>

namespace {

struct RescaleCase
{
    const char* name;
    // from and to are bucket codes, not seconds: code 6 is a minute, code 2 a quarter of an hour.
    int count, from, to, expected;
};

// (count × seconds(from) + seconds(to) / 2) / seconds(to), worked by hand.
const RescaleCase kRescale[] = {
    {"ZeroStaysZero", 0, 6, 5, 0},
    {"FiveMinutesToHours", 7, 0, 4, 1},          // (2100 + 1800) / 3600
    {"MinutesToQuarters", 100, 6, 2, 7},         // (6000 + 450) / 900
    {"DayToHours", 3, 5, 4, 72},
    {"ElevenHoursToDays", 11, 4, 5, 0},          // (39600 + 43200) / 86400
    {"TwelveHoursToDays", 12, 4, 5, 1},
    {"UnknownCodeIsADay", 2, 10, 4, 48},
    // A year of minutes times 60 s passes 2^31 on the way; the answer does not.
    {"YearOfMinutesToQuarters", 525600, 6, 2, 35040},
    {"YearOfMinutesToTwelveHours", 525600, 6, 9, 730},
};

TEST(ViewDefs, RescaleKeepsTheSameSpan)
{
    for (const RescaleCase& c : kRescale) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CViewDefs::RescaleIntervalCount(c.count, c.from, c.to), c.expected);
    }
}

TEST(ViewDefs, BucketSecondsOfEveryCode)
{
    // The index is the code, so the order matters: codes 4, 5 and 6 are an hour, a day and a
    // minute.
    const int expected[] = {300, 600, 900, 1800, 3600, 86400, 60, 120, 1200, 43200};
    for (int code = 0; code <= 9; ++code)
        EXPECT_EQ(CViewDefs::BucketCodeToSeconds(code), expected[code]) << code;
    // Codes on either side of 0 to 9 count as a day. The UnknownCodeIsADay row rests on this: (2 ×
    // 86400 + 1800) / 3600 = 48.
    EXPECT_EQ(CViewDefs::BucketCodeToSeconds(10), 86400);
    EXPECT_EQ(CViewDefs::BucketCodeToSeconds(-1), 86400);
}

TEST(ParametersForView, CopiesEveryFieldAndComparesSelections)
{
    CParametersForView a;
    EXPECT_EQ(a.m_nRSPeriodID, -1);
    EXPECT_EQ(a.m_fileSelection.GetEntryCount(), 0);
    CArray<int, int> entries;
    entries.Add(1);
    a.m_fileSelection.Set(entries, 2, TRUE);
    a.m_nBucketSizeID = 6;
    a.m_nZoomID = 1;
    a.m_nPeriodID = 1;
    a.m_nDaysID = 2;
    a.m_nRSPeriodID = 5;
    CParametersForView b;
    // b is still as constructed, so a comparison that called any two selections equal would fail
    // here.
    EXPECT_FALSE(b.IsSameFileSelection(a));
    b = a;
    EXPECT_TRUE(b.IsSameFileSelection(a));
    EXPECT_EQ(b.m_nBucketSizeID, 6);
    EXPECT_EQ(b.m_nZoomID, 1);
    EXPECT_EQ(b.m_nPeriodID, 1);
    EXPECT_EQ(b.m_nDaysID, 2);
    EXPECT_EQ(b.m_nRSPeriodID, 5);
}

} // namespace
