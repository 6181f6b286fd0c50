#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractGridClearCellsImp.h"
#include "grid/engine/GXAbstractGridUserSelectRangeImp.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXGridView.h"
#include "grid/engine/GXRangeList.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/grid/engine/MeasuredGrid.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/GridTestEditControl.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using grid_test::CGridLibraryScope;
using grid_test::CMeasuredGrid;

namespace {

using case_print::PrintTo;

// The measured grid (header row 18 pixels, rows 15; header column 42, columns 70) that records
// the operations the keys end in, and can pretend that rows 20..22 of column 3 are one covered
// range.
class CKeyGrid : public CMeasuredGrid
{
public:
    BOOL CanCopy() override { return Log("CanCopy", m_bCan); }
    BOOL Copy() override { return Log("Copy", TRUE); }
    BOOL CanCut() override { return Log("CanCut", m_bCan); }
    BOOL Cut() override { return Log("Cut", TRUE); }
    BOOL CanPaste() override { return Log("CanPaste", m_bCan); }
    BOOL Paste() override { return Log("Paste", TRUE); }
    BOOL Undo() override { return Log("Undo", TRUE); }
    BOOL Redo() override { return Log("Redo", TRUE); }
    BOOL OnDeleteCell(ROWCOL, ROWCOL) override { return m_bDeleteAllowed; }
    BOOL MoveCurrentCell(GXDirection direction, UINT nCell, BOOL bFollowSelection) override
    {
        m_moved = CGXGridCore::MoveCurrentCell(direction, nCell, bFollowSelection);
        return m_moved;
    }
    BOOL SaveCurrentCell(BOOL bStore, UINT flags, BOOL bHint) override
    {
        Log("Save " + std::to_string(bStore) + "," + std::to_string(flags) + "," +
                std::to_string(bHint),
            TRUE);
        return m_bSaves;
    }
    BOOL OnGridCharHook(const CString& sChar, UINT, UINT) override
    {
        m_charHooks.emplace_back(static_cast<LPCTSTR>(sChar));
        return TRUE;
    }
    void ScrollForCurrentCell(GXDirection direction, ROWCOL nCell) override
    {
        Log("Scroll " + std::to_string(direction) + "," + std::to_string(nCell), TRUE);
        CGXGridCore::ScrollForCurrentCell(direction, nCell);
    }
    BOOL SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags) override
    {
        m_setFlags.push_back(flags);
        m_keepStyleAtSet.push_back(m_bKeepCurrentCellStyle);
        m_hintRowAtSet.push_back(m_nHintRow);
        if (m_bWarnOnSet)
            m_bWarningShown = TRUE;
        return CGXGridCore::SetCurrentCell(nRow, nCol, flags);
    }
    CGXRange* GetCoveredRange(ROWCOL nRow, ROWCOL nCol, CGXRange& range) override
    {
        if (!m_bCovered || nCol != 3 || nRow < 20 || nRow > 22)
            return nullptr;
        range = CGXRange(20, 3, 22, 3);
        return &range;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CANCELMODE) {
            ++m_nCancelModes;
            ReleaseCapture();
        }
        return CMeasuredGrid::WindowProc(message, wParam, lParam);
    }

    BOOL Log(const std::string& what, BOOL answer)
    {
        m_log.push_back(what);
        return answer;
    }
    std::string LogText() const
    {
        std::string text;
        for (const std::string& entry : m_log)
            text += (text.empty() ? "" : " ") + entry;
        return text;
    }

    std::vector<std::string> m_log;
    std::vector<std::string> m_charHooks;
    std::vector<UINT> m_setFlags;
    std::vector<BOOL> m_keepStyleAtSet;
    std::vector<ROWCOL> m_hintRowAtSet;
    BOOL m_bCan = TRUE;
    BOOL m_bDeleteAllowed = TRUE;
    BOOL m_bSaves = TRUE;
    BOOL m_bWarnOnSet = FALSE;
    BOOL m_bCovered = FALSE;
    int m_nCancelModes = 0;
    int m_moved = -1;    // the last MoveCurrentCell's result, -1 before one
};

// A user-selection feature that takes the key moves and clears when asked.
class CFakeSelectFeature : public CGXAbstractGridUserSelectRangeImp
{
public:
    BOOL MoveCurrentCellOrSelection(CGXGridCore*, GXDirection direction, UINT nCell) override
    {
        m_moves.emplace_back(direction, nCell);
        return TRUE;
    }
    void SetSelection(CGXGridCore*, const CGXRange&, BOOL, BOOL) override {}
    BOOL StoreSelection(CGXGridCore*, const CGXRange&, BOOL) override { return TRUE; }
    void UpdateSelection(CGXGridCore*, const CGXRange*, const CGXRangeList&, BOOL) override {}
    BOOL SelectRange(CGXGridCore*, POSITION pos, ROWCOL, ROWCOL, ROWCOL, ROWCOL) override
    {
        m_cleared += pos == nullptr ? 1 : 0;
        return TRUE;
    }
    void UpdateRangeChange(CGXGridCore*, POSITION, ROWCOL, ROWCOL, ROWCOL, ROWCOL,
                           BOOL) override
    {
    }
    void InvertSelection(CGXGridCore*, BOOL) override {}

    std::vector<std::pair<int, UINT>> m_moves;
    int m_cleared = 0;
};

// A clear feature that says what it was asked.
class CFakeClearFeature : public CGXAbstractGridClearCellsImp
{
public:
    BOOL CanClear(CGXGridCore*) override
    {
        m_calls.emplace_back("CanClear");
        return m_bCan;
    }
    BOOL ClearCells(CGXGridCore*, BOOL bStyleOrValue) override
    {
        m_calls.push_back("ClearCells " + std::to_string(bStyleOrValue));
        return TRUE;
    }
    BOOL ClearRange(CGXGridCore*, const CGXRangeList&, BOOL) override { return FALSE; }
    BOOL ClearSingleRange(CGXGridCore*, const CGXRange&, BOOL) override { return FALSE; }

