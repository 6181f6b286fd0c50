/*
 * Implements the static control, which shows text, frames, filled boxes or a bitmap through a Qt
 * label. WM_CREATE builds the state and attaches it to the window; later messages fetch it, are
 * offered to CommonMessage and then reach the switch. Show turns a style and a text into the
 * label's look at creation, on new text and on a style change, while STM_SETIMAGE puts in the
 * bitmap. An owner-drawn static has no label, so code that uses the label checks for null first.
 */
#include "platform/ui/controls/ControlsQt.h"
#include "platform/ui/window/DialogManager.h"
#include "platform/ui/window/PaintQt.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>

#include <optional>

namespace {

// The colour of a filled kind (SS_BLACKRECT, SS_GRAYRECT, SS_WHITERECT); none for the rest.
std::optional<QColor> FillOf(DWORD type)
{
    switch (type) {
    case SS_BLACKRECT: return QColor(Qt::black);
    case SS_GRAYRECT: return QColor(Qt::gray);
    case SS_WHITERECT: return QColor(Qt::white);
    default: return std::nullopt;
    }
}

// The icon and bitmap handles are held as the caller gave them and handed back when replaced;
// nothing here deletes them.
struct CStaticState : CControlState
{
    QLabel* label = nullptr;
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;

    // A filled kind keeps its colour whatever the parent's colours are.
    void AdjustPalette(QPalette& palette) const override
    {
        // The type is read from the window at the time of the call, so a changed style takes
        // effect without a copy to keep in step.
        const auto type = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & SS_TYPEMASK;
        if (const std::optional<QColor> fill = FillOf(type))
            palette.setColor(QPalette::Window, *fill);
    }
};

// The text as shown: '&' marks the mnemonic (not drawn), "&&" is one ampersand.
QString Displayed(const QString& text, DWORD style)
{
    if (style & SS_NOPREFIX)
        return text;
    QString out;
    // "Save && &Exit" becomes "Save & Exit": each '&' is skipped and the character after it is
    // taken as it is, even another '&'. An '&' at the very end has nothing to mark and stays.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            out += text[i];
            continue;
        }
        out += text[i];
    }
    return out;
}

