/*
 * Connects the grid to its optional features: most methods pass the call, together with the grid
 * itself, to an implementation object held in one of the Imp pointers. A null pointer means the
 * feature is absent; the call then does nothing or answers FALSE, 0 or nullptr, so callers need no
 * check of their own. A few methods add logic: CopyCells cuts the block to the grid,
 * GetCellSpanRange and ExpandRangeToSpans combine covered, merged and floated cells, and the
 * selection getters can fall back to the current cell. Modes, span pools and selected ranges come
 * from m_pParam, which is also tested for null.
 */
#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractCommandFactory.h"
#include "grid/engine/GXAbstractGridClearCellsImp.h"
#include "grid/engine/GXAbstractGridCoveredCellsImp.h"
#include "grid/engine/GXAbstractGridCutPasteImp.h"
#include "grid/engine/GXAbstractGridDropTargetImp.h"
#include "grid/engine/GXAbstractGridExcelLikeFrameImp.h"
#include "grid/engine/GXAbstractGridOptionalCellImp.h"
#include "grid/engine/GXAbstractGridRangeNameImp.h"
#include "grid/engine/GXAbstractGridResizeToFitImp.h"
#include "grid/engine/GXAbstractGridSortImp.h"
#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXSortInfo.h"
#include "grid/engine/GXAbstractGridDirectCopyMoveCellsImp.h"
#include "grid/engine/GXAbstractGridExcelLikeFillImp.h"
#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXAbstractGridFloatCellsImp.h"
#include "grid/engine/GXAbstractGridFreezeMenuHelperImp.h"
#include "grid/engine/GXAbstractGridHideCellsImp.h"
#include "grid/engine/GXAbstractGridMergeCellsImp.h"
#include "grid/engine/GXAbstractGridPrintImp.h"
#include "grid/engine/GXAbstractGridStyleDataExchangeImp.h"
#include "grid/engine/GXAbstractGridTextDataExchangeImp.h"
#include "grid/engine/GXAbstractGridUserDragSelectRangeImp.h"
#include "grid/engine/GXAbstractGridUserResizeCellsImp.h"
#include "grid/engine/GXAbstractGridUserSelectRangeImp.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRangeList.h"
#include "platform/core/DWordArray.h"
#include "platform/ui/framework/CmdUI.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

// Covered, floating and merged cells.

BOOL CGXGridCore::SetCoveredCells(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol,
                                  UINT flags, int ctCmd)
{
    // The FALSE of a grid without the feature looks the same as a FALSE returned by the feature,
    // so a caller cannot tell the two apart by the result.
    return m_pCoveredCellsImp != nullptr
               ? m_pCoveredCellsImp->SetCoveredCells(this, nRow, nCol, nToRow, nToCol, flags,
                                                     ctCmd)
               : FALSE;
}

// Callers test the returned pointer and then read the range they passed in: SetCurrentCell and
// OnButtonHit replace the cell by covered.top and covered.left this way. An implementation must
// therefore fill range whenever it returns a non-null pointer. Without the feature each cell
// stands for itself.
CGXRange* CGXGridCore::GetCoveredRange(ROWCOL nRow, ROWCOL nCol, CGXRange& range)
{
    return m_pCoveredCellsImp != nullptr
               ? m_pCoveredCellsImp->GetCoveredRange(this, nRow, nCol, range)
               : nullptr;
}

BOOL CGXGridCore::StoreCoveredCells(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol,
                                    BOOL bSet)
{
    return m_pCoveredCellsImp != nullptr
               ? m_pCoveredCellsImp->StoreCoveredCells(this, nRow, nCol, nToRow, nToCol, bSet)
               : FALSE;
}

void CGXGridCore::UpdateCoveredCells(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol,
                                     UINT flags, BOOL bCreateHint)
{
    if (m_pCoveredCellsImp != nullptr)
        m_pCoveredCellsImp->UpdateCoveredCells(this, nRow, nCol, nToRow, nToCol, flags,
                                               bCreateHint);
}

// Works on the caller's range in place and reports nothing back. ExpandRangeToSpans learns whether
// it changed by comparing with a copy.
void CGXGridCore::ExpandRangeToCoveredCells(CGXRange& range)
{
    if (m_pCoveredCellsImp != nullptr)
        m_pCoveredCellsImp->ExpandRange(this, range);
}

// The mode is read back from m_pParam by GetFloatCellsMode, not from the feature object. Without
// the feature this call leaves that stored mode as it was.
void CGXGridCore::SetFloatCellsMode(WORD wMode, BOOL bRedraw)
{
    if (m_pFloatCellsImp != nullptr)
        m_pFloatCellsImp->SetFloatCellsMode(this, wMode, bRedraw);
}

void CGXGridCore::DeferFloatCellsUpdate(const CGXRange& range, ROWCOL nColLimit)
{
    if (m_pFloatCellsImp != nullptr)
        m_pFloatCellsImp->DeferFloatCellsUpdate(this, range, nColLimit);
}

// Without the feature, changed keeps whatever the caller had put into it, so it should be read
// only after a TRUE result.
BOOL CGXGridCore::EvaluateFloatCells(const CGXRange& range, CGXRange& changed, BOOL bFlag1,
                                     BOOL bFlag2)
{
    return m_pFloatCellsImp != nullptr
               ? m_pFloatCellsImp->EvaluateFloatCells(this, range, changed, bFlag1, bFlag2)
               : FALSE;
}

// The last of the three lookups in GetCellSpanRange: a floated range counts there only for a cell
// that is neither covered nor merged.
CGXRange* CGXGridCore::GetFloatedCellRange(ROWCOL nRow, ROWCOL nCol, CGXRange& range)
{
    return m_pFloatCellsImp != nullptr
               ? m_pFloatCellsImp->GetFloatedCellRange(this, nRow, nCol, range)
               : nullptr;
}

// With no float feature the answer is FALSE for every cell and control, so no cell qualifies for
// floating, whatever its style.
BOOL CGXGridCore::CanFloatCell(CGXControl* pControl, ROWCOL nRow, ROWCOL nCol,
                               const CGXStyle& style, BOOL bFloat)
{
    return m_pFloatCellsImp != nullptr
               ? m_pFloatCellsImp->CanFloatCell(this, pControl, nRow, nCol, style, bFloat)
               : FALSE;
}

BOOL CGXGridCore::SetFloatedCells(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol,
                                  UINT flags)
{
    return m_pFloatCellsImp != nullptr
               ? m_pFloatCellsImp->SetFloatedCells(this, nRow, nCol, nToRow, nToCol, flags)
               : FALSE;
}

void CGXGridCore::UpdateFloatedCells(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol,
                                     UINT flags, BOOL bCreateHint)
{
    if (m_pFloatCellsImp != nullptr)
        m_pFloatCellsImp->UpdateFloatedCells(this, nRow, nCol, nToRow, nToCol, flags,
                                             bCreateHint);
}

void CGXGridCore::ExpandRangeToFloatedCells(CGXRange& range)
{
    if (m_pFloatCellsImp != nullptr)
        m_pFloatCellsImp->ExpandRange(this, range);
}

// As with floating, GetMergeCellsMode reads the stored mode from m_pParam, which this call leaves
// alone when the merge feature is absent.
void CGXGridCore::SetMergeCellsMode(WORD wMode, BOOL bRedraw)
{
    if (m_pMergeCellsImp != nullptr)
        m_pMergeCellsImp->SetMergeCellsMode(this, wMode, bRedraw);
}

void CGXGridCore::DeferMergeCellsUpdate(const CGXRange& range, ROWCOL nRowLimit,
                                        ROWCOL nColLimit)
{
    if (m_pMergeCellsImp != nullptr)
        m_pMergeCellsImp->DeferMergeCellsUpdate(this, range, nRowLimit, nColLimit);
}

