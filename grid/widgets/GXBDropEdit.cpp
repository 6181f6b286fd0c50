/*
 * Adds a push button to an edit control by cutting a strip off its client area. OnNcCalcSize sizes
 * the strip from the image and margins and keeps it in m_rcButton, in the parent's client
 * coordinates; painting, hit tests and invalidation all read that rectangle, so a new image, side
 * or margin must go through RecalcFrame. The mouse handlers change the pressed, tracking and hot
 * bits of m_wState, and DrawButton picks the look from them. A release over the button, F4 or
 * Alt+Down ends in OnButtonClicked, which notifies the parent.
 */
#include "grid/widgets/GXBDropEdit.h"

#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXSysColors.h"
#include "grid/widgets/VisualStyles.h"
#include "platform/ui/framework/Brush.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/win32/SysColors.h"

#include <cstdint>

IMPLEMENT_DYNAMIC(CGXBDropEdit, CEdit)

BEGIN_MESSAGE_MAP(CGXBDropEdit, CEdit)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CANCELMODE()
    ON_WM_NCMOUSEMOVE()
    ON_WM_ENABLE()
    ON_WM_KEYDOWN()
    ON_WM_SYSKEYDOWN()
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

namespace {

// Extra width of the button beside its margins and image: its frame.
constexpr int kButtonFrame = 4;

} // namespace

CGXBDropEdit::CGXBDropEdit() = default;

CGXBDropEdit::~CGXBDropEdit() = default;

// The shared colours are refreshed first because painting reads them. An image may be set before
// the window exists; the frame is then recalculated here so that the button gets its strip.
BOOL CGXBDropEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    GXGetSysColors()->UpdateSysColors();
    if (!CEdit::Create(dwStyle, rect, pParentWnd, nID))
        return FALSE;
    if (HasButton())
        RecalcFrame();
    return TRUE;
}

BOOL CGXBDropEdit::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    GXGetSysColors()->UpdateSysColors();
    if (!CEdit::SubclassDlgItem(nID, pParent))
        return FALSE;
    // The dialog's control worked out its frame before this class received its messages, so an
    // image set earlier has no strip yet.
    if (HasButton())
        RecalcFrame();
    return TRUE;
}

// Drops the old image, rectangle and resource name before taking the new one, so a null name
// simply removes the button. The result is TRUE even when the image does not load; GetButtonBitmap
// then returns null. The name or number is kept for OnSysColorChange, which loads the image again.
BOOL CGXBDropEdit::SetButtonBitmap(LPCTSTR lpszResourceName)
{
    m_bmButton.DeleteObject();
    m_rcButton.SetRectEmpty();
    m_strResourceName.Empty();
    m_nResourceId = 0;
    if (lpszResourceName != nullptr) {
        // A numeric resource travels as a pointer whose value fits in 16 bits. It must be told
        // apart first, as reading it as a string would access an invalid address.
        if (IS_INTRESOURCE(lpszResourceName))
            m_nResourceId = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(lpszResourceName));
        else
            m_strResourceName = lpszResourceName;
    }
    // An image that does not load leaves no button, and nothing to load again later.
    if (ResourceName() != nullptr && !LoadButtonImage()) {
        m_strResourceName.Empty();
        m_nResourceId = 0;
    }
    if (m_hWnd != nullptr)
        RecalcFrame();
    return TRUE;
}

BOOL CGXBDropEdit::SetButtonBitmap(WORD nResourceId)
{
    return SetButtonBitmap(MAKEINTRESOURCE(nResourceId));
}

// Removes the button: the cast selects the overload that takes a name, and null means no image.
BOOL CGXBDropEdit::SetButtonBitmap()
{
    return SetButtonBitmap(static_cast<LPCTSTR>(nullptr));
}

HBITMAP CGXBDropEdit::GetButtonBitmap() const
{
    return static_cast<HBITMAP>(m_bmButton.GetSafeHandle());
}

