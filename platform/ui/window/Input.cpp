#include "platform/ui/window/WindowManagerQt.h"

#include "platform/ui/window/MenuKeys.h"
#include "platform/ui/window/WndProcException.h"
#include "platform/ui/window/WndQt.h"

#include "platform/core/WinThread.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Focus, activation and capture are the platform's own: Qt's offscreen platform activates
// every window that is shown, so nothing here is read back from Qt.
HWND g_focus = nullptr;
HWND g_active = nullptr;
// The window of each owned family (keyed by the family's root owner) last active: what
// GetLastActivePopup answers.
std::map<HWND, HWND> g_lastActivePopup;
HWND g_capture = nullptr;
HWND g_tracked = nullptr;
HWND g_cursorWindow = nullptr;
HCURSOR g_cursor = nullptr;
int g_cursorShowCount = 0;
std::atomic<LONG> g_cursorX{0};
std::atomic<LONG> g_cursorY{0};
int g_failSetCursorPos = 0;    // SetCursorPos calls still to fail (tests)

// Key state as the messages taken from the queue left it (GetKeyState) and as the input
// arrived (GetAsyncKeyState). Bit 0x80: down; bit 0x01: toggled.
std::array<BYTE, 256> g_keyState{};
std::array<std::atomic<BYTE>, 256> g_asyncKeyState{};

CQueuedMessage g_lastKey;    // the key message last taken, with its text

// What decides whether a press is a double click.
struct CLastPress
{
    HWND hwnd = nullptr;
    UINT button = 0;
    DWORD time = 0;
    POINT screen{0, 0};
    bool wasDouble = false;
};
CLastPress g_lastPress;

struct CKeyInfo
{
    BYTE vk;
    BYTE scan;
    bool extended;
};

CKeyInfo MapKey(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        static const char* const rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
        static const BYTE starts[] = {0x10, 0x1E, 0x2C};
        const char letter = static_cast<char>('A' + (key - Qt::Key_A));
        for (int r = 0; r < 3; ++r)
            if (const char* at = std::strchr(rows[r], letter))
                return {static_cast<BYTE>(letter), static_cast<BYTE>(starts[r] + (at - rows[r])),
                        false};
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        const int digit = key - Qt::Key_0;
        if (keypad) {
            static const BYTE padScans[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
            return {static_cast<BYTE>(VK_NUMPAD0 + digit), padScans[digit], false};
        }
        return {static_cast<BYTE>('0' + digit), static_cast<BYTE>(digit == 0 ? 0x0B : 0x01 + digit),
                false};
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        const int n = key - Qt::Key_F1;
        return {static_cast<BYTE>(VK_F1 + n),
                static_cast<BYTE>(n < 10 ? 0x3B + n : 0x57 + (n - 10)), false};
    }
    switch (key) {
    case Qt::Key_Escape: return {VK_ESCAPE, 0x01, false};
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return {VK_TAB, 0x0F, false};
    case Qt::Key_Backspace: return {VK_BACK, 0x0E, false};
    case Qt::Key_Return: return {VK_RETURN, 0x1C, false};
    case Qt::Key_Enter: return {VK_RETURN, 0x1C, true};
    case Qt::Key_Insert: return {VK_INSERT, 0x52, true};
    case Qt::Key_Delete: return {VK_DELETE, 0x53, true};
    case Qt::Key_Pause: return {VK_PAUSE, 0x45, false};
    case Qt::Key_Print: return {VK_SNAPSHOT, 0x37, true};
    case Qt::Key_Home: return {VK_HOME, 0x47, true};
    case Qt::Key_End: return {VK_END, 0x4F, true};
    case Qt::Key_Left: return {VK_LEFT, 0x4B, true};
    case Qt::Key_Up: return {VK_UP, 0x48, true};
    case Qt::Key_Right: return {VK_RIGHT, 0x4D, true};
    case Qt::Key_Down: return {VK_DOWN, 0x50, true};
    case Qt::Key_PageUp: return {VK_PRIOR, 0x49, true};
    case Qt::Key_PageDown: return {VK_NEXT, 0x51, true};
    case Qt::Key_Shift: return {VK_SHIFT, 0x2A, false};
    case Qt::Key_Control: return {VK_CONTROL, 0x1D, false};
    case Qt::Key_Alt: return {VK_MENU, 0x38, false};
    case Qt::Key_AltGr: return {VK_MENU, 0x38, true};
    case Qt::Key_Meta: return {VK_LWIN, 0x5B, true};
    case Qt::Key_Menu: return {VK_APPS, 0x5D, true};
    case Qt::Key_CapsLock: return {VK_CAPITAL, 0x3A, false};
    case Qt::Key_NumLock: return {VK_NUMLOCK, 0x45, true};
    case Qt::Key_ScrollLock: return {VK_SCROLL, 0x46, false};
    case Qt::Key_Space: return {VK_SPACE, 0x39, false};
    case Qt::Key_Asterisk: return keypad ? CKeyInfo{VK_MULTIPLY, 0x37, false} : CKeyInfo{'8', 0x09, false};
    case Qt::Key_Plus: return keypad ? CKeyInfo{VK_ADD, 0x4E, false} : CKeyInfo{VK_OEM_PLUS, 0x0D, false};
    case Qt::Key_Equal: return {VK_OEM_PLUS, 0x0D, false};
    case Qt::Key_Minus: return keypad ? CKeyInfo{VK_SUBTRACT, 0x4A, false} : CKeyInfo{VK_OEM_MINUS, 0x0C, false};
    case Qt::Key_Period: return keypad ? CKeyInfo{VK_DECIMAL, 0x53, false} : CKeyInfo{VK_OEM_PERIOD, 0x34, false};
    case Qt::Key_Comma: return {VK_OEM_COMMA, 0x33, false};
    case Qt::Key_Slash: return keypad ? CKeyInfo{VK_DIVIDE, 0x35, true} : CKeyInfo{VK_OEM_2, 0x35, false};
    case Qt::Key_Semicolon: return {VK_OEM_1, 0x27, false};
    case Qt::Key_QuoteLeft: return {VK_OEM_3, 0x29, false};
    case Qt::Key_BracketLeft: return {VK_OEM_4, 0x1A, false};
    case Qt::Key_Backslash: return {VK_OEM_5, 0x2B, false};
    case Qt::Key_BracketRight: return {VK_OEM_6, 0x1B, false};
    case Qt::Key_Apostrophe: return {VK_OEM_7, 0x28, false};
    default:
        break;
    }
    // A character without a key of its own (an accented letter, a composed character) comes
    // as the design's platform delivers injected Unicode input.
    if (!text.isEmpty())
        return {VK_PACKET, 0, false};
    return {0, 0, false};
}

