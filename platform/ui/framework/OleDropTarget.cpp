/*
 * Turns Qt drag events on a window's widget into drop-target callbacks and their answers back into
 * Qt actions. Register installs a Hook as event filter; its Filter converts the MIME data once on
 * enter, and that data object serves the moves until leave or drop releases it. Drag scrolling has
 * two drivers, the move events and the hook's repeat timer, which both go through OnDragScroll and
 * so share m_bScrolling and m_nextScrollTick. Revoke undoes Register and destroys the hook.
 */
#include "platform/ui/framework/OleDropTarget.h"

#include "platform/core/Clock.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WndProcException.h"
#include "platform/ui/window/WndQt.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

namespace {

std::set<HWND>& RegisteredWindows()
{
    // One set for all targets, built on first use; it lets Register refuse a window that another
    // target object already serves.
    static std::set<HWND> windows;
    return windows;
}

DROPEFFECT AllowedEffects(Qt::DropActions actions)
{
    DROPEFFECT allowed = DROPEFFECT_NONE;
    if (actions & Qt::CopyAction)
        allowed |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction)
        allowed |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction)
        allowed |= DROPEFFECT_LINK;
    return allowed;
}

Qt::DropAction ActionOf(DROPEFFECT effect)
{
    // Qt takes a single action, so the order of the tests decides when several bits are set: copy
    // and move together (3) become a move. The scroll bit is not tested, and alone it gives
    // IgnoreAction.
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    if (effect & DROPEFFECT_LINK)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

DWORD KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    DWORD state = 0;
    if (buttons & Qt::LeftButton)
        state |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        state |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= MK_CONTROL;
    if (modifiers & Qt::AltModifier)
        state |= MK_ALT;
    return state;
}

// The dragged data in clipboard formats: text as CF_TEXT (UTF-8 and its zero), a registered
// format under its number when the drag carries the MIME type the clipboard gives it.
std::vector<std::pair<CLIPFORMAT, std::vector<BYTE>>> FormatsOf(const QMimeData* mime)
{
    std::vector<std::pair<CLIPFORMAT, std::vector<BYTE>>> formats;
    if (mime == nullptr)
        return formats;
    if (mime->hasText()) {
        const QByteArray text = mime->text().toUtf8();
        std::vector<BYTE> bytes(text.begin(), text.end());
        bytes.push_back(0);
        formats.emplace_back(static_cast<CLIPFORMAT>(CF_TEXT), std::move(bytes));
    }
    // The format name stands between this marker and the closing quote. In x;value="Rows" the
    // marker is found at 2 and is 7 long, so the name starts at 9 and has 14 - 2 - 7 - 1 = 4
    // characters.
    const QString marker = QStringLiteral("value=\"");
    for (const QString& type : mime->formats()) {
        const qsizetype at = type.indexOf(marker);
        if (at < 0 || !type.endsWith(QLatin1Char('"')))
            continue;
        const QByteArray name =
            type.mid(at + marker.size(), type.size() - at - marker.size() - 1).toUtf8();
        const UINT format = RegisterClipboardFormat(name.constData());
        // Mapping the number back must give the very same MIME type; this drops foreign types that
        // merely contain the marker.
        if (format == 0 || AfxClipboardFormatMimeType(format) != type.toUtf8().constData())
            continue;
        const QByteArray data = mime->data(type);
        formats.emplace_back(static_cast<CLIPFORMAT>(format),
                             std::vector<BYTE>(data.begin(), data.end()));
    }
    return formats;
}

}  // namespace

// Watches the window's widget and turns its drag events into the target's callbacks.
struct COleDropTarget::Hook : QObject
{
    COleDropTarget* target = nullptr;
    // Becomes null by itself when Qt destroys the widget first, which Revoke relies on.
    QPointer<QWidget> widget;
    COleDataObject data;
    // The system keeps asking a target that scrolls even while the mouse rests; Qt sends
    // moves only when it moves, so this timer asks again at the scroll interval.
    QTimer repeat;
    // The timer has no event to read, so it repeats the keys and point of the last enter or move.
    DWORD lastKeys = 0;
    CPoint lastPoint;

    Hook()
    {
        // The timer is a member of the hook, so the connection and the captured pointer end
        // together.
        QObject::connect(&repeat, &QTimer::timeout, [this] {
            AfxCallGuarded(MSG{}, [this]() -> LRESULT {
                RepeatScroll();
                return 0;
            });
        });
    }

