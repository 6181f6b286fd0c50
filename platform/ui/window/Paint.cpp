#include "platform/ui/window/PaintQt.h"

#include "platform/core/LargePages.h"
#include "platform/ui/window/WindowManagerQt.h"
#include "platform/ui/window/WndQt.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

// Each window keeps a persistent backing image covering its window rectangle and its own
// update region. Every device context draws into the image; Qt's paint event only copies it
// to the screen, with the caret drawn over it.

namespace {

std::map<HWND, CPaintState>& States()
{
    static std::map<HWND, CPaintState> states;
    return states;
}

// The image memory for a window: for a large one a large-page block (MapLargePageBlock), as
// the first write of each small page of fresh memory costs a fault of its own (about a
// thousand for a table's window of 1280 x 800, the larger part of its first paint in a fresh
// process), and a window's image is painted whole.
QImage NewImage(const QSize& size)
{
    const qsizetype bytesPerLine = static_cast<qsizetype>(size.width()) * 4;
    const std::size_t bytes =
        static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(size.height());
    if (size.isEmpty() || bytes < kLargePageBytes)
        return QImage(size, QImage::Format_RGB32);
    void* block = MapLargePageBlock(bytes);
    if (block == nullptr)
        return QImage(size, QImage::Format_RGB32);
    auto* mapping = new std::pair<void*, std::size_t>(block, bytes);
    return QImage(
        static_cast<uchar*>(block), size.width(), size.height(), bytesPerLine,
        QImage::Format_RGB32,
        [](void* info) {
            const auto* m = static_cast<std::pair<void*, std::size_t>*>(info);
            UnmapLargePageBlock(m->first, m->second);
            delete m;
        },
        mapping);
}

// The images of the last windows destroyed or resized, kept for the next window of the same
// size. A window's image is as large as the window (4 MB for a table of 1280 x 800), and the
// first write of each page of fresh memory is a page fault: a table opened again took
// 2,000 of them before its first paint, slower the busier the machine, though it draws
// nothing that a stock view does not. A kept image's pixels are stale, but a new image's
// are unwritten too: the whole image starts blank either way.
class CImageShelf
{
public:
    // The newest of the size first: the one most likely still in the caches.
    QImage Take(const QSize& size)
    {
        for (auto it = m_images.rbegin(); it != m_images.rend(); ++it) {
            if (it->size() == size) {
                QImage image = std::move(*it);
                m_images.erase(std::next(it).base());
                m_bytes -= image.sizeInBytes();
                return image;
            }
        }
        return NewImage(size);
    }
    // An image another holder still shares would be copied on its first write: no gain.
    void Keep(QImage image)
    {
        if (image.isNull() || !image.isDetached() || image.sizeInBytes() < kLeastBytes ||
            image.sizeInBytes() > kMostBytes)
            return;
        m_bytes += image.sizeInBytes();
        m_images.push_back(std::move(image));
        while (m_images.size() > kMostImages || m_bytes > kMostBytes) {
            m_bytes -= m_images.front().sizeInBytes();
            m_images.erase(m_images.begin());
        }
    }

private:
    // Smaller images come from memory the allocator keeps anyway. A window and its frame are
    // two images; a few windows' worth covers a view closed and opened again.
    static constexpr qsizetype kLeastBytes = 256 * 1024;
    static constexpr qsizetype kMostBytes = 64 * 1024 * 1024;
    static constexpr std::size_t kMostImages = 4;
    std::vector<QImage> m_images;    // oldest first
    qsizetype m_bytes = 0;
};

CImageShelf& ImageShelf()
{
    static CImageShelf shelf;
    return shelf;
}

// The record keeps the update area's bounds and the "owes a WM_PAINT" flag the message queue
// reads.
void SyncRecord(CWindowRecord& rec, const CPaintState& s)
{
    rec.dirty = !s.update.isEmpty();
    const QRect b = s.update.boundingRect();
    rec.updateRect = rec.dirty ? CRect(b.left(), b.top(), b.right() + 1, b.bottom() + 1) : CRect();
    rec.erase = rec.dirty && s.erase;
}

QRegion ToRegion(const RECT& r)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return {};
    return QRegion(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QRect ClientRectOf(const CWindowRecord& rec)
{
    return QRect(0, 0, std::max(rec.client.Width(), 0), std::max(rec.client.Height(), 0));
}

void ShowBacking(HWND hwnd, QWidget* widget, const QRect& area)
{
    CPaintState* s = UiPaint::StateLeavingBlank(hwnd);
    if (s == nullptr)
        return;
    QPainter p(widget);
    // Blank pixels show white straight from here: a window shown before its first paint
    // would otherwise have its whole image written white only to be painted over.
    if (s->blank.intersects(area)) {
        const QRegion blank = s->blank & area;
        for (const QRect& r : QRegion(area) - blank)
            p.drawImage(r.topLeft(), s->backing, r);
        for (const QRect& r : blank)
            p.fillRect(r, Qt::white);
    } else {
        p.drawImage(area.topLeft(), s->backing, area);
    }
    UiPaint::PaintCaretOverlay(hwnd, p);
}

UiPaint::CPaintObserver g_observer;

// Every change of the colour table, whoever makes it (SetSysColors, a test's override or its
// reset), reaches the top-level windows, which pass it on to their children as they see fit.
void BroadcastSysColorChange()
{
    const auto broadcast = [] {
        const std::vector<HWND> tops = UiState::TopLevels();
        for (HWND top : tops)
            if (IsWindow(top))
                SendMessage(top, WM_SYSCOLORCHANGE, 0, 0);
        return LRESULT{0};
    };
    if (UiState::IsUiThread())
        broadcast();
    else if (QCoreApplication::instance() != nullptr)    // without one there are no windows
        UiState::CallOnUiThread(broadcast);
}

const bool g_hookInstalled = [] {
    SetPaintHook(&ShowBacking);
    SetSysColorChangeHook(&BroadcastSysColorChange);
    return true;
}();

bool AddUpdate(HWND hWnd, const QRegion& region, bool erase)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    CPaintState* s = UiPaint::StateLeavingBlank(hWnd);
    if (rec == nullptr || s == nullptr)
        return false;
    if (s->redrawOff)
        return true;    // WM_SETREDRAW FALSE: the window takes no updates until redraw is on
    const QRegion r = region & ClientRectOf(*rec);
    if (r.isEmpty())
        return true;
    s->update |= r;
    s->erase = s->erase || erase;
    SyncRecord(*rec, *s);
    if (rec->widget != nullptr)
        rec->widget->update();
    UiState::UiQueue().Wake();
    return true;
}

// A parent without WS_CLIPCHILDREN paints over its children, so an invalid area of it is
// also invalid in every visible child it covers (and on down, by the same rule). The
// parent's painting lands on the child's frame too, so a covered frame is redrawn.
void AddUpdateToChildren(HWND hWnd, const QRegion& region, bool erase)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    if (rec == nullptr || (rec->style & WS_CLIPCHILDREN) || region.isEmpty())
        return;
    const std::vector<HWND> children = rec->children;
    for (HWND child : children) {
        CWindowRecord* c = UiState::Find(child);
        if (c == nullptr || !(c->style & WS_VISIBLE))
            continue;
        // Parent client → child window → child client coordinates.
        const QRegion inWindow = region.translated(-c->rect.left, -c->rect.top) &
                                 QRect(0, 0, c->rect.Width(), c->rect.Height());
        const QRect clientInWindow(c->client.left, c->client.top, c->client.Width(),
                                   c->client.Height());
        const QRegion mine =
            inWindow.translated(-c->client.left, -c->client.top) & ClientRectOf(*c);
        if (!(inWindow - clientInWindow).isEmpty()) {
            CPaintState* s = UiPaint::StateLeavingBlank(child);
            c = UiState::Find(child);
            if (s != nullptr && c != nullptr && !s->redrawOff) {
                s->ncDirty = true;
                // Only the frame is covered: a WM_PAINT cycle still has to reach WM_NCPAINT.
                if (mine.isEmpty()) {
                    c->dirty = true;
                    UiState::UiQueue().Wake();
                }
            }
        }
        if (mine.isEmpty())
            continue;
        AddUpdate(child, mine, erase);
        AddUpdateToChildren(child, mine, erase);
    }
}

