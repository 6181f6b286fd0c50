#include "grid/widgets/GXBDTGadget.h"

#include "grid/widgets/GXBDateTimeCtrl.h"
#include "platform/ui/framework/CmdTarget.h"
#include "platform/ui/window/WinUser.h"

#include <map>

IMPLEMENT_DYNAMIC(CGXBDTGadget, CObject)

namespace {

// The running gadget timers of the process: thread timers carry no window to find their
// gadget by, so the timer procedure looks the id up here.
std::map<UINT_PTR, CGXBDTGadget*>& GadgetTimers()
{
    static std::map<UINT_PTR, CGXBDTGadget*> timers;
    return timers;
}

} // namespace

CGXBDTGadget::~CGXBDTGadget()
{
    StopTimer();
}

BOOL CGXBDTGadget::Init(CGXBDateTimeCtrl* pCtrl, int nID)
{
    m_pCtrl = pCtrl;
    m_nID = nID;
    return TRUE;
}

void CGXBDTGadget::Invalidate(BOOL bUpdate)
{
    if (m_pCtrl != nullptr)
        m_pCtrl->InvalidateGadget(this, bUpdate);
}

void CGXBDTGadget::CaptureMouse(BOOL bCapture)
{
    if (m_pCtrl != nullptr)
        m_pCtrl->CaptureGadget(this, bCapture);
}

void CGXBDTGadget::NotifyStepKey(UINT nChar)
{
    switch (nChar) {
    case VK_END:
        Notify(CGXBDateTimeCtrl::kLast, m_nID, 0);
        break;
    case VK_HOME:
        Notify(CGXBDateTimeCtrl::kFirst, m_nID, 0);
        break;
    case VK_UP:
    case VK_ADD:
        Notify(CGXBDateTimeCtrl::kStepUp, m_nID, 0);
        break;
    case VK_DOWN:
    case VK_SUBTRACT:
        Notify(CGXBDateTimeCtrl::kStepDown, m_nID, 0);
        break;
    default:
        break;
    }
}

BOOL CGXBDTGadget::Notify(int nCode, int nID, int nValue)
{
    return m_pCtrl != nullptr ? m_pCtrl->OnGadgetNotify(nCode, nID, nValue) : FALSE;
}

COLORREF CGXBDTGadget::GetBkColor() const
{
    return m_pCtrl != nullptr ? m_pCtrl->GetBkColor() : 0;
}

BOOL CGXBDTGadget::SetFocus(BOOL bFocus)
{
    if (!(m_nStyle & kTakesFocus))
        return FALSE;
    const BOOL changed = (bFocus != FALSE) != (m_bFocus != FALSE);
    m_bFocus = bFocus ? TRUE : FALSE;
    if (changed)
        Invalidate(FALSE);
    return TRUE;
}

void CGXBDTGadget::OnKeyDown(UINT /*nChar*/) {}
void CGXBDTGadget::OnChar(UINT /*nChar*/) {}
void CGXBDTGadget::OnLButtonDown(UINT /*nFlags*/, int /*x*/, int /*y*/) {}
void CGXBDTGadget::OnLButtonUp(UINT /*nFlags*/, int /*x*/, int /*y*/) {}
void CGXBDTGadget::OnMouseMove(UINT /*nFlags*/, int /*x*/, int /*y*/) {}
void CGXBDTGadget::OnCancelMode() {}
void CGXBDTGadget::OnTimer() {}
void CGXBDTGadget::OnSysColorChange() {}

BOOL CGXBDTGadget::StartTimer(UINT nDelayMs)
{
    StopTimer();
    const UINT_PTR id = ::SetTimer(nullptr, 1, nDelayMs, &CGXBDTGadget::TimerProc);
    if (id == 0)
        return FALSE;
    m_nTimerId = id;
    GadgetTimers()[id] = this;
    return TRUE;
}

void CGXBDTGadget::StopTimer()
{
    if (m_nTimerId == 0)
        return;
    ::KillTimer(nullptr, m_nTimerId);
    GadgetTimers().erase(m_nTimerId);
    m_nTimerId = 0;
}

void CALLBACK CGXBDTGadget::TimerProc(HWND /*hWnd*/, UINT /*message*/, UINT_PTR nIDEvent,
                                      DWORD /*dwTime*/)
{
    const auto& timers = GadgetTimers();
    const auto it = timers.find(nIDEvent);
    if (it == timers.end())
        return;
    // A thread timer reaches no window: its step runs as a handler of the gadget's control, as
    // a key or a click does, so that a loop under it (a box the change brings up) cannot free
    // the control, and its gadgets with it, before the step returns.
    CGXBDTGadget* gadget = it->second;
    const CHandlerScope handler(gadget->m_pCtrl);
    gadget->OnTimer();
}
