#include "grid/controls/GXHeader.h"

#include "grid/engine/GXAbstractGridMarkEditHeaderImp.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXPen.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "grid/widgets/VisualStyles.h"
#include "tests/grid/controls/CellControlsFixture.h"
#include "tests/support/FakeThemeModule.h"
#include "tests/support/RecordingDC.h"

#include "platform/ui/window/WinPaint.h"
#include "platform/win32/SysColors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using grid_test::CCellControlsTest;

namespace {

constexpr COLORREF kInterior = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);
// What the DC holds before a header is drawn: no colour a header uses.
constexpr COLORREF kUntouched = RGB(255, 0, 255);

// A header-marking feature that marks the cells the test names.
class CFakeMarks : public CGXAbstractGridMarkEditHeaderImp
{
public:
    void MarkEditHeader(CGXGridCore*, ROWCOL, ROWCOL, int, UINT) override {}
    BOOL IsHeaderMarked(CGXGridCore*, CGXControl*, ROWCOL nRow, ROWCOL nCol) override
    {
        for (const auto& [row, col] : m_marked)
            if (row == nRow && col == nCol)
                return TRUE;
        return FALSE;
    }
    std::vector<std::pair<ROWCOL, ROWCOL>> m_marked;
};

struct Probe
{
    int x, y;
    COLORREF color;
};

// A 40 x 20 header cell drawn into a 40 x 20 memory DC while the grid paints, so that the cell
// fills its own interior.
class GXHeaderTest : public CCellControlsTest
{
protected:
    void SetUp() override
    {
        CCellControlsTest::SetUp();
        m_header = Control(52520);
        ASSERT_NE(m_header, nullptr);
        ASSERT_TRUE(m_header->IsKindOfControl(&CGXHeader::classCGXHeader));
        m_style.SetInterior(kInterior);
        PaintingCells(TRUE);
    }
    void TearDown() override
    {
        PaintingCells(FALSE);
        m_grid.m_pMarkEditHeaderImp = nullptr;
    }

    void Draw(CRecordingDC& dc, ROWCOL nRow, ROWCOL nCol, const CRect& rect = {0, 0, 40, 20})
    {
        dc.FillSolidRect(0, 0, 40, 20, kUntouched);
        dc.ClearLog();
        m_header->Draw(&dc, rect, nRow, nCol, m_style, nullptr);
    }

    CGXControl* m_header = nullptr;
    CGXStyle m_style;
    CFakeMarks m_marks;
};

// The ink of the text: the red pixels' bounding box, empty when there are none.
CRect InkBox(CRecordingDC& dc)
{
    CRect box(40, 20, -1, -1);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            if (GetRValue(c) > 160 && GetGValue(c) < 96 && GetBValue(c) < 96) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        }
    }
    return box;
}

} // namespace

