// The print preview: a window with a QPrintPreviewWidget whose pages the view draws through
// its printing hooks, on the printer DC of a preview run, exactly as it prints them.

#include "platform/ui/gdi/PrinterQt.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/PaintQt.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndProcException.h"
#include "platform/ui/window/WndQt.h"

#include <QAction>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

// Preview pages are kept at half the printer's resolution: plenty for the screen, a quarter
// of the memory per page.
constexpr int kPreviewScale = 2;

// The preview window of one view: owns the preview run's print info and its printer DC, draws
// every page through the view's hooks when Qt asks for them, and ends the run when it closes.
// At most one is open (g_preview).
class CPrintPreviewWindow : public QWidget
{
public:
    CPrintPreviewWindow(CView* view, std::unique_ptr<CPrintInfo> info, QWidget* parent)
        : QWidget(parent, Qt::Window), m_view(view), m_hWndView(view->GetSafeHwnd()),
          m_info(std::move(info))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Print Preview"));
        m_dc.Attach(m_info->m_pPD->m_pd.hDC);
        m_dc.m_bPrinting = TRUE;

        DEVMODE dm{};
        if (!m_info->m_pPD->GetDevMode(dm))
            dm = AfxDefaultDevMode(m_info->m_pPD->GetDeviceName());
        m_printer.setResolution(kPrinterDpi / kPreviewScale);
        m_printer.setFullPage(true);
        m_printer.setPageLayout(AfxPageLayoutOf(dm));

