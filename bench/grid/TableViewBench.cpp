/*
 * Holds the Qt side of the grid benchmarks: views, models and undo stacks that do the same work as
 * the grid, and the clocks around it. Most views are shown and painted once in their constructors,
 * so the methods called later measure warm work. A paint is detected by an event filter on the
 * viewport: a method clears the filter's flag, acts, and processes events until the flag is set.
 * Everything depends on Qt's event loop and needs a running QApplication. A second filter, on the
 * application itself, counts the paints of each widget for callers that know only a window handle.
 */
#include "bench/grid/TableViewBench.h"

#include "bench/grid/TableRows.h"
#include "platform/ui/window/WndQt.h"

#include <QAbstractSlider>
#include <QAbstractTableModel>
#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QDataStream>
#include <QMimeData>
#include <QEvent>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QUndoCommand>
#include <QUndoStack>

#include <chrono>
#include <memory>
#include <unordered_map>
#include <utility>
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
    // A table has no children, so the count under a valid parent is 0, as Qt expects of a flat
    // model.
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
        // Other roles such as font, colour and alignment get an empty value, which leaves them to
        // the view's defaults.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        char buffer[64];
        const auto& row = bench::TableRows()[static_cast<std::size_t>(index.row())];
        // The QString copies the characters, so the local buffer may go.
        return QString::fromLatin1(bench::FormatCell(row, index.column(), buffer));
    }
};

// The transition table's columns: the records' first three texts under their names.
class CTransitionModel : public CRecordModel
{
public:
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : 3;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return CRecordModel::headerData(section, orientation, role);
        static const char* const kNames[3] = {"Date", "Time", "Transition"};
        // A section outside the three names gets an empty value; row headers never reach this line
        // and keep the base class's numbers.
        return section >= 0 && section < 3 ? QVariant(QString::fromLatin1(kNames[section]))
                                           : QVariant();
    }
};

std::unique_ptr<QAbstractTableModel> MakeModel(TableViewBench::EColumns columns)
{
    if (columns == TableViewBench::EColumns::Transitions)
        return std::make_unique<CTransitionModel>();
    return std::make_unique<CRecordModel>();
}

// Notes every paint of the viewport.
class CPaintSpy : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        // The filter runs before the viewport gets the event, so the flag is set just before the
        // painting itself. The base class returns false, which lets the event go on to the
        // viewport.
        return QObject::eventFilter(watched, event);
    }
    // Only ever set by the filter; whoever waits must clear it before the action whose paint is
    // wanted.
    bool m_painted = false;
};

// The controls figure's texts, made before the view asks for them (row-major), so that the
// view's own work is what is timed.
class CTextModel : public QAbstractTableModel
{
public:
    // The texts are converted and copied here, so the caller's vector need not outlive the model.
    CTextModel(int rows, int columns, const std::vector<std::string>& texts)
        : m_rows(rows), m_columns(columns)
    {
        m_texts.reserve(static_cast<qsizetype>(texts.size()));
        for (const std::string& text : texts)
            m_texts.push_back(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // Cells are stored row by row: with 6 columns, row 2 and column 3 are at 2 * 6 + 3 = 15.
        // The texts must therefore number at least rows times columns.
        return m_texts[static_cast<qsizetype>(index.row()) * m_columns + index.column()];
    }

private:
    int m_rows;
    int m_columns;
    QList<QString> m_texts;
};

// A view with its model and paint filter. The view does not own its model, so the model is
// declared first and is destroyed after the view.
struct CView
{
    std::unique_ptr<QAbstractTableModel> model;
    QTableView view;
    CPaintSpy spy;

    explicit CView(std::unique_ptr<QAbstractTableModel> owned = std::make_unique<CRecordModel>())
        : model(std::move(owned))
    {
        view.setModel(model.get());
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
            // Adds what the viewport lacks: if 1280 x 800 leaves a viewport of 1250 x 776 beside
            // the headers, the view becomes 1310 x 824. The next round checks the result, and
            // three rounds are the limit.
            view.resize(view.width() + 1280 - viewport.width(),
                        view.height() + 800 - viewport.height());
        }
    }

    // Rows of that many pixels (0: the style's height).
    void SetRowHeight(int rowHeight)
    {
        if (rowHeight <= 0)
            return;
        // The header keeps a minimum of its own that may be larger than the wanted height, so it
        // is set as well.
        view.verticalHeader()->setMinimumSectionSize(rowHeight);
        view.verticalHeader()->setDefaultSectionSize(rowHeight);
    }

