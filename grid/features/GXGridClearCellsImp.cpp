#include "grid/features/GXGridClearCellsImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXRangeList.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXPooledStyle.h"
#include "platform/core/Exception.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace {

constexpr int kClearText = 16;    // text 20151 among the library's texts
// SetStyleRange's mode that removes the stored styles (given no style).
constexpr int kRemoveStyles = 4;

// Removes the stored styles of a range (cells, or the base styles of rows, columns or table).
BOOL RemoveStyles(CGXGridCore* pGrid, const CGXRange& range)
{
    return pGrid->SetStyleRange(range, nullptr, kRemoveStyles, 0, nullptr, kGXUpdateNow, kGXCmdDo);
}

// Empties the values of a block through the cells' controls; cells that show nothing already
// are left alone, so they add no undo record.
void ClearValues(CGXGridCore* pGrid, const CGXRange& block, CGXLongOperation& op)
{
    for (ROWCOL row = block.top; row <= block.bottom; ++row) {
        for (ROWCOL col = block.left; col <= block.right; ++col) {
            CGXPooledStyle work(pGrid);
            pGrid->ComposeCellStyle(row, col, *work, TRUE);
            CGXControl* control = pGrid->GetRegisteredControl((*work).GetControl());
            CString text;
            if (control->GetControlText(text, row, col, nullptr, *work) && !text.IsEmpty() &&
                !pGrid->SetCellTextViaControl(row, col, "", 1, &*work))
                AfxThrowUserException();
            BOOL canceled = FALSE;
            static_cast<void>(op.DoMessages(canceled));    // FALSE: no time to show yet
            if (canceled)
                AfxThrowUserException();
        }
    }
}

// The cells to clear, as blocks of the grid below and right of the headers. Each block lies
// inside the ranges: the blocks are cut along every range's edges, and a block is kept when a
// range holds it.
std::vector<CGXRange> BlocksOf(CGXGridCore* pGrid, const CGXRangeList& selList)
{
    const ROWCOL rowCount = pGrid->GetRowCount();
    const ROWCOL colCount = pGrid->GetColCount();
    const ROWCOL firstRow = pGrid->GetHeaderRows() + 1;
    const ROWCOL firstCol = pGrid->GetHeaderCols() + 1;
    std::vector<CGXRange> ranges;
    std::set<std::uint64_t> rowCuts;
    std::set<std::uint64_t> colCuts;
    for (POSITION pos = selList.GetHeadPosition(); pos != nullptr;) {
        const CGXRange* given = selList.GetNext(pos);
        if (given == nullptr || !given->IsValid())
            continue;
        CGXRange r = *given;
        r.ToCellRange(firstRow, firstCol, rowCount, colCount);
        r.top = std::max(r.top, firstRow);
        r.left = std::max(r.left, firstCol);
        r.bottom = std::min(r.bottom, rowCount);
        r.right = std::min(r.right, colCount);
        if (r.top > r.bottom || r.left > r.right)
            continue;
        ranges.push_back(r);
        rowCuts.insert({r.top, std::uint64_t{r.bottom} + 1});
        colCuts.insert({r.left, std::uint64_t{r.right} + 1});
    }
    const std::vector<std::uint64_t> rows(rowCuts.begin(), rowCuts.end());
    const std::vector<std::uint64_t> cols(colCuts.begin(), colCuts.end());
    auto covered = [&ranges](ROWCOL row, ROWCOL col) {
        return std::any_of(ranges.begin(), ranges.end(), [&](const CGXRange& r) {
            return r.top <= row && row <= r.bottom && r.left <= col && col <= r.right;
        });
    };
    std::vector<CGXRange> blocks;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        const auto top = static_cast<ROWCOL>(rows[i]);
        const auto bottom = static_cast<ROWCOL>(rows[i + 1] - 1);
        for (size_t j = 0; j + 1 < cols.size();) {
            if (!covered(top, static_cast<ROWCOL>(cols[j]))) {
                ++j;
                continue;
            }
            // Neighbouring covered pieces of one band make one block.
            size_t k = j + 1;
            while (k + 1 < cols.size() && covered(top, static_cast<ROWCOL>(cols[k])))
                ++k;
            blocks.emplace_back(top, static_cast<ROWCOL>(cols[j]), bottom,
                                static_cast<ROWCOL>(cols[k] - 1));
            j = k;
        }
    }
    return blocks;
}

} // namespace

