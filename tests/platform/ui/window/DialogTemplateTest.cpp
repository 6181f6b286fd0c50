#include "platform/ui/window/DialogTemplate.h"

#include "platform/ui/framework/Wnd.h"

#include <gtest/gtest.h>

namespace {

// Base units of a template font. "Arial" resolves to Liberation Sans, whose advance widths
// (2048 units to the em) match Arial's; on screen each letter advances by its width as the
// grid-fitting leaves it, which keeps a clear column beside round letters: at 8 points on a
// 96-dpi screen (an 11-pixel em) most lower-case letters take 7 pixels for their designed
// 6.1. The 52 letters of "A..Za..z" then span 354 pixels, 354 / 26 = 13 and
// (13 + 1) / 2 = 7. The height is the ascent (1,854 units, 9.96 px) plus the descent
// (434 units, 2.33 px), each rounded: 10 + 2 = 12. 10 points is a 13-pixel em: 402 pixels
// -> 402 / 26 = 15 -> 8; height 11.77 + 2.75 -> 12 + 3.
struct BaseCase
{
    const char* name;
    WORD points;
    CSize base;
};

const BaseCase kBaseCases[] = {
    {"Arial8", 8, CSize(7, 12)},
    {"Arial10", 10, CSize(8, 15)},
};

TEST(DialogBaseUnits, FollowTheTemplateFont)
{
    for (const BaseCase& c : kBaseCases) {
        SCOPED_TRACE(c.name);
        const CDialogTemplate t{1, 0, 0, 0, 0, 10, 10, "", "Arial", c.points, {}};
        EXPECT_EQ(AfxGetDialogBaseUnits(AfxGetDialogTemplateFont(t)), c.base);
    }
}

enum : UINT { kIdFirst = 100 };

// Where controls of an Arial 8 template land (base units 7 x 12): x and cx scale by 7/4, y
// and cy by 12/8, each rounded half away from zero on its own.
struct ItemCase
{
    const char* name;
    short x, y, cx, cy;
    CRect pixels;
};

const ItemCase kItemCases[] = {
    // 3.5 -> 4, 7.5 -> 8, 87.5 -> 88, 21 (truncation would give 3, 7 and 87).
    {"HalfRoundsUp", 2, 5, 50, 14, CRect(4, 8, 92, 29)},
    // Width is cx converted (3.5 -> 4), not the difference of converted edges (7 - 4 = 3).
    {"WidthOfItsOwn", 2, 0, 2, 8, CRect(4, 0, 8, 12)},
    // Height likewise: 13 * 1.5 = 19.5 -> 20, where edges 1.5 -> 2 and 21 would give 19.
    {"HeightOfItsOwn", 4, 1, 40, 13, CRect(7, 2, 77, 22)},
};

TEST(DialogTemplateControls, PlacedInRoundedDialogUnits)
{
    CDialogTemplate t{1, 0, 0, 0, 0, 200, 101, "", "Arial", 8, {}};
    UINT id = kIdFirst;
    for (const ItemCase& c : kItemCases)
        t.items.push_back({"static", c.name, id++, c.x, c.y, c.cx, c.cy, WS_VISIBLE});
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "Host", WS_OVERLAPPEDWINDOW, 0, 0,
                              400, 300, nullptr, nullptr));
    ASSERT_TRUE(AfxCreateDialogControls(host.m_hWnd, t));
    id = kIdFirst;
    for (const ItemCase& c : kItemCases) {
        SCOPED_TRACE(c.name);
        CWnd* control = host.GetDlgItem(static_cast<int>(id++));
        ASSERT_NE(control, nullptr);
        CRect r;
        control->GetWindowRect(&r);
        host.ScreenToClient(&r);
        EXPECT_EQ(r, c.pixels);
    }

    // MapDialogRect converts each edge: 3.5 -> 4 and 10.5 -> 11 across, 1.5 -> 2 and
    // 4.5 -> 5 down, and -3.5 -> -4 (away from zero, as MulDiv rounds).
    RECT mapped{2, 1, 6, 3};
    ASSERT_TRUE(MapDialogRect(host.m_hWnd, &mapped));
    EXPECT_EQ(CRect(mapped), CRect(4, 2, 11, 5));
    RECT negative{-2, 0, 0, 0};
    ASSERT_TRUE(MapDialogRect(host.m_hWnd, &negative));
    EXPECT_EQ(negative.left, -4);

    // The client size of the template itself: 200 * 7 / 4 = 350, 101 * 12 / 8 = 151.5 -> 152.
    EXPECT_EQ(AfxGetDialogTemplateSize(t), CSize(350, 152));
    host.DestroyWindow();
}

} // namespace
