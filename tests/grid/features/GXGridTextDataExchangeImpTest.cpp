#include "grid/engine/GXAbstractLongOperationImp.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXGridTextDataExchangeImp.h"
#include "platform/core/Clock.h"
#include "tests/grid/features/ExchangeGridFixture.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/GridPrinters.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace grid_features_test;

namespace {

using case_print::PrintTo;

using Bytes = std::vector<std::uint8_t>;
using Rows = std::vector<std::vector<std::string>>;

// Bytes of a text with the terminating zero the clipboard's text block ends in.
Bytes WithZero(const std::string& text)
{
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

class GXGridTextExchange : public CExchangeGridFixture
{
};

// ---- the text fixture --------------------------------------------------------------------

// Two rows of three cells: an empty cell, a line feed and a tab inside texts.
void FillFixture(CExchangeGrid& grid)
{
    CExchangeGridFixture::Fill(grid, {{"abc", nullptr, "end"}, {"x\ny", "tab\there", "end"}});
}

const Rows kFixtureCells = {{"abc", "", "end"}, {"x\ny", "tab\there", "end"}};

struct FixtureCase
{
    const char* name;
    DWORD flags;
    // Row 1: abc, TAB, the empty cell, TAB, end. A line end before row 2. The line feed of
    // (2, 1) becomes a blank, or "\n" with escapes; the tab of (2, 2) is "\t" either way.
    // A line end after the last row, as there are two rows; then the block's zero.
    const char* text;
    // What the paste of that text stores.
    Rows pasted;
};

const FixtureCase kFixtureCases[] = {
    {"Plain", 0x38, "abc\t\tend\r\nx y\ttab\\there\tend\r\n",
     {{"abc", "", "end"}, {"x y", "tab\\there", "end"}}},
    {"Escaped", 0x1038, "abc\t\tend\r\nx\\ny\ttab\\there\tend\r\n", kFixtureCells},
};

class GXGridTextFixture : public CExchangeGridFixture,
                          public testing::WithParamInterface<FixtureCase>
{
};

TEST_P(GXGridTextFixture, CopiesPastesAndCopiesTheSameBytesAgain)
{
    const FixtureCase& c = GetParam();
    CExchangeGrid& source = NewGrid(2, 3);
    source.m_nClipboardFlags = c.flags;
    FillFixture(source);

    BOOL copied = FALSE;
    const Bytes text = CopyText(source, {CGXRange(1, 1, 2, 3)}, &copied);
    EXPECT_TRUE(copied);
    EXPECT_EQ(text, WithZero(c.text));
    EXPECT_EQ(source.m_nCopiedRows, 2u);
    EXPECT_EQ(source.m_nCopiedCols, 3u);

    // A fresh grid grows to the text.
    CExchangeGrid& target = NewGrid(0, 0);
    target.m_nClipboardFlags = c.flags;
    EXPECT_TRUE(PasteText(target, text, CGXRange(1, 1)));
    EXPECT_EQ(target.GetRowCount(), 2u);
    EXPECT_EQ(target.GetColCount(), 3u);
    EXPECT_EQ(Values(target, 2, 3), c.pasted);
    EXPECT_EQ(CopyText(target, {CGXRange(1, 1, 2, 3)}), text);
}

INSTANTIATE_TEST_SUITE_P(Flags, GXGridTextFixture, testing::ValuesIn(kFixtureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- copying -----------------------------------------------------------------------------

struct CopyCase
{
    const char* name;
    std::vector<CGXRange> ranges;
    const char* separator;
    const char* text;    // without the block's zero
    ROWCOL rows;         // the copied-size counters
    ROWCOL cells;
};

// The grid holds "r,c" in its 6 x 4 cells.
const CopyCase kCopyCases[] = {
    // One cell has no line end at all.
    {"OneCell", {CGXRange(1, 1)}, "", "1,1", 1, 1},
    // One row of two cells ends in a line end.
    {"OneRowOfTwo", {CGXRange(2, 1, 2, 2)}, "", "2,1\t2,2\r\n", 1, 2},
    {"OneColumnOfTwo", {CGXRange(1, 3, 2, 3)}, "", "1,3\r\n2,3\r\n", 2, 1},
    {"OwnSeparator", {CGXRange(1, 1, 1, 2)}, ";", "1,1;1,2\r\n", 1, 2},
    // Disjoint blocks are packed together without the rows and columns between them.
    {"DisjointPacked", {CGXRange(2, 2, 3, 2), CGXRange(2, 4, 3, 4)}, "",
     "2,2\t2,4\r\n3,2\t3,4\r\n", 2, 2},
    // Overlapping blocks copy each cell once.
    {"OverlapOnce", {CGXRange(1, 1, 2, 1), CGXRange(2, 1, 3, 1)}, "", "1,1\r\n2,1\r\n3,1\r\n",
     3, 1},
    // A block past the last row ends there.
    {"CutAtTheLastRow", {CGXRange(5, 4, 100, 4)}, "", "5,4\r\n6,4\r\n", 2, 1},
};

class GXGridTextCopy : public CExchangeGridFixture, public testing::WithParamInterface<CopyCase>
{
};

TEST_P(GXGridTextCopy, WritesTheLayout)
{
    const CopyCase& c = GetParam();
    CExchangeGrid& grid = NewGrid(6, 4);
    for (ROWCOL r = 1; r <= 6; ++r)
        for (ROWCOL col = 1; col <= 4; ++col)
            grid.SetValueRowCol(r, col, (std::to_string(r) + ',' + std::to_string(col)).c_str());
    grid.m_sCopySeparator = c.separator;

    CGXRangeList list;
    for (const CGXRange& range : c.ranges)
        list.AddTail(new CGXRange(range));
    CMemFile file;
    EXPECT_TRUE(grid.CopyTextToFile(file, list));
    Bytes bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    EXPECT_EQ(bytes, WithZero(c.text));
    EXPECT_EQ(grid.m_nCopiedRows, c.rows);
    EXPECT_EQ(grid.m_nCopiedCols, c.cells);
}

INSTANTIATE_TEST_SUITE_P(Cases, GXGridTextCopy, testing::ValuesIn(kCopyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing but empty cells is nothing to copy.
TEST_F(GXGridTextExchange, BlockOfEmptyCellsCopiesAsFalse)
{
    CExchangeGrid& grid = NewGrid(3, 3);
    BOOL copied = TRUE;
    CopyText(grid, {CGXRange(1, 1, 2, 2)}, &copied);
    EXPECT_FALSE(copied);
    // One cell with a text makes the block worth copying.
    grid.SetValueRowCol(2, 2, "x");
    CopyText(grid, {CGXRange(1, 1, 2, 2)}, &copied);
    EXPECT_TRUE(copied);
}

// The text is what the cell's control shows: a control that formats its value decides it.
class CUpperCaseControl : public CGridTestControl
{
public:
    using CGridTestControl::CGridTestControl;
    BOOL GetControlText(CString& strResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszRawValue,
                        const CGXStyle& style) override
    {
        if (!CGridTestControl::GetControlText(strResult, nRow, nCol, pszRawValue, style))
            return FALSE;
        strResult.MakeUpper();
        return TRUE;
    }
};

TEST_F(GXGridTextExchange, CopiesTheControlsDisplayText)
{
    CExchangeGrid& grid = NewGrid(1, 2);
    grid.RegisterControl(52513, new CUpperCaseControl(&grid));
    grid.SetStyleRange(CGXRange(1, 2), &CGXStyle().SetControl(kGXControlStatic).SetValue("low"),
                       CGXStyle::mergeOverride);
    grid.SetValueRowCol(1, 1, "low");
    EXPECT_EQ(CopyText(grid, {CGXRange(1, 1, 1, 2)}), WithZero("low\tLOW\r\n"));
}

// ---- pasting -----------------------------------------------------------------------------

struct PasteCase
{
    const char* name;
    DWORD flags;
    const char* separators;
    std::string text;
    CGXRange target;
    BOOL result;
    ROWCOL rows;    // the counts afterwards
    ROWCOL cols;
    Rows values;    // of the grid afterwards, from (1, 1)
};

// The grid starts with 6 x 3 empty cells.
const PasteCase kPasteCases[] = {
    // The final line end adds no row 7.
    {"TwoByTwoInside", 0x38, "", "1\t2\r\n3\t4\r\n", CGXRange(5, 2), TRUE, 6, 3,
     {{"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "1", "2"}, {"", "3", "4"}}},
    // A lone LF and a lone CR end lines too; CR LF counts once.
    {"MixedLineEnds", 0x38, "", "a\nb\rc\r\nd", CGXRange(1, 1), TRUE, 6, 3,
     {{"a", "", ""}, {"b", "", ""}, {"c", "", ""}, {"d", "", ""}, {"", "", ""}, {"", "", ""}}},
    // Reading stops at the block's zero.
    {"StopsAtTheZero", 0x38, "", std::string("a\tb\0c\td", 7), CGXRange(1, 1), TRUE, 6, 3,
     {{"a", "b", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}}},
    {"WiderAddsColumns", 0x38, "", "a\tb\tc\td", CGXRange(1, 2), TRUE, 6, 5,
     {{"", "a", "b", "c", "d"}}},
    {"WiderWithoutNewColumns", 0x438, "", "a\tb\tc\td\r\ne\tf", CGXRange(1, 2), TRUE, 6, 3,
     {{"", "a", "b"}, {"", "e", "f"}}},
    {"TallerAddsRows", 0x38, "", "a\r\nb\r\nc\r\n", CGXRange(5, 1), TRUE, 7, 3,
     {{"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"a", "", ""}, {"b", "", ""},
      {"c", "", ""}}},
    {"TallerStopsAtTheLastRow", 0x238, "", "a\r\nb\r\nc\r\n", CGXRange(5, 1), TRUE, 6, 3,
     {{"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"a", "", ""}, {"b", "", ""}}},
    // Every separator character ends a cell; quotes are ordinary characters.
    {"OwnSeparators", 0x38, ",;", "a,b;c\r\n\"q\"", CGXRange(1, 1), TRUE, 6, 3,
     {{"a", "b", "c"}, {"\"q\"", "", ""}}},
    // A separator matches whole characters: the U+00B7 separator (C2 B7) does not split
    // U+0137 (C4 B7), whose last byte is the same.
    {"SeparatorIsAWholeCharacter", 0x38, "\xC2\xB7", "x\xC2\xB7y\xC4\xB7z", CGXRange(1, 1), TRUE,
     6, 3, {{"x", "y\xC4\xB7z", ""}}},
    // Without escapes a backslash is a backslash.
    {"NoEscapesKeepsBackslashes", 0x38, "", "a\\tb\\nc", CGXRange(1, 1), TRUE, 6, 3,
     {{"a\\tb\\nc", "", ""}}},
    // With escapes only \r, \n and \t turn back; a backslash before anything else stays.
    {"EscapesTurnBack", 0x1038, "", "a\\r\\nb\\tc\\x\\", CGXRange(1, 1), TRUE, 6, 3,
     {{"a\r\nb\tc\\x\\", "", ""}}},
    // Nothing to store is still a paste that succeeded: only a cancel or a refused cell fails.
    {"EmptyText", 0x38, "", "", CGXRange(1, 1), TRUE, 6, 3, {{"", "", ""}}},
    {"OnlyTheZero", 0x38, "", std::string("\0", 1), CGXRange(1, 1), TRUE, 6, 3, {{"", "", ""}}},
    // After a separator the zero ends an empty cell, which is stored.
    {"SeparatorThenZero", 0x38, "", std::string("a\t\0", 3), CGXRange(1, 2), TRUE, 6, 3,
     {{"", "a", ""}}},
    {"BelowAGridThatMayNotGrow", 0x238, "", "a", CGXRange(8, 1), TRUE, 6, 3, {}},
};

// Printed by its name: compiled alone, this file leaves gtest printing the case's ranges as bytes.
void PrintTo(const PasteCase& c, std::ostream* os)
{
    *os << c.name;
}

class GXGridTextPaste : public CExchangeGridFixture,
                        public testing::WithParamInterface<PasteCase>
{
};

TEST_P(GXGridTextPaste, StoresTheCells)
{
    const PasteCase& c = GetParam();
    CExchangeGrid& grid = NewGrid(6, 3);
    grid.m_nClipboardFlags = c.flags;
    grid.m_sPasteSeparators = c.separators;

    EXPECT_EQ(PasteText(grid, c.text, c.target), c.result);
    EXPECT_EQ(grid.GetRowCount(), c.rows);
    EXPECT_EQ(grid.GetColCount(), c.cols);
    for (ROWCOL r = 1; r <= c.values.size(); ++r)
        for (ROWCOL col = 1; col <= c.values[r - 1].size(); ++col)
            EXPECT_EQ(Value(grid, r, col), c.values[r - 1][col - 1]) << r << "," << col;
}

INSTANTIATE_TEST_SUITE_P(Cases, GXGridTextPaste, testing::ValuesIn(kPasteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Fields are never trimmed, and an empty one stores an empty text: at the start of a line,
// between separators, and an empty line in the target's first column.
TEST_F(GXGridTextExchange, EmptyFieldsClearTheirCells)
{
    CExchangeGrid& grid = NewGrid(3, 3);
    Fill(grid, {{"o", "o", "o"}, {"o", "o", "o"}, {"o", "o", "o"}});
    EXPECT_TRUE(PasteText(grid, std::string("\t x \t\r\n\r\ny"), CGXRange(1, 1)));
    EXPECT_EQ(Values(grid, 3, 3), (Rows{{"", " x ", ""}, {"", "o", "o"}, {"y", "o", "o"}}));
}

// A paste is one undo step, and the new rows' headers are drawn with the cells.
TEST_F(GXGridTextExchange, PasteIsOneUndoStep)
{
    CExchangeGrid& grid = NewGrid(2, 2);
    Fill(grid, {{"a", "b"}, {"c", "d"}});
    grid.m_redrawn.clear();

    ASSERT_TRUE(PasteText(grid, std::string("1\t2\r\n3\t4\r\n5\t6"), CGXRange(1, 2)));
    EXPECT_EQ(Values(grid, 3, 3), (Rows{{"a", "1", "2"}, {"c", "3", "4"}, {"", "5", "6"}}));
    auto redrawn = [&](ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r) {
        for (const auto& d : grid.m_redrawn)
            if (d.top == t && d.left == l && d.bottom == b && d.right == r)
                return true;
        return false;
    };
    EXPECT_TRUE(redrawn(1, 2, 3, 3));    // the cells
    EXPECT_TRUE(redrawn(3, 0, 3, 1));    // the new row: its header and the cell left of them
    EXPECT_TRUE(redrawn(0, 3, 0, 3));    // the new column's header

    EXPECT_EQ(grid.GetParam()->m_UndoList.GetCount(), 1);
    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(grid.GetRowCount(), 2u);
    EXPECT_EQ(grid.GetColCount(), 2u);
    EXPECT_EQ(Values(grid, 2, 2), (Rows{{"a", "b"}, {"c", "d"}}));
}

// A cell that refuses its text stops the paste; what was stored before stays, as one step.
TEST_F(GXGridTextExchange, RefusedCellStopsThePaste)
{
    CExchangeGrid& grid = NewGrid(2, 3);
    grid.GetParam()->EnableUndo(FALSE);
    grid.SetStyleRange(CGXRange(1, 2), &CGXStyle().SetReadOnly(TRUE), CGXStyle::mergeOverride);
    grid.GetParam()->EnableUndo(TRUE);

    EXPECT_FALSE(PasteText(grid, std::string("a\tb\tc\r\nd"), CGXRange(1, 1)));
    EXPECT_EQ(Values(grid, 2, 3), (Rows{{"a", "", ""}, {"", "", ""}}));
    EXPECT_EQ(grid.GetParam()->m_UndoList.GetCount(), 1);
}

// ---- cancel ------------------------------------------------------------------------------

// A grid whose clock moves past the long operation's wait while each cell is stored.
class CSlowGrid : public CExchangeGrid
{
public:
    BOOL PasteTextToCell(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszText, UINT flags,
                         const CGXStyle* pOldStyle) override
    {
        m_pClock->Advance(1000);
        return CExchangeGrid::PasteTextToCell(nRow, nCol, pszText, flags, pOldStyle);
    }
    CVirtualClock* m_pClock = nullptr;
};

TEST_F(GXGridTextExchange, CancelUndoesOrKeepsWhatWasPasted)
{
    struct Case
    {
        const char* name;
        BOOL undo;
        std::string first;    // (1, 1) afterwards
    };
    const Case cases[] = {{"Undo", TRUE, "old"}, {"Keep", FALSE, "new"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVirtualClock clock;
        CClockScope clockScope(&clock);
        CCancelingLongOperation longOp;
        longOp.m_bUndo = c.undo;
        GXGetAppData()->m_pLongOperationImp = &longOp;
        CSlowGrid grid;
        grid.m_pClock = &clock;
        ASSERT_TRUE(grid.Initialize());
        CGridTestControl::RegisterOn(grid);
        grid.GetParam()->EnableUndo(FALSE);
        grid.SetRowCount(2);
        grid.SetColCount(2);
        grid.SetValueRowCol(1, 1, "old");
        grid.GetParam()->EnableUndo(TRUE);

        EXPECT_FALSE(grid.PasteTextRange("new\tnext", 8, CGXRange(1, 1)));
        GXGetAppData()->m_pLongOperationImp = nullptr;
        EXPECT_EQ(grid.GetStoredCellValue(1, 1).GetString(), c.first);
        EXPECT_EQ(grid.GetStoredCellValue(1, 2).GetString(), std::string());
    }
}

// A copy cancelled while it runs puts nothing on the clipboard: it answers FALSE.
class CSlowCopyGrid : public CExchangeGrid
{
public:
    void GetCellCopyText(CString& strText, ROWCOL nRow, ROWCOL nCol) override
    {
        m_pClock->Advance(1000);
        CExchangeGrid::GetCellCopyText(strText, nRow, nCol);
    }
    CVirtualClock* m_pClock = nullptr;
};

TEST_F(GXGridTextExchange, CancelledCopyAnswersFalse)
{
    CVirtualClock clock;
    CClockScope clockScope(&clock);
    CCancelingLongOperation longOp;
    GXGetAppData()->m_pLongOperationImp = &longOp;
    CSlowCopyGrid grid;
    grid.m_pClock = &clock;
    ASSERT_TRUE(grid.Initialize());
    CGridTestControl::RegisterOn(grid);
    grid.SetRowCount(2);
    grid.SetColCount(2);
    grid.SetValueRowCol(1, 1, "a");

    CGXRangeList list;
    list.AddTail(new CGXRange(1, 1, 2, 2));
    CMemFile file;
    EXPECT_FALSE(grid.CopyTextToFile(file, list));
    GXGetAppData()->m_pLongOperationImp = nullptr;
}

// ---- measuring ---------------------------------------------------------------------------

struct DimensionCase
{
    const char* name;
    std::string text;
    ROWCOL rows;
    ROWCOL cols;
};

const DimensionCase kDimensionCases[] = {
    {"TwoByTwo", "a\tb\r\nc", 2, 2},
    {"OneCharacter", "a", 1, 1},
    {"Empty", "", 0, 1},
    {"FinalLineEndAddsNoRow", "1\t2\r\n3\t4\r\n", 2, 2},
    {"ZeroEndsTheText", std::string("a\r\nb\0c\r\nd", 9), 2, 1},
    {"WidestLineCounts", "a\r\nb\tc\td\r\ne", 3, 3},
    {"EmptyLinesCount", "\r\n\r\na", 3, 1},
};

class GXGridTextDimension : public CExchangeGridFixture,
                            public testing::WithParamInterface<DimensionCase>
{
};

TEST_P(GXGridTextDimension, MeasuresAsThePasteReads)
{
    const DimensionCase& c = GetParam();
    CExchangeGrid& grid = NewGrid(1, 1);
    ROWCOL rows = 99;
    ROWCOL cols = 99;
    EXPECT_TRUE(grid.CalcBufferDimension(c.text.data(), c.text.size(), rows, cols));
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(cols, c.cols);
}

INSTANTIATE_TEST_SUITE_P(Cases, GXGridTextDimension, testing::ValuesIn(kDimensionCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
