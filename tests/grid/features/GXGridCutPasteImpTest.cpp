/*
 * Drives copy, cut and paste on real grids through the clipboard and checks three things: the
 * bytes written, the cells changed and the undo steps left. A copy leaves text, cell styles and,
 * with a direct switch on, a marker of process id and parameter serial; a paste goes directly
 * between cells only if that marker matches the pasting grid. Tests of that decision swap in a
 * recorder for the direct copy and move, while others let the grid's own one run. The second
 * fixture shows a grid of fixed cell size and counts grey pixels to see how long a marked cut
 * stays visible. Both fixtures empty the clipboard before a test, because its content outlives the
 * grids.
 */
#include "grid/engine/GXAbstractGridDirectCopyMoveCellsImp.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXGridCutPasteImp.h"
#include "platform/core/Process.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/Clipboard.h"
#include "tests/grid/features/ExchangeGridFixture.h"
#include "tests/grid/features/SizedGridFixture.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/GridTestEditControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace grid_features_test {
namespace {

using case_print::PrintTo;

// Records the direct copies and moves the paste asks for, and does none of them: the calls
// show the packing of the blocks and where the paste goes through the clipboard instead.
class CFakeDirectCopyMove : public CGXAbstractGridDirectCopyMoveCellsImp
{
public:
    // The defaulted comparison lets a whole list of calls be checked with one EXPECT_EQ. Braced
    // initialisers follow the field order, so {false, 2, 4, 3, 4, 2, 7, 2} is a copy of rows 2 to
    // 3 of column 4 to row 2, column 7, with flags 2.
    struct Call
    {
        bool move;
        ROWCOL top, left, bottom, right, row, col;
        UINT flags;
        bool operator==(const Call&) const = default;
    };

    // The range is noted as it arrives and no cell changes, so a test can tell a direct paste from
    // a clipboard paste by the target cell as well as by the list.
    BOOL CopyCells(CGXGridCore*, CGXRange rg, ROWCOL nRow, ROWCOL nCol, UINT flags) override
    {
        m_calls.push_back({false, rg.top, rg.left, rg.bottom, rg.right, nRow, nCol, flags});
        return m_bResult;
    }
    BOOL StoreCopyCells(CGXGridCore*, CGXRange, ROWCOL, ROWCOL) override { return FALSE; }
    BOOL MoveCells(CGXGridCore*, CGXRange rg, ROWCOL nRow, ROWCOL nCol, CObject*&, UINT flags,
                   int) override
    {
        m_calls.push_back({true, rg.top, rg.left, rg.bottom, rg.right, nRow, nCol, flags});
        return m_bResult;
    }
    // Leaves the undo object pointer untouched and reports failure. Like StoreCopyCells it records
    // nothing, so a call to either would not show in m_calls.
    BOOL StoreMoveCells(CGXGridCore*, CGXRange, ROWCOL, ROWCOL, CObject**, BOOL, int) override
    {
        return FALSE;
    }

