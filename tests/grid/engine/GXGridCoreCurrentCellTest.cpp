#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/grid/engine/MeasuredGrid.h"

#include "platform/ui/framework/ToolTipCtrl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using grid_test::CGridLibraryScope;
using grid_test::CMeasuredGrid;

namespace {

std::vector<std::string> g_control;    // what the recording control was asked

// A control that holds a modified edit and says when it stores or lets go of it.
class CEditingControl : public CGXControl
{
public:
    using CGXControl::CGXControl;
    BOOL GetModify() override { return m_modified; }
    BOOL Store() override
    {
        g_control.push_back("Store " + std::to_string(m_nRow) + ',' + std::to_string(m_nCol));
        return TRUE;
    }
    void Reset() override
    {
        g_control.push_back("Reset");
        CGXControl::Reset();
    }
    BOOL m_modified = TRUE;
};

class CNotifiedGrid : public CMeasuredGrid
{
public:
    void OnCurrentCellChanged(ROWCOL nRow, ROWCOL nCol) override
    {
        m_changes.emplace_back(nRow, nCol);
    }
    std::vector<std::pair<ROWCOL, ROWCOL>> m_changes;
};

class GXGridCoreCurrentCell : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(8));
        ASSERT_TRUE(m_grid.SetColCount(5));
        m_control = new CEditingControl(&m_grid);
        m_grid.RegisterControl(m_grid.GetStandardStyle()->GetControl(), m_control, TRUE);
        g_control.clear();
    }
    std::string Current()
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        if (!m_grid.GetCurrentCell(row, col))
            return "none";
        return std::to_string(row) + ',' + std::to_string(col);
    }

    CGridLibraryScope m_library;
    CNotifiedGrid m_grid;
    CEditingControl* m_control = nullptr;
};

struct FollowCase
{
    const char* name;
    std::function<BOOL(CGXGridCore&)> change;
    const char* current;
};

} // namespace

// The current cell (4, 3) moves with its row and column and goes with them.
TEST_F(GXGridCoreCurrentCell, FollowsItsRowAndColumn)
{
    const FollowCase cases[] = {
        {"InsertAbove", [](CGXGridCore& g) { return g.InsertRows(2, 2); }, "6,3"},
        {"InsertAtItsRow", [](CGXGridCore& g) { return g.InsertRows(4, 1); }, "5,3"},
        {"InsertBelow", [](CGXGridCore& g) { return g.InsertRows(5, 3); }, "4,3"},
        {"InsertColLeft", [](CGXGridCore& g) { return g.InsertCols(1, 1); }, "4,4"},
        {"InsertColRight", [](CGXGridCore& g) { return g.InsertCols(4, 1); }, "4,3"},
        {"RemoveAbove", [](CGXGridCore& g) { return g.RemoveRows(1, 2); }, "2,3"},
        {"RemoveItsRow", [](CGXGridCore& g) { return g.RemoveRows(3, 4); }, "none"},
        {"RemoveBelow", [](CGXGridCore& g) { return g.RemoveRows(5, 8); }, "4,3"},
        {"RemoveColLeft", [](CGXGridCore& g) { return g.RemoveCols(1, 2); }, "4,1"},
        {"RemoveItsCol", [](CGXGridCore& g) { return g.RemoveCols(3, 3); }, "none"},
        {"ShrinkBelowIt", [](CGXGridCore& g) { return g.SetRowCount(3); }, "none"},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetRowCount(8));
        ASSERT_TRUE(m_grid.SetColCount(5));
        m_grid.StoreCurrentCell(TRUE, 4, 3);
        ASSERT_TRUE(c.change(m_grid));
        EXPECT_EQ(Current(), c.current);
        if (std::string(c.current) != "none") {
            // The shared data remembers where the cell went.
            EXPECT_EQ(std::to_string(m_grid.GetParam()->m_nCurrentRow) + ',' +
                          std::to_string(m_grid.GetParam()->m_nCurrentCol),
                      c.current);
        }
    }
}

