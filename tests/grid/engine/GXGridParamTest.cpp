/*
 * Checks what CGXGridParam does in memory: its defaults, the switches that set several words at
 * once, the ownership of attached objects, copying, and the lookup caches. Ownership is observed
 * through two counting subclasses whose static counters rise on deletion, so a test can tell
 * whether the parameter object or the test itself has to free an object. Copying depends on an
 * installed feature, and one test runs without it to show that the target then stays as it is.
 */
#include "grid/engine/GXGridParam.h"

#include "grid/engine/GXData.h"
#include "grid/engine/GXGridParamCopyOperatorImp.h"
#include "grid/engine/GXPrintDevice.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/core/MapStringToString.h"
#include "tests/grid/engine/AppDataScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using grid_test::CAppDataScope;

namespace grid_test {

// A data object that counts its lives so a test sees who deletes what. (The copy of a formula
// sheet, which copies recognise by class name, is tested with the real class by the formula
// library's tests.)
class CCountedData : public CGXData
{
    DECLARE_DYNCREATE(CCountedData)
public:
    CCountedData() { ++s_made; }
    ~CCountedData() override { ++s_deleted; }
    // Static, so the counts outlive the objects they count and can be read after the parameter
    // object is gone. They also outlive a test, which is why SetUp sets them back to 0.
    static inline int s_made = 0;
    static inline int s_deleted = 0;
};
IMPLEMENT_DYNCREATE(CCountedData, CGXData)

// A print device that counts its deletions.
class CCountedPrintDevice : public CGXPrintDevice
{
public:
    ~CCountedPrintDevice() override { ++s_deleted; }
    static inline int s_deleted = 0;
};

} // namespace grid_test

using grid_test::CCountedPrintDevice;
using grid_test::CCountedData;

namespace {

class GXGridParamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CCountedData::s_made = CCountedData::s_deleted = 0;
        CCountedPrintDevice::s_deleted = 0;
    }

    CAppDataScope m_appData;
};

} // namespace

TEST_F(GXGridParamTest, FreshObjectHasTheDocumentedDefaults)
{
    CGXGridParam param;
    LONG value = 0;
    // Row 0 and column 0 have entries of their own in the size maps, 1400 and 6000, apart from the
    // defaults of 1200 and 10000 for the others. The ASSERT makes sure that value was really
    // filled in by Lookup.
    ASSERT_TRUE(param.m_RowHeights.Lookup(0, value));
    EXPECT_EQ(value, 1400);
    ASSERT_TRUE(param.m_ColWidths.Lookup(0, value));
    EXPECT_EQ(value, 6000);
    EXPECT_EQ(param.m_nDefaultRowHeight, 1200);
    EXPECT_EQ(param.m_nDefaultColWidth, 10000);
    EXPECT_EQ(param.m_wAllowSelection, 255);
    EXPECT_EQ(param.m_wAllowTrackRowHeight, 178);
    EXPECT_EQ(param.m_wAllowTrackColWidth, 178);
    EXPECT_TRUE(param.IsUndoEnabled());
    EXPECT_EQ(param.m_nMaxUndoOp, 512);
    EXPECT_TRUE(param.m_bPasteStyles);
    EXPECT_EQ(param.GetData(), nullptr);
    EXPECT_EQ(param.m_pCoveredCellPool, nullptr);    // no pool feature installed
    EXPECT_EQ(param.m_wDisplayOptions, 0);    // static cells show the formatted value
}

TEST_F(GXGridParamTest, UserActionsAndFillModeSwitchTheirWords)
{
    CGXGridParam param;
    param.SetSelectionFlags(3);
    param.SetUserActionsAllowed(FALSE);
    // Switching the user actions off leaves the selection flags at 3, but switching them on again
    // sets 255, so flags chosen by a caller do not survive the round trip.
    EXPECT_EQ(param.m_wAllowSelection, 3);
    EXPECT_FALSE(param.GetAllowDragRows());
    EXPECT_FALSE(param.TestRowResizeFlags(0xFFFF));
    EXPECT_FALSE(param.TestColResizeFlags(0xFFFF));
    param.SetUserActionsAllowed(TRUE);
    EXPECT_EQ(param.m_wAllowSelection, 255);
    EXPECT_TRUE(param.GetAllowDragCols());
    // 178 is 128 + 32 + 16 + 2, so the bit with value 2 is set and the bit with value 1 is not.
    EXPECT_TRUE(param.TestColResizeFlags(2));
    EXPECT_FALSE(param.TestColResizeFlags(1));    // 178 has bit 0 clear

    param.SetSpreadsheetFillMode(1);
    param.SetSpreadsheetFillMode(0);
    // Going back to mode 0 resets the mode itself but does not clear the two flags checked next,
    // which stay TRUE.
    EXPECT_EQ(param.m_nSpreadsheetFillMode, 0);
    EXPECT_TRUE(param.m_bSelectionFollowsCurrentCell);
    EXPECT_TRUE(param.m_bSpreadsheetLikeFrame);
}

