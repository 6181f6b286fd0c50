/*
 * Runs an up-down control as a window procedure over a Qt box with two arrow buttons. Button
 * clicks, Up and Down keys on the control, and the same keys taken from a hooked buddy window all
 * end in one step routine, which reads the buddy's text, lets the parent refuse or alter the move,
 * stores the position, writes it back and sends scroll messages. Each window's state is attached
 * during WM_CREATE, and the other messages depend on it. Hooked buddies sit in one map shared by
 * all controls. An automatic buddy is settled late, on the first z-order change or first use.
 */
#include "platform/ui/controls/ControlsQt.h"
#include "platform/ui/window/DialogManager.h"
#include "platform/ui/window/WinPaint.h"

#include <QBoxLayout>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

// Either bound may be the larger one. When upper is below lower, the up arrow lowers the number.
struct CSpinState : CControlState
{
    int lower = 100;    // the design's platform starts with the range reversed
    int upper = 0;
    int pos = 0;
    int base = 10;
    HWND buddy = nullptr;
    // A step uses the first entry's nInc; the whole table is kept so that UDM_GETACCEL can hand it
    // back.
    std::vector<UDACCEL> accel{{0, 1}};
    bool autoBuddyPending = false;    // the first move in the z-order names the buddy again
};

// std::clamp needs its bounds in order, so they are sorted first: with the initial 100 and 0, a
// value of 150 gives 100 and -5 gives 0.
int Clamp(const CSpinState& s, int value)
{
    return std::clamp(value, std::min(s.lower, s.upper), std::max(s.lower, s.upper));
}

// The buddy's text for a position: decimal with thousands separators unless UDS_NOTHOUSANDS,
// or hexadecimal with base 16.
CString BuddyText(HWND hwnd, const CSpinState& s, int value)
{
    char digits[32];
    if (s.base == 16) {
        std::snprintf(digits, sizeof digits, "0x%X", static_cast<unsigned>(value));
        return CString(digits);
    }
    std::snprintf(digits, sizeof digits, "%d", value < 0 ? -value : value);
    std::string text = digits;
    // Commas go in from the right, so earlier insertions don't shift later places: 1234567 becomes
    // 1234,567 and then 1,234,567. Stopping at i > 0 keeps 123 from gaining a leading comma.
    if (!(UiControls::StyleOf(hwnd) & UDS_NOTHOUSANDS))
        for (int i = static_cast<int>(text.size()) - 3; i > 0; i -= 3)
            text.insert(static_cast<std::size_t>(i), ",");
    // The sign comes last because the grouping counts characters; with it in place, -123456 would
    // turn into -,123,456.
    if (value < 0)
        text.insert(0, "-");
    return CString(text.c_str());
}

void ShowInBuddy(HWND hwnd, const CSpinState& s)
{
    if ((UiControls::StyleOf(hwnd) & UDS_SETBUDDYINT) && s.buddy != nullptr && IsWindow(s.buddy))
        SetWindowText(s.buddy, BuddyText(hwnd, s, s.pos));
}

// The position the buddy's text gives; false when the text is no number in the range.
bool ReadBuddy(const CSpinState& s, int& value)
{
    char text[64];
    GetWindowText(s.buddy, text, sizeof text);
    std::string digits;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p != ',' && *p != ' ')
            digits.push_back(*p);
    char* end = nullptr;
    const long long v = std::strtoll(digits.c_str(), &end, s.base == 16 ? 16 : 10);
    // The parse must use up the whole text: "12a" stops at the letter and fails. Empty text is
    // refused here, since strtoll would give 0 for it.
    if (digits.empty() || end == nullptr || *end != '\0')
        return false;
    // The range is checked while the value is still 64 bits wide, so a number too large for int is
    // refused rather than cut down to one that seems to fit.
    if (v < std::min(s.lower, s.upper) || v > std::max(s.lower, s.upper))
        return false;
    value = static_cast<int>(v);
    return true;
}

// One press of an arrow: up moves towards the upper end of the range.
void ResolveAutoBuddy(HWND hwnd, CSpinState& s, bool placed);

