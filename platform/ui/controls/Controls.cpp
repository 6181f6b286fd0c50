#include "platform/ui/controls/ControlsQt.h"
#include "platform/ui/controls/RichEdit.h"

#include "platform/ui/window/DialogManager.h"
#include "platform/ui/window/PaintQt.h"
#include "platform/ui/window/ScrollBar.h"
#include "platform/ui/window/WindowManagerQt.h"
#include "platform/ui/window/WndProcException.h"
#include "platform/ui/window/WndQt.h"

#include <QApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// The native edits whose own cursor HideCaret hid, with their hide counts.
std::map<HWND, int>& NativeCaretHides()
{
    static std::map<HWND, int> hides;
    return hides;
}

std::map<HWND, std::unique_ptr<CControlState>>& States()
{
    static std::map<HWND, std::unique_ptr<CControlState>> states;
    return states;
}

// Watches a control's widgets: their keys go to the window system, a click first gives the
// window the focus (and the window its mouse message), and the widget follows the size of the
// window it shows.
class CControlFilter : public QObject
{
public:
    explicit CControlFilter(HWND hwnd) : m_hwnd(hwnd) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Nothing may unwind into Qt; a failed event counts as taken.
        bool taken = true;
        AfxCallGuarded(MSG{m_hwnd, 0, 0, 0, 0, POINT{0, 0}}, [&]() -> LRESULT {
            taken = Filter(watched, event);
            return 0;
        });
        return taken;
    }

    bool Filter(QObject* watched, QEvent* event)
    {
        CControlState* state = UiControls::StateOf(m_hwnd);
        if (state == nullptr)
            return false;
        if (watched == WidgetFromHandle(m_hwnd)) {
            // The window's own widget: it follows the window's size, and a key the inner
            // widget was given and left unused ends here instead of becoming a new key
            // message of the window.
            const auto type = event->type();
            if (type == QEvent::Resize)
                FitWidget(*state);
            // A mouse event the default processing handed on and the widget left unused ends
            // here instead of becoming a new mouse message of the window.
            if (state->replaying > 0 &&
                (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                 type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove))
                return true;
            return state->passing > 0 &&
                   (type == QEvent::KeyPress || type == QEvent::KeyRelease ||
                    type == QEvent::ShortcutOverride);
        }
        switch (event->type()) {
        case QEvent::Paint:
            AskColors(*state, watched, static_cast<QPaintEvent*>(event));
            return PaintFromImage(watched, static_cast<QPaintEvent*>(event));
        case QEvent::ShortcutOverride:
            // No Qt shortcut may take a key from the window system.
            event->accept();
            return state->passing == 0;
        case QEvent::ContextMenu:
            return state->menuByMessage;
        case QEvent::InputMethod: {
            if (m_delivering > 0)
                return false;    // the widget's own handling, inside DeliverInputMethod
            QPointer<CControlFilter> self(this);
            UiState::DeliverInputMethod(m_hwnd, *static_cast<QInputMethodEvent*>(event), [&]() {
                ++m_delivering;
                QApplication::sendEvent(watched, event);
                if (self != nullptr)
                    --m_delivering;
            });
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            if (state->passing > 0)
                return false;
            if (QWidget* native = WidgetFromHandle(m_hwnd)) {
                auto* key = static_cast<QKeyEvent*>(event);
                QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(),
                               key->isAutoRepeat(), static_cast<ushort>(key->count()));
                QApplication::sendEvent(native, &copy);
            }
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            if (state->replaying > 0)
                return false;    // the default processing hands the event on
            if (!IsWindowEnabled(m_hwnd))
                return true;
            auto* from = qobject_cast<QWidget*>(watched);
            QWidget* native = WidgetFromHandle(m_hwnd);
            // A part in a window of its own (a combo box's dropped list) keeps Qt's handling.
            if (native == nullptr || from == nullptr || from->window() != native->window())
                return false;
            auto* e = static_cast<QMouseEvent*>(event);
            state->pendingMouse.reset(static_cast<QMouseEvent*>(e->clone()));
            state->pendingTarget = from;
            ForwardMouse(native, from, e);
            return true;
        }
        case QEvent::ChildAdded: {
            // Parts a widget makes later (a combo box's list) are watched too.
            auto* child = static_cast<QChildEvent*>(event)->child();
            if (child != nullptr && child->isWidgetType())
                child->installEventFilter(this);
            return false;
        }
        default:
            return false;
        }
    }

    static void FitWidget(CControlState& state)
    {
        const CWindowRecord* rec = UiState::Find(state.hwnd);
        if (rec == nullptr || state.widget == nullptr)
            return;
        state.widget->setGeometry(rec->client.left, rec->client.top, rec->client.Width(),
                                  rec->client.Height());
    }

