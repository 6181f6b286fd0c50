// The record-browsing grid's versions of the engine operations that change rows, columns and
// cells other than by typing: the row and column maps and the field buffer stay in step with
// what the engine does, and the edited record is written where it must be.

#include "grid/features/GXBrowserGrid.h"

#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXBrowseParam.h"
#include "grid/features/GXParamUpdateLock.h"
#include "grid/features/GXPooledStyle.h"
#include "platform/core/Exception.h"
#include "platform/core/GlobalMemory.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <cstring>

namespace {

// Passed to ProbeGridDimension by the two sort methods, in place of a row or column number, to
// reach the whole dimension.
constexpr ROWCOL kAll = static_cast<ROWCOL>(-2);
// This and the next two are indexes into m_pAppData->m_strings, so they must follow the order of
// that table.
constexpr int kDeleteRecordsText = 6;
constexpr int kReplaceAllText = 19;
constexpr int kReplaceAllTransaction = 20;
// The same bit is tested in two flag words: Paste clears it in m_nClipboardFlags, and DropData
// looks for it in m_dwDndDropTargetFlags.
constexpr DWORD kStylesFormat = 0x0010;
// Set in m_nClipboardFlags only for the length of one PasteTextRange call, when the source cannot
// append.
constexpr DWORD kNoAddedRows = 0x0200;
constexpr DWORD kDropEffectCopy = 1;

// Counts the SetStyleRange calls in progress.
class CDepth
{
public:
    explicit CDepth(int& depth) : m_depth(depth) { ++m_depth; }
    ~CDepth() { --m_depth; }
    // A default copy would not count up but would still count down in its destructor, leaving the
    // depth one too low.
    CDepth(const CDepth&) = delete;
    CDepth& operator=(const CDepth&) = delete;

private:
    int& m_depth;
};

} // namespace

// --- the three rules

BOOL CGXBrowserGrid::WritePendingRecord()
{
    // TRUE also means that there was nothing to write: no parameter object, no edit in progress,
    // or an edit without a modified field. Callers change the row or column map only after a TRUE,
    // because the buffered fields belong to the record as the maps stand now.
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr || param->m_nEditMode == CGXBrowseParam::noMode ||
        !param->IsAnyFieldModified())
        return TRUE;
    // The text only takes the reason for a failure out of Update; this method does not show it,
    // and callers just see FALSE.
    CString error;
    return Update(&error);
}

BOOL CGXBrowserGrid::SingleCellClipboard()
{
    // Having no selection passes because the clipboard methods then work on the current cell. A
    // selection passes only as one range of the cells kind with equal top and bottom and equal
    // left and right, so a whole row or column fails even in a grid with one column.
    CGXGridParam* param = GetParam();
    if (param == nullptr || param->m_SelRects.IsEmpty())
        return TRUE;
    if (!param->m_bSpreadsheetLikeFrame || param->m_SelRects.GetCount() != 1)
        return FALSE;
    const CGXRange* range = param->m_SelRects.GetHead();
    return range->IsCells() && range->top == range->bottom && range->left == range->right;
}

// In both maps an entry of 0 stands for its own position. Such an entry would change its meaning
// when it is shifted, so every method that shifts entries first writes the positions out here.
// With nFirst 3, nLast 5 and a map of five entries whose entry 4 is 7, the map grows to six,
// entries 3 and 5 become 3 and 5, and entry 4 stays 7.
void CGXBrowserGrid::MakeExplicit(CDWordArray& map, ROWCOL nFirst, ROWCOL nLast)
{
    if (nFirst > nLast)
        return;
    // SetSize fills new elements with 0, so the loop below treats them like any entry that was
    // never mapped. The map only grows here; a longer one is left at its size.
    if (map.GetSize() < static_cast<INT_PTR>(nLast) + 1)
        map.SetSize(static_cast<INT_PTR>(nLast) + 1);
    for (ROWCOL i = nFirst; i <= nLast; ++i)
        if (map[static_cast<INT_PTR>(i)] == 0)
            map[static_cast<INT_PTR>(i)] = i;
}

// nDest is the index the first moved entry has after the move, not the entry it is put in front
// of. Moving entries 2 to 3 to 5 rotates the range 2 to 6: the old entries 4, 5, 6 go to 2, 3, 4
// and the block lands on 5 and 6. The map must already reach nDest + count - 1 and nLast, as the
// rotation works on the raw data and checks no bounds.
void CGXBrowserGrid::MoveMapBlock(CDWordArray& map, ROWCOL nFirst, ROWCOL nLast, ROWCOL nDest)
{
    DWORD* data = map.GetData();
    const ROWCOL count = nLast - nFirst + 1;
    if (nDest < nFirst)
        std::rotate(data + nDest, data + nFirst, data + nLast + 1);
    else
        std::rotate(data + nFirst, data + nLast + 1, data + nDest + count);
}

// --- rows and columns