BOOL CGXGridClearCellsImp::CanClear(CGXGridCore* pGrid)
{
    if (pGrid->IsReadOnly())
        return FALSE;
    const CGXGridParam* param = pGrid->GetParam();
    ROWCOL row = 0;
    ROWCOL col = 0;
    return (param != nullptr && !param->m_SelRects.IsEmpty()) || pGrid->GetCurrentCell(row, col);
}

BOOL CGXGridClearCellsImp::ClearCells(CGXGridCore* pGrid, BOOL bStyleOrValue)
{
    CGXLongOperation op;
    CGXRangeList list;
    // Nothing selected and no current cell: there is nothing to clear.
    if (!pGrid->CopySelectionRangeList(list, TRUE))
        return FALSE;
    return pGrid->ClearRange(list, bStyleOrValue);
}

BOOL CGXGridClearCellsImp::ClearRange(CGXGridCore* pGrid, const CGXRangeList& selList,
                                      BOOL bStyleOrValue)
{
    LPCTSTR text = pGrid->m_pAppData->m_strings[kClearText];
    pGrid->BeginTrans(text);
    CGXLongOperation op;
    op.SetStatusText(text, FALSE);
    CGXLongOperation::SetRollbackAllowed(TRUE);
    CGXLongOperation::SetLockedState(TRUE);

    const BOOL oldInStore = pGrid->m_bInStore;
    BOOL result = TRUE;
    try {
        for (const CGXRange& block : BlocksOf(pGrid, selList)) {
            if (!oldInStore)
                pGrid->NotifyRangeChanged(block);
            pGrid->m_bInStore = TRUE;
            if (bStyleOrValue) {
                if (!RemoveStyles(pGrid, block))
                    AfxThrowUserException();
                BOOL canceled = FALSE;
                static_cast<void>(op.DoMessages(canceled));
                if (canceled)
                    AfxThrowUserException();
            } else {
                ClearValues(pGrid, block, op);
            }
            pGrid->m_bInStore = oldInStore;
        }
    } catch (CException* e) {
        e->Delete();
        pGrid->m_bInStore = oldInStore;
        result = FALSE;
    }
    CGXLongOperation::SetLockedState(FALSE);
    if (!result && CGXLongOperation::IsRollbackChosen()) {
        pGrid->Rollback();
    } else {
        // What was cleared before a cancel or a refusal stays cleared.
        pGrid->CommitTrans();
    }
    if (result)
        // FALSE only says there were no marked cells to draw (a plain data object).
        static_cast<void>(pGrid->RefreshUpdatedCells(TRUE, nullptr, TRUE));
    return result;
}

BOOL CGXGridClearCellsImp::ClearSingleRange(CGXGridCore* pGrid, const CGXRange& range,
                                            BOOL bStyleOrValue)
{
    if (!bStyleOrValue)
        return pGrid->ClearRangeOnly(range, FALSE);
    const ROWCOL rowCount = pGrid->GetRowCount();
    const ROWCOL colCount = pGrid->GetColCount();
    bool allRows = range.IsTable() || range.IsCols();
    bool allCols = range.IsTable() || range.IsRows();
    if (range.IsCells()) {
        allRows = range.top == 1 && range.bottom == rowCount;
        allCols = range.left == 1 && range.right == colCount;
    }
    if (!pGrid->ClearRangeOnly(range, bStyleOrValue))
        return FALSE;
    // The cells are empty; the row, column and table styles they were shown with go too. The
    // answer stays the cells' clearing: a base style that stays changes no stored cell.
    if (allCols && rowCount >= 1)
        static_cast<void>(RemoveStyles(pGrid, CGXRange().SetWholeRows(1, rowCount)));
    if (allRows && colCount >= 1)
        static_cast<void>(RemoveStyles(pGrid, CGXRange().SetWholeCols(1, colCount)));
    if (allRows && allCols)
        static_cast<void>(RemoveStyles(pGrid, CGXRange().SetWholeTable()));
    return TRUE;
}

void GXInstallClearCellsImp(CGXGridCore* pGrid)
{
    if (pGrid->m_pClearCellsImp == nullptr) {
        auto* imp = new CGXGridClearCellsImp;
        pGrid->m_pClearCellsImp = imp;
        pGrid->AddToDeleteList(imp);
    }
}
