#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractGridFloatCellsImp.h"
#include "grid/engine/GXAbstractGridMarkEditHeaderImp.h"
#include "grid/engine/GXAbstractGridUpdateHintImp.h"
#include "grid/engine/GXAbstractGridUserSelectRangeImp.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/grid/engine/MeasuredGrid.h"
#include "tests/support/GridTestEditControl.h"
#include "tests/support/PaintSpy.h"
#include "tests/support/ScriptedUiServices.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/ToolTipCtrl.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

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
    // A paint in between asks about the cell; that leaves it for the update to let go.
    EXPECT_FALSE(m_grid.IsCurrentCell(4, 3));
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

namespace {

constexpr ROWCOL kAny = static_cast<ROWCOL>(-1);

std::string CellText(ROWCOL row, ROWCOL col)
{
    return std::to_string(row) + ',' + std::to_string(col);
}

// The measured grid (header row 18 pixels, rows 15; header column 42, columns 70). Cells
// (6..7, 2..3) form one covered block. It records the flags of every SetCurrentCell and the
// cells whose edit ended.
class CCycleGrid : public CMeasuredGrid
{
public:
    CGXRange* GetCoveredRange(ROWCOL nRow, ROWCOL nCol, CGXRange& range) override
    {
        if (nRow < 6 || nRow > 7 || nCol < 2 || nCol > 3)
            return nullptr;
        range.SetCellRange(6, 2, 7, 3);
        return &range;
    }
    BOOL SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags) override
    {
        m_setFlags.push_back(flags);
        return CMeasuredGrid::SetCurrentCell(nRow, nCol, flags);
    }
    void OnEndEditing(ROWCOL nRow, ROWCOL nCol) override
    {
        m_ended.push_back(CellText(nRow, nCol));
    }
    std::vector<UINT> m_setFlags;
    std::vector<std::string> m_ended;
};

// An edit control that reformats its text when it stores it, as real controls may: a refused
// leave must put the typed text back.
class CReformattingEdit : public CGridTestEditControl
{
public:
    using CGridTestEditControl::CGridTestEditControl;
    BOOL Store() override
    {
        const BOOL stored = CGridTestEditControl::Store();
        m_sText = "?";
        return stored;
    }
};

// A 400 x 200 window over 10 rows and 6 columns, an edit control for every cell, and scripted
// message boxes.
class GXGridCoreEditing : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.CreateHidden());
        m_grid.MoveWindow(0, 0, 400, 200, FALSE);
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(10));
        ASSERT_TRUE(m_grid.SetColCount(6));
        m_edit = new CReformattingEdit(&m_grid);
        m_grid.RegisterControl(52512, m_edit, TRUE);
    }
    void TearDown() override
    {
        for (HWND child : m_children)
            ::DestroyWindow(child);
    }
    // A clean current cell: the control idle and every answer yes.
    void Enter(ROWCOL row, ROWCOL col)
    {
        m_edit->m_bActive = FALSE;
        m_edit->m_bModified = FALSE;
        m_edit->m_bValid = TRUE;
        m_edit->m_bStoreResult = TRUE;
        m_edit->m_bOnValidate = TRUE;
        m_edit->m_bCancelEditing = TRUE;
        ASSERT_TRUE(m_grid.SetCurrentCell(row, col, kGXCCKeepFocus));
        m_edit->Clear();
        m_grid.m_setFlags.clear();
    }
    // The cell is current and its control holds a typed, not yet stored text.
    void StartEdit(ROWCOL row, ROWCOL col, const char* typed)
    {
        Enter(row, col);
        m_edit->m_bActive = TRUE;
        m_edit->m_bModified = TRUE;
        m_edit->m_sText = typed;
    }
    std::string Current()
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        return m_grid.GetCurrentCell(row, col) ? CellText(row, col) : "none";
    }
    // A child window of the grid with the focus, as an editing control's window has it.
    HWND FocusedChild()
    {
        HWND child = ::CreateWindowEx(0, PaintSpyClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 20,
                                      10, m_grid.GetSafeHwnd(), nullptr, nullptr, nullptr);
        m_children.push_back(child);
        ::SetFocus(child);
        return child;
    }
    size_t Boxes() const { return m_ui.Shown().size(); }

    CGridLibraryScope m_library;
    CScriptedUiServices m_ui;
    CCycleGrid m_grid;
    CGridTestEditControl* m_edit = nullptr;
    std::vector<HWND> m_children;
};

} // namespace

