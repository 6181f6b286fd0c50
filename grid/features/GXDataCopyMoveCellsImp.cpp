#include "grid/features/GXDataCopyMoveCellsImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXDataUndoMoveCellsInfo.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A block whose far corner would pass the last row or column number cannot be addressed.
bool FitsAt(const CGXRange& range, ROWCOL nRow, ROWCOL nCol)
{
    if (!range.IsValid() || range.bottom < range.top || range.right < range.left)
        return false;
    constexpr std::uint64_t kLast = 0xFFFFFFFFu;
    return std::uint64_t{nRow} + (range.bottom - range.top) <= kLast &&
           std::uint64_t{nCol} + (range.right - range.left) <= kLast;
}

// The row array of row d, made (and the rows array grown) when missing.
CGXStylePtrArray& RowAt(CGXData& data, ROWCOL d)
{
    CGXStylePtrArrayPtrArray& rows = data.m_apapCellStyle;
    if (rows.GetSize() <= static_cast<INT_PTR>(d))
        rows.SetSize(static_cast<INT_PTR>(std::max(data.m_nRows, d)) + 1);
    CGXStylePtrArray* row = rows.GetRow(d);
    if (row == nullptr) {
        row = new CGXStylePtrArray;
        rows.SetAt(d, row);
    }
    return *row;
}

// Stores an owned style at column e, deleting what was there; the row grows to the column
// count + 1 when it is shorter.
void PutStyle(CGXData& data, CGXStylePtrArray& row, ROWCOL e, CGXStyle* style)
{
    if (row.GetSize() <= static_cast<INT_PTR>(e))
        row.SetSize(static_cast<INT_PTR>(std::max(data.m_nCols, e)) + 1);
    delete row.GetStyle(e);
    row.SetAt(e, style);
}

} // namespace

BOOL CGXDataCopyMoveCellsImp::CopyCells(CGXData& data, const CGXRange& range, ROWCOL nRow,
                                        ROWCOL nCol)
{
    if (!FitsAt(range, nRow, nCol))
        return FALSE;
    const ROWCOL height = range.bottom - range.top + 1;
    const ROWCOL width = range.right - range.left + 1;

    // The source is cloned before anything is written: a destination that overlaps it below
    // or to the right would otherwise copy cells the copy itself had just overwritten.
    struct SourceRow
    {
        bool exists = false;
        std::vector<std::unique_ptr<CGXStyle>> cells;
    };
    std::vector<SourceRow> source(height);
    for (ROWCOL i = 0; i < height; ++i) {
        const CGXStylePtrArray* row = data.m_apapCellStyle.GetRow(range.top + i);
        if (row == nullptr)
            continue;
        source[i].exists = true;
        source[i].cells.resize(width);
        for (ROWCOL j = 0; j < width; ++j)
            if (const CGXStyle* style = row->GetStyle(range.left + j))
                source[i].cells[j].reset(style->Clone());
    }

    CGXStylePtrArrayPtrArray& rows = data.m_apapCellStyle;
    for (ROWCOL i = 0; i < height; ++i) {
        const ROWCOL d = nRow + i;
        // A row the rows array does not reach holds no cells: an empty source row leaves it.
        if (rows.GetSize() <= static_cast<INT_PTR>(d) && !source[i].exists)
            continue;
        CGXStylePtrArray& dest = RowAt(data, d);
        for (ROWCOL j = 0; j < width; ++j) {
            const ROWCOL e = nCol + j;
            CGXStyle* style = source[i].exists ? source[i].cells[j].release() : nullptr;
            if (style != nullptr)
                PutStyle(data, dest, e, style);
            else if (dest.GetSize() > static_cast<INT_PTR>(e))
                PutStyle(data, dest, e, nullptr);
        }
    }
    return TRUE;
}

BOOL CGXDataCopyMoveCellsImp::MoveCells(CGXData& data, const CGXRange& range, ROWCOL nRow,
                                        ROWCOL nCol, CObject** ppUndoInfo,
                                        BOOL bCreateUndoInfo, int /*nCtxt*/)
{
    if (!FitsAt(range, nRow, nCol))
        return FALSE;
    const ROWCOL height = range.bottom - range.top + 1;
    const ROWCOL width = range.right - range.left + 1;
    CGXStylePtrArrayPtrArray& rows = data.m_apapCellStyle;

    // Every source cell is lifted before anything is written, so an overlapping destination
    // loses none of them.
    struct Lifted
    {
        ROWCOL row;
        ROWCOL col;
        std::unique_ptr<CGXStyle> style;
    };
    std::vector<Lifted> lifted;
    for (ROWCOL i = 0; i < height; ++i) {
        CGXStylePtrArray* row = rows.GetRow(range.top + i);
        if (row == nullptr)
            continue;
        for (ROWCOL j = 0; j < width; ++j) {
            if (CGXStyle* style = row->GetStyle(range.left + j)) {
                lifted.push_back({nRow + i, nCol + j, std::unique_ptr<CGXStyle>(style)});
                row->SetAt(range.left + j, nullptr);
            }
        }
    }

    CGXDataUndoMoveCellsInfo overwritten;
    for (ROWCOL i = 0; i < height; ++i) {
        CGXStylePtrArray* row = rows.GetRow(nRow + i);
        if (row == nullptr)
            continue;
        for (ROWCOL j = 0; j < width; ++j) {
            const ROWCOL e = nCol + j;
            CGXStyle* style = row->GetStyle(e);
            if (style == nullptr)
                continue;
            row->SetAt(e, nullptr);
            if (bCreateUndoInfo)
                overwritten.Add(nRow + i, e, style);
            else
                delete style;
        }
    }

    for (Lifted& cell : lifted)
        PutStyle(data, RowAt(data, cell.row), cell.col, cell.style.release());

    // The cells the move being undone had overwritten come back.
    auto* info = ppUndoInfo != nullptr ? DYNAMIC_DOWNCAST(CGXDataUndoMoveCellsInfo, *ppUndoInfo)
                                       : nullptr;
    if (info != nullptr) {
        CGXDataUndoMoveCellsInfo restore;
        restore.m_pFirst = info->Detach();
        for (auto* entry = restore.m_pFirst; entry != nullptr; entry = entry->pNext) {
            PutStyle(data, RowAt(data, entry->nRow), entry->nCol, entry->pStyle);
            entry->pStyle = nullptr;
        }
    }

    if (bCreateUndoInfo && ppUndoInfo != nullptr) {
        if (*ppUndoInfo == nullptr) {
            info = new CGXDataUndoMoveCellsInfo;
            *ppUndoInfo = info;
        }
        // A record of another kind cannot hold the cells; they are not kept then.
        if (info != nullptr)
            info->m_pFirst = overwritten.Detach();
    }
    return TRUE;
}

void GXInstallDataCopyMoveCellsImp()
{
    CGXAppData* appData = GXGetAppData();
    if (appData->m_pDataCopyMoveCellsImp == nullptr) {
        auto* imp = new CGXDataCopyMoveCellsImp;
        appData->m_pDataCopyMoveCellsImp = imp;
        appData->AddToDeleteList(imp);
    }
}
