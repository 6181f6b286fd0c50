#pragma once

#include "grid/controls/GXStatic.h"

// The picture cell (control id 20128): shows the bitmap file held in the cell's byte vector
// attribute 52794 at its natural size, placed by the style's alignment and cut by the cell.
// The data is converted at every draw; the host grid may keep the converted picture
// (CGXGridCore::CacheDib). A cell without the attribute is a static text cell.
class CGXDaoBitmap : public CGXStatic
{
public:
    explicit CGXDaoBitmap(CGXGridCore* pGrid);
    ~CGXDaoBitmap() override;

    // The picture: a CGXOleVarUserAttribute holding the bytes.
    static constexpr WORD kPictureAttribute = 52794;

    static const GXControlClass classCGXDaoBitmap;
    const GXControlClass* GetControlClass() const override { return &classCGXDaoBitmap; }

    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
};