// A value the old cell refuses keeps the user there, still editing what he typed; a reason
// is shown once.
TEST_F(GXGridCoreEditing, RefusedValueKeepsTheOldCellAndTheTypedText)
{
    struct Case
    {
        const char* name;
        BOOL valid, stored, onValidate;
        size_t boxes;
        int stores;
    };
    const Case cases[] = {
        {"ValidateRefuses", FALSE, TRUE, TRUE, 1, 0},
        {"StoreFails", TRUE, FALSE, TRUE, 0, 1},
        {"OnValidateRefuses", TRUE, TRUE, FALSE, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartEdit(2, 2, "12");
        m_edit->m_bValid = c.valid;
        m_edit->m_bStoreResult = c.stored;
        m_edit->m_bOnValidate = c.onValidate;
        const size_t before = Boxes();
        EXPECT_FALSE(m_grid.SetCurrentCell(3, 3, kGXCCKeepFocus));
        EXPECT_EQ(Current(), "2,2");
        ASSERT_EQ(Boxes() - before, c.boxes);
        if (c.boxes > 0) {
            EXPECT_EQ(m_ui.ShownTexts().back(), "Invalid value");
        }
        EXPECT_TRUE(m_edit->m_bActive);
        EXPECT_TRUE(m_edit->m_bModified);
        EXPECT_EQ(m_edit->m_sText, "12");
        EXPECT_EQ(m_edit->Count("Store"), c.stores);
        EXPECT_EQ(m_edit->Count("Init"), 0);    // still bound: not read back from the cell
        EXPECT_EQ(m_edit->Count("Reset"), 0);
        EXPECT_TRUE(m_grid.GetWarningText().IsEmpty());
    }
}

// A good leave stores the edit, lets the control go and binds it to the new cell.
TEST_F(GXGridCoreEditing, GoodLeaveStoresAndRebinds)
{
    StartEdit(2, 2, "12");
    EXPECT_TRUE(m_grid.SetCurrentCell(3, 4, kGXCCKeepFocus));
    EXPECT_EQ(Current(), "3,4");
    EXPECT_EQ(m_edit->m_stored, (std::vector<std::string>{"2,2=12"}));
    EXPECT_EQ(m_grid.GetCellValue(2, 2), "12");
    EXPECT_EQ(m_edit->Count("OnLeftCell 3,4"), 1);
    EXPECT_EQ(m_edit->Count("Reset"), 1);
    EXPECT_EQ(m_edit->Count("Init 3,4"), 1);
    EXPECT_FALSE(m_edit->m_bActive);
}

// Where a new current cell ends up: a covered cell's block gives its top-left cell; a cell
// beyond the counts leaves none after the old cell was left; a disabled one is refused and
// the old cell entered again.
TEST_F(GXGridCoreEditing, TargetIsRedirectedOrRefused)
{
    CGXStyle disabled;
    disabled.SetEnabled(FALSE);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(3, 3), &disabled, CGXStyle::mergeOverride));
    struct Case
    {
        const char* name;
        ROWCOL row, col;
        BOOL result;
        const char* current;
        int reentered;
    };
    const Case cases[] = {
        {"CoveredCell", 7, 3, TRUE, "6,2", 0},
        {"CoveredTopLeft", 6, 2, TRUE, "6,2", 0},
        {"BeyondRowCount", 11, 1, FALSE, "none", 0},
        {"BeyondColCount", 1, 7, FALSE, "none", 0},
        {"Disabled", 3, 3, FALSE, "2,2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(2, 2);
        EXPECT_EQ(m_grid.SetCurrentCell(c.row, c.col, kGXCCKeepFocus), c.result);
        EXPECT_EQ(Current(), c.current);
        EXPECT_EQ(m_edit->Count("Init 2,2"), c.reentered);
    }
}

// Keys typed ahead into the editing window are meant for the old cell: a move drops them, and
// only them; a control that was not editing keeps its keys.
TEST_F(GXGridCoreEditing, MoveDropsKeysTypedAheadIntoTheEditingWindow)
{
    m_grid.ShowWindow(SW_SHOWNA);
    for (const BOOL active : {TRUE, FALSE}) {
        SCOPED_TRACE(active ? "Editing" : "Idle");
        StartEdit(2, 2, "1");
        m_edit->m_bActive = active;
        HWND child = FocusedChild();
        ASSERT_EQ(::GetFocus(), child);
        ::PostMessage(child, WM_KEYDOWN, 'A', 0);
        ::PostMessage(child, WM_CHAR, 'a', 0);
        ::PostMessage(child, WM_KEYUP, 'A', 0);
        ::PostMessage(child, WM_USER, 0, 0);
        EXPECT_TRUE(m_grid.SetCurrentCell(3, 3, kGXCCKeepFocus));
        MSG msg;
        EXPECT_EQ(::PeekMessage(&msg, child, WM_KEYDOWN, 0x109, PM_REMOVE), !active);
        EXPECT_TRUE(::PeekMessage(&msg, child, WM_USER, WM_USER, PM_REMOVE));
    }
}

// The warning box: shown once, its text gone afterwards, keys typed meanwhile dropped and the
// focus back where it was.
TEST_F(GXGridCoreEditing, WarningIsShownOnceWithTheFocusKept)
{
    m_grid.ShowWindow(SW_SHOWNA);
    Enter(2, 2);
    HWND child = FocusedChild();
    ::PostMessage(child, WM_CHAR, 'x', 0);
    m_grid.m_bWarningShown = FALSE;
    m_grid.m_bActiveFrame = FALSE;
    m_grid.SetWarningText("Too large");
    m_grid.DisplayWarningText();
    ASSERT_EQ(m_ui.ShownTexts(), (std::vector<CString>{"Too large"}));
    EXPECT_TRUE(m_grid.GetWarningText().IsEmpty());
    EXPECT_TRUE(m_grid.m_bWarningShown);
    EXPECT_FALSE(m_grid.m_bNoDeactivate);
    EXPECT_EQ(::GetFocus(), child);
    EXPECT_TRUE(m_grid.m_bActiveFrame);    // the focus stayed inside the grid
    MSG msg;
    EXPECT_FALSE(::PeekMessage(&msg, child, WM_KEYDOWN, 0x109, PM_REMOVE));
    m_grid.DisplayWarningText();
    EXPECT_EQ(Boxes(), 1u);
}

