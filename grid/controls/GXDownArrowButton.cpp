/*
 * Paints through the shared DrawArrow, whose FALSE argument gives the downward triangle.
 */
#include "grid/controls/GXDownArrowButton.h"

CGXDownArrowButton::CGXDownArrowButton(CGXControl* pComposite) : CGXArrowButton(pComposite) {}

void CGXDownArrowButton::OnDraw(CDC* pDC, BOOL bActive)
{
    DrawArrow(pDC, bActive, FALSE);
}