private:
    // The window's own mouse message; the default processing of it gives the widget its
    // native part (see ReplayMouse).
    static void ForwardMouse(QWidget* native, QWidget* from, QMouseEvent* e)
    {
        const QPointF at = from->mapTo(native, e->position());
        QMouseEvent copy(e->type(), at, from->mapToGlobal(e->position()), e->button(),
                         e->buttons(), e->modifiers());
        copy.setTimestamp(e->timestamp());
        QApplication::sendEvent(native, &copy);
    }

    // A widget about to paint itself on screen first asks the parent for its colours, as a
    // Win32 control does before each paint. Qt filled the background before this event, so a
    // new background colour is filled here.
    void AskColors(CControlState& state, QObject* watched, QPaintEvent* e)
    {
        auto* part = qobject_cast<QWidget*>(watched);
        QWidget* native = WidgetFromHandle(m_hwnd);
        if (part == nullptr || native == nullptr || part->window() != native->window() ||
            state.composited || state.rendering > 0 || state.askingColors > 0)
            return;
        if (!UiControls::RefreshParentColors(state) || UiControls::StateOf(m_hwnd) != &state)
            return;
        if (part->autoFillBackground()) {
            QPainter p(part);
            p.fillRect(e->rect(), part->palette().brush(part->backgroundRole()));
        }
    }

    // A composited control shows its image where its widgets are; what the widget itself
    // would draw reaches the image through the default WM_PAINT.
    bool PaintFromImage(QObject* watched, QPaintEvent* e)
    {
        CControlState* state = UiControls::StateOf(m_hwnd);
        auto* part = qobject_cast<QWidget*>(watched);
        QWidget* native = WidgetFromHandle(m_hwnd);
        if (state == nullptr || state->rendering > 0 || part == nullptr || native == nullptr ||
            part->window() != native->window())
            return false;
        if (!state->composited)
            return false;
        UiControls::ScheduleImageCheck(*state);
        const CPaintState* paint = UiPaint::StateOf(m_hwnd);
        if (paint == nullptr)
            return true;
        const QPoint offset = part->mapTo(native, QPoint(0, 0));
        QPainter p(part);
        p.setClipRegion(e->region());
        p.drawImage(QPoint(0, 0), paint->backing, QRect(offset, part->size()));
        p.translate(-offset);
        UiPaint::PaintCaretOverlay(m_hwnd, p);
        return true;
    }

    HWND m_hwnd;
    int m_delivering = 0;    // > 0 while an input method event is handed to its widget
};

Qt::Key QtKeyOf(WPARAM vk)
{
    switch (vk) {
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_RETURN: return Qt::Key_Return;
    case VK_TAB: return Qt::Key_Tab;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_F4: return Qt::Key_F4;
    case VK_ADD: return Qt::Key_Plus;
    case VK_SUBTRACT: return Qt::Key_Minus;
    case VK_MULTIPLY: return Qt::Key_Asterisk;
    default:
        if (vk >= 'A' && vk <= 'Z')
            return static_cast<Qt::Key>(Qt::Key_A + static_cast<int>(vk - 'A'));
        return Qt::Key_unknown;
    }
}

} // namespace

