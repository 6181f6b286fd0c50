#include "platform/ui/controls/ControlsQt.h"
#include "platform/ui/window/DialogManager.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/PaintQt.h"
#include "platform/ui/window/WndQt.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kBorders = 6;       // the field's frame, above and below its item height
constexpr int kFrame = 3;         // the field's frame around the edit field
constexpr int kEditId = 1001;     // the edit field's id, as the window system gives it
constexpr int kMinListRows = 8;   // rows a dropped list shows at least (all of a shorter one)
constexpr char kOwnerProp[] = "ComboOwner";    // on the dropped list: the combo box

// The native combo box shows the field and the drop button; the list it drops is the
// "ComboLBox" window, so the window system sees it with its own handle.
class CNativeCombo : public QComboBox
{
public:
    explicit CNativeCombo(HWND hwnd) : m_hwnd(hwnd) {}
    void showPopup() override;
    void hidePopup() override;
    bool Dropped() const { return m_dropped; }
    bool m_dropped = false;

private:
    HWND m_hwnd;
};

struct CComboState : CControlState
{
    CNativeCombo* combo = nullptr;
    HWND edit = nullptr;         // the edit field (id 1001) of a drop-down or simple combo
    HWND list = nullptr;         // the dropped list, class "ComboLBox"
    QListView* listView = nullptr;
    WNDPROC editProc = nullptr;  // the edit field's own procedure, under the combo's
    int dropHeight = 0;          // the field and the list, as the caller sized the window
    int itemHeight = -1;         // the field's item height; -1: from the font
    int listItemHeight = -1;
    UiControls::CUtf8Assembler utf8;
};

DWORD Kind(HWND hwnd)
{
    return UiControls::StyleOf(hwnd) & 3u;
}

bool IsOwnerDraw(HWND hwnd)
{
    return (UiControls::StyleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}

bool HasStrings(HWND hwnd)
{
    return !IsOwnerDraw(hwnd) || (UiControls::StyleOf(hwnd) & CBS_HASSTRINGS) != 0;
}

int FieldItemHeight(const CComboState& s)
{
    if (s.itemHeight >= 0)
        return s.itemHeight;
    return s.combo->fontMetrics().height() + 2;
}

int ListItemHeight(const CComboState& s)
{
    return s.listItemHeight >= 0 ? s.listItemHeight : s.combo->fontMetrics().height();
}

// The rows of a list the combo draws itself, as tall as its list item height. The native
// view's own rows were taller on a desktop style, so a list sized by the item height
// (CB_GETITEMHEIGHT) cut its last row off.
class CListRowDelegate : public QStyledItemDelegate
{
public:
    CListRowDelegate(const CComboState* state, QObject* parent)
        : QStyledItemDelegate(parent), m_state(state)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(ListItemHeight(*m_state));
        return size;
    }

private:
    const CComboState* m_state;
};

// The edit field covers the field inside its frame, left of the drop button.
void PlaceEdit(HWND hwnd, const CComboState& s)
{
    if (s.edit == nullptr)
        return;
    RECT client{};
    GetClientRect(hwnd, &client);
    const int button = GetSystemMetrics(SM_CXVSCROLL);
    const int width = std::max(0, static_cast<int>(client.right) - 2 * kFrame - button);
    SetWindowPos(s.edit, nullptr, kFrame, kFrame, width, FieldItemHeight(s),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (QWidget* w = WidgetFromHandle(s.edit))
        w->raise();
    // A hidden window gets no resize event, yet the edit measures what fits in its widget.
    if (CControlState* edit = UiControls::StateOf(s.edit); edit != nullptr && edit->widget) {
        RECT r{};
        GetClientRect(s.edit, &r);
        edit->widget->setGeometry(0, 0, r.right, r.bottom);
    }
}

// The window keeps the field's height; the rest of what the caller gave is the list's.
void FitField(HWND hwnd, CComboState& s)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    const int field = FieldItemHeight(s) + kBorders;
    if (r.bottom - r.top != field)
        SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, field,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
    PlaceEdit(hwnd, s);
}

QString ItemText(const CComboState& s, int i)
{
    return s.combo->itemText(i);
}

DWORD_PTR ItemData(const CComboState& s, int i)
{
    return static_cast<DWORD_PTR>(s.combo->itemData(i, UiControls::kItemDataRole).value<qulonglong>());
}

