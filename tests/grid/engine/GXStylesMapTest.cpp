/*
 * Checks CGXStylesMap, which keeps base styles under WORD ids and finds them again by id, name or
 * resource number. The tests drive a map that lives on the stack through its public calls and read
 * the result back with FindBaseStyle and the name and id lookups. One test follows object lifetime
 * through a static count of living attribute copies, which the map's clones raise and lower. The
 * tests on default styles and on factory registration open a CAppDataScope first, because the look
 * and feel and the control factory are set outside the map.
 */
#include "grid/engine/GXStylesMap.h"

#include "grid/engine/GXAbstractControlFactory.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXStyle.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/grid/engine/UserLocaleTest.h"

#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <string>

using grid_test::CAppDataScope;

// These suites run in the environment's locale (the German run proves they ignore it).
class GXStylesMap : public grid_test::CUserLocaleTest {};

TEST_F(GXStylesMap, RegisteringUnderAKnownNameReplacesAndKeepsTheId)
{
    CGXStylesMap map;
    const WORD first = map.AddBaseStyle("A", CGXStyle().SetControl(1));
    const WORD second = map.AddBaseStyle("B", CGXStyle().SetControl(2));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(map.AddBaseStyle("A", CGXStyle().SetControl(3)), first);
    CGXStyle* style = nullptr;
    ASSERT_TRUE(map.FindBaseStyle(first, style));
    EXPECT_EQ(style->GetControl(), 3);
    // Starts at 99 so that the 0 below must have been written by GetBaseStyleName, which reports
    // resource 0 for a style added by name.
    UINT resource = 99;
    EXPECT_STREQ(map.GetBaseStyleName(first, resource), "A");
    EXPECT_EQ(resource, 0u);
}

namespace {

// A user attribute that counts its living copies: a style that carries one shows by the count
// whether the styles map still holds it.
class CCountedAttribute : public CGXAbstractUserAttribute
{
public:
    CCountedAttribute() { ++s_live; }
    // A copy constructor written by hand default-constructs the base class, so the id has to be
    // copied here; without it a clone would lose its id.
    CCountedAttribute(const CCountedAttribute& other)
    {
        m_nId = other.m_nId;
        ++s_live;
    }
    ~CCountedAttribute() override { --s_live; }
    CGXAbstractUserAttribute* Clone() const override { return new CCountedAttribute(*this); }

    static int s_live;
};
int CCountedAttribute::s_live = 0;

}    // namespace

// The map keeps clones; a clone it lets go of is deleted at once, never left behind.
TEST_F(GXStylesMap, ReplacedAndRemovedStylesAreDeleted)
{
    CGXStyle counted;
    // The temporary dies at the end of this statement, so the count of 1 below is the copy held
    // inside the style.
    counted.SetUserAttribute(1, CCountedAttribute());
    ASSERT_EQ(CCountedAttribute::s_live, 1);
    {
        CGXStylesMap map;
        // Count 2 is the copy in counted plus the one in the map's clone; the replacing style
        // carries no attribute, so the count falls back to 1.
        const WORD byName = map.AddBaseStyle("A", counted);
        EXPECT_EQ(CCountedAttribute::s_live, 2);
        EXPECT_EQ(map.AddBaseStyle("A", CGXStyle()), byName);    // replaces: old clone deleted
        EXPECT_EQ(CCountedAttribute::s_live, 1);
        CGXStyle* held = nullptr;
        ASSERT_TRUE(map.FindBaseStyle(byName, held));
        EXPECT_FALSE(held->HasUserAttribute(1));

        const WORD byResource = map.AddBaseStyleFromResource(60002, counted);
        EXPECT_EQ(CCountedAttribute::s_live, 2);
        EXPECT_EQ(map.AddBaseStyleFromResource(60002, CGXStyle()), byResource);
        EXPECT_EQ(CCountedAttribute::s_live, 1);

        const WORD removed = map.AddBaseStyle("B", counted);
        EXPECT_TRUE(map.RemoveBaseStyle(removed));
        EXPECT_EQ(CCountedAttribute::s_live, 1);

        map.AddBaseStyle("C", counted);    // the map's destructor deletes this one
        EXPECT_EQ(CCountedAttribute::s_live, 2);
    }
    EXPECT_EQ(CCountedAttribute::s_live, 1);
}

