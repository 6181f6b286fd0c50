/*
 * Builds, records and replays the undoable commands. AddCommand puts a change at the head of the
 * undo list; Undo replays that head, and the opposite command recorded meanwhile lands on the redo
 * list, from which Redo goes the other way. The lists, their limit and the nesting count live in
 * the grid's parameter object. Between BeginTrans and the outermost CommitTrans or Rollback,
 * commands collect in a block at the head of the undo list. A data store's own undo record travels
 * with its command and is applied before the command executes. The rest words the Edit menu and
 * collects the styles a removal keeps.
 */
#include "grid/features/GXCommandFactory.h"

#include "grid/engine/GXControl.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXBlockCmd.h"
#include "grid/features/GXChangeBaseStyleCmd.h"
#include "grid/features/GXChangePropertiesCmd.h"
#include "grid/features/GXChangeStylesMapCmd.h"
#include "grid/features/GXDeleteRangeNameCmd.h"
#include "grid/features/GXHideColsCmd.h"
#include "grid/features/GXHideRowsCmd.h"
#include "grid/features/GXInsertColsCmd.h"
#include "grid/features/GXInsertRowsCmd.h"
#include "grid/features/GXMoveCellsCmd.h"
#include "grid/features/GXMoveColsCmd.h"
#include "grid/features/GXMoveDataColsCmd.h"
#include "grid/features/GXMoveDataRowsCmd.h"
#include "grid/features/GXMoveRowsCmd.h"
#include "grid/features/GXRemoveColsCmd.h"
#include "grid/features/GXRemoveRowsCmd.h"
#include "grid/features/GXSetColWidthCmd.h"
#include "grid/features/GXSetCoveredCellsCmd.h"
#include "grid/features/GXSetDefaultColWidthCmd.h"
#include "grid/features/GXSetDefaultRowHeightCmd.h"
#include "grid/features/GXSetFrozenColsCmd.h"
#include "grid/features/GXSetFrozenRowsCmd.h"
#include "grid/features/GXSetRangeNameCmd.h"
#include "grid/features/GXSetRowHeightCmd.h"
#include "grid/features/GXSetStyleRangeCmd.h"
#include "platform/core/DWordArray.h"
#include "platform/core/Exception.h"
#include "platform/core/ObArray.h"
#include "platform/ui/framework/CmdUI.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/UiServices.h"

#include <memory>
#include <new>

namespace {

// A command, or NULL when memory is short; what it would have owned is freed then.
template <class T, class... Args>
CObject* Make(Args&&... args)
{
    // The nothrow form turns a failed allocation of T itself into NULL, which the creators test so
    // that they can free the arrays or records handed to them.
    return new (std::nothrow) T(std::forward<Args>(args)...);
}

// The library's text for typing in a cell; a blank, as the command names, when absent.
CString TypingName()
{
    CString name;
    if (!name.LoadString(kGXTypingString) || name.IsEmpty())
        name = " ";
    return name;
}

// The current cell's control when it is editing and its edit was changed.
BOOL EditModified(CGXGridCore* pGrid)
{
    // The active test comes first: a control that is not editing has no typing that Undo could
    // take back, whatever its modify flag says.
    if (!pGrid->IsCurrentCellActive())
        return FALSE;
    CGXControl* control = pGrid->GetCurrentCellControl();
    return control != nullptr && control->GetModify();
}

// The object as a command, or NULL. Asked for every change recorded or replayed: the command
// classes derive from CGXCommand directly, so one step of the class chain answers for them.
CGXCommand* AsCommand(CObject* pObject)
{
    if (pObject == nullptr)
        return nullptr;
    // The two pointer comparisons cover CGXCommand and its direct children; a class derived
    // further down still gets the full walk of DYNAMIC_DOWNCAST below.
    const CRuntimeClass* cls = pObject->GetRuntimeClass();
    if (cls == RUNTIME_CLASS(CGXCommand) || cls->m_pBaseClass == RUNTIME_CLASS(CGXCommand))
        return static_cast<CGXCommand*>(pObject);
    return DYNAMIC_DOWNCAST(CGXCommand, pObject);
}

// Lifts the read-only lock while a command replays, and puts it back on every path.
class CReadOnlyUnlock
{
public:
    // The old value is read in the initializer list, before the body clears the flag. Nested uses
    // therefore unwind correctly: an inner one saves FALSE and puts FALSE back, and the outermost
    // restores the real lock.
    explicit CReadOnlyUnlock(CGXGridParam* param) : m_param(param), m_old(param->m_bLockReadOnly)
    {
        m_param->m_bLockReadOnly = FALSE;
    }
    ~CReadOnlyUnlock() { m_param->m_bLockReadOnly = m_old; }
    CReadOnlyUnlock(const CReadOnlyUnlock&) = delete;
    CReadOnlyUnlock& operator=(const CReadOnlyUnlock&) = delete;

private:
    CGXGridParam* m_param;
    BOOL m_old;
};

// Switches the data store's own undo recording for the time a command's record is applied,
// and back on every path.
class CDataUndoRecording
{
public:
    // The answer of EnableDataUndoInfo is kept as the earlier state and handed back by the
    // destructor. Both pointers are borrowed and must outlive this object.
    CDataUndoRecording(CGXCommandFactory* factory, CGXGridCore* grid, BOOL enable)
        : m_factory(factory), m_grid(grid), m_old(factory->EnableDataUndoInfo(grid, enable))
    {
    }
    ~CDataUndoRecording() { m_factory->EnableDataUndoInfo(m_grid, m_old); }
    CDataUndoRecording(const CDataUndoRecording&) = delete;
    CDataUndoRecording& operator=(const CDataUndoRecording&) = delete;

private:
    CGXCommandFactory* m_factory;
    CGXGridCore* m_grid;
    BOOL m_old;
};

// Takes a command that ran off its list. It is the head unless the command changed the list
// while it ran.
void RemoveExecuted(CObList& list, CObject* pCmd)
{
    // Comparing pointers matters: if the command put something else at the head, a plain
    // RemoveHead would drop the wrong entry. A command that is no longer on the list at all is
    // left alone.
    if (!list.IsEmpty() && list.GetHead() == pCmd)
        list.RemoveHead();
    else if (POSITION pos = list.Find(pCmd))
        list.RemoveAt(pos);
}

} // namespace

