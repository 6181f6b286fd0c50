#include "grid/controls/GXDaoBitmap.h"

#include "grid/controls/GXDataDib.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXOleVarUserAttribute.h"
#include "grid/engine/GXStyle.h"

const GXControlClass CGXDaoBitmap::classCGXDaoBitmap = {"CGXDaoBitmap",
                                                        &CGXStatic::classCGXStatic};

CGXDaoBitmap::CGXDaoBitmap(CGXGridCore* pGrid) : CGXStatic(pGrid) {}

CGXDaoBitmap::~CGXDaoBitmap() = default;

void CGXDaoBitmap::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                        const CGXStyle* pStandardStyle)
{
    CGXControl::DrawBackground(pDC, rect, style);
    if (rect.Width() <= 1 || rect.Height() <= 1)
        return;

    const auto* picture =
        style.HasUserAttribute(kPictureAttribute)
            ? dynamic_cast<const CGXOleVarUserAttribute*>(&style.GetUserAttribute(kPictureAttribute))
            : nullptr;
    if (picture == nullptr || picture->GetVariant() == nullptr) {
        CGXStatic::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
        return;
    }

    // The picture sits in the base rectangle, not inside the static text margins.
    const CRect inner = CGXControl::GetCellRect(nRow, nCol, rect, &style);
    const UINT align = style.GetHorizontalAlignment() | style.GetVerticalAlignment();
    // Deliberate: the cached picture is asked for but not drawn from; the data is converted
    // at every draw, so a changed value never shows a stale picture.
    HGLOBAL cached = nullptr;
    m_pGrid->GetCachedDib(nRow, nCol, &cached);
    HGLOBAL drawn =
        DrawVariantDib(pDC, picture->GetVariant(), &inner, 0, align, nullptr, nullptr, FALSE);
    if (m_pGrid->CacheDib(nRow, nCol, drawn) && drawn != nullptr)
        GlobalFree(drawn);
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
}