BOOL CGXBrowserGrid::StoreInsertRows(ROWCOL nRow, ROWCOL nCount, BOOL)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr)
        return CGXGridCore::StoreInsertRows(nRow, nCount, TRUE);
    if (!WritePendingRecord())
        return FALSE;
    // New rows get record numbers after the last row, while the rows below keep their records.
    // With 5 rows and 2 inserted at row 3, entries 3 to 5 are made explicit, then 6 and 7 are put
    // in at 3 and 4, and the old 3, 4, 5 move on to rows 5, 6, 7.
    const ROWCOL end = GetRowCount();
    MakeExplicit(param->m_awRowIndex, nRow, std::max(nRow, end));
    for (ROWCOL i = 0; i < nCount; ++i)
        param->m_awRowIndex.InsertAt(static_cast<INT_PTR>(nRow + i), end + 1 + i);
    return CGXGridCore::StoreInsertRows(nRow, nCount, TRUE);
}

BOOL CGXBrowserGrid::StoreInsertCols(ROWCOL nCol, ROWCOL nCount, BOOL)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr)
        return CGXGridCore::StoreInsertCols(nCol, nCount, TRUE);
    if (!WritePendingRecord())
        return FALSE;
    // A source can have more fields than the grid has columns, so the new numbers start after the
    // larger of the two. With 4 columns and 6 fields an inserted column gets 7; 5 would have tied
    // it to an existing field.
    const ROWCOL end = std::max(GetColCount(), param->m_nFieldCount);
    MakeExplicit(param->m_awColIndex, nCol, std::max(nCol, end));
    for (ROWCOL i = 0; i < nCount; ++i)
        param->m_awColIndex.InsertAt(static_cast<INT_PTR>(nCol + i), end + 1 + i);
    const BOOL result = CGXGridCore::StoreInsertCols(nCol, nCount, TRUE);
    // Runs after the base has inserted the columns. Modified fields were already written by
    // WritePendingRecord, so no pending input is dropped with the old buffer.
    ResetFieldBuffer();
    return result;
}

BOOL CGXBrowserGrid::StoreRemoveRows(ROWCOL nFromRow, ROWCOL nToRow, BOOL)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr)
        return CGXGridCore::StoreRemoveRows(nFromRow, nToRow, TRUE);
    // A range that starts past the last row or is reversed is refused before anything is written;
    // one that only ends past it is cut back, so 8 to 20 in a grid of 10 rows removes 8 to 10.
    const ROWCOL count = GetRowCount();
    if (count < nFromRow || nToRow < nFromRow)
        return FALSE;
    nToRow = std::min(nToRow, count);
    if (!WritePendingRecord())
        return FALSE;
    // Every row from the first removed one to the end is made explicit, because all that remain
    // move up. Removing rows 4 to 5 brings entry 6 to position 4, where it must still say 6; a 0
    // there would read as 4.
    MakeExplicit(param->m_awRowIndex, nFromRow, count);
    const INT_PTR available = param->m_awRowIndex.GetSize() - static_cast<INT_PTR>(nFromRow);
    param->m_awRowIndex.RemoveAt(static_cast<INT_PTR>(nFromRow),
                                 std::min<INT_PTR>(nToRow - nFromRow + 1, available));
    return CGXGridCore::StoreRemoveRows(nFromRow, nToRow, TRUE);
}

BOOL CGXBrowserGrid::StoreRemoveCols(ROWCOL nFromCol, ROWCOL nToCol, BOOL)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr)
        return CGXGridCore::StoreRemoveCols(nFromCol, nToCol, TRUE);
    const ROWCOL count = GetColCount();
    if (count < nFromCol || nToCol < nFromCol)
        return FALSE;
    nToCol = std::min(nToCol, count);
    if (!WritePendingRecord())
        return FALSE;
    // The same steps as for rows: explicit entries up to the last column, then the cut, so the
    // columns that move left keep their fields.
    MakeExplicit(param->m_awColIndex, nFromCol, count);
    const INT_PTR available = param->m_awColIndex.GetSize() - static_cast<INT_PTR>(nFromCol);
    param->m_awColIndex.RemoveAt(static_cast<INT_PTR>(nFromCol),
                                 std::min<INT_PTR>(nToCol - nFromCol + 1, available));
    const BOOL result = CGXGridCore::StoreRemoveCols(nFromCol, nToCol, TRUE);
    ResetFieldBuffer();
    return result;
}

BOOL CGXBrowserGrid::StoreMoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow, BOOL)
{
    // An empty or unmoved range leaves the map alone, and the base is told that the data has not
    // been moved yet. In the other case the data object is moved here and the base gets TRUE, so
    // that the cells are not moved a second time.
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr || nToRow < nFromRow || nDestRow == nFromRow)
        return CGXGridCore::StoreMoveRows(nFromRow, nToRow, nDestRow, FALSE);
    const ROWCOL count = nToRow - nFromRow + 1;
    // One past the last entry the rotation touches in either direction. Moving 2 to 3 to 5 gives
    // max(7, 4) = 7, and moving 5 to 6 to 2 gives max(4, 7) = 7; the rotation covers 2 to 6 in
    // both cases.
    const ROWCOL end = std::max(nDestRow + count, nToRow + 1);
    MakeExplicit(param->m_awRowIndex, std::min(nFromRow, nDestRow), end);
    MoveMapBlock(param->m_awRowIndex, nFromRow, nToRow, nDestRow);
    // The cells kept in the data object move with their records; the engine goes on even when
    // the data object had nothing to move.
    if (CGXData* data = GetParamData())
        data->MoveRows(nFromRow, nToRow, nDestRow);
    return CGXGridCore::StoreMoveRows(nFromRow, nToRow, nDestRow, TRUE);
}

