#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/Rect.h"

class CDC;
class CGXControl;
class CGXStyle;

// The interface of the size-calculation feature (grid slot m_pCalcSizeImp): the size a text
// cell's contents need, borders included. bVert TRUE gives the height for the cell's present
// width, FALSE the width. The static text control asks it; the feature comes with the grid
// features.
class CGXAbstractCalcSizeImp
{
public:
    virtual ~CGXAbstractCalcSizeImp() = default;
    virtual CSize CalcSize(CGXControl* pControl, CDC* pDC, ROWCOL nRow, ROWCOL nCol,
                           const CGXStyle& style, const CGXStyle* pStandardStyle,
                           BOOL bVert) = 0;
};