// Follows the same rule as EvaluateFloatCells: changed is not reset here, so its content has a
// meaning only when the feature ran.
BOOL CGXGridCore::EvaluateMergeCells(const CGXRange& range, CGXRange& changed, BOOL bFlag1,
                                     BOOL bFlag2)
{
    return m_pMergeCellsImp != nullptr
               ? m_pMergeCellsImp->EvaluateMergeCells(this, range, changed, bFlag1, bFlag2)
               : FALSE;
}

// nDirection goes to the feature unchanged. GetCellSpanRange calls this without naming a
// direction.
CGXRange* CGXGridCore::GetMergedCellRange(ROWCOL nRow, ROWCOL nCol, CGXRange& range,
                                          int nDirection)
{
    return m_pMergeCellsImp != nullptr
               ? m_pMergeCellsImp->GetMergedCellRange(this, nRow, nCol, range, nDirection)
               : nullptr;
}

BOOL CGXGridCore::CanMergeCell(CGXControl* pControl, ROWCOL nRow, ROWCOL nCol,
                               const CGXStyle& style, int nDirection)
{
    return m_pMergeCellsImp != nullptr
               ? m_pMergeCellsImp->CanMergeCell(this, pControl, nRow, nCol, style, nDirection)
               : FALSE;
}

BOOL CGXGridCore::CanMergeStyles(const CGXStyle& style1, const CGXStyle& style2)
{
    return m_pMergeCellsImp != nullptr ? m_pMergeCellsImp->CanMergeStyles(this, style1, style2)
                                       : FALSE;
}

BOOL CGXGridCore::SetMergedCells(int nDirection, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                                 ROWCOL nToCol, UINT flags)
{
    return m_pMergeCellsImp != nullptr
               ? m_pMergeCellsImp->SetMergedCells(this, nDirection, nRow, nCol, nToRow, nToCol,
                                                  flags)
               : FALSE;
}

void CGXGridCore::UpdateMergedCells(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol,
                                    UINT flags, BOOL bCreateHint)
{
    if (m_pMergeCellsImp != nullptr)
        m_pMergeCellsImp->UpdateMergedCells(this, nRow, nCol, nToRow, nToCol, flags,
                                            bCreateHint);
}

void CGXGridCore::ExpandRangeToMergedCells(CGXRange& range)
{
    if (m_pMergeCellsImp != nullptr)
        m_pMergeCellsImp->ExpandRange(this, range);
}

// Asks for the covered, then the merged, then the floated range and stops at the first hit, so a
// cell that is both covered and floated reports the covered range. The order is part of the result
// and must stay. The pointer returned is the address of the caller's own range, so it lives
// exactly as long as that object.
CGXRange* CGXGridCore::GetCellSpanRange(ROWCOL nRow, ROWCOL nCol, CGXRange& range)
{
    if (GetCoveredRange(nRow, nCol, range) != nullptr ||
        GetMergedCellRange(nRow, nCol, range) != nullptr ||
        GetFloatedCellRange(nRow, nCol, range) != nullptr)
        return &range;
    // No lookup answered: the cell stands alone, and range carries no span the caller may use.
    return nullptr;
}

// Answers from the parameter object even when no float feature is installed, so a mode other than
// 0 does not prove that cells can float. A grid without parameters counts as mode 0.
WORD CGXGridCore::GetFloatCellsMode() const
{
    return m_pParam != nullptr ? m_pParam->m_wFloatCellsMode : 0;
}

// The merge counterpart of GetFloatCellsMode, with the same rule: the stored mode says nothing
// about whether the merge feature exists.
WORD CGXGridCore::GetMergeCellsMode() const
{
    return m_pParam != nullptr ? m_pParam->m_wMergeCellsMode : 0;
}

// Screen and printer keep separate pools, so spans worked out for one are not used for the other.
CObject* CGXGridCore::GetFloatSpanPool() const
{
    if (m_pParam == nullptr)
        return nullptr;
    // The choice depends on m_bPrint at the moment of the call. A pointer kept from before
    // m_bPrint changed refers to the other pool, so ask again instead of holding on to it.
    return m_bPrint ? m_pParam->m_pPrintFloatSpanPool : m_pParam->m_pFloatSpanPool;
}

void CGXGridCore::InstallDrawSpannedCells()
{
    // The feature is requested by a string, which the compiler cannot check: renaming it here
    // alone would still build but ask for a different name.
    CallGridMaker("DrawSpannedCells");
}

// Undo and redo.

BOOL CGXGridCore::EnableDataUndoInfo(BOOL bEnable)
{
    return m_pUndoImp != nullptr ? m_pUndoImp->EnableDataUndoInfo(this, bEnable) : FALSE;
}

// A null result is normal, since it is also the answer of a grid without undo. Code that passes
// the result on to ApplyDataUndoInfo has to expect it.
CObject* CGXGridCore::TakeDataUndoInfo()
{
    return m_pUndoImp != nullptr ? m_pUndoImp->TakeDataUndoInfo(this) : nullptr;
}

BOOL CGXGridCore::ApplyDataUndoInfo(CObject* pInfo, BOOL bCreateRedo, BOOL bOnlyRecalc)
{
    return m_pUndoImp != nullptr
               ? m_pUndoImp->ApplyDataUndoInfo(this, pInfo, bCreateRedo, bOnlyRecalc)
               : FALSE;
}

void CGXGridCore::DiscardDataUndoInfo()
{
    if (m_pUndoImp != nullptr)
        m_pUndoImp->DiscardDataUndoInfo(this);
}

// The one forwarder to the undo object that passes the command first and the grid second; keep
// that order when adding calls.
BOOL CGXGridCore::ExecuteCommand(CObject* pCmd, int ctCmd)
{
    // Without the undo feature the command is not carried out at all, rather than carried out
    // without a record. This method does not delete pCmd in that case.
    return m_pUndoImp != nullptr ? m_pUndoImp->ExecuteCommand(pCmd, this, ctCmd) : FALSE;
}

void CGXGridCore::AddCommand(CObject* pCmd, int ctCmd)
{
    if (m_pUndoImp != nullptr)
        m_pUndoImp->AddCommand(this, pCmd, ctCmd);
}

void CGXGridCore::RemoveCommand(int ctCmd)
{
    if (m_pUndoImp != nullptr)
        m_pUndoImp->RemoveCommand(this, ctCmd);
}

BOOL CGXGridCore::Undo()
{
    return m_pUndoImp != nullptr ? m_pUndoImp->Undo(this) : FALSE;
}

BOOL CGXGridCore::Redo()
{
    return m_pUndoImp != nullptr ? m_pUndoImp->Redo(this) : FALSE;
}

// Opens a group that CommitTrans or Rollback is meant to close. Nothing here counts open groups or
// checks the pairing, so the caller has to keep it.
void CGXGridCore::BeginTrans(LPCTSTR pszDescription)
{
    if (m_pUndoImp != nullptr)
        m_pUndoImp->BeginTrans(this, pszDescription);
}

void CGXGridCore::CommitTrans()
{
    if (m_pUndoImp != nullptr)
        m_pUndoImp->CommitTrans(this);
}

// Without the undo feature this is empty, so changes made since BeginTrans stay in the grid. Code
// that relies on a rollback needs the feature installed.
void CGXGridCore::Rollback()
{
    if (m_pUndoImp != nullptr)
        m_pUndoImp->Rollback(this);
}

void CGXGridCore::SetCurrentCellAfterUndo(ROWCOL nRow, ROWCOL nCol, BOOL bFlag)
{
    if (m_pUndoImp != nullptr)
        m_pUndoImp->SetCurrentCellAfterUndo(this, nRow, nCol, bFlag);
}

// Sets the state of the undo command in the user interface, which must be right even in a grid
// that has no undo at all.
BOOL CGXGridCore::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    // The feature receives pCmdUI as it came, null included; only the path without the feature
    // tests it below.
    if (m_pUndoImp != nullptr)
        return m_pUndoImp->OnUpdateEditUndo(this, pCmdUI);
    // With no undo object there is nothing to take back, so the menu item or button is switched
    // off instead of being left in its former state.
    if (pCmdUI != nullptr)
        pCmdUI->Enable(FALSE);
    // The result is FALSE whether or not there was a pCmdUI to disable.
    return FALSE;
}