BOOL CGXBrowserGrid::StoreMoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol, BOOL)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr || nToCol < nFromCol || nDestCol == nFromCol)
        return CGXGridCore::StoreMoveCols(nFromCol, nToCol, nDestCol, FALSE);
    const ROWCOL count = nToCol - nFromCol + 1;
    const ROWCOL end = std::max(nDestCol + count, nToCol + 1);
    MakeExplicit(param->m_awColIndex, std::min(nFromCol, nDestCol), end);
    // Only the column map is turned. The field buffer is indexed by field and reached through
    // GetFieldIndex, so it is not reset as it is after an insert or a removal.
    MoveMapBlock(param->m_awColIndex, nFromCol, nToCol, nDestCol);
    if (CGXData* data = GetParamData())
        data->MoveCols(nFromCol, nToCol, nDestCol);
    return CGXGridCore::StoreMoveCols(nFromCol, nToCol, nDestCol, TRUE);
}

BOOL CGXBrowserGrid::RemoveRows(ROWCOL nFromRow, ROWCOL nToRow, UINT flags, int ctCmd)
{
    CGXGridParam* param = GetParam();
    if (param == nullptr)
        return CGXGridCore::RemoveRows(nFromRow, nToRow, flags, ctCmd);
    // Removed records are gone from the source: nothing of them can come back.
    const BOOL undo = param->IsUndoEnabled();
    // Undo is off while the base works, so the removal itself is not recorded. The lists are
    // emptied only after a success, and the caller's undo setting comes back either way.
    param->EnableUndo(FALSE);
    const BOOL result = CGXGridCore::RemoveRows(nFromRow, nToRow, flags, ctCmd);
    if (result) {
        param->EmptyUndoList();
        param->EmptyRedoList();
    }
    param->EnableUndo(undo);
    return result;
}

BOOL CGXBrowserGrid::RemoveCols(ROWCOL nFromCol, ROWCOL nToCol, UINT flags, int ctCmd)
{
    CGXGridParam* param = GetParam();
    if (param == nullptr)
        return CGXGridCore::RemoveCols(nFromCol, nToCol, flags, ctCmd);
    // Same handling as in RemoveRows: the removal is not recorded, and a successful one also drops
    // the commands recorded before it.
    const BOOL undo = param->IsUndoEnabled();
    param->EnableUndo(FALSE);
    const BOOL result = CGXGridCore::RemoveCols(nFromCol, nToCol, flags, ctCmd);
    if (result) {
        param->EmptyUndoList();
        param->EmptyRedoList();
    }
    param->EnableUndo(undo);
    return result;
}

// Acts only on a selection that touches column 0, the row header, so a block of plain cells never
// deletes records. If the append row is part of the selection, nothing is deleted at all, not even
// the real records selected with it.
void CGXBrowserGrid::DeleteSelectedRecords()
{
    CGXGridParam* param = GetParam();
    if (param == nullptr || !CanUpdate() || IsReadOnly() || !param->m_SelRects.IsAnyCellInCol(0))
        return;
    const ROWCOL appendRow = GetAppendRow();
    if (appendRow != kNoRow && param->m_SelRects.IsAnyCellInRow(appendRow))
        return;
    CDWordArray first;
    CDWordArray last;
    if (!GetSelectedRows(first, last, TRUE, FALSE) || first.GetSize() == 0)
        return;
    DeleteRows(first, last, nullptr);
}

// The two arrays are parallel: entry i of each gives the first and last row of one block. Blocks
// must be in ascending order and must not overlap, since the loop relies on that.
void CGXBrowserGrid::DeleteRows(const CDWordArray& awFirst, const CDWordArray& awLast,
                                BOOL* pbDone)
{
    CGXGridParam* param = GetParam();
    if (param == nullptr)
        return;
    // The current cell is saved before rows disappear, while its row number still names the record
    // being edited.
    SaveCurrentCell(TRUE, kGXUpdateNow, TRUE);
    if (param->IsUndoEnabled()) {
        param->EmptyUndoList();
        param->EmptyRedoList();
    }
    BeginTrans(m_pAppData->m_strings[kDeleteRecordsText]);
    {
        CGXParamUpdateLock lock(param);
        // An entry without a partner in the other array is ignored.
        const INT_PTR count = std::min(awFirst.GetSize(), awLast.GetSize());
        // Going from the last block to the first keeps the numbers of the blocks still to come
        // valid. With blocks 2 to 3 and 7 to 8, removing 2 to 3 first would turn the old rows 9
        // and 10 into 7 and 8, and the wrong records would go.
        for (INT_PTR i = count - 1; i >= 0; --i)
            RemoveRows(awFirst[i], awLast[i], kGXUpdateNow, kGXCmdDo);
    }
    CommitTrans();
    // The inner block has ended by now, so the update lock is released before the whole grid is
    // redrawn.
    Redraw(kGXUpdateNow, TRUE);
    if (pbDone != nullptr)
        *pbDone = TRUE;
}