// A drop-down combo shows the chosen item in its edit field, all of it selected.
void ShowChoiceInEdit(CComboState& s)
{
    if (s.edit == nullptr)
        return;
    const int current = s.combo->currentIndex();
    const QByteArray text = current >= 0 ? ItemText(s, current).toUtf8() : QByteArray();
    ++s.quiet;
    SendMessage(s.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.constData()));
    SendMessage(s.edit, EM_SETSEL, 0, -1);
    --s.quiet;
}

// Inserts an item; `lParam` is its text, or its data in an owner-drawn combo without strings.
int Insert(HWND hwnd, CComboState& s, int index, LPARAM lParam, bool sortable)
{
    const int count = s.combo->count();
    if (index < 0 || index > count)
        index = count;
    const bool strings = HasStrings(hwnd);
    const QString text = strings ? ToQString(reinterpret_cast<LPCSTR>(lParam)) : QString();
    const DWORD_PTR data = strings ? 0 : static_cast<DWORD_PTR>(lParam);
    if (sortable && (UiControls::StyleOf(hwnd) & CBS_SORT)) {
        if (strings)
            index = UiControls::SortedPosition(count, [&s](int i) { return ItemText(s, i); }, text);
        else
            index = UiControls::SortedPositionByCompare(
                hwnd, ODT_COMBOBOX, count, [&s](int i) { return ItemData(s, i); }, data);
    }
    ++s.quiet;
    const int current = s.combo->currentIndex();
    s.combo->insertItem(index, text, QVariant::fromValue<qulonglong>(data));
    if (UiControls::StyleOf(hwnd) & CBS_OWNERDRAWVARIABLE) {
        const UINT height = UiControls::MeasureOwnerItem(hwnd, ODT_COMBOBOX, index, data,
                                                         static_cast<UINT>(ListItemHeight(s)));
        s.combo->setItemData(index, static_cast<int>(height), UiControls::kItemHeightRole);
    }
    // Inserting never selects: the current item stays what it was.
    s.combo->setCurrentIndex(current < 0 ? -1 : current >= index ? current + 1 : current);
    --s.quiet;
    return index;
}

// The list's scroll bar is the window's own, showing only while the items do not all fit.
// The view scrolls by items, so its range counts rows.
void SyncListBar(CComboState& s)
{
    if (s.list == nullptr || s.listView == nullptr)
        return;
    const QScrollBar* bar = s.listView->verticalScrollBar();
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = bar->maximum() + bar->pageStep() - 1;
    si.nPage = static_cast<UINT>(bar->pageStep());
    si.nPos = bar->value();
    SetScrollInfo(s.list, SB_VERT, &si, TRUE);
}

void ShowList(HWND hwnd, CComboState& s)
{
    if (s.combo->m_dropped || s.list == nullptr)
        return;
    UiControls::NotifyParent(hwnd, CBN_DROPDOWN);
    if (UiControls::StateOf(hwnd) == nullptr)
        return;
    RECT r{};
    GetWindowRect(hwnd, &r);
    // As tall as its rows inside its one-pixel frame, up to what the caller gave the list:
    // dialog templates give every box room for more rows than most have, and a three-item
    // list dropped with an empty stretch five times its rows below them. Yet never shorter
    // than its first kMinListRows rows, however little room it was given: a list one row
    // high took a click per item.
    const int room = s.dropHeight - static_cast<int>(r.bottom - r.top);
    int rows = 2;
    int least = 2;
    for (int i = 0; i < s.combo->count() && (rows < room || i < kMinListRows); ++i) {
        const int row = s.listView->sizeHintForRow(i);
        rows += row;
        if (i < kMinListRows)
            least += row;
    }
    const int height = std::max({ListItemHeight(s) + 2, least, std::min(room, rows)});
    s.combo->m_dropped = true;
    ++s.quiet;
    // With nothing chosen the list has no current item, so the first Down takes item 0.
    const QModelIndex chosen = s.combo->currentIndex() >= 0
                                   ? s.combo->model()->index(s.combo->currentIndex(), 0)
                                   : QModelIndex();
    s.listView->setCurrentIndex(chosen);
    --s.quiet;
    // A list with no room below the field in the work area opens above it when it fits there.
    int top = r.bottom;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfo(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor) &&
        r.bottom + height > monitor.rcWork.bottom && r.top - height >= monitor.rcWork.top)
        top = r.top - height;
    SetWindowPos(s.list, HWND_TOPMOST, r.left, top, r.right - r.left, height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    s.listView->doItemsLayout();
    // The chosen item shows at the top, or as near it as the list's end allows. Scrolled
    // only once the list had its height, a short list opened on its first rows instead.
    if (chosen.isValid())
        s.listView->scrollTo(chosen, QAbstractItemView::PositionAtTop);
    else
        s.listView->scrollToTop();
    SyncListBar(s);
    // The list asks for its colours as it shows; the combo's parent may also move it then.
    const HDC dc = GetDC(s.list);
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessage(hwnd, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                    reinterpret_cast<LPARAM>(s.list)));
    const COLORREF text = GetTextColor(dc);
    ReleaseDC(s.list, dc);
    LOGBRUSH lb{};
    if (brush != nullptr && GetObject(brush, sizeof lb, &lb) != 0) {
        QPalette palette = s.listView->palette();
        palette.setColor(QPalette::Base, QColor(Gdi::ToRgb(lb.lbColor)));
        palette.setColor(QPalette::Text, QColor(Gdi::ToRgb(text)));
        s.listView->setPalette(palette);
    }
}

