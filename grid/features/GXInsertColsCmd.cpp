/*
 * Hands saved column widths and style arrays to the grid core's column insertion, and frees all
 * three arrays when the command is destroyed.
 */
#include "grid/features/GXInsertColsCmd.h"

#include "grid/engine/GXGridCore.h"
#include "platform/core/ObArray.h"

IMPLEMENT_DYNAMIC(CGXInsertColsCmd, CGXCommand)

CGXInsertColsCmd::CGXInsertColsCmd(ROWCOL nCol, ROWCOL nCount, int* anWidths, CObArray* pCellsArray,
                                   CObArray* pColsArray, ROWCOL nRowCount)
    : m_nCol(nCol), m_nCount(nCount), m_anWidths(anWidths), m_pCellsArray(pCellsArray),
      m_pColsArray(pColsArray), m_nRowCount(nRowCount)
{
}

CGXInsertColsCmd::~CGXInsertColsCmd()
{
    delete[] m_anWidths;
    DeleteStyleArray(m_pCellsArray);
    DeleteStyleArray(m_pColsArray);
}

BOOL CGXInsertColsCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    // The destructor frees the arrays whatever this returns, so ownership stays with the command.
    return pGrid->InsertCols(m_nCol, m_nCount, m_anWidths, m_pCellsArray, m_pColsArray, m_nRowCount,
                             kGXUpdateNow, ctCmd);
}

CString CGXInsertColsCmd::GetName()
{
    // Loaded on the first call, then shared by every instance.
    static const CString name = LoadName(20146);
    return name;
}
