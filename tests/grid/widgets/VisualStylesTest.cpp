#include "grid/widgets/VisualStyles.h"

#include "platform/ui/window/Environment.h"
#include "platform/win32/SysColors.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/FakeThemeModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using case_print::PrintTo;

std::string Hex(COLORREF c)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(c));
    return text;
}

// ---- colour arithmetic ----

struct BlendCase
{
    const char* name;
    COLORREF a;
    COLORREF b;
    UINT weight;
    COLORREF expected;
};

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// White over black: each channel is (255 * w + divisor / 2) / divisor, the divisor 100 below
// weight 100 and 1000 from there on. Only the weight's low byte counts.
const BlendCase kBlendCases[] = {
    {"Percent30", kWhite, kBlack, 30, RGB(77, 77, 77)},           // (7650 + 50) / 100
    {"Thousandths165", kWhite, kBlack, 165, RGB(42, 42, 42)},     // (42075 + 500) / 1000
    {"ZeroIsAllSecond", kWhite, kBlack, 0, kBlack},
    {"Percent99", kWhite, kBlack, 99, RGB(252, 252, 252)},        // (25245 + 50) / 100
    {"HundredIsTenPercent", kWhite, kBlack, 100, RGB(26, 26, 26)},    // (25500 + 500) / 1000
    {"Thousandths255", kWhite, kBlack, 255, RGB(65, 65, 65)},     // (65025 + 500) / 1000
    {"HighBitsIgnored", kWhite, kBlack, 0x100 + 30, RGB(77, 77, 77)},
    // Channels apart: red 30 % of 200 + 70 % of 0 = 60, green 30 % of 0 + 70 % of 100 = 70,
    // blue (30 * 10 + 70 * 20 + 50) / 100 = 17.
    {"ChannelsApart", RGB(200, 0, 10), RGB(0, 100, 20), 30, RGB(60, 70, 17)},
};

class BlendColorsTable : public testing::TestWithParam<BlendCase> {};

