// A cell control's side of the keyboard.

#include "grid/engine/GXControl.h"

#include "platform/ui/window/WinUserConstants.h"

namespace {

// A key message to the handler of its kind, for a control and for a child alike. A character
// typed as several bytes reaches OnCharString once whole; its first bytes are taken meanwhile.
template <typename Receiver>
BOOL DispatchKey(Receiver& receiver, UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags)
{
    switch (nMessage) {
    case WM_KEYDOWN:
        return receiver.OnKeyDown(nChar, nRepCnt, flags);
    case WM_KEYUP:
        return receiver.OnKeyUp(nChar, nRepCnt, flags);
    case WM_CHAR: {
        CString sChar;
        if (!GetMultiByteChar(nChar, sChar, &receiver.m_bLeadByte, receiver.m_nLeadByte))
            return receiver.OnChar(nChar, nRepCnt, flags);
        if (sChar.IsEmpty())
            return TRUE;
        return receiver.OnCharString(sChar, nRepCnt, flags);
    }
    case WM_DEADCHAR:
        return receiver.OnDeadChar(nChar, nRepCnt, flags);
    case WM_SYSKEYDOWN:
        return receiver.OnSysKeyDown(nChar, nRepCnt, flags);
    case WM_SYSKEYUP:
        return receiver.OnSysKeyUp(nChar, nRepCnt, flags);
    case WM_SYSCHAR:
        return receiver.OnSysChar(nChar, nRepCnt, flags);
    case WM_SYSDEADCHAR:
        return receiver.OnSysDeadChar(nChar, nRepCnt, flags);
    default:
        return FALSE;
    }
}

} // namespace

// The child that took the last button press sees the keys first, so a pressed button can
// answer Space or Escape before the control edits with them.
BOOL CGXControl::KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags)
{
    CGXChild* captured = GetCapturedChild();
    if (captured != nullptr && captured->KeyPressed(nMessage, nChar, nRepCnt, flags))
        return TRUE;
    return DispatchKey(*this, nMessage, nChar, nRepCnt, flags);
}

BOOL CGXChild::KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags)
{
    return DispatchKey(*this, nMessage, nChar, nRepCnt, flags);
}
