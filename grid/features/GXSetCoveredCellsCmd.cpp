/*
 * Executing the command passes the four stored corner coordinates to the grid's SetCoveredCells in
 * one call, handing ctCmd on and returning the grid's result as its own.
 */
#include "grid/features/GXSetCoveredCellsCmd.h"

#include "grid/engine/GXGridCore.h"

IMPLEMENT_DYNAMIC(CGXSetCoveredCellsCmd, CGXCommand)

CGXSetCoveredCellsCmd::CGXSetCoveredCellsCmd(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol)
    : m_nRow(nRow), m_nCol(nCol), m_nToRow(nToRow), m_nToCol(nToCol)
{
}

BOOL CGXSetCoveredCellsCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->SetCoveredCells(m_nRow, m_nCol, m_nToRow, m_nToCol, 2, ctCmd);
}

CString CGXSetCoveredCellsCmd::GetName()
{
    static const CString name = LoadName(20166);
    return name;
}
