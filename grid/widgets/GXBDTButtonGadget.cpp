/*
 * Draws a push button with a bitmap and turns a press and release of the left button over it into
 * one kClick notification. A press sets kTracking and kPressed and captures the mouse; moves
 * toggle kPressed as the pointer crosses the edge; the release or a cancel ends the tracking. Draw
 * picks the pressed or raised look from the same m_nState.
 */
#include "grid/widgets/GXBDTButtonGadget.h"

#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXSysColors.h"
#include "grid/widgets/GXBDateTimeCtrl.h"
#include "grid/widgets/VisualStyles.h"
#include "platform/ui/framework/DC.h"

IMPLEMENT_DYNAMIC(CGXBDTButtonGadget, CGXBDTGadget)

CGXBDTButtonGadget::CGXBDTButtonGadget()
{
    // Replaces the default kTakesFocus, so the base SetFocus refuses and the button never gets the
    // focus.
    m_nStyle = kTakesMouse;
}

BOOL CGXBDTButtonGadget::Init(CGXBDateTimeCtrl* pCtrl, UINT nBitmapId, int nID)
{
    CGXBDTGadget::Init(pCtrl, nID);
    m_nBitmapId = nBitmapId;
    if (!LoadImage()) {
        m_nBitmapId = 0;
        return FALSE;
    }
    return TRUE;
}

BOOL CGXBDTButtonGadget::LoadImage()
{
    if (m_nBitmapId == 0)
        return FALSE;
    // The old bitmap has to go before the object can hold a new one; this matters when
    // OnSysColorChange loads it again.
    if (m_bitmap.GetSafeHandle() != nullptr)
        m_bitmap.DeleteObject();
    return LoadResourceBitmap(m_bitmap, MAKEINTRESOURCE(m_nBitmapId));
}

void CGXBDTButtonGadget::CalcSize(CDC* /*pDC*/)
{
    m_rect.SetRect(0, 0, kWidth, -1);
}

void CGXBDTButtonGadget::Draw(CDC* pDC)
{
    CRect rect = m_rect;
    const bool pressed = (m_nState & kPressed) != 0;
    BOOL themed = FALSE;
    if (VsIsAppThemed() && VsIsThemeActive() && pDC->GetWindow() != nullptr) {
        if (const HTHEME theme = VsOpenThemeData(pDC->GetWindow()->m_hWnd, u"BUTTON")) {
            VsDrawThemeBackground(theme, pDC->GetSafeHdc(), BP_PUSHBUTTON,
                                  pressed ? PBS_PRESSED : PBS_NORMAL, &rect, nullptr);
            VsCloseThemeData(theme);
            // Both looks take 2 pixels off each side (here at once, below as 1 + 1), so the bitmap
            // lands in the same place either way.
            rect.DeflateRect(2, 2);
            themed = TRUE;
        }
    }
    if (!themed) {
        const CGXSysColors* colors = GXGetSysColors();
        if (pressed) {
            pDC->Draw3dRect(&rect, colors->m_clrBtnShadow, colors->m_clrBtnShadow);
            rect.DeflateRect(1, 1);
            pDC->Draw3dRect(&rect, colors->m_clrBtnFace, colors->m_clrBtnFace);
        } else {
            pDC->Draw3dRect(&rect, colors->m_clrBtnFace, colors->m_clrWindowFrame);
            rect.DeflateRect(1, 1);
            pDC->Draw3dRect(&rect, colors->m_clrBtnHilite, colors->m_clrBtnShadow);
        }
        rect.DeflateRect(1, 1);
        pDC->FillSolidRect(&rect, colors->m_clrBtnFace);
    }

    BITMAP info{};
    if (!HasBitmap() || m_bitmap.GetBitmap(&info) == 0)
        return;
    CDC image;
    if (!image.CreateCompatibleDC(pDC))
        return;
    CBitmap* old = image.SelectObject(&m_bitmap);
    // An 8-pixel bitmap in a 12-pixel inside starts at offset 2, or 3 when pressed; the shift
    // makes the image move with the button.
    const int shift = pressed ? 1 : 0;
    pDC->BitBlt(rect.left + (rect.Width() - info.bmWidth) / 2 + shift,
                rect.top + (rect.Height() - info.bmHeight) / 2 + shift, info.bmWidth,
                info.bmHeight, &image, 0, 0, SRCCOPY);
    // A bitmap still selected into a device context cannot be deleted, and LoadImage may delete
    // this one later.
    image.SelectObject(old);
}

void CGXBDTButtonGadget::OnLButtonDown(UINT /*nFlags*/, int /*x*/, int /*y*/)
{
    m_nState = kTracking | kPressed;
    Invalidate(FALSE);
    CaptureMouse(TRUE);
}

void CGXBDTButtonGadget::OnMouseMove(UINT /*nFlags*/, int x, int y)
{
    if ((m_nState & kTracking) == 0)
        return;
    const bool over = m_rect.PtInRect(CPoint(x, y)) != FALSE;
    if (over != ((m_nState & kPressed) != 0)) {
        m_nState ^= kPressed;
        Invalidate(FALSE);
    }
}

void CGXBDTButtonGadget::OnLButtonUp(UINT /*nFlags*/, int x, int y)
{
    if ((m_nState & kTracking) == 0)
        return;
    CaptureMouse(FALSE);
    // Tracking ends before the notification, so a move or cancel that arrives while the click is
    // being handled does nothing. kPressed is cleared only afterwards, which keeps the pressed
    // state until the click has been handled.
    m_nState &= ~kTracking;
    if (m_rect.PtInRect(CPoint(x, y)))
        Notify(CGXBDateTimeCtrl::kClick, m_nID, 0);
    if ((m_nState & kPressed) != 0) {
        m_nState &= ~kPressed;
        Invalidate(FALSE);
    }
}

// Ends a press like OnLButtonUp but sends no kClick, wherever the pointer is.
void CGXBDTButtonGadget::OnCancelMode()
{
    if ((m_nState & kTracking) == 0)
        return;
    CaptureMouse(FALSE);
    const bool wasPressed = (m_nState & kPressed) != 0;
    m_nState &= ~(kTracking | kPressed);
    if (wasPressed)
        Invalidate(FALSE);
}

void CGXBDTButtonGadget::OnSysColorChange()
{
    if (HasBitmap())
        static_cast<void>(LoadImage());    // a failed reload leaves the button without it
}
