#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/Rect.h"

class CGXGridCore;

// The interface of the drag-selection and drag-move feature (grid slot
// m_pUserDragSelectRangeImp), as far as the core forwards to it, in slot order.
class CGXAbstractGridUserDragSelectRangeImp
{
public:
    virtual ~CGXAbstractGridUserDragSelectRangeImp() = default;
    // The mouse handlers offer it presses on cells and headers, then every move and release;
    // TRUE: it took the event (a drag move runs). They decline here, so a feature that serves
    // only the other operations need not write them.
    virtual BOOL OnLButtonDown(CGXGridCore* /*pGrid*/, CPoint /*point*/, UINT /*nFlags*/,
                               int /*nHit*/, ROWCOL /*nRow*/, ROWCOL /*nCol*/)
    {
        return FALSE;
    }
    virtual BOOL OnMouseMove(CGXGridCore* /*pGrid*/, CPoint /*point*/) { return FALSE; }
    virtual BOOL OnLButtonUp(CGXGridCore* /*pGrid*/, CPoint /*point*/) { return FALSE; }
    virtual void SetDragMoveBounds(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) = 0;
    virtual void DrawDragMoveLine(CGXGridCore* pGrid, ROWCOL nLastRow, ROWCOL nLastCol,
                                  ROWCOL nRow, ROWCOL nCol) = 0;
    virtual BOOL DropDraggedRange(CGXGridCore* pGrid, ROWCOL nTop, ROWCOL nLeft, ROWCOL nRow,
                                  ROWCOL nCol) = 0;
    virtual void CancelDragMove(CGXGridCore* pGrid) = 0;
};