TEST_P(BlendColorsTable, MixesEachChannel)
{
    const BlendCase& c = GetParam();
    EXPECT_EQ(Hex(BlendColors(c.a, c.b, c.weight)), Hex(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Weights, BlendColorsTable, testing::ValuesIn(kBlendCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColorArithmetic, AddColorLevelSaturatesEachChannel)
{
    EXPECT_EQ(Hex(AddColorLevel(RGB(250, 10, 0), 10)), Hex(RGB(255, 20, 10)));
    EXPECT_EQ(Hex(AddColorLevel(RGB(250, 10, 0), 0x105)), Hex(RGB(255, 15, 5)))
        << "only the level's low byte counts";
}

// Grey 100 weighs exactly 256 * 100 (77 + 153 + 26 = 256): below 101, not below 100.
TEST(ColorArithmetic, IsLumaBelowAtItsBoundary)
{
    const COLORREF grey = RGB(100, 100, 100);
    EXPECT_FALSE(IsLumaBelow(grey, 100));
    EXPECT_TRUE(IsLumaBelow(grey, 101));
    EXPECT_FALSE(IsLumaBelow(grey, 0x01000064)) << "the threshold's top byte is ignored";
    // Green weighs most: 153 * 100 = 15300 < 256 * 60 = 15360, red 77 * 200 = 15400 is not.
    EXPECT_TRUE(IsLumaBelow(RGB(0, 100, 0), 60));
    EXPECT_FALSE(IsLumaBelow(RGB(200, 0, 0), 60));
}

TEST(ColorArithmetic, ColorDistanceWeighsTheChannels)
{
    // sqrt(195² + 390² + 65²) = sqrt(194350)
    EXPECT_NEAR(ColorDistance(kWhite, kBlack), 441.0, 0.5);
    EXPECT_NEAR(ColorDistance(RGB(0, 255, 0), kBlack), 390.0, 0.01);
    EXPECT_NEAR(ColorDistance(RGB(0, 0, 255), kBlack), 65.0, 0.01);
    EXPECT_DOUBLE_EQ(ColorDistance(RGB(10, 20, 30), RGB(40, 50, 60)),
                     ColorDistance(RGB(40, 50, 60), RGB(10, 20, 30)));
}

TEST(ColorArithmetic, DarkBackgroundsDemandMoreContrast)
{
    EXPECT_DOUBLE_EQ(ScaleContrastThreshold(0.0, 50.0), 100.0);
    EXPECT_DOUBLE_EQ(ScaleContrastThreshold(110.0, 50.0), 75.0);
    EXPECT_DOUBLE_EQ(ScaleContrastThreshold(220.0, 50.0), 50.0);
    EXPECT_DOUBLE_EQ(ScaleContrastThreshold(400.0, 50.0), 50.0);
    // Grey 30 on black: 30 * 1.7288 = 51.9 from it; enough for 50 unscaled, not for the 100
    // black asks when scaled.
    EXPECT_TRUE(IsContrastSufficient(RGB(30, 30, 30), kBlack, FALSE, 50.0));
    EXPECT_FALSE(IsContrastSufficient(RGB(30, 30, 30), kBlack, TRUE, 50.0));
}

struct ContrastCase
{
    const char* name;
    COLORREF fore;
    COLORREF back;
    int threshold;
    double required;    // the scaled threshold
};

// Each pair stands closer than its threshold, so the foreground moves until it stands the
// threshold away: on white (441 from black) the threshold as given; on black (0 from black)
// twice it.
const ContrastCase kContrastCases[] = {
    {"LightGreyOnWhite", RGB(200, 200, 200), kWhite, 100, 100.0},   // 55 * 1.7288 = 95
    {"DarkGreyOnBlack", RGB(30, 30, 30), kBlack, 50, 100.0},        // 51.9
    {"PaleBlueOnWhite", RGB(220, 220, 255), kWhite, 80, 80.0},
    {"NavyOnBlack", RGB(0, 0, 90), kBlack, 60, 120.0},              // 22.9
};

class EnsureContrastTable : public testing::TestWithParam<ContrastCase> {};

TEST_P(EnsureContrastTable, MovesToTheThresholdDistance)
{
    const ContrastCase& c = GetParam();
    ASSERT_LT(ColorDistance(c.back, c.fore), c.required);
    const COLORREF moved = EnsureContrast(c.fore, c.back, c.threshold);
    EXPECT_NEAR(ColorDistance(c.back, moved), c.required, 1.0) << Hex(moved);
}

INSTANTIATE_TEST_SUITE_P(ClosePairs, EnsureContrastTable, testing::ValuesIn(kContrastCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColorArithmetic, EnsureContrastKeepsAColourThatStandsFarEnough)
{
    EXPECT_EQ(EnsureContrast(kBlack, kWhite, 180), kBlack);
    EXPECT_EQ(EnsureContrast(RGB(12, 34, 56), kWhite, 100), RGB(12, 34, 56));
    // Grey 128 on black is 221 away: more than 100 even scaled to 200.
    EXPECT_EQ(EnsureContrast(RGB(128, 128, 128), kBlack, 100), RGB(128, 128, 128));
}

struct AdjustCase
{
    const char* name;
    COLORREF fore;
    COLORREF back;
    double threshold;
};

// Cases without a point at the threshold distance, or without a usable threshold: the
// foreground comes back unchanged instead of a colour from a square root of a negative number
// or from a threshold that asks for less than nothing.
const AdjustCase kAdjustCases[] = {
    // Red's line from black passes green 390 away: no point of it lies 50 from green.
    {"NoPointAtTheThreshold", RGB(255, 0, 0), RGB(0, 255, 0), 50.0},
    {"NegativeThreshold", RGB(100, 120, 140), RGB(100, 120, 140), -50.0},
    {"NotANumber", RGB(100, 120, 140), RGB(100, 120, 140),
     std::numeric_limits<double>::quiet_NaN()},
};

class AdjustForContrastWithoutSolution : public testing::TestWithParam<AdjustCase> {};

TEST_P(AdjustForContrastWithoutSolution, KeepsTheForeground)
{
    const AdjustCase& c = GetParam();
    EXPECT_EQ(Hex(AdjustForContrast(c.fore, c.back, c.threshold)), Hex(c.fore));
}

INSTANTIATE_TEST_SUITE_P(Cases, AdjustForContrastWithoutSolution,
                         testing::ValuesIn(kAdjustCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct HlsCase
{
    const char* name;
    COLORREF c;
    float h, s, l;
};

// h, s, l by hand: pure hues have saturation 1 and luminance 0.5 at 0, 1/3 and 2/3 of the
// circle; greys have no hue or saturation.
const HlsCase kHlsCases[] = {
    {"Red", RGB(255, 0, 0), 0.0f, 1.0f, 0.5f},
    {"Green", RGB(0, 255, 0), 1.0f / 3.0f, 1.0f, 0.5f},
    {"Blue", RGB(0, 0, 255), 2.0f / 3.0f, 1.0f, 0.5f},
    {"White", RGB(255, 255, 255), 0.0f, 0.0f, 1.0f},
    // max 1, min 0.2, l 0.6 (above one half): s = 0.8 / (2 - 1.2) = 1; red is the maximum and
    // g - b = 0.8 - 0.2: h = 0.6 / 0.8 / 6 = 0.125.
    {"Orange", RGB(255, 204, 51), 0.125f, 1.0f, 0.6f},
};

class HlsRoundTrip : public testing::TestWithParam<HlsCase> {};

TEST_P(HlsRoundTrip, ConvertsBothWays)
{
    const HlsCase& c = GetParam();
    float h = -1.0f;
    float s = -1.0f;
    float l = -1.0f;
    RgbToHls(c.c, &h, &s, &l);
    EXPECT_NEAR(h, c.h, 1e-5);
    EXPECT_NEAR(s, c.s, 1e-5);
    EXPECT_NEAR(l, c.l, 1e-5);
    // Channels are truncated on the way back: at most one step below the original.
    const COLORREF back = HlsToRgb(&h, &s, &l);
    for (const auto& [got, want] : {std::pair{GetRValue(back), GetRValue(c.c)},
                                   std::pair{GetGValue(back), GetGValue(c.c)},
                                   std::pair{GetBValue(back), GetBValue(c.c)}}) {
        EXPECT_LE(got, want) << Hex(back);
        EXPECT_GE(got + 1, want) << Hex(back);
    }
}

INSTANTIATE_TEST_SUITE_P(Colours, HlsRoundTrip, testing::ValuesIn(kHlsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColorArithmetic, AdjustColorHlsMovesTowardsTheEnds)
{
    // Luminance +1 moves all the way to white, -1 all the way to black.
    EXPECT_EQ(Hex(AdjustColorHls(RGB(255, 0, 0), 0.0f, 0.0f, 1.0f)), Hex(kWhite));
    EXPECT_EQ(Hex(AdjustColorHls(RGB(255, 0, 0), 0.0f, 0.0f, -1.0f)), Hex(kBlack));
    // Saturation -1 leaves the grey of the same luminance: 0.5 * 255 = 127.5, truncated.
    EXPECT_EQ(Hex(AdjustColorHls(RGB(255, 0, 0), 0.0f, -1.0f, 0.0f)), Hex(RGB(127, 127, 127)));
    EXPECT_FLOAT_EQ(HueToChannel(0.0f, 1.0f, -0.5f), 1.0f) << "a hue below 0 wraps to 0.5";
}

// ---- the colour table ----

class ColorTableTest : public testing::Test
{
protected:
    void TearDown() override
    {
        ResetSysColors();
        BuildColorTable();
    }
};

// Eight system colours chosen so that every contrast check passes: each entry is then a blend
// or a colour itself, derived by hand below (blends as in kBlendCases).
TEST_F(ColorTableTest, BuildsTheThirtyThreeEntries)
{
    const INT indexes[] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_BTNSHADOW,
                           COLOR_BTNTEXT, COLOR_HIGHLIGHT, COLOR_GRAYTEXT, COLOR_MENUTEXT};
    const COLORREF colors[] = {
        RGB(255, 255, 255),    // W
        RGB(0, 0, 255),        // WT
        RGB(240, 240, 240),    // F
        RGB(128, 0, 0),        // S
        RGB(64, 0, 0),         // BT
        RGB(0, 0, 128),        // H
        RGB(0, 128, 0),        // G
        RGB(0, 64, 0),         // M
    };
    ASSERT_TRUE(SetSysColorsTable(8, indexes, colors));
    BuildColorTable();

    // X = 16.5 % W + 83.5 % F: (42075 + 200400 + 500) / 1000 = 242.
    const COLORREF X = RGB(242, 242, 242);
    // S 70 % over W: (8960 + 7650 + 50) / 100 = 166; (0 + 7650 + 50) / 100 = 77. 284 from X.
    const COLORREF shadow = RGB(166, 77, 77);
    // L5 = H 30 % over W: 179, 179, (3840 + 17850 + 50) / 100 = 217. 108 from X.
    const COLORREF L5 = RGB(179, 179, 217);
    const COLORREF H = RGB(0, 0, 128);
    // L7 = H 50 % over W: 128, 128, (6400 + 12750 + 50) / 100 = 192. 195 from X, and H
    // stands 220 from it.
    const COLORREF L7 = RGB(128, 128, 192);
    // F 48 % over W is 248 each; H 7 % over that: (23064 + 50) / 100 = 231 and
    // (896 + 23064 + 50) / 100 = 240. 18.8 from X, more than 5.
    const COLORREF selected = RGB(231, 231, 240);
    // R = 14.3 % F + 85.7 % W: (34320 + 218535 + 500) / 1000 = 253.
    const COLORREF R = RGB(253, 253, 253);
    // L23 = G 70 % over W: 77, (8960 + 7650 + 50) / 100 = 166, 77. 195 from R.
    const COLORREF L23 = RGB(77, 166, 77);
    // BT 20 % over S: (1280 + 10240 + 50) / 100 = 115. 409 from X.
    const COLORREF text = RGB(115, 0, 0);
    // Black 25 % over L5: (13425 + 50) / 100 = 134, (16275 + 50) / 100 = 163.
    const COLORREF darkL5 = RGB(134, 134, 163);
    // S 90 % over W: (11520 + 2550 + 50) / 100 = 141, 2600 / 100 = 26.
    const COLORREF shadow90 = RGB(141, 26, 26);
    // S 75 % over W: (9600 + 6375 + 50) / 100 = 160, 6425 / 100 = 64. 305 from X.
    const COLORREF shadow75 = RGB(160, 64, 64);

    const COLORREF expected[kVsColorTableSize] = {
        X, shadow, RGB(64, 0, 0), X, X, L5, H, L7, H, X,                     // 0-9
        X, selected, H, L7, H, R, RGB(0, 0, 255), R, L23, L5,                 // 10-19
        H, RGB(0, 64, 0), R, L23, H, X, text, shadow, RGB(240, 240, 240),     // 20-28
        RGB(64, 0, 0), darkL5, shadow90, shadow75,                            // 29-32
    };
    for (UINT i = 0; i < kVsColorTableSize; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Hex(GetColorTableEntry(i)), Hex(expected[i]));
    }
    EXPECT_EQ(GetColorTableEntry(33), kWhite);
    EXPECT_EQ(GetColorTableEntry(0xFFFFFFFF), kWhite);
    EXPECT_EQ(GetColorTableEntry(32), shadow75) << "the last entry";
}

TEST_F(ColorTableTest, TaskbandColorsWithoutThemesAreFixed)
{
    EXPECT_EQ(LoadTaskbandColors(nullptr), 0);
    const COLORREF fixed[] = {0xEF8A42, 0xDEE7E7, 0xE7B694, 0xB6BEFF,
                              0x089AF7, 0xBDF0FF, 0xC66931, 0};
    for (UINT i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetThemeColorTableEntry(i), fixed[i]);
    }
    EXPECT_EQ(GetThemeColorTableEntry(8), 0u) << "the others stay empty";
    EXPECT_EQ(GetThemeColorTableEntry(32), 0u);
    EXPECT_EQ(GetThemeColorTableEntry(33), kWhite);
    // The fixed colours as the red, green and blue they stand for.
    EXPECT_EQ(GetThemeColorTableEntry(0), RGB(66, 138, 239));
}

// ---- binding ----

// Every wrapper without a visual-styles module: null or FALSE, -1 for the system size, E_FAIL
// for those that report an HRESULT.
TEST(VisualStylesUnbound, EveryWrapperGivesItsUnboundResult)
{
    TermVisualStyles();
    RECT r{0, 0, 10, 10};
    const HTHEME t = nullptr;
    const HDC dc = nullptr;
    EXPECT_EQ(VsOpenThemeData(nullptr, u"BUTTON"), nullptr);
    EXPECT_FALSE(VsIsThemePartDefined(t, 1, 1));
    EXPECT_FALSE(VsIsThemeBackgroundPartiallyTransparent(t, 1, 1));
    EXPECT_EQ(VsGetThemeSysColor(t, 0), 0u);
    EXPECT_EQ(VsGetThemeSysColorBrush(t, 0), nullptr);
    EXPECT_FALSE(VsGetThemeSysBool(t, 0));
    EXPECT_FALSE(VsIsThemeActive());
    EXPECT_FALSE(VsIsAppThemed());
    EXPECT_EQ(VsGetWindowTheme(nullptr), nullptr);
    EXPECT_FALSE(VsIsThemeDialogTextureEnabled(nullptr));
    EXPECT_EQ(VsGetThemeAppProperties(), 0u);
    EXPECT_EQ(VsGetThemeSysSize(t, 0), -1);
    VsSetThemeAppProperties(3);

    COLORREF color = 0;
    int value = 0;
    BOOL flag = FALSE;
    POINT pt{};
    SIZE size{};
    TEXTMETRIC tm{};
    LOGFONT lf{};
    MARGINS margins{};
    INTLIST list{};
    PROPERTYORIGIN origin{};
    HRGN rgn = nullptr;
    WORD code = 0;
    WCHAR buffer[8] = {};
    const HRESULT results[] = {
        VsCloseThemeData(t),
        VsDrawThemeBackground(t, dc, 1, 1, &r, nullptr),
        VsDrawThemeText(t, dc, 1, 1, u"x", 1, 0, 0, &r),
        VsGetThemeBackgroundContentRect(t, dc, 1, 1, &r, &r),
        VsGetThemeBackgroundExtent(t, dc, 1, 1, &r, &r),
        VsGetThemePartSize(t, dc, 1, 1, &r, TS_TRUE, &size),
        VsGetThemeTextExtent(t, dc, 1, 1, u"x", 1, 0, &r, &r),
        VsGetThemeTextMetrics(t, dc, 1, 1, &tm),
        VsGetThemeBackgroundRegion(t, dc, 1, 1, &r, &rgn),
        VsHitTestThemeBackground(t, dc, 1, 1, 0, &r, nullptr, pt, &code),
        VsDrawThemeEdge(t, dc, 1, 1, &r, 0, 0, &r),
        VsDrawThemeIcon(t, dc, 1, 1, &r, nullptr, 0),
        VsGetThemeColor(t, 1, 1, 3821, &color),
        VsGetThemeMetric(t, dc, 1, 1, 0, &value),
        VsGetThemeString(t, 1, 1, 0, buffer, 8),
        VsGetThemeBool(t, 1, 1, 0, &flag),
        VsGetThemeInt(t, 1, 1, 0, &value),
        VsGetThemeEnumValue(t, 1, 1, 0, &value),
        VsGetThemePosition(t, 1, 1, 0, &pt),
        VsGetThemeFont(t, dc, 1, 1, 0, &lf),
        VsGetThemeRect(t, 1, 1, 0, &r),
        VsGetThemeMargins(t, dc, 1, 1, 0, &r, &margins),
        VsGetThemeIntList(t, 1, 1, 0, &list),
        VsGetThemePropertyOrigin(t, 1, 1, 0, &origin),
        VsSetWindowTheme(nullptr, u"", u""),
        VsGetThemeFilename(t, 1, 1, 0, buffer, 8),
        VsGetThemeSysFont(t, 0, &lf),
        VsGetThemeSysString(t, 0, buffer, 8),
        VsGetThemeSysInt(t, 0, &value),
        VsEnableThemeDialogTexture(nullptr, 0),
        VsGetCurrentThemeName(buffer, 8, buffer, 8, buffer, 8),
        VsGetThemeDocumentationProperty(u"", u"", buffer, 8),
        VsDrawThemeParentBackground(nullptr, dc, &r),
        VsEnableTheming(TRUE),
    };
    static_assert(std::size(results) == 34);
    for (std::size_t i = 0; i < std::size(results); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[i], E_FAIL);
    }
    // USER32 is there: the mouse-leave request is the one entry that binds.
    const HWND hwnd = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     nullptr, nullptr);
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd, HOVER_DEFAULT};
    EXPECT_TRUE(VsTrackMouseEvent(&tme));
    DestroyWindow(hwnd);
}

// The stand-in common controls report 6.10: visual styles stay switched on, and the switch
// returns its previous value.
TEST(VisualStylesUnbound, CommonControlsSixKeepTheSwitchOn)
{
    VsEnableVisualStyles(0);
    CheckCommonControls6();
    EXPECT_EQ(VsEnableVisualStyles(1), 1);
    EXPECT_FALSE(LoadThemeLibrary()) << "no visual-styles module on this platform";
    TermVisualStyles();
}

class FakeThemeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_fake.Installed());
        VsEnableVisualStyles(1);
    }
    void TearDown() override { VsEnableVisualStyles(1); }

    CFakeThemeModule m_fake;
};

