#include "grid/engine/GXBrush.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXGridStyleDataExchangeImp.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/WinUserConstants.h"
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

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes bytes;
    for (const Bytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// A style that holds only a one-character text value, in the engine's style form.
Bytes ValueStyle(char value)
{
    return {
        0x06, 0x00,              // schema 6
        0x00, 0x04, 0x00, 0x00,  // mask: value (bit 10)
        0x01, BYTE(value),       // value
        0x00, 0x00,              // borders: none
        0x00, 0x00,              // user attributes: none (a null object)
        0x00,                    // value type: text
    };
}

// The class records: each takes the next index of the archive (index 1, 3, ...).
const Bytes kNewArrayClass = {0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00,  // a new class, schema 0
                              'C',  'O',  'b',  'A',  'r',  'r',  'a', 'y'};
const Bytes kNewStyleClass = {0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00,
                              'C',  'G',  'X',  'S',  't',  'y',  'l', 'e'};
// Indexes: 1 the array's class, 2 the array, 3 the style class, 4 the first style.
const Bytes kKnownStyleClass = {0x03, 0x80};

// A block of one row of three own styles: value "a", none, value "c".
const Bytes kOneByThree = Join({
    {0x01, 0x00, 0x00, 0x00},    // rows 1
    {0x03, 0x00, 0x00, 0x00},    // columns 3
    kNewArrayClass,
    {0x03, 0x00},                // three elements
    kNewStyleClass, ValueStyle('a'),
    {0x00, 0x00},                // none: a null object
    kKnownStyleClass, ValueStyle('c'),
});

class GXGridStyleExchange : public CExchangeGridFixture
{
public:
    // The grid's own style of a cell, FALSE when it has none.
    static BOOL OwnStyle(CExchangeGrid& grid, ROWCOL r, ROWCOL c, CGXStyle& style)
    {
        return grid.QueryCellStyle(r, c, style, CGXStyle::mergeCopy, 0);
    }
};

// ---- the styles fixture ------------------------------------------------------------------

TEST_F(GXGridStyleExchange, OwnStylesBlockIsExactlyTheLayoutAndPastesBack)
{
    CExchangeGrid& source = NewGrid(2, 3);
    source.m_nClipboardFlags = 0x18;    // own styles: the composed bit clear
    Fill(source, {{"a", nullptr, "c"}});

    BOOL copied = FALSE;
    const Bytes block = CopyStyles(source, {CGXRange(1, 1, 1, 3)}, FALSE, &copied);
    EXPECT_TRUE(copied);
    EXPECT_EQ(block, kOneByThree);
    EXPECT_EQ(source.m_nCopiedRows, 1u);
    EXPECT_EQ(source.m_nCopiedCols, 3u);

    // The cell without a style of its own loses the one it had.
    CExchangeGrid& target = NewGrid(2, 3);
    Fill(target, {{"x", "y", "z"}});
    EXPECT_TRUE(PasteStyles(target, block, CGXRange(1, 1)));
    CGXStyle style;
    EXPECT_FALSE(OwnStyle(target, 1, 2, style));
    EXPECT_EQ(Values(target, 1, 3), (Rows{{"a", "", "c"}}));
    EXPECT_EQ(CopyStyles(target, {CGXRange(1, 1, 1, 3)}, FALSE), kOneByThree);

    // One undo step puts the old cells back.
    EXPECT_EQ(target.GetParam()->m_UndoList.GetCount(), 1);
    ASSERT_TRUE(target.Undo());
    EXPECT_EQ(Values(target, 1, 3), (Rows{{"x", "y", "z"}}));
}

// A bold value style: the font is written whole inside it, after its class.
Bytes BoldValueStyle(char value, const Bytes& fontClass)
{
    return Join({
        {0x06, 0x00,                     // schema 6
         0x00, 0x06, 0x00, 0x00},        // mask: font (bit 9), value (bit 10)
        fontClass,
        {0x02, 0x00,                     // font schema 2
         0x40, 0x00, 0x00, 0x00,         // font flags: weight
         0xBC, 0x02,                     // weight 700
         0x01, BYTE(value),              // value
         0x00, 0x00,                     // borders: none
         0x00, 0x00,                     // user attributes: none
         0x00},                          // value type: text
    });
}

// A class first met in a later cell takes the index after every earlier cell's: each style
// counts although nothing refers back to it. Indexes: 1 the array's class, 2 the array, 3 the
// style class, 4 style "a", 5 style "b", 6 the font class, 7 its font, 8 style "c", 9 its font.
TEST_F(GXGridStyleExchange, ALaterClassCountsEveryEarlierCell)
{
    CExchangeGrid& source = NewGrid(1, 3);
    source.m_nClipboardFlags = 0x18;
    Fill(source, {{"a"}});
    for (ROWCOL c = 2; c <= 3; ++c) {
        const char value[2] = {static_cast<char>('a' + c - 1), '\0'};
        source.SetStyleRange(CGXRange(1, c),
                             &CGXStyle().SetValue(value).SetFont(CGXFont().SetBold(TRUE)),
                             CGXStyle::mergeOverride);
    }
    const Bytes expected = Join({
        {0x01, 0x00, 0x00, 0x00},        // rows 1
        {0x03, 0x00, 0x00, 0x00},        // columns 3
        kNewArrayClass,
        {0x03, 0x00},                    // three elements
        kNewStyleClass, ValueStyle('a'),
        kKnownStyleClass,
        BoldValueStyle('b', {0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00,    // a new class, schema 0
                             'C', 'G', 'X', 'F', 'o', 'n', 't'}),
        kKnownStyleClass,
        BoldValueStyle('c', {0x06, 0x80}),                          // the font class, index 6
    });
    EXPECT_EQ(CopyStyles(source, {CGXRange(1, 1, 1, 3)}, FALSE), expected);

    // Pasted and copied again: the same bytes.
    CExchangeGrid& target = NewGrid(1, 3);
    target.m_nClipboardFlags = 0x18;
    ASSERT_TRUE(PasteStyles(target, expected, CGXRange(1, 1)));
    EXPECT_EQ(CopyStyles(target, {CGXRange(1, 1, 1, 3)}, FALSE), expected);
}

// A composed copy carries what the cell shows: its row's and column's styles too.
TEST_F(GXGridStyleExchange, ComposedCopyCarriesRowAndColumnStyles)
{
    CExchangeGrid& source = NewGrid(2, 2);
    source.GetParam()->EnableUndo(FALSE);
    source.SetStyleRange(CGXRange().SetWholeRows(1, 1), &CGXStyle().SetTextColor(RGB(255, 0, 0)),
                         CGXStyle::mergeOverride);
    source.SetStyleRange(CGXRange().SetWholeCols(2, 2),
                         &CGXStyle().SetInterior(CGXBrush().SetColor(RGB(0, 0, 255))),
                         CGXStyle::mergeOverride);
    source.SetValueRowCol(1, 2, "v");

    struct Case
    {
        const char* name;
        BOOL composed;
    };
    for (const Case& c : {Case{"Composed", TRUE}, Case{"Own", FALSE}}) {
        SCOPED_TRACE(c.name);
        const Bytes block = CopyStyles(source, {CGXRange(1, 2)}, c.composed);
        CExchangeGrid& target = NewGrid(1, 1);
        ASSERT_TRUE(PasteStyles(target, block, CGXRange(1, 1)));
        CGXStyle style;
        ASSERT_TRUE(OwnStyle(target, 1, 1, style));
        EXPECT_EQ(style.GetValue(), "v");
        EXPECT_EQ(style.GetIncludeTextColor(), c.composed);
        EXPECT_EQ(style.GetIncludeInterior(), c.composed);
        if (c.composed) {
            EXPECT_EQ(style.GetTextColor(), RGB(255, 0, 0));
            EXPECT_EQ(style.GetInterior().GetColor(), RGB(0, 0, 255));
        }
    }
}

// ---- cancelling --------------------------------------------------------------------------

// A grid whose clock moves past the long operation's wait while each cell's style is taken.
class CSlowStyleGrid : public CExchangeGrid
{
public:
    BOOL GetClipboardStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle& style,
                                 BOOL bLoadBaseStyles) override
    {
        m_pClock->Advance(1000);
        return CExchangeGrid::GetClipboardStyleRowCol(nRow, nCol, style, bLoadBaseStyles);
    }
    CVirtualClock* m_pClock = nullptr;
};