void CGXBrowserGrid::DeleteRows(ROWCOL nFirst, ROWCOL nLast)
{
    CDWordArray first;
    CDWordArray last;
    first.Add(nFirst);
    last.Add(nLast);
    DeleteRows(first, last, nullptr);
}

void CGXBrowserGrid::DeleteRows(const CGXRange& range)
{
    // Only the rows of the range count; its columns are ignored, because a record is deleted as a
    // whole.
    DeleteRows(range.top, range.bottom);
}

// --- sorting

void CGXBrowserGrid::SortRows(CGXRange sortRange, CGXSortInfoArray& sortInfo, UINT flags)
{
    // The probe comes first because the record count read below may still be unknown. If it stays
    // unknown it is taken as 0 rather than as 0x7FFFFFFF rows.
    ProbeGridDimension(kAll, 0);
    if (sortRange.IsTable()) {
        const LONG count = GetRecordCount();
        const ROWCOL records = count == kUnknownCount ? 0 : static_cast<ROWCOL>(count);
        // The range ends at the last record, which keeps the append row out of the sort: with 100
        // records and GetHeaderRows() at 0 it ends at row 100.
        sortRange.SetWholeRows(GetFirstRecordRow(), records + GetHeaderRows());
    }
    CGXGridCore::SortRows(sortRange, sortInfo, flags);
}

void CGXBrowserGrid::SortCols(CGXRange sortRange, CGXSortInfoArray& sortInfo, UINT flags)
{
    ProbeGridDimension(0, kAll);
    // Sorting the whole table leaves the header columns in place and starts with the first column
    // after them.
    if (sortRange.IsTable())
        sortRange.SetWholeCols(GetHeaderCols() + 1, GetColCount());
    CGXGridCore::SortCols(sortRange, sortInfo, flags);
}

BOOL CGXBrowserGrid::StoreMoveDataRows(const CGXRange& sortRange, const CDWordArray& awRowIndex)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr)
        return CGXGridCore::StoreMoveDataRows(sortRange, awRowIndex);
    // awRowIndex holds offsets from the top of the range: entry i names the row whose record comes
    // to row top + i. With top 1, no mapping yet and offsets 2, 0, 1, rows 1 to 3 get records 3,
    // 1, 2.
    const ROWCOL top = sortRange.top;
    const INT_PTR n = awRowIndex.GetSize();
    CDWordArray records;
    records.SetSize(n);
    // All records are looked up before the map is written, since the lookup depends on that map.
    // In the example, storing 3 for row 1 first would make row 2 read 3 instead of 1.
    for (INT_PTR i = 0; i < n; ++i)
        records[i] = GetRecordFromRow(awRowIndex[i] + top);
    // Entries added here are 0, which keeps them standing for their own position until the loop
    // below sets them.
    if (param->m_awRowIndex.GetSize() <= static_cast<INT_PTR>(sortRange.bottom))
        param->m_awRowIndex.SetSize(static_cast<INT_PTR>(sortRange.bottom) + 1);
    for (INT_PTR i = 0; i < n; ++i)
        param->m_awRowIndex.SetAtGrow(static_cast<INT_PTR>(top) + i, records[i]);
    // The cells kept in the data object take the same order as the map, so that they stay with
    // their records. The base version is not called once there is a parameter object.
    if (CGXData* data = GetParamData())
        data->ApplyRowOrder(sortRange, awRowIndex);
    return TRUE;
}

BOOL CGXBrowserGrid::StoreMoveDataCols(const CGXRange& sortRange, const CDWordArray& awColIndex)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr)
        return CGXGridCore::StoreMoveDataCols(sortRange, awColIndex);
    const ROWCOL left = sortRange.left;
    const INT_PTR n = awColIndex.GetSize();
    CDWordArray fields;
    fields.SetSize(n);
    // As for rows, the fields are collected through the old map before any entry of it is
    // overwritten.
    for (INT_PTR i = 0; i < n; ++i)
        fields[i] = GetFieldFromCol(awColIndex[i] + left);
    if (param->m_awColIndex.GetSize() <= static_cast<INT_PTR>(sortRange.right))
        param->m_awColIndex.SetSize(static_cast<INT_PTR>(sortRange.right) + 1);
    for (INT_PTR i = 0; i < n; ++i)
        param->m_awColIndex.SetAtGrow(static_cast<INT_PTR>(left) + i, fields[i]);
    if (CGXData* data = GetParamData())
        data->ApplyColOrder(sortRange, awColIndex);
    return TRUE;
}

// --- clipboard

BOOL CGXBrowserGrid::CanCut()
{
    if (!CanUpdate() || !SingleCellClipboard())
        return FALSE;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetCurrentCell(row, col))
        return FALSE;
    // Where the cell has a control, the control decides, as it knows whether it has something to
    // cut.
    if (CGXControl* control = GetCellControl(row, col))
        return control->CanCut();
    return IsCurrentCell(static_cast<ROWCOL>(-1), static_cast<ROWCOL>(-1));
}

