#include "grid/controls/GXStatic.h"

#include "grid/controls/GXHeader.h"
#include "grid/engine/GXAbstractCalcSizeImp.h"
#include "grid/engine/GXAbstractGridFloatCellsImp.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "tests/grid/controls/CellControlsFixture.h"
#include "tests/support/RecordingDC.h"

#include "platform/ui/window/WinPaint.h"
#include "platform/win32/SystemMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using grid_test::CCellControlsTest;

namespace {

constexpr COLORREF kInterior = RGB(192, 192, 192);

// Sets SM_CXFRAME for one scope.
class CFrameMetric
{
public:
    explicit CFrameMetric(int frame)
    {
        const INT which[] = {SM_CXFRAME};
        const INT values[] = {frame};
        m_set = SetSystemMetricsTable(1, which, values);
    }
    ~CFrameMetric() { ResetSystemMetrics(); }
    CFrameMetric(const CFrameMetric&) = delete;
    CFrameMetric& operator=(const CFrameMetric&) = delete;
    BOOL m_set = FALSE;
};

bool HasLine(const std::vector<std::string>& log, const std::string& part)
{
    return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

class GXStaticTest : public CCellControlsTest
{
};

} // namespace

// The factory makes the real static and header cells, one per grid, with their class chain.
TEST_F(GXStaticTest, FactoryMakesStaticAndHeaderCells)
{
    struct Case
    {
        WORD id;
        const char* name;
        const char* base;
    };
    const Case cases[] = {{52513, "CGXStatic", "CGXControl"}, {52520, "CGXHeader", "CGXStatic"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXControl* control = Control(c.id);
        ASSERT_NE(control, nullptr);
        const GXControlClass* record = control->GetControlClass();
        EXPECT_STREQ(record->m_lpszClassName, c.name);
        ASSERT_NE(record->m_pBaseClass, nullptr);
        EXPECT_STREQ(record->m_pBaseClass->m_lpszClassName, c.base);
        EXPECT_TRUE(control->IsKindOfControl(&CGXStatic::classCGXStatic));
        EXPECT_EQ(Control(c.id), control);
    }
    EXPECT_FALSE(Control(52513)->IsKindOfControl(&CGXHeader::classCGXHeader));
}

// The text keeps m = max(2, SM_CXFRAME / 2) from the left of the base rectangle B, and from
// its right m + 1 for right-aligned text, m / 2 for any other.
TEST_F(GXStaticTest, TextMarginsFollowTheFrameWidth)
{
    struct Case
    {
        const char* name;
        int frame;
        int align;    // -1: the style sets none
        int left;     // added to B.left
        int right;    // taken from B.right
    };
    const Case cases[] = {
        {"Frame4None", 4, -1, 2, 1},
        {"Frame4Left", 4, DT_LEFT, 2, 1},
        {"Frame4Centre", 4, DT_CENTER, 2, 1},
        {"Frame4Right", 4, DT_RIGHT, 2, 3},
        {"Frame2AtLeastTwo", 2, DT_RIGHT, 2, 3},
        {"Frame6", 6, DT_LEFT, 3, 1},
        {"Frame10Left", 10, DT_LEFT, 5, 2},
        {"Frame10Right", 10, DT_RIGHT, 5, 6},
    };
    CGXControl* control = Control(52513);
    const CRect cell(10, 20, 90, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFrameMetric metric(c.frame);
        ASSERT_TRUE(metric.m_set);
        CGXStyle style;
        if (c.align >= 0)
            style.SetHorizontalAlignment(static_cast<DWORD>(c.align));
        const CRect b = control->CGXControl::GetCellRect(1, 1, &cell, &style);
        const CRect text = control->GetCellRect(1, 1, &cell, &style);
        EXPECT_EQ(text.left, b.left + c.left);
        EXPECT_EQ(text.right, b.right - c.right);
        EXPECT_EQ(text.top, b.top);
        EXPECT_EQ(text.bottom, b.bottom);
    }
}

// Without a style the cell's own is composed: a right-aligned cell keeps the wider margin.
TEST_F(GXStaticTest, TextMarginsReadTheCellsStyleWhenNoneIsGiven)
{
    CFrameMetric metric(4);
    CGXStyle right;
    right.SetHorizontalAlignment(DT_RIGHT);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(2, 2), &right, CGXStyle::mergeOverride));
    CGXControl* control = Control(52513);
    const CRect cell(0, 0, 50, 20);
    const CRect b = control->CGXControl::GetCellRect(2, 2, &cell);
    EXPECT_EQ(control->GetCellRect(2, 2, &cell).right, b.right - 3);
}

