/*
 * Keeps the range, page and position of each window's scroll bars, draws the bars, and turns mouse
 * presses on them into WM_HSCROLL and WM_VSCROLL messages. State sits in one map keyed by window
 * handle; StateOf finds it and SetScrollInfo writes and clamps it. Layout turns that state into
 * pixel positions for both DrawBar and Track, so a press is judged by the same geometry that was
 * painted. During a press Track runs its own message loop, and the thumb moves when the owner
 * answers by setting a new position. ForgetScrollBars drops a window's entry.
 */
#include "platform/ui/window/ScrollBar.h"

#include "platform/ui/window/PaintQt.h"
#include "platform/ui/window/WindowManagerQt.h"

#include <algorithm>
#include <map>

// The windows' own scroll bars (WS_HSCROLL/WS_VSCROLL, drawn in the non-client area) and the
// scroll-bar controls share one model: a SCROLLINFO per bar, disabled arrows, and a tracking
// loop that reports actions to the owner but never moves the thumb itself.

namespace {

// State of one bar. The range starts as 0..0, for which Needed is false, so a new bar has no thumb
// and ignores presses until a range is set.
struct CBarState
{
    SCROLLINFO si{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};
    UINT disabled = ESB_ENABLE_BOTH;
    // Chooses what GetScrollInfo gives for SIF_TRACKPOS: nTrackPos while true, otherwise nPos.
    bool tracking = false;
};

struct CWindowBars
{
    CBarState horz, vert, ctl;
    bool control = false;    // the scroll-bar procedure created it (a superclass chaining to it)
};

// A std::map keeps its elements in place when others are added, so a pointer from StateOf stays
// valid until that window's entry is erased.
std::map<HWND, CWindowBars>& Bars()
{
    static std::map<HWND, CWindowBars> bars;
    return bars;
}

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// A scroll-bar control is a window of a class whose procedure is the scroll-bar procedure,
// whatever the class is called (the grid registers copies under its own names), or one whose
// own procedure passed its creation on to it.
bool IsControl(const CWindowRecord& rec, const CWindowBars& bars)
{
    return bars.control || (rec.cls != nullptr && rec.cls->wc.lpfnWndProc == &ScrollBarProc);
}

// Gives the state behind one bar, creating the window's entry on first use. The result is null for
// an unknown window, for SB_CTL on a window that is not a scroll-bar control, and for SB_BOTH,
// which callers must split into two calls.
CBarState* StateOf(HWND hwnd, int nBar)
{
    CWindowRecord* rec = UiState::Find(hwnd);
    if (rec == nullptr)
        return nullptr;
    CWindowBars& bars = Bars()[hwnd];
    switch (nBar) {
    case SB_HORZ: return &bars.horz;
    case SB_VERT: return &bars.vert;
    case SB_CTL: return IsControl(*rec, bars) ? &bars.ctl : nullptr;
    default: return nullptr;
    }
}

// Brings range, page and position into agreement, in that order because each limit depends on the
// one before. With range 0..99 and page 10 the last position is 99 - 9 = 90, so a position of 95
// becomes 90. Pages 0 and 1 both allow positions up to nMax. The span is computed in 64 bits
// because a wide int range would overflow.
void Clamp(SCROLLINFO& si)
{
    if (si.nMax < si.nMin)
        si.nMax = si.nMin;
    const long long span = static_cast<long long>(si.nMax) - si.nMin + 1;
    si.nPage = static_cast<UINT>(std::clamp<long long>(si.nPage, 0, span));
    const int page = static_cast<int>(si.nPage);
    const int maxPos = si.nMax - std::max(page - 1, 0);
    si.nPos = std::clamp(si.nPos, si.nMin, std::max(maxPos, si.nMin));
}

// Tells whether there is anything to scroll: the page must be smaller than the span. For 0..99 a
// page of 99 still needs the bar and a page of 100 does not. A page of 0 means no page size was
// given, so a range of more than one value is enough.
bool Needed(const SCROLLINFO& si)
{
    return si.nMax > si.nMin &&
           (si.nPage == 0 || static_cast<long long>(si.nPage) <=
                                 static_cast<long long>(si.nMax) - si.nMin);
}

// The bar's rectangle in window coordinates (own bars) or client coordinates (controls).
QRect BarRect(const CWindowRecord& rec, int nBar)
{
    if (nBar == SB_CTL)
        return QRect(0, 0, rec.client.Width(), rec.client.Height());
    // The window's own bars begin at the right and bottom edges of the client area and are as long
    // as that area, which leaves a corner square free when both are shown.
    if (nBar == SB_VERT)
        return QRect(rec.client.right, rec.client.top, GetSystemMetrics(SM_CXVSCROLL),
                     rec.client.Height());
    return QRect(rec.client.left, rec.client.bottom, rec.client.Width(),
                 GetSystemMetrics(SM_CYHSCROLL));
}

bool IsVertical(const CWindowRecord& rec, int nBar)
{
    return nBar == SB_VERT || (nBar == SB_CTL && (rec.style & SBS_VERT));
}

struct CParts
{
    int arrow = 0;          // length of each arrow button along the bar
    int trackStart = 0;     // along the bar
    int trackLength = 0;
    int thumbStart = 0;     // 0 length: no thumb
    int thumbLength = 0;
};

// Computes the parts along the bar's length. For a vertical bar 17 wide and 200 high with range
// 0..99, page 10 and position 45: the arrows take 17 each, the track is 166, the thumb is 166 * 10
// / 100 = 16, and it starts at 17 + 45 * 150 / 90 = 92.
CParts Layout(const QRect& bar, bool vertical, const CBarState& st)
{
    CParts p;
    const int thickness = vertical ? bar.width() : bar.height();
    const int length = vertical ? bar.height() : bar.width();
    // On a bar too short for two square arrows they share the length: 20 pixels long and 17 thick
    // gives 10 each and no track.
    p.arrow = std::min(thickness, length / 2);
    p.trackStart = p.arrow;
    p.trackLength = std::max(length - 2 * p.arrow, 0);
    const SCROLLINFO& si = st.si;
    // Arrows and track are already filled in here, so the bar can still be drawn; thumbLength
    // stays 0, which also keeps Track from treating the track as page areas.
    if (!Needed(si) || st.disabled == ESB_DISABLE_BOTH)
        return p;
    const long long span = static_cast<long long>(si.nMax) - si.nMin + 1;
    int thumb = si.nPage == 0 ? thickness
                              : static_cast<int>(p.trackLength * static_cast<long long>(si.nPage) /
                                                 span);
    // A huge range would shrink the thumb to nothing, so it gets at least 8 pixels. If the track
    // cannot hold even that, the bar has no thumb.
    thumb = std::max(thumb, 8);
    if (thumb > p.trackLength)
        return p;
    const int maxPos = si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0);
    const int posSpan = maxPos - si.nMin;
    // The thumb's start can travel over the track minus its own length, so the last position puts
    // its end exactly at the end of the track.
    const int room = p.trackLength - thumb;
    p.thumbLength = thumb;
    p.thumbStart = p.trackStart + (posSpan > 0 ? static_cast<int>(
                                                     static_cast<long long>(si.nPos - si.nMin) *
                                                     room / posSpan)
                                               : 0);
    return p;
}

