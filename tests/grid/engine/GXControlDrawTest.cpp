#include "grid/engine/GXControl.h"

#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXSysColors.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/grid/engine/MeasuredGrid.h"
#include "tests/support/RecordingDC.h"

#include "platform/ui/gdi/WinGdi.h"
#include "platform/win32/SysColors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using grid_test::CGridLibraryScope;
using grid_test::CMeasuredGrid;
using testing::ElementsAre;

namespace {

constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kHighlight = RGB(10, 20, 30);

// A grid whose cell (1, 1) is merged with (1, 0) while the test asks for it.
class CSpanningGrid : public CMeasuredGrid
{
public:
    void ExpandRangeToMergedCells(CGXRange& range) override
    {
        if (m_bMerged && range.top <= 1 && range.bottom >= 1 && range.left <= 1 &&
            range.right >= 1)
            range.left = 0;
    }
    BOOL m_bMerged = FALSE;
};

// A child that records where it was laid out and how it was drawn.
class CRecordingChild : public CGXChild
{
public:
    using CGXChild::CGXChild;
    void Draw(CDC*, BOOL bActive, const CGXStyle& style) override
    {
        m_drawn.push_back(bActive);
        m_styles.push_back(&style);
    }
    std::vector<BOOL> m_drawn;
    std::vector<const CGXStyle*> m_styles;    // the style each draw was given
};

// A control whose activity the test sets; its one child sits at the rectangle it is given.
class CLayoutControl : public CGXControl
{
public:
    explicit CLayoutControl(CGXGridCore* pGrid) : CGXControl(pGrid)
    {
        m_child = new CRecordingChild(this);
        AddChild(m_child);
    }
    BOOL IsActive() override { return m_bActive; }
    void OnInitChildren(ROWCOL, ROWCOL, const CRect& rect) override { m_child->m_rect = rect; }

    BOOL m_bActive = FALSE;
    CRecordingChild* m_child;
};

class GXControlDraw : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(5));
        ASSERT_TRUE(m_grid.SetColCount(5));
        // Lines at each cell's left and top unless a test says otherwise.
        m_grid.GetParam()->m_nGridLineStyle = 0;
    }

    CGridLibraryScope m_library;
    CSpanningGrid m_grid;
};

} // namespace

// A cell fills its background when asked to erase, or in a paint that left it to the cell;
// the no-fill switch leaves only the erase.
TEST_F(GXControlDraw, BackgroundFillsOnlyWhenAsked)
{
    struct Case
    {
        const char* name;
        BOOL erase;
        int nesting;
        BOOL cellBackground;
        BOOL noFill;
        BOOL blackWhite;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"Erase", TRUE, 0, FALSE, FALSE, FALSE, {"FillRect 0,0,40,20 #FFFF00"}},
        {"PaintLeavesItToTheCell", FALSE, 1, TRUE, FALSE, FALSE, {"FillRect 0,0,40,20 #FFFF00"}},
        {"RowPassFilledIt", FALSE, 1, FALSE, FALSE, FALSE, {}},
        {"OutsideAPaint", FALSE, 0, TRUE, FALSE, FALSE, {}},
        {"NoFillSwitch", FALSE, 1, TRUE, TRUE, FALSE, {}},
        {"NoFillSwitchStillErases", TRUE, 1, TRUE, TRUE, FALSE, {"FillRect 0,0,40,20 #FFFF00"}},
        {"BlackAndWhitePrinting", TRUE, 0, FALSE, FALSE, TRUE, {"FillRect 0,0,40,20 #FFFFFF"}},
    };
    CGXControl control(&m_grid);
    CGXStyle style;
    style.SetInterior(kYellow);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.m_nDrawNesting = c.nesting;
        m_grid.m_bDrawCellBackground = c.cellBackground;
        m_grid.GetParam()->m_bNoFillBeyondLastCell = c.noFill;
        m_grid.GetParam()->GetProperties()->SetPrinting(c.blackWhite);
        m_grid.GetParam()->GetProperties()->SetBlackWhite(c.blackWhite);
        CRecordingDC dc(64, 32);
        control.DrawBackground(&dc, CRect(0, 0, 40, 20), style, c.erase);
        EXPECT_EQ(dc.Log(), c.log);
    }
    m_grid.m_nDrawNesting = 0;
}

