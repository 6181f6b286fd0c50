/*
 * Plays a user's mouse, wheel and keyboard to a window by building Qt events from a window handle
 * and screen coordinates. Mouse and wheel events go to the top-level widget, in that window's own
 * coordinates, with the Ctrl and Shift state read at that moment; mouse events are either sent at
 * once or posted for a later loop. Keys take two routes: the virtual-key functions address the
 * top-level widget directly, while typed text is parsed into strokes whose events go to the open
 * popup or the focus, with waiting messages handled after each. A window's pixels can also be
 * written to a PNG.
 */
#include "tests/support/UserInput.h"

#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/ui/window/WndQt.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

HWND TopLevelOf(HWND hwnd)
{
    // A pop-up's parent is its owner, another top-level window: the root is the window that
    // is not a child.
    const HWND root = ::GetAncestor(hwnd, GA_ROOT);
    // With no root found, the handle itself is returned and the caller's widget lookup decides
    // what happens.
    return root != nullptr ? root : hwnd;
}

// Returns the top-level widget even when hwnd is a child, and sets local to the point relative to
// the corner of the window's rectangle: screen (130, 90) in a window at (100, 50) becomes (30,
// 40).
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

// The event is on the heap because a posted one must outlive the call. By Qt's convention, buttons
// is the state after the event, so a press includes its own button and a release does not.
QMouseEvent* MakeMouse(QEvent::Type type, HWND hwnd, CPoint screen, Qt::MouseButton button,
                       Qt::MouseButtons buttons, QWidget** widget)
{
    QPointF local;
    *widget = TopWidget(hwnd, &local, screen);
    // The modifiers a user holds (CHeldKeys) come with the event, as Ctrl-clicks need them.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // A negative state has the high bit set, which means the key is down.
    if (::GetKeyState(VK_CONTROL) < 0)
        modifiers |= Qt::ControlModifier;
    if (::GetKeyState(VK_SHIFT) < 0)
        modifiers |= Qt::ShiftModifier;
    return new QMouseEvent(type, local, QPointF(screen.x, screen.y), button, buttons,
                           modifiers);
}

void Deliver(QEvent::Type type, HWND hwnd, CPoint screen, Qt::MouseButton button,
             Qt::MouseButtons buttons, bool post)
{
    QWidget* widget = nullptr;
    QMouseEvent* event = MakeMouse(type, hwnd, screen, button, buttons, &widget);
    // Qt owns a posted event and deletes it after delivery. A sent one stays ours, so it is
    // deleted once the handlers have returned.
    if (post) {
        QCoreApplication::postEvent(widget, event);
        return;
    }
    QApplication::sendEvent(widget, event);
    delete event;
}

struct CStroke
{
    std::vector<Qt::Key> modifiers;    // in the order they go down
    Qt::Key key = Qt::Key_unknown;
    QString text;                      // what the key types with its modifiers
};

// A key that is no modifier yields no flag, so Type can combine the result for whichever key it
// sends.
Qt::KeyboardModifier ModifierOf(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Alt: return Qt::AltModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Shift: return Qt::ShiftModifier;
    default: return Qt::NoModifier;
    }
}

// The names in the table are case-sensitive, single letters are not: "a" and "A" both give Key_A,
// and only Shift in the stroke makes the typed text upper case.
Qt::Key KeyNamed(const std::string& name)
{
    static const std::map<std::string, Qt::Key> named = {
        {"Alt", Qt::Key_Alt},     {"Ctrl", Qt::Key_Control}, {"Shift", Qt::Key_Shift},
        {"Up", Qt::Key_Up},       {"Down", Qt::Key_Down},    {"Left", Qt::Key_Left},
        {"Right", Qt::Key_Right}, {"Enter", Qt::Key_Return}, {"Esc", Qt::Key_Escape},
        {"Tab", Qt::Key_Tab},     {"Space", Qt::Key_Space},  {"Backspace", Qt::Key_Backspace},
        {"Delete", Qt::Key_Delete}, {"Home", Qt::Key_Home},     {"End", Qt::Key_End},
        {"Insert", Qt::Key_Insert},
    };
    if (const auto it = named.find(name); it != named.end())
        return it->second;
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return static_cast<Qt::Key>(std::toupper(static_cast<unsigned char>(name[0])));
    // A printable ASCII sign is its own key: Qt numbers those keys by their character.
    if (name.size() == 1 && std::ispunct(static_cast<unsigned char>(name[0])))
        return static_cast<Qt::Key>(static_cast<unsigned char>(name[0]));
    // A lone "F" was already taken as the letter. "F5" gives Key_F1 + 4, and "F13" falls through
    // to the throw.
    if (name.size() >= 2 && name[0] == 'F') {
        const int n = std::stoi(name.substr(1));
        if (n >= 1 && n <= 12)
            return static_cast<Qt::Key>(Qt::Key_F1 + n - 1);
    }
    throw std::invalid_argument("user_input: no key named " + name);
}