// Each cell is written as soon as it is composed: a copy cancelled after its first cell
// answers FALSE, and its unfinished block never reaches the clipboard.
TEST_F(GXGridStyleExchange, CancelledCopyPutsNoStylesOnTheClipboard)
{
    CVirtualClock clock;
    CClockScope clockScope(&clock);
    CCancelingLongOperation longOp;
    GXGetAppData()->m_pLongOperationImp = &longOp;
    CSlowStyleGrid grid;
    grid.m_pClock = &clock;
    ASSERT_TRUE(grid.Initialize());
    CGridTestControl::RegisterOn(grid);
    grid.SetRowCount(2);
    grid.SetColCount(2);
    grid.SetValueRowCol(1, 1, "a");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();

    CGXRangeList list;
    list.AddTail(new CGXRange(1, 1, 2, 2));
    EXPECT_FALSE(grid.CopyStylesToClipboard(list, TRUE));
    GXGetAppData()->m_pLongOperationImp = nullptr;
    EXPECT_FALSE(IsClipboardFormatAvailable(GXGetAppData()->m_uiClipboardFormat));
}

// ---- growing and clipping ----------------------------------------------------------------

struct GrowCase
{
    const char* name;
    DWORD flags;
    CGXRange target;
    ROWCOL rows;    // the counts afterwards
    ROWCOL cols;
    Rows values;    // of the grid afterwards, from (1, 1)
};