namespace {

class CRecordingMarks : public CGXAbstractGridMarkEditHeaderImp
{
public:
    void MarkEditHeader(CGXGridCore*, ROWCOL nRow, ROWCOL nCol, int nWhich, UINT) override
    {
        m_calls.push_back(CellText(nRow, nCol) + ':' + std::to_string(nWhich));
    }
    BOOL IsHeaderMarked(CGXGridCore*, CGXControl*, ROWCOL, ROWCOL) override { return FALSE; }
    std::vector<std::string> m_calls;
};

} // namespace

// The headers of the old and the new cell are repainted as far as the move changes them:
// only the column's when the row stays (1), only the row's when the column stays (2), else
// both (0); nothing when the cell stays.
TEST_F(GXGridCoreEditing, MoveMarksTheHeadersItChanges)
{
    CRecordingMarks marks;
    m_grid.m_pMarkEditHeaderImp = &marks;
    struct Case
    {
        const char* name;
        ROWCOL fromRow, fromCol;    // kAny: no current cell
        ROWCOL row, col;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"RowKept", 3, 2, 3, 4, {"3,2:1", "3,4:1"}},
        {"ColumnKept", 3, 2, 5, 2, {"3,2:2", "5,2:2"}},
        {"BothChanged", 3, 2, 5, 4, {"3,2:0", "5,4:0"}},
        {"NoOldCell", kAny, kAny, 5, 4, {"5,4:0"}},
        {"SameCell", 3, 2, 3, 2, {}},
        {"OldInHeaderRow", 0, 2, 3, 2, {"0,2:0", "3,2:0"}},
        {"NewInHeaderRow", 3, 2, 0, 2, {"3,2:0", "0,2:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fromRow == kAny)
            m_grid.StoreCurrentCell(FALSE);
        else
            Enter(c.fromRow, c.fromCol);
        marks.m_calls.clear();
        EXPECT_TRUE(m_grid.SetCurrentCell(c.row, c.col, kGXCCKeepFocus));
        EXPECT_EQ(marks.m_calls, c.calls);
    }
    m_grid.m_pMarkEditHeaderImp = nullptr;
}

namespace {

// Records the current-cell hints; the other views' answer to a save is set by the test.
class CCurrentCellHints : public CGXAbstractGridUpdateHintImp
{
public:
    void OnGridUpdate(CGXGridCore*, CObject*) override {}
    void HintRedraw(CGXGridCore*, UINT) override {}
    void HintRedrawCellRange(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) override {}
    void HintUpdateRowCount(CGXGridCore*, ROWCOL, UINT) override {}
    void HintUpdateColCount(CGXGridCore*, ROWCOL, UINT) override {}
    void HintUpdateRowHeights(CGXGridCore*, ROWCOL, ROWCOL, int*, UINT) override {}
    void HintUpdateColWidths(CGXGridCore*, ROWCOL, ROWCOL, int*, UINT) override {}
    void HintUpdateInsertCols(CGXGridCore*, ROWCOL, ROWCOL, UINT) override {}
    void HintUpdateInsertRows(CGXGridCore*, ROWCOL, ROWCOL, UINT) override {}
    void HintUpdateRemoveCols(CGXGridCore*, ROWCOL, ROWCOL, int*, UINT) override {}
    void HintUpdateRemoveRows(CGXGridCore*, ROWCOL, ROWCOL, int*, UINT) override {}
    void HintUpdateMoveCols(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, UINT) override {}
    void HintUpdateMoveRows(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, UINT) override {}
    void HintUpdateRangeChange(CGXGridCore*, void*, ROWCOL, ROWCOL, ROWCOL, ROWCOL) override {}
    void HintInvertSelection(CGXGridCore*) override {}
    void HintUpdateFrozenRows(CGXGridCore*, ROWCOL, ROWCOL, UINT) override {}
    void HintUpdateFrozenCols(CGXGridCore*, ROWCOL, ROWCOL, UINT) override {}
    void HintRefreshRange(CGXGridCore*, const CGXRange&, const CGXStyle*, int, int,
                          UINT) override
    {
    }
    void HintUpdateCoveredCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) override {}
    void HintUpdateZoom(CGXGridCore*, int, UINT) override {}
    void HintStoreZoom(CGXGridCore*, int) override {}
    void HintUpdateReadOnly(CGXGridCore*, BOOL) override {}
    void HintTabWndActivate(CGXGridCore*) override {}
    void HintUpdateSelection(CGXGridCore*, const CGXRange*, const CGXRangeList&) override {}
    BOOL HintSaveCurrentCell(CGXGridCore*, BOOL bValidate, UINT flags) override
    {
        m_calls.push_back("Save " + std::to_string(bValidate) + ' ' + std::to_string(flags));
        return m_bOthersStore;
    }
    void HintScroll(CGXGridCore*, GXDirection) override {}
    void HintSetCurrentCell(CGXGridCore*, ROWCOL nRow, ROWCOL nCol, UINT flags) override
    {
        m_calls.push_back("Set " + CellText(nRow, nCol) + ' ' + std::to_string(flags));
    }
    void HintUpdateFloatedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) override {}
    void HintUpdateMergedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) override {}
    void HintLockSelectionFrame(CGXGridCore*, UINT) override {}
    void HintUpdateMoveDataRows(CGXGridCore*, const CGXRange&, UINT) override {}
    void HintUpdateMoveDataCols(CGXGridCore*, const CGXRange&, UINT) override {}
    void HintUpdateProperties(CGXGridCore*, UINT) override {}
    void HintUpdateStylesMap(CGXGridCore*, UINT) override {}
    void HintUpdateBaseStyle(CGXGridCore*, WORD, UINT) override {}
    void HintRecalcAndRefresh(CGXGridCore*, CObject*) override {}
    void HintRefreshUpdatedCells(CGXGridCore*, BOOL) override {}

    std::vector<std::string> m_calls;
    BOOL m_bOthersStore = TRUE;
};

} // namespace

