/*
 * Puts a small button into the edit cell: the constructor hangs it in the child list, GetCellRect
 * and AddBorders keep its room out of the text area, and OnInitChildren places it inside the cell
 * rectangle it is given.
 */
#include "grid/controls/GXHotSpotEdit.h"

#include "grid/controls/GXHotSpotButton.h"

IMPLEMENT_DYNAMIC(CGXHotSpotEdit, CGXEditControl)

const GXControlClass CGXHotSpotEdit::ctrlClassCGXHotSpotEdit = {
    "CGXHotSpotEdit", &CGXEditControl::ctrlClassCGXEditControl};

CGXHotSpotEdit::CGXHotSpotEdit(CGXGridCore* pGrid, UINT nID)
    : CGXEditControl(pGrid, nID), m_pButton(new CGXHotSpotButton(this))
{
    AddChild(m_pButton);
}

CGXHotSpotEdit::~CGXHotSpotEdit() = default;

CRuntimeClass* CGXHotSpotEdit::GetWndRuntimeClass()
{
    return RUNTIME_CLASS(CGXHotSpotEdit);
}

void CGXHotSpotEdit::Init(ROWCOL nRow, ROWCOL nCol)
{
    CGXEditControl::Init(nRow, nCol);
    // Only the button's own area is invalidated, and only once the grid has a window.
    if (CWnd* grid = GridWnd(); grid != nullptr && grid->GetSafeHwnd() != nullptr) {
        const CRect button = m_pButton->GetRect();
        grid->InvalidateRect(&button);
    }
}

CRect CGXHotSpotEdit::GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem,
                                  const CGXStyle* pStyle)
{
    CRect rect = CGXStatic::GetCellRect(nRow, nCol, rectItem, pStyle);
    rect.right -= kButtonRoom;
    return rect;
}

CSize CGXHotSpotEdit::AddBorders(CSize size, const CGXStyle& style)
{
    // The counterpart of GetCellRect: the 13 pixels taken there are added here, so a size worked
    // out from the text still leaves room for the button.
    return CGXStatic::AddBorders(CSize(size.cx + kButtonRoom, size.cy), style);
}

BOOL CGXHotSpotEdit::CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL)
{
    return FALSE;
}

void CGXHotSpotEdit::OnInitChildren(ROWCOL, ROWCOL, const CRect& rect)
{
    // In a cell 100 x 20 at the origin the button spans 86 to 99 across and, moved down, 1 to 14.
    // At height 14 the test is 13 < 13, so it stays at the top.
    CRect button(rect.right - 14, rect.top, rect.right - 1, rect.top + 13);
    button.IntersectRect(&button, &rect);
    if (button.Height() < rect.Height() - 1)
        button.OffsetRect(0, 1);
    m_pButton->SetRect(button);
}