// A 4 x 4 grid of "o" gets the block a b c / d e f / g h i (3 x 3).
const GrowCase kGrowCases[] = {
    {"AtTheLastRowGrows", 0x38, CGXRange(4, 1), 6, 4,
     {{"o", "o", "o", "o"}, {"o", "o", "o", "o"}, {"o", "o", "o", "o"}, {"a", "b", "c", "o"},
      {"d", "e", "f", ""}, {"g", "h", "i", ""}}},
    {"AtTheLastRowWithoutNewRows", 0x238, CGXRange(4, 1), 4, 4,
     {{"o", "o", "o", "o"}, {"o", "o", "o", "o"}, {"o", "o", "o", "o"}, {"a", "b", "c", "o"}}},
    {"WiderGrows", 0x38, CGXRange(1, 3), 4, 5,
     {{"o", "o", "a", "b", "c"}, {"o", "o", "d", "e", "f"}, {"o", "o", "g", "h", "i"},
      {"o", "o", "o", "o", ""}}},
    // Each row keeps its first cells, not the array's first elements.
    {"WiderWithoutNewColumns", 0x438, CGXRange(1, 3), 4, 4,
     {{"o", "o", "a", "b"}, {"o", "o", "d", "e"}, {"o", "o", "g", "h"}, {"o", "o", "o", "o"}}},
    {"BothClipped", 0x638, CGXRange(3, 3), 4, 4,
     {{"o", "o", "o", "o"}, {"o", "o", "o", "o"}, {"o", "o", "a", "b"}, {"o", "o", "d", "e"}}},
};

// Printed by its name: compiled alone, this file leaves gtest printing the case's ranges as bytes.
void PrintTo(const GrowCase& c, std::ostream* os)
{
    *os << c.name;
}

class GXGridStyleGrow : public GXGridStyleExchange, public testing::WithParamInterface<GrowCase>
{
};

