#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/grid/engine/MeasuredGrid.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/RecordingDC.h"

#include "platform/ui/gdi/WinGdi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// For the case structs at file scope; the unnamed namespace brings the printer in too.
using case_print::PrintTo;

using grid_test::CGridLibraryScope;
using grid_test::CMeasuredGrid;
using testing::ElementsAre;

namespace {

using case_print::PrintTo;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLineColor = RGB(0, 0, 160);      // properties colour 0
constexpr COLORREF kFrozenColor = RGB(160, 0, 0);    // properties colour 1
constexpr COLORREF kYellow = RGB(255, 255, 0);

// A block of 3 x 3 cells, rows and columns 1..3, each cell 20 wide and 10 high from (0, 0),
// with column 1 the last frozen column. Each cell has its own style (white, no borders) and
// the flags a paint gives it before the passes: a border bit per set side, and the grid-line
// bit (0x0400 vertical, 0x0200 horizontal) on the side the cell owns when it has no border
// there, with 0x0800 / 0x1000 in the last frozen column / row.
class GridLinePasses : public testing::Test
{
protected:
    static constexpr int kCells = 3;

    void Start(int position, int penStyle)
    {
        SetGridLookAndFeel(position, penStyle, 1);
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(5));
        ASSERT_TRUE(m_grid.SetColCount(5));
        ASSERT_TRUE(m_grid.SetFrozenCols(1, 0));
        CGXProperties& properties = *m_grid.GetParam()->GetProperties();
        properties.SetColor(0, kLineColor);
        properties.SetColor(1, kFrozenColor);
        for (auto& row : m_styles)
            for (CGXStyle& style : row)
                style.SetInterior(kWhite);
    }
    CGXStyle& Cell(int i, int j) { return m_styles[i][j]; }

    // The block as a paint prepares it, flags from the styles as they are now.
    void Prepare(CDC* dc)
    {
        m_ds.Free();
        m_ds.Allocate(kCells, kCells);
        m_ds.pDC = dc;
        const BOOL leftTop = m_grid.GetParam()->m_nGridLineStyle == 0;
        for (int k = 0; k < kCells; ++k) {
            m_ds.anRows[k] = m_ds.anCols[k] = static_cast<ROWCOL>(k + 1);
            m_ds.anHeights[k] = 10;
            m_ds.anYPos[k] = 10 * k;
            m_ds.anWidths[k] = 20;
            m_ds.anXPos[k] = 20 * k;
        }
        for (int i = 0; i < kCells; ++i) {
            for (int j = 0; j < kCells; ++j) {
                const CGXStyle& style = Cell(i, j);
                m_ds.apStyles[static_cast<size_t>(i * kCells + j)] = &style;
                WORD flags = 0;
                const int sides[] = {CGXStyle::sideLeft, CGXStyle::sideRight,
                                     CGXStyle::sideTop, CGXStyle::sideBottom};
                for (int s = 0; s < 4; ++s)
                    if (style.GetIncludeBorders() && style.HasBorder(sides[s]))
                        flags |= static_cast<WORD>(1 << s);
                if (!style.HasBorder(leftTop ? CGXStyle::sideLeft : CGXStyle::sideRight))
                    flags |= static_cast<WORD>(0x0400 | (m_ds.anCols[j] == 1 ? 0x0800 : 0));
                if (!style.HasBorder(leftTop ? CGXStyle::sideTop : CGXStyle::sideBottom))
                    flags |= 0x0200;
                m_ds.Flags(i, j) = flags;
            }
        }
    }
    std::vector<std::string> ColumnLines(int j)
    {
        CRecordingDC dc(80, 40);
        Prepare(&dc);
        m_grid.DrawColumnLines(m_ds, j);
        return dc.Log();
    }

    CGridLibraryScope m_library;
    CMeasuredGrid m_grid;
    CGXGridCore::DrawStruct m_ds;
    CGXStyle m_styles[kCells][kCells];
};

// A vertical one-pixel pattern line: pixels down the line alternate between the line colour
// and the cell's colour (pattern 38 has every other row set).
void ExpectDottedColumn(CRecordingDC& dc, int x, COLORREF line, COLORREF gap)
{
    const COLORREF first = dc.GetPixel(x, 0);
    const COLORREF second = dc.GetPixel(x, 1);
    EXPECT_TRUE((first == line && second == gap) || (first == gap && second == line))
        << std::hex << first << " " << second;
    for (int y = 2; y < 30; ++y)
        EXPECT_EQ(dc.GetPixel(x, y), dc.GetPixel(x, y - 2)) << "y " << y;
}

} // namespace