void HideList(HWND hwnd, CComboState& s)
{
    if (!s.combo->m_dropped)
        return;
    s.combo->m_dropped = false;
    ShowWindow(s.list, SW_HIDE);
    UiControls::NotifyParent(hwnd, CBN_CLOSEUP);
}

// The user chose an item in the dropped list.
void ChooseFromList(HWND hwnd, CComboState& s, int row)
{
    if (row >= 0 && row != s.combo->currentIndex())
        s.combo->setCurrentIndex(row);    // notifies CBN_SELCHANGE
    if (auto* st = UiControls::StateAs<CComboState>(hwnd))
        HideList(hwnd, *st);
}

// Enter and Esc close an open list (Enter choosing), so a dialog leaves them to the combo.
bool ClosesTheList(CComboState& s, const MSG* msg)
{
    return msg != nullptr && s.combo->Dropped() &&
           (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
           (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE);
}

// A key that moves in the open list goes to its view alone. Given as an ordinary event, a key
// the view cannot use (Up on the first item) climbed to the list's window and came back as a
// new key of the combo, again and again, until the stack ran out.
void MoveInList(CComboState& s, WPARAM vk)
{
    Qt::Key key = Qt::Key_unknown;
    switch (vk) {
    case VK_UP: key = Qt::Key_Up; break;
    case VK_DOWN: key = Qt::Key_Down; break;
    case VK_PRIOR: key = Qt::Key_PageUp; break;
    case VK_NEXT: key = Qt::Key_PageDown; break;
    case VK_HOME: key = Qt::Key_Home; break;
    case VK_END: key = Qt::Key_End; break;
    default: return;
    }
    if (s.listView == nullptr)
        return;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    if (GetKeyState(VK_SHIFT) < 0)
        mods |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) < 0)
        mods |= Qt::ControlModifier;
    QKeyEvent e(QEvent::KeyPress, key, mods);
    ++s.passing;
    static_cast<QObject*>(s.listView)->event(&e);
    --s.passing;
}

// The procedure under the edit field: the keys that work the list go to the combo, and focus
// moving out of the pair tells the combo's parent.
LRESULT ComboEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const HWND hwnd = GetParent(edit);
    auto* s = UiControls::StateAs<CComboState>(hwnd);
    if (s == nullptr || s->editProc == nullptr)
        return DefWindowProc(edit, msg, wParam, lParam);
    const WNDPROC editProc = s->editProc;
    switch (msg) {
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT ||
            wParam == VK_F4 || (s->combo->Dropped() && (wParam == VK_RETURN || wParam == VK_ESCAPE)))
            return SendMessage(hwnd, msg, wParam, lParam);
        break;
    case WM_SYSKEYDOWN:
        // Alt+Down and Alt+Up open or close the list, as F4 does. Passed on as plain arrows
        // they reached a combo that filters its keys (a grid cell's) as a move to the next row.
        if (wParam == VK_UP || wParam == VK_DOWN) {
            SendMessage(hwnd, CB_SHOWDROPDOWN, s->combo->Dropped() ? FALSE : TRUE, 0);
            return 0;
        }
        break;
    case WM_CHAR:
        if (s->combo->Dropped() && (wParam == '\r' || wParam == 0x1B))
            return 0;
        break;
    case WM_GETDLGCODE:
        if (ClosesTheList(*s, reinterpret_cast<const MSG*>(lParam)))
            return CallWindowProc(editProc, edit, msg, wParam, lParam) | DLGC_WANTMESSAGE;
        break;
    case WM_SETFOCUS:
        if (reinterpret_cast<HWND>(wParam) != hwnd)
            UiControls::NotifyParent(hwnd, CBN_SETFOCUS);
        break;
    case WM_KILLFOCUS:
        if (reinterpret_cast<HWND>(wParam) != hwnd && reinterpret_cast<HWND>(wParam) != s->list) {
            HideList(hwnd, *s);
            UiControls::NotifyParent(hwnd, CBN_KILLFOCUS);
        }
        break;
    default:
        break;
    }
    return CallWindowProc(editProc, edit, msg, wParam, lParam);
}

