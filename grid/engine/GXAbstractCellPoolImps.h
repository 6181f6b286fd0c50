#pragma once

#include "grid/engine/GXRange.h"

class CGXRangeList;
class CObject;

// The interfaces of the application-level pool features the parameter object calls (slots
// m_pCoveredCellPoolImp, m_pSpanCellPoolImp, m_pDelayedRangePoolImp). Pools are objects of
// the framework's class tree, owned by the caller and deleted through their virtual destructor.

// Lookup structure for covered cells, rebuilt from the covered-cells list.
class CGXAbstractCoveredCellPoolImp
{
public:
    virtual ~CGXAbstractCoveredCellPoolImp() = default;
    virtual CObject* CreatePool() = 0;
    virtual void UpdatePool(CObject* pPool, const CGXRangeList& coveredCells) = 0;
};

// The span pools of floating and merged cells. CopyPool makes a new pool assigned from the
// given one, CreatePool an empty one, Assign copies one into another. The structural
// operations keep a pool's spans with their rows and columns and do nothing for a NULL pool;
// a move takes rows (columns) nFrom..nTo so that the first of them becomes nDest.
class CGXAbstractSpanCellPoolImp
{
public:
    virtual ~CGXAbstractSpanCellPoolImp() = default;
    virtual CObject* CopyPool(const CObject* pPool) = 0;
    virtual CObject* CreatePool() = 0;
    virtual void Assign(CObject* pPool, const CObject* pSource) = 0;
    virtual void InsertRows(CObject* pPool, ROWCOL nRow, ROWCOL nCount) = 0;
    virtual void RemoveRows(CObject* pPool, ROWCOL nFromRow, ROWCOL nToRow) = 0;
    virtual void MoveRows(CObject* pPool, ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow) = 0;
    virtual void InsertCols(CObject* pPool, ROWCOL nCol, ROWCOL nCount) = 0;
    virtual void RemoveCols(CObject* pPool, ROWCOL nFromCol, ROWCOL nToCol) = 0;
    virtual void MoveCols(CObject* pPool, ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol) = 0;
};

// The delayed-range pools of floating and merged cells, with the same making and copying.
class CGXAbstractDelayedRangePoolImp
{
public:
    virtual ~CGXAbstractDelayedRangePoolImp() = default;
    virtual CObject* CopyPool(const CObject* pPool) = 0;
    virtual CObject* CreatePool() = 0;
    virtual void Assign(CObject* pPool, const CObject* pSource) = 0;
    // Empties the pool and leaves every cell of a rows x cols table pending, so that spans are
    // worked out afresh.
    virtual void MarkWholeTable(CObject* pPool, ROWCOL nRows, ROWCOL nCols) = 0;
};