// The program's look: lines at each cell's right and bottom, drawn with a dotted pen as one
// pattern fill per column; the last frozen column's line shows colour 1, the others colour 0.
TEST_F(GridLinePasses, ProgramsLookDrawsDottedPatternLines)
{
    Start(1, PS_DOT);
    CRecordingDC dc(80, 40);
    Prepare(&dc);
    for (int j = 0; j < kCells; ++j)
        m_grid.DrawColumnLines(m_ds, j);
    EXPECT_THAT(dc.Log(), ElementsAre("FillRect 19,0,20,30 pattern", "FillRect 39,0,40,30 pattern",
                                      "FillRect 59,0,60,30 pattern"));
    ExpectDottedColumn(dc, 19, kFrozenColor, kWhite);
    ExpectDottedColumn(dc, 39, kLineColor, kWhite);
    // The cell itself is untouched by its line.
    EXPECT_EQ(dc.GetPixel(18, 0), kWhite);
    EXPECT_EQ(dc.GetPixel(18, 1), kWhite);

    // Horizontal lines take pattern 34: one fill across the row, pixels alternating along it.
    dc.ClearLog();
    m_grid.DrawRowLines(m_ds, 0);
    EXPECT_THAT(dc.Log(), ElementsAre("FillRect 0,9,60,10 pattern"));
    EXPECT_NE(dc.GetPixel(2, 9), dc.GetPixel(3, 9));
    EXPECT_EQ(dc.GetPixel(2, 9), dc.GetPixel(4, 9));
}

// Position 0 with a solid pen: each cell's left line is a solid band at its left edge; the
// line after the last frozen column is drawn at its right edge in colour 0, as every solid line.
TEST_F(GridLinePasses, PositionZeroSolidLinesAreColourFills)
{
    Start(0, PS_SOLID);
    EXPECT_THAT(ColumnLines(0), ElementsAre("FillSolidRect 0,0,1,30 #0000A0",
                                            "FillSolidRect 19,0,20,30 #0000A0"));
    EXPECT_THAT(ColumnLines(1), ElementsAre("FillSolidRect 20,0,21,30 #0000A0"));
    CRecordingDC dc(80, 40);
    Prepare(&dc);
    m_grid.DrawRowLines(m_ds, 1);
    EXPECT_THAT(dc.Log(), ElementsAre("FillSolidRect 0,10,60,11 #0000A0"));
}

// Neighbours join while their pens draw alike; a border run takes only bordered cells.
struct JoinCase
{
    const char* name;
    int position;
    int penStyle;
    std::function<void(CGXStyle (&)[3][3])> setUp;    // the cells' styles, [row][column]
    std::vector<std::string> column2;                 // what the third column's pass draws
};

const CGXPen kRed2(PS_SOLID, 2, RGB(255, 0, 0));
const CGXPen kDotted(PS_DOT, 1, RGB(0, 0, 0));

const JoinCase kJoinCases[] = {
    {"RedTwoPixelLeftBorderOnTwoRows", 1, PS_SOLID,
     [](CGXStyle (&s)[3][3]) {
         s[0][2].SetBorders(CGXStyle::sideLeft, kRed2);
         s[1][2].SetBorders(CGXStyle::sideLeft, kRed2);
     },
     {"FillSolidRect 40,0,42,20 #FF0000", "FillSolidRect 59,0,60,30 #0000A0"}},
    {"DottedRightBorderDownTheColumn", 0, PS_SOLID,
     [](CGXStyle (&s)[3][3]) {
         for (auto& row : s)
             row[2].SetBorders(CGXStyle::sideRight, kDotted);
     },
     {"FillSolidRect 40,0,41,30 #0000A0", "FillRect 59,0,60,30 pattern"}},
    // The middle cell's border breaks the grid line into two runs.
    {"BorderBetweenGridLines", 1, PS_SOLID,
     [](CGXStyle (&s)[3][3]) { s[1][2].SetBorders(CGXStyle::sideRight, kRed2); },
     {"FillSolidRect 59,0,60,10 #0000A0", "FillSolidRect 58,10,60,20 #FF0000",
      "FillSolidRect 59,20,60,30 #0000A0"}},
    // A dotted line over a yellow cell has yellow gaps: another brush, another run.
    {"DottedLineOverAnotherInterior", 1, PS_DOT,
     [](CGXStyle (&s)[3][3]) { s[2][2].SetInterior(kYellow); },
     {"FillRect 59,0,60,20 pattern", "FillRect 59,20,60,30 pattern"}},
    {"NullPenDrawsNoLines", 1, PS_NULL, [](CGXStyle (&)[3][3]) {}, {}},
};

