/*
 * Simulates held modifier keys by sending Qt key events to a small window of its own. Press and
 * Release keep m_held in step with the events sent, and ReleaseAll empties it through Release.
 */
#include "tests/support/HeldKeys.h"

#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/ui/window/WndQt.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <stdexcept>

CHeldKeys::CHeldKeys()
{
    if (!m_wnd.CreateEx(0, AfxRegisterWndClass(0), "keys", WS_POPUP, 0, 0, 10, 10, nullptr,
                        nullptr))
        throw std::runtime_error("CHeldKeys: no window for the key events");
}

CHeldKeys::~CHeldKeys()
{
    // The keys go up first, because Send needs the window's widget.
    ReleaseAll();
    m_wnd.DestroyWindow();
}

void CHeldKeys::Press(int nVirtKey)
{
    if (std::find(m_held.begin(), m_held.end(), nVirtKey) != m_held.end())
        return;
    // Recorded only after Send returns: a key Send rejects with an exception does not end up in
    // m_held.
    Send(nVirtKey, true);
    m_held.push_back(nVirtKey);
}

void CHeldKeys::Release(int nVirtKey)
{
    const auto it = std::find(m_held.begin(), m_held.end(), nVirtKey);
    if (it == m_held.end())
        return;
    m_held.erase(it);
    Send(nVirtKey, false);
}

void CHeldKeys::ReleaseAll()
{
    // Last pressed, first released: Ctrl then Shift come up as Shift then Ctrl.
    while (!m_held.empty())
        Release(m_held.back());
}

void CHeldKeys::Send(int nVirtKey, bool down)
{
    // The initial values are those for VK_CONTROL, so its case only breaks.
    Qt::Key key = Qt::Key_Control;
    Qt::KeyboardModifier modifier = Qt::ControlModifier;
    switch (nVirtKey) {
    case VK_CONTROL:
        break;
    case VK_SHIFT:
        key = Qt::Key_Shift;
        modifier = Qt::ShiftModifier;
        break;
    case VK_MENU:
        key = Qt::Key_Alt;
        modifier = Qt::AltModifier;
        break;
    default:
        throw std::invalid_argument("CHeldKeys: only Ctrl, Shift and Alt are held");
    }
    QWidget* widget = WidgetFromHandle(m_wnd.m_hWnd);
    if (widget == nullptr)
        throw std::runtime_error("CHeldKeys: the key window is gone");
    // A modifier's press carries the modifier itself, its release no longer does.
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key,
                    down ? Qt::KeyboardModifiers(modifier) : Qt::NoModifier);
    // sendEvent delivers before it returns, so the event has been handled when Press or Release
    // ends.
    QApplication::sendEvent(widget, &event);
}