// A row hidden under an edit stores the edit first; a count that drops the row lets it go.
TEST_F(GXGridCoreCurrentCell, HiddenRowStoresTheEditAndLostRowDropsIt)
{
    m_grid.StoreCurrentCell(TRUE, 4, 3);
    m_control->Init(4, 3);
    ASSERT_TRUE(m_grid.SetRowHeight(3, 5, 0));
    EXPECT_EQ(g_control, (std::vector<std::string>{"Store 4,3", "Reset"}));

    g_control.clear();
    ASSERT_TRUE(m_grid.SetColWidth(1, 2, 0));    // not its column: nothing happens
    EXPECT_TRUE(g_control.empty());

    m_control->Init(4, 3);
    ASSERT_TRUE(m_grid.StoreRowCount(2));
    m_grid.UpdateRowCount(8, 0, FALSE);
    EXPECT_EQ(g_control, (std::vector<std::string>{"Reset"}));
    EXPECT_EQ(Current(), "none");
}

// A second view on the same data takes up the cell the parameter object remembers, when that
// cell still exists, and tells its listeners once.
TEST(GXGridCoreInitialUpdate, TakesUpTheRememberedCurrentCell)
{
    CGridLibraryScope library;
    CMeasuredGrid first;
    ASSERT_TRUE(first.Initialize());
    ASSERT_TRUE(first.SetRowCount(6));
    ASSERT_TRUE(first.SetColCount(3));
    first.StoreCurrentCell(TRUE, 5, 2);

    struct Case
    {
        const char* name;
        ROWCOL row, col;
        std::vector<std::pair<ROWCOL, ROWCOL>> changes;
    };
    const Case cases[] = {
        {"Inside", 5, 2, {{5, 2}}},
        {"RowBeyond", 7, 2, {}},
        {"ColBeyond", 1, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first.GetParam()->m_nCurrentRow = c.row;
        first.GetParam()->m_nCurrentCol = c.col;
        CNotifiedGrid second;
        second.SetParam(first.GetParam(), FALSE);
        ASSERT_TRUE(second.Initialize());
        ROWCOL row = 0;
        ROWCOL col = 0;
        EXPECT_EQ(second.GetCurrentCell(row, col), !c.changes.empty());
        EXPECT_EQ(second.m_changes, c.changes);
    }

    // A new grid has no rows yet: the default (1, 1) is not taken up.
    CNotifiedGrid fresh;
    ASSERT_TRUE(fresh.Initialize());
    ROWCOL row = 0;
    ROWCOL col = 0;
    EXPECT_FALSE(fresh.GetCurrentCell(row, col));
}

// A tool-tip object given to the grid (which owns it) gets its window at the initial update.
TEST(GXGridCoreInitialUpdate, CreatesTheToolTipWindowWhenThereIsOne)
{
    CGridLibraryScope library;
    CMeasuredGrid grid;
    auto* tip = new CToolTipCtrl;
    grid.m_pTooltipProxy = tip;
    ASSERT_TRUE(grid.Initialize());
    EXPECT_NE(tip->GetSafeHwnd(), nullptr);
    ASSERT_TRUE(grid.SetRowCount(3));    // resetting it on a change is harmless
}

namespace {

class CActiveControl : public CEditingControl
{
public:
    using CEditingControl::CEditingControl;
    void SetActive(BOOL bActive) override { m_active = bActive; }
    BOOL IsActive() override { return m_active; }
    BOOL m_active = FALSE;
};

} // namespace

// Making the grid read-only drops an edit in progress: the control is bound again to the stored
// value; an idle current cell is left alone.
TEST_F(GXGridCoreCurrentCell, ReadOnlyResetsAnActiveEdit)
{
    auto* control = new CActiveControl(&m_grid);
    m_grid.RegisterControl(m_grid.GetStandardStyle()->GetControl(), control, TRUE);
    m_grid.StoreCurrentCell(TRUE, 2, 2);
    control->Init(2, 2);
    g_control.clear();
    ASSERT_TRUE(m_grid.SetReadOnly(TRUE));
    EXPECT_TRUE(g_control.empty());

    ASSERT_TRUE(m_grid.SetReadOnly(FALSE));
    control->SetActive(TRUE);
    ASSERT_TRUE(m_grid.SetReadOnly(TRUE));
    EXPECT_EQ(g_control, (std::vector<std::string>{"Reset"}));
    EXPECT_FALSE(control->IsActive());
    EXPECT_TRUE(control->IsInitAt(2, 2));
}
