#pragma once

#include "grid/engine/GXAbstractGridResizeToFitImp.h"

// Sizes the rows or columns of a range just large enough for their cells' contents (each cell
// through its control's CalcSize), in one transaction, so the whole fit is one undo step and a
// cancel takes every size of the call back. One per grid, in its m_pResizeToFitImp slot, owned
// by the grid's delete list.
class CGXGridResizeToFitImp : public CGXAbstractGridResizeToFitImp
{
public:
    BOOL ResizeRowHeightsToFit(CGXGridCore* pGrid, CGXRange range, BOOL bResizeCoveredCells,
                               UINT flags) override;
    BOOL ResizeColWidthsToFit(CGXGridCore* pGrid, CGXRange range, BOOL bResizeCoveredCells,
                              UINT flags) override;

private:
    BOOL Fit(CGXGridCore* pGrid, CGXRange range, BOOL bResizeCoveredCells, UINT flags,
             BOOL bRows);
};

// The "ResizeToFit" maker: installs the feature, then the size calculation it relies on.
void GXInstallResizeToFitImp(CGXGridCore* pGrid);
