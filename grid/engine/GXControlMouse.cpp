// A cell control's side of the mouse: its children take the presses they are hit by.

#include "grid/engine/GXControl.h"

#include "grid/engine/GXGridCore.h"

namespace {

using ChildButton = BOOL (CGXChild::*)(UINT, CPoint);
using GridClick = BOOL (CGXGridCore::*)(ROWCOL, ROWCOL, UINT, CPoint);

// The children sit where the cell is now: the grid may have scrolled since the last event.
void LayOutChildren(CGXControl& control, ROWCOL nRow, ROWCOL nCol)
{
    control.OnInitChildren(nRow, nCol, control.CGXControl::GetCellRect(nRow, nCol));
}

// The first child under the point becomes the captured child and takes the press.
BOOL PressChild(CGXControl& control, ChildButton press, UINT nFlags, CPoint point)
{
    LayOutChildren(control, control.m_nRow, control.m_nCol);
    // A press beside every child must not leave the last pressed one captured.
    control.SetCapturedChild(nullptr);
    for (int i = 0; i < control.GetCount(); ++i) {
        CGXChild* child = control.GetChild(i);
        if (child->HitTest(point)) {
            control.SetCapturedChild(child);
            return (child->*press)(nFlags, point);
        }
    }
    return FALSE;
}

// The captured child takes the release; a release inside the cell is also a click.
BOOL ReleaseChild(CGXControl& control, ChildButton release, GridClick click, UINT nFlags,
                  CPoint point)
{
    LayOutChildren(control, control.m_nRow, control.m_nCol);
    CGXChild* child = control.GetCapturedChild();
    BOOL result = child != nullptr && (child->*release)(nFlags, point);
    if (control.GetCellRect(control.m_nRow, control.m_nCol).PtInRect(point))
        result |= (control.Grid()->*click)(control.m_nRow, control.m_nCol, nFlags, point);
    return result;
}

// Children under the point are captured and asked in turn; the grid's hook runs as well.
BOOL DoubleClickChildren(CGXControl& control, ChildButton dblClk, GridClick click, UINT nFlags,
                         CPoint point)
{
    LayOutChildren(control, control.m_nRow, control.m_nCol);
    BOOL result = FALSE;
    for (int i = 0; i < control.GetCount() && !result; ++i) {
        CGXChild* child = control.GetChild(i);
        if (child->HitTest(point)) {
            control.SetCapturedChild(child);
            result = (child->*dblClk)(nFlags, point);
        }
    }
    result |= (control.Grid()->*click)(control.m_nRow, control.m_nCol, nFlags, point);
    return result;
}

} // namespace

BOOL CGXControl::MouseMove(UINT nFlags, CPoint point, UINT)
{
    LayOutChildren(*this, m_nRow, m_nCol);
    CGXChild* child = GetCapturedChild();
    return child != nullptr && child->MouseMove(nFlags, point);
}

BOOL CGXControl::MouseMoveOver(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint point)
{
    LayOutChildren(*this, nRow, nCol);
    BOOL result = FALSE;
    for (int i = 0; i < GetCount() && !result; ++i) {
        CGXChild* child = GetChild(i);
        if (child->HitTest(point))
            result = child->MouseMoveOver(nRow, nCol, nFlags, point);
    }
    result |= m_pGrid->OnMouseMoveOver(nRow, nCol, nFlags, point) != 0;
    return result;
}

BOOL CGXControl::LButtonDown(UINT nFlags, CPoint point, UINT)
{
    return PressChild(*this, &CGXChild::LButtonDown, nFlags, point);
}

BOOL CGXControl::LButtonUp(UINT nFlags, CPoint point, UINT)
{
    return ReleaseChild(*this, &CGXChild::LButtonUp, &CGXGridCore::OnCellLClick, nFlags, point);
}

BOOL CGXControl::LButtonDblClk(UINT nFlags, CPoint point)
{
    return DoubleClickChildren(*this, &CGXChild::LButtonDblClk, &CGXGridCore::OnCellLDblClick,
                               nFlags, point);
}

BOOL CGXControl::MButtonDown(UINT nFlags, CPoint point, UINT)
{
    return PressChild(*this, &CGXChild::MButtonDown, nFlags, point);
}

BOOL CGXControl::MButtonUp(UINT nFlags, CPoint point, UINT)
{
    return ReleaseChild(*this, &CGXChild::MButtonUp, &CGXGridCore::OnCellMClick, nFlags, point);
}

BOOL CGXControl::MButtonDblClk(UINT nFlags, CPoint point)
{
    return DoubleClickChildren(*this, &CGXChild::MButtonDblClk, &CGXGridCore::OnCellMDblClick,
                               nFlags, point);
}

BOOL CGXControl::RButtonDown(UINT nFlags, CPoint point, UINT)
{
    return PressChild(*this, &CGXChild::RButtonDown, nFlags, point);
}

BOOL CGXControl::RButtonUp(UINT nFlags, CPoint point, UINT)
{
    return ReleaseChild(*this, &CGXChild::RButtonUp, &CGXGridCore::OnCellRClick, nFlags, point);
}

BOOL CGXControl::RButtonDblClk(UINT nFlags, CPoint point)
{
    return DoubleClickChildren(*this, &CGXChild::RButtonDblClk, &CGXGridCore::OnCellRDblClick,
                               nFlags, point);
}