// Follows the same two paths as OnUpdateEditUndo: the feature decides if it is there, else the
// redo item is switched off.
BOOL CGXGridCore::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    if (m_pUndoImp != nullptr)
        return m_pUndoImp->OnUpdateEditRedo(this, pCmdUI);
    if (pCmdUI != nullptr)
        pCmdUI->Enable(FALSE);
    return FALSE;
}

// Cut, copy and paste.

BOOL CGXGridCore::CanCopy()
{
    return m_pCutPasteImp != nullptr ? m_pCutPasteImp->CanCopy(this) : FALSE;
}

// Does not ask CanCopy first. A caller that wants to know beforehand, for a menu item for example,
// asks it separately.
BOOL CGXGridCore::Copy()
{
    return m_pCutPasteImp != nullptr ? m_pCutPasteImp->Copy(this) : FALSE;
}

// The common path for copying: CopySingleRange also ends here after putting its range into a list.
BOOL CGXGridCore::CopyRange(const CGXRangeList& selList)
{
    return m_pCutPasteImp != nullptr ? m_pCutPasteImp->CopyRange(this, selList) : FALSE;
}

BOOL CGXGridCore::CopyTextToClipboard(const CGXRangeList& selList)
{
    return m_pCutPasteImp != nullptr ? m_pCutPasteImp->CopyTextToClipboard(this, selList)
                                     : FALSE;
}

BOOL CGXGridCore::CopyStylesToClipboard(const CGXRangeList& selList, BOOL bLoadBaseStyles)
{
    return m_pCutPasteImp != nullptr
               ? m_pCutPasteImp->CopyStylesToClipboard(this, selList, bLoadBaseStyles)
               : FALSE;
}

BOOL CGXGridCore::CanCut()
{
    return m_pCutPasteImp != nullptr ? m_pCutPasteImp->CanCut(this) : FALSE;
}

BOOL CGXGridCore::Cut()
{
    return m_pCutPasteImp != nullptr ? m_pCutPasteImp->Cut(this) : FALSE;
}

// CutRangeOnly comes through here as well. bStyleOrValue is handed on without being interpreted,
// so its meaning is settled by the feature.
BOOL CGXGridCore::CutRange(const CGXRangeList& selList, BOOL bStyleOrValue)
{
    return m_pCutPasteImp != nullptr ? m_pCutPasteImp->CutRange(this, selList, bStyleOrValue)
                                     : FALSE;
}

BOOL CGXGridCore::CanPaste()
{
    return m_pCutPasteImp != nullptr ? m_pCutPasteImp->CanPaste(this) : FALSE;
}

// Answered by the feature's CanPasteFormat, so without the cut and paste feature the result is
// FALSE even if the clipboard does hold text.
BOOL CGXGridCore::IsTextOnClipboard()
{
    return m_pCutPasteImp != nullptr ? m_pCutPasteImp->CanPasteFormat(this) : FALSE;
}

BOOL CGXGridCore::Paste()
{
    return m_pCutPasteImp != nullptr ? m_pCutPasteImp->Paste(this) : FALSE;
}

BOOL CGXGridCore::PasteCellsDirect(const CGXRange& range)
{
    return m_pCutPasteImp != nullptr ? m_pCutPasteImp->PasteCellsDirect(this, range) : FALSE;
}

BOOL CGXGridCore::PasteClipboardData(const CGXRange& range)
{
    return m_pCutPasteImp != nullptr ? m_pCutPasteImp->PasteClipboardData(this, range) : FALSE;
}

BOOL CGXGridCore::ConfirmPaste()
{
    return m_pCutPasteImp != nullptr ? m_pCutPasteImp->ConfirmPaste(this) : FALSE;
}

// Turns one range into a list, because the copy path works on lists.
BOOL CGXGridCore::CopySingleRange(const CGXRange& range)
{
    CGXRangeList list;
    // The list holds pointers, so it gets a heap copy of its own. The caller's range is neither
    // stored nor changed, and a temporary may be passed safely as far as this list goes.
    list.AddTail(new CGXRange(range));
    // Goes through CopyRange and not straight to the feature, so a single range and a list take
    // the same path, including its null check.
    return CopyRange(list);
}

// Builds a list of one copied range, as CopySingleRange does, and leaves the rest to CutRange.
BOOL CGXGridCore::CutRangeOnly(const CGXRange& range, BOOL bStyleOrValue)
{
    CGXRangeList list;
    list.AddTail(new CGXRange(range));
    return CutRange(list, bStyleOrValue);
}

// Direct copy and move.

BOOL CGXGridCore::CopyCells(CGXRange rg, ROWCOL nRow, ROWCOL nCol, UINT flags)
{
    // Leaves before the counts are read, as the clipping below is of use only to the feature. rg
    // is a copy, so cutting it down does not reach the caller's range.
    if (m_pDirectCopyMoveCellsImp == nullptr)
        return FALSE;
    // The block placed at the destination must end at the last row and column at most.
    const ROWCOL rows = GetRowCount();
    // The counts are taken once and serve both the tests and the arithmetic below, so one axis
    // cannot be cut with two different values.
    const ROWCOL cols = GetColCount();
    // Example with 100 rows: rows 1 to 10 copied to row 95 would end at 95 + 9 = 104, so bottom
    // becomes 1 + 100 - 95 = 6, and the six rows land on 95 to 100. The test rows >= nRow is
    // needed because a destination past the last row would put bottom before top; such a block is
    // passed on uncut.
    if (nRow + (rg.bottom - rg.top) > rows && rows >= nRow)
        rg.bottom = rg.top + rows - nRow;
    // The same for columns. With 20 columns, columns 3 to 7 copied to column 18 would end at 22,
    // so right becomes 3 + 20 - 18 = 5 and three columns are copied.
    if (nCol + (rg.right - rg.left) > cols && cols >= nCol)
        rg.right = rg.left + cols - nCol;
    return m_pDirectCopyMoveCellsImp->CopyCells(this, rg, nRow, nCol, flags);
}

// Hands the block on as given: the cut to the grid's last row and column happens in CopyCells, not
// here.
BOOL CGXGridCore::StoreCopyCells(CGXRange rg, ROWCOL nRow, ROWCOL nCol)
{
    return m_pDirectCopyMoveCellsImp != nullptr
               ? m_pDirectCopyMoveCellsImp->StoreCopyCells(this, rg, nRow, nCol)
               : FALSE;
}

// pUndoInfo is a reference to the caller's pointer, so the feature can replace it. Without the
// feature it keeps its value, so it should be initialised before the call. The block is not cut to
// the grid here, unlike in CopyCells.
BOOL CGXGridCore::MoveCells(CGXRange rg, ROWCOL nRow, ROWCOL nCol, CObject*& pUndoInfo,
                            UINT flags, int ctCmd)
{
    return m_pDirectCopyMoveCellsImp != nullptr
               ? m_pDirectCopyMoveCellsImp->MoveCells(this, rg, nRow, nCol, pUndoInfo, flags,
                                                      ctCmd)
               : FALSE;
}

// The undo data travels through a pointer to a pointer here, where MoveCells uses a reference.
// Without the feature ppUndoInfo is not touched.
BOOL CGXGridCore::StoreMoveCells(CGXRange rg, ROWCOL nRow, ROWCOL nCol, CObject** ppUndoInfo,
                                 BOOL bCreateUndoInfo, int ctCmd)
{
    return m_pDirectCopyMoveCellsImp != nullptr
               ? m_pDirectCopyMoveCellsImp->StoreMoveCells(this, rg, nRow, nCol, ppUndoInfo,
                                                           bCreateUndoInfo, ctCmd)
               : FALSE;
}

// Spreadsheet-style fill.

