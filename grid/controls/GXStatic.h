#pragma once

#include "grid/engine/GXControl.h"

// The read-only text cell (control id 52513): shows the cell's value as its style formats it
// and never opens an editor. Every windowed control draws its inactive cells through it. One
// per grid, made by the control factory and owned by the grid.
class CGXStatic : public CGXControl
{
public:
    explicit CGXStatic(CGXGridCore* pGrid);
    ~CGXStatic() override;

    static const GXControlClass classCGXStatic;
    const GXControlClass* GetControlClass() const override { return &classCGXStatic; }

    // The base rectangle less the text margins: m on the left; m + 1 on the right for
    // right-aligned text, m / 2 otherwise.
    CRect GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem = nullptr,
                      const CGXStyle* pStyle = nullptr) override;
    // The grid's borders round a size grown by both margins and a pixel.
    CSize AddBorders(CSize size, const CGXStyle& style) override;
    // The grid's size-calculation feature decides; 0 x 0 without it.
    CSize CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                   const CGXStyle* pStandardStyle, BOOL bVert) override;
    // The grid's floating-cells feature decides; FALSE without it.
    BOOL CanFloatCell(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                      BOOL bFloatOrFlood) override;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;

    // The text margin m: half the window frame's width (SM_CXFRAME), at least 2, read anew
    // each time so that a settings change takes effect at the next paint.
    static int TextMargin();
};
