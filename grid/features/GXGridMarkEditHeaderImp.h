#pragma once

#include "grid/engine/GXAbstractGridMarkEditHeaderImp.h"

// Marks the headers of the current cell's row and column: repaints them when the current
// cell moves and tells a header cell's control whether to draw the cell marked, as the
// properties' two marking options ask. One per grid, in its m_pMarkEditHeaderImp slot, owned
// by the grid's delete list.
class CGXGridMarkEditHeaderImp : public CGXAbstractGridMarkEditHeaderImp
{
public:
    void MarkEditHeader(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nWhich,
                        UINT flags) override;
    BOOL IsHeaderMarked(CGXGridCore* pGrid, CGXControl* pControl, ROWCOL nRow,
                        ROWCOL nCol) override;
};

// The "MarkEditHeader" maker: installs the feature once per grid.
void GXInstallMarkEditHeaderImp(CGXGridCore* pGrid);
