/*
 * Carries out range-name changes for a grid in a fixed order: refuse when read-only, read the old
 * definition, change the data object, mark the document modified, then add an undo command. A
 * failure in the data object returns before the last two steps, so neither the modified flag nor
 * the undo list sees it.
 */
#include "grid/formula/GXGridRangeNameImp.h"

#include "grid/engine/GXAbstractCommandFactory.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"

namespace {

// Context 1 is the execution of an undo: it records nothing.
bool Recording(CGXGridCore* pGrid, int ctCmd)
{
    // Callers use m_pUndoImp unchecked once this returns true, so the null test belongs here.
    return pGrid->m_pUndoImp != nullptr && pGrid->GetParam() != nullptr &&
           pGrid->GetParam()->IsUndoEnabled() && ctCmd != kGXCmdRollback;
}

} // namespace

BOOL CGXGridRangeNameImp::SetRangeName(CGXGridCore* pGrid, LPCTSTR pszName,
                                       const CGXRange& range, CObject* pUndoInfo,
                                       UINT /*flags*/, int ctCmd)
{
    if (pGrid->IsReadOnly())
        return FALSE;
    const bool record = Recording(pGrid, ctCmd);
    CGXRange oldRange;
    // Must run before the data changes, since the old range is gone afterwards. The undo command
    // gets existed as well, to tell a new name from a redefined one.
    const BOOL existed = pGrid->GetRangeName(pszName, oldRange);
    CGXData* data = pGrid->GetParamData();
    if (data == nullptr || !data->SetRangeName(pszName, range, pUndoInfo))
        return FALSE;
    pGrid->SetModifiedFlag(TRUE);
    if (record) {
        if (CObject* cmd = pGrid->m_pUndoImp->CreateSetRangeNameCmd(pszName, existed, oldRange,
                                                                    ctCmd))
            pGrid->AddCommand(cmd, ctCmd);
    }
    pGrid->RefreshUpdatedCells(FALSE, nullptr, TRUE);
    return TRUE;
}

BOOL CGXGridRangeNameImp::GetRangeName(CGXGridCore* pGrid, LPCTSTR pszName, CGXRange& range)
{
    CGXData* data = pGrid->GetParamData();
    return data != nullptr && data->GetRangeName(pszName, range);
}

BOOL CGXGridRangeNameImp::DeleteRangeName(CGXGridCore* pGrid, LPCTSTR pszName,
                                          CObject* pUndoInfo, int ctCmd)
{
    CGXRange oldRange;
    if (pGrid->IsReadOnly() || !pGrid->GetRangeName(pszName, oldRange))
        return FALSE;
    const bool record = Recording(pGrid, ctCmd);
    CGXData* data = pGrid->GetParamData();
    // The data object may replace this pointer with a record of its own. Comparing it with
    // pUndoInfo later shows whether there is a new record to free; the caller's own record is
    // never deleted here.
    CObject* undo = pUndoInfo;
    if (data == nullptr || !data->DeleteRangeName(pszName, &undo, ctCmd != kGXCmdRollback))
        return FALSE;
    pGrid->SetModifiedFlag(TRUE);
    CObject* cmd = record ? pGrid->m_pUndoImp->CreateDeleteRangeNameCmd(pszName, oldRange,
                                                                        undo, ctCmd)
                          : nullptr;
    if (cmd != nullptr)
        pGrid->AddCommand(cmd, ctCmd);
    else if (undo != pUndoInfo)
        delete undo;    // the command owns the record; without one nobody would free it
    return TRUE;
}

void InstallGridRangeNameImp(CGXGridCore* pGrid)
{
    // A repeated call keeps the first object, so the grid's delete list gets only one entry from
    // here.
    if (pGrid->m_pRangeNameImp != nullptr)
        return;
    auto* imp = new CGXGridRangeNameImp;
    pGrid->m_pRangeNameImp = imp;
    pGrid->AddToDeleteList(imp);
}