TEST_F(GXGridParamTest, ReattachingTheHeldObjectKeepsItAndTakesTheNewFlag)
{
    struct Case
    {
        BOOL first, second;
        // The flag of the last call decides. TRUE then FALSE leaves the objects to the test, FALSE
        // then TRUE hands them over, and TRUE twice must still delete only once.
        int deletedByParam;
    };
    for (const Case& c : {Case{TRUE, FALSE, 0}, Case{FALSE, TRUE, 1}, Case{TRUE, TRUE, 1}}) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        CCountedData::s_deleted = 0;
        CCountedPrintDevice::s_deleted = 0;
        auto* data = new CCountedData;
        auto* device = new CCountedPrintDevice;
        {
            // The inner block ends the life of param, so its destructor has run before the
            // deletions are counted.
            CGXGridParam param;
            param.SetData(data, c.first);
            param.SetPrintDevice(device, c.first);
            // The same pointer comes in again while param may own it. Deleting the held object
            // before storing the new one would leave param with a dangling pointer, so the count
            // must still be 0 here.
            param.SetData(data, c.second);
            param.SetPrintDevice(device, c.second);
            EXPECT_EQ(CCountedData::s_deleted, 0);
            EXPECT_EQ(CCountedPrintDevice::s_deleted, 0);
            // Still usable through the holder.
            EXPECT_TRUE(param.GetData()->SetCellValue(2, 2, "kept"));
            EXPECT_STREQ(param.GetData()->GetCellValue(2, 2), "kept");
        }
        EXPECT_EQ(CCountedData::s_deleted, c.deletedByParam);
        EXPECT_EQ(CCountedPrintDevice::s_deleted, c.deletedByParam);
        // Only when param ended without ownership are the objects still alive. Deleting them in
        // the other cases would free them twice.
        if (c.deletedByParam == 0) {
            delete data;
            delete device;
        }
    }
}

TEST_F(GXGridParamTest, AttachingAnotherObjectDeletesOnlyAnOwnedOne)
{
    auto* unowned = new CCountedData;
    CGXGridParam param;
    // The first object is owned, so attaching unowned deletes it and the count becomes 1.
    // Replacing unowned leaves the count at 1, because param never owned it, and the test deletes
    // it itself once param no longer refers to it.
    param.SetData(new CCountedData, TRUE);
    param.SetData(unowned, FALSE);
    EXPECT_EQ(CCountedData::s_deleted, 1);
    param.SetData(new CGXData, TRUE);
    EXPECT_EQ(CCountedData::s_deleted, 1);
    delete unowned;
}

TEST_F(GXGridParamTest, CopyWithoutTheFeatureLeavesTheTarget)
{
    CGXGridParam source;
    source.m_nFrozenRows = 4;
    CGXGridParam target;
    target = source;
    EXPECT_EQ(target.m_nFrozenRows, 0u);
}

