/*
 * Draws an up and a down button, one above the other, and turns a held left button into a series
 * of kSpinUp or kSpinDown notifications. The press sends the first step and starts a timer with
 * the initial delay; its first tick switches to the repeat delay, and later ticks take larger
 * steps. In m_nState the tracking bits say which half was pressed first and the pressed bits
 * whether the pointer is over it now. Release and cancel both end in EndTracking.
 */
#include "grid/widgets/GXBDTSpinGadget.h"

#include "grid/engine/GXSysColors.h"
#include "grid/widgets/GXBDateTimeCtrl.h"
#include "grid/widgets/VisualStyles.h"
#include "platform/ui/framework/Brush.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Pen.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CGXBDTSpinGadget, CGXBDTGadget)

namespace {

constexpr int kSpinUpPart = 1;
constexpr int kSpinDownPart = 2;
constexpr int kSpinNormal = 1;
constexpr int kSpinPressed = 3;

} // namespace

CGXBDTSpinGadget::CGXBDTSpinGadget()
{
    m_nStyle = kTakesMouse;
}

void CGXBDTSpinGadget::CalcSize(CDC* /*pDC*/)
{
    m_rect.SetRect(0, 0, kWidth, -1);
}

int CGXBDTSpinGadget::HitTest(int x, int y) const
{
    if (!m_rect.PtInRect(CPoint(x, y)))
        return -1;
    // 0 is the upper half, 1 the lower. The middle row counts as upper: with top 0 and bottom 20,
    // y = 10 gives 0 and y = 11 gives 1.
    return y > m_rect.top + (m_rect.bottom - m_rect.top) / 2 ? 1 : 0;
}

void CGXBDTSpinGadget::Draw(CDC* pDC)
{
    const CGXSysColors* colors = GXGetSysColors();
    pDC->FillSolidRect(&m_rect, colors->m_clrBtnFace);
    // An odd height leaves one row of button face between the halves: 21 gives two halves of 10
    // rows with row 10 between them.
    const int half = m_rect.Height() / 2;
    const CRect up(m_rect.left, m_rect.top, m_rect.right, m_rect.top + half);
    const CRect down(m_rect.left, m_rect.bottom - half, m_rect.right, m_rect.bottom);
    const BOOL upPressed = (m_nState & kUpPressed) != 0;
    const BOOL downPressed = (m_nState & kDownPressed) != 0;
    if (VsIsAppThemed() && VsIsThemeActive() && pDC->GetWindow() != nullptr) {
        if (const HTHEME theme = VsOpenThemeData(pDC->GetWindow()->m_hWnd, u"SPIN")) {
            VsDrawThemeBackground(theme, pDC->GetSafeHdc(), kSpinUpPart,
                                  upPressed ? kSpinPressed : kSpinNormal, &up, nullptr);
            VsDrawThemeBackground(theme, pDC->GetSafeHdc(), kSpinDownPart,
                                  downPressed ? kSpinPressed : kSpinNormal, &down, nullptr);
            VsCloseThemeData(theme);
            // Reached only if the theme opened; otherwise control falls through to the classic
            // buttons below.
            return;
        }
    }
    DrawSpinButton(pDC, up, FALSE, upPressed);
    DrawSpinButton(pDC, down, TRUE, downPressed);
}

