#include "tests/support/UserInput.h"

#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/ui/window/WndQt.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <stdexcept>

namespace {

HWND TopLevelOf(HWND hwnd)
{
    HWND top = hwnd;
    while (HWND parent = ::GetParent(top))
        top = parent;
    return top;
}

QWidget* TopWidget(HWND hwnd, QPointF* local, CPoint screen)
{
    const HWND top = TopLevelOf(hwnd);
    QWidget* widget = WidgetFromHandle(top);
    if (widget == nullptr)
        throw std::runtime_error("user_input: the window has no widget");
    RECT window{};
    ::GetWindowRect(top, &window);
    *local = QPointF(screen.x - window.left, screen.y - window.top);
    return widget;
}

QMouseEvent* MakeMouse(QEvent::Type type, HWND hwnd, CPoint screen, Qt::MouseButton button,
                       Qt::MouseButtons buttons, QWidget** widget)
{
    QPointF local;
    *widget = TopWidget(hwnd, &local, screen);
    return new QMouseEvent(type, local, QPointF(screen.x, screen.y), button, buttons,
                           Qt::NoModifier);
}

void Deliver(QEvent::Type type, HWND hwnd, CPoint screen, Qt::MouseButton button,
             Qt::MouseButtons buttons, bool post)
{
    QWidget* widget = nullptr;
    QMouseEvent* event = MakeMouse(type, hwnd, screen, button, buttons, &widget);
    if (post) {
        QCoreApplication::postEvent(widget, event);
        return;
    }
    QApplication::sendEvent(widget, event);
    delete event;
}

} // namespace

namespace user_input {

void MouseMove(HWND hwnd, CPoint screen, bool leftDown)
{
    Deliver(QEvent::MouseMove, hwnd, screen, Qt::NoButton,
            leftDown ? Qt::LeftButton : Qt::NoButton, false);
}

void LeftPress(HWND hwnd, CPoint screen)
{
    Deliver(QEvent::MouseButtonPress, hwnd, screen, Qt::LeftButton, Qt::LeftButton, false);
}

void LeftRelease(HWND hwnd, CPoint screen)
{
    Deliver(QEvent::MouseButtonRelease, hwnd, screen, Qt::LeftButton, Qt::NoButton, false);
}

void PostMouseMove(HWND hwnd, CPoint screen, bool leftDown)
{
    Deliver(QEvent::MouseMove, hwnd, screen, Qt::NoButton,
            leftDown ? Qt::LeftButton : Qt::NoButton, true);
}

void PostLeftPress(HWND hwnd, CPoint screen)
{
    Deliver(QEvent::MouseButtonPress, hwnd, screen, Qt::LeftButton, Qt::LeftButton, true);
}

void PostLeftRelease(HWND hwnd, CPoint screen)
{
    Deliver(QEvent::MouseButtonRelease, hwnd, screen, Qt::LeftButton, Qt::NoButton, true);
}

void Key(HWND hwnd, int nVirtKey)
{
    int qtKey = 0;
    switch (nVirtKey) {
    case VK_UP: qtKey = Qt::Key_Up; break;
    case VK_DOWN: qtKey = Qt::Key_Down; break;
    case VK_LEFT: qtKey = Qt::Key_Left; break;
    case VK_RIGHT: qtKey = Qt::Key_Right; break;
    case VK_PRIOR: qtKey = Qt::Key_PageUp; break;
    case VK_NEXT: qtKey = Qt::Key_PageDown; break;
    case VK_HOME: qtKey = Qt::Key_Home; break;
    case VK_END: qtKey = Qt::Key_End; break;
    case VK_TAB: qtKey = Qt::Key_Tab; break;
    case VK_RETURN: qtKey = Qt::Key_Return; break;
    case VK_ESCAPE: qtKey = Qt::Key_Escape; break;
    default: throw std::invalid_argument("user_input: no Qt key for this virtual key");
    }
    QWidget* widget = WidgetFromHandle(TopLevelOf(hwnd));
    if (widget == nullptr)
        throw std::runtime_error("user_input: the window has no widget");
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

bool SaveWindowPng(HWND hwnd, const std::string& path)
{
    RECT rect{};
    if (!::GetWindowRect(hwnd, &rect))
        return false;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return false;
    // The pixels as the window's DC reads them back: what the user sees of it.
    HDC dc = ::GetWindowDC(hwnd);
    if (dc == nullptr)
        return false;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);
            line[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
    }
    ::ReleaseDC(hwnd, dc);
    return image.save(QString::fromStdString(path), "PNG");
}

} // namespace user_input