// A size grows by both margins and a pixel before the grid adds its borders.
TEST_F(GXStaticTest, AddBordersAddsTheMarginsFirst)
{
    struct Case
    {
        const char* name;
        int frame;
        BOOL frame3d;
        CSize asked;
        CSize grid;    // what the grid's AddBorders is given
    };
    const Case cases[] = {
        {"Margin2", 4, FALSE, {50, 14}, {55, 14}},
        {"Margin5", 10, FALSE, {50, 14}, {61, 14}},
        {"Margin2With3dFrame", 4, TRUE, {50, 14}, {55, 14}},
    };
    CGXControl* control = Control(52513);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFrameMetric metric(c.frame);
        CGXStyle style;
        if (c.frame3d)
            style.SetDraw3dFrame(1);
        EXPECT_EQ(control->AddBorders(c.asked, style), m_grid.AddBorders(c.grid, style));
    }
}

namespace {

// A size-calculation feature that answers a fixed size and records what it was asked.
class CFakeCalcSize : public CGXAbstractCalcSizeImp
{
public:
    CSize CalcSize(CGXControl* pControl, CDC*, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                   const CGXStyle*, BOOL bVert) override
    {
        m_control = pControl;
        m_row = nRow;
        m_col = nCol;
        m_style = &style;
        m_vert = bVert;
        return CSize(33, 17);
    }
    CGXControl* m_control = nullptr;
    ROWCOL m_row = 0;
    ROWCOL m_col = 0;
    const CGXStyle* m_style = nullptr;
    BOOL m_vert = FALSE;
};

// A floating-cells feature whose float answer the test sets; it records the last question.
class CFakeFloatCells : public CGXAbstractGridFloatCellsImp
{
public:
    void SetFloatCellsMode(CGXGridCore*, WORD, BOOL) override {}
    void DeferFloatCellsUpdate(CGXGridCore*, const CGXRange&, ROWCOL) override {}
    BOOL EvaluateFloatCells(CGXGridCore*, const CGXRange&, CGXRange&, BOOL, BOOL) override
    {
        return FALSE;
    }
    CGXRange* GetFloatedCellRange(CGXGridCore*, ROWCOL, ROWCOL, CGXRange&) override
    {
        return nullptr;
    }
    BOOL CanFloatCellText(CGXGridCore*, CGXControl* pControl, ROWCOL nRow, ROWCOL nCol,
                          const CGXStyle&, BOOL bFloat) override
    {
        m_control = pControl;
        m_row = nRow;
        m_col = nCol;
        m_float = bFloat;
        return m_answer;
    }
    // The grid's question is the feature's own, which asks the control: the static cell
    // must not ask it back.
    BOOL CanFloatCell(CGXGridCore*, CGXControl*, ROWCOL, ROWCOL, const CGXStyle&,
                      BOOL) override
    {
        return FALSE;
    }
    BOOL SetFloatedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) override
    {
        return FALSE;
    }
    void UpdateFloatedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, BOOL) override {}
    void ExpandRange(CGXGridCore*, CGXRange&) override {}
    void InitFloatCells(CGXGridCore*) override {}

    BOOL m_answer = TRUE;
    CGXControl* m_control = nullptr;
    ROWCOL m_row = 0;
    ROWCOL m_col = 0;
    BOOL m_float = -1;
};

} // namespace

