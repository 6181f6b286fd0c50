/*
 * Copies or moves a block of cells to a new top-left corner in the same grid. CopyCells saves the
 * destination's old styles, stores the copy inside a transaction, then commits it with an undo
 * command or rolls it back. MoveCells saves no styles: the store step hands back an undo record,
 * which goes into the command. Both do the storing through the grid core's StoreCopyCells and
 * StoreMoveCells, and the versions here pass the work to the grid's data object. Once past the
 * opening checks, both recalculate and redraw even when nothing was stored.
 */
#include "grid/features/GXGridDirectCopyMoveCellsImp.h"

#include "grid/engine/GXAbstractCommandFactory.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/features/GXDataCopyMoveCellsImp.h"
#include "platform/core/Exception.h"
#include "platform/core/ObArray.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinUserConstants.h"

#include <cstdint>

namespace {

constexpr int kCopyCellsText = 28;    // text 20178 among the library's texts
constexpr int kMoveCellsText = 29;    // text 20179

// The block keeps its size and only its corner changes: rows 2 to 4 and columns 1 to 2 placed at
// row 10, column 5 become rows 10 to 12 and columns 5 to 6. Nothing here limits the result to the
// grid's size.
CGXRange BlockAt(const CGXRange& source, ROWCOL nRow, ROWCOL nCol)
{
    return CGXRange(nRow, nCol, nRow + (source.bottom - source.top),
                    nCol + (source.right - source.left));
}

// TRUE also guarantees that m_pUndoImp is set, which the callers rely on when they create their
// commands.
BOOL UndoOn(CGXGridCore* pGrid)
{
    const CGXGridParam* param = pGrid->GetParam();
    return pGrid->m_pUndoImp != nullptr && param != nullptr && param->IsUndoEnabled();
}

// Asked when the destination's old styles cannot be kept: OK goes on without undo.
bool ContinueWithoutUndo()
{
    return AfxMessageBox(20082, MB_OKCANCEL) != IDCANCEL;
}

} // namespace

BOOL CGXGridDirectCopyMoveCellsImp::CopyCells(CGXGridCore* pGrid, CGXRange rg, ROWCOL nRow,
                                              ROWCOL nCol, UINT flags)
{
    if (pGrid->IsReadOnly())
        return FALSE;
    LPCTSTR text = pGrid->m_pAppData->m_strings[kCopyCellsText];
    pGrid->BeginTrans(text);
    BOOL result = FALSE;
    {
        CGXLongOperation op;
        op.SetStatusText(text, FALSE);
        CGXLongOperation::SetRollbackAllowed(TRUE);

        const CGXRange dest = BlockAt(rg, nRow, nCol);
        const int nType = pGrid->m_nDefaultStoredValueMode;
        const BOOL undoOn = UndoOn(pGrid);
        CObArray* saved = nullptr;
        bool go = true;
        if (undoOn) {
            // Widened to 64 bits before the arithmetic, so that neither the + 1 nor the product
            // below can wrap.
            const std::uint64_t rows = std::uint64_t{dest.bottom} - dest.top + 1;
            const std::uint64_t cols = std::uint64_t{dest.right} - dest.left + 1;
            // Each side has its own limit: 40000 rows by 1 column is only 40000 cells, yet the
            // user is asked rather than the styles saved.
            if (rows * cols >= 0x7FFFFFFFu || rows > 32767 || cols > 32767) {
                go = ContinueWithoutUndo();
            } else {
                // After a memory failure saved is still null, so a copy the user lets go on takes
                // the same path below as one with undo switched off. A cancel leaves result FALSE
                // and ends in the rollback.
                try {
                    saved = pGrid->CopyRangeStyles(dest, nType, &op);
                } catch (CMemoryException* e) {
                    e->Delete();
                    go = ContinueWithoutUndo();
                } catch (CUserException* e) {
                    e->Delete();    // the user cancelled while the old styles were saved
                    go = false;
                }
            }
        }
        if (go) {
            pGrid->FreeGdiCache();
            pGrid->NotifyRangeChanged(dest);
            // undoOn stays TRUE even when the user agreed to go on without undo, so a data record
            // may still be made; the branch without saved styles deletes it. The previous setting
            // comes back right after the store.
            const BOOL oldDataUndo = pGrid->EnableDataUndoInfo(undoOn);
            result = pGrid->StoreCopyCells(rg, nRow, nCol);
            pGrid->EnableDataUndoInfo(oldDataUndo);
        }
        if (result) {
            pGrid->CommitTrans();
            pGrid->DeferFloatCellsUpdate(dest, kGXNoLimit);
            pGrid->DeferMergeCellsUpdate(dest, kGXNoLimit, kGXNoLimit);
            pGrid->SetModifiedFlag(TRUE);
            CObject* dataUndo = pGrid->TakeDataUndoInfo();
            if (saved != nullptr) {
                // The data object's own record rides after the last style.
                if (dataUndo != nullptr)
                    saved->Add(dataUndo);
                // The saved styles go to the command here, with the same nType they were read
                // with, and are not freed by this method afterwards.
                pGrid->AddCommand(pGrid->m_pUndoImp->CreateSetStyleRangeCmd(dest, nType, saved),
                                  0);
            } else {
                delete dataUndo;
            }
        } else {
            // Reached after a failed store and after a cancel, so saved may be null here.
            GXDeleteStyles(saved);
            pGrid->DiscardDataUndoInfo();
            pGrid->Rollback();
        }
    }
    // Runs after the block above has closed, when the long operation has already ended.
    pGrid->Recalc(FALSE);
    pGrid->Redraw(flags, TRUE);
    return result;
}

