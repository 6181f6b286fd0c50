#include "grid/controls/GXArrowButton.h"

#include "grid/engine/GXAppData.h"
#include "platform/core/Clock.h"
#include "platform/ui/framework/DC.h"
#include "platform/win32/SysColors.h"

#include <algorithm>

CGXArrowButton::CGXArrowButton(CGXControl* pComposite) : CGXButton(pComposite) {}

BOOL CGXArrowButton::LButtonDown(UINT nFlags, CPoint point)
{
    CGXButton::LButtonDown(nFlags, point);
    m_dwLastClick = GetTickCount();
    m_dwDelayMs = kFirstDelayMs;
    m_pComposite->OnClickedButton(this);
    return TRUE;
}

BOOL CGXArrowButton::MouseMove(UINT nFlags, CPoint point)
{
    CGXButton::MouseMove(nFlags, point);
    if (!m_bPressed || !m_rect.PtInRect(point))
        return TRUE;
    const DWORD now = GetTickCount();
    // Unsigned difference: right across the tick count's wrap.
    if (now - m_dwLastClick < m_dwDelayMs)
        return TRUE;
    if (m_dwDelayMs > kFastDelayMs)
        m_dwDelayMs = kFastDelayMs;
    else if (m_dwDelayMs > kShortestDelayMs)
        m_dwDelayMs -= kDelayStepMs;
    m_dwLastClick = now;
    m_pComposite->OnClickedButton(this);
    return TRUE;
}

BOOL CGXArrowButton::LButtonUp(UINT, CPoint)
{
    // The press clicked already: the release only lets go.
    m_bTracking = FALSE;
    SetPressed(FALSE);
    return TRUE;
}

void CGXArrowButton::DrawArrow(CDC* pDC, BOOL bActive, BOOL bUp)
{
    if (!bActive)
        return;
    const BOOL pressed = IsPressedLook(bActive);
    // "SPIN": up part 1, down part 2; pressed 3, normal 1.
    if (DrawThemePart(pDC, "SPIN", bUp ? 1 : 2, pressed ? 3 : 1, m_rect))
        return;
    // The face and the rows are filled through the background colour: the caller's comes back.
    const COLORREF oldBack = pDC->GetBkColor();
    DrawFace(pDC, GXGetAppData()->GetSysColorCached(COLOR_BTNFACE), pressed);

    const int width = m_rect.Width();
    const int height = m_rect.Height();
    // Four rows (widest 7) from 8 pixels up, three (widest 5) from 5; a smaller button shows
    // only its face.
    if (height < 5) {
        pDC->SetBkColor(oldBack);
        return;
    }
    const int rows = height >= 8 ? 4 : 3;
    const int widest = 2 * rows - 1;
    const int shift = pressed ? 1 : 0;
    const int left = m_rect.left + std::max(0, (width - widest) / 2) + shift;
    const int top = m_rect.top + shift +
                    (bUp ? (rows == 4 ? (height - 5) / 2 : (height - 3) / 2)
                         : (rows == 4 ? (height - 4) / 2 : (height - 2) / 2));
    for (int i = 0; i < rows; ++i) {
        // Up: the narrowest row first; down: the widest.
        const int rowWidth = bUp ? 2 * i + 1 : widest - 2 * i;
        pDC->FillSolidRect(left + (widest - rowWidth) / 2, top + i, rowWidth, 1, RGB(0, 0, 0));
    }
    pDC->SetBkColor(oldBack);
}
