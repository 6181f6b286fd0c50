#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/Rect.h"

class CDWordArray;
class CGXGridCore;
class CGXSortInfoArray;
class CPtrArray;
class CStringArray;

// The interface of the sort feature (grid slot m_pSortImp): computing an order of the lines of
// a range from key cells, then applying it to the data with redraw and undo. The sort key
// array comes with the feature; the core only passes it on.
class CGXAbstractGridSortImp
{
public:
    virtual ~CGXAbstractGridSortImp() = default;
    virtual void SortKeyArray(CGXGridCore* pGrid, const CGXSortInfoArray& sortInfo,
                              CPtrArray& sortKeys) = 0;
    virtual void SortRows(CGXGridCore* pGrid, CGXRange sortRange, CGXSortInfoArray& sortInfo,
                          UINT flags) = 0;
    virtual BOOL MoveDataRows(CGXGridCore* pGrid, const CGXRange& sortRange,
                              const CDWordArray& awRowIndex, UINT flags, int ctCmd) = 0;
    virtual BOOL StoreMoveDataRows(CGXGridCore* pGrid, const CGXRange& sortRange,
                                   const CDWordArray& awRowIndex) = 0;
    virtual void UpdateMoveDataRows(CGXGridCore* pGrid, const CGXRange& sortRange, UINT flags,
                                    BOOL bCreateHint) = 0;
    virtual void GetRowSortKeys(CGXGridCore* pGrid, ROWCOL nRow,
                                const CGXSortInfoArray& sortInfo, CStringArray& keys) = 0;
    virtual void SortCols(CGXGridCore* pGrid, CGXRange sortRange, CGXSortInfoArray& sortInfo,
                          UINT flags) = 0;
    virtual BOOL MoveDataCols(CGXGridCore* pGrid, const CGXRange& sortRange,
                              const CDWordArray& awColIndex, UINT flags, int ctCmd) = 0;
    virtual BOOL StoreMoveDataCols(CGXGridCore* pGrid, const CGXRange& sortRange,
                                   const CDWordArray& awColIndex) = 0;
    virtual void UpdateMoveDataCols(CGXGridCore* pGrid, const CGXRange& sortRange, UINT flags,
                                    BOOL bCreateHint) = 0;
    virtual void GetColSortKeys(CGXGridCore* pGrid, ROWCOL nCol,
                                const CGXSortInfoArray& sortInfo, CStringArray& keys) = 0;
    virtual BOOL OnCellLDblClick(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, UINT flags,
                                 CPoint point) = 0;
};
