/*
 * Logs Show events of top-level widgets through a filter on the application object, which must
 * exist before construction and until destruction.
 */
#include "tests/support/ScreenArrivals.h"

#include "platform/ui/window/WndQt.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

struct CScreenArrivals::Filter : QObject
{
    std::vector<HWND> arrived;

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            const auto* widget = qobject_cast<const QWidget*>(object);
            // Child widgets are skipped; a window hidden and shown again is listed twice.
            if (widget != nullptr && widget->isWindow())
                arrived.push_back(HandleFromWidget(widget));
        }
        // False passes the event on to its receiver.
        return false;
    }
};

CScreenArrivals::CScreenArrivals() : m_filter(std::make_unique<Filter>())
{
    QCoreApplication::instance()->installEventFilter(m_filter.get());
}

CScreenArrivals::~CScreenArrivals()
{
    QCoreApplication::instance()->removeEventFilter(m_filter.get());
}

const std::vector<HWND>& CScreenArrivals::Arrived() const
{
    return m_filter->arrived;
}
