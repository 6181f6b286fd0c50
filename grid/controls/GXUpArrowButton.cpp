/*
 * Draws a spin cell's upward arrow by passing TRUE to DrawArrow.
 */
#include "grid/controls/GXUpArrowButton.h"

CGXUpArrowButton::CGXUpArrowButton(CGXControl* pComposite) : CGXArrowButton(pComposite) {}

void CGXUpArrowButton::OnDraw(CDC* pDC, BOOL bActive)
{
    DrawArrow(pDC, bActive, TRUE);
}
