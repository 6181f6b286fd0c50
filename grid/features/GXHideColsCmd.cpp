/*
 * Command that hands its stored column range and flag array to the grid's HideCols when executed.
 */
#include "grid/features/GXHideColsCmd.h"

#include "grid/engine/GXGridCore.h"

IMPLEMENT_DYNAMIC(CGXHideColsCmd, CGXCommand)

CGXHideColsCmd::CGXHideColsCmd(ROWCOL nFromCol, ROWCOL nToCol, BOOL* abHide)
    : m_nFromCol(nFromCol), m_nToCol(nToCol), m_abHide(abHide)
{
}

CGXHideColsCmd::~CGXHideColsCmd()
{
    // The array must come from new[]; a null pointer is fine here.
    delete[] m_abHide;
}

BOOL CGXHideColsCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->HideCols(m_nFromCol, m_nToCol, 0, m_abHide, kGXUpdateNow, ctCmd);
}

CString CGXHideColsCmd::GetName()
{
    static const CString name = LoadName(20171);
    return name;
}
