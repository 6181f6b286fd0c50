/*
 * Checks how the grid joins neighbouring cells with equal content into one span, what interrupts
 * such a run, and when spans are stored, cut back or dropped. Most tests follow one path: set the
 * merge mode, write styles that carry the merge attribute, paint the grid, then ask for the span
 * at a cell. The paint has to come between the writing and the asking, because spans are found
 * while cells are drawn. Two table-driven suites cover the runs and the cuts, and the last tests
 * store spans directly without painting.
 */
#include "grid/features/GXGridMergeCellsImp.h"

#include "tests/grid/features/SpanGridFixture.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/RecordingDC.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace merge_test {

using case_print::PrintTo;

using span_test::CSpanGridFixture;

class GXGridMergeCells : public CSpanGridFixture<>
{
protected:
    // Cells of row 1 from column 2 on get the values (nullptr: left empty), all with the
    // merge attribute.
    void Row1(const std::vector<const char*>& values, WORD attribute = 1)
    {
        // Value k goes to column 2 + k, so four values fill B1 to E1 and column A stays free.
        for (size_t k = 0; k < values.size(); ++k) {
            CGXStyle style;
            style.SetMergeCell(attribute);
            if (values[k] != nullptr)
                style.SetValue(values[k]);
            // One call per cell, since each cell has its own value.
            m_grid->SetStyleRange(CGXRange(1, 2 + static_cast<ROWCOL>(k)), &style,
                                  CGXStyle::mergeOverride);
        }
    }
    // Merges are worked out as cells are drawn: one paint of the whole grid.
    void Paint()
    {
        // Draws into a recording device context instead of a window; here only the merging done
        // along the way matters, not the recorded output.
        CRecordingDC dc(400, 300);
        m_grid->OnGridDraw(&dc);
    }
    // Gives the span as text such as "B1:D1", the same for each cell inside it, or "none".
    // Direction 0 asks for spans along a row and 1 for the other direction; the default -1 names
    // neither.
    std::string MergedAt(ROWCOL row, ROWCOL col, int direction = -1)
    {
        CGXRange range;
        if (m_grid->GetMergedCellRange(row, col, range, direction) == nullptr)
            return "none";
        return Name(range.top, range.left) + ':' + Name(range.bottom, range.right);
    }
};

TEST_F(GXGridMergeCells, FeatureComesWithTheDefaultFactoryAndMergesNothingInModeZero)
{
    ASSERT_NE(m_grid->m_pMergeCellsImp, nullptr);
    // The cells are equal and carry the merge attribute, so only the mode, which this test does
    // not set, keeps them apart.
    Row1({"x", "x", "x"});
    Paint();
    EXPECT_EQ(MergedAt(1, 2), "none");
}

struct MergeCase
{
    const char* name;
    // Modes 1 and 2 both merge; adding 16 lets a run continue across hidden columns.
    WORD mode;
    std::function<void(CGXGridCore&)> setup;
    // Lists only the columns worth asking about, so a column left out is not checked.
    std::vector<std::pair<ROWCOL, const char*>> expected;    // column of row 1, its span
};

