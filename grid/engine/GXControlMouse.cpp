// A cell control's side of the mouse: its children take the presses they are hit by.

#include "grid/engine/GXControl.h"

#include "grid/engine/GXGridCore.h"

// INTERIM: no child takes anything; releases and double clicks reach the grid's click hooks.
BOOL CGXControl::MouseMove(UINT, CPoint, UINT) { return FALSE; }
BOOL CGXControl::MouseMoveOver(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint point)
{
    return m_pGrid->OnMouseMoveOver(nRow, nCol, nFlags, point) != 0;
}
BOOL CGXControl::LButtonDown(UINT, CPoint, UINT) { return FALSE; }
BOOL CGXControl::LButtonUp(UINT nFlags, CPoint point, UINT)
{
    return m_pGrid->OnCellLClick(m_nRow, m_nCol, nFlags, point);
}
BOOL CGXControl::LButtonDblClk(UINT nFlags, CPoint point)
{
    return m_pGrid->OnCellLDblClick(m_nRow, m_nCol, nFlags, point);
}
BOOL CGXControl::MButtonDown(UINT, CPoint, UINT) { return FALSE; }
BOOL CGXControl::MButtonUp(UINT nFlags, CPoint point, UINT)
{
    return m_pGrid->OnCellMClick(m_nRow, m_nCol, nFlags, point);
}
BOOL CGXControl::MButtonDblClk(UINT nFlags, CPoint point)
{
    return m_pGrid->OnCellMDblClick(m_nRow, m_nCol, nFlags, point);
}
BOOL CGXControl::RButtonDown(UINT, CPoint, UINT) { return FALSE; }
BOOL CGXControl::RButtonUp(UINT nFlags, CPoint point, UINT)
{
    return m_pGrid->OnCellRClick(m_nRow, m_nCol, nFlags, point);
}
BOOL CGXControl::RButtonDblClk(UINT nFlags, CPoint point)
{
    return m_pGrid->OnCellRDblClick(m_nRow, m_nCol, nFlags, point);
}