// --- creators

CObject* CGXCommandFactory::CreateBlockCmd(LPCTSTR pszName)
{
    return Make<CGXBlockCmd>(pszName);
}

// Takes over anOldHeights, which must come from new[], whether or not the command can be made; the
// caller must not free it afterwards. The creators below that receive arrays, style arrays or undo
// records follow the same rule.
CObject* CGXCommandFactory::CreateSetRowHeightCmd(ROWCOL nFromRow, ROWCOL nToRow,
                                                  int* anOldHeights)
{
    CObject* cmd = Make<CGXSetRowHeightCmd>(nFromRow, nToRow, anOldHeights);
    if (cmd == nullptr)
        delete[] anOldHeights;
    return cmd;
}

CObject* CGXCommandFactory::CreateHideRowsCmd(ROWCOL nFromRow, ROWCOL nToRow, BOOL* abOldHidden)
{
    CObject* cmd = Make<CGXHideRowsCmd>(nFromRow, nToRow, abOldHidden);
    if (cmd == nullptr)
        delete[] abOldHidden;
    return cmd;
}

CObject* CGXCommandFactory::CreateSetDefaultRowHeightCmd(int nOldHeight)
{
    // A single number is all this command needs, so there is nothing to free when Make answers
    // NULL.
    return Make<CGXSetDefaultRowHeightCmd>(nOldHeight);
}

CObject* CGXCommandFactory::CreateSetColWidthCmd(ROWCOL nFromCol, ROWCOL nToCol,
                                                 int* anOldWidths)
{
    CObject* cmd = Make<CGXSetColWidthCmd>(nFromCol, nToCol, anOldWidths);
    if (cmd == nullptr)
        delete[] anOldWidths;
    return cmd;
}

CObject* CGXCommandFactory::CreateHideColsCmd(ROWCOL nFromCol, ROWCOL nToCol, BOOL* abOldHidden)
{
    CObject* cmd = Make<CGXHideColsCmd>(nFromCol, nToCol, abOldHidden);
    if (cmd == nullptr)
        delete[] abOldHidden;
    return cmd;
}

CObject* CGXCommandFactory::CreateSetDefaultColWidthCmd(int nOldWidth)
{
    return Make<CGXSetDefaultColWidthCmd>(nOldWidth);
}

CObject* CGXCommandFactory::CreateMoveRowsCmd(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow)
{
    return Make<CGXMoveRowsCmd>(nFromRow, nToRow, nDestRow);
}

CObject* CGXCommandFactory::CreateMoveColsCmd(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol)
{
    return Make<CGXMoveColsCmd>(nFromCol, nToCol, nDestCol);
}

CObject* CGXCommandFactory::CreateRemoveRowsCmd(ROWCOL nFromRow, ROWCOL nToRow)
{
    return Make<CGXRemoveRowsCmd>(nFromRow, nToRow);
}

CObject* CGXCommandFactory::CreateRemoveColsCmd(ROWCOL nFromCol, ROWCOL nToCol)
{
    return Make<CGXRemoveColsCmd>(nFromCol, nToCol);
}

CObject* CGXCommandFactory::CreateInsertRowsCmd(ROWCOL nRow, ROWCOL nCount, int* anHeights,
                                                CObArray* pCellsArray, CObArray* pRowsArray,
                                                ROWCOL nColCount)
{
    CObject* cmd =
        Make<CGXInsertRowsCmd>(nRow, nCount, anHeights, pCellsArray, pRowsArray, nColCount);
    // The heights are a plain array and go with delete[], while the two style arrays hold objects
    // and need GXDeleteStyles, which is given the array itself as well.
    if (cmd == nullptr) {
        delete[] anHeights;
        GXDeleteStyles(pCellsArray);
        GXDeleteStyles(pRowsArray);
    }
    return cmd;
}

