/*
 * Works out where windows lie and keeps the window records, the sibling order and the Qt widgets
 * in step. MoveWindow and EndDeferWindowPos lead into SetWindowPos, which lets the window adjust
 * the request, stores the rectangle, has the client area recalculated, restacks, applies the
 * geometry to Qt, shows or hides, and then reports the change. A child's rectangle is relative to
 * its parent's client area, so conversions to the screen climb the parent chain and the search for
 * a window at a point descends it. Sending a message runs a window procedure that may destroy the
 * window, so records are looked up again by handle after WM_WINDOWPOSCHANGING and WM_NCCALCSIZE.
 */
#include "platform/ui/window/WindowManagerQt.h"

#include "platform/ui/window/PaintQt.h"
#include "platform/ui/window/WindowManagerPrivate.h"

#include <QGuiApplication>
#include <QRegion>

#include <algorithm>
#include <map>
#include <vector>

// Positions: the non-client area, window and client rectangles on the screen, moving, sizing
// and stacking windows (SetWindowPos and its deferred form), and the window at a point.

namespace UiWindowManager {

void SendNcCalcSize(CWindowRecord& rec)
{
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = rec.rect;
    const HWND hwnd = rec.hwnd;
    SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params.rgrc[0]));
    // The window procedure may have destroyed the window, which would leave rec dangling; only the
    // handle still serves to find out.
    CWindowRecord* again = UiState::Find(hwnd);
    if (again == nullptr)
        return;
    CRect client(params.rgrc[0]);
    // The answer comes in the coordinates of the window rectangle, the record wants it relative to
    // the window's corner: a window at (100, 50) answering a left of 104 and a top of 72 gets a
    // client corner of (4, 22).
    client.OffsetRect(-again->rect.left, -again->rect.top);
    // A frame wider than the window would turn the client area inside out; it becomes empty
    // instead, so widths and heights are not negative.
    if (client.right < client.left)
        client.right = client.left;
    if (client.bottom < client.top)
        client.bottom = client.top;
    again->client = client;
}

} // namespace UiWindowManager

namespace UiState {

// Widths of what surrounds the client area. A top-level window with a caption is framed by
// the desktop's own decoration, which lies outside its window rectangle.
RECT NonClientInsets(DWORD style, DWORD exStyle)
{
    RECT in{0, 0, 0, 0};
    const bool child = (style & WS_CHILD) != 0;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the test must compare with the whole
    // mask: either bit alone is just a border.
    const bool decorated = !child && (style & WS_CAPTION) == WS_CAPTION;
    int border = 0;
    if (!decorated) {
        // These frames exclude each other, and the sizing frame wins over the dialog frame, that
        // over the thin border.
        if (style & WS_THICKFRAME)
            border += GetSystemMetrics(SM_CXFRAME);
        else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
            border += GetSystemMetrics(SM_CXDLGFRAME);
        else if (style & WS_BORDER)
            border += GetSystemMetrics(SM_CXBORDER);
    }
    // The edges add to the border and also apply to decorated windows: a thin border of 1 and a
    // client edge of 2 make 3 on each side.
    if (exStyle & WS_EX_CLIENTEDGE)
        border += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE)
        border += GetSystemMetrics(SM_CXBORDER);
    in = RECT{border, border, border, border};
    // Only a child pays for its caption here; it sits between the top border and the client area.
    if (child && (style & WS_CAPTION) == WS_CAPTION)
        in.top += GetSystemMetrics(SM_CYCAPTION);
    if (style & WS_VSCROLL)
        in.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        in.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return in;
}

