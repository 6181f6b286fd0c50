#include "platform/ui/framework/CmdTarget.h"

#include "platform/ui/framework/CmdUI.h"
#include "platform/ui/window/UiServices.h"

#include <utility>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {

const AFX_MSGMAP_ENTRY kNoEntries[] = {{0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};
const AFX_MSGMAP kCmdTargetMap = {nullptr, &kNoEntries[0]};

} // namespace

CCmdTarget::~CCmdTarget()
{
    // A target deleted under one of its own handlers leaves nothing for the scope to run.
    if (m_handlers != nullptr)
        m_handlers->afterLast = nullptr;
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
    m_handlers->afterLast = std::move(fn);
}

CHandlerScope::CHandlerScope(CCmdTarget* pTarget)
{
    if (pTarget->m_handlers == nullptr)
        pTarget->m_handlers = std::make_shared<CHandlersUnderWay>();
    m_state = pTarget->m_handlers;
    ++m_state->depth;
}

CHandlerScope::~CHandlerScope()
{
    if (--m_state->depth > 0 || !m_state->afterLast)
        return;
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
            return e->pfn(this, call);
        }
    }
    return FALSE;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const
{
    const bool ctlColor = message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nSig == AfxSig_registered) {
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
