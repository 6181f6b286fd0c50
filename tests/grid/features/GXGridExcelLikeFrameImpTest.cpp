// The spreadsheet-style frame: its strips, how a range splits into panes, and that drawing it
// twice leaves the window as it was.

#include "grid/features/GXGridExcelLikeFrameImp.h"

#include "platform/ui/framework/DC.h"
#include "tests/grid/features/SelectionGridFixture.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/RecordingDC.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using grid_features_test::CSelectionGrid;
using grid_features_test::CSelectionGridTest;

namespace {

using case_print::PrintTo;

struct PieceCase
{
    const char* name;
    BOOL top;
    BOOL left;
    int kind;
    BOOL handleOnly;
    BOOL offset;    // grid lines at the right and bottom
    CRect clip;
    std::vector<std::string> strips;
};

const CRect kWide(0, 0, 400, 300);

// Piece (10, 20, 50, 40), right and bottom exclusive. Every strip is derived by hand from
// l 10, t 20, r 50, b 40 (with the offset: l 9, t 19, r 49, b 39).
const PieceCase kPieceCases[] = {
    {"CellsBothEdges", TRUE, TRUE, 0, FALSE, FALSE, kWide,
     {"9,19,52,20", "12,22,48,23",              // top: outer above, inner two below
      "9,20,10,42", "12,23,13,38",              // left
      "10,40,50,42", "12,38,48,39",             // bottom
      "50,20,52,42", "48,22,49,39",             // right
      "49,38,52,43", "48,39,53,42", "52,42,53,43"}},    // handle at the bottom-right
    {"WholeRowsHandleAtBottomLeft", TRUE, TRUE, 2, FALSE, FALSE, kWide,
     {"9,19,52,20", "12,22,48,23", "9,20,10,42", "12,23,13,38", "10,40,50,42", "12,38,48,39",
      "50,20,52,42", "48,22,49,39", "12,39,17,42", "13,37,17,38", "11,38,16,43", "11,42,12,43"}},
    {"WholeColumnsHandleAtTopRight", TRUE, TRUE, 7, FALSE, FALSE, kWide,
     {"9,19,52,20", "12,22,48,23", "9,20,10,42", "12,23,13,38", "10,40,50,42", "12,38,48,39",
      "50,20,52,42", "48,22,49,39", "49,22,52,27", "47,23,48,27", "48,21,53,26", "52,21,53,22"}},
    {"OffsetMovesThePieceAndWidensOuterStrips", TRUE, TRUE, 0, FALSE, TRUE, kWide,
     {"8,18,51,20", "11,21,47,22", "8,20,10,41", "11,22,12,37", "10,40,50,41", "11,37,47,38",
      "50,20,51,41", "47,21,48,38", "48,37,51,42", "47,38,52,41", "51,41,52,42"}},
    {"TopWithoutLeftCarriesInnerLinesLeft", TRUE, FALSE, 0, FALSE, FALSE, kWide,
     {"9,19,52,20", "12,22,48,23", "10,40,50,42", "12,38,48,39", "50,20,52,42", "48,22,49,39",
      "10,22,12,23", "10,38,12,39",     // inner top and bottom lines out to the left side
      "49,38,52,43", "48,39,53,42", "52,42,53,43"}},
    {"LeftWithoutTopCarriesInnerLinesUp", FALSE, TRUE, 0, FALSE, FALSE, kWide,
     {"9,20,10,42", "12,23,13,38", "10,40,50,42", "12,38,48,39", "50,20,52,42",
      "48,21,49,39",                    // the right inner line starts at t + 1
      "12,20,13,23", "48,20,49,21",     // inner left and right lines up to the top
      "49,38,52,43", "48,39,53,42", "52,42,53,43"}},
    {"HandleOnly", TRUE, TRUE, 0, TRUE, FALSE, kWide,
     {"49,38,52,43", "48,39,53,42", "52,42,53,43"}},
    {"ClippedToThePane", TRUE, TRUE, 0, FALSE, FALSE, CRect(0, 0, 30, 100),
     {"9,19,30,20", "12,22,30,23", "9,20,10,42", "12,23,13,38", "10,40,30,42", "12,38,30,39"}},
};

class GXGridExcelLikeFramePiece : public CSelectionGridTest,
                                  public testing::WithParamInterface<PieceCase>
{
};

} // namespace

TEST_P(GXGridExcelLikeFramePiece, InvertsTheStripsOfThePiece)
{
    const PieceCase& c = GetParam();
    Param().m_nGridLineStyle = c.offset ? 1 : 0;
    CRecordingDC dc;
    m_grid.SelectionFrameOp0(&dc, CRect(10, 20, 50, 40), c.clip, c.top, c.left, c.kind,
                             c.handleOnly);
    std::vector<std::string> expected;
    for (const std::string& strip : c.strips)
        expected.push_back("InvertRect " + strip);
    EXPECT_EQ(dc.Log(), expected);
}

