/*
 * Compares the table of window sizes with known values, then replaces entries in a batch and puts
 * them back. The table outlives a single test, so each case counts on starting from the classic
 * values. Reads go through the same getter whether an entry is classic, overridden or absent.
 */
#include "platform/win32/SystemMetrics.h"

#include <gtest/gtest.h>

namespace {

// Restores the classic table after each test, so an override never leaks into another test.
class SystemMetrics : public testing::Test
{
protected:
    void TearDown() override { ResetSystemMetrics(); }
};

struct MetricCase { const char* name; int index; int expected; };

// The sizes the window layout relies on: bars 17, caption 19, frames 1/3/4, edge 2.
const MetricCase kClassic[] = {
    {"VScrollWidth", SM_CXVSCROLL, 17},
    {"HScrollHeight", SM_CYHSCROLL, 17},
    {"Caption", SM_CYCAPTION, 19},
    {"Border", SM_CXBORDER, 1},
    {"DialogFrame", SM_CXDLGFRAME, 3},
    {"SizingFrame", SM_CXSIZEFRAME, 4},
    {"Edge", SM_CYEDGE, 2},
    {"DoubleClickBox", SM_CXDOUBLECLK, 4},
    {"ScreenIsNotInTheTable", SM_CXSCREEN, 0},
    {"Negative", -1, 0},
    {"FarPastEnd", 1000, 0},
};

TEST_F(SystemMetrics, ClassicTableAndUnknownIndexes)
{
    for (const MetricCase& c : kClassic) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetSystemMetricsTable(c.index), c.expected);
    }
}

TEST_F(SystemMetrics, OverrideAndReset)
{
    const INT which[] = {SM_CXVSCROLL, SM_CYCAPTION};
    const INT values[] = {21, 30};
    ASSERT_TRUE(SetSystemMetricsTable(2, which, values));
    EXPECT_EQ(GetSystemMetricsTable(SM_CXVSCROLL), 21);
    EXPECT_EQ(GetSystemMetricsTable(SM_CYCAPTION), 30);
    ResetSystemMetrics();
    EXPECT_EQ(GetSystemMetricsTable(SM_CXVSCROLL), 17);
}

TEST_F(SystemMetrics, BadIndexChangesNothing)
{
    // The valid entry comes first: a setter that stored entries as it went would already have
    // written 21 on meeting index 100. Reading 17 afterwards shows that a batch is applied whole
    // or not at all.
    const INT which[] = {SM_CXVSCROLL, 100};
    const INT values[] = {21, 1};
    EXPECT_FALSE(SetSystemMetricsTable(2, which, values));
    EXPECT_EQ(GetSystemMetricsTable(SM_CXVSCROLL), 17);
    EXPECT_FALSE(SetSystemMetricsTable(1, nullptr, values));
}

} // namespace
