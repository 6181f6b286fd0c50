#include "services/TimeZoneHelper.h"

#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

// CTest runs these once as they are and once under TZ=America/New_York (see CMakeLists.txt).

namespace {

class TimeZoneHelperSwitch : public testing::Test
{
protected:
    void TearDown() override { CTimeZoneHelper::SetFixedTimeZone(); }
};

std::string EnvironmentZone()
{
    const char* tz = std::getenv("TZ");
    return tz == nullptr ? std::string("<unset>") : std::string(tz);
}

} // namespace

TEST_F(TimeZoneHelperSwitch, FixedZoneGivesTheSameFieldsOnAnyPc)
{
    CTimeZoneHelper::RestoreTimeZone();
    CTimeZoneHelper::SetFixedTimeZone();
    EXPECT_EQ(CTime(86400).Format("%Y-%m-%d %H:%M:%S"), "1970-01-01 19:00:00");
    EXPECT_EQ(CTime(1000000000).Format("%Y-%m-%d %H:%M:%S"), "2001-09-08 20:46:40");
    EXPECT_EQ(CTime(1992, 1, 1, 0, 0, 0).GetTime(), 694242000);
}

// Eastern daylight time is UTC-4: the PC's wall clock reads an hour later than the fixed zone.
TEST_F(TimeZoneHelperSwitch, RestoreFollowsThePcZoneAndSwitchesBack)
{
    const char* tz = std::getenv("TZ");
    if (tz == nullptr || std::strcmp(tz, "America/New_York") != 0)
        GTEST_SKIP() << "runs under TZ=America/New_York";
    CTimeZoneHelper::RestoreTimeZone();
    EXPECT_EQ(CTime(1000000000).Format("%Y-%m-%d %H:%M:%S"), "2001-09-08 21:46:40");
    EXPECT_EQ(CTime(2001, 9, 8, 21, 46, 40).GetTime(), 1000000000);
    // Winter: Eastern standard time matches the fixed zone.
    EXPECT_EQ(CTime(86400).GetHour(), 19);

    CTimeZoneHelper::SetFixedTimeZone();
    EXPECT_EQ(CTime(1000000000).Format("%Y-%m-%d %H:%M:%S"), "2001-09-08 20:46:40");
}

TEST_F(TimeZoneHelperSwitch, LeavesTheEnvironmentAlone)
{
    const std::string before = EnvironmentZone();
    CTimeZoneHelper::SetFixedTimeZone();
    EXPECT_EQ(EnvironmentZone(), before);
    CTimeZoneHelper::RestoreTimeZone();
    EXPECT_EQ(EnvironmentZone(), before);
}
