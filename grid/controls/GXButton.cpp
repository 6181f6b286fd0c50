/*
 * Draws a push button inside a cell and turns mouse and Space input into clicks on the owning
 * control. Input handlers change m_bPressed, mostly through SetPressed, which redraws on a change;
 * m_bTracking records a mouse press that began here. The click goes to m_pComposite on release,
 * while the pressed state is still set. Drawing tries the visual style first and falls back to the
 * classic face, except that a face colour in the style goes straight to the classic face.
 */
#include "grid/controls/GXButton.h"

#include "grid/controls/GXCellControls.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXStyle.h"
#include "grid/widgets/VisualStyles.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/SysColors.h"

#include <string>

CGXButton::CGXButton(CGXControl* pComposite) : CGXChild(pComposite) {}

CGXButton::~CGXButton() = default;

BOOL CGXButton::IsPressedLook(BOOL bActive)
{
    return bActive && HasCapture() && m_bPressed;
}

void CGXButton::SetPressed(BOOL bPressed)
{
    // Reduced to TRUE or FALSE so that any non-zero value, such as 2, matches a stored TRUE and
    // causes no needless redraw.
    bPressed = bPressed ? TRUE : FALSE;
    if (m_bPressed == bPressed)
        return;
    m_bPressed = bPressed;
    if (m_bRefreshOnChange)
        Refresh();
}

BOOL CGXButton::DrawThemePart(CDC* pDC, LPCTSTR pszClass, int nPart, int nState,
                              const CRect& rect, UINT nEdge)
{
    // Themes draw through the window's theme data: a memory DC has none.
    if (!GXVisualStylesInUse() || pDC->GetWindow() == nullptr)
        return FALSE;
    // The class names are plain ASCII; the visual-styles module takes them in UTF-16.
    std::u16string cls;
    // The step through unsigned char keeps a byte above 0x7F from being sign-extended: 0xE9
    // becomes 0x00E9, not 0xFFE9.
    for (LPCTSTR c = pszClass; *c != '\0'; ++c)
        cls += static_cast<char16_t>(static_cast<unsigned char>(*c));
    const HTHEME theme = VsOpenThemeData(pDC->GetWindow()->m_hWnd, cls.c_str());
    if (theme == nullptr)
        return FALSE;
    const HDC hdc = pDC->GetSafeHdc();
    const HRESULT drawn = VsDrawThemeBackground(theme, hdc, nPart, nState, &rect, nullptr);
    if (drawn >= 0 && nEdge != 0) {
        // Only a finish on the face: without it the face still stands.
        static_cast<void>(VsDrawThemeEdge(theme, hdc, nPart, nState, &rect, nEdge, BF_RECT,
                                          nullptr));
    }
    VsCloseThemeData(theme);
    // Only the background's result counts; a failed edge still returns TRUE, so the caller doesn't
    // paint the classic face over the theme.
    return drawn >= 0 ? TRUE : FALSE;
}

void CGXButton::DrawFace(CDC* pDC, COLORREF face, BOOL bPressed)
{
    CRect rect = m_rect;
    GridFillRect(pDC, &rect, face);
    GridDrawEdge(pDC, &rect, bPressed ? EDGE_SUNKEN : EDGE_RAISED, FALSE);
}

void CGXButton::DrawCaption(CDC* pDC, BOOL bActive, BOOL bPressed)
{
    const int shift = bPressed ? 1 : 0;
    // For a button at 0,0 to 20,10 the text box is 1,1 to 18,8, and 2,2 to 19,9 when pressed.
    GetDrawingAndFormatting()->DrawCenteredText(
        pDC, m_rect.left + 1 + shift, m_rect.top + 1 + shift, m_rect.right - 2 + shift,
        m_rect.bottom - 2 + shift, bActive && HasCapture(), m_sText, DT_WORDBREAK);
}

void CGXButton::Draw(CDC* pDC, BOOL bActive, const CGXStyle& style)
{
    if (!style.HasUserAttribute(kFaceColorAttribute)) {
        OnDraw(pDC, bActive);
        return;
    }
    const BOOL pressed = IsPressedLook(bActive);
    DrawFace(pDC, style.GetUserAttribute(kFaceColorAttribute).GetDWordValue(), pressed);
    // A style that doesn't include the enabled setting counts as enabled.
    const BOOL disabled = style.GetIncludeEnabled() && !style.GetEnabled();
    const COLORREF oldText = pDC->SetTextColor(
        GXGetAppData()->GetSysColorCached(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    DrawCaption(pDC, bActive, pressed);
    pDC->SetTextColor(oldText);
}

void CGXButton::OnDraw(CDC* pDC, BOOL bActive)
{
    const BOOL pressed = IsPressedLook(bActive);
    // "BUTTON" push button (part 1): pressed 3, normal 1.
    if (!DrawThemePart(pDC, "BUTTON", 1, pressed ? 3 : 1, m_rect))
        DrawFace(pDC, GXGetAppData()->GetSysColorCached(COLOR_BTNFACE), pressed);
    const COLORREF oldText =
        pDC->SetTextColor(GXGetAppData()->GetSysColorCached(COLOR_BTNTEXT));
    DrawCaption(pDC, bActive, pressed);
    pDC->SetTextColor(oldText);
}

BOOL CGXButton::LButtonDown(UINT, CPoint)
{
    m_bTracking = TRUE;
    SetPressed(TRUE);
    // The pressed look shows before whatever the press sets off.
    if (m_pComposite->IsActive()) {
        if (CWnd* wnd = m_pComposite->GridWnd(); wnd != nullptr && wnd->GetSafeHwnd() != nullptr)
            wnd->UpdateWindow();
    }
    return TRUE;
}

BOOL CGXButton::MouseMove(UINT, CPoint point)
{
    // While tracking, dragging off the button lifts it and dragging back presses it again; a plain
    // hover changes nothing.
    if (m_bTracking)
        SetPressed(m_rect.PtInRect(point));
    return TRUE;
}

BOOL CGXButton::LButtonUp(UINT, CPoint point)
{
    // Released outside the rectangle, the press is dropped without a click.
    if (m_bPressed && m_rect.PtInRect(point))
        m_pComposite->OnClickedButton(this);
    m_bTracking = FALSE;
    SetPressed(FALSE);
    return TRUE;
}

BOOL CGXButton::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (nChar != VK_SPACE)
        return FALSE;
    SetPressed(TRUE);
    return TRUE;
}

BOOL CGXButton::OnKeyUp(UINT nChar, UINT, UINT)
{
    // A Space release with no press standing, for instance after OnGridCancelMode, gives no click
    // and is reported as not handled.
    if (nChar != VK_SPACE || !m_bPressed)
        return FALSE;
    m_pComposite->OnClickedButton(this);
    SetPressed(FALSE);
    return TRUE;
}

void CGXButton::OnGridCancelMode()
{
    if (!m_bPressed && !m_bTracking)
        return;
    // Cleared directly, not through SetPressed, so the redraw happens whatever m_bRefreshOnChange
    // says, and also when only tracking was set.
    m_bTracking = FALSE;
    m_bPressed = FALSE;
    Refresh();
}