namespace UiDialogs {

void RegisterControlClasses()
{
    struct ClassRow
    {
        const char* name;
        WNDPROC proc;
        UINT style;
        HCURSOR cursor;
    };
    const ClassRow rows[] = {
        {"Edit", &UiControls::EditProc, CS_DBLCLKS | CS_PARENTDC, LoadCursor(nullptr, IDC_IBEAM)},
        {RICHEDIT_CLASS, &UiControls::RichEditProc, CS_DBLCLKS, LoadCursor(nullptr, IDC_IBEAM)},
        {"Button", &UiControls::ButtonProc, CS_DBLCLKS | CS_PARENTDC, LoadCursor(nullptr, IDC_ARROW)},
        {"Static", &UiControls::StaticProc, CS_DBLCLKS | CS_PARENTDC, LoadCursor(nullptr, IDC_ARROW)},
        {"ListBox", &UiControls::ListBoxProc, CS_DBLCLKS | CS_PARENTDC, LoadCursor(nullptr, IDC_ARROW)},
        {"ComboBox", &UiControls::ComboBoxProc, CS_DBLCLKS | CS_PARENTDC, LoadCursor(nullptr, IDC_ARROW)},
        {"ComboLBox", &UiControls::ComboLBoxProc, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW)},
        {WC_TREEVIEW, &UiControls::TreeViewProc, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW)},
        {UPDOWN_CLASS, &UiControls::UpDownProc, 0, LoadCursor(nullptr, IDC_ARROW)},
        {PROGRESS_CLASS, &UiControls::ProgressProc, 0, LoadCursor(nullptr, IDC_ARROW)},
        {TOOLTIPS_CLASS, &UiControls::ToolTipProc, CS_SAVEBITS, LoadCursor(nullptr, IDC_ARROW)},
    };
    for (const ClassRow& row : rows) {
        WNDCLASS wc{};
        wc.style = row.style | CS_GLOBALCLASS;
        wc.lpfnWndProc = row.proc;
        wc.hCursor = row.cursor;
        wc.lpszClassName = row.name;
        RegisterClass(&wc);
    }
    RegisterScrollBarClass();
    UiControls::WatchPainting();
}

} // namespace UiDialogs

namespace UiControls {

void Attach(HWND hwnd, std::unique_ptr<CControlState> state)
{
    QWidget* native = WidgetFromHandle(hwnd);
    if (native == nullptr || state == nullptr)
        return;
    state->hwnd = hwnd;
    auto* filter = new CControlFilter(hwnd);
    filter->setParent(native);
    native->installEventFilter(filter);
    if (QWidget* widget = state->widget) {
        widget->setParent(native);
        widget->installEventFilter(filter);
        for (QWidget* part : widget->findChildren<QWidget*>())
            part->installEventFilter(filter);
        native->setFocusProxy(widget);
        widget->show();
    }
    CControlState* s = state.get();
    States()[hwnd] = std::move(state);
    CControlFilter::FitWidget(*s);
}

CControlState* StateOf(HWND hwnd)
{
    const auto it = States().find(hwnd);
    return it == States().end() ? nullptr : it->second.get();
}

void Detach(HWND hwnd)
{
    const auto it = States().find(hwnd);
    if (it == States().end())
        return;
    // The widget goes with the native widget; only the state is ours to drop.
    std::unique_ptr<CControlState> state = std::move(it->second);
    States().erase(it);
    NativeCaretHides().erase(hwnd);
}

void PassKey(CControlState& state, QWidget* target, UINT message, WPARAM vk)
{
    if (target == nullptr)
        return;
    const Qt::Key key = QtKeyOf(vk);
    if (key == Qt::Key_unknown)
        return;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    if (GetKeyState(VK_SHIFT) < 0)
        mods |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) < 0)
        mods |= Qt::ControlModifier;
    if (GetKeyState(VK_MENU) < 0)
        mods |= Qt::AltModifier;
    QKeyEvent e(message == WM_KEYUP || message == WM_SYSKEYUP ? QEvent::KeyRelease
                                                              : QEvent::KeyPress,
                key, mods);
    ++state.passing;
    QApplication::sendEvent(target, &e);
    --state.passing;
}

void PopupMenu(CControlState& state, QMenu* menu, LPARAM lParam)
{
    QWidget* native = WidgetFromHandle(state.hwnd);
    if (menu == nullptr || native == nullptr)
        return;
    // A menu made as a child of the control's widget was taken for a part of the control.
    if (auto* filter = native->findChild<CControlFilter*>(QString(), Qt::FindDirectChildrenOnly))
        menu->removeEventFilter(filter);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPoint at(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (lParam == -1) {
        const QWidget* widget = state.widget != nullptr ? state.widget.data() : native;
        at = widget->mapToGlobal(widget->rect().center());
    }
    menu->popup(at);
}

void NotifyParent(HWND hwnd, UINT code)
{
    const HWND parent = GetParent(hwnd);
    if (parent == nullptr)
        return;
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code),
                reinterpret_cast<LPARAM>(hwnd));
}