// A window's top-left corner in screen coordinates.
QPoint ScreenOrigin(const CWindowRecord* rec)
{
    QPoint p;
    while (rec != nullptr) {
        p += QPoint(rec->rect.left, rec->rect.top);
        if (!(rec->style & WS_CHILD))
            break;
        rec = UiState::Find(rec->parent);
        if (rec != nullptr)
            p += QPoint(rec->client.left, rec->client.top);
    }
    return p;
}

QRect ScreenClientRect(const CWindowRecord* rec)
{
    return QRect(ScreenOrigin(rec) + QPoint(rec->client.left, rec->client.top),
                 QSize(std::max(rec->client.Width(), 0), std::max(rec->client.Height(), 0)));
}

// Collects the layers of a window and its descendants inside `area` (screen coordinates).
// Descendants under a window with WS_CLIPCHILDREN are left out unless `allDescendants`: they
// are not invalidated with it, so drawing there would never be repaired.
void CollectLayers(HWND hwnd, const QRegion& area, QPoint dcToScreen, bool allDescendants,
                   std::vector<Gdi::Layer>& out)
{
    CWindowRecord* rec = UiState::Find(hwnd);
    if (rec == nullptr || !(rec->style & WS_VISIBLE))
        return;
    const QPoint origin = ScreenOrigin(rec);
    const QRegion mine = area & QRect(origin, QSize(rec->rect.Width(), rec->rect.Height()));
    if (mine.isEmpty())
        return;
    CPaintState* s = UiPaint::StateLeavingBlank(hwnd);
    rec = UiState::Find(hwnd);
    if (s == nullptr || rec == nullptr)
        return;
    UiPaint::FillBlank(*s, mine.translated(-origin));
    out.push_back(Gdi::Layer{hwnd, &s->backing, dcToScreen - origin, mine.translated(-dcToScreen)});
    if (!allDescendants && (rec->style & WS_CLIPCHILDREN))
        return;
    const QRegion inner = mine & ScreenClientRect(rec);
    const std::vector<HWND> children = rec->children;
    for (HWND child : children)
        CollectLayers(child, inner, dcToScreen, allDescendants, out);
}

bool RemoveUpdate(HWND hWnd, const QRegion* region)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    CPaintState* s = UiPaint::StateLeavingBlank(hWnd);
    if (rec == nullptr || s == nullptr)
        return false;
    ++rec->validations;
    if (region == nullptr)
        s->update = QRegion();
    else
        s->update -= *region;
    if (s->update.isEmpty())
        s->erase = false;
    SyncRecord(*rec, *s);
    return true;
}

HDC NewWindowDc(HWND hWnd, DcKind kind)
{
    auto dc = std::make_unique<CDcData>();
    dc->kind = kind;
    dc->hwnd = kind == DcKind::Display ? nullptr : hWnd;
    return Gdi::AddDc(std::move(dc));
}

void ChildrenOf(HWND hwnd, std::vector<HWND>& out)
{
    if (CWindowRecord* rec = UiState::Find(hwnd))
        out = rec->children;
}

} // namespace

