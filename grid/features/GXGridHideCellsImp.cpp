/*
 * Keeps which rows and columns are hidden as two bit arrays in the grid's parameter object, one
 * bit per index, and answers queries from them. Hiding runs through one routine for both axes: it
 * reads the old sizes and states, stores the new bits through the grid, has spans and sizes
 * updated, then records an undo command. Inserting, removing and moving rows or columns renumber
 * the bits, so that a hidden state follows its row or column.
 */
#include "grid/features/GXGridHideCellsImp.h"

#include "grid/engine/GXAbstractCommandFactory.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXProperties.h"
#include "platform/core/ByteArray.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Largest 32-bit index; Remap drops a bit whose new index would lie above it.
constexpr std::uint64_t kLastIndex = 0xFFFFFFFFu;

// Rebuilds the array from its set bits, each at the index the mapping gives (none: dropped).
// The array ends with the byte of the last set bit, so it never grows past what it holds.
template <class Mapping>
void Remap(CByteArray& bits, Mapping map)
{
    // The targets are collected before the array is touched, since a mapping may send a bit to an
    // index that has not been read yet.
    std::vector<std::uint64_t> set;
    // 64-bit arithmetic, so that adding a count to a high index gives a value above kLastIndex
    // instead of wrapping round to a low row.
    const std::uint64_t length = static_cast<std::uint64_t>(bits.GetSize()) * 8;
    for (std::uint64_t i = 0; i < length; ++i)
        if (bits.GetAt(static_cast<INT_PTR>(i / 8)) & (1u << (i % 8)))
            if (const std::optional<std::uint64_t> to = map(i); to && *to <= kLastIndex)
                set.push_back(*to);
    std::uint64_t end = 0;
    for (const std::uint64_t n : set)
        end = std::max(end, n / 8 + 1);
    // Emptied first because the bits are ORed in below: a byte left over from the old array would
    // keep its stale bits. With no set bit left, the array stays empty.
    bits.RemoveAll();
    if (end == 0)
        return;
    bits.SetSize(static_cast<INT_PTR>(end));
    for (const std::uint64_t n : set)
        bits.ElementAt(static_cast<INT_PTR>(n / 8)) |= static_cast<BYTE>(1u << (n % 8));
}

// Both accessors dereference the parameter object unchecked, so it must exist before they are
// called.
CByteArray& RowBits(CGXGridCore* pGrid) { return pGrid->GetParam()->m_abRowHidden; }
CByteArray& ColBits(CGXGridCore* pGrid) { return pGrid->GetParam()->m_abColHidden; }

} // namespace

namespace GXHiddenBits {

// Index 10 is bit 2 of byte 1. An index past the end of the array reads as not hidden, so the
// array need not cover the whole grid.
BOOL Test(const CByteArray& bits, ROWCOL n)
{
    const INT_PTR byte = static_cast<INT_PTR>(n / 8);
    return byte < bits.GetSize() && (bits.GetAt(byte) & (1u << (n % 8))) != 0;
}

void Set(CByteArray& bits, ROWCOL n, BOOL bSet)
{
    const INT_PTR byte = static_cast<INT_PTR>(n / 8);
    if (byte >= bits.GetSize()) {
        // Bits past the end read clear: clearing one there needs no room.
        if (!bSet)
            return;
        // Grows just far enough: setting index 20 in an empty array makes it 3 bytes long. The
        // code relies on the added bytes being zero.
        bits.SetSize(byte + 1);
    }
    const BYTE mask = static_cast<BYTE>(1u << (n % 8));
    if (bSet)
        bits.ElementAt(byte) |= mask;
    else
        bits.ElementAt(byte) &= static_cast<BYTE>(~mask);
}

// Drops the bits of nFrom to nTo, both included, and closes the gap: removing 3 to 4 drops those
// two bits and brings bit 7 down to 5. A reversed range changes nothing.
void Remove(CByteArray& bits, ROWCOL nFrom, ROWCOL nTo)
{
    if (nTo < nFrom)
        return;
    const std::uint64_t count = std::uint64_t{nTo} - nFrom + 1;
    Remap(bits, [&](std::uint64_t i) -> std::optional<std::uint64_t> {
        if (i < nFrom)
            return i;
        if (i <= nTo)
            return std::nullopt;
        return i - count;
    });
}

// Opens a gap of nCount clear bits at nAt: inserting 2 at 3 takes bit 3 to 5, and the new 3 and 4
// are not hidden.
void Insert(CByteArray& bits, ROWCOL nAt, ROWCOL nCount)
{
    if (nCount == 0)
        return;
    Remap(bits, [&](std::uint64_t i) -> std::optional<std::uint64_t> {
        return i < nAt ? i : i + nCount;
    });
}

// nDest is the index the block's first row has after the move, not a gap in the old numbering.
// Moving 2 to 3 with nDest 5 puts the block at 5 and 6, and the old 4, 5 and 6 become 2, 3 and 4.
void Move(CByteArray& bits, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest)
{
    if (nFrom == nDest || nTo < nFrom)
        return;
    const std::uint64_t count = std::uint64_t{nTo} - nFrom + 1;
    Remap(bits, [&](std::uint64_t i) -> std::optional<std::uint64_t> {
        if (i >= nFrom && i <= nTo)
            return i - nFrom + nDest;
        if (nDest > nFrom && i > nTo && i < nDest + count)
            return i - count;    // the rows the block passed on its way down
        if (nDest < nFrom && i >= nDest && i < nFrom)
            return i + count;    // the rows it passed on its way up
        return i;
    });
}

} // namespace GXHiddenBits