BOOL CGXBrowserGrid::Cut()
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!CanCut() || !GetCurrentCell(row, col))
        return FALSE;
    if (CGXControl* control = GetCellControl(row, col))
        return control->Cut();
    return TRUE;
}

BOOL CGXBrowserGrid::CanPaste()
{
    if (!CanUpdate() || IsReadOnly())
        return FALSE;
    const CGXBrowseParam* param = GetBrowseParam();
    // With range clipboard allowed, the base decides. Otherwise one cell is the target, and it is
    // enough that its control accepts the clipboard or that there is plain text, the two ways
    // Paste tries in the same order.
    if (param != nullptr && param->m_bAllowRangeClipboard)
        return CGXGridCore::CanPaste();
    if (!SingleCellClipboard())
        return FALSE;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col))
        if (CGXControl* control = GetCellControl(row, col); control != nullptr &&
                                                             control->CanPaste())
            return TRUE;
    return IsClipboardFormatAvailable(CF_TEXT);
}

BOOL CGXBrowserGrid::Paste()
{
    if (!CanUpdate() || IsReadOnly())
        return FALSE;
    CGXBrowseParam* param = GetBrowseParam();
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (param != nullptr && param->m_bAllowRangeClipboard) {
        // Here the paste starts at the current cell, so any selection makes it fail. The position
        // is kept because the base may move the current cell, and it is set again afterwards.
        if (!param->m_SelRects.IsEmpty() || !GetCurrentCell(row, col))
            return FALSE;
        // From now on only text is pasted: styles would bring whole cells past the buffer.
        m_nClipboardFlags &= ~kStylesFormat;
        const BOOL result = CGXGridCore::Paste();
        SetCurrentCell(row, col, kGXCCDefault);
        return result;
    }
    if (!SingleCellClipboard() || !GetCurrentCell(row, col))
        return FALSE;
    // The cell's own read-only attribute is checked in addition to the grid's, before the control
    // can change anything.
    const CGXStyle& style = GetComposedStyle(row, col);
    if (style.GetIncludeReadOnly() && style.GetReadOnly())
        return FALSE;
    CGXControl* control = GetRegisteredControl(style.GetControl());
    if (control == nullptr)
        return FALSE;
    // The control gets the first try with its own format; plain text is fetched from the clipboard
    // only when it declines.
    if (control->Paste())
        return TRUE;
    CWnd* gridWnd = GridWnd();
    if (!OpenClipboard(gridWnd != nullptr ? gridWnd->GetSafeHwnd() : nullptr))
        return FALSE;
    // The clipboard owns this block, so it is locked and unlocked but never freed, and its text is
    // copied into a CString before the unlock.
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const auto* text = static_cast<const char*>(GlobalLock(block))) {
            const size_t size = GlobalSize(block);
            // The block can be larger than its text or lack a terminating zero, so the length is
            // bounded by the block size: "ab" in a block of 16 bytes gives 2 characters.
            control->ReplaceSel(CString(text, static_cast<int>(strnlen(text, size))));
            GlobalUnlock(block);
            if (!control->IsActive())
                control->SetActive(TRUE);
            control->Refresh();
        }
    }
    CloseClipboard();
    return TRUE;
}

BOOL CGXBrowserGrid::ClearRange(const CGXRangeList& selList, BOOL bStyleOrValue)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr)
        return CGXGridCore::ClearRange(selList, bStyleOrValue);
    // Clearing styles as well is refused unless direct changes are allowed. Even then the base
    // below is called with FALSE, so only values are cleared.
    if (!param->m_bAllowDirectChanges && bStyleOrValue)
        return FALSE;
    ROWCOL first = 0;
    ROWCOL last = 0;
    const BOOL single = selList.GetCount() == 1;
    if (single) {
        ROWCOL row = 0;
        ROWCOL col = 0;
        const CGXRange* range = selList.GetHead();
        first = range->top;
        last = range->bottom;
        // The rows to redraw are fixed before the clearing and stretched to the current row: a
        // range over rows 4 to 6 with the current cell in row 9 redraws 4 to 9. Several ranges
        // redraw the whole grid instead.
        if (GetCurrentCell(row, col)) {
            first = std::min(first, row);
            last = std::max(last, row);
        }
    }
    BOOL result = FALSE;
    {
        CGXParamUpdateLock lock(param);
        result = CGXGridCore::ClearRange(selList, FALSE);
    }
    if (single) {
        RedrawRange(CGXRange().SetWholeRows(first, last), kGXInvalidate, TRUE);
        RefreshUpdatedCells(TRUE, nullptr, TRUE);
    } else {
        Redraw(kGXInvalidate, TRUE);
    }
    return result;
}

