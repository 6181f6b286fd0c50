#include "fuzz/FuzzGridWindow.h"
#include "fuzz/FuzzTarget.h"

#include "grid/engine/GXRange.h"
#include "platform/core/Exception.h"

#include <vector>

namespace {

// The own-styles block of the grid's cells from (1, 1); empty when nothing was copied.
std::vector<BYTE> CopyAll(CFuzzGridWindow& grid)
{
    if (grid.GetRowCount() == 0 || grid.GetColCount() == 0)
        return {};
    BOOL copied = FALSE;
    std::vector<BYTE> bytes = FuzzStoredBytes([&](CArchive& ar) {
        copied = grid.CopyStylesToFileRangeOnly(
            ar, CGXRange(1, 1, grid.GetRowCount(), grid.GetColCount()), FALSE);
    });
    return copied ? bytes : std::vector<BYTE>();
}

BOOL Paste(CFuzzGridWindow& grid, const std::uint8_t* data, std::size_t size)
{
    CFuzzLoadingArchive in(data, size);
    return grid.PasteStylesFromFile(in.Archive(), CGXRange(1, 1), TRUE);
}

} // namespace

// A pasted styles block, as the clipboard and a drop hand it over. A block the paste takes
// fills an empty grid to exactly its counts and one undo empties the grid again; a refused one
// leaves the grid alone. What was pasted copies, pastes and copies again to the same block, or
// settles in one more trip (the styles map a block carries can take its final form only on
// the second read).
TORVELLAN_FUZZ_TARGET(stylepaste)
{
    FuzzUiServices();    // a refused paste shows a box nobody would close
    CFuzzGridWindow& grid = CFuzzGridWindow::Get(0);
    grid.Reset();
    const BOOL pasted = Paste(grid, data, size);
    if (!pasted) {
        FUZZ_CHECK(grid.GetRowCount() == 0 && grid.GetColCount() == 0);
        FUZZ_CHECK(grid.GetParam()->m_UndoList.IsEmpty());
        return 0;
    }
    FUZZ_CHECK(size >= 8);
    const ROWCOL rows = ROWCOL{data[0]} | ROWCOL{data[1]} << 8 | ROWCOL{data[2]} << 16 |
                        ROWCOL{data[3]} << 24;
    const ROWCOL cols = ROWCOL{data[4]} | ROWCOL{data[5]} << 8 | ROWCOL{data[6]} << 16 |
                        ROWCOL{data[7]} << 24;
    FUZZ_CHECK(grid.GetRowCount() == rows && grid.GetColCount() == cols);
    const std::vector<BYTE> first = CopyAll(grid);
    FUZZ_CHECK(grid.Undo());
    FUZZ_CHECK(grid.GetRowCount() == 0 && grid.GetColCount() == 0);
    FUZZ_CHECK(!first.empty());

    CFuzzGridWindow& again = CFuzzGridWindow::Get(1);
    std::vector<BYTE> previous = first;
    for (int trip = 0; trip < 2; ++trip) {
        again.Reset();
        FUZZ_CHECK(Paste(again, previous.data(), previous.size()));
        const std::vector<BYTE> next = CopyAll(again);
        if (next == previous)
            return 0;
        previous = next;
    }
    FUZZ_CHECK(!"the block settles after one more trip");
    return 0;
}
