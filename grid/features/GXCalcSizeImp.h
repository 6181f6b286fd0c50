#pragma once

#include "grid/engine/GXAbstractCalcSizeImp.h"

class CGXGridCore;

// The size a text cell's contents need: the text (or the bitmap it names) measured in the
// cell's font, inside the cell's present width when it wraps, plus the control's borders. One
// per grid, in its m_pCalcSizeImp slot, owned by the grid's delete list; the static text
// control and every control built on it ask it.
class CGXCalcSizeImp : public CGXAbstractCalcSizeImp
{
public:
    CSize CalcSize(CGXControl* pControl, CDC* pDC, ROWCOL nRow, ROWCOL nCol,
                   const CGXStyle& style, const CGXStyle* pStandardStyle, BOOL bVert) override;
};

// The "CalcSize" maker: installs the feature when the grid has none.
void GXInstallCalcSizeImp(CGXGridCore* pGrid);
