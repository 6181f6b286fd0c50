#pragma once

// Inside platform/ui (and its tests) only: the page area of the print preview.

#include "platform/core/Types.h"

#include <QImage>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <list>
#include <optional>

// The pages of a print preview, shown one at a time and drawn only when shown: a document of
// a thousand pages costs what its shown page costs. The page count is found as the user goes:
// a page exists while the document's page hook agrees to it. The last few pages drawn are kept
// so that stepping back and forth does not draw them again. Owned by the preview window.
class CPreviewPages : public QWidget
{
public:
    // Draws `page` at `dpi` on white paper of the page's size; nullopt when the document has
    // no such page.
    using CDrawPage = std::function<std::optional<QImage>(UINT page, int dpi)>;
    // Whether the document has `page`, without drawing it.
    using CHasPage = std::function<bool(UINT page)>;

    // `maxPage` 0xFFFF: the document does not know its length.
    CPreviewPages(UINT minPage, UINT maxPage, CDrawPage draw, CHasPage has, QWidget* parent);

    // Shows `page`, or the first page when the document has no such page.
    void Start(UINT page);

    // The page shown; 0 when the document has none.
    UINT CurrentPage() const { return m_current; }
    // The number of pages; 0 while the document's length is not known yet.
    UINT PageCount() const;
    // The shown page as drawn, at Dpi(); a null image when there is none.
    const QImage& PageImage() const { return m_image; }
    int Dpi() const;

    // Each returns false, and leaves the shown page, when there is no page to go to.
    bool NextPage();
    bool PrevPage();
    bool FirstPage();
    bool LastPage();
    bool CanZoomIn() const;
    bool CanZoomOut() const;
    void ZoomIn();
    void ZoomOut();

    // Called after the shown page or the page count changed, for the window's page text.
    std::function<void()> m_onChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct CCachedPage
    {
        UINT page;
        int dpi;
        QImage image;
    };

    // Shows `page` at the current zoom, drawing it unless it is kept; false, the shown page
    // left as it was, when the document has no such page.
    bool Show(UINT page);
    std::optional<QImage> Draw(UINT page);
    UINT LastPossible() const;
    void Changed();

    UINT m_minPage;
    UINT m_maxPage;
    CDrawPage m_draw;
    CHasPage m_has;
    // The last page once known: the document's own count, or the page before one it refused.
    std::optional<UINT> m_lastPage;
    bool m_noPages = false;
    UINT m_current = 0;
    std::size_t m_zoom;
    QImage m_image;
    std::list<CCachedPage> m_cache;    // most recent first
};