BOOL CGXBrowserGrid::PasteTextRange(LPCTSTR pszText, size_t size, const CGXRange& range)
{
    CGXGridParam* param = GetParam();
    if (param == nullptr)
        return CGXGridCore::PasteTextRange(pszText, size, range);
    ROWCOL first = 0;
    ROWCOL col = 0;
    // When there is no current cell, first stays 0. Read again after the paste, the position gives
    // the other end of the redraw: a current cell that went from row 4 to row 7 redraws rows 4 to
    // 7.
    GetCurrentCell(first, col);
    const DWORD flags = m_nClipboardFlags;
    if (!CanAppend())
        m_nClipboardFlags |= kNoAddedRows;
    BOOL result = FALSE;
    {
        CGXParamUpdateLock lock(param);
        result = CGXGridCore::PasteTextRange(pszText, size, range);
    }
    // The whole flag word goes back to what it was, so the ban on added rows does not outlast this
    // paste.
    m_nClipboardFlags = flags;
    ROWCOL last = first;
    GetCurrentCell(last, col);
    RedrawRange(CGXRange().SetWholeRows(std::min(first, last), std::max(first, last)),
                kGXInvalidate, TRUE);
    RefreshUpdatedCells(TRUE, nullptr, TRUE);
    return result;
}

BOOL CGXBrowserGrid::DropData(COleDataObject* pDataObject, ROWCOL nRow, ROWCOL nCol)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr)
        return CGXGridCore::DropData(pDataObject, nRow, nCol);
    // Dropped styles are refused unless direct changes are allowed, the same rule as in
    // ClearRange.
    if (!param->m_bAllowDirectChanges && (m_dwDndDropTargetFlags & kStylesFormat) != 0)
        return FALSE;
    // A plain copy goes straight to the base; any other effect runs under the update lock and is
    // followed by a redraw of the whole grid.
    if (m_dwDndPresetEffect == kDropEffectCopy)
        return CGXGridCore::DropData(pDataObject, nRow, nCol);
    BOOL result = FALSE;
    {
        CGXParamUpdateLock lock(param);
        result = CGXGridCore::DropData(pDataObject, nRow, nCol);
    }
    Redraw(kGXInvalidate, TRUE);
    return result;
}

// --- find and replace

void CGXBrowserGrid::ReplaceText(LPCTSTR pszFind, BOOL bNext, BOOL bCase, LPCTSTR pszReplace)
{
    if (!CanUpdate())
        return;
    // The request makes SetStyleRange finish in WriteAtOnce, so the replaced text reaches the
    // record at once instead of waiting until the row is left.
    if (CGXBrowseParam* param = GetBrowseParam())
        param->m_bUpdateRequested = TRUE;
    CGXGridCore::ReplaceText(pszFind, bNext, bCase, pszReplace);
}

// Works down the current column only, from the current row to the last record. Each replacement
// goes out as a record of its own, because SetStyleRange calls Update after every store while
// m_bReplaceAllRunning is set. The transaction around the sweep allows a cancelled run to be
// rolled back.
void CGXBrowserGrid::ReplaceAll(LPCTSTR pszFind, LPCTSTR pszReplace, BOOL bCase)
{
    CGXBrowseParam* param = GetBrowseParam();
    ROWCOL currentRow = 0;
    ROWCOL currentCol = 0;
    if (param == nullptr || !CanUpdate() || GetRowCount() == 0 || GetColCount() == 0 ||
        !GetCurrentCell(currentRow, currentCol))
        return;
    const BOOL undo = param->IsUndoEnabled();
    const BOOL lockUpdate = param->m_bLockUpdate;
    GX_FR_STATE& find = GXGetFindReplaceState();

    param->m_bReplaceAllRunning = TRUE;
    SaveCurrentCell(TRUE, kGXUpdateNow, TRUE);
    BeginTrans(m_pAppData->m_strings[kReplaceAllTransaction]);
    param->m_bLockUpdate = TRUE;
    try {
        // Cleared before the sweep and read after a cancel: if it is still FALSE then, the user
        // exception leads to the roll-back in the handler.
        find.bTransaction = FALSE;
        find.SetReplaceSearch(pszFind, pszReplace, bCase, TRUE);

        CGXLongOperation op;
        op.SetStatusText(m_pAppData->m_strings[kReplaceAllText], FALSE);
        CGXLongOperation::SetLockedState(TRUE);
        CGXLongOperation::SetRollbackAllowed(TRUE);
        const ROWCOL startRow = currentRow;
        m_nLastSearchRow = startRow;
        m_bFindCanceled = FALSE;
        unsigned long long counter = 0;
        BOOL changed = FALSE;
        // An unknown count is taken as 0 records, so the sweep ends instead of running towards
        // 0x7FFFFFFF.
        const auto lastRow = [this] {
            const LONG count = GetRecordCount();
            return (count == kUnknownCount ? 0 : static_cast<ROWCOL>(count)) + GetHeaderRows();
        };
        ROWCOL row = startRow;
        ROWCOL last = lastRow();
        // The test for 0 stops a sweep that starts in the header row, and also one whose row
        // number has wrapped around.
        while (row != 0 && row <= last) {
            ++counter;
            if (CGXLongOperation::IsWaitTimeOver(&op)) {
                // A sweep that starts on the last row still shows a sound percentage.
                const ROWCOL rows = GetRowCount();
                // Starting on row 90 of 100 gives a span of 10, so the fifth row shows 50 percent.
                // Starting on row 100 gives 1 instead of a division by zero, and the result is
                // capped at 100.
                const unsigned long long span =
                    std::max<unsigned long long>(1, rows > startRow ? rows - startRow : 0);
                CGXLongOperation::SetPercentDone(
                    static_cast<int>(std::min<unsigned long long>(counter * 100 / span, 100)));
                BOOL canceled = FALSE;
                op.DoMessages(canceled);
                if (canceled) {
                    m_bFindCanceled = TRUE;
                    break;
                }
            }
            {
                CGXPooledStyle style(this);
                ComposeCellStyle(row, currentCol, *style, TRUE);
                if (CGXControl* control = GetRegisteredControl((*style).GetControl())) {
                    find.pStyle = style.get();
                    if (control->ReplaceText(find, row, currentCol))
                        changed = TRUE;
                    // The search state outlives this block but the pooled style does not, so the
                    // pointer is cleared before the style goes back.
                    find.pStyle = nullptr;
                }
            }
            ++row;
            // Probing the next row can raise the record count of a source that is still being
            // read, so the last row is worked out again on each pass.
            ProbeGridDimension(row, 0);
            last = lastRow();
        }
        CGXLongOperation::SetPercentDone(-1);
        if (m_bFindCanceled) {
            if (!find.bTransaction)
                AfxThrowUserException();
            if (CGXLongOperation::IsRollbackChosen())
                Rollback();
        } else if (!changed) {
            OnTextNotFound(find.strFind);
        }
        // Writes what is still pending before the transaction is committed; CancelRecord then ends
        // any edit that is left.
        if (param->m_nEditMode != CGXBrowseParam::noMode)
            Update(nullptr);
        CommitTrans();
        CancelRecord();
    } catch (CException* e) {
        // An MFC exception caught by pointer and not thrown again has to be deleted by its
        // handler.
        e->Delete();
        // Switched off before the roll-back, so that SetStyleRange no longer calls Update after
        // each single store. It still writes a record when a store reaches another row, which
        // leaves only the last one for the Update below.
        param->m_bReplaceAllRunning = FALSE;
        Rollback();
        // What the roll-back put back into the last record is written too.
        if (param->m_nEditMode != CGXBrowseParam::noMode)
            Update(nullptr);
        CancelRecord();
    }
    // Both ways out of the sweep come through here: the saved lock and undo settings are put back,
    // and the current cell returns to where the sweep began.
    param->m_bReplaceAllRunning = FALSE;
    param->m_bLockUpdate = lockUpdate;
    Redraw(kGXUpdateNow, TRUE);
    param->EnableUndo(undo);
    SetCurrentCell(currentRow, currentCol, kGXUpdateScroll | kGXCCKeepFocus);
}

