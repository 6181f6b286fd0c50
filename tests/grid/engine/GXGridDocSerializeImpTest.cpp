#include "grid/engine/GXGridDocSerializeImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStyleSerializeImp.h"
#include "grid/engine/GXStylesMap.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/grid/engine/ArchiveBytes.h"

#include "platform/core/ArchiveException.h"
#include "platform/core/MemFile.h"
#include "platform/core/StringTable.h"
#include "tests/grid/engine/UserLocaleTest.h"

#include <gtest/gtest.h>

using grid_test::Bytes;
using grid_test::CAppDataScope;
using grid_test::CUserLocaleScope;
using grid_test::LoadBytes;
using grid_test::StoreBytes;

// These suites run in the environment's locale (the German run proves they ignore it).
class GXStylesMapArchiveInstall : public grid_test::CUserLocaleTest {};
class GXStylesMapArchiveWithoutFeature : public grid_test::CUserLocaleTest {};

namespace {

// Ids no other test names, with texts in the string table.
constexpr UINT kTotalsResource = 61001;    // 0xEE49
constexpr WORD kLimitAttribute = 61002;    // 0xEE4A
constexpr WORD kSpinControl = 52519;       // 0xCD27
const StringResource kStrings[] = {{kTotalsResource, "Totals"}, {kLimitAttribute, "Limit"}};

}    // namespace

class GXStylesMapArchive : public testing::Test
{
protected:
    static void SetUpTestSuite() { AfxRegisterStringResources(kStrings); }
    void SetUp() override { GXInstallGridDocSerializeImp(); }

    CAppDataScope m_appData;
    CUserLocaleScope m_userLocale;
};

namespace {

// Section "S"; control 52512; base style "Totals" from resource 61001 (id 0, system, word
// wrap on) and "Base" by name (id 1, based on "Totals"); user attribute 61002 edited with the
// spin control.
void FillSmallMap(CGXStylesMap& map)
{
    map.m_sSection = "S";
    map.AddControlName(52512);
    map.AddBaseStyleFromResource(kTotalsResource, CGXStyle().SetWrapText(TRUE), TRUE);
    map.AddBaseStyle("Base", CGXStyle().SetBaseStyle(0));
    CGXStyle edit;
    edit.SetControl(kSpinControl);
    map.AddUserAttributeInfo(kLimitAttribute, &edit);
}

const Bytes kSmallMap = {
    0x02, 0x00,                         // WORD schema 2
    0x01, 'S',                          // CString section "S" (BYTE length 1)
    0x01, 0x00,                         // WORD 1 control name
    0x20, 0xCD, 0x00, 0x00,             //   DWORD id 52512 = 0xCD20
    0x0C, 'C', 'O', 'N', 'T', 'R', 'O', 'L', '5', '2', '5', '1', '2',    // "CONTROL52512"
    0x02, 0x00,                         // WORD 2 name-index entries
    0x00, 0x00,                         //   WORD id 0
    0x06, 'T', 'o', 't', 'a', 'l', 's', //   "Totals"
    0x01, 0x00,                         //   WORD id 1
    0x04, 'B', 'a', 's', 'e',           //   "Base"
    0x02, 0x00,                         // WORD 2 base styles
    0x00, 0x00,                         //   WORD id 0
    0x49, 0xEE, 0x00, 0x00,             //   DWORD resource 61001
    0x06, 'T', 'o', 't', 'a', 'l', 's', //   name "Totals"
    0x01,                               //   BYTE system style
    0x06, 0x00,                         //     WORD style schema 6
    0x40, 0x00, 0x00, 0x00,             //     DWORD include mask: bit 6 word wrap
    0x01,                               //     BYTE word wrap on
    0x00, 0x00,                         //     WORD no borders
    0x00, 0x00,                         //     null user-attribute object
    0x01, 0x00,                         //   WORD id 1
    0x00, 0x00, 0x00, 0x00,             //   DWORD resource 0 (none)
    0x04, 'B', 'a', 's', 'e',           //   name "Base"
    0x00,                               //   BYTE not a system style
    0x06, 0x00,                         //     WORD style schema 6
    0x00, 0x40, 0x00, 0x00,             //     DWORD include mask: bit 14 base style
    0x00, 0x00,                         //     WORD no borders
    0x49, 0xEE, 0x00, 0x00,             //     DWORD base style by resource 61001 (no name)
    0x00, 0x00,                         //     null user-attribute object
    0x02, 0x00,                         // WORD next base-style id 2
    0x01, 0x00,                         // WORD 1 user attribute
    0x4A, 0xEE, 0x00, 0x00,             //   DWORD id 61002
    0x06, 0x00,                         //     WORD style schema 6
    0x08, 0x00, 0x00, 0x00,             //     DWORD include mask: bit 3 control
    0x27, 0xCD, 0x00, 0x00,             //     DWORD control 52519
    0x00, 0x00,                         //     WORD no borders
    0x00, 0x00,                         //     null user-attribute object
};

// The bytes of a base style without attributes.
#define EMPTY_STYLE 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00

}    // namespace