void CGXGridCore::FillRange(const CGXRange& rgProposed, const CGXRange& rgStart)
{
    // Deliberate: the feature takes the two ranges the other way round.
    if (m_pExcelLikeFillImp != nullptr)
        m_pExcelLikeFillImp->FillRange(this, rgStart, rgProposed);
}

// Only forwards the range. Unlike FillRange, there is no second range whose order could matter.
void CGXGridCore::SelectFilledRange(const CGXRange& range)
{
    if (m_pExcelLikeFillImp != nullptr)
        m_pExcelLikeFillImp->SelectFilledRange(this, range);
}

// Drag move of rows and columns.

BOOL CGXGridCore::CanBeginDragRows()
{
    // Either key held down refuses the drag. KeyDown is asked when this method runs, so the answer
    // belongs to that moment and should not be kept for later.
    return !KeyDown(VK_CONTROL) && !KeyDown(VK_SHIFT);
}

// Uses the same key test as for rows; a change to one of the two makes row and column drags behave
// differently.
BOOL CGXGridCore::CanBeginDragCols()
{
    return !KeyDown(VK_CONTROL) && !KeyDown(VK_SHIFT);
}

// The four permission questions of a drag move are answered TRUE whatever the range or target, so
// this code sets no limit of its own on what may be moved or where.
BOOL CGXGridCore::CanDragMoveRows(const CGXRange&) { return TRUE; }
BOOL CGXGridCore::CanDragMoveCols(const CGXRange&) { return TRUE; }
BOOL CGXGridCore::CanDropMovedRows(ROWCOL) { return TRUE; }
BOOL CGXGridCore::CanDropMovedCols(ROWCOL) { return TRUE; }

// The text searched for is not used: the user hears a beep and gets no message box, so no box
// takes the focus away.
void CGXGridCore::OnTextNotFound(LPCTSTR /*pszFind*/)
{
    // A beep has nothing to report back; the services record or sound it.
    static_cast<void>(MessageBeep(0));
}

// Clearing cells.

BOOL CGXGridCore::CanClear()
{
    return m_pClearCellsImp != nullptr ? m_pClearCellsImp->CanClear(this) : FALSE;
}

// Clears without asking CanClear here. The answer of CanClear is advice for the caller, not a
// guard inside this method.
BOOL CGXGridCore::ClearCells(BOOL bStyleOrValue)
{
    return m_pClearCellsImp != nullptr ? m_pClearCellsImp->ClearCells(this, bStyleOrValue)
                                       : FALSE;
}

BOOL CGXGridCore::ClearRange(const CGXRangeList& selList, BOOL bStyleOrValue)
{
    return m_pClearCellsImp != nullptr
               ? m_pClearCellsImp->ClearRange(this, selList, bStyleOrValue)
               : FALSE;
}

// Passes the range to the feature directly, while ClearRangeOnly takes a detour through a list and
// ClearRange. The two therefore reach different methods of the feature.
BOOL CGXGridCore::ClearSingleRange(const CGXRange& range, BOOL bStyleOrValue)
{
    return m_pClearCellsImp != nullptr
               ? m_pClearCellsImp->ClearSingleRange(this, range, bStyleOrValue)
               : FALSE;
}

// Puts a copy of the range into a list so that ClearRange does the work, just as it would for a
// selection of several ranges.
BOOL CGXGridCore::ClearRangeOnly(const CGXRange& range, BOOL bStyleOrValue)
{
    CGXRangeList list;
    list.AddTail(new CGXRange(range));
    return ClearRange(list, bStyleOrValue);
}

// Find and replace.

void CGXGridCore::ShowFindReplaceDialog(BOOL bFindOnly)
{
    if (m_pFindReplaceImp != nullptr)
        m_pFindReplaceImp->ShowFindReplaceDialog(this, bFindOnly);
}

void CGXGridCore::FindText(LPCTSTR pszFind, BOOL bNext, BOOL bCase)
{
    if (m_pFindReplaceImp != nullptr)
        m_pFindReplaceImp->FindText(this, pszFind, bNext, bCase);
}

// nRow is a reference, so the search can hand back the row of a match, while nCol is passed by
// value and stays the caller's own. Without the feature nRow is unchanged and the result is FALSE,
// so test the result before using the row.
BOOL CGXGridCore::FindNextMatch(ROWCOL& nRow, ROWCOL nCol, BOOL bSetCell)
{
    return m_pFindReplaceImp != nullptr
               ? m_pFindReplaceImp->FindNextMatch(this, nRow, nCol, bSetCell)
               : FALSE;
}

BOOL CGXGridCore::RepeatLastFind(BOOL bSetCell)
{
    return m_pFindReplaceImp != nullptr ? m_pFindReplaceImp->RepeatLastFind(this, bSetCell)
                                        : FALSE;
}

// Takes the text to find first and the replacement last, with the two flags between them.
// ReplaceAll has the two strings side by side, so check the order when moving a call from one to
// the other.
void CGXGridCore::ReplaceText(LPCTSTR pszFind, BOOL bNext, BOOL bCase, LPCTSTR pszReplace)
{
    if (m_pFindReplaceImp != nullptr)
        m_pFindReplaceImp->ReplaceText(this, pszFind, bNext, bCase, pszReplace);
}

void CGXGridCore::ReplaceAll(LPCTSTR pszFind, LPCTSTR pszReplace, BOOL bCase)
{
    if (m_pFindReplaceImp != nullptr)
        m_pFindReplaceImp->ReplaceAll(this, pszFind, pszReplace, bCase);
}

// Receives the dialog's notifications for both finding and replacing; the dialog pointer is passed
// on without a look at it.
void CGXGridCore::OnFindReplace(CFindReplaceDialog* pDialog)
{
    if (m_pFindReplaceImp != nullptr)
        m_pFindReplaceImp->OnFindReplace(this, pDialog);
}

// Freezing.

BOOL CGXGridCore::CanFreezeCols()
{
    return m_pFreezeMenuHelperImp != nullptr ? m_pFreezeMenuHelperImp->CanFreezeCols(this)
                                             : FALSE;
}

BOOL CGXGridCore::CanUnfreezeCols()
{
    return m_pFreezeMenuHelperImp != nullptr ? m_pFreezeMenuHelperImp->CanUnfreezeCols(this)
                                             : FALSE;
}

// Does not consult CanFreezeCols. As nothing is returned, a caller that must know whether freezing
// is possible has to ask before calling.
void CGXGridCore::FreezeCols()
{
    if (m_pFreezeMenuHelperImp != nullptr)
        m_pFreezeMenuHelperImp->FreezeCols(this);
}

void CGXGridCore::UnfreezeCols()
{
    if (m_pFreezeMenuHelperImp != nullptr)
        m_pFreezeMenuHelperImp->UnfreezeCols(this);
}

BOOL CGXGridCore::CanFreezeRows()
{
    return m_pFreezeMenuHelperImp != nullptr ? m_pFreezeMenuHelperImp->CanFreezeRows(this)
                                             : FALSE;
}

BOOL CGXGridCore::CanUnfreezeRows()
{
    return m_pFreezeMenuHelperImp != nullptr ? m_pFreezeMenuHelperImp->CanUnfreezeRows(this)
                                             : FALSE;
}

// Like FreezeCols, it gives no result and does not consult its Can method, here CanFreezeRows.
void CGXGridCore::FreezeRows()
{
    if (m_pFreezeMenuHelperImp != nullptr)
        m_pFreezeMenuHelperImp->FreezeRows(this);
}

void CGXGridCore::UnfreezeRows()
{
    if (m_pFreezeMenuHelperImp != nullptr)
        m_pFreezeMenuHelperImp->UnfreezeRows(this);
}

// Hidden rows and columns.

