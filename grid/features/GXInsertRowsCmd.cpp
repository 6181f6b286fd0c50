/*
 * Hands saved row heights and style arrays to the grid core's row insertion, and frees all three
 * arrays when the command is destroyed.
 */
#include "grid/features/GXInsertRowsCmd.h"

#include "grid/engine/GXGridCore.h"
#include "platform/core/ObArray.h"

IMPLEMENT_DYNAMIC(CGXInsertRowsCmd, CGXCommand)

CGXInsertRowsCmd::CGXInsertRowsCmd(ROWCOL nRow, ROWCOL nCount, int* anHeights,
                                   CObArray* pCellsArray, CObArray* pRowsArray, ROWCOL nColCount)
    : m_nRow(nRow), m_nCount(nCount), m_anHeights(anHeights), m_pCellsArray(pCellsArray),
      m_pRowsArray(pRowsArray), m_nColCount(nColCount)
{
}

CGXInsertRowsCmd::~CGXInsertRowsCmd()
{
    delete[] m_anHeights;
    DeleteStyleArray(m_pCellsArray);
    DeleteStyleArray(m_pRowsArray);
}

BOOL CGXInsertRowsCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    // The destructor frees the arrays whatever this returns, so ownership stays with the command.
    return pGrid->InsertRows(m_nRow, m_nCount, m_anHeights, m_pCellsArray, m_pRowsArray,
                             m_nColCount, kGXUpdateNow, ctCmd);
}

CString CGXInsertRowsCmd::GetName()
{
    // Loaded on the first call, then shared by every instance.
    static const CString name = LoadName(20145);
    return name;
}