// Each part before the last is a key to hold, and the last is the key to strike. A stroke such as
// "Ctrl+" leaves an empty last part, which KeyNamed rejects by throwing.
CStroke ParseStroke(const std::string& stroke)
{
    CStroke s;
    std::size_t start = 0;
    // "Ctrl++" splits at index 4, so start becomes 5 in a text of 6 characters; the one character
    // left is then taken whole as the plus key instead of being searched for another separator.
    for (;;) {
        // A '+' that ends the stroke right after a separator (or alone) is the plus key.
        const std::size_t plus =
            start + 1 == stroke.size() ? std::string::npos : stroke.find('+', start);
        const std::string part =
            stroke.substr(start, plus == std::string::npos ? plus : plus - start);
        if (plus == std::string::npos) {
            s.key = KeyNamed(part);
            break;
        }
        s.modifiers.push_back(KeyNamed(part));
        start = plus + 1;
    }
    const bool shift = std::find(s.modifiers.begin(), s.modifiers.end(), Qt::Key_Shift) !=
                       s.modifiers.end();
    const bool ctrl = std::find(s.modifiers.begin(), s.modifiers.end(), Qt::Key_Control) !=
                      s.modifiers.end();
    // Shift+Tab is the back-tab key, as the keyboard reports it.
    if (s.key == Qt::Key_Tab && shift)
        s.key = Qt::Key_Backtab;
    // The text follows the key's name, not a keyboard layout: "Shift+1" types "1". Ctrl suppresses
    // the text of letters, digits and signs, but Space, Esc, Enter and Backspace keep theirs. Keys
    // such as the arrows get an empty text.
    if (!ctrl && s.key >= Qt::Key_A && s.key <= Qt::Key_Z)
        s.text = QChar(shift ? 'A' + (s.key - Qt::Key_A) : 'a' + (s.key - Qt::Key_A));
    else if (!ctrl && s.key >= Qt::Key_0 && s.key <= Qt::Key_9)
        s.text = QChar('0' + (s.key - Qt::Key_0));
    else if (s.key == Qt::Key_Space)
        s.text = QStringLiteral(" ");
    else if (s.key == Qt::Key_Escape)
        s.text = QStringLiteral("\x1b");
    else if (s.key == Qt::Key_Return)
        s.text = QStringLiteral("\r");
    else if (s.key == Qt::Key_Backspace)
        s.text = QStringLiteral("\b");
    else if (!ctrl && s.key > Qt::Key_Space && s.key <= Qt::Key_AsciiTilde)
        s.text = QChar(static_cast<char>(s.key));
    return s;
}

// Sends one event, then handles the waiting messages, so that a focus change or a closing window
// they bring about has happened before the stroke's next event. The receiver is therefore looked
// up afresh on each call.
void SendKey(HWND hwnd, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers,
             const QString& text)
{
    QWidget* window = WidgetFromHandle(TopLevelOf(hwnd));
    if (window == nullptr && !::IsWindow(hwnd)) {
        // The stroke closed the window (Enter on a drop-down): the rest of it goes where the
        // keyboard's focus went, as a real keyboard's release does.
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr)    // a closing popup leaves Qt's focus empty for a while
            focus = WidgetFromHandle(::GetFocus());
        if (focus != nullptr) {
            QKeyEvent event(type, key, modifiers, text);
            QApplication::sendEvent(focus, &event);
        }
        // With no focus anywhere the event is dropped, but waiting messages are still handled.
        AfxPumpPendingMessages();
        return;
    }
    if (window == nullptr)
        throw std::runtime_error("user_input: the window has no widget");
    // An open popup holds the keyboard; else the key goes to the widget with the focus.
    QWidget* target = QApplication::activePopupWidget();
    if (target == nullptr) {
        target = QApplication::focusWidget();
        // A focus in another top-level window does not count. Qt's focus is tried first, then the
        // one GetFocus reports, and the window itself is the last resort.
        if (target == nullptr || target->window() != window)
            target = WidgetFromHandle(::GetFocus());
        if (target == nullptr || target->window() != window)
            target = window;
    }
    QKeyEvent event(type, key, modifiers, text);
    QApplication::sendEvent(target, &event);
    AfxPumpPendingMessages();
}

} // namespace

