#include "grid/engine/GXGridProfileImp.h"

#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "tests/grid/engine/AppDataScope.h"

#include "platform/ui/framework/WinApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using grid_test::CAppDataScope;

namespace {

// The profile stores a program can use: the registry under its key, or its .ini file.
struct ProfileStore
{
    const char* name;
    const char* registryKey;    // nullptr: the profile file
    const char* separator;      // joins "Styles" and a style's name
};

const ProfileStore kStores[] = {
    {"Registry", "GridProfileTest", "\\"},
    {"ProfileFile", nullptr, "."},
};

// A small application object for one test; the profile feature writes through it.
class CProfileApp : public CWinApp
{
public:
    CProfileApp(const std::string& name, const char* registryKey) : CWinApp(name.c_str())
    {
        if (registryKey != nullptr)
            SetRegistryKey(registryKey);
    }
};

}    // namespace

class GXGridProfile : public testing::TestWithParam<ProfileStore>
{
protected:
    void SetUp() override
    {
        GXInstallGridProfileImp();
        // One profile per test; the test's name holds a '/', which a file name cannot.
        std::string name = std::string("GridProfile") +
                           testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        m_app = std::make_unique<CProfileApp>(name, GetParam().registryKey);
    }
    void TearDown() override { m_app.reset(); }

    CString Entry(const char* section, const char* entry)
    {
        return m_app->GetProfileString(section, entry, "<none>");
    }

    CAppDataScope m_appData;
    std::unique_ptr<CProfileApp> m_app;
};