void Step(HWND hwnd, bool up)
{
    auto* s = UiControls::StateAs<CSpinState>(hwnd);
    if (s == nullptr || !IsWindowEnabled(hwnd))
        return;
    // The automatic buddy has to be known before its text is read below, or the first press would
    // start from the stored position instead of the text.
    ResolveAutoBuddy(hwnd, *s, false);
    if ((UiControls::StyleOf(hwnd) & UDS_SETBUDDYINT) && s->buddy != nullptr &&
        IsWindow(s->buddy)) {
        int fromBuddy = 0;
        if (ReadBuddy(*s, fromBuddy))
            s->pos = fromBuddy;
    }
    const int increment = static_cast<int>(s->accel.empty() ? 1 : s->accel.front().nInc);
    int delta = up ? increment : -increment;
    // In a reversed range, such as lower 100 and upper 0, moving up towards the upper end means
    // subtracting.
    if (s->upper < s->lower)
        delta = -delta;
    NMUPDOWN nm{};
    nm.iPos = s->pos;
    nm.iDelta = delta;
    // A nonzero answer from the parent cancels the move. Otherwise iDelta is taken from the
    // structure again below, so a handler can change the size of the step.
    if (UiControls::NotifyParent(hwnd, nm.hdr, UDN_DELTAPOS) != 0)
        return;
    // The parent's handler may have destroyed this window, so the state is looked up again rather
    // than trusting the old pointer.
    s = UiControls::StateAs<CSpinState>(hwnd);
    if (s == nullptr)
        return;
    const int lo = std::min(s->lower, s->upper), hi = std::max(s->lower, s->upper);
    // The sum is made in 64 bits so that a step near the limits of int can't overflow before it is
    // compared with the range.
    long long next = static_cast<long long>(s->pos) + nm.iDelta;
    // Wrapping lands on the opposite end and drops the excess: in a range of 0 to 10, stepping by
    // 5 from 9 gives 0 with UDS_WRAP and 10 without.
    if (next > hi)
        next = (UiControls::StyleOf(hwnd) & UDS_WRAP) ? lo : hi;
    else if (next < lo)
        next = (UiControls::StyleOf(hwnd) & UDS_WRAP) ? hi : lo;
    s->pos = static_cast<int>(next);
    ShowInBuddy(hwnd, *s);
    const UINT scroll = (UiControls::StyleOf(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    if (const HWND parent = GetParent(hwnd)) {
        // The message carries only the low 16 bits of the position, so 70000 arrives as 4464;
        // UDM_GETPOS32 returns the full value. Both messages are sent even if the position was
        // already at its end.
        SendMessage(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, s->pos),
                    reinterpret_cast<LPARAM>(hwnd));
        SendMessage(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, s->pos),
                    reinterpret_cast<LPARAM>(hwnd));
    }
}

// With UDS_ARROWKEYS the control takes the Up and Down keys from its buddy: the buddy's
// procedure is subclassed once, and steps the control that names it as buddy now.
struct CBuddyHook
{
    HWND spin = nullptr;
    WNDPROC previous = nullptr;
};

// Keyed by the buddy's handle, with one entry for each subclassed window.
std::map<HWND, CBuddyHook>& BuddyHooks()
{
    static std::map<HWND, CBuddyHook> hooks;
    return hooks;
}

LRESULT BuddyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const auto it = BuddyHooks().find(hwnd);
    if (it == BuddyHooks().end())
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // A copy is needed because the entry may be erased just below, while the message must still
    // reach the previous procedure.
    const CBuddyHook hook = it->second;
    // This is the last message a window gets; dropping the entry now keeps a later window with a
    // reused handle from finding it.
    if (msg == WM_NCDESTROY)
        BuddyHooks().erase(it);
    if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(hook.spin) &&
        (UiControls::StyleOf(hook.spin) & UDS_ARROWKEYS)) {
        const auto* s = UiControls::StateAs<CSpinState>(hook.spin);
        // The hook stays in place when the control moves on to another buddy. The keys then fail
        // this test and go to the window's own procedure.
        if (s != nullptr && s->buddy == hwnd) {
            Step(hook.spin, wParam == VK_UP);
            return 0;
        }
    }
    return CallWindowProc(hook.previous, hwnd, msg, wParam, lParam);
}

void HookBuddy(HWND hwnd, HWND buddy)
{
    if (!(UiControls::StyleOf(hwnd) & UDS_ARROWKEYS))
        return;
    // Subclassing the same window again would record BuddyProc as its own previous procedure, and
    // every forwarded message would recurse without end.
    if (const auto it = BuddyHooks().find(buddy); it != BuddyHooks().end()) {
        it->second.spin = hwnd;    // already subclassed: now for this control
        return;
    }
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc)));
    if (previous == nullptr)
        return;
    BuddyHooks()[buddy] = CBuddyHook{hwnd, previous};
}