    void RepeatScroll()
    {
        CWnd* wnd = CWnd::FromHandle(target->m_hWnd);
        if (wnd == nullptr || (target->OnDragScroll(wnd, lastKeys, lastPoint) &
                               DROPEFFECT_SCROLL) == 0)
            repeat.stop();
    }

    void EndScroll()
    {
        // Clearing the flag as well as the timer makes the next drag wait the full delay before
        // its first scroll.
        repeat.stop();
        target->m_bScrolling = false;
    }

    CPoint ClientPoint(const QDropEvent* event) const
    {
        // The event's point is relative to the widget; going through screen coordinates accounts
        // for a client area that does not start at the widget's corner.
        const QPoint global = widget->mapToGlobal(event->position().toPoint());
        CPoint point(global.x(), global.y());
        if (CWnd* wnd = CWnd::FromHandle(target->m_hWnd))
            wnd->ScreenToClient(&point);
        return point;
    }

    // Enter and move: scrolling first, then the enter or over callback.
    DROPEFFECT Track(QDragMoveEvent* event, bool entering)
    {
        CWnd* wnd = CWnd::FromHandle(target->m_hWnd);
        const DWORD keys = KeyStateOf(event->buttons(), event->modifiers());
        const CPoint point = ClientPoint(event);
        DROPEFFECT effect = target->OnDragScroll(wnd, keys, point);
        lastKeys = keys;
        lastPoint = point;
        // A running timer is left alone, because starting it again would restart its interval and
        // a steady stream of moves could hold off the timeout. The interval is raised to at least
        // 1, since a Qt timer of 0 fires on every pass of the event loop.
        if ((effect & DROPEFFECT_SCROLL) == 0)
            repeat.stop();
        else if (!repeat.isActive())
            repeat.start(static_cast<int>(std::max<UINT>(nScrollInterval, 1)));
        if ((effect & DROPEFFECT_SCROLL) == 0)
            effect = entering ? target->OnDragEnter(wnd, &data, keys, point)
                              : target->OnDragOver(wnd, &data, keys, point);
        return FilterEffect(effect, AllowedEffects(event->possibleActions()));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != widget.data())
            return false;
        // The target's handlers are the program's code: what they throw stops here.
        bool taken = true;
        // The result starts as true, so an event whose handler throws still counts as handled and
        // does not go on to the widget.
        AfxCallGuarded(MSG{}, [&]() -> LRESULT {
            taken = Filter(event);
            return 0;
        });
        return taken;
    }

    bool Filter(QEvent* event)
    {
        switch (event->type()) {
        case QEvent::DragEnter: {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            data.AttachFormats(FormatsOf(drag->mimeData()));
            const DROPEFFECT effect = Track(drag, true);
            // Entering is always accepted, so the moves keep coming even where nothing may
            // be dropped yet, as the system keeps asking the target.
            drag->setDropAction(ActionOf(effect));
            drag->accept();
            return true;
        }
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const DROPEFFECT effect = Track(drag, false);
            drag->setDropAction(ActionOf(effect));
            drag->setAccepted(ActionOf(effect) != Qt::IgnoreAction);
            return true;
        }
        case QEvent::DragLeave:
            EndScroll();
            target->OnDragLeave(CWnd::FromHandle(target->m_hWnd));
            data.Release();
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // Stopped before any drop handler runs, so a handler with its own message loop, such
            // as a menu, is not interrupted by timed scrolling.
            EndScroll();
            CWnd* wnd = CWnd::FromHandle(target->m_hWnd);
            const DWORD keys = KeyStateOf(drop->buttons(), drop->modifiers());
            const CPoint point = ClientPoint(drop);
            const DROPEFFECT allowed = AllowedEffects(drop->possibleActions());
            DROPEFFECT effect =
                FilterEffect(target->OnDragOver(wnd, &data, keys, point), allowed);
            // Any answer but -1 is final and is used as it stands, without passing through
            // FilterEffect again.
            const DROPEFFECT ex = target->OnDropEx(wnd, &data, effect, allowed, point);
            if (ex != static_cast<DROPEFFECT>(-1)) {
                effect = ex;
            } else if (effect != DROPEFFECT_NONE) {
                if (!target->OnDrop(wnd, &data, effect, point))
                    effect = DROPEFFECT_NONE;
            } else {
                // No drop takes place here, so the target gets the leave call to clear whatever it
                // showed during the drag.
                target->OnDragLeave(wnd);
            }
            data.Release();
            drop->setDropAction(ActionOf(effect));
            drop->setAccepted(ActionOf(effect) != Qt::IgnoreAction);
            return true;
        }
        default:
            return false;
        }
    }
};

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget()
{
    // The hook goes whichever way the target goes; Revoke is virtual, so the base's own
    // clean-up is called directly here.
    COleDropTarget::Revoke();
}