// Without a window or an image only the bit is stored; the next OnNcCalcSize reads it.
void CGXBDropEdit::SetButtonOnRight(BOOL bOnRight)
{
    const WORD state = bOnRight ? static_cast<WORD>(m_wState | kOnRight)
                                : static_cast<WORD>(m_wState & ~kOnRight);
    if (state == m_wState)
        return;
    m_wState = state;
    if (m_hWnd != nullptr && HasButton())
        RecalcFrame();
}

BOOL CGXBDropEdit::IsButtonOnRight() const
{
    return (m_wState & kOnRight) != 0 ? TRUE : FALSE;
}

// The leading margin lies left of the image and the trailing one right of it, on whichever side of
// the text the button stands.
void CGXBDropEdit::SetButtonMargins(WORD nLeading, WORD nTrailing)
{
    if (nLeading == m_nLeadingMargin && nTrailing == m_nTrailingMargin)
        return;
    m_nLeadingMargin = nLeading;
    m_nTrailingMargin = nTrailing;
    if (m_hWnd != nullptr && HasButton())
        RecalcFrame();
}

DWORD CGXBDropEdit::GetButtonMargins() const
{
    // The low word is the leading margin, the high word the trailing one.
    return static_cast<DWORD>(MAKELONG(m_nLeadingMargin, m_nTrailingMargin));
}

// m_rcButton is in the parent's client coordinates, so it can go to the parent's InvalidateRect
// unchanged.
void CGXBDropEdit::InvalidateButton()
{
    if (m_hWnd == nullptr)
        return;
    CWnd* parent = GetParent();
    if (parent != nullptr)
        parent->InvalidateRect(&m_rcButton, FALSE);
    // A parent that clips its children does not pass its invalid area on to this frame: the
    // frame is invalidated on its own then (without the text area).
    if (parent == nullptr || (parent->GetStyle() & WS_CLIPCHILDREN) != 0) {
        const CRect none;
        RedrawWindow(&none, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
    }
}

// Takes client coordinates when bClient is set and screen coordinates otherwise, as client and
// non-client mouse messages deliver them. Either is converted to the parent's client area, where
// m_rcButton lives.
BOOL CGXBDropEdit::HitTestButton(CPoint point, BOOL bClient)
{
    if (CWnd* parent = GetParent()) {
        if (bClient)
            ClientToScreen(&point);
        parent->ScreenToClient(&point);
    }
    return m_rcButton.PtInRect(point);
}

// Notifies the parent as a real button would, with this control's ID and handle. SendMessage
// returns only after the parent's handler has run, so the callers here do this last and touch no
// member afterwards.
void CGXBDropEdit::OnButtonClicked()
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED),
                        reinterpret_cast<LPARAM>(m_hWnd));
}

