#include "platform/ui/window/PaintQt.h"

#include "platform/ui/window/WindowManagerQt.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <vector>

// The screen has no image of its own: what it shows is each top-level window's widget at its
// place, stacked in Z order, with the desktop behind them. Reading composes that picture anew;
// drawing is handed to the windows' backing images, as drawing on the real screen lands in
// whatever window shows at each point (a save-under copy restores a window so).

namespace {

QRect VirtualScreen()
{
    return QRect(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                 std::max(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1),
                 std::max(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1));
}

QRect ScreenRectOf(const CWindowRecord& rec)
{
    return QRect(rec.rect.left, rec.rect.top, std::max(rec.rect.Width(), 0),
                 std::max(rec.rect.Height(), 0));
}

// The top-level windows that show, topmost first: WS_EX_TOPMOST windows above the others,
// each group in its sibling order.
std::vector<HWND> ShownTopLevels()
{
    std::vector<HWND> shown;
    for (HWND top : UiState::TopLevels()) {
        const CWindowRecord* rec = UiState::Find(top);
        if (rec != nullptr && (rec->style & WS_VISIBLE) && !rec->minimized &&
            rec->widget != nullptr && !ScreenRectOf(*rec).isEmpty())
            shown.push_back(top);
    }
    std::stable_partition(shown.begin(), shown.end(), [](HWND h) {
        const CWindowRecord* rec = UiState::Find(h);
        return rec != nullptr && (rec->exStyle & WS_EX_TOPMOST) != 0;
    });
    return shown;
}

// The desktop behind the windows. It repaints whatever a window uncovers, so under a shown
// window it holds only its colour, and a change of COLOR_DESKTOP repaints all of it.
struct CDesktop
{
    QImage image;
    QRect screen;
    QRgb color = 0;
};

QImage& DesktopImage(const QRect& screen, const std::vector<HWND>& shown)
{
    static CDesktop desktop;
    const QRgb color = Gdi::ToRgb(GetSysColor(COLOR_DESKTOP));
    if (desktop.image.isNull() || desktop.screen != screen || desktop.color != color) {
        desktop.image = QImage(screen.size(), QImage::Format_RGB32);
        desktop.image.fill(color);
        desktop.screen = screen;
        desktop.color = color;
    }
    QPainter p(&desktop.image);
    for (HWND h : shown)
        if (const CWindowRecord* rec = UiState::Find(h))
            p.fillRect(ScreenRectOf(*rec).translated(-screen.topLeft()), QColor(color));
    return desktop.image;
}

// Hands each point of `area` (screen coordinates, inside the window) to the window that shows
// there: a visible child that covers it, topmost child first, else the window itself.
void AddLayers(HWND hwnd, QPoint origin, QRegion area, std::vector<Gdi::Layer>& out)
{
    const CWindowRecord* rec = UiState::Find(hwnd);
    if (rec == nullptr)
        return;
    const QRect client(origin + QPoint(rec->client.left, rec->client.top),
                       QSize(std::max(rec->client.Width(), 0), std::max(rec->client.Height(), 0)));
    const std::vector<HWND> children = rec->children;
    for (HWND child : children) {
        const CWindowRecord* c = UiState::Find(child);
        if (c == nullptr || !(c->style & WS_VISIBLE))
            continue;
        const QPoint childOrigin = client.topLeft() + QPoint(c->rect.left, c->rect.top);
        const QRegion theirs =
            area & client & QRect(childOrigin, QSize(std::max(c->rect.Width(), 0),
                                                     std::max(c->rect.Height(), 0)));
        if (theirs.isEmpty())
            continue;
        area -= theirs;
        AddLayers(child, childOrigin, theirs, out);
    }
    CPaintState* s = UiPaint::StateOf(hwnd);
    if (s == nullptr || area.isEmpty())
        return;
    out.push_back(Gdi::Layer{hwnd, &s->backing, -origin, area});
}

} // namespace

namespace UiPaint {

// Deliberate: composed on every read, however small, so the picture is never stale. Only
// save-under copies and pointer markers read the screen; GetPixel loops over it would be slow.
QRegion ScreenSurface(CDcData& dc, QImage** image, QPoint* offset)
{
    const QRect screen = VirtualScreen();
    const std::vector<HWND> shown = ShownTopLevels();
    if (dc.ownImage == nullptr || dc.ownImage->size() != screen.size())
        dc.ownImage = std::make_shared<QImage>(screen.size(), QImage::Format_RGB32);
    QImage& composed = *dc.ownImage;
    {
        QPainter p(&composed);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, DesktopImage(screen, shown));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
            const CWindowRecord* rec = UiState::Find(*it);
            if (rec == nullptr || rec->widget == nullptr)
                continue;
            const QPoint at = QPoint(rec->rect.left, rec->rect.top) - screen.topLeft();
            p.drawImage(at, rec->widget->grab().toImage());
        }
    }
    *image = &composed;
    *offset = -screen.topLeft();
    return QRegion(screen);
}

Gdi::Target ScreenDrawTarget(CDcData& dc)
{
    const QRect screen = VirtualScreen();
    const std::vector<HWND> shown = ShownTopLevels();
    Gdi::Target t;
    t.image = &DesktopImage(screen, shown);
    t.offset = -screen.topLeft();
    t.visible = QRegion(screen);
    if (dc.a.hasClip)
        t.visible &= dc.a.clip;
    // The pixel engine draws on the desktop wherever it draws on a window too; ScreenTouched
    // then repaints the desktop there.
    QRegion remaining = t.visible;
    for (HWND h : shown) {
        const CWindowRecord* rec = UiState::Find(h);
        if (rec == nullptr)
            continue;
        const QRegion mine = remaining & ScreenRectOf(*rec);
        if (mine.isEmpty())
            continue;
        remaining -= mine;
        AddLayers(h, QPoint(rec->rect.left, rec->rect.top), mine, t.shared);
    }
    return t;
}

void ScreenTouched(const Gdi::Target& t, const QRect& deviceArea)
{
    if (t.image == nullptr)
        return;
    const QRgb desktop = Gdi::ToRgb(GetSysColor(COLOR_DESKTOP));
    QPainter p(t.image);
    for (const Gdi::Layer& l : t.shared) {
        const QRegion drawn = l.visible & deviceArea;
        for (const QRect& r : drawn)
            p.fillRect(r.translated(t.offset), QColor(desktop));
        const QRect area = drawn.boundingRect().translated(l.offset);
        if (area.isEmpty())
            continue;
        if (CWindowRecord* rec = UiState::Find(l.hwnd); rec != nullptr && rec->widget != nullptr)
            rec->widget->update(area);
        NoteDrawn(l.hwnd, area);
    }
}

} // namespace UiPaint