namespace user_input {

// No button causes a move; leftDown only sets the held state, which is what tells a drag from a
// hover.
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

void MiddlePress(HWND hwnd, CPoint screen)
{
    Deliver(QEvent::MouseButtonPress, hwnd, screen, Qt::MiddleButton, Qt::MiddleButton, false);
}

void MiddleRelease(HWND hwnd, CPoint screen)
{
    Deliver(QEvent::MouseButtonRelease, hwnd, screen, Qt::MiddleButton, Qt::NoButton, false);
}

// The delta becomes the vertical angle, in Qt's eighths of a degree, so 120 is one notch of a
// common wheel. The pixel delta stays empty.
void Wheel(HWND hwnd, CPoint screen, int delta)
{
    QPointF local;
    QWidget* widget = TopWidget(hwnd, &local, screen);
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (::GetKeyState(VK_CONTROL) < 0)
        modifiers |= Qt::ControlModifier;
    if (::GetKeyState(VK_SHIFT) < 0)
        modifiers |= Qt::ShiftModifier;
    QWheelEvent event(local, QPointF(screen.x, screen.y), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// The posted forms return before the window has seen the event. Its position and modifiers are
// fixed here, so moving the window or releasing Ctrl before delivery does not change them.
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

namespace {

// Covers navigation keys, Tab, Enter and Esc; another virtual key throws before an event is sent
// or posted.
int QtKeyOf(int nVirtKey)
{
    switch (nVirtKey) {
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    default: throw std::invalid_argument("user_input: no Qt key for this virtual key");
    }
}

QWidget* TopLevelWidgetOf(HWND hwnd)
{
    QWidget* widget = WidgetFromHandle(TopLevelOf(hwnd));
    if (widget == nullptr)
        throw std::runtime_error("user_input: the window has no widget");
    return widget;
}

} // namespace

// Unlike Type, this goes to the top-level widget whatever has the focus, carries no modifiers or
// text, and handles no waiting messages afterwards.
void Key(HWND hwnd, int nVirtKey)
{
    const int qtKey = QtKeyOf(nVirtKey);
    QWidget* widget = TopLevelWidgetOf(hwnd);
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Sends only the press, so a test can act or look while the key is down; KeyUp sends the matching
// release.
void KeyDown(HWND hwnd, int nVirtKey)
{
    QKeyEvent press(QEvent::KeyPress, QtKeyOf(nVirtKey), Qt::NoModifier);
    QApplication::sendEvent(TopLevelWidgetOf(hwnd), &press);
}

void KeyUp(HWND hwnd, int nVirtKey)
{
    QKeyEvent release(QEvent::KeyRelease, QtKeyOf(nVirtKey), Qt::NoModifier);
    QApplication::sendEvent(TopLevelWidgetOf(hwnd), &release);
}

// Key and widget are both resolved before the first post, so a failure throws with nothing queued.
// The press and release are then delivered in that order once events are processed.
void PostKey(HWND hwnd, int nVirtKey)
{
    const int qtKey = QtKeyOf(nVirtKey);
    QWidget* widget = TopLevelWidgetOf(hwnd);
    QApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, qtKey, Qt::NoModifier));
    QApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, qtKey, Qt::NoModifier));
}

// Plays strokes separated by spaces; extra spaces are skipped, and the space key itself is written
// "Space". "Ctrl+Shift+A" sends Ctrl down, Shift down, A down, A up, Shift up, Ctrl up.
void Type(HWND hwnd, const std::string& keys)
{
    std::size_t start = 0;
    while (start < keys.size()) {
        const std::size_t space = keys.find(' ', start);
        const std::string stroke =
            keys.substr(start, space == std::string::npos ? space : space - start);
        start = space == std::string::npos ? keys.size() : space + 1;
        if (stroke.empty())
            continue;
        // Strokes are parsed one at a time, so those before a misspelt one have already been
        // played when it throws.
        const CStroke s = ParseStroke(stroke);
        // Checked only between strokes: one that closes the window can still finish through
        // SendKey, but a further stroke throws.
        if (!::IsWindow(hwnd))
            throw std::runtime_error("user_input: the window is gone");
        Qt::KeyboardModifiers held;
        for (const Qt::Key modifier : s.modifiers) {
            held |= ModifierOf(modifier);
            SendKey(hwnd, QEvent::KeyPress, modifier, held, QString());
        }
        // A modifier struck alone, such as "Alt", carries its own flag on the press and lacks it
        // on the release, the same pattern the held modifiers follow.
        const Qt::KeyboardModifiers with = held | ModifierOf(s.key);
        SendKey(hwnd, QEvent::KeyPress, s.key, with, s.text);
        SendKey(hwnd, QEvent::KeyRelease, s.key, held, s.text);
        // Modifiers come up in the reverse of the order they went down, each release showing only
        // those still held.
        for (auto it = s.modifiers.rbegin(); it != s.modifiers.rend(); ++it) {
            held &= ~ModifierOf(*it);
            SendKey(hwnd, QEvent::KeyRelease, *it, held, QString());
        }
    }
}

// Returns false when the window has no rectangle, no area or no DC, or when the image cannot be
// written.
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
    // GetWindowRect and the window DC both cover the whole window, frame included, so pixel (x, y)
    // of the image is (x, y) in the DC.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);
            // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels are
            // repacked: 0x000000FF, pure red, becomes 0xFFFF0000.
            line[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
    }
    ::ReleaseDC(hwnd, dc);
    return image.save(QString::fromStdString(path), "PNG");
}

} // namespace user_input