// Paints the face for the current state, then the image over it. Both the themed and the classic
// path take 2 pixels off each side, matching the 4 of kButtonFrame, so what remains is exactly the
// margins and the image. If the theme data cannot be opened, the classic face is drawn.
void CGXBDropEdit::DrawButton(CDC* pDC, CRect rect)
{
    BOOL themed = FALSE;
    // Themes draw through the window's theme data: a memory DC belongs to no window, so the
    // face painted with the frame is always the classic one.
    if (VsIsAppThemed() && VsIsThemeActive() && pDC->GetWindow() != nullptr) {
        if (const HTHEME theme = VsOpenThemeData(pDC->GetWindow()->m_hWnd, u"BUTTON")) {
            const int state = (m_wState & kPressed) != 0 ? PBS_PRESSED
                              : (m_wState & kHot) != 0   ? PBS_HOT
                                                         : PBS_NORMAL;
            VsDrawThemeBackground(theme, pDC->GetSafeHdc(), BP_PUSHBUTTON, state, &rect,
                                  nullptr);
            VsCloseThemeData(theme);
            rect.DeflateRect(2, 2);
            themed = TRUE;
        }
    }
    const CGXSysColors* colors = GXGetSysColors();
    if (!themed) {
        if ((m_wState & kPressed) != 0) {
            pDC->Draw3dRect(&rect, colors->m_clrBtnShadow, colors->m_clrBtnShadow);
            rect.DeflateRect(1, 1);
            pDC->FillSolidRect(&rect, colors->m_clrBtnFace);
            rect.DeflateRect(1, 1);
        } else {
            pDC->Draw3dRect(&rect, colors->m_clrBtnFace, colors->m_clrWindowFrame);
            rect.DeflateRect(1, 1);
            pDC->Draw3dRect(&rect, colors->m_clrBtnHilite, colors->m_clrBtnShadow);
            rect.DeflateRect(1, 1);
            pDC->FillSolidRect(&rect, colors->m_clrBtnFace);
        }
    }

    BITMAP info{};
    // Without image data the plain face is left as it is.
    if (m_bmButton.GetSafeHandle() == nullptr ||
        const_cast<CBitmap&>(m_bmButton).GetBitmap(&info) == 0)
        return;
    CDC image;
    if (!image.CreateCompatibleDC(pDC))
        return;
    CBitmap* old = image.SelectObject(&m_bmButton);
    const int shift = (m_wState & kPressed) != 0 ? 1 : 0;
    // With margins 3 and 3 and a 10 pixel image the button is 20 wide, 16 inside the frame, and
    // the image starts 3 pixels in. A pressed button moves it one pixel right and down.
    pDC->BitBlt(rect.left + m_nLeadingMargin + shift,
                rect.top + (rect.Height() - info.bmHeight) / 2 + shift, info.bmWidth,
                info.bmHeight, &image, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, so it must be released here for the
    // next drawing to work.
    image.SelectObject(old);
}

// Gives the drawn picture an embossed, disabled look in place. It first derives a monochrome mask
// from what is already on pDC, so the button must have been painted there before. If the mask
// cannot be made, the picture stays as it was.
void CGXBDropEdit::DrawDisabledImage(CDC* pDC, int x, int y, int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return;
    CDC maskDC;
    CBitmap mask;
    if (!maskDC.CreateCompatibleDC(pDC) || !mask.CreateBitmap(nWidth, nHeight, 1, 1, nullptr))
        return;
    CBitmap* oldMask = maskDC.SelectObject(&mask);
    maskDC.PatBlt(0, 0, nWidth, nHeight, WHITENESS);

    // White where the area shows the face or the highlight, black where the image draws.
    const COLORREF oldBack = pDC->SetBkColor(::GetSysColor(COLOR_BTNFACE));
    // Copying colour to monochrome turns pixels of the DC's background colour white and all others
    // black. The second copy, with SRCPAINT, adds the highlight pixels to the white ones.
    maskDC.BitBlt(0, 0, nWidth, nHeight, pDC, x, y, SRCCOPY);
    pDC->SetBkColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
    maskDC.BitBlt(0, 0, nWidth, nHeight, pDC, x, y, SRCPAINT);

    // Copying monochrome to colour paints white bits in the background colour and black bits in
    // the text colour. The raster operation needs pure white and black here, or the mask would
    // tint the result.
    pDC->SetBkColor(RGB(255, 255, 255));
    const COLORREF oldText = pDC->SetTextColor(RGB(0, 0, 0));
    // The brush where the mask is black, the target where it is white: the image's drawing
    // in highlight one pixel down and right, then in shadow over it.
    constexpr DWORD kBrushWhereMaskBlack = 0xB8074A;
    CBrush highlight;
    CBrush shadow;
    if (highlight.CreateSolidBrush(::GetSysColor(COLOR_BTNHIGHLIGHT))) {
        CBrush* oldBrush = pDC->SelectObject(&highlight);
        // One pixel less each way keeps the shifted copy inside the given area.
        pDC->BitBlt(x + 1, y + 1, nWidth - 1, nHeight - 1, &maskDC, 0, 0, kBrushWhereMaskBlack);
        // The brush is taken out of the DC before it is destroyed at the end of the function.
        pDC->SelectObject(oldBrush);
    }
    if (shadow.CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW))) {
        CBrush* oldBrush = pDC->SelectObject(&shadow);
        pDC->BitBlt(x, y, nWidth, nHeight, &maskDC, 0, 0, kBrushWhereMaskBlack);
        pDC->SelectObject(oldBrush);
    }
    pDC->SetBkColor(oldBack);
    pDC->SetTextColor(oldText);
    maskDC.SelectObject(oldMask);
}

