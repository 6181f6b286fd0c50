/*
 * Checks how CGXStylesMap is copied, by constructor and by assignment, with the copy feature
 * installed and without it. FillSource builds a map whose ids and cached fields are awkward on
 * purpose, and ExpectCopyOf holds either kind of copy against it. The feature has to be installed
 * before the copy is made, because without it both kinds of copy transfer nothing.
 */
#include "grid/engine/GXGridParamCopyOperatorImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/grid/engine/UserLocaleTest.h"

#include <gtest/gtest.h>

using grid_test::CAppDataScope;

// These suites run in the environment's locale (the German run proves they ignore it).
class GXStylesMapCopy : public grid_test::CUserLocaleTest {};

namespace {

// A map whose standard styles were registered in an order other than CreateDefaultBaseStyles
// uses, with one style of its own, a control name and a user attribute with an edit style.
void FillSource(CGXStylesMap& map)
{
    // Ids are handed out in the order of adding: "Mine" gets 0, the row header 1, the column
    // header 2 and the standard style 3. The control numbers 1 to 4 differ, so each style can be
    // recognised after the copy.
    map.AddBaseStyle("Mine", CGXStyle().SetControl(1));
    map.AddBaseStyleFromResource(CGXStylesMap::kRowHeaderStyleResource,
                                 CGXStyle().SetControl(2), TRUE);
    map.AddBaseStyleFromResource(CGXStylesMap::kColHeaderStyleResource,
                                 CGXStyle().SetControl(3), TRUE);
    map.AddBaseStyleFromResource(CGXStylesMap::kStandardStyleResource,
                                 CGXStyle().SetControl(4), TRUE);
    map.RemoveBaseStyle(0);    // the next id stays 4
    map.AddControlName(52513);
    map.AddUserAttributeInfo(51022, &CGXStyle().SetMaxLength(5));
    map.m_sSection = "Other";
    // Deliberately stale: a copy must look the ids up again.
    map.m_wStyleStandard = map.m_wStyleColHeader = map.m_wStyleRowHeader = 0;
}

void ExpectCopyOf(const CGXStylesMap& copy, const CGXStylesMap& source)
{
    // The source holds 0 in these three fields, so 1, 2 and 3 can only come from looking the
    // styles up again in the copy.
    EXPECT_EQ(copy.m_wStyleRowHeader, 1);
    EXPECT_EQ(copy.m_wStyleColHeader, 2);
    EXPECT_EQ(copy.m_wStyleStandard, 3);
    EXPECT_EQ(copy.m_sSection, "Other");
    EXPECT_TRUE(copy.IsSystemStyle(3));
    CGXStyle* mine = nullptr;
    // Id 0 was removed from the source. The gap must survive, since closing it would renumber the
    // styles that others refer to by id.
    EXPECT_FALSE(copy.FindBaseStyle(0, mine));
    CGXStyle* standard = nullptr;
    CGXStyle* original = nullptr;
    ASSERT_TRUE(copy.FindBaseStyle(3, standard));
    ASSERT_TRUE(source.FindBaseStyle(3, original));
    EXPECT_NE(standard, original);    // deep
    EXPECT_EQ(standard->GetControl(), 4);
    EXPECT_EQ(copy.GetBaseStyleIdByName("UA52768"), 3);
    EXPECT_EQ(copy.GetBaseStyleIdByResource(CGXStylesMap::kStandardStyleResource), 3);
    CString* name = nullptr;
    ASSERT_TRUE(copy.GetControlNameMap().Lookup(52513, name));
    EXPECT_EQ(*name, "CONTROL52513");
    CGXUserAttributeInfo* info = nullptr;
    CGXUserAttributeInfo* sourceInfo = nullptr;
    ASSERT_TRUE(copy.GetUserAttributeInfoMap().Lookup(51022, info));
    ASSERT_TRUE(source.GetUserAttributeInfoMap().Lookup(51022, sourceInfo));
    ASSERT_NE(info->m_pStyle, nullptr);
    EXPECT_NE(info->m_pStyle, sourceInfo->m_pStyle);
    EXPECT_EQ(info->m_pStyle->GetMaxLength(), 5);
}

}    // namespace

TEST_F(GXStylesMapCopy, CopyConstructorAndAssignmentCopyDeeply)
{
    CAppDataScope appData;
    GXInstallGridParamCopyOperatorImp();
    CGXStylesMap source;
    FillSource(source);

    {
        SCOPED_TRACE("copy constructor");
        const CGXStylesMap copy(source);
        ExpectCopyOf(copy, source);
    }
    {
        SCOPED_TRACE("assignment over a filled map");
        CGXStylesMap target;
        // The target gets styles of its own first, so that the assignment has something to clear.
        // "Stale" must be gone afterwards.
        target.CreateDefaultBaseStyles();
        target.AddBaseStyle("Stale", CGXStyle());
        target = source;
        ExpectCopyOf(target, source);
        // GetNextBaseStyle moves pos on and sets it to null after the last style, which ends the
        // loop.
        for (POSITION pos = target.GetFirstBaseStylePosition(); pos != nullptr;) {
            CString name;
            WORD id = 0;
            UINT resource = 0;
            const CGXStyle* style = nullptr;
            target.GetNextBaseStyle(pos, name, id, resource, style);
            EXPECT_NE(name, "Stale");
        }
        // The next id came along: a new style gets 4, after the source's last.
        EXPECT_EQ(target.AddBaseStyle("New", CGXStyle()), 4);
    }
}

TEST_F(GXStylesMapCopy, WithoutTheFeatureNothingIsCopied)
{
    CAppDataScope appData;
    CGXStylesMap source;
    FillSource(source);
    // The two kinds of copy differ here: the constructor gives a map without the source's styles
    // and control names, while the assignment below leaves the target as it was, with "Kept" at id
    // 0 and its own section name.
    const CGXStylesMap copy(source);
    EXPECT_EQ(copy.GetControlNameMap().GetCount(), 0);
    CGXStyle* style = nullptr;
    EXPECT_FALSE(copy.FindBaseStyle(3, style));

    CGXStylesMap target;
    target.AddBaseStyle("Kept", CGXStyle());
    target = source;
    EXPECT_TRUE(target.FindBaseStyle(0, style));
    EXPECT_EQ(target.m_sSection, "Styles");
}