DROPEFFECT COleDropTarget::FilterEffect(DROPEFFECT dropEffect, DROPEFFECT allowed)
{
    // The scroll bit is set aside because AllowedEffects never contains it and the masking would
    // lose it.
    const DROPEFFECT scroll = dropEffect & DROPEFFECT_SCROLL;
    const DROPEFFECT effect = dropEffect & ~DROPEFFECT_SCROLL;
    if ((effect & allowed) != 0)
        return scroll | (effect & allowed);
    if (effect == DROPEFFECT_COPY && (allowed & DROPEFFECT_MOVE))
        return scroll | DROPEFFECT_MOVE;
    if (effect == DROPEFFECT_MOVE && (allowed & DROPEFFECT_COPY))
        return scroll | DROPEFFECT_COPY;
    return scroll;
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    if (pWnd == nullptr || m_hook != nullptr)
        return FALSE;
    const HWND hWnd = pWnd->GetSafeHwnd();
    QWidget* widget = WidgetFromHandle(hWnd);
    // These checks come before any change, so a refused call leaves the widget and this target as
    // they were.
    if (widget == nullptr || RegisteredWindows().count(hWnd) != 0)
        return FALSE;
    m_hook = std::make_unique<Hook>();
    m_hook->target = this;
    m_hook->widget = widget;
    widget->setAcceptDrops(true);
    widget->installEventFilter(m_hook.get());
    m_hWnd = hWnd;
    RegisteredWindows().insert(hWnd);
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_hook == nullptr)
        return;
    if (m_hook->widget != nullptr) {
        m_hook->widget->removeEventFilter(m_hook.get());
        m_hook->widget->setAcceptDrops(false);
    }
    // Done even when the widget is already gone; a handle left in the set would block a later
    // window with the same value.
    RegisteredWindows().erase(m_hWnd);
    m_hook.reset();
    m_hWnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd*) {}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint)
{
    return static_cast<DROPEFFECT>(-1);
}

DROPEFFECT COleDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point)
{
    if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr)
        return DROPEFFECT_NONE;
    // The band lies inside the client area along each edge that has a scroll bar; a side
    // without a bar has nothing to scroll.
    CRect client;
    pWnd->GetClientRect(&client);
    CRect inner = client;
    // Negative amounts shrink the rectangle. For a client area 100 high and an inset of 11, inner
    // runs from 11 to 89: y = 10 scrolls up, 11 to 88 does nothing and 89 scrolls down.
    inner.InflateRect(-nScrollInset, -nScrollInset);
    const DWORD style = pWnd->GetStyle();
    // The unset mark is -1 because SB_LINEUP and SB_LINELEFT are themselves 0. The axes are kept
    // apart so that a corner can scroll both ways.
    int vert = -1;
    int horz = -1;
    if (style & WS_VSCROLL) {
        if (point.y < inner.top)
            vert = SB_LINEUP;
        else if (point.y >= inner.bottom)
            vert = SB_LINEDOWN;
    }
    if (style & WS_HSCROLL) {
        if (point.x < inner.left)
            horz = SB_LINELEFT;
        else if (point.x >= inner.right)
            horz = SB_LINERIGHT;
    }
    // Leaving the band clears the flag, so coming back starts a new wait.
    if (!client.PtInRect(point) || (vert < 0 && horz < 0)) {
        m_bScrolling = false;
        return DROPEFFECT_NONE;
    }
    const ULONGLONG now = GetClock()->Now();
    if (!m_bScrolling) {
        // A point passing through the band on its way elsewhere must not scroll: wait first.
        m_bScrolling = true;
        // With a delay and interval of 50, entering at tick 1000 sets 1050. A call at 1020 reports
        // scrolling but sends nothing; one at 1060 scrolls and sets 1110.
        m_nextScrollTick = now + nScrollDelay;
    }
    if (now >= m_nextScrollTick) {
        if (vert >= 0)
            pWnd->SendMessage(WM_VSCROLL, MAKEWPARAM(vert, 0), 0);
        if (horz >= 0)
            pWnd->SendMessage(WM_HSCROLL, MAKEWPARAM(horz, 0), 0);
        // Counted from now and not from the missed tick, so a late call scrolls once instead of
        // catching up in a burst.
        m_nextScrollTick = now + nScrollInterval;
    }
    // The effect a drop would have here, so the cursor keeps its shape while scrolling.
    return DROPEFFECT_SCROLL |
           ((dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE);
}