bool IsButtonDown(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ||
           message == WM_MBUTTONDBLCLK;
}

bool IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL;
}

WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

void SetAsync(int vk, bool down)
{
    BYTE state = g_asyncKeyState[static_cast<std::size_t>(vk)].load();
    state = down ? static_cast<BYTE>(state | 0x80) : static_cast<BYTE>(state & ~0x80);
    g_asyncKeyState[static_cast<std::size_t>(vk)].store(state);
}

void PostLeave()
{
    if (g_tracked == nullptr)
        return;
    CWindowRecord* rec = UiState::Find(g_tracked);
    const HWND tracked = g_tracked;
    g_tracked = nullptr;
    if (rec == nullptr)
        return;
    const bool client = rec->trackLeave;
    const bool nonClient = rec->trackNcLeave;
    rec->trackLeave = false;
    rec->trackNcLeave = false;
    // Posted once per request: a new TrackMouseEvent asks for the next one.
    if (client)
        PostMessage(tracked, WM_MOUSELEAVE, 0, 0);
    if (nonClient)
        PostMessage(tracked, WM_NCMOUSELEAVE, 0, 0);
}

// The pointer moved between the client and the non-client area of the tracked window: the
// area it left posts its leave message (WM_NCMOUSELEAVE on entering the client area,
// WM_MOUSELEAVE on entering the frame or a scroll bar), once per request.
void PostAreaLeave(HWND hwnd, bool inClient)
{
    if (g_tracked != hwnd)
        return;
    CWindowRecord* rec = UiState::Find(hwnd);
    if (rec == nullptr)
        return;
    if (inClient && rec->trackNcLeave) {
        rec->trackNcLeave = false;
        PostMessage(hwnd, WM_NCMOUSELEAVE, 0, 0);
    }
    if (!inClient && rec->trackLeave) {
        rec->trackLeave = false;
        PostMessage(hwnd, WM_MOUSELEAVE, 0, 0);
    }
    if (!rec->trackLeave && !rec->trackNcLeave)
        g_tracked = nullptr;
}

// Keys released while Qt gave the keyboard to something else (an open menu, a Qt dialog,
// another program) were never seen here, and stayed down for GetKeyState and
// GetAsyncKeyState: an Alt whose release went to a menu made the next Alt look held (no menu
// from Alt alone any more), a Shift left so kept F10 from selecting the menu bar. A modifier
// the event says is up, and a key pressed again without repeating, were released meanwhile.
void ForgetMissedReleases(const QKeyEvent* e, int vk, bool down)
{
    const struct
    {
        int vk;
        Qt::KeyboardModifier modifier;
    } modifiers[] = {{VK_SHIFT, Qt::ShiftModifier},
                     {VK_CONTROL, Qt::ControlModifier},
                     {VK_MENU, Qt::AltModifier}};
    const auto forget = [](int key) {
        SetAsync(key, false);
        BYTE& state = g_keyState[static_cast<std::size_t>(key)];
        state = static_cast<BYTE>(state & ~0x80);
    };
    for (const auto& m : modifiers) {
        if (m.vk != vk && !(e->modifiers() & m.modifier) &&
            (g_asyncKeyState[static_cast<std::size_t>(m.vk)].load() & 0x80))
            forget(m.vk);
    }
    if (down && !e->isAutoRepeat() && (g_asyncKeyState[static_cast<std::size_t>(vk)].load() & 0x80))
        forget(vk);
}

