/*
 * Drives a progress bar window purely by messages; range, position and step live in the window and
 * nothing is cached here, so Create has to come before the other calls.
 */
#include "platform/ui/framework/ProgressCtrl.h"

#include "platform/ui/window/DialogManager.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The window class must be registered before a window of it can be created.
    UiDialogs::EnsureClasses();
    return CWnd::Create(PROGRESS_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::SetRange(short nLower, short nUpper)
{
    // Both limits are packed into 16 bits each; wider ones need SetRange32.
    SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper));
}
void CProgressCtrl::SetRange32(int nLower, int nUpper)
{
    // Widening through INT_PTR keeps the sign, so -1 stays -1 in a 64-bit WPARAM.
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(static_cast<INT_PTR>(nLower)), nUpper);
}
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    PBRANGE range{0, 0};
    SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    nLower = range.iLow;
    nUpper = range.iHigh;
}
int CProgressCtrl::GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
int CProgressCtrl::SetPos(int nPos)
{
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(static_cast<INT_PTR>(nPos))));
}
int CProgressCtrl::OffsetPos(int nPos)
{
    return static_cast<int>(
        SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(static_cast<INT_PTR>(nPos))));
}
int CProgressCtrl::SetStep(int nStep)
{
    return static_cast<int>(
        SendMessage(PBM_SETSTEP, static_cast<WPARAM>(static_cast<INT_PTR>(nStep))));
}
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