// Frame, fill and text are reset before the type is looked at, so nothing of a former type shows
// through when the style changes.
void Show(CStaticState& s, DWORD style, const QString& text)
{
    if (s.label == nullptr)
        return;
    const DWORD type = style & SS_TYPEMASK;
    s.label->setFrameStyle(QFrame::NoFrame);
    s.label->setAutoFillBackground(false);
    s.label->setText(QString());
    switch (type) {
    case SS_LEFT: case SS_CENTER: case SS_RIGHT: case SS_SIMPLE: case SS_LEFTNOWORDWRAP:
        s.label->setText(Displayed(text, style));
        // These two types stay on their own lines; the other text types wrap at the control's
        // width.
        s.label->setWordWrap(type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP);
        s.label->setAlignment((type == SS_CENTER  ? Qt::AlignHCenter
                               : type == SS_RIGHT ? Qt::AlignRight
                                                  : Qt::AlignLeft) |
                              ((style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
        break;
    case SS_BLACKFRAME: case SS_GRAYFRAME: case SS_WHITEFRAME: case SS_ETCHEDFRAME:
        s.label->setFrameStyle(QFrame::Box | QFrame::Sunken);
        break;
    case SS_ETCHEDHORZ:
        s.label->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        break;
    case SS_ETCHEDVERT:
        s.label->setFrameStyle(QFrame::VLine | QFrame::Sunken);
        break;
    case SS_BLACKRECT: case SS_GRAYRECT: case SS_WHITERECT: {
        QPalette p = s.label->palette();
        // FillOf has a colour for exactly the three types of this case, so its result can be
        // dereferenced unchecked. A type added to the case needs one there too.
        p.setColor(QPalette::Window, *FillOf(type));
        s.label->setPalette(p);
        s.label->setAutoFillBackground(true);
        break;
    }
    default:
        break;
    }
    // Comes after the switch because it replaces whichever frame the type chose.
    if (style & SS_SUNKEN)
        s.label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

} // namespace

namespace UiControls {

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        auto state = std::make_unique<CStaticState>();
        state->ctlColor = WM_CTLCOLORSTATIC;
        const DWORD type = static_cast<DWORD>(cs->style) & SS_TYPEMASK;
        if (type != SS_OWNERDRAW) {
            state->label = new QLabel();
            state->label->setFocusPolicy(Qt::NoFocus);
            state->label->setTextFormat(Qt::PlainText);
            state->widget = state->label;
        }
        // The plain pointer is taken before the move, which leaves the unique_ptr empty; Show
        // still needs the state afterwards.
        CStaticState* s = state.get();
        UiControls::Attach(hwnd, std::move(state));
        // The name may be a resource id packed into the pointer instead of a string; reading it as
        // text would follow an invalid address.
        Show(*s, static_cast<DWORD>(cs->style),
             cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName) ? ToQString(cs->lpszName)
                                                                      : QString());
        return 0;
    }
    auto* s = StateAs<CStaticState>(hwnd);
    // Messages that arrive before WM_CREATE has attached a state get the default handling.
    if (s == nullptr)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg == WM_SETFONT)
        ApplyParentColors(*s, WM_CTLCOLORSTATIC);
    if (LRESULT r = 0; CommonMessage(hwnd, msg, wParam, lParam, &r))
        return r;
    const auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    switch (msg) {
    case WM_SETTEXT:
        Show(*s, style, ToQString(reinterpret_cast<LPCSTR>(lParam)));
        // The default procedure stores the window text, which WM_STYLECHANGED later reads back.
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Without SS_NOTIFY the control lets the mouse through to the window beneath it, so it
        // gets no clicks.
        return (style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (style & SS_NOTIFY)
            NotifyParent(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (style & SS_NOTIFY)
            NotifyParent(hwnd, STN_DBLCLK);
        return 0;
    case STM_SETICON: {
        const HICON old = s->icon;
        s->icon = reinterpret_cast<HICON>(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(s->icon);
    case STM_SETIMAGE:
        if (wParam == IMAGE_BITMAP) {
            const HBITMAP old = s->bitmap;
            s->bitmap = reinterpret_cast<HBITMAP>(lParam);
            // With another type, or without a label, the handle is only kept for STM_GETIMAGE.
            if ((style & SS_TYPEMASK) == SS_BITMAP && s->label != nullptr) {
                // The bitmap shows at the top left, the control taking its size; with
                // SS_CENTERIMAGE it shows centred in the control as it is.
                const GdiPtr bits = Gdi::Object(s->bitmap, OBJ_BITMAP);
                if (bits != nullptr && !bits->image.isNull()) {
                    s->label->setPixmap(QPixmap::fromImage(bits->image));
                    s->label->setAlignment((style & SS_CENTERIMAGE) ? Qt::AlignCenter
                                                                    : Qt::AlignLeft | Qt::AlignTop);
                    if (!(style & SS_CENTERIMAGE))
                        SetWindowPos(hwnd, nullptr, 0, 0, bits->image.width(),
                                     bits->image.height(),
                                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                } else {
                    s->label->setPixmap(QPixmap());
                }
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return reinterpret_cast<LRESULT>(old);
        }
        // STM_SETICON carries the handle in wParam, STM_SETIMAGE in lParam, so it changes place on
        // the way.
        if (wParam == IMAGE_ICON)
            return StaticProc(hwnd, STM_SETICON, static_cast<WPARAM>(lParam), 0);
        return 0;
    case STM_GETIMAGE:
        return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(s->bitmap)
                                      : reinterpret_cast<LRESULT>(s->icon);
    case WM_STYLECHANGED:
        // Extended style changes do not affect the label. The new style comes from the message,
        // the text from the window.
        if (static_cast<int>(wParam) == GWL_STYLE) {
            char text[1024];
            GetWindowText(hwnd, text, sizeof text);
            Show(*s, reinterpret_cast<const STYLESTRUCT*>(lParam)->styleNew, ToQString(text));
        }
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace UiControls