// Other views follow the current cell when the shared data asks for it: the flags go without
// the scroll bit (0x08) and with 0xE0, and never when the caller says 0x40.
TEST_F(GXGridCoreEditing, OtherViewsAreToldOfTheNewCell)
{
    CCurrentCellHints hints;
    m_grid.m_pUpdateHintImp = &hints;
    m_grid.EnableHints(TRUE);
    struct Case
    {
        const char* name;
        BOOL sync;
        UINT flags;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"Synchronised", TRUE, 0x0A, {"Set 3,3 226"}},    // 0x0A - 0x08 + 0xE0 = 0xE2
        {"UpdateBitKept", TRUE, 0x24, {"Set 3,3 228"}},   // 0x24 + 0xE0 = 0xE4 (0x20 in 0xE0)
        {"NotSynchronised", FALSE, 0x0A, {}},
        {"NotToOthers", TRUE, 0x4A, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(2, 2);
        m_grid.GetParam()->m_bSyncCurrentCell = c.sync;
        hints.m_calls.clear();
        EXPECT_TRUE(m_grid.SetCurrentCell(3, 3, c.flags));
        EXPECT_EQ(hints.m_calls, c.calls);
        m_grid.GetParam()->m_bSyncCurrentCell = FALSE;
    }
    m_grid.EnableHints(FALSE);
    m_grid.m_pUpdateHintImp = nullptr;
}

