#include "grid/features/GXGridCoveredCellsImp.h"

#include "grid/engine/GXGridWnd.h"
#include "grid/features/GXCoveredCellPool.h"
#include "tests/grid/features/SpanGridFixture.h"
#include "tests/support/CasePrinter.h"

#include <functional>
#include <string>
#include <vector>

namespace covered_test {

using case_print::PrintTo;

using span_test::CSpanGridFixture;

class GXGridCoveredCells : public CSpanGridFixture<>
{
protected:
    // Covers without an undo step, so the list holds only what the test does.
    void CoverQuietly(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right)
    {
        ASSERT_TRUE(m_grid->SetCoveredCells(top, left, bottom, right, 1, 1));
    }
    CGXCoveredCellPool* Pool()
    {
        return STATIC_DOWNCAST(CGXCoveredCellPool, Param()->m_pCoveredCellPool);
    }
};

TEST_F(GXGridCoveredCells, FeatureAndPoolComeWithTheDefaultFactory)
{
    EXPECT_NE(m_grid->m_pCoveredCellsImp, nullptr);
    EXPECT_NE(m_grid->m_pDrawSpannedCellsImp, nullptr);
    EXPECT_NE(Pool(), nullptr);
}

// The press counts for the block's top-left cell (the control redirects it), so the click
// makes that cell current.
TEST_F(GXGridCoveredCells, PressInsideTheBlockCountsForItsTopLeft)
{
    CoverQuietly(2, 2, 4, 4);
    ShowPainted();
    const CPoint at = m_grid->CalcRectFromRange(3, 3, 3, 3).CenterPoint();
    m_grid->OnGridLButtonDown(MK_LBUTTON, at);
    EXPECT_EQ(Name(m_grid->m_nHitRow, m_grid->m_nHitCol), "B2");
    m_grid->OnGridLButtonUp(0, at);
    EXPECT_EQ(Current(), "B2");
    m_grid->SetCurrentCell(6, 6);
    // A double click goes to the top-left cell as well.
    m_grid->OnGridLButtonDblClk(0, m_grid->CalcRectFromRange(4, 4, 4, 4).CenterPoint());
    EXPECT_EQ(Current(), "B2");
}

// The same with the mouse as a user moves it, on a grid window that takes its messages.
TEST(GXGridCoveredCellsWindow, UserClickInsideTheBlockMakesItsTopLeftCurrent)
{
    InitGridLibrary();
    {
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                    nullptr, nullptr));
        CGXGridWnd grid;
        ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 400, 300), &parent, 100));
        grid.Initialize();
        for (const WORD id : {WORD{52512}, WORD{52513}})
            grid.RegisterControl(id, new span_test::CSpanTestControl(&grid));
        grid.SetRowCount(20);
        grid.SetColCount(8);
        ASSERT_TRUE(grid.SetCoveredCells(2, 2, 4, 4, 1, 1));
        grid.UpdateWindow();
        AfxPumpPendingMessages();
        CPoint at = grid.CalcRectFromRange(3, 3, 3, 3).CenterPoint();
        grid.ClientToScreen(&at);
        user_input::MouseMove(grid.GetSafeHwnd(), at);
        user_input::LeftPress(grid.GetSafeHwnd(), at);
        user_input::LeftRelease(grid.GetSafeHwnd(), at);
        AfxPumpPendingMessages();
        ROWCOL row = 0, col = 0;
        ASSERT_TRUE(grid.GetCurrentCell(row, col));
        EXPECT_EQ(row, 2u);
        EXPECT_EQ(col, 2u);
        ::ReleaseCapture();
        grid.DestroyWindow();
        parent.DestroyWindow();
    }
    TerminateGridLibrary();
}

TEST_F(GXGridCoveredCells, CoveringMovesTheCurrentCellToTheTopLeft)
{
    m_grid->SetCurrentCell(3, 3);
    ASSERT_TRUE(m_grid->SetCoveredCells(2, 2, 4, 4));
    EXPECT_EQ(Current(), "B2");
}

struct ChangeCase
{
    const char* name;
    std::function<void(CGXGridCore&)> change;
    const char* before;    // covered beforehand
    const char* after;
    int undoSteps;
};

// Each change is one undo step that gives back exactly what was covered before.
const ChangeCase kChangeCases[] = {
    {"OneCellUncovers", [](CGXGridCore& g) { EXPECT_TRUE(g.SetCoveredCells(2, 2, 2, 2)); },
     "B2:D4", "", 1},
    {"NewExtentOfTheSameTopLeft",
     [](CGXGridCore& g) { EXPECT_TRUE(g.SetCoveredCells(2, 2, 3, 5)); }, "B2:D4", "B2:E3", 1},
    {"RemovingRowsCutsTheBlockBack", [](CGXGridCore& g) { EXPECT_TRUE(g.RemoveRows(3, 5)); },
     "B2:D4", "B2:D2", 1},
    {"RemovingRowsWhereTheBlockStartsUncoversIt",
     [](CGXGridCore& g) { EXPECT_TRUE(g.RemoveRows(3, 5)); }, "B4:D6", "", 1},
    {"RemovingColumnsCutsTheBlockBack",
     [](CGXGridCore& g) { EXPECT_TRUE(g.RemoveCols(3, 3)); }, "B2:C4", "B2:B4", 1},
    {"BlockReachingPastTheRemovalShrinks",
     [](CGXGridCore& g) { EXPECT_TRUE(g.RemoveRows(3, 4)); }, "B2:D6", "B2:D4", 1},
    {"RowInsertedAboveMovesTheBlock",
     [](CGXGridCore& g) { EXPECT_TRUE(g.InsertRows(1, 1)); }, "B2:D4", "B3:D5", 1},
};

