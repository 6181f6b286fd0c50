/*
 * Shows one document page at a time at a chosen zoom, taking images from the document's draw
 * callback and keeping recent ones in a small list. Keys and the public movement calls settle on a
 * page number and pass it to Show, which finds or draws the image, makes it current and notifies
 * the owner. A refusal met while moving forward fixes m_lastPage, which bounds later moves. A
 * current page of 0 means nothing is shown, and the movement calls then return false.
 */
#include "platform/ui/printing/PreviewPagesQt.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Zoom steps in dots per inch of paper; a Letter page fits the window at the first shown.
constexpr std::array<int, 7> kZoomDpi = {36, 50, 72, 96, 144, 200, 300};
// An index into kZoomDpi, not a resolution: step 2 is 72 dpi, which makes a Letter page 612 by 792
// pixels.
constexpr std::size_t kStartZoom = 2;
// Pages kept drawn besides the shown one: a step back or forth, not the document.
constexpr std::size_t kCachedPages = 4;
// Grey around the paper, in screen pixels.
constexpr int kMargin = 12;
// The highest page number a print run can reach.
constexpr UINT kLastPageNumber = 0xFFFF;

} // namespace

CPreviewPages::CPreviewPages(UINT minPage, UINT maxPage, CDrawPage draw, CHasPage has,
                             QWidget* parent)
    : QWidget(parent), m_minPage(minPage), m_maxPage(std::max(maxPage, minPage)),
      m_draw(std::move(draw)), m_has(std::move(has)), m_zoom(kStartZoom)
{
    // An unknown length leaves m_lastPage empty. Otherwise the raised m_maxPage is stored, so a
    // range of 3 to 1 counts as the single page 3.
    if (maxPage != kLastPageNumber)
        m_lastPage = m_maxPage;
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
}

void CPreviewPages::Start(UINT page)
{
    page = std::clamp(page, m_minPage, LastPossible());
    if (Show(page))
        return;
    if (page != m_minPage && Show(m_minPage))
        return;
    // Not even the first page: an empty document.
    m_noPages = true;
    m_lastPage.reset();
    m_current = 0;
    m_image = QImage();
    Changed();
}

UINT CPreviewPages::PageCount() const
{
    if (m_noPages)
        return 0;
    return m_lastPage ? *m_lastPage - m_minPage + 1 : 0;
}

int CPreviewPages::Dpi() const
{
    return kZoomDpi[m_zoom];
}

bool CPreviewPages::NextPage()
{
    if (m_current == 0 || m_current >= LastPossible())
        return false;
    if (Show(m_current + 1))
        return true;
    // The first page the document refuses ends it.
    m_lastPage = m_current;
    Changed();
    return false;
}

bool CPreviewPages::PrevPage()
{
    if (m_current == 0 || m_current <= m_minPage)
        return false;
    return Show(m_current - 1);
}

bool CPreviewPages::FirstPage()
{
    if (m_current == 0 || m_current == m_minPage)
        return false;
    return Show(m_minPage);
}

bool CPreviewPages::LastPage()
{
    // An empty m_lastPage never equals a page number, so an unknown end falls through to the
    // search below.
    if (m_current == 0 || m_current == m_lastPage)
        return false;
    if (m_lastPage && Show(*m_lastPage))
        return true;
    // The end is not known, or the document refused the page it named its last: ask page by
    // page, drawing none, where it ends.
    UINT last = m_current;
    while (last < LastPossible() && m_has(last + 1))
        ++last;
    // Stored before Show so that its change notice already finds the page count known.
    m_lastPage = last;
    if (last == m_current) {
        Changed();
        return false;
    }
    return Show(last);
}

bool CPreviewPages::CanZoomIn() const
{
    return m_zoom + 1 < kZoomDpi.size();
}

bool CPreviewPages::CanZoomOut() const
{
    return m_zoom > 0;
}

void CPreviewPages::ZoomIn()
{
    if (!CanZoomIn())
        return;
    ++m_zoom;
    // The cache is keyed by resolution too, so stepping back to a recent zoom can reuse its image.
    if (m_current != 0)
        Show(m_current);
}

void CPreviewPages::ZoomOut()
{
    if (!CanZoomOut())
        return;
    --m_zoom;
    if (m_current != 0)
        Show(m_current);
}

void CPreviewPages::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    // Centred until the margin is reached: a 612-pixel image in an 800-pixel widget starts at 94.
    const int x = std::max(kMargin, (width() - m_image.width()) / 2);
    const int y = kMargin;
    painter.fillRect(x + 3, y + 3, m_image.width(), m_image.height(), Qt::black);
    painter.drawImage(x, y, m_image);
    painter.setPen(Qt::black);
    painter.drawRect(x - 1, y - 1, m_image.width() + 1, m_image.height() + 1);
}

void CPreviewPages::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        NextPage();
        break;
    case Qt::Key_PageUp:
        PrevPage();
        break;
    case Qt::Key_Home:
        FirstPage();
        break;
    case Qt::Key_End:
        LastPage();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool CPreviewPages::Show(UINT page)
{
    const int dpi = Dpi();
    const auto kept = std::find_if(m_cache.begin(), m_cache.end(), [&](const CCachedPage& c) {
        return c.page == page && c.dpi == dpi;
    });
    if (kept != m_cache.end()) {
        // Moves the entry to the front without copying it, so both branches leave the wanted image
        // at the front.
        m_cache.splice(m_cache.begin(), m_cache, kept);
    } else {
        std::optional<QImage> image = Draw(page);
        if (!image)
            return false;
        m_cache.push_front({page, dpi, std::move(*image)});
        if (m_cache.size() > kCachedPages)
            m_cache.pop_back();
    }
    m_current = page;
    m_image = m_cache.front().image;
    // Margins on both sides plus the three-pixel shadow: an image of 612 by 792 needs 639 by 819.
    setMinimumSize(m_image.width() + 2 * kMargin + 3, m_image.height() + 2 * kMargin + 3);
    update();
    Changed();
    return true;
}

std::optional<QImage> CPreviewPages::Draw(UINT page)
{
    // Once the end is known, pages past it are refused without asking the document.
    if (m_lastPage && page > *m_lastPage)
        return std::nullopt;
    return m_draw(page, Dpi());
}

UINT CPreviewPages::LastPossible() const
{
    return m_lastPage.value_or(kLastPageNumber);
}

void CPreviewPages::Changed()
{
    if (m_onChange)
        m_onChange();
}