const MergeCase kMergeCases[] = {
    {"EqualRun", 2,
     [](CGXGridCore& g) {
         for (ROWCOL c = 2; c <= 4; ++c) {
             CGXStyle s;
             s.SetMergeCell(1).SetValue("x");
             g.SetStyleRange(CGXRange(1, c), &s, CGXStyle::mergeOverride);
         }
     },
     {{2, "B1:D1"}, {3, "B1:D1"}, {4, "B1:D1"}, {5, "none"}}},
    {"LazyModeLikewise", 1,
     [](CGXGridCore& g) {
         for (ROWCOL c = 2; c <= 4; ++c) {
             CGXStyle s;
             s.SetMergeCell(1).SetValue("x");
             g.SetStyleRange(CGXRange(1, c), &s, CGXStyle::mergeOverride);
         }
     },
     {{2, "B1:D1"}, {4, "B1:D1"}}},
    {"OtherValueInTheMiddle", 2,
     [](CGXGridCore& g) {
         for (ROWCOL c = 2; c <= 4; ++c) {
             CGXStyle s;
             // Gives x, y, x: the two equal cells are not neighbours, so no span forms.
             s.SetMergeCell(1).SetValue(c == 3 ? "y" : "x");
             g.SetStyleRange(CGXRange(1, c), &s, CGXStyle::mergeOverride);
         }
     },
     {{2, "none"}, {3, "none"}, {4, "none"}}},
    {"OtherColourValuesOnly", 2,
     [](CGXGridCore& g) {
         for (ROWCOL c = 2; c <= 3; ++c) {
             CGXStyle s;
             // Attribute bit 4 limits the comparison to the values, so red and blue text still
             // merge. The whole-style case below has the same values and colours without that bit
             // and stays unmerged.
             s.SetMergeCell(1 | 4).SetValue("x").SetTextColor(c == 2 ? RGB(255, 0, 0)
                                                                     : RGB(0, 0, 255));
             g.SetStyleRange(CGXRange(1, c), &s, CGXStyle::mergeOverride);
         }
     },
     {{2, "B1:C1"}}},
    {"OtherColourWholeStyle", 2,
     [](CGXGridCore& g) {
         for (ROWCOL c = 2; c <= 3; ++c) {
             CGXStyle s;
             s.SetMergeCell(1).SetValue("x").SetTextColor(c == 2 ? RGB(255, 0, 0)
                                                                 : RGB(0, 0, 255));
             g.SetStyleRange(CGXRange(1, c), &s, CGXStyle::mergeOverride);
         }
     },
     {{2, "none"}}},
    {"AcrossHiddenColumn", 2 | 16,
     [](CGXGridCore& g) {
         // Column 3 gets no style at all. With 16 in the mode the hidden column is passed over and
         // the span B1:D1 includes it; the next case has the same cells without 16, and the run
         // breaks there.
         for (const ROWCOL c : {ROWCOL{2}, ROWCOL{4}}) {
             CGXStyle s;
             s.SetMergeCell(1).SetValue("x");
             g.SetStyleRange(CGXRange(1, c), &s, CGXStyle::mergeOverride);
         }
         // The cast holds only because the fixture's grid is a CSpanGrid, which keeps the hidden
         // columns in a plain set.
         static_cast<span_test::CSpanGrid&>(g).m_hiddenCols.insert(3);
     },
     {{2, "B1:D1"}, {4, "B1:D1"}}},
    {"HiddenColumnInterrupts", 2,
     [](CGXGridCore& g) {
         for (const ROWCOL c : {ROWCOL{2}, ROWCOL{4}}) {
             CGXStyle s;
             s.SetMergeCell(1).SetValue("x");
             g.SetStyleRange(CGXRange(1, c), &s, CGXStyle::mergeOverride);
         }
         static_cast<span_test::CSpanGrid&>(g).m_hiddenCols.insert(3);
     },
     {{2, "none"}, {4, "none"}}},
    {"CoveredCellNeverMerges", 2,
     [](CGXGridCore& g) {
         for (ROWCOL c = 2; c <= 4; ++c) {
             CGXStyle s;
             s.SetMergeCell(1).SetValue("x");
             g.SetStyleRange(CGXRange(1, c), &s, CGXStyle::mergeOverride);
         }
         // Covers D1:D2, so D1 drops out of the run of three and B1:C1 remains.
         g.SetCoveredCells(1, 4, 2, 4, 1, 1);
     },
     {{2, "B1:C1"}, {4, "none"}}},
    {"VerticalNeedsItsBit", 2,
     [](CGXGridCore& g) {
         for (ROWCOL r = 1; r <= 3; ++r) {
             CGXStyle s;
             // Rows 1 and 2 get attribute 3 and row 3 gets 2, so the span ends at row 2 although
             // all three cells hold the same value.
             s.SetMergeCell(r == 3 ? 2 : 3).SetValue("x");
             g.SetStyleRange(CGXRange(r, 2), &s, CGXStyle::mergeOverride);
         }
     },
     {{2, "B1:B2"}}},
};

class GXGridMergeCellsCase : public GXGridMergeCells,
                             public testing::WithParamInterface<MergeCase>
{
};