void OnKey(HWND receiver, QKeyEvent* e, bool down)
{
    const CKeyInfo key = MapKey(e->key(), e->modifiers(), e->text());
    if (key.vk == 0)
        return;
    ForgetMissedReleases(e, key.vk, down);
    HWND target = g_focus != nullptr ? g_focus : (g_active != nullptr ? g_active : receiver);
    const Qt::KeyboardModifiers mods = e->modifiers();
    // Alt comes from the modifiers (or is the key itself), whatever key it combines with:
    // Alt+Down and Alt+Delete are extended keys and still system keys. AltGr is the right Alt
    // acting as Ctrl+Alt: with Ctrl, like Windows, the keys are ordinary keys.
    const bool altGr = e->key() == Qt::Key_AltGr || (mods & Qt::GroupSwitchModifier);
    const bool alt = ((mods & Qt::AltModifier) || key.vk == VK_MENU) && !altGr;
    const bool ctrl = (mods & Qt::ControlModifier) != 0;
    // Alt without Ctrl, and F10, are system keys.
    const bool sys = (alt && !ctrl) || (key.vk == VK_F10 && !ctrl && !altGr);
    const bool wasDown = (g_asyncKeyState[key.vk].load() & 0x80) != 0;
    DWORD lParam = 1u | (static_cast<DWORD>(key.scan) << 16);
    if (key.extended)
        lParam |= 1u << 24;
    if (sys && alt)
        lParam |= 1u << 29;
    if (!down || wasDown || e->isAutoRepeat())
        lParam |= 1u << 30;
    if (!down)
        lParam |= 1u << 31;
    SetAsync(key.vk, down);

    CQueuedMessage m;
    m.msg.hwnd = target;
    m.msg.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    m.msg.wParam = key.vk;
    m.msg.lParam = static_cast<LPARAM>(lParam);
    m.msg.time = static_cast<DWORD>(e->timestamp());
    m.msg.pt = POINT{g_cursorX.load(), g_cursorY.load()};
    if (down)
        m.chars = e->text().toUtf8().toStdString();
    UiState::QueueInput(m);
}

bool EnabledWithParents(HWND hwnd)
{
    for (CWindowRecord* rec = UiState::Find(hwnd); rec != nullptr;
         rec = UiState::Find(rec->parent))
        if (rec->style & WS_DISABLED)
            return false;
    return true;
}

void OnMouse(CNativeWidget* widget, QMouseEvent* e)
{
    CWindowRecord* receiver = UiState::Find(widget->Handle());
    if (receiver == nullptr)
        return;
    const QPoint local = e->position().toPoint();
    const CPoint screen = UiState::WindowOriginOnScreen(*receiver) + CSize(local.x(), local.y());
    UiState::NoteCursorPos(screen);

    HWND target = g_capture;
    if (target == nullptr)
        target = UiState::DeepestWindowAt(UiState::RootOf(widget->Handle()), screen);
    if (target == nullptr)
        target = widget->Handle();
    CWindowRecord* rec = UiState::Find(target);
    if (rec == nullptr)
        return;
    // A disabled window takes no mouse input, and neither do the windows inside it: the
    // owner of a running modal dialog hears nothing of a click, which instead activates the
    // pop-up last active over it, as the design's platform does.
    if (!EnabledWithParents(target)) {
        if (g_tracked != nullptr)
            PostLeave();
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
            UiState::ActivatePopupOf(UiState::RootOf(target));
        return;
    }
    if (g_tracked != nullptr && g_tracked != target)
        PostLeave();
    g_cursorWindow = target;

    UINT base = 0;    // the button's WM_xBUTTONDOWN
    int vk = 0;
    switch (e->button()) {
    case Qt::LeftButton: base = WM_LBUTTONDOWN; vk = VK_LBUTTON; break;
    case Qt::RightButton: base = WM_RBUTTONDOWN; vk = VK_RBUTTON; break;
    case Qt::MiddleButton: base = WM_MBUTTONDOWN; vk = VK_MBUTTON; break;
    default: break;
    }
    const DWORD time = static_cast<DWORD>(e->timestamp());
    UINT message = WM_MOUSEMOVE;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (base == 0)
            return;
        // Qt's double-click event stands for the second press; the class decides what it is.
        const bool classWants = (rec->cls->wc.style & CS_DBLCLKS) != 0;
        const int halfW = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
        const int halfH = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        const bool isDouble = classWants && !g_lastPress.wasDouble &&
                              g_lastPress.hwnd == target && g_lastPress.button == base &&
                              time - g_lastPress.time < GetDoubleClickTime() &&
                              std::abs(screen.x - g_lastPress.screen.x) <= halfW &&
                              std::abs(screen.y - g_lastPress.screen.y) <= halfH;
        message = isDouble ? base + 2 : base;
        g_lastPress = CLastPress{target, base, time, screen, isDouble};
        SetAsync(vk, true);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (base == 0)
            return;
        message = base + 1;
        SetAsync(vk, false);
        break;
    default:
        break;
    }
    const CSize client = screen - UiState::ClientOriginOnScreen(*rec);
    CQueuedMessage m;
    m.msg.hwnd = target;
    m.msg.message = message;
    m.msg.wParam = MouseKeyFlags(e->buttons(), e->modifiers());
    m.msg.lParam = MAKELPARAM(client.cx, client.cy);
    m.msg.time = time;
    m.msg.pt = screen;
    UiState::QueueInput(m);
}

void OnWheel(CNativeWidget* widget, QWheelEvent* e)
{
    CWindowRecord* receiver = UiState::Find(widget->Handle());
    if (receiver == nullptr)
        return;
    const QPoint local = e->position().toPoint();
    const CPoint screen = UiState::WindowOriginOnScreen(*receiver) + CSize(local.x(), local.y());
    const int delta = e->angleDelta().y();
    if (delta == 0)
        return;
    CQueuedMessage m;
    m.msg.hwnd = g_focus != nullptr ? g_focus : widget->Handle();
    m.msg.message = WM_MOUSEWHEEL;
    m.msg.wParam = MAKEWPARAM(MouseKeyFlags(e->buttons(), e->modifiers()),
                              static_cast<WORD>(static_cast<SHORT>(delta)));
    m.msg.lParam = MAKELPARAM(screen.x, screen.y);
    m.msg.time = static_cast<DWORD>(e->timestamp());
    m.msg.pt = screen;
    UiState::QueueInput(m);
}

PaintHook g_paintHook = nullptr;

