#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CGXControl;
class CGXGridCore;
class CGXStyle;

// The interface of the floating-cells feature (grid slot m_pFloatCellsImp), as far as the core
// forwards to it, in slot order; the feature itself comes with the grid features.
class CGXAbstractGridFloatCellsImp
{
public:
    virtual ~CGXAbstractGridFloatCellsImp() = default;
    virtual void SetFloatCellsMode(CGXGridCore* pGrid, WORD wMode, BOOL bRedraw) = 0;
    virtual void DeferFloatCellsUpdate(CGXGridCore* pGrid, const CGXRange& range,
                                       ROWCOL nColLimit) = 0;
    virtual BOOL EvaluateFloatCells(CGXGridCore* pGrid, const CGXRange& range,
                                    CGXRange& changed, BOOL bFlag1, BOOL bFlag2) = 0;
    virtual CGXRange* GetFloatedCellRange(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                          CGXRange& range) = 0;
    virtual BOOL CanFloatCellText(CGXGridCore* pGrid, CGXControl* pControl, ROWCOL nRow,
                                  ROWCOL nCol, const CGXStyle& style, BOOL bFloat) = 0;
    virtual BOOL CanFloatCell(CGXGridCore* pGrid, CGXControl* pControl, ROWCOL nRow,
                              ROWCOL nCol, const CGXStyle& style, BOOL bFloat) = 0;
    virtual BOOL SetFloatedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                                 ROWCOL nToCol, UINT flags) = 0;
    virtual void UpdateFloatedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                                    ROWCOL nToCol, UINT flags, BOOL bCreateHint) = 0;
    virtual void ExpandRange(CGXGridCore* pGrid, CGXRange& range) = 0;
    // Sets up the grid's floating-cell work arrays at the end of its initial update.
    virtual void InitFloatCells(CGXGridCore* pGrid) = 0;
};
