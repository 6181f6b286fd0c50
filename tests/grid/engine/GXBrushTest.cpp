#include "grid/engine/GXBrush.h"

#include "grid/engine/GXAppData.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/grid/engine/UserLocaleTest.h"

#include <gtest/gtest.h>

// These suites run in the environment's locale (the German run proves they ignore it).
class GXBrush : public grid_test::CUserLocaleTest {};
class GXBrushText : public grid_test::CUserLocaleTest {};

TEST_F(GXBrush, DefaultIsSolidBlackOnWhiteWithPattern63)
{
    const CGXBrush brush;
    EXPECT_EQ(brush.GetStyle(), static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(brush.GetColor(), RGB(0, 0, 0));
    EXPECT_EQ(brush.GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(brush.GetPattern(), 63);
    // Unused bits stay zero: word 0 holds nothing, word 1 the white and pattern 63.
    EXPECT_EQ(brush.GetWord(0), 0u);
    EXPECT_EQ(brush.GetWord(1), 0x3FFFFFFFu);
    EXPECT_EQ(brush.GetWord(2), 0u);
}

TEST_F(GXBrush, SystemColourStaysSystemColour)
{
    grid_test::CAppDataScope appData;
    CGXBrush brush;
    brush.SetColor(0xF9000000u);    // system colour 5
    EXPECT_EQ(brush.Fore().kind, 3u);
    EXPECT_EQ(brush.Fore().rgb, 5u);
    EXPECT_EQ(brush.GetColor(), GXGetAppData()->GetSysColorCached(5));
    EXPECT_EQ(brush.GetColorEncoded(), (GXGetAppData()->GetSysColorCached(5) & 0xFFFFFF) |
                                           0xF9000000u);
    brush.SetColor(0x02123456u);    // palette-relative: kept with its kind
    EXPECT_EQ(brush.GetColor(), 0x02123456u);
}

struct BrushTextCase
{
    const char* name;
    const char* text;
    UINT style;
    int hatchOrPattern;
    COLORREF color;      // encoded
    COLORREF bkColor;    // encoded
};

// style hatch r g b r g b top: the foreground is r | g << 8 | b << 16 | top << 24 in the
// grid's encoding; the background needs all three of its numbers.
const BrushTextCase kBrushTextCases[] = {
    {"Hatched", "2 3 255 0 0 0 0 255 0", BS_HATCHED, 3, 0x0000FFu, 0xFF0000u},
    {"Pattern", "3 40 1 2 3 4 5 6", BS_PATTERN, 40, 0x030201u, 0x060504u},
    {"BackgroundIncomplete", "0 0 1 2 3 4 5", BS_SOLID, 0, 0x030201u, 0u},
    {"PaletteIndex", "0 0 7 1 0 0 0 0 1", BS_SOLID, 0, 0x01000107u, 0u},
    // A palette index is red | green << 8: blue has no place in it.
    {"PaletteIndexWithoutBlue", "0 0 7 1 9 0 0 0 1", BS_SOLID, 0, 0x01000107u, 0u},
    {"LeadingBlanks", "   1 0 9 9 9", BS_HOLLOW, 0, 0x090909u, 0u},
    // 2^32 stops at 2,147,483,647, whose low byte is 255; cut to 32 bits it was 0.
    {"RedPast32Bits", "0 0 4294967296 0 0", BS_SOLID, 0, 0x0000FFu, 0u},
};

TEST_F(GXBrushText, ParsesTheNumbers)
{
    for (const BrushTextCase& c : kBrushTextCases) {
        SCOPED_TRACE(c.name);
        CGXBrush brush;
        brush.SetDescription(c.text);
        EXPECT_EQ(brush.GetStyle(), c.style);
        EXPECT_EQ(c.style == BS_PATTERN ? brush.GetPattern() : brush.GetHatch(),
                  c.hatchOrPattern);
        EXPECT_EQ(brush.GetColorEncoded(), c.color);
        EXPECT_EQ(brush.GetBkColorEncoded(), c.bkColor);
    }
}

TEST_F(GXBrushText, FewNumbersKeepStyleAndZeroColours)
{
    CGXBrush brush(BS_HATCHED, RGB(1, 2, 3), 4);
    brush.SetDescription("1 2 3");
    EXPECT_EQ(brush.GetStyle(), static_cast<UINT>(BS_HATCHED));
    EXPECT_EQ(brush.GetHatch(), 4);
    EXPECT_EQ(brush.GetColorEncoded(), 0u);
    EXPECT_EQ(brush.GetBkColorEncoded(), 0u);
}

TEST_F(GXBrushText, StandardInteriorText)
{
    CGXBrush brush;
    brush.SetColor(0xF9000000u);
    // Solid, hatch 0, system colour 5 stored as its index, white background, top byte 249.
    EXPECT_EQ(brush.GetDescription(), "0 0 5 0 0 255 255 255 249");
    CGXBrush back;
    back.SetDescription(brush.GetDescription());
    EXPECT_EQ(back.Fore().kind, 3u);
    EXPECT_EQ(back.Fore().rgb, 5u);
}

TEST_F(GXBrush, OutOfRangePatternDrawsHollow)
{
    CGXBrush brush;
    brush.SetPattern(40);
    EXPECT_EQ(brush.GetLogBrush().lbStyle, static_cast<UINT>(BS_PATTERN));
    brush.SetPattern(41);
    EXPECT_EQ(brush.GetLogBrush().lbStyle, static_cast<UINT>(BS_HOLLOW));
}