namespace UiPaint {

CPaintState* StateLeavingBlank(HWND hwnd)
{
    CWindowRecord* rec = UiState::Find(hwnd);
    if (rec == nullptr) {
        States().erase(hwnd);
        return nullptr;
    }
    CPaintState& s = States()[hwnd];
    const QSize size(std::max(rec->rect.Width(), 1), std::max(rec->rect.Height(), 1));
    if (s.backing.size() != size) {
        QImage image = ImageShelf().Take(size);
        QRegion blank(image.rect());
        const QRect kept = s.backing.rect() & image.rect();
        if (!image.isNull() && !kept.isEmpty()) {
            const auto bytes = static_cast<std::size_t>(kept.width()) * sizeof(QRgb);
            for (int y = 0; y < kept.height(); ++y)
                std::memcpy(image.scanLine(y), s.backing.constScanLine(y), bytes);
            blank = (blank - kept) | (s.blank & kept);
        }
        ImageShelf().Keep(std::exchange(s.backing, std::move(image)));
        s.blank = s.backing.isNull() ? QRegion() : blank;
        s.ncDirty = true;
    }
    return &s;
}

CPaintState* StateOf(HWND hwnd)
{
    CPaintState* s = StateLeavingBlank(hwnd);
    if (s != nullptr)
        FillBlank(*s, s->backing.rect());
    return s;
}

void FillBlank(CPaintState& s, const QRegion& imageArea)
{
    if (!s.blank.intersects(imageArea.boundingRect()))
        return;
    const QRegion area = s.blank & imageArea;
    if (area.isEmpty())
        return;
    for (const QRect& r : area) {
        const auto bytes = static_cast<std::size_t>(r.width()) * sizeof(QRgb);
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memset(s.backing.scanLine(y) + r.left() * sizeof(QRgb), 0xFF, bytes);
    }
    s.blank -= area;
}

HDC GetFrameDC(HWND hwnd)
{
    HDC hdc = GetWindowDC(hwnd);
    if (CDcData* dc = Gdi::Dc(hdc); dc != nullptr && dc->kind == DcKind::Window)
        dc->frameOnly = true;
    return hdc;
}

void Forget(HWND hwnd)
{
    if (const auto it = States().find(hwnd); it != States().end()) {
        ImageShelf().Keep(std::move(it->second.backing));
        States().erase(it);
    }
    ForgetScrollBars(hwnd);
}

QPoint ClientOffset(HWND hwnd)
{
    CWindowRecord* rec = UiState::Find(hwnd);
    return rec != nullptr ? QPoint(rec->client.left, rec->client.top) : QPoint();
}

// On the screen a window's drawing covers its children unless it has WS_CLIPCHILDREN, and
// covers the siblings above it unless it has WS_CLIPSIBLINGS (a parent's lack of the style
// lets its children's drawing over its own siblings likewise). Each window has its own image,
// so the drawing is applied to those windows' images as well. A child that then paints covers
// the parent's pixels; one that only validates leaves them showing, as on the screen.
void SharedLayers(HWND hwnd, QPoint dcOffset, const QRegion& visible,
                  std::vector<Gdi::Layer>& out)
{
    out.clear();
    CWindowRecord* rec = UiState::Find(hwnd);
    if (rec == nullptr || visible.isEmpty())
        return;
    // Cheap refusal first: no shown child to cover and no shown sibling above an unclipped
    // window (hidden ones take no layer). Every call of GDI on a window asks this: a grid
    // keeps its hidden cell editors as children.
    const auto anyShown = [](const std::vector<HWND>& windows, HWND stop) {
        for (HWND h : windows) {
            if (h == stop)
                return false;
            const CWindowRecord* r = UiState::Find(h);
            if (r != nullptr && (r->style & WS_VISIBLE))
                return true;
        }
        return false;
    };
    bool candidates = !(rec->style & WS_CLIPCHILDREN) && anyShown(rec->children, nullptr);
    for (const CWindowRecord* a = rec; !candidates && a != nullptr && (a->style & WS_CHILD);
         a = UiState::Find(a->parent)) {
        const CWindowRecord* parent = UiState::Find(a->parent);
        candidates = !(a->style & WS_CLIPSIBLINGS) && parent != nullptr &&
                     anyShown(parent->children, a->hwnd);
    }
    if (!candidates || !IsWindowVisible(hwnd))
        return;
    const QPoint dcToScreen = ScreenOrigin(rec) + dcOffset;
    const QRegion onScreen = visible.translated(dcToScreen);
    if (!(rec->style & WS_CLIPCHILDREN)) {
        const QRegion inner = onScreen & ScreenClientRect(rec);
        const std::vector<HWND> children = rec->children;
        for (HWND child : children)
            CollectLayers(child, inner, dcToScreen, false, out);
    }
    // A child's drawing never leaves its parent's client area, nor so any ancestor's: a
    // maximised MDI child's frame, which lies above the MDI client, once landed on the toolbar
    // beside the client, and cut the top off its buttons.
    QRegion inParent = onScreen;
    for (const CWindowRecord* a = UiState::Find(hwnd); a != nullptr && (a->style & WS_CHILD);
         a = UiState::Find(a->parent)) {
        const CWindowRecord* parent = UiState::Find(a->parent);
        if (parent == nullptr)
            break;
        inParent &= ScreenClientRect(parent);
        if (a->style & WS_CLIPSIBLINGS)
            continue;
        const std::vector<HWND> siblings = parent->children;    // topmost first
        const HWND self = a->hwnd;
        for (HWND sibling : siblings) {
            if (sibling == self)
                break;
            CollectLayers(sibling, inParent, dcToScreen, true, out);
        }
    }
}

// A control shown inside a dialog bar still of no size, then uncovered by the bar's layout,
// kept the pixels that were there before (a blank box) until the user touched it.
void ShowUncovered(QWidget* widget, const QRegion& shownBefore)
{
    if (widget == nullptr || shownBefore.isEmpty())
        return;
    const QRegion uncovered =
        (widget->mask().isEmpty() ? QRegion(widget->rect()) : widget->mask()) - shownBefore;
    if (uncovered.isEmpty())
        return;
    const QList<QWidget*> inside = widget->findChildren<QWidget*>();
    for (QWidget* w : inside) {
        if (w->isWindow() || !w->isVisible())
            continue;
        const QRegion mine = uncovered.translated(-w->mapTo(widget, QPoint(0, 0))) & w->rect();
        if (!mine.isEmpty())
            w->update(mine);
    }
}

void SetPaintObserver(const CPaintObserver& observer)
{
    g_observer = observer;
}

void NoteDrawn(HWND hwnd, const QRect& imageArea)
{
    if (g_observer.drawn != nullptr)
        g_observer.drawn(hwnd, imageArea);
}

bool DefWindowProcPaint(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        if (BeginPaint(hwnd, &ps) != nullptr)
            EndPaint(hwnd, &ps);
        return true;
    }
    case WM_ERASEBKGND: {
        CWindowRecord* rec = UiState::Find(hwnd);
        if (rec == nullptr || rec->cls == nullptr || rec->cls->wc.hbrBackground == nullptr)
            return true;
        HBRUSH brush = rec->cls->wc.hbrBackground;
        // A class brush may be a system-colour index plus one.
        const auto value = reinterpret_cast<std::uintptr_t>(brush);
        if (value >= 1 && value <= static_cast<std::uintptr_t>(kSysColorCount))
            brush = GetSysColorBrush(static_cast<int>(value - 1));
        RECT client{0, 0, rec->client.Width(), rec->client.Height()};
        HDC hdc = reinterpret_cast<HDC>(wParam);
        // The DC's own mapping must not move the fill: erase in device units.
        const int saved = SaveDC(hdc);
        SetMapMode(hdc, MM_TEXT);
        SetWindowOrgEx(hdc, 0, 0, nullptr);
        SetViewportOrgEx(hdc, 0, 0, nullptr);
        FillRect(hdc, &client, brush);
        RestoreDC(hdc, saved);
        *result = 1;
        return true;
    }
    case WM_NCPAINT: {
        HDC hdc = GetFrameDC(hwnd);
        DrawNonClient(hwnd, hdc);
        ReleaseDC(hwnd, hdc);
        return true;
    }
    case WM_SETREDRAW:
        if (CPaintState* s = StateLeavingBlank(hwnd))
            s->redrawOff = wParam == FALSE;
        return true;
    case WM_NCLBUTTONDOWN:
    case WM_NCMOUSEMOVE:
        return HandleNcScrollMouse(hwnd, msg, wParam, lParam);
    default:
        return false;
    }
}

