/*
 * Connects the grid's abstract pool interfaces, which know pools only as CObject pointers, to the
 * two concrete pool classes. Each call casts the pointer and forwards to the pool, and a null pool
 * turns the changing calls into no-ops, so a grid without a pool needs no checks of its own. The
 * install functions put one shared object of each kind into the application data.
 */
#include "grid/features/GXSpanCellPoolImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/features/GXDelayedRangePool.h"
#include "grid/features/GXSpanCellPool.h"

#include <memory>

namespace {

CGXSpanCellPool* SpanPool(CObject* pPool)
{
    return STATIC_DOWNCAST(CGXSpanCellPool, pPool);
}

const CGXSpanCellPool* SpanPool(const CObject* pPool)
{
    // The cast picks the non-const overload, which does the downcast; the result is const again
    // for the caller.
    return SpanPool(const_cast<CObject*>(pPool));
}

CGXDelayedRangePool* DelayedPool(CObject* pPool)
{
    return STATIC_DOWNCAST(CGXDelayedRangePool, pPool);
}

} // namespace

CObject* CGXSpanCellPoolImp::CopyPool(const CObject* pPool)
{
    // The smart pointer frees the new pool if the assignment throws. A null source gives an empty
    // pool rather than null, and the caller owns the result.
    auto copy = std::make_unique<CGXSpanCellPool>();
    if (pPool != nullptr)
        *copy = *SpanPool(pPool);
    return copy.release();
}

CObject* CGXSpanCellPoolImp::CreatePool()
{
    return new CGXSpanCellPool;
}

void CGXSpanCellPoolImp::Assign(CObject* pPool, const CObject* pSource)
{
    // With either pointer null the target keeps what it had; a null source does not empty it.
    if (pPool != nullptr && pSource != nullptr)
        *SpanPool(pPool) = *SpanPool(pSource);
}

void CGXSpanCellPoolImp::InsertRows(CObject* pPool, ROWCOL nRow, ROWCOL nCount)
{
    if (pPool != nullptr)
        SpanPool(pPool)->InsertRows(nRow, nCount);
}

void CGXSpanCellPoolImp::RemoveRows(CObject* pPool, ROWCOL nFromRow, ROWCOL nToRow)
{
    if (pPool != nullptr)
        SpanPool(pPool)->RemoveRows(nFromRow, nToRow);
}

void CGXSpanCellPoolImp::MoveRows(CObject* pPool, ROWCOL nFromRow, ROWCOL nToRow,
                                  ROWCOL nDestRow)
{
    if (pPool != nullptr)
        SpanPool(pPool)->MoveRows(nFromRow, nToRow, nDestRow);
}

void CGXSpanCellPoolImp::InsertCols(CObject* pPool, ROWCOL nCol, ROWCOL nCount)
{
    if (pPool != nullptr)
        SpanPool(pPool)->InsertCols(nCol, nCount);
}

void CGXSpanCellPoolImp::RemoveCols(CObject* pPool, ROWCOL nFromCol, ROWCOL nToCol)
{
    if (pPool != nullptr)
        SpanPool(pPool)->RemoveCols(nFromCol, nToCol);
}

void CGXSpanCellPoolImp::MoveCols(CObject* pPool, ROWCOL nFromCol, ROWCOL nToCol,
                                  ROWCOL nDestCol)
{
    if (pPool != nullptr)
        SpanPool(pPool)->MoveCols(nFromCol, nToCol, nDestCol);
}

CObject* CGXDelayedRangePoolImp::CopyPool(const CObject* pPool)
{
    auto copy = std::make_unique<CGXDelayedRangePool>();
    if (pPool != nullptr)
        *copy = *DelayedPool(const_cast<CObject*>(pPool));
    return copy.release();
}

CObject* CGXDelayedRangePoolImp::CreatePool()
{
    return new CGXDelayedRangePool;
}

void CGXDelayedRangePoolImp::Assign(CObject* pPool, const CObject* pSource)
{
    if (pPool != nullptr && pSource != nullptr)
        *DelayedPool(pPool) = *DelayedPool(const_cast<CObject*>(pSource));
}

void CGXDelayedRangePoolImp::MarkWholeTable(CObject* pPool, ROWCOL nRows, ROWCOL nCols)
{
    if (pPool == nullptr)
        return;
    CGXDelayedRangePool* pool = DelayedPool(pPool);
    // Older ranges are dropped first, so the pool ends with a single range from row 0, column 0 to
    // the given last row and column.
    pool->RemoveAll();
    pool->AddRange(CGXRange(0, 0, nRows, nCols));
}

void GXInstallSpanCellPoolImp()
{
    CGXAppData* appData = GXGetAppData();
    // A second call changes nothing, so an implementation already in place is kept.
    if (appData->m_pSpanCellPoolImp != nullptr)
        return;
    auto* imp = new CGXSpanCellPoolImp;
    appData->m_pSpanCellPoolImp = imp;
    // The delete list takes over the object; the pointer in the application data only refers to
    // it.
    appData->AddToDeleteList(imp);
}

void GXInstallDelayedRangePoolImp()
{
    CGXAppData* appData = GXGetAppData();
    if (appData->m_pDelayedRangePoolImp != nullptr)
        return;
    // Set up like the span pool object above: the application data points to it and the delete
    // list frees it.
    auto* imp = new CGXDelayedRangePoolImp;
    appData->m_pDelayedRangePoolImp = imp;
    appData->AddToDeleteList(imp);
}