    std::vector<Call> m_calls;
    // The answer of both CopyCells and MoveCells. Setting it to FALSE makes the first block fail,
    // after the call has been recorded.
    BOOL m_bResult = TRUE;
};

using Bytes = CExchangeGridFixture::Bytes;

// Adds the terminating zero that CF_TEXT data carries, since ClipboardBytes returns the whole
// block: "x" has to compare as two bytes, 'x' and 0.
Bytes TextBytes(const std::string& text)
{
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// The static helpers that read or write the clipboard open and close it themselves, so a test must
// not call them while it holds the clipboard open.
class CutPasteTest : public CExchangeGridFixture
{
protected:
    void SetUp() override
    {
        CExchangeGridFixture::SetUp();
        // The clipboard lives as long as the process: every test starts with it empty.
        ASSERT_TRUE(OpenClipboard(nullptr));
        // Emptying works only between OpenClipboard and CloseClipboard, and the close must follow
        // or the next open from another window fails.
        EmptyClipboard();
        CloseClipboard();
    }

    static UINT StylesFormat() { return GXGetAppData()->m_uiClipboardFormat; }
    static UINT MarkerFormat() { return CGXGridCutPasteImp::GetDirectCopyFormat(); }

    // Each call to EnumClipboardFormats takes the previous format and gives the next one, starting
    // from 0 and ending with 0. The formats come in the order they were put on the clipboard,
    // which lets a test check that text precedes styles.
    static std::vector<UINT> Formats()
    {
        std::vector<UINT> formats;
        EXPECT_TRUE(OpenClipboard(nullptr));
        for (UINT format = EnumClipboardFormats(0); format != 0;
             format = EnumClipboardFormats(format))
            formats.push_back(format);
        CloseClipboard();
        return formats;
    }

    // Gives the whole block under the format, or an empty vector when the format is absent. The
    // bytes are copied out before the clipboard closes, because the handle belongs to the
    // clipboard: it is unlocked here but not freed.
    static Bytes ClipboardBytes(UINT format)
    {
        Bytes bytes;
        EXPECT_TRUE(OpenClipboard(nullptr));
        if (HANDLE block = GetClipboardData(format)) {
            bytes.resize(GlobalSize(block));
            if (!bytes.empty())
                std::memcpy(bytes.data(), GlobalLock(block), bytes.size());
            GlobalUnlock(block);
        }
        CloseClipboard();
        return bytes;
    }

    // Puts a block under a format; bEmpty drops the other formats first.
    static void PutBlock(UINT format, const Bytes& bytes, bool bEmpty)
    {
        // The memory is movable because SetClipboardData requires that. Once SetClipboardData
        // succeeds the system owns the block, so it is not freed here.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        ASSERT_NE(block, nullptr);
        if (!bytes.empty())
            std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        ASSERT_TRUE(OpenClipboard(nullptr));
        if (bEmpty)
            EmptyClipboard();
        ASSERT_NE(SetClipboardData(format, block), nullptr);
        CloseClipboard();
    }
    static void PutText(const std::string& text) { PutBlock(CF_TEXT, TextBytes(text), true); }

    // Replaces the selection by writing the parameter object's list directly, without going
    // through the grid. The list stores pointers, so each range is put on the heap first; an empty
    // list of ranges leaves nothing selected.
    static void Select(CExchangeGrid& grid, std::initializer_list<CGXRange> ranges)
    {
        CGXRangeList& selection = grid.GetParam()->m_SelRects;
        selection.DeleteAll();
        for (const CGXRange& range : ranges)
            selection.AddTail(new CGXRange(range));
    }

    // The recorder replaces the grid's direct copy and move only after NewGrid has returned. From
    // then on direct pastes on this grid change no cells and show up in the recorder instead.
    CExchangeGrid& DirectGrid(ROWCOL rows, ROWCOL cols, CFakeDirectCopyMove& direct)
    {
        CExchangeGrid& grid = NewGrid(rows, cols);
        grid.m_pDirectCopyMoveCellsImp = &direct;
        return grid;
    }

    // Nonzero while a direct-move cut waits for its paste; the tests expect 0 again once a paste
    // has moved the cells or a copy has cancelled the cut.
    static int CutPending(CExchangeGrid& grid)
    {
        return grid.GetParam()->m_anClipboardState[3];
    }

    // Declared before the grids' fixture members die: the grids point at them.
    CFakeDirectCopyMove m_direct;
    // A second recorder, so that a test with two grids can tell which of them was asked for a
    // direct paste.
    CFakeDirectCopyMove m_otherDirect;
};

// Text has to come first and styles second, whatever the switches say. Either direct switch alone
// is enough to add the marker, even for a plain copy with only the direct move on.
TEST_F(CutPasteTest, CopyWritesTextThenStylesAndTheMarkerOnlyWithADirectSwitch)
{
    struct Case
    {
        const char* name;
        BOOL directCopy;
        BOOL directMove;
    };
    for (const Case& c : {Case{"no switch", FALSE, FALSE}, Case{"direct copy", TRUE, FALSE},
                          Case{"direct move", FALSE, TRUE}}) {
        SCOPED_TRACE(c.name);
        CExchangeGrid& grid = NewGrid(3, 3);
        Fill(grid, {{"a", "b"}});
        grid.GetParam()->m_bDirectCopyPaste = c.directCopy;
        grid.GetParam()->m_bDirectCutPaste = c.directMove;
        Select(grid, {CGXRange(1, 1, 1, 2)});
        ASSERT_TRUE(grid.Copy());

        const std::vector<UINT> formats = Formats();
        ASSERT_GE(formats.size(), 2u);
        EXPECT_EQ(formats[0], static_cast<UINT>(CF_TEXT));
        EXPECT_EQ(formats[1], StylesFormat());
        // Columns are parted by a tab and a row ends with a line break, the last row too. A single
        // cell, as in the next test, is written without the line break.
        EXPECT_EQ(ClipboardBytes(CF_TEXT), TextBytes("a\tb\r\n"));

        const bool direct = c.directCopy || c.directMove;
        EXPECT_EQ(IsClipboardFormatAvailable(MarkerFormat()) != FALSE, direct);
        if (direct) {
            // The process id, then the parameter object's serial number, little-endian.
            const DWORD pid = GetCurrentProcessId();
            const DWORD serial = grid.GetParam()->m_dwSerial;
            // Shifting and casting keeps one byte at a time, lowest first, so the expected bytes
            // do not depend on the machine's byte order. A process id of 0x1234 gives 34 12 00 00.
            const Bytes expected = {
                static_cast<std::uint8_t>(pid),          static_cast<std::uint8_t>(pid >> 8),
                static_cast<std::uint8_t>(pid >> 16),    static_cast<std::uint8_t>(pid >> 24),
                static_cast<std::uint8_t>(serial),       static_cast<std::uint8_t>(serial >> 8),
                static_cast<std::uint8_t>(serial >> 16), static_cast<std::uint8_t>(serial >> 24)};
            EXPECT_EQ(ClipboardBytes(MarkerFormat()), expected);
        }
    }
}

TEST_F(CutPasteTest, WithoutSelectionCopiesTheCurrentCellAndWithoutEitherNothing)
{
    CExchangeGrid& grid = NewGrid(3, 3);
    Fill(grid, {{nullptr}, {nullptr, "x"}});
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_FALSE(grid.GetCurrentCell(row, col));
    PutText("old");
    EXPECT_FALSE(grid.Copy());
    // The refused copy still empties the clipboard: the text put there just before is expected to
    // be gone. This differs from a busy clipboard, where the old content stays.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));

    ASSERT_TRUE(grid.SetCurrentCell(2, 2));
    EXPECT_TRUE(grid.CanCopy());
    ASSERT_TRUE(grid.Copy());
    EXPECT_EQ(ClipboardBytes(CF_TEXT), TextBytes("x"));
}

// While the control is active, the three commands belong to it and not to the grid, although a
// current cell exists that the grid could copy.
TEST_F(CutPasteTest, AnEditingControlTakesCopyCutAndPaste)
{
    CExchangeGrid& grid = NewGrid(3, 3);
    Fill(grid, {{"cell", "right"}});
    CGridTestEditControl* edit = CGridTestEditControl::RegisterOn(grid);
    ASSERT_TRUE(grid.SetCurrentCell(1, 1));
    edit->m_bActive = TRUE;
    edit->m_sText = "typed";

    ASSERT_TRUE(grid.Copy());
    EXPECT_EQ(ClipboardBytes(CF_TEXT), TextBytes("typed"));
    // The grid's own copy writes styles next to the text, so their absence shows that only the
    // control wrote to the clipboard.
    EXPECT_FALSE(IsClipboardFormatAvailable(StylesFormat()));

    edit->m_sText = "cut me";
    ASSERT_TRUE(grid.Cut());
    EXPECT_EQ(ClipboardBytes(CF_TEXT), TextBytes("cut me"));

    // A two-cell text goes into the control, not over the cells.
    PutText("p\tq");
    ASSERT_TRUE(grid.Paste());
    EXPECT_EQ(Value(grid, 1, 2), "right");
}

// A whole-column range has no row limits of its own, so Copy has to turn it into a plain cell
// range. The two flag values differ only in the lowest bit, which brings the header row 0 into the
// range.
TEST_F(CutPasteTest, WholeColumnsCopyFromTheFirstRowOrFromTheHeaders)
{
    struct Case
    {
        DWORD flags;
        ROWCOL top;
    };
    for (const Case& c : {Case{0x38, 1}, Case{0x39, 0}}) {
        SCOPED_TRACE(c.flags);
        CExchangeGrid& grid = NewGrid(4, 3);
        Fill(grid, {{nullptr, "1"}, {nullptr, "2"}, {nullptr, "3"}, {nullptr, "4"}});
        grid.m_nClipboardFlags = c.flags;
        Select(grid, {CGXRange().SetWholeCols(2, 2)});
        ASSERT_TRUE(grid.Copy());
        const CGXRange* copied = grid.GetParam()->m_ClipboardRanges.GetHead();
        EXPECT_TRUE(copied->IsCells());
        EXPECT_EQ(copied->top, c.top);
        EXPECT_EQ(copied->bottom, 4u);
        EXPECT_EQ(copied->left, 2u);
        EXPECT_EQ(copied->right, 2u);
        // With 4 rows this is 4 - 1 + 1 = 4 without the headers and 4 - 0 + 1 = 5 with them.
        EXPECT_EQ(grid.m_nCopiedRows, 4u - c.top + 1);
    }
}

// Pasted text brings only the value, so the horizontal alignment tells which format was used. With
// 0x38 the styles are taken although text is there too; with 0x08 the value arrives without the
// alignment.
TEST_F(CutPasteTest, StylesWinOverTextWhenBothAreOn)
{
    struct Case
    {
        DWORD flags;
        bool alignmentPasted;
    };
    for (const Case& c : {Case{0x38, true}, Case{0x08, false}}) {
        SCOPED_TRACE(c.flags);
        CExchangeGrid& grid = NewGrid(3, 3);
        grid.m_nClipboardFlags = c.flags;
        grid.SetStyleRange(CGXRange(1, 1),
                           &CGXStyle().SetValue("a").SetHorizontalAlignment(DT_RIGHT),
                           CGXStyle::mergeCopy);
        Select(grid, {CGXRange(1, 1)});
        ASSERT_TRUE(grid.Copy());
        Select(grid, {CGXRange(2, 2)});
        ASSERT_TRUE(grid.Paste());
        EXPECT_EQ(Value(grid, 2, 2), "a");
        CGXStyle pasted;
        grid.QueryCellStyle(2, 2, pasted, CGXStyle::mergeCopy, 0);
        EXPECT_EQ(pasted.GetIncludeHorizontalAlignment() != FALSE, c.alignmentPasted);
    }
}

// The unselected column 3 between the two source ranges is not kept. The first block is one column
// wide and goes to column 6, so the second starts at 6 + 1 = 7; both keep the target row 2.
TEST_F(CutPasteTest, DirectCopyOfTwoRangesPlacesThemSideBySide)
{
    CExchangeGrid& grid = DirectGrid(6, 8, m_direct);
    grid.GetParam()->m_bDirectCopyPaste = TRUE;
    Fill(grid, {{}, {nullptr, "b2", nullptr, "d2"}, {nullptr, "b3", nullptr, "d3"}});
    Select(grid, {CGXRange(2, 2, 3, 2), CGXRange(2, 4, 3, 4)});
    ASSERT_TRUE(grid.Copy());
    Select(grid, {CGXRange(2, 6)});
    ASSERT_TRUE(grid.CanPaste());
    ASSERT_TRUE(grid.Paste());
    const std::vector<CFakeDirectCopyMove::Call> expected = {{false, 2, 2, 3, 2, 2, 6, 2},
                                                             {false, 2, 4, 3, 4, 2, 7, 2}};
    EXPECT_EQ(m_direct.m_calls, expected);
    EXPECT_FALSE(grid.GetParam()->m_bLockUpdate);
}

// Runs the grid's own direct copy and move instead of the recorder, with the same packing of two
// blocks into columns 6 and 7. However many blocks are carried, there must be one undo step, and
// undoing it has to restore the source cells as well as the target.
TEST_F(CutPasteTest, DirectCopyAndMoveCarryTheCellsAndUndoInOneStep)
{
    struct Case
    {
        const char* name;
        bool move;
    };
    for (const Case& c : {Case{"copy", false}, Case{"move", true}}) {
        SCOPED_TRACE(c.name);
        CExchangeGrid& grid = NewGrid(4, 8);
        CGXGridParam* param = grid.GetParam();
        (c.move ? param->m_bDirectCutPaste : param->m_bDirectCopyPaste) = TRUE;
        Fill(grid, {{}, {nullptr, "b2", nullptr, "d2"}, {nullptr, "b3", nullptr, "d3"}});
        const auto before = Values(grid, 4, 8);
        Select(grid, {CGXRange(2, 2, 3, 2), CGXRange(2, 4, 3, 4)});
        ASSERT_TRUE(c.move ? grid.Cut() : grid.Copy());
        Select(grid, {CGXRange(2, 6)});
        ASSERT_TRUE(grid.Paste());
        EXPECT_EQ(Value(grid, 2, 6), "b2");
        EXPECT_EQ(Value(grid, 3, 6), "b3");
        EXPECT_EQ(Value(grid, 2, 7), "d2");
        EXPECT_EQ(Value(grid, 3, 7), "d3");
        EXPECT_EQ(Value(grid, 2, 2), c.move ? "" : "b2");
        EXPECT_EQ(Value(grid, 3, 4), c.move ? "" : "d3");
        EXPECT_EQ(grid.GetParam()->GetUndoList().GetCount(), 1);

        ASSERT_TRUE(grid.Undo());
        EXPECT_EQ(Values(grid, 4, 8), before);
    }
}

// Two blocks are on offer and the first is made to fail, so a single recorded call proves that the
// second was never tried. The update lock has to be released on this path as well, or the grid
// would stay frozen after a failed paste.
TEST_F(CutPasteTest, AFailedBlockStopsTheDirectPaste)
{
    CExchangeGrid& grid = DirectGrid(6, 8, m_direct);
    grid.GetParam()->m_bDirectCopyPaste = TRUE;
    Fill(grid, {{"a", nullptr, "c"}});
    Select(grid, {CGXRange(1, 1), CGXRange(1, 3)});
    ASSERT_TRUE(grid.Copy());
    Select(grid, {CGXRange(4, 4)});
    m_direct.m_bResult = FALSE;
    EXPECT_FALSE(grid.Paste());
    EXPECT_EQ(m_direct.m_calls.size(), 1u);
    EXPECT_FALSE(grid.GetParam()->m_bLockUpdate);
}

// A direct-move cut changes no cell at first, it only marks the range. One pass cancels it with a
// copy; the other pastes twice, where only the first paste may move.
TEST_F(CutPasteTest, DirectMoveCutIsPendingUntilAPasteMovesOnceOrACopyCancels)
{
    struct Case
    {
        const char* name;
        bool copyFirst;
    };
    for (const Case& c : {Case{"cut, copy, paste", true}, Case{"cut, paste, paste", false}}) {
        SCOPED_TRACE(c.name);
        m_direct.m_calls.clear();
        CExchangeGrid& grid = DirectGrid(6, 6, m_direct);
        grid.GetParam()->m_bDirectCutPaste = TRUE;
        Fill(grid, {{}, {nullptr, "b2", "c2"}, {nullptr, "b3", "c3"}});
        Select(grid, {CGXRange(2, 2, 3, 3)});
        ASSERT_TRUE(grid.Cut());
        EXPECT_NE(CutPending(grid), 0);
        EXPECT_EQ(Value(grid, 2, 2), "b2");    // only marked
        EXPECT_EQ(ClipboardBytes(CF_TEXT), TextBytes("b2\tc2\r\nb3\tc3\r\n"));

        if (c.copyFirst) {
            // Only the direct cut switch is on, so this copy does not lead to a direct paste
            // either. The paste below therefore has to take the clipboard's data and leave the
            // recorder empty.
            ASSERT_TRUE(grid.Copy());
            EXPECT_EQ(CutPending(grid), 0);
            Select(grid, {CGXRange(5, 1)});
            ASSERT_TRUE(grid.Paste());
            EXPECT_TRUE(m_direct.m_calls.empty());
            EXPECT_EQ(Value(grid, 2, 2), "b2");
            EXPECT_EQ(Value(grid, 5, 1), "b2");    // pasted from the clipboard data
            continue;
        }
        Select(grid, {CGXRange(2, 5)});
        ASSERT_TRUE(grid.Paste());
        const std::vector<CFakeDirectCopyMove::Call> moved = {{true, 2, 2, 3, 3, 2, 5, 2}};
        EXPECT_EQ(m_direct.m_calls, moved);
        EXPECT_EQ(CutPending(grid), 0);
        // With the ranges dropped, the next paste has nothing left to move and falls back to the
        // clipboard, which still holds the four values.
        EXPECT_TRUE(grid.GetParam()->m_ClipboardRanges.IsEmpty());

        Select(grid, {CGXRange(5, 1)});
        ASSERT_TRUE(grid.Paste());
        EXPECT_EQ(m_direct.m_calls, moved);    // no second move
        EXPECT_EQ(Value(grid, 5, 1), "b2");
        // C3 lies one row below and one column right of the block's top-left B2, so a paste at (5,
        // 1) puts it at (6, 2).
        EXPECT_EQ(Value(grid, 6, 2), "c3");
    }
}

// Both grids have copied, so both keep clipboard ranges, but the marker names only the later one.
// The earlier grid must then paste the clipboard's "mine"; going by its own ranges would copy its
// "other" cell and show in its recorder.
TEST_F(CutPasteTest, OnlyTheCopyingParameterObjectPastesDirectly)
{
    CExchangeGrid& other = DirectGrid(3, 3, m_otherDirect);
    CExchangeGrid& grid = DirectGrid(3, 3, m_direct);
    for (CExchangeGrid* g : {&other, &grid})
        g->GetParam()->m_bDirectCopyPaste = TRUE;
    Fill(other, {{"other"}});
    Fill(grid, {{"mine"}});
    Select(other, {CGXRange(1, 1)});
    ASSERT_TRUE(other.Copy());    // leaves its own clipboard ranges behind
    Select(grid, {CGXRange(1, 1)});
    ASSERT_TRUE(grid.Copy());

    Select(other, {CGXRange(2, 2)});
    ASSERT_TRUE(other.Paste());
    EXPECT_TRUE(m_otherDirect.m_calls.empty());
    EXPECT_EQ(Value(other, 2, 2), "mine");

    Select(grid, {CGXRange(2, 2)});
    ASSERT_TRUE(grid.Paste());
    EXPECT_EQ(m_direct.m_calls.size(), 1u);
}

// A marker naming another process, or holding an address as a 32-bit build wrote it, must
// not make a grid paste from its own stale clipboard ranges.
TEST_F(CutPasteTest, OnlyAMarkerOfThisProcessAndParameterObjectCounts)
{
    CExchangeGrid& grid = DirectGrid(3, 3, m_direct);
    CGXGridParam* param = grid.GetParam();
    param->m_bDirectCopyPaste = TRUE;
    Fill(grid, {{"mine"}});

    // Writes each value in the given number of bytes, lowest byte first: le({1, 2}, 4) gives 01 00
    // 00 00 02 00 00 00. The width may be at most 8, since a 64-bit value cannot be shifted
    // further.
    auto le = [](std::initializer_list<std::uint64_t> values, int width) {
        Bytes bytes;
        for (std::uint64_t v : values)
            for (int i = 0; i < width; ++i)
                bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return bytes;
    };
    const DWORD pid = GetCurrentProcessId();
    const DWORD serial = param->m_dwSerial;
    const auto address = reinterpret_cast<std::uintptr_t>(param);
    struct Case
    {
        const char* name;
        Bytes marker;
        bool direct;
    };
    // On a 64-bit build the full address is 8 bytes long, just like a valid marker, so its length
    // alone does not give it away. The shorter and longer entries cover the length itself, and the
    // last one starts with a matching id and serial.
    const Case cases[] = {
        {"this process and object", le({pid, serial}, 4), true},
        {"another process", le({pid + 1u, serial}, 4), false},
        {"another object", le({pid, serial + 1u}, 4), false},
        {"the object's address", le({address}, sizeof(address)), false},
        {"the address's low half", le({address & 0xFFFFFFFFu}, 4), false},
        {"the serial alone", le({serial}, 4), false},
        {"too long", le({pid, serial, 0}, 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_direct.m_calls.clear();
        Select(grid, {CGXRange(1, 1)});
        ASSERT_TRUE(grid.Copy());
        // Only the marker is replaced. Text and styles from the copy stay, so a rejected marker
        // still leaves something to paste.
        PutBlock(MarkerFormat(), c.marker, false);
        Select(grid, {CGXRange(3, 3)});
        ASSERT_TRUE(grid.Paste());
        EXPECT_EQ(!m_direct.m_calls.empty(), c.direct);
        // An accepted marker sends the paste to the recorder, which writes nothing; a rejected one
        // brings the value in from the clipboard.
        EXPECT_EQ(Value(grid, 3, 3), c.direct ? "" : "mine");
        // Clears the target so that a value pasted in one case cannot pass for the result of the
        // next.
        grid.SetValueRange(CGXRange(3, 3), "");
    }
}

// One message box with only an OK button is expected, and neither of the two ranges may receive
// the text.
TEST_F(CutPasteTest, PasteIntoSeveralRangesIsRefused)
{
    CExchangeGrid& grid = NewGrid(4, 4);
    PutText("z");
    Select(grid, {CGXRange(1, 1), CGXRange(3, 3)});
    EXPECT_FALSE(grid.Paste());
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, "");
    EXPECT_EQ(m_ui.Shown()[0].nType & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    EXPECT_EQ(Values(grid, 4, 4), (std::vector<std::vector<std::string>>(4, {"", "", "", ""})));
}

TEST_F(CutPasteTest, ABusyClipboardStopsCopyAndCutWithNothingWritten)
{
    for (BOOL directMove : {FALSE, TRUE}) {
        SCOPED_TRACE(directMove);
        CExchangeGrid& holder = NewGrid(1, 1);
        CExchangeGrid& grid = NewGrid(3, 3);
        grid.GetParam()->m_bDirectCutPaste = directMove;
        Fill(grid, {{"a"}});
        PutText("old");
        Select(grid, {CGXRange(1, 1)});

        // The clipboard is held under another window's handle, so the grid's own attempt to open
        // it fails.
        ASSERT_TRUE(OpenClipboard(holder.GetSafeHwnd()));
        EXPECT_FALSE(grid.CanCopy());
        EXPECT_FALSE(grid.CanCut());
        EXPECT_FALSE(grid.Copy());
        if (!directMove) {
            EXPECT_FALSE(grid.Cut());
        }
        // Has to come before the checks below, because ClipboardBytes opens the clipboard itself.
        CloseClipboard();

        EXPECT_EQ(ClipboardBytes(CF_TEXT), TextBytes("old"));
        EXPECT_EQ(Value(grid, 1, 1), "a");
        EXPECT_TRUE(grid.GetParam()->GetUndoList().IsEmpty());
    }
}

// Without the direct move a cut writes the clipboard and clears the cells at once. Clearing all
// four cells counts as one undo step.
TEST_F(CutPasteTest, CutWithoutDirectMoveIsOneUndoStep)
{
    CExchangeGrid& grid = NewGrid(4, 4);
    Fill(grid, {{}, {nullptr, "b2", "c2"}, {nullptr, "b3", "c3"}});
    Select(grid, {CGXRange(2, 2, 3, 3)});
    ASSERT_TRUE(grid.CanCut());
    ASSERT_TRUE(grid.Cut());
    EXPECT_EQ(ClipboardBytes(CF_TEXT), TextBytes("b2\tc2\r\nb3\tc3\r\n"));
    EXPECT_EQ(Value(grid, 2, 2), "");
    EXPECT_EQ(Value(grid, 3, 3), "");
    EXPECT_EQ(grid.GetParam()->GetUndoList().GetCount(), 1);

    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(Values(grid, 3, 3), (std::vector<std::vector<std::string>>{
                                      {"", "", ""}, {"", "b2", "c2"}, {"", "b3", "c3"}}));
}

TEST_F(CutPasteTest, AReadOnlyGridTakesNoPasteAndNoCut)
{
    CExchangeGrid& grid = NewGrid(3, 3);
    PutText("z");
    Select(grid, {CGXRange(1, 1)});
    // Shows that text and selection would allow a paste, so the refusals that follow come from the
    // read-only state alone.
    ASSERT_TRUE(grid.CanPaste());
    grid.SetReadOnly(TRUE);
    EXPECT_FALSE(grid.CanPaste());
    EXPECT_FALSE(grid.CanCut());
    EXPECT_FALSE(grid.Paste());
    EXPECT_EQ(Value(grid, 1, 1), "");
}

// ---- the marked cut, as drawn ------------------------------------------------------------

// What ends a marked cut.
enum class CutEnd { paste, copy, otherCopy };

struct CutEndCase
{
    const char* name;
    CutEnd end;
    const char* movedValue;     // (5, 5) afterwards
    const char* sourceValue;    // (2, 2) afterwards
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failure messages instead of the raw bytes of the structure.
void PrintTo(const CutEndCase& c, std::ostream* os)
{
    *os << c.name;
}

// The copy case never pastes, so (5, 5) is left alone there. After another window's copy, the
// paste brings that window's "x" and the source keeps its value.
const CutEndCase kCutEndCases[] = {
    {"PasteMoves", CutEnd::paste, "top", ""},
    {"CopyCancels", CutEnd::copy, "", "top"},
    {"OtherWindowsCopyCancels", CutEnd::otherCopy, "x", "top"},
};

// A shown grid with the direct move on: B2:C3 hold values; cells are 50 x 20 pixels with
// headers of the same size, so cell (r, c) starts at (50 c, 20 r).
class CutMarkingTest : public CSizedGridFixture, public testing::WithParamInterface<CutEndCase>
{
protected:
    void SetUp() override
    {
        CSizedGridFixture::SetUp();
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
        CGXGridParam* param = m_grid->GetParam();
        param->m_bDirectCutPaste = TRUE;
        // Undo is off while the cells are filled, so the setup leaves no undo steps behind.
        param->EnableUndo(FALSE);
        for (ROWCOL r = 2; r <= 3; ++r)
            for (ROWCOL c = 2; c <= 3; ++c)
                m_grid->SetValueRowCol(r, c, r == 2 ? "top" : "low");
        param->EnableUndo(TRUE);
    }
    // Selects the range (none when invalid) with the current cell at (row, col).
    void Select(const CGXRange& range, ROWCOL row, ROWCOL col)
    {
        CGXRangeList& selection = m_grid->GetParam()->m_SelRects;
        selection.DeleteAll();
        // A default-constructed range is not valid and adds nothing, leaving only the current
        // cell, which is then where a paste goes.
        if (range.IsValid())
            selection.AddTail(new CGXRange(range));
        m_grid->SetCurrentCell(row, col);
        m_grid->Redraw();
    }
    void Paint()
    {
        // Draws what is due and then handles waiting messages, so the pixels read afterwards
        // reflect the grid's latest state.
        m_grid->UpdateWindow();
        AfxPumpPendingMessages();
    }
    // Pixels of the cut pattern's light grey inside a cell's frame; none in a plain cell,
    // whose interior is white and its text black.
    int GreyPixels(ROWCOL row, ROWCOL col)
    {
        // Cell (2, 2) starts at x = 100, y = 40. Leaving out a margin of 2 pixels on each side,
        // the loops cover x 102 to 147 and y 42 to 57, which is 46 x 16 = 736 pixels.
        const int left = 50 * static_cast<int>(col);
        const int top = 20 * static_cast<int>(row);
        int grey = 0;
        for (int y = top + 2; y < top + 18; ++y)
            for (int x = left + 2; x < left + 48; ++x)
                grey += Pixel(x, y) == RGB(192, 192, 192) ? 1 : 0;
        return grey;
    }
    // Another window puts a text on the clipboard, as another program's copy does.
    static void OtherWindowCopies(const char* text)
    {
        CWnd other;
        ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP, 0, 0, 10, 10, nullptr,
                                   nullptr));
        // Counts the terminating zero, so "x" takes 2 bytes.
        const std::size_t size = std::strlen(text) + 1;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        ASSERT_NE(block, nullptr);
        std::memcpy(GlobalLock(block), text, size);
        GlobalUnlock(block);
        ASSERT_TRUE(OpenClipboard(other.GetSafeHwnd()));
        // Emptying also makes the window that opened the clipboard its owner, which is how the
        // grid loses its place there.
        EmptyClipboard();
        ASSERT_NE(SetClipboardData(CF_TEXT, block), nullptr);
        CloseClipboard();
        other.DestroyWindow();
    }
};

// The cut cells draw greyed from the cut until the paste moves them, a copy cancels the
// move, or another window's copy takes the clipboard; then the next paste takes the
// clipboard's text and leaves the cut cells where they are. The selection moves away before
// each look (staying in view, so nothing scrolls): selected cells draw inverted.
TEST_P(CutMarkingTest, CutCellsDrawGreyedUntilPasteCopyOrNewClipboardContent)
{
    const CutEndCase& c = GetParam();
    Select(CGXRange(2, 2, 3, 3), 2, 2);
    ASSERT_TRUE(m_grid->Cut());
    Select(CGXRange(), 6, 6);
    Paint();
    for (const auto& [row, col] : {std::pair{2u, 2u}, {2u, 3u}, {3u, 2u}, {3u, 3u}})
        EXPECT_GT(GreyPixels(row, col), 20) << "cell " << row << ", " << col;
    // The cell just right of the cut block must stay plain, so the marking covers the cut range
    // and no more.
    EXPECT_EQ(GreyPixels(2, 4), 0);
    EXPECT_EQ(m_grid->GetStoredCellValue(2, 2).GetString(), std::string("top"));

    switch (c.end) {
    case CutEnd::paste:
        Select(CGXRange(), 5, 5);
        ASSERT_TRUE(m_grid->Paste());
        break;
    case CutEnd::copy:
        // The copied cell lies outside the cut block, so the mark has to go because of the copy
        // itself and not because the same cells were copied again.
        Select(CGXRange(6, 6), 6, 6);
        ASSERT_TRUE(m_grid->Copy());
        break;
    case CutEnd::otherCopy:
        OtherWindowCopies("x");
        // The mark must go as soon as the messages are handled, before any paste is tried.
        Paint();
        EXPECT_EQ(GreyPixels(2, 2), 0) << "still marked with other content on the clipboard";
        Select(CGXRange(), 5, 5);
        ASSERT_TRUE(m_grid->Paste());
        break;
    }
    Select(CGXRange(), 6, 6);
    Paint();
    EXPECT_EQ(GreyPixels(2, 2), 0);
    EXPECT_EQ(GreyPixels(3, 3), 0);
    // The cells that arrive by the move must not carry the grey marking along.
    EXPECT_EQ(GreyPixels(5, 5), 0);
    EXPECT_EQ(m_grid->GetStoredCellValue(5, 5).GetString(), std::string(c.movedValue));
    EXPECT_EQ(m_grid->GetStoredCellValue(2, 2).GetString(), std::string(c.sourceValue));
}

// The case name becomes the end of the test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ends, CutMarkingTest, testing::ValuesIn(kCutEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace grid_features_test
