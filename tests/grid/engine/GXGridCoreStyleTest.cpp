#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractLongOperationImp.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXStylesMap.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/VirtualClock.h"

#include "platform/core/Exception.h"
#include "platform/core/ObArray.h"
#include "platform/ui/framework/Document.h"

#include <gtest/gtest.h>

#include <string>

using grid_test::CGridLibraryScope;

namespace {

class GXGridCoreStyle : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_grid.Initialize()); }

    void StoreValue(ROWCOL row, ROWCOL col, const char* value)
    {
        CGXStyle style;
        style.SetValue(value);
        ASSERT_TRUE(m_grid.SetStyleRange(row == 0 || col == 0
                                             ? (row == 0 && col == 0
                                                    ? CGXRange().SetWholeTable()
                                                    : row == 0 ? CGXRange().SetWholeCols(col, col)
                                                               : CGXRange().SetWholeRows(row, row))
                                             : CGXRange(row, col),
                                         &style, CGXStyle::mergeOverride));
    }

    CGridLibraryScope m_library;
    CGridTestHost m_grid;
};

} // namespace

TEST_F(GXGridCoreStyle, ComposedValueTakesTheNearestLevel)
{
    // Levels from nearest to farthest; each case leaves out the nearer ones.
    const char* const levels[] = {"cell", "row", "col", "table", "base", "standard"};
    CGXStylesMap* map = m_grid.GetParamStylesMap();
    const WORD base = map->AddBaseStyle("Mine", CGXStyle().SetValue("base"));
    ASSERT_TRUE(m_grid.ChangeStandardStyle(CGXStyle().SetValue("standard")));
    // The table style names the base style, so "base" sits between the table and standard.
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange().SetWholeTable(), &CGXStyle().SetBaseStyle(base),
                                     CGXStyle::mergeOverride));
    for (int first = 0; first < 6; ++first) {
        SCOPED_TRACE(levels[first]);
        m_grid.GetParamData()->DeleteContents();
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange().SetWholeTable(),
                                         &CGXStyle().SetBaseStyle(base), CGXStyle::mergeOverride));
        if (first <= 3) {
            const ROWCOL at[4][2] = {{2, 2}, {2, 0}, {0, 2}, {0, 0}};
            for (int level = first; level < 4; ++level)
                StoreValue(at[level][0], at[level][1], levels[level]);
        }
        if (first == 5) {
            ASSERT_TRUE(m_grid.ChangeBaseStyle(base, CGXStyle().SetValue(""),
                                               CGXStyle::mergeRemove));
        }
        m_grid.FreeGdiCache();
        EXPECT_STREQ(m_grid.GetComposedStyle(2, 2).GetValue(), levels[first]);
    }
}

TEST_F(GXGridCoreStyle, HeadersShowLettersAndNumbers)
{
    m_grid.GetParamData()->SetColCount(800);
    m_grid.GetParamData()->SetRowCount(10);
    struct Case
    {
        ROWCOL row, col;
        const char* text;
    };
    for (const Case& c : {Case{0, 1, "A"}, Case{0, 26, "Z"}, Case{0, 27, "AA"},
                          Case{0, 28, "AB"}, Case{0, 702, "ZZ"}, Case{0, 703, "AAA"},
                          Case{5, 0, "5"}, Case{0, 0, ""}}) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(m_grid.GetCellValue(c.row, c.col), c.text);
    }
    EXPECT_EQ(m_grid.GetComposedStyle(5, 0).GetValueType(), CGXStyle::valueNumber);
    // A header cell's own value wins; its column's style does not reach the header row.
    StoreValue(0, 4, "Column");
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(0, 3), "Own"));
    EXPECT_STREQ(m_grid.GetCellValue(0, 4), "D");
    EXPECT_STREQ(m_grid.GetCellValue(0, 3), "Own");
    m_grid.GetParam()->m_bNumberedColHeaders = FALSE;
    EXPECT_STREQ(m_grid.GetCellValue(0, 5), "");
}

TEST_F(GXGridCoreStyle, StoredValueIgnoresRowStyles)
{
    StoreValue(3, 0, "from row");
    EXPECT_STREQ(m_grid.GetStoredCellValue(3, 2), "");
    EXPECT_STREQ(m_grid.GetCellValue(3, 2), "from row");
}

TEST_F(GXGridCoreStyle, ANullEntryInTheArrayRemovesTheCellsStyle)
{
    StoreValue(1, 1, "a");
    StoreValue(1, 2, "b");
    CGXStyle replacement;
    replacement.SetValue("c");
    CObArray styles;
    styles.Add(nullptr);
    styles.Add(&replacement);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1, 1, 2), nullptr, CGXStyle::mergeCopy, 0,
                                     &styles));
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "");
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 2), "c");
}

