// The print preview: a window whose pages the view draws through its printing hooks, on the
// printer DC of a preview run, exactly as it prints them; a page is drawn when it is shown.

#include "platform/ui/gdi/PrinterQt.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/PaintQt.h"
#include "platform/core/StringQt.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/printing/PreviewPagesQt.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndProcException.h"
#include "platform/ui/window/WndQt.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The preview window of one view: owns the preview run's print info and its printer DC, draws
// a page through the view's hooks when its page area shows it, and ends the run when it
// closes. At most one is open (g_preview).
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

        auto* bar = new QToolBar(this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar);
        m_pages = new CPreviewPages(
            m_info->GetMinPage(), m_info->GetMaxPage(),
            [this](UINT page, int dpi) {
                std::optional<QImage> image;
                Guarded([&] { image = DrawPage(page, dpi); });
                return image;
            },
            [this](UINT page) {
                bool has = false;
                Guarded([&] { has = HasPage(page); });
                return has;
            },
            this);
        auto* scroll = new QScrollArea(this);
        scroll->setWidget(m_pages);
        scroll->setWidgetResizable(true);
        scroll->setBackgroundRole(QPalette::Dark);
        layout->addWidget(scroll, 1);
        connect(bar->addAction(QStringLiteral("Print...")), &QAction::triggered, this,
                [this] { Guarded([this] { PrintFromPreview(); }); });
        m_next = bar->addAction(QStringLiteral("Next Page"));
        connect(m_next, &QAction::triggered, this, [this] { m_pages->NextPage(); });
        m_prev = bar->addAction(QStringLiteral("Prev Page"));
        connect(m_prev, &QAction::triggered, this, [this] { m_pages->PrevPage(); });
        m_zoomIn = bar->addAction(QStringLiteral("Zoom In"));
        connect(m_zoomIn, &QAction::triggered, this, [this] {
            m_pages->ZoomIn();
            UpdateBar();
        });
        m_zoomOut = bar->addAction(QStringLiteral("Zoom Out"));
        connect(m_zoomOut, &QAction::triggered, this, [this] {
            m_pages->ZoomOut();
            UpdateBar();
        });
        connect(bar->addAction(QStringLiteral("Close")), &QAction::triggered, this,
                &QWidget::close);
        bar->addSeparator();
        m_pageText = new QLabel(bar);
        bar->addWidget(m_pageText);
        m_pages->m_onChange = [this] { UpdateBar(); };
        // A Letter page at the first zoom, or what the screen has room for.
        QSize size(800, 900);
        if (const QScreen* shown = screen())
            size = size.boundedTo(shown->availableGeometry().size());
        resize(size);
    }

    ~CPrintPreviewWindow() override
    {
        End();
    }

    CPreviewPages* Pages() const { return m_pages; }

    // Shows the page OnBeginPrinting chose, the only one drawn yet.
    void Start()
    {
        m_pages->Start(m_info->m_nCurPage);
        m_pages->setFocus();
    }

    // Ends the preview run once: the view's end hook, then the DC and the print info go.
    void End()
    {
        if (m_info == nullptr)
            return;
        if (ViewAlive()) {
            m_info->m_nCurPage = std::max(m_pages->CurrentPage(), m_info->GetMinPage());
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

    // Whether the view has `page`: what it leaves in m_bContinuePrinting when it prepares it.
    bool HasPage(UINT page)
    {
        if (m_info == nullptr || !ViewAlive())
            return false;
        m_info->m_nCurPage = page;
        m_view->OnPrepareDC(&m_dc, m_info.get());
        return m_info->m_bContinuePrinting != FALSE;
    }

    // One turn of the print loop, with the page drawn at `dpi` into an image instead of a job;
    // nullopt when the view refuses the page.
    std::optional<QImage> DrawPage(UINT page, int dpi)
    {
        if (!HasPage(page))
            return std::nullopt;
        m_info->m_rectDraw.SetRect(0, 0, m_dc.GetDeviceCaps(HORZRES),
                                   m_dc.GetDeviceCaps(VERTRES));
        m_dc.DPtoLP(&m_info->m_rectDraw);
        const HDC hdc = m_dc.GetSafeHdc();
        AfxResetPrinterPage(hdc);
        m_view->OnPrepareDC(&m_dc, m_info.get());
        // The page is drawn as onto paper: the image holds the printer's page at `dpi`.
        const QImage* paper = ImageOfDC(hdc);
        QImage image(std::max(1, paper->width() * dpi / kPrinterDpi),
                     std::max(1, paper->height() * dpi / kPrinterDpi), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(static_cast<double>(image.width()) / paper->width(),
                      static_cast<double>(image.height()) / paper->height());
        SetVectorPainterOfDC(hdc, &painter);
        struct CPageEnd
        {
            HDC hdc;
            ~CPageEnd() { SetVectorPainterOfDC(hdc, nullptr); }
        } pageEnd{hdc};
        // A page whose drawing throws shows what was drawn before: the error was reported.
        Guarded([&] { m_view->OnPrint(&m_dc, m_info.get()); });
        return image;
    }

    // The page text is the first line of the view's page description with the page number
    // in it ("Page %u", or the grid's "Page %u / 18").
    void UpdateBar()
    {
        const UINT page = m_pages->CurrentPage();
        const UINT count = m_pages->PageCount();
        const UINT minPage = m_info != nullptr ? m_info->GetMinPage() : 1;
        QString text = m_info != nullptr ? ToQString(m_info->m_strPageDesc) : QString();
        text = text.left(text.indexOf(QLatin1Char('\n')));
        // Only the number goes in: the description is text, not a format to run.
        const qsizetype at = text.indexOf(QLatin1String("%u"));
        if (at >= 0)
            text.replace(at, 2, QString::number(page));
        m_pageText->setText(page != 0 ? text : QString());
        m_next->setEnabled(page != 0 && (count == 0 || page < minPage + count - 1));
        m_prev->setEnabled(page > minPage);
        m_zoomIn->setEnabled(m_pages->CanZoomIn());
        m_zoomOut->setEnabled(m_pages->CanZoomOut());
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
    CPreviewPages* m_pages = nullptr;
    QLabel* m_pageText = nullptr;
    QAction* m_next = nullptr;
    QAction* m_prev = nullptr;
    QAction* m_zoomIn = nullptr;
    QAction* m_zoomOut = nullptr;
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
    // The preview takes the program's place, as it would inside the main window; left to the
    // window manager it opened in a corner of the screen, away from the program.
    if (parent != nullptr && parent->isVisible() && parent->geometry().isValid()) {
        window->setGeometry(parent->geometry());
    } else if (const QScreen* shown = window->screen()) {
        QRect place(QPoint(), window->size());
        place.moveCenter(shown->availableGeometry().center());
        window->move(place.topLeft());
    }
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

CPreviewPages* AfxGetPrintPreviewPages()
{
    return g_preview != nullptr ? g_preview->Pages() : nullptr;
}