CObject* CGXCommandFactory::CreateInsertColsCmd(ROWCOL nCol, ROWCOL nCount, int* anWidths,
                                                CObArray* pCellsArray, CObArray* pColsArray,
                                                ROWCOL nRowCount)
{
    CObject* cmd =
        Make<CGXInsertColsCmd>(nCol, nCount, anWidths, pCellsArray, pColsArray, nRowCount);
    if (cmd == nullptr) {
        delete[] anWidths;
        GXDeleteStyles(pCellsArray);
        GXDeleteStyles(pColsArray);
    }
    return cmd;
}

CObject* CGXCommandFactory::CreateSetCoveredCellsCmd(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                                                     ROWCOL nToCol)
{
    return Make<CGXSetCoveredCellsCmd>(nRow, nCol, nToRow, nToCol);
}

CObject* CGXCommandFactory::CreateSetStyleRangeCmd(const CGXRange& range, int nType,
                                                   CObArray* pOldStyles)
{
    CObject* cmd = Make<CGXSetStyleRangeCmd>(range, nType, pOldStyles);
    if (cmd == nullptr)
        GXDeleteStyles(pOldStyles);
    return cmd;
}

CObject* CGXCommandFactory::CreateSetFrozenRowsCmd(ROWCOL nFrozenRows, ROWCOL nHeaderRows)
{
    return Make<CGXSetFrozenRowsCmd>(nFrozenRows, nHeaderRows);
}

CObject* CGXCommandFactory::CreateSetFrozenColsCmd(ROWCOL nFrozenCols, ROWCOL nHeaderCols)
{
    return Make<CGXSetFrozenColsCmd>(nFrozenCols, nHeaderCols);
}

CObject* CGXCommandFactory::CreateMoveDataRowsCmd(CDWordArray* pawRowIndex,
                                                  const CGXRange& range)
{
    CObject* cmd = Make<CGXMoveDataRowsCmd>(pawRowIndex, range);
    if (cmd == nullptr)
        delete pawRowIndex;
    return cmd;
}

CObject* CGXCommandFactory::CreateMoveDataColsCmd(CDWordArray* pawColIndex,
                                                  const CGXRange& range)
{
    CObject* cmd = Make<CGXMoveDataColsCmd>(pawColIndex, range);
    if (cmd == nullptr)
        delete pawColIndex;
    return cmd;
}

// The map is taken by reference and copied in the command's constructor, so the caller keeps its
// own object and may change it afterwards.
CObject* CGXCommandFactory::CreateChangeStylesMapCmd(const CGXStylesMap& oldStylesMap)
{
    return Make<CGXChangeStylesMapCmd>(oldStylesMap);
}

CObject* CGXCommandFactory::CreateChangePropertiesCmd(const CGXProperties& oldProperties)
{
    return Make<CGXChangePropertiesCmd>(oldProperties);
}

CObject* CGXCommandFactory::CreateChangeBaseStyleCmd(const CGXStyle& oldStyle, LPCTSTR pszName,
                                                     WORD wStyleId)
{
    return Make<CGXChangeBaseStyleCmd>(oldStyle, pszName, wStyleId);
}

CObject* CGXCommandFactory::CreateMoveCellsCmd(const CGXRange& range, ROWCOL nDestRow,
                                               ROWCOL nDestCol, CObject* pUndoInfo)
{
    CObject* cmd = Make<CGXMoveCellsCmd>(range, nDestRow, nDestCol, pUndoInfo);
    if (cmd == nullptr)
        delete pUndoInfo;
    return cmd;
}

// The context plays no part in building the command; it decides the list later, when AddCommand is
// called with it.
CObject* CGXCommandFactory::CreateSetRangeNameCmd(LPCTSTR pszName, BOOL bSet,
                                                  const CGXRange& range, int /*ctCmd*/)
{
    return Make<CGXSetRangeNameCmd>(pszName, bSet, range);
}

CObject* CGXCommandFactory::CreateDeleteRangeNameCmd(LPCTSTR pszName, const CGXRange& range,
                                                     CObject* pUndoInfo, int /*ctCmd*/)
{
    // The undo record belongs to the command once it is made; when it cannot be made, the record
    // is deleted here so that the caller has one rule for both outcomes.
    CObject* cmd = Make<CGXDeleteRangeNameCmd>(pszName, range, pUndoInfo);
    if (cmd == nullptr)
        delete pUndoInfo;
    return cmd;
}

// --- the data store's own undo records

BOOL CGXCommandFactory::EnableDataUndoInfo(CGXGridCore* pGrid, BOOL bEnable)
{
    // A grid without a data store answers FALSE, so CDataUndoRecording then has a harmless state
    // to put back.
    CGXData* data = pGrid->GetParamData();
    return data != nullptr ? data->EnableUndoInfo(bEnable) : FALSE;
}

