#pragma once

#include "grid/engine/GXAbstractGridOldDrawingImp.h"

// The compatibility painting path, used while the grid's m_bOldDrawing is set: a prepared
// block is painted row by row, each row clipped to its own strip, with equal cell backgrounds
// joined into larger rectangles (rightwards, then down over whole row segments). One per grid,
// in its m_pOldDrawingImp slot, owned by the grid's delete list.
class CGXGridOldDrawingImp : public CGXAbstractGridOldDrawingImp
{
public:
    BOOL DrawCells(CGXGridCore* pGrid, CDC* pDC, CGXGridCore::DrawStruct& ds) override;
    void DrawBackgrounds(CGXGridCore* pGrid, CGXGridCore::DrawStruct& ds) override;
};

// The "OldDrawing" maker: installs the feature when the grid has none.
void GXInstallOldDrawingImp(CGXGridCore* pGrid);
