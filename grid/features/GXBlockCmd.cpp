#include "grid/features/GXBlockCmd.h"

#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/features/GXSetStyleRangeCmd.h"
#include "platform/core/ObArray.h"

#include <new>
#include <vector>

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

// A store whose only opposite was a plain store of the same cell is deleted as soon as it ran:
// its memory is still warm and the next record takes it, where deleting ten thousand of them
// after the block walked memory gone cold. Should the block fail, it is made again from its
// cell. Released stores are noted in runs: a run of stores that ran one after the other, each
// leaving the next opposite.
struct CReleasedRun
{
    INT_PTR nFirstRan;         // the first store's place among the commands that ran
    INT_PTR nFirstOpposite;    // its opposite's place in the opposite block, from the tail
    INT_PTR nCount;
};

// Notes the release of the store that ran at place ran and left its opposite at place opposite
// (from the tail); false when there is no memory to note it.
bool NoteRelease(std::vector<CReleasedRun>& runs, INT_PTR ran, INT_PTR opposite)
{
    if (!runs.empty()) {
        CReleasedRun& last = runs.back();
        if (last.nFirstRan + last.nCount == ran && last.nFirstOpposite + last.nCount == opposite) {
            ++last.nCount;
            return true;
        }
    }
    try {
        runs.push_back(CReleasedRun{ran, opposite, 1});
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Whether the one-cell store cmd, which just ran, can be released: it and the one opposite it
// left hold the cell's style alone (no data store record).
bool CanRelease(const CGXSetStyleRangeCmd& cmd, const CGXBlockCmd& opposite,
                INT_PTR oppositeCountBefore)
{
    auto plain = [](const CGXSetStyleRangeCmd& store) {
        return store.m_pDataUndoInfo == nullptr && store.m_pStyles != nullptr &&
               store.m_pStyles->GetSize() == 1;
    };
    if (opposite.m_CmdList.GetCount() != oppositeCountBefore + 1 || !plain(cmd))
        return false;
    CObject* head = opposite.m_CmdList.GetHead();
    if (head->GetRuntimeClass() != RUNTIME_CLASS(CGXSetStyleRangeCmd))
        return false;
    const auto& back = *static_cast<CGXSetStyleRangeCmd*>(head);
    return plain(back) && back.m_nType == cmd.m_nType && back.m_range == cmd.m_range;
}

// The store the opposite command takes back, made from the cell as it is now; NULL when there
// is no memory for it.
CObject* RemakeStore(CGXGridCore* pGrid, const CGXSetStyleRangeCmd& opposite)
{
    CGXSetStyleRangeCmd* cmd = nullptr;
    try {
        cmd = new CGXSetStyleRangeCmd(opposite.m_range, opposite.m_nType, nullptr);
        cmd->m_pStyles = pGrid->CopyRangeStyles(opposite.m_range, opposite.m_nType, nullptr);
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    if (cmd == nullptr || cmd->m_pStyles == nullptr) {
        delete cmd;
        return nullptr;
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    cmd->m_bCell = pGrid->GetCurrentCell(row, col);
    cmd->m_nRow = row;
    cmd->m_nCol = col;
    return cmd;
}

} // namespace

void CGXBlockCmd::PutBackReleased(const std::vector<std::pair<CObject*, INT_PTR>>& remade)
{
    // The commands that ran and stayed are at the head, in the order they ran.
    POSITION pos = m_CmdList.GetHeadPosition();
    INT_PTR index = 0;
    for (auto it = remade.rbegin(); it != remade.rend(); ++it) {
        for (; index < it->second && pos != nullptr; ++index)
            m_CmdList.GetNext(pos);
        if (it->first == nullptr)
            continue;    // no memory to make it again: that step is lost
        if (pos != nullptr)
            m_CmdList.InsertBefore(pos, it->first);
        else
            m_CmdList.AddTail(it->first);
        ++index;
    }
}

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
    std::vector<CReleasedRun> released;
    INT_PTR ran = 0;
    for (POSITION pos = m_CmdList.GetHeadPosition(); pos != nullptr && done;) {
        const POSITION at = pos;
        CObject* cmd = m_CmdList.GetNext(pos);
        // Commands recorded long ago are cold: the next one, and the list element after it,
        // load while this one runs.
        if (pos != nullptr) {
            __builtin_prefetch(m_CmdList.GetAt(pos));
            POSITION after = pos;
            m_CmdList.GetNext(after);
            if (after != nullptr)
                __builtin_prefetch(after);
        }
        const bool oneCellStore = IsOneCellStore(cmd);
        const INT_PTR oppositeCount = opposite != nullptr ? opposite->m_CmdList.GetCount() : 0;
        done = pGrid->ExecuteCommand(cmd, ctCmd);
        counter += 100;
        if (done && oneCellStore && opposite != nullptr) {
            auto* store = static_cast<CGXSetStyleRangeCmd*>(cmd);
            if (CanRelease(*store, *opposite, oppositeCount) &&
                NoteRelease(released, ran, oppositeCount)) {
                m_CmdList.RemoveAt(at);
                store->CGXSetStyleRangeCmd::GiveStylesBack(pGrid);
                delete store;
            }
        }
        ++ran;
        if (oneCellStore && ++storesUnclocked < kStoresBetweenClockReadings)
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
        // Their opposite commands put the grid back as it was before this execution. A released
        // store is made again from its cell just before its opposite puts the cell back.
        std::vector<std::pair<CObject*, INT_PTR>> remade;    // newest first
        INT_PTR fromTail = opposite->m_CmdList.GetCount();
        for (POSITION pos = opposite->m_CmdList.GetHeadPosition(); pos != nullptr;) {
            CObject* back = opposite->m_CmdList.GetNext(pos);
            --fromTail;
            if (!released.empty() && fromTail < released.back().nFirstOpposite)
                released.pop_back();
            if (!released.empty() && fromTail < released.back().nFirstOpposite +
                                                     released.back().nCount) {
                const CReleasedRun& run = released.back();
                CObject* store = RemakeStore(pGrid, *static_cast<CGXSetStyleRangeCmd*>(back));
                try {
                    remade.emplace_back(store, run.nFirstRan + (fromTail - run.nFirstOpposite));
                } catch (const std::bad_alloc&) {
                    delete store;    // no memory to put it back: that step is lost
                }
            }
            pGrid->ExecuteCommand(back, 1);
        }
        PutBackReleased(remade);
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