// The caller owns the record it gets: AddCommand stores it in the command, whose destructor
// deletes it, and DiscardDataUndoInfo deletes it at once. NULL means there is nothing to keep.
CObject* CGXCommandFactory::TakeDataUndoInfo(CGXGridCore* pGrid)
{
    CGXData* data = pGrid->GetParamData();
    return data != nullptr ? data->TakeUndoInfo() : nullptr;
}

BOOL CGXCommandFactory::ApplyDataUndoInfo(CGXGridCore* pGrid, CObject* pInfo, BOOL bCreateRedo,
                                          BOOL bOnlyRecalc)
{
    // FALSE covers a missing store and a missing record as well as a refusal by the store, so the
    // answer alone does not tell them apart.
    CGXData* data = pGrid->GetParamData();
    return data != nullptr && pInfo != nullptr &&
           data->ApplyUndoInfo(pInfo, bCreateRedo, bOnlyRecalc);
}

void CGXCommandFactory::DiscardDataUndoInfo(CGXGridCore* pGrid)
{
    if (CGXData* data = pGrid->GetParamData())
        delete data->TakeUndoInfo();
}

// --- the lists

CObList* CGXCommandFactory::TargetList(CGXGridCore* pGrid, CGXGridParam* pParam, int ctCmd,
                                       BOOL& bInBlock)
{
    // A change and a redo can both be undone, so contexts 0 and 3 record on the undo list; an
    // undo, context 2, records on the redo list. A rollback, context 1, selects the redo list here
    // too.
    CObList* list =
        ctCmd == kGXCmdDo || ctCmd == kGXCmdRedo ? &pParam->m_UndoList : &pParam->m_RedoList;
    bInBlock = FALSE;
    // While a transaction is open or a block runs, the head of the chosen list may be the block
    // that collects the commands. If the head is something else, the command goes on the list
    // itself and bInBlock stays FALSE.
    if ((pParam->m_nUndoFreeze > 0 || pGrid->m_bBlockCmd) && !list->IsEmpty()) {
        // Asked for every change of a transaction: the block itself is the usual answer.
        CObject* head = list->GetHead();
        auto* block = head != nullptr && head->GetRuntimeClass() == RUNTIME_CLASS(CGXBlockCmd)
                          ? static_cast<CGXBlockCmd*>(head)
                          : DYNAMIC_DOWNCAST(CGXBlockCmd, head);
        if (block != nullptr) {
            bInBlock = TRUE;
            return &block->m_CmdList;
        }
    }
    return list;
}

void CGXCommandFactory::RecordCurrentCell(CGXGridCore* pGrid, CGXCommand* pCmd)
{
    // Row and column start at 0, so the command holds defined numbers even when there is no
    // current cell; m_bCell tells whether they mean anything.
    ROWCOL row = 0;
    ROWCOL col = 0;
    pCmd->m_bCell = pGrid->GetCurrentCell(row, col);
    pCmd->m_nRow = row;
    pCmd->m_nCol = col;
}

// Takes over pCmd in every case: it ends on a list or is deleted here. The caller must not touch
// it after the call, since a failed AddHead also deletes it.
void CGXCommandFactory::AddCommand(CGXGridCore* pGrid, CObject* pCmd, int ctCmd)
{
    auto* cmd = AsCommand(pCmd);
    CGXGridParam* param = pGrid->GetParam();
    if (cmd == nullptr || param == nullptr) {
        delete pCmd;    // the caller handed it over; nothing keeps it
        return;
    }
    // A new change makes the redo commands stale, because they were recorded for the grid as it
    // was before it. Undo and redo also come through here with their own contexts and must leave
    // the redo list standing.
    if (ctCmd == kGXCmdDo)
        param->EmptyRedoList();
    // A command that already carries a record keeps it; otherwise the one waiting in the data
    // store is taken, so that it cannot end up with a later command.
    if (cmd->m_pDataUndoInfo == nullptr)
        cmd->m_pDataUndoInfo = TakeDataUndoInfo(pGrid);
    BOOL inBlock = FALSE;
    CObList* list = TargetList(pGrid, param, ctCmd, inBlock);
    // The newest command is at the head, so the tail is the oldest and goes first. A command that
    // goes into a block drops nothing, because the whole block counts as one entry; CommitTrans
    // checks the limit for it.
    if (!inBlock && list->GetCount() > static_cast<INT_PTR>(param->m_nMaxUndoOp))
        delete list->RemoveTail();
    RecordCurrentCell(pGrid, cmd);
    try {
        list->AddHead(cmd);
    } catch (CException* e) {
        // Out of memory: the change stays done, without an undo entry.
        e->Delete();
        delete cmd;
    }
}

void CGXCommandFactory::RemoveCommand(CGXGridCore* pGrid, int ctCmd)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return;
    BOOL inBlock = FALSE;
    // Uses the same choice of list as AddCommand, so with the same context it takes back the
    // newest command, from inside the open block if there is one.
    CObList* list = TargetList(pGrid, param, ctCmd, inBlock);
    if (!list->IsEmpty())
        delete list->RemoveHead();
}

