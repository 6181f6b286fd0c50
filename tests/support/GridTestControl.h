#pragma once

#include "grid/engine/GXControl.h"

class CGXGridCore;

// A static-text cell control for tests and benchmarks while the real cell controls are not
// there: it draws through the drawing helpers' static cell and keeps the static control's text
// margins inside the cell. RegisterOn puts one under each id the standard styles use.
class CGridTestControl : public CGXControl
{
public:
    explicit CGridTestControl(CGXGridCore* pGrid) : CGXControl(pGrid) {}

    // Registers a new control for 52512 (edit), 52513 (static) and 52520 (header); the grid
    // owns them.
    static void RegisterOn(CGXGridCore& grid);
    // The margin m of the text: half the window frame's width, at least 2.
    static int TextMargin();

    CRect GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem = nullptr,
                      const CGXStyle* pStyle = nullptr) override;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
};
