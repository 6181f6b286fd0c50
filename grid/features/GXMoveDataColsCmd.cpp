/*
 * Hands the stored range and column order to the grid's MoveDataCols; the command owns the order
 * array and deletes it.
 */
#include "grid/features/GXMoveDataColsCmd.h"

#include "grid/engine/GXGridCore.h"
#include "platform/core/DWordArray.h"

IMPLEMENT_DYNAMIC(CGXMoveDataColsCmd, CGXCommand)

CGXMoveDataColsCmd::CGXMoveDataColsCmd(CDWordArray* awColIndex, const CGXRange& range)
    : m_pawColIndex(awColIndex), m_range(range)
{
}

CGXMoveDataColsCmd::~CGXMoveDataColsCmd()
{
    delete m_pawColIndex;
}

BOOL CGXMoveDataColsCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    // Without an array the command fails and the grid is not touched.
    return m_pawColIndex != nullptr &&
           pGrid->MoveDataCols(m_range, *m_pawColIndex, kGXUpdateNow, ctCmd);
}

CString CGXMoveDataColsCmd::GetName()
{
    static const CString name = LoadName(20182);
    return name;
}