// The profile texts of a style that sets most attributes, and the style read back from them.
TEST_P(GXGridProfile, StyleEntriesAndReadBack)
{
    CGXStyle style;
    CGXPen dashed;
    dashed.SetDescription("1 2 255 0 0");    // dashed red, width 2
    style.SetHorizontalAlignment(2)
        .SetVerticalAlignment(8)
        .SetReadOnly(TRUE)
        .SetControl(52517)
        .SetTextColor(RGB(255, 0, 0))
        .SetWrapText(FALSE)
        .SetValue("")
        .SetChoicesList("one\ntwo\\three")
        .SetMaxLength(12)
        .SetDraw3dFrame(2)
        .SetFloodCell(TRUE)
        .SetMergeCell(3)
        .SetFormat(5)
        .SetPlaces(2)
        .SetBorders(CGXStyle::sideLeft, dashed)
        .SetFont(CGXFont().SetWeight(700))
        .SetUserAttribute(51022, "12.5");
    style.SetInterior(RGB(0, 0, 255));
    style.WriteProfile("Cell", nullptr);

    struct Text
    {
        const char* entry;
        const char* value;
    };
    const Text texts[] = {
        {"HorizontalAlignment", "2"},
        {"VerticalAlignment", "8"},
        {"ReadOnly", "1"},
        {"ControlId", "52517"},
        {"TextColor", "255 0 0"},
        {"WrapText", "0"},
        {"Value", ""},
        {"ChoicesList", "one\\ntwo\\\\three"},    // one line: "\n", doubled backslash
        {"MaxLength", "12"},
        {"Draw3dFrame", "2"},
        {"FloodCell", "1"},
        {"FloatCell", "<none>"},
        {"MergeCell", "3"},
        {"Format", "5"},
        {"Places", "2"},
        {"Borders", "1"},
        {"Top", "1 2 255 0 0 0"},                 // side 0 (left) is kept under "Top"
        {"Left", "<none>"},
        {"Font", ",,700,,,,"},
        {"Interior", "0 0 0 0 255 255 255 255 0"},    // solid blue on white
        {"UA51022", "12.5"},
        {"BaseStyle", "<none>"},
        {"Enabled", "<none>"},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.entry);
        EXPECT_EQ(Entry("Cell", t.entry), t.value);
    }

    // User attributes are read with a styles map; without one they stay out.
    CGXStyle withoutMap;
    ASSERT_TRUE(withoutMap.ReadProfile("Cell", nullptr));
    EXPECT_FALSE(withoutMap.GetIncludeUserAttributes());
    const CGXStylesMap map;
    CGXStyle read;
    ASSERT_TRUE(read.ReadProfile("Cell", &map));
    EXPECT_EQ(read.GetIncludeMask(), style.GetIncludeMask());
    EXPECT_EQ(read.GetHorizontalAlignment(), 2u);
    EXPECT_EQ(read.GetVerticalAlignment(), 8u);
    EXPECT_TRUE(read.GetReadOnly());
    EXPECT_EQ(read.GetControl(), 52517);
    EXPECT_EQ(read.GetTextColorValue(), RGB(255, 0, 0));
    EXPECT_FALSE(read.GetWrapText());
    EXPECT_TRUE(read.GetIncludeValue());
    EXPECT_EQ(read.GetValue(), "");
    EXPECT_EQ(read.GetChoicesList(), "one\ntwo\\three");
    EXPECT_EQ(read.GetMaxLength(), 12);
    EXPECT_EQ(read.GetDraw3dFrame(), 2);
    EXPECT_TRUE(read.GetFloodCell());
    EXPECT_FALSE(read.GetIncludeFloatCell());
    EXPECT_EQ(read.GetMergeCell(), 3);
    EXPECT_EQ(read.GetFormat(), 5u);
    EXPECT_EQ(read.GetPlaces(), 2u);
    EXPECT_TRUE(read.HasBorder(CGXStyle::sideLeft));
    EXPECT_FALSE(read.HasBorder(CGXStyle::sideRight));
    EXPECT_TRUE(read.GetBorders(CGXStyle::sideLeft) == dashed);
    EXPECT_EQ(read.GetFont().GetWeight(), 700);
    EXPECT_FALSE(read.GetFont().GetIncludeSize());
    // The text form carries style and colours (not the unused pattern index).
    EXPECT_EQ(read.GetInterior().GetStyle(), 0u);
    EXPECT_EQ(read.GetInterior().GetColor(), RGB(0, 0, 255));
    EXPECT_EQ(read.GetInterior().GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(CString(read.GetUserAttribute(51022).GetValue()), "12.5");

    // Writing again without an attribute removes its entry.
    style.SetIncludeReadOnly(FALSE).SetIncludeBorders(CGXStyle::sideAll, FALSE);
    style.WriteProfile("Cell", nullptr);
    EXPECT_EQ(Entry("Cell", "ReadOnly"), "<none>");
    EXPECT_EQ(Entry("Cell", "Borders"), "<none>");
    EXPECT_EQ(Entry("Cell", "Top"), "<none>");
}

// A number past 32 bits stops at 4,294,967,295 instead of wrapping to 0; the format keeps its
// five bits of it.
TEST_P(GXGridProfile, NumberPast32BitsStopsAtLimit)
{
    m_app->WriteProfileString("Big", "Format", "4294967296");
    CGXStyle style;
    ASSERT_TRUE(style.ReadProfile("Big", nullptr));
    EXPECT_EQ(style.GetFormat(), 31u);
}

TEST_P(GXGridProfile, EmptySectionReadsFalse)
{
    CGXStyle style;
    EXPECT_FALSE(style.ReadProfile("Nothing", nullptr));
    EXPECT_TRUE(style.IsEmpty());
    CGXFont font;
    EXPECT_FALSE(font.ReadProfile("Nothing", "Font"));
}

TEST_P(GXGridProfile, FontTextReadBack)
{
    CGXFont font;
    font.SetFaceName("Arial").SetSize(10).SetBold(TRUE).SetItalic(FALSE);
    font.WriteProfile("Fonts", "Title");
    EXPECT_EQ(Entry("Fonts", "Title"), "Arial,10,700,0,,,");
    CGXFont read;
    ASSERT_TRUE(read.ReadProfile("Fonts", "Title"));
    EXPECT_STREQ(read.GetFaceName(), "Arial");
    EXPECT_DOUBLE_EQ(read.GetSize(), 10.0);
    EXPECT_EQ(read.GetWeight(), 700);
    EXPECT_TRUE(read.GetIncludeItalic());
    EXPECT_FALSE(read.GetIncludeUnderline());
}