// The button frame of row header 3 (cell 3, 0) at chosen pixels: the top row (10, 0), the left
// column (0, 10), the bottom row (10, 19) and the one above it (10, 18), the right column
// (39, 10) and the one left of it (38, 10). H is the grid's highlighting of the selection's
// headers, which turns the mark round and draws in grey. The grid shows no grid lines, so the
// frame takes the whole rectangle.
TEST_F(GXHeaderTest, ButtonFrameShowsTheMarkState)
{
    struct Case
    {
        const char* name;
        BOOL highlight;
        BOOL featureMarks;            // the marking feature marks the header
        std::optional<CGXRange> selected;
        WORD own3dFrame;              // the style's own frame kind (0: none)
        BOOL buttons3d;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"Raised", FALSE, FALSE, std::nullopt, 0, TRUE,
         {{10, 0, kWhite}, {0, 10, kWhite}, {10, 19, kBlack}, {39, 10, kBlack},
          {10, 18, kInterior}, {38, 10, kInterior}}},
        {"MarkedIsPressed", FALSE, TRUE, std::nullopt, 0, TRUE,
         {{10, 0, kInterior}, {0, 10, kInterior}, {10, 19, kBlack}, {39, 10, kBlack}}},
        {"HighlightUnselectedIsPressedInGrey", TRUE, FALSE, std::nullopt, 0, TRUE,
         {{10, 0, kInterior}, {0, 10, kWhite}, {10, 19, kGrey}, {39, 10, kGrey}}},
        {"HighlightSelectedRowIsRaised", TRUE, FALSE, CGXRange(3, 1, 3, 2), 0, TRUE,
         {{10, 0, kWhite}, {0, 10, kWhite}, {10, 19, kBlack}, {39, 10, kBlack},
          {10, 18, kGrey}, {38, 10, kGrey}}},
        {"HighlightSelectedColumnOnlyIsPressed", TRUE, FALSE, CGXRange(1, 1, 2, 2), 0, TRUE,
         {{10, 0, kInterior}, {10, 19, kGrey}, {39, 10, kGrey}}},
        {"HighlightMarkedByFeatureIsRaised", TRUE, TRUE, std::nullopt, 0, TRUE,
         {{10, 0, kWhite}, {10, 19, kBlack}, {39, 10, kBlack}, {10, 18, kGrey}}},
        {"No3dHeaders", FALSE, FALSE, std::nullopt, 0, FALSE,
         {{10, 0, kInterior}, {0, 10, kInterior}, {10, 19, kInterior}, {39, 10, kInterior}}},
    };
    m_grid.GetParam()->GetProperties()->SetDisplayHorzLines(FALSE);
    m_grid.GetParam()->GetProperties()->SetDisplayVertLines(FALSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXGridParam* param = m_grid.GetParam();
        param->m_bHighlightSelectedHeaders = c.highlight;
        param->m_SelRects.DeleteAll();
        if (c.selected)
            param->m_SelRects.AddTail(new CGXRange(*c.selected));
        m_marks.m_marked.clear();
        if (c.featureMarks)
            m_marks.m_marked.push_back({3, 0});
        m_grid.m_pMarkEditHeaderImp = &m_marks;
        param->GetProperties()->SetDisplay3dButtons(c.buttons3d);
        CRecordingDC dc(40, 20);
        Draw(dc, 3, 0);
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
            EXPECT_EQ(dc.GetPixel(p.x, p.y), p.color);
        }
    }
    m_grid.GetParam()->m_SelRects.DeleteAll();
}

// Themed and highlighting, a raised header is filled with the visual-style module's colour
// entry 5 (a highlight tint) in place of the 3-D frame, and the header's system-colour handler
// rebuilds that table.
TEST_F(GXHeaderTest, ThemedHighlightFillsWithTheColourTableTint)
{
    CFakeThemeModule fake;
    ASSERT_TRUE(fake.Installed());
    VsEnableVisualStyles(1);
    m_grid.GetParam()->GetProperties()->SetDisplayHorzLines(FALSE);
    m_grid.GetParam()->GetProperties()->SetDisplayVertLines(FALSE);
    CGXGridParam* param = m_grid.GetParam();
    param->m_bHighlightSelectedHeaders = TRUE;
    param->m_SelRects.AddTail(new CGXRange(3, 1, 3, 2));

    const INT which[] = {COLOR_HIGHLIGHT};
    const COLORREF green[] = {RGB(0, 128, 0)};
    ASSERT_TRUE(SetSysColorsTable(1, which, green));
    const COLORREF before = GetColorTableEntry(5);
    m_header->OnGridSysColorChange();
    const COLORREF tint = GetColorTableEntry(5);
    ResetSysColors();
    EXPECT_NE(tint, before) << "rebuilt from the new highlight";

    CRecordingDC dc(40, 20);
    Draw(dc, 3, 0);
    // The top row and the left column, where the classic frame is white; the bottom row keeps
    // its grey line.
    EXPECT_EQ(dc.GetPixel(10, 0), tint);
    EXPECT_EQ(dc.GetPixel(0, 10), tint);
    EXPECT_EQ(dc.GetPixel(10, 19), kGrey);
    param->m_SelRects.DeleteAll();
    m_header->OnGridSysColorChange();
}