// Printed by its name: compiled alone, this file leaves gtest printing the case as bytes.
void PrintTo(const JoinCase& c, std::ostream* os)
{
    *os << c.name;
}

class GridLineJoins : public GridLinePasses, public testing::WithParamInterface<JoinCase>
{
};

TEST_P(GridLineJoins, DrawsOneBandPerRun)
{
    const JoinCase& c = GetParam();
    Start(c.position, c.penStyle);
    c.setUp(m_styles);
    EXPECT_EQ(ColumnLines(2), c.column2);
}

INSTANTIATE_TEST_SUITE_P(Runs, GridLineJoins, testing::ValuesIn(kJoinCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Equal neighbouring interiors are one fill; a cell left alone keeps 0x0020 and fills its own
// background when it is drawn.
TEST_F(GridLinePasses, EqualInteriorsOfARowAreOneFill)
{
    struct Case
    {
        const char* name;
        COLORREF colors[3];
        WORD coveredMiddle;    // 0x0040 on the middle cell: a span took it over
        BOOL blackWhite;
        BOOL noFill;
        std::vector<std::string> log;
        WORD ownFill[3];       // 0x0020 of each cell afterwards
    };
    const Case cases[] = {
        {"ThreeYellow", {kYellow, kYellow, kYellow}, 0, FALSE, FALSE,
         {"FillRect 0,0,60,10 #FFFF00"}, {0, 0, 0}},
        {"TwoYellowThenBlue", {kYellow, kYellow, RGB(0, 0, 255)}, 0, FALSE, FALSE,
         {"FillRect 0,0,40,10 #FFFF00"}, {0, 0, 0x0020}},
        {"SpanBetween", {kYellow, kYellow, kYellow}, 0x0040, FALSE, FALSE, {},
         {0x0020, 0x0020, 0x0020}},
        {"YellowPrintsWhite", {kYellow, kYellow, kYellow}, 0, TRUE, FALSE,
         {"FillRect 0,0,60,10 #FFFFFF"}, {0, 0, 0}},
        {"NoFillSwitch", {kYellow, kYellow, kYellow}, 0, FALSE, TRUE, {}, {0, 0, 0}},
    };
    Start(1, PS_DOT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXProperties& properties = *m_grid.GetParam()->GetProperties();
        properties.SetPrinting(c.blackWhite);
        properties.SetBlackWhite(c.blackWhite);
        m_grid.GetParam()->m_bNoFillBeyondLastCell = c.noFill;
        for (int j = 0; j < kCells; ++j)
            Cell(0, j).SetInterior(c.colors[j]);
        CRecordingDC dc(80, 40);
        Prepare(&dc);
        for (int j = 0; j < kCells; ++j)
            m_ds.Flags(0, j) &= static_cast<WORD>(~0x0020);
        m_ds.Flags(0, 1) |= c.coveredMiddle;
        m_grid.DrawRowBackgrounds(m_ds, 0);
        EXPECT_EQ(dc.Log(), c.log);
        for (int j = 0; j < kCells; ++j)
            EXPECT_EQ(m_ds.Flags(0, j) & 0x0020, c.ownFill[j]) << "cell " << j;
    }
}

// In black-and-white printing a patterned interior keeps its pattern, in black on white:
// pattern 34 (rows 0x55) in red on yellow gives black and white neighbours and nothing else.
TEST_F(GridLinePasses, PatternInteriorPrintsBlackOnWhite)
{
    Start(1, PS_SOLID);
    CGXProperties& properties = *m_grid.GetParam()->GetProperties();
    properties.SetPrinting(TRUE);
    properties.SetBlackWhite(TRUE);
    for (int j = 0; j < kCells; ++j)
        Cell(0, j).SetInterior(
            CGXBrush().SetColor(RGB(255, 0, 0)).SetBkColor(kYellow).SetPattern(34));
    CRecordingDC dc(80, 40);
    Prepare(&dc);
    for (int j = 0; j < kCells; ++j)
        m_ds.Flags(0, j) &= static_cast<WORD>(~0x0020);
    m_grid.DrawRowBackgrounds(m_ds, 0);
    EXPECT_EQ(dc.Log(), std::vector<std::string>{"FillRect 0,0,60,10 pattern"});
    EXPECT_NE(dc.GetPixel(0, 0), dc.GetPixel(1, 0));
    for (int x = 0; x < 60; ++x) {
        const COLORREF pixel = dc.GetPixel(x, 0);
        EXPECT_TRUE(pixel == RGB(0, 0, 0) || pixel == kWhite) << x << ": " << std::hex << pixel;
    }
}