TEST_F(GXStylesMapArchive, SmallMapStoresLoadsAndStoresAgainAsTheFixture)
{
    CGXStylesMap map;
    FillSmallMap(map);
    ASSERT_EQ(StoreBytes([&](CArchive& ar) { map.Serialize(ar); }), kSmallMap);

    // Base styles and control names of the target go first; its user attributes are updated.
    CGXStylesMap loaded;
    loaded.AddBaseStyle("Stale", CGXStyle());
    loaded.AddControlName(52513);
    loaded.AddUserAttributeInfo(kLimitAttribute, &CGXStyle().SetValue("old"));
    ASSERT_EQ(LoadBytes(kSmallMap, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);

    EXPECT_EQ(loaded.m_sSection, "S");
    const auto& controls = loaded.GetControlNameMap();
    ASSERT_EQ(controls.GetCount(), 1);
    CString* control = nullptr;
    ASSERT_TRUE(controls.Lookup(52512, control));
    EXPECT_EQ(*control, "CONTROL52512");

    EXPECT_EQ(loaded.GetBaseStyleIdByName("Stale"), 0);
    CGXStyle* stale = nullptr;
    EXPECT_FALSE(loaded.FindBaseStyle(2, stale));
    EXPECT_EQ(loaded.GetBaseStyleIdByResource(kTotalsResource), 0);
    EXPECT_EQ(loaded.GetBaseStyleIdByName("Totals"), 0);
    EXPECT_EQ(loaded.GetBaseStyleIdByName("Base"), 1);
    UINT resource = 1;
    EXPECT_STREQ(loaded.GetBaseStyleName(1, resource), "Base");
    EXPECT_EQ(resource, 0u);
    EXPECT_TRUE(loaded.IsSystemStyle(0));
    EXPECT_FALSE(loaded.IsSystemStyle(1));
    CGXStyle* totals = nullptr;
    ASSERT_TRUE(loaded.FindBaseStyle(0, totals));
    EXPECT_EQ(totals->GetIncludeMask(), 1u << CGXStyle::ibWrapText);
    EXPECT_TRUE(totals->GetWrapText());
    CGXStyle* base = nullptr;
    ASSERT_TRUE(loaded.FindBaseStyle(1, base));
    EXPECT_EQ(base->GetIncludeMask(), 1u << CGXStyle::ibBaseStyle);
    EXPECT_EQ(base->GetBaseStyle(), 0);

    const auto& attributes = loaded.GetUserAttributeInfoMap();
    ASSERT_EQ(attributes.GetCount(), 1);
    CGXUserAttributeInfo* info = nullptr;
    ASSERT_TRUE(attributes.Lookup(kLimitAttribute, info));
    EXPECT_EQ(info->m_sName, "Limit");
    ASSERT_NE(info->m_pStyle, nullptr);
    EXPECT_EQ(info->m_pStyle->GetIncludeMask(), 1u << CGXStyle::ibControl);
    EXPECT_EQ(info->m_pStyle->GetControl(), kSpinControl);

    // None of the three standard styles is in the archive.
    EXPECT_EQ(loaded.m_wStyleStandard, 0);
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { loaded.Serialize(ar); }), kSmallMap);
    EXPECT_EQ(loaded.AddBaseStyle("Next", CGXStyle()), 2);    // next id restored
}

