#pragma once

#include "platform/ui/gdi/WinDef.h"

#include <memory>
#include <string>
#include <vector>

// The Qt side of the grid benchmark: a stock view over a model that formats the same six texts
// on the fly, sized so that its viewport is 1280 x 800, and the undo figure's QUndoStack. The
// only Qt code outside the platform layer; the figures are what a Qt program would get.
namespace TableViewBench {

// What a view shows of each record: the six texts under numbered columns, or the
// transition table's three (Date, Time, Transition) under those names; rows are numbered.
enum class EColumns { Records, Transitions };

// A new view made, shown and painted once: milliseconds until its first full paint ran. A
// rowHeight above 0 gives its rows that height in pixels instead of the style's.
double FirstPaintMs(EColumns columns = EColumns::Records, int rowHeight = 0);
// A view made, shown and painted, kept for page steps taken in turns with the grid's.
class CPageStepView
{
public:
    explicit CPageStepView(EColumns columns = EColumns::Records, int rowHeight = 0);
    ~CPageStepView();
    CPageStepView(const CPageStepView&) = delete;
    CPageStepView& operator=(const CPageStepView&) = delete;

    // Milliseconds of each of `steps` page steps as a user makes them: the vertical scroll
    // bar's page-step action, then events until the viewport's paint has run. Empty when a
    // step did not move.
    std::vector<double> PageStepsMs(int steps);
    // Milliseconds of one selection drag down the vertical header as a user makes it: press
    // on the first row's header, move to the last row shown, scroll to the end, move to the
    // last row, release; each step followed by events until its paint ran. Before it, untimed,
    // the selection is cleared and the view scrolled back to the top. allRows tells whether
    // every row ended selected.
    double HeaderDragMs(bool& allRows);
    // The shown viewport's size, the height of a row and the rows one page step moves.
    void ViewportSize(int& width, int& height) const;
    int RowHeight() const;
    int RowsPerPage() const;
    // One span of one row and two columns (the first two) in every fourth row from the first.
    void SpanEveryFourthRow();

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_impl;
};
// The controls figure's Qt side: a view made, shown and painted over rows x columns texts
// made before (row-major), its columns columnWidth pixels wide.
class CTextPageStepView
{
public:
    CTextPageStepView(int rows, int columns, const std::vector<std::string>& texts,
                      int columnWidth);
    ~CTextPageStepView();
    CTextPageStepView(const CTextPageStepView&) = delete;
    CTextPageStepView& operator=(const CTextPageStepView&) = delete;

    // As CPageStepView::PageStepsMs.
    std::vector<double> PageStepsMs(int steps);
    int RowHeight() const;

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_impl;
};
// The rich-text figure's Qt side: as CTextPageStepView over HTML texts, each cell painted by a
// delegate through a QTextDocument made from its HTML at paint time.
class CRichTextPageStepView
{
public:
    CRichTextPageStepView(int rows, int columns, const std::vector<std::string>& htmls,
                          int columnWidth);
    ~CRichTextPageStepView();
    CRichTextPageStepView(const CRichTextPageStepView&) = delete;
    CRichTextPageStepView& operator=(const CRichTextPageStepView&) = delete;

    // As CPageStepView::PageStepsMs.
    std::vector<double> PageStepsMs(int steps);
    int RowHeight() const;

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_impl;
};
// A view made, shown and painted, whose fifth row grows by 10 pixels in the row-grown figure.
class CRowGrowView
{
public:
    CRowGrowView();
    ~CRowGrowView();
    CRowGrowView(const CRowGrowView&) = delete;
    CRowGrowView& operator=(const CRowGrowView&) = delete;