// The id 0 is both the first id handed out and the answer for an unknown name, so
// GetBaseStyleIdByName alone cannot tell the two apart. FindBaseStyle can, since its return value
// says whether the id is in use.
TEST_F(GXStylesMap, UnknownLookupsAndTheAmbiguousZero)
{
    CGXStylesMap map;
    map.AddBaseStyle("A", CGXStyle());
    EXPECT_EQ(map.GetBaseStyleIdByName("nope"), 0);    // same as A's id
    EXPECT_EQ(map.GetBaseStyleIdByName("A"), 0);
    CGXStyle* style = nullptr;
    EXPECT_TRUE(map.FindBaseStyle(0, style));
    EXPECT_FALSE(map.FindBaseStyle(1, style));
    UINT resource = 99;
    EXPECT_EQ(map.GetBaseStyleName(5, resource), nullptr);
    EXPECT_EQ(resource, 0u);
}

// A takes id 0 and the resource style id 1; after 1 is removed the next style gets 2, so an id
// kept elsewhere does not come to mean another style. RemoveAllBaseStyles starts the numbering at
// 0 again, so ids held from before it no longer count.
TEST_F(GXStylesMap, RemovalKeepsIdsUntilAllAreRemoved)
{
    CGXStylesMap map;
    map.AddBaseStyle("A", CGXStyle());
    const WORD b = map.AddBaseStyleFromResource(60000, CGXStyle());
    EXPECT_TRUE(map.RemoveBaseStyle(b));
    EXPECT_FALSE(map.RemoveBaseStyle(b));
    EXPECT_EQ(map.GetBaseStyleIdByResource(60000), 0);
    EXPECT_EQ(map.AddBaseStyle("C", CGXStyle()), 2);    // ids are not handed out again
    map.RemoveAllBaseStyles();
    EXPECT_EQ(map.AddBaseStyle("D", CGXStyle()), 0);
}

