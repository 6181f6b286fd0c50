/*
 * Hands the stored range and row order to the grid's MoveDataRows; the command owns the order
 * array and deletes it.
 */
#include "grid/features/GXMoveDataRowsCmd.h"

#include "grid/engine/GXGridCore.h"
#include "platform/core/DWordArray.h"

IMPLEMENT_DYNAMIC(CGXMoveDataRowsCmd, CGXCommand)

CGXMoveDataRowsCmd::CGXMoveDataRowsCmd(CDWordArray* awRowIndex, const CGXRange& range)
    : m_pawRowIndex(awRowIndex), m_range(range)
{
}

CGXMoveDataRowsCmd::~CGXMoveDataRowsCmd()
{
    delete m_pawRowIndex;
}

BOOL CGXMoveDataRowsCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    // Without an array the command fails and the grid is not touched.
    return m_pawRowIndex != nullptr &&
           pGrid->MoveDataRows(m_range, *m_pawRowIndex, kGXUpdateNow, ctCmd);
}

CString CGXMoveDataRowsCmd::GetName()
{
    static const CString name = LoadName(20181);
    return name;
}