class GXGridCoveredCellsChange : public CSpanGridFixture<>,
                                 public testing::WithParamInterface<ChangeCase>
{
};

std::vector<ROWCOL> Bounds(const char* text)
{
    // "B2:D4" -> top 2, left 2, bottom 4, right 4
    const std::string s(text);
    const auto colon = s.find(':');
    auto cell = [](const std::string& c) {
        return std::vector<ROWCOL>{static_cast<ROWCOL>(std::stoul(c.substr(1))),
                                   static_cast<ROWCOL>(c[0] - 'A' + 1)};
    };
    const auto a = cell(s.substr(0, colon));
    const auto b = cell(s.substr(colon + 1));
    return {a[0], a[1], b[0], b[1]};
}

TEST_P(GXGridCoveredCellsChange, IsOneUndoStep)
{
    const ChangeCase& c = GetParam();
    const auto b = Bounds(c.before);
    ASSERT_TRUE(m_grid->SetCoveredCells(b[0], b[1], b[2], b[3], 1, 1));
    c.change(*m_grid);
    EXPECT_EQ(CoveredList(), c.after);
    EXPECT_EQ(Param()->GetUndoList().GetCount(), c.undoSteps);
    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(CoveredList(), c.before);
    // The pool follows the list: every cell of the block answers it, its neighbours nothing.
    CGXRange range;
    ASSERT_NE(m_grid->GetCoveredRange(b[2], b[3], range), nullptr);
    EXPECT_EQ(range, CGXRange(b[0], b[1], b[2], b[3]));
    EXPECT_EQ(m_grid->GetCoveredRange(b[2] + 1, b[3], range), nullptr);
    EXPECT_EQ(m_grid->GetCoveredRange(b[2], b[3] + 1, range), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, GXGridCoveredCellsChange, testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The pool's positions, cell by cell over A1:F6, as "." (none) or the index of the range in
// the list.
std::string PoolPicture(CGXCoveredCellPool& pool, const CGXRangeList& list)
{
    std::string picture;
    for (ROWCOL r = 1; r <= 6; ++r) {
        for (ROWCOL c = 1; c <= 6; ++c) {
            const POSITION held = pool.Lookup(r, c);
            char mark = '.';
            int index = 0;
            for (POSITION pos = list.GetHeadPosition(); pos != nullptr; ++index) {
                if (pos == held)
                    mark = static_cast<char>('0' + index);
                list.GetNext(pos);
            }
            if (held != nullptr && mark == '.')
                mark = '?';    // a position the list does not hold
            picture += mark;
        }
        picture += '/';
    }
    return picture;
}

// A block overlapping another away from its top-left cell is refused before anything is
// written: the list and every pool entry stay as they were.
TEST_F(GXGridCoveredCells, OverlapAwayFromTheTopLeftIsRefusedWhole)
{
    CoverQuietly(2, 2, 4, 4);
    const std::string before = PoolPicture(*Pool(), Param()->m_CoveredCellsList);
    ASSERT_EQ(before, "....../.000../.000../.000../....../....../");
    EXPECT_FALSE(m_grid->SetCoveredCells(1, 3, 3, 5));
    EXPECT_EQ(CoveredList(), "B2:D4");
    EXPECT_EQ(PoolPicture(*Pool(), Param()->m_CoveredCellsList), before);
    EXPECT_EQ(Param()->GetUndoList().GetCount(), 0);
}

TEST_F(GXGridCoveredCells, TopLeftInsideAnotherBlockIsRefused)
{
    CoverQuietly(2, 2, 4, 4);
    EXPECT_FALSE(m_grid->SetCoveredCells(3, 3, 5, 5));
    EXPECT_FALSE(m_grid->SetCoveredCells(3, 3, 3, 3));    // uncovering from inside: no
    EXPECT_EQ(CoveredList(), "B2:D4");
}

TEST_F(GXGridCoveredCells, RowsAndColumnsPastTheSignedRangeAreNeverCovered)
{
    CoverQuietly(2, 2, 4, 4);
    CGXRange range;
    EXPECT_EQ(m_grid->GetCoveredRange(2147483647u, 2, range), nullptr);
    EXPECT_EQ(m_grid->GetCoveredRange(2, 2147483647u, range), nullptr);
    EXPECT_FALSE(m_grid->StoreCoveredCells(5, 5, 2147483647u, 6, TRUE));
    EXPECT_EQ(CoveredList(), "B2:D4");
}

TEST_F(GXGridCoveredCells, ReadOnlyGridRefusesChanges)
{
    Param()->m_bReadOnly = TRUE;
    EXPECT_FALSE(m_grid->SetCoveredCells(2, 2, 4, 4));
    Param()->m_bLockReadOnly = FALSE;    // programmatic changes allowed again
    EXPECT_TRUE(m_grid->SetCoveredCells(2, 2, 4, 4));
}

TEST_F(GXGridCoveredCells, ExpandRangeTakesInTouchedBlocks)
{
    CoverQuietly(2, 2, 4, 4);
    CoverQuietly(6, 5, 7, 6);
    CoverQuietly(9, 1, 9, 2);    // not touched
    CGXRange range(4, 4, 6, 5);
    m_grid->ExpandRangeToCoveredCells(range);
    EXPECT_EQ(range, CGXRange(2, 2, 7, 6));
}

} // namespace covered_test
