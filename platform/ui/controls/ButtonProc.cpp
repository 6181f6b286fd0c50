/*
 * Implements the window system's button class on top of Qt widgets, with messages turned into
 * changes on the widget. The check state kept with the window is the authority, and ShowCheck
 * copies it to the widget. Clicks from Qt's signal, BM_CLICK, the space character and the release
 * over an owner-drawn button all meet in Clicked, which updates the state and then tells the
 * parent. The quiet counter is raised around widget changes made by code, so the signal handler
 * does not take them for the user's. WM_CREATE has to come first, since it attaches the state the
 * other messages work on.
 */
#include "platform/ui/controls/ControlsQt.h"
#include "platform/ui/window/DialogManager.h"
#include "platform/ui/window/PaintQt.h"
#include "platform/ui/window/WinPaint.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QRadioButton>

namespace {

// At most one of button and group is set, and the base's widget then points to the same object.
// For an owner-drawn button both stay null, which the message handlers test for.
struct CButtonState : CControlState
{
    QAbstractButton* button = nullptr;
    QGroupBox* group = nullptr;
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool hasFocus = false;
    HBITMAP bitmap = nullptr;    // BM_SETIMAGE's; the caller keeps it alive

    // Push buttons ask with WM_CTLCOLORBTN, check boxes, radio buttons and group boxes as
    // static text; an owner-drawn button draws itself.
    UINT CtlColorMessage() const override
    {
        const DWORD type = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & BS_TYPEMASK;
        if (type == BS_OWNERDRAW)
            return 0;
        // BS_PUSHBUTTON is 0 and BS_DEFPUSHBUTTON is 1, so this comparison covers exactly the two
        // push button types.
        return type <= BS_DEFPUSHBUTTON ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
    }
};

DWORD TypeOf(HWND hwnd)
{
    // Types are numbers, not flags: BS_AUTORADIOBUTTON (9) contains the bit of BS_DEFPUSHBUTTON
    // (1), so compare the masked value as a whole. It is read from the style on each call because
    // BM_SETSTYLE can change it.
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & BS_TYPEMASK;
}

bool IsCheckKind(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
           type == BS_AUTO3STATE;
}

bool IsRadioKind(DWORD type)
{
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

void ShowCheck(CButtonState& s)
{
    if (s.button == nullptr)
        return;
    ++s.quiet;
    if (auto* box = qobject_cast<QCheckBox*>(s.button)) {
        box->setTristate(true);
        box->setCheckState(s.check == BST_CHECKED         ? Qt::Checked
                           : s.check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                          : Qt::Unchecked);
    } else if (s.button->isCheckable()) {
        // Radio buttons come here, having two states only. Plain push buttons are not checkable
        // and are left alone.
        s.button->setChecked(s.check == BST_CHECKED);
    }
    --s.quiet;
}

// A BS_BITMAP push button shows its picture, centred, in place of its text; the text stays the
// window's (GetWindowText reads it).
void ShowImage(HWND hwnd, CButtonState& s)
{
    if (s.button == nullptr)
        return;
    // Without a handle, or with one that yields no usable image, the button falls back to its
    // text.
    const GdiPtr bits = s.bitmap != nullptr ? Gdi::Object(s.bitmap, OBJ_BITMAP) : nullptr;
    const bool picture = bits != nullptr && !bits->image.isNull()
                         && (GetWindowLong(hwnd, GWL_STYLE) & BS_BITMAP) != 0;
    if (picture) {
        s.button->setIcon(QIcon(QPixmap::fromImage(bits->image)));
        // Without this Qt would scale the picture down to the style's usual icon size.
        s.button->setIconSize(bits->image.size());
        s.button->setText(QString());
    } else {
        s.button->setIcon(QIcon());
        char text[256];
        // WM_SETTEXT does not touch the widget's text while a picture shows, so the current text
        // is fetched from the window here, up to 255 bytes.
        GetWindowText(hwnd, text, sizeof text);
        s.button->setText(ToQString(text));
    }
}

// The other automatic radio buttons of the group lose their check. The group runs from the
// last sibling before (or at) this one with WS_GROUP to the next one with WS_GROUP.
void ClearGroup(HWND hwnd)
{
    auto hasGroup = [](HWND h) {
        return (static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & WS_GROUP) != 0;
    };
    HWND first = hwnd;
    // With siblings A (WS_GROUP), B, C and D (WS_GROUP), a click on C walks back to A, clears A
    // and B, and stops at D. If no sibling before it has the style, the group starts at the first
    // sibling.
    while (!hasGroup(first)) {
        const HWND prev = GetWindow(first, GW_HWNDPREV);
        if (prev == nullptr)
            break;
        first = prev;
    }
    for (HWND h = first; h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        if (h != first && hasGroup(h))
            break;
        // The style bits alone are not enough: a sibling of another window class may have the same
        // low bits with another meaning, so it is also asked whether it is a radio button.
        if (h != hwnd && TypeOf(h) == BS_AUTORADIOBUTTON &&
            SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
            SendMessage(h, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// A click as the user makes it: automatic kinds change state, then the parent hears of it.
void Clicked(HWND hwnd)
{
    auto* s = UiControls::StateAs<CButtonState>(hwnd);
    if (s == nullptr)
        return;
    // Kinds that are not automatic keep their check here; it changes when the parent answers the
    // notification with BM_SETCHECK.
    switch (TypeOf(hwnd)) {
    case BS_AUTOCHECKBOX:
        s->check = s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        break;
    case BS_AUTO3STATE:
        // Cycles from unchecked to checked to indeterminate and back to unchecked.
        s->check = s->check == BST_UNCHECKED ? BST_CHECKED
                   : s->check == BST_CHECKED ? BST_INDETERMINATE
                                             : BST_UNCHECKED;
        break;
    case BS_AUTORADIOBUTTON:
        s->check = BST_CHECKED;
        ClearGroup(hwnd);
        break;
    default:
        break;
    }
    ShowCheck(*s);
    // Must stay last: the parent's handler may do anything, even destroy this button, so s may not
    // be used afterwards.
    UiControls::NotifyParent(hwnd, BN_CLICKED);
}

// A check box or radio button that takes a click anywhere in its window, as the window
// system's buttons do. Qt's own take it on the mark and the text only, so a click right of a
// text shorter than the button did nothing.
template <typename Base>
class CWholeWindowButton final : public Base
{
public:
    using Base::Base;

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// A push button whose text breaks into lines at word boundaries when it is wider than the
// button: Qt's own push button keeps it on one line and cuts it.
class CMultiLinePushButton final : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString label = option.text;
        // With the label removed, the style paints just the button itself; the text is then drawn
        // separately, because drawItemText can wrap it.
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                             palette(), isEnabled(), label, QPalette::ButtonText);
    }
};

void Create(HWND hwnd, const CREATESTRUCT* cs)
{
    auto state = std::make_unique<CButtonState>();
    const auto type = static_cast<DWORD>(cs->style) & BS_TYPEMASK;
    // A name that is really a resource number is not a pointer and must not be read as a string.
    const QString text = cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)
                             ? ToQString(cs->lpszName)
                             : QString();
    if (type == BS_OWNERDRAW) {
        // Drawn by the parent through WM_DRAWITEM into the window's own image.
    } else if (type == BS_GROUPBOX) {
        state->group = new QGroupBox(text);
        state->group->setFocusPolicy(Qt::NoFocus);
        state->widget = state->group;
    } else if (IsCheckKind(type)) {
        state->button = new CWholeWindowButton<QCheckBox>(text);
    } else if (IsRadioKind(type)) {
        auto* radio = new CWholeWindowButton<QRadioButton>(text);
        // The window system keeps the groups, not Qt.
        radio->setAutoExclusive(false);
        state->button = radio;
    } else {
        auto* push = (cs->style & BS_MULTILINE) ? new CMultiLinePushButton(text)
                                                : new QPushButton(text);
        push->setDefault(type == BS_DEFPUSHBUTTON);
        // Qt would otherwise let a focused button in a dialog become the default by itself; here
        // BS_DEFPUSHBUTTON decides.
        push->setAutoDefault(false);
        state->button = push;
    }
    if (state->button != nullptr) {
        state->widget = state->button;
        // The handler captures the window handle and looks the state up again, so a click that
        // arrives after the state has gone is ignored.
        QObject::connect(state->button, &QAbstractButton::clicked, state->button, [hwnd]() {
            auto* st = UiControls::StateAs<CButtonState>(hwnd);
            if (st == nullptr || st->quiet > 0)
                return;
            // For an unchecked BS_CHECKBOX, Qt has already drawn the mark; this removes it, and
            // Clicked leaves the box unchecked until the parent sets it.
            ShowCheck(*st);    // Qt's own toggle is undone; the click decides
            Clicked(hwnd);
        });
    }
    // Ownership of the state passes on here, so the local pointer is empty afterwards.
    UiControls::Attach(hwnd, std::move(state));
}

void DrawOwnerButton(HWND hwnd, CButtonState& s)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (s.pushed ? ODS_SELECTED : 0u) | (s.hasFocus ? ODS_FOCUS : 0u) |
                    (IsWindowEnabled(hwnd) ? 0u : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    GetClientRect(hwnd, &dis.rcItem);
    // The structure lives on this stack frame, so the parent has to finish with it before
    // returning. BeginPaint and EndPaint run even without a parent, as otherwise the area would
    // stay invalid and WM_PAINT would keep coming.
    if (const HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    EndPaint(hwnd, &ps);
}

} // namespace

namespace UiControls {

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        Create(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
        return 0;
    }
    auto* s = StateAs<CButtonState>(hwnd);
    // Reached by messages sent before WM_CREATE and by those that arrive once the state is gone.
    if (s == nullptr)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // Placed ahead of CommonMessage, which can end the handling of the message.
    if (msg == WM_SETFONT && s->widget != nullptr && s->widget->isVisible())
        ApplyParentColors(*s, TypeOf(hwnd) <= BS_DEFPUSHBUTTON ? WM_CTLCOLORBTN
                                                               : WM_CTLCOLORSTATIC);
    if (LRESULT r = 0; CommonMessage(hwnd, msg, wParam, lParam, &r))
        return r;
    const DWORD type = TypeOf(hwnd);
    switch (msg) {
    case WM_GETDLGCODE:
        switch (type) {
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    case WM_NCHITTEST:
        // A group box frames other controls: the mouse goes through it to them.
        if (type == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETTEXT:
        // A button showing a picture keeps it. DefWindowProc below still stores the new text, and
        // ShowImage fetches it if the picture is removed.
        if (s->button != nullptr && s->button->icon().isNull())
            s->button->setText(ToQString(reinterpret_cast<LPCSTR>(lParam)));
        else if (s->group != nullptr)
            s->group->setTitle(ToQString(reinterpret_cast<LPCSTR>(lParam)));
        else
            InvalidateRect(hwnd, nullptr, TRUE);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case BM_GETCHECK:
        return IsCheckKind(type) || IsRadioKind(type) ? s->check : BST_UNCHECKED;
    case BM_SETCHECK:
        if (IsCheckKind(type) || IsRadioKind(type)) {
            s->check = static_cast<UINT>(wParam) & 3u;
            // Two-state kinds cannot show BST_INDETERMINATE (2), so it is stored as BST_CHECKED
            // (1). Unlike a click, this sends the parent no notification.
            if (s->check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE)
                s->check = BST_CHECKED;
            ShowCheck(*s);
        }
        return 0;
    case BM_GETSTATE:
        // The parts occupy separate bits: a checked button (1) that has the focus (8) returns 9.
        return s->check | (s->pushed ? BST_PUSHED : 0u) | (GetFocus() == hwnd ? BST_FOCUS : 0u);
    case BM_SETSTATE:
        s->pushed = wParam != 0;
        if (s->button != nullptr) {
            ++s->quiet;
            s->button->setDown(s->pushed);
            --s->quiet;
        } else {
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case BM_SETSTYLE: {
        const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        // Replaces the type bits and keeps the rest of the style. The widget made in Create stays,
        // so apart from a push button's default mark its appearance does not follow the new type.
        SetWindowLong(hwnd, GWL_STYLE,
                      static_cast<LONG>((style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
        if (auto* push = qobject_cast<QPushButton*>(s->button))
            push->setDefault((wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        if (LOWORD(lParam) != 0)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case BM_SETIMAGE: {
        if (wParam != IMAGE_BITMAP)
            return 0;
        // The previous handle goes back to the caller, who still owns it and may free it once it
        // is no longer shown.
        const HBITMAP old = s->bitmap;
        s->bitmap = reinterpret_cast<HBITMAP>(lParam);
        ShowImage(hwnd, *s);
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
        return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(s->bitmap) : 0;
    case BM_CLICK:
        if (IsWindowEnabled(hwnd))
            Clicked(hwnd);
        return 0;
    case WM_CHAR:
        if (wParam == ' ' && type != BS_GROUPBOX)
            Clicked(hwnd);
        return 0;
    case WM_SETFOCUS:
        s->hasFocus = true;
        if (s->widget != nullptr)
            s->widget->setFocus(Qt::OtherFocusReason);
        if (GetWindowLong(hwnd, GWL_STYLE) & BS_NOTIFY)
            NotifyParent(hwnd, BN_SETFOCUS);
        if (type == BS_OWNERDRAW)
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        s->hasFocus = false;
        if (GetWindowLong(hwnd, GWL_STYLE) & BS_NOTIFY)
            NotifyParent(hwnd, BN_KILLFOCUS);
        if (type == BS_OWNERDRAW)
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_PAINT:
        if (type == BS_OWNERDRAW) {
            DrawOwnerButton(hwnd, *s);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Buttons with a Qt widget report their clicks through its signal, so the mouse is
        // followed here for owner-drawn ones alone. The second press of a quick pair arrives as a
        // double click and must count as a press too, or that click would be lost.
        if (type == BS_OWNERDRAW) {
            SetFocus(hwnd);
            // Capture brings the release here even when the pointer has left the button.
            SetCapture(hwnd);
            s->pushed = true;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (type == BS_OWNERDRAW && s->pushed) {
            // Cleared before Clicked, so anything the parent's handler redraws shows the button
            // up. A release with no press before it never gets this far.
            s->pushed = false;
            ReleaseCapture();
            InvalidateRect(hwnd, nullptr, FALSE);
            RECT r{};
            GetClientRect(hwnd, &r);
            // Letting go outside the button cancels the click. The right and bottom edges are
            // outside: in a button 80 wide, x = 79 counts and x = 80 does not.
            if (CRect(r).PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
                Clicked(hwnd);
        }
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace UiControls
