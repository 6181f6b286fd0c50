#pragma once

#include "grid/engine/GXAbstractGridMergeCellsImp.h"

// Merged cells: runs of neighbouring cells that allow merging and show equal contents are
// drawn as one cell, horizontally and vertically. Spans are worked out pair by pair as rows
// are drawn (every drawn cell, or only areas noted as changed) and kept in the parameter
// object's two span pools. One per grid, in its m_pMergeCellsImp slot, owned by the grid's
// delete list.
class CGXGridMergeCellsImp : public CGXAbstractGridMergeCellsImp
{
public:
    // Bits of the merge mode word above the evaluation kind (mask 3: 1 lazy, 2 full).
    static constexpr WORD kNoVertical = 4;
    static constexpr WORD kNoHorizontal = 8;
    static constexpr WORD kAcrossHidden = 16;

    void SetMergeCellsMode(CGXGridCore* pGrid, WORD wMode, BOOL bRedraw) override;
    void DeferMergeCellsUpdate(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nRowLimit,
                               ROWCOL nColLimit) override;
    BOOL EvaluateMergeCells(CGXGridCore* pGrid, const CGXRange& range, CGXRange& changed,
                            BOOL bComposed, BOOL bKeepLock) override;
    CGXRange* GetMergedCellRange(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXRange& range,
                                 int nDirection) override;
    BOOL CanMergeCell(CGXGridCore* pGrid, CGXControl* pControl, ROWCOL nRow, ROWCOL nCol,
                      const CGXStyle& style, int nDirection) override;
    BOOL CanMergeStyles(CGXGridCore* pGrid, const CGXStyle& style1,
                        const CGXStyle& style2) override;
    BOOL SetMergedCells(CGXGridCore* pGrid, int nDirection, ROWCOL nRow, ROWCOL nCol,
                        ROWCOL nToRow, ROWCOL nToCol, UINT flags) override;
    void UpdateMergedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                           ROWCOL nToCol, UINT flags, BOOL bCreateHint) override;
    void ExpandRange(CGXGridCore* pGrid, CGXRange& range) override;

    // Both directions' pairs around the cell, following chains of merges; TRUE when a span
    // changed.
    virtual BOOL EvaluateCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXRange& changed);
    // The pair (nRow, a)-(nRow, b), a < b (bVertical: rows a < b of column nLine): joins the
    // spans holding them when both may merge and look alike, else cuts spans reaching
    // across; TRUE when a span changed.
    virtual BOOL ExaminePair(CGXGridCore* pGrid, BOOL bVertical, ROWCOL nLine, ROWCOL a,
                             ROWCOL b, CGXRange& changed);
};

// The "MergeCells" maker: installs the feature (once), the spanned-cell drawing, the span and
// delayed-range pool features and the style comparison.
void GXInstallMergeCellsImp(CGXGridCore* pGrid);
