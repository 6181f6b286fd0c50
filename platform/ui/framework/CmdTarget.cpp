/*
 * Routes commands and messages through message maps and keeps track of targets that may be deleted
 * while their handlers run. OnCmdMsg and FindMessageEntry walk from the most derived map to the
 * base, so a derived entry wins. CHandlerScope counts the handlers under way, per target and per
 * thread, and runs the work left by AfterHandlersReturn when the target's last one returns. Life
 * records, kept in a locked table by address, let a holder learn that a target has ended without
 * touching the target.
 */
#include "platform/ui/framework/CmdTarget.h"

#include "platform/ui/framework/CmdUI.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/window/UiServices.h"

#include <mutex>
#include <unordered_map>
#include <utility>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {

const AFX_MSGMAP_ENTRY kNoEntries[] = {{0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};
// The null base function ends every walk that reaches this map, and the AfxSig_end entry ends its
// list.
const AFX_MSGMAP kCmdTargetMap = {nullptr, &kNoEntries[0]};

// Handlers under way on this thread, of every target.
thread_local int t_handlersUnderWay = 0;

// The life records of the targets someone asked about, until each target is deleted. Targets
// of other threads (their message-loop hosts) end there too, hence the lock.
std::mutex g_livesMutex;
std::unordered_map<const CCmdTarget*, std::shared_ptr<CTargetLife>>& Lives()
{
    // Never destroyed: targets with static storage end after every other static.
    static auto* lives = new std::unordered_map<const CCmdTarget*, std::shared_ptr<CTargetLife>>;
    return *lives;
}

std::shared_ptr<CTargetLife> LifeOf(const CCmdTarget* pTarget)
{
    std::lock_guard lock(g_livesMutex);
    // Creates an empty slot for a target not asked about before. The shared pointer returned keeps
    // the record readable after the destructor erases it from the table.
    std::shared_ptr<CTargetLife>& life = Lives()[pTarget];
    if (life == nullptr)
        life = std::make_shared<CTargetLife>();
    return life;
}

} // namespace

std::shared_ptr<const CTargetLife> AfxTargetLife(const CCmdTarget* pTarget)
{
    return LifeOf(pTarget);
}

void AfxSetTargetEnded(const CCmdTarget* pTarget, bool bEnded)
{
    if (bEnded) {
        // LifeOf takes the mutex itself and std::mutex is not recursive, so this branch must stay
        // ahead of the lock below.
        LifeOf(pTarget)->ended = true;
        return;
    }
    std::lock_guard lock(g_livesMutex);
    if (const auto it = Lives().find(pTarget); it != Lives().end())
        it->second->ended = false;
}

BOOL AfxIsTargetEnded(const CCmdTarget* pTarget)
{
    std::lock_guard lock(g_livesMutex);
    const auto it = Lives().find(pTarget);
    // A target without a record counts as not ended. The record leaves the table on deletion, so
    // to learn of that, hold the one from AfxTargetLife.
    return it != Lives().end() && it->second->ended;
}

BOOL AfxIsAnyHandlerUnderWay()
{
    return t_handlersUnderWay > 0;
}

CCmdTarget::~CCmdTarget()
{
    // A target deleted under one of its own handlers leaves nothing for the scope to run.
    if (m_handlers != nullptr)
        m_handlers->afterLast = nullptr;
    std::lock_guard lock(g_livesMutex);
    if (const auto it = Lives().find(this); it != Lives().end()) {
        // Marked first for those who hold the record, then erased, so that a new target at the
        // same address starts with a fresh one.
        it->second->ended = true;
        Lives().erase(it);
    }
}

BOOL CCmdTarget::IsHandlerUnderWay() const
{
    return m_handlers != nullptr && m_handlers->depth > 0;
}

void CCmdTarget::AfterHandlersReturn(std::function<void()> fn)
{
    if (!IsHandlerUnderWay()) {
        fn();
        return;
    }
    // There is room for one function: a second call before the handlers return replaces the first.
    m_handlers->afterLast = std::move(fn);
}

CHandlerScope::CHandlerScope(CCmdTarget* pTarget)
{
    // A null target counts nothing: an entry may find no object for its window.
    if (pTarget == nullptr)
        return;
    if (pTarget->m_handlers == nullptr)
        pTarget->m_handlers = std::make_shared<CHandlersUnderWay>();
    // The scope shares the counter, so it can still count down after a handler has deleted the
    // target.
    m_state = pTarget->m_handlers;
    ++m_state->depth;
    ++t_handlersUnderWay;
}

CHandlerScope::~CHandlerScope()
{
    if (m_state == nullptr)
        return;
    --t_handlersUnderWay;
    // With nested handlers the depth goes from 2 to 1 and nothing runs; only the step to 0 runs
    // the function.
    if (--m_state->depth > 0 || !m_state->afterLast)
        return;
    // The slot is emptied before the call, so the function may delete the target or start new
    // handlers without being run twice.
    const std::function<void()> fn = std::exchange(m_state->afterLast, nullptr);
    fn();
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    return &kCmdTargetMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // A control notification or a reflected one carries its message in the high word.
    UINT message = 0;
    UINT code = static_cast<UINT>(nCode);
    // CN_UPDATE_COMMAND_UI is a whole code and must not be split. A plain notification has 0 in
    // its high word and becomes WM_COMMAND below.
    if (code != CN_UPDATE_COMMAND_UI) {
        message = HIWORD(code);
        code = LOWORD(code);
    }
    if (message == 0)
        message = WM_COMMAND;
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nSig != AfxSig_cmd || e->nMessage != message || e->nCode != code ||
                nID < e->nID || nID > e->nLastID)
                continue;
            // A caller that passes pHandlerInfo only asks who would handle the command; the
            // handler is not run.
            if (pHandlerInfo != nullptr) {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->pEntry = e;
                return TRUE;
            }
            AFX_MSGCALL call;
            call.message = message;
            call.nID = nID;
            call.nCode = code;
            call.pExtra = pExtra;
            const CHandlerScope underWay(this);
            // The handler's own result ends the search, even when it is FALSE. The scope closes
            // after the call and may run work that deletes this target, so no member may be used
            // afterwards.
            return e->pfn(this, call);
        }
    }
    return FALSE;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const
{
    // These messages have consecutive numbers, 0x0132 to 0x0138, so a range test covers them.
    const bool ctlColor = message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nSig == AfxSig_registered) {
                // Registered messages get their number at run time, from 0xC000 up, so the entry
                // points to a variable that is read at each lookup.
                if (message >= 0xC000 && e->pnRegisteredMessage != nullptr &&
                    *e->pnRegisteredMessage == message)
                    return e;
                continue;
            }
            if (e->nSig != AfxSig_msg)
                continue;
            // WM_CTLCOLOR entries serve every one of the WM_CTLCOLOR* messages.
            if (e->nMessage == message || (ctlColor && e->nMessage == WM_CTLCOLOR))
                return e;
        }
    }
    return nullptr;
}

void CCmdTarget::BeginWaitCursor()
{
    AfxGetUiServices()->BeginWaitCursor();
}

void CCmdTarget::EndWaitCursor()
{
    AfxGetUiServices()->EndWaitCursor();
}

void CCmdTarget::RestoreWaitCursor()
{
    AfxGetUiServices()->RestoreWaitCursor();
}
