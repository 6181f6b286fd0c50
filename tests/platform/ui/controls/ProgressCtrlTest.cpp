/*
 * Drives a progress bar through a table of ranges, starts and steps, reading the result both from
 * the control and from the Qt widget behind it, then checks what a bar reports before anything is
 * set. Each row makes and destroys its own bar, so no position or step carries over.
 */
#include "platform/ui/framework/ProgressCtrl.h"

#include "platform/ui/window/WndQt.h"

#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

// A step past the end of the range starts over from the beginning, carrying the rest; a
// position set outside the range is held at its end.
struct ProgressCase
{
    const char* name;
    int lower;
    int upper;
    int start;
    int step;
    int afterStep;
};

// 95 + 10 in 0..100 passes the end by 5 and gives 5; 105 + 10 in 10..110 gives 10 + 5 = 15.
// Landing on the end itself does not wrap.
const ProgressCase kProgressCases[] = {
    {"Inside", 0, 100, 40, 10, 50},
    {"ReachesEnd", 0, 100, 90, 10, 100},
    {"WrapsWithRest", 0, 100, 95, 10, 5},
    {"WrapsFromOffsetRange", 10, 110, 105, 10, 15},
    {"NegativeStepWraps", 0, 100, 5, -10, 95},
};

TEST(ProgressCtrl, StepItWrapsAndSetPosClamps)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Progress", WS_OVERLAPPEDWINDOW, 0, 0,
                                300, 100, nullptr, nullptr));
    for (const ProgressCase& c : kProgressCases) {
        SCOPED_TRACE(c.name);
        CProgressCtrl bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &parent, 1));
        bar.SetRange32(c.lower, c.upper);
        // A new bar stands at 0, so the range 10..110 moves it up to 10.
        EXPECT_EQ(bar.SetPos(c.start), c.lower);    // the old position, held in the range
        bar.SetStep(c.step);
        EXPECT_EQ(bar.StepIt(), c.start);
        EXPECT_EQ(bar.GetPos(), c.afterStep);
        auto* native = WidgetFromHandle(bar.m_hWnd)->findChild<QProgressBar*>();
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(native->value(), c.afterStep);
        EXPECT_EQ(native->maximum(), c.upper);
        bar.SetPos(c.upper + 50);
        EXPECT_EQ(bar.GetPos(), c.upper);
        // For 0..100 this is 100 - 101 = -1: OffsetPos holds it at 0 where StepIt would wrap.
        EXPECT_EQ(bar.OffsetPos(-(c.upper - c.lower) - 1), c.upper);
        EXPECT_EQ(bar.GetPos(), c.lower);
        bar.DestroyWindow();
    }
}

TEST(ProgressCtrl, StartsAtZeroToHundredAndReportsTheOldRange)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Progress", WS_OVERLAPPEDWINDOW, 0, 0,
                                300, 100, nullptr, nullptr));
    CProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD, CRect(0, 0, 200, 20), &parent, 1));
    // Neither value is a default, so a GetRange that wrote nothing would fail.
    int lower = -1, upper = -1;
    bar.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    EXPECT_EQ(bar.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(5, 50)), MAKELONG(0, 100));
    EXPECT_EQ(bar.SetStep(3), 10);
}

} // namespace
