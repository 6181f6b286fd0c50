/*
 * Paints the drop button of a combo cell, on the active cell or, if the combo asks for it, on
 * every cell. Draw gathers the state and hands it to DrawDropDownButton, which takes any
 * CGXButton. That tries the theme first and otherwise builds the button from a filled face, an
 * edge and a centred arrow bitmap.
 */
#include "grid/controls/GXComboBoxButton.h"

#include "grid/controls/GXComboBox.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXSysColors.h"
#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/win32/SysColors.h"

CGXComboBoxButton::CGXComboBoxButton(CGXControl* pComposite) : CGXButton(pComposite) {}

BOOL CGXComboBoxButton::ShowsButtonOnEveryCell()
{
    // With a composite that is not a CGXComboBox the cast gives null, and the button shows on the
    // active cell only.
    const auto* combo = dynamic_cast<const CGXComboBox*>(m_pComposite);
    return combo != nullptr && combo->m_bShowButtonInAllCells;
}

void CGXComboBoxButton::Draw(CDC* pDC, BOOL bActive, const CGXStyle& style)
{
    DrawDropDownButton(*this, pDC, bActive, IsPressedLook(bActive), ShowsButtonOnEveryCell(),
                       style);
}

void CGXComboBoxButton::DrawDropDownButton(CGXButton& button, CDC* pDC, BOOL bActive,
                                           BOOL bPressed, BOOL bAlways, const CGXStyle& style)
{
    if (!bActive && !bAlways)
        return;
    // The disabled look needs bAlways; a button shown just for the active cell is drawn as normal
    // or pressed.
    const BOOL disabled = bAlways && style.GetIncludeEnabled() && !style.GetEnabled();
    CRect rect = button.GetRect();
    // "COMBOBOX" drop-down button (part 1): pressed 3, disabled 4, normal 1; the theme's edge
    // raised, sunken while pressed.
    if (DrawThemePart(pDC, "COMBOBOX", 1, bPressed ? 3 : disabled ? 4 : 1, rect,
                      bPressed ? EDGE_SUNKEN : EDGE_RAISED))
        return;
    GridFillRect(pDC, &rect, GXGetAppData()->GetSysColorCached(COLOR_BTNFACE));
    GridDrawEdge(pDC, &rect, bPressed ? EDGE_SUNKEN : EDGE_RAISED, FALSE);

    CGXSysColors* colors = GXGetSysColors();
    CBitmap* arrow =
        disabled ? colors->GetDropDownDisabledBitmap() : colors->GetDropDownBitmap();
    BITMAP info{};
    if (arrow == nullptr || arrow->GetBitmap(&info) == 0)
        return;
    CRect area = rect;
    area.DeflateRect(0, 2);
    // A pressed button moves its arrow one pixel right and down.
    const int shift = bPressed ? 1 : 0;
    const int x = area.left + (area.Width() - info.bmWidth) / 2 + shift;
    const int y = area.top + (area.Height() - info.bmHeight) / 2 + shift;
    CRect shown;
    // An arrow larger than the button is cut evenly: 20 wide in an area of 15, it starts 2 left of
    // the area, so copying begins at its column 2 and takes 15.
    if (!shown.IntersectRect(CRect(x, y, x + info.bmWidth, y + info.bmHeight), &area))
        return;
    CDC memDC;
    if (!memDC.CreateCompatibleDC(pDC))
        return;
    CBitmap* old = memDC.SelectObject(arrow);
    pDC->BitBlt(shown.left, shown.top, shown.Width(), shown.Height(), &memDC,
                shown.left - x, shown.top - y, SRCCOPY);
    // The arrow belongs to the shared colours object and must leave this context before the
    // context goes, since a bitmap can be selected into only one at a time.
    memDC.SelectObject(old);
}