CRect CaptionRect(const CWindowRecord& rec)
{
    if ((rec.style & WS_CHILD) == 0 || (rec.style & WS_CAPTION) != WS_CAPTION)
        return CRect();
    // With the edges and scroll bars masked out, the insets are the outer frame plus the caption.
    // A frame of 4, a caption of 20 and a window 200 wide give (4, 4, 196, 24).
    const RECT in = NonClientInsets(rec.style & ~(WS_VSCROLL | WS_HSCROLL),
                                    rec.exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    return CRect(in.left, in.top - GetSystemMetrics(SM_CYCAPTION), rec.rect.Width() - in.right,
                 in.top);
}

CRect CaptionButtonRect(const CWindowRecord& rec, LRESULT hit)
{
    const CRect caption = CaptionRect(rec);
    if (caption.IsRectEmpty() || (rec.style & WS_SYSMENU) == 0)
        return CRect();
    // Buttons are laid out from the right. With a caption ending at 196 and SM_CXSIZE of 18, close
    // spans 178 to 194, maximise 160 to 176 and minimise 144 to 160.
    const int width = GetSystemMetrics(SM_CXSIZE) - 2;
    const int top = caption.top + 2;
    const int bottom = caption.bottom - 2;
    const CRect close(caption.right - 2 - width, top, caption.right - 2, bottom);
    if (hit == HTCLOSE)
        return close;
    // Either style bit reserves the places of both buttons, so a window with just one of them
    // still gets a rectangle for the other.
    if ((rec.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) == 0)
        return CRect();
    // Minimise and maximise sit together, a little apart from close.
    const CRect maximize(close.left - 2 - width, top, close.left - 2, bottom);
    if (hit == HTMAXBUTTON)
        return maximize;
    if (hit == HTMINBUTTON)
        return CRect(maximize.left - width, top, maximize.left, bottom);
    return CRect();
}

// Recurses with ClientOriginOnScreen up to the top-level window. A child at (10, 20) whose parent
// lies at (100, 50) with a client corner of (4, 24) starts at (114, 94) on the screen. The owner
// plays no part, as a top-level rectangle is already in screen coordinates.
CPoint WindowOriginOnScreen(const CWindowRecord& rec)
{
    CPoint origin = rec.rect.TopLeft();
    if (rec.parent != nullptr) {
        if (const CWindowRecord* parent = Find(rec.parent))
            origin += ClientOriginOnScreen(*parent);
    }
    return origin;
}

CPoint ClientOriginOnScreen(const CWindowRecord& rec)
{
    return WindowOriginOnScreen(rec) + CSize(rec.client.left, rec.client.top);
}

// Carries the record's rectangle over to the widget, then does the same for the whole subtree,
// because a child's widget position and mask both depend on its parent's client area.
void ApplyQtGeometry(CWindowRecord& rec)
{
    if (rec.widget == nullptr)
        return;
    CRect r = rec.rect;
    QRegion shown;    // empty: all of the window
    if (rec.parent != nullptr) {
        if (const CWindowRecord* parent = Find(rec.parent)) {
            // The parent's widget covers its whole window, frame included, so Qt wants the child's
            // position from the window corner, not from the client corner.
            r.OffsetRect(parent->client.left, parent->client.top);
            // A child shows only inside its parent's client area, never over its frame (a
            // maximised MDI child's caption lies above the client).
            const QRect whole(r.left, r.top, std::max(r.Width(), 0), std::max(r.Height(), 0));
            // A child 50 wide at x 80 in a client area 100 wide and starting at 0 keeps 80 to 100;
            // moved into its own coordinates, the mask covers 0 to 20.
            const QRect inside = whole & QRect(parent->client.left, parent->client.top,
                                               std::max(parent->client.Width(), 0),
                                               std::max(parent->client.Height(), 0));
            if (inside != whole)
                shown = inside.isEmpty() ? QRegion(-1, -1, 1, 1)    // an empty mask is none
                                         : QRegion(inside.translated(-whole.topLeft()));
        }
    }
    // setGeometry can deliver move and resize events before it returns; the flag is up for exactly
    // that span, which sets them apart from changes made by the desktop.
    rec.widget->m_applyingGeometry = true;
    rec.widget->setGeometry(r.left, r.top, std::max(r.Width(), 0), std::max(r.Height(), 0));
    rec.widget->m_applyingGeometry = false;
    // Taken before the mask changes, since ShowUncovered is given the earlier shape once the new
    // one is in place.
    const QRegion before = rec.widget->mask();    // empty: all of the window showed
    if (shown.isEmpty()) {
        if (!rec.widget->mask().isEmpty())
            rec.widget->clearMask();
    } else if (rec.widget->mask() != shown) {
        rec.widget->setMask(shown);
    }
    UiPaint::ShowUncovered(rec.widget, before);
    // The client origin may have moved inside the window: children follow it.
    for (HWND child : rec.children)
        if (CWindowRecord* c = Find(child))
            ApplyQtGeometry(*c);
}

// The point is not tested against root itself, so the caller must have done that. Children are
// stored topmost first and the first hit wins. A hidden or disabled child is passed over together
// with its descendants, and the point falls to a sibling below it or to root.
HWND DeepestWindowAt(HWND root, POINT screen)
{
    CWindowRecord* rec = Find(root);
    if (rec == nullptr)
        return nullptr;
    const CPoint origin = ClientOriginOnScreen(*rec);
    for (HWND child : rec->children) {
        CWindowRecord* c = Find(child);
        if (c == nullptr || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED))
            continue;
        CRect r = c->rect;
        r.OffsetRect(origin);
        if (r.PtInRect(screen))
            return DeepestWindowAt(child, screen);
    }
    return root;
}

} // namespace UiState

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    using namespace UiWindowManager;
    if (lpRect == nullptr)
        return FALSE;
    // The desktop has no record, so it must be answered before Check. Its left and top can be
    // negative when a monitor lies left of or above the primary one.
    if (hWnd == kDesktop) {
        *lpRect = RECT{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                       GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
        return TRUE;
    }
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr)
        return FALSE;
    *lpRect = CRect(UiState::WindowOriginOnScreen(*rec), rec->rect.Size());
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    using namespace UiWindowManager;
    if (lpRect == nullptr)
        return FALSE;
    if (hWnd == kDesktop) {
        RECT r{};
        GetWindowRect(hWnd, &r);
        *lpRect = RECT{0, 0, r.right - r.left, r.bottom - r.top};
        return TRUE;
    }
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr)
        return FALSE;
    *lpRect = RECT{0, 0, rec->client.Width(), rec->client.Height()};
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    // SWP_NOZORDER makes the null insert-after handle irrelevant, so a move keeps the window's
    // place among its siblings.
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0u : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr)
        return FALSE;
    // WM_WINDOWPOSCHANGING gets a pointer to this structure and may rewrite it, so from there on
    // the code reads wp and not the parameters.
    WINDOWPOS wp{hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags};
    // Filling in the current values shows the handler real numbers and lets the new rectangle be
    // built without looking at the flags again.
    if (uFlags & SWP_NOMOVE) {
        wp.x = rec->rect.left;
        wp.y = rec->rect.top;
    }
    if (uFlags & SWP_NOSIZE) {
        wp.cx = rec->rect.Width();
        wp.cy = rec->rect.Height();
    }
    if (!(uFlags & SWP_NOSENDCHANGING)) {
        SendMessage(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        rec = UiState::Find(hWnd);
        if (rec == nullptr)
            return FALSE;
    }
    const CRect oldRect = rec->rect;
    const CRect oldClient = rec->client;
    const CRect newRect(wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0));
    // Collects the flags WM_WINDOWPOSCHANGED will report: those requested, plus a "no" flag for
    // what turns out unchanged. The two client flags are cleared first because they are worked out
    // here.
    UINT done = wp.flags & ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE);
    if (newRect.TopLeft() == oldRect.TopLeft())
        done |= SWP_NOMOVE;
    if (newRect.Size() == oldRect.Size())
        done |= SWP_NOSIZE;
    rec->rect = newRect;
    // A plain move skips this, since the client area is stored relative to the window's corner and
    // stays valid.
    if (!(done & SWP_NOSIZE) || (wp.flags & SWP_FRAMECHANGED)) {
        SendNcCalcSize(*rec);
        rec = UiState::Find(hWnd);
        if (rec == nullptr)
            return FALSE;
    }
    if (rec->client.Size() == oldClient.Size())
        done |= SWP_NOCLIENTSIZE;
    // Compares the client corner in the parent's coordinates, not inside the window: a window
    // corner going from 10 to 12 while the frame shrinks from 4 to 2 leaves the client at 14.
    if ((rec->rect.TopLeft() + CSize(rec->client.left, rec->client.top)) ==
        (oldRect.TopLeft() + CSize(oldClient.left, oldClient.top)))
        done |= SWP_NOCLIENTMOVE;

    // Topmost is a flag of top-level windows, which the screen stacks above the others; the
    // window also comes first among its siblings.
    if (!(wp.flags & SWP_NOZORDER) && rec->parent == nullptr &&
        (wp.hwndInsertAfter == HWND_TOPMOST || wp.hwndInsertAfter == HWND_NOTOPMOST)) {
        if (wp.hwndInsertAfter == HWND_TOPMOST)
            rec->exStyle |= WS_EX_TOPMOST;
        else
            rec->exStyle &= ~WS_EX_TOPMOST;
        // Lets the restacking below handle it. A child given one of the two topmost values keeps
        // them, fails the next test and stays where it is.
        wp.hwndInsertAfter = HWND_TOP;
    }
    if (!(wp.flags & SWP_NOZORDER) && wp.hwndInsertAfter != HWND_TOPMOST &&
        wp.hwndInsertAfter != HWND_NOTOPMOST) {
        auto& siblings = SiblingList(*rec);
        // Taken out before the target is looked up, so the erase cannot invalidate that position.
        // Moving C behind A in A, B, C leaves A, B and then gives A, C, B.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hWnd), siblings.end());
        auto at = siblings.begin();
        if (wp.hwndInsertAfter == HWND_BOTTOM) {
            at = siblings.end();
        } else if (wp.hwndInsertAfter != HWND_TOP) {
            const auto it = std::find(siblings.begin(), siblings.end(), wp.hwndInsertAfter);
            // An insert-after window that is not a sibling puts this one on top.
            at = it == siblings.end() ? siblings.begin() : it + 1;
        }
        // Must be read before the insert, which invalidates the iterators. When it is false, the
        // element before the inserted one exists.
        const bool top = at == siblings.begin();
        const auto inserted = siblings.insert(at, hWnd);
        if (rec->widget != nullptr && rec->widget->isVisible() &&
            QGuiApplication::platformName() != QLatin1String("offscreen")) {
            if (top) {
                rec->widget->raise();
            } else if (CWindowRecord* above = UiState::Find(*(inserted - 1));
                       above != nullptr && above->widget != nullptr) {
                rec->widget->stackUnder(above->widget);
            }
        }
        if (rec->parent == nullptr)
            UiState::KeepOwnedAbove(hWnd);
    }
    // Comes before showing, so that the window appears at its new place and size.
    UiState::ApplyQtGeometry(*rec);

    bool activate = false;
    if (wp.flags & SWP_SHOWWINDOW) {
        // A window that was already visible does not report being shown, though the steps below
        // still run.
        if (rec->style & WS_VISIBLE)
            done &= ~SWP_SHOWWINDOW;
        rec->style |= WS_VISIBLE;
        if (rec->widget != nullptr) {
            if (rec->parent == nullptr) {
                // A window shown without the activation does not take it on the desktop
                // either.
                rec->widget->setAttribute(Qt::WA_ShowWithoutActivating,
                                          (wp.flags & SWP_NOACTIVATE) != 0);
                const CWindowRecord* owner = UiState::Find(rec->owner);
                rec->shownBeforeOwner = owner != nullptr && owner->widget != nullptr &&
                                        !owner->widget->isVisible();
            }
            rec->widget->show();
        }
        if (rec->parent == nullptr) {
            // A window shown later than those it owns.
            UiState::ShowOwnedAgain(hWnd);
            UiState::KeepOwnedAbove(hWnd);
        }
        InvalidateRect(hWnd, nullptr, TRUE);
        // Only noted here; activation waits until WM_WINDOWPOSCHANGED has been delivered.
        activate = rec->parent == nullptr && !(wp.flags & SWP_NOACTIVATE);
    } else if (wp.flags & SWP_HIDEWINDOW) {
        const bool wasVisible = (rec->style & WS_VISIBLE) != 0;
        rec->style &= ~WS_VISIBLE;
        if (rec->widget != nullptr)
            rec->widget->hide();
        if (wasVisible)
            UiState::OnWindowDying(hWnd);    // hidden windows give up focus and activation too
    } else if (rec->parent == nullptr && !(wp.flags & SWP_NOACTIVATE) &&
               (rec->style & WS_VISIBLE)) {
        // A visible top-level window is activated by a mere move or resize too, unless
        // SWP_NOACTIVATE is given.
        activate = true;
    }
    if (!(done & SWP_NOSIZE) && !(wp.flags & SWP_NOREDRAW))
        InvalidateRect(hWnd, nullptr, TRUE);

    // A frame that changed is drawn again, as a style change made visible this way expects;
    // a client area it moved or resized is painted again with it.
    const bool redrawFrame = (wp.flags & SWP_FRAMECHANGED) && !(wp.flags & SWP_NOREDRAW) &&
                             (rec->style & WS_VISIBLE) != 0;
    const bool clientChanged = !(done & SWP_NOCLIENTSIZE) || !(done & SWP_NOCLIENTMOVE);

    // The decisions above are already in locals, because this overwrites the requested flags and
    // the handler may destroy the window, after which rec must not be read.
    wp.flags = done;
    SendMessage(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (redrawFrame && IsWindow(hWnd)) {
        // A null rectangle would mean the whole client area; the empty one limits the redraw to
        // the frame when the client area did not change.
        const RECT none{0, 0, 0, 0};
        RedrawWindow(hWnd, clientChanged ? nullptr : &none, nullptr,
                     RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN);
    }
    if (activate && IsWindow(hWnd))
        UiState::ActivateTopLevel(hWnd, WA_ACTIVE);
    return TRUE;
}

