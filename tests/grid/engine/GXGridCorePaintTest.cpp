#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/grid/engine/MeasuredGrid.h"
#include "tests/support/PaintSpy.h"
#include "tests/support/RecordingDC.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

using grid_test::CGridLibraryScope;
using grid_test::CMeasuredGrid;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

std::string Str(const CRect& rect)
{
    std::ostringstream out;
    out << rect.left << ',' << rect.top << ',' << rect.right << ',' << rect.bottom;
    return out.str();
}

// A control that records which cells it drew and fills each with the cell's interior, so
// pixels show what was drawn; it can be told to be editing.
class CFillControl : public CGXControl
{
public:
    using CGXControl::CGXControl;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle*) override
    {
        m_drawn.emplace_back(nRow, nCol);
        Grid()->DrawBrushRect(pDC, rect, style.GetInterior());
    }
    void DrawCellFrame(CDC*, const CRect& rect) override { m_frames.push_back(rect); }
    BOOL IsActive() override { return m_bActive; }
    void SetActive(BOOL bActive) override { m_bActive = bActive; }

    std::vector<std::pair<ROWCOL, ROWCOL>> m_drawn;
    std::vector<CRect> m_frames;
    BOOL m_bActive = FALSE;
};

// The measured grid (rows 15 pixels below an 18-pixel header, columns 70 pixels right of a
// 42-pixel header) on a 400 x 160 window, invalidating for real, with update marks set by
// the test and the cells drawn by a CFillControl.
class CPaintGrid : public CMeasuredGrid
{
public:
    void RedrawCellRange(ROWCOL nTopRow, ROWCOL nLeftCol, ROWCOL nBottomRow, ROWCOL nRightCol,
                         UINT flags, BOOL bCreateHint) override
    {
        CGXGridCore::RedrawCellRange(nTopRow, nLeftCol, nBottomRow, nRightCol, flags,
                                     bCreateHint);
    }
    BOOL GetCellUpdateFlag(ROWCOL nRow, ROWCOL nCol) override
    {
        return m_marks.count({nRow, nCol}) != 0;
    }
    void SetCellUpdateFlag(ROWCOL nRow, ROWCOL nCol, BOOL bToggle) override
    {
        if (bToggle)
            m_marks.insert({nRow, nCol});
        else
            m_marks.erase({nRow, nCol});
    }
    using CGXGridCore::m_bDrawUpdatedCellsOnly;

    std::set<std::pair<ROWCOL, ROWCOL>> m_marks;
};

class GXGridCorePaint : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.CreateHidden());
        m_grid.MoveWindow(0, 0, 400, 160, FALSE);
        ASSERT_TRUE(m_grid.Initialize());
        m_control = new CFillControl(&m_grid);
        m_grid.RegisterControl(m_grid.GetStandardStyle()->GetControl(), m_control, TRUE);
        ASSERT_TRUE(m_grid.SetRowCount(3));
        ASSERT_TRUE(m_grid.SetColCount(3));
        Properties().SetColor(0, RGB(1, 2, 3));
        Properties().SetColor(4, RGB(9, 8, 7));
        m_grid.GetParam()->m_nGridLineStyle = 0;
        m_grid.GetParam()->m_wLookAndFeel2 = PS_SOLID;
    }
    CGXProperties& Properties() { return *m_grid.GetParam()->GetProperties(); }
    // Paints the grid into a DC first filled with a colour no drawing uses; returns what the
    // paint logged. The clip is reset afterwards so that every pixel can be read.
    std::vector<std::string> Paint(CRecordingDC& dc, const CRect* clip = nullptr)
    {
        dc.FillSolidRect(0, 0, 400, 160, kUntouched);
        if (clip != nullptr)
            dc.IntersectClipRect(clip);
        dc.ClearLog();
        m_grid.OnGridDraw(&dc);
        std::vector<std::string> log = dc.Log();
        dc.SelectClipRgn(nullptr);
        return log;
    }
    static constexpr COLORREF kUntouched = RGB(0, 255, 0);

    CGridLibraryScope m_library;
    CPaintGrid m_grid;
    CFillControl* m_control = nullptr;
};

} // namespace