// Saving stores an edit in place or drops it; with the hint the other views store theirs and
// a view that cannot makes the save fail.
TEST_F(GXGridCoreEditing, SaveStoresOrDiscardsWithoutLeaving)
{
    CCurrentCellHints hints;
    m_grid.m_pUpdateHintImp = &hints;
    m_grid.EnableHints(TRUE);
    ASSERT_TRUE(m_grid.SetValueRowCol(2, 2, "7"));
    struct Case
    {
        const char* name;
        BOOL store, active, valid, cancels, othersStore, hint;
        BOOL result;
        const char* value;    // in the cell afterwards
        const char* shown;    // by the control afterwards
        std::vector<std::string> hintCalls;
    };
    const Case cases[] = {
        // Stored by leaving the cell and entering it again: the control reads the stored value.
        {"StoreEdit", TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, "12", "12", {"Save 1 2"}},
        {"StoreRefused", TRUE, TRUE, FALSE, TRUE, TRUE, TRUE, FALSE, "7", "12", {"Save 1 2"}},
        {"StoreIdle", TRUE, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, "7", "12", {"Save 1 2"}},
        {"OtherViewRefuses", TRUE, FALSE, TRUE, TRUE, FALSE, TRUE, FALSE, "7", "12",
         {"Save 1 2"}},
        {"NoHint", TRUE, FALSE, TRUE, TRUE, FALSE, FALSE, TRUE, "7", "12", {}},
        {"Discard", FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, "7", "7", {"Save 0 2"}},
        {"DiscardRefused", FALSE, TRUE, TRUE, FALSE, TRUE, TRUE, FALSE, "7", "7",
         {"Save 0 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetValueRowCol(2, 2, "7"));
        StartEdit(2, 2, "12");
        m_edit->m_bActive = c.active;
        m_edit->m_bValid = c.valid;
        m_edit->m_bCancelEditing = c.cancels;
        hints.m_bOthersStore = c.othersStore;
        hints.m_calls.clear();
        m_grid.m_ended.clear();
        EXPECT_EQ(m_grid.SaveCurrentCell(c.store, kGXUpdateNow, c.hint), c.result);
        EXPECT_EQ(Current(), "2,2");
        EXPECT_EQ(m_grid.GetCellValue(2, 2), c.value);
        EXPECT_EQ(m_edit->m_sText, c.shown);
        EXPECT_EQ(hints.m_calls, c.hintCalls);
        EXPECT_EQ(m_grid.m_ended.size(), c.store ? 0u : 1u);
        if (!c.store) {
            EXPECT_EQ(m_edit->Count("OnCancelEditing"), 1);
        }
    }
    m_grid.EnableHints(FALSE);
    m_grid.m_pUpdateHintImp = nullptr;
}

namespace {

class CRecordingSelection : public CGXAbstractGridUserSelectRangeImp
{
public:
    BOOL MoveCurrentCellOrSelection(CGXGridCore*, GXDirection, UINT) override { return FALSE; }
    void SetSelection(CGXGridCore*, const CGXRange& r, BOOL bSelect, BOOL bUpdate) override
    {
        m_calls.push_back("SetSelection " + CellText(r.top, r.left) + '-' +
                          CellText(r.bottom, r.right) + ' ' + std::to_string(bSelect) + ' ' +
                          std::to_string(bUpdate));
    }
    BOOL StoreSelection(CGXGridCore*, const CGXRange&, BOOL) override { return FALSE; }
    void UpdateSelection(CGXGridCore*, const CGXRange*, const CGXRangeList&, BOOL) override {}
    BOOL SelectRange(CGXGridCore*, POSITION pos, ROWCOL, ROWCOL, ROWCOL, ROWCOL) override
    {
        m_calls.push_back(pos == nullptr ? "Clear" : "SelectRange");
        return TRUE;
    }
    void UpdateRangeChange(CGXGridCore*, POSITION, ROWCOL, ROWCOL, ROWCOL, ROWCOL,
                           BOOL) override
    {
    }
    void InvertSelection(CGXGridCore*, BOOL) override {}
    std::vector<std::string> m_calls;
};

} // namespace

// With the selection following the current cell, a cell outside the selection clears it and
// becomes the selection (its covered block when it has one); 0x80 keeps the selection.
TEST_F(GXGridCoreEditing, SelectionFollowsTheCurrentCell)
{
    CRecordingSelection selection;
    m_grid.m_pUserSelectRangeImp = &selection;
    m_grid.GetParam()->m_bSelectionFollowsCurrentCell = TRUE;
    m_grid.GetParam()->m_SelRects.AddTail(new CGXRange(1, 1, 2, 2));
    struct Case
    {
        const char* name;
        ROWCOL row, col;
        UINT flags;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"Outside", 4, 3, 0x0A, {"Clear", "SetSelection 4,3-4,3 1 1"}},
        {"CoveredBlock", 7, 3, 0x0A, {"Clear", "SetSelection 6,2-7,3 1 1"}},
        {"HeaderRow", 0, 3, 0x0A, {"Clear"}},
        {"Inside", 2, 1, 0x0A, {}},
        {"SelectionKept", 4, 3, 0x8A, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(1, 1);
        selection.m_calls.clear();
        EXPECT_TRUE(m_grid.SetCurrentCell(c.row, c.col, c.flags));
        EXPECT_EQ(selection.m_calls, c.calls);
    }

    // A press with Ctrl held keeps the selection; without it the selection follows.
    for (const WORD tracking : {WORD{0x81}, WORD{0x01}}) {
        SCOPED_TRACE(tracking);
        Enter(1, 1);
        selection.m_calls.clear();
        m_grid.m_nTrackingFlags = tracking;
        EXPECT_TRUE(m_grid.OnCellLButtonHit(4, 3, 4, 3, CPoint(200, 70), 0, tracking | 0x44));
        ASSERT_EQ(m_grid.m_setFlags.size(), 1u);
        EXPECT_EQ(m_grid.m_setFlags[0], tracking & 0x80 ? 0x84u : 0x04u);
        EXPECT_EQ(selection.m_calls.empty(), (tracking & 0x80) != 0);
        EXPECT_EQ(Current(), "4,3");
    }
    m_grid.m_nTrackingFlags = 0;
    m_grid.m_pUserSelectRangeImp = nullptr;
}

// A new current cell normally gets only its frame, drawn at once; it is repainted whole when
// its control or the grid asks for it, when it edits at once, or when every cell edits.
TEST_F(GXGridCoreEditing, EnteringDrawsTheFrameOrRepaintsTheCell)
{
    struct Case
    {
        const char* name;
        WORD frameMode, activateMode;
        BOOL controlRefresh, gridRefresh;
        UINT flags;
        int frames, refreshes;
    };
    const Case cases[] = {
        {"FrameAlways", 0, 1, FALSE, FALSE, 0x20, 1, 0},
        {"FrameWhileActive", 2, 1, FALSE, FALSE, 0x20, 1, 0},
        {"FrameNever", 1, 1, FALSE, FALSE, 0x20, 0, 0},
        {"ControlAsks", 2, 1, TRUE, FALSE, 0x20, 0, 1},
        {"GridAsks", 2, 1, FALSE, TRUE, 0x20, 0, 1},
        {"EditsAtOnce", 2, 1, FALSE, FALSE, 0x30, 0, 1},
        {"EveryCellEdits", 2, 4, FALSE, FALSE, 0x20, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(2, 2);
        m_grid.StoreCurrentCell(FALSE);
        m_grid.GetParam()->m_wHideCurrentCell = c.frameMode;
        m_grid.GetParam()->m_wActivateCell = c.activateMode;
        m_edit->m_bRefreshOnSetCurrentCell = c.controlRefresh;
        m_grid.m_bRefreshOnSetCurrentCell = c.gridRefresh;
        EXPECT_TRUE(m_grid.SetCurrentCell(4, 3, c.flags));
        EXPECT_EQ(m_edit->Count("DrawCellFrame"), c.frames);
        EXPECT_EQ(m_edit->Count("Refresh"), c.refreshes);
        m_grid.GetParam()->m_wHideCurrentCell = kGXFrameWhileActive;
        m_grid.GetParam()->m_wActivateCell = kGXActivateClickText;
        m_edit->m_bRefreshOnSetCurrentCell = FALSE;
        m_grid.m_bRefreshOnSetCurrentCell = FALSE;
    }

    // Entering the current cell again repaints it instead of framing it.
    Enter(2, 2);
    EXPECT_TRUE(m_grid.SetCurrentCell(2, 2, kGXCCKeepFocus));
    EXPECT_EQ(m_edit->Count("DrawCellFrame"), 0);
    EXPECT_GE(m_edit->Count("Refresh"), 1);
}

// The spreadsheet-like frame of a selected current cell is drawn at once by inverting four
// strips along its edges, thicker away from the cell's own grid lines; the interior keeps its
// pixels. Cell (2, 2) spans x 112..182 (header column 42, column 1 70 wide) and y 33..48
// (header row 18, row 1 15 high).
TEST_F(GXGridCoreEditing, SpreadsheetFrameInvertsFourStrips)
{
    constexpr int L = 112, T = 33, R = 182, B = 48;
    ASSERT_EQ(m_grid.CalcRectFromRange(2, 2, 2, 2), CRect(L, T, R, B));
    struct Probe
    {
        int x, y;
        bool inverted;
    };
    struct Case
    {
        const char* name;
        int lineStyle;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        // (L,T,R-2,T+3), (L,T+3,L+3,B-2), (L,B-2,R-2,B), (R-2,T,R,B)
        {"LinesLeftAndTop", 0,
         {{L + 5, T + 2, true}, {L + 2, T + 5, true}, {L + 5, B - 1, true},
          {R - 1, T + 5, true}, {R - 3, T + 5, false}, {L + 3, T + 5, false},
          {L + 5, T + 5, false}}},
        // (L,T,R,T+2), (L,T+2,L+2,B), (R-3,T+2,R,B-3), (L+2,B-3,R,B)
        {"LinesRightAndBottom", 1,
         {{L + 5, T + 1, true}, {L + 1, T + 5, true}, {R - 3, T + 5, true},
          {L + 5, B - 3, true}, {L + 2, T + 5, false}, {L + 5, T + 2, false},
          {L + 5, T + 5, false}}},
    };
    m_grid.ShowWindow(SW_SHOWNA);
    m_grid.UpdateWindow();
    m_grid.GetParam()->m_bSpreadsheetLikeFrame = TRUE;
    m_grid.GetParam()->m_SelRects.AddTail(new CGXRange(1, 1, 3, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.StoreCurrentCell(FALSE);
        m_grid.GetParam()->m_nGridLineStyle = c.lineStyle;
        std::vector<COLORREF> before;
        {
            CClientDC dc(&m_grid);
            for (const Probe& p : c.probes)
                before.push_back(dc.GetPixel(p.x, p.y));
        }
        ASSERT_TRUE(m_grid.SetCurrentCell(2, 2, kGXCCKeepFocus));
        CClientDC dc(&m_grid);
        for (size_t i = 0; i < c.probes.size(); ++i) {
            const Probe& p = c.probes[i];
            SCOPED_TRACE(std::to_string(p.x) + ',' + std::to_string(p.y));
            EXPECT_EQ(dc.GetPixel(p.x, p.y), p.inverted ? before[i] ^ 0xFFFFFFu : before[i]);
        }
    }
}

// A paint draws the current cell's frame once, and none while its control edits.
TEST_F(GXGridCoreEditing, PaintFramesTheCurrentCellUnlessItEdits)
{
    for (const BOOL active : {FALSE, TRUE}) {
        SCOPED_TRACE(active ? "Editing" : "Idle");
        Enter(2, 2);
        m_edit->m_bActive = active;
        CClientDC dc(&m_grid);
        m_grid.OnGridDraw(&dc);
        EXPECT_EQ(m_edit->Count("DrawCellFrame"), active ? 0 : 1);
    }
}

// Storing into the current cell empties the style kept for it: the next composition shows the
// new value.
TEST_F(GXGridCoreEditing, StoringIntoTheCurrentCellRecomposesItsStyle)
{
    ASSERT_TRUE(m_grid.SetValueRowCol(2, 2, "1"));
    Enter(2, 2);
    EXPECT_EQ(m_grid.GetComposedStyle(2, 2).GetValue(), "1");
    ASSERT_TRUE(m_grid.SetValueRowCol(2, 2, "42"));
    EXPECT_EQ(m_grid.GetComposedStyle(2, 2).GetValue(), "42");
}

// The pressed cell's control gets the moves and the release wherever the pointer is; with
// current-cell selection the cell where the button comes up becomes current.
TEST_F(GXGridCoreEditing, DragEndsWhereTheButtonComesUp)
{
    struct Case
    {
        const char* name;
        WORD selectBits;
        const char* current;
    };
    const Case cases[] = {
        {"RowSelection", 0x02, "5,4"},
        {"CellSelection", 0x01, "5,4"},
        {"NoSelection", 0x00, "3,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(1, 1);
        m_grid.GetParam()->SetCurrentCellSelectFlags(c.selectBits);
        const CPoint pt(250, 90);
        EXPECT_TRUE(m_grid.OnCellLButtonHit(3, 2, 3, 2, pt, 0, 0x45));
        EXPECT_TRUE(m_grid.OnCellLButtonHit(3, 2, 4, 3, pt, 0, 0x29));
        EXPECT_TRUE(m_grid.OnCellLButtonHit(3, 2, 5, 4, pt, 0, 0x09));
        EXPECT_TRUE(m_grid.OnCellLButtonHit(3, 2, 5, 4, pt, 0, 0x11));
        EXPECT_EQ(Current(), c.current);
        std::vector<std::string> mouse;
        for (const std::string& call : m_edit->m_calls)
            if (call.find("Button") != std::string::npos || call.find("Mouse") == 0)
                mouse.push_back(call);
        EXPECT_EQ(mouse, (std::vector<std::string>{"LButtonDown 3,2", "MouseMove 3,2",
                                                   "MouseMove 3,2", "LButtonUp 3,2"}));
        m_grid.GetParam()->SetCurrentCellSelectFlags(0);
    }

    // A release where it was pressed leaves the pressed cell current.
    Enter(1, 1);
    m_grid.GetParam()->SetCurrentCellSelectFlags(kGXListMultiRow);
    EXPECT_TRUE(m_grid.OnCellLButtonHit(3, 2, 3, 2, CPoint(150, 60), 0, 0x45));
    EXPECT_TRUE(m_grid.OnCellLButtonHit(3, 2, 3, 2, CPoint(150, 60), 0, 0x51));
    EXPECT_EQ(m_grid.m_setFlags, (std::vector<UINT>{4}));
    EXPECT_EQ(Current(), "3,2");
    m_grid.GetParam()->SetCurrentCellSelectFlags(0);
}

// Which presses move the current cell: any press without 0x100 (the pressed cell edits); the
// left button also with it while the selection follows the current cell.
TEST_F(GXGridCoreEditing, PressMovesTheCurrentCellUnlessItEdits)
{
    using Hit = BOOL (CGXGridCore::*)(ROWCOL, ROWCOL, ROWCOL, ROWCOL, CPoint, UINT, WORD);
    struct Case
    {
        const char* name;
        Hit hit;
        BOOL follows;
        WORD extra;
        std::vector<UINT> setFlags;
    };
    const Case cases[] = {
        {"Left", &CGXGridCore::OnCellLButtonHit, FALSE, 0, {4}},
        {"LeftOnEditingCell", &CGXGridCore::OnCellLButtonHit, FALSE, 0x100, {}},
        {"LeftOnEditingCellFollowing", &CGXGridCore::OnCellLButtonHit, TRUE, 0x100, {4}},
        {"Middle", &CGXGridCore::OnCellMButtonHit, FALSE, 0, {4}},
        {"MiddleOnEditingCell", &CGXGridCore::OnCellMButtonHit, TRUE, 0x100, {}},
        {"Right", &CGXGridCore::OnCellRButtonHit, TRUE, 0, {4}},
        {"RightOnEditingCell", &CGXGridCore::OnCellRButtonHit, TRUE, 0x100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(2, 2);
        m_grid.GetParam()->m_bSelectionFollowsCurrentCell = c.follows;
        EXPECT_TRUE((m_grid.*c.hit)(2, 2, 2, 2, CPoint(150, 40), 0,
                                    static_cast<WORD>(0x45 | c.extra)));
        EXPECT_EQ(m_grid.m_setFlags, c.setFlags);
        m_grid.GetParam()->m_bSelectionFollowsCurrentCell = FALSE;
    }

    // A press the old cell refuses to let go ends the tracking.
    StartEdit(2, 2, "12");
    m_edit->m_bValid = FALSE;
    EXPECT_FALSE(m_grid.OnCellLButtonHit(4, 4, 4, 4, CPoint(300, 70), 0, 0x45));
    EXPECT_EQ(Current(), "2,2");
    EXPECT_EQ(m_edit->Count("LButtonDown"), 0);
}

// -1 stands for any row or column; a printing grid has no current cell unless asked to
// ignore the printing.
TEST_F(GXGridCoreEditing, IsCurrentCellTakesAnyRowOrColumn)
{
    Enter(3, 4);
    struct Case
    {
        ROWCOL row, col;
        BOOL result;
    };
    const Case cases[] = {
        {3, 4, TRUE}, {kAny, 4, TRUE}, {3, kAny, TRUE}, {kAny, kAny, TRUE},
        {3, 5, FALSE}, {2, kAny, FALSE}, {kAny, 3, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + ',' + std::to_string(c.col));
        EXPECT_EQ(m_grid.IsCurrentCell(c.row, c.col), c.result);
    }
    m_grid.SetPrintMode(TRUE);
    EXPECT_FALSE(m_grid.IsCurrentCell(3, 4, FALSE));
    EXPECT_TRUE(m_grid.IsCurrentCell(3, 4, TRUE));
    m_grid.SetPrintMode(FALSE);
    // Rows gone behind the grid's back take the cell with them.
    const ROWCOL rows = m_grid.GetRowCount();
    ASSERT_TRUE(m_grid.GetParamData()->SetRowCount(2));
    EXPECT_FALSE(m_grid.IsCurrentCell(3, 4));
    EXPECT_FALSE(m_grid.IsCurrentCell(kAny, kAny));
    ASSERT_TRUE(m_grid.GetParamData()->SetRowCount(rows));
    m_grid.StoreCurrentCell(FALSE);
    EXPECT_FALSE(m_grid.IsCurrentCell(kAny, kAny));
}

namespace {

// Records the cells whose floating the grid is told to work out again.
class CRecordingFloatCells : public CGXAbstractGridFloatCellsImp
{
public:
    void SetFloatCellsMode(CGXGridCore*, WORD, BOOL) override {}
    void DeferFloatCellsUpdate(CGXGridCore*, const CGXRange& range, ROWCOL) override
    {
        m_deferred.push_back(CellText(range.top, range.left));
    }
    BOOL EvaluateFloatCells(CGXGridCore*, const CGXRange&, CGXRange&, BOOL, BOOL) override
    {
        return FALSE;
    }
    CGXRange* GetFloatedCellRange(CGXGridCore*, ROWCOL, ROWCOL, CGXRange&) override
    {
        return nullptr;
    }
    BOOL CanFloatCellText(CGXGridCore*, CGXControl*, ROWCOL, ROWCOL, const CGXStyle&,
                          BOOL) override
    {
        return FALSE;
    }
    BOOL CanFloatCell(CGXGridCore*, CGXControl*, ROWCOL, ROWCOL, const CGXStyle&,
                      BOOL) override
    {
        return FALSE;
    }
    BOOL SetFloatedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) override
    {
        return FALSE;
    }
    void UpdateFloatedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, BOOL) override {}
    void ExpandRange(CGXGridCore*, CGXRange&) override {}
    void InitFloatCells(CGXGridCore*) override {}
    std::vector<std::string> m_deferred;
};

} // namespace

// An edited cell may float differently: a control that edits or was modified tells the grid
// when it lets the cell go or repaints it; an idle one does not.
TEST_F(GXGridCoreEditing, EditedCellIsFloatedAgain)
{
    CRecordingFloatCells floats;
    struct Case
    {
        const char* name;
        void (CGXControl::*op)();
        BOOL active, modified;
        std::vector<std::string> deferred;
    };
    const Case cases[] = {
        {"ResetEditing", &CGXControl::Reset, TRUE, FALSE, {"2,3"}},
        {"ResetModified", &CGXControl::Reset, FALSE, TRUE, {"2,3"}},
        {"ResetIdle", &CGXControl::Reset, FALSE, FALSE, {}},
        {"RefreshEditing", &CGXControl::Refresh, TRUE, FALSE, {"2,3"}},
        {"RefreshIdle", &CGXControl::Refresh, FALSE, FALSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(2, 3);
        m_edit->m_bActive = c.active;
        m_edit->m_bModified = c.modified;
        m_grid.m_pFloatCellsImp = &floats;
        floats.m_deferred.clear();
        (m_edit->*c.op)();
        m_grid.m_pFloatCellsImp = nullptr;
        EXPECT_EQ(floats.m_deferred, c.deferred);
    }
}

// Editing that starts scrolls the cell into view, unless the grid was told to skip that once.
TEST_F(GXGridCoreEditing, StartingAnEditScrollsTheCellIntoView)
{
    ASSERT_TRUE(m_grid.SetRowCount(50));
    for (const BOOL skip : {FALSE, TRUE}) {
        SCOPED_TRACE(skip ? "Skipped" : "Scrolled");
        m_grid.SetTopRow(1);
        CGXControl control(&m_grid);
        control.Init(30, 1);
        m_grid.SetSkipScrollInView(skip);
        EXPECT_TRUE(control.OnStartEditing());
        if (skip) {
            EXPECT_EQ(m_grid.GetTopRow(), 1u);
        } else {
            // Below the 18-pixel header of the 200-pixel window 12 rows of 15 pixels fit
            // whole: row 30 becomes the last of them.
            EXPECT_EQ(m_grid.GetTopRow(), 19u);
        }
        m_grid.SetSkipScrollInView(FALSE);
    }
}

// A style stored through the current cell's control shows in it without binding it afresh;
// mode 4 asks for a fresh binding.
TEST_F(GXGridCoreEditing, StyleStoredThroughTheControlShowsInPlace)
{
    for (const int mode : {0, 4}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(m_grid.SetValueRowCol(2, 2, "1"));
        Enter(2, 2);
        m_edit->LoadStyle();    // the control holds the cell's style as it was
        CGXStyle value;
        value.SetValue("5");
        ASSERT_TRUE(m_edit->StoreStyle(2, 2, &value, mode, 0, nullptr));
        EXPECT_EQ(m_edit->Count("Init 2,2"), mode == 4 ? 1 : 0);
        CString shown;
        ASSERT_TRUE(m_edit->GetValue(shown));
        EXPECT_EQ(shown, m_grid.GetCellValue(2, 2));
    }
}