TEST_F(GXStylesMap, IdsPast255AreRefused)
{
    CGXStylesMap map;
    // Ids 0 to 255 are used up by 256 distinct names, and the decimal name of a style equals its
    // id.
    for (int i = 0; i <= 255; ++i)
        map.AddBaseStyle(std::to_string(i).c_str(), CGXStyle());
    // The exception arrives as a pointer that the catcher must release with Delete. The inner
    // handler does that and throws an int in its place, so EXPECT_THROW matches something that
    // needs no clean-up.
    EXPECT_THROW(
        {
            try {
                map.AddBaseStyle("one too many", CGXStyle());
            } catch (CResourceException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
    EXPECT_THROW(
        {
            try {
                map.AddBaseStyleFromResource(60001, CGXStyle());
            } catch (CResourceException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
    EXPECT_EQ(map.GetBaseStyleIdByName("one too many"), 0);
    // A known name still replaces its style.
    EXPECT_EQ(map.AddBaseStyle("255", CGXStyle()), 255);
}

TEST_F(GXStylesMap, DefaultBaseStyles)
{
    CAppDataScope appData;
    // Has to come before CreateDefaultBaseStyles, which takes the look and feel into account while
    // it builds the styles.
    SetGridLookAndFeel(1, 2, 1);
    CGXStylesMap map;
    map.CreateDefaultBaseStyles();
    // Named by the fall-back, since the library's strings are not in the table.
    EXPECT_EQ(map.GetBaseStyleIdByName("UA52768"), map.m_wStyleStandard);
    // Ids follow the order of creation, not that of the resource numbers: 52768 gets 0, 52770 gets
    // 1 and 52769 gets 2.
    EXPECT_EQ(map.GetBaseStyleIdByName("UA52770"), map.m_wStyleColHeader);
    EXPECT_EQ(map.GetBaseStyleIdByName("UA52769"), map.m_wStyleRowHeader);
    EXPECT_EQ(map.m_wStyleStandard, 0);
    EXPECT_EQ(map.m_wStyleColHeader, 1);
    EXPECT_EQ(map.m_wStyleRowHeader, 2);
    EXPECT_TRUE(map.IsSystemStyle(1));

    CGXStyle* standard = nullptr;
    ASSERT_TRUE(map.FindBaseStyle(map.m_wStyleStandard, standard));
    EXPECT_DOUBLE_EQ(standard->GetFont().GetSize(), 8.0);
    EXPECT_STREQ(standard->GetFont().GetFaceName(), "Arial");
    EXPECT_EQ(standard->GetControl(), kGXControlEdit);

    CGXStyle* column = nullptr;
    ASSERT_TRUE(map.FindBaseStyle(map.m_wStyleColHeader, column));
    EXPECT_EQ(column->GetControl(), kGXControlHeader);
    EXPECT_EQ(column->GetHorizontalAlignment(), 1u);
    EXPECT_EQ(column->GetVerticalAlignment(), 4u);
    EXPECT_EQ(column->GetFont().GetWeight(), 700);
    EXPECT_FALSE(column->GetFont().GetIncludeSize());
    EXPECT_EQ(column->GetBorders(CGXStyle::sideTop).GetStyle(), static_cast<UINT>(PS_NULL));
    EXPECT_EQ(column->GetInterior().Fore().rgb, 15u);

    CGXStyle* row = nullptr;
    ASSERT_TRUE(map.FindBaseStyle(map.m_wStyleRowHeader, row));
    EXPECT_FALSE(row->GetIncludeFont());
    EXPECT_TRUE(row->HasBorder(CGXStyle::sideRight));

    SetGridLookAndFeel(1, 2, 0);    // no header borders
    CGXStylesMap plain;
    plain.CreateDefaultBaseStyles();
    ASSERT_TRUE(plain.FindBaseStyle(plain.m_wStyleRowHeader, row));
    EXPECT_FALSE(row->GetIncludeBorders());
    SetGridLookAndFeel(0, 0, 0);
}

// With no string for the id, the name is a fixed prefix followed by the number, so 52513 becomes
// CONTROL52513 and 51011 becomes USERATTR51011.
TEST_F(GXStylesMap, ControlAndUserAttributeNamesFallBack)
{
    CGXStylesMap map;
    map.AddControlName(52513);
    map.AddControlName(52513);    // once only
    ASSERT_EQ(map.GetControlNameMap().GetCount(), 1);
    CString* name = nullptr;
    ASSERT_TRUE(map.GetControlNameMap().Lookup(52513, name));
    EXPECT_EQ(*name, "CONTROL52513");

    CGXStyle edit;
    edit.SetControl(kGXControlEdit);
    map.AddUserAttributeInfo(51011, &edit);
    // The style is optional; leaving it out stores a null m_pStyle, so code that reads the info
    // has to check for it.
    map.AddUserAttributeInfo(51012);
    CGXUserAttributeInfo* info = nullptr;
    ASSERT_TRUE(map.GetUserAttributeInfoMap().Lookup(51011, info));
    EXPECT_EQ(info->m_sName, "USERATTR51011");
    ASSERT_NE(info->m_pStyle, nullptr);
    EXPECT_NE(info->m_pStyle, &edit);    // a copy
    EXPECT_EQ(info->m_pStyle->GetControl(), kGXControlEdit);
    ASSERT_TRUE(map.GetUserAttributeInfoMap().Lookup(51012, info));
    EXPECT_EQ(info->m_pStyle, nullptr);
}

// The registrations the styles map hands to the installed control factory.
class CRecordingFactory : public CGXAbstractControlFactory
{
public:
    CGXControl* CreateControl(UINT, CGXGridCore*) override { return nullptr; }
    // The map passes itself in and the factory calls back into it; the ids 7 and 8 serve only to
    // show that the call arrived.
    void RegisterAllControls(CGXStylesMap* pStylesMap) override { pStylesMap->AddControlName(7); }
    void RegisterAllUserAttributes(CGXStylesMap* pStylesMap) override
    {
        pStylesMap->AddUserAttributeInfo(8);
    }
    void InstallGridFeatures(CGXGridCore*) override {}
    void InstallAppFeatures() override {}
    void RegisterWndClasses(HINSTANCE) override {}
    void UnregisterWndClasses(HINSTANCE) override {}
};

TEST_F(GXStylesMap, FactoryRegistrationsReachTheInstalledFactoryOnly)
{
    CAppDataScope appData;
    CGXStylesMap map;
    map.RegisterFactoryControls();    // no factory: nothing
    map.RegisterFactoryUserAttributes();
    EXPECT_EQ(map.GetControlNameMap().GetCount(), 0);
    EXPECT_EQ(map.GetUserAttributeInfoMap().GetCount(), 0);

    // The same map registered nothing a moment ago, so the factory is looked up in the application
    // data at the time of the call and not when the map is built.
    GXGetAppData()->m_pControlFactory = new CRecordingFactory;    // freed by the scope
    map.RegisterFactoryControls();
    map.RegisterFactoryUserAttributes();
    CString* name = nullptr;
    EXPECT_TRUE(map.GetControlNameMap().Lookup(7, name));
    CGXUserAttributeInfo* info = nullptr;
    EXPECT_TRUE(map.GetUserAttributeInfoMap().Lookup(8, info));
}