// Cells end at x 252 (columns 42 + 3 x 70) and y 63 (rows 18 + 3 x 15). A clip box beyond
// them fills the area right of the last column (5 pixels taller) and below the last row in
// properties colour 4 and closes the cells with a line on each side.
TEST_F(GXGridCorePaint, ClipOutsideTheCellsFillsTheRestAndClosesTheLines)
{
    CRecordingDC dc(400, 160);
    const CRect clip(300, 100, 380, 150);
    const auto log = Paint(dc, &clip);
    EXPECT_THAT(log, Contains("FillSolidRect 252,0,400,165 #090807"));
    EXPECT_THAT(log, Contains("FillSolidRect 0,63,400,160 #090807"));
    // The closing lines reach one pixel past the cells.
    EXPECT_THAT(log, Contains("FillSolidRect 252,0,253,64 #010203"));
    EXPECT_THAT(log, Contains("FillSolidRect 0,63,253,64 #010203"));
    EXPECT_EQ(dc.GetPixel(350, 120), RGB(9, 8, 7));
    EXPECT_EQ(dc.GetPixel(250, 120), kUntouched);    // outside the clip box
}

// With the lines at each cell's left and top, column 3 (x 182 to 252) owns the line on its
// first pixel column, one band over the header and the three rows; the last column gets a
// closing line on its right, at x 252.
TEST_F(GXGridCorePaint, VerticalLinesAtTheLeftOfEachColumnAndAClosingOne)
{
    CRecordingDC dc(400, 160);
    const auto log = Paint(dc);
    EXPECT_THAT(log, Contains("FillSolidRect 182,0,183,63 #010203"));
    EXPECT_THAT(log, Contains("FillSolidRect 252,0,253,64 #010203"));
    // Nothing draws a vertical line on the last pixel column of column 3.
    for (const std::string& line : log)
        EXPECT_EQ(line.rfind("FillSolidRect 251,", 0), std::string::npos) << line;
}

// Every cell is drawn once through its control; the mode switch answers its old value.
TEST_F(GXGridCorePaint, DrawsEveryCellOnceInEitherMode)
{
    for (BOOL offscreen : {FALSE, TRUE}) {
        SCOPED_TRACE(offscreen ? "offscreen" : "direct");
        m_grid.SetOffscreenDrawing(offscreen);
        m_control->m_drawn.clear();
        CRecordingDC dc(400, 160);
        Paint(dc);
        std::vector<std::pair<ROWCOL, ROWCOL>> all;
        for (ROWCOL row = 0; row <= 3; ++row)
            for (ROWCOL col = 0; col <= 3; ++col)
                all.emplace_back(row, col);
        EXPECT_EQ(m_control->m_drawn, all);
    }
    EXPECT_TRUE(m_grid.SetOffscreenDrawing(FALSE));
    EXPECT_FALSE(m_grid.SetOffscreenDrawing(FALSE));
}

// A paint through a bitmap of the clip box gives the pixels a direct paint gives, also for an
// 8 x 8 pattern under a clip box whose corner is not on the pattern's grid.
TEST_F(GXGridCorePaint, OffscreenPaintMatchesDirectPaintPixelForPixel)
{
    CGXBrush pattern;
    pattern.SetColor(RGB(200, 0, 0)).SetBkColor(RGB(255, 255, 255)).SetPattern(11);
    CGXStyle patterned;
    patterned.SetInterior(pattern);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1, 3, 2), &patterned, CGXStyle::mergeCopy));
    // Cell (2, 3) alone: its control fills it, not a row run.
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(2, 3), &patterned, CGXStyle::mergeCopy));

    const CRect clips[] = {CRect(13, 7, 301, 149), CRect(0, 0, 400, 160), CRect(45, 21, 60, 50)};
    for (const CRect& clip : clips) {
        SCOPED_TRACE(testing::Message() << clip.left << ',' << clip.top);
        CRecordingDC direct(400, 160);
        m_grid.SetOffscreenDrawing(FALSE);
        Paint(direct, &clip);
        CRecordingDC offscreen(400, 160);
        m_grid.SetOffscreenDrawing(TRUE);
        EXPECT_THAT(Paint(offscreen, &clip),
                    Contains(testing::StartsWith("BitBlt " + std::to_string(clip.left) + ',' +
                                                 std::to_string(clip.top))));
        int differing = 0;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 400; ++x)
                if (direct.GetPixel(x, y) != offscreen.GetPixel(x, y) && differing++ == 0)
                    ADD_FAILURE() << "first differing pixel " << x << ',' << y;
        EXPECT_EQ(differing, 0);
    }
}

