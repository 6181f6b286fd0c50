/*
 * Adapts the edit control to a permanent vertical scroll bar. CalcEditRect switches the bar on,
 * and GetCellRect reads that same flag to keep the text clear of it.
 */
#include "grid/controls/GXVScrollEdit.h"

#include "platform/ui/window/WinUser.h"

IMPLEMENT_DYNAMIC(CGXVScrollEdit, CGXEditControl)

const GXControlClass CGXVScrollEdit::ctrlClassCGXVScrollEdit = {
    "CGXVScrollEdit", &CGXEditControl::ctrlClassCGXEditControl};

CGXVScrollEdit::CGXVScrollEdit(CGXGridCore* pGrid, UINT nID) : CGXEditControl(pGrid, nID) {}

CGXVScrollEdit::~CGXVScrollEdit() = default;

CRuntimeClass* CGXVScrollEdit::GetWndRuntimeClass()
{
    return RUNTIME_CLASS(CGXVScrollEdit);
}

DWORD CGXVScrollEdit::CalcEditRect(CRect& rect, int& dyHeight)
{
    // Set before the base call, so that the base computes the editor's rectangle with the flag
    // already on.
    m_bVertScrollBar = TRUE;
    return CGXEditControl::CalcEditRect(rect, dyHeight);
}

CRect CGXVScrollEdit::GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem,
                                  const CGXStyle* pStyle)
{
    CRect rect = CGXStatic::GetCellRect(nRow, nCol, rectItem, pStyle);
    // With a 17-pixel bar, a right side of 200 becomes 183; without a style the full rectangle is
    // returned.
    if (pStyle != nullptr && m_bVertScrollBar)
        rect.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    return rect;
}

BOOL CGXVScrollEdit::CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL)
{
    return FALSE;
}
