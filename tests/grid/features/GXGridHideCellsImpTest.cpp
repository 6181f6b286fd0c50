// Hidden rows and columns: the bit arrays kept in step with structural changes, hiding with
// undo, and the rows and columns a printout leaves out.

#include "grid/features/GXGridHideCellsImp.h"

#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "platform/core/ByteArray.h"
#include "tests/grid/features/UndoGridFixture.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

using grid_features_test::CUndoGridFixture;

// Builds the starting array through GXHiddenBits::Set, which grows the array as needed, so an
// empty set leaves it empty.
void SetAll(CByteArray& bits, const std::set<ROWCOL>& set)
{
    for (const ROWCOL n : set)
        GXHiddenBits::Set(bits, n, TRUE);
}

// Reads the array back as row numbers, eight for each byte held. Comparing sets rather than bytes
// makes the result independent of how many zero bytes trail at the end.
std::set<ROWCOL> SetBits(const CByteArray& bits)
{
    std::set<ROWCOL> set;
    for (ROWCOL n = 0; n < static_cast<ROWCOL>(bits.GetSize()) * 8; ++n)
        if (GXHiddenBits::Test(bits, n))
            set.insert(n);
    return set;
}

// One operation on a bit array, with the hidden rows before and after it.
struct BitCase
{
    const char* name;
    std::set<ROWCOL> before;
    // Insert takes a position and a count, Remove a first and a last row, Move a first row, a last
    // row and the block's new first row. Inserting 9 at row 8 turns 8 into 17 and leaves 7 alone;
    // removing rows 4 to 5 turns 7 into 5.
    std::function<void(CByteArray&)> change;
    std::set<ROWCOL> after;
};

// Expected sets worked out by hand from what each row goes through.
const BitCase kBitCases[] = {
    {"InsertThreeAboveHiddenTen", {10}, [](CByteArray& b) { GXHiddenBits::Insert(b, 10, 3); },
     {13}},
    {"InsertBelowKeepsBit", {10}, [](CByteArray& b) { GXHiddenBits::Insert(b, 11, 3); }, {10}},
    // Across a byte boundary: 7 and 8 sit in different bytes before and after.
    {"InsertAcrossBytes", {7, 8}, [](CByteArray& b) { GXHiddenBits::Insert(b, 8, 9); },
     {7, 17}},
    {"MoveUpCarriesBit", {6}, [](CByteArray& b) { GXHiddenBits::Move(b, 5, 6, 2); }, {3}},
    // Rows 2..4 are passed by the block going up: each moves down by two.
    {"MoveUpShiftsPassedRows", {2, 4, 9}, [](CByteArray& b) { GXHiddenBits::Move(b, 5, 6, 2); },
     {4, 6, 9}},
    // Rows 3..5 go to 1..3; row 2 is passed and becomes 5.
    {"MoveDownPassedRowsShiftUp", {2, 4}, [](CByteArray& b) { GXHiddenBits::Move(b, 3, 5, 1); },
     {2, 5}},
    {"MoveDown", {2, 5}, [](CByteArray& b) { GXHiddenBits::Move(b, 2, 3, 6); }, {3, 6}},
    {"MoveOntoItselfNothing", {5}, [](CByteArray& b) { GXHiddenBits::Move(b, 5, 6, 5); }, {5}},
    {"RemoveBeforeHiddenSeven", {7}, [](CByteArray& b) { GXHiddenBits::Remove(b, 4, 5); }, {5}},
    {"RemoveHiddenRowItself", {4, 7}, [](CByteArray& b) { GXHiddenBits::Remove(b, 4, 4); },
     {6}},
    // Removing to the last possible row must not wrap the count.
    {"RemoveToLastRow", {3, 40}, [](CByteArray& b) { GXHiddenBits::Remove(b, 10, 0xFFFFFFFF); },
     {3}},
    {"ClearPastEndKeepsEmpty", {}, [](CByteArray& b) { GXHiddenBits::Set(b, 100000, FALSE); },
     {}},
};

class HiddenBits : public testing::TestWithParam<BitCase>
{
};

// Each case starts from its own fresh array, so no bits carry over from one operation to the next.
TEST_P(HiddenBits, FollowTheirRows)
{
    const BitCase& c = GetParam();
    CByteArray bits;
    SetAll(bits, c.before);
    c.change(bits);
    EXPECT_EQ(SetBits(bits), c.after);
}

