#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/grid/engine/MeasuredGrid.h"
#include "tests/support/RecordingDC.h"

#include "platform/ui/framework/Brush.h"
#include "platform/ui/gdi/WinGdi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using grid_test::CGridLibraryScope;
using grid_test::CMeasuredGrid;
using testing::ElementsAre;

namespace {

class GXGridCoreLines : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_grid.Initialize()); }
    CGXProperties& Properties() { return *m_grid.GetParam()->GetProperties(); }

    CGridLibraryScope m_library;
    CMeasuredGrid m_grid;
};

// Pattern 34 (rows 0x55) in red on white, and the same brush made solid: setting the style
// keeps the pattern index, so the first two words of both are equal.
struct BrushPair
{
    CGXBrush pattern;
    CGXBrush solid;
    BrushPair()
    {
        pattern.SetColor(RGB(255, 0, 0)).SetBkColor(RGB(255, 255, 255)).SetPattern(34);
        solid = pattern;
        solid.SetStyle(BS_SOLID);
    }
};

} // namespace

// A solid and a pattern interior with equal colours and pattern index are different GDI
// brushes: the solid one fills every pixel, the pattern alternates along a row.
TEST_F(GXGridCoreLines, SolidAndPatternBrushesWithEqualWordsDrawDifferently)
{
    const BrushPair brushes;
    ASSERT_EQ(brushes.pattern.GetWord(0), brushes.solid.GetWord(0));
    ASSERT_EQ(brushes.pattern.GetWord(1), brushes.solid.GetWord(1));

    CRecordingDC dc(32, 4);
    m_grid.DrawBrushRect(&dc, CRect(0, 0, 8, 2), brushes.pattern);
    m_grid.DrawBrushRect(&dc, CRect(8, 0, 16, 2), brushes.solid);
    EXPECT_THAT(dc.Log(), ElementsAre("FillRect 0,0,8,2 pattern", "FillRect 8,0,16,2 #FF0000"));
    // Neighbouring pixels of a pattern row differ; of the solid fill they are both red.
    EXPECT_NE(dc.GetPixel(0, 0), dc.GetPixel(1, 0));
    EXPECT_EQ(dc.GetPixel(8, 0), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(9, 0), RGB(255, 0, 0));
}

// The caches survive while a paint is in progress and are freed after it.
TEST_F(GXGridCoreLines, GdiCacheStaysWhileAPaintRuns)
{
    const BrushPair brushes;
    CBrush* brush = m_grid.LookupBrush(brushes.solid);
    ASSERT_NE(brush, nullptr);
    const HGDIOBJ handle = brush->GetSafeHandle();
    LOGBRUSH lb{};

    m_grid.m_nDrawNesting = 1;
    m_grid.FreeGdiCache();
    EXPECT_EQ(m_grid.LookupBrush(brushes.solid), brush);
    EXPECT_NE(::GetObject(handle, sizeof lb, &lb), 0);

    m_grid.m_nDrawNesting = 0;
    m_grid.FreeGdiCache();
    EXPECT_EQ(::GetObject(handle, sizeof lb, &lb), 0);
}