// The caption band of a child window: colours by activation, title, buttons.
void DrawCaption(const CWindowRecord& rec, HDC hdc, const CRect& caption);

void DrawNonClient(HWND hwnd, HDC hdc)
{
    CWindowRecord* rec = UiState::Find(hwnd);
    if (rec == nullptr || hdc == nullptr)
        return;
    CRect r(0, 0, rec->rect.Width(), rec->rect.Height());
    const bool child = (rec->style & WS_CHILD) != 0;
    const bool decorated = !child && (rec->style & WS_CAPTION) == WS_CAPTION;
    if (!decorated) {
        if (rec->style & WS_THICKFRAME) {
            DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
            const HBRUSH face = GetSysColorBrush(COLOR_ACTIVEBORDER);
            for (int i = 2; i < GetSystemMetrics(SM_CXFRAME); ++i) {
                FrameRect(hdc, &r, face);
                r.DeflateRect(1, 1);
            }
        } else if ((rec->style & WS_DLGFRAME) || (rec->exStyle & WS_EX_DLGMODALFRAME)) {
            DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
            FrameRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
            r.DeflateRect(1, 1);
        } else if (rec->style & WS_BORDER) {
            FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
            r.DeflateRect(1, 1);
        }
    }
    // A maximised child's caption lies outside its parent's client area and never shows.
    if (const CRect caption = UiState::CaptionRect(*rec); !caption.IsRectEmpty() && !rec->maximized) {
        DrawCaption(*rec, hdc, caption);
        r.top = caption.bottom;
    }
    if (rec->exStyle & WS_EX_CLIENTEDGE)
        DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (rec->exStyle & WS_EX_STATICEDGE)
        DrawEdge(hdc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    DrawScrollBars(hwnd, hdc);
}

namespace {

void Line(HDC hdc, int x0, int y0, int x1, int y1)
{
    MoveToEx(hdc, x0, y0, nullptr);
    LineTo(hdc, x1, y1);
}

// A caption button: a raised face with its glyph in the button text colour.
void DrawCaptionButton(HDC hdc, CRect r, LRESULT hit, bool maximized)
{
    FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT);
    const HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    const HGDIOBJ oldPen = SelectObject(hdc, pen);
    const CRect g(r.left + 4, r.top + 3, r.right - 5, r.bottom - 4);
    if (hit == HTCLOSE) {
        for (int d = 0; d < 2; ++d) {
            Line(hdc, g.left + d, g.top, g.right + d, g.bottom + 1);
            Line(hdc, g.right - 1 + d, g.top, g.left - 1 + d, g.bottom + 1);
        }
    } else if (hit == HTMINBUTTON) {
        for (int d = 0; d < 2; ++d)
            Line(hdc, g.left + 1, g.bottom - d, g.right - 2, g.bottom - d);
    } else if (!maximized) {
        const HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
        Rectangle(hdc, g.left, g.top, g.right, g.bottom + 1);
        Line(hdc, g.left, g.top + 1, g.right, g.top + 1);
        SelectObject(hdc, oldBrush);
    } else {
        // Restore: two overlapping windows.
        const HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
        Rectangle(hdc, g.left + 3, g.top, g.right, g.bottom - 2);
        Line(hdc, g.left + 3, g.top + 1, g.right, g.top + 1);
        FillRect(hdc, CRect(g.left, g.top + 3, g.right - 3, g.bottom + 1),
                 GetSysColorBrush(COLOR_BTNFACE));
        Rectangle(hdc, g.left, g.top + 3, g.right - 3, g.bottom + 1);
        Line(hdc, g.left, g.top + 4, g.right - 3, g.top + 4);
        SelectObject(hdc, oldBrush);
    }
    SelectObject(hdc, oldPen);
    DeleteObject(pen);
}

} // namespace