INSTANTIATE_TEST_SUITE_P(Operations, HiddenBits, testing::ValuesIn(kBitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HiddenBitsLayout, LeastSignificantBitFirst)
{
    CByteArray bits;
    GXHiddenBits::Set(bits, 0, TRUE);
    GXHiddenBits::Set(bits, 9, TRUE);
    // Row 9 needs a second byte (9 / 8 = 1) and no more, so the array must have grown to exactly
    // two.
    ASSERT_EQ(bits.GetSize(), 2);
    EXPECT_EQ(bits[0], 0x01);    // row 0: byte 0, bit 0
    EXPECT_EQ(bits[1], 0x02);    // row 9: byte 1, bit 1
}

class HideCellsGrid : public CUndoGridFixture<>
{
protected:
    void SetUp() override
    {
        CUndoGridFixture::SetUp();
        Fill(12, 4);
        ASSERT_NE(m_grid->m_pHideCellsImp, nullptr);
    }
    // Asks the grid row by row instead of reading its bit array. Row 0, the header row, is left
    // out, since its answer depends on print mode.
    std::set<ROWCOL> HiddenRows()
    {
        std::set<ROWCOL> rows;
        for (ROWCOL r = 1; r <= m_grid->GetRowCount(); ++r)
            if (m_grid->IsRowHidden(r))
                rows.insert(r);
        return rows;
    }
};

// Row 10 is hidden; three rows inserted at 10 push it to 13, and removing the two rows 4 and 5
// above it brings it to 11.
TEST_F(HideCellsGrid, StructuralChangesCarryTheBits)
{
    m_grid->GetParam()->EnableUndo(FALSE);
    ASSERT_TRUE(m_grid->HideRows(10, 10));
    ASSERT_TRUE(m_grid->InsertRows(10, 3));
    EXPECT_EQ(HiddenRows(), std::set<ROWCOL>{13});
    ASSERT_TRUE(m_grid->RemoveRows(4, 5));
    EXPECT_EQ(HiddenRows(), std::set<ROWCOL>{11});
    // A hidden row reports height 0, so the size follows the moved bit as well.
    EXPECT_EQ(m_grid->GetRowHeight(11), 0);
}

TEST_F(HideCellsGrid, UndoRestoresEachRowsOwnState)
{
    ASSERT_TRUE(m_grid->HideRows(5, 5));
    // Leaves the hiding of row 5 out of the undo list, so the single entry counted below belongs
    // to the block 4 to 7.
    m_grid->GetParam()->EmptyUndoList();
    ASSERT_TRUE(m_grid->HideRows(4, 7));
    EXPECT_EQ(HiddenRows(), (std::set<ROWCOL>{4, 5, 6, 7}));
    ASSERT_EQ(UndoList().GetCount(), 1);
    ASSERT_TRUE(m_grid->Undo());
    // Row 5 was hidden before the block was, so undo must leave it hidden. Simply showing rows 4
    // to 7 again would lose that state.
    EXPECT_EQ(HiddenRows(), std::set<ROWCOL>{5});
    ASSERT_TRUE(m_grid->Redo());
    EXPECT_EQ(HiddenRows(), (std::set<ROWCOL>{4, 5, 6, 7}));
}

TEST_F(HideCellsGrid, PerRowFlagsAndColumns)
{
    // One flag for each column of the block, in order from its first: columns 1 and 3 are hidden
    // and column 2 stays visible.
    BOOL flags[] = {TRUE, FALSE, TRUE};
    ASSERT_TRUE(m_grid->HideCols(1, 3, FALSE, flags));
    EXPECT_TRUE(m_grid->IsColHidden(1));
    EXPECT_FALSE(m_grid->IsColHidden(2));
    EXPECT_TRUE(m_grid->IsColHidden(3));
    EXPECT_EQ(m_grid->GetColWidth(1), 0);
    ASSERT_TRUE(m_grid->Undo());
    EXPECT_FALSE(m_grid->IsColHidden(1));
    EXPECT_FALSE(m_grid->IsColHidden(3));
}

TEST_F(HideCellsGrid, InvertedBlockRefused)
{
    // The first row lies after the last, so the call fails before it hides a row or records an
    // undo step.
    EXPECT_FALSE(m_grid->HideRows(7, 4));
    EXPECT_TRUE(HiddenRows().empty());
    EXPECT_EQ(UndoList().GetCount(), 0);
}

TEST_F(HideCellsGrid, PrintoutLeavesOutHeadersItDoesNotPrint)
{
    CGXProperties* properties = m_grid->GetParamProperties();
    ASSERT_NE(properties, nullptr);
    // Column headers sit in row 0 and row headers in column 0, so this option decides about row 0
    // and the next one about column 0.
    properties->SetPrintColHeaders(FALSE);
    properties->SetPrintRowHeaders(TRUE);
    EXPECT_FALSE(m_grid->IsRowHidden(0));    // the screen shows them
    m_grid->SetPrintMode(TRUE);
    EXPECT_TRUE(m_grid->IsRowHidden(0));
    EXPECT_FALSE(m_grid->IsColHidden(0));
    EXPECT_FALSE(m_grid->IsRowHidden(1));
    // Changed while print mode is already on: the answer follows the option's present value, not
    // the one it had when printing began.
    properties->SetPrintColHeaders(TRUE);
    EXPECT_FALSE(m_grid->IsRowHidden(0));
    m_grid->SetPrintMode(FALSE);
}

} // namespace