// --- storing into records

void CGXBrowserGrid::RecomputeModifiedFields(const CGXRange& range)
{
    CGXBrowseParam* param = GetBrowseParam();
    CGXPooledStyle style(this);
    for (ROWCOL col = range.left; col <= range.right; ++col) {
        const short field = GetFieldIndex(col);
        if (field < 0 || static_cast<size_t>(field) >= param->m_fields.size())
            continue;
        CGXBrowseField& entry = param->m_fields[static_cast<size_t>(field)];
        // Must come before the query: while the flag is set, the query would deliver the buffered
        // text, and the comparison would be of the buffer with itself.
        entry.bModified = FALSE;
        (*style).Free();
        QueryCellStyle(range.top, col, *style, CGXStyle::mergeCopy, 0);
        // TRUE means that the field was dealt with there, so the text comparison is skipped.
        if (StoreFieldToBuffer(*style, field))
            continue;
        entry.bModified = (*style).GetIncludeValue() &&
                          std::strcmp((*style).GetValue().GetString(), entry.sValue.GetString()) != 0;
    }
    if (!param->IsAnyFieldModified())
        CancelEdit();
}

BOOL CGXBrowserGrid::WriteAtOnce(const CGXRange& range, int ctCmd)
{
    CGXBrowseParam* param = GetBrowseParam();
    // The request is used up even if the write fails, so it covers a single store only.
    param->m_bUpdateRequested = FALSE;
    CString error;
    if (Update(&error))
        return TRUE;
    // WM_CANCELMODE makes the window give up modes such as mouse capture before the failure is
    // handled.
    if (CWnd* wnd = GridWnd(); wnd != nullptr && wnd->GetSafeHwnd() != nullptr)
        wnd->SendMessage(WM_CANCELMODE);
    const short field = GetFieldIndex(range.left);
    if (field >= 0 && static_cast<size_t>(field) < param->m_fields.size()) {
        CGXBrowseField& entry = param->m_fields[static_cast<size_t>(field)];
        // The refused text goes back into the control, where the user can correct it, and only
        // then is the buffer entry emptied; the other order would lose the input.
        if (CGXControl* control = GetCellControl(range.top, range.left))
            control->SetCurrentText(entry.sValue);
        entry.sValue.Empty();
        entry.bModified = FALSE;
    }
    // The store is reported as failed, so its command must not stay behind to be undone.
    if (param->IsUndoEnabled() && !param->GetUndoList().IsEmpty())
        RemoveCommand(ctCmd);
    if (!error.IsEmpty())
        SetWarningText(error);
    return FALSE;
}