    // Processes events until the viewport has painted (the paint is done when the event
    // processing that delivered it returns).
    void WaitForPaint()
    {
        // There is no time limit. Call this only when a paint is sure to come, that is after a
        // change to something visible, with the flag cleared beforehand.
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
        // A widget not seen before starts at 0. Installed on the application, the filter sees the
        // events of all its widgets, each before the widget does.
        if (event->type() == QEvent::Paint)
            ++m_perWidget[watched];
        return QObject::eventFilter(watched, event);
    }
    // A destroyed widget's address may come back for a new one: counts only ever grow, so
    // a wait for "more than before" still holds.
    std::unordered_map<const QObject*, long long> m_perWidget;
};

// Null until InstallPaintEventCounter has run.
CPaintEventCounter* g_counter = nullptr;

// Sets one item's text; the text it replaces is read when the command is made, as a Qt
// editor's command does, and put back by undo().
class CSetTextCommand : public QUndoCommand
{
public:
    // The item is borrowed from its model and must exist as long as the command can be undone or
    // redone. QUndoStack::push calls redo at once, so the old text has to be read here, before the
    // push.
    CSetTextCommand(QStandardItem* item, QString text)
        : m_item(item), m_old(item->text()), m_new(std::move(text))
    {
    }
    void redo() override { m_item->setText(m_new); }
    void undo() override { m_item->setText(m_old); }

private:
    QStandardItem* m_item;
    QString m_old;
    QString m_new;
};

} // namespace

