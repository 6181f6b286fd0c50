#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractDrawSpannedCellsImp.h"
#include "grid/engine/GXAbstractGridOldDrawingImp.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/grid/engine/MeasuredGrid.h"
#include "tests/support/RecordingDC.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

using grid_test::CGridLibraryScope;
using grid_test::CMeasuredGrid;
using testing::Contains;
using testing::Not;

namespace {

using Cell = std::pair<ROWCOL, ROWCOL>;

// Records the cells it drew.
class CRecordingControl : public CGXControl
{
public:
    using CGXControl::CGXControl;
    void Draw(CDC*, CRect, ROWCOL nRow, ROWCOL nCol, const CGXStyle&, const CGXStyle*) override
    {
        m_drawn.insert({nRow, nCol});
    }
    std::set<Cell> m_drawn;
};

// A spanned-cell feature with one span (empty: none) over cells of one row: its first cell
// takes the whole span over, as the real feature marks it, and draws it.
class CFakeSpans : public CGXAbstractDrawSpannedCellsImp
{
public:
    BOOL PrepareSpan(CGXGridCore*, CGXGridCore::DrawStruct& ds, int i, int j) override
    {
        const Cell cell(ds.anRows[static_cast<size_t>(i)], ds.anCols[static_cast<size_t>(j)]);
        m_prepared.insert(cell);
        if (m_span.empty() || cell != m_span.front())
            return FALSE;
        for (int k = 0; k < ds.nCols; ++k) {
            const Cell other(cell.first, ds.anCols[static_cast<size_t>(k)]);
            if (std::find(m_span.begin(), m_span.end(), other) != m_span.end())
                ds.Flags(i, k) |= other == cell ? 0x0040 : 0x0140;
        }
        return TRUE;
    }
    BOOL DrawSpan(CGXGridCore*, CGXGridCore::DrawStruct& ds, int i, int j) override
    {
        m_spanDrawn.insert(
            {ds.anRows[static_cast<size_t>(i)], ds.anCols[static_cast<size_t>(j)]});
        return TRUE;
    }
    BOOL EvaluateSpans(CGXGridCore*, const CGXRange& range, ROWCOL nTopRow, ROWCOL nLeftCol,
                       ROWCOL nFrozenRows, ROWCOL nFrozenCols, CGXRange&) override
    {
        m_evaluated.push_back({range.top, range.left, range.bottom, range.right, nTopRow,
                               nLeftCol, nFrozenRows, nFrozenCols});
        return FALSE;
    }

    std::vector<Cell> m_span;
    std::set<Cell> m_prepared;
    std::set<Cell> m_spanDrawn;
    std::vector<std::vector<ROWCOL>> m_evaluated;
};

// A compatibility-drawing feature that paints the block itself when told to; it sees the
// block prepared.
class CFakeOldDrawing : public CGXAbstractGridOldDrawingImp
{
public:
    BOOL DrawCells(CGXGridCore*, CDC* pDC, CGXGridCore::DrawStruct& ds) override
    {
        ++m_calls;
        m_sameDC = pDC == ds.pDC;
        m_allStyled = std::none_of(ds.apStyles.begin(), ds.apStyles.end(),
                                   [](const CGXStyle* s) { return s == nullptr; });
        return m_bTakesOver;
    }
    BOOL m_bTakesOver = FALSE;
    int m_calls = 0;
    BOOL m_sameDC = FALSE;
    BOOL m_allStyled = FALSE;
};

// The measured grid with 3 rows and 3 columns on a 400 x 160 window: every cell, headers
// included, lies in the clip box (cells end at x 252 and y 63).
class GXGridCoreSpanHooks : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.CreateHidden());
        m_grid.MoveWindow(0, 0, 400, 160, FALSE);
        ASSERT_TRUE(m_grid.Initialize());
        m_control = new CRecordingControl(&m_grid);
        m_grid.RegisterControl(m_grid.GetStandardStyle()->GetControl(), m_control, TRUE);
        ASSERT_TRUE(m_grid.SetRowCount(3));
        ASSERT_TRUE(m_grid.SetColCount(3));
        m_grid.GetParam()->m_nGridLineStyle = 0;
    }
    std::vector<std::string> Paint()
    {
        CRecordingDC dc(400, 160);
        dc.ClearLog();
        m_grid.OnGridDraw(&dc);
        return dc.Log();
    }
    static std::set<Cell> AllCells()
    {
        std::set<Cell> all;
        for (ROWCOL row = 0; row <= 3; ++row)
            for (ROWCOL col = 0; col <= 3; ++col)
                all.insert({row, col});
        return all;
    }

    CGridLibraryScope m_library;
    CMeasuredGrid m_grid;
    CRecordingControl* m_control = nullptr;
};

} // namespace

// The spans of the block are settled once before it is prepared; a span's cells are left to
// the feature, which draws them, and every other cell is drawn by its control.
TEST_F(GXGridCoreSpanHooks, SpannedCellsAreLeftToTheFeature)
{
    struct Case
    {
        const char* name;
        std::vector<Cell> span;
    };
    const Case cases[] = {
        {"no span", {}},
        {"span of (2, 1) and (2, 2)", {{2, 1}, {2, 2}}},
        {"span of a whole row", {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeSpans spans;
        spans.m_span = c.span;
        m_grid.m_pDrawSpannedCellsImp = &spans;
        m_control->m_drawn.clear();
        Paint();
        m_grid.m_pDrawSpannedCellsImp = nullptr;

        const std::vector<std::vector<ROWCOL>> evaluated = {{0, 0, 3, 3, 1, 1, 0, 0}};
        EXPECT_EQ(spans.m_evaluated, evaluated);
        const std::set<Cell> spanned(c.span.begin(), c.span.end());
        std::set<Cell> own;
        std::set<Cell> prepared;
        for (const Cell& cell : AllCells()) {
            if (spanned.count(cell) == 0)
                own.insert(cell);
            // A cell the span's first one took over is not offered again.
            if (spanned.count(cell) == 0 || cell == c.span.front())
                prepared.insert(cell);
        }
        EXPECT_EQ(spans.m_prepared, prepared);
        EXPECT_EQ(spans.m_spanDrawn, spanned);
        EXPECT_EQ(m_control->m_drawn, own);
    }
}

// A compatibility-drawing feature that paints the prepared block leaves the core nothing to
// draw, not even the lines; one that declines leaves the paint as it was.
TEST_F(GXGridCoreSpanHooks, OldDrawingPaintsTheBlockWhenItTakesItOver)
{
    // The vertical line of column 3 (x 182 to 252) on its first pixel column.
    const std::string columnLine = "FillSolidRect 182,0,183,63";
    for (BOOL takesOver : {FALSE, TRUE}) {
        SCOPED_TRACE(takesOver ? "takes over" : "declines");
        CFakeOldDrawing old;
        old.m_bTakesOver = takesOver;
        m_grid.m_pOldDrawingImp = &old;
        m_control->m_drawn.clear();
        const std::vector<std::string> log = Paint();
        m_grid.m_pOldDrawingImp = nullptr;

        EXPECT_EQ(old.m_calls, 1);
        EXPECT_TRUE(old.m_sameDC);
        EXPECT_TRUE(old.m_allStyled);
        const bool anyLine = std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.rfind(columnLine, 0) == 0;
        });
        if (takesOver) {
            EXPECT_TRUE(m_control->m_drawn.empty());
            EXPECT_FALSE(anyLine);
        } else {
            EXPECT_EQ(m_control->m_drawn, AllCells());
            EXPECT_TRUE(anyLine);
        }
    }
}
