#include "platform/core/String.h"
#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// The tool tip class ("tooltips_class32"): a hidden pop-up that keeps a list of tools
// (rectangles of windows, or whole windows) and learns where the pointer is from the mouse
// messages its user relays (TTM_RELAYEVENT). A pointer resting in a tool for the initial delay
// shows the tool's text below it; a press, leaving the tool or the autopop delay hides it.
// Tools are never subclassed: their windows relay.

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
// Between the one-pixel frame and the text.
constexpr int kMarginX = 2;
constexpr int kMarginY = 1;
// The tip's top edge sits this far below the pointer's hot spot: under the arrow cursor.
constexpr int kBelowPointer = 20;

struct CTool
{
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    CString text;
    bool callback = false;
    LPARAM lParam = 0;
};

using ToolKey = std::pair<HWND, UINT_PTR>;

struct CTipState
{
    std::vector<CTool> tools;
    bool active = true;
    int initialMs = 0;
    int autopopMs = 0;
    int reshowMs = 0;
    int maxWidth = -1;                // -1: one line of any width
    HFONT font = nullptr;
    std::optional<ToolKey> current;   // the tool under the pointer
    HWND pointerWnd = nullptr;        // where the pointer was last relayed from
    POINT pointer{};                  // in pointerWnd's client coordinates
    // Hidden by a press, TTM_POP or the autopop delay: the tip stays away until the pointer
    // leaves the tool.
    bool popped = false;
};

std::map<HWND, CTipState>& TipStates()
{
    static std::map<HWND, CTipState> states;
    return states;
}

CTipState* TipStateOf(HWND tip)
{
    const auto it = TipStates().find(tip);
    return it == TipStates().end() ? nullptr : &it->second;
}

void SetDefaultDelays(CTipState& s, int initialMs)
{
    s.initialMs = initialMs;
    s.autopopMs = initialMs * 10;
    s.reshowMs = initialMs / 5;
}

int DoubleClickMs()
{
    return static_cast<int>(GetDoubleClickTime());
}

CTool* FindTool(CTipState& s, const ToolKey& key)
{
    const auto it = std::find_if(s.tools.begin(), s.tools.end(), [&](const CTool& t) {
        return t.hwnd == key.first && t.id == key.second;
    });
    return it == s.tools.end() ? nullptr : &*it;
}

CTool* FindTool(CTipState& s, const TOOLINFO* ti)
{
    return ti != nullptr ? FindTool(s, ToolKey{ti->hwnd, ti->uId}) : nullptr;
}

void SetToolText(CTool& tool, const TOOLINFO& ti)
{
    tool.callback = ti.lpszText == LPSTR_TEXTCALLBACK;
    tool.text.Empty();
    if (tool.callback || ti.lpszText == nullptr)
        return;
    // A string id without a text leaves the text empty, and an empty text shows no tip.
    if (IS_INTRESOURCE(ti.lpszText))
        tool.text.LoadString(static_cast<UINT>(reinterpret_cast<UINT_PTR>(ti.lpszText)));
    else
        tool.text = ti.lpszText;
}

// The tool at a relayed point; tips show only while the tool's window belongs to the active
// window, unless the control has TTS_ALWAYSTIP.
const CTool* ToolAt(HWND tip, CTipState& s, HWND hwnd, POINT pt)
{
    if (!s.active || hwnd == nullptr)
        return nullptr;
    if (!(GetWindowLongPtr(tip, GWL_STYLE) & TTS_ALWAYSTIP) &&
        GetActiveWindow() != GetAncestor(hwnd, GA_ROOT))
        return nullptr;
    for (const CTool& t : s.tools) {
        if (t.flags & TTF_IDISHWND) {
            if (reinterpret_cast<HWND>(t.id) == hwnd)
                return &t;
        } else if (t.hwnd == hwnd && PtInRect(&t.rect, pt)) {
            return &t;
        }
    }
    return nullptr;
}

CString TextOf(HWND tip, const CTool& tool)
{
    if (!tool.callback)
        return tool.text;
    NMTTDISPINFO info{};
    info.hdr.hwndFrom = tip;
    info.hdr.idFrom = tool.id;
    info.hdr.code = TTN_GETDISPINFO;
    info.uFlags = tool.flags;
    info.lParam = tool.lParam;
    SendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    CString text;
    if (info.lpszText == nullptr || info.lpszText == LPSTR_TEXTCALLBACK)
        text = CString(info.szText, static_cast<int>(strnlen(info.szText, sizeof info.szText)));
    else if (IS_INTRESOURCE(info.lpszText))    // empty without a text: no tip
        text.LoadString(static_cast<UINT>(reinterpret_cast<UINT_PTR>(info.lpszText)));
    else
        text = info.lpszText;
    return text;
}

