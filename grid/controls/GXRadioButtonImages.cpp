/*
 * Keeps the unchosen and the chosen button in one memory bitmap and copies them to the screen.
 * Draw turns down unsuitable DCs, has Make build the strip when there is none or the background
 * differs, and copies one half. Make and the destructor both go through Free, so an object holds
 * one strip at a time.
 */
#include "grid/controls/GXRadioButtonImages.h"

#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WinPaint.h"

CGXRadioButtonImages::CGXRadioButtonImages() = default;

CGXRadioButtonImages::~CGXRadioButtonImages()
{
    Free();
}

void CGXRadioButtonImages::Free()
{
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    if (m_pOldBitmap != nullptr)
        m_dc.SelectObject(m_pOldBitmap);
    m_pOldBitmap = nullptr;
    m_bitmap.DeleteObject();
    m_dc.DeleteDC();
    m_made = false;
}

void CGXRadioButtonImages::DrawPlain(CDC* pDC, const CRect& box, BOOL bChosen)
{
    CGdiObject* oldPen = pDC->SelectStockObject(BLACK_PEN);
    CGdiObject* oldBrush = pDC->SelectStockObject(WHITE_BRUSH);
    pDC->Ellipse(box.left, box.top, box.right, box.bottom);
    if (bChosen) {
        pDC->SelectStockObject(BLACK_BRUSH);
        // For a box from 0 to 12 the dot runs from 2 to 10.
        pDC->Ellipse(box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
    }
    if (oldPen != nullptr)
        pDC->SelectObject(static_cast<CPen*>(oldPen));
    if (oldBrush != nullptr)
        pDC->SelectObject(static_cast<CBrush*>(oldBrush));
}

BOOL CGXRadioButtonImages::Make(CDC* pDC, COLORREF back)
{
    Free();
    if (!m_dc.CreateCompatibleDC(pDC) ||
        !m_bitmap.CreateCompatibleBitmap(pDC, 2 * kSize, kSize)) {
        Free();
        return FALSE;
    }
    m_pOldBitmap = m_dc.SelectObject(&m_bitmap);
    if (m_pOldBitmap == nullptr) {
        Free();
        return FALSE;
    }
    m_dc.FillSolidRect(0, 0, 2 * kSize, kSize, back);
    DrawPlain(&m_dc, CRect(0, 0, kSize, kSize), FALSE);
    // The strip is 24 pixels wide, and Draw copies this half from x = 12.
    DrawPlain(&m_dc, CRect(kSize, 0, 2 * kSize, kSize), TRUE);
    m_back = back;
    m_made = true;
    return TRUE;
}

BOOL CGXRadioButtonImages::Draw(CDC* pDC, int x, int y, BOOL bChosen, COLORREF back)
{
    // A copy is the same picture only pixel for pixel: not on paper, not through a mapping
    // mode that scales and not with a drawing mode that mixes the pen with what is there.
    if (pDC->IsPrinting() || pDC->GetMapMode() != MM_TEXT || pDC->GetROP2() != R2_COPYPEN)
        return FALSE;
    if ((!m_made || m_back != back) && !Make(pDC, back))
        return FALSE;
    return pDC->BitBlt(x, y, kSize, kSize, &m_dc, bChosen ? kSize : 0, 0, SRCCOPY);
}