BOOL CGXGridCore::HideRows(ROWCOL nFromRow, ROWCOL nToRow, BOOL bHide, BOOL* abHideArray,
                           UINT flags, int ctCmd)
{
    // abHideArray comes without a length, so nothing here can check it against the rows from
    // nFromRow to nToRow; the caller answers for its size.
    return m_pHideCellsImp != nullptr
               ? m_pHideCellsImp->HideRows(this, nFromRow, nToRow, bHide, abHideArray, flags,
                                           ctCmd)
               : FALSE;
}

// Without the feature no row counts as hidden, so code that skips hidden rows simply visits them
// all.
BOOL CGXGridCore::IsRowHidden(ROWCOL nRow)
{
    return m_pHideCellsImp != nullptr ? m_pHideCellsImp->IsRowHidden(this, nRow) : FALSE;
}

BOOL CGXGridCore::StoreHideRow(ROWCOL nRow, BOOL bHide)
{
    return m_pHideCellsImp != nullptr ? m_pHideCellsImp->StoreHideRow(this, nRow, bHide)
                                      : FALSE;
}

// Passes its arguments in the same order as HideRows, with abHideArray again unchecked against the
// span of columns.
BOOL CGXGridCore::HideCols(ROWCOL nFromCol, ROWCOL nToCol, BOOL bHide, BOOL* abHideArray,
                           UINT flags, int ctCmd)
{
    return m_pHideCellsImp != nullptr
               ? m_pHideCellsImp->HideCols(this, nFromCol, nToCol, bHide, abHideArray, flags,
                                           ctCmd)
               : FALSE;
}

BOOL CGXGridCore::IsColHidden(ROWCOL nCol)
{
    return m_pHideCellsImp != nullptr ? m_pHideCellsImp->IsColHidden(this, nCol) : FALSE;
}

BOOL CGXGridCore::StoreHideCol(ROWCOL nCol, BOOL bHide)
{
    return m_pHideCellsImp != nullptr ? m_pHideCellsImp->StoreHideCol(this, nCol, bHide)
                                      : FALSE;
}

// Returns the empty string when there is no current cell, which looks the same as a current cell
// whose text is empty. Callers that must tell them apart ask GetCurrentCell themselves.
CString CGXGridCore::GetCurrentCellText()
{
    CString text;
    ROWCOL row = 0;
    ROWCOL col = 0;
    // GetCurrentCell fills row and col and also drops a cell that lies beyond the present row or
    // column count, so the style is composed only for a cell inside the grid. That style names the
    // control, and the control registered under it supplies the text.
    if (GetCurrentCell(row, col))
        GetRegisteredControl(GetComposedStyle(row, col).GetControl())->GetCurrentText(text);
    return text;
}

// Printing.

void CGXGridCore::OnGridBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // This call and the other two printing calls keep no state here. Without the feature all three
    // are empty, so a print job passes through them without any output from the grid.
    if (m_pPrintImp != nullptr)
        m_pPrintImp->OnGridBeginPrinting(this, pDC, pInfo);
}

void CGXGridCore::OnGridPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_pPrintImp != nullptr)
        m_pPrintImp->OnGridPrint(this, pDC, pInfo);
}

// Does nothing with the row and column it is given, so a call changes no counts and may be made
// for any position.
void CGXGridCore::ProbeGridDimension(ROWCOL /*nRow*/, ROWCOL /*nCol*/) {}

void CGXGridCore::OnGridEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_pPrintImp != nullptr)
        m_pPrintImp->OnGridEndPrinting(this, pDC, pInfo);
}

// Text and style exchange.

BOOL CGXGridCore::CopyTextToFile(CFile& file, const CGXRangeList& selList)
{
    // The file is used as handed in: it is neither opened nor closed here, so both remain with the
    // caller.
    return m_pTextDataExchangeImp != nullptr
               ? m_pTextDataExchangeImp->CopyRangesToText(this, file, selList)
               : FALSE;
}

void CGXGridCore::GetCellCopyText(CString& strText, ROWCOL nRow, ROWCOL nCol)
{
    // The old content of strText disappears on both paths: it is replaced by the cell's text or
    // emptied. A caller looping over cells with one string therefore never sees the previous
    // cell's text.
    if (m_pTextDataExchangeImp != nullptr)
        strText = m_pTextDataExchangeImp->GetCellCopyText(this, nRow, nCol);
    else
        strText.Empty();
}

BOOL CGXGridCore::PasteTextRange(LPCTSTR pszText, size_t size, const CGXRange& range)
{
    return m_pTextDataExchangeImp != nullptr
               ? m_pTextDataExchangeImp->PasteTextRange(this, pszText, size, range)
               : FALSE;
}

BOOL CGXGridCore::PasteTextToCell(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszText, UINT flags,
                                  const CGXStyle* pOldStyle)
{
    return m_pTextDataExchangeImp != nullptr
               ? m_pTextDataExchangeImp->PasteTextToCell(this, nRow, nCol, pszText, flags,
                                                         pOldStyle)
               : FALSE;
}

// nRows and nCols are results and are not set to 0 when the feature is missing, so read them only
// after TRUE.
BOOL CGXGridCore::CalcBufferDimension(LPCTSTR pszText, size_t size, ROWCOL& nRows,
                                      ROWCOL& nCols)
{
    return m_pTextDataExchangeImp != nullptr
               ? m_pTextDataExchangeImp->CalcBufferDimension(this, pszText, size, nRows, nCols)
               : FALSE;
}

// Writes to an archive the caller has set up. The direction of the archive is not tested here, so
// it has to be one opened for storing.
BOOL CGXGridCore::CopyStylesToFile(CArchive& ar, const CGXRangeList& selList,
                                   BOOL bLoadBaseStyles)
{
    return m_pStyleDataExchangeImp != nullptr
               ? m_pStyleDataExchangeImp->CopyStylesToArchive(this, ar, selList, bLoadBaseStyles)
               : FALSE;
}

// style is filled by the feature alone. After a FALSE caused by a missing feature it still holds
// what the caller gave it.
BOOL CGXGridCore::GetClipboardStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle& style,
                                          BOOL bLoadBaseStyles)
{
    return m_pStyleDataExchangeImp != nullptr
               ? m_pStyleDataExchangeImp->GetClipboardStyle(this, nRow, nCol, style,
                                                            bLoadBaseStyles)
               : FALSE;
}

// The reading side of CopyStylesToFile, so this archive has to be one opened for loading.
// bNoSizeCheck is passed on and not acted on here.
BOOL CGXGridCore::PasteStylesFromFile(CArchive& ar, const CGXRange& range, BOOL bNoSizeCheck)
{
    return m_pStyleDataExchangeImp != nullptr
               ? m_pStyleDataExchangeImp->PasteStylesFromArchive(this, ar, range, bNoSizeCheck)
               : FALSE;
}

// Writes a single range through the list version, so the text for one range is produced in the
// same way as for a selection.
BOOL CGXGridCore::CopyTextToFileRangeOnly(CFile& file, const CGXRange& range)
{
    CGXRangeList list;
    list.AddTail(new CGXRange(range));
    return CopyTextToFile(file, list);
}

// The style counterpart of CopyTextToFileRangeOnly: one copied range in a list, then
// CopyStylesToFile with bLoadBaseStyles unchanged.
BOOL CGXGridCore::CopyStylesToFileRangeOnly(CArchive& ar, const CGXRange& range,
                                            BOOL bLoadBaseStyles)
{
    CGXRangeList list;
    list.AddTail(new CGXRange(range));
    return CopyStylesToFile(ar, list, bLoadBaseStyles);
}

// Selection.