// Sees messages before the message map does. The notice is still passed on to the base class after
// the hot bit is cleared.
BOOL CGXBDropEdit::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The leave notice has no entry of its own: it only ends the hot look.
    if (message == WM_NCMOUSELEAVE && (m_wState & kHot) != 0) {
        m_wState = static_cast<WORD>(m_wState & ~kHot);
        InvalidateButton();
    }
    return CEdit::OnWndMsg(message, wParam, lParam, pResult);
}

// The base class goes first, so its borders are already off the rectangle. With a client from 0 to
// 100 and a button 20 wide on the right, the button takes 80 to 100 and the text keeps 0 to 80.
void CGXBDropEdit::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    CEdit::OnNcCalcSize(bCalcValidRects, lpncsp);
    BITMAP info{};
    if (!HasButton() || m_bmButton.GetBitmap(&info) == 0)
        return;
    RECT& client = lpncsp->rgrc[0];
    const int width = m_nLeadingMargin + m_nTrailingMargin + info.bmWidth + kButtonFrame;
    if (IsButtonOnRight()) {
        m_rcButton.SetRect(client.right - width, client.top, client.right, client.bottom);
        client.right -= width;
    } else {
        m_rcButton.SetRect(client.left, client.top, client.left + width, client.bottom);
        client.left += width;
    }
}

// Paints the button over the frame the base class has drawn. It is composed in a memory bitmap and
// copied in one step, so the stages of drawing do not show.
void CGXBDropEdit::OnNcPaint()
{
    CEdit::OnNcPaint();
    if (!HasButton())
        return;
    // The button's place in window coordinates.
    CRect window;
    GetWindowRect(&window);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&window);
    CRect button = m_rcButton;
    // With the window at 50 in the parent and the button at 130, the button is drawn at 80, since
    // a window DC starts at the window's corner.
    button.OffsetRect(-window.left, -window.top);

    CWindowDC dc(this);
    CDC memory;
    CBitmap picture;
    if (!memory.CreateCompatibleDC(&dc) ||
        !picture.CreateCompatibleBitmap(&dc, button.Width(), button.Height())) {
        // If the memory picture cannot be made, the button is drawn straight to the window,
        // without the disabled look.
        DrawButton(&dc, button);
        return;
    }
    CBitmap* old = memory.SelectObject(&picture);
    DrawButton(&memory, CRect(0, 0, button.Width(), button.Height()));
    // The 2 pixel inset leaves the button's frame out of the disabled look.
    if (!IsWindowEnabled())
        DrawDisabledImage(&memory, 2, 2, button.Width() - 4, button.Height() - 4);
    dc.BitBlt(button.left, button.top, button.Width(), button.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

LRESULT CGXBDropEdit::OnNcHitTest(CPoint point)
{
    const LRESULT hit = CEdit::OnNcHitTest(point);
    // The strip is outside the client area, and the base class may find nothing there. HTBORDER
    // makes it non-client, so its mouse messages reach OnNcLButtonDown and OnNcMouseMove.
    if (hit == HTNOWHERE && HasButton() && HitTestButton(point, FALSE))
        return HTBORDER;
    return hit;
}

// Starts a press. The capture sends the following moves and the release to this window as client
// messages, wherever the cursor goes, which is why OnMouseMove and OnLButtonUp carry on from here.
// UpdateWindow shows the pressed look at once.
void CGXBDropEdit::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if ((m_wState & kPressed) == 0 && HasButton() && HitTestButton(point, FALSE)) {
        m_wState = static_cast<WORD>(m_wState | kPressed | kTracking);
        InvalidateButton();
        UpdateWindow();
        SetCapture();
        return;
    }
    CEdit::OnNcLButtonDown(nHitTest, point);
}

