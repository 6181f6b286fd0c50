#include "platform/win32/SysColors.h"

#include <gtest/gtest.h>

namespace {

// Restores the classic table after each test, so an override never leaks into another test.
class SysColors : public testing::Test
{
protected:
    void TearDown() override { ResetSysColors(); }
};

struct ColorCase { const char* name; int index; COLORREF expected; };

// Spot checks of the classic scheme, the colours the grid and the toolbar remapping rely on.
const ColorCase kClassic[] = {
    {"BtnFace", COLOR_BTNFACE, 0xC0C0C0},
    {"BtnShadow", COLOR_BTNSHADOW, 0x808080},
    {"BtnHighlight", COLOR_BTNHIGHLIGHT, 0xFFFFFF},
    {"BtnText", COLOR_BTNTEXT, 0x000000},
    {"Window", COLOR_WINDOW, 0xFFFFFF},
    {"HighlightIsNavy", COLOR_HIGHLIGHT, 0x800000},  // COLORREF is 0x00BBGGRR
    {"InfoBkIsPaleYellow", COLOR_INFOBK, 0xE1FFFF},
    {"Unused25", 25, 0},
    {"Negative", -1, 0},
    {"PastEnd", kSysColorCount, 0},
};

TEST_F(SysColors, ClassicTableAndOutOfRange)
{
    for (const ColorCase& c : kClassic) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetSysColor(c.index), c.expected);
    }
}

TEST_F(SysColors, RgbPacksRedInLowByte)
{
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412u);
    EXPECT_EQ(GetRValue(0x563412u), 0x12);
    EXPECT_EQ(GetGValue(0x563412u), 0x34);
    EXPECT_EQ(GetBValue(0x563412u), 0x56);
}

TEST_F(SysColors, OverrideChangesGenerationAndResetRestores)
{
    const DWORD before = GetSysColorGeneration();
    const INT which[] = {COLOR_BTNFACE, COLOR_WINDOW};
    const COLORREF values[] = {RGB(1, 2, 3), 0xFF00FF00};  // the top byte is not a colour
    ASSERT_TRUE(SetSysColorsTable(2, which, values));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(1, 2, 3));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0x0000FF00u);
    EXPECT_NE(GetSysColorGeneration(), before);
    ResetSysColors();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0xC0C0C0u);
}

TEST_F(SysColors, BadIndexChangesNothing)
{
    const INT which[] = {COLOR_BTNFACE, 99};
    const COLORREF values[] = {RGB(1, 2, 3), RGB(4, 5, 6)};
    EXPECT_FALSE(SetSysColorsTable(2, which, values));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0xC0C0C0u);
    EXPECT_FALSE(SetSysColorsTable(1, nullptr, values));
}

// The change hook sees the table as changed (it reads it back, which also proves it runs
// outside the table's lock), once per change, and never for a refused change.
COLORREF g_seenBtnFace = 0;
int g_hookCalls = 0;

void RecordingHook()
{
    ++g_hookCalls;
    g_seenBtnFace = GetSysColor(COLOR_BTNFACE);
}

TEST_F(SysColors, ChangeHookRunsAfterEveryChangeOnly)
{
    const SysColorChangeHook previous = SetSysColorChangeHook(&RecordingHook);
    g_hookCalls = 0;
    const INT face = COLOR_BTNFACE;
    const COLORREF red = RGB(255, 0, 0);
    ASSERT_TRUE(SetSysColorsTable(1, &face, &red));
    EXPECT_EQ(g_hookCalls, 1);
    EXPECT_EQ(g_seenBtnFace, red);
    const INT bad = kSysColorCount;
    EXPECT_FALSE(SetSysColorsTable(1, &bad, &red));
    EXPECT_EQ(g_hookCalls, 1);
    ResetSysColors();
    EXPECT_EQ(g_hookCalls, 2);
    EXPECT_EQ(g_seenBtnFace, 0xC0C0C0u);
    EXPECT_EQ(SetSysColorChangeHook(previous), &RecordingHook);
}

}  // namespace