BOOL CGXGridCore::CopySelectionRangeList(CGXRangeList& list, BOOL bAddCurrentCell)
{
    // The list is emptied first, so the result never mixes with earlier content. For the same
    // reason list must not be m_pParam->m_SelRects itself, whose ranges would be gone before they
    // could be copied.
    list.DeleteAll();
    if (m_pParam != nullptr) {
        // GetNext moves pos forward, which is why the loop has no step of its own. Each range is
        // copied, so the caller may change or delete its list without touching the grid's
        // selection.
        for (POSITION pos = m_pParam->m_SelRects.GetHeadPosition(); pos != nullptr;)
            list.AddTail(new CGXRange(*m_pParam->m_SelRects.GetNext(pos)));
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    // The current cell is only a substitute for an empty selection and is never added to selected
    // ranges. The order of the tests also matters: GetCurrentCell fills row and col before they
    // are used.
    if (list.IsEmpty() && bAddCurrentCell && GetCurrentCell(row, col))
        list.AddTail(new CGXRange(row, col));
    // FALSE means the list is empty: nothing is selected, and the current cell was not wanted or
    // does not exist.
    return !list.IsEmpty();
}

// Reports the selected rows as intervals held in two parallel arrays: interval i runs from
// awFirst[i] to awLast[i], both included. If the selection gives no interval, the current cell's
// row can stand in for it.
BOOL CGXGridCore::GetSelectedRows(CDWordArray& awFirst, CDWordArray& awLast,
                                  BOOL bWholeRowsOnly, BOOL bAddCurrentCell)
{
    awFirst.RemoveAll();
    awLast.RemoveAll();
    // The row count is passed along so that the range list, which does not know the grid, can work
    // out row numbers for ranges such as whole columns.
    if (m_pParam != nullptr &&
        m_pParam->m_SelRects.GetRowIntervals(GetRowCount(), awFirst, awLast, bWholeRowsOnly))
        return TRUE;
    ROWCOL row = 0;
    ROWCOL col = 0;
    // Reached only when the selection gave nothing. The row is then taken even with bWholeRowsOnly
    // set, although just one of its cells is current.
    if (bAddCurrentCell && GetCurrentCell(row, col)) {
        // Stores an interval of one row: a current cell in row 7 gives 7 in both arrays. SetAtGrow
        // makes room for the element, as the arrays were emptied above.
        awFirst.SetAtGrow(0, row);
        awLast.SetAtGrow(0, row);
        return TRUE;
    }
    return FALSE;
}

// Spreads the intervals of GetSelectedRows into single row numbers: 2 to 4 and 7 to 7 give 2, 3,
// 4, 7 and the result 4.
ROWCOL CGXGridCore::GetSelectedRowList(CDWordArray& awRows, BOOL bWholeRowsOnly,
                                       BOOL bAddCurrentCell)
{
    awRows.RemoveAll();
    CDWordArray first;
    CDWordArray last;
    // The result can be ignored: with no intervals the loop below adds nothing and the count
    // returned is 0.
    GetSelectedRows(first, last, bWholeRowsOnly, bAddCurrentCell);
    // The last row belongs to its interval, hence <=. Rows are added in the order of the intervals
    // with no check for repeats, so a row lying in two of them would be listed twice.
    for (INT_PTR i = 0; i < first.GetSize(); ++i)
        for (DWORD row = first[i]; row <= last[i]; ++row)
            awRows.Add(row);
    return static_cast<ROWCOL>(awRows.GetSize());
}

// Has a special case before the feature is asked: when the selection follows the current cell and
// that cell lies in a covered range, a range that meets the covered one is answered with TRUE and
// not passed on.
BOOL CGXGridCore::SelectRange(POSITION pos, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom,
                              ROWCOL nRight)
{
    BOOL meetsCovered = FALSE;
    ROWCOL row = 0;
    ROWCOL col = 0;
    CGXRange covered;
    // The tests depend on their order: GetCurrentCell supplies row and col for GetCoveredRange,
    // which fills covered. If one fails, covered is not read.
    if (m_pParam != nullptr && m_pParam->m_bSelectionFollowsCurrentCell &&
        GetCurrentCell(row, col) && GetCoveredRange(row, col, covered) != nullptr) {
        // Two ranges meet when they overlap in rows and in columns, edges included. With covered
        // rows 2 to 4 and columns 3 to 5, a range from (4, 5) to (8, 9) meets it in one cell,
        // while one starting at row 5 fails at 5 <= 4. The call with four zeros in SetCurrentCell
        // meets only a covered range that includes row 0 and column 0.
        meetsCovered = nTop <= covered.bottom && nBottom >= covered.top &&
                       nLeft <= covered.right && nRight >= covered.left;
        if (meetsCovered)
            return TRUE;
    }
    // By now meetsCovered can only be FALSE, so a grid without the selection feature answers
    // FALSE.
    return m_pUserSelectRangeImp != nullptr
               ? m_pUserSelectRangeImp->SelectRange(this, pos, nTop, nLeft, nBottom, nRight)
               : meetsCovered;
}

// SetCurrentCell calls this after its SelectRange call, with the new cell or the whole covered
// range around it, when the selection follows the current cell.
void CGXGridCore::SetSelection(const CGXRange& range, BOOL bSelect, BOOL bUpdate)
{
    if (m_pUserSelectRangeImp != nullptr)
        m_pUserSelectRangeImp->SetSelection(this, range, bSelect, bUpdate);
}

BOOL CGXGridCore::StoreSelection(const CGXRange& range, BOOL bSelect)
{
    return m_pUserSelectRangeImp != nullptr
               ? m_pUserSelectRangeImp->StoreSelection(this, range, bSelect)
               : FALSE;
}

void CGXGridCore::UpdateSelection(const CGXRange* pRange, const CGXRangeList& oldList,
                                  BOOL bCreateHint)
{
    if (m_pUserSelectRangeImp != nullptr)
        m_pUserSelectRangeImp->UpdateSelection(this, pRange, oldList, bCreateHint);
}

// Takes the same position and four edges as SelectRange but returns nothing, and it has no special
// case for a covered current cell.
void CGXGridCore::UpdateRangeChange(POSITION pos, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom,
                                    ROWCOL nRight, BOOL bCreateHint)
{
    if (m_pUserSelectRangeImp != nullptr)
        m_pUserSelectRangeImp->UpdateRangeChange(this, pos, nTop, nLeft, nBottom, nRight,
                                                 bCreateHint);
}

void CGXGridCore::InvertSelection(BOOL bCreateHint)
{
    if (m_pUserSelectRangeImp != nullptr)
        m_pUserSelectRangeImp->InvertSelection(this, bCreateHint);
}

// Drag move and user resizing.

void CGXGridCore::SetDragMoveBounds(ROWCOL nRow, ROWCOL nCol)
{
    if (m_pUserDragSelectRangeImp != nullptr)
        m_pUserDragSelectRangeImp->SetDragMoveBounds(this, nRow, nCol);
}

void CGXGridCore::DrawDragMoveLine(ROWCOL nLastRow, ROWCOL nLastCol, ROWCOL nRow, ROWCOL nCol)
{
    if (m_pUserDragSelectRangeImp != nullptr)
        m_pUserDragSelectRangeImp->DrawDragMoveLine(this, nLastRow, nLastCol, nRow, nCol);
}

// Returns FALSE without the feature, so the caller can see that no dragged rows or columns were
// placed.
BOOL CGXGridCore::DropDraggedRange(ROWCOL nTop, ROWCOL nLeft, ROWCOL nRow, ROWCOL nCol)
{
    return m_pUserDragSelectRangeImp != nullptr
               ? m_pUserDragSelectRangeImp->DropDraggedRange(this, nTop, nLeft, nRow, nCol)
               : FALSE;
}

void CGXGridCore::CancelDragMove()
{
    if (m_pUserDragSelectRangeImp != nullptr)
        m_pUserDragSelectRangeImp->CancelDragMove(this);
}

// FALSE means that no resizing began. The nWhat given here is also a parameter of
// MoveResizeTracking and EndResizeTracking, which keep no record of it in this code, so the caller
// has to supply it each time.
BOOL CGXGridCore::StartResizeTracking(ROWCOL nRow, ROWCOL nCol, int nWhat)
{
    return m_pUserResizeCellsImp != nullptr
               ? m_pUserResizeCellsImp->StartResize(this, nRow, nCol, nWhat)
               : FALSE;
}

// Known to the feature as TrackResize; look there for what happens while the size is being
// changed.
void CGXGridCore::MoveResizeTracking(ROWCOL nRow, ROWCOL nCol, int nWhat, int nSize)
{
    if (m_pUserResizeCellsImp != nullptr)
        m_pUserResizeCellsImp->TrackResize(this, nRow, nCol, nWhat, nSize);
}

void CGXGridCore::CancelResizeCells()
{
    if (m_pUserResizeCellsImp != nullptr)
        m_pUserResizeCellsImp->CancelResize(this);
}

void CGXGridCore::EndResizeTracking(ROWCOL nRow, ROWCOL nCol, int nWhat, int nSize)
{
    if (m_pUserResizeCellsImp != nullptr)
        m_pUserResizeCellsImp->EndResize(this, nRow, nCol, nWhat, nSize);
}

// Widens a range of cells so that it takes in the spans it touches, and tells whether that changed
// anything. FALSE leaves the caller's range exactly as it was.
BOOL CGXGridCore::ExpandRangeToSpans(CGXRange& range)
{
    // Whole rows, columns and the table cover every span already.
    if (!range.IsCells())
        return FALSE;
    // The three steps change range in place and return nothing, so the copy is the only way to
    // notice a change.
    const CGXRange before = range;
    // Covered, merged and floated cells are handled once each in this order, and each step starts
    // from the range the previous one left behind. Changing the order can change the result when
    // spans of different kinds lie next to each other.
    ExpandRangeToCoveredCells(range);
    ExpandRangeToMergedCells(range);
    ExpandRangeToFloatedCells(range);
    // One comparison covers all three steps, so TRUE does not say which kind of span widened the
    // range.
    return range != before;
}

// Sorting.

void CGXGridCore::CallSortKeyArray(CGXGridCore* pGrid, const CGXSortInfoArray& sortInfo,
                                   CPtrArray& sortKeys)
{
    // Sorts with the feature of pGrid, which must not be null, so the grid has to be handed in by
    // the caller.
    pGrid->SortKeyArray(sortInfo, sortKeys);
}

// sortKeys is the argument the feature can rearrange, while sortInfo is constant. Without the
// feature the keys stay in the order they came in.
void CGXGridCore::SortKeyArray(const CGXSortInfoArray& sortInfo, CPtrArray& sortKeys)
{
    if (m_pSortImp != nullptr)
        m_pSortImp->SortKeyArray(this, sortInfo, sortKeys);
}

// sortRange is a copy, but sortInfo is a modifiable reference: after the call the caller's array
// may differ from what was passed in.
void CGXGridCore::SortRows(CGXRange sortRange, CGXSortInfoArray& sortInfo, UINT flags)
{
    if (m_pSortImp != nullptr)
        m_pSortImp->SortRows(this, sortRange, sortInfo, flags);
}

// FALSE from a missing feature means that no row was moved, so awRowIndex must not be treated as
// carried out.
BOOL CGXGridCore::MoveDataRows(const CGXRange& sortRange, const CDWordArray& awRowIndex,
                               UINT flags, int ctCmd)
{
    return m_pSortImp != nullptr
               ? m_pSortImp->MoveDataRows(this, sortRange, awRowIndex, flags, ctCmd)
               : FALSE;
}

BOOL CGXGridCore::StoreMoveDataRows(const CGXRange& sortRange, const CDWordArray& awRowIndex)
{
    return m_pSortImp != nullptr ? m_pSortImp->StoreMoveDataRows(this, sortRange, awRowIndex)
                                 : FALSE;
}

void CGXGridCore::UpdateMoveDataRows(const CGXRange& sortRange, UINT flags, BOOL bCreateHint)
{
    if (m_pSortImp != nullptr)
        m_pSortImp->UpdateMoveDataRows(this, sortRange, flags, bCreateHint);
}

// Without the feature keys is not emptied, so entries from an earlier row would remain in a reused
// array.
void CGXGridCore::GetRowSortKeys(ROWCOL nRow, const CGXSortInfoArray& sortInfo,
                                 CStringArray& keys)
{
    if (m_pSortImp != nullptr)
        m_pSortImp->GetRowSortKeys(this, nRow, sortInfo, keys);
}

void CGXGridCore::SortCols(CGXRange sortRange, CGXSortInfoArray& sortInfo, UINT flags)
{
    if (m_pSortImp != nullptr)
        m_pSortImp->SortCols(this, sortRange, sortInfo, flags);
}

BOOL CGXGridCore::MoveDataCols(const CGXRange& sortRange, const CDWordArray& awColIndex,
                               UINT flags, int ctCmd)
{
    return m_pSortImp != nullptr
               ? m_pSortImp->MoveDataCols(this, sortRange, awColIndex, flags, ctCmd)
               : FALSE;
}

BOOL CGXGridCore::StoreMoveDataCols(const CGXRange& sortRange, const CDWordArray& awColIndex)
{
    return m_pSortImp != nullptr ? m_pSortImp->StoreMoveDataCols(this, sortRange, awColIndex)
                                 : FALSE;
}

void CGXGridCore::UpdateMoveDataCols(const CGXRange& sortRange, UINT flags, BOOL bCreateHint)
{
    if (m_pSortImp != nullptr)
        m_pSortImp->UpdateMoveDataCols(this, sortRange, flags, bCreateHint);
}

// The column version of GetRowSortKeys, and it likewise leaves keys untouched if there is no sort
// feature.
void CGXGridCore::GetColSortKeys(ROWCOL nCol, const CGXSortInfoArray& sortInfo,
                                 CStringArray& keys)
{
    if (m_pSortImp != nullptr)
        m_pSortImp->GetColSortKeys(this, nCol, sortInfo, keys);
}

// Needs no sort feature: the cell's control builds the key, so each kind of control decides how
// its values compare. Only the sort type is taken from sortInfo, and pControl must not be null.
void CGXGridCore::GetSortKey(CGXControl* pControl, ROWCOL nRow, ROWCOL nCol,
                             const CGXSortInfo& sortInfo, const CGXStyle& style, CString& sKey)
{
    pControl->GetSortKey(nRow, nCol, sortInfo.sortType, style, sKey);
}

// Cell clicks.

BOOL CGXGridCore::OnCellLClick(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint pt)
{
    // OnButtonHit calls this on release of the left button, and only if no initialised control is
    // bound to the pressed cell; otherwise the control gets the release. It ignores the result.
    return m_pUserSelectRangeImp != nullptr
               ? m_pUserSelectRangeImp->OnCellLClick(this, nRow, nCol, nFlags, pt)
               : FALSE;
}

// The middle and right clicks have no effect here. They must keep the signature of OnCellLClick,
// since OnButtonHit picks one of the three through a table of member pointers.
BOOL CGXGridCore::OnCellMClick(ROWCOL, ROWCOL, UINT, CPoint) { return FALSE; }
BOOL CGXGridCore::OnCellRClick(ROWCOL, ROWCOL, UINT, CPoint) { return FALSE; }

// A double click belongs to the sort feature, while the single click above goes to the selection
// feature. Removing one of them leaves the other working.
BOOL CGXGridCore::OnCellLDblClick(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint pt)
{
    return m_pSortImp != nullptr ? m_pSortImp->OnCellLDblClick(this, nRow, nCol, nFlags, pt)
                                 : FALSE;
}

// Middle and right double clicks are not passed to any feature.
BOOL CGXGridCore::OnCellMDblClick(ROWCOL, ROWCOL, UINT, CPoint) { return FALSE; }
BOOL CGXGridCore::OnCellRDblClick(ROWCOL, ROWCOL, UINT, CPoint) { return FALSE; }

// Resize to fit.

BOOL CGXGridCore::ResizeRowHeightsToFit(CGXRange range, BOOL bResizeCoveredCells, UINT flags)
{
    // The range is a copy, so the feature can adjust it while working without the caller noticing.
    return m_pResizeToFitImp != nullptr
               ? m_pResizeToFitImp->ResizeRowHeightsToFit(this, range, bResizeCoveredCells,
                                                          flags)
               : FALSE;
}

BOOL CGXGridCore::ResizeColWidthsToFit(CGXRange range, BOOL bResizeCoveredCells, UINT flags)
{
    return m_pResizeToFitImp != nullptr
               ? m_pResizeToFitImp->ResizeColWidthsToFit(this, range, bResizeCoveredCells,
                                                         flags)
               : FALSE;
}

// The spreadsheet-style selection frame.

void CGXGridCore::SelectionFrameOp0(CDC* pDC, const CRect& rectPiece, const CRect& rectClip,
                                    BOOL bDrawTop, BOOL bDrawLeft, int nKind, BOOL bHandleOnly)
{
    // Every value goes to DrawFramePiece in the order received; that is where the piece of the
    // frame is drawn.
    if (m_pExcelLikeFrameImp != nullptr)
        m_pExcelLikeFrameImp->DrawFramePiece(this, pDC, rectPiece, rectClip, bDrawTop,
                                             bDrawLeft, nKind, bHandleOnly);
}

void CGXGridCore::RefreshSelectionFrame(CDC* pDC, const CGXRange& range, int nKind,
                                        BOOL bHandleOnly)
{
    // Besides the feature, this needs GetFocus to return something: while it returns null the
    // frame is not refreshed. DrawSelectionFrame has no such condition, so the two are not
    // interchangeable.
    if (m_pExcelLikeFrameImp != nullptr && GetFocus() != nullptr)
        m_pExcelLikeFrameImp->RefreshSelectionFrame(this, pDC, range, nKind, bHandleOnly);
}

void CGXGridCore::DrawSelectionFrame(CDC* pDC, BOOL bHide, const CGXRange* pRange)
{
    if (m_pExcelLikeFrameImp != nullptr)
        m_pExcelLikeFrameImp->DrawSelectionFrame(this, pDC, bHide, pRange);
}

// Leads to the feature's RedrawSelectionFrame and needs neither a device context nor a range from
// the caller.
void CGXGridCore::SelectionFrameOp3()
{
    if (m_pExcelLikeFrameImp != nullptr)
        m_pExcelLikeFrameImp->RedrawSelectionFrame(this);
}

BOOL CGXGridCore::LockSelectionFrame(BOOL bLock, BOOL bCreateHint)
{
    return m_pExcelLikeFrameImp != nullptr
               ? m_pExcelLikeFrameImp->LockSelectionFrame(this, bLock, bCreateHint)
               : FALSE;
}

// Named ranges.

BOOL CGXGridCore::SetRangeName(LPCTSTR pszName, const CGXRange& range, CObject* pUndoInfo,
                               UINT flags, int ctCmd)
{
    return m_pRangeNameImp != nullptr
               ? m_pRangeNameImp->SetRangeName(this, pszName, range, pUndoInfo, flags, ctCmd)
               : FALSE;
}

// range is a result. Without the feature it keeps its former content, so use it only after TRUE.
BOOL CGXGridCore::GetRangeName(LPCTSTR pszName, CGXRange& range)
{
    return m_pRangeNameImp != nullptr ? m_pRangeNameImp->GetRangeName(this, pszName, range)
                                      : FALSE;
}

BOOL CGXGridCore::DeleteRangeName(LPCTSTR pszName, CObject* pUndoInfo, int ctCmd)
{
    return m_pRangeNameImp != nullptr
               ? m_pRangeNameImp->DeleteRangeName(this, pszName, pUndoInfo, ctCmd)
               : FALSE;
}

// The drop target.

BOOL CGXGridCore::GetDropDataSize(COleDataObject* pDataObject, ROWCOL& nRows, ROWCOL& nCols)
{
    // nRows and nCols are filled by the feature and are not reset without it, so the size counts
    // only after TRUE.
    return m_pDropTargetImp != nullptr
               ? m_pDropTargetImp->GetDropDataSize(this, pDataObject, nRows, nCols)
               : FALSE;
}

BOOL CGXGridCore::CanDropData(COleDataObject* pDataObject)
{
    return m_pDropTargetImp != nullptr ? m_pDropTargetImp->CanDropData(this, pDataObject)
                                       : FALSE;
}

BOOL CGXGridCore::DropData(COleDataObject* pDataObject, ROWCOL nRow, ROWCOL nCol)
{
    return m_pDropTargetImp != nullptr
               ? m_pDropTargetImp->DropData(this, pDataObject, nRow, nCol)
               : FALSE;
}

// The results of the drag calls are OLE drop effects, where 0 stands for no drop. A grid without
// the feature therefore refuses the data.
DWORD CGXGridCore::OnGridDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    return m_pDropTargetImp != nullptr
               ? m_pDropTargetImp->OnGridDragEnter(this, pDataObject, dwKeyState, point)
               : 0;
}

