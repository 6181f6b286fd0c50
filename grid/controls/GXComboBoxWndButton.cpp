/*
 * Gathers the pressed look and the owner's every-cell setting and leaves the painting to the
 * drawing routine of CGXComboBoxButton; OnDraw joins the same path.
 */
#include "grid/controls/GXComboBoxWndButton.h"

#include "grid/controls/GXComboBoxButton.h"
#include "grid/controls/GXComboBoxWnd.h"
#include "grid/engine/GXStyle.h"

CGXComboBoxWndButton::CGXComboBoxWndButton(CGXControl* pComposite) : CGXButton(pComposite) {}

BOOL CGXComboBoxWndButton::ShowsButtonOnEveryCell()
{
    const auto* combo = dynamic_cast<const CGXComboBoxWnd*>(m_pComposite);
    // An owner of another class counts as not showing its button everywhere.
    return combo != nullptr && combo->m_bShowButtonInAllCells;
}

void CGXComboBoxWndButton::Draw(CDC* pDC, BOOL bActive, const CGXStyle& style)
{
    CGXComboBoxButton::DrawDropDownButton(*this, pDC, bActive, IsPressedLook(bActive),
                                          ShowsButtonOnEveryCell(), style);
}

void CGXComboBoxWndButton::OnDraw(CDC* pDC, BOOL bActive)
{
    const CGXStyle empty;
    Draw(pDC, bActive, empty);
}