// The offscreen platform (tests, CI) has no window stacking and no mouse grab.
bool IsOffscreen()
{
    static const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    return offscreen;
}

std::vector<QCursor>& CustomCursors()
{
    static std::vector<QCursor> cursors;
    return cursors;
}
constexpr std::uintptr_t kCustomCursorBase = 0x20000;

QCursor CursorFor(HCURSOR cursor)
{
    const auto id = reinterpret_cast<std::uintptr_t>(cursor);
    if (id >= kCustomCursorBase && id - kCustomCursorBase < CustomCursors().size())
        return CustomCursors()[id - kCustomCursorBase];
    switch (id) {
    case 32513: return QCursor(Qt::IBeamCursor);
    case 32514: return QCursor(Qt::WaitCursor);
    case 32515: return QCursor(Qt::CrossCursor);
    case 32516: return QCursor(Qt::UpArrowCursor);
    case 32642: return QCursor(Qt::SizeFDiagCursor);
    case 32643: return QCursor(Qt::SizeBDiagCursor);
    case 32644: return QCursor(Qt::SizeHorCursor);
    case 32645: return QCursor(Qt::SizeVerCursor);
    case 32646: return QCursor(Qt::SizeAllCursor);
    case 32648: return QCursor(Qt::ForbiddenCursor);
    case 32649: return QCursor(Qt::PointingHandCursor);
    case 32650: return QCursor(Qt::BusyCursor);
    case 32651: return QCursor(Qt::WhatsThisCursor);
    default: return QCursor(Qt::ArrowCursor);
    }
}

} // namespace

CNativeWidget::CNativeWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_hwnd(hwnd)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

bool CNativeWidget::event(QEvent* event)
{
    // Nothing may unwind into Qt; a failed event counts as handled.
    bool handled = true;
    AfxCallGuarded(MSG{m_hwnd, 0, 0, 0, 0, POINT{0, 0}}, [&]() -> LRESULT {
        handled = HandleEvent(event);
        return 0;
    });
    return handled;
}

bool CNativeWidget::HandleEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        OnMouse(this, static_cast<QMouseEvent*>(event));
        UiState::PumpPending();
        return true;
    case QEvent::Wheel:
        OnWheel(this, static_cast<QWheelEvent*>(event));
        UiState::PumpPending();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Tab and the rest never reach Qt's focus chain or shortcuts: the design's loop
        // decides what keys do.
        OnKey(m_hwnd, static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
        UiState::PumpPending();
        return true;
    case QEvent::ShortcutOverride:
        event->accept();
        return true;
    case QEvent::InputMethod: {
        bool handled = false;
        UiState::DeliverInputMethod(m_hwnd, *static_cast<QInputMethodEvent*>(event),
                                    [&]() { handled = QWidget::event(event); });
        return handled;
    }
    case QEvent::WindowActivate:
        // The desktop activated a window the program keeps disabled (the owner of a running
        // modal dialog, clicked or chosen from a task list): the activation goes on to the
        // pop-up last active over it, so the keyboard stays with the dialog.
        if (isWindow() && !IsWindowEnabled(m_hwnd))
            UiState::ActivatePopupOf(m_hwnd);
        return QWidget::event(event);
    case QEvent::Leave:
        if (g_tracked == m_hwnd)
            PostLeave();
        return true;
    case QEvent::Close:
        event->ignore();
        if (IsWindow(m_hwnd))
            SendMessage(m_hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    case QEvent::WindowStateChange:
        // The window manager maximised, minimised or restored a top-level window (from its
        // title bar, keys or task list): the window system learns it as if from ShowWindow.
        // A change of activation alone is none of its business.
        if (!m_applyingState && isWindow()) {
            constexpr Qt::WindowStates kPlaced =
                Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
            const Qt::WindowStates now = windowState();
            const Qt::WindowStates before =
                static_cast<QWindowStateChangeEvent*>(event)->oldState();
            if ((now & kPlaced) != (before & kPlaced))
                UiState::FollowWindowState(
                    m_hwnd, now.testFlag(Qt::WindowMinimized),
                    now.testAnyFlags(Qt::WindowMaximized | Qt::WindowFullScreen));
        }
        return QWidget::event(event);
    case QEvent::Resize:
    case QEvent::Move:
        // A top-level window the user moved or resized: the window system learns it as if
        // SetWindowPos had been called.
        if (!m_applyingGeometry && isWindow()) {
            CWindowRecord* rec = UiState::Find(m_hwnd);
            const QRect g = geometry();
            if (rec != nullptr && (g.x() != rec->rect.left || g.y() != rec->rect.top ||
                                   g.width() != rec->rect.Width() ||
                                   g.height() != rec->rect.Height()))
                SetWindowPos(m_hwnd, nullptr, g.x(), g.y(), g.width(), g.height(),
                             SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return QWidget::event(event);
    default:
        return QWidget::event(event);
    }
}

void CNativeWidget::paintEvent(QPaintEvent* event)
{
    if (g_paintHook == nullptr)
        return;
    AfxCallGuarded(MSG{m_hwnd, 0, 0, 0, 0, POINT{0, 0}}, [&]() -> LRESULT {
        g_paintHook(m_hwnd, this, event->rect());
        return 0;
    });
}

void SetPaintHook(PaintHook hook)
{
    g_paintHook = hook;
}

QWidget* WidgetFromHandle(HWND hWnd)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    return rec != nullptr ? rec->widget.data() : nullptr;
}

HWND HandleFromWidget(const QWidget* widget)
{
    for (; widget != nullptr; widget = widget->parentWidget())
        if (const auto* native = dynamic_cast<const CNativeWidget*>(widget))
            return native->Handle();
    return nullptr;
}

HCURSOR RegisterCursor(const QCursor& cursor)
{
    CustomCursors().push_back(cursor);
    return reinterpret_cast<HCURSOR>(kCustomCursorBase + CustomCursors().size() - 1);
}

namespace UiState {

void QueueInput(const CQueuedMessage& message)
{
    CurrentQueue().input.push_back(message);
}

void NoteCursorPos(POINT screen)
{
    g_cursorX.store(screen.x);
    g_cursorY.store(screen.y);
}

// Where the mouse goes beneath a transparent child at the screen point, as Windows passes it
// on: a lower visible sibling there (its deepest visible child at the point), else the parent.
static HWND WindowBeneath(HWND hwnd, POINT screen)
{
    for (HWND below = GetWindow(hwnd, GW_HWNDNEXT); below != nullptr;
         below = GetWindow(below, GW_HWNDNEXT)) {
        RECT r{};
        if (!IsWindowVisible(below) || !GetWindowRect(below, &r) || !PtInRect(&r, screen))
            continue;
        HWND deepest = below;
        for (;;) {
            POINT client = screen;
            ScreenToClient(deepest, &client);
            const HWND child = ChildWindowFromPoint(deepest, client);
            if (child == nullptr || child == deepest || !IsWindowVisible(child))
                break;
            deepest = child;
        }
        return deepest;
    }
    return GetParent(hwnd);
}

bool PrepareInputMessage(MSG& msg)
{
    if (UiMenu::TakeInput(msg))
        return false;
    if (!IsMouseMessage(msg.message) || g_capture == msg.hwnd)
        return true;
    HWND hwnd = msg.hwnd;
    LRESULT hit = SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(msg.pt.x, msg.pt.y));
    // A child that calls itself transparent (a plain static, a group box) lets the mouse
    // through to the window beneath: a click on a label is the dialog's, one inside a group box
    // its button's.
    while (hit == HTTRANSPARENT && IsWindow(hwnd) &&
           (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) != 0 && GetParent(hwnd) != nullptr) {
        hwnd = WindowBeneath(hwnd, msg.pt);
        POINT client = msg.pt;
        ScreenToClient(hwnd, &client);
        msg.hwnd = hwnd;
        msg.lParam = MAKELPARAM(client.x, client.y);
        hit = SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(msg.pt.x, msg.pt.y));
    }
    if (!IsWindow(hwnd))
        return false;
    const WORD hitCode = static_cast<WORD>(static_cast<SHORT>(hit));
    PostAreaLeave(hwnd, hit == HTCLIENT);
    bool eat = false;
    if (IsButtonDown(msg.message) && hwnd != g_active) {
        const HWND top = RootOf(hwnd);
        const LRESULT answer = SendMessage(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                           MAKELPARAM(hitCode, msg.message));
        if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && top != g_active &&
            IsWindow(top))
            ActivateTopLevel(top, WA_CLICKACTIVE);
        eat = answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
        if (!IsWindow(hwnd))
            return false;
    }
    if (g_capture == nullptr)
        SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                    MAKELPARAM(hitCode, msg.message));
    if (eat || !IsWindow(hwnd))
        return false;
    if (hit != HTCLIENT) {
        // Outside the client area the message is its non-client form, in screen coordinates.
        msg.message = msg.message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        msg.wParam = static_cast<WPARAM>(hit);
        msg.lParam = MAKELPARAM(msg.pt.x, msg.pt.y);
    }
    return true;
}

