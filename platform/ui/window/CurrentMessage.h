#pragma once

// The message CWnd::GetCurrentMessage reports while a procedure handles it. A scope saves the
// current message and puts it back however the procedure ends, by return or by exception. The
// window procedures open one per message; a procedure that hooks a window in front of its
// class's procedure opens its own and sets what it received, so the handlers it calls see that.

#include "platform/ui/window/WinUser.h"

class CCurrentMessageScope
{
public:
    // Only saves; the current message stays as it is until Set.
    CCurrentMessageScope();
    // Saves, then makes this the current message with the time of now and no point.
    CCurrentMessageScope(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    ~CCurrentMessageScope();
    CCurrentMessageScope(const CCurrentMessageScope&) = delete;
    CCurrentMessageScope& operator=(const CCurrentMessageScope&) = delete;

    // Sets window, message, wParam and lParam of the current message; its time and point stay.
    void Set(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

private:
    MSG m_saved;
};
