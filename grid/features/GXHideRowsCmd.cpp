/*
 * Replays a saved set of row-hidden flags through the grid core, passing the caller's command type
 * along, and frees the flag array when the command is destroyed.
 */
#include "grid/features/GXHideRowsCmd.h"

#include "grid/engine/GXGridCore.h"

IMPLEMENT_DYNAMIC(CGXHideRowsCmd, CGXCommand)

CGXHideRowsCmd::CGXHideRowsCmd(ROWCOL nFromRow, ROWCOL nToRow, BOOL* abHide)
    : m_nFromRow(nFromRow), m_nToRow(nToRow), m_abHide(abHide)
{
}

CGXHideRowsCmd::~CGXHideRowsCmd()
{
    delete[] m_abHide;
}

BOOL CGXHideRowsCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->HideRows(m_nFromRow, m_nToRow, 0, m_abHide, kGXUpdateNow, ctCmd);
}

CString CGXHideRowsCmd::GetName()
{
    static const CString name = LoadName(20170);
    return name;
}