// OLE asks again and again while the pointer moves, so whatever the feature does here is repeated
// many times in one drag.
DWORD CGXGridCore::OnGridDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    return m_pDropTargetImp != nullptr
               ? m_pDropTargetImp->OnGridDragOver(this, pDataObject, dwKeyState, point)
               : 0;
}

void CGXGridCore::OnGridDragLeave()
{
    if (m_pDropTargetImp != nullptr)
        m_pDropTargetImp->OnGridDragLeave(this);
}

// Takes a single effect, while OnGridDropEx takes a default and a list of allowed ones. They lead
// to separate methods of the feature.
DWORD CGXGridCore::OnGridDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint point)
{
    return m_pDropTargetImp != nullptr
               ? m_pDropTargetImp->OnGridDrop(this, pDataObject, dropEffect, point)
               : 0;
}

DWORD CGXGridCore::OnGridDropEx(COleDataObject* pDataObject, DWORD dropDefault,
                                DWORD dropList, CPoint point)
{
    return m_pDropTargetImp != nullptr
               ? m_pDropTargetImp->OnGridDropEx(this, pDataObject, dropDefault, dropList,
                                                point)
               : 0;
}

DWORD CGXGridCore::OnGridDragScroll(DWORD dwKeyState, CPoint point)
{
    return m_pDropTargetImp != nullptr
               ? m_pDropTargetImp->OnGridDragScroll(this, dwKeyState, point)
               : 0;
}