// Base styles come back by name, a base style naming another one resolves, and a style that
// left the map does not come back from an earlier write.
TEST_P(GXGridProfile, StylesMapReadBack)
{
    SetGridLookAndFeel(1, 2, 1);
    CGXStylesMap map;
    map.CreateDefaultBaseStyles();
    map.AddBaseStyle("Gone", CGXStyle().SetControl(1));
    map.WriteProfile();
    const CString gone = CString("Styles") + GetParam().separator + "Gone";
    const CString mineSection = CString("Styles") + GetParam().separator + "Mine";
    EXPECT_EQ(Entry(gone, "ControlId"), "1");
    map.RemoveBaseStyle(map.GetBaseStyleIdByName("Gone"));
    CGXStyle mine;
    mine.SetBaseStyle(map.m_wStyleColHeader).SetValue("v");
    map.AddBaseStyle("Mine", mine);
    map.WriteProfile();
    EXPECT_EQ(Entry(mineSection, "BaseStyle"), "#52770");
    EXPECT_EQ(Entry(mineSection, "Value"), "v");

    SetGridLookAndFeel(0, 0, 0);
    CGXStylesMap read;
    read.CreateDefaultBaseStyles();
    ASSERT_TRUE(read.ReadProfile());
    const WORD id = read.GetBaseStyleIdByName("Mine");
    CGXStyle* style = nullptr;
    ASSERT_TRUE(read.FindBaseStyle(id, style));
    EXPECT_EQ(id, 3);
    EXPECT_EQ(style->GetBaseStyle(), read.m_wStyleColHeader);
    EXPECT_EQ(style->GetValue(), "v");
    EXPECT_FALSE(read.FindBaseStyle(4, style));    // "Gone" stayed away
    EXPECT_EQ(Entry(gone, "ControlId"), "<none>");
    // The standard styles keep their ids and come back as written (header borders included,
    // although the reading map was made without them).
    ASSERT_TRUE(read.FindBaseStyle(read.m_wStyleRowHeader, style));
    EXPECT_TRUE(style->HasBorder(CGXStyle::sideTop));
    ASSERT_TRUE(read.FindBaseStyle(read.m_wStyleStandard, style));
    EXPECT_DOUBLE_EQ(style->GetFont().GetSize(), 8.0);
    EXPECT_EQ(style->GetControl(), CGXStyle::kEditControlId);

    CGXStylesMap empty;
    empty.m_sSection = "NoStyles";
    EXPECT_FALSE(empty.ReadProfile());
}

INSTANTIATE_TEST_SUITE_P(Stores, GXGridProfile, testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the feature or without an application object nothing is written or read.
TEST(GXGridProfileAbsent, NothingWrittenOrRead)
{
    CAppDataScope appData;
    {
        CProfileApp app("GridProfileAbsent", nullptr);
        CGXStyle style;
        style.SetControl(3);
        style.WriteProfile("Absent", nullptr);
        CGXFont().SetWeight(700).WriteProfile("Absent", "Font");
        EXPECT_EQ(app.GetProfileString("Absent", "ControlId", "<none>"), "<none>");
        EXPECT_EQ(app.GetProfileString("Absent", "Font", "<none>"), "<none>");
        app.WriteProfileString("Absent", "ControlId", "4");
        EXPECT_FALSE(style.ReadProfile("Absent", nullptr));
        EXPECT_EQ(style.GetControl(), 3);
        CGXStylesMap map;
        EXPECT_FALSE(map.ReadProfile());
    }
    GXInstallGridProfileImp();
    ASSERT_EQ(AfxGetApp(), nullptr);
    CGXStyle style;
    style.WriteProfile("Absent", nullptr);    // no application: nothing, no crash
    EXPECT_FALSE(style.ReadProfile("Absent", nullptr));
}