// An explicit grid rectangle (10, 10, 300, 120) gets a black frame: a direct paint draws it
// just outside the rectangle; a bitmap paint draws it on its bitmap, clipped to the grid, so
// only the right and bottom lines show, one pixel inside.
TEST_F(GXGridCorePaint, ExplicitGridRectangleFrameInEachMode)
{
    m_grid.SetGridRect(TRUE, CRect(10, 10, 300, 120));
    struct Case
    {
        const char* name;
        BOOL offscreen;
        std::vector<CPoint> black;
    };
    const Case cases[] = {
        {"Direct", FALSE, {CPoint(9, 50), CPoint(300, 50), CPoint(150, 9), CPoint(150, 120)}},
        {"Offscreen", TRUE, {CPoint(299, 50), CPoint(150, 119)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.SetOffscreenDrawing(c.offscreen);
        CRecordingDC dc(400, 160);
        const auto log = Paint(dc);
        for (const CPoint& p : c.black)
            EXPECT_EQ(dc.GetPixel(p.x, p.y), RGB(0, 0, 0)) << p.x << ',' << p.y;
        if (!c.offscreen) {
            EXPECT_THAT(log, testing::IsSupersetOf({"FillSolidRect 9,9,10,121 #000000",
                                                    "FillSolidRect 300,9,301,121 #000000",
                                                    "FillSolidRect 9,9,301,10 #000000",
                                                    "FillSolidRect 9,120,301,121 #000000"}));
        }
    }
}

// Partial drawing with marks at (4, 3) and (6, 2) draws rows 4 and 6 from the marked cell on;
// every other cell keeps its pixels, in both modes. The drawn cells are queued for their
// marks to be cleared.
TEST_F(GXGridCorePaint, PartialDrawingDrawsMarkedRowsFromTheMarkOn)
{
    ASSERT_TRUE(m_grid.SetRowCount(8));
    ASSERT_TRUE(m_grid.SetColCount(5));
    CGXStyle grey;
    grey.SetInterior(RGB(128, 128, 128));
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1, 8, 5), &grey, CGXStyle::mergeCopy));
    const std::vector<std::pair<ROWCOL, ROWCOL>> drawn = {{4, 3}, {4, 4}, {4, 5}, {6, 2},
                                                          {6, 3}, {6, 4}, {6, 5}};
    // Centres of cells: column c at 42 + 70 (c - 1) + 35, row r at 18 + 15 (r - 1) + 7.
    auto centre = [](ROWCOL row, ROWCOL col) {
        return CPoint(42 + 70 * static_cast<int>(col - 1) + 35,
                      18 + 15 * static_cast<int>(row - 1) + 7);
    };
    for (BOOL offscreen : {FALSE, TRUE}) {
        SCOPED_TRACE(offscreen ? "offscreen" : "direct");
        m_grid.SetOffscreenDrawing(offscreen);
        m_grid.m_marks = {{4, 3}, {6, 2}};
        m_control->m_drawn.clear();
        m_grid.GetParam()->m_DelayedCellUpdates.DeleteAll();
        m_grid.m_bDrawUpdatedCellsOnly = TRUE;
        CRecordingDC dc(400, 160);
        Paint(dc);
        m_grid.m_bDrawUpdatedCellsOnly = FALSE;

        EXPECT_EQ(m_control->m_drawn, drawn);
        std::vector<std::pair<ROWCOL, ROWCOL>> queued;
        const CGXRangeList& delayed = m_grid.GetParam()->m_DelayedCellUpdates;
        for (POSITION pos = delayed.GetHeadPosition(); pos != nullptr;) {
            const CGXRange* range = delayed.GetNext(pos);
            queued.emplace_back(range->top, range->left);
        }
        EXPECT_EQ(queued, drawn);
        for (ROWCOL row = 1; row <= 8; ++row) {
            for (ROWCOL col = 1; col <= 5; ++col) {
                const bool isDrawn = std::find(drawn.begin(), drawn.end(),
                                               std::make_pair(row, col)) != drawn.end();
                const CPoint p = centre(row, col);
                EXPECT_EQ(dc.GetPixel(p.x, p.y), isDrawn ? RGB(128, 128, 128) : kUntouched)
                    << "cell " << row << ',' << col;
            }
        }
    }
}