INSTANTIATE_TEST_SUITE_P(Strips, GXGridExcelLikeFramePiece, testing::ValuesIn(kPieceCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Records the pieces the frame is split into instead of drawing them.
class CPieceGrid : public CSelectionGrid
{
public:
    void SelectionFrameOp0(CDC* /*pDC*/, const CRect& rectPiece, const CRect& rectClip,
                           BOOL bDrawTop, BOOL bDrawLeft, int /*nKind*/,
                           BOOL /*bHandleOnly*/) override
    {
        m_pieces.push_back({rectPiece, rectClip, bDrawTop, bDrawLeft});
    }
    struct Piece
    {
        CRect piece;
        CRect clip;
        BOOL top;
        BOOL left;
    };
    std::vector<Piece> m_pieces;
};

class GXGridExcelLikeFramePanes : public grid_features_test::CSelectionGridFixture<CPieceGrid>
{
protected:
    void SetUp() override
    {
        m_rows = 40;
        CSelectionGridFixture::SetUp();
    }
    void Refresh(const CGXRange& range)
    {
        m_grid.m_pieces.clear();
        CRecordingDC dc;
        m_grid.m_pExcelLikeFrameImp->RefreshSelectionFrame(&m_grid, &dc, range, 0, FALSE);
    }
};

} // namespace

// A range that begins above the top row shows no top edge: its piece starts at the pane's
// top so that the inner lines reach it.
TEST_F(GXGridExcelLikeFramePanes, ARangeBeginningAboveTheTopRowHasNoTopEdge)
{
    m_grid.SetTopRow(3);
    Refresh(CGXRange(2, 2, 5, 3));
    ASSERT_EQ(m_grid.m_pieces.size(), 1u);
    EXPECT_FALSE(m_grid.m_pieces[0].top);
    EXPECT_TRUE(m_grid.m_pieces[0].left);
    // Header row 0-20, then rows 3, 4, 5 at 20-80; columns B-C at 100-200.
    EXPECT_EQ(m_grid.m_pieces[0].piece, CRect(100, 20, 200, 80));

    // Rows of height 0 between the frozen rows and the top row are no gap.
    m_grid.m_hiddenFrom = 2;
    m_grid.m_hiddenTo = 2;
    Refresh(CGXRange(2, 2, 5, 3));
    ASSERT_EQ(m_grid.m_pieces.size(), 1u);
    EXPECT_TRUE(m_grid.m_pieces[0].top);
}

// A range across the frozen rows shows its top edge in the frozen pane only, and each part is
// clipped to its pane.
TEST_F(GXGridExcelLikeFramePanes, ARangeAcrossFrozenRowsSplitsAtTheBoundary)
{
    ASSERT_TRUE(m_grid.SetFrozenRows(2));
    m_grid.SetTopRow(5);
    Refresh(CGXRange(2, 2, 6, 2));
    ASSERT_EQ(m_grid.m_pieces.size(), 2u);
    // Frozen pane: rows 0-2 at 0-60; row 2 at 40-60; the range goes on past the pane.
    EXPECT_TRUE(m_grid.m_pieces[0].top);
    EXPECT_EQ(m_grid.m_pieces[0].piece.top, 40);
    EXPECT_GE(m_grid.m_pieces[0].piece.bottom, 60 + 3);
    EXPECT_EQ(m_grid.m_pieces[0].clip.top, 0);
    EXPECT_EQ(m_grid.m_pieces[0].clip.bottom, 60);
    // Scrolled pane from 60: rows 5 and 6 at 60-100; no top edge there.
    EXPECT_FALSE(m_grid.m_pieces[1].top);
    EXPECT_EQ(m_grid.m_pieces[1].piece, CRect(100, 60, 150, 100));
    EXPECT_EQ(m_grid.m_pieces[1].clip.top, 60);
}

namespace {

std::vector<COLORREF> Pixels(CWnd& wnd)
{
    CClientDC dc(&wnd);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            pixels.push_back(dc.GetPixel(x, y));
    return pixels;
}

class GXGridExcelLikeFrame : public CSelectionGridTest
{
};

} // namespace

// The frame is drawn by inversion: drawing it a second time gives back the window as it was.
TEST_F(GXGridExcelLikeFrame, DrawingTheFrameTwiceRestoresTheWindow)
{
    Param().SetSpreadsheetLikeFrame(TRUE);
    const std::vector<COLORREF> before = Pixels(m_grid);
    auto draw = [&] {
        CClientDC dc(&m_grid);
        m_grid.m_pExcelLikeFrameImp->RefreshSelectionFrame(&m_grid, &dc, CGXRange(2, 2, 4, 3),
                                                           0, FALSE);
    };
    draw();
    const std::vector<COLORREF> once = Pixels(m_grid);
    // The frame's top edge: the pixel row just above B2 (y 39) at x 120 is inverted.
    EXPECT_EQ(once[39 * 400 + 120], before[39 * 400 + 120] ^ 0xFFFFFFu);
    EXPECT_NE(once, before);
    draw();
    EXPECT_EQ(Pixels(m_grid), before);
}

// The frame follows the selection: shown round the last range, hidden by its removal, and
// with the lock on nothing shows until it is released.
TEST_F(GXGridExcelLikeFrame, FrameStateFollowsTheSelection)
{
    Param().SetSpreadsheetLikeFrame(TRUE);
    m_grid.SetSelection(CGXRange().SetWholeRows(3, 4));
    EXPECT_TRUE(m_grid.m_bFrameShown);
    EXPECT_EQ(m_grid.m_nFrameKind, 2);
    EXPECT_EQ(m_grid.m_rgFrame, CGXRange(3, 1, 4, 6));

    EXPECT_FALSE(m_grid.LockSelectionFrame(TRUE, FALSE));
    EXPECT_FALSE(m_grid.m_bFrameShown);
    m_grid.SetSelection(CGXRange(5, 5));
    EXPECT_FALSE(m_grid.m_bFrameShown);
    EXPECT_TRUE(m_grid.LockSelectionFrame(FALSE, FALSE));
    EXPECT_TRUE(m_grid.m_bFrameShown);
    EXPECT_EQ(m_grid.m_rgFrame, CGXRange(5, 5));

    m_grid.SelectRange(nullptr, 0, 0, 0, 0);
    EXPECT_FALSE(m_grid.m_bFrameShown);
}

// Whatever the selection showed, with or without the frame, and across a repaint while it
// showed, clearing it leaves the window exactly as before: every inversion and every frame
// strip is undone once.
TEST_F(GXGridExcelLikeFrame, ClearingRestoresTheWindowAfterChangesAndARepaint)
{
    for (const BOOL frame : {FALSE, TRUE}) {
        SCOPED_TRACE(frame ? "Frame" : "Inversion");
        Param().SetSpreadsheetLikeFrame(frame);
        m_grid.SetFocus();
        m_grid.Invalidate();
        m_grid.UpdateWindow();
        const std::vector<COLORREF> before = Pixels(m_grid);

        m_grid.SetSelection(CGXRange(2, 2, 3, 3));
        m_grid.SelectRange(List().GetTailPosition(), 2, 2, 4, 4);
        m_grid.SetSelection(CGXRange().SetWholeRows(6, 6));
        EXPECT_NE(Pixels(m_grid), before);
        m_grid.Invalidate();
        m_grid.UpdateWindow();
        m_grid.SelectRange(nullptr, 0, 0, 0, 0);
        EXPECT_EQ(Pixels(m_grid), before);
    }
}

// Scrolling moves the frame's pixels with the cells. Wherever the scroll leaves the range
// (inside, ending on the pane's leading line, or gone past it), the window shows what a full
// repaint shows: the far edge of a range that ends on that line straddles it into the pane.
TEST_F(GXGridExcelLikeFrame, ScrolledFrameMatchesARepaint)
{
    struct Case
    {
        const char* name;
        BOOL rows;
        ROWCOL origin;
    };
    for (const Case& c : {Case{"one row", TRUE, 2}, Case{"onto the leading line", TRUE, 3},
                          Case{"past it", TRUE, 4}, Case{"one column", FALSE, 2},
                          Case{"columns onto the line", FALSE, 4}}) {
        SCOPED_TRACE(c.name);
        Param().SetSpreadsheetLikeFrame(TRUE);
        ASSERT_TRUE(m_grid.SetRowCount(40));
        ASSERT_TRUE(m_grid.SetColCount(20));
        m_grid.SetTopRow(1);
        m_grid.SetLeftCol(1);
        m_grid.SetFocus();
        m_grid.SetSelection(CGXRange(1, 2, 2, 3));
        m_grid.Invalidate();
        m_grid.UpdateWindow();

        if (c.rows)
            m_grid.SetTopRow(c.origin, kGXUpdateNow);
        else
            m_grid.SetLeftCol(c.origin, kGXUpdateNow);
        m_grid.UpdateWindow();
        const std::vector<COLORREF> scrolled = Pixels(m_grid);
        m_grid.Invalidate();
        m_grid.UpdateWindow();
        EXPECT_EQ(scrolled, Pixels(m_grid));
    }
}