        auto* bar = new QToolBar(this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar);
        m_preview = new QPrintPreviewWidget(&m_printer, this);
        layout->addWidget(m_preview, 1);
        connect(bar->addAction(QStringLiteral("Print...")), &QAction::triggered, this,
                [this] { Guarded([this] { PrintFromPreview(); }); });
        connect(bar->addAction(QStringLiteral("Next Page")), &QAction::triggered, this,
                [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
        connect(bar->addAction(QStringLiteral("Prev Page")), &QAction::triggered, this,
                [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
        connect(bar->addAction(QStringLiteral("Zoom In")), &QAction::triggered, m_preview,
                [this] { m_preview->zoomIn(); });
        connect(bar->addAction(QStringLiteral("Zoom Out")), &QAction::triggered, m_preview,
                [this] { m_preview->zoomOut(); });
        connect(bar->addAction(QStringLiteral("Close")), &QAction::triggered, this,
                &QWidget::close);
        connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
                [this](QPrinter* printer) { Guarded([&] { PaintPages(printer); }); });
        resize(800, 900);
    }

    ~CPrintPreviewWindow() override
    {
        End();
    }

    QPrintPreviewWidget* Preview() const { return m_preview; }

    // Draws the pages now and shows the one OnBeginPrinting chose.
    void Start()
    {
        const UINT firstPage = m_info->GetMinPage();
        const UINT startPage = m_info->m_nCurPage;
        m_preview->updatePreview();
        m_info->m_nCurPage = startPage;
        if (startPage >= firstPage)
            m_preview->setCurrentPage(static_cast<int>(startPage - firstPage) + 1);
    }

    // Ends the preview run once: the view's end hook, then the DC and the print info go.
    void End()
    {
        if (m_info == nullptr)
            return;
        if (ViewAlive()) {
            const UINT current = m_info->GetMinPage() +
                                 static_cast<UINT>(std::max(m_preview->currentPage(), 1) - 1);
            m_info->m_nCurPage = current;
            m_view->OnEndPrintPreview(&m_dc, m_info.get(), POINT{0, 0}, nullptr);
        }
        m_dc.Detach();
        m_info.reset();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        Guarded([this] { End(); });
        QWidget::closeEvent(event);
    }

private:
    // The view's printing hooks are the program's code: what they throw stops here.
    template <typename F>
    static void Guarded(F&& step)
    {
        AfxCallGuarded(MSG{}, [&]() -> LRESULT {
            step();
            return 0;
        });
    }

    bool ViewAlive() const
    {
        return m_hWndView != nullptr && ::IsWindow(m_hWndView) &&
               CWnd::FromHandlePermanent(m_hWndView) == m_view;
    }

    // The page loop of printing, with each page drawn into the preview instead of a job.
    void PaintPages(QPrinter* printer)
    {
        if (m_info == nullptr || !ViewAlive())
            return;
        QPainter painter(printer);
        const UINT firstPage = m_info->GetMinPage();
        const UINT lastPage = std::max(m_info->GetMaxPage(), firstPage);
        HDC hdc = m_dc.GetSafeHdc();
        bool first = true;
        for (m_info->m_nCurPage = firstPage; m_info->m_nCurPage <= lastPage;
             ++m_info->m_nCurPage) {
            m_view->OnPrepareDC(&m_dc, m_info.get());
            if (!m_info->m_bContinuePrinting)
                break;
            m_info->m_rectDraw.SetRect(0, 0, m_dc.GetDeviceCaps(HORZRES),
                                       m_dc.GetDeviceCaps(VERTRES));
            m_dc.DPtoLP(&m_info->m_rectDraw);
            if (!first)
                printer->newPage();
            first = false;
            AfxResetPrinterPage(hdc);
            m_view->OnPrepareDC(&m_dc, m_info.get());
            // The page is drawn into the preview as onto paper: the preview's page holds the
            // printer's page, whatever its own resolution.
            const QImage* page = ImageOfDC(hdc);
            painter.save();
            painter.scale(static_cast<double>(printer->width()) / page->width(),
                          static_cast<double>(printer->height()) / page->height());
            SetVectorPainterOfDC(hdc, &painter);
            struct CPageEnd
            {
                HDC hdc;
                ~CPageEnd() { SetVectorPainterOfDC(hdc, nullptr); }
            } pageEnd{hdc};
            m_view->OnPrint(&m_dc, m_info.get());
            painter.restore();
            if (m_info->m_nCurPage == 0xFFFF)
                break;
        }
    }

    // Print from the preview: the preview ends, then the view gets File > Print.
    void PrintFromPreview()
    {
        const HWND hWndView = m_hWndView;
        close();
        if (::IsWindow(hWndView))
            ::PostMessage(hWndView, WM_COMMAND, ID_FILE_PRINT, 0);
    }

    CView* m_view;
    HWND m_hWndView;
    std::unique_ptr<CPrintInfo> m_info;
    CDC m_dc;
    QPrinter m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
};

QPointer<CPrintPreviewWindow> g_preview;

} // namespace

void AfxBeginPrintPreview(CView* pView)
{
    AfxClosePrintPreview();
    auto info = std::make_unique<CPrintInfo>();
    info->m_bPreview = TRUE;
    if (!pView->OnPreparePrinting(info.get()) || info->m_pPD->m_pd.hDC == nullptr)
        return;
    CDC dc;
    dc.Attach(info->m_pPD->m_pd.hDC);
    dc.m_bPrinting = TRUE;
    pView->OnBeginPrinting(&dc, info.get());
    dc.Detach();

    CWnd* top = pView->GetTopLevelParent();
    QWidget* parent = top != nullptr ? WidgetFromHandle(top->GetSafeHwnd()) : nullptr;
    auto* window = new CPrintPreviewWindow(pView, std::move(info), parent);
    g_preview = window;
    window->Start();
    window->show();
}

void AfxClosePrintPreview()
{
    if (g_preview != nullptr) {
        g_preview->close();
        delete g_preview.data();
    }
}

QWidget* AfxGetPrintPreviewWindow()
{
    return g_preview.data();
}

QPrintPreviewWidget* AfxGetPrintPreviewWidget()
{
    return g_preview != nullptr ? g_preview->Preview() : nullptr;
}