// Size and floating are the features' business: without them 0 x 0 and FALSE, with them their
// answer for this control and cell.
TEST_F(GXStaticTest, SizeAndFloatingAskTheGridsFeatures)
{
    CGXControl* control = Control(52513);
    CGXStyle style;
    style.SetValue("some text");
    CRecordingDC dc;
    EXPECT_EQ(control->CalcSize(&dc, 2, 3, style, nullptr, TRUE), CSize(0, 0));
    EXPECT_FALSE(control->CanFloatCell(2, 3, style, FALSE));
    EXPECT_FALSE(control->CanFloatCell(2, 3, style, TRUE));

    CFakeCalcSize calc;
    CFakeFloatCells floats;
    m_grid.m_pCalcSizeImp = &calc;
    m_grid.m_pFloatCellsImp = &floats;
    EXPECT_EQ(control->CalcSize(&dc, 2, 3, style, nullptr, TRUE), CSize(33, 17));
    EXPECT_EQ(calc.m_control, control);
    EXPECT_EQ(calc.m_row, 2u);
    EXPECT_EQ(calc.m_col, 3u);
    EXPECT_EQ(calc.m_style, &style);
    EXPECT_TRUE(calc.m_vert);
    for (const BOOL answer : {TRUE, FALSE}) {
        floats.m_answer = answer;
        EXPECT_EQ(control->CanFloatCell(4, 1, style, TRUE), answer);
        EXPECT_EQ(floats.m_control, control);
        EXPECT_EQ(floats.m_row, 4u);
        EXPECT_EQ(floats.m_col, 1u);
        EXPECT_TRUE(floats.m_float);
    }
    m_grid.m_pCalcSizeImp = nullptr;
    m_grid.m_pFloatCellsImp = nullptr;
}

// Display option 2 shows what the cell stores, not the text its number format makes of it.
TEST_F(GXStaticTest, DisplayOptionTwoDrawsTheStoredValue)
{
    CGXStyle currency;
    currency.SetFormat(4).SetPlaces(2);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &currency, CGXStyle::mergeOverride));
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "1234.5"));
    struct Case
    {
        const char* name;
        WORD options;
        const char* shown;
        const char* notShown;
    };
    const Case cases[] = {
        {"Formatted", 0, "\"$1,234.50", "\"1234.5\""},
        {"Stored", 2, "\"1234.5\"", "$"},
    };
    CGXControl* control = Control(52513);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.GetParam()->m_wDisplayOptions = c.options;
        const CGXStyle& style = m_grid.GetComposedStyle(1, 1);
        CRecordingDC dc(200, 40);
        control->Draw(&dc, CRect(0, 0, 200, 20), 1, 1, style, nullptr);
        EXPECT_TRUE(HasLine(dc.Log(), c.shown)) << testing::PrintToString(dc.Log());
        EXPECT_FALSE(HasLine(dc.Log(), c.notShown)) << testing::PrintToString(dc.Log());
    }
}

namespace {

// The real static control, noting when its children are laid out (every child drawing
// starts there).
class CChildNotingStatic : public CGXStatic
{
public:
    using CGXStatic::CGXStatic;
    void OnInitChildren(ROWCOL, ROWCOL, const CRect&) override { ++m_layouts; }
    int m_layouts = 0;
};

} // namespace

// A cell below 2 pixels gets its interior and nothing else, not even its children; an empty
// cell its interior and its children.
TEST_F(GXStaticTest, TinyOrEmptyCellsDrawOnlyTheirInterior)
{
    struct Case
    {
        const char* name;
        CRect rect;
        const char* value;
        bool children;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"OnePixelWide", {0, 0, 1, 20}, "abc", false, {"FillRect 0,0,1,20 #C0C0C0"}},
        {"OnePixelHigh", {0, 0, 40, 1}, "abc", false, {"FillRect 0,0,40,1 #C0C0C0"}},
        {"Empty", {0, 0, 40, 20}, "", true, {"FillRect 0,0,40,20 #C0C0C0"}},
    };
    CChildNotingStatic control(&m_grid);
    PaintingCells(TRUE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        style.SetInterior(kInterior).SetValue(c.value);
        CRecordingDC dc(64, 32);
        control.m_layouts = 0;
        control.Draw(&dc, c.rect, 1, 1, style, nullptr);
        EXPECT_EQ(dc.Log(), c.log);
        EXPECT_EQ(control.m_layouts > 0, c.children);
    }
    // The same cell with room draws its text and children.
    CGXStyle style;
    style.SetInterior(kInterior).SetValue("abc");
    CRecordingDC dc(64, 32);
    control.m_layouts = 0;
    control.Draw(&dc, CRect(0, 0, 40, 20), 1, 1, style, nullptr);
    EXPECT_TRUE(HasLine(dc.Log(), "\"abc\"")) << testing::PrintToString(dc.Log());
    EXPECT_GT(control.m_layouts, 0);
    PaintingCells(FALSE);
}
