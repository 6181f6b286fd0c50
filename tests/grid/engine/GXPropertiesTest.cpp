/*
 * Checks the values a CGXProperties starts with, how its setters and getters answer, and what
 * copying and profile reading do before and after their features are installed. Every test opens
 * an application data scope before it builds properties. Default margins and distances depend on
 * the resolution in the shared font face table, so tests that expect default pixel values fix it
 * with CDpiScope first. The profile tests also need an application object, and they clear its
 * "Grid" section before and after use.
 */
#include "grid/engine/GXProperties.h"

#include "grid/engine/GXColorEncoding.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXFontFaceTable.h"
#include "grid/engine/GXGridParamCopyOperatorImp.h"
#include "grid/engine/GXGridProfileImp.h"
#include "tests/grid/engine/AppDataScope.h"

#include "platform/core/Exception.h"
#include "platform/ui/framework/WinApp.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <string>

using grid_test::CAppDataScope;

namespace {

using case_print::PrintTo;

// Sets the screen resolution the face table recorded, for one test.
class CDpiScope
{
public:
    // The old value is saved in the initializer list, before the body overwrites it.
    explicit CDpiScope(int dpi) : m_old(CGXFontFaceTable::GetInstance()->m_nLogPixelsX)
    {
        CGXFontFaceTable::GetInstance()->m_nLogPixelsX = dpi;
    }
    // The face table is a shared instance, so a value left behind would reach the tests that run
    // later.
    ~CDpiScope() { CGXFontFaceTable::GetInstance()->m_nLogPixelsX = m_old; }
    // A copy would restore the old value a second time, possibly while another scope is still in
    // use.
    CDpiScope(const CDpiScope&) = delete;
    CDpiScope& operator=(const CDpiScope&) = delete;

private:
    int m_old;
};

// Expected sizes in pixels. topBottom serves two equal margins of 1.5 inches and leftRight two of
// 1 inch: 1.5 * 96 + 0.51 = 144.51 -> 144, and 1 * 120 + 0.51 = 120.51 -> 120.
struct DpiCase
{
    int dpi;
    int topBottom, leftRight, distance;
};

class GXPropertiesDpi : public ::testing::TestWithParam<DpiCase> {};

} // namespace

TEST_P(GXPropertiesDpi, MarginsAndDistancesFollowTheScreenResolution)
{
    CAppDataScope appData;
    const DpiCase& c = GetParam();
    // Set before the properties are built, because their default sizes are worked out from this
    // resolution.
    CDpiScope dpi(c.dpi);
    CGXProperties properties;
    int top = 0, left = 0, bottom = 0, right = 0;
    properties.GetMargins(top, left, bottom, right);
    EXPECT_EQ(top, c.topBottom);
    EXPECT_EQ(bottom, c.topBottom);
    EXPECT_EQ(left, c.leftRight);
    EXPECT_EQ(right, c.leftRight);
    int header = 0, footer = 0;
    properties.GetDistances(header, footer);
    EXPECT_EQ(header, c.distance);
    EXPECT_EQ(footer, c.distance);
}

// trunc(inches * dpi + 0.51): 0.4 * 96 = 38.4 -> 38, 0.4 * 120 = 48.
INSTANTIATE_TEST_SUITE_P(Screens, GXPropertiesDpi,
                         ::testing::Values(DpiCase{96, 144, 96, 38}, DpiCase{120, 180, 120, 48}));

TEST(GXProperties, DefaultSwitchesAndHeaderAndFooterCells)
{
    CAppDataScope appData;
    CGXProperties p;
    EXPECT_TRUE(p.GetDisplay3dButtons());
    EXPECT_TRUE(p.GetDisplayHorzLines());
    EXPECT_TRUE(p.GetDisplayVertLines());
    EXPECT_TRUE(p.GetCenterHorizontal());
    EXPECT_FALSE(p.GetCenterVertical());
    EXPECT_TRUE(p.GetBlackWhite());
    EXPECT_EQ(p.GetFirstPage(), -1);
    EXPECT_EQ(p.GetLastZoom(), 100);
    EXPECT_STREQ(p.m_sSection, "Grid");
    ASSERT_EQ(p.GetTokenArray().GetSize(), 6);
    EXPECT_STREQ(p.GetTokenArray()[5], "$R");

    EXPECT_EQ(p.GetDataHeader().GetRowCount(), 10u);
    EXPECT_EQ(p.GetDataHeader().GetColCount(), 3u);
    CGXStyle title;
    // An assertion, since the checks below mean nothing unless the cell's style was found and
    // copied into title.
    ASSERT_TRUE(p.GetDataHeader().GetCellStyle(1, 2, title, CGXStyle::mergeCopy, 0));
    EXPECT_STREQ(title.GetValue(), "$R");
    EXPECT_TRUE(title.GetFont().GetBold());
    EXPECT_EQ(title.GetFont().GetSize(), 16.0);
    EXPECT_STREQ(p.GetDataFooter().GetCellValue(1, 1), "$D");
    EXPECT_STREQ(p.GetDataFooter().GetCellValue(1, 3), "$P/$N");
}

