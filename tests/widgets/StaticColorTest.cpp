#include "widgets/StaticColor.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"

#include <gtest/gtest.h>

namespace {

// A swatch paints its whole client area in its colour, and a new colour shows at the next
// paint without anything else asking for it.
TEST(StaticColor, FillsItselfAndRepaintsInANewColour)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Major Period", WS_OVERLAPPEDWINDOW,
                                0, 0, 200, 120, nullptr, nullptr));
    parent.ShowWindow(SW_SHOW);
    CStaticColor swatch(RGB(200, 30, 40));
    ASSERT_TRUE(swatch.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 30), &parent, 1158));
    AfxPumpPendingMessages();

    // Corners and middle: the fill covers the whole client rectangle.
    const CPoint probes[] = {{0, 0}, {49, 19}, {25, 10}};
    {
        CClientDC dc(&swatch);
        for (const CPoint& p : probes)
            EXPECT_EQ(dc.GetPixel(p.x, p.y), RGB(200, 30, 40)) << p.x << "," << p.y;
    }

    swatch.SetColor(RGB(10, 120, 250));
    // The whole control waits for its repaint, not only what happens to be exposed.
    CRect waiting;
    EXPECT_TRUE(swatch.GetUpdateRect(&waiting));
    EXPECT_EQ(waiting, CRect(0, 0, 50, 20));
    AfxPumpPendingMessages();
    CClientDC dc(&swatch);
    for (const CPoint& p : probes)
        EXPECT_EQ(dc.GetPixel(p.x, p.y), RGB(10, 120, 250)) << p.x << "," << p.y;

    swatch.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace
