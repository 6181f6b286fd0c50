#include "grid/features/GXDrawSpannedCellsImp.h"

#include "grid/engine/GXProperties.h"
#include "tests/grid/features/SpanGridFixture.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/RecordingDC.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace draw_span_test {

using case_print::PrintTo;

using span_test::CSpanGridFixture;

// Paints the grid into a recording DC, so pixels can be read without a window on screen.
class GXDrawSpannedCells : public CSpanGridFixture<>
{
protected:
    void Paint()
    {
        m_dc.FillSolidRect(0, 0, 400, 300, kUntouched);
        m_grid->OnGridDraw(&m_dc);
        m_dc.SelectClipRgn(nullptr);
    }
    COLORREF At(int x, int y) { return m_dc.GetPixel(x, y); }
    // The box of the pixels darker than mid-grey inside rect: the text's ink.
    CRect InkBox(const CRect& rect)
    {
        CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                const COLORREF c = At(x, y);
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
            }
        }
        return box;
    }
    static constexpr COLORREF kUntouched = RGB(0, 255, 0);
    CRecordingDC m_dc{400, 300};
};

// Rows 20 and columns 50 pixels, headers included. Scrolled to top row 3 and left column 3,
// the block B2:D4 shows only C3:D4 at (50, 20)-(150, 60); whole, it would lie at
// (0, 0)-(150, 60), so its centred text belongs at the centre (75, 30), not at the visible
// part's centre (100, 40).
TEST_F(GXDrawSpannedCells, PartlyScrolledBlockDrawsItsTextWhereTheWholeBlockPutsIt)
{
    CGXStyle style;
    style.SetValue("Total").SetHorizontalAlignment(DT_CENTER).SetVerticalAlignment(DT_VCENTER);
    ASSERT_TRUE(m_grid->SetStyleRange(CGXRange(2, 2), &style, CGXStyle::mergeOverride));
    ASSERT_TRUE(m_grid->SetCoveredCells(2, 2, 4, 4));
    m_grid->SetTopRow(3);
    m_grid->SetLeftCol(3);
    m_grid->SetCurrentCell(10, 8);    // keep the current cell's frame away
    Paint();

    const CRect ink = InkBox(CRect(50, 20, 150, 60));
    ASSERT_FALSE(ink.IsRectEmpty());
    // Ink centred on the whole block: within 3 pixels of (75, 30).
    EXPECT_NEAR((ink.left + ink.right) / 2, 75, 3);
    EXPECT_NEAR((ink.top + ink.bottom) / 2, 30, 3);

    // A grid line outside the block, on the left edge of column 6 (x 200) in row 4: the colour
    // lines have here. Inside the block the lines between C and D (x 100) and between rows 3
    // and 4 (y 40) are not drawn: background there.
    const COLORREF line = At(200, 50);
    const COLORREF back = At(175, 50);
    ASSERT_NE(line, back);
    EXPECT_EQ(At(100, 50), back);
    EXPECT_EQ(At(130, 40), back);
    // The block's own outline: its right edge is column 5's left line (x 150).
    EXPECT_EQ(At(150, 50), line);
    // Clipped to its pane: the block's background, grown to (0, 0), leaves the headers alone.
    // Near the top-left corner of column C's header it is what column G's header has there,
    // and beside row 4 what row 7's header has.
    EXPECT_EQ(At(55, 3), At(255, 3));
    EXPECT_NE(At(55, 3), back);
    EXPECT_EQ(At(3, 45), At(3, 105));
}

struct FlagCase
{
    const char* name;
    int gridLineStyle;         // 0: lines at the left and top of cells
    ROWCOL frozenCols;
    std::vector<WORD> flags;   // the 3 x 3 block B2:D4, row by row
};

// B2:C3 is covered. Bits: 0x40 span, 0x80 covered, 0x100 not the first cell, 0x400/0x200 the
// cell owns its vertical/horizontal line (only edges on the owning side), 0x800 the line after
// the last frozen column.
const FlagCase kFlagCases[] = {
    {"LinesLeftAndTop", 0, 0,
     {0x06C0, 0x02C0 | 0x100, 0, 0x04C0 | 0x100, 0x00C0 | 0x100, 0, 0, 0, 0}},
    {"LinesRightAndBottom", 1, 0,
     {0x00C0, 0x04C0 | 0x100, 0, 0x02C0 | 0x100, 0x06C0 | 0x100, 0, 0, 0, 0}},
    {"AcrossTheFrozenColumn", 0, 2,
     {0x0EC0, 0x02C0 | 0x100, 0, 0x0CC0 | 0x100, 0x00C0 | 0x100, 0, 0, 0, 0}},
};

class GXDrawSpannedCellsFlags : public CSpanGridFixture<>,
                                public testing::WithParamInterface<FlagCase>
{
};