// Hand-made archives: names and ids that loading derives rather than reads.
TEST_F(GXStylesMapArchive, LoadingDerivesNamesAndStandardIds)
{
    const Bytes standardStyles = {
        0x01, 0x00,                   // WORD schema 1: no user-attribute block
        0x00,                         // empty section
        0x00, 0x00,                   // no control names
        0x01, 0x00,                   // WORD 1 name-index entry, skipped:
        0x07, 0x00, 0x01, 'Z',        //   id 7 "Z"
        0x03, 0x00,                   // WORD 3 base styles
        0x05, 0x00,                   //   id 5
        0x20, 0xCE, 0x00, 0x00,       //   resource 52768 (standard), not in the string table
        0x01, 'x', 0x01, EMPTY_STYLE, //   stored name "x", system
        0x06, 0x00,                   //   id 6
        0x22, 0xCE, 0x00, 0x00,       //   resource 52770 (column header)
        0x01, 'y', 0x01, EMPTY_STYLE,
        0x07, 0x00,                   //   id 7
        0x21, 0xCE, 0x00, 0x00,       //   resource 52769 (row header)
        0x00, 0x01, EMPTY_STYLE,      //   empty stored name
        0x08, 0x00,                   // WORD next id 8
    };
    CGXStylesMap map;
    map.AddUserAttributeInfo(kLimitAttribute);
    ASSERT_EQ(LoadBytes(standardStyles, [&](CArchive& ar) { map.Serialize(ar); }), -1);
    EXPECT_EQ(map.m_sSection, "");
    EXPECT_EQ(map.m_wStyleStandard, 5);
    EXPECT_EQ(map.m_wStyleColHeader, 6);
    EXPECT_EQ(map.m_wStyleRowHeader, 7);
    const struct
    {
        const char* name;
        WORD id;
    } names[] = {{"STYLE52768", 5}, {"STYLE52770", 6}, {"STYLE52769", 7}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(map.GetBaseStyleIdByName(n.name), n.id);
    }
    EXPECT_EQ(map.GetBaseStyleIdByName("x"), 0);
    EXPECT_EQ(map.GetBaseStyleIdByName("Z"), 0);
    // Schema 1 holds no user attributes: the registered one stays.
    EXPECT_EQ(map.GetUserAttributeInfoMap().GetCount(), 1);

    const Bytes attributes = {
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // schema 2, empty section, no controls,
        0x00, 0x00,                                  // no names, no base styles
        0x00, 0x00,                                  // next id 0
        0x02, 0x00,                                  // WORD 2 user attributes
        0x34, 0x12, 0x00, 0x00, EMPTY_STYLE,         //   id 0x1234 = 4660, no string
        0x4A, 0xEE, 0x00, 0x00, EMPTY_STYLE,         //   id 61002 "Limit"
    };
    CGXStylesMap withAttributes;
    ASSERT_EQ(LoadBytes(attributes, [&](CArchive& ar) { withAttributes.Serialize(ar); }), -1);
    const struct
    {
        WORD id;
        const char* name;
    } expected[] = {{4660, "UA4660"}, {kLimitAttribute, "Limit"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        CGXUserAttributeInfo* info = nullptr;
        ASSERT_TRUE(withAttributes.GetUserAttributeInfoMap().Lookup(e.id, info));
        EXPECT_EQ(info->m_sName, e.name);
        EXPECT_EQ(info->m_pStyle, nullptr);    // an empty edit style is none
    }
}

// A registration without an edit style writes an empty one and comes back without one.
TEST_F(GXStylesMapArchive, UserAttributeWithoutEditStyleRoundTrips)
{
    CGXStylesMap map;
    map.m_sSection = "";
    map.AddUserAttributeInfo(kLimitAttribute);
    const Bytes expected = {
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // schema 2 .. no base styles
        0x00, 0x00,                                              // next id 0
        0x01, 0x00, 0x4A, 0xEE, 0x00, 0x00, EMPTY_STYLE,         // 61002, empty edit style
    };
    ASSERT_EQ(StoreBytes([&](CArchive& ar) { map.Serialize(ar); }), expected);
    CGXStylesMap loaded;
    ASSERT_EQ(LoadBytes(expected, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    CGXUserAttributeInfo* info = nullptr;
    ASSERT_TRUE(loaded.GetUserAttributeInfoMap().Lookup(kLimitAttribute, info));
    EXPECT_EQ(info->m_pStyle, nullptr);
}

// Base styles name their base by name or resource, resolved while loading: a style that names
// one with a higher id is written after it, and the default styles with fonts, borders and
// interiors survive load -> store -> load -> store byte for byte. (The first load renames the
// standard styles: without string-table texts they are registered as "UA<id>" but loaded as
// "STYLE<id>".)
TEST_F(GXStylesMapArchive, BaseStyleNamingALaterOneResolvesAndDefaultsAreStable)
{
    SetGridLookAndFeel(1, 2, 1);
    CGXStylesMap map;
    map.CreateDefaultBaseStyles();
    map.AddBaseStyle("Early", CGXStyle().SetBaseStyle(4).SetValue("x"));    // id 3 -> 4
    map.AddBaseStyle("Late", CGXStyle().SetBaseStyle(5));                   // id 4 -> 5
    map.AddBaseStyle("Last", CGXStyle().SetTextColor(RGB(1, 2, 3)));        // id 5
    SetGridLookAndFeel(0, 0, 0);

    const Bytes first = StoreBytes([&](CArchive& ar) { map.Serialize(ar); });
    CGXStylesMap loaded;
    ASSERT_EQ(LoadBytes(first, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    EXPECT_EQ(loaded.GetBaseStyleIdByName("STYLE52769"), 2);
    const Bytes second = StoreBytes([&](CArchive& ar) { loaded.Serialize(ar); });
    CGXStylesMap again;
    ASSERT_EQ(LoadBytes(second, [&](CArchive& ar) { again.Serialize(ar); }), -1);
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { again.Serialize(ar); }), second);

    const struct
    {
        WORD id;
        WORD base;
    } chain[] = {{3, 4}, {4, 5}};
    for (const auto& c : chain) {
        SCOPED_TRACE(c.id);
        CGXStyle* style = nullptr;
        ASSERT_TRUE(loaded.FindBaseStyle(c.id, style));
        EXPECT_EQ(style->GetBaseStyle(), c.base);
    }
    EXPECT_EQ(loaded.m_wStyleStandard, 0);
    EXPECT_EQ(loaded.m_wStyleColHeader, 1);
    EXPECT_EQ(loaded.m_wStyleRowHeader, 2);
}

TEST_F(GXStylesMapArchive, DamagedArchivesAreRefused)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        int cause;
    };
    const Case cases[] = {
        {"schema 3", {0x03, 0x00}, CArchiveException::badSchema},
        {"control id past 16 bits",
         {0x02, 0x00, 0x00,                   // schema 2, empty section
          0x01, 0x00,                         // 1 control name
          0x00, 0x00, 0x01, 0x00, 0x01, 'C'}, //   id 0x10000 "C"
         CArchiveException::badIndex},
        {"base style id 256",
         {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // schema, section, no controls/names
          0x01, 0x00,                                  // 1 base style
          0x00, 0x01,                                  //   id 256
          0x00, 0x00, 0x00, 0x00, 0x01, 'A', 0x00, EMPTY_STYLE},
         CArchiveException::badIndex},
        {"one base style id twice",
         {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // schema, section, no controls/names
          0x02, 0x00,                                  // 2 base styles
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 'A', 0x00, EMPTY_STYLE,    // id 0 "A"
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 'B', 0x00, EMPTY_STYLE},   // id 0 "B"
         CArchiveException::badIndex},
        // A base is found by name, so two styles of one name would leave it to load order.
        {"one base style name twice",
         {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // schema, section, no controls/names
          0x02, 0x00,                                  // 2 base styles
          0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, EMPTY_STYLE,         // id 5 ""
          0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, EMPTY_STYLE},        // id 6 ""
         CArchiveException::badIndex},
        {"a resource style's name taken by name",
         {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // schema, section, no controls/names
          0x02, 0x00,                                  // 2 base styles
          0x00, 0x00,                                  //   id 0
          0x20, 0xCE, 0x00, 0x00,                      //   resource 52768: "STYLE52768"
          0x00, 0x00, EMPTY_STYLE,                     //   no stored name, not system
          0x01, 0x00, 0x00, 0x00, 0x00, 0x00,          //   id 1, no resource
          0x0A, 'S', 'T', 'Y', 'L', 'E', '5', '2', '7', '6', '8', 0x00, EMPTY_STYLE},
         CArchiveException::badIndex},
        {"user attribute id past 16 bits",
         {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // .. no base styles
          0x00, 0x00,                                              // next id 0
          0x01, 0x00,                                              // 1 user attribute
          0x00, 0x00, 0x01, 0x00, EMPTY_STYLE},                    //   id 0x10000
         CArchiveException::badIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStylesMap map;
        EXPECT_EQ(LoadBytes(c.bytes, [&](CArchive& ar) { map.Serialize(ar); }), c.cause);
    }
}

// The control-name count is a WORD: 65,536 names (every WORD id) cannot be written.
TEST_F(GXStylesMapArchive, MoreThanAWordOfControlNamesIsRefused)
{
    CGXStylesMap map;
    for (DWORD id = 0; id <= 0xFFFF; ++id)
        map.AddControlName(static_cast<WORD>(id));
    CMemFile file;
    const int cause = grid_test::StoreCause(file, [&](CArchive& ar) { map.Serialize(ar); });
    EXPECT_EQ(cause, CArchiveException::genericException);
}

// Base styles of a former writer may share one font object: each reads that font.
TEST_F(GXStylesMapArchive, BaseStylesShareAFontByBackReference)
{
    const Bytes bytes = {
        0x02, 0x00,                         // WORD schema 2
        0x00,                               // CString section ""
        0x00, 0x00,                         // WORD no control names
        0x00, 0x00,                         // WORD no name-index entries
        0x02, 0x00,                         // WORD 2 base styles
        0x00, 0x00,                         //   WORD id 0
        0x00, 0x00, 0x00, 0x00,             //   DWORD resource 0 (none)
        0x01, 'A',                          //   name "A"
        0x00,                               //   BYTE not a system style
        0x06, 0x00,                         //     WORD style schema 6
        0x00, 0x02, 0x00, 0x00,             //     DWORD include mask: bit 9 font
        0xFF, 0xFF,                         //     the font: a new class follows
        0x00, 0x00,                         //     its schema 0
        0x07, 0x00,                         //     name length 7
        'C', 'G', 'X', 'F', 'o', 'n', 't',  //     class index 1, the font object 2
        0x02, 0x00,                         //     WORD font schema 2
        0x40, 0x00, 0x00, 0x00,             //     DWORD flags: weight present
        0xBC, 0x02,                         //     WORD weight 700
        0x00, 0x00,                         //     WORD no borders
        0x00, 0x00,                         //     null user-attribute object
        0x01, 0x00,                         //   WORD id 1
        0x00, 0x00, 0x00, 0x00,             //   DWORD resource 0 (none)
        0x01, 'B',                          //   name "B"
        0x00,                               //   BYTE not a system style
        0x06, 0x00,                         //     WORD style schema 6
        0x00, 0x02, 0x00, 0x00,             //     DWORD include mask: bit 9 font
        0x02, 0x00,                         //     the font: "A"'s font object (index 2)
        0x00, 0x00,                         //     WORD no borders
        0x00, 0x00,                         //     null user-attribute object
        0x02, 0x00,                         // WORD next base-style id 2
        0x00, 0x00,                         // WORD no user attributes
    };
    CGXStylesMap map;
    ASSERT_EQ(LoadBytes(bytes, [&](CArchive& ar) { map.Serialize(ar); }), -1);
    for (WORD id : {WORD{0}, WORD{1}}) {
        SCOPED_TRACE(id);
        CGXStyle* style = nullptr;
        ASSERT_TRUE(map.FindBaseStyle(id, style));
        ASSERT_TRUE(style->GetIncludeFont());
        EXPECT_EQ(style->GetFont().GetWeight(), 700);
    }
}

// Every cut of the fixture ends the file early; what was read stays a whole map that can be
// stored again.
TEST_F(GXStylesMapArchive, TruncatedArchiveRaisesEndOfFile)
{
    for (std::size_t length = 0; length < kSmallMap.size(); ++length) {
        SCOPED_TRACE(length);
        CGXStylesMap map;
        const Bytes cut(kSmallMap.begin(), kSmallMap.begin() + static_cast<long>(length));
        EXPECT_EQ(LoadBytes(cut, [&](CArchive& ar) { map.Serialize(ar); }),
                  CArchiveException::endOfFile);
        EXPECT_FALSE(StoreBytes([&](CArchive& ar) { map.Serialize(ar); }).empty());
    }
}

TEST_F(GXStylesMapArchiveInstall, InstallsTheStyleArchiveFeatureEveryTime)
{
    CAppDataScope appData;
    CGXAppData* data = GXGetAppData();
    GXInstallGridDocSerializeImp();
    CGXAbstractGridDocSerializeImp* imp = data->m_pDocSerializeImp;
    ASSERT_NE(imp, nullptr);
    EXPECT_NE(data->m_pStyleSerializeImp, nullptr);

    data->m_pStyleSerializeImp = nullptr;    // still freed through the delete list
    GXInstallGridDocSerializeImp();
    EXPECT_EQ(data->m_pDocSerializeImp, imp);
    EXPECT_NE(data->m_pStyleSerializeImp, nullptr);
}

TEST_F(GXStylesMapArchiveWithoutFeature, WritesNothing)
{
    CAppDataScope appData;
    GXInstallStyleSerializeImp();
    CGXStylesMap map;
    map.AddBaseStyle("A", CGXStyle());
    EXPECT_TRUE(StoreBytes([&](CArchive& ar) { map.Serialize(ar); }).empty());
}
