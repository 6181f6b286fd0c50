// The user's selection as the mouse and keyboard make it, the cut of a deselected range and
// the display that inverts only the cells whose state changed.

#include "grid/features/GXGridUserSelectRangeImp.h"

#include "grid/engine/GXGridView.h"
#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/FrameworkIds.h"
#include "tests/grid/features/SelectionGridFixture.h"
#include "tests/support/ScriptedUiServices.h"

#include <gmock/gmock.h>

#include <functional>

using grid_features_test::CSelectionGridTest;
using testing::UnorderedElementsAre;

namespace {

class GXGridUserSelectRange : public CSelectionGridTest
{
};

struct GestureCase
{
    const char* name;
    std::function<void(GXGridUserSelectRange&)> gesture;
    const char* selection;
};

} // namespace

// Each gesture as a user makes it, on a grid with the default words (everything allowed).
TEST_F(GXGridUserSelectRange, GesturesMakeTheSelection)
{
    const GestureCase cases[] = {
        {"CornerOnceSelectsTheTable", [](auto& t) { t.Click(0, 0); }, "T"},
        {"CornerTwiceSelectsNothing",
         [](auto& t) {
             t.Click(0, 0);
             t.Click(0, 0);
         },
         "none"},
        {"PlainClickSelectsNothing", [](auto& t) { t.Click(3, 3); }, "none"},
        {"CtrlClickKeepsTheCurrentCell",
         [](auto& t) {
             t.Click(2, 2);    // the current cell, nothing selected
             t.m_keys.Press(VK_CONTROL);
             t.Click(3, 3);
             t.m_keys.Release(VK_CONTROL);
         },
         "B2:B2 C3:C3"},
        {"DragIntoAColumnHeaderStopsAtTheFirstRow",
         [](auto& t) {
             t.Press(2, 2);
             t.DragTo(0, 4);
             t.Release(0, 4);
         },
         "B1:D2"},
        {"RowHeaderDragSelectsWholeRows",
         [](auto& t) {
             t.Press(2, 0);
             t.DragTo(6, 0);
             t.Release(6, 0);
         },
         "R2:6"},
        {"ColumnHeaderClickSelectsTheColumn", [](auto& t) { t.Click(0, 3); }, "C3:3"},
        {"CtrlClickOnASelectedRowHeaderTakesTheRowOut",
         [](auto& t) {
             t.Press(2, 0);
             t.DragTo(6, 0);
             t.Release(6, 0);
             t.m_keys.Press(VK_CONTROL);
             t.Click(4, 0);
             t.m_keys.Release(VK_CONTROL);
         },
         "R2:3 R5:6"},
        {"ShiftClickExtendsFromTheCurrentCell",
         [](auto& t) {
             ASSERT_TRUE(t.m_grid.SetCurrentCell(2, 2));
             t.m_keys.Press(VK_SHIFT);
             t.Click(5, 4);
             t.m_keys.Release(VK_SHIFT);
         },
         "B2:D5"},
        {"ShiftArrowsExtendFromTheCurrentCell",
         [](auto& t) {
             ASSERT_TRUE(t.m_grid.SetCurrentCell(2, 2));
             t.m_keys.Press(VK_SHIFT);
             t.Key(VK_DOWN);
             t.Key(VK_RIGHT);
             t.m_keys.Release(VK_SHIFT);
         },
         "B2:C3"},
        {"ArrowWithoutShiftKeepsNoGestureRange",
         [](auto& t) {
             ASSERT_TRUE(t.m_grid.SetCurrentCell(2, 2));
             t.m_keys.Press(VK_SHIFT);
             t.Key(VK_DOWN);
             t.m_keys.Release(VK_SHIFT);
             t.Key(VK_DOWN);
             t.m_keys.Press(VK_SHIFT);
             t.Key(VK_DOWN);
             t.m_keys.Release(VK_SHIFT);
         },
         "B4:B5"},
        {"SingleRowListModeKeepsExactlyTheCurrentRow",
         [](auto& t) {
             t.Param().SetCurrentCellSelectFlags(kGXListSingleRow);
             ASSERT_TRUE(t.m_grid.SetCurrentCell(2, 2));
             t.Key(VK_DOWN);
             t.Key(VK_DOWN);
         },
         "R4:4"},
        {"MultiRowListModeShiftArrowsExtendWholeRows",
         [](auto& t) {
             t.Param().SetCurrentCellSelectFlags(kGXListMultiRow);
             ASSERT_TRUE(t.m_grid.SetCurrentCell(2, 2));
             t.Key(VK_DOWN);
             t.m_keys.Press(VK_SHIFT);
             t.Key(VK_DOWN);
             t.Key(VK_DOWN);
             t.m_keys.Release(VK_SHIFT);
         },
         "R3:5"},
        {"WithoutTheCellBitACellDragSelectsNothing",
         [](auto& t) {
             t.Param().SetSelectionFlags(kGXSelectAny & ~kGXSelectCells);
             t.Press(2, 2);
             t.DragTo(4, 4);
             t.Release(4, 4);
         },
         "none"},
    };
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.SelectRange(nullptr, 0, 0, 0, 0);
        m_grid.m_posSelecting = nullptr;
        Param().SetCurrentCellSelectFlags(0);
        Param().SetSelectionFlags(kGXSelectAny);
        c.gesture(*this);
        EXPECT_EQ(Selection(), c.selection);
    }
}