namespace TableViewBench {

// The clock covers making the model and the view as well as the first paint. Call TableRows
// beforehand, or building the year's rows is timed too.
double FirstPaintMs(EColumns columns, int rowHeight)
{
    const auto start = Clock::now();
    CView v(MakeModel(columns));
    v.SetRowHeight(rowHeight);
    v.Size();
    v.view.show();
    v.WaitForPaint();
    return MsSince(start);
}

struct CPageStepView::CImpl
{
    CView v;
    explicit CImpl(std::unique_ptr<QAbstractTableModel> model) : v(std::move(model)) {}
};

CPageStepView::CPageStepView(EColumns columns, int rowHeight)
    : m_impl(std::make_unique<CImpl>(MakeModel(columns)))
{
    m_impl->v.SetRowHeight(rowHeight);
    m_impl->v.Size();
    m_impl->v.view.show();
    m_impl->v.WaitForPaint();
}

// Defined here because the unique_ptr needs the complete CImpl to delete it; the other views do
// the same.
CPageStepView::~CPageStepView() = default;

namespace {

// Starts where the bar stands, so the steps of successive calls on one view add up: four calls of
// 50 need 200 pages below the starting point.
std::vector<double> PageSteps(CView& v, int steps)
{
    QScrollBar* bar = v.view.verticalScrollBar();
    std::vector<double> times;
    for (int i = 0; i < steps; ++i) {
        v.spy.m_painted = false;
        const int before = bar->value();
        const auto start = Clock::now();
        // What a click in the bar's track below the handle does.
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // At the end of the table nothing scrolls and no paint would come, so the wait below would
        // not return. The empty result also discards the steps already timed.
        if (bar->value() == before)
            return {};
        v.WaitForPaint();
        times.push_back(MsSince(start));
    }
    return times;
}

} // namespace

std::vector<double> CPageStepView::PageStepsMs(int steps)
{
    return PageSteps(m_impl->v, steps);
}

// Plays a drag over the row headers with five steps: press on the first row, move to the last
// visible one, scroll to the end, move to the last row, release. The events are sent straight to
// the header's viewport, so the real mouse plays no part.
double CPageStepView::HeaderDragMs(bool& allRows)
{
    CView& v = m_impl->v;
    QHeaderView* header = v.view.verticalHeader();
    QWidget* area = header->viewport();
    QScrollBar* bar = v.view.verticalScrollBar();
    // Events until a paint has run; a step that asks for none ends with the events it made.
    const auto settle = [&] {
        for (int round = 0; round < 2 && !v.spy.m_painted; ++round)
            QApplication::processEvents(QEventLoop::AllEvents);
    };
    const auto step = [&](auto action) {
        v.spy.m_painted = false;
        action();
        settle();
    };
    const auto mouse = [&](QEvent::Type type, int row, Qt::MouseButton button,
                           Qt::MouseButtons buttons) {
        // The middle of the row's header at this moment. The position is asked for with each
        // event, because the scroll in between shifts all rows.
        const QPoint at(header->width() / 2,
                        header->sectionViewportPosition(row) + header->sectionSize(row) / 2);
        QMouseEvent event(type, QPointF(at), QPointF(area->mapToGlobal(at)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(area, &event);
    };

    // Each run starts from the top with nothing selected. The paint this causes is dealt with
    // before the clock starts.
    v.view.clearSelection();
    bar->setValue(bar->minimum());
    v.spy.m_painted = false;
    settle();

    const int last = static_cast<int>(bench::TableRows().size()) - 1;
    const auto start = Clock::now();
    step([&] { mouse(QEvent::MouseButtonPress, 0, Qt::LeftButton, Qt::LeftButton); });
    step([&] {
        // logicalIndexAt gives -1 when the rows end above the lower edge; the last row is then
        // already in view.
        const int lastShown = header->logicalIndexAt(area->height() - 1);
        mouse(QEvent::MouseMove, lastShown < 0 ? last : lastShown, Qt::NoButton,
              Qt::LeftButton);
    });
    step([&] { bar->triggerAction(QAbstractSlider::SliderToMaximum); });
    // Scrolling sends no mouse move, so it takes this second move to extend the selection to the
    // last row.
    step([&] { mouse(QEvent::MouseMove, last, Qt::NoButton, Qt::LeftButton); });
    step([&] { mouse(QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton); });
    const double ms = MsSince(start);
    // Checked after the clock was read. selectedRows lists only rows selected in all their
    // columns, and last + 1 is the number of rows.
    const QModelIndexList rows = v.view.selectionModel()->selectedRows();
    allRows = rows.size() == last + 1;
    return ms;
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
    // When the view scrolls by whole items the bar counts rows, so its page step is a number of
    // rows.
    return m_impl->v.view.verticalScrollBar()->pageStep();
}

void CPageStepView::SpanEveryFourthRow()
{
    QTableView& view = m_impl->v.view;
    const int rows = view.model()->rowCount();
    // Joins the first two cells of rows 0, 4, 8 and so on; 1,000 rows get 250 spans.
    for (int row = 0; row < rows; row += 4)
        view.setSpan(row, 0, 1, 2);
    m_impl->v.spy.m_painted = false;
    // Asks for a paint, so that the wait below has one to end on and later page steps find the
    // spans already shown.
    view.viewport()->update();
    m_impl->v.WaitForPaint();
}

struct CTextPageStepView::CImpl
{
    CView v;
    explicit CImpl(std::unique_ptr<QAbstractTableModel> model) : v(std::move(model)) {}
};

CTextPageStepView::CTextPageStepView(int rows, int columns,
                                     const std::vector<std::string>& texts, int columnWidth)
    : m_impl(std::make_unique<CImpl>(std::make_unique<CTextModel>(rows, columns, texts)))
{
    // Set before Size and the first paint, so that the columns have their final width from the
    // first step on.
    m_impl->v.view.horizontalHeader()->setDefaultSectionSize(columnWidth);
    m_impl->v.Size();
    m_impl->v.view.show();
    m_impl->v.WaitForPaint();
}

CTextPageStepView::~CTextPageStepView() = default;

std::vector<double> CTextPageStepView::PageStepsMs(int steps)
{
    return PageSteps(m_impl->v, steps);
}

int CTextPageStepView::RowHeight() const
{
    return m_impl->v.view.rowHeight(0);
}

namespace {

// Each cell's HTML laid out and drawn at paint time, over the item's own background.
class CHtmlDelegate : public QStyledItemDelegate
{
public:
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString html = item.text;
        // The style then draws only what belongs to the item, such as background and selection;
        // otherwise the raw HTML would show beneath the laid-out text.
        item.text.clear();
        QStyle* style = item.widget != nullptr ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        QTextDocument document;
        document.setDocumentMargin(2);
        document.setDefaultFont(item.font);
        document.setHtml(html);
        document.setTextWidth(item.rect.width());
        // The painter is shared by all cells, so the shift and the clip must be undone before the
        // next one. The clip is set after the shift and is therefore in the cell's own
        // coordinates; it keeps a tall text out of the row below.
        painter->save();
        painter->translate(item.rect.topLeft());
        painter->setClipRect(QRect(0, 0, item.rect.width(), item.rect.height()));
        document.drawContents(painter);
        painter->restore();
    }
};

} // namespace

struct CRichTextPageStepView::CImpl
{
    // The view does not own its delegate. Declared before the view, the delegate is destroyed
    // after it.
    CHtmlDelegate delegate;
    CView v;
    explicit CImpl(std::unique_ptr<QAbstractTableModel> model) : v(std::move(model)) {}
};

CRichTextPageStepView::CRichTextPageStepView(int rows, int columns,
                                             const std::vector<std::string>& htmls,
                                             int columnWidth)
    : m_impl(std::make_unique<CImpl>(std::make_unique<CTextModel>(rows, columns, htmls)))
{
    m_impl->v.view.setItemDelegate(&m_impl->delegate);
    m_impl->v.view.horizontalHeader()->setDefaultSectionSize(columnWidth);
    m_impl->v.Size();
    m_impl->v.view.show();
    m_impl->v.WaitForPaint();
}

CRichTextPageStepView::~CRichTextPageStepView() = default;

std::vector<double> CRichTextPageStepView::PageStepsMs(int steps)
{
    return PageSteps(m_impl->v, steps);
}

int CRichTextPageStepView::RowHeight() const
{
    return m_impl->v.view.rowHeight(0);
}

struct CRowGrowView::CImpl
{
    CView v;
};

CRowGrowView::CRowGrowView() : m_impl(std::make_unique<CImpl>())
{
    m_impl->v.Size();
    m_impl->v.view.show();
    m_impl->v.WaitForPaint();
}

CRowGrowView::~CRowGrowView() = default;

double CRowGrowView::GrowRow5Ms()
{
    CView& v = m_impl->v;
    // Qt counts rows from 0, so 4 is row 5.
    const int height = v.view.rowHeight(4);
    v.spy.m_painted = false;
    const auto start = Clock::now();
    v.view.setRowHeight(4, height + 10);
    v.WaitForPaint();
    const double ms = MsSince(start);
    // The way back is not timed, but its paint is awaited; left pending, it would end the next
    // run's wait too early.
    v.spy.m_painted = false;
    v.view.setRowHeight(4, height);
    v.WaitForPaint();
    return ms;
}

struct CTabSwitchView::CImpl
{
    QTabWidget tabs;
    CRecordModel models[2];
    QTableView* views[2] = {};
    CPaintSpy spies[2];
};

CTabSwitchView::CTabSwitchView() : m_impl(std::make_unique<CImpl>())
{
    CImpl& t = *m_impl;
    for (int i = 0; i < 2; ++i) {
        t.views[i] = new QTableView;    // the tab widget owns its pages
        t.views[i]->setModel(&t.models[i]);
        t.views[i]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t.views[i]->viewport()->installEventFilter(&t.spies[i]);
        t.tabs.addTab(t.views[i], QStringLiteral("Records %1").arg(i + 1));
    }
    // Larger than the other views by 40 and 80 pixels, for the tab bar and the frames. The
    // viewport is not brought to an exact size here as CView::Size does.
    t.tabs.resize(1280 + 40, 800 + 80);
    t.tabs.show();
    // Shows the second page and then the first, so that both have been laid out before anything is
    // timed. A paint that does not come ends its wait after 5 seconds.
    for (int i : {1, 0}) {
        t.spies[i].m_painted = false;
        t.tabs.setCurrentIndex(i);
        const auto start = Clock::now();
        while (!t.spies[i].m_painted && MsSince(start) < 5000.0)
            QApplication::processEvents(QEventLoop::AllEvents);
    }
}

CTabSwitchView::~CTabSwitchView() = default;

// Returns the time until the other page has painted, or -1 after 5 seconds. Only the filter of the
// page to be shown is watched, so a late paint of the old page does not count.
double CTabSwitchView::SwitchMs()
{
    CImpl& t = *m_impl;
    const int next = 1 - t.tabs.currentIndex();
    t.spies[next].m_painted = false;
    const auto start = Clock::now();
    t.tabs.setCurrentIndex(next);
    while (!t.spies[next].m_painted) {
        QApplication::processEvents(QEventLoop::AllEvents);
        if (MsSince(start) > 5000.0)
            return -1.0;
    }
    return MsSince(start);
}

// The printed page's cells: rows 1 to 38, columns 1 to 4.
class CPrintedPageModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 38; }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : 4;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // The index counts from 0 and the text from 1, so the first cell reads R1C1, as in the
        // printed grid.
        return QStringLiteral("R%1C%2").arg(index.row() + 1).arg(index.column() + 1);
    }
};

