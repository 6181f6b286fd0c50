#include "grid/engine/GXLongOperation.h"

#include "grid/engine/GXAbstractLongOperationImp.h"
#include "grid/engine/GXAppData.h"
#include "platform/core/Clock.h"
#include "platform/core/TimeSpan.h"

#include <algorithm>
#include <cstdint>

CGXLongOperation::SharedState CGXLongOperation::s_state;

namespace {

CGXAbstractLongOperationImp* Feature()
{
    return GXGetAppData()->m_pLongOperationImp;
}

} // namespace

CGXLongOperation::CGXLongOperation()
{
    // The feature sets the ticks again; without it they still let IsWaitTimeOver answer.
    m_dwTicksStart = m_dwTicksLast = GetCoarseTickCount();
    if (CGXAbstractLongOperationImp* imp = Feature())
        imp->Enter(this);
    else
        ++s_state.nLevel;
}

CGXLongOperation::~CGXLongOperation()
{
    if (CGXAbstractLongOperationImp* imp = Feature())
        imp->Leave(this);
    else
        --s_state.nLevel;
}

void CGXLongOperation::SetStatusText(LPCTSTR pszText, BOOL bCopyBuffer)
{
    if (CGXAbstractLongOperationImp* imp = Feature())
        imp->SetStatusText(this, pszText, bCopyBuffer);
}

BOOL CGXLongOperation::ShowProgress()
{
    CGXAbstractLongOperationImp* imp = Feature();
    return imp != nullptr ? imp->ShowProgress(this) : FALSE;
}

BOOL CGXLongOperation::DoMessages(BOOL& bCanceled)
{
    bCanceled = FALSE;
    CGXAbstractLongOperationImp* imp = Feature();
    return imp != nullptr ? imp->DoMessages(this, bCanceled) : FALSE;
}

void CGXLongOperation::PumpMessages()
{
    if (CGXAbstractLongOperationImp* imp = Feature())
        imp->PumpMessages();
}

void CGXLongOperation::FreeLevelText()
{
    if (CGXAbstractLongOperationImp* imp = Feature())
        imp->FreeLevelText();
}

int CGXLongOperation::GetLevel()
{
    return s_state.nLevel - 1;
}

BOOL CGXLongOperation::IsRollbackChosen()
{
    return s_state.bRollbackChosen;
}

void CGXLongOperation::SetRollbackAllowed(BOOL bRollbackAllowed)
{
    s_state.bRollbackAllowed = bRollbackAllowed;
}

BOOL CGXLongOperation::IsLevelHidden()
{
    return s_state.nDisplayLimit != -1 && s_state.nLevel - 1 > s_state.nDisplayLimit;
}

void CGXLongOperation::SetPercentDone(int nPercent)
{
    if (!IsLevelHidden())
        s_state.nPercentDone = std::min(nPercent, 100);
}

BOOL CGXLongOperation::IsWaitTimeOver(const CGXLongOperation* pScope)
{
    // Asked after every cell or command of a long run: the coarse tick costs a memory load.
    // Differences are taken as signed, which stays right across the 49.7-day wrap of the
    // 32-bit count and reads a mark a feature took from the precise count, a tick ahead of
    // the coarse one, as no time passed rather than as 49 days.
    const DWORD now = GetCoarseTickCount();
    const DWORD mark = s_state.bWaitStarted ? pScope->m_dwTicksLast : pScope->m_dwTicksStart;
    const DWORD wait = s_state.bWaitStarted ? s_state.dwUpdateIntervalMs : s_state.dwFirstWaitMs;
    const auto elapsed = static_cast<std::int32_t>(now - mark);
    return elapsed > 0 && static_cast<DWORD>(elapsed) > wait;
}

void CGXLongOperation::SetLockedState(BOOL bLocked)
{
    if (IsLevelHidden())
        return;
    s_state.nDisplayLimit = bLocked ? s_state.nLevel - 1 : -1;
}

CString CGXLongOperation::GetElapsedTimeText(LPCTSTR pszFormat) const
{
    const DWORD elapsedMs = GetTickCount() - m_dwTicksStart;
    const CTimeSpan span(static_cast<time_t>(elapsedMs / 1000));
    return span.Format(pszFormat != nullptr ? pszFormat : "%H:%M:%S");
}
