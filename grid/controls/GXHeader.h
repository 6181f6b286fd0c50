#pragma once

#include "grid/controls/GXStatic.h"

// The row and column header cell (control id 52520): a static cell drawn as a button, raised
// or pressed by the cell's mark state, with the headers of the selection picked out when the
// grid highlights them. The standard row- and column-header styles select it; one per grid,
// owned by the grid.
class CGXHeader : public CGXStatic
{
public:
    explicit CGXHeader(CGXGridCore* pGrid);
    ~CGXHeader() override;

    static const GXControlClass classCGXHeader;
    const GXControlClass* GetControlClass() const override { return &classCGXHeader; }

    // A header's current-cell frame is a focus rectangle: drawing it twice takes it away.
    void DrawCellFrame(CDC* pDC, const CRect& rect) override;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
    void OnGridSysColorChange() override;
    // The header-marking feature's answer; with selected headers highlighted, also TRUE for
    // the header of a row or column that holds a selected cell.
    BOOL GetMarkHeaderState(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) override;

private:
    // The button frame round b, raised or pressed; nothing while printing but the header
    // lines a print needs.
    void DrawButtonFrame(CDC* pDC, const CRect& b, ROWCOL nRow, ROWCOL nCol,
                         const CGXStyle& style, BOOL bMarked, BOOL bHighlight);
};