void DrawArrow(HDC hdc, RECT r, bool vertical, bool forward, bool enabled)
{
    DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    // The centre is taken after DrawEdge because BF_ADJUST has shrunk r to the area inside the
    // border.
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    HBRUSH glyph = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    // A small triangle, four lines deep, its apex pointing away from the track: lines run
    // from the button's top (left) edge, so the up (left) arrow starts with the apex.
    for (int i = 0; i < 4; ++i) {
        // Half the width of line i: forward gives lines of 7, 5, 3 and 1 pixels, backward 1, 3, 5
        // and 7.
        const int d = forward ? 3 - i : i;
        RECT row = vertical ? RECT{cx - d, cy - 2 + i, cx + d + 1, cy - 1 + i}
                            : RECT{cx - 2 + i, cy - d, cx - 1 + i, cy + d + 1};
        FillRect(hdc, &row, glyph);
    }
}

// Draws a bar with its top-left corner at `bar` (device coordinates of `hdc`).
void DrawBar(HDC hdc, const QRect& bar, bool vertical, const CBarState& st)
{
    const CParts p = Layout(bar, vertical, st);
    // Turns a stretch along the bar into a RECT across its full thickness. QRect's right() and
    // bottom() name the last pixel inside, while a RECT ends one past it, hence the + 1.
    auto piece = [&](int start, int length) {
        return vertical ? RECT{bar.left(), bar.top() + start, bar.right() + 1,
                               bar.top() + start + length}
                        : RECT{bar.left() + start, bar.top(), bar.left() + start + length,
                               bar.bottom() + 1};
    };
    const RECT track = piece(p.trackStart, p.trackLength);
    FillRect(hdc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
    const bool needed = Needed(st.si);
    DrawArrow(hdc, piece(0, p.arrow), vertical, false,
              needed && !(st.disabled & ESB_DISABLE_LTUP));
    DrawArrow(hdc, piece(p.trackStart + p.trackLength, p.arrow), vertical, true,
              needed && !(st.disabled & ESB_DISABLE_RTDN));
    if (p.thumbLength > 0) {
        RECT thumb = piece(p.thumbStart, p.thumbLength);
        DrawEdge(hdc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

void Redraw(HWND hwnd, int nBar)
{
    CWindowRecord* rec = UiState::Find(hwnd);
    if (rec == nullptr)
        return;
    // A control is drawn at once through its client DC, and a size box is skipped as it has no
    // bar. For a window's own bars the frame DC is used and both are drawn, whichever one changed.
    if (nBar == SB_CTL) {
        HDC hdc = GetDC(hwnd);
        if (CBarState* st = StateOf(hwnd, SB_CTL); st != nullptr && !(rec->style & SBS_SIZEBOX))
            DrawBar(hdc, BarRect(*rec, SB_CTL), IsVertical(*rec, SB_CTL), *st);
        ReleaseDC(hwnd, hdc);
        return;
    }
    HDC hdc = UiPaint::GetFrameDC(hwnd);
    UiPaint::DrawScrollBars(hwnd, hdc);
    ReleaseDC(hwnd, hdc);
}

// Changes the frame after a bar appeared or went: the client area is recomputed and the
// window learns its new size (WM_SIZE) before the caller continues.
void SetBarStyle(HWND hwnd, DWORD bits, bool show)
{
    CWindowRecord* rec = UiState::Find(hwnd);
    if (rec == nullptr)
        return;
    const DWORD style = show ? (rec->style | bits) : (rec->style & ~bits);
    // Stops here when the bar is already as asked. Since the new style is stored before
    // SetWindowPos, a WM_SIZE handler that sets the same scroll range again also ends here and
    // does not recurse.
    if (style == rec->style)
        return;
    rec->style = style;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // The paint state is looked up afresh before and after WM_NCPAINT, because handlers run by
    // these messages may destroy the window.
    if (CPaintState* s = UiPaint::StateLeavingBlank(hwnd))
        s->ncDirty = true;
    if (IsWindow(hwnd))
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
    if (CPaintState* s = UiPaint::StateLeavingBlank(hwnd))
        s->ncDirty = false;
}

// Runs the tracking of one press on a bar until the button is released: arrows and the page
// areas report one action, the thumb reports SB_THUMBTRACK for each new position and
// SB_THUMBPOSITION at the end; every press ends with SB_ENDSCROLL.
void Track(HWND hwnd, int nBar, QPoint pressInBar)
{
    CWindowRecord* rec = UiState::Find(hwnd);
    CBarState* st = StateOf(hwnd, nBar);
    if (rec == nullptr || st == nullptr)
        return;
    const bool vertical = IsVertical(*rec, nBar);
    const QRect bar = BarRect(*rec, nBar);
    const CParts parts = Layout(bar, vertical, *st);
    const int along = vertical ? pressInBar.y() : pressInBar.x();
    const int length = vertical ? bar.height() : bar.width();
    // A control reports to its parent and passes its own handle in lParam; a window's own bar
    // reports to the window itself with 0 there.
    const HWND notify = nBar == SB_CTL ? GetParent(hwnd) : hwnd;
    const LPARAM ctl = nBar == SB_CTL ? reinterpret_cast<LPARAM>(hwnd) : 0;
    const UINT msgId = vertical ? WM_VSCROLL : WM_HSCROLL;
    if (!Needed(st->si) || st->disabled == ESB_DISABLE_BOTH)
        return;

    int code = -1;
    bool drag = false;
    // Sorts the press by its distance along the bar. With the sizes worked out at Layout, 0..16 is
    // line up, 17..91 page up, 92..107 the thumb, 108..182 page down and 183..199 line down. The
    // same codes serve horizontal bars, where Windows gives left and right the same values as up
    // and down.
    if (along < parts.arrow) {
        if (!(st->disabled & ESB_DISABLE_LTUP))
            code = SB_LINEUP;
    } else if (along >= length - parts.arrow) {
        if (!(st->disabled & ESB_DISABLE_RTDN))
            code = SB_LINEDOWN;
    } else if (parts.thumbLength > 0 && along < parts.thumbStart) {
        code = SB_PAGEUP;
    } else if (parts.thumbLength > 0 && along >= parts.thumbStart + parts.thumbLength) {
        code = SB_PAGEDOWN;
    } else if (parts.thumbLength > 0) {
        drag = true;
    }
    // A press on a disabled arrow, or on a track without a thumb, ends here before the capture is
    // taken and without any message.
    if (code < 0 && !drag)
        return;
    if (code >= 0)
        SendMessage(notify, msgId, MAKEWPARAM(code, 0), ctl);

    st->tracking = drag;
    st->si.nTrackPos = st->si.nPos;
    int trackPos = st->si.nPos;
    // Each drag position is computed from this start and the press point, not from the previous
    // step, so rounding errors do not add up.
    const int startPos = st->si.nPos;
    SetCapture(hwnd);
    // The bar's position inside the capture window's client coordinates.
    const QPoint barInClient =
        nBar == SB_CTL ? QPoint(0, 0) : bar.topLeft() - QPoint(rec->client.left, rec->client.top);
    MSG msg{};
    bool quit = false;
    int quitCode = 0;
    for (;;) {
        // GetMessage returns 0 for WM_QUIT. The exit code is kept and posted again at the end, so
        // that the outer message loop sees the quit too.
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        // A handler run from this loop may have given the capture to another window, which ends
        // the tracking.
        if (GetCapture() != hwnd)
            break;
        if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP)
            break;
        if (msg.message == WM_MOUSEMOVE && msg.hwnd == hwnd) {
            if (!drag)
                continue;
            const QPoint p = QPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)) -
                             barInClient;
            // Looked up for each move because the owner's handler may have destroyed the window or
            // changed the range in the meantime.
            CBarState* now = StateOf(hwnd, nBar);
            if (now == nullptr)
                break;
            const SCROLLINFO& si = now->si;
            // Pixel sizes are those from the press, while the range is read live. With 150 pixels
            // of room and 90 positions, a move of 11 pixels gives (990 + 75) / 150 = 7, the
            // rounded value of 6.6. Half the room is subtracted for negative moves, as integer
            // division cuts toward zero, so -11 gives -7.
            const int room = parts.trackLength - parts.thumbLength;
            const int maxPos = si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0);
            const int moved = (vertical ? p.y() : p.x()) - along;
            int pos = startPos;
            if (room > 0) {
                const long long delta = static_cast<long long>(moved) * (maxPos - si.nMin);
                pos = startPos + static_cast<int>((delta + (delta >= 0 ? room / 2 : -room / 2)) /
                                                  room);
            }
            pos = std::clamp(pos, si.nMin, std::max(maxPos, si.nMin));
            if (pos != trackPos) {
                trackPos = pos;
                // Stored before the message is sent, so the owner's handler can read it back
                // through GetScrollInfo.
                now->si.nTrackPos = pos;
                // The message carries 16 bits; SIF_TRACKPOS gives the full position.
                SendMessage(notify, msgId, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(pos)), ctl);
            }
            continue;
        }
        if ((msg.message >= WM_MOUSEMOVE && msg.message <= 0x020E) ||
            (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSKEYUP))
            continue;    // input belongs to the tracking while the button is down
        // Other messages, such as painting and timers, are still dispatched, so windows keep
        // updating during a drag.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // The owner still reads the tracking position (SIF_TRACKPOS) while it handles the end of
    // the drag, as on Windows.
    if (drag)
        SendMessage(notify, msgId, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(trackPos)), ctl);
    // Cleared between the last two messages: by SB_ENDSCROLL, SIF_TRACKPOS already gives the
    // position the owner has set.
    if (CBarState* now = StateOf(hwnd, nBar))
        now->tracking = false;
    SendMessage(notify, msgId, MAKEWPARAM(SB_ENDSCROLL, 0), ctl);
    if (quit)
        PostQuitMessage(quitCode);
}

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCCREATE:
        // Marks the window as a control even if its class has its own procedure that passes
        // messages here. Without the mark StateOf would give such a window no SB_CTL state, and it
        // would neither paint nor track.
        Bars()[hwnd].control = true;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC hdc = BeginPaint(hwnd, &ps);
        CWindowRecord* rec = UiState::Find(hwnd);
        CBarState* st = StateOf(hwnd, SB_CTL);
        if (rec != nullptr && st != nullptr) {
            if (rec->style & SBS_SIZEBOX) {
                RECT r{0, 0, rec->client.Width(), rec->client.Height()};
                FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
            } else {
                DrawBar(hdc, BarRect(*rec, SB_CTL), IsVertical(*rec, SB_CTL), *st);
            }
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Claims the erase as done, since WM_PAINT fills the whole client area itself and a separate
    // erase would flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS a quick second press arrives as a double click, so it is tracked like any
    // other press.
    case WM_LBUTTONDBLCLK: {
        CWindowRecord* rec = UiState::Find(hwnd);
        if (rec != nullptr && !(rec->style & SBS_SIZEBOX))
            Track(hwnd, SB_CTL, QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

void RegisterScrollBarClass()
{
    WNDCLASS wc{};
    // Makes a repeated call harmless: if the class is already known, nothing is registered.
    if (GetClassInfo(nullptr, SCROLLBAR_CLASS, &wc))
        return;
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = &ScrollBarProc;
    wc.lpszClassName = SCROLLBAR_CLASS;
    RegisterClass(&wc);
}

namespace UiPaint {

void DrawScrollBars(HWND hwnd, HDC windowDc)
{
    CWindowRecord* rec = UiState::Find(hwnd);
    if (rec == nullptr)
        return;
    CWindowBars& bars = Bars()[hwnd];
    if (rec->style & WS_VSCROLL)
        DrawBar(windowDc, BarRect(*rec, SB_VERT), true, bars.vert);
    if (rec->style & WS_HSCROLL)
        DrawBar(windowDc, BarRect(*rec, SB_HORZ), false, bars.horz);
    // With both bars shown, neither covers the square where they meet, so it is filled here.
    if ((rec->style & WS_VSCROLL) && (rec->style & WS_HSCROLL)) {
        const RECT box{rec->client.right, rec->client.bottom,
                       rec->client.right + GetSystemMetrics(SM_CXVSCROLL),
                       rec->client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
        FillRect(windowDc, &box, GetSysColorBrush(COLOR_BTNFACE));
    }
}

bool HandleNcScrollMouse(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_NCLBUTTONDOWN || (wParam != HTVSCROLL && wParam != HTHSCROLL))
        return false;
    CWindowRecord* rec = UiState::Find(hwnd);
    if (rec == nullptr)
        return false;
    const int nBar = wParam == HTVSCROLL ? SB_VERT : SB_HORZ;
    const CPoint origin = UiState::WindowOriginOnScreen(*rec);
    // Goes from screen to window to bar coordinates: a press at screen y 350, with the window at
    // 200 and the bar's top at 30, is 120 along the bar. Track returns after the button is
    // released, so the whole press is over when this function answers true.
    const QPoint inWindow(GET_X_LPARAM(lParam) - origin.x, GET_Y_LPARAM(lParam) - origin.y);
    Track(hwnd, nBar, inWindow - BarRect(*rec, nBar).topLeft());
    return true;
}

void ForgetScrollBars(HWND hwnd)
{
    // This ends the life of pointers StateOf gave for the window. If the entry stayed, a later
    // window with the same handle value would inherit the old range and position.
    Bars().erase(hwnd);
}

} // namespace UiPaint

int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw)
{
    CBarState* st = StateOf(hwnd, nBar);
    if (st == nullptr || lpsi == nullptr)
        return 0;
    SCROLLINFO& si = st->si;
    if (lpsi->fMask & SIF_RANGE) {
        si.nMin = lpsi->nMin;
        si.nMax = lpsi->nMax;
    }
    if (lpsi->fMask & SIF_PAGE)
        si.nPage = lpsi->nPage;
    if (lpsi->fMask & SIF_POS)
        si.nPos = lpsi->nPos;
    // Clamping waits until all given fields are stored, so a new range and a position that fits
    // only that range can be set in one call.
    Clamp(si);
    // Copied now because SetBarStyle sends messages whose handlers may change this bar or destroy
    // the window.
    const int pos = si.nPos;
    // A change of range or page can show or hide a window's own bar; a change of position alone
    // cannot. With SIF_DISABLENOSCROLL an unneeded bar is disabled and the style left alone, so
    // the client area keeps its size.
    if (nBar != SB_CTL && (lpsi->fMask & (SIF_RANGE | SIF_PAGE))) {
        const DWORD bit = nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
        if (Needed(si)) {
            st->disabled = ESB_ENABLE_BOTH;
            SetBarStyle(hwnd, bit, true);
        } else if (lpsi->fMask & SIF_DISABLENOSCROLL) {
            st->disabled = ESB_DISABLE_BOTH;
        } else {
            SetBarStyle(hwnd, bit, false);
        }
    }
    if (redraw)
        Redraw(hwnd, nBar);
    return pos;
}

void AfxSetScrollTracking(HWND hWnd, int nBar, int trackPos)
{
    if (CBarState* st = StateOf(hWnd, nBar)) {
        // Lets code outside Track set the tracking position: zero or more starts or updates it, a
        // negative value ends it.
        st->tracking = trackPos >= 0;
        st->si.nTrackPos = trackPos >= 0 ? trackPos : st->si.nPos;
    }
}

BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi)
{
    CBarState* st = StateOf(hwnd, nBar);
    if (st == nullptr || lpsi == nullptr)
        return FALSE;
    // Just the fields named in fMask are written; the others keep the caller's values.
    if (lpsi->fMask & SIF_RANGE) {
        lpsi->nMin = st->si.nMin;
        lpsi->nMax = st->si.nMax;
    }
    if (lpsi->fMask & SIF_PAGE)
        lpsi->nPage = st->si.nPage;
    if (lpsi->fMask & SIF_POS)
        lpsi->nPos = st->si.nPos;
    if (lpsi->fMask & SIF_TRACKPOS)
        lpsi->nTrackPos = st->tracking ? st->si.nTrackPos : st->si.nPos;
    return TRUE;
}

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw)
{
    CBarState* st = StateOf(hWnd, nBar);
    if (st == nullptr)
        return 0;
    // Returns the position before the change, whereas SetScrollInfo returns the clamped new one. A
    // result of 0 can also mean there is no such bar.
    const int old = st->si.nPos;
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, nPos, 0};
    SetScrollInfo(hWnd, nBar, &si, bRedraw);
    return old;
}