void CreateParts(HWND hwnd, CComboState& s, const CREATESTRUCT* cs)
{
    const DWORD style = static_cast<DWORD>(cs->style);
    if ((style & 3u) != CBS_DROPDOWNLIST) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE;
        if (style & CBS_AUTOHSCROLL) editStyle |= ES_AUTOHSCROLL;
        if (style & CBS_UPPERCASE) editStyle |= ES_UPPERCASE;
        if (style & CBS_LOWERCASE) editStyle |= ES_LOWERCASE;
        s.edit = CreateWindowEx(0, "Edit", "", editStyle, 0, 0, 0, 0, hwnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)),
                                cs->hInstance, nullptr);
        if (s.edit != nullptr) {
            s.editProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(s.edit, GWLP_WNDPROC));
            SetWindowLongPtr(s.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditProc));
        }
    }
    // The list is a pop-up owned by the combo box; it never takes the focus.
    DWORD listStyle = WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
    if (style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
    if (style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
    s.list = CreateWindowEx(WS_EX_TOOLWINDOW, "ComboLBox", nullptr, listStyle, 0, 0, 0, 0, hwnd,
                            nullptr, cs->hInstance, nullptr);
    if (s.list == nullptr)
        return;
    SetProp(s.list, kOwnerProp, hwnd);
    QWidget* host = WidgetFromHandle(s.list);
    s.listView = new QListView(host);
    s.listView->setModel(s.combo->model());
    s.listView->setFrameShape(QFrame::NoFrame);
    s.listView->setFocusPolicy(Qt::NoFocus);
    s.listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    s.listView->setUniformItemSizes(!(style & CBS_OWNERDRAWVARIABLE));
    s.listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s.listView->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QScrollBar* bar = s.listView->verticalScrollBar();
    auto sync = [hwnd]() {
        if (auto* state = UiControls::StateAs<CComboState>(hwnd))
            SyncListBar(*state);
    };
    QObject::connect(bar, &QScrollBar::rangeChanged, s.listView, sync);
    QObject::connect(bar, &QScrollBar::valueChanged, s.listView, sync);
    if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        CComboState* state = &s;
        auto fixed = [state, hwnd]() {
            return (UiControls::StyleOf(hwnd) & CBS_OWNERDRAWVARIABLE) ? -1
                                                                       : ListItemHeight(*state);
        };
        s.listView->setItemDelegate(
            new UiControls::COwnerDrawDelegate(hwnd, ODT_COMBOBOX, fixed, s.listView));
    } else {
        s.listView->setItemDelegate(new CListRowDelegate(&s, s.listView));
    }
    s.listView->show();
    QObject::connect(s.listView, &QListView::clicked, s.listView, [hwnd](const QModelIndex& i) {
        if (auto* st = UiControls::StateAs<CComboState>(hwnd))
            ChooseFromList(hwnd, *st, i.row());
    });
    // Moving through the dropped list with the keys selects as it goes.
    QObject::connect(s.listView->selectionModel(), &QItemSelectionModel::currentChanged,
                     s.listView, [hwnd](const QModelIndex& i) {
                         auto* st = UiControls::StateAs<CComboState>(hwnd);
                         if (st != nullptr && st->quiet == 0 && st->combo->Dropped() &&
                             i.row() != st->combo->currentIndex())
                             st->combo->setCurrentIndex(i.row());
                     });
}