// Runs the command without removing or deleting it; Undo, Redo and Rollback each deal with the
// ownership themselves. The answer is that of the command's Execute, not that of the data store's
// record.
BOOL CGXCommandFactory::ExecuteCommand(CObject* pCmd, CGXGridCore* pGrid, int ctCmd)
{
    auto* cmd = AsCommand(pCmd);
    CGXGridParam* param = pGrid->GetParam();
    if (cmd == nullptr || param == nullptr)
        return FALSE;
    // A read-only grid can still be put back.
    CReadOnlyUnlock unlock(param);
    if (pGrid->GetParamData() != nullptr && cmd->m_pDataUndoInfo != nullptr) {
        // Recording is on for an undo or a redo, whose opposite must be kept, and off for a
        // rollback. The braces end the switch before Execute runs, so the command itself works
        // with the earlier setting.
        CDataUndoRecording recording(this, pGrid, ctCmd != kGXCmdRollback);
        // This comes before Execute on purpose: a record the store makes here is then already
        // waiting when the opposite command is recorded and AddCommand asks for it.
        ApplyDataUndoInfo(pGrid, cmd->m_pDataUndoInfo, TRUE, FALSE);
    }
    return cmd->Execute(pGrid, ctCmd);
}

namespace {

// An undone or redone command is deleted; its styles go to the grid's free styles first, so the
// next undo or redo copies the cells into them instead of into fresh memory.
void DeleteExecuted(CGXGridCore* pGrid, CObject* pCmd)
{
    // The order counts: once the command is deleted, the styles it still holds can no longer be
    // handed over.
    if (CGXCommand* cmd = AsCommand(pCmd))
        cmd->GiveStylesBack(pGrid);
    delete pCmd;
}

} // namespace

BOOL CGXCommandFactory::Undo(CGXGridCore* pGrid)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return FALSE;
    // An open edit is dealt with before the list. If the control refuses to cancel, nothing is
    // undone; if its text was changed, dropping that text is the whole undo; if it was unchanged,
    // the edit just ends and the list is used.
    if (pGrid->IsCurrentCellActive()) {
        if (CGXControl* control = pGrid->GetCurrentCellControl()) {
            if (!control->OnCancelEditing())
                return FALSE;
            ROWCOL row = 0;
            ROWCOL col = 0;
            pGrid->GetCurrentCell(row, col);
            // Read before Init, which reloads the control from the cell and so cannot be relied on
            // to leave the flag as it was.
            const BOOL modified = control->GetModify();
            control->Init(row, col);    // discards the typing
            control->Refresh();
            control->OnEndEditing();
            // This Undo took back the typing only.
            if (modified)
                return TRUE;
        }
    }
    if (param->m_UndoList.IsEmpty())
        return FALSE;
    // The command stays on its list until it ran: taken off before, one that threw was lost.
    CObject* cmd = param->m_UndoList.GetHead();
    const BOOL done = pGrid->ExecuteCommand(cmd, kGXCmdUndo);
    // A command that reports failure stays at the head of the undo list, so the next Undo tries
    // the same one again.
    if (done) {
        RemoveExecuted(param->m_UndoList, cmd);
        DeleteExecuted(pGrid, cmd);
    }
    // The screen and the scroll bars are brought up to date after a failure too, not just after a
    // successful replay.
    pGrid->RefreshUpdatedCells(TRUE, nullptr, TRUE);
    pGrid->RecalcScrollBars(FALSE, FALSE);
    return done;
}

BOOL CGXCommandFactory::Redo(CGXGridCore* pGrid)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return FALSE;
    // The edit ends without being stored.
    if (pGrid->IsCurrentCellActive() && !pGrid->SaveCurrentCell(FALSE, kGXInvalidate, FALSE))
        return FALSE;
    if (param->m_RedoList.IsEmpty())
        return FALSE;
    // As in Undo, the command stays on its list until it ran.
    CObject* cmd = param->m_RedoList.GetHead();
    const BOOL done = pGrid->ExecuteCommand(cmd, kGXCmdRedo);
    if (done) {
        RemoveExecuted(param->m_RedoList, cmd);
        // The class is looked up while the object is certainly alive; the row, column and flag
        // read below come from this pointer, so it must be used before DeleteExecuted.
        auto* command = DYNAMIC_DOWNCAST(CGXCommand, cmd);
        // Off its list now: should the move throw, it is deleted all the same.
        std::unique_ptr<CObject> spent(cmd);
        // A redo returns to the cell that was current when the command was recorded. A command
        // recorded without a current cell leaves the position alone.
        if (command != nullptr && command->m_bCell)
            pGrid->SetCurrentCell(command->m_nRow, command->m_nCol, kGXCCDefault);
        // Ownership passes from the guard to DeleteExecuted; without release the command would be
        // deleted twice.
        DeleteExecuted(pGrid, spent.release());
    }
    pGrid->RefreshUpdatedCells(TRUE, nullptr, TRUE);
    pGrid->RecalcScrollBars(FALSE, FALSE);
    return done;
}