    // Milliseconds from setRowHeight (row 5 grown by 10 pixels) until the viewport's paint has
    // run; the row then goes back to its height, untimed, painted too.
    double GrowRow5Ms();

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_impl;
};
// The printed-page figure's Qt side: rows 1 to 38 of columns 1 to 4 of the printed table
// ("R<r>C<c>", rows 20 and columns 100 pixels, no headers) in a stock view, rendered through a
// QPainter scaled 300/96 onto a white 2550 x 3300 image, as a page of Letter at 300 dpi.
class CPrintedPageView
{
public:
    CPrintedPageView();
    ~CPrintedPageView();
    CPrintedPageView(const CPrintedPageView&) = delete;
    CPrintedPageView& operator=(const CPrintedPageView&) = delete;

    // Milliseconds of one page: the page image (kept between runs) filled white, the view
    // rendered at the page's margins (96, 144).
    double RenderPageMs();

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_impl;
};
// The tab-switch figure's Qt side: a QTabWidget of two stock views over the records, its pages
// about the size of the grid's sheets (1280 x 800), shown and both pages painted once.
class CTabSwitchView
{
public:
    CTabSwitchView();
    ~CTabSwitchView();
    CTabSwitchView(const CTabSwitchView&) = delete;
    CTabSwitchView& operator=(const CTabSwitchView&) = delete;
    // Milliseconds from setCurrentIndex to the other page (as a click on its tab ends) until
    // that page's viewport has painted; -1 when it did not.
    double SwitchMs();

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_impl;
};

// Milliseconds of resizeColumnsToContents with the exact precision (every row measured).
double ExactAutoSizeMs();
// Bytes of the backing store of the sized view's window (width x height x 4).
long long BackingStoreBytes();

// One cell's new text in the undo figure; rows and columns from 0.
struct CTextChange
{
    int row;
    int column;
    std::string text;
};

// The undo figure's Qt side: a QStandardItemModel of texts with no view, each change a
// QUndoCommand that sets one item's text, pushed inside one macro of a QUndoStack.
class CUndoModel
{
public:
    // A model of rows x columns items, cell (r, c) holding "r,c" (from 1, as the grid's
    // cells), and the texts of the changes made ready, so that the timed work is the stack's.
    CUndoModel(int rows, int columns, const std::vector<CTextChange>& changes);
    ~CUndoModel();
    CUndoModel(const CUndoModel&) = delete;
    CUndoModel& operator=(const CUndoModel&) = delete;

    // Milliseconds of the macro of all the changes, of undo() and of redo().
    double RecordMs();
    double UndoMs();
    double RedoMs();
    // Whether every cell holds its changed text (changed) or its first one.
    bool Holds(bool changed) const;

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_impl;
};

// The clipboard figures' Qt side: a shown stock view over a QStandardItemModel of rows x
// columns empty items.
class CClipboardView
{
public:
    CClipboardView(int rows, int columns);
    ~CClipboardView();
    CClipboardView(const CClipboardView&) = delete;
    CClipboardView& operator=(const CClipboardView&) = delete;

    // Puts a text on the Qt clipboard, untimed.
    static void SetClipboardText(const std::string& text);
    // Milliseconds of a paste at the first cell: the text read from the clipboard, split on
    // line ends and TAB, each cell's text set by its own QUndoCommand inside one macro, until
    // the viewport has painted. Before it, untimed, the items are emptied again.
    double PasteMs();
    // Milliseconds of a copy of every item: the tab-separated text and the items' QDataStream
    // form in a QMimeData handed to the clipboard.
    double CopyMs();
    // The text of an item; rows and columns from 0.
    std::string Text(int row, int column) const;

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_impl;
};

// Counts the Qt paint events of each widget from now on (an application-wide event filter),
// so the grid's side can wait for the paint that shows its window's image.
void InstallPaintEventCounter();
// The Qt paint events of one window's widget so far.
long long WindowPaintEventCount(HWND hWnd);
// Handles the Qt events that wait now.
void ProcessEvents();
// The window system's hook for tests: the window's next SetTimer fails, as when the system
// has no timer left (the tables then draw at once, without their layout pause).
void FailNextSetTimer(HWND hWnd);

} // namespace TableViewBench