// The cell (0, 0, 50, 20) shrinks by its borders and by the grid lines it owns: with the
// grid-line position 0 those at its left and top, otherwise at its right and bottom.
TEST_F(GXGridCoreLines, SubtractBordersByBordersFrameAndOwnedLines)
{
    struct Case
    {
        const char* name;
        int gridLinePosition;
        std::function<void(CGXStyle&)> setUp;
        BOOL gridLines;
        CRect inside;
    };
    const Case cases[] = {
        {"LeftTopLines", 0, [](CGXStyle&) {}, TRUE, CRect(1, 1, 50, 20)},
        {"RightBottomLines", 1, [](CGXStyle&) {}, TRUE, CRect(0, 0, 49, 19)},
        {"NoLinesAsked", 0, [](CGXStyle&) {}, FALSE, CRect(0, 0, 50, 20)},
        {"TwoPixelLeftBorder", 0,
         [](CGXStyle& s) { s.SetBorders(CGXStyle::sideLeft, CGXPen(PS_SOLID, 2, 0)); }, TRUE,
         CRect(2, 1, 50, 20)},
        {"BorderOfWidthZeroTakesOne", 1,
         [](CGXStyle& s) { s.SetBorders(CGXStyle::sideLeft, CGXPen(PS_SOLID, 0, 0)); }, TRUE,
         CRect(1, 0, 49, 19)},
        // A null-style top border leaves neither a border nor the grid line there.
        {"NullTopBorder", 0,
         [](CGXStyle& s) { s.SetBorders(CGXStyle::sideTop, CGXPen(PS_NULL, 1, 0)); }, TRUE,
         CRect(1, 0, 50, 20)},
        {"Frame", 0, [](CGXStyle& s) { s.SetDraw3dFrame(1); }, TRUE,
         CRect(2, 2, 49, 19)},
        {"FrameWithoutLines", 0, [](CGXStyle& s) { s.SetDraw3dFrame(1); }, FALSE,
         CRect(0, 0, 50, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.GetParam()->m_nGridLineStyle = c.gridLinePosition;
        CGXStyle style;
        c.setUp(style);
        CRect inside;
        m_grid.SubtractBorders(inside, CRect(0, 0, 50, 20), style, c.gridLines);
        EXPECT_EQ(inside, c.inside);
    }
}

// A border is a filled band when it is solid or wider than a pixel, a pattern fill when there
// is an interior to lay a dashed pen on, and a pen line otherwise.
TEST_F(GXGridCoreLines, DrawsBordersAsBandsPatternsOrLines)
{
    const CGXBrush white(BS_SOLID, RGB(255, 255, 255), 0);
    struct Case
    {
        const char* name;
        CGXPen pen;
        int side;
        const CGXBrush* interior;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"SolidTwoPixelLeft", CGXPen(PS_SOLID, 2, RGB(255, 0, 0)), CGXStyle::sideLeft, nullptr,
         {"FillSolidRect 10,10,12,30 #FF0000"}},
        {"SolidBottom", CGXPen(PS_SOLID, 1, RGB(0, 0, 255)), CGXStyle::sideBottom, &white,
         {"FillSolidRect 10,29,40,30 #0000FF"}},
        {"DottedRightOnInterior", CGXPen(PS_DOT, 1, RGB(0, 0, 0)), CGXStyle::sideRight, &white,
         {"FillRect 39,10,40,30 pattern"}},
        {"DottedRightAlone", CGXPen(PS_DOT, 1, RGB(0, 0, 0)), CGXStyle::sideRight, nullptr,
         {"MoveTo 39,10", "LineTo 39,29"}},
        {"DashedTopAlone", CGXPen(PS_DASH, 1, RGB(0, 0, 0)), CGXStyle::sideTop, nullptr,
         {"MoveTo 10,10", "LineTo 39,10"}},
        {"Null", CGXPen(PS_NULL, 1, RGB(0, 0, 0)), CGXStyle::sideLeft, &white, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingDC dc(64, 64);
        m_grid.DrawBorder(c.pen, CRect(10, 10, 40, 30), c.side, &dc, c.interior);
        EXPECT_EQ(dc.Log(), c.log);
    }
}

// On paper a one-pixel dotted or dashed line is a styled pen's stroke along the side, its gaps
// in the colour the pattern would give them: drawn through the pattern brush, every such line
// reached the page as a picture of its own.
TEST_F(GXGridCoreLines, StyledLinesOnPaperAreStrokes)
{
    const CGXBrush yellow(BS_SOLID, RGB(255, 255, 0), 0);
    struct Case
    {
        const char* name;
        CGXPen pen;
        int side;
        std::vector<std::string> log;
        CPoint firstDash;    // the first pixel of the line: the pen's colour
        CPoint firstGap;     // where the style's first gap begins: the cell's colour
    };
    const Case cases[] = {
        // PS_DOT: three pixels on, three off; PS_DASH: eighteen on, six off.
        {"DottedRight", CGXPen(PS_DOT, 1, RGB(0, 0, 0)), CGXStyle::sideRight,
         {"SetBkMode OPAQUE", "SetBkColor #FFFF00", "MoveTo 39,10", "LineTo 39,30"},
         CPoint(39, 10), CPoint(39, 13)},
        {"DashedBottom", CGXPen(PS_DASH, 0, RGB(0, 0, 0)), CGXStyle::sideBottom,
         {"SetBkMode OPAQUE", "SetBkColor #FFFF00", "MoveTo 10,29", "LineTo 40,29"},
         CPoint(10, 29), CPoint(28, 29)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingDC dc(64, 64);
        dc.m_bPrinting = TRUE;
        dc.FillSolidRect(CRect(0, 0, 64, 64), RGB(255, 255, 255));
        dc.ClearLog();
        dc.RecordAttributes(true);
        m_grid.DrawBorder(c.pen, CRect(10, 10, 40, 30), c.side, &dc, &yellow);
        ASSERT_GE(dc.Log().size(), c.log.size());
        const auto drawn = dc.Log().begin() + static_cast<std::ptrdiff_t>(c.log.size());
        EXPECT_EQ(std::vector<std::string>(dc.Log().begin(), drawn), c.log);
        EXPECT_EQ(dc.GetPixel(c.firstDash.x, c.firstDash.y), RGB(0, 0, 0));
        EXPECT_EQ(dc.GetPixel(c.firstGap.x, c.firstGap.y), RGB(255, 255, 0));
    }
}

TEST_F(GXGridCoreLines, GridLineBandsByFlags)
{
    Properties().SetColor(0, RGB(1, 2, 3));
    Properties().SetColor(2, RGB(4, 5, 6));
    struct Case
    {
        const char* name;
        UINT flags;
        std::string logged;
    };
    const Case cases[] = {
        {"Plain", 0, "FillSolidRect 5,0,6,40 #010203"},
        {"Marked", 1, "FillSolidRect 5,0,6,40 #040506"},
        {"Inverted", 8, "InvertRect 5,0,6,40"},
        {"InvertedToo", 4, "InvertRect 5,0,6,40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingDC dc(64, 64);
        m_grid.DrawGridLines(&dc, 5, 0, 1, 40, 1, 2, c.flags);
        EXPECT_THAT(dc.Log(), ElementsAre(c.logged));
    }
}

// 10 rows of 15 pixels below an 18-pixel header and 6 columns of 70 right of a 42-pixel header,
// in the 100 x 100 window. The band before a position spans the displayed cells up to the
// window's size, one pixel more with lines at the left and top.
TEST_F(GXGridCoreLines, LineBandsBeforeADisplayPosition)
{
    ASSERT_TRUE(m_grid.SetRowCount(10));
    ASSERT_TRUE(m_grid.SetColCount(6));
    struct Case
    {
        const char* name;
        int gridLinePosition;
        int direction;
        ROWCOL index;
        CRect band;
    };
    const Case cases[] = {
        {"RowLineLeftTop", 0, 2, 3, CRect(0, 48, 101, 49)},      // 18 + 15 + 15
        {"RowLineRightBottom", 1, 2, 3, CRect(0, 47, 100, 48)},
        {"ColumnLineLeftTop", 0, 1, 1, CRect(42, 0, 43, 101)},
        {"FirstRowLine", 0, 2, 0, CRect(0, 0, 101, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.GetParam()->m_nGridLineStyle = c.gridLinePosition;
        CRect band;
        EXPECT_EQ(m_grid.CalcLinesRect(band, c.direction, c.index), c.band);
    }
    Properties().SetColor(0, RGB(1, 2, 3));
    m_grid.GetParam()->m_nGridLineStyle = 0;
    CRecordingDC dc(128, 128);
    m_grid.DrawLinesInRange(&dc, 2, 3, 0);
    EXPECT_THAT(dc.Log(), ElementsAre("FillSolidRect 0,48,101,49 #010203"));
}
