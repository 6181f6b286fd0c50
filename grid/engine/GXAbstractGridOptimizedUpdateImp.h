#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CGXGridCore;

// The interface of the optimised-update feature (grid slot m_pOptimizedUpdateImp), in slot
// order. The core's Update operations for inserted, removed and resized rows and columns hand
// the screen work to it when it is installed and updates are not locked; without it they
// repaint the whole grid. Flags are the caller's update flags cut to their low three bits.
class CGXAbstractGridOptimizedUpdateImp
{
public:
    virtual ~CGXAbstractGridOptimizedUpdateImp() = default;
    virtual void UpdateInsertRows(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCount,
                                  UINT flags) = 0;
    virtual void UpdateInsertCols(CGXGridCore* pGrid, ROWCOL nCol, ROWCOL nCount,
                                  UINT flags) = 0;
    // The sizes the removed rows (columns) had, or NULL when unknown.
    virtual void UpdateRemoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow,
                                  int* anOldHeights, UINT flags) = 0;
    virtual void UpdateRemoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol,
                                  int* anOldWidths, UINT flags) = 0;
    // The sizes before the change, or NULL when unknown.
    virtual void UpdateRowHeights(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow,
                                  int* anOldHeights, UINT flags) = 0;
    virtual void UpdateColWidths(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol,
                                 int* anOldWidths, UINT flags) = 0;
};
