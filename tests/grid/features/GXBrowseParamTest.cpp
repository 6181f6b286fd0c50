/*
 * Checks the browser's parameter object in three ways: the values it starts with, its trip through
 * an archive, and assignment from another object. The archive tests share one filled object and
 * compare stored bytes, so a field that is written but not restored shows up even where no line
 * names it. The damage tests spoil those bytes behind the base class's part and expect the load to
 * report a cause and change nothing. The serialisers must be installed before anything is stored
 * or loaded, which the fixture does for each test.
 */
#include "grid/features/GXBrowseParam.h"

#include "grid/engine/GXData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridDocSerializeImp.h"
#include "grid/engine/GXGridParamCopyOperatorImp.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXRangeList.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStyleSerializeImp.h"
#include "platform/core/DWordArray.h"
#include "platform/core/Exception.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/grid/engine/ArchiveBytes.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using grid_test::Bytes;
using grid_test::LoadBytes;
using grid_test::StoreBytes;

namespace {

using case_print::PrintTo;

class GXBrowseParam : public testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture's members are constructed before SetUp runs, so m_appData is already in
        // place when these installs happen, and it is destroyed only after the test has ended.
        GXInstallGridDocSerializeImp();
        GXInstallStyleSerializeImp();
    }

    // A parameter object with data (a column style in a font of 8.25 points, which the archive
    // holds in tenths), two selected ranges and two covered ones, a sheet name, the settings
    // flag and a serialised object.
    static void Fill(CGXBrowseParam& param)
    {
        param.m_SelRects.AddTail(new CGXRange(1, 1, 2, 2));
        param.m_SelRects.AddTail(new CGXRange(5, 1, 6, 3));
        param.m_CoveredCellsList.AddTail(new CGXRange(8, 1, 8, 2));
        param.m_CoveredCellsList.AddTail(new CGXRange(9, 1, 10, 1));
        param.SetData(new CGXData);
        param.GetData()->SetCellValue(2, 3, "kept");
        auto* column = new CGXStyle;
        column->SetFont(CGXFont().SetSize(8.25));
        param.GetData()->m_apColBaseStyles.SetAtGrow(3, column);
        param.m_sSheetName = "Records";
        param.m_bSettingsApplied = TRUE;
        auto* object = new CDWordArray;
        object->Add(7);
        // All 32 bits set: a value that was narrowed on its way through the archive would not
        // compare equal after reading.
        object->Add(0xFFFFFFFF);
        param.m_pSerializedObject = object;
    }
    static Bytes Store(CGXBrowseParam& param)
    {
        return StoreBytes([&](CArchive& ar) { param.Serialize(ar); });
    }

    grid_test::CAppDataScope m_appData;
};

TEST_F(GXBrowseParam, StartsWithTheBrowserDefaults)
{
    CGXBrowseParam param;
    EXPECT_TRUE(param.m_bSyncCurrentCell);
    EXPECT_FALSE(param.m_bAllowRangeClipboard);
    EXPECT_FALSE(param.m_bAllowDirectChanges);
    EXPECT_EQ(param.m_nMaxColWidth, 255);
    EXPECT_TRUE(param.m_bCanAppend);
    EXPECT_TRUE(param.m_bShowAppendRow);
    EXPECT_EQ(param.m_nLastKnownRecord, -1);
    // The largest signed 32-bit value, so a fresh object sets no practical limit on records.
    EXPECT_EQ(param.m_nRecordLimit, 0x7FFFFFFF);
    EXPECT_EQ(param.m_nEditMode, CGXBrowseParam::noMode);
}

// Write, read into a new object, write again: the same bytes, the settings flag and the
// serialised object come back.
TEST_F(GXBrowseParam, ArchiveReadsBackToTheSameBytes)
{
    CGXBrowseParam written;
    Fill(written);
    const Bytes first = Store(written);
    CGXBrowseParam read;
    // LoadBytes gives -1 when the load raised no archive exception, and otherwise the exception's
    // cause, which the damage cases compare.
    ASSERT_EQ(LoadBytes(first, [&](CArchive& ar) { read.Serialize(ar); }), -1);
    EXPECT_TRUE(read.m_bSettingsApplied);
    EXPECT_EQ(read.m_sSheetName, "Records");
    // The member is read through a checked cast, so an object restored as another class ends the
    // test here instead of being misread below.
    auto* object = dynamic_cast<CDWordArray*>(read.m_pSerializedObject);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->GetSize(), 2);
    EXPECT_EQ((*object)[1], 0xFFFFFFFFu);
    const auto* column = static_cast<const CGXStyle*>(read.GetData()->m_apColBaseStyles.GetAt(3));
    ASSERT_NE(column, nullptr);
    EXPECT_DOUBLE_EQ(column->GetFont().GetSize(), 8.25);
    // The lists keep their order.
    ASSERT_EQ(read.m_SelRects.GetCount(), 2);
    // With two different entries, the head alone proves the order: a reversed list would show (5,
    // 1, 6, 3) here.
    EXPECT_EQ(*read.m_SelRects.GetHead(), CGXRange(1, 1, 2, 2));
    ASSERT_EQ(read.m_CoveredCellsList.GetCount(), 2);
    EXPECT_EQ(*read.m_CoveredCellsList.GetHead(), CGXRange(8, 1, 8, 2));
    EXPECT_EQ(Store(read), first);
}