void UpdateKeyStateOnRemove(const MSG& msg)
{
    auto set = [](int vk, bool down) {
        BYTE& state = g_keyState[static_cast<std::size_t>(vk)];
        if (down && !(state & 0x80))
            state ^= 0x01;
        state = down ? static_cast<BYTE>(state | 0x80) : static_cast<BYTE>(state & ~0x80);
    };
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        set(static_cast<int>(msg.wParam & 0xFF), true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        set(static_cast<int>(msg.wParam & 0xFF), false);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        set(VK_LBUTTON, true);
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        set(VK_LBUTTON, false);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
        set(VK_RBUTTON, true);
        break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP:
        set(VK_RBUTTON, false);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        set(VK_MBUTTON, true);
        break;
    case WM_MBUTTONUP:
        set(VK_MBUTTON, false);
        break;
    default:
        break;
    }
}

void NoteRetrievedKey(const CQueuedMessage& message)
{
    if (message.msg.message == WM_KEYDOWN || message.msg.message == WM_SYSKEYDOWN)
        g_lastKey = message;
}

void DeliverInputMethod(HWND hwnd, const QInputMethodEvent& event,
                        const std::function<void()>& deliver)
{
    CWindowRecord* rec = Find(hwnd);
    const bool preedit = !event.preeditString().isEmpty();
    if (rec != nullptr && preedit && !rec->composing) {
        rec->composing = true;
        SendMessage(hwnd, WM_IME_STARTCOMPOSITION, 0, 0);
    }
    deliver();
    // The window may have gone while it handled the text.
    rec = Find(hwnd);
    if (rec != nullptr && !preedit && rec->composing) {
        rec->composing = false;
        SendMessage(hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
    }
}

void ActivateTopLevel(HWND hwnd, int state)
{
    if (hwnd == g_active)
        return;
    const HWND old = g_active;
    if (old != nullptr && IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
                    reinterpret_cast<LPARAM>(hwnd));
    }
    const bool appChanges = (old == nullptr) != (hwnd == nullptr);
    if (appChanges) {
        for (HWND top : std::vector<HWND>(TopLevels()))
            if (IsWindow(top))
                SendMessage(top, WM_ACTIVATEAPP, hwnd != nullptr ? TRUE : FALSE,
                            static_cast<LPARAM>(GetCurrentThreadId()));
    }
    g_active = hwnd;
    if (hwnd == nullptr) {
        if (g_focus != nullptr)
            SetFocus(nullptr);
        return;
    }
    if (!IsWindow(hwnd))
        return;
    std::erase_if(g_lastActivePopup, [](const auto& entry) { return !IsWindow(entry.first); });
    g_lastActivePopup[GetAncestor(hwnd, GA_ROOTOWNER)] = hwnd;
    if (CWindowRecord* rec = Find(hwnd); rec != nullptr && rec->widget != nullptr &&
                                         rec->widget->isVisible() && !IsOffscreen()) {
        rec->widget->raise();
        rec->widget->activateWindow();
        KeepOwnedAbove(hwnd);
    }
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(state, IsIconic(hwnd) ? 1 : 0),
                reinterpret_cast<LPARAM>(old));
}