    std::vector<std::string> m_calls;
    BOOL m_bCan = TRUE;
};

// A 200 x 6 grid in a 400 x 160 window: the grid rectangle holds the 18-pixel header and rows
// 1..9 whole (y 18 to 153), row 10 partly; columns up to 5 (x 42 to 392), column 6 partly.
// Every cell is edited by the test edit control.
class GXGridCoreKeys : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.CreateHidden());
        m_grid.MoveWindow(0, 0, 400, 160, FALSE);
        ASSERT_TRUE(m_grid.Initialize());
        m_control = CGridTestEditControl::RegisterOn(m_grid);
        ASSERT_TRUE(m_grid.SetRowCount(200));
        ASSERT_TRUE(m_grid.SetColCount(6));
    }
    void TearDown() override
    {
        if (::GetCapture() == m_grid.GetSafeHwnd())
            ReleaseCapture();
    }

    BOOL Key(UINT nChar, UINT nRepCnt = 1)
    {
        return m_grid.ProcessKeyMessage(&m_grid, WM_KEYDOWN, nChar, nRepCnt, 0);
    }
    BOOL Char(UINT nChar) { return m_grid.ProcessKeyMessage(&m_grid, WM_CHAR, nChar, 1, 0); }
    void Enter(ROWCOL nRow, ROWCOL nCol)
    {
        ASSERT_TRUE(m_grid.SetCurrentCell(nRow, nCol, kGXCCDefault));
        m_grid.m_log.clear();
        m_grid.m_setFlags.clear();
        m_grid.m_moved = -1;
        m_grid.m_keepStyleAtSet.clear();
        m_grid.m_hintRowAtSet.clear();
        m_control->Clear();
    }
    std::string Current()
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        if (!m_grid.GetCurrentCell(row, col))
            return "none";
        return std::to_string(row) + ',' + std::to_string(col);
    }
    CFakeSelectFeature* InstallSelectFeature()
    {
        auto* feature = new CFakeSelectFeature;
        m_grid.m_pUserSelectRangeImp = feature;
        m_grid.AddToDeleteList(feature);
        return feature;
    }

    CGridLibraryScope m_library;
    CKeyGrid m_grid;
    CGridTestEditControl* m_control = nullptr;
    CHeldKeys m_keys;
};

struct MoveCase
{
    const char* name;
    std::function<void(CKeyGrid&)> setup;    // frozen rows, top row, options
    ROWCOL startRow, startCol;
    std::vector<int> modifiers;
    UINT key;
    UINT repeat;
    int moved;    // the move's result; kNoMove: the key moves nothing and is not handled
    const char* current;
    ROWCOL topRow;
    ROWCOL leftCol;
};

constexpr int kNoMove = -1;

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.name;
}

void Frozen2Top10(CKeyGrid& g)
{
    g.SetFrozenRows(2);
    g.SetTopRow(10);
}