struct CPrintedPageView::CImpl
{
    CPrintedPageModel model;
    QTableView view;
    // One page image for every run, as the printer's page is.
    QImage page{2550, 3300, QImage::Format_RGB32};
};

CPrintedPageView::CPrintedPageView() : m_impl(std::make_unique<CImpl>())
{
    QTableView& view = m_impl->view;
    view.setModel(&m_impl->model);
    view.horizontalHeader()->hide();
    view.verticalHeader()->hide();
    view.verticalHeader()->setMinimumSectionSize(1);
    view.verticalHeader()->setDefaultSectionSize(20);
    view.horizontalHeader()->setDefaultSectionSize(100);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Exactly 4 columns of 100 by 38 rows of 20; without headers, frame and scroll bars the whole
    // view is cells.
    view.resize(400, 760);
    view.show();
    QApplication::processEvents(QEventLoop::AllEvents);
}

CPrintedPageView::~CPrintedPageView() = default;

double CPrintedPageView::RenderPageMs()
{
    const auto start = Clock::now();
    QImage& page = m_impl->page;
    page.fill(Qt::white);
    {
        // The painter lives in its own block, so that painting on the image has ended before the
        // clock is read.
        QPainter painter(&page);
        // From 96 to 300 dots per inch is a factor of 3.125, so the view of 400 x 760 covers 1250
        // x 2375 pixels of the page.
        painter.scale(300.0 / 96.0, 300.0 / 96.0);
        m_impl->view.render(&painter, QPoint(96, 144));
    }
    return MsSince(start);
}