void DrawCaption(const CWindowRecord& rec, HDC hdc, const CRect& caption)
{
    const bool active = rec.ncActive;
    FillRect(hdc, &caption, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    CRect text(caption.left + 4, caption.top, caption.right - 2, caption.bottom);
    for (const LRESULT hit : {HTMINBUTTON, HTMAXBUTTON, HTCLOSE}) {
        const CRect button = UiState::CaptionButtonRect(rec, hit);
        if (button.IsRectEmpty())
            continue;
        text.right = std::min(text.right, button.left - 2);
        DrawCaptionButton(hdc, button, hit, rec.maximized);
    }
    NONCLIENTMETRICS ncm{};
    ncm.cbSize = sizeof(ncm);
    HFONT font = nullptr;
    if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
        font = CreateFontIndirect(&ncm.lfCaptionFont);
    const HGDIOBJ oldFont = font != nullptr ? SelectObject(hdc, font) : nullptr;
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    const COLORREF oldColor =
        SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(hdc, rec.text.GetString(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(hdc, oldColor);
    SetBkMode(hdc, oldMode);
    if (font != nullptr) {
        SelectObject(hdc, oldFont);
        DeleteObject(font);
    }
}

} // namespace UiPaint

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    if (rec == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const QRegion r = lpRect != nullptr ? ToRegion(*lpRect) : QRegion(ClientRectOf(*rec));
    if (!AddUpdate(hWnd, r, bErase != FALSE))
        return FALSE;
    AddUpdateToChildren(hWnd, r & ClientRectOf(*rec), bErase != FALSE);
    return TRUE;
}

BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    if (rec == nullptr)
        return FALSE;
    GdiPtr rgn = Gdi::Object(hRgn, OBJ_REGION);
    const QRegion r = rgn != nullptr ? rgn->region : QRegion(ClientRectOf(*rec));
    if (!AddUpdate(hWnd, r, bErase != FALSE))
        return FALSE;
    AddUpdateToChildren(hWnd, r & ClientRectOf(*rec), bErase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect)
{
    if (UiState::Find(hWnd) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (lpRect == nullptr)
        return RemoveUpdate(hWnd, nullptr) ? TRUE : FALSE;
    const QRegion r = ToRegion(*lpRect);
    return RemoveUpdate(hWnd, &r) ? TRUE : FALSE;
}

BOOL ValidateRgn(HWND hWnd, HRGN hRgn)
{
    GdiPtr rgn = Gdi::Object(hRgn, OBJ_REGION);
    if (rgn == nullptr)
        return RemoveUpdate(hWnd, nullptr) ? TRUE : FALSE;
    return RemoveUpdate(hWnd, &rgn->region) ? TRUE : FALSE;
}

namespace {

// GetUpdateRect and GetUpdateRgn with bErase: a background still owed is erased now, clipped
// to the update region, and is then no longer owed.
void EraseOwedBackground(HWND hWnd, CPaintState& s)
{
    if (!s.erase || s.update.isEmpty())
        return;
    HDC hdc = GetDC(hWnd);
    CDcData* dc = Gdi::Dc(hdc);
    dc->kind = DcKind::Paint;
    dc->paintRegion = s.update;
    dc->hasPaintRegion = true;
    s.erase = false;
    SendMessage(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
    Gdi::RemoveDc(hdc);
}

} // namespace

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase)
{
    CPaintState* s = UiPaint::StateLeavingBlank(hWnd);
    if (s == nullptr)
        return FALSE;
    const QRect b = s->update.boundingRect();
    if (lpRect != nullptr)
        *lpRect = s->update.isEmpty() ? RECT{0, 0, 0, 0}
                                      : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    if (bErase)
        EraseOwedBackground(hWnd, *s);
    return s->update.isEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase)
{
    CPaintState* s = UiPaint::StateLeavingBlank(hWnd);
    GdiPtr rgn = Gdi::Object(hRgn, OBJ_REGION);
    if (s == nullptr || rgn == nullptr)
        return ERROR;
    rgn->region = s->update;
    if (bErase)
        EraseOwedBackground(hWnd, *s);
    if (s->update.isEmpty())
        return NULLREGION;
    return s->update.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL UpdateWindow(HWND hWnd)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    if (rec == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (rec->dirty && (rec->style & WS_VISIBLE)) {
        const unsigned before = rec->validations;
        SendMessage(hWnd, WM_PAINT, 0, 0);
        // A procedure that neither paints nor validates would be sent WM_PAINT forever.
        if (CWindowRecord* again = UiState::Find(hWnd);
            again != nullptr && again->dirty && again->validations == before)
            ValidateRect(hWnd, nullptr);
    }
    std::vector<HWND> children;
    ChildrenOf(hWnd, children);
    for (HWND child : children)
        UpdateWindow(child);
    return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    if (rec == nullptr)
        return FALSE;
    QRegion area(ClientRectOf(*rec));
    if (GdiPtr rgn = Gdi::Object(hrgnUpdate, OBJ_REGION))
        area = rgn->region;
    else if (lprcUpdate != nullptr)
        area = ToRegion(*lprcUpdate);
    if (flags & RDW_INVALIDATE) {
        AddUpdate(hWnd, area, (flags & RDW_ERASE) != 0);
        // Neither children flag: the children follow the parent's WS_CLIPCHILDREN.
        if (!(flags & (RDW_ALLCHILDREN | RDW_NOCHILDREN)))
            AddUpdateToChildren(hWnd, area & ClientRectOf(*rec), (flags & RDW_ERASE) != 0);
    }
    if (flags & RDW_VALIDATE)
        RemoveUpdate(hWnd, &area);
    if ((flags & RDW_FRAME) && (flags & RDW_INVALIDATE))
        if (CPaintState* s = UiPaint::StateLeavingBlank(hWnd)) {
            s->ncDirty = true;
            if (!rec->dirty) {
                // A frame-only update still needs a WM_PAINT cycle to reach WM_NCPAINT.
                SendMessage(hWnd, WM_NCPAINT, 1, 0);
                s = UiPaint::StateLeavingBlank(hWnd);
                if (s != nullptr)
                    s->ncDirty = false;
            }
        }
    if (flags & RDW_ALLCHILDREN) {
        std::vector<HWND> children;
        ChildrenOf(hWnd, children);
        for (HWND child : children) {
            CWindowRecord* c = UiState::Find(child);
            if (c == nullptr)
                continue;
            QRegion mine = area.translated(-c->rect.left, -c->rect.top);
            mine.translate(-c->client.left, -c->client.top);
            CRect childClient(0, 0, c->client.Width(), c->client.Height());
            const QRegion inChild = mine & QRect(0, 0, childClient.Width(), childClient.Height());
            if (inChild.isEmpty())
                continue;
            const QRect b = inChild.boundingRect();
            const RECT cr{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
            RedrawWindow(child, &cr, nullptr, flags & ~(RDW_UPDATENOW | RDW_ERASENOW));
        }
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateWindow(hWnd);
    return TRUE;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    CPaintState* s = UiPaint::StateLeavingBlank(hWnd);
    if (s == nullptr || lpPaint == nullptr)
        return nullptr;
    if (s->ncDirty) {
        s->ncDirty = false;
        SendMessage(hWnd, WM_NCPAINT, 1, 0);
        s = UiPaint::StateLeavingBlank(hWnd);
        if (s == nullptr)
            return nullptr;
    }
    CWindowRecord* rec = UiState::Find(hWnd);
    const QRegion region = s->update & ClientRectOf(*rec);
    const bool erase = s->erase;
    RemoveUpdate(hWnd, nullptr);
    auto dc = std::make_unique<CDcData>();
    dc->kind = DcKind::Paint;
    dc->hwnd = hWnd;
    dc->paintRegion = region;
    dc->hasPaintRegion = true;
    HDC hdc = Gdi::AddDc(std::move(dc));
    *lpPaint = PAINTSTRUCT{};
    lpPaint->hdc = hdc;
    const QRect b = region.boundingRect();
    lpPaint->rcPaint = region.isEmpty() ? RECT{0, 0, 0, 0}
                                        : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    if (g_observer.beginPaint != nullptr)
        g_observer.beginPaint(hWnd, erase);
    if (erase)
        lpPaint->fErase =
            SendMessage(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
    return hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint)
{
    if (lpPaint == nullptr)
        return FALSE;
    Gdi::RemoveDc(lpPaint->hdc);
    if (CWindowRecord* rec = UiState::Find(hWnd); rec != nullptr && rec->widget != nullptr)
        rec->widget->update();
    if (g_observer.endPaint != nullptr)
        g_observer.endPaint(hWnd);
    return TRUE;
}

HDC GetDC(HWND hWnd)
{
    // The desktop window's DC is the screen's too.
    if (hWnd == nullptr || hWnd == GetDesktopWindow())
        return NewWindowDc(nullptr, DcKind::Display);
    if (UiState::Find(hWnd) == nullptr)
        return nullptr;
    return NewWindowDc(hWnd, DcKind::Client);
}

HDC GetWindowDC(HWND hWnd)
{
    if (hWnd == nullptr || hWnd == GetDesktopWindow())
        return NewWindowDc(nullptr, DcKind::Display);
    if (UiState::Find(hWnd) == nullptr)
        return nullptr;
    return NewWindowDc(hWnd, DcKind::Window);
}

HDC GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags)
{
    constexpr DWORD kDcxWindow = 0x00000001;
    constexpr DWORD kDcxExcludeRgn = 0x00000040;
    constexpr DWORD kDcxIntersectRgn = 0x00000080;
    HDC hdc = (flags & kDcxWindow) ? GetWindowDC(hWnd) : GetDC(hWnd);
    if (hdc != nullptr && hrgnClip != nullptr) {
        if (flags & kDcxIntersectRgn)
            ExtSelectClipRgn(hdc, hrgnClip, RGN_AND);
        else if (flags & kDcxExcludeRgn)
            ExtSelectClipRgn(hdc, hrgnClip, RGN_DIFF);
    }
    return hdc;
}

int ReleaseDC(HWND, HDC hDC)
{
    CDcData* dc = Gdi::Dc(hDC);
    if (dc == nullptr || dc->kind == DcKind::Memory || dc->kind == DcKind::Device)
        return 0;
    Gdi::RemoveDc(hDC);
    return 1;
}

int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip,
                   HRGN hrgnUpdate, LPRECT prcUpdate, UINT flags)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    CPaintState* s = UiPaint::StateLeavingBlank(hWnd);
    if (rec == nullptr || s == nullptr)
        return ERROR;
    const QRect client = ClientRectOf(*rec);
    const QRegion src = (prcScroll != nullptr ? ToRegion(*prcScroll) : QRegion(client)) & client;
    const QRegion clip = (prcClip != nullptr ? ToRegion(*prcClip) : src) & client;
    const QRegion moved = src.translated(dx, dy) & clip;

    // Move the pixels inside the image (the caret is an overlay and never moves with them).
    UiPaint::FillBlank(*s, (src | moved).translated(UiPaint::ClientOffset(hWnd)));
    Gdi::MovePixels(s->backing, moved.translated(UiPaint::ClientOffset(hWnd)), QPoint(dx, dy));
    const QRegion band = (src & clip) - moved;

    // Pending invalid parts inside the scrolled area move with the pixels, cut to the clip
    // rectangle like the pixels themselves.
    const QRegion scrolledPending = (s->update & src).translated(dx, dy) & clip;
    if (!s->redrawOff) {
        s->update = (s->update - moved) | scrolledPending;
        if (flags & SW_INVALIDATE) {
            s->update |= band;
            s->erase = s->erase || (flags & SW_ERASE) != 0;
        }
        SyncRecord(*rec, *s);
        if (!s->update.isEmpty())
            UiState::UiQueue().Wake();
    }
    if (rec->widget != nullptr)
        rec->widget->update();

    if (flags & SW_SCROLLCHILDREN) {
        const std::vector<HWND> children = rec->children;
        for (HWND child : children) {
            CWindowRecord* c = UiState::Find(child);
            if (c == nullptr)
                continue;
            const QRect cr(c->rect.left, c->rect.top, c->rect.Width(), c->rect.Height());
            if (prcScroll != nullptr && !src.intersects(cr))
                continue;
            SetWindowPos(child, nullptr, c->rect.left + dx, c->rect.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
    // What the scroll leaves to repaint: the uncovered band and the pending area at its new
    // place. Reporting only the band would let a caller that repaints just that region leave
    // the moved pending area stale.
    const QRegion invalidated = band | scrolledPending;
    if (GdiPtr out = Gdi::Object(hrgnUpdate, OBJ_REGION))
        out->region = invalidated;
    if (prcUpdate != nullptr) {
        const QRect b = invalidated.boundingRect();
        *prcUpdate = invalidated.isEmpty()
                         ? RECT{0, 0, 0, 0}
                         : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    }
    if (invalidated.isEmpty())
        return NULLREGION;
    return invalidated.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect)
{
    // Without a scroll rectangle the children move too, as the design's platform does.
    const UINT flags = SW_INVALIDATE | SW_ERASE | (lpRect == nullptr ? SW_SCROLLCHILDREN : 0);
    return ScrollWindowEx(hWnd, XAmount, YAmount, lpRect, lpClipRect, nullptr, nullptr, flags) !=
           ERROR;
}

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    CDcData* dc = Gdi::Dc(hDC);
    if (dc == nullptr || lprc == nullptr)
        return 0;
    // A brush argument below the handle range is a system-colour index plus one.
    const auto value = reinterpret_cast<std::uintptr_t>(hbr);
    if (value >= 1 && value <= static_cast<std::uintptr_t>(kSysColorCount))
        hbr = GetSysColorBrush(static_cast<int>(value - 1));
    GdiPtr brush = Gdi::Object(hbr, OBJ_BRUSH);
    if (brush == nullptr)
        return 0;
    Gdi::FillRop3(*dc, QRegion(Gdi::ToDevice(*dc, *lprc)), 0xF0, brush.get());
    return 1;
}

int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    CDcData* dc = Gdi::Dc(hDC);
    GdiPtr brush = Gdi::Object(hbr, OBJ_BRUSH);
    if (dc == nullptr || lprc == nullptr || brush == nullptr)
        return 0;
    const QRect r = Gdi::ToDevice(*dc, *lprc);
    if (r.isEmpty())
        return 1;
    Gdi::ApplyRop3(*dc, QRegion(r) - QRegion(r.adjusted(1, 1, -1, -1)), 0xF0, brush.get());
    return 1;
}

BOOL InvertRect(HDC hDC, const RECT* lprc)
{
    CDcData* dc = Gdi::Dc(hDC);
    if (dc == nullptr || lprc == nullptr)
        return FALSE;
    Gdi::FillRop3(*dc, QRegion(Gdi::ToDevice(*dc, *lprc)), 0x55, nullptr);
    return TRUE;
}

namespace {

// The first of the positions from, from + 2, … that is not below low.
int FirstDotFrom(int from, int low)
{
    return from >= low ? from : from + (low - from + 1) / 2 * 2;
}

// The dots of a focus frame on `r` that fall inside `clip`: every other pixel of its edges,
// from the top-left corner on. Built in one pass as sorted bands of one-pixel rows, so the
// cost follows the part of the frame inside the clip, not the frame's size.
QRegion FocusDots(const QRect& r, const QRect& clip)
{
    std::vector<QRect> dots;
    const auto row = [&](int y) {
        if (y < clip.top() || y > clip.bottom())
            return;
        const int end = std::min(r.right(), clip.right());
        for (int x = FirstDotFrom(r.left(), clip.left()); x <= end; x += 2)
            dots.emplace_back(x, y, 1, 1);
    };
    row(r.top());
    const bool left = r.left() >= clip.left() && r.left() <= clip.right();
    const bool right = r.width() > 1 && r.right() >= clip.left() && r.right() <= clip.right();
    const int lastSide = std::min(r.bottom() - 1, clip.bottom());
    for (int y = FirstDotFrom(r.top() + 2, clip.top()); (left || right) && y <= lastSide;
         y += 2) {
        // Two dots side by side are one rectangle of the band.
        if (left && right && r.width() == 2) {
            dots.emplace_back(r.left(), y, 2, 1);
            continue;
        }
        if (left)
            dots.emplace_back(r.left(), y, 1, 1);
        if (right)
            dots.emplace_back(r.right(), y, 1, 1);
    }
    if (r.height() > 1)
        row(r.bottom());
    QRegion region;
    region.setRects(dots.data(), static_cast<int>(dots.size()));
    return region;
}

} // namespace

BOOL DrawFocusRect(HDC hDC, const RECT* lprc)
{
    CDcData* dc = Gdi::Dc(hDC);
    if (dc == nullptr || lprc == nullptr)
        return FALSE;
    // A dotted frame inverted pixel by pixel: drawing it twice removes it.
    const QRect r = Gdi::ToDevice(*dc, *lprc);
    const QRegion dots = FocusDots(r, Gdi::VisibleOf(*dc).boundingRect());
    if (!dots.isEmpty())
        Gdi::ApplyRop3(*dc, dots, 0x55, nullptr);
    return TRUE;
}

HBRUSH GetSysColorBrush(int nIndex)
{
    if (nIndex < 0 || nIndex >= kSysColorCount)
        return nullptr;
    static std::map<int, HBRUSH> brushes;
    if (const auto it = brushes.find(nIndex); it != brushes.end())
        return it->second;
    auto data = std::make_shared<CGdiData>();
    data->type = OBJ_BRUSH;
    data->sysColor = nIndex;    // follows the colour table
    data->stock = true;
    const HBRUSH h = static_cast<HBRUSH>(Gdi::AddObject(data));
    brushes[nIndex] = h;
    return h;
}

BOOL SetSysColors(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues)
{
    // The table's change hook tells the top-level windows.
    return SetSysColorsTable(cElements, lpaElements, lpaRgbValues);
}

namespace {

// The window system's side of GDI's window DCs and the screen DC.
class CWindowSurfaces : public IGdiWindowSurfaces
{
public:
    QRegion BaseVisible(CDcData& dc, QImage** image, QPoint* offset) override
    {
        if (dc.kind == DcKind::Display)
            return UiPaint::ScreenSurface(dc, image, offset);
        CPaintState* s = UiPaint::StateLeavingBlank(dc.hwnd);
        CWindowRecord* rec = UiState::Find(dc.hwnd);
        if (s == nullptr || rec == nullptr)
            return {};
        *image = &s->backing;
        // What the DC may read or draw is written first; the rest of the image may stay blank.
        if (dc.kind == DcKind::Window) {
            QRegion window(s->backing.rect());
            if (dc.frameOnly)
                window -= QRect(UiPaint::ClientOffset(dc.hwnd),
                                QSize(std::max(rec->client.Width(), 0),
                                      std::max(rec->client.Height(), 0)));
            UiPaint::FillBlank(*s, window);
            return window;
        }
        *offset = UiPaint::ClientOffset(dc.hwnd);
        QRegion client(0, 0, std::max(rec->client.Width(), 0), std::max(rec->client.Height(), 0));
        if (dc.kind == DcKind::Paint && dc.hasPaintRegion)
            client &= dc.paintRegion;
        // Asked before every drawing call: once the image is written, nothing to place.
        if (!s->blank.isEmpty())
            UiPaint::FillBlank(*s, client.translated(*offset));
        return client;
    }

    // BaseVisible's region from the window's record alone: its image keeps its blank.
    QRegion BaseArea(CDcData& dc) override
    {
        if (dc.kind == DcKind::Display) {
            QImage* image = nullptr;
            QPoint offset;
            return UiPaint::ScreenSurface(dc, &image, &offset);
        }
        CWindowRecord* rec = UiState::Find(dc.hwnd);
        if (rec == nullptr)
            return {};
        if (dc.kind == DcKind::Window) {
            QRegion window(0, 0, std::max(rec->rect.Width(), 1), std::max(rec->rect.Height(), 1));
            if (dc.frameOnly)
                window -= QRect(UiPaint::ClientOffset(dc.hwnd),
                                QSize(std::max(rec->client.Width(), 0),
                                      std::max(rec->client.Height(), 0)));
            return window;
        }
        QRegion client(0, 0, std::max(rec->client.Width(), 0), std::max(rec->client.Height(), 0));
        if (dc.kind == DcKind::Paint && dc.hasPaintRegion)
            client &= dc.paintRegion;
        return client;
    }

    Gdi::Target DrawTarget(CDcData& dc, Gdi::Target t) override
    {
        if (dc.kind == DcKind::Display)
            return UiPaint::ScreenDrawTarget(dc);
        if (dc.hwnd != nullptr && t.image != nullptr)
            UiPaint::SharedLayers(dc.hwnd, t.offset, t.visible, t.shared);
        return t;
    }

    void Touch(CDcData& dc, const Gdi::Target& t, const QRect& deviceArea) override
    {
        if (dc.kind == DcKind::Display) {
            UiPaint::ScreenTouched(t, deviceArea);
            return;
        }
        if (dc.hwnd == nullptr)
            return;
        if (CWindowRecord* rec = UiState::Find(dc.hwnd); rec != nullptr && rec->widget != nullptr)
            rec->widget->update(deviceArea.translated(t.offset));
        UiPaint::NoteDrawn(dc.hwnd, deviceArea.translated(t.offset));
        for (const Gdi::Layer& l : t.shared) {
            const QRect area = (l.visible & deviceArea).boundingRect();
            CWindowRecord* rec = UiState::Find(l.hwnd);
            if (!area.isEmpty() && rec != nullptr && rec->widget != nullptr)
                rec->widget->update(area.translated(l.offset));
        }
    }

    QSize ScreenSize() override
    {
        return QSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    }
};

// Installed while the program starts: every window DC is made in this file, so wherever
// windows are linked, GDI has their surfaces before the first DC. Never deleted: DCs may still
// be used while static objects end.
const bool g_surfacesInstalled = (Gdi::SetWindowSurfaces(new CWindowSurfaces), true);

} // namespace
