#include "grid/features/GXGridFreezeMenuHelperImp.h"

#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/features/GXParamUpdateLock.h"
#include "platform/core/DWordArray.h"
#include "platform/ui/framework/Wnd.h"

#include <algorithm>

namespace {

// The freeze memory of one direction inside m_anFreezeMenu.
constexpr int kColMemory = 0;
constexpr int kRowMemory = 3;

ROWCOL HeaderCount(CGXGridCore* pGrid, BOOL bRows)
{
    return bRows ? pGrid->GetHeaderRows() : pGrid->GetHeaderCols();
}

// Where a frozen block goes: the rows below the header rows; columns to the first column
// (the header count is dropped with the freeze either way).
ROWCOL TargetPosition(CGXGridCore* pGrid, BOOL bRows)
{
    return bRows ? HeaderCount(pGrid, TRUE) + 1 : 1;
}

// The one block of selected whole rows (columns), its start raised past the header rows
// (columns); FALSE when there is not exactly one or nothing is left of it.
BOOL SelectedBlock(CGXGridCore* pGrid, BOOL bRows, ROWCOL& nFirst, ROWCOL& nLast)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return FALSE;
    CDWordArray first;
    CDWordArray last;
    const BOOL any = bRows ? param->m_SelRects.GetRowIntervals(pGrid->GetRowCount(), first,
                                                               last, TRUE)
                           : param->m_SelRects.GetColIntervals(pGrid->GetColCount(), first,
                                                               last, TRUE);
    if (!any || first.GetSize() != 1)
        return FALSE;
    nFirst = std::max<ROWCOL>(first[0], HeaderCount(pGrid, bRows) + 1);
    nLast = last[0];
    return nFirst <= nLast;
}

BOOL CanFreeze(CGXGridCore* pGrid, BOOL bRows)
{
    const ROWCOL frozen = bRows ? pGrid->GetFrozenRows() : pGrid->GetFrozenCols();
    ROWCOL first = 0;
    ROWCOL last = 0;
    if (frozen != 0 || !SelectedBlock(pGrid, bRows, first, last))
        return FALSE;
    // Without the move feature nothing can be moved to the front: only a block already there
    // can be frozen.
    return pGrid->m_pMoveRowsColsImp != nullptr || first == TargetPosition(pGrid, bRows);
}

class CGridWaitCursor
{
public:
    explicit CGridWaitCursor(CWnd* wnd)
        : m_wnd(wnd != nullptr && wnd->GetSafeHwnd() != nullptr ? wnd : nullptr)
    {
        if (m_wnd != nullptr)
            m_wnd->BeginWaitCursor();
    }
    ~CGridWaitCursor()
    {
        if (m_wnd != nullptr)
            m_wnd->EndWaitCursor();
    }
    CGridWaitCursor(const CGridWaitCursor&) = delete;
    CGridWaitCursor& operator=(const CGridWaitCursor&) = delete;

private:
    CWnd* m_wnd;
};

void Freeze(CGXGridCore* pGrid, BOOL bRows)
{
    ROWCOL first = 0;
    ROWCOL last = 0;
    if (!CanFreeze(pGrid, bRows) || !SelectedBlock(pGrid, bRows, first, last))
        return;
    CGXGridParam* param = pGrid->GetParam();
    CGridWaitCursor wait(pGrid->GridWnd());
    pGrid->BeginTrans("");    // the library carries no texts for these transactions
    {
        CGXParamUpdateLock lock(param);
        pGrid->SelectRange(nullptr, 0, 0, 0, 0);
        const ROWCOL position = TargetPosition(pGrid, bRows);
        const ROWCOL count = last - first + 1;
        BOOL placed = first == position;
        if (!placed)
            placed = bRows ? pGrid->MoveRows(first, last, position, kGXUpdateNow)
                           : pGrid->MoveCols(first, last, position, kGXUpdateNow);
        if (placed) {
            int* memory = param->m_anFreezeMenu + (bRows ? kRowMemory : kColMemory);
            memory[0] = static_cast<int>(position);
            memory[1] = static_cast<int>(count);
            memory[2] = static_cast<int>(first);
            // Rows above the block (former header rows) stay frozen with it.
            const ROWCOL frozen = position - 1 + count;
            if (bRows)
                pGrid->SetFrozenRows(frozen, 0, kGXUpdateNow);
            else
                pGrid->SetFrozenCols(frozen, 0, kGXUpdateNow);
        }
    }
    pGrid->Redraw();
    pGrid->CommitTrans();
}

// Moves a frozen block back to where the freeze took it from; FALSE when the move failed.
BOOL MoveBack(CGXGridCore* pGrid, BOOL bRows)
{
    const int* memory = pGrid->GetParam()->m_anFreezeMenu + (bRows ? kRowMemory : kColMemory);
    if (memory[0] == memory[2] || memory[1] <= 0)
        return TRUE;
    const ROWCOL position = static_cast<ROWCOL>(memory[0]);
    const ROWCOL last = position + static_cast<ROWCOL>(memory[1]) - 1;
    const ROWCOL origin = static_cast<ROWCOL>(memory[2]);
    return bRows ? pGrid->MoveRows(position, last, origin, kGXUpdateNow)
                 : pGrid->MoveCols(position, last, origin, kGXUpdateNow);
}

} // namespace

BOOL CGXGridFreezeMenuHelperImp::CanFreezeCols(CGXGridCore* pGrid)
{
    return CanFreeze(pGrid, FALSE);
}

BOOL CGXGridFreezeMenuHelperImp::CanUnfreezeCols(CGXGridCore* pGrid)
{
    return pGrid->GetFrozenCols() != 0;
}

void CGXGridFreezeMenuHelperImp::FreezeCols(CGXGridCore* pGrid)
{
    Freeze(pGrid, FALSE);
}

void CGXGridFreezeMenuHelperImp::UnfreezeCols(CGXGridCore* pGrid)
{
    if (!CanUnfreezeCols(pGrid))
        return;
    CGXGridParam* param = pGrid->GetParam();
    pGrid->BeginTrans("");
    {
        CGXParamUpdateLock lock(param);
        if (MoveBack(pGrid, FALSE))
            pGrid->SetFrozenCols(0, 0, kGXUpdateNow);
    }
    pGrid->Redraw();
    pGrid->CommitTrans();
}

BOOL CGXGridFreezeMenuHelperImp::CanFreezeRows(CGXGridCore* pGrid)
{
    return CanFreeze(pGrid, TRUE);
}

BOOL CGXGridFreezeMenuHelperImp::CanUnfreezeRows(CGXGridCore* pGrid)
{
    return pGrid->GetFrozenRows() != 0;
}

void CGXGridFreezeMenuHelperImp::FreezeRows(CGXGridCore* pGrid)
{
    Freeze(pGrid, TRUE);
}

void CGXGridFreezeMenuHelperImp::UnfreezeRows(CGXGridCore* pGrid)
{
    // Deliberate: no transaction, so undo takes the unfreezing back in two steps (the frozen
    // count, then the move).
    if (!CanUnfreezeRows(pGrid) || !pGrid->SetFrozenRows(0, 0, kGXUpdateNow))
        return;
    static_cast<void>(MoveBack(pGrid, TRUE));
}

void GXInstallFreezeMenuHelperImp(CGXGridCore* pGrid)
{
    if (pGrid->m_pFreezeMenuHelperImp == nullptr) {
        auto* imp = new CGXGridFreezeMenuHelperImp;
        pGrid->m_pFreezeMenuHelperImp = imp;
        pGrid->AddToDeleteList(imp);
    }
}