double ExactAutoSizeMs()
{
    CView v;
    v.Size();
    // With -1 the header looks at all rows for a column's width; otherwise Qt stops after a
    // limited number, and the result would not be exact.
    v.view.horizontalHeader()->setResizeContentsPrecision(-1);
    const auto start = Clock::now();
    v.view.resizeColumnsToContents();
    return MsSince(start);
}

long long BackingStoreBytes()
{
    CView v;
    v.Size();
    // Worked out, not measured: the outer size of the view, headers included, at 4 bytes a pixel.
    return static_cast<long long>(v.view.width()) * v.view.height() * 4;
}

struct CUndoModel::CImpl
{
    QStandardItemModel model;
    QUndoStack stack;
    std::vector<std::pair<int, int>> cells;    // row and column of each change
    // Runs parallel to cells: at the same index, texts has the new text and firstTexts the one
    // before any change.
    std::vector<QString> texts;
    std::vector<QString> firstTexts;
};

CUndoModel::CUndoModel(int rows, int columns, const std::vector<CTextChange>& changes)
    : m_impl(std::make_unique<CImpl>())
{
    QStandardItemModel& model = m_impl->model;
    model.setRowCount(rows);
    model.setColumnCount(columns);
    // Each cell starts with its own position counted from 1, so row 2, column 0 holds 3,1. The
    // model owns the items.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            model.setItem(r, c, new QStandardItem(QString::number(r + 1) + QLatin1Char(',') +
                                                  QString::number(c + 1)));
    for (const CTextChange& change : changes) {
        m_impl->cells.emplace_back(change.row, change.column);
        m_impl->texts.push_back(QString::fromStdString(change.text));
        // Each change must name a cell inside the table, as the item is used unchecked. It should
        // also name a different cell from the others: with two texts for one cell, Holds(true)
        // could not be met.
        m_impl->firstTexts.push_back(model.item(change.row, change.column)->text());
    }
}

CUndoModel::~CUndoModel() = default;

struct CClipboardView::CImpl
{
    QStandardItemModel model;
    QTableView view;
    CPaintSpy spy;
    QUndoStack stack;

    void WaitForPaint()
    {
        while (!spy.m_painted)
            QApplication::processEvents(QEventLoop::AllEvents);
    }
};

CClipboardView::CClipboardView(int rows, int columns) : m_impl(std::make_unique<CImpl>())
{
    CImpl& d = *m_impl;
    d.model.setRowCount(rows);
    d.model.setColumnCount(columns);
    // A cell never set has no item at all, and both pasting and copying use the items without a
    // check.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            d.model.setItem(r, c, new QStandardItem);
    d.view.setModel(&d.model);
    d.view.viewport()->installEventFilter(&d.spy);
    d.view.resize(1280, 800);
    d.view.show();
    d.WaitForPaint();
}

CClipboardView::~CClipboardView() = default;

void CClipboardView::SetClipboardText(const std::string& text)
{
    QApplication::clipboard()->setText(QString::fromStdString(text));
}