TEST_F(GXGridParamTest, CopyIsDeepAndKeepsUndoHistory)
{
    GXInstallGridParamCopyOperatorImp();
    CGXGridParam source;
    auto* map = new CGXStylesMap;
    map->AddBaseStyle("Mine", CGXStyle().SetValue("m"));
    source.SetStylesMap(map, TRUE);
    source.SetData(new CGXData, TRUE);
    source.GetData()->SetCellValue(1, 1, "v");
    source.SetProperties(new CGXProperties, TRUE);
    // The left margin is the second argument, hence the 2 expected from the copy.
    source.GetProperties()->SetMargins(1, 2, 3, 4);
    source.SetPrintDevice(new CGXPrintDevice, TRUE);
    source.m_nFrozenRows = 2;
    source.m_sSheetName = "Sheet";
    source.m_RowHeights.SetAt(3, 900);
    source.m_abRowHidden.SetSize(3);
    source.m_abRowHidden[2] = 1;
    source.m_SelRects.AddTail(new CGXRange(1, 1, 2, 2));
    source.m_SelRects.AddTail(new CGXRange());                // invalid
    source.m_SelRects.AddTail(new CGXRange(3, 3, 4, 4));

    CGXGridParam target;
    // Put in before the assignment, while the source's undo list is left empty. The count of 1 at
    // the end shows that the target's history is neither cleared nor replaced.
    target.GetUndoList().AddTail(new CGXData);    // stands in for an undo command
    target = source;

    ASSERT_NE(target.GetStylesMap(), nullptr);
    EXPECT_NE(target.GetStylesMap(), source.GetStylesMap());
    CGXStyle* mine = nullptr;
    EXPECT_TRUE(target.GetStylesMap()->FindBaseStyle(
        target.GetStylesMap()->GetBaseStyleIdByName("Mine"), mine));
    ASSERT_NE(target.GetData(), nullptr);
    EXPECT_NE(target.GetData(), source.GetData());
    // typeid on the dereferenced pointer gives the type of the object itself, so a copy made as
    // some other class derived from CGXData would fail here.
    EXPECT_EQ(typeid(*target.GetData()), typeid(CGXData));
    // The source is changed only after the copy. The target must still read "v", which it would
    // not if the two shared their cells.
    source.GetData()->SetCellValue(1, 1, "changed");
    EXPECT_STREQ(target.GetData()->GetCellValue(1, 1), "v");
    ASSERT_NE(target.GetProperties(), nullptr);
    EXPECT_NE(target.GetProperties(), source.GetProperties());
    EXPECT_EQ(target.GetProperties()->m_nLeftMargin, 2);
    ASSERT_NE(target.GetPrintDevice(), nullptr);
    EXPECT_NE(target.GetPrintDevice(), source.GetPrintDevice());

    EXPECT_EQ(target.m_nFrozenRows, 2u);
    EXPECT_STREQ(target.m_sSheetName, "Sheet");
    LONG height = 0;
    EXPECT_TRUE(target.m_RowHeights.Lookup(3, height));
    EXPECT_EQ(height, 900);
    ASSERT_EQ(target.m_abRowHidden.GetSize(), 3);
    EXPECT_EQ(target.m_abRowHidden[2], 1);
    // Only the valid ranges, in reverse order.
    ASSERT_EQ(target.m_SelRects.GetCount(), 2);
    EXPECT_EQ(target.m_SelRects.GetHead()->top, 3u);
    EXPECT_EQ(target.m_SelRects.GetTail()->top, 1u);
    EXPECT_EQ(target.GetUndoList().GetCount(), 1);
}

// The lookup caches: made on first use per number and kind (the value map with 257 buckets),
// none below number 1; dropping one number or all counts the version on.
TEST_F(GXGridParamTest, LookupCachesAreMadeAndDroppedByNumber)
{
    CGXGridParam param;
    EXPECT_EQ(param.GetLookupCache(0, CGXGridParam::lookupValue), nullptr);
    EXPECT_EQ(param.GetLookupCache(-1, CGXGridParam::lookupDisplay), nullptr);
    // With FALSE as the third argument the cache is only asked for and not made. The call has to
    // come before the next one, which creates the cache for number 3.
    EXPECT_EQ(param.GetLookupCache(3, CGXGridParam::lookupValue, FALSE), nullptr);
    CMapStringToString* value = param.GetLookupCache(3, CGXGridParam::lookupValue);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetHashTableSize(), 257u);
    CMapStringToString* display = param.GetLookupCache(3, CGXGridParam::lookupDisplay);
    ASSERT_NE(display, nullptr);
    EXPECT_NE(display, value);
    // Asking again gives the same map, so entries put into it are still there for the next caller.
    EXPECT_EQ(param.GetLookupCache(3, CGXGridParam::lookupValue), value);
    CMapStringToString* other = param.GetLookupCache(1, CGXGridParam::lookupValue);
    ASSERT_NE(other, nullptr);

    // The version is compared with this reading, so the test does not depend on the number it
    // starts from.
    const int version = param.GetLookupCacheVersion();
    // Drops both kinds for number 3 and leaves number 1 alone. The pointers value and display
    // belong to dropped caches from here on and are not used again.
    param.DropLookupCaches(3);
    EXPECT_EQ(param.GetLookupCacheVersion(), version + 1);
    EXPECT_EQ(param.GetLookupCache(3, CGXGridParam::lookupValue, FALSE), nullptr);
    EXPECT_EQ(param.GetLookupCache(3, CGXGridParam::lookupDisplay, FALSE), nullptr);
    EXPECT_EQ(param.GetLookupCache(1, CGXGridParam::lookupValue, FALSE), other);
    // Here -1 means all numbers, whereas GetLookupCache answers -1 with null. The version goes up
    // by one for the whole call, not once per cache.
    param.DropLookupCaches(-1);
    EXPECT_EQ(param.GetLookupCacheVersion(), version + 2);
    EXPECT_EQ(param.GetLookupCache(1, CGXGridParam::lookupValue, FALSE), nullptr);
}