void ActivatePopupOf(HWND top)
{
    const HWND popup = GetLastActivePopup(GetAncestor(top, GA_ROOTOWNER));
    if (popup == nullptr || popup == top || !IsWindowEnabled(popup) || !IsWindowVisible(popup))
        return;
    if (popup != g_active) {
        ActivateTopLevel(popup, WA_ACTIVE);
        return;
    }
    // Active already for the program; the desktop is told again, as it has just given its
    // focus to the owner.
    if (CWindowRecord* rec = Find(popup); rec != nullptr && rec->widget != nullptr &&
                                          !IsOffscreen()) {
        rec->widget->raise();
        rec->widget->activateWindow();
    }
}

void OnWindowDying(HWND hwnd)
{
    const auto within = [hwnd](HWND h) { return h != nullptr && (h == hwnd || IsChild(hwnd, h)); };
    if (within(g_capture))
        ReleaseCapture();
    if (within(g_tracked))
        g_tracked = nullptr;
    if (within(g_cursorWindow))
        g_cursorWindow = nullptr;
    if (within(g_lastPress.hwnd))
        g_lastPress = CLastPress{};
    if (within(g_focus)) {
        CWindowRecord* rec = Find(hwnd);
        // Focus goes to the parent of a child that disappears, else nowhere.
        const HWND parent = rec != nullptr ? rec->parent : nullptr;
        SetFocus(parent != nullptr && IsWindowVisible(parent) ? parent : nullptr);
    }
    if (g_active == hwnd) {
        CWindowRecord* rec = Find(hwnd);
        HWND next = rec != nullptr ? rec->owner : nullptr;
        if (next != nullptr && !IsWindowVisible(next))
            next = nullptr;
        if (next == nullptr) {
            for (HWND top : TopLevels()) {
                if (top != hwnd && IsWindowVisible(top)) {
                    next = top;
                    break;
                }
            }
        }
        ActivateTopLevel(next, WA_ACTIVE);
    }
}

LRESULT DefaultHitTest(const CWindowRecord& rec, POINT screen)
{
    const CRect window(WindowOriginOnScreen(rec), rec.rect.Size());
    if (!window.PtInRect(screen))
        return HTNOWHERE;
    const CPoint p(screen.x - window.left, screen.y - window.top);
    if (rec.client.PtInRect(p))
        return HTCLIENT;
    const CRect& c = rec.client;
    if ((rec.style & WS_VSCROLL) && p.x >= c.right && p.y >= c.top && p.y < c.bottom &&
        p.x < c.right + GetSystemMetrics(SM_CXVSCROLL))
        return HTVSCROLL;
    if ((rec.style & WS_HSCROLL) && p.y >= c.bottom && p.x >= c.left && p.x < c.right &&
        p.y < c.bottom + GetSystemMetrics(SM_CYHSCROLL))
        return HTHSCROLL;
    if ((rec.style & WS_VSCROLL) && (rec.style & WS_HSCROLL) && p.x >= c.right &&
        p.y >= c.bottom && p.x < c.right + GetSystemMetrics(SM_CXVSCROLL) &&
        p.y < c.bottom + GetSystemMetrics(SM_CYHSCROLL))
        return HTSIZE;
    for (const LRESULT button : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON}) {
        if (CaptionButtonRect(rec, button).PtInRect(p))
            return button;
    }
    const RECT in = NonClientInsets(rec.style & ~(WS_VSCROLL | WS_HSCROLL), rec.exStyle);
    const int frame = in.left;
    if (p.y >= frame && p.y < in.top && p.x >= frame && p.x < window.Width() - frame)
        return HTCAPTION;
    if (rec.style & WS_THICKFRAME) {
        const bool left = p.x < frame;
        const bool right = p.x >= window.Width() - frame;
        const bool top = p.y < frame;
        const bool bottom = p.y >= window.Height() - frame;
        if (top)
            return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (bottom)
            return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
    }
    return HTBORDER;
}

LRESULT DefaultSetCursor(const CWindowRecord& rec, WPARAM wParam, LPARAM lParam)
{
    if (rec.parent != nullptr && SendMessage(rec.parent, WM_SETCURSOR, wParam, lParam))
        return TRUE;
    const int hit = static_cast<SHORT>(LOWORD(lParam));
    LPCSTR shape = IDC_ARROW;
    switch (hit) {
    case HTCLIENT:
        if (rec.cls->wc.hCursor != nullptr)
            SetCursor(rec.cls->wc.hCursor);
        return FALSE;
    case HTLEFT:
    case HTRIGHT:
        shape = IDC_SIZEWE;
        break;
    case HTTOP:
    case HTBOTTOM:
        shape = IDC_SIZENS;
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        shape = IDC_SIZENWSE;
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        shape = IDC_SIZENESW;
        break;
    default:
        break;
    }
    SetCursor(LoadCursor(nullptr, shape));
    return FALSE;
}

} // namespace UiState

