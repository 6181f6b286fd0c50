#pragma once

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

// The span pools of floating and merged cells.
class CGXAbstractSpanCellPoolImp
{
public:
    virtual ~CGXAbstractSpanCellPoolImp() = default;
    virtual CObject* CopyPool(const CObject* pPool) = 0;
};

// The delayed-range pools of floating and merged cells.
class CGXAbstractDelayedRangePoolImp
{
public:
    virtual ~CGXAbstractDelayedRangePoolImp() = default;
    virtual CObject* CopyPool(const CObject* pPool) = 0;
};
