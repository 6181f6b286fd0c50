#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/Rect.h"

class CGXGridCore;
class COleDataObject;

// The interface of the drop target's feature side (grid slot m_pDropTargetImp), set by the
// drop-target plug-in. Drop effects are the framework's DROPEFFECT words.
class CGXAbstractGridDropTargetImp
{
public:
    virtual ~CGXAbstractGridDropTargetImp() = default;
    virtual BOOL GetDropDataSize(CGXGridCore* pGrid, COleDataObject* pDataObject,
                                 ROWCOL& nRows, ROWCOL& nCols) = 0;
    virtual BOOL CanDropData(CGXGridCore* pGrid, COleDataObject* pDataObject) = 0;
    virtual BOOL DropData(CGXGridCore* pGrid, COleDataObject* pDataObject, ROWCOL nRow,
                          ROWCOL nCol) = 0;
    virtual DWORD OnGridDragEnter(CGXGridCore* pGrid, COleDataObject* pDataObject,
                                  DWORD dwKeyState, CPoint point) = 0;
    virtual DWORD OnGridDragOver(CGXGridCore* pGrid, COleDataObject* pDataObject,
                                 DWORD dwKeyState, CPoint point) = 0;
    virtual void OnGridDragLeave(CGXGridCore* pGrid) = 0;
    virtual DWORD OnGridDrop(CGXGridCore* pGrid, COleDataObject* pDataObject,
                             DWORD dropEffect, CPoint point) = 0;
    virtual DWORD OnGridDropEx(CGXGridCore* pGrid, COleDataObject* pDataObject,
                               DWORD dropDefault, DWORD dropList, CPoint point) = 0;
    virtual DWORD OnGridDragScroll(CGXGridCore* pGrid, DWORD dwKeyState, CPoint point) = 0;
    virtual void DrawDropMarker(CGXGridCore* pGrid, CPoint point, BOOL bErase,
                                BOOL bDraw) = 0;
    // The scroll step of the plug-in's timer and the outside test; points in screen
    // coordinates.
    virtual BOOL DropTargetOp10(CGXGridCore* pGrid, CPoint ptScreen) = 0;
    virtual BOOL DropTargetOp11(CGXGridCore* pGrid, CPoint ptScreen) = 0;
};