// The frame keeps off the grid lines the cell owns: left and top (line style 0) or right and
// bottom (line style 1), which the grid draws after the cells. Probes on the 40 x 20 header:
// the top and left lines, the highlight just inside them, the bottom and right lines.
TEST_F(GXHeaderTest, ButtonFrameLiesInsideTheOwnedGridLines)
{
    struct Case
    {
        const char* name;
        WORD lineStyle;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"LeftTopLines", 0,
         {{10, 1, kWhite}, {1, 10, kWhite}, {10, 0, kInterior}, {0, 10, kInterior},
          {10, 19, kBlack}, {39, 10, kBlack}}},
        {"RightBottomLines", 1,
         {{10, 0, kWhite}, {0, 10, kWhite}, {10, 18, kBlack}, {38, 10, kBlack},
          {10, 19, kInterior}, {39, 10, kInterior}}},
    };
    CGXProperties* properties = m_grid.GetParam()->GetProperties();
    properties->SetDisplayHorzLines(TRUE);
    properties->SetDisplayVertLines(TRUE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.GetParam()->m_nGridLineStyle = c.lineStyle;
        CRecordingDC dc(40, 20);
        Draw(dc, 3, 0);
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
            EXPECT_EQ(dc.GetPixel(p.x, p.y), p.color);
        }
    }
    m_grid.GetParam()->m_nGridLineStyle = 0;
}

// Painted by the grid itself, headers keep their highlight: the grid lines drawn after the
// cells cover no part of the button frame. Column header 1 and row header 2, grid lines in a
// colour of their own.
TEST_F(GXHeaderTest, GridPaintKeepsTheHighlightInsideTheLines)
{
    PaintingCells(FALSE);
    constexpr COLORREF kLine = RGB(1, 2, 3);
    m_grid.MoveWindow(0, 0, 300, 120, FALSE);
    CGXProperties* properties = m_grid.GetParam()->GetProperties();
    properties->SetColor(0, kLine);
    properties->SetDisplayHorzLines(TRUE);
    properties->SetDisplayVertLines(TRUE);
    m_grid.GetParam()->m_nGridLineStyle = 0;
    CRecordingDC dc(300, 120);
    m_grid.OnGridDraw(&dc);
    for (const auto& [row, col] : {std::pair<ROWCOL, ROWCOL>{0, 1}, {2, 0}}) {
        const CRect r = m_grid.CalcRectFromRange(row, col, row, col);
        SCOPED_TRACE(testing::Message() << "header (" << row << ", " << col << ") at "
                                        << r.left << "," << r.top << "," << r.right << ","
                                        << r.bottom);
        ASSERT_GE(r.Width(), 8);
        ASSERT_GE(r.Height(), 8);
        const CPoint c = r.CenterPoint();
        EXPECT_EQ(dc.GetPixel(c.x, r.top), kLine);
        EXPECT_EQ(dc.GetPixel(r.left, c.y), kLine);
        EXPECT_EQ(dc.GetPixel(c.x, r.top + 1), kWhite);
        EXPECT_EQ(dc.GetPixel(r.left + 1, c.y), kWhite);
        EXPECT_EQ(dc.GetPixel(c.x, r.bottom - 1), kBlack);
        EXPECT_EQ(dc.GetPixel(r.right - 1, c.y), kBlack);
    }
}

// A style with a 3-D frame of its own gets no button frame: the header shows exactly the
// background and frame the style draws, whichever frame kind it has.
TEST_F(GXHeaderTest, OwnThreeDFrameReplacesTheButton)
{
    for (const WORD kind : {WORD{1}, WORD{2}}) {
        SCOPED_TRACE(kind);
        m_style.SetDraw3dFrame(kind);
        CRecordingDC header(40, 20);
        Draw(header, 3, 0);
        CRecordingDC plain(40, 20);
        plain.FillSolidRect(0, 0, 40, 20, kUntouched);
        m_header->DrawBackground(&plain, CRect(0, 0, 40, 20), m_style);
        ASSERT_NE(plain.GetPixel(39, 10), kInterior) << "the style's frame is not drawn";
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(header.GetPixel(x, y), plain.GetPixel(x, y)) << x << ", " << y;
    }
}