// --- transactions

void CGXCommandFactory::BeginTrans(CGXGridCore* pGrid, LPCTSTR pszDescription)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || !param->m_bUndoEnabled)
        return;
    // Nesting example: Begin, Begin, Commit, Commit takes the count through 1, 2, 1, 0. The first
    // Begin makes the block and the last Commit closes it; inner descriptions are not used.
    if (param->m_nUndoFreeze > 0) {
        ++param->m_nUndoFreeze;    // nested transactions only count
        return;
    }
    pGrid->m_sTransactionName = pszDescription != nullptr ? pszDescription : "";
    auto* block = new CGXBlockCmd(pszDescription);
    RecordCurrentCell(pGrid, block);
    // The block must be at the head before the first change arrives, because TargetList looks for
    // it there. The redo list is left alone here; the first command recorded with context 0
    // empties it, so an empty transaction costs no redo.
    param->m_UndoList.AddHead(block);
    param->m_nUndoFreeze = 1;
}

void CGXCommandFactory::CommitTrans(CGXGridCore* pGrid)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || param->m_nUndoFreeze == 0 || !param->m_bUndoEnabled)
        return;
    // An inner commit just lowers the count. The block stays at the head and goes on collecting
    // until the count reaches 0.
    if (--param->m_nUndoFreeze > 0)
        return;
    CObList& list = param->m_UndoList;
    if (list.IsEmpty())
        return;
    auto* block = DYNAMIC_DOWNCAST(CGXBlockCmd, list.GetHead());
    if (block != nullptr && block->m_CmdList.IsEmpty()) {
        // An empty transaction leaves no trace.
        delete list.RemoveHead();
    } else if (list.GetCount() > static_cast<INT_PTR>(param->m_nMaxUndoOp)) {
        // The limit is applied here because commands added inside the block skipped it in
        // AddCommand. The finished block is one entry, however many commands it holds.
        delete list.RemoveTail();
    }
}

void CGXCommandFactory::Rollback(CGXGridCore* pGrid)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || param->m_nUndoFreeze == 0 || !param->m_bUndoEnabled)
        return;
    // A rollback inside another transaction undoes nothing by itself: its commands stay in the
    // block, and the outermost level decides whether they are kept or rolled back.
    if (--param->m_nUndoFreeze > 0)
        return;    // only the outermost rollback undoes
    if (param->m_UndoList.IsEmpty())
        return;
    // Context 1: the commands replay newest first and record nothing. Deliberate: the block
    // leaves the list before it runs, as a part rolled back must not be undone again; one that
    // throws is deleted all the same.
    const std::unique_ptr<CObject> block(param->m_UndoList.RemoveHead());
    pGrid->ExecuteCommand(block.get(), kGXCmdRollback);
    pGrid->RefreshUpdatedCells(TRUE, nullptr, TRUE);
}

void CGXCommandFactory::SetCurrentCellAfterUndo(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                                BOOL bFlag)
{
    if (pGrid->m_bBlockCmd) {
        // The block moves the current cell once, to the last request, when it ends.
        pGrid->m_bDeferredCurrentCell = TRUE;
        pGrid->m_nDeferredRow = nRow;
        pGrid->m_nDeferredCol = nCol;
        pGrid->m_bDeferredFlag = bFlag;
        return;
    }
    // With bFlag FALSE, or when the cell is already current, the grid merely scrolls it into view;
    // otherwise the current cell really moves there.
    if (!bFlag || pGrid->IsCurrentCell(nRow, nCol))
        pGrid->MakeCellVisible(nRow, nCol, kGXUpdateNow, FALSE);
    else
        pGrid->SetCurrentCell(nRow, nCol, kGXCCDefault);
    // Paints at once instead of waiting for the next paint message. A grid without a window, or
    // whose window is not created yet, has nothing to paint.
    CWnd* wnd = pGrid->GridWnd();
    if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr)
        wnd->UpdateWindow();
}

// --- the Edit menu

BOOL CGXCommandFactory::UpdateMenuItem(CGXGridCore* /*pGrid*/, CCmdUI* pCmdUI, BOOL bPossible,
                                       CString& strFormat, LPCTSTR pszDefault,
                                       const CString& strName)
{
    if (pCmdUI == nullptr)
        return bPossible;
    // A toolbar button has no menu behind it, so it is just enabled or disabled and keeps its
    // text.
    if (pCmdUI->m_pMenu != nullptr) {
        // The format is kept in the caller's string after the first call. This is needed because
        // SetText below replaces the item's text: read again, it would hold the last command's
        // name instead of the place for it.
        if (strFormat.IsEmpty()) {
            // A command string "prompt\ntip\nformat" carries the format; else the item's own
            // text is kept, and an item without text gets the default.
            CString resource;
            resource.LoadString(pCmdUI->m_nID);
            const int first = resource.Find('\n');
            // For "Undo last\nUndo\nUndo %1" the line breaks are at 9 and 14, so Mid(15) gives
            // "Undo %1". With fewer than two breaks second is -1 and the item's own text is used.
            const int second = first < 0 ? -1 : resource.Find('\n', first + 1);
            if (second >= 0) {
                strFormat = resource.Mid(second + 1);
            } else {
                pCmdUI->m_pMenu->GetMenuString(pCmdUI->m_nIndex, strFormat, MF_BYPOSITION);
                if (strFormat.GetLength() > 255)
                    strFormat = strFormat.Left(255);
                if (strFormat.IsEmpty())
                    strFormat = pszDefault;
            }
        }
        const char* args[] = {strName.GetString()};
        CString text;
        // Puts the name in place of %1: "Undo %1" with the name "Sort" becomes "Undo Sort". A
        // format without %1 comes out unchanged.
        AfxFormatStrings(text, strFormat, args, 1);
        pCmdUI->SetText(text);
    }
    pCmdUI->Enable(bPossible);
    return bPossible;
}