TEST_F(GXGridCoreStyle, ChangingTheStandardStyleMarksTheDocumentAndReachesCells)
{
    CDocument document;
    m_grid.m_pGridDoc = &document;
    m_grid.EnableHints(TRUE);
    StoreValue(1, 1, "x");
    document.SetModifiedFlag(FALSE);
    m_grid.GetComposedStyle(1, 1);    // cached before the change
    CGXFont font;
    font.SetFaceName("Arial").SetBold(TRUE);
    ASSERT_TRUE(m_grid.ChangeStandardStyle(CGXStyle().SetFont(font)));
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(m_grid.GetComposedStyle(1, 1).GetFont().GetBold());
    m_grid.m_pGridDoc = nullptr;
}

TEST_F(GXGridCoreStyle, ReadOnlyGridRefusesChanges)
{
    StoreValue(1, 1, "x");
    ASSERT_TRUE(m_grid.SetReadOnly(TRUE));
    EXPECT_FALSE(m_grid.ChangeStandardStyle(CGXStyle().SetValue("changed")));
    EXPECT_FALSE(m_grid.SetValueRange(CGXRange(1, 1), "changed"));
    EXPECT_STREQ(m_grid.GetCellValue(1, 1), "x");
    EXPECT_TRUE(m_grid.GetComposedStyle(1, 1).GetReadOnly());
    EXPECT_STREQ(m_grid.GetCellValue(2, 2), "");
}

TEST_F(GXGridCoreStyle, UnknownBaseStyleThrows)
{
    bool thrown = false;
    try {
        m_grid.ChangeBaseStyle(999, CGXStyle().SetValue("x"));
    } catch (CNotSupportedException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(GXGridCorePercent, IsComputedIn64Bits)
{
    EXPECT_EQ(CGXGridCore::PercentDone(42949673, 50000000), 85);
    EXPECT_EQ(CGXGridCore::PercentDone(5, 10), 50);
    EXPECT_EQ(CGXGridCore::PercentDone(0, 0), 100);
}

namespace {

// A long-operation feature that cancels at its n-th message check.
class CCancellingLongOperation : public CGXAbstractLongOperationImp
{
public:
    explicit CCancellingLongOperation(int cancelAt) : m_cancelAt(cancelAt) {}
    void Enter(CGXLongOperation*) override { ++CGXLongOperation::s_state.nLevel; }
    void Leave(CGXLongOperation*) override { --CGXLongOperation::s_state.nLevel; }
    void FreeLevelText() override {}
    void SetStatusText(CGXLongOperation*, LPCTSTR, BOOL) override {}
    BOOL DoMessages(CGXLongOperation*, BOOL& bCanceled) override
    {
        bCanceled = ++m_checks == m_cancelAt;
        return TRUE;
    }
    BOOL ShowProgress(CGXLongOperation*) override { return TRUE; }
    void PumpMessages() override {}

    int m_cancelAt;
    int m_checks = 0;
};

// A grid whose every cell store takes a second of virtual time.
class CSlowGrid : public CGridTestHost
{
public:
    explicit CSlowGrid(CVirtualClock& clock) : m_clock(clock) {}
    BOOL StoreCellStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                        int nType) override
    {
        m_clock.Advance(1000);
        return CGridTestHost::StoreCellStyle(nRow, nCol, pStyle, mode, nType);
    }
    CVirtualClock& m_clock;
};

} // namespace

TEST(GXGridCoreStyleCancel, CancelKeepsTheRowsStoredSoFar)
{
    CGridLibraryScope library;
    CVirtualClock clock(0);
    CClockScope clockScope(&clock);
    auto* feature = new CCancellingLongOperation(4);
    GXGetAppData()->m_pLongOperationImp = feature;
    GXGetAppData()->AddToDeleteList(feature);
    CSlowGrid grid(clock);
    ASSERT_TRUE(grid.Initialize());
    CGXStyle value;
    value.SetValue("v");
    EXPECT_FALSE(grid.SetStyleRange(CGXRange(1, 1, 10, 1), &value, CGXStyle::mergeOverride));
    for (ROWCOL row = 1; row <= 10; ++row)
        EXPECT_STREQ(grid.GetStoredCellValue(row, 1), row <= 4 ? "v" : "") << row;
    CGXLongOperation::s_state = CGXLongOperation::SharedState();
}