UINT TextFormat(HWND tip, const CTipState& s)
{
    // Without TTS_NOPREFIX an ampersand is dropped, not shown as an underline.
    const bool noPrefix = (GetWindowLongPtr(tip, GWL_STYLE) & TTS_NOPREFIX) != 0;
    return DT_LEFT | DT_TOP | (s.maxWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE) |
           (noPrefix ? DT_NOPREFIX : DT_HIDEPREFIX);
}

HFONT FontOf(const CTipState& s)
{
    return s.font != nullptr ? s.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void Hide(HWND tip)
{
    KillTimer(tip, kPopTimer);
    if (IsWindowVisible(tip))
        SetWindowPos(tip, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sizes the tip to its text and puts it below the pointer, inside the pointer's screen;
// false when the window the pointer was relayed from is gone.
bool Place(HWND tip, const CTipState& s, const CString& text)
{
    POINT at = s.pointer;
    HDC dc = GetDC(tip);
    if (dc == nullptr || !ClientToScreen(s.pointerWnd, &at)) {
        if (dc != nullptr)
            ReleaseDC(tip, dc);
        return false;
    }
    const HGDIOBJ oldFont = SelectObject(dc, FontOf(s));
    RECT r{0, 0, s.maxWidth >= 0 ? s.maxWidth : 0, 0};
    DrawText(dc, text, -1, &r, TextFormat(tip, s) | DT_CALCRECT);
    SelectObject(dc, oldFont);
    ReleaseDC(tip, dc);
    const int cx = r.right - r.left + 2 * (kMarginX + 1);
    const int cy = r.bottom - r.top + 2 * (kMarginY + 1);

    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    int x = at.x;
    int y = at.y + kBelowPointer;
    if (GetMonitorInfo(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &mi)) {
        x = std::max(static_cast<int>(mi.rcMonitor.left),
                     std::min(x, static_cast<int>(mi.rcMonitor.right) - cx));
        // No room below the pointer: above it.
        if (y + cy > mi.rcMonitor.bottom)
            y = at.y - cy;
        y = std::max(y, static_cast<int>(mi.rcMonitor.top));
    }
    SetWindowPos(tip, HWND_TOP, x, y, cx, cy, SWP_NOACTIVATE);
    return true;
}

void Show(HWND tip)
{
    CTipState* s = TipStateOf(tip);
    CTool* tool = s != nullptr && s->current ? FindTool(*s, *s->current) : nullptr;
    if (tool == nullptr || !s->active)
        return;
    const CString text = TextOf(tip, *tool);
    // The receiver of the text request may have changed the control, or destroyed it.
    s = TipStateOf(tip);
    if (s == nullptr || text.IsEmpty())
        return;
    SetWindowText(tip, text);
    if (!Place(tip, *s, text))
        return;
    SetWindowPos(tip, HWND_TOP, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UpdateWindow(tip);
    if ((s = TipStateOf(tip)) != nullptr)
        SetTimer(tip, kPopTimer, static_cast<UINT>(std::max(s->autopopMs, 0)), nullptr);
}

void Leave(HWND tip, CTipState& s)
{
    KillTimer(tip, kShowTimer);
    Hide(tip);
    s.current.reset();
    s.popped = false;
}

void Relay(HWND tip, CTipState& s, const MSG& m)
{
    switch (m.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        KillTimer(tip, kShowTimer);
        Hide(tip);
        s.popped = s.current.has_value();
        return;
    case WM_MOUSEMOVE:
        break;
    default:
        return;
    }
    const POINT pt{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
    const CTool* tool = ToolAt(tip, s, m.hwnd, pt);
    if (tool == nullptr) {
        Leave(tip, s);
        return;
    }
    const ToolKey key{tool->hwnd, tool->id};
    if (s.current != key) {
        // From one tool to the next while a tip shows: the next one follows after the reshow
        // delay.
        const bool wasShown = IsWindowVisible(tip) != FALSE;
        Hide(tip);
        s.current = key;
        s.popped = false;
        s.pointerWnd = m.hwnd;
        s.pointer = pt;
        const int delayMs = wasShown ? s.reshowMs : s.initialMs;
        SetTimer(tip, kShowTimer, static_cast<UINT>(std::max(delayMs, 0)), nullptr);
        return;
    }
    if (s.popped || IsWindowVisible(tip))
        return;
    // The pointer must rest for the whole initial delay: a move starts it again.
    if (pt.x != s.pointer.x || pt.y != s.pointer.y || m.hwnd != s.pointerWnd) {
        s.pointerWnd = m.hwnd;
        s.pointer = pt;
        SetTimer(tip, kShowTimer, static_cast<UINT>(std::max(s.initialMs, 0)), nullptr);
    }
}

void Paint(HWND tip, const CTipState& s)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(tip, &ps);
    if (dc == nullptr)
        return;
    RECT client{};
    GetClientRect(tip, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
    const int length = GetWindowTextLength(tip);
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    GetWindowText(tip, text.data(), length + 1);
    const HGDIOBJ oldFont = SelectObject(dc, FontOf(s));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    RECT r = client;
    InflateRect(&r, -(kMarginX + 1), -(kMarginY + 1));
    DrawText(dc, text.data(), -1, &r, TextFormat(tip, s));
    SelectObject(dc, oldFont);
    EndPaint(tip, &ps);
}

} // namespace

namespace UiControls {

LRESULT ToolTipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        CTipState& s = TipStates()[hwnd];
        s = CTipState{};
        SetDefaultDelays(s, DoubleClickMs());
        return 0;
    }
    if (msg == WM_NCDESTROY) {
        TipStates().erase(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    CTipState* s = TipStateOf(hwnd);
    if (s == nullptr)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case TTM_ACTIVATE:
        s->active = wParam != FALSE;
        if (!s->active)
            Leave(hwnd, *s);
        return 0;
    case TTM_SETDELAYTIME: {
        // A negative time puts the default back.
        const int value = static_cast<SHORT>(LOWORD(lParam));
        const int base = DoubleClickMs();
        switch (static_cast<int>(wParam)) {
        case TTDT_AUTOMATIC: SetDefaultDelays(*s, value < 0 ? base : value); break;
        case TTDT_INITIAL: s->initialMs = value < 0 ? base : value; break;
        case TTDT_AUTOPOP: s->autopopMs = value < 0 ? base * 10 : value; break;
        case TTDT_RESHOW: s->reshowMs = value < 0 ? base / 5 : value; break;
        default: break;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        switch (static_cast<int>(wParam)) {
        case TTDT_INITIAL: return s->initialMs;
        case TTDT_AUTOPOP: return s->autopopMs;
        case TTDT_RESHOW: return s->reshowMs;
        default: return 0;
        }
    case TTM_SETMAXTIPWIDTH: {
        const int old = s->maxWidth;
        s->maxWidth = std::max(static_cast<int>(lParam), -1);
        return old;
    }
    case TTM_GETMAXTIPWIDTH:
        return s->maxWidth;
    case TTM_ADDTOOL: {
        const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
        // Deliberate: tools are not subclassed here, so a tool asking for it is refused
        // rather than left without tips.
        if (ti == nullptr || (ti->uFlags & TTF_SUBCLASS))
            return FALSE;
        CTool* tool = FindTool(*s, ti);
        if (tool == nullptr) {
            s->tools.emplace_back();
            tool = &s->tools.back();
        }
        tool->flags = ti->uFlags;
        tool->hwnd = ti->hwnd;
        tool->id = ti->uId;
        tool->rect = ti->rect;
        tool->lParam = ti->lParam;
        SetToolText(*tool, *ti);
        return TRUE;
    }
    case TTM_DELTOOL: {
        const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
        if (ti == nullptr)
            return 0;
        const ToolKey key{ti->hwnd, ti->uId};
        if (s->current == key)
            Leave(hwnd, *s);
        std::erase_if(s->tools,
                      [&](const CTool& t) { return t.hwnd == key.first && t.id == key.second; });
        return 0;
    }
    case TTM_NEWTOOLRECT:
        if (const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam))
            if (CTool* tool = FindTool(*s, ti))
                tool->rect = ti->rect;
        return 0;
    case TTM_UPDATETIPTEXT: {
        const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
        CTool* tool = FindTool(*s, ti);
        if (tool == nullptr)
            return 0;
        SetToolText(*tool, *ti);
        if (IsWindowVisible(hwnd) && s->current == ToolKey{tool->hwnd, tool->id}) {
            const CString text = TextOf(hwnd, *tool);
            if ((s = TipStateOf(hwnd)) == nullptr)
                return 0;
            SetWindowText(hwnd, text);
            if (!Place(hwnd, *s, text))
                Hide(hwnd);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    }
    case TTM_RELAYEVENT:
        if (const auto* m = reinterpret_cast<const MSG*>(lParam))
            Relay(hwnd, *s, *m);
        return 0;
    case TTM_POP:
        KillTimer(hwnd, kShowTimer);
        Hide(hwnd);
        s->popped = s->current.has_value();
        return 0;
    case WM_TIMER:
        KillTimer(hwnd, wParam);
        if (wParam == kShowTimer) {
            Show(hwnd);
        } else if (wParam == kPopTimer) {
            Hide(hwnd);
            s->popped = true;
        }
        return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam) != 0)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_ERASEBKGND:
        return 1;    // WM_PAINT fills all of it
    case WM_PAINT:
        Paint(hwnd, *s);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace UiControls