// Without a data object nothing is stored but the answer is TRUE, so CopyCells would treat it as a
// success. MoveCells turns such a grid away before it gets this far.
BOOL CGXGridDirectCopyMoveCellsImp::StoreCopyCells(CGXGridCore* pGrid, CGXRange rg, ROWCOL nRow,
                                                   ROWCOL nCol)
{
    CGXData* data = pGrid->GetParamData();
    return data != nullptr ? data->CopyCells(rg, nRow, nCol) : TRUE;
}

// pUndoInfo works both ways: a roll-back brings in the record of the move it reverses, and an
// ordinary move gets a new one from the store step. After a success it is null; after a failure it
// is left as the store step left it, for the caller to deal with.
BOOL CGXGridDirectCopyMoveCellsImp::MoveCells(CGXGridCore* pGrid, CGXRange rg, ROWCOL nRow,
                                              ROWCOL nCol, CObject*& pUndoInfo, UINT flags,
                                              int ctCmd)
{
    if (pGrid->IsReadOnly() || pGrid->GetParamData() == nullptr)
        return FALSE;
    BOOL ok = FALSE;
    {
        CGXLongOperation op;
        op.SetStatusText(pGrid->m_pAppData->m_strings[kMoveCellsText], TRUE);
        const CGXRange dest = BlockAt(rg, nRow, nCol);
        // Both blocks are announced before the store, since a move changes the cells it leaves as
        // well as those it fills.
        pGrid->NotifyRangeChanged(dest);
        pGrid->NotifyRangeChanged(rg);
        // Undo and redo still record a command, so each can be reversed in turn; only a roll-back
        // does not.
        const BOOL createUndo = UndoOn(pGrid) && ctCmd != kGXCmdRollback;
        ok = pGrid->StoreMoveCells(rg, nRow, nCol, &pUndoInfo, createUndo, ctCmd);
        if (ok) {
            pGrid->DeferFloatCellsUpdate(dest, kGXNoLimit);
            pGrid->DeferMergeCellsUpdate(dest, kGXNoLimit, kGXNoLimit);
            pGrid->DeferFloatCellsUpdate(rg, kGXNoLimit);
            pGrid->DeferMergeCellsUpdate(rg, kGXNoLimit, kGXNoLimit);
            pGrid->SetModifiedFlag(TRUE);
            if (createUndo) {
                CObject* cmd = pGrid->m_pUndoImp->CreateMoveCellsCmd(rg, nRow, nCol, pUndoInfo);
                if (cmd == nullptr)
                    delete pUndoInfo;
                pUndoInfo = nullptr;    // the command owns it now
                pGrid->AddCommand(cmd, ctCmd);
                // Only undo and redo place the current cell, at the top-left corner of the
                // destination; after any other move that is left to the caller.
                if (ctCmd == kGXCmdUndo || ctCmd == kGXCmdRedo)
                    pGrid->SetCurrentCellAfterUndo(nRow, nCol, TRUE);
            } else {
                // A roll-back (or a move without undo) was handed the record of the move it
                // reverses and has used it; nobody else holds it any more.
                delete pUndoInfo;
                pUndoInfo = nullptr;
            }
        }
    }
    pGrid->Recalc(FALSE);
    pGrid->Redraw(flags, TRUE);
    return ok;
}

BOOL CGXGridDirectCopyMoveCellsImp::StoreMoveCells(CGXGridCore* pGrid, CGXRange rg, ROWCOL nRow,
                                                   ROWCOL nCol, CObject** ppUndoInfo,
                                                   BOOL bCreateUndoInfo, int ctCmd)
{
    CGXData* data = pGrid->GetParamData();
    return data != nullptr ? data->MoveCells(rg, nRow, nCol, ppUndoInfo, bCreateUndoInfo, ctCmd)
                           : TRUE;
}

void GXInstallDirectCopyMoveCellsImp(CGXGridCore* pGrid)
{
    // A filled slot is kept, so a second call neither replaces the object nor adds another to the
    // delete list. The data objects' part is requested on every call.
    if (pGrid->m_pDirectCopyMoveCellsImp == nullptr) {
        auto* imp = new CGXGridDirectCopyMoveCellsImp;
        pGrid->m_pDirectCopyMoveCellsImp = imp;
        pGrid->AddToDeleteList(imp);
    }
    GXInstallDataCopyMoveCellsImp();
}