TEST_F(FakeThemeTest, SwitchOffMakesTheThemeInactive)
{
    EXPECT_TRUE(VsIsAppThemed());
    EXPECT_TRUE(VsIsThemeActive());
    EXPECT_EQ(VsEnableVisualStyles(0), 1);
    EXPECT_FALSE(VsIsThemeActive()) << "the module still reports a theme";
    EXPECT_TRUE(VsIsAppThemed());
    EXPECT_EQ(VsEnableVisualStyles(1), 0);
    EXPECT_TRUE(VsIsThemeActive());
}

// A second binding loads nothing more: after the module's one release, no reference is left.
TEST_F(FakeThemeTest, SecondLoadReturnsWithoutLoading)
{
    ASSERT_TRUE(LoadThemeLibrary());
    EXPECT_TRUE(LoadThemeLibrary());
    const HMODULE module = GetModuleHandle("UXTHEME");
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(FreeThemeLibrary());
    EXPECT_FALSE(FreeLibrary(module)) << "a second load left a reference behind";
    EXPECT_TRUE(FreeThemeLibrary()) << "nothing left to free";
}

// Entries the module lacks stay unbound while the others call through.
TEST_F(FakeThemeTest, MissingEntriesKeepTheirUnboundResults)
{
    const HTHEME theme = VsOpenThemeData(nullptr, u"BUTTON");
    ASSERT_NE(theme, nullptr);
    RECT r{0, 0, 4, 4};
    SIZE size{};
    EXPECT_EQ(VsGetThemePartSize(theme, nullptr, 1, 1, &r, TS_TRUE, &size), E_FAIL);
    EXPECT_EQ(VsGetThemeSysSize(theme, 0), -1);
    EXPECT_EQ(VsCloseThemeData(theme), 0);
    EXPECT_EQ(m_fake.m_opened, std::vector<std::string>{"BUTTON"});
    EXPECT_EQ(m_fake.m_closed, 1);
}