BOOL CGXCommandFactory::OnUpdateEditUndo(CGXGridCore* pGrid, CCmdUI* pCmdUI)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr) {
        if (pCmdUI != nullptr)
            pCmdUI->Enable(FALSE);
        return FALSE;
    }
    // Typing is looked at before the list, in the same order as Undo, so the menu names what the
    // next Undo will take back. It also enables the item while the undo list is still empty.
    const BOOL typing = EditModified(pGrid);
    CString name;
    if (typing) {
        name = TypingName();
    } else if (!param->m_UndoList.IsEmpty()) {
        if (auto* cmd = DYNAMIC_DOWNCAST(CGXCommand, param->m_UndoList.GetHead()))
            name = cmd->GetName();
    }
    return UpdateMenuItem(pGrid, pCmdUI, typing || !param->m_UndoList.IsEmpty(),
                          pGrid->m_sUndoMenuFormat, "Undo %1", name);
}

BOOL CGXCommandFactory::OnUpdateEditRedo(CGXGridCore* pGrid, CCmdUI* pCmdUI)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr) {
        if (pCmdUI != nullptr)
            pCmdUI->Enable(FALSE);
        return FALSE;
    }
    // There is no typing case here, since Redo drops an open edit and then works from its list
    // alone. With an empty list the name stays empty and the item is disabled.
    CString name;
    if (!param->m_RedoList.IsEmpty()) {
        if (auto* cmd = DYNAMIC_DOWNCAST(CGXCommand, param->m_RedoList.GetHead()))
            name = cmd->GetName();
    }
    return UpdateMenuItem(pGrid, pCmdUI, !param->m_RedoList.IsEmpty(), pGrid->m_sRedoMenuFormat,
                          "Redo %1", name);
}

// --- what a removal keeps for its undo

BOOL CGXCommandFactory::GetRemoveRowsUndoInfo(CGXGridCore* pGrid, ROWCOL nFromRow,
                                              ROWCOL nCount, ROWCOL nColCount,
                                              CObArray*& pCellsArray, CObArray*& pRowsArray,
                                              CGXLongOperation& theOp)
{
    // Rows and columns share one routine; TRUE stands for rows, and the count passed after nCount
    // is the length of each removed line in the other direction.
    return CollectRemoveUndoInfo(pGrid, TRUE, nFromRow, nCount, nColCount, pCellsArray,
                                 pRowsArray, theOp);
}

BOOL CGXCommandFactory::GetRemoveColsUndoInfo(CGXGridCore* pGrid, ROWCOL nFromCol,
                                              ROWCOL nCount, ROWCOL nRowCount,
                                              CObArray*& pCellsArray, CObArray*& pColsArray,
                                              CGXLongOperation& theOp)
{
    return CollectRemoveUndoInfo(pGrid, FALSE, nFromCol, nCount, nRowCount, pCellsArray,
                                 pColsArray, theOp);
}

namespace {

// Too much to keep: OK removes without undo information, Cancel does not remove.
BOOL AskRemoveWithoutUndo()
{
    return AfxMessageBox(20082, MB_OKCANCEL) != IDCANCEL;
}

} // namespace

