#pragma once

#include "grid/engine/GXAbstractGridHideCellsImp.h"

class CByteArray;

// Hidden rows and columns: one bit per row (column) in the parameter object's two bit arrays,
// kept in step with inserted, removed and moved rows and columns, and hiding with undo. The
// bits live in the parameter object, so every view of it sees them. One per grid, in its
// m_pHideCellsImp slot, owned by the grid's delete list; keeps no data of its own.
class CGXGridHideCellsImp : public CGXAbstractGridHideCellsImp
{
public:
    void RemoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow) override;
    void RemoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol) override;
    void InsertRows(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCount) override;
    void InsertCols(CGXGridCore* pGrid, ROWCOL nCol, ROWCOL nCount) override;
    void MoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow) override;
    void MoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol) override;
    BOOL HideRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow, BOOL bHide,
                  BOOL* abHideArray, UINT flags, int ctCmd) override;
    BOOL IsRowHidden(CGXGridCore* pGrid, ROWCOL nRow) override;
    BOOL StoreHideRow(CGXGridCore* pGrid, ROWCOL nRow, BOOL bHide) override;
    BOOL HideCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol, BOOL bHide,
                  BOOL* abHideArray, UINT flags, int ctCmd) override;
    BOOL IsColHidden(CGXGridCore* pGrid, ROWCOL nCol) override;
    BOOL StoreHideCol(CGXGridCore* pGrid, ROWCOL nCol, BOOL bHide) override;
};

// The bit arrays' operations: bit n is byte n / 8, bit n % 8 (least significant first); bits
// beyond the end are clear. Moving: afterwards from..to begin at nDest.
namespace GXHiddenBits {
BOOL Test(const CByteArray& bits, ROWCOL n);
void Set(CByteArray& bits, ROWCOL n, BOOL bSet);
void Remove(CByteArray& bits, ROWCOL nFrom, ROWCOL nTo);
void Insert(CByteArray& bits, ROWCOL nAt, ROWCOL nCount);
void Move(CByteArray& bits, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest);
} // namespace GXHiddenBits

// The "HideCells" maker.
void GXInstallHideCellsImp(CGXGridCore* pGrid);