TEST(GXProperties, GridLineSwitchesFollowThePrintingFlag)
{
    CAppDataScope appData;
    struct Case
    {
        BOOL printing, screenLines, printLines, expected;
    };
    // Screen and print values differ in every row, so the result shows which one was used: the
    // print value while printing, else the screen value. The second row prints with screen lines
    // on and print lines off, and expects FALSE.
    const Case cases[] = {
        {TRUE, FALSE, TRUE, TRUE},
        {TRUE, TRUE, FALSE, FALSE},
        {FALSE, FALSE, TRUE, FALSE},
        {FALSE, TRUE, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "printing " << c.printing << " screen "
                                        << c.screenLines << " print " << c.printLines);
        CGXProperties p;
        p.SetPrinting(c.printing);
        p.SetDisplayHorzLines(c.screenLines);
        p.SetDisplayVertLines(c.screenLines);
        p.SetPrintHorzLines(c.printLines);
        p.SetPrintVertLines(c.printLines);
        EXPECT_EQ(p.GetDisplayHorzLines(), c.expected);
        EXPECT_EQ(p.GetDisplayVertLines(), c.expected);
    }
}

TEST(GXProperties, ColoursAreNamedByIdAndKeepSystemColours)
{
    CAppDataScope appData;
    CGXProperties p;
    // The order is that of the table, not of the numbers: 52236 comes before 52235. Callers
    // address colours by this index.
    const char* names[] = {"COLOR52232", "COLOR52233", "COLOR52234", "COLOR52236", "COLOR52235"};
    ASSERT_EQ(p.GetColorCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(p.GetColorNameArray()[i], names[i]) << i;
    struct Expected
    {
        int index;
        unsigned kind;
        DWORD rgbOrIndex;
    };
    for (const Expected& e : {Expected{0, 3, 17}, Expected{1, 3, 2}, Expected{2, 0, 0x0000FF},
                              Expected{4, 3, 15}}) {
        SCOPED_TRACE(e.index);
        // Encoding splits a colour into a kind and a number, so a system colour can be told from a
        // plain one. For kind 3 the number is an index, for kind 0 it is the RGB value itself.
        const GXStoredColor stored = GXEncodeColor(p.GetColor(e.index));
        EXPECT_EQ(stored.kind, e.kind);
        EXPECT_EQ(stored.rgb, e.rgbOrIndex);
    }
    // Reading outside the table, on either side, gives 0. Setting a colour at the same two indexes
    // throws instead.
    EXPECT_EQ(p.GetColor(5), 0u);
    EXPECT_EQ(p.GetColor(-1), 0u);
}

TEST(GXProperties, AddingAKnownColourNameKeepsItsColour)
{
    CAppDataScope appData;
    CGXProperties p;
    // A known name returns its existing index, and the colour passed in is ignored.
    EXPECT_EQ(p.AddColorByName("COLOR52234", RGB(1, 2, 3)), 2);
    EXPECT_EQ(p.GetColor(2), 0x0000FFu);
    // A new name is appended, so its index equals the old count of five.
    EXPECT_EQ(p.AddColorByName("Mine", RGB(1, 2, 3)), 5);
    EXPECT_EQ(p.GetColor(5), RGB(1, 2, 3));
}

TEST(GXProperties, SettingAColourOutsideTheTableThrows)
{
    CAppDataScope appData;
    CGXProperties p;
    // The first index past the five entries, and the one before the start.
    for (int index : {5, -1}) {
        SCOPED_TRACE(index);
        bool thrown = false;
        try {
            p.SetColor(index, RGB(1, 2, 3));
        } catch (CInvalidArgException* e) {
            thrown = true;
            // The exception is caught as a pointer, so the handler has to release it.
            e->Delete();
        }
        EXPECT_TRUE(thrown);
    }
    // 4 is the last valid index, which fixes the upper bound from the inside.
    p.SetColor(4, RGB(1, 2, 3));
    EXPECT_EQ(p.GetColor(4), RGB(1, 2, 3));
}

TEST(GXProperties, DefaultUserPropertyIsADropDownOfTheEmptyMarkTexts)
{
    CAppDataScope appData;
    CGXProperties p;
    // The constructor does not register this property, and asking for an unset id gives an empty
    // style rather than an exception.
    EXPECT_TRUE(p.GetUserProperty(CGXProperties::kFrameStyleProperty).IsEmpty());
    p.AddDefaultUserProperties();
    const CGXStyle& style = p.GetUserProperty(CGXProperties::kFrameStyleProperty);
    EXPECT_EQ(style.GetControl(), kGXControlComboBoxWndList);
    EXPECT_STREQ(style.GetChoicesList(), "\n\n\n\n");
    EXPECT_TRUE(style.GetIncludeValue());
    EXPECT_STREQ(style.GetValue(), "");
    CGXUserPropertyInfo* info = nullptr;
    ASSERT_TRUE(p.GetUserPropertyInfoMap().Lookup(CGXProperties::kFrameStyleProperty, info));
    EXPECT_STREQ(info->m_sName, "USERPROP51005");
}

TEST(GXProperties, ChangingAUserPropertyMergesAndAnUnknownIdThrows)
{
    CAppDataScope appData;
    CGXProperties p;
    p.SetUserProperty(7, CGXStyle().SetValue("a").SetControl(3));
    // This style carries a value but no control, so the merge must replace "a" and leave control 3
    // alone.
    p.ChangeUserProperty(7, CGXStyle().SetValue("b"));
    EXPECT_STREQ(p.GetUserProperty(7).GetValue(), "b");
    EXPECT_EQ(p.GetUserProperty(7).GetControl(), 3);
    bool thrown = false;
    try {
        // Id 8 was not set. Reading such an id gives an empty style, but changing it has nothing
        // to merge into and throws.
        p.ChangeUserProperty(8, CGXStyle().SetValue("b"));
    } catch (CResourceException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(GXProperties, CopyIsDeepAndNeedsTheCopyFeature)
{
    CAppDataScope appData;
    CGXProperties source;
    source.SetUserProperty(7, CGXStyle().SetValue("a"));
    source.SetMargins(1, 2, 3, 4);
    source.GetDataFooter().SetCellValue(2, 2, "x");

    CGXProperties withoutFeature;
    // Without the copy feature the assignment changes nothing, so property 7 does not arrive.
    withoutFeature = source;
    EXPECT_TRUE(withoutFeature.GetUserProperty(7).IsEmpty());

    GXInstallGridParamCopyOperatorImp();
    // Built after the install, as the copy constructor depends on the feature too.
    CGXProperties copy(source);
    // The source is changed after the copy was made: a style or footer table shared between the
    // two would show "changed" in the copy.
    source.SetUserProperty(7, CGXStyle().SetValue("changed"));
    source.GetDataFooter().SetCellValue(2, 2, "changed");
    EXPECT_STREQ(copy.GetUserProperty(7).GetValue(), "a");
    EXPECT_STREQ(copy.GetDataFooter().GetCellValue(2, 2), "x");
    int top = 0, left = 0, bottom = 0, right = 0;
    copy.GetMargins(top, left, bottom, right);
    // Packs the four margins into one number, 1 * 1000 + 2 * 100 + 3 * 10 + 4, so a swapped pair
    // gives a different result.
    EXPECT_EQ(top * 1000 + left * 100 + bottom * 10 + right, 1234);
    // The copied colours take the place of the five defaults and are not appended to them.
    EXPECT_EQ(copy.GetColorCount(), 5);
}

namespace {

// ReadProfile and WriteProfile take no application argument, yet their entries appear in this
// object's profile. One must therefore exist before they are called.
class CPropertiesProfileApp : public CWinApp
{
public:
    CPropertiesProfileApp() : CWinApp("GridPropertiesProfileTest") {}
};

} // namespace

TEST(GXPropertiesProfile, WritesAndReadsBackThroughTheProfileFeature)
{
    CAppDataScope appData;
    CPropertiesProfileApp app;
    EXPECT_FALSE(CGXProperties().ReadProfile());    // no feature: nothing read
    GXInstallGridProfileImp();
    // A null entry name deletes the whole section, so values left by an earlier run cannot make
    // the next read succeed. The result is dropped because there may be nothing to delete.
    static_cast<void>(app.WriteProfileString("Grid", nullptr, nullptr));
    EXPECT_FALSE(CGXProperties().ReadProfile());    // feature, but nothing written

    CGXProperties written;
    written.SetMargins(11, 12, 13, 14);
    written.SetDistances(5, 6);
    written.SetDisplayHorzLines(FALSE);
    written.SetBlackWhite(FALSE);
    written.SetFirstPage(3);
    written.SetColor(2, RGB(9, 8, 7));
    written.WriteProfile();
    // The entry lists top, left, bottom, right, separated by commas without blanks.
    EXPECT_STREQ(app.GetProfileString("Grid", "Margins"), "11,12,13,14");
    EXPECT_STREQ(app.GetProfileString("Grid", "Distances"), "5,6");

    // A new object, so the values checked below can come only from the profile or the defaults.
    CGXProperties read;
    ASSERT_TRUE(read.ReadProfile());
    int top = 0, left = 0, bottom = 0, right = 0;
    read.GetMargins(top, left, bottom, right);
    EXPECT_EQ(top * 1000 + left * 100 + bottom * 10 + right, 11 * 1000 + 1200 + 130 + 14);
    int header = 0, footer = 0;
    read.GetDistances(header, footer);
    EXPECT_EQ(header, 5);
    EXPECT_EQ(footer, 6);
    EXPECT_FALSE(read.GetDisplayHorzLines());
    EXPECT_FALSE(read.GetBlackWhite());
    EXPECT_EQ(read.GetFirstPage(), 3);
    EXPECT_EQ(read.GetColor(2), RGB(9, 8, 7));
    static_cast<void>(app.WriteProfileString("Grid", nullptr, nullptr));
}

TEST(GXPropertiesProfile, ShortMarginsSetOnlyTheLeadingValues)
{
    CAppDataScope appData;
    // Bottom and right keep their defaults here, which are fixed numbers only at a fixed
    // resolution.
    CDpiScope dpi(96);
    CPropertiesProfileApp app;
    GXInstallGridProfileImp();
    static_cast<void>(app.WriteProfileString("Grid", nullptr, nullptr));
    ASSERT_TRUE(app.WriteProfileString("Grid", "Margins", "10, 20"));
    CGXProperties p;
    // One entry in the section is enough for the read to report success.
    ASSERT_TRUE(p.ReadProfile());
    int top = 0, left = 0, bottom = 0, right = 0;
    p.GetMargins(top, left, bottom, right);
    EXPECT_EQ(top, 10);
    EXPECT_EQ(left, 20);
    // Not in the list, so the default stays: 1.5 * 96 = 144.
    EXPECT_EQ(bottom, 144);
    EXPECT_EQ(right, 96);
    static_cast<void>(app.WriteProfileString("Grid", nullptr, nullptr));
}

// A number past the int range ends the list and leaves its field as it was: wrapped,
// "4294967306" (2^32 + 10) would be a margin of 10.
TEST(GXPropertiesProfile, MarginsPastTheIntRangeKeepTheirValues)
{
    struct Case
    {
        const char* name;
        const char* margins;
        // Numbers accepted before the bad one are kept: "10,2147483648,30,40" sets top to 10, then
        // stops, so left stays 96 and the 30 and 40 are not reached. The smallest int is written
        // as -2147483647 - 1 because 2147483648 does not fit an int literal.
        int top, left, bottom, right;
    };
    // At 96 dpi the defaults are 144 (1.5 inches) top and bottom, 96 left and right.
    const Case cases[] = {
        {"InRange", "10,20,30,40", 10, 20, 30, 40},
        {"Blanks", " 10 , -20,+30,40", 10, -20, 30, 40},
        {"NoComma", "10 20", 10, 96, 144, 96},    // parsing stops at a missing comma
        {"IntLimits", "2147483647,-2147483648", 2147483647, -2147483647 - 1, 144, 96},
        {"TwoToThe32Plus10", "4294967306", 144, 96, 144, 96},
        {"PastIntInSecond", "10,2147483648,30,40", 10, 96, 144, 96},
        {"PastIntNegative", "-2147483649,20", 144, 96, 144, 96},
        {"ManyDigits", "99999999999999999999999,20", 144, 96, 144, 96},
    };
    CAppDataScope appData;
    CDpiScope dpi(96);
    CPropertiesProfileApp app;
    GXInstallGridProfileImp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the section and building new properties for each case keeps one case's margins
        // from passing for the next one's defaults.
        static_cast<void>(app.WriteProfileString("Grid", nullptr, nullptr));
        ASSERT_TRUE(app.WriteProfileString("Grid", "Margins", c.margins));
        CGXProperties p;
        // The read succeeds even when no number is accepted, as with "4294967306"; only the
        // margins show that the entry was refused.
        ASSERT_TRUE(p.ReadProfile());
        int top = 0, left = 0, bottom = 0, right = 0;
        p.GetMargins(top, left, bottom, right);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(bottom, c.bottom);
        EXPECT_EQ(right, c.right);
    }
    static_cast<void>(app.WriteProfileString("Grid", nullptr, nullptr));
}
