#pragma once

#include "grid/engine/GXGridCore.h"
#include "platform/core/Types.h"

class CDC;

// The interface of the compatibility-drawing feature (grid slot m_pOldDrawingImp), as far as
// the painting of the core calls it; the feature itself comes with the grid features.
class CGXAbstractGridOldDrawingImp
{
public:
    virtual ~CGXAbstractGridOldDrawingImp() = default;
    // Paints a prepared block its own way; TRUE when it did, FALSE to leave it to the core.
    virtual BOOL DrawCells(CGXGridCore* pGrid, CDC* pDC, CGXGridCore::DrawStruct& ds) = 0;
    // The backgrounds of a prepared block, equal neighbours joined; DrawCells calls it.
    virtual void DrawBackgrounds(CGXGridCore* /*pGrid*/, CGXGridCore::DrawStruct& /*ds*/) {}
};
