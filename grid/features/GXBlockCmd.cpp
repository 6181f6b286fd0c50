#include "grid/features/GXBlockCmd.h"

#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/features/GXSetStyleRangeCmd.h"

IMPLEMENT_DYNAMIC(CGXBlockCmd, CGXCommand)

CGXBlockCmd::CGXBlockCmd(LPCTSTR pszName) : m_sName(pszName != nullptr ? pszName : "Block")
{
}

CGXBlockCmd::~CGXBlockCmd()
{
    while (!m_CmdList.IsEmpty())
        delete m_CmdList.RemoveHead();
}

CString CGXBlockCmd::GetName()
{
    return m_sName;
}

void CGXBlockCmd::GiveStylesBack(CGXGridCore* pGrid)
{
    for (POSITION pos = m_CmdList.GetHeadPosition(); pos != nullptr;) {
        CObject* object = m_CmdList.GetNext(pos);
        if (auto* cmd = DYNAMIC_DOWNCAST(CGXCommand, object))
            cmd->GiveStylesBack(pGrid);
    }
}

namespace {

// The status text of an undo (context 2) or redo (3): the library's text with the name in
// place of %1; the name alone when the text is absent, and for the other contexts.
CString StatusText(const CString& name, int ctCmd)
{
    CString format;
    if ((ctCmd != 2 && ctCmd != 3) || !format.LoadString(ctCmd == 2 ? 20140 : 20139) ||
        format.IsEmpty())
        return name;
    const char* args[] = {name.GetString()};
    CString text;
    AfxFormatStrings(text, format, args, 1);
    return text;
}

// Reading the clock costs a few per cent of a one-cell store, so a run of those reads it after
// every 64th only; any other command may take long and is followed by a reading. Stores of a
// quarter of a millisecond each, a hundred times the usual, still leave progress under 20 ms late.
constexpr int kStoresBetweenClockReadings = 64;

bool IsOneCellStore(CObject* pCmd)
{
    if (pCmd->GetRuntimeClass() != RUNTIME_CLASS(CGXSetStyleRangeCmd))
        return false;
    const CGXRange& range = static_cast<CGXSetStyleRangeCmd*>(pCmd)->m_range;
    return range.IsCells() && range.top == range.bottom && range.left == range.right;
}

void RemoveFromList(CObList& list, CObject* pObject)
{
    if (POSITION pos = list.Find(pObject))
        list.RemoveAt(pos);
}

} // namespace

BOOL CGXBlockCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return FALSE;
    CGXLongOperation theOp;
    theOp.SetStatusText(StatusText(m_sName, ctCmd), TRUE);

    // An undo or redo gathers the opposite commands in a block of their own.
    CObList& target = ctCmd == 3 ? param->m_UndoList : param->m_RedoList;
    CGXBlockCmd* opposite = nullptr;
    if (ctCmd == 2 || ctCmd == 3) {
        opposite = new CGXBlockCmd(m_sName);
        target.AddHead(opposite);
    }

    pGrid->m_bDeferredCurrentCell = FALSE;
    pGrid->m_bBlockCmd = TRUE;

    const INT_PTR count = m_CmdList.GetCount();
    const BOOL several = count > 1;
    const BOOL oldLockUpdate = param->m_bLockUpdate;
    const int oldDisplayLimit = CGXLongOperation::s_state.nDisplayLimit;
    if (several) {
        // One redraw at the end instead of one per command, and one status text.
        param->m_bLockUpdate = TRUE;
        CGXLongOperation::s_state.nDisplayLimit = CGXLongOperation::GetLevel();
    }

    BOOL done = TRUE;
    INT_PTR counter = 0;
    int storesUnclocked = 0;
    for (POSITION pos = m_CmdList.GetHeadPosition(); pos != nullptr && done;) {
        CObject* cmd = m_CmdList.GetNext(pos);
        // Commands recorded long ago are cold: the next one loads while this one runs.
        if (pos != nullptr)
            __builtin_prefetch(m_CmdList.GetAt(pos));
        done = pGrid->ExecuteCommand(cmd, ctCmd);
        counter += 100;
        if (IsOneCellStore(cmd) && ++storesUnclocked < kStoresBetweenClockReadings)
            continue;
        storesUnclocked = 0;
        if (CGXLongOperation::IsWaitTimeOver(&theOp)) {
            CGXLongOperation::SetPercentDone(static_cast<int>(counter / count));
            theOp.ShowProgress();
        }
    }

    if (!done && opposite != nullptr) {
        // Dropping the gathered block alone left the commands before the failing one done while
        // this block went back to the head of its list, so the next attempt applied them twice.
        // Their opposite commands put the grid back as it was before this execution.
        for (POSITION pos = opposite->m_CmdList.GetHeadPosition(); pos != nullptr;)
            pGrid->ExecuteCommand(opposite->m_CmdList.GetNext(pos), 1);
        pGrid->m_bDeferredCurrentCell = FALSE;
    }

    // The commands' style changes left the drawing caches to the block.
    pGrid->FreeGdiCache();
    if (several) {
        param->m_bLockUpdate = oldLockUpdate;
        CGXLongOperation::s_state.nDisplayLimit = oldDisplayLimit;
        pGrid->Redraw(2, TRUE);
    }

    if (!done && opposite != nullptr) {
        RemoveFromList(target, opposite);
        delete opposite;
    }

    pGrid->m_bBlockCmd = FALSE;
    if (pGrid->m_bDeferredCurrentCell) {
        pGrid->m_bDeferredCurrentCell = FALSE;
        pGrid->SetCurrentCellAfterUndo(pGrid->m_nDeferredRow, pGrid->m_nDeferredCol,
                                       pGrid->m_bDeferredFlag);
    }
    return done;
}