// The 3-D frame lies one pixel round the inside of the cell's lines: with lines at the left and
// top, the cell (0, 0, 40, 20) has its text in (2, 2, 39, 19) and the frame from (1, 1) to
// (39, 19) inclusive. Raised is light at the top and left, inset the reverse.
TEST_F(GXControlDraw, ThreeDFrameRaisedAndInset)
{
    const INT which[] = {COLOR_BTNHIGHLIGHT};
    ASSERT_TRUE(SetSysColorsTable(1, which, &kHighlight));
    GXGetSysColors()->UpdateSysColors();
    struct Case
    {
        const char* name;
        int kind;
        BOOL blackWhite;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"Raised", 1, FALSE,
         {"FillSolidRect 1,1,39,2 #0A141E", "FillSolidRect 1,1,2,19 #0A141E",
          "FillSolidRect 1,19,40,20 #000000", "FillSolidRect 39,1,40,19 #000000"}},
        {"Inset", 2, FALSE,
         {"FillSolidRect 1,1,39,2 #000000", "FillSolidRect 1,1,2,19 #000000",
          "FillSolidRect 1,19,40,20 #0A141E", "FillSolidRect 39,1,40,19 #0A141E"}},
        {"OtherKind", 3, FALSE, {}},
        {"BlackAndWhitePrinting", 1, TRUE, {}},
    };
    CGXControl control(&m_grid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.GetParam()->GetProperties()->SetPrinting(c.blackWhite);
        m_grid.GetParam()->GetProperties()->SetBlackWhite(c.blackWhite);
        CGXStyle style;
        style.SetDraw3dFrame(static_cast<WORD>(c.kind));
        CRecordingDC dc(64, 32);
        control.Draw3dFrame(&dc, CRect(0, 0, 40, 20), style);
        EXPECT_THAT(dc.Log(), testing::UnorderedElementsAreArray(c.log));
    }
    ResetSysColors();
    GXGetSysColors()->UpdateSysColors();
}

// The text rectangle of the cell (0, 0, 50, 20) with lines at its left and top is
// (1, 1, 50, 20); in the last frozen column (2) or row (2) the line after it is left out too,
// unless a border takes that side or those lines are hidden.
TEST_F(GXControlDraw, CellRectLeavesOutTheLineAfterTheFrozenCells)
{
    ASSERT_TRUE(m_grid.SetFrozenCols(2, 0));
    ASSERT_TRUE(m_grid.SetFrozenRows(2, 0));
    struct Case
    {
        const char* name;
        int position;
        ROWCOL row, col;
        std::function<void(CGXStyle&)> setUp;
        BOOL vertLines;
        CRect inside;
    };
    const Case cases[] = {
        {"Ordinary", 0, 1, 1, [](CGXStyle&) {}, TRUE, CRect(1, 1, 50, 20)},
        {"LastFrozenColumn", 0, 1, 2, [](CGXStyle&) {}, TRUE, CRect(1, 1, 49, 20)},
        {"LastFrozenRow", 0, 2, 1, [](CGXStyle&) {}, TRUE, CRect(1, 1, 50, 19)},
        {"RightBorder", 0, 1, 2,
         [](CGXStyle& s) { s.SetBorders(CGXStyle::sideRight, CGXPen(PS_SOLID, 1, 0)); }, TRUE,
         CRect(1, 1, 49, 20)},
        // No vertical lines: neither the cell's left line nor the frozen line is there.
        {"VerticalLinesHidden", 0, 1, 2, [](CGXStyle&) {}, FALSE, CRect(0, 1, 50, 20)},
        // With lines at the right and bottom the cell's own line is that line already.
        {"RightBottomLines", 1, 1, 2, [](CGXStyle&) {}, TRUE, CRect(0, 0, 49, 19)},
    };
    CGXControl control(&m_grid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.GetParam()->m_nGridLineStyle = c.position;
        m_grid.GetParam()->GetProperties()->SetDisplayVertLines(c.vertLines);
        CGXStyle style;
        c.setUp(style);
        const CRect cell(0, 0, 50, 20);
        EXPECT_EQ(control.GetCellRect(c.row, c.col, &cell, &style), c.inside);
    }
}

// Binding lays the children out in the cell's text rectangle (cell (1, 1) lies at
// (42, 18, 112, 33): inside its left and top lines (43, 19, 112, 33)); drawing lays them out in
// the given rectangle and draws each with the cell's style, inactive outside the current cell.
TEST_F(GXControlDraw, ChildrenLaidOutInTheCellAndDrawn)
{
    CLayoutControl control(&m_grid);
    control.Init(1, 1);
    EXPECT_EQ(control.m_child->m_rect, CRect(43, 19, 112, 33));

    CRecordingDC dc(64, 32);
    const CGXStyle style;
    control.Draw(&dc, CRect(0, 0, 30, 20), 2, 2, style, nullptr);
    EXPECT_EQ(control.m_child->m_rect, CRect(1, 1, 30, 20));
    EXPECT_THAT(control.m_child->m_drawn, ElementsAre(FALSE));
    EXPECT_THAT(control.m_child->m_styles, ElementsAre(&style));
}

