#include "bench/grid/TableViewBench.h"

#include "bench/grid/TableRows.h"
#include "platform/ui/window/WndQt.h"

#include <QAbstractSlider>
#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>

#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Formats each cell when the view asks for it, as a model over live data would.
class CRecordModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(bench::TableRows().size());
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : bench::kTableColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        char buffer[64];
        const auto& row = bench::TableRows()[static_cast<std::size_t>(index.row())];
        return QString::fromLatin1(bench::FormatCell(row, index.column(), buffer));
    }
};

// Notes every paint of the viewport.
class CPaintSpy : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return QObject::eventFilter(watched, event);
    }
    bool m_painted = false;
};

struct CView
{
    CRecordModel model;
    QTableView view;
    CPaintSpy spy;

    CView()
    {
        view.setModel(&model);
        view.viewport()->installEventFilter(&spy);
    }

    // Sized so that the viewport is exactly 1280 x 800 when shown. A hidden view lays out its
    // viewport only when it gets its resize event, which comes at the show: each size is laid
    // out at once, or the viewport read back is the old one and the view grows without end.
    // The six columns fit, so the shown view has no horizontal bar; before the show its
    // layout still keeps room for one, so the policy says so from the start.
    void Size()
    {
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.ensurePolished();
        view.resize(1280, 800);
        for (int i = 0; i < 3; ++i) {
            QResizeEvent resized(view.size(), view.size());
            QApplication::sendEvent(&view, &resized);
            const QSize viewport = view.viewport()->size();
            if (viewport == QSize(1280, 800))
                return;
            view.resize(view.width() + 1280 - viewport.width(),
                        view.height() + 800 - viewport.height());
        }
    }

    // Processes events until the viewport has painted (the paint is done when the event
    // processing that delivered it returns).
    void WaitForPaint()
    {
        while (!spy.m_painted)
            QApplication::processEvents(QEventLoop::AllEvents);
    }
};

// Counts the paint events of each widget of the application.
class CPaintEventCounter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_perWidget[watched];
        return QObject::eventFilter(watched, event);
    }
    // A destroyed widget's address may come back for a new one: counts only ever grow, so
    // a wait for "more than before" still holds.
    std::unordered_map<const QObject*, long long> m_perWidget;
};

CPaintEventCounter* g_counter = nullptr;

} // namespace

namespace TableViewBench {

double FirstPaintMs()
{
    const auto start = Clock::now();
    CView v;
    v.Size();
    v.view.show();
    v.WaitForPaint();
    return MsSince(start);
}

struct CPageStepView::CImpl
{
    CView v;
};

CPageStepView::CPageStepView() : m_impl(std::make_unique<CImpl>())
{
    m_impl->v.Size();
    m_impl->v.view.show();
    m_impl->v.WaitForPaint();
}

CPageStepView::~CPageStepView() = default;

std::vector<double> CPageStepView::PageStepsMs(int steps)
{
    CView& v = m_impl->v;
    QScrollBar* bar = v.view.verticalScrollBar();
    std::vector<double> times;
    for (int i = 0; i < steps; ++i) {
        v.spy.m_painted = false;
        const int before = bar->value();
        const auto start = Clock::now();
        // What a click in the bar's track below the handle does.
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        if (bar->value() == before)
            return {};
        v.WaitForPaint();
        times.push_back(MsSince(start));
    }
    return times;
}

void CPageStepView::ViewportSize(int& width, int& height) const
{
    width = m_impl->v.view.viewport()->width();
    height = m_impl->v.view.viewport()->height();
}

int CPageStepView::RowHeight() const
{
    return m_impl->v.view.rowHeight(0);
}

int CPageStepView::RowsPerPage() const
{
    return m_impl->v.view.verticalScrollBar()->pageStep();
}

double ExactAutoSizeMs()
{
    CView v;
    v.Size();
    v.view.horizontalHeader()->setResizeContentsPrecision(-1);
    const auto start = Clock::now();
    v.view.resizeColumnsToContents();
    return MsSince(start);
}

long long BackingStoreBytes()
{
    CView v;
    v.Size();
    return static_cast<long long>(v.view.width()) * v.view.height() * 4;
}

void InstallPaintEventCounter()
{
    if (g_counter == nullptr) {
        g_counter = new CPaintEventCounter;    // lives as long as the application
        QApplication::instance()->installEventFilter(g_counter);
    }
}

long long WindowPaintEventCount(HWND hWnd)
{
    const QWidget* widget = WidgetFromHandle(hWnd);
    if (g_counter == nullptr || widget == nullptr)
        return 0;
    const auto it = g_counter->m_perWidget.find(widget);
    return it != g_counter->m_perWidget.end() ? it->second : 0;
}

void ProcessEvents()
{
    QApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace TableViewBench