double CClipboardView::PasteMs()
{
    CImpl& d = *m_impl;
    // Takes back the previous paste, so that each run fills empty cells again, and then drops the
    // old commands.
    while (d.stack.canUndo())
        d.stack.undo();
    d.stack.clear();
    d.spy.m_painted = false;
    // Lets the paint caused by the undo happen now and clears the flag after it, so that it is not
    // mistaken for the paste's own.
    QApplication::processEvents(QEventLoop::AllEvents);
    d.spy.m_painted = false;

    const auto start = Clock::now();
    const QString text = QApplication::clipboard()->text();
    // The macro makes the whole paste a single undo step, however many cells it fills.
    d.stack.beginMacro(QStringLiteral("Paste"));
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Lines and cells beyond the table's edge are dropped.
    for (int r = 0; r < lines.size() && r < d.model.rowCount(); ++r) {
        const QStringList cells = lines[r].split(QLatin1Char('\t'));
        for (int c = 0; c < cells.size() && c < d.model.columnCount(); ++c)
            d.stack.push(new CSetTextCommand(d.model.item(r, c), cells[c]));
    }
    d.stack.endMacro();
    // Waits without a limit, so the clipboard text must change at least one visible cell.
    d.WaitForPaint();
    return MsSince(start);
}

double CClipboardView::CopyMs()
{
    CImpl& d = *m_impl;
    const auto start = Clock::now();
    QString text;
    QByteArray items;
    // The same cells go out in two forms, as tab-separated text and as a stream of items that
    // begins with the numbers of rows and columns.
    QDataStream stream(&items, QIODevice::WriteOnly);
    const int rows = d.model.rowCount();
    const int columns = d.model.columnCount();
    stream << rows << columns;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QStandardItem* item = d.model.item(r, c);
            if (c > 0)
                text += QLatin1Char('\t');
            text += item->text();
            item->write(stream);
        }
        text += QStringLiteral("\r\n");
    }
    auto* mime = new QMimeData;
    mime->setText(text);
    mime->setData(QStringLiteral("application/x-qstandarditemmodeldatalist"), items);
    // The clipboard takes ownership of the data, so nothing is deleted here.
    QApplication::clipboard()->setMimeData(mime);
    return MsSince(start);
}

std::string CClipboardView::Text(int row, int column) const
{
    const QStandardItem* item = m_impl->model.item(row, column);
    return item != nullptr ? item->text().toStdString() : std::string();
}

// Comes before UndoMs and RedoMs, which need its macro on the stack. Each push applies its change
// at once, and the macro lets a single undo take them all back.
double CUndoModel::RecordMs()
{
    CImpl& d = *m_impl;
    const auto start = Clock::now();
    d.stack.beginMacro(QStringLiteral("Edit"));
    for (std::size_t i = 0; i < d.cells.size(); ++i) {
        const auto [row, column] = d.cells[i];
        d.stack.push(new CSetTextCommand(d.model.item(row, column), d.texts[i]));
    }
    d.stack.endMacro();
    return MsSince(start);
}

double CUndoModel::UndoMs()
{
    const auto start = Clock::now();
    m_impl->stack.undo();
    return MsSince(start);
}

double CUndoModel::RedoMs()
{
    const auto start = Clock::now();
    m_impl->stack.redo();
    return MsSince(start);
}

// Tells whether every changed cell shows its new text, or its first one when changed is false;
// used after a redo or an undo, it checks that the step reached all cells.
bool CUndoModel::Holds(bool changed) const
{
    const CImpl& d = *m_impl;
    for (std::size_t i = 0; i < d.cells.size(); ++i)
        if (d.model.item(d.cells[i].first, d.cells[i].second)->text() !=
            (changed ? d.texts[i] : d.firstTexts[i]))
            return false;
    return true;
}

// Calling it again does nothing, so no paint is counted twice. The application object must exist.
void InstallPaintEventCounter()
{
    if (g_counter == nullptr) {
        g_counter = new CPaintEventCounter;    // lives as long as the application
        QApplication::instance()->installEventFilter(g_counter);
    }
}

// Gives 0 for a window without a widget, for one that has not painted and when no counter is
// installed, so a wait for a higher count needs the counter first.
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

// The call inside names the global function with a leading ::, as the plain name would find this
// function again and recurse.
void FailNextSetTimer(HWND hWnd)
{
    ::FailNextSetTimer(hWnd);
}

} // namespace TableViewBench
