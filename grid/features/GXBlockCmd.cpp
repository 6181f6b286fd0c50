#include "grid/features/GXBlockCmd.h"

#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXReleasedStores.h"
#include "grid/features/GXSetStyleRangeCmd.h"
#include "platform/core/ObArray.h"

#include <memory>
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

// The status text of an undo or redo: the library's text with the name in
// place of %1; the name alone when the text is absent, and for the other contexts.
CString StatusText(const CString& name, int ctCmd)
{
    CString format;
    if ((ctCmd != kGXCmdUndo && ctCmd != kGXCmdRedo) ||
        !format.LoadString(ctCmd == kGXCmdUndo ? kGXUndoStatusString : kGXRedoStatusString) ||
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

bool IsPlainStyle(const CObject* pObject)
{
    return pObject != nullptr && pObject->GetRuntimeClass() == RUNTIME_CLASS(CGXStyle);
}

// Whether the one-cell store cmd, which just ran, can be released: it and the one opposite it
// left hold the cell's style alone (no data store record).
bool CanRelease(const CGXSetStyleRangeCmd& cmd, const CGXBlockCmd& opposite,
                INT_PTR oppositeCountBefore)
{
    auto plain = [](const CGXSetStyleRangeCmd& store) {
        if (store.m_pDataUndoInfo != nullptr || store.m_pStyles == nullptr ||
            store.m_pStyles->GetSize() != 1)
            return false;
        const CObject* style = store.m_pStyles->GetAt(0);
        return style == nullptr || IsPlainStyle(style);
    };
    if (opposite.m_CmdList.GetCount() != oppositeCountBefore + 1 || !plain(cmd))
        return false;
    CObject* head = opposite.m_CmdList.GetHead();
    if (head->GetRuntimeClass() != RUNTIME_CLASS(CGXSetStyleRangeCmd))
        return false;
    const auto& back = *static_cast<CGXSetStyleRangeCmd*>(head);
    return plain(back) && back.m_nType == cmd.m_nType && back.m_range == cmd.m_range;
}

// The styles that a failing block copies its released stores' cells into. Making a store again
// once took new memory, and where there was none the store was dropped and its step lost; the
// styles are now set aside while the stores are released. Putting a cell back frees its
// opposite's style for the next copy, so one style in hand serves every store of a filled
// cell; a store into an empty cell leaves an opposite without a style, and its own style is
// kept instead.
class CRemakeStyles
{
public:
    explicit CRemakeStyles(CGXGridCore* grid) : m_grid(grid) {}
    ~CRemakeStyles()
    {
        for (CGXStyle* style : m_styles)
            m_grid->KeepRecordStyle(style);
    }
    CRemakeStyles(const CRemakeStyles&) = delete;
    CRemakeStyles& operator=(const CRemakeStyles&) = delete;

    // Room for the release of a store (and for keeping its style when keepOwn); false when
    // memory is short, and the store is not released then.
    bool MakeRoom(bool keepOwn)
    {
        try {
            if (m_styles.empty()) {
                m_styles.reserve(16);
                m_styles.push_back(m_grid->AllocStyle());
            }
            if (keepOwn && m_styles.size() == m_styles.capacity())
                m_styles.reserve(m_styles.size() * 2);
            return true;
        } catch (CException* e) {
            e->Delete();    // the store stays in the block instead
            return false;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    // After MakeRoom(true): never allocates.
    void Keep(CGXStyle* style) { m_styles.push_back(style); }

    // A style to copy a cell into; only a put-back cell that differs from what its store left
    // could need more than was set aside.
    CGXStyle* Take()
    {
        if (m_styles.empty())
            return m_grid->AllocStyle();
        CGXStyle* style = m_styles.back();
        m_styles.pop_back();
        style->Free();
        return style;
    }
    void Give(CObject* style)
    {
        if (style == nullptr)
            return;
        if (IsPlainStyle(style) && m_styles.size() < m_styles.capacity())
            m_styles.push_back(static_cast<CGXStyle*>(style));
        else
            delete style;
    }

private:
    CGXGridCore* m_grid;
    std::vector<CGXStyle*> m_styles;
};

// A store whose only opposite was a plain store of the same cell is deleted as soon as it ran:
// its memory is still warm and the next record takes it, where deleting ten thousand of them
// after the block walked memory gone cold. Should the block fail, its opposite becomes the store
// again once it has put the cell back. The store ran at place ran; the opposite block held
// oppositeCount commands before it ran.
void ReleaseStore(CGXGridCore* pGrid, CObList& cmds, POSITION at, INT_PTR ran,
                  const CGXBlockCmd& gathered, INT_PTR oppositeCount, CRemakeStyles& styles,
                  CGXReleasedStores& released)
{
    auto* store = static_cast<CGXSetStyleRangeCmd*>(cmds.GetAt(at));
    if (!CanRelease(*store, gathered, oppositeCount))
        return;
    // A store into an empty cell keeps its style for making it again.
    CObject* own = store->m_pStyles->GetAt(0);
    const bool keepOwn =
        own != nullptr &&
        static_cast<CGXSetStyleRangeCmd*>(gathered.m_CmdList.GetHead())->m_pStyles->GetAt(0) ==
            nullptr;
    if (!styles.MakeRoom(keepOwn) || !released.Note(ran, oppositeCount))
        return;
    if (keepOwn) {
        store->m_pStyles->SetAt(0, nullptr);
        styles.Keep(static_cast<CGXStyle*>(own));
    }
    cmds.RemoveAt(at);
    store->CGXSetStyleRangeCmd::GiveStylesBack(pGrid);
    delete store;
}

// The block that gathers the opposite commands of an undo or redo, at the head of the opposite
// list. Unless kept, it goes again, also when a command throws.
class COppositeBlock
{
public:
    explicit COppositeBlock(CObList& list) : m_list(list) {}
    ~COppositeBlock() { Drop(); }
    COppositeBlock(const COppositeBlock&) = delete;
    COppositeBlock& operator=(const COppositeBlock&) = delete;

    void Start(LPCTSTR pszName)
    {
        auto block = std::make_unique<CGXBlockCmd>(pszName);
        m_list.AddHead(block.get());
        m_block = block.release();
    }
    CGXBlockCmd* Get() const { return m_block; }
    void Keep() { m_block = nullptr; }
    void Drop()
    {
        if (m_block == nullptr)
            return;
        RemoveFromList(m_list, m_block);
        delete m_block;
        m_block = nullptr;
    }

private:
    CObList& m_list;
    CGXBlockCmd* m_block = nullptr;
};

// The grid's state while a block executes: the executing-block flag and, for more than one
// command, the update lock and the long-operation display limit. They were set and put back
// by hand, so a command that threw left the grid locked; whatever leaves the block now puts
// them back.
class CBlockState
{
public:
    CBlockState(CGXGridCore* grid, CGXGridParam* param, bool several)
        : m_grid(grid), m_param(param), m_locked(several), m_oldLockUpdate(param->m_bLockUpdate),
          m_oldDisplayLimit(CGXLongOperation::s_state.nDisplayLimit)
    {
        m_grid->m_bDeferredCurrentCell = FALSE;
        m_grid->m_bBlockCmd = TRUE;
        if (m_locked) {
            // One redraw at the end instead of one per command, and one status text.
            m_param->m_bLockUpdate = TRUE;
            CGXLongOperation::s_state.nDisplayLimit = CGXLongOperation::GetLevel();
        }
    }
    ~CBlockState()
    {
        if (!m_open)
            return;
        // Left by an exception: no current-cell move, and the commands' style changes leave
        // the drawing caches as on the usual way out.
        m_grid->m_bDeferredCurrentCell = FALSE;
        m_grid->FreeGdiCache();
        Unlock();
        End();
    }
    CBlockState(const CBlockState&) = delete;
    CBlockState& operator=(const CBlockState&) = delete;

    void Unlock()
    {
        if (!m_locked)
            return;
        m_param->m_bLockUpdate = m_oldLockUpdate;
        CGXLongOperation::s_state.nDisplayLimit = m_oldDisplayLimit;
        m_locked = false;
    }
    void End()
    {
        m_grid->m_bBlockCmd = FALSE;
        m_open = false;
    }

private:
    CGXGridCore* m_grid;
    CGXGridParam* m_param;
    bool m_locked;
    bool m_open = true;
    BOOL m_oldLockUpdate;
    int m_oldDisplayLimit;
};

// Puts the grid back as it was before a block that failed part-way: the opposite commands run
// newest first and record nothing. A released store's opposite is first the cell as that store
// left it and, once it has put the cell back, it becomes that store again and goes back to its
// place in cmds. The list nodes it takes are those its release freed, so nothing here needs
// memory of its own beyond the copies of the cells.
void PutGridBack(CGXGridCore* pGrid, CObList& cmds, CObList& opposites,
                 const CGXReleasedStores& released, CRemakeStyles& styles)
{
    INT_PTR fromTail = opposites.GetCount();
    for (POSITION pos = opposites.GetHeadPosition(); pos != nullptr;) {
        CObject* back = opposites.GetNext(pos);
        --fromTail;
        if (!released.IsReleased(fromTail)) {
            pGrid->ExecuteCommand(back, kGXCmdRollback);
            continue;
        }
        auto& store = *static_cast<CGXSetStyleRangeCmd*>(back);
        CGXStyle* now = styles.Take();
        BOOL had = FALSE;
        try {
            had = pGrid->QueryCellStyle(store.m_range.top, store.m_range.left, *now,
                                        CGXStyle::mergeCopy, store.m_nType);
        } catch (...) {
            styles.Give(now);
            throw;
        }
        pGrid->ExecuteCommand(back, kGXCmdRollback);
        CObject* before = store.m_pStyles->GetAt(0);
        store.m_pStyles->SetAt(0, had ? now : nullptr);
        styles.Give(before);
        if (!had)
            styles.Give(now);
    }
    released.PutBack(cmds, opposites);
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
    COppositeBlock opposite(ctCmd == kGXCmdRedo ? param->m_UndoList : param->m_RedoList);
    if (ctCmd == kGXCmdUndo || ctCmd == kGXCmdRedo)
        opposite.Start(m_sName);

    const INT_PTR count = m_CmdList.GetCount();
    const BOOL several = count > 1;
    CRemakeStyles styles(pGrid);
    CBlockState state(pGrid, param, several);

    BOOL done = TRUE;
    INT_PTR counter = 0;
    int storesUnclocked = 0;
    CGXReleasedStores released;
    INT_PTR ran = 0;
    bool puttingBack = false;
    try {
        for (POSITION pos = m_CmdList.GetHeadPosition(); pos != nullptr && done;) {
            const POSITION at = pos;
            CObject* cmd = m_CmdList.GetNext(pos);
            // Commands recorded long ago are cold: the next one, and the list element after
            // it, load while this one runs.
            if (pos != nullptr) {
                __builtin_prefetch(m_CmdList.GetAt(pos));
                POSITION after = pos;
                m_CmdList.GetNext(after);
                if (after != nullptr)
                    __builtin_prefetch(after);
            }
            const bool oneCellStore = IsOneCellStore(cmd);
            CGXBlockCmd* gathered = opposite.Get();
            const INT_PTR oppositeCount = gathered != nullptr ? gathered->m_CmdList.GetCount() : 0;
            done = pGrid->ExecuteCommand(cmd, ctCmd);
            counter += 100;
            if (done && oneCellStore && gathered != nullptr)
                ReleaseStore(pGrid, m_CmdList, at, ran, *gathered, oppositeCount, styles, released);
            ++ran;
            if (oneCellStore && ++storesUnclocked < kStoresBetweenClockReadings)
                continue;
            storesUnclocked = 0;
            if (CGXLongOperation::IsWaitTimeOver(&theOp)) {
                CGXLongOperation::SetPercentDone(static_cast<int>(counter / count));
                theOp.ShowProgress();
            }
        }

        if (!done && opposite.Get() != nullptr) {
            // Dropping the gathered block alone left the commands before the failing one done
            // while this block went back to the head of its list, so the next attempt applied
            // them twice. Their opposite commands put the grid back as it was before.
            puttingBack = true;
            PutGridBack(pGrid, m_CmdList, opposite.Get()->m_CmdList, released, styles);
            pGrid->m_bDeferredCurrentCell = FALSE;
        }
    } catch (...) {
        // A command that throws fails the block as one that answers FALSE: the grid is put
        // back and the block stays whole on its list; then the exception goes on.
        if (!puttingBack && opposite.Get() != nullptr) {
            puttingBack = true;
            PutGridBack(pGrid, m_CmdList, opposite.Get()->m_CmdList, released, styles);
        }
        throw;
    }

    // The commands' style changes left the drawing caches to the block.
    pGrid->FreeGdiCache();
    state.Unlock();
    if (several)
        pGrid->Redraw(kGXUpdateNow, TRUE);

    if (done)
        opposite.Keep();
    else
        opposite.Drop();

    state.End();
    if (pGrid->m_bDeferredCurrentCell) {
        pGrid->m_bDeferredCurrentCell = FALSE;
        pGrid->SetCurrentCellAfterUndo(pGrid->m_nDeferredRow, pGrid->m_nDeferredCol,
                                       pGrid->m_bDeferredFlag);
    }
    return done;
}