int GetScrollPos(HWND hWnd, int nBar)
{
    CBarState* st = StateOf(hWnd, nBar);
    return st != nullptr ? st->si.nPos : 0;
}

BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    if (StateOf(hWnd, nBar) == nullptr)
        return FALSE;
    SCROLLINFO si{sizeof si, SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    // Going through SetScrollInfo also clamps the position again and may show or hide the bar: a
    // range of 0..0 hides a window's own bar.
    SetScrollInfo(hWnd, nBar, &si, bRedraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos)
{
    CBarState* st = StateOf(hWnd, nBar);
    if (st == nullptr || lpMinPos == nullptr || lpMaxPos == nullptr)
        return FALSE;
    *lpMinPos = st->si.nMin;
    *lpMaxPos = st->si.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    if (rec == nullptr)
        return FALSE;
    if (wBar == SB_CTL) {
        ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD bits = 0;
    if (wBar == SB_VERT || wBar == SB_BOTH)
        bits |= WS_VSCROLL;
    if (wBar == SB_HORZ || wBar == SB_BOTH)
        bits |= WS_HSCROLL;
    // Both style bits go in one call, so SB_BOTH causes a single frame change. Range and position
    // survive while a bar is hidden.
    SetBarStyle(hWnd, bits, bShow != FALSE);
    return TRUE;
}

BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows)
{
    BOOL changed = FALSE;
    auto apply = [&](int nBar) {
        // wArrows replaces the whole set of disabled arrows. The bar is redrawn, and TRUE
        // returned, just when that set differs from the stored one.
        if (CBarState* st = StateOf(hWnd, nBar); st != nullptr && st->disabled != wArrows) {
            st->disabled = wArrows;
            changed = TRUE;
            Redraw(hWnd, nBar);
        }
    };
    if (wSBflags == SB_BOTH) {
        apply(SB_HORZ);
        apply(SB_VERT);
    } else {
        apply(static_cast<int>(wSBflags));
    }
    return changed;
}
