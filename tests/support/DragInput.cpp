/*
 * Plays a drag by building Qt drag events and sending them straight to the widget behind a window
 * handle. The text or bytes set beforehand sit in one QMimeData that the enter, move and drop
 * events point to. QApplication::sendEvent returns only after the widget has handled the event, so
 * the answer is read from that same event and turned into a DROPEFFECT value.
 */
#include "tests/support/DragInput.h"

#include "platform/ui/framework/OleDropTarget.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/ui/window/WndQt.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>

#include <stdexcept>

struct CDragInput::Data
{
    QPointer<QWidget> widget;
    // The events carry only a pointer to this, so it has to outlive each of them.
    QMimeData mime;
};

namespace {

constexpr Qt::DropActions kAllowed = Qt::CopyAction | Qt::MoveAction;

Qt::KeyboardModifiers ModifiersOf(DWORD keys)
{
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (keys & MK_CONTROL)
        modifiers |= Qt::ControlModifier;
    if (keys & MK_SHIFT)
        modifiers |= Qt::ShiftModifier;
    return modifiers;
}

// Serves all three answers, because Qt's enter and move events derive from QDropEvent.
DWORD EffectOf(const QDropEvent& event)
{
    if (!event.isAccepted())
        return DROPEFFECT_NONE;
    switch (event.dropAction()) {
    case Qt::CopyAction: return DROPEFFECT_COPY;
    case Qt::MoveAction: return DROPEFFECT_MOVE;
    default: return DROPEFFECT_NONE;
    }
}

} // namespace

CDragInput::CDragInput(HWND hwnd) : m_data(std::make_unique<Data>())
{
    m_data->widget = WidgetFromHandle(hwnd);
    if (m_data->widget == nullptr)
        throw std::runtime_error("CDragInput: the window has no widget");
}

// Defined here because unique_ptr needs the complete Data type to delete it.
CDragInput::~CDragInput() = default;

void CDragInput::SetText(const std::string& text)
{
    // The text must be UTF-8; passing its length keeps embedded zero bytes.
    m_data->mime.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void CDragInput::SetFormat(UINT format, const std::vector<BYTE>& bytes)
{
    // Registered formats travel under the MIME type the clipboard gives them.
    const CString type = AfxClipboardFormatMimeType(format);
    // QByteArray copies the bytes, so the caller's vector may go afterwards.
    m_data->mime.setData(QString::fromUtf8(static_cast<LPCTSTR>(type)),
                         QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                    static_cast<qsizetype>(bytes.size())));
}

namespace {

QPoint Local(QWidget* widget, CPoint screen)
{
    return widget->mapFromGlobal(QPoint(screen.x, screen.y));
}

} // namespace

DWORD CDragInput::Enter(CPoint screen, DWORD keys)
{
    QDragEnterEvent event(Local(m_data->widget, screen), kAllowed, &m_data->mime,
                          Qt::LeftButton, ModifiersOf(keys));
    QApplication::sendEvent(m_data->widget, &event);
    return EffectOf(event);
}

DWORD CDragInput::Move(CPoint screen, DWORD keys)
{
    QDragMoveEvent event(Local(m_data->widget, screen), kAllowed, &m_data->mime,
                         Qt::LeftButton, ModifiersOf(keys));
    QApplication::sendEvent(m_data->widget, &event);
    return EffectOf(event);
}

DWORD CDragInput::Drop(CPoint screen, DWORD keys)
{
    // No button is held, since letting go of it is what makes the drop.
    QDropEvent event(QPointF(Local(m_data->widget, screen)), kAllowed, &m_data->mime,
                     Qt::NoButton, ModifiersOf(keys));
    QApplication::sendEvent(m_data->widget, &event);
    return EffectOf(event);
}

void CDragInput::Leave()
{
    QDragLeaveEvent event;
    QApplication::sendEvent(m_data->widget, &event);
}
