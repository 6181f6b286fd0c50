/*
 * Draws a Win32-style progress bar with a QProgressBar and answers its PBM_ messages. WM_CREATE
 * builds the widget and a CProgressState that stays attached to the window; later messages look
 * that state up, change its range, position or step, and bring the widget in line through SetPos
 * and Show. The state holds the values callers get back, and its low may lie above its high.
 */
#include "platform/ui/controls/ControlsQt.h"
#include "platform/ui/window/DialogManager.h"

#include <QProgressBar>

#include <algorithm>

namespace {

struct CProgressState : CControlState
{
    QProgressBar* bar = nullptr;
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;

    void Show()
    {
        // The range goes first: QProgressBar ignores a value outside its current range.
        bar->setRange(std::min(low, high), std::max(low, high));
        bar->setValue(pos);
    }
    int SetPos(int value)
    {
        const int old = pos;
        // The bounds are sorted because std::clamp needs the smaller one first.
        pos = std::clamp(value, std::min(low, high), std::max(low, high));
        Show();
        return old;
    }
};

} // namespace

namespace UiControls {

LRESULT ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        auto state = std::make_unique<CProgressState>();
        state->bar = new QProgressBar();
        state->bar->setTextVisible(false);
        state->bar->setFocusPolicy(Qt::NoFocus);
        state->bar->setOrientation((static_cast<DWORD>(cs->style) & PBS_VERTICAL) ? Qt::Vertical
                                                                                  : Qt::Horizontal);
        state->widget = state->bar;
        state->Show();
        Attach(hwnd, std::move(state));
        return 0;
    }
    auto* s = StateAs<CProgressState>(hwnd);
    if (s == nullptr)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (LRESULT r = 0; CommonMessage(hwnd, msg, wParam, lParam, &r))
        return r;
    switch (msg) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        const LRESULT old = MAKELONG(s->low, s->high);
        if (msg == PBM_SETRANGE) {
            s->low = static_cast<SHORT>(LOWORD(lParam));
            s->high = static_cast<SHORT>(HIWORD(lParam));
        } else {
            s->low = static_cast<int>(static_cast<INT_PTR>(wParam));
            s->high = static_cast<int>(lParam);
        }
        // The position may now lie outside: at 80, a new range of 0 to 50 moves it to 50.
        s->SetPos(s->pos);
        return old;
    }
    case PBM_GETRANGE:
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam))
            *range = PBRANGE{s->low, s->high};
        return wParam != 0 ? s->low : s->high;
    case PBM_SETPOS:
        return s->SetPos(static_cast<int>(static_cast<INT_PTR>(wParam)));
    case PBM_DELTAPOS:
        return s->SetPos(s->pos + static_cast<int>(static_cast<INT_PTR>(wParam)));
    case PBM_GETPOS:
        return s->pos;
    case PBM_SETSTEP: {
        const int old = s->step;
        s->step = static_cast<int>(static_cast<INT_PTR>(wParam));
        return old;
    }
    case PBM_STEPIT: {
        const int old = s->pos;
        // In 0 to 100, 95 with step 10 gives 105 and wraps to 5; 5 with step -10 gives -5 and
        // wraps to 95. Landing exactly on an end does not wrap, and with an empty range SetPos
        // clamps.
        int next = s->pos + s->step;
        const int span = std::max(s->high, s->low) - std::min(s->high, s->low);
        // Past the end the bar starts over from the beginning.
        if (span > 0 && next > std::max(s->low, s->high))
            next = std::min(s->low, s->high) + (next - std::max(s->low, s->high)) % span;
        else if (span > 0 && next < std::min(s->low, s->high))
            next = std::max(s->low, s->high) - (std::min(s->low, s->high) - next) % span;
        s->SetPos(next);
        return old;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace UiControls
