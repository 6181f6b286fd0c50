/*
 * Supplies the answer for messages that a window procedure leaves to the system. Painting and menu
 * code get the first chance, and what they don't take goes through one switch. Much of the work is
 * done by sending further messages: a caption button becomes a system command, a close command
 * becomes WM_CLOSE, and that destroys the window. Wheel, context menu and mouse activation
 * messages climb from child to parent. State that spans several messages, such as a pressed button
 * or a caption drag, lives in the window's record, which may be gone after any nested send.
 */
#include "platform/ui/window/WindowManagerQt.h"

#include "platform/core/StringQt.h"
#include "platform/ui/window/MenuKeys.h"
#include "platform/ui/window/PaintQt.h"
#include "platform/ui/window/WindowManagerPrivate.h"

#include <algorithm>
#include <cstring>

// The defaults of the window system for each message a window procedure passes on.
LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    using namespace UiWindowManager;
    // A message for a window already removed ends here with 0.
    CWindowRecord* rec = UiState::Find(hWnd);
    if (rec == nullptr)
        return 0;
    // The return value says whether the message was taken and the result comes back separately, so
    // a result of 0 still ends the handling.
    if (LRESULT painted = 0; UiPaint::DefWindowProcPaint(hWnd, Msg, wParam, lParam, &painted))
        return painted;
    if (LRESULT keyed = 0; UiMenu::DefWindowProcMenu(hWnd, Msg, wParam, lParam, &keyed))
        return keyed;
    switch (Msg) {
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName))
            rec->text = cs->lpszName;
        // CreateWindowEx takes 0 as a refusal and removes the new window, so the default has to be
        // TRUE.
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (r != nullptr) {
            // Shrinks the proposed window rectangle to the client area in place. With insets of 4
            // left and right, a span of 0 to 200 becomes 4 to 196.
            const RECT in = UiState::NonClientInsets(rec->style, rec->exStyle);
            r->left += in.left;
            r->top += in.top;
            r->right -= in.right;
            r->bottom -= in.bottom;
        }
        return 0;
    }
    case WM_NCHITTEST:
        return UiState::DefaultHitTest(*rec, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    case WM_SETTEXT: {
        rec->text = reinterpret_cast<LPCSTR>(lParam);
        // Only a window without a parent has a title on the desktop. A child just keeps the text
        // in its record.
        if (rec->parent == nullptr && rec->widget != nullptr)
            rec->widget->setWindowTitle(ToQString(rec->text));
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPSTR>(lParam);
        const int max = static_cast<int>(wParam);
        if (buffer == nullptr || max <= 0)
            return 0;
        // The size given includes the terminator. For the three bytes of "aé" and a buffer of 3, n
        // starts at 2, byte 2 is a continuation byte, so n drops to 1 and only "a" is copied.
        int n = std::min(rec->text.GetLength(), max - 1);
        // A cut never splits a character: step back over UTF-8 continuation bytes.
        while (n > 0 && n < rec->text.GetLength() &&
               (static_cast<BYTE>(rec->text.GetString()[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(buffer, rec->text.GetString(), static_cast<std::size_t>(n));
        buffer[n] = '\0';
        return n;
    }
    case WM_GETTEXTLENGTH:
        // Counts bytes without the terminator, so a buffer for WM_GETTEXT needs one more.
        return rec->text.GetLength();
    case WM_CLOSE:
        // The record is gone after this call, so nothing below may touch rec.
        DestroyWindow(hWnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command: 0xF061 is handled as 0xF060, which is
        // SC_CLOSE.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Sent as a message rather than destroying at once, so the window's own procedure can
            // still refuse to close.
            SendMessage(hWnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hWnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hWnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hWnd, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_NCLBUTTONDOWN:
        // A caption button acts when the button comes up over it again.
        rec->ncPressed = (wParam == HTCLOSE || wParam == HTMAXBUTTON || wParam == HTMINBUTTON)
                             ? static_cast<LRESULT>(wParam)
                             : 0;
        // Dragging a child's caption moves it inside its parent.
        if (wParam == HTCAPTION && !rec->maximized && !rec->minimized &&
            !UiState::CaptionRect(*rec).IsRectEmpty()) {
            rec->captionDrag = true;
            // The press is kept in screen coordinates and the origin as the window's own position.
            // Only the distance moved is ever added to the origin, so the two need not share a
            // coordinate system.
            rec->dragStart = CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            rec->dragOrigin = rec->rect.TopLeft();
            SetCapture(hWnd);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (rec->captionDrag && GetCapture() == hWnd) {
            POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // Client coordinates shift along with the window being dragged, so the point is turned
            // into screen coordinates before it is compared with the press.
            ClientToScreen(hWnd, &at);
            // With the origin at (10, 20), a press at (300, 200) and the mouse now at (315, 190),
            // the window goes to (25, 10).
            const CPoint to = rec->dragOrigin + (CPoint(at) - rec->dragStart);
            SetWindowPos(hWnd, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (rec->captionDrag) {
            // Cleared before the capture is released, so the drag is already over for any message
            // the release causes.
            rec->captionDrag = false;
            if (GetCapture() == hWnd)
                ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window ends the drag as well, as the button release may
        // never arrive here.
        rec->captionDrag = false;
        return 0;
    case WM_NCLBUTTONUP: {
        // Taken and cleared before the command is sent, because closing may remove the record. A
        // press on close released over minimize sends nothing.
        const LRESULT pressed = rec->ncPressed;
        rec->ncPressed = 0;
        if (pressed == 0 || static_cast<LRESULT>(wParam) != pressed)
            return 0;
        const WPARAM command = pressed == HTCLOSE       ? SC_CLOSE
                               : pressed == HTMINBUTTON ? SC_MINIMIZE
                               : rec->maximized         ? SC_RESTORE
                                                        : SC_MAXIMIZE;
        SendMessage(hWnd, WM_SYSCOMMAND, command, lParam);
        return 0;
    }
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && (rec->style & WS_MAXIMIZEBOX))
            SendMessage(hWnd, WM_SYSCOMMAND, rec->maximized ? SC_RESTORE : SC_MAXIMIZE, lParam);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (wp == nullptr)
            return 0;
        if (!(wp->flags & SWP_NOCLIENTMOVE)) {
            // Reports the client area's corner, not the window's: a window at (100, 50) with its
            // client area at (4, 24) sends (104, 74).
            const CPoint pos = rec->rect.TopLeft() + CSize(rec->client.left, rec->client.top);
            SendMessage(hWnd, WM_MOVE, 0, MAKELPARAM(pos.x, pos.y));
            // The handler of WM_MOVE may have destroyed the window, so the record is looked up
            // again before its size is read.
            rec = UiState::Find(hWnd);
            if (rec == nullptr)
                return 0;
        }
        if (!(wp->flags & SWP_NOCLIENTSIZE))
            SendMessage(hWnd, WM_SIZE, SizeType(*rec),
                        MAKELPARAM(rec->client.Width(), rec->client.Height()));
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !rec->minimized)
            SetFocus(hWnd);
        return 0;
    case WM_NCACTIVATE:
        // Redraws only on a real change of state, and only where there is a caption to show it.
        if (rec->ncActive != (wParam != FALSE)) {
            rec->ncActive = wParam != FALSE;
            if (!UiState::CaptionRect(*rec).IsRectEmpty()) {
                // The empty rectangle keeps the client area out of the request, which is meant for
                // the frame alone.
                RECT none{0, 0, 0, 0};
                RedrawWindow(hWnd, &none, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
            }
        }
        return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        // The system's colours: text and list fields on the window colour, everything else
        // (labels, buttons, group boxes, read-only fields) on the face colour the dialog is
        // filled with. Without an answer a control fell back to the toolkit's own, lighter
        // face, and every label of a dialog showed as a pale box.
        const bool field = Msg == WM_CTLCOLOREDIT || Msg == WM_CTLCOLORLISTBOX;
        const int back = field ? COLOR_WINDOW : COLOR_3DFACE;
        const auto hdc = reinterpret_cast<HDC>(wParam);
        // Without a device context the colours are skipped, but the caller still gets the brush.
        if (hdc != nullptr) {
            SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(hdc, GetSysColor(back));
        }
        return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
    }
    case WM_MOUSEACTIVATE:
        if (rec->parent != nullptr) {
            // The parent is asked first and any answer but 0 wins. If every ancestor uses this
            // default, the topmost one's MA_ACTIVATE comes back down the chain.
            const LRESULT r = SendMessage(rec->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r != 0)
                return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR:
        return UiState::DefaultSetCursor(*rec, wParam, lParam);
    case WM_CANCELMODE:
        if (GetCapture() == hWnd)
            ReleaseCapture();
        return 0;
    case WM_MOUSEWHEEL:
        if (rec->parent != nullptr)
            return SendMessage(rec->parent, WM_MOUSEWHEEL, wParam, lParam);
        return 0;
    case WM_RBUTTONUP: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // WM_CONTEXTMENU carries screen coordinates, while the button message has client ones.
        ClientToScreen(hWnd, &pt);
        SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    case WM_CONTEXTMENU:
        // wParam is passed on unchanged, so an ancestor still learns which window the request
        // began in.
        if (rec->parent != nullptr)
            return SendMessage(rec->parent, WM_CONTEXTMENU, wParam, lParam);
        return 0;
    case WM_SYSKEYDOWN:
    case WM_KEYDOWN:
        // A negative key state means Shift is held down. The -1 stands in place of a position,
        // marking a request from the keyboard.
        if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0)
            SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), -1);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_APPS)
            SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), -1);
        return 0;
    default:
        return 0;
    }
}