void Create(HWND hwnd, const CREATESTRUCT* cs)
{
    auto state = std::make_unique<CComboState>();
    state->ctlColor = WM_CTLCOLOREDIT;
    state->combo = new CNativeCombo(hwnd);
    state->combo->setEditable(false);
    state->combo->setInsertPolicy(QComboBox::NoInsert);
    state->combo->setCurrentIndex(-1);
    state->widget = state->combo;
    state->dropHeight = cs->cy;
    CComboState* s = state.get();
    QObject::connect(s->combo, &QComboBox::currentIndexChanged, s->combo, [hwnd](int) {
        auto* st = UiControls::StateAs<CComboState>(hwnd);
        if (st == nullptr || st->quiet > 0)
            return;
        ShowChoiceInEdit(*st);
        UiControls::NotifyParent(hwnd, CBN_SELCHANGE);
    });
    UiControls::Attach(hwnd, std::move(state));
    CreateParts(hwnd, *s, cs);
    // An owner-drawn combo measures its items once, with a fixed height (itemID -1: the field).
    if (cs->style & CBS_OWNERDRAWFIXED) {
        s->itemHeight = static_cast<int>(UiControls::MeasureOwnerItem(
            hwnd, ODT_COMBOBOX, -1, 0, static_cast<UINT>(FieldItemHeight(*s))));
        s->listItemHeight = static_cast<int>(UiControls::MeasureOwnerItem(
            hwnd, ODT_COMBOBOX, 0, 0, static_cast<UINT>(ListItemHeight(*s))));
    }
    FitField(hwnd, *s);
}

LRESULT GetText(const CComboState& s, WPARAM size, LPARAM buffer)
{
    if (s.edit != nullptr)
        return SendMessage(s.edit, WM_GETTEXT, size, buffer);
    return UiControls::CopyText(s.combo->currentText(), size, buffer);
}

void CNativeCombo::showPopup()
{
    if (auto* s = UiControls::StateAs<CComboState>(m_hwnd)) {
        if (m_dropped)
            HideList(m_hwnd, *s);
        else
            ShowList(m_hwnd, *s);
    }
}

void CNativeCombo::hidePopup()
{
    if (auto* s = UiControls::StateAs<CComboState>(m_hwnd))
        HideList(m_hwnd, *s);
}

} // namespace

BOOL GetComboBoxInfo(HWND hwndCombo, PCOMBOBOXINFO pcbi)
{
    auto* s = UiControls::StateAs<CComboState>(hwndCombo);
    if (s == nullptr || pcbi == nullptr || pcbi->cbSize != sizeof(COMBOBOXINFO))
        return FALSE;
    RECT client{};
    GetClientRect(hwndCombo, &client);
    const int button = GetSystemMetrics(SM_CXVSCROLL);
    pcbi->rcItem = RECT{kFrame, kFrame, client.right - kFrame - button, client.bottom - kFrame};
    pcbi->rcButton = RECT{client.right - kFrame - button, kFrame, client.right - kFrame,
                          client.bottom - kFrame};
    pcbi->stateButton = 0;
    pcbi->hwndCombo = hwndCombo;
    pcbi->hwndItem = s->edit;
    pcbi->hwndList = s->list;
    return TRUE;
}

