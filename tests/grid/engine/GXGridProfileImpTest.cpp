#include "grid/engine/GXGridProfileImp.h"

#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/engine/GXUserAttributeMap.h"
#include "tests/grid/engine/AppDataScope.h"

#include "platform/ui/framework/WinApp.h"
#include "platform/win32/PrivateProfile.h"
#include "platform/win32/Registry.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <memory>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using grid_test::CAppDataScope;

namespace {

using case_print::PrintTo;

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

    bool UsesFile() const { return GetParam().registryKey == nullptr; }

    // The entry names of a section of the profile file, in the file's order.
    std::vector<std::string> FileEntries(const char* section)
    {
        std::vector<char> buffer(1 << 16, '\0');
        const DWORD n = ::GetPrivateProfileString(section, nullptr, "", buffer.data(),
                                                  static_cast<DWORD>(buffer.size()),
                                                  m_app->m_pszProfileName);
        std::vector<std::string> names;
        for (DWORD at = 0; at < n && buffer[at] != '\0';) {
            names.emplace_back(buffer.data() + at);
            at += static_cast<DWORD>(names.back().size()) + 1;
        }
        return names;
    }

    CString StyleSection(const char* entry)
    {
        return CString("Styles") + GetParam().separator + entry;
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
        .SetControl(kGXControlComboBox)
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
    EXPECT_EQ(read.GetControl(), kGXControlComboBox);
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

// Every setting of the properties' section, as a test reads and changes it.
struct PropertySetting
{
    const char* name;
    std::function<int(const CGXProperties&)> get;
    std::function<void(CGXProperties&)> change;    // away from the construction default
};

int Margin(const CGXProperties& p, int which)
{
    int m[4] = {};
    p.GetMargins(m[0], m[1], m[2], m[3]);
    return m[which];
}

int Distance(const CGXProperties& p, int which)
{
    int d[2] = {};
    p.GetDistances(d[0], d[1]);
    return d[which];
}

const PropertySetting kPropertySettings[] = {
    {"Colour0", [](const CGXProperties& p) { return static_cast<int>(p.GetColor(0)); },
     [](CGXProperties& p) { p.SetColor(0, RGB(1, 2, 3)); }},
    {"LastColour",
     [](const CGXProperties& p) { return static_cast<int>(p.GetColor(p.GetColorCount() - 1)); },
     [](CGXProperties& p) { p.SetColor(p.GetColorCount() - 1, RGB(4, 5, 6)); }},
    {"MarkColumnHeader", [](const CGXProperties& p) { return p.GetMarkColHeader(); },
     [](CGXProperties& p) { p.SetMarkColHeader(FALSE); }},
    {"MarkRowHeader", [](const CGXProperties& p) { return p.GetMarkRowHeader(); },
     [](CGXProperties& p) { p.SetMarkRowHeader(FALSE); }},
    {"3dHeader", [](const CGXProperties& p) { return p.GetDisplay3dButtons(); },
     [](CGXProperties& p) { p.SetDisplay3dButtons(FALSE); }},
    {"HorizontalLines", [](const CGXProperties& p) { return p.m_bDisplayHorzLines; },
     [](CGXProperties& p) { p.SetDisplayHorzLines(FALSE); }},
    {"VerticalLines", [](const CGXProperties& p) { return p.m_bDisplayVertLines; },
     [](CGXProperties& p) { p.SetDisplayVertLines(FALSE); }},
    {"Page Order", [](const CGXProperties& p) { return p.GetPageOrder(); },
     [](CGXProperties& p) { p.SetPageOrder(1); }},
    {"Print Vertical Lines", [](const CGXProperties& p) { return p.m_bPrintVertLines; },
     [](CGXProperties& p) { p.SetPrintVertLines(FALSE); }},
    {"Print Horizontal Lines", [](const CGXProperties& p) { return p.m_bPrintHorzLines; },
     [](CGXProperties& p) { p.SetPrintHorzLines(FALSE); }},
    {"Print Only Black&White", [](const CGXProperties& p) { return p.GetBlackWhite(); },
     [](CGXProperties& p) { p.SetBlackWhite(FALSE); }},
    {"Print Row Headers", [](const CGXProperties& p) { return p.GetPrintRowHeaders(); },
     [](CGXProperties& p) { p.SetPrintRowHeaders(FALSE); }},
    {"Print Column Headers", [](const CGXProperties& p) { return p.GetPrintColHeaders(); },
     [](CGXProperties& p) { p.SetPrintColHeaders(FALSE); }},
    {"Center Vertical", [](const CGXProperties& p) { return p.GetCenterVertical(); },
     [](CGXProperties& p) { p.SetCenterVertical(TRUE); }},
    {"Center Horizontal", [](const CGXProperties& p) { return p.GetCenterHorizontal(); },
     [](CGXProperties& p) { p.SetCenterHorizontal(FALSE); }},
    {"Print Frame", [](const CGXProperties& p) { return p.GetPrintFrame(); },
     [](CGXProperties& p) { p.SetPrintFrame(FALSE); }},
    {"TopMargin", [](const CGXProperties& p) { return Margin(p, 0); },
     [](CGXProperties& p) { p.SetMargins(1, Margin(p, 1), Margin(p, 2), Margin(p, 3)); }},
    {"LeftMargin", [](const CGXProperties& p) { return Margin(p, 1); },
     [](CGXProperties& p) { p.SetMargins(Margin(p, 0), 2, Margin(p, 2), Margin(p, 3)); }},
    {"BottomMargin", [](const CGXProperties& p) { return Margin(p, 2); },
     [](CGXProperties& p) { p.SetMargins(Margin(p, 0), Margin(p, 1), 3, Margin(p, 3)); }},
    {"RightMargin", [](const CGXProperties& p) { return Margin(p, 3); },
     [](CGXProperties& p) { p.SetMargins(Margin(p, 0), Margin(p, 1), Margin(p, 2), 4); }},
    {"Start Page Numbering", [](const CGXProperties& p) { return p.GetFirstPage(); },
     [](CGXProperties& p) { p.SetFirstPage(7); }},
    {"HeaderDistance", [](const CGXProperties& p) { return Distance(p, 0); },
     [](CGXProperties& p) { p.SetDistances(5, Distance(p, 1)); }},
    {"FooterDistance", [](const CGXProperties& p) { return Distance(p, 1); },
     [](CGXProperties& p) { p.SetDistances(Distance(p, 0), 6); }},
};

// The properties of a default grid, written and read into a changed one, restore every
// setting; a registered user property takes its entry's text, an empty one without an entry.
TEST_P(GXGridProfile, PropertiesRestoreEverySetting)
{
    CGXProperties written;
    written.SetUserProperty(600, CGXStyle().SetValue("kept"));
    written.WriteProfile();

    CGXProperties changed;
    changed.SetUserProperty(600, CGXStyle().SetValue("other"));
    changed.SetUserProperty(601, CGXStyle().SetValue("not written"));
    for (const PropertySetting& setting : kPropertySettings) {
        SCOPED_TRACE(setting.name);
        setting.change(changed);
        ASSERT_NE(setting.get(changed), setting.get(written));
    }
    ASSERT_TRUE(changed.ReadProfile());
    for (const PropertySetting& setting : kPropertySettings) {
        SCOPED_TRACE(setting.name);
        EXPECT_EQ(setting.get(changed), setting.get(written));
    }
    EXPECT_STREQ(changed.GetUserProperty(600).GetValue(), "kept");
    EXPECT_TRUE(changed.GetUserProperty(601).GetIncludeValue());
    EXPECT_STREQ(changed.GetUserProperty(601).GetValue(), "");

    // An empty entry keeps the setting; a missing section changes nothing.
    m_app->WriteProfileString("Grid", "Start Page Numbering", "");
    m_app->WriteProfileString("Grid", "Margins", "");
    changed.SetFirstPage(9);
    changed.SetMargins(1, 2, 3, 4);
    ASSERT_TRUE(changed.ReadProfile());
    EXPECT_EQ(changed.GetFirstPage(), 9);
    EXPECT_EQ(Margin(changed, 0) * 1000 + Margin(changed, 3), 1004);
    changed.m_sSection = "NoGrid";
    EXPECT_FALSE(changed.ReadProfile());
    EXPECT_EQ(changed.GetFirstPage(), 9);
}

// A profile file keeps the properties' entries in the order they are written.
TEST_P(GXGridProfile, PropertiesWrittenInTheirOrder)
{
    if (!UsesFile())
        GTEST_SKIP() << "the registry keeps no order";
    CGXProperties properties;
    properties.SetUserProperty(600, CGXStyle().SetValue("v"));
    properties.SetUserProperty(601, CGXStyle());    // no value: not written
    properties.WriteProfile();
    std::vector<std::string> expected;
    for (int i = 0; i < properties.GetColorCount(); ++i)
        expected.emplace_back(properties.GetColorNameArray()[i].GetString());
    for (const char* name :
         {"MarkColumnHeader", "MarkRowHeader", "3dHeader", "HorizontalLines", "VerticalLines",
          "UP600", "Page Order", "Print Vertical Lines", "Print Horizontal Lines",
          "Print Only Black&White", "Print Row Headers", "Print Column Headers",
          "Center Vertical", "Center Horizontal", "Print Frame", "Margins",
          "Start Page Numbering", "Distances"})
        expected.emplace_back(name);
    EXPECT_EQ(FileEntries("Grid"), expected);
}

// Reading a style clears it first; a missing or empty entry leaves its attribute unset, except
// "Value", and borders need "Borders" to be exactly "1".
TEST_P(GXGridProfile, StyleReadStartsEmptyAndSkipsEmptyEntries)
{
    struct Entry
    {
        const char* name;
        const char* value;
    };
    const Entry entries[] = {
        {"HorizontalAlignment", "2"}, {"ReadOnly", ""},      {"ControlId", ""},
        {"TextColor", "1 2"},         {"Interior", ""},      {"Format", ""},
        {"Value", ""},                {"Borders", "2"},      {"Top", "0 1 255 0 0 0"},
        {"BaseStyle", "NoSuchStyle"}, {"UA700", "x"},        {"UA701", ""},
    };
    for (const Entry& e : entries)
        ASSERT_TRUE(m_app->WriteProfileString("Hand", e.name, e.value));

    CGXStylesMap map;
    map.CreateDefaultBaseStyles();
    CGXStyle style;
    style.SetControl(5).SetMaxLength(3).SetReadOnly(TRUE).SetValue("old");
    ASSERT_TRUE(style.ReadProfile("Hand", &map));
    EXPECT_EQ(style.GetHorizontalAlignment(), 2u);
    EXPECT_TRUE(style.GetIncludeValue());
    EXPECT_STREQ(style.GetValue(), "");
    EXPECT_TRUE(style.GetIncludeBaseStyle());    // an unknown name gives id 0
    EXPECT_EQ(style.GetBaseStyle(), 0);
    EXPECT_EQ(CString(style.GetUserAttribute(700).GetValue()), "x");
    const struct
    {
        const char* name;
        BOOL included;
    } unset[] = {
        {"ReadOnly", style.GetIncludeReadOnly()},   {"ControlId", style.GetIncludeControl()},
        {"MaxLength", style.GetIncludeMaxLength()}, {"TextColor", style.GetIncludeTextColor()},
        {"Interior", style.GetIncludeInterior()},   {"Format", style.GetIncludeFormat()},
        {"Borders", style.GetIncludeBorders()},
    };
    for (const auto& u : unset) {
        SCOPED_TRACE(u.name);
        EXPECT_FALSE(u.included);
    }
    EXPECT_EQ(style.GetUserAttributeMap() != nullptr
                  ? style.GetUserAttributeMap()->FindIndex(701)
                  : -1,
              -1);

    // Without a section: FALSE, and the style ends empty.
    EXPECT_FALSE(style.ReadProfile("NoSuchSection", &map));
    EXPECT_TRUE(style.IsEmpty());
}

// The choice list is one line ("\n", doubled backslash); "Value" goes as it stands, which the
// registry keeps whole.
TEST_P(GXGridProfile, ChoicesEscapedValueAsItStands)
{
    CGXStyle style;
    style.SetChoicesList("a\nb\\c").SetValue("a\nb\\c");
    style.WriteProfile("Lines", nullptr);
    EXPECT_EQ(Entry("Lines", "ChoicesList"), "a\\nb\\\\c");
    CGXStyle read;
    ASSERT_TRUE(read.ReadProfile("Lines", nullptr));
    EXPECT_STREQ(read.GetChoicesList(), "a\nb\\c");
    if (UsesFile())
        return;    // a file's line ends at the line feed
    EXPECT_EQ(Entry("Lines", "Value"), "a\nb\\c");
    EXPECT_STREQ(read.GetValue(), "a\nb\\c");
}

// Resource styles go by "#<id>" as entry and as "BaseStyle"; a file lists the entries in the
// styles section and reads only those; the standard ids are looked up again and the standard
// style is completed with the library's defaults.
TEST_P(GXGridProfile, StylesMapFormAndRegistration)
{
    CGXStylesMap map;
    map.CreateDefaultBaseStyles();
    map.AddBaseStyle("Mine", CGXStyle().SetBaseStyle(map.m_wStyleRowHeader).SetValue("m"));
    map.WriteProfile();
    EXPECT_EQ(Entry(StyleSection("Mine"), "BaseStyle"), "#52769");
    EXPECT_NE(Entry(StyleSection("#52768"), "ControlId"), "<none>");
    if (UsesFile()) {
        for (const char* entry : {"#52768", "#52769", "#52770", "Mine"}) {
            SCOPED_TRACE(entry);
            EXPECT_EQ(Entry("Styles", entry), "1");
        }
    }

    // Removed from the map: the registry loses its subkey, a file's list loses its entry, and
    // a section the list does not name is not read.
    map.RemoveBaseStyle(map.GetBaseStyleIdByName("Mine"));
    map.WriteProfile();
    if (!UsesFile()) {
        // Asked for by name, the registry would make the key: its parent's list tells.
        HKEY hKey = m_app->GetSectionKey("Styles");
        ASSERT_NE(hKey, nullptr);
        std::vector<std::string> subkeys;
        char name[256];
        for (DWORD i = 0; ::RegEnumKey(hKey, i, name, sizeof name) == ERROR_SUCCESS; ++i)
            subkeys.emplace_back(name);
        ::RegCloseKey(hKey);
        EXPECT_EQ(subkeys.size(), 3u);
        EXPECT_EQ(std::count(subkeys.begin(), subkeys.end(), "Mine"), 0);
    } else {
        EXPECT_EQ(Entry("Styles", "Mine"), "<none>");
        ASSERT_TRUE(m_app->WriteProfileString("Styles.Stale", "Value", "s"));
    }

    // A base style written by name (an older profile) is still taken; the standard style holds
    // only a value and gets the rest from the defaults.
    const char* legacy = UsesFile() ? "Styles.Legacy" : "Styles\\Legacy";
    ASSERT_TRUE(m_app->WriteProfileString(legacy, "BaseStyle", "Old"));
    ASSERT_TRUE(m_app->WriteProfileString(legacy, "Value", "l"));
    const char* old = UsesFile() ? "Styles.Old" : "Styles\\Old";
    ASSERT_TRUE(m_app->WriteProfileString(old, "Value", "o"));
    const char* standard = UsesFile() ? "Styles.#52768" : "Styles\\#52768";
    ASSERT_TRUE(m_app->WriteProfileString(standard, nullptr, nullptr));
    ASSERT_TRUE(m_app->WriteProfileString(standard, "Value", "s"));
    if (UsesFile()) {
        ASSERT_TRUE(m_app->WriteProfileString("Styles", "Legacy", "1"));
        ASSERT_TRUE(m_app->WriteProfileString("Styles", "Old", "1"));
    }

    CGXStylesMap read;
    read.AddBaseStyle("First", CGXStyle());    // takes id 0: the standard ids must move on
    ASSERT_TRUE(read.ReadProfile());
    EXPECT_EQ(read.m_wStyleStandard, read.GetBaseStyleIdByResource(52768));
    EXPECT_EQ(read.m_wStyleRowHeader, read.GetBaseStyleIdByResource(52769));
    EXPECT_EQ(read.m_wStyleColHeader, read.GetBaseStyleIdByResource(52770));
    EXPECT_NE(read.m_wStyleStandard, 0);
    EXPECT_NE(read.m_wStyleRowHeader, read.m_wStyleColHeader);
    CGXStyle* style = nullptr;
    ASSERT_TRUE(read.FindBaseStyle(read.m_wStyleStandard, style));
    EXPECT_STREQ(style->GetValue(), "s");
    EXPECT_EQ(style->GetControl(), CGXStyle::kEditControlId);
    EXPECT_TRUE(style->GetIncludeFont());
    ASSERT_TRUE(read.FindBaseStyle(read.GetBaseStyleIdByName("Legacy"), style));
    EXPECT_STREQ(style->GetValue(), "l");
    EXPECT_EQ(style->GetBaseStyle(), read.GetBaseStyleIdByName("Old"));
    std::vector<std::string> names;
    for (POSITION pos = read.GetFirstBaseStylePosition(); pos != nullptr;) {
        CString name;
        WORD id = 0;
        UINT resource = 0;
        const CGXStyle* entry = nullptr;
        read.GetNextBaseStyle(pos, name, id, resource, entry);
        names.emplace_back(name.GetString());
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), "Mine"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Stale"), 0);

    // An empty section reads FALSE and keeps the styles.
    read.m_sSection = "NoStyles";
    EXPECT_FALSE(read.ReadProfile());
    EXPECT_TRUE(read.FindBaseStyle(read.GetBaseStyleIdByName("Legacy"), style));
}

// Writing the map again leaves no entry of the style written before: a user attribute the
// style no longer holds does not come back.
TEST_P(GXGridProfile, StylesMapRewriteDropsOldEntries)
{
    CGXStylesMap map;
    map.AddBaseStyle("Mine", CGXStyle().SetValue("m").SetUserAttribute(700, "x"));
    map.WriteProfile();
    map.AddBaseStyle("Mine", CGXStyle().SetValue("m"));
    map.WriteProfile();

    CGXStylesMap read;
    ASSERT_TRUE(read.ReadProfile());
    CGXStyle* style = nullptr;
    ASSERT_TRUE(read.FindBaseStyle(read.GetBaseStyleIdByName("Mine"), style));
    EXPECT_STREQ(style->GetValue(), "m");
    EXPECT_FALSE(style->GetIncludeUserAttributes());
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
