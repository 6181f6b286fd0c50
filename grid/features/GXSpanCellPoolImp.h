#pragma once

#include "grid/engine/GXAbstractCellPoolImps.h"

// Makes, copies and reshapes the span pools (CGXSpanCellPool) of floating and merged cells
// for every grid: one object in the application data (m_pSpanCellPoolImp), deleted at exit.
class CGXSpanCellPoolImp : public CGXAbstractSpanCellPoolImp
{
public:
    CObject* CopyPool(const CObject* pPool) override;
    CObject* CreatePool() override;
    void Assign(CObject* pPool, const CObject* pSource) override;
    void InsertRows(CObject* pPool, ROWCOL nRow, ROWCOL nCount) override;
    void RemoveRows(CObject* pPool, ROWCOL nFromRow, ROWCOL nToRow) override;
    void MoveRows(CObject* pPool, ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow) override;
    void InsertCols(CObject* pPool, ROWCOL nCol, ROWCOL nCount) override;
    void RemoveCols(CObject* pPool, ROWCOL nFromCol, ROWCOL nToCol) override;
    void MoveCols(CObject* pPool, ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol) override;
};

// Makes and copies the delayed-range pools (CGXDelayedRangePool): one object in the
// application data (m_pDelayedRangePoolImp), deleted at exit.
class CGXDelayedRangePoolImp : public CGXAbstractDelayedRangePoolImp
{
public:
    CObject* CopyPool(const CObject* pPool) override;
    CObject* CreatePool() override;
    void Assign(CObject* pPool, const CObject* pSource) override;
    void MarkWholeTable(CObject* pPool, ROWCOL nRows, ROWCOL nCols) override;
};

// The "SpanCellPool" and "DelayedRangePool" makers: install the feature when the application
// data has none.
void GXInstallSpanCellPoolImp();
void GXInstallDelayedRangePoolImp();
