// A cell control's side of the keyboard.

#include "grid/engine/GXControl.h"

#include "platform/ui/window/WinUserConstants.h"

// The child that took the last button press sees the keys first, so a pressed button can
// answer Space or Escape before the control edits with them.
BOOL CGXControl::KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags)
{
    CGXChild* captured = GetCapturedChild();
    if (captured != nullptr && captured->KeyPressed(nMessage, nChar, nRepCnt, flags))
        return TRUE;
    switch (nMessage) {
    case WM_KEYDOWN:
        return OnKeyDown(nChar, nRepCnt, flags);
    case WM_KEYUP:
        return OnKeyUp(nChar, nRepCnt, flags);
    case WM_CHAR: {
        CString sChar;
        if (!GetMultiByteChar(nChar, sChar, &m_bLeadByte, m_nLeadByte))
            return OnChar(nChar, nRepCnt, flags);
        // Only the first bytes of the character so far: wait for the rest.
        if (sChar.IsEmpty())
            return TRUE;
        return OnCharString(sChar, nRepCnt, flags);
    }
    case WM_DEADCHAR:
        return OnDeadChar(nChar, nRepCnt, flags);
    case WM_SYSKEYDOWN:
        return OnSysKeyDown(nChar, nRepCnt, flags);
    case WM_SYSKEYUP:
        return OnSysKeyUp(nChar, nRepCnt, flags);
    case WM_SYSCHAR:
        return OnSysChar(nChar, nRepCnt, flags);
    case WM_SYSDEADCHAR:
        return OnSysDeadChar(nChar, nRepCnt, flags);
    default:
        return FALSE;
    }
}

BOOL CGXChild::KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags)
{
    switch (nMessage) {
    case WM_KEYDOWN:
        return OnKeyDown(nChar, nRepCnt, flags);
    case WM_KEYUP:
        return OnKeyUp(nChar, nRepCnt, flags);
    case WM_CHAR: {
        CString sChar;
        if (!GetMultiByteChar(nChar, sChar, &m_bLeadByte, m_nLeadByte))
            return OnChar(nChar, nRepCnt, flags);
        // The character is not complete yet; its bytes are taken meanwhile.
        if (sChar.IsEmpty())
            return TRUE;
        return OnCharString(sChar, nRepCnt, flags);
    }
    case WM_DEADCHAR:
        return OnDeadChar(nChar, nRepCnt, flags);
    case WM_SYSKEYDOWN:
        return OnSysKeyDown(nChar, nRepCnt, flags);
    case WM_SYSKEYUP:
        return OnSysKeyUp(nChar, nRepCnt, flags);
    case WM_SYSCHAR:
        return OnSysChar(nChar, nRepCnt, flags);
    case WM_SYSDEADCHAR:
        return OnSysDeadChar(nChar, nRepCnt, flags);
    default:
        return FALSE;
    }
}