void CGXGridHideCellsImp::RemoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow)
{
    GXHiddenBits::Remove(RowBits(pGrid), nFromRow, nToRow);
}

void CGXGridHideCellsImp::RemoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol)
{
    GXHiddenBits::Remove(ColBits(pGrid), nFromCol, nToCol);
}

void CGXGridHideCellsImp::InsertRows(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCount)
{
    GXHiddenBits::Insert(RowBits(pGrid), nRow, nCount);
}

void CGXGridHideCellsImp::InsertCols(CGXGridCore* pGrid, ROWCOL nCol, ROWCOL nCount)
{
    GXHiddenBits::Insert(ColBits(pGrid), nCol, nCount);
}

void CGXGridHideCellsImp::MoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow,
                                   ROWCOL nDestRow)
{
    GXHiddenBits::Move(RowBits(pGrid), nFromRow, nToRow, nDestRow);
}

void CGXGridHideCellsImp::MoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol,
                                   ROWCOL nDestCol)
{
    GXHiddenBits::Move(ColBits(pGrid), nFromCol, nToCol, nDestCol);
}

namespace {

// HideRows and HideCols: the same steps along either axis.
BOOL HideRowsOrCols(CGXGridCore* pGrid, BOOL bRows, ROWCOL nFrom, ROWCOL nTo, BOOL bHide,
                    const BOOL* abHideArray, UINT flags, int ctCmd)
{
    // Zero as the end stands for a single row or column, the one at nFrom.
    if (nTo == 0)
        nTo = nFrom;
    if (nTo < nFrom || pGrid->GetParam() == nullptr)
        return FALSE;
    const size_t count = static_cast<size_t>(nTo - nFrom) + 1;
    std::unique_ptr<int[]> oldSizes(new int[count]);
    std::unique_ptr<BOOL[]> oldHidden(new BOOL[count]);
    BOOL stored = FALSE;
    {
        // Lives only as long as the loop, so it is gone before the sizes are updated.
        CGXLongOperation theOp;
        if (bRows)
            pGrid->GetRowHeights(nFrom, nTo, oldSizes.get());
        else
            pGrid->GetColWidths(nFrom, nTo, oldSizes.get());
        // Within each pass the old state is read before the new one is stored, as undo needs the
        // former. When abHideArray is given, its entry i belongs to nFrom + i and bHide is
        // ignored; it must hold an entry for the whole range.
        for (size_t i = 0; i < count; ++i) {
            const ROWCOL n = nFrom + static_cast<ROWCOL>(i);
            const BOOL hide = abHideArray != nullptr ? abHideArray[i] : bHide;
            oldHidden[i] = bRows ? pGrid->IsRowHidden(n) : pGrid->IsColHidden(n);
            stored |= bRows ? pGrid->StoreHideRow(n, hide) : pGrid->StoreHideCol(n, hide);
            // Deliberate: a cancel does not stop the loop; a half-hidden block would leave
            // the undo record and the bits disagreeing.
            BOOL canceled = FALSE;
            static_cast<void>(theOp.DoMessages(canceled));
        }
    }
    if (!stored)
        return FALSE;
    const CGXRange range =
        bRows ? CGXRange().SetWholeRows(nFrom, nTo) : CGXRange().SetWholeCols(nFrom, nTo);
    // Noted before the size update, because float spans are worked out as rows are drawn and would
    // otherwise be drawn from outdated ones.
    pGrid->DeferMergeCellsUpdate(range, kGXNoLimit, kGXNoLimit);
    pGrid->DeferFloatCellsUpdate(range, kGXNoLimit);
    // The heights or widths passed here were read before the bits changed; afterwards they could
    // no longer be asked for.
    if (bRows)
        pGrid->UpdateRowHeights(nFrom, nTo, oldSizes.get(), flags, TRUE);
    else
        pGrid->UpdateColWidths(nFrom, nTo, oldSizes.get(), flags, TRUE);
    CGXAbstractCommandFactory* undo = pGrid->m_pUndoImp;
    // A rollback records nothing, while undo and redo do, each with the states it has just
    // replaced. Without a command, the unique_ptr frees those states.
    if (undo != nullptr && ctCmd != kGXCmdRollback && pGrid->GetParam()->IsUndoEnabled()) {
        // The command owns the previous states from here on.
        pGrid->AddCommand(bRows ? undo->CreateHideRowsCmd(nFrom, nTo, oldHidden.release())
                                : undo->CreateHideColsCmd(nFrom, nTo, oldHidden.release()),
                          ctCmd);
        // Only the changed axis goes to nFrom; the other takes the top row or left column
        // currently in view.
        if (ctCmd == kGXCmdUndo || ctCmd == kGXCmdRedo)
            pGrid->SetCurrentCellAfterUndo(bRows ? nFrom : pGrid->GetTopRow(),
                                           bRows ? pGrid->GetLeftCol() : nFrom, TRUE);
    }
    return TRUE;
}

} // namespace