BOOL TranslateMessage(const MSG* lpMsg)
{
    if (lpMsg == nullptr ||
        (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN))
        return FALSE;
    const int vk = static_cast<int>(lpMsg->wParam & 0xFF);
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const UINT charMessage = lpMsg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    std::string text;
    if (g_lastKey.msg.hwnd == lpMsg->hwnd && g_lastKey.msg.message == lpMsg->message &&
        g_lastKey.msg.wParam == lpMsg->wParam && g_lastKey.msg.lParam == lpMsg->lParam &&
        g_lastKey.msg.time == lpMsg->time)
        text = g_lastKey.chars;

    // Control codes come from the key and the modifiers; printable text from the keyboard.
    std::string bytes;
    switch (vk) {
    case VK_BACK: bytes = ctrl ? "\x7F" : "\x08"; break;
    case VK_TAB: bytes = ctrl ? "" : "\x09"; break;
    case VK_RETURN: bytes = ctrl ? "\x0A" : "\x0D"; break;
    case VK_ESCAPE: bytes = "\x1B"; break;
    case VK_SPACE: bytes = " "; break;
    default:
        if (vk >= 'A' && vk <= 'Z' && ctrl && !alt) {
            bytes = std::string(1, static_cast<char>(vk - 'A' + 1));
        } else if (!text.empty() && static_cast<BYTE>(text[0]) >= 0x20 && text[0] != 0x7F) {
            bytes = text;
        } else if (alt && !ctrl && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) {
            const char c = static_cast<char>(vk);
            bytes = std::string(1, vk >= 'A' && !shift ? static_cast<char>(c - 'A' + 'a') : c);
        } else if (text.empty() && !ctrl && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) {
            // A key message made by code rather than by the keyboard: its plain character.
            const char c = static_cast<char>(vk);
            bytes = std::string(1, vk >= 'A' && !shift ? static_cast<char>(c - 'A' + 'a') : c);
        }
        break;
    }
    if (bytes.empty())
        return FALSE;
    // One byte per message: a character beyond ASCII arrives as its UTF-8 sequence.
    for (const char b : bytes)
        PostMessage(lpMsg->hwnd, charMessage, static_cast<BYTE>(b), lpMsg->lParam);
    return TRUE;
}

BOOL IsDBCSLeadByte(BYTE TestChar)
{
    // Deliberate: the narrow code page here is UTF-8, so the bytes that begin a multi-byte
    // sequence count as lead bytes, and code that steps over a lead and a trail byte steps
    // over a whole sequence (see the string helpers).
    return TestChar >= 0xC2 && TestChar <= 0xF4 ? TRUE : FALSE;
}

SHORT GetKeyState(int nVirtKey)
{
    const BYTE state = g_keyState[static_cast<std::size_t>(nVirtKey & 0xFF)];
    return static_cast<SHORT>(((state & 0x80) ? 0xFF80 : 0) | (state & 0x01));
}

SHORT GetAsyncKeyState(int vKey)
{
    const BYTE state = g_asyncKeyState[static_cast<std::size_t>(vKey & 0xFF)].load();
    return static_cast<SHORT>((state & 0x80) ? 0x8000 : 0);
}

UINT GetDoubleClickTime()
{
    return 500;
}

