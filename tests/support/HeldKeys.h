#pragma once

#include "platform/ui/framework/Wnd.h"

#include <vector>

// Modifier keys (VK_CONTROL, VK_SHIFT, VK_MENU) held down the way a user holds them: each
// press and release is a key event on a window's widget, which the platform turns into the
// key message that GetKeyState follows. Whatever is still held is released on destruction,
// so no key stays down for the next test.
class CHeldKeys
{
public:
    CHeldKeys();
    ~CHeldKeys();
    CHeldKeys(const CHeldKeys&) = delete;
    CHeldKeys& operator=(const CHeldKeys&) = delete;

    void Press(int nVirtKey);
    void Release(int nVirtKey);
    void ReleaseAll();

private:
    void Send(int nVirtKey, bool down);
    CWnd m_wnd;
    std::vector<int> m_held;
};