BOOL CGXGridHideCellsImp::HideRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow,
                                   BOOL bHide, BOOL* abHideArray, UINT flags, int ctCmd)
{
    return HideRowsOrCols(pGrid, TRUE, nFromRow, nToRow, bHide, abHideArray, flags, ctCmd);
}

BOOL CGXGridHideCellsImp::HideCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol,
                                   BOOL bHide, BOOL* abHideArray, UINT flags, int ctCmd)
{
    return HideRowsOrCols(pGrid, FALSE, nFromCol, nToCol, bHide, abHideArray, flags, ctCmd);
}

// The answer depends on the pane and on printing, not just on the stored bit, so a header row can
// be reported hidden while its bit is clear.
BOOL CGXGridHideCellsImp::IsRowHidden(CGXGridCore* pGrid, ROWCOL nRow)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return FALSE;
    // A splitter pane below the first shows no column headers: the first pane does.
    if (pGrid->m_pSplitterWnd != nullptr && !pGrid->IsPrinting() && !pGrid->m_bFirstRowPane &&
        nRow <= pGrid->GetHeaderRows())
        return TRUE;
    // Row 0 carries the column headers, which is why a row query looks at the column header
    // setting.
    const CGXProperties* properties = param->GetProperties();
    if (nRow == 0 && pGrid->IsPrinting() && properties != nullptr &&
        properties->GetPrinting() && !properties->GetPrintColHeaders())
        return TRUE;
    return GXHiddenBits::Test(param->m_abRowHidden, nRow);
}

BOOL CGXGridHideCellsImp::IsColHidden(CGXGridCore* pGrid, ROWCOL nCol)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return FALSE;
    // The same rule along the other axis: row headers, column 0 included, show only in the first
    // column pane, except when printing.
    if (pGrid->m_pSplitterWnd != nullptr && !pGrid->IsPrinting() && !pGrid->m_bFirstColPane &&
        nCol <= pGrid->GetHeaderCols())
        return TRUE;
    const CGXProperties* properties = param->GetProperties();
    if (nCol == 0 && pGrid->IsPrinting() && properties != nullptr &&
        properties->GetPrinting() && !properties->GetPrintRowHeaders())
        return TRUE;
    return GXHiddenBits::Test(param->m_abColHidden, nCol);
}

// Changes the bit only, with no redraw or undo record; HideRows adds those. TRUE means the bit was
// stored, even if it already had that value.
BOOL CGXGridHideCellsImp::StoreHideRow(CGXGridCore* pGrid, ROWCOL nRow, BOOL bHide)
{
    if (pGrid->GetParam() == nullptr)
        return FALSE;
    GXHiddenBits::Set(RowBits(pGrid), nRow, bHide);
    return TRUE;
}

BOOL CGXGridHideCellsImp::StoreHideCol(CGXGridCore* pGrid, ROWCOL nCol, BOOL bHide)
{
    if (pGrid->GetParam() == nullptr)
        return FALSE;
    GXHiddenBits::Set(ColBits(pGrid), nCol, bHide);
    return TRUE;
}

// Fills the slot only when it is empty, so a second call keeps the installed object. The delete
// list owns it.
void GXInstallHideCellsImp(CGXGridCore* pGrid)
{
    if (pGrid->m_pHideCellsImp == nullptr) {
        auto* imp = new CGXGridHideCellsImp;
        pGrid->m_pHideCellsImp = imp;
        pGrid->AddToDeleteList(imp);
    }
}