// TRUE lets the removal go ahead, FALSE stops it. TRUE with both arrays NULL means there is
// nothing kept to put back, so a caller has to test the arrays and not just the answer. Arrays
// that are filled belong to the caller.
BOOL CGXCommandFactory::CollectRemoveUndoInfo(CGXGridCore* pGrid, BOOL bRows, ROWCOL nFrom,
                                              ROWCOL nCount, ROWCOL nOther,
                                              CObArray*& pCellsArray, CObArray*& pBaseArray,
                                              CGXLongOperation& theOp)
{
    pCellsArray = nullptr;
    pBaseArray = nullptr;
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return TRUE;
    const WORD word = bRows ? param->m_wRemoveRowsUndo : param->m_wRemoveColsUndo;
    const BOOL saveCells = (word & kGXRemoveUndoCellStyles) != 0;
    const BOOL saveBases = (word & kGXRemoveUndoOwnStyles) != 0;
    // The count is widened before the multiplication: 70000 rows by 70000 columns make 4900000000
    // cells, which would wrap in 32 bits and slip past the limit below.
    const unsigned long long cells =
        saveCells ? static_cast<unsigned long long>(nCount) * nOther : 0;
    // 32767 lines or cells per line are still collected, 32768 lead to the question. The question
    // comes before anything is allocated, so both arrays are still NULL whichever way it is
    // answered.
    if (saveCells && (cells >= 0x7FFFFFFF || nOther > 32767 || nCount > 32767))
        return AskRemoveWithoutUndo();
    if (saveBases && nCount >= 32768)
        return AskRemoveWithoutUndo();

    // The cell (i, j) of the removed block: row i and column j, or column i and row j.
    auto cellOf = [bRows, nFrom](ROWCOL i, ROWCOL j, ROWCOL& row, ROWCOL& col) {
        // With nFrom 5, i 1 and j 2 this gives row 6, column 2 when rows are removed, and row 2,
        // column 6 when columns are removed.
        row = bRows ? nFrom + i : j;
        col = bRows ? j : nFrom + i;
    };
    // The number of queries in both passes together, so that the percentage runs on from the cells
    // into the base styles instead of starting again.
    const DWORD total = static_cast<DWORD>(cells) + (saveBases ? nCount : 0);
    DWORD index = 0;
    // A style that was filled is passed on to the array that stores it. One that was not goes back
    // to the grid, and the NULL returned marks a position with no style to put back.
    auto query = [pGrid](ROWCOL row, ROWCOL col, int type) -> CGXStyle* {
        CGXStyle* style = pGrid->AllocStyle();
        if (pGrid->QueryCellStyle(row, col, *style, CGXStyle::mergeCopy, type))
            return style;
        pGrid->FreeStyle(style);
        return nullptr;
    };
    // Asked after each query but does nothing until the operation's wait time is over, which keeps
    // the loop cheap. DoMessages is where a cancel can come in; TRUE means the user wants to stop.
    auto progress = [&]() {
        if (!CGXLongOperation::IsWaitTimeOver(&theOp))
            return FALSE;
        CGXLongOperation::SetPercentDone(CGXGridCore::PercentDone(index, total));
        BOOL canceled = FALSE;
        theOp.DoMessages(canceled);
        return canceled;
    };
    auto dropAll = [&]() {
        GXDeleteStyles(pCellsArray);
        GXDeleteStyles(pBaseArray);
        // The callers' pointers are cleared too, so a canceled or failed collection does not leave
        // them pointing at deleted arrays.
        pCellsArray = pBaseArray = nullptr;
    };

    try {
        if (saveCells) {
            pCellsArray = new CObArray;
            // The full size is set before the first query, so a shortage of memory for the array
            // shows at once and filling it does not make it grow.
            pCellsArray->SetSize(static_cast<INT_PTR>(cells));
            for (ROWCOL i = 0; i < nCount; ++i) {
                // The array is filled line by line: cell (i, j) is at i * nOther + j, so with 4
                // cells per line, i 2 and j 3 land at 11. Whoever reads the array must use the
                // same nOther.
                for (ROWCOL j = 0; j < nOther; ++j, ++index) {
                    ROWCOL row = 0;
                    ROWCOL col = 0;
                    cellOf(i, j, row, col);
                    pCellsArray->SetAt(static_cast<INT_PTR>(index),
                                       query(row, col, pGrid->m_nDefaultStoredValueMode));
                    if (progress()) {
                        dropAll();
                        return FALSE;
                    }
                }
            }
        }
        if (saveBases) {
            pBaseArray = new CObArray;
            pBaseArray->SetSize(static_cast<INT_PTR>(nCount));
            // Here i picks the slot in the new array, while index goes on from the cell pass and
            // serves the percentage alone.
            for (ROWCOL i = 0; i < nCount; ++i, ++index) {
                ROWCOL row = 0;
                ROWCOL col = 0;
                // The removed row's or column's own style is read at position 0 of the other
                // direction: (nFrom + i, 0) for rows, (0, nFrom + i) for columns.
                cellOf(i, 0, row, col);
                pBaseArray->SetAt(static_cast<INT_PTR>(i), query(row, col, -1));
                if (progress()) {
                    dropAll();
                    return FALSE;
                }
            }
        }
    } catch (CMemoryException* e) {
        e->Delete();
        // What was collected is freed before the message box opens, which gives it memory to work
        // with. If the user agrees, the removal runs with both arrays NULL.
        dropAll();
        return AskRemoveWithoutUndo();
    }
    return TRUE;
}

// Calling this again for the same grid changes nothing: a factory that is already set stays. The
// new one is also entered in the grid's delete list, so no caller has to keep a pointer to it.
void InstallCommandFactory(CGXGridCore* pGrid)
{
    if (pGrid->m_pUndoImp != nullptr)
        return;
    auto* factory = new CGXCommandFactory;
    pGrid->m_pUndoImp = factory;
    pGrid->AddToDeleteList(factory);
}
