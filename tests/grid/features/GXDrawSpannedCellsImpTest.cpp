#include "grid/features/GXDrawSpannedCellsImp.h"

#include "grid/engine/GXProperties.h"
#include "tests/grid/features/SpanGridFixture.h"
#include "tests/support/RecordingDC.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace draw_span_test {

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

} // namespace draw_span_test