namespace {

struct CutCase
{
    const char* name;
    CGXRange listed;
    CGXRange cut;
    const char* left;
};

CGXRange Rows(ROWCOL a, ROWCOL b)
{
    return CGXRange().SetWholeRows(a, b);
}

CGXRange Cols(ROWCOL a, ROWCOL b)
{
    return CGXRange().SetWholeCols(a, b);
}

CGXRange Table()
{
    return CGXRange().SetWholeTable();
}

} // namespace

// Deselecting cuts the range out of every listed range it meets: the pieces above and below
// are as wide as the listed range, those left and right as high, and a piece stays whole rows
// (columns) only when both ranges were.
TEST_F(GXGridUserSelectRange, DeselectingCutsListedRangesIntoPieces)
{
    const CutCase cases[] = {
        {"CellOutOfABlock", CGXRange(2, 2, 6, 6), CGXRange(4, 4), "B2:F3 B5:F6 B2:C6 E2:F6"},
        {"RowOutOfWholeRows", Rows(2, 6), Rows(4, 4), "R2:3 R5:6"},
        {"ColumnOutOfTheTable", Table(), Cols(3, 3), "C1:2 C4:6"},
        {"RowsOutOfWholeColumnsLeaveCells", Cols(2, 3), Rows(4, 4), "B1:C3 B5:C10"},
        {"CellsOutOfWholeRowsLeaveCells", Rows(2, 2), CGXRange(2, 3, 2, 4), "A2:B2 E2:F2"},
        {"WholeRangeGoes", CGXRange(2, 2, 3, 3), CGXRange(1, 1, 5, 5), "none"},
        {"NoOverlapKeepsIt", CGXRange(2, 2, 3, 3), CGXRange(5, 5), "B2:C3"},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        List().DeleteAll();
        List().AddTail(new CGXRange(c.listed));
        EXPECT_TRUE(m_grid.StoreSelection(c.cut, FALSE));
        EXPECT_EQ(Selection(), c.left);
    }
}

// A cut range that held the gesture's position must not leave it pointing at a deleted range.
TEST_F(GXGridUserSelectRange, CuttingTheGestureRangeDropsItsPosition)
{
    m_grid.m_posSelecting = List().AddTail(new CGXRange(2, 2, 3, 3));
    m_grid.StoreSelection(CGXRange(2, 2, 3, 3), FALSE);
    EXPECT_EQ(m_grid.m_posSelecting, nullptr);
    EXPECT_EQ(Selection(), "none");
}