namespace UiControls {

LRESULT ComboLBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const auto owner = static_cast<HWND>(GetProp(hwnd, kOwnerProp));
    auto* s = owner != nullptr ? StateAs<CComboState>(owner) : nullptr;
    switch (msg) {
    case WM_SIZE:
        if (s != nullptr && s->listView != nullptr) {
            RECT client{};
            GetClientRect(hwnd, &client);
            s->listView->setGeometry(0, 0, client.right, client.bottom);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_VSCROLL: {
        if (s == nullptr || s->listView == nullptr)
            return 0;
        QScrollBar* bar = s->listView->verticalScrollBar();
        switch (LOWORD(wParam)) {
        case SB_LINEUP: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case SB_LINEDOWN: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        case SB_PAGEUP: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
        case SB_PAGEDOWN: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        case SB_TOP: bar->setValue(bar->minimum()); break;
        case SB_BOTTOM: bar->setValue(bar->maximum()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_TRACKPOS;
            if (GetScrollInfo(hwnd, SB_VERT, &si))
                bar->setValue(si.nTrackPos);
            break;
        }
        default:
            break;
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
        // Clicks made as messages (the user's own go to the list view): pressing and dragging
        // select the item under the pointer, the release chooses it and closes the list.
        if (s == nullptr || s->listView == nullptr || !s->combo->Dropped())
            return 0;
        if (msg == WM_MOUSEMOVE && !(wParam & MK_LBUTTON))
            return 0;
        QWidget* host = WidgetFromHandle(hwnd);
        const QPoint at(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        const QModelIndex index = s->listView->indexAt(
            host != nullptr ? s->listView->viewport()->mapFrom(host, at) : at);
        if (msg != WM_LBUTTONUP) {
            if (index.isValid())
                s->listView->setCurrentIndex(index);
            return 0;
        }
        ChooseFromList(owner, *s,
                       index.isValid() ? index.row() : s->listView->currentIndex().row());
        return 0;
    }
    case LB_GETCOUNT:
        return s != nullptr ? s->combo->count() : 0;
    case LB_GETCURSEL:
        return s != nullptr && s->listView->currentIndex().isValid() ? s->listView->currentIndex().row()
                                                                     : LB_ERR;
    case LB_GETITEMRECT: {
        if (s == nullptr || lParam == 0)
            return LB_ERR;
        const QRect r = s->listView->visualRect(s->combo->model()->index(static_cast<int>(wParam), 0));
        if (!r.isValid())
            return LB_ERR;
        *reinterpret_cast<RECT*>(lParam) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        return 0;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        // Scroll bars asked for in the style are the list's (it always has its vertical one);
        // on the field they would take room beside it. Dropped before the frame is measured.
        SetWindowLong(hwnd, GWL_STYLE,
                      static_cast<LONG>(UiControls::StyleOf(hwnd) & ~(WS_VSCROLL | WS_HSCROLL)));
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    if (msg == WM_CREATE) {
        Create(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
        return 0;
    }
    auto* s = StateAs<CComboState>(hwnd);
    if (s == nullptr)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg == WM_SETFONT) {
        LRESULT ignored = 0;
        CommonMessage(hwnd, msg, wParam, lParam, &ignored);
        if (s->edit != nullptr)
            SendMessage(s->edit, WM_SETFONT, wParam, lParam);
        if (s->listView != nullptr && s->widget != nullptr)
            s->listView->setFont(s->widget->font());
        FitField(hwnd, *s);
        ApplyParentColors(*s, WM_CTLCOLOREDIT);
        return 0;
    }
    if (msg == WM_DESTROY && s->list != nullptr) {
        const HWND list = s->list;
        s->list = nullptr;
        s->listView = nullptr;
        RemoveProp(list, kOwnerProp);
        DestroyWindow(list);
    }
    if (LRESULT r = 0; CommonMessage(hwnd, msg, wParam, lParam, &r))
        return r;
    const int count = s->combo->count();
    auto valid = [count](WPARAM i) { return static_cast<INT_PTR>(i) >= 0 && static_cast<int>(i) < count; };
    auto textAt = [s](int i) { return ItemText(*s, i); };
    switch (msg) {
    case WM_WINDOWPOSCHANGING: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (wp != nullptr && !(wp->flags & SWP_NOSIZE)) {
            // A height no taller than the field places the field alone and leaves the list
            // its room: a bar that narrowed its boxes to the height their windows have once
            // dropped every list one row high.
            const int field = FieldItemHeight(*s) + kBorders;
            if (wp->cy > field)
                s->dropHeight = wp->cy;
            wp->cy = field;
        }
        return 0;
    }
    case WM_SIZE:
        PlaceEdit(hwnd, *s);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_COMMAND:
        // The edit field's notifications become the combo's.
        if (s->edit != nullptr && reinterpret_cast<HWND>(lParam) == s->edit && s->quiet == 0) {
            if (HIWORD(wParam) == EN_UPDATE)
                NotifyParent(hwnd, CBN_EDITUPDATE);
            else if (HIWORD(wParam) == EN_CHANGE)
                NotifyParent(hwnd, CBN_EDITCHANGE);
        }
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
        // The parts' colours are the combo's parent's to choose.
        if (const HWND parent = GetParent(hwnd))
            return SendMessage(parent, msg, wParam, lParam);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_WANTARROWS |
               (Kind(hwnd) != CBS_DROPDOWNLIST ? DLGC_HASSETSEL : 0u) |
               (ClosesTheList(*s, reinterpret_cast<const MSG*>(lParam)) ? DLGC_WANTMESSAGE : 0u);
    case WM_SETTEXT:
        if (s->edit != nullptr) {
            ++s->quiet;
            SendMessage(s->edit, WM_SETTEXT, wParam, lParam);
            --s->quiet;
            DefWindowProc(hwnd, msg, wParam, lParam);
            return TRUE;
        }
        // A drop-down list shows only its items.
        return CB_ERR;
    case WM_GETTEXT:
        return GetText(*s, wParam, lParam);
    case WM_GETTEXTLENGTH:
        if (s->edit != nullptr)
            return SendMessage(s->edit, WM_GETTEXTLENGTH, 0, 0);
        return s->combo->currentText().toUtf8().size();
    case WM_SETFOCUS:
        if (s->edit != nullptr) {
            // The edit field keeps the focus of a drop-down combo.
            if (reinterpret_cast<HWND>(wParam) != s->edit)
                NotifyParent(hwnd, CBN_SETFOCUS);
            SetFocus(s->edit);
            return 0;
        }
        s->combo->setFocus(Qt::OtherFocusReason);
        NotifyParent(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (s->edit != nullptr && reinterpret_cast<HWND>(wParam) == s->edit)
            return 0;
        HideList(hwnd, *s);
        NotifyParent(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+Down and Alt+Up arrive as system keys.
        if (wParam != VK_UP && wParam != VK_DOWN)
            return DefWindowProc(hwnd, msg, wParam, lParam);
        [[fallthrough]];
    case WM_KEYDOWN:
        if (wParam == VK_F4 || (GetKeyState(VK_MENU) < 0 && (wParam == VK_UP || wParam == VK_DOWN))) {
            s->combo->Dropped() ? HideList(hwnd, *s) : ShowList(hwnd, *s);
            return 0;
        }
        if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT ||
            ((wParam == VK_HOME || wParam == VK_END) && s->edit == nullptr)) {
            if (s->combo->Dropped()) {
                MoveInList(*s, wParam);
                return 0;
            }
            // A closed combo steps its selection and shows it.
            int next = s->combo->currentIndex();
            if (wParam == VK_UP) next = std::max(0, next - 1);
            else if (wParam == VK_DOWN) next = std::min(count - 1, next + 1);
            else if (wParam == VK_HOME || wParam == VK_PRIOR) next = 0;
            else next = count - 1;
            if (count > 0 && next != s->combo->currentIndex())
                s->combo->setCurrentIndex(next);
            return 0;
        }
        if (s->edit != nullptr && (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_HOME ||
                                   wParam == VK_END || wParam == VK_DELETE))
            return SendMessage(s->edit, msg, wParam, lParam);
        if ((wParam == VK_RETURN || wParam == VK_ESCAPE) && s->combo->Dropped()) {
            if (wParam == VK_RETURN)
                ChooseFromList(hwnd, *s, s->listView->currentIndex().row());
            else
                HideList(hwnd, *s);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CHAR: {
        if (s->edit != nullptr)
            return SendMessage(s->edit, msg, wParam, lParam);
        if (wParam < 0x20 || wParam == 0x7F)
            return 0;
        const QString text = s->utf8.Add(static_cast<BYTE>(wParam));
        if (text.isEmpty() || !HasStrings(hwnd))
            return 0;
        // A drop-down list selects the next item that starts with the character.
        const int found = FindListString(count, textAt, s->combo->currentIndex(), text, false);
        if (found >= 0 && found != s->combo->currentIndex())
            s->combo->setCurrentIndex(found);
        return 0;
    }
    case CB_ADDSTRING:
        return Insert(hwnd, *s, -1, lParam, true);
    case CB_INSERTSTRING: {
        const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
        if (index > count)
            return CB_ERR;
        return Insert(hwnd, *s, index, lParam, false);
    }
    case CB_DELETESTRING: {
        if (!valid(wParam))
            return CB_ERR;
        ++s->quiet;
        const int current = s->combo->currentIndex();
        s->combo->removeItem(static_cast<int>(wParam));
        s->combo->setCurrentIndex(current == static_cast<int>(wParam) ? -1
                                  : current > static_cast<int>(wParam) ? current - 1
                                                                       : current);
        --s->quiet;
        return s->combo->count();
    }
    case CB_RESETCONTENT:
        ++s->quiet;
        s->combo->clear();
        --s->quiet;
        return 0;
    case CB_GETCOUNT:
        return count;
    case CB_GETCURSEL:
        return s->combo->currentIndex() < 0 ? CB_ERR : s->combo->currentIndex();
    case CB_SETCURSEL: {
        const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
        ++s->quiet;
        s->combo->setCurrentIndex(index >= 0 && index < count ? index : -1);
        --s->quiet;
        ShowChoiceInEdit(*s);
        return index >= 0 && index < count ? index : CB_ERR;
    }
    case CB_GETLBTEXT:
        if (!valid(wParam))
            return CB_ERR;
        if (!HasStrings(hwnd)) {
            // Without strings an item's "text" is its data.
            const DWORD_PTR data = ItemData(*s, static_cast<int>(wParam));
            std::memcpy(reinterpret_cast<void*>(lParam), &data, sizeof data);
            return static_cast<LRESULT>(sizeof data);
        }
        return CopyTextUnbounded(ItemText(*s, static_cast<int>(wParam)), lParam);
    case CB_GETLBTEXTLEN:
        if (!valid(wParam))
            return CB_ERR;
        return HasStrings(hwnd) ? ItemText(*s, static_cast<int>(wParam)).toUtf8().size()
                                : static_cast<LRESULT>(sizeof(DWORD_PTR));
    case CB_SETITEMDATA:
        if (!valid(wParam))
            return CB_ERR;
        s->combo->setItemData(static_cast<int>(wParam),
                              QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)),
                              kItemDataRole);
        return 0;
    case CB_GETITEMDATA:
        if (!valid(wParam))
            return CB_ERR;
        return static_cast<LRESULT>(ItemData(*s, static_cast<int>(wParam)));
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return FindListString(count, textAt, static_cast<int>(static_cast<INT_PTR>(wParam)),
                              ToQString(reinterpret_cast<LPCSTR>(lParam)),
                              msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
        const int found = FindListString(count, textAt,
                                         static_cast<int>(static_cast<INT_PTR>(wParam)),
                                         ToQString(reinterpret_cast<LPCSTR>(lParam)), false);
        if (found < 0)
            return CB_ERR;
        ++s->quiet;
        s->combo->setCurrentIndex(found);
        --s->quiet;
        ShowChoiceInEdit(*s);
        return found;
    }
    case CB_SHOWDROPDOWN:
        if (wParam != 0)
            ShowList(hwnd, *s);
        else
            HideList(hwnd, *s);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s->combo->Dropped() ? TRUE : FALSE;
    case CB_GETCOMBOBOXINFO:
        return GetComboBoxInfo(hwnd, reinterpret_cast<PCOMBOBOXINFO>(lParam));
    case CB_LIMITTEXT:
        if (s->edit == nullptr)
            return CB_ERR;
        SendMessage(s->edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL:
        if (s->edit == nullptr)
            return CB_ERR;
        return SendMessage(s->edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
        if (s->edit == nullptr)
            return CB_ERR;
        SendMessage(s->edit, EM_SETSEL,
                    static_cast<WPARAM>(static_cast<INT_PTR>(static_cast<SHORT>(LOWORD(lParam)))),
                    static_cast<SHORT>(HIWORD(lParam)));
        return TRUE;
    case CB_SETITEMHEIGHT:
        if (static_cast<INT_PTR>(wParam) == -1) {
            s->itemHeight = static_cast<int>(lParam);
            FitField(hwnd, *s);
        } else {
            s->listItemHeight = static_cast<int>(lParam);
            if (s->listView != nullptr)
                s->listView->doItemsLayout();
        }
        return 0;
    case CB_GETITEMHEIGHT:
        if (static_cast<INT_PTR>(wParam) == -1)
            return FieldItemHeight(*s);
        if ((UiControls::StyleOf(hwnd) & CBS_OWNERDRAWVARIABLE) && valid(wParam))
            return s->combo->itemData(static_cast<int>(wParam), kItemHeightRole).toInt();
        return ListItemHeight(*s);
    case CB_GETDROPPEDCONTROLRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (r == nullptr)
            return CB_ERR;
        GetWindowRect(hwnd, r);
        r->bottom = r->top + s->dropHeight;
        return TRUE;
    }
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
        return s->edit != nullptr ? SendMessage(s->edit, msg, wParam, lParam) : 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace UiControls