// A marked header is pressed: its text moves one pixel right and one down.
TEST_F(GXHeaderTest, MarkedTextMovesOnePixelRightAndDown)
{
    m_style.SetValue("H").SetTextColor(kRed);
    m_grid.m_pMarkEditHeaderImp = &m_marks;
    CRecordingDC raised(40, 20);
    Draw(raised, 3, 0);
    const CRect up = InkBox(raised);
    ASSERT_FALSE(up.IsRectEmpty()) << "no text drawn";

    m_marks.m_marked.push_back({3, 0});
    CRecordingDC pressed(40, 20);
    Draw(pressed, 3, 0);
    CRect expected = up;
    expected.OffsetRect(1, 1);
    EXPECT_EQ(InkBox(pressed), expected);
}

// A header less than 2 pixels wide or high draws nothing at all, not even its interior.
TEST_F(GXHeaderTest, TinyHeaderLeavesTheDcUntouched)
{
    m_style.SetValue("H");
    for (const CRect rect : {CRect(0, 0, 1, 20), CRect(0, 0, 40, 1), CRect(0, 0, 1, 1)}) {
        SCOPED_TRACE(testing::Message() << rect.Width() << " x " << rect.Height());
        CRecordingDC dc(40, 20);
        Draw(dc, 3, 0, rect);
        EXPECT_TRUE(dc.Log().empty()) << testing::PrintToString(dc.Log());
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(dc.GetPixel(x, y), kUntouched) << x << ", " << y;
    }
}

// The current-cell frame of a header is a focus rectangle: it changes only the edge pixels,
// and drawing it a second time puts every pixel back.
TEST_F(GXHeaderTest, CellFrameIsAFocusRectangleThatInvertsBack)
{
    CRecordingDC dc(40, 20);
    dc.FillSolidRect(0, 0, 40, 20, kUntouched);
    const CRect rect(0, 0, 40, 20);
    m_header->DrawCellFrame(&dc, rect);
    int changedOnEdge = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool edge = x == 0 || y == 0 || x == 39 || y == 19;
            if (edge)
                changedOnEdge += dc.GetPixel(x, y) != kUntouched;
            else
                ASSERT_EQ(dc.GetPixel(x, y), kUntouched) << x << ", " << y;
        }
    }
    EXPECT_GT(changedOnEdge, 0);
    m_header->DrawCellFrame(&dc, rect);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(dc.GetPixel(x, y), kUntouched) << x << ", " << y;
}

// The mark state: the marking feature's answer, or, with H on, a selected cell in the
// header's row or column.
TEST_F(GXHeaderTest, MarkStateAddsTheSelectionsHeadersWhenHighlighting)
{
    struct Case
    {
        const char* name;
        BOOL highlight;
        ROWCOL row, col;
        BOOL marked;
    };
    // Selected: cells (2, 2) to (3, 3); the feature marks column header 5.
    const Case cases[] = {
        {"RowHeaderOfSelection", TRUE, 3, 0, TRUE},
        {"ColumnHeaderOfSelection", TRUE, 0, 2, TRUE},
        {"RowHeaderBeside", TRUE, 4, 0, FALSE},
        {"ColumnHeaderBeside", TRUE, 0, 4, FALSE},
        {"FeatureMark", TRUE, 0, 5, TRUE},
        {"NoHighlightSelectionCountsNot", FALSE, 3, 0, FALSE},
        {"NoHighlightFeatureMark", FALSE, 0, 5, TRUE},
    };
    CGXGridParam* param = m_grid.GetParam();
    param->m_SelRects.AddTail(new CGXRange(2, 2, 3, 3));
    m_marks.m_marked.push_back({0, 5});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        param->m_bHighlightSelectedHeaders = c.highlight;
        m_grid.m_pMarkEditHeaderImp = nullptr;
        const BOOL withoutFeature = c.highlight && !(c.row == 0 && c.col == 5) && c.marked;
        EXPECT_EQ(m_header->GetMarkHeaderState(c.row, c.col, m_style), withoutFeature);
        m_grid.m_pMarkEditHeaderImp = &m_marks;
        EXPECT_EQ(m_header->GetMarkHeaderState(c.row, c.col, m_style), c.marked);
    }
    param->m_SelRects.DeleteAll();
}