const MoveCase kMoveCases[] = {
    {"DownMovesOneRow", nullptr, 5, 3, {}, VK_DOWN, 1, TRUE, "6,3", 1, 1},
    {"DownRepeatCount", nullptr, 5, 3, {}, VK_DOWN, 3, TRUE, "8,3", 1, 1},
    {"DownOnTheLastRowStays", nullptr, 200, 3, {}, VK_DOWN, 1, FALSE, "200,3", 192, 1},
    {"UpOnTheFirstRowStays", nullptr, 1, 3, {}, VK_UP, 1, FALSE, "1,3", 1, 1},
    {"RightMovesOneColumn", nullptr, 5, 3, {}, VK_RIGHT, 1, TRUE, "5,4", 1, 1},
    {"LeftMovesOneColumn", nullptr, 5, 3, {}, VK_LEFT, 1, TRUE, "5,2", 1, 1},
    // From the first scrolled row under two frozen rows the grid scrolls up one row...
    {"UpFromTheTopRowScrolls", Frozen2Top10, 10, 3, {}, VK_UP, 1, TRUE, "9,3", 9, 1},
    // ...or, without scrolling from the top row, the cell jumps to the last frozen row.
    {"UpFromTheTopRowJumpsToFrozen",
     [](CKeyGrid& g) {
         Frozen2Top10(g);
         g.GetParam()->m_bScrollLikeExcel = FALSE;
     },
     10, 3, {}, VK_UP, 1, TRUE, "2,3", 10, 1},
    // In the first frozen row the cell stays and the scrolled rows come back by one.
    {"UpOnAFrozenRowScrollsBack", Frozen2Top10, 1, 3, {}, VK_UP, 1, TRUE, "1,3", 9, 1},
    {"LeftOnAFrozenColumnScrollsBack",
     [](CKeyGrid& g) {
         g.SetFrozenCols(1);
         g.SetLeftCol(3);
     },
     5, 1, {}, VK_LEFT, 1, TRUE, "5,1", 1, 2},
    // Down from the last frozen row enters the first scrolled row shown.
    {"DownFromTheLastFrozenRow", Frozen2Top10, 2, 3, {}, VK_DOWN, 1, TRUE, "10,3", 10, 1},
    // Rows 1..9 are a page (row 10 is cut): the grid scrolls by 9 and so does the cell.
    {"PageDownKeepsTheDistanceFromTheTop", nullptr, 4, 3, {}, VK_NEXT, 1, TRUE, "13,3", 10, 1},
    // Up from top row 10, rows 9..1 fill the 142 pixels below the header (150 with row 10).
    {"PageUpKeepsTheDistanceFromTheTop", [](CKeyGrid& g) { g.SetTopRow(10); }, 13, 3, {},
     VK_PRIOR, 1, TRUE, "4,3", 1, 1},
    // Under rows 1..2 (frozen, 48 pixels down) rows 3..9 are whole: a page is 7 rows.
    {"PageDownUnderFrozenRows",
     [](CKeyGrid& g) {
         g.SetFrozenRows(2);
         g.SetTopRow(3);
     },
     5, 3, {}, VK_NEXT, 1, TRUE, "12,3", 10, 1},
    // A frozen cell stays where it is while the rows below it scroll.
    {"PageDownOnAFrozenRow",
     [](CKeyGrid& g) {
         g.SetFrozenRows(2);
         g.SetTopRow(3);
     },
     1, 3, {}, VK_NEXT, 1, TRUE, "1,3", 10, 1},
    {"PageUpAtTheTopToTheFirstRow", nullptr, 5, 3, {}, VK_PRIOR, 1, TRUE, "1,3", 1, 1},
    // Row 1 is a header row: the first row a key reaches is row 2, and Up there scrolls back.
    {"UpBelowAHeaderRowScrollsBack",
     [](CKeyGrid& g) {
         g.SetFrozenRows(2, 1);
         g.SetTopRow(10);
     },
     2, 3, {}, VK_UP, 1, TRUE, "2,3", 9, 1},
    {"CtrlUpBelowAHeaderRow",
     [](CKeyGrid& g) {
         g.SetFrozenRows(2, 1);
         g.SetTopRow(10);
     },
     20, 3, {VK_CONTROL}, VK_UP, 1, TRUE, "2,3", 14, 1},
    {"CtrlHomeToTheFirstCell", nullptr, 50, 4, {VK_CONTROL}, VK_HOME, 1, TRUE, "1,1", 1, 1},
    {"CtrlEndToTheLastCell", nullptr, 50, 4, {VK_CONTROL}, VK_END, 1, TRUE, "200,6", 192, 2},
    {"HomeAloneIsNotHandled", nullptr, 50, 4, {}, VK_HOME, 1, kNoMove, "50,4", 42, 1},
    {"CtrlDownToTheLastRow", nullptr, 50, 4, {VK_CONTROL}, VK_DOWN, 1, TRUE, "200,4", 192, 1},
    {"CtrlUpToTheFirstRow", nullptr, 50, 4, {VK_CONTROL}, VK_UP, 1, TRUE, "1,4", 1, 1},
    {"CtrlLeftToTheFirstColumn", nullptr, 5, 4, {VK_CONTROL}, VK_LEFT, 1, TRUE, "5,1", 1, 1},
    {"CtrlRightToTheLastColumn", nullptr, 5, 4, {VK_CONTROL}, VK_RIGHT, 1, TRUE, "5,6", 1, 2},
    {"DownSkipsAZeroHeightRow", [](CKeyGrid& g) { g.SetRowHeight(6, 6, 0); }, 5, 3, {},
     VK_DOWN, 1, TRUE, "7,3", 1, 1},
    {"UpSkipsAZeroHeightRow", [](CKeyGrid& g) { g.SetRowHeight(6, 6, 0); }, 7, 3, {}, VK_UP,
     1, TRUE, "5,3", 1, 1},
    {"CtrlDownStopsAboveZeroHeightLastRows",
     [](CKeyGrid& g) { g.SetRowHeight(199, 200, 0); }, 50, 3, {VK_CONTROL}, VK_DOWN, 1, TRUE,
     "198,3", 190, 1},
    {"DownSkipsADisabledCell",
     [](CKeyGrid& g) {
         g.SetStyleRange(CGXRange(6, 3), &CGXStyle().SetEnabled(FALSE), CGXStyle::mergeOverride);
     },
     5, 3, {}, VK_DOWN, 1, TRUE, "7,3", 1, 1},
    // Rows 20..22 of column 3 are one cell: entered at its top row, left past its bottom.
    {"DownIntoACoveredRange", [](CKeyGrid& g) { g.m_bCovered = TRUE; }, 19, 3, {}, VK_DOWN, 1,
     TRUE, "20,3", 12, 1},
    {"DownOutOfACoveredRange", [](CKeyGrid& g) { g.m_bCovered = TRUE; }, 20, 3, {}, VK_DOWN,
     1, TRUE, "23,3", 15, 1},
    {"UpIntoACoveredRange", [](CKeyGrid& g) { g.m_bCovered = TRUE; }, 23, 3, {}, VK_UP, 1,
     TRUE, "20,3", 15, 1},
};

class GXGridCoreKeyMoves : public GXGridCoreKeys, public testing::WithParamInterface<MoveCase>
{
};

} // namespace

TEST_P(GXGridCoreKeyMoves, MoveTheCurrentCell)
{
    const MoveCase& c = GetParam();
    if (c.setup)
        c.setup(m_grid);
    Enter(c.startRow, c.startCol);
    const ROWCOL topBefore = m_grid.GetTopRow();
    for (int vk : c.modifiers)
        m_keys.Press(vk);
    EXPECT_EQ(Key(c.key, c.repeat), c.moved != kNoMove);
    m_keys.ReleaseAll();
    EXPECT_EQ(m_grid.m_moved, c.moved);
    EXPECT_EQ(Current(), c.current);
    EXPECT_EQ(m_grid.GetTopRow(), c.topRow) << "top row before: " << topBefore;
    EXPECT_EQ(m_grid.GetLeftCol(), c.leftCol);
}

