/*
 * Rebuilds a covered-cell pool from the range list by emptying it and entering the valid ranges in
 * list order. Where two ranges overlap, the pool refuses the later one whole, so the earlier keeps
 * its cells.
 */
#include "grid/features/GXCoveredCellPoolImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXRangeList.h"
#include "grid/features/GXCoveredCellPool.h"

CObject* CGXCoveredCellPoolImp::CreatePool()
{
    return new CGXCoveredCellPool;
}

void CGXCoveredCellPoolImp::UpdatePool(CObject* pPool, const CGXRangeList& coveredCells)
{
    auto* pool = STATIC_DOWNCAST(CGXCoveredCellPool, pPool);
    if (pool == nullptr)
        return;
    pool->RemoveAll();
    for (POSITION pos = coveredCells.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos on, so this range's own position is kept first; it becomes the pool
        // entry.
        const POSITION at = pos;
        const CGXRange* range = coveredCells.GetNext(pos);
        if (range->IsValid())
            pool->SetSpan(range->top, range->left, range->bottom, range->right, at);
    }
}

void GXInstallCoveredCellPoolImp()
{
    CGXAppData* appData = GXGetAppData();
    if (appData->m_pCoveredCellPoolImp != nullptr)
        return;
    auto* imp = new CGXCoveredCellPoolImp;
    appData->m_pCoveredCellPoolImp = imp;
    appData->AddToDeleteList(imp);
}