// With H on, the header of the current cell's row or column is bold while it stands raised
// for the selection, and every other header is drawn at normal weight, even from a bold
// style; with H off the style's font stands.
TEST_F(GXHeaderTest, HighlightingMakesOnlyTheCurrentCellsRaisedHeadersBold)
{
    struct Case
    {
        const char* name;
        BOOL highlight;
        BOOL boldStyle;
        BOOL selected;    // cells (2, 1) to (2, 3) are selected
        ROWCOL row, col;
        int weight;
    };
    const Case cases[] = {
        {"CurrentRowSelected", TRUE, FALSE, TRUE, 2, 0, 700},
        {"CurrentColumnSelected", TRUE, FALSE, TRUE, 0, 3, 700},
        {"CurrentRowUnselectedLiesFlat", TRUE, FALSE, FALSE, 2, 0, 400},
        {"OtherRowNormalEvenIfBold", TRUE, TRUE, TRUE, 4, 0, 400},
        {"NoHighlightKeepsBold", FALSE, TRUE, FALSE, 4, 0, 700},
    };
    ASSERT_TRUE(m_grid.SetCurrentCell(2, 3));
    CGXGridParam* param = m_grid.GetParam();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        param->m_bHighlightSelectedHeaders = c.highlight;
        param->m_SelRects.DeleteAll();
        if (c.selected)
            param->m_SelRects.AddTail(new CGXRange(2, 1, 2, 3));
        CGXFont font;
        font.SetBold(c.boldStyle);
        m_style.SetFont(font);
        CRecordingDC dc(40, 20);
        dc.RecordAttributes(true);
        Draw(dc, c.row, c.col);
        const auto selected = std::find_if(dc.Log().begin(), dc.Log().end(), [](const auto& l) {
            return l.rfind("SelectFont", 0) == 0;
        });
        ASSERT_NE(selected, dc.Log().end());
        EXPECT_EQ(selected->substr(selected->rfind(' ') + 1), std::to_string(c.weight))
            << *selected;
    }
    param->m_SelRects.DeleteAll();
}

// Paper gets no button look; a header side whose border is a null pen gets a black line when
// the print shows grid lines that way. kAsCentre: the pixel shows the cell's background, as
// the centre (20, 10) does.
TEST_F(GXHeaderTest, PrintedHeaderDrawsOnlyTheLinesOfItsNullBorders)
{
    struct Case
    {
        const char* name;
        BOOL nullBorders;
        BOOL printLines;
        std::vector<Probe> probes;
    };
    constexpr COLORREF kAsCentre = 0xFFFFFFFF;
    const Case cases[] = {
        {"NullBordersWithLines", TRUE, TRUE,
         {{10, 0, kAsCentre}, {0, 10, kAsCentre}, {10, 19, kBlack}, {39, 10, kBlack}}},
        {"NullBordersNoLines", TRUE, FALSE,
         {{10, 0, kAsCentre}, {10, 19, kAsCentre}, {39, 10, kAsCentre}}},
        {"NoBorders", FALSE, TRUE,
         {{10, 0, kAsCentre}, {0, 10, kAsCentre}, {10, 19, kAsCentre}, {39, 10, kAsCentre}}},
    };
    CGXProperties* properties = m_grid.GetParam()->GetProperties();
    m_grid.SetPrintMode(TRUE, FALSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        style.SetInterior(kInterior);
        if (c.nullBorders) {
            CGXPen none;
            none.SetStyle(PS_NULL);
            style.SetBorders(CGXStyle::sideBottom, none);
            style.SetBorders(CGXStyle::sideRight, none);
        }
        m_style = style;
        properties->SetPrintHorzLines(c.printLines);
        properties->SetPrintVertLines(c.printLines);
        CRecordingDC dc(40, 20);
        Draw(dc, 3, 0);
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
            const COLORREF expected = p.color == kAsCentre ? dc.GetPixel(20, 10) : p.color;
            EXPECT_EQ(dc.GetPixel(p.x, p.y), expected);
        }
    }
    m_grid.SetPrintMode(FALSE, FALSE);
}