// Schemas after the browser's own, and archives cut short, are refused and leave the object
// as it was.
struct DamageCase
{
    const char* name;
    int cause;
    std::function<void(Bytes&, std::size_t)> damage;    // the browser part starts at the index
};

class GXBrowseParamDamage : public GXBrowseParam, public testing::WithParamInterface<DamageCase>
{
};

TEST_P(GXBrowseParamDamage, LeavesTheObjectAsItWas)
{
    const DamageCase& c = GetParam();
    CGXBrowseParam source;
    Fill(source);
    Bytes bytes = Store(source);
    CGXBrowseParam plain;
    plain.SetData(new CGXData);
    plain.m_sSheetName = "Records";
    // The qualified call stores the base part alone, and its length is the index where the browser
    // part begins. This holds only while Serialize writes the base part first. If that part took
    // 100 bytes, NewerSchema would change byte 100 and the cut would keep bytes 0 to 101.
    const std::size_t browserPart =
        StoreBytes([&](CArchive& ar) { source.CGXGridParam::Serialize(ar); })
            .size();
    c.damage(bytes, browserPart);

    // The target differs from the source in sheet name, cells, ranges and flag, so even a partly
    // applied load would alter its stored bytes.
    CGXBrowseParam target;
    target.SetData(new CGXData);
    target.GetData()->SetCellValue(1, 1, "before");
    target.m_sSheetName = "Before";
    const Bytes before = Store(target);
    EXPECT_EQ(LoadBytes(bytes, [&](CArchive& ar) { target.Serialize(ar); }), c.cause);
    EXPECT_EQ(Store(target), before);
    EXPECT_FALSE(target.m_bSettingsApplied);
}

// Both cases leave the base part's bytes intact, so the load fails only after that part could be
// read; an object that took it over at once would fail the comparison.
const DamageCase kDamageCases[] = {
    {"NewerSchema", CArchiveException::badSchema,
     [](Bytes& b, std::size_t at) { b[at] = 3; }},
    {"CutInTheBrowserPart", CArchiveException::endOfFile,
     [](Bytes& b, std::size_t at) { b.resize(at + 2); }},
};

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Archives, GXBrowseParamDamage, testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Copying takes the parameter part, the four switches and the record limit, nothing of the
// edit state.
TEST_F(GXBrowseParam, CopyTakesTheSwitchesAndTheRecordLimit)
{
    GXInstallGridParamCopyOperatorImp();
    CGXBrowseParam source;
    source.m_sSheetName = "Copied";
    // Each value set here differs from its default, for example 12 against 255, so a copy that
    // skipped one would be noticed.
    source.m_bAllowRangeClipboard = TRUE;
    source.m_bAllowDirectChanges = TRUE;
    source.m_nMaxColWidth = 12;
    source.m_bCanAppend = FALSE;
    source.m_nRecordLimit = 99;
    source.m_nEditMode = CGXBrowseParam::edit;
    source.m_awRowIndex.Add(5);
    CGXBrowseParam copy;
    // The cast picks the assignment that takes the base class, yet the browser's own members must
    // still arrive through that reference.
    copy = static_cast<const CGXGridParam&>(source);
    EXPECT_EQ(copy.m_sSheetName, "Copied");
    EXPECT_TRUE(copy.m_bAllowRangeClipboard);
    EXPECT_TRUE(copy.m_bAllowDirectChanges);
    EXPECT_EQ(copy.m_nMaxColWidth, 12);
    EXPECT_FALSE(copy.m_bCanAppend);
    EXPECT_EQ(copy.m_nRecordLimit, 99);
    EXPECT_EQ(copy.m_nEditMode, CGXBrowseParam::noMode);
    EXPECT_EQ(copy.m_awRowIndex.GetSize(), 0);
}

} // namespace

