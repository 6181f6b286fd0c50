/*
 * Checks the bucket codes and the view parameters. The first part turns codes into seconds, then
 * converts a count of intervals from one code's size to another's. The second part runs with frame
 * services and an application object, and checks that new parameters start from the saved setup
 * values and that assignment carries over the fields, the file selection included.
 */
#include "views/common/ViewDefs.h"

#include "services/ValuesPCSetup.h"
#include "views/common/ParametersForView.h"
#include "platform/ui/framework/WinApp.h"
#include "tests/frame/FrameServices.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

namespace {

using case_print::PrintTo;

// Bucket codes to seconds; the codes are not in size order, and anything outside 0..9 is a day.
TEST(BucketCode, SecondsOfEachCode)
{
    const int kSeconds[][2] = {
        {0, 300},  {1, 600},   {2, 900},  {3, 1800},   {4, 3600},   {5, 86400},
        {6, 60},   {7, 120},   {8, 1200}, {9, 43200},  {10, 86400}, {-1, 86400},
    };
    for (const auto& [code, seconds] : kSeconds) {
        SCOPED_TRACE(code);
        EXPECT_EQ(CViewDefs::BucketCodeToSeconds(code), seconds);
    }
}

// The same span in intervals of the other size, rounded to the nearest: (count × from + to/2)
// / to.
struct RescaleCase
{
    const char* name;
    int count;
    int from;
    int to;
    int expected;
};

// The from and to columns hold bucket codes, not seconds. Half an interval rounds up, so 11 hours
// give 0 days and 12 hours give 1. In the last row the product is 2,592,000,000, above the 32-bit
// int limit of 2,147,483,647, though the result itself fits.
const RescaleCase kRescaleCases[] = {
    {"ZeroStaysZero", 0, 6, 5, 0},
    {"FiveMinutesToHour", 7, 0, 4, 1},              // 2100 + 1800 = 3900 / 3600
    {"OneMinuteToFifteen", 100, 6, 2, 7},           // 6000 + 450 = 6450 / 900
    {"DayToHour", 3, 5, 4, 72},                     // 259200 + 1800 / 3600
    {"ElevenHoursToDays", 11, 4, 5, 0},             // 39600 + 43200 = 82800 / 86400
    {"TwelveHoursToDays", 12, 4, 5, 1},             // 43200 + 43200 = 86400 / 86400
    {"UnknownCodeIsADay", 2, 42, 4, 48},            // 172800 + 1800 / 3600
    // 30,000 days in minutes: 30000 × 86400 passes the range of a 32-bit product.
    {"LongSpanOfDays", 30000, 5, 6, 43200000},
};

class Rescale : public testing::TestWithParam<RescaleCase> {};

TEST_P(Rescale, KeepsTheSpanOfTime)
{
    const RescaleCase& c = GetParam();
    EXPECT_EQ(CViewDefs::RescaleIntervalCount(c.count, c.from, c.to), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Counts, Rescale, testing::ValuesIn(kRescaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ViewParameters : public testing::Test
{
protected:
    // Declared before m_app, so the services exist before the application object and outlive it.
    CFrameServices m_services;
    CWinApp m_app{"ViewParametersTest"};
    void SetUp() override { m_app.SetRegistryKey("VARN"); }
};

TEST_F(ViewParameters, StartFromThePCSetupValues)
{
    CValuesPCSetup values;
    values.m_nBucketSizeID = 8;
    values.m_nZoomID = 1;
    values.m_nPeriodID = 1;
    values.m_nDaysID = 2;
    values.Save();
    // Built only after Save, since the constructor takes its start values from what is stored by
    // then.
    const CParametersForView p;
    EXPECT_EQ(p.m_nBucketSizeID, 8);
    EXPECT_EQ(p.m_nZoomID, 1);
    EXPECT_EQ(p.m_nPeriodID, 1);
    EXPECT_EQ(p.m_nDaysID, 2);
    EXPECT_EQ(p.m_nRSPeriodID, -1);
    EXPECT_EQ(p.m_fileSelection.GetEntryCount(), 0);
}

TEST_F(ViewParameters, AssignmentCopiesEveryFieldAndTheMembers)
{
    CParametersForView a;
    a.m_nBucketSizeID = 9;
    a.m_nZoomID = 1;
    a.m_nPeriodID = 1;
    a.m_nDaysID = 2;
    a.m_nRSPeriodID = 3;
    CArray<int, int> entries;
    entries.Add(1);
    a.m_fileSelection.Set(entries, 3, TRUE);
    CParametersForView b;
    // The selections must differ beforehand, or the match after the assignment would prove nothing
    // about the copy.
    EXPECT_FALSE(b.IsSameFileSelection(a));
    b = a;
    EXPECT_EQ(b.m_nBucketSizeID, 9);
    EXPECT_EQ(b.m_nZoomID, 1);
    EXPECT_EQ(b.m_nPeriodID, 1);
    EXPECT_EQ(b.m_nDaysID, 2);
    EXPECT_EQ(b.m_nRSPeriodID, 3);
    EXPECT_TRUE(b.IsSameFileSelection(a));
    // Self-assignment must not empty the selection before copying it from itself.
    b = b;
    EXPECT_EQ(b.m_nRSPeriodID, 3);
    EXPECT_TRUE(b.IsSameFileSelection(a));
}

} // namespace