HWND SetCapture(HWND hWnd)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    if (rec == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const HWND old = g_capture;
    g_capture = hWnd;
    if (rec->widget != nullptr && rec->widget->isVisible() && !IsOffscreen())
        rec->widget->grabMouse();
    if (old != nullptr && old != hWnd && IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return old;
}

HWND GetCapture()
{
    return g_capture;
}

BOOL ReleaseCapture()
{
    const HWND old = g_capture;
    if (old == nullptr)
        return TRUE;
    g_capture = nullptr;
    if (CWindowRecord* rec = UiState::Find(old);
        rec != nullptr && rec->widget != nullptr && !IsOffscreen())
        rec->widget->releaseMouse();
    if (IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack)
{
    if (lpEventTrack == nullptr || lpEventTrack->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (lpEventTrack->dwFlags & TME_QUERY) {
        CWindowRecord* rec = UiState::Find(g_tracked);
        lpEventTrack->hwndTrack = rec != nullptr ? g_tracked : nullptr;
        lpEventTrack->dwFlags = rec == nullptr ? 0
                                               : (rec->trackLeave ? TME_LEAVE : 0) |
                                                     (rec->trackNcLeave ? TME_NONCLIENT : 0);
        return TRUE;
    }
    CWindowRecord* rec = UiState::Find(lpEventTrack->hwndTrack);
    if (rec == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const bool nonClient = (lpEventTrack->dwFlags & TME_NONCLIENT) != 0;
    if (lpEventTrack->dwFlags & TME_CANCEL) {
        (nonClient ? rec->trackNcLeave : rec->trackLeave) = false;
        if (!rec->trackLeave && !rec->trackNcLeave && g_tracked == lpEventTrack->hwndTrack)
            g_tracked = nullptr;
        return TRUE;
    }
    if (lpEventTrack->dwFlags & TME_LEAVE) {
        if (g_tracked != nullptr && g_tracked != lpEventTrack->hwndTrack)
            PostLeave();
        (nonClient ? rec->trackNcLeave : rec->trackLeave) = true;
        g_tracked = lpEventTrack->hwndTrack;
    }
    return TRUE;
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (lpPoint == nullptr)
        return FALSE;
    *lpPoint = POINT{g_cursorX.load(), g_cursorY.load()};
    return TRUE;
}

void FailNextSetCursorPos()
{
    ++g_failSetCursorPos;
}

BOOL SetCursorPos(int X, int Y)
{
    // A Wayland client cannot move the pointer: the program goes on from where it is.
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")) || g_failSetCursorPos > 0) {
        if (g_failSetCursorPos > 0)
            --g_failSetCursorPos;
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // On X11 the desktop's pointer moves too; the motion it reports lands where noted.
    if (platform == QLatin1String("xcb"))
        QCursor::setPos(X, Y);
    UiState::NoteCursorPos(POINT{X, Y});
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    if (hInstance != nullptr || !IS_INTRESOURCE(lpCursorName))
        return nullptr;    // application cursors come from the resource layer
    const auto id = reinterpret_cast<std::uintptr_t>(lpCursorName);
    switch (id) {
    case 32512: case 32513: case 32514: case 32515: case 32516: case 32642: case 32643:
    case 32644: case 32645: case 32646: case 32648: case 32649: case 32650: case 32651:
        return reinterpret_cast<HCURSOR>(id);
    default:
        return nullptr;
    }
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    const HCURSOR old = g_cursor;
    g_cursor = hCursor;
    if (QWidget* widget = WidgetFromHandle(g_cursorWindow)) {
        if (hCursor == nullptr || g_cursorShowCount < 0)
            widget->setCursor(Qt::BlankCursor);
        else
            widget->setCursor(CursorFor(hCursor));
    }
    return old;
}

HCURSOR GetCursor()
{
    return g_cursor;
}

int ShowCursor(BOOL bShow)
{
    g_cursorShowCount += bShow ? 1 : -1;
    SetCursor(g_cursor);
    return g_cursorShowCount;
}

HWND SetFocus(HWND hWnd)
{
    if (hWnd != nullptr && UiState::Find(hWnd) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const HWND old = g_focus;
    if (hWnd == old)
        return old;
    if (hWnd != nullptr) {
        // Focus moving into another top-level window (a pop-up too) activates it first.
        const HWND top = UiState::RootOf(hWnd);
        if (top != g_active)
            UiState::ActivateTopLevel(top, WA_ACTIVE);
        if (!IsWindow(hWnd) || g_focus == hWnd)
            return old;
    }
    const HWND previous = g_focus;
    if (previous != nullptr && IsWindow(previous)) {
        SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
        if (g_focus != previous)
            return old;    // the handler moved the focus itself
    }
    g_focus = hWnd;
    if (hWnd != nullptr) {
        if (QWidget* widget = WidgetFromHandle(hWnd)) {
            // Every control shows that it has the focus. Qt's styles draw a focus frame only
            // in a window that Qt saw take a Tab, and the focus moves here without one.
            widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            widget->setFocus(Qt::OtherFocusReason);
        }
        SendMessage(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return old;
}

HWND GetFocus()
{
    return g_focus;
}

HWND SetActiveWindow(HWND hWnd)
{
    const HWND old = g_active;
    if (hWnd != nullptr && UiState::Find(hWnd) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    UiState::ActivateTopLevel(hWnd != nullptr ? UiState::RootOf(hWnd) : nullptr, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow()
{
    return g_active;
}

HWND GetLastActivePopup(HWND hWnd)
{
    if (UiState::Find(hWnd) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const auto it = g_lastActivePopup.find(hWnd);
    if (it == g_lastActivePopup.end() || !IsWindow(it->second) || !IsWindowVisible(it->second) ||
        GetAncestor(it->second, GA_ROOTOWNER) != hWnd)
        return hWnd;
    return it->second;
}

HWND GetForegroundWindow()
{
    return g_active;
}

BOOL SetForegroundWindow(HWND hWnd)
{
    if (UiState::Find(hWnd) == nullptr)
        return FALSE;
    // A window a modal dialog keeps disabled takes no input: the dialog (or box) last active
    // over it comes forward instead, as when the desktop activates the disabled window.
    bool popupTaken = false;
    if (!IsWindowEnabled(hWnd)) {
        const HWND popup = GetLastActivePopup(GetAncestor(hWnd, GA_ROOTOWNER));
        if (popup != nullptr && popup != hWnd && IsWindowEnabled(popup) &&
            IsWindowVisible(popup)) {
            UiState::ActivatePopupOf(hWnd);
            popupTaken = true;
        }
    }
    if (!popupTaken)
        SetActiveWindow(hWnd);
    if (IsOffscreen())
        return TRUE;
    // The desktop is asked as well. The program's own activation tells it nothing when the
    // window was the program's active one already (the user went to another program's window
    // meanwhile), and the window manager refuses a program's own request then. A Qt dialog or
    // box that is up takes the input rather than the window it keeps.
    QWidget* front = QApplication::activeModalWidget();
    if (front == nullptr) {
        CWindowRecord* rec = UiState::Find(g_active);
        front = rec != nullptr ? rec->widget.data() : nullptr;
    }
    if (front != nullptr && front->isVisible()) {
        front->raise();
        if (!UiState::AskDesktopToActivate(front))
            front->activateWindow();
    }
    return TRUE;
}

BOOL BringWindowToTop(HWND hWnd)
{
    return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