LRESULT NotifyParent(HWND hwnd, NMHDR& header, UINT code)
{
    const HWND parent = GetParent(hwnd);
    if (parent == nullptr)
        return 0;
    header.hwndFrom = hwnd;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    header.code = code;
    return SendMessage(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void SetRecordText(HWND hwnd, const QString& text)
{
    if (CWindowRecord* rec = UiState::Find(hwnd))
        rec->text = FromQString(text);
}

LRESULT CopyText(const QString& text, WPARAM bufferSize, LPARAM buffer)
{
    auto* out = reinterpret_cast<LPSTR>(buffer);
    const int max = static_cast<int>(bufferSize);
    if (out == nullptr || max <= 0)
        return 0;
    const QByteArray bytes = text.toUtf8();
    int n = std::min(static_cast<int>(bytes.size()), max - 1);
    // A cut never splits a character.
    while (n > 0 && n < bytes.size() && (static_cast<BYTE>(bytes[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(out, bytes.constData(), static_cast<std::size_t>(n));
    out[n] = '\0';
    return n;
}

LRESULT CopyTextUnbounded(const QString& text, LPARAM buffer)
{
    auto* out = reinterpret_cast<LPSTR>(buffer);
    if (out == nullptr)
        return -1;
    const QByteArray bytes = text.toUtf8();
    std::memcpy(out, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    out[bytes.size()] = '\0';
    return bytes.size();
}

void ApplyFont(CControlState& state, HFONT font)
{
    state.font = font;
    if (state.widget == nullptr || font == nullptr)
        return;
    LOGFONT lf{};
    if (GetObject(font, sizeof lf, &lf) == 0)
        return;
    state.widget->setFont(Gdi::QtFont(lf, lf.lfHeight));
}

bool ApplyParentColors(CControlState& state, UINT ctlColorMessage)
{
    const HWND parent = GetParent(state.hwnd);
    if (parent == nullptr || state.widget == nullptr || ctlColorMessage == 0 ||
        state.askingColors > 0)
        return false;
    // The parent's handler may paint or ask again; one question at a time.
    ++state.askingColors;
    const HWND hwnd = state.hwnd;
    HDC dc = GetDC(hwnd);
    const auto brush = reinterpret_cast<HBRUSH>(SendMessage(
        parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    const COLORREF text = GetTextColor(dc);
    ReleaseDC(hwnd, dc);
    if (StateOf(hwnd) != &state)
        return false;    // the handler destroyed the control
    --state.askingColors;
    LOGBRUSH lb{};
    if (brush == nullptr || GetObject(brush, sizeof lb, &lb) == 0) {
        // No choice: the widget shows its own colours again.
        if (!state.parentColors)
            return false;
        state.parentColors = false;
        QPalette own;
        state.AdjustPalette(own);
        state.widget->setPalette(own);
        state.widget->setAutoFillBackground(false);
        return true;
    }
    QPalette palette = state.widget->palette();
    const QColor back(Gdi::ToRgb(lb.lbColor));
    const QColor fore(Gdi::ToRgb(text));
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
        palette.setColor(role, back);
    // The parent chooses the text of an enabled control; a disabled one keeps the style's grey,
    // as the window system greys it whatever the parent answers. Set for every state, the text
    // of a disabled button stayed black, as if it could still be pressed.
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, fore);
        palette.setColor(QPalette::Inactive, role, fore);
    }
    state.AdjustPalette(palette);
    const bool changed = !state.parentColors || palette != state.widget->palette();
    state.parentColors = true;
    if (changed) {
        state.widget->setPalette(palette);
        state.widget->setAutoFillBackground(true);
    }
    return changed;
}

bool RefreshParentColors(CControlState& state)
{
    return ApplyParentColors(state, state.CtlColorMessage());
}

namespace {

// The client area inside the window's image.
QRect ClientInImage(HWND hwnd)
{
    const CWindowRecord* rec = UiState::Find(hwnd);
    if (rec == nullptr)
        return QRect();
    return QRect(UiPaint::ClientOffset(hwnd), QSize(rec->client.Width(), rec->client.Height()));
}

// The widget as it draws itself, over its own window colour where it leaves pixels alone.
QImage Snapshot(CControlState& s)
{
    QWidget* w = s.widget;
    QImage image(w->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(w->palette().color(QPalette::Window));
    ++s.rendering;
    w->render(&image);
    --s.rendering;
    return image;
}

// The widget's drawing without any background, so a handler's erase shows through it.
QImage WithoutBackground(CControlState& s)
{
    QWidget* w = s.widget;
    QImage image(w->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QPalette saved = w->palette();
    QPalette clear = saved;
    for (const QPalette::ColorRole role :
         {QPalette::Base, QPalette::AlternateBase, QPalette::Window, QPalette::Button})
        clear.setColor(role, Qt::transparent);
    ++s.rendering;
    ++s.quiet;
    w->setPalette(clear);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    w->setPalette(saved);
    --s.quiet;
    --s.rendering;
    return image;
}

// A focused edit's text cursor inverts what lies under it: in the rendering that leaves out
// the background it inverted nothing and did not show, so an editor over a grid cell showed no
// caret at all. Its pixels come from the full rendering: those at the cursor that differ from
// the edit's background and are empty without it.
void KeepTextCursor(const CControlState& s, const QImage& full, QImage& drawn)
{
    QWidget* w = s.widget;
    if (w == nullptr || !w->hasFocus() || full.size() != drawn.size() ||
        (qobject_cast<QLineEdit*>(w) == nullptr && qobject_cast<QPlainTextEdit*>(w) == nullptr))
        return;
    const QRect cursor =
        w->inputMethodQuery(Qt::ImCursorRectangle).toRect().intersected(drawn.rect());
    const QRgb base = w->palette().color(QPalette::Base).rgb() | 0xFF000000u;
    for (int y = cursor.top(); y <= cursor.bottom(); ++y)
        for (int x = cursor.left(); x <= cursor.right(); ++x) {
            const QRgb shown = full.pixel(x, y) | 0xFF000000u;
            if (shown != base && qAlpha(drawn.pixel(x, y)) == 0)
                drawn.setPixel(x, y, shown);
        }
}

// Compares what the widget draws now with its last rendering: a change of its own (typing,
// a cursor that blinks, a hover) makes that area invalid, as a Win32 control invalidates
// itself, so the window's WM_PAINT handlers see it.
void CheckImage(HWND hwnd)
{
    CControlState* s = UiControls::StateOf(hwnd);
    if (s == nullptr)
        return;
    s->checkPending = false;
    if (!s->composited || s->widget == nullptr)
        return;
    QImage now = Snapshot(*s);
    if (now == s->snapshot)
        return;
    QRect changed = now.rect();
    if (now.size() == s->snapshot.size()) {
        int top = now.height(), bottom = -1, left = now.width(), right = -1;
        for (int y = 0; y < now.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(now.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(s->snapshot.constScanLine(y));
            for (int x = 0; x < now.width(); ++x)
                if (a[x] != b[x]) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        }
        changed = QRect(QPoint(left, top), QPoint(right, bottom));
    }
    s->snapshot = std::move(now);
    const QPoint at = s->widget->pos() - UiPaint::ClientOffset(hwnd);    // widget → client
    const QRect r = changed.translated(at);
    const RECT area{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    InvalidateRect(hwnd, &area, TRUE);
}

void OnBeginPaint(HWND hwnd, bool erase)
{
    CControlState* s = UiControls::StateOf(hwnd);
    if (s == nullptr || s->widget == nullptr)
        return;
    if (s->cycle.depth++ == 0)
        s->cycle = CControlState::Cycle{1, erase, false, false, false};
}

void OnEndPaint(HWND hwnd)
{
    CControlState* s = UiControls::StateOf(hwnd);
    if (s == nullptr || s->widget == nullptr || s->cycle.depth == 0 || --s->cycle.depth > 0)
        return;
    if (s->cycle.erase)
        s->keepBackground = !s->cycle.eraseDefault;
    const bool composited = s->cycle.foreign || !s->cycle.native;
    if (composited == s->composited)
        return;
    s->composited = composited;
    // The screen changes between the image and the widget's own drawing.
    s->widget->update();
    for (QWidget* part : s->widget->findChildren<QWidget*>())
        part->update();
}

void OnDrawn(HWND hwnd, const QRect& imageArea)
{
    CControlState* s = UiControls::StateOf(hwnd);
    if (s == nullptr || s->widget == nullptr || s->rendering > 0 ||
        !imageArea.intersects(ClientInImage(hwnd)))
        return;
    if (s->cycle.depth > 0) {
        s->cycle.foreign = true;
    } else if (!s->composited) {
        // Drawing by a client DC shows over the widget until the widget next changes.
        s->composited = true;
        UiControls::ScheduleImageCheck(*s);
    }
}

} // namespace

void WatchPainting()
{
    UiPaint::CPaintObserver observer;
    observer.beginPaint = &OnBeginPaint;
    observer.endPaint = &OnEndPaint;
    observer.drawn = &OnDrawn;
    UiPaint::SetPaintObserver(observer);
}

void ScheduleImageCheck(CControlState& state)
{
    if (state.checkPending || state.widget == nullptr)
        return;
    state.checkPending = true;
    const HWND hwnd = state.hwnd;
    QTimer::singleShot(0, state.widget, [hwnd] { CheckImage(hwnd); });
}

void PaintDefault(HWND hwnd)
{
    PAINTSTRUCT ps{};
    const HDC hdc = BeginPaint(hwnd, &ps);
    if (hdc == nullptr)
        return;
    CControlState* s = StateOf(hwnd);
    if (s != nullptr)
        RefreshParentColors(*s);
    s = StateOf(hwnd);
    CDcData* dc = Gdi::Dc(hdc);
    if (s != nullptr && s->widget != nullptr && dc != nullptr) {
        s->cycle.native = true;
        s->snapshot = Snapshot(*s);
        const Gdi::Target t = Gdi::TargetOf(*dc);
        if (t.image != nullptr && !t.visible.isEmpty()) {
            // A handler that erased in this cycle keeps its background under the widget.
            const bool clear = s->cycle.erase ? !s->cycle.eraseDefault : s->keepBackground;
            QImage drawn = s->snapshot;
            if (clear) {
                drawn = WithoutBackground(*s);
                KeepTextCursor(*s, s->snapshot, drawn);
            }
            QPainter p(t.image);
            p.setClipRegion(t.visible.translated(t.offset));
            p.drawImage(s->widget->pos(), drawn);
        }
    }
    EndPaint(hwnd, &ps);
}

void ReplayMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CControlState* s = StateOf(hwnd);
    if (s == nullptr || s->widget == nullptr)
        return;
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: button = Qt::LeftButton; break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: button = Qt::RightButton; break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: button = Qt::MiddleButton; break;
    case WM_LBUTTONUP: button = Qt::LeftButton; type = QEvent::MouseButtonRelease; break;
    case WM_RBUTTONUP: button = Qt::RightButton; type = QEvent::MouseButtonRelease; break;
    case WM_MBUTTONUP: button = Qt::MiddleButton; type = QEvent::MouseButtonRelease; break;
    default: break;
    }
    if (button != Qt::NoButton && type == QEvent::MouseMove)
        type = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ||
                       message == WM_MBUTTONDBLCLK
                   ? QEvent::MouseButtonDblClick
                   : QEvent::MouseButtonPress;
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;

    // The Qt event behind this very message, else (a message made by code) one made from it.
    std::unique_ptr<QMouseEvent> e;
    QPointer<QWidget> target;
    if (s->pendingMouse != nullptr && s->pendingMouse->button() == button &&
        static_cast<DWORD>(s->pendingMouse->timestamp()) == GetMessageTime() &&
        (s->pendingMouse->type() == type ||
         (press && (s->pendingMouse->type() == QEvent::MouseButtonPress ||
                    s->pendingMouse->type() == QEvent::MouseButtonDblClick)))) {
        e = std::move(s->pendingMouse);
        target = s->pendingTarget;
    } else if (button != Qt::NoButton) {
        const QPoint at(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));    // client = widget
        QWidget* part = s->widget->childAt(at);
        target = part != nullptr ? part : s->widget.data();
        const QPointF local = target->mapFrom(s->widget, at);
        Qt::MouseButtons buttons;
        if (wParam & MK_LBUTTON) buttons |= Qt::LeftButton;
        if (wParam & MK_RBUTTON) buttons |= Qt::RightButton;
        if (wParam & MK_MBUTTON) buttons |= Qt::MiddleButton;
        Qt::KeyboardModifiers mods;
        if (wParam & MK_SHIFT) mods |= Qt::ShiftModifier;
        if (wParam & MK_CONTROL) mods |= Qt::ControlModifier;
        e = std::make_unique<QMouseEvent>(type, local, target->mapToGlobal(local), button,
                                          buttons, mods);
    }
    if (e == nullptr || target == nullptr)
        return;
    // A press gives the control the focus, as a Win32 control's default processing does.
    bool takesFocus = false;
    if (press && (s->widget->focusPolicy() & Qt::ClickFocus)) {
        const HWND focus = GetFocus();
        takesFocus = focus != hwnd && !IsChild(hwnd, focus);
    }
    // An edit takes the focus only once the press has placed its caret: taken first, the
    // whole text a parent selects as the focus arrives (EN_SETFOCUS) was undone by the caret,
    // and typed digits went beside the old ones instead of replacing them.
    const bool focusAfter = takesFocus && s->caretBeforeFocus;
    if (takesFocus && !focusAfter) {
        SetFocus(hwnd);
        s = StateOf(hwnd);
        if (s == nullptr || target == nullptr)
            return;
    }
    ++s->replaying;
    QApplication::sendEvent(target, e.get());
    if (CControlState* again = StateOf(hwnd))
        --again->replaying;
    if (focusAfter && StateOf(hwnd) != nullptr)
        SetFocus(hwnd);
}

bool CommonMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    CControlState* state = StateOf(hwnd);
    if (state == nullptr)
        return false;
    switch (message) {
    case WM_SETFONT:
        ApplyFont(*state, reinterpret_cast<HFONT>(wParam));
        *result = 0;
        return true;
    case WM_GETFONT:
        *result = reinterpret_cast<LRESULT>(state->font);
        return true;
    case WM_ENABLE:
        if (state->widget != nullptr)
            state->widget->setEnabled(wParam != 0);
        *result = 0;
        return true;
    case WM_PAINT:
        if (state->widget == nullptr)
            return false;
        PaintDefault(hwnd);
        *result = 0;
        return true;
    case WM_ERASEBKGND:
        if (state->widget == nullptr)
            return false;
        // The widget draws its own background as it paints.
        state->cycle.eraseDefault = true;
        *result = 1;
        return true;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        if (state->widget != nullptr)
            ReplayMouse(hwnd, message, wParam, lParam);
        return false;
    case WM_NCDESTROY:
        // Handled here: the state is gone, so the class procedure must not go on to read it.
        Detach(hwnd);
        *result = DefWindowProc(hwnd, message, wParam, lParam);
        return true;
    default:
        return false;
    }
}

int FindListString(int count, const std::function<QString(int)>& textAt, int startAfter,
                   const QString& what, bool exact)
{
    if (count <= 0)
        return -1;
    const int first = startAfter < 0 || startAfter >= count ? 0 : startAfter + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        const QString text = textAt(i);
        const bool match = exact ? text.compare(what, Qt::CaseInsensitive) == 0
                                 : text.startsWith(what, Qt::CaseInsensitive);
        if (match)
            return i;
    }
    return -1;
}

int SortedPosition(int count, const std::function<QString(int)>& textAt, const QString& text)
{
    int i = 0;
    while (i < count && textAt(i).compare(text, Qt::CaseInsensitive) <= 0)
        ++i;
    return i;
}

UINT MeasureOwnerItem(HWND control, UINT ctlType, int item, DWORD_PTR data, UINT fallback)
{
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ctlType;
    mis.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
    mis.itemID = static_cast<UINT>(item);
    mis.itemHeight = fallback;
    mis.itemData = data;
    if (const HWND parent = GetParent(control))
        SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    return mis.itemHeight != 0 ? mis.itemHeight : fallback;
}

int SortedPositionByCompare(HWND control, UINT ctlType, int count,
                            const std::function<DWORD_PTR(int)>& dataAt, DWORD_PTR data)
{
    const HWND parent = GetParent(control);
    int i = 0;
    for (; i < count && parent != nullptr; ++i) {
        COMPAREITEMSTRUCT cis{};
        cis.CtlType = ctlType;
        cis.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
        cis.hwndItem = control;
        cis.itemID1 = static_cast<UINT>(i);
        cis.itemData1 = dataAt(i);
        cis.itemID2 = static_cast<UINT>(-1);
        cis.itemData2 = data;
        // The new item goes before the first item that sorts after it.
        if (static_cast<int>(SendMessage(parent, WM_COMPAREITEM, cis.CtlID,
                                         reinterpret_cast<LPARAM>(&cis))) > 0)
            break;
    }
    return i;
}

COwnerDrawDelegate::COwnerDrawDelegate(HWND control, UINT ctlType,
                                       std::function<int()> fixedHeight, QObject* parent)
    : QStyledItemDelegate(parent), m_control(control), m_ctlType(ctlType),
      m_fixedHeight(std::move(fixedHeight))
{
}

void COwnerDrawDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    const QRect r = option.rect;
    const HWND parent = GetParent(m_control);
    if (r.isEmpty() || parent == nullptr)
        return;
    // The item is drawn in list coordinates onto an image of its own rectangle.
    const HDC dc = CreateDeviceDC(r.width(), r.height(), 96, 96, FALSE);
    if (dc == nullptr)
        return;
    SetViewportOrgEx(dc, -r.left(), -r.top(), nullptr);
    if (CControlState* state = StateOf(m_control); state != nullptr && state->font != nullptr)
        SelectObject(dc, state->font);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = m_ctlType;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(m_control));
    dis.itemID = static_cast<UINT>(index.row());
    dis.itemAction = ODA_DRAWENTIRE;
    if (option.state & QStyle::State_Selected)
        dis.itemState |= ODS_SELECTED;
    if (option.state & QStyle::State_HasFocus)
        dis.itemState |= ODS_FOCUS;
    if (!(option.state & QStyle::State_Enabled))
        dis.itemState |= ODS_DISABLED;
    dis.hwndItem = m_control;
    dis.hDC = dc;
    dis.rcItem = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    dis.itemData = static_cast<ULONG_PTR>(index.data(kItemDataRole).value<qulonglong>());
    SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    if (const QImage* image = ImageOfDC(dc))
        painter->drawImage(r.topLeft(), *image);
    DeleteDC(dc);
}

QSize COwnerDrawDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    int height = m_fixedHeight ? m_fixedHeight() : -1;
    if (height < 0)
        height = index.data(kItemHeightRole).toInt();
    if (height <= 0)
        height = option.fontMetrics.height();
    return QSize(option.rect.width() > 0 ? option.rect.width() : 1, height);
}

namespace {

// A style whose text cursor has no width: the native edit then draws no caret.
class CNoCursorStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        if (metric == PM_TextCursorWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};


bool IsNativeEdit(QWidget* w)
{
    return qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QPlainTextEdit*>(w) != nullptr;
}

void SetNativeCursorShown(QWidget* w, bool shown)
{
    if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) {
        multi->setCursorWidth(shown ? 1 : 0);
        return;
    }
    if (shown) {
        w->setStyle(nullptr);
    } else {
        auto* style = new CNoCursorStyle();
        style->setParent(w);
        w->setStyle(style);
    }
    w->update();
}

} // namespace

BOOL HideNativeCaret(HWND hwnd)
{
    CControlState* state = StateOf(hwnd);
    if (state == nullptr || !IsNativeEdit(state->widget))
        return FALSE;
    if (NativeCaretHides()[hwnd]++ == 0)
        SetNativeCursorShown(state->widget, false);
    return TRUE;
}

BOOL ShowNativeCaret(HWND hwnd)
{
    CControlState* state = StateOf(hwnd);
    const auto it = NativeCaretHides().find(hwnd);
    if (state == nullptr || !IsNativeEdit(state->widget) || it == NativeCaretHides().end())
        return FALSE;
    if (--it->second == 0) {
        NativeCaretHides().erase(it);
        SetNativeCursorShown(state->widget, true);
    }
    return TRUE;
}

QString CUtf8Assembler::Add(BYTE byte)
{
    if (byte < 0x80) {
        m_pending.clear();
        return QString(QChar(byte));
    }
    if ((byte & 0xC0) != 0x80)
        m_pending.clear();    // a lead byte starts a new character
    m_pending.push_back(static_cast<char>(byte));
    const auto lead = static_cast<BYTE>(m_pending[0]);
    const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (m_pending.size() < need)
        return QString();
    // One complete UTF-8 sequence gathered from single-byte messages, not a string.
    QString text = QString::fromUtf8(m_pending.data(), static_cast<qsizetype>(m_pending.size()));
    m_pending.clear();
    return text;
}

} // namespace UiControls