// Stores in a single row of record cells go through the record: the row's edit is opened, the base
// stores, and the result is either left pending or written at once. Anything else, such as
// headers, several rows or whole columns, goes straight to the base.
BOOL CGXBrowserGrid::SetStyleRange(const CGXRange& range, const CGXStyle* pStyle, int mode,
                                   int nType, const CObArray* pCellsArray, UINT flags, int ctCmd)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr || !range.IsCells() || range.top != range.bottom ||
        range.top < GetFirstRecordRow() || range.left <= GetHeaderCols())
        return CGXGridCore::SetStyleRange(range, pStyle, mode, nType, pCellsArray, flags, ctCmd);
    CDepth depth(m_nStoreDepth);
    const ROWCOL row = range.top;
    // Only one record is edited at a time, so one pending in another row is written first. If that
    // fails, nothing is stored and its edit stays open.
    if (param->m_nEditMode != CGXBrowseParam::noMode && param->m_nEditRow != row) {
        CString error;
        if (!Update(&error))
            return FALSE;
    }
    BOOL appendStarted = FALSE;
    if (param->m_nEditMode == CGXBrowseParam::noMode) {
        // AddNew throws when appending is not allowed, hence the check. A row that is neither a
        // record nor appendable leaves the mode at noMode, and the store returns FALSE without
        // reaching the base.
        if (IsRecordRow(row)) {
            Edit(row);
        } else if (CanAppend()) {
            AddNew();
            appendStarted = TRUE;
        }
    }
    BOOL result = FALSE;
    if (param->m_nEditMode != CGXBrowseParam::noMode)
        result = CGXGridCore::SetStyleRange(range, pStyle, mode, nType, pCellsArray, flags, ctCmd);
    if (ctCmd == kGXCmdUndo || (!result && param->m_nEditMode != CGXBrowseParam::noMode))
        RecomputeModifiedFields(range);
    // A store made while Update runs stops here; going on could call Update again from inside
    // itself.
    if (!result || m_bUpdating)
        return result;
    ROWCOL currentRow = 0;
    ROWCOL currentCol = 0;
    if (appendStarted && GetCurrentCell(currentRow, currentCol)) {
        CGXControl* control = GetCurrentCellControl();
        CString text;
        if (control != nullptr && (!control->GetCurrentText(text) || text.IsEmpty()))
            SaveCurrentCell(FALSE, kGXUpdateNow, TRUE);
    }
    if (param->m_bReplaceAllRunning) {
        Update(nullptr);
        return result;
    }
    // With one record and no append row there is no other row to move to, so leaving the row would
    // never write the change; it is written right away.
    if (param->m_bUpdateRequested || (GetRecordCount() == 1 && !CanAppend()))
        return WriteAtOnce(range, ctCmd) ? result : FALSE;
    return result;
}

BOOL CGXBrowserGrid::SetCellTextViaControl(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszText,
                                           UINT flags, const CGXStyle* pOldStyle)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr || nRow < GetFirstRecordRow() || nCol <= GetHeaderCols())
        return CGXGridCore::SetCellTextViaControl(nRow, nCol, pszText, flags, pOldStyle);
    // Done before a style is allocated below, so this early return has nothing to free.
    if (param->m_nEditMode != CGXBrowseParam::noMode && param->m_nEditRow != nRow) {
        CString error;
        if (!Update(&error))
            return FALSE;
    }
    CGXStyle* taken = nullptr;
    // A style is taken only when the caller gave none, and only that one is freed at the end; the
    // caller's style stays the caller's.
    if (pOldStyle == nullptr) {
        taken = AllocStyle();
        ComposeCellStyle(nRow, nCol, *taken, TRUE);
        pOldStyle = taken;
    }
    BOOL result = FALSE;
    // The read-only test comes before Edit and AddNew, so a refused text does not leave the row in
    // edit mode.
    if (!(pOldStyle->GetIncludeReadOnly() && pOldStyle->GetReadOnly())) {
        if (param->m_nEditMode == CGXBrowseParam::noMode) {
            if (IsRecordRow(nRow))
                Edit(nRow);
            else if (CanAppend())
                AddNew();
        }
        if (param->m_nEditMode != CGXBrowseParam::noMode)
            result = CGXGridCore::SetCellTextViaControl(nRow, nCol, pszText, flags, pOldStyle);
    }
    if (taken != nullptr)
        FreeStyle(taken);
    return result;
}

BOOL CGXBrowserGrid::CallSelectionHook(CGXRange* pRange, BOOL bIsDragging, BOOL bKey)
{
    CGXBrowseParam* param = GetBrowseParam();
    // Selecting anything but columns ends the edit by writing the record; a column selection
    // leaves it pending.
    if (param != nullptr && pRange != nullptr && !pRange->IsCols() &&
        param->m_nEditMode != CGXBrowseParam::noMode) {
        CString error;
        // The save brings the text still in the control into the record's buffer, so it has to
        // precede Update. If either fails, the selection is refused and the edit stays.
        BOOL ok = SaveCurrentCell(TRUE, kGXUpdateNow, TRUE);
        if (ok)
            ok = Update(&error);
        if (!error.IsEmpty())
            SetWarningText(error);
        if (!ok)
            return FALSE;
    }
    return CGXGridCore::CallSelectionHook(pRange, bIsDragging, bKey);
}