// Refreshing an inactive cell invalidates its whole span; an active one only the cell, which
// its editor covers. The window is 100 x 100.
TEST_F(GXControlDraw, RefreshInvalidatesTheCellWithItsSpan)
{
    m_grid.m_bMerged = TRUE;
    CLayoutControl control(&m_grid);
    control.Init(1, 1);
    struct Case
    {
        const char* name;
        BOOL active;
        CRect invalid;
    };
    const Case cases[] = {
        {"InactiveTakesTheSpan", FALSE, CRect(0, 18, 100, 33)},
        {"ActiveTakesTheCell", TRUE, CRect(42, 18, 100, 33)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.ValidateRect(nullptr);
        control.m_bActive = c.active;
        control.Refresh();
        CRect invalid;
        m_grid.GetUpdateRect(&invalid);
        EXPECT_EQ(invalid, c.invalid);
    }
}

// The current cell's frame on the cell (0, 0, 40, 20), in the style the frame-style property
// names by the mark texts (here "2", "3", "4", "5"): solid one or two pixels, none, inverted two
// pixels for the second text and one for any other. Shown in frame mode 0, or 2 while the grid
// is active; never when the selection follows the current cell.
TEST_F(GXControlDraw, CurrentCellFrameInTheNamedStyle)
{
    struct Case
    {
        const char* name;
        const char* frameStyle;
        WORD mode;
        BOOL active;
        BOOL follows;
        std::vector<std::string> log;
    };
    const std::vector<std::string> solid1 = {
        "FillSolidRect 0,0,40,1 #000000", "FillSolidRect 0,19,40,20 #000000",
        "FillSolidRect 0,0,1,20 #000000", "FillSolidRect 39,0,40,20 #000000"};
    const std::vector<std::string> inverted1 = {"InvertRect 0,0,40,1", "InvertRect 0,19,40,20",
                                                "InvertRect 0,1,1,19", "InvertRect 39,1,40,19"};
    const Case cases[] = {
        {"SolidOnePixel", "3", 0, FALSE, FALSE, solid1},
        {"SolidTwoPixels", "4", 0, FALSE, FALSE,
         {"FillSolidRect 0,0,40,2 #000000", "FillSolidRect 0,18,40,20 #000000",
          "FillSolidRect 0,0,2,20 #000000", "FillSolidRect 38,0,40,20 #000000"}},
        {"NoFrame", "5", 0, FALSE, FALSE, {}},
        {"InvertedTwoPixels", "2", 0, FALSE, FALSE,
         {"InvertRect 0,0,40,2", "InvertRect 0,18,40,20", "InvertRect 0,2,2,18",
          "InvertRect 38,2,40,18"}},
        {"InvertedOnePixel", "other", 0, FALSE, FALSE, inverted1},
        {"ModeNever", "3", 1, TRUE, FALSE, {}},
        {"ModeActiveWhileInactive", "3", 2, FALSE, FALSE, {}},
        {"ModeActiveWhileActive", "3", 2, TRUE, FALSE, solid1},
        {"SelectionFollows", "3", 0, TRUE, TRUE, {}},
    };
    CGXProperties* properties = m_grid.GetParam()->GetProperties();
    const char* marks[] = {"1", "2", "3", "4", "5"};
    for (int i = 0; i < 5; ++i)
        properties->m_sMarkText[i] = marks[i];
    CGXControl control(&m_grid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle frameStyle;
        frameStyle.SetValue(c.frameStyle);
        properties->SetUserProperty(CGXProperties::kFrameStyleProperty, frameStyle);
        m_grid.GetParam()->m_wHideCurrentCell = c.mode;
        m_grid.GetParam()->m_bSelectionFollowsCurrentCell = c.follows;
        m_grid.m_bActiveFrame = c.active;
        CRecordingDC dc(64, 32);
        control.DrawCellFrame(&dc, CRect(0, 0, 40, 20));
        EXPECT_THAT(dc.Log(), testing::UnorderedElementsAreArray(c.log));
    }
}
