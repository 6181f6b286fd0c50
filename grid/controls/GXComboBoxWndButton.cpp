#include "grid/controls/GXComboBoxWndButton.h"

#include "grid/controls/GXComboBoxButton.h"
#include "grid/engine/GXStyle.h"

CGXComboBoxWndButton::CGXComboBoxWndButton(CGXControl* pComposite) : CGXButton(pComposite) {}

BOOL CGXComboBoxWndButton::ShowsButtonOnEveryCell()
{
    // TODO(Cell controls, part 3): ask the owning Windows combo box cell.
    return FALSE;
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
