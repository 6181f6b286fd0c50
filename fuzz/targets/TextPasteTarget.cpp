#include "fuzz/FuzzGridWindow.h"
#include "fuzz/FuzzTarget.h"

#include "grid/engine/GXRange.h"
#include "grid/engine/GXRangeList.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/SharedFile.h"

#include <cstring>
#include <vector>

namespace {

// The text block a copy of the grid's cells from (1, 1) gives; empty when it copied nothing.
std::vector<BYTE> CopyAll(CFuzzGridWindow& grid)
{
    std::vector<BYTE> bytes;
    if (grid.GetRowCount() == 0 || grid.GetColCount() == 0)
        return bytes;
    CSharedFile file;
    const BOOL copied = grid.CopyTextToFileRangeOnly(
        file, CGXRange(1, 1, grid.GetRowCount(), grid.GetColCount()));
    HGLOBAL block = file.Detach();
    if (copied && block != nullptr) {
        bytes.resize(GlobalSize(block));
        std::memcpy(bytes.data(), GlobalLock(block), bytes.size());
        GlobalUnlock(block);
    }
    if (block != nullptr)
        GlobalFree(block);
    return bytes;
}

void Configure(CFuzzGridWindow& grid, BYTE options)
{
    grid.Reset();
    if (options & 0x01)
        grid.m_nClipboardFlags |= 0x1000;    // escapes
    if (options & 0x02)
        grid.m_sPasteSeparators = ",;\xC2\xB7";    // with a character of two bytes
}

} // namespace

// Pasted text, as the clipboard and a drop hand it over: the first byte picks the escapes and
// the separators, the rest is the text. The paste succeeds and fills an empty grid as far as
// the measure says, one undo puts the grid back, and a copy of what was pasted pastes and
// copies to the same text again (with the tab as the separator).
TORVELLAN_FUZZ_TARGET(textpaste)
{
    if (size < 1)
        return 0;
    const BYTE options = data[0];
    const char* text = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;

    FuzzUiServices();    // a refused paste shows a box nobody would close
    CFuzzGridWindow& grid = CFuzzGridWindow::Get(0);
    Configure(grid, options);
    ROWCOL rows = 0;
    ROWCOL cols = 0;
    FUZZ_CHECK(grid.CalcBufferDimension(text, length, rows, cols));
    const BOOL pasted = grid.PasteTextRange(text, length, CGXRange(1, 1));
    FUZZ_CHECK(grid.GetRowCount() == rows);
    FUZZ_CHECK(grid.GetColCount() <= cols);
    // Only a cancel or a cell that refuses its text fails a paste; a text without a cell
    // stores nothing and still succeeds.
    FUZZ_CHECK(pasted);
    if (rows == 0)
        return 0;

    const std::vector<BYTE> first = CopyAll(grid);
    FUZZ_CHECK(grid.Undo());
    FUZZ_CHECK(grid.GetRowCount() == 0 && grid.GetColCount() == 0);
    // Only a text of the copy's own separator reads back cell for cell; a block of only empty
    // cells copies nothing.
    if ((options & 0x02) != 0 || first.empty())
        return 0;

    CFuzzGridWindow& again = CFuzzGridWindow::Get(1);
    Configure(again, options);
    FUZZ_CHECK(again.PasteTextRange(reinterpret_cast<const char*>(first.data()), first.size(),
                                    CGXRange(1, 1)));
    FUZZ_CHECK(CopyAll(again) == first);
    return 0;
}
