#include "grid/controls/GXHotSpotButton.h"

#include "grid/engine/GXAppData.h"
#include "platform/ui/framework/DC.h"
#include "platform/win32/SysColors.h"

CGXHotSpotButton::CGXHotSpotButton(CGXControl* pComposite) : CGXButton(pComposite) {}

void CGXHotSpotButton::OnDraw(CDC* pDC, BOOL bActive)
{
    if (!bActive)
        return;
    const BOOL pressed = IsPressedLook(bActive);
    // "BUTTON" push button (part 1): pressed 3, normal 1.
    if (!DrawThemePart(pDC, "BUTTON", 1, pressed ? 3 : 1, m_rect))
        DrawFace(pDC, GXGetAppData()->GetSysColorCached(COLOR_BTNFACE), pressed);
    if (m_rect.Height() < kGlyphHeight)
        return;
    const int shift = pressed ? 1 : 0;
    const int x = m_rect.left + shift;
    const int y = m_rect.top + shift;
    const COLORREF black = RGB(0, 0, 0);
    // A bar, a stem under it and an arrow head of four rows, from the top-left corner.
    pDC->FillSolidRect(x + 3, y + 3, 6, 2, black);
    pDC->FillSolidRect(x + 6, y + 4, 3, 3, black);
    for (int i = 0; i < 4; ++i)
        pDC->FillSolidRect(x + 4 + i, y + 7 + i, 7 - 2 * i, 1, black);
}
