#pragma once

#include "grid/engine/GXRange.h"
#include "grid/features/GXDWordArrayPtrArray.h"
#include "platform/core/Object.h"

// Which span each cell of a grid belongs to, for floating and merged cells. The row index
// holds, per row and column, the first column of the horizontal span containing the cell; the
// column index, per column and row, the first row of the vertical span; 0xFFFFFFFF (and
// anything missing) means none. A one-column span is never entered in the row index, a one-row
// span never in the column index. Owned by the grid's parameter object, made through
// CGXSpanCellPoolImp.
class CGXSpanCellPool : public CObject
{
    DECLARE_SERIAL(CGXSpanCellPool)
public:
    static constexpr DWORD kNoSpan = 0xFFFFFFFF;

    CGXSpanCellPool() = default;
    ~CGXSpanCellPool() override = default;
    CGXSpanCellPool(const CGXSpanCellPool&) = delete;

    // The row index, then the column index.
    void Serialize(CArchive& ar) override;
    // Fills in the directions in which (nRow, nCol) lies in a span; the caller presets the
    // range to the cell. TRUE when a span was found.
    virtual BOOL Lookup(ROWCOL nRow, ROWCOL nCol, CGXRange& range) const;
    // Enters (bSet) or removes the span; TRUE when a line of either index was handled, FALSE
    // for a bottom or right past 0x7FFFFFFF or when memory runs out.
    virtual BOOL SetSpan(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight, BOOL bSet);
    // Structural changes keep the spans with their cells: a span cut by a removal or an
    // insertion keeps the parts of two or more cells.
    virtual void InsertRows(ROWCOL nRow, ROWCOL nCount);
    virtual void RemoveRows(ROWCOL nFromRow, ROWCOL nToRow);
    // Rows nFromRow..nToRow are moved so that the first of them becomes row nDestRow.
    virtual void MoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow);
    virtual void InsertCols(ROWCOL nCol, ROWCOL nCount);
    virtual void RemoveCols(ROWCOL nFromCol, ROWCOL nToCol);
    virtual void MoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol);
    virtual CGXSpanCellPool& operator=(const CGXSpanCellPool& src);

    CGXDWordArrayPtrArray m_RowIndex;
    CGXDWordArrayPtrArray m_ColIndex;
};