// Changing a range inverts exactly the shown cells whose state changed; with updates locked
// nothing is drawn but the list still changes.
TEST_F(GXGridUserSelectRange, ExtendingInvertsOnlyTheChangedCells)
{
    const POSITION pos = List().AddTail(new CGXRange);
    m_grid.SelectRange(pos, 2, 2, 3, 3);
    EXPECT_THAT(m_grid.m_inverted, UnorderedElementsAre("B2", "C2", "B3", "C3"));

    m_grid.m_inverted.clear();
    m_grid.SelectRange(pos, 2, 2, 3, 4);
    EXPECT_THAT(m_grid.m_inverted, UnorderedElementsAre("D2", "D3"));
    EXPECT_EQ(Selection(), "B2:D3");

    // A cell another range holds keeps its state when this range lets it go.
    List().AddTail(new CGXRange(3, 4));
    m_grid.m_inverted.clear();
    m_grid.SelectRange(pos, 2, 2, 3, 3);
    EXPECT_THAT(m_grid.m_inverted, UnorderedElementsAre("D2"));

    Param().m_bLockUpdate = TRUE;
    m_grid.m_inverted.clear();
    m_grid.SelectRange(pos, 2, 2, 5, 5);
    EXPECT_TRUE(m_grid.m_inverted.empty());
    EXPECT_EQ(Selection(), "B2:E5 D3:D3");
    Param().m_bLockUpdate = FALSE;
}

// Clearing inverts back every selected cell the grid shows, and only those: rows scrolled
// out or hidden are not touched.
TEST_F(GXGridUserSelectRange, ClearingInvertsBackOnlyShownSelectedCells)
{
    m_grid.m_hiddenFrom = 3;
    m_grid.m_hiddenTo = 3;
    List().AddTail(new CGXRange(2, 1, 4, 1));
    m_grid.m_inverted.clear();
    m_grid.SelectRange(nullptr, 0, 0, 0, 0);
    EXPECT_THAT(m_grid.m_inverted, UnorderedElementsAre("A2", "A4"));
    EXPECT_EQ(Selection(), "none");
    EXPECT_EQ(m_grid.m_posSelecting, nullptr);
}

// Setting a selection with redraw inverts what changed against the list before, and makes
// the last range the one a Shift gesture continues, anchored at its top-left cell.
TEST_F(GXGridUserSelectRange, SetSelectionShowsTheChangeAndMovesTheAnchor)
{
    m_grid.SetSelection(CGXRange(2, 2, 3, 2));
    EXPECT_THAT(m_grid.m_inverted, UnorderedElementsAre("B2", "B3"));
    m_grid.m_inverted.clear();
    m_grid.SetSelection(CGXRange(3, 2, 3, 3));
    EXPECT_THAT(m_grid.m_inverted, UnorderedElementsAre("C3"));
    EXPECT_EQ(m_grid.m_posSelecting, List().GetTailPosition());
    EXPECT_EQ(m_grid.m_nSelAnchorRow, 3u);
    EXPECT_EQ(m_grid.m_nSelAnchorCol, 2u);

    // Shift-clicking continues the last range from its anchor.
    m_keys.Press(VK_SHIFT);
    Click(5, 4);
    m_keys.Release(VK_SHIFT);
    EXPECT_EQ(Selection(), "B2:B3 B3:D5");
}

namespace {

// Refuses every change of the selection, as an application hook may.
class CRefusingGrid : public grid_features_test::CSelectionGrid
{
public:
    BOOL CallSelectionHook(CGXRange* pRange, BOOL bIsDragging, BOOL bKey) override
    {
        CGXGridCore::CallSelectionHook(pRange, bIsDragging, bKey);
        return m_bAllow;
    }
    BOOL m_bAllow = FALSE;
};

using GXGridUserSelectRangeHooks = grid_features_test::CSelectionGridFixture<CRefusingGrid>;

} // namespace