// A new buddy: the arrows sit against its side when the style asks, and it shows the position.
void SetBuddyWindow(HWND hwnd, CSpinState& s, HWND buddy)
{
    s.buddy = buddy;
    if (buddy == nullptr || !IsWindow(buddy))
        return;
    HookBuddy(hwnd, buddy);
    const DWORD style = UiControls::StyleOf(hwnd);
    if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
        RECT b{}, me{};
        GetWindowRect(buddy, &b);
        GetWindowRect(hwnd, &me);
        const HWND parent = GetParent(buddy);
        // GetWindowRect gives screen coordinates, but SetWindowPos places a child relative to its
        // parent. The count of 2 converts both corners of the rectangle.
        MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&b), 2);
        const int width = me.right - me.left;
        // The control takes its width out of the buddy's area. With a buddy from x 10 to 110 and a
        // control 20 wide, right alignment leaves the buddy 80 wide at 10 and puts the control at
        // 90; left alignment puts the control at 10 and the buddy at 30.
        if (style & UDS_ALIGNRIGHT) {
            SetWindowPos(buddy, nullptr, 0, 0, b.right - b.left - width, b.bottom - b.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            SetWindowPos(hwnd, nullptr, b.right - width, b.top, width, b.bottom - b.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            SetWindowPos(buddy, nullptr, b.left + width, b.top, b.right - b.left - width,
                         b.bottom - b.top, SWP_NOZORDER | SWP_NOACTIVATE);
            SetWindowPos(hwnd, nullptr, b.left, b.top, width, b.bottom - b.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    ShowInBuddy(hwnd, s);
}

void CreateUpDown(HWND hwnd, const CREATESTRUCT* cs)
{
    auto state = std::make_unique<CSpinState>();
    auto* box = new QWidget();
    const bool horizontal = static_cast<DWORD>(cs->style) & UDS_HORZ;
    // The up arrow is added first, so RightToLeft puts it on the right and TopToBottom puts it on
    // top.
    auto* layout = new QBoxLayout(horizontal ? QBoxLayout::RightToLeft : QBoxLayout::TopToBottom,
                                  box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const bool up : {true, false}) {
        auto* arrow = new QToolButton(box);
        arrow->setArrowType(horizontal ? (up ? Qt::RightArrow : Qt::LeftArrow)
                                       : (up ? Qt::UpArrow : Qt::DownArrow));
        // Holding the button down repeats its clicked signal, and each one makes a full step.
        arrow->setAutoRepeat(true);
        // Without focus on the arrows, a click leaves the keyboard with the window being edited.
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        QObject::connect(arrow, &QToolButton::clicked, arrow, [hwnd, up]() { Step(hwnd, up); });
        layout->addWidget(arrow);
    }
    box->setFocusPolicy(Qt::NoFocus);
    state->widget = box;
    // The raw pointer is taken before the move, which leaves the unique_ptr empty.
    CSpinState* s = state.get();
    UiControls::Attach(hwnd, std::move(state));
    // The buddy is the previous window in the z-order. A new window starts on top of its
    // siblings, so it is known once the window has its place: a dialog moves each control
    // below the ones before it right away; otherwise the first use decides.
    s->autoBuddyPending = (static_cast<DWORD>(cs->style) & UDS_AUTOBUDDY) != 0;
}

void ResolveAutoBuddy(HWND hwnd, CSpinState& s, bool placed)
{
    if (!s.autoBuddyPending)
        return;
    // Cleared before the buddy is set, because aligning moves windows and can send messages that
    // lead back here. The choice is made once, even if no neighbour is found.
    s.autoBuddyPending = false;
    HWND previous = GetWindow(hwnd, GW_HWNDPREV);
    // Never placed: still on top, so the window made just before is the next one down.
    if (previous == nullptr && !placed)
        previous = GetWindow(hwnd, GW_HWNDNEXT);
    if (previous != nullptr)
        SetBuddyWindow(hwnd, s, previous);
}

} // namespace

namespace UiControls {

LRESULT UpDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        CreateUpDown(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
        return 0;
    }
    auto* s = StateAs<CSpinState>(hwnd);
    if (s == nullptr)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (LRESULT r = 0; CommonMessage(hwnd, msg, wParam, lParam, &r))
        return r;
    // Position and range messages must see the automatic buddy, so it is settled before they are
    // handled.
    if (msg >= UDM_SETRANGE && msg <= UDM_GETPOS32 && msg != UDM_SETBUDDY)
        ResolveAutoBuddy(hwnd, *s, false);
    switch (msg) {
    // Asking for the arrows stops a dialog from using them to move the focus.
    case WM_GETDLGCODE:
        return (UiControls::StyleOf(hwnd) & UDS_ARROWKEYS) ? DLGC_WANTARROWS : 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        // A plain move or resize says nothing about the neighbours, so only a z-order change
        // settles the buddy.
        if (wp != nullptr && !(wp->flags & SWP_NOZORDER))
            ResolveAutoBuddy(hwnd, *s, true);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_KEYDOWN:
        if ((UiControls::StyleOf(hwnd) & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN)) {
            Step(hwnd, wParam == VK_UP);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case UDM_SETRANGE:
        // Both bounds are signed 16-bit halves with the upper one in the low word: MAKELONG(100,
        // 0) means 0 to 100, and a half of 0xFFFF means -1. UDM_SETRANGE32 passes lower first.
        s->upper = static_cast<SHORT>(LOWORD(lParam));
        s->lower = static_cast<SHORT>(HIWORD(lParam));
        s->pos = Clamp(*s, s->pos);
        return 0;
    case UDM_SETRANGE32:
        s->lower = static_cast<int>(static_cast<INT_PTR>(wParam));
        s->upper = static_cast<int>(lParam);
        s->pos = Clamp(*s, s->pos);
        return 0;
    case UDM_GETRANGE:
        return MAKELONG(s->upper, s->lower);
    case UDM_GETRANGE32:
        if (wParam != 0) *reinterpret_cast<int*>(wParam) = s->lower;
        if (lParam != 0) *reinterpret_cast<int*>(lParam) = s->upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int old = s->pos;
        const int value = msg == UDM_SETPOS ? static_cast<SHORT>(LOWORD(lParam))
                                            : static_cast<int>(lParam);
        s->pos = Clamp(*s, value);
        ShowInBuddy(hwnd, *s);
        return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        bool error = false;
        if ((UiControls::StyleOf(hwnd) & UDS_SETBUDDYINT) && s->buddy != nullptr &&
            IsWindow(s->buddy)) {
            int value = 0;
            // Readable text becomes the stored position. Otherwise the last position is returned
            // with the error mark, which is the high word for UDM_GETPOS and the BOOL at lParam
            // for UDM_GETPOS32.
            if (ReadBuddy(*s, value))
                s->pos = value;
            else
                error = true;
        }
        if (msg == UDM_GETPOS32) {
            if (lParam != 0)
                *reinterpret_cast<BOOL*>(lParam) = error ? TRUE : FALSE;
            return s->pos;
        }
        return MAKELONG(s->pos, error ? 1 : 0);
    }
    case UDM_SETBUDDY: {
        const HWND old = s->buddy;
        SetBuddyWindow(hwnd, *s, reinterpret_cast<HWND>(wParam));
        return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(s->buddy);
    case UDM_SETBASE: {
        // Other bases change nothing and return 0, which can't be mistaken for an earlier base.
        if (wParam != 10 && wParam != 16)
            return 0;
        const int old = s->base;
        s->base = static_cast<int>(wParam);
        ShowInBuddy(hwnd, *s);
        return old;
    }
    case UDM_GETBASE:
        return s->base;
    case UDM_SETACCEL: {
        const auto* accel = reinterpret_cast<const UDACCEL*>(lParam);
        if (accel == nullptr || wParam == 0)
            return FALSE;
        // The entries are copied, so the caller's array may go away afterwards.
        s->accel.assign(accel, accel + wParam);
        return TRUE;
    }
    case UDM_GETACCEL: {
        auto* accel = reinterpret_cast<UDACCEL*>(lParam);
        // At most wParam entries are written, but the full count is returned, so a caller can pass
        // a null pointer to learn the size.
        const std::size_t n = std::min<std::size_t>(wParam, s->accel.size());
        if (accel != nullptr)
            std::copy_n(s->accel.begin(), n, accel);
        return static_cast<LRESULT>(s->accel.size());
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace UiControls