void CGXBDropEdit::OnMouseMove(UINT nFlags, CPoint point)
{
    if ((m_wState & kTracking) == 0) {
        CEdit::OnMouseMove(nFlags, point);
        return;
    }
    // While tracking, the button looks pressed only with the cursor over it. It is repainted just
    // when the cursor crosses its edge.
    const BOOL over = HitTestButton(point, TRUE);
    if (over != ((m_wState & kPressed) != 0)) {
        m_wState = over ? static_cast<WORD>(m_wState | kPressed)
                        : static_cast<WORD>(m_wState & ~kPressed);
        InvalidateButton();
    }
}

void CGXBDropEdit::OnLButtonUp(UINT nFlags, CPoint point)
{
    if ((m_wState & kTracking) == 0) {
        CEdit::OnLButtonUp(nFlags, point);
        return;
    }
    // Tracking and capture end before the parent is told, so its handler can take the mouse
    // itself. A release outside the button notifies nobody.
    EndTracking();
    if (HitTestButton(point, TRUE))
        OnButtonClicked();
}

// Ends a press without a click, as when a dialog takes over.
void CGXBDropEdit::OnCancelMode()
{
    if ((m_wState & kTracking) != 0)
        EndTracking();
}

void CGXBDropEdit::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    // The hot bit lets this run once per visit: one repaint and one request for the leave notice,
    // which OnWndMsg answers by clearing the bit.
    if (HasButton() && (m_wState & kHot) == 0 && HitTestButton(point, FALSE)) {
        m_wState = static_cast<WORD>(m_wState | kHot);
        InvalidateButton();
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_NONCLIENT, m_hWnd,
                            HOVER_DEFAULT};
        // Without the notice the hot look lasts until the next leave; nothing else depends on
        // it.
        static_cast<void>(VsTrackMouseEvent(&tme));
    }
    CEdit::OnNcMouseMove(nHitTest, point);
}

// OnNcPaint chooses the disabled look from IsWindowEnabled, so a change must repaint the button.
void CGXBDropEdit::OnEnable(BOOL bEnable)
{
    InvalidateButton();
    CEdit::OnEnable(bEnable);
}

// F4 counts as a click even when no image is set, and the edit control does not see the key.
void CGXBDropEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_F4) {
        OnButtonClicked();
        return;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Down arrives here as a system key when Alt is held; Alt+Down opens a list in combo boxes too.
void CGXBDropEdit::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_DOWN) {
        OnButtonClicked();
        return;
    }
    CEdit::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

// Refreshes the shared colours before loading the image again from the kept resource name or
// number.
void CGXBDropEdit::OnSysColorChange()
{
    GXGetSysColors()->UpdateSysColors();
    if (HasButton()) {
        m_bmButton.DeleteObject();
        // The size stays: only the colours of the image change.
        static_cast<void>(LoadButtonImage());
    }
    CEdit::OnSysColorChange();
}

// A loaded image is what makes a button exist; there is no separate flag.
BOOL CGXBDropEdit::HasButton() const
{
    return m_bmButton.GetSafeHandle() != nullptr ? TRUE : FALSE;
}

// A text name wins over a number, and number 0 means none. SetButtonBitmap clears both before it
// sets one, so they are not set together.
LPCTSTR CGXBDropEdit::ResourceName() const
{
    if (!m_strResourceName.IsEmpty())
        return m_strResourceName;
    return m_nResourceId != 0 ? MAKEINTRESOURCE(m_nResourceId) : nullptr;
}

BOOL CGXBDropEdit::LoadButtonImage()
{
    LPCTSTR name = ResourceName();
    return name != nullptr && LoadResourceBitmap(m_bmButton, name);
}

// Moves and resizes nothing: SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE, which runs
// OnNcCalcSize. It needs an existing window.
void CGXBDropEdit::RecalcFrame()
{
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

void CGXBDropEdit::EndTracking()
{
    ::ReleaseCapture();
    // Read before the bits are cleared: if the cursor had already left the button, it looks
    // released and needs no repaint.
    const bool wasPressed = (m_wState & kPressed) != 0;
    m_wState = static_cast<WORD>(m_wState & ~(kPressed | kTracking));
    if (wasPressed)
        InvalidateButton();
}
