#include "platform/ui/window/PaintQt.h"

#include "platform/core/Clock.h"
#include "platform/ui/controls/ControlsQt.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WindowManagerQt.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTimer>

#include <algorithm>

// The caret: one for the UI thread, owned by a window, shown as an inverted block drawn over
// the window's backing image when Qt shows it. It never enters the image, so drawing and
// scrolling need not hide it first. It blinks on the clock in use: whether it shows is worked
// out from the time when Qt paints, and a real-time timer only asks for those repaints, so a
// test's virtual clock decides what a grab shows.

namespace {

struct CCaret
{
    HWND hwnd = nullptr;
    int width = 1;
    int height = 1;
    QImage shape;            // bitmap carets: inverted where the bitmap is white
    bool gray = false;
    POINT pos{0, 0};
    int hideCount = 1;       // a new caret is hidden until ShowCaret
    ULONGLONG blinkStartMs = 0;
};

CCaret g_caret;
bool g_blink = true;

void Refresh()
{
    if (CWindowRecord* rec = UiState::Find(g_caret.hwnd); rec != nullptr && rec->widget != nullptr)
        rec->widget->update();
}

// Asks for a repaint at every half-period while a caret shows and blinks.
void ScheduleBlink()
{
    static QTimer* timer = nullptr;
    if (timer == nullptr) {
        if (QCoreApplication::instance() == nullptr)
            return;
        timer = new QTimer(QCoreApplication::instance());
        QObject::connect(timer, &QTimer::timeout, timer, []() { Refresh(); });
    }
    const UINT period = GetCaretBlinkTime();
    if (g_blink && g_caret.hwnd != nullptr && g_caret.hideCount == 0 && period != INFINITE)
        timer->start(static_cast<int>(std::min<UINT>(period, 0x7FFFFFFF)));
    else
        timer->stop();
}

// "On" for the first blink period after a show or a move, then off, then on again.
bool BlinkPhaseOn()
{
    const UINT period = GetCaretBlinkTime();
    if (!g_blink || period == 0 || period == INFINITE)
        return true;
    const ULONGLONG now = GetClock()->Now();
    const ULONGLONG elapsed = now > g_caret.blinkStartMs ? now - g_caret.blinkStartMs : 0;
    return (elapsed / period) % 2 == 0;
}

void RestartBlink()
{
    g_caret.blinkStartMs = GetClock()->Now();
    ScheduleBlink();
}

} // namespace

namespace UiPaint {

void PaintCaretOverlay(HWND hwnd, QPainter& painter)
{
    if (g_caret.hwnd != hwnd || g_caret.hideCount > 0 || !BlinkPhaseOn())
        return;
    CPaintState* s = StateLeavingBlank(hwnd);
    CWindowRecord* rec = UiState::Find(hwnd);
    if (s == nullptr || rec == nullptr)
        return;
    const QPoint offset = ClientOffset(hwnd);
    QRect r(g_caret.pos.x, g_caret.pos.y, g_caret.width, g_caret.height);
    r &= QRect(0, 0, rec->client.Width(), rec->client.Height());
    if (r.isEmpty())
        return;
    FillBlank(*s, r.translated(offset));
    QImage block = s->backing.copy(r.translated(offset));
    for (int y = 0; y < block.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(block.scanLine(y));
        for (int x = 0; x < block.width(); ++x) {
            const int sx = r.left() - g_caret.pos.x + x, sy = r.top() - g_caret.pos.y + y;
            if (!g_caret.shape.isNull() && (g_caret.shape.pixel(sx, sy) & 0xFFFFFF) == 0)
                continue;
            if (g_caret.gray && (sx + sy) % 2 != 0)
                continue;
            line[x] = (~line[x] & 0x00FFFFFF) | 0xFF000000u;
        }
    }
    painter.drawImage(r.topLeft() + offset, block);
}

} // namespace UiPaint

BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight)
{
    if (UiState::Find(hWnd) == nullptr)
        return FALSE;
    DestroyCaret();
    g_caret = CCaret{};
    g_caret.hwnd = hWnd;
    // A bitmap gives the shape; handle 1 asks for a grey caret; widths of 0 take the border
    // width, as on the design's platform.
    g_caret.gray = reinterpret_cast<std::uintptr_t>(hBitmap) == 1;
    if (GdiPtr bitmap = Gdi::Object(hBitmap, OBJ_BITMAP)) {
        g_caret.shape = bitmap->image.copy();
        g_caret.width = g_caret.shape.width();
        g_caret.height = g_caret.shape.height();
    } else {
        g_caret.width = nWidth > 0 ? nWidth : GetSystemMetrics(SM_CXBORDER);
        g_caret.height = nHeight > 0 ? nHeight : GetSystemMetrics(SM_CYBORDER);
    }
    return TRUE;
}

BOOL DestroyCaret()
{
    if (g_caret.hwnd == nullptr)
        return FALSE;
    Refresh();
    g_caret = CCaret{};
    ScheduleBlink();
    return TRUE;
}

BOOL ShowCaret(HWND hWnd)
{
    // A native edit draws its own caret; the window system's caret is not its.
    if (hWnd != nullptr && hWnd != g_caret.hwnd)
        return UiControls::ShowNativeCaret(hWnd);
    if (g_caret.hwnd == nullptr)
        return FALSE;
    if (g_caret.hideCount == 0)
        return FALSE;
    if (--g_caret.hideCount == 0) {
        RestartBlink();
        Refresh();
    }
    return TRUE;
}

BOOL HideCaret(HWND hWnd)
{
    if (hWnd != nullptr && hWnd != g_caret.hwnd)
        return UiControls::HideNativeCaret(hWnd);
    if (g_caret.hwnd == nullptr)
        return FALSE;
    if (g_caret.hideCount++ == 0) {
        ScheduleBlink();
        Refresh();
    }
    return TRUE;
}

BOOL SetCaretPos(int X, int Y)
{
    if (g_caret.hwnd == nullptr)
        return FALSE;
    g_caret.pos = POINT{X, Y};
    RestartBlink();
    Refresh();
    return TRUE;
}

BOOL GetCaretPos(LPPOINT lpPoint)
{
    if (lpPoint == nullptr)
        return FALSE;
    *lpPoint = g_caret.pos;
    return TRUE;
}

void AfxEnableCaretBlink(BOOL bEnable)
{
    g_blink = bEnable != FALSE;
    RestartBlink();
    Refresh();
}