TEST_F(FakeThemeTest, TaskbandColorsComeFromTheTheme)
{
    m_fake.m_colors = {{TMT_FILLCOLORHINT, RGB(10, 20, 30)},
                       {TMT_EDGEFILLCOLOR, RGB(31, 40, 51)},
                       {TMT_ACCENTCOLORHINT, RGB(200, 100, 50)},
                       {TMT_EDGEDKSHADOWCOLOR, RGB(1, 2, 3)}};
    m_fake.m_colorResult = 7;
    EXPECT_EQ(LoadTaskbandColors(nullptr), 7) << "the last colour read's result";
    const COLORREF expected[] = {
        RGB(10, 20, 30), RGB(31, 40, 51),
        RGB(20, 30, 40),       // per channel (a + b) / 2, rounded down: 41 / 2, 60 / 2, 81 / 2
        RGB(200, 100, 50),
        RGB(200, 100, 50),     // a negative threshold asks nothing of the accent: it stays
        0xBDF0FF, RGB(31, 40, 51), RGB(1, 2, 3)};
    for (UINT i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Hex(GetThemeColorTableEntry(i)), Hex(expected[i]));
    }
    EXPECT_EQ(m_fake.m_opened, std::vector<std::string>{"TASKBAND"});
    EXPECT_EQ(m_fake.m_closed, 1);
}

} // namespace