TEST_P(GXGridStyleGrow, FollowsTheClipboardFlags)
{
    const GrowCase& c = GetParam();
    CExchangeGrid& source = NewGrid(3, 3);
    Fill(source, {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
    const Bytes block = CopyStyles(source, {CGXRange(1, 1, 3, 3)}, FALSE);

    CExchangeGrid& grid = NewGrid(4, 4);
    Fill(grid, {{"o", "o", "o", "o"}, {"o", "o", "o", "o"}, {"o", "o", "o", "o"},
                {"o", "o", "o", "o"}});
    grid.m_nClipboardFlags = c.flags;
    EXPECT_TRUE(PasteStyles(grid, block, c.target));
    EXPECT_EQ(grid.GetRowCount(), c.rows);
    EXPECT_EQ(grid.GetColCount(), c.cols);
    EXPECT_EQ(Values(grid, c.rows, c.cols), c.values);
}

INSTANTIATE_TEST_SUITE_P(Cases, GXGridStyleGrow, testing::ValuesIn(kGrowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A block of another size than the target is pasted only when the user agrees; a block that
// fits is not asked about.
TEST_F(GXGridStyleExchange, OtherSizeThanTheTargetAsks)
{
    CExchangeGrid& source = NewGrid(2, 2);
    Fill(source, {{"a", "b"}, {"c", "d"}});
    const Bytes block = CopyStyles(source, {CGXRange(1, 1, 2, 2)}, FALSE);

    struct Case
    {
        const char* name;
        CGXRange target;
        BOOL answer;
        int asked;
        BOOL result;
        Rows values;
    };
    const Case cases[] = {
        {"Cancel", CGXRange(1, 1, 3, 3), FALSE, 1, FALSE,
         {{"o", "o", "o"}, {"o", "o", "o"}, {"o", "o", "o"}}},
        {"Ok", CGXRange(1, 1, 3, 3), TRUE, 1, TRUE,
         {{"a", "b", "o"}, {"c", "d", "o"}, {"o", "o", "o"}}},
        {"SameSize", CGXRange(2, 2, 3, 3), FALSE, 0, TRUE,
         {{"o", "o", "o"}, {"o", "a", "b"}, {"o", "c", "d"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CExchangeGrid& grid = NewGrid(3, 3);
        Fill(grid, {{"o", "o", "o"}, {"o", "o", "o"}, {"o", "o", "o"}});
        grid.m_nClipboardFlags = 0x138;
        grid.m_bConfirm = c.answer;
        EXPECT_EQ(PasteStyles(grid, block, c.target, FALSE), c.result);
        EXPECT_EQ(grid.m_nConfirmAsked, c.asked);
        EXPECT_EQ(Values(grid, 3, 3), c.values);
        EXPECT_EQ(grid.GetParam()->m_UndoList.GetCount(), c.result ? 1 : 0);
    }
}

// A copy of more than 32767 rows is refused with the library's box (an empty text here) and
// writes nothing.
TEST_F(GXGridStyleExchange, TooLargeCopyIsRefused)
{
    CExchangeGrid& grid = NewGrid(40000, 1);
    BOOL copied = TRUE;
    const Bytes block = CopyStyles(grid, {CGXRange(1, 1, 40000, 1)}, TRUE, &copied);
    EXPECT_FALSE(copied);
    EXPECT_TRUE(block.empty());
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, "");
    EXPECT_EQ(m_ui.Shown()[0].nType & MB_TYPEMASK, static_cast<UINT>(MB_OK));
}

// ---- blocks that are not ours ------------------------------------------------------------

struct BadBlockCase
{
    const char* name;
    Bytes block;
};

const BadBlockCase kBadBlocks[] = {
    // 2 x 2 cells claimed, three elements given: the store would read past the array.
    {"FewerElementsThanCells",
     Join({{0x02, 0x00, 0x00, 0x00}, {0x02, 0x00, 0x00, 0x00}, kNewArrayClass, {0x03, 0x00},
           kNewStyleClass, ValueStyle('a'), kKnownStyleClass, ValueStyle('b'), kKnownStyleClass,
           ValueStyle('c')})},
    // 40,000 rows of one column: above the 32767 a copy ever writes.
    {"FortyThousandRows",
     Join({{0x40, 0x9C, 0x00, 0x00}, {0x01, 0x00, 0x00, 0x00}, kNewArrayClass, {0x01, 0x00},
           kNewStyleClass, ValueStyle('a')})},
    // The fixture's block cut in the middle of its last style.
    {"CutInTheMiddle", Bytes(kOneByThree.begin(), kOneByThree.end() - 8)},
    // 1 x 1 whose element is of the array's class (index 1), not a style.
    {"ElementNotAStyle",
     Join({{0x01, 0x00, 0x00, 0x00}, {0x01, 0x00, 0x00, 0x00}, kNewArrayClass, {0x01, 0x00},
           {0x01, 0x80, 0x00, 0x00}})},
    // 1 x 2 whose second element is the first style again (index 4): one style in two cells.
    {"ElementHeldTwice",
     Join({{0x01, 0x00, 0x00, 0x00}, {0x02, 0x00, 0x00, 0x00}, kNewArrayClass, {0x02, 0x00},
           kNewStyleClass, ValueStyle('a'), {0x04, 0x00}})},
    {"NoCells", Join({{0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}, kNewArrayClass,
                      {0x00, 0x00}})},
};

class GXGridStyleBadBlock : public GXGridStyleExchange,
                            public testing::WithParamInterface<BadBlockCase>
{
};

TEST_P(GXGridStyleBadBlock, IsRefusedAndChangesNothing)
{
    CExchangeGrid& grid = NewGrid(3, 3);
    Fill(grid, {{"o", "o", "o"}, {"o", "o", "o"}, {"o", "o", "o"}});
    grid.m_nClipboardFlags = 0x38;

    EXPECT_FALSE(PasteStyles(grid, GetParam().block, CGXRange(1, 1)));
    EXPECT_EQ(grid.GetRowCount(), 3u);
    EXPECT_EQ(grid.GetColCount(), 3u);
    EXPECT_EQ(Values(grid, 3, 3), (Rows{{"o", "o", "o"}, {"o", "o", "o"}, {"o", "o", "o"}}));
    EXPECT_EQ(grid.GetParam()->m_UndoList.GetCount(), 0);
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, "Unexpected file format.");
    EXPECT_EQ(m_ui.Shown()[0].nType & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
}

INSTANTIATE_TEST_SUITE_P(Blocks, GXGridStyleBadBlock, testing::ValuesIn(kBadBlocks),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
