/*
 * Checks how far a cell's text runs on over its neighbours, and what stops or undoes that. A test
 * sets the float mode, stores text with the float attribute and paints the grid into a recording
 * device context, because spans are worked out during drawing; it then reads the span back as a
 * name such as "A1:C1". A change to a cell therefore needs another paint before its effect is
 * read, whereas switching the mode off is checked without one. The last test skips painting and
 * asks the text rule directly.
 */
#include "grid/features/GXGridFloatCellsImp.h"

#include "grid/engine/GXFont.h"
#include "tests/grid/features/SpanGridFixture.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/RecordingDC.h"

#include <functional>
#include <string>

namespace float_test {

using case_print::PrintTo;

using span_test::CSpanGridFixture;

class GXGridFloatCells : public CSpanGridFixture<>
{
protected:
    // A1 holds text of `chars` characters (10 pixels each) and may float.
    void FloatingText(ROWCOL row, ROWCOL col, int chars)
    {
        CGXStyle style;
        // At 10 pixels a character, the length alone decides how many 50-pixel columns the text
        // needs.
        style.SetValue(CString('x', chars)).SetFloatCell(TRUE);
        ASSERT_TRUE(m_grid->SetStyleRange(CGXRange(row, col), &style, CGXStyle::mergeOverride));
    }
    // Floats are worked out as cells are drawn: one paint of the whole grid.
    void Paint()
    {
        CRecordingDC dc(400, 300);
        m_grid->OnGridDraw(&dc);
    }
    // Gives the span that contains the cell, not just one that starts there, so C1 also answers
    // "A1:C1". A cell outside any span gives "none".
    std::string FloatAt(ROWCOL row, ROWCOL col)
    {
        CGXRange range;
        if (m_grid->GetFloatedCellRange(row, col, range) == nullptr)
            return "none";
        return Name(range.top, range.left) + ':' + Name(range.bottom, range.right);
    }
};

// The text would need three columns, so "none" comes from the mode, which this test leaves at its
// default.
TEST_F(GXGridFloatCells, FeatureComesWithTheDefaultFactoryAndFloatsNothingInModeZero)
{
    ASSERT_NE(m_grid->m_pFloatCellsImp, nullptr);
    FloatingText(1, 1, 12);
    Paint();
    EXPECT_EQ(FloatAt(1, 1), "none");
}

struct FloatCase
{
    const char* name;
    WORD mode;
    int chars;
    // Runs after A1 has its text and float attribute but before the paint, so it can override
    // either or put obstacles in the way.
    std::function<void(CGXGridCore&)> setup;
    const char* expected;    // A1's span
};

// Columns are 50 pixels: 12 characters need 120, more than A1 and B1 (100), less than three
// columns (150), so the text runs on over B1 into C1.
const FloatCase kFloatCases[] = {
    {"OverEmptyNeighbours", 2, 12, [](CGXGridCore&) {}, "A1:C1"},
    {"DelayedModeLikewise", 1, 12, [](CGXGridCore&) {}, "A1:C1"},
    {"JustFitsTwoColumns", 2, 10, [](CGXGridCore&) {}, "A1:B1"},
    {"FitsItsOwnCell", 2, 5, [](CGXGridCore&) {}, "none"},
    {"ValueInTheNextCellStopsIt", 2, 12,
     [](CGXGridCore& g) { g.SetValueRowCol(1, 2, "y"); }, "none"},
    {"StopsBeforeAFilledCell", 2, 20,
     [](CGXGridCore& g) { g.SetValueRowCol(1, 4, "y"); }, "A1:C1"},
    {"NeverIntoTheFirstScrolledColumn", 2, 12,
     [](CGXGridCore& g) { g.SetFrozenCols(1); }, "none"},
    {"RotatedTextNeverFloats", 2, 12,
     [](CGXGridCore& g) {
         CGXStyle style;
         style.SetFont(CGXFont().SetOrientation(900));
         g.SetStyleRange(CGXRange(1, 1), &style, CGXStyle::mergeOverride);
     },
     "none"},
    {"WithoutTheAttribute", 2, 12,
     [](CGXGridCore& g) {
         // Merged over the style that FloatingText stored, this replaces its TRUE; the text itself
         // stays.
         CGXStyle style;
         style.SetFloatCell(FALSE);
         g.SetStyleRange(CGXRange(1, 1), &style, CGXStyle::mergeOverride);
     },
     "none"},
    {"CoveredCellNeverFloats", 2, 12,
     [](CGXGridCore& g) { g.SetCoveredCells(1, 1, 2, 1, 1, 1); }, "none"},
};

class GXGridFloatCellsCase : public GXGridFloatCells,
                             public testing::WithParamInterface<FloatCase>
{
};

// For example, 20 characters need 200 pixels, which is columns A to D, but a value in D1 ends the
// span at C1. With the value in B1 there is no room at all, and the result is "none" rather than a
// span of one cell.
TEST_P(GXGridFloatCellsCase, SpanOfA1)
{
    const FloatCase& c = GetParam();
    m_grid->SetFloatCellsMode(c.mode, FALSE);
    FloatingText(1, 1, c.chars);
    c.setup(*m_grid);
    Paint();
    EXPECT_EQ(FloatAt(1, 1), c.expected);
    // B1 lies inside every span the table expects, so it can be asked in each such case.
    if (std::string(c.expected) != "none") {
        EXPECT_EQ(FloatAt(1, 2), c.expected);    // every cell of the span answers it
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GXGridFloatCellsCase, testing::ValuesIn(kFloatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Drawn again after B1 got a value, the float is cut back to A1 alone.
TEST_F(GXGridFloatCells, ValueTypedIntoTheFloatCutsIt)
{
    m_grid->SetFloatCellsMode(2, FALSE);
    FloatingText(1, 1, 12);
    Paint();
    ASSERT_EQ(FloatAt(1, 1), "A1:C1");
    // The value alone is not enough for the check: the second paint works the span out again. C1
    // must be released as well, although its own content never changed.
    m_grid->SetValueRowCol(1, 2, "y");
    Paint();
    EXPECT_EQ(FloatAt(1, 1), "none");
    EXPECT_EQ(FloatAt(1, 3), "none");
}

TEST_F(GXGridFloatCells, ModeOffRemovesEverySpan)
{
    m_grid->SetFloatCellsMode(1, FALSE);
    FloatingText(1, 1, 12);
    // Eight characters need 80 pixels, so this float takes two columns.
    FloatingText(5, 2, 8);
    Paint();
    ASSERT_EQ(FloatAt(1, 1), "A1:C1");
    ASSERT_EQ(FloatAt(5, 2), "B5:C5");
    // No paint follows: the mode change itself must drop the spans and release both pools.
    m_grid->SetFloatCellsMode(0, FALSE);
    EXPECT_EQ(FloatAt(1, 1), "none");
    EXPECT_EQ(FloatAt(5, 3), "none");
    EXPECT_EQ(Param()->m_pFloatSpanPool, nullptr);
    EXPECT_EQ(Param()->m_pFloatDelayedPool, nullptr);
}

// The static text rule: floats with text unless rotated; may be floated over when empty.
TEST_F(GXGridFloatCells, StaticTextRule)
{
    // The cast relies on the default factory having created this very class.
    CGXGridFloatCellsImp& floats = *static_cast<CGXGridFloatCellsImp*>(m_grid->m_pFloatCellsImp);
    struct Case
    {
        const char* name;
        const char* value;
        LONG orientation;    // -1: no font
        BOOL floats, floatedOver;
    };
    const Case cases[] = {
        {"Text", "abc", -1, TRUE, FALSE},
        {"Empty", "", -1, FALSE, TRUE},
        {"FlatFont", "abc", 0, TRUE, FALSE},
        {"Rotated", "abc", 900, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        style.SetValue(c.value);
        // An orientation of 0 still sets a font, which checks that it is the rotation, not the
        // mere presence of a font, that stops the text from floating.
        if (c.orientation >= 0)
            style.SetFont(CGXFont().SetOrientation(c.orientation));
        // The last argument picks the question: TRUE asks whether this cell's text may run over
        // others, FALSE whether other text may run over this cell. Rotated text gets FALSE for
        // both, since it is not empty either.
        EXPECT_EQ(floats.CanFloatCellText(m_grid.get(), nullptr, 1, 1, style, TRUE), c.floats);
        EXPECT_EQ(floats.CanFloatCellText(m_grid.get(), nullptr, 1, 1, style, FALSE),
                  c.floatedOver);
    }
}

} // namespace float_test