INSTANTIATE_TEST_SUITE_P(Keys, GXGridCoreKeyMoves, testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Tab moves straight to the next cell, also where a selection feature would take the arrow
// keys (and with Shift extend a selection instead of moving left).
TEST_F(GXGridCoreKeys, TabMovesPastTheSelectionFeature)
{
    CFakeSelectFeature* feature = InstallSelectFeature();
    struct Case
    {
        const char* name;
        bool shift;
        const char* current;
    };
    const Case cases[] = {{"Tab", false, "5,4"}, {"ShiftTab", true, "5,2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(5, 3);
        if (c.shift)
            m_keys.Press(VK_SHIFT);
        EXPECT_TRUE(Key(VK_TAB));
        m_keys.ReleaseAll();
        EXPECT_EQ(Current(), c.current);
        EXPECT_EQ(m_grid.LogText(), "Save 1,1,1");
    }
    EXPECT_TRUE(feature->m_moves.empty());

    // The arrows go to the feature, which decides.
    EXPECT_TRUE(Key(VK_DOWN, 2));
    ASSERT_EQ(feature->m_moves.size(), 1u);
    EXPECT_EQ(feature->m_moves[0], std::make_pair(3, 2u));
}

// A cell that cannot be saved is not left by Tab.
TEST_F(GXGridCoreKeys, TabStaysWhenTheCellIsNotSaved)
{
    Enter(5, 3);
    m_grid.m_bSaves = FALSE;
    EXPECT_TRUE(Key(VK_TAB));
    EXPECT_EQ(Current(), "5,3");
}

// Without the selection feature a key move ends the selection gesture that was extending.
TEST_F(GXGridCoreKeys, ArrowDropsTheSelectingRangeWithoutTheFeature)
{
    CGXRangeList list;
    m_grid.m_posSelecting = list.AddTail(new CGXRange(1, 1, 2, 2));
    Enter(5, 3);
    EXPECT_TRUE(Key(VK_DOWN));
    EXPECT_EQ(m_grid.m_posSelecting, nullptr);
}

TEST_F(GXGridCoreKeys, EnterMovesInTheEnterDirection)
{
    struct Case
    {
        const char* name;
        WORD direction;
        int modifier;    // 0: none
        BOOL handled;
        const char* current;
        const char* log;
    };
    const Case cases[] = {
        {"Right", 4, 0, TRUE, "5,4", "Save 1,1,1"},
        {"Down", 3, 0, TRUE, "6,3", "Save 1,1,1"},
        {"Nowhere", 0, 0, TRUE, "5,3", "Save 1,1,1"},
        {"ShiftEnterIsNotHandled", 4, VK_SHIFT, FALSE, "5,3", ""},
        {"CtrlEnterIsNotHandled", 4, VK_CONTROL, FALSE, "5,3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.GetParam()->m_wEnterKeyAction = c.direction;
        Enter(5, 3);
        if (c.modifier != 0)
            m_keys.Press(c.modifier);
        EXPECT_EQ(Key(VK_RETURN), c.handled);
        m_keys.ReleaseAll();
        EXPECT_EQ(Current(), c.current);
        EXPECT_EQ(m_grid.LogText(), c.log);
    }
}

TEST_F(GXGridCoreKeys, EscapeCancelsTheEdit)
{
    m_grid.SetValueRowCol(5, 3, "stored");
    CFakeSelectFeature* feature = InstallSelectFeature();
    struct Case
    {
        const char* name;
        BOOL cancelAllowed;
        BOOL activeAfter;
        const char* textAfter;
    };
    const Case cases[] = {
        {"Cancelled", TRUE, FALSE, "stored"},
        {"Refused", FALSE, TRUE, "typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(5, 3);
        feature->m_cleared = 0;
        m_control->m_bActive = TRUE;
        m_control->m_bModified = TRUE;
        m_control->m_sText = "typed";
        m_control->m_bCancelEditing = c.cancelAllowed;
        EXPECT_TRUE(Key(VK_ESCAPE));
        EXPECT_EQ(m_control->Count("OnCancelEditing"), 1);
        EXPECT_EQ(m_control->Count("Init 5,3"), c.cancelAllowed ? 1 : 0);
        EXPECT_GE(m_control->Count("Refresh"), 1);
        EXPECT_EQ(m_control->m_bActive, c.activeAfter);
        EXPECT_EQ(std::string(static_cast<LPCTSTR>(m_control->m_sText)), c.textAfter);
        EXPECT_EQ(Current(), "5,3");
        EXPECT_EQ(feature->m_cleared, 1);
    }
}

// Escape also ends the marking of cut cells, and leaves a selection that follows the current
// cell alone.
TEST_F(GXGridCoreKeys, EscapeEndsTheCutMarks)
{
    CFakeSelectFeature* feature = InstallSelectFeature();
    CGXGridParam* param = m_grid.GetParam();
    param->m_anClipboardState[1] = 1;
    param->m_anClipboardState[3] = 1;
    param->m_bSelectionFollowsCurrentCell = TRUE;
    Enter(5, 3);
    feature->m_cleared = 0;    // entering a cell outside the following selection clears it
    EXPECT_TRUE(Key(VK_ESCAPE));
    EXPECT_EQ(param->m_anClipboardState[3], 0);
    EXPECT_EQ(param->m_anClipboardState[1], 1);
    EXPECT_EQ(feature->m_cleared, 0);
}

TEST_F(GXGridCoreKeys, F2StartsOrStoresTheEdit)
{
    struct Case
    {
        const char* name;
        BOOL active;
        BOOL readOnly;
        BOOL startAllowed;
        BOOL activeAfter;
        const char* log;
    };
    const Case cases[] = {
        {"Starts", FALSE, FALSE, TRUE, TRUE, "Save 0,2,1"},
        {"NotOnAReadOnlyCell", FALSE, TRUE, TRUE, FALSE, "Save 0,2,1"},
        {"NotWhenRefused", FALSE, FALSE, FALSE, FALSE, "Save 0,2,1"},
        {"StoresWhileEditing", TRUE, FALSE, TRUE, TRUE, "Save 1,2,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(5, 3);
        m_control->m_bActive = c.active;
        m_control->m_bReadOnly = c.readOnly;
        m_control->m_bStartEditing = c.startAllowed;
        EXPECT_TRUE(Key(VK_F2));
        EXPECT_EQ(m_control->m_bActive, c.activeAfter);
        EXPECT_EQ(m_grid.LogText(), c.log);
        EXPECT_EQ(Current(), "5,3");
    }
}

// Without a current cell F2 acts as Enter: the move starts from the remembered cell.
TEST_F(GXGridCoreKeys, F2WithoutACurrentCellActsAsEnter)
{
    m_grid.GetParam()->m_wEnterKeyAction = 3;
    Enter(5, 3);
    m_grid.StoreCurrentCell(FALSE);
    ASSERT_EQ(Current(), "none");
    EXPECT_TRUE(Key(VK_F2));
    EXPECT_EQ(m_grid.LogText(), "Save 1,1,1");
    EXPECT_EQ(Current(), "6,3");
}

TEST_F(GXGridCoreKeys, DeleteClearsOnlyWhenNotEditing)
{
    auto* clear = new CFakeClearFeature;
    m_grid.m_pClearCellsImp = clear;
    m_grid.AddToDeleteList(clear);
    struct Case
    {
        const char* name;
        BOOL active;
        BOOL canClear;
        BOOL deleteAllowed;
        bool ctrl;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"Clears", FALSE, TRUE, TRUE, false, {"CanClear", "ClearCells 0"}},
        {"CtrlClearsStyles", FALSE, TRUE, TRUE, true, {"CanClear", "ClearCells 1"}},
        {"NotWhileEditing", TRUE, TRUE, TRUE, false, {}},
        {"NotWhenTheFeatureRefuses", FALSE, FALSE, TRUE, false, {"CanClear"}},
        {"NotWhenTheCellRefuses", FALSE, TRUE, FALSE, false, {"CanClear"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(5, 3);
        clear->m_calls.clear();
        clear->m_bCan = c.canClear;
        m_grid.m_bDeleteAllowed = c.deleteAllowed;
        m_control->m_bActive = c.active;
        if (c.ctrl)
            m_keys.Press(VK_CONTROL);
        EXPECT_TRUE(Key(VK_DELETE));
        m_keys.ReleaseAll();
        EXPECT_EQ(clear->m_calls, c.calls);
    }
}

// The clipboard and undo shortcuts, as keys and as the characters the keyboard makes of them.
TEST_F(GXGridCoreKeys, ClipboardAndUndoShortcuts)
{
    struct Case
    {
        const char* name;
        UINT message;
        UINT key;
        int modifier;    // 0: none
        BOOL can;
        BOOL handled;
        const char* log;
    };
    const Case cases[] = {
        {"CtrlInsertCopies", WM_KEYDOWN, VK_INSERT, VK_CONTROL, TRUE, TRUE, "CanCopy Copy"},
        {"CtrlInsertNothingToCopy", WM_KEYDOWN, VK_INSERT, VK_CONTROL, FALSE, TRUE, "CanCopy"},
        {"ShiftInsertPastes", WM_KEYDOWN, VK_INSERT, VK_SHIFT, TRUE, TRUE, "CanPaste Paste"},
        {"InsertAloneIsNotHandled", WM_KEYDOWN, VK_INSERT, 0, TRUE, FALSE, ""},
        {"ShiftDeleteCuts", WM_KEYDOWN, VK_DELETE, VK_SHIFT, TRUE, TRUE, "CanCut Cut"},
        {"ShiftDeleteNothingToCut", WM_KEYDOWN, VK_DELETE, VK_SHIFT, FALSE, TRUE, "CanCut"},
        {"CtrlBackspaceRedoes", WM_KEYDOWN, VK_BACK, VK_CONTROL, TRUE, TRUE, "Redo"},
        {"BackspaceAloneIsNotHandled", WM_KEYDOWN, VK_BACK, 0, TRUE, FALSE, ""},
        {"AltBackspaceUndoes", WM_SYSKEYDOWN, VK_BACK, VK_MENU, TRUE, TRUE, "Undo"},
        {"SysBackspaceWithoutAlt", WM_SYSKEYDOWN, VK_BACK, 0, TRUE, FALSE, ""},
        {"Char3Copies", WM_CHAR, 3, 0, TRUE, TRUE, "CanCopy Copy"},
        {"Char22Pastes", WM_CHAR, 22, 0, TRUE, TRUE, "CanPaste Paste"},
        {"Char22NothingToPaste", WM_CHAR, 22, 0, FALSE, TRUE, "CanPaste"},
        {"Char24Cuts", WM_CHAR, 24, 0, TRUE, TRUE, "CanCut Cut"},
        {"Char26Undoes", WM_CHAR, 26, 0, TRUE, TRUE, "Undo"},
        {"Char18Redoes", WM_CHAR, 18, 0, TRUE, TRUE, "Redo"},
        {"Char9Consumed", WM_CHAR, 9, 0, TRUE, TRUE, ""},
        {"Char13Consumed", WM_CHAR, 13, 0, TRUE, TRUE, ""},
        {"Char127Consumed", WM_CHAR, 127, 0, TRUE, TRUE, ""},
        {"LetterNotHandled", WM_CHAR, 'a', 0, TRUE, FALSE, ""},
        {"KeyUpNotHandled", WM_KEYUP, VK_DOWN, 0, TRUE, FALSE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(5, 3);
        m_grid.m_bCan = c.can;
        if (c.modifier != 0)
            m_keys.Press(c.modifier);
        EXPECT_EQ(m_grid.ProcessKeyMessage(&m_grid, c.message, c.key, 1, 0), c.handled);
        m_keys.ReleaseAll();
        EXPECT_EQ(m_grid.LogText(), c.log);
        EXPECT_EQ(Current(), "5,3");
    }
}

// The current cell's control sees every key first; a key it takes goes no further.
TEST_F(GXGridCoreKeys, AKeyTheControlTakesMovesNothing)
{
    Enter(5, 3);
    m_control->m_nTakeKey = VK_DOWN;
    EXPECT_TRUE(Key(VK_DOWN));
    EXPECT_EQ(Current(), "5,3");
    EXPECT_EQ(m_control->Count("KeyPressed 256,40"), 1);

    m_control->m_nTakeKey = 26;
    EXPECT_TRUE(Char(26));
    EXPECT_EQ(m_grid.LogText(), "");

    // A key the control declines reaches the grid.
    EXPECT_TRUE(Key(VK_RIGHT));
    EXPECT_EQ(Current(), "5,4");
}

// Keys typed while the grid's window does not get them (another window's keys relayed to the
// grid) do not reach the current cell's control.
TEST_F(GXGridCoreKeys, OnlyTheGridWindowsKeysReachTheControl)
{
    Enter(5, 3);
    m_control->m_nTakeKey = VK_DOWN;
    EXPECT_TRUE(m_grid.ProcessKeyMessage(nullptr, WM_KEYDOWN, VK_DOWN, 1, 0));
    EXPECT_EQ(m_control->Count("KeyPressed"), 0);
    EXPECT_EQ(Current(), "6,3");
}

// While the grid holds the mouse capture keys are swallowed; Escape cancels the mouse mode.
TEST_F(GXGridCoreKeys, CaptureSwallowsKeys)
{
    Enter(5, 3);
    m_grid.CWnd::SetCapture();
    ASSERT_EQ(::GetCapture(), m_grid.GetSafeHwnd());
    EXPECT_TRUE(Key(VK_DOWN));
    EXPECT_TRUE(Char(3));
    EXPECT_EQ(Current(), "5,3");
    EXPECT_EQ(m_control->Count("KeyPressed"), 0);
    EXPECT_EQ(m_grid.LogText(), "");
    EXPECT_EQ(m_grid.m_nCancelModes, 0);

    EXPECT_TRUE(Key(VK_ESCAPE));
    EXPECT_EQ(m_grid.m_nCancelModes, 1);
    EXPECT_EQ(Current(), "5,3");
    // The mode is over: keys move again.
    EXPECT_TRUE(Key(VK_DOWN));
    EXPECT_EQ(Current(), "6,3");
}

// A character typed as several WM_CHARs (UTF-8 bytes) reaches the hook once, whole.
TEST_F(GXGridCoreKeys, ACharacterOfTwoBytesReachesTheHookOnce)
{
    Enter(5, 3);
    EXPECT_TRUE(Char(0xC3));
    EXPECT_TRUE(m_grid.m_charHooks.empty());
    EXPECT_TRUE(Char(0xA9));
    ASSERT_EQ(m_grid.m_charHooks.size(), 1u);
    EXPECT_EQ(m_grid.m_charHooks[0], "\xC3\xA9");
    // The next single byte is a character of its own again.
    EXPECT_FALSE(Char('a'));
    EXPECT_EQ(m_grid.m_charHooks.size(), 1u);
    EXPECT_EQ(m_control->Count("KeyPressed 258,"), 3);
}

// A navigation key that moved the cell starts the key autoscroll once, with the key and its
// flags; not when it is off, when the move failed or when a warning interrupted it.
TEST_F(GXGridCoreKeys, AMovingKeyStartsTheKeyAutoscroll)
{
    struct Case
    {
        const char* name;
        BOOL option;
        BOOL running;
        ROWCOL startRow;
        BOOL warn;
        BOOL started;
    };
    const Case cases[] = {
        {"Starts", TRUE, FALSE, 5, FALSE, TRUE},
        {"Off", FALSE, FALSE, 5, FALSE, FALSE},
        {"AlreadyRunning", TRUE, TRUE, 5, FALSE, FALSE},
        {"MoveFailed", TRUE, FALSE, 200, FALSE, FALSE},
        {"Warned", TRUE, FALSE, 5, TRUE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(c.startRow, 3);
        m_grid.m_bKeyAutoScroll = c.option;
        m_grid.m_bKeyAutoScrollRunning = c.running;
        m_grid.m_nKeyAutoScrollKey = 0;
        m_grid.m_bAutoScroll = FALSE;
        m_grid.m_bWarnOnSet = c.warn;
        EXPECT_TRUE(m_grid.ProcessKeyMessage(&m_grid, WM_KEYDOWN, VK_DOWN, 1, 0x0150));
        m_grid.m_bWarnOnSet = FALSE;
        EXPECT_EQ(m_grid.m_bAutoScroll, c.started);
        if (c.started) {
            EXPECT_TRUE(m_grid.m_bKeyAutoScrollRunning);
            EXPECT_EQ(m_grid.m_nKeyAutoScrollKey, static_cast<UINT>(VK_DOWN));
            EXPECT_EQ(m_grid.m_nKeyAutoScrollFlags, 0x0150u);
            EXPECT_FALSE(m_grid.m_bAutoScrollVert);
            EXPECT_FALSE(m_grid.m_bAutoScrollHorz);
        } else {
            EXPECT_EQ(m_grid.m_nKeyAutoScrollKey, 0u);
        }
        if (m_grid.m_nAutoScrollTimer != 0)
            m_grid.KillTimer(m_grid.m_nAutoScrollTimer);
        m_grid.m_nAutoScrollTimer = 0;
        MSG msg;
        while (PeekMessage(&msg, m_grid.GetSafeHwnd(), WM_TIMER, WM_TIMER, PM_REMOVE)) {
        }
    }
}

// A move from a cell that is not modified keeps its composed style while it runs; a modified
// cell is composed afresh. Either way nothing of the move is left behind.
TEST_F(GXGridCoreKeys, AMoveKeepsTheStyleOfAnUnmodifiedCell)
{
    struct Case
    {
        const char* name;
        BOOL modified;
        BOOL kept;
        ROWCOL hint;
    };
    const Case cases[] = {
        {"Unmodified", FALSE, TRUE, static_cast<ROWCOL>(-2)},
        {"Modified", TRUE, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(5, 3);
        m_control->m_bModified = c.modified;
        EXPECT_TRUE(m_grid.MoveCurrentCell(kGXRight, 1, TRUE));
        ASSERT_EQ(m_grid.m_keepStyleAtSet.size(), 1u);
        EXPECT_EQ(m_grid.m_keepStyleAtSet[0], c.kept);
        EXPECT_EQ(m_grid.m_hintRowAtSet[0], c.hint);
        EXPECT_EQ(m_grid.m_nHintRow, 0u);
        EXPECT_FALSE(m_grid.m_bScrolling);
    }
}

// With the selection following the current cell a move out of the selection clears it and lets
// SetCurrentCell select the new cell (no 0x80); otherwise the selection is left alone (0x80).
TEST_F(GXGridCoreKeys, AMoveAndTheSelectionFollowingTheCell)
{
    CFakeSelectFeature* feature = InstallSelectFeature();
    CGXGridParam* param = m_grid.GetParam();
    param->m_SelRects.AddTail(new CGXRange(4, 2, 6, 4));
    struct Case
    {
        const char* name;
        BOOL follows;
        BOOL followSelection;
        GXDirection direction;
        int cleared;
        UINT flags;
    };
    const Case cases[] = {
        // The move clears it, then entering the cell clears it again: the fake feature leaves
        // the old block in place.
        {"OutOfTheSelection", TRUE, TRUE, kGXUp, 2, 0x0A},
        {"InsideTheSelection", TRUE, TRUE, kGXDown, 0, 0x0A},
        {"NotFollowing", FALSE, TRUE, kGXUp, 0, 0x8A},
        {"NotAskedToFollow", TRUE, FALSE, kGXUp, 0, 0x8A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        param->m_bSelectionFollowsCurrentCell = FALSE;
        Enter(4, 3);
        param->m_bSelectionFollowsCurrentCell = c.follows;
        feature->m_cleared = 0;
        EXPECT_TRUE(m_grid.MoveCurrentCell(c.direction, 1, c.followSelection));
        EXPECT_EQ(feature->m_cleared, c.cleared);
        ASSERT_EQ(m_grid.m_setFlags.size(), 1u);
        EXPECT_EQ(m_grid.m_setFlags[0], c.flags);
    }
}

// FindNextCell starts at the given cell and writes back only the coordinate it searched along.
// A bare number is no direction: MoveCurrentCell(7) must not compile.
static_assert(!std::is_convertible_v<int, GXDirection>);

TEST_F(GXGridCoreKeys, FindNextCellSearchesFromTheCellItself)
{
    m_grid.SetRowHeight(8, 9, 0);
    m_grid.SetColWidth(2, 2, 0);
    m_grid.m_bCovered = TRUE;    // rows 20..22 of column 3
    struct Case
    {
        const char* name;
        GXDirection direction;
        ROWCOL row, col;
        BOOL found;
        ROWCOL foundRow, foundCol;
    };
    const Case cases[] = {
        {"ItselfDown", kGXDown, 5, 3, TRUE, 5, 3},
        {"PastHiddenRowsDown", kGXDown, 8, 3, TRUE, 10, 3},
        {"PastHiddenRowsUp", kGXUp, 9, 3, TRUE, 7, 3},
        {"PastAHiddenColumnLeft", kGXLeft, 5, 2, TRUE, 5, 1},
        {"PastAHiddenColumnRight", kGXRight, 5, 2, TRUE, 5, 3},
        {"CoveredRangeAtItsFirstRowUp", kGXUp, 22, 3, TRUE, 20, 3},
        {"PastTheCoveredRowsDown", kGXDown, 21, 3, TRUE, 23, 3},
        {"RowZeroEndsUp", kGXUp, 0, 3, FALSE, 0, 3},
        {"BeyondTheLastRow", kGXDown, 201, 3, FALSE, 201, 3},
        {"BeyondTheLastColumn", kGXRight, 5, 7, FALSE, 5, 7},
        {"NoSuchDirection", kGXPageDown, 5, 3, FALSE, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ROWCOL row = c.row;
        ROWCOL col = c.col;
        EXPECT_EQ(m_grid.FindNextCell(c.direction, row, col), c.found);
        EXPECT_EQ(row, c.foundRow);
        EXPECT_EQ(col, c.foundCol);
    }
}

namespace {

// A control that says which key handler the base dispatch called, with a child that can be
// captured and take keys.
class CKeyControl : public CGXControl
{
public:
    using CGXControl::CGXControl;
    BOOL OnKeyDown(UINT nChar, UINT, UINT) override { return Note("KeyDown", nChar); }
    BOOL OnKeyUp(UINT nChar, UINT, UINT) override { return Note("KeyUp", nChar); }
    BOOL OnChar(UINT nChar, UINT, UINT) override { return Note("Char", nChar); }
    BOOL OnCharString(const CString& sChar, UINT, UINT) override
    {
        m_calls.push_back("CharString " + std::string(static_cast<LPCTSTR>(sChar)));
        return TRUE;
    }
    BOOL OnDeadChar(UINT nChar, UINT, UINT) override { return Note("DeadChar", nChar); }
    BOOL OnSysKeyDown(UINT nChar, UINT, UINT) override { return Note("SysKeyDown", nChar); }
    BOOL OnSysKeyUp(UINT nChar, UINT, UINT) override { return Note("SysKeyUp", nChar); }
    BOOL OnSysChar(UINT nChar, UINT, UINT) override { return Note("SysChar", nChar); }
    BOOL OnSysDeadChar(UINT nChar, UINT, UINT) override { return Note("SysDeadChar", nChar); }

    BOOL Note(const char* name, UINT nChar)
    {
        m_calls.push_back(std::string(name) + " " + std::to_string(nChar));
        return TRUE;
    }
    std::vector<std::string> m_calls;
};

class CKeyChild : public CGXChild
{
public:
    using CGXChild::CGXChild;
    BOOL KeyPressed(UINT, UINT nChar, UINT, UINT) override
    {
        ++m_nAsked;
        return nChar == m_nTake;
    }
    UINT m_nTake = 0;
    int m_nAsked = 0;
};

} // namespace

TEST(GXControlKeys, KeyPressedDispatchesByMessage)
{
    CGridLibraryScope library;
    CMeasuredGrid grid;
    CKeyControl control(&grid);
    struct Case
    {
        UINT message;
        BOOL handled;
        const char* call;    // "": none
    };
    const Case cases[] = {
        {WM_KEYDOWN, TRUE, "KeyDown 65"},         {WM_KEYUP, TRUE, "KeyUp 65"},
        {WM_CHAR, TRUE, "Char 65"},               {WM_DEADCHAR, TRUE, "DeadChar 65"},
        {WM_SYSKEYDOWN, TRUE, "SysKeyDown 65"},   {WM_SYSKEYUP, TRUE, "SysKeyUp 65"},
        {WM_SYSCHAR, TRUE, "SysChar 65"},         {WM_SYSDEADCHAR, TRUE, "SysDeadChar 65"},
        {WM_COMMAND, FALSE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        control.m_calls.clear();
        EXPECT_EQ(control.KeyPressed(c.message, 65, 1, 0), c.handled);
        EXPECT_EQ(control.m_calls,
                  std::string(c.call).empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{c.call});
    }
}

TEST(GXControlKeys, ACharacterOfTwoBytesReachesOnCharStringOnce)
{
    CGridLibraryScope library;
    CMeasuredGrid grid;
    CKeyControl control(&grid);
    EXPECT_TRUE(control.KeyPressed(WM_CHAR, 0xC3));
    EXPECT_TRUE(control.m_calls.empty());
    EXPECT_TRUE(control.KeyPressed(WM_CHAR, 0xA9));
    EXPECT_EQ(control.m_calls, std::vector<std::string>{"CharString \xC3\xA9"});
}

TEST(GXControlKeys, TheCapturedChildTakesKeysFirst)
{
    CGridLibraryScope library;
    CMeasuredGrid grid;
    CKeyControl control(&grid);
    auto* child = new CKeyChild(&control);
    control.AddChild(child);
    child->m_nTake = VK_SPACE;

    // Not captured: the child is not asked.
    EXPECT_TRUE(control.KeyPressed(WM_KEYDOWN, VK_SPACE));
    EXPECT_EQ(child->m_nAsked, 0);

    control.SetCapturedChild(child);
    control.m_calls.clear();
    EXPECT_TRUE(control.KeyPressed(WM_KEYDOWN, VK_SPACE));
    EXPECT_EQ(child->m_nAsked, 1);
    EXPECT_TRUE(control.m_calls.empty());
    // A key the child declines goes on to the control.
    EXPECT_TRUE(control.KeyPressed(WM_KEYDOWN, 'A'));
    EXPECT_EQ(control.m_calls, std::vector<std::string>{"KeyDown 65"});
}

namespace {

// A grid view that says which characters reached its hook.
class CHookedGridView : public CGXGridView
{
public:
    BOOL OnGridCharHook(const CString& sChar, UINT, UINT) override
    {
        m_hooked.emplace_back(static_cast<LPCTSTR>(sChar));
        return TRUE;
    }
    std::vector<std::string> m_hooked;
};

} // namespace

// The keys a view window is sent reach the grid: a character of two bytes reaches the hook
// once, arrows move the current cell.
TEST(GXGridViewKeys, TheViewsKeysMoveItsCurrentCell)
{
    CGridLibraryScope library;
    CWinApp app{"GridViewKeysTest"};
    CScriptedUiServices ui;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                nullptr, nullptr));
    // The view deletes itself with its window, which goes with the parent.
    auto* view = new CHookedGridView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300),
                             &parent, AFX_IDW_PANE_FIRST, nullptr));
    view->OnInitialUpdate();
    ASSERT_TRUE(view->SetRowCount(20));
    ASSERT_TRUE(view->SetColCount(5));
    // Without a current cell no control keeps the first byte: the grid pairs them itself.
    view->SendMessage(WM_CHAR, 0xC3, 1);
    view->SendMessage(WM_CHAR, 0xA9, 1);
    EXPECT_EQ(view->m_hooked, std::vector<std::string>{"\xC3\xA9"});

    ASSERT_TRUE(view->SetCurrentCell(3, 2));
    view->SendMessage(WM_KEYDOWN, VK_DOWN, 0x00500001);
    view->SendMessage(WM_KEYDOWN, VK_RIGHT, 0x004D0001);
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(view->GetCurrentCell(row, col));
    EXPECT_EQ(row, 4u);
    EXPECT_EQ(col, 3u);

    parent.DestroyWindow();
    AfxPumpPendingMessages();
}