// A refusing hook ends the step silently and leaves the list as it was.
TEST_F(GXGridUserSelectRangeHooks, ARefusedChangeLeavesTheListAlone)
{
    List().AddTail(new CGXRange(2, 2));
    CPoint point(0, 0);
    ROWCOL row = 0;
    ROWCOL col = 0;
    m_grid.m_pUserSelectRangeImp->OnLButtonDown(&m_grid, point, 0, 4, row, col);    // corner
    row = 5;
    col = 0;
    m_grid.m_pUserSelectRangeImp->OnLButtonDown(&m_grid, point, 0, 4, row, col);    // row 5
    EXPECT_EQ(Selection(), "B2:B2");
}

namespace {

// A view that records the cells it inverts.
class CInvertingView : public CGXGridView
{
public:
    void DrawInvertCell(CDC* pDC, ROWCOL nRow, ROWCOL nCol, CRect rectItem) override
    {
        m_inverted.push_back(grid_features_test::CSelectionGrid::CellName(nRow, nCol));
        CGXGridView::DrawInvertCell(pDC, nRow, nCol, rectItem);
    }
    std::vector<std::string> m_inverted;
};

// Two views of one document side by side, sharing one param, with hints on.
class GXGridUserSelectRangeViews : public testing::Test
{
protected:
    void SetUp() override
    {
        m_doc.m_bAutoDelete = FALSE;    // on the stack: not deleted with its last view
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 300,
                                      nullptr, nullptr));
        m_a = NewView(0, AFX_IDW_PANE_FIRST);
        m_b = NewView(400, AFX_IDW_PANE_FIRST + 1);
        ASSERT_NE(m_a, nullptr);
        ASSERT_NE(m_b, nullptr);
        m_a->OnInitialUpdate();
        ASSERT_TRUE(m_a->SetRowCount(10));
        ASSERT_TRUE(m_a->SetColCount(5));
        m_b->SetParam(m_a->GetParam(), FALSE);
        m_b->OnInitialUpdate();
        m_a->EnableHints(TRUE);
        m_b->EnableHints(TRUE);
        m_a->UpdateWindow();
        m_b->UpdateWindow();
        AfxPumpPendingMessages();
    }
    void TearDown() override
    {
        if (m_parent.GetSafeHwnd() != nullptr)
            m_parent.DestroyWindow();
        AfxPumpPendingMessages();
    }
    CInvertingView* NewView(int x, UINT id)
    {
        auto* view = new CInvertingView;
        CCreateContext context;
        context.m_pCurrentDoc = &m_doc;
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(x, 0, x + 400, 300),
                          &m_parent, id, &context)) {
            ADD_FAILURE() << "the view window was not made";
            return nullptr;
        }
        return view;
    }

    grid_test::CFeaturesLibraryScope m_library;
    CWinApp m_app{"SelectionViewsTest"};
    CScriptedUiServices m_ui;
    CDocument m_doc;
    CWnd m_parent;
    CInvertingView* m_a = nullptr;
    CInvertingView* m_b = nullptr;
};

} // namespace

// The other view of the same data repeats every change of the selection on its own screen: a
// changed range, a set selection and a cleared one invert the same cells there.
TEST_F(GXGridUserSelectRangeViews, TheOtherViewShowsTheSameChanges)
{
    CGXRangeList& list = m_a->GetParam()->m_SelRects;
    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    POSITION pos = nullptr;
    const Step steps[] = {
        {"RangeChange",
         [&] {
             pos = list.AddTail(new CGXRange);
             m_a->SelectRange(pos, 2, 2, 3, 3);
         }},
        {"RangeExtended", [&] { m_a->SelectRange(pos, 2, 2, 3, 4); }},
        {"SelectionSet", [&] { m_a->SetSelection(CGXRange(5, 1, 6, 1)); }},
        {"Cleared", [&] { m_a->SelectRange(nullptr, 0, 0, 0, 0); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        m_a->m_inverted.clear();
        m_b->m_inverted.clear();
        s.change();
        EXPECT_FALSE(m_a->m_inverted.empty());
        EXPECT_EQ(m_b->m_inverted, m_a->m_inverted);
    }
}
