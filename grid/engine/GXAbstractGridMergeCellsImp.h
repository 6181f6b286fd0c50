#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CGXControl;
class CGXGridCore;
class CGXStyle;

// The interface of the merged-cells feature (grid slot m_pMergeCellsImp), as far as the core
// forwards to it, in slot order; the feature itself comes with the grid features.
class CGXAbstractGridMergeCellsImp
{
public:
    virtual ~CGXAbstractGridMergeCellsImp() = default;
    virtual void SetMergeCellsMode(CGXGridCore* pGrid, WORD wMode, BOOL bRedraw) = 0;
    virtual void DeferMergeCellsUpdate(CGXGridCore* pGrid, const CGXRange& range,
                                       ROWCOL nRowLimit, ROWCOL nColLimit) = 0;
    virtual BOOL EvaluateMergeCells(CGXGridCore* pGrid, const CGXRange& range,
                                    CGXRange& changed, BOOL bFlag1, BOOL bFlag2) = 0;
    // nDirection: 0 horizontal, 1 vertical, -1 either.
    virtual CGXRange* GetMergedCellRange(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                         CGXRange& range, int nDirection) = 0;
    virtual BOOL CanMergeCell(CGXGridCore* pGrid, CGXControl* pControl, ROWCOL nRow,
                              ROWCOL nCol, const CGXStyle& style, int nDirection) = 0;
    virtual BOOL CanMergeStyles(CGXGridCore* pGrid, const CGXStyle& style1,
                                const CGXStyle& style2) = 0;
    virtual BOOL SetMergedCells(CGXGridCore* pGrid, int nDirection, ROWCOL nRow, ROWCOL nCol,
                                ROWCOL nToRow, ROWCOL nToCol, UINT flags) = 0;
    virtual void UpdateMergedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                                   ROWCOL nToCol, UINT flags, BOOL bCreateHint) = 0;
    virtual void ExpandRange(CGXGridCore* pGrid, CGXRange& range) = 0;
};