void CGXBDTSpinGadget::DrawSpinButton(CDC* pDC, const CRect& rect, BOOL bDown, BOOL bPressed)
{
    const CGXSysColors* colors = GXGetSysColors();
    CRect rc = rect;
    if (bPressed) {
        pDC->Draw3dRect(&rc, colors->m_clrBtnShadow, colors->m_clrBtnHilite);
        rc.DeflateRect(1, 1);
        pDC->Draw3dRect(&rc, colors->m_clrWindowFrame, colors->m_clrBtnFace);
    } else {
        pDC->Draw3dRect(&rc, colors->m_clrBtnFace, colors->m_clrWindowFrame);
        rc.DeflateRect(1, 1);
        pDC->Draw3dRect(&rc, colors->m_clrBtnHilite, colors->m_clrBtnShadow);
    }
    rc.DeflateRect(1, 1);
    // The arrow grows with the button up to 4: an inside height of 3 gives 1 (a single dot), 6
    // gives 2, and 12 or more gives 4.
    const int c = std::min(rc.Height() / 4 + 1, 4);
    const int shift = bPressed ? 1 : 0;
    const int cx = rc.left + rc.Width() / 2 + shift;
    const int cy = rc.top + rc.Height() / 2 + shift;
    if (c <= 1) {
        pDC->SetPixel(cx, cy, RGB(0, 0, 0));
        return;
    }
    // A triangle with a base of 2c - 1 pixels and a height of c, centred.
    const int top = cy - c / 2;
    // With c = 3 and cy = 10 the rows run from 9 to 11, and the base from cx - 2 to cx + 2, five
    // pixels.
    const int bottom = top + c - 1;
    POINT points[3];
    if (bDown) {
        points[0] = {cx - (c - 1), top};
        points[1] = {cx + (c - 1), top};
        points[2] = {cx, bottom};
    } else {
        points[0] = {cx - (c - 1), bottom};
        points[1] = {cx + (c - 1), bottom};
        points[2] = {cx, top};
    }
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush(RGB(0, 0, 0));
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    pDC->Polygon(points, 3);
    // The old objects go back in before the local pen and brush are destroyed, because a GDI
    // object must not be deleted while selected.
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

int CGXBDTSpinGadget::GetInitialDelay() const
{
    return m_pCtrl != nullptr ? m_pCtrl->GetSpinFirstDelay() : 500;
}

int CGXBDTSpinGadget::GetRepeatDelay() const
{
    return m_pCtrl != nullptr ? m_pCtrl->GetSpinRepeatDelay() : 100;
}

void CGXBDTSpinGadget::OnLButtonDown(UINT /*nFlags*/, int x, int y)
{
    const int half = HitTest(x, y);
    if (half < 0)
        return;
    m_nState &= ~(kUpPressed | kDownPressed | kTrackingUp | kTrackingDown);
    m_nState |= half == 0 ? kUpPressed | kTrackingUp : kDownPressed | kTrackingDown;
    // The first step is sent at once, so a short click counts as exactly one step.
    Notify(half == 0 ? CGXBDateTimeCtrl::kSpinUp : CGXBDateTimeCtrl::kSpinDown, m_nID, 1);
    Invalidate(FALSE);
    CaptureMouse(TRUE);
    // If the timer does not start, kTimerRunning stays clear and the next move over the pressed
    // half tries again.
    if (StartTimer(static_cast<UINT>(GetInitialDelay())))
        m_nState |= kTimerRunning | kFirstDelay;
    m_nRepeatCount = 0;
}

void CGXBDTSpinGadget::OnMouseMove(UINT /*nFlags*/, int x, int y)
{
    if ((m_nState & (kTrackingUp | kTrackingDown)) == 0)
        return;
    const int half = HitTest(x, y);
    const bool up = (m_nState & kTrackingUp) != 0;
    const DWORD pressedBit = up ? kUpPressed : kDownPressed;
    // Only the half that was pressed first counts; sliding onto the other one releases the button
    // and does not reverse the direction.
    const bool over = half == (up ? 0 : 1);
    if (over != ((m_nState & pressedBit) != 0)) {
        m_nState ^= pressedBit;
        Invalidate(FALSE);
    }
    // Coming back onto the half starts repeating at the repeat delay, with the count, and so the
    // step size, starting over. Leaving it stops a repeating timer, but a first delay is left to
    // run, so slipping off and back briefly does not restart the wait.
    if ((m_nState & pressedBit) != 0 && (m_nState & kTimerRunning) == 0) {
        if (StartTimer(static_cast<UINT>(GetRepeatDelay()))) {
            m_nRepeatCount = 0;
            m_nState |= kTimerRunning;
            m_nState &= ~kFirstDelay;
        }
    } else if ((m_nState & pressedBit) == 0 && (m_nState & kTimerRunning) != 0 &&
               (m_nState & kFirstDelay) == 0) {
        StopTimer();
        m_nState &= ~(kTimerRunning | kFirstDelay);
    }
}

void CGXBDTSpinGadget::OnTimer()
{
    if ((m_nState & kFirstDelay) != 0) {
        // StartTimer replaces the running timer, which is how the interval changes from the
        // initial to the repeat delay.
        static_cast<void>(StartTimer(static_cast<UINT>(GetRepeatDelay())));
        m_nState &= ~kFirstDelay;
    }
    ++m_nRepeatCount;
    // Ticks 1 to 20 step by 1, 21 to 50 by 2, later ones by 5. With the step of the press itself,
    // 50 ticks add up to 1 + 20 + 60 = 81.
    const int step = m_nRepeatCount <= 20 ? 1 : (m_nRepeatCount <= 50 ? 2 : 5);
    // With neither pressed bit set, as when the pointer left during the first delay, the tick
    // sends nothing.
    if ((m_nState & kUpPressed) != 0)
        Notify(CGXBDateTimeCtrl::kSpinUp, m_nID, step);
    else if ((m_nState & kDownPressed) != 0)
        Notify(CGXBDateTimeCtrl::kSpinDown, m_nID, step);
}

void CGXBDTSpinGadget::OnLButtonUp(UINT /*nFlags*/, int /*x*/, int /*y*/)
{
    EndTracking();
}

void CGXBDTSpinGadget::OnCancelMode()
{
    EndTracking();
}

void CGXBDTSpinGadget::EndTracking()
{
    // A second call, such as a cancel after the release, finds no tracking bit and does nothing.
    if ((m_nState & (kTrackingUp | kTrackingDown)) == 0)
        return;
    CaptureMouse(FALSE);
    // Has to be tested before the bits are cleared below; a half already shown as released needs
    // no redraw.
    if ((m_nState & (kUpPressed | kDownPressed)) != 0)
        Invalidate(FALSE);
    m_nState &= ~(kUpPressed | kDownPressed | kTrackingUp | kTrackingDown);
    if ((m_nState & kTimerRunning) != 0) {
        StopTimer();
        m_nState &= ~(kTimerRunning | kFirstDelay);
    }
}