namespace UiWindowManager {
namespace {

std::map<std::uintptr_t, std::vector<WINDOWPOS>>& DeferLists()
{
    static std::map<std::uintptr_t, std::vector<WINDOWPOS>> lists;
    return lists;
}
// Handles are plain numbers used as map keys, not pointers; starting above zero keeps them apart
// from the null that means failure.
std::uintptr_t g_nextDefer = 0x100;

} // namespace
} // namespace UiWindowManager

HDWP BeginDeferWindowPos(int nNumWindows)
{
    using namespace UiWindowManager;
    if (nNumWindows < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::uintptr_t id = g_nextDefer++;
    // The count only reserves room: more windows may be added, and zero still creates a usable
    // list.
    DeferLists()[id].reserve(static_cast<std::size_t>(nNumWindows));
    return reinterpret_cast<HDWP>(id);
}

HDWP DeferWindowPos(HDWP hWinPosInfo, HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx,
                    int cy, UINT uFlags)
{
    using namespace UiWindowManager;
    const auto it = DeferLists().find(reinterpret_cast<std::uintptr_t>(hWinPosInfo));
    if (it == DeferLists().end() || !IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Only recorded: the windows move together in EndDeferWindowPos.
    it->second.push_back(WINDOWPOS{hWnd, hWndInsertAfter, x, y, cx, cy, uFlags});
    return hWinPosInfo;
}

BOOL EndDeferWindowPos(HDWP hWinPosInfo)
{
    using namespace UiWindowManager;
    const auto it = DeferLists().find(reinterpret_cast<std::uintptr_t>(hWinPosInfo));
    if (it == DeferLists().end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The list leaves the map before any window moves, because SetWindowPos runs window procedures
    // that may begin, extend or end other lists. The handle is spent from here on.
    const std::vector<WINDOWPOS> list = std::move(it->second);
    DeferLists().erase(it);
    BOOL ok = TRUE;
    // Windows are moved in the order they were deferred. One that has died since makes the result
    // FALSE, but the rest are still moved.
    for (const WINDOWPOS& wp : list)
        if (!SetWindowPos(wp.hwnd, wp.hwndInsertAfter, wp.x, wp.y, wp.cx, wp.cy, wp.flags))
            ok = FALSE;
    return ok;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr || lpPoint == nullptr)
        return FALSE;
    // A client corner at (114, 94) turns the screen point (120, 100) into (6, 6); ClientToScreen
    // adds the same corner back.
    const CPoint origin = UiState::ClientOriginOnScreen(*rec);
    lpPoint->x -= origin.x;
    lpPoint->y -= origin.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr || lpPoint == nullptr)
        return FALSE;
    const CPoint origin = UiState::ClientOriginOnScreen(*rec);
    lpPoint->x += origin.x;
    lpPoint->y += origin.y;
    return TRUE;
}

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints)
{
    using namespace UiWindowManager;
    CPoint from(0, 0);
    CPoint to(0, 0);
    // Null and the desktop both stand for the screen, whose origin stays (0, 0).
    if (hWndFrom != nullptr && hWndFrom != kDesktop) {
        CWindowRecord* rec = Check(hWndFrom);
        if (rec == nullptr)
            return 0;
        from = UiState::ClientOriginOnScreen(*rec);
    }
    if (hWndTo != nullptr && hWndTo != kDesktop) {
        CWindowRecord* rec = Check(hWndTo);
        if (rec == nullptr)
            return 0;
        to = UiState::ClientOriginOnScreen(*rec);
    }
    // One shift serves all the points: from a client corner at (100, 50) to one at (30, 20) it is
    // (70, 30), so (5, 5) becomes (75, 35).
    const int dx = from.x - to.x;
    const int dy = from.y - to.y;
    for (UINT i = 0; i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    // Zero is also the result of a valid mapping without any shift; clearing the error lets a
    // caller tell that from a dead handle.
    SetLastError(0);
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL, DWORD dwExStyle)
{
    if (lpRect == nullptr)
        return FALSE;
    // Scroll bars are part of the client area for this calculation.
    const RECT in = UiState::NonClientInsets(dwStyle & ~(WS_VSCROLL | WS_HSCROLL), dwExStyle);
    // Grows a client rectangle to its window rectangle. For a captioned child with a dialog frame
    // of 3 and a caption of 20, (0, 0, 100, 50) becomes (-3, -23, 103, 53). A captioned top-level
    // window grows only by its edges.
    lpRect->left -= in.left;
    lpRect->top -= in.top;
    lpRect->right += in.right;
    lpRect->bottom += in.bottom;
    return TRUE;
}

HWND WindowFromPoint(POINT point)
{
    for (HWND top : UiState::TopLevels()) {
        CWindowRecord* rec = UiState::Find(top);
        if (rec == nullptr || !(rec->style & WS_VISIBLE))
            continue;
        // Establishes what DeepestWindowAt relies on, that the point lies in the window. A
        // disabled top-level window is still found, unlike a disabled child.
        if (rec->rect.PtInRect(point))
            return UiState::DeepestWindowAt(top, point);
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND hWndParent, POINT point)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWndParent);
    if (rec == nullptr)
        return nullptr;
    // The point is in the parent's client coordinates, and right and bottom are exclusive: x 100
    // is outside a client area 100 wide. Outside gives null, inside but over no child gives the
    // parent.
    if (!CRect(0, 0, rec->client.Width(), rec->client.Height()).PtInRect(point))
        return nullptr;
    // Looks at direct children only, and hidden or disabled ones count too, unlike in
    // DeepestWindowAt.
    for (HWND child : rec->children)
        if (CWindowRecord* c = UiState::Find(child); c != nullptr && c->rect.PtInRect(point))
            return child;
    return hWndParent;
}