// Erasing and drawing are separate flags, so one call can ask for either or for both.
void CGXGridCore::DrawDropMarker(CPoint point, BOOL bErase, BOOL bDraw)
{
    if (m_pDropTargetImp != nullptr)
        m_pDropTargetImp->DrawDropMarker(this, point, bErase, bDraw);
}

// No coordinates are converted here: the point reaches the feature exactly as the caller supplied
// it.
BOOL CGXGridCore::DropTargetOp10(CPoint ptScreen)
{
    return m_pDropTargetImp != nullptr ? m_pDropTargetImp->DropTargetOp10(this, ptScreen)
                                       : FALSE;
}

BOOL CGXGridCore::DropTargetOp11(CPoint ptScreen)
{
    return m_pDropTargetImp != nullptr ? m_pDropTargetImp->DropTargetOp11(this, ptScreen)
                                       : FALSE;
}

// The optional cell feature.

BOOL CGXGridCore::OptionalFeatureOp4(ROWCOL nRow, ROWCOL nCol)
{
    // The cell is passed on as given, without a test against the row and column counts and without
    // moving to the first cell of a covered range.
    return m_pOptionalCellImp != nullptr
               ? m_pOptionalCellImp->OptionalFeatureOp4(this, nRow, nCol)
               : FALSE;
}

// Applies the same rule as OptionalFeatureOp4: both depend on the one m_pOptionalCellImp pointer,
// so they are present or absent together.
BOOL CGXGridCore::OptionalFeatureOp5(ROWCOL nRow, ROWCOL nCol)
{
    return m_pOptionalCellImp != nullptr
               ? m_pOptionalCellImp->OptionalFeatureOp5(this, nRow, nCol)
               : FALSE;
}
