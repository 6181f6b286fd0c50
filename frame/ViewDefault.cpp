/*
 * Supplies the empty OnDraw that CView requires of its derived classes.
 */
#include "frame/ViewDefault.h"

IMPLEMENT_DYNCREATE(CViewDefault, CView)

void CViewDefault::OnDraw(CDC*)
{
}