// Selected cells are inverted after drawing. Without the spreadsheet-like frame the current
// cell stays as drawn (frame mode 2); with it only the current cell shows an inverted frame,
// 3 pixels at its top and left and 2 at its bottom and right, and its interior stays.
TEST_F(GXGridCorePaint, SelectionInversionWithAndWithoutTheSpreadsheetFrame)
{
    m_grid.GetParam()->m_SelRects.AddTail(new CGXRange(1, 1, 2, 2));
    m_grid.StoreCurrentCell(TRUE, 1, 1);
    struct Case
    {
        const char* name;
        BOOL spreadsheet;
        std::vector<std::string> inversions;
    };
    // Cell (1, 1) is (42, 18, 112, 33); (1, 2) is (112, 18, 182, 33); row 2 is y 33 to 48.
    const Case cases[] = {
        {"Plain", FALSE,
         {"InvertRect 112,18,182,33", "InvertRect 42,33,112,48", "InvertRect 112,33,182,48"}},
        {"SpreadsheetFrame", TRUE,
         {"InvertRect 42,18,110,21", "InvertRect 42,21,45,31", "InvertRect 42,31,110,33",
          "InvertRect 110,18,112,33"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.GetParam()->m_bSpreadsheetLikeFrame = c.spreadsheet;
        CRecordingDC dc(400, 160);
        std::vector<std::string> inversions;
        for (const std::string& line : Paint(dc))
            if (line.rfind("InvertRect", 0) == 0)
                inversions.push_back(line);
        EXPECT_EQ(inversions, c.inversions);
        // The current cell's interior is never inverted: the control filled it white.
        EXPECT_EQ(dc.GetPixel(80, 26), RGB(255, 255, 255));
    }
}

// The current cell itself is inverted once when asked, or always with frame mode 1.
TEST_F(GXGridCorePaint, CurrentCellInvertsOnlyWhenAsked)
{
    m_grid.StoreCurrentCell(TRUE, 1, 1);
    struct Case
    {
        const char* name;
        ROWCOL row;
        BOOL once;
        WORD frameMode;
        bool inverted;
    };
    const Case cases[] = {
        {"OtherCell", 2, FALSE, 2, true},
        {"CurrentCell", 1, FALSE, 2, false},
        {"CurrentCellOnce", 1, TRUE, 2, true},
        {"CurrentCellNoFrame", 1, FALSE, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.m_bInvertCurrentCellOnce = c.once;
        m_grid.GetParam()->m_wHideCurrentCell = c.frameMode;
        CRecordingDC dc(64, 64);
        m_grid.DrawInvertCell(&dc, c.row, 1, CRect(0, 0, 10, 10));
        EXPECT_EQ(dc.Log().size(), c.inverted ? 1u : 0u);
        EXPECT_FALSE(m_grid.m_bInvertCurrentCellOnce);
    }
}

// An inactive current cell gets the frame inside its grid lines; an editing one none.
TEST_F(GXGridCorePaint, CurrentCellFrameOnlyWhileNotEditing)
{
    m_grid.StoreCurrentCell(TRUE, 1, 1);
    for (BOOL editing : {FALSE, TRUE}) {
        SCOPED_TRACE(editing ? "editing" : "not editing");
        m_control->m_bActive = editing;
        m_control->m_frames.clear();
        CRecordingDC dc(400, 160);
        Paint(dc);
        if (editing)
            EXPECT_THAT(m_control->m_frames, IsEmpty());
        else
            EXPECT_THAT(m_control->m_frames, ElementsAre(CRect(43, 19, 112, 33)));
    }
}

// A locked or printing grid paints nothing; a paint asked for while printing is remembered.
TEST_F(GXGridCorePaint, NothingIsPaintedWhileLockedOrPrinting)
{
    CRecordingDC dc(400, 160);
    m_grid.GetParam()->m_bLockUpdate = TRUE;
    EXPECT_THAT(Paint(dc), IsEmpty());
    m_grid.GetParam()->m_bLockUpdate = FALSE;

    m_grid.SetPrintMode(TRUE);
    EXPECT_THAT(Paint(dc), IsEmpty());
    m_grid.SetPrintMode(FALSE);
    EXPECT_TRUE(m_grid.m_bRepaintAfterPrint);
}

// The cell rectangles of display positions: the cached walk gives what summing from position
// 0 gives, forwards and backwards, and both stop adding past twice the grid's extent.
TEST_F(GXGridCorePaint, CachedCellRectanglesEqualSummingFromTheStart)
{
    ASSERT_TRUE(m_grid.SetRowCount(100));
    ASSERT_TRUE(m_grid.SetColCount(20));
    ASSERT_TRUE(m_grid.SetRowHeight(3, 3, 26));
    for (ROWCOL i = 0; i < 16; ++i) {
        for (ROWCOL j = 0; j < 10; ++j)
            ASSERT_EQ(Str(m_grid.CalcCellRectFromIndexCached(i, j)),
                      Str(m_grid.CalcCellRectFromIndex(i, j)))
                << i << ',' << j;
    }
    EXPECT_EQ(Str(m_grid.CalcCellRectFromIndexCached(2, 1)), "42,33,112,48");
    // Rows: 18, 15, 15, 26, then 15 each; the sum passes 320 at y 329 (position 21). Columns:
    // 42, then 70 each; the sum passes 800 at x 812 (position 12).
    EXPECT_EQ(Str(m_grid.CalcCellRectFromIndex(60, 30)), "812,329,882,344");
    EXPECT_EQ(Str(m_grid.CalcCellRectFromIndexCached(60, 30)), "812,329,882,344");
    EXPECT_EQ(Str(m_grid.CalcCellRectFromIndexCached(90, 40)), "812,329,882,344");
}

// A redraw of cells invalidates their rectangle; flag 2 paints it at once.
TEST_F(GXGridCorePaint, RedrawCellRangeInvalidatesTheRangeRectangle)
{
    m_grid.ShowWindow(SW_SHOWNA);
    m_grid.UpdateWindow();
    CPaintSpyHook spy(m_grid.GetSafeHwnd());
    struct Case
    {
        const char* name;
        UINT flags;
        size_t paintsAtOnce;
    };
    const Case cases[] = {{"Later", 1, 0}, {"AtOnce", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spy.Clear();
        // Rows 2..3 (y 33 to 63), columns 1..2 (x 42 to 182).
        m_grid.RedrawCellRange(2, 1, 3, 2, c.flags, FALSE);
        EXPECT_EQ(spy.Paints().size(), c.paintsAtOnce);
        m_grid.UpdateWindow();
        ASSERT_EQ(spy.Paints().size(), 1u);
        EXPECT_EQ(CRect(BoundsOf(spy.Paints()[0])), CRect(42, 33, 182, 63));
    }
}

// Printing shrinks the page's drawing rectangle by the properties' margins.
TEST_F(GXGridCorePaint, PrintMarginsShrinkTheDrawingRectangle)
{
    Properties().SetMargins(10, 20, 30, 40);    // top, left, bottom, right
    CPrintInfo info;
    info.m_rectDraw.SetRect(0, 0, 1000, 800);
    m_grid.SubtractPrintMargins(nullptr, &info);
    EXPECT_EQ(info.m_rectDraw, CRect(20, 10, 960, 770));
}

// The last visible row is worked out again when the top row changed or a Redraw forgot it,
// not when only the rows changed.
TEST_F(GXGridCorePaint, LastVisibleRowFollowsTheTopRow)
{
    // Rows 15 pixels below an 18-pixel header: y 159 lies in the tenth row shown.
    ASSERT_TRUE(m_grid.SetRowCount(30));
    EXPECT_EQ(m_grid.GetLastVisibleRow(), 10u);
    ASSERT_TRUE(m_grid.SetTopRow(5, kGXUpdateNone));
    EXPECT_EQ(m_grid.GetLastVisibleRow(), 14u);
    ASSERT_TRUE(m_grid.StoreRowCount(12));
    EXPECT_EQ(m_grid.GetLastVisibleRow(), 14u);
    m_grid.Redraw(kGXUpdateNone);
    EXPECT_EQ(m_grid.GetLastVisibleRow(), 12u);
}