// The mode is set before the cells are written and painted, so each case runs under its own mode
// from the start.
TEST_P(GXGridMergeCellsCase, SpansOfRowOne)
{
    const MergeCase& c = GetParam();
    m_grid->SetMergeCellsMode(c.mode, FALSE);
    c.setup(*m_grid);
    Paint();
    for (const auto& [col, span] : c.expected) {
        SCOPED_TRACE(Name(1, col));
        EXPECT_EQ(MergedAt(1, col), span);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GXGridMergeCellsCase, testing::ValuesIn(kMergeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With C1 changed, B1 has no equal neighbour left and stands alone, while D1 and E1 stay merged as
// D1:E1.
struct CutCase
{
    const char* name;
    ROWCOL changedCol;    // this cell of B1:E1 ("x" each, merged) becomes "y"
    std::vector<std::pair<ROWCOL, const char*>> expected;
};

// A run B1:E1 is cut back pair by pair when one of its cells changes.
const CutCase kCutCases[] = {
    {"First", 2, {{2, "none"}, {3, "C1:E1"}, {5, "C1:E1"}}},
    {"Second", 3, {{2, "none"}, {3, "none"}, {4, "D1:E1"}}},
    {"Third", 4, {{2, "B1:C1"}, {4, "none"}, {5, "none"}}},
    {"Last", 5, {{2, "B1:D1"}, {4, "B1:D1"}, {5, "none"}}},
};

class GXGridMergeCellsCut : public GXGridMergeCells,
                            public testing::WithParamInterface<CutCase>
{
};

TEST_P(GXGridMergeCellsCut, LeavesTheEqualNeighboursMerged)
{
    const CutCase& c = GetParam();
    m_grid->SetMergeCellsMode(2, FALSE);
    Row1({"x", "x", "x", "x"});
    Paint();
    // Makes sure that the full run existed first; otherwise the shorter spans below could not
    // count as a cut.
    ASSERT_EQ(MergedAt(1, 3), "B1:E1");
    CGXStyle style;
    // Sets nothing but the value, so the cell is changed by its content and not by a new merge
    // attribute.
    style.SetValue("y");
    m_grid->SetStyleRange(CGXRange(1, c.changedCol), &style, CGXStyle::mergeOverride);
    // Painted again so that the spans are worked out with the new value.
    Paint();
    for (const auto& [col, span] : c.expected) {
        SCOPED_TRACE(Name(1, col));
        EXPECT_EQ(MergedAt(1, col), span);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GXGridMergeCellsCut, testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GXGridMergeCells, StoredSpanIsRememberedForChains)
{
    m_grid->SetMergeCellsMode(2, FALSE);
    // Stores B3:D3 directly for direction 0, with no styles and no paint. The span is therefore
    // found along the row but not in direction 1.
    ASSERT_TRUE(m_grid->SetMergedCells(0, 3, 2, 3, 4));
    EXPECT_TRUE(m_grid->m_rgLastMergedSpan.IsValid());
    EXPECT_EQ(m_grid->m_rgLastMergedSpan, CGXRange(3, 2, 3, 4));
    EXPECT_EQ(MergedAt(3, 3, 0), "B3:D3");
    EXPECT_EQ(MergedAt(3, 3, 1), "none");
    ASSERT_TRUE(m_grid->SetMergedCells(0, 3, 2, 3, 2));    // one cell: removes
    EXPECT_EQ(MergedAt(3, 3), "none");
}

TEST_F(GXGridMergeCells, ModeOffDropsThePools)
{
    // Mode 1 is used because it sets up the delayed pool, whose removal is checked at the end.
    m_grid->SetMergeCellsMode(1, FALSE);
    EXPECT_NE(Param()->m_pMergeDelayedPool, nullptr);
    // Gives the row pool a span to lose, so that "none" after switching to mode 0 shows that
    // stored spans go together with their pool.
    m_grid->SetMergedCells(0, 3, 2, 3, 4);
    m_grid->SetMergeCellsMode(0, FALSE);
    EXPECT_EQ(MergedAt(3, 3), "none");
    EXPECT_EQ(Param()->m_pMergeRowSpanPool, nullptr);
    EXPECT_EQ(Param()->m_pMergeDelayedPool, nullptr);
}

} // namespace merge_test