// PrepareSpan on a synthetic structure of B2:D4: the span's cells are marked, share the
// first cell's style, and only the edges owning lines keep their line bits.
TEST_P(GXDrawSpannedCellsFlags, MarkTheSpansCells)
{
    const FlagCase& c = GetParam();
    Param()->m_nGridLineStyle = c.gridLineStyle;
    ASSERT_TRUE(m_grid->SetCoveredCells(2, 2, 3, 3, 1, 1));
    CGXGridCore::DrawStruct ds;
    ds.Allocate(3, 3);
    for (int k = 0; k < 3; ++k) {
        ds.anRows[static_cast<size_t>(k)] = 2 + static_cast<ROWCOL>(k);
        ds.anCols[static_cast<size_t>(k)] = 2 + static_cast<ROWCOL>(k);
    }
    ds.nFrozenCols = c.frozenCols;
    ds.nTopRow = 1;
    ds.nLeftCol = c.frozenCols + 1;
    ASSERT_TRUE(m_grid->m_pDrawSpannedCellsImp->PrepareSpan(m_grid.get(), ds, 0, 0));
    EXPECT_FALSE(m_grid->m_pDrawSpannedCellsImp->PrepareSpan(m_grid.get(), ds, 2, 2));
    std::vector<WORD> flags(ds.awFlags.begin(), ds.awFlags.end());
    for (WORD& f : flags)
        f &= 0x1FFF;
    EXPECT_EQ(flags, c.flags);
    const CGXStyle* first = ds.apStyles[0];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ds.apStyles[1], first);
    EXPECT_EQ(ds.apStyles[4], first);
    EXPECT_EQ(ds.apStyles[2], nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, GXDrawSpannedCellsFlags, testing::ValuesIn(kFlagCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Records which cell each DrawCell paints and into which rectangle.
class CDrawRecordingGrid : public span_test::CSpanGrid
{
public:
    int DrawCell(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CRect& rect,
                 const CGXStyle& style) override
    {
        m_drawn.push_back(std::to_string(nRow) + ',' + std::to_string(nCol) + ' ' +
                          std::to_string(rect.left) + ',' + std::to_string(rect.top) + ',' +
                          std::to_string(rect.right) + ',' + std::to_string(rect.bottom));
        return CSpanGrid::DrawCell(pDC, nRow, nCol, rect, style);
    }
    // The recorded calls for cells of row 1 from column 1 on.
    std::vector<std::string> Row1() const
    {
        std::vector<std::string> row;
        for (const std::string& call : m_drawn)
            if (call.rfind("1,1 ", 0) == 0 || call.rfind("1,2 ", 0) == 0 ||
                call.rfind("1,3 ", 0) == 0)
                row.push_back(call);
        return row;
    }
    std::vector<std::string> m_drawn;
};

class GXDrawSpannedCellsPanes : public CSpanGridFixture<CDrawRecordingGrid>
{
protected:
    void Paint()
    {
        m_grid->m_drawn.clear();
        CRecordingDC dc(400, 300);
        m_grid->OnGridDraw(&dc);
    }
};

// Column A frozen (x 50 to 100), scrolled to column C (x 100 to 150). The merged A1:C1 is
// painted once in each pane, each time as the whole span: from A1's left edge in the frozen
// pane (50 to 200), and ending at C1's right edge in the scrolled one (0 to 150).
TEST_F(GXDrawSpannedCellsPanes, MergedSpanAcrossTheFrozenColumnPaintsInBothPanes)
{
    m_grid->SetMergeCellsMode(2, FALSE);
    for (ROWCOL c = 1; c <= 3; ++c) {
        CGXStyle style;
        style.SetMergeCell(1).SetValue("x");
        m_grid->SetStyleRange(CGXRange(1, c), &style, CGXStyle::mergeOverride);
    }
    ASSERT_TRUE(m_grid->SetFrozenCols(1));
    m_grid->SetCurrentCell(10, 1);
    m_grid->SetLeftCol(3);
    ASSERT_EQ(m_grid->GetLeftCol(), 3u);
    Paint();
    CGXRange span;
    ASSERT_NE(m_grid->GetMergedCellRange(1, 2, span), nullptr);
    EXPECT_EQ(span, CGXRange(1, 1, 1, 3));
    const std::vector<std::string> expected = {"1,1 50,20,200,40", "1,1 0,20,150,40"};
    EXPECT_EQ(m_grid->Row1(), expected);
}

// The current cell B1 lies in A1's float while its control is active: it is left out of the
// span and drawn in its own rectangle (100 to 150), after the span (50 to 200) is painted.
TEST_F(GXDrawSpannedCellsPanes, ActiveCurrentCellInsideAFloatKeepsItsRectangle)
{
    m_grid->SetFloatCellsMode(2, FALSE);
    CGXStyle style;
    style.SetValue("xxxxxxxxxxxx").SetFloatCell(TRUE);
    m_grid->SetStyleRange(CGXRange(1, 1), &style, CGXStyle::mergeOverride);
    ASSERT_TRUE(m_grid->SetCurrentCell(1, 2));
    m_grid->GetCurrentCellControl()->SetActive(TRUE);
    Paint();
    CGXRange span;
    ASSERT_NE(m_grid->GetFloatedCellRange(1, 1, span), nullptr);
    EXPECT_EQ(span, CGXRange(1, 1, 1, 3));
    const std::vector<std::string> expected = {"1,1 50,20,200,40", "1,2 100,20,150,40"};
    EXPECT_EQ(m_grid->Row1(), expected);
    m_grid->GetCurrentCellControl()->SetActive(FALSE);
}

} // namespace draw_span_test
