/*
 * Runs a Win32-style list box on top of a QListWidget. WM_CREATE builds the widget and attaches
 * its state to the window; later messages fetch that state, pass through the handling shared by
 * controls and then reach the list box's own switch. Changes made by LB_ messages raise a quiet
 * counter, so that the widget's selection signal does not notify the parent, while changes made by
 * the user do. Owner-drawn lists without strings store a data value in place of text, and
 * insertion, sorting and reading all branch on that.
 */
#include "platform/ui/controls/ControlsQt.h"
#include "platform/ui/window/DialogManager.h"

#include <QListWidget>

#include <cstring>

namespace {

constexpr int kDataRole = UiControls::kItemDataRole;

struct CListState : CControlState
{
    QListWidget* list = nullptr;
    // Negative means no height was set, and FixedHeight then uses the font's height.
    int itemHeight = -1;
    // Kept in the state because WM_CHAR delivers one byte at a time, and a character may span
    // several messages.
    UiControls::CUtf8Assembler utf8;
};

// The style is read on each call, whereas the widget's selection mode is set once in
// CreateListBox.
bool IsMulti(HWND hwnd)
{
    return (UiControls::StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

QString TextAt(const CListState& s, int i)
{
    // QListWidget::item gives null for a row out of range, which becomes an empty string here.
    const QListWidgetItem* item = s.list->item(i);
    return item != nullptr ? item->text() : QString();
}

bool IsOwnerDrawList(HWND hwnd)
{
    return (UiControls::StyleOf(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}

// An owner-drawn list without LBS_HASSTRINGS keeps only each item's data.
bool ListHasStrings(HWND hwnd)
{
    return !IsOwnerDrawList(hwnd) || (UiControls::StyleOf(hwnd) & LBS_HASSTRINGS) != 0;
}

DWORD_PTR DataAt(const CListState& s, int i)
{
    const QListWidgetItem* item = s.list->item(i);
    // The value is stored as qulonglong, so it must be read back as that type; a missing row gives
    // 0, the same as an item with no data.
    return item != nullptr ? static_cast<DWORD_PTR>(item->data(kDataRole).value<qulonglong>()) : 0;
}

int FixedHeight(const CListState& s)
{
    return s.itemHeight >= 0 ? s.itemHeight : s.list->fontMetrics().height();
}

// `lParam` is the item's text, or its data in an owner-drawn list without strings.
int InsertAt(HWND hwnd, CListState& s, int index, LPARAM lParam, bool sortable)
{
    const int count = s.list->count();
    // A negative or too large index means the end: with 3 items, -1 becomes 3.
    if (index < 0 || index > count)
        index = count;
    const bool strings = ListHasStrings(hwnd);
    const QString text = strings ? ToQString(reinterpret_cast<LPCSTR>(lParam)) : QString();
    const DWORD_PTR data = strings ? 0 : static_cast<DWORD_PTR>(lParam);
    // The sorted position replaces the index passed in. Lists with strings are ordered by text,
    // the others by comparing item data.
    if (sortable && (UiControls::StyleOf(hwnd) & LBS_SORT)) {
        if (strings)
            index = UiControls::SortedPosition(count, [&s](int i) { return TextAt(s, i); }, text);
        else
            index = UiControls::SortedPositionByCompare(
                hwnd, ODT_LISTBOX, count, [&s](int i) { return DataAt(s, i); }, data);
    }
    // Inserting a row can change the widget's selection, which must not reach the parent as
    // LBN_SELCHANGE. It is a counter rather than a flag so that quiet sections can nest.
    ++s.quiet;
    auto* item = new QListWidgetItem(text);
    item->setData(kDataRole, QVariant::fromValue<qulonglong>(data));
    // The height is stored before the item enters the list, so the first layout already finds it.
    if (UiControls::StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE)
        item->setData(UiControls::kItemHeightRole,
                      static_cast<int>(UiControls::MeasureOwnerItem(
                          hwnd, ODT_LISTBOX, index, data, static_cast<UINT>(FixedHeight(s)))));
    // The widget takes ownership of the item here.
    s.list->insertItem(index, item);
    --s.quiet;
    return index;
}

void CreateListBox(HWND hwnd, const CREATESTRUCT* cs)
{
    auto state = std::make_unique<CListState>();
    state->ctlColor = WM_CTLCOLORLISTBOX;
    state->list = new QListWidget();
    state->list->setFrameShape(QFrame::NoFrame);
    const auto style = static_cast<DWORD>(cs->style);
    // When several styles are set, LBS_NOSEL wins over LBS_EXTENDEDSEL, and that over
    // LBS_MULTIPLESEL.
    state->list->setSelectionMode((style & LBS_NOSEL)           ? QAbstractItemView::NoSelection
                                  : (style & LBS_EXTENDEDSEL)   ? QAbstractItemView::ExtendedSelection
                                  : (style & LBS_MULTIPLESEL)   ? QAbstractItemView::MultiSelection
                                                                : QAbstractItemView::SingleSelection);
    state->list->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                 : Qt::ScrollBarAlwaysOff);
    state->widget = state->list;
    // The raw pointer is taken before the state is moved into Attach, since the height lambda and
    // the measuring at the end still need it.
    CListState* s = state.get();
    if (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) {
        // Uniform sizes let Qt measure one item for all, which would be wrong when heights vary by
        // item.
        s->list->setUniformItemSizes(!(style & LBS_OWNERDRAWVARIABLE));
        // The height is looked up on each call, so a later LB_SETITEMHEIGHT takes effect. A
        // variable list returns -1 because its heights are kept per item.
        auto fixed = [s, hwnd]() {
            return (UiControls::StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE) ? -1 : FixedHeight(*s);
        };
        // setItemDelegate does not take ownership, so the list is made the delegate's parent in
        // order to free it.
        s->list->setItemDelegate(
            new UiControls::COwnerDrawDelegate(hwnd, ODT_LISTBOX, fixed, s->list));
    }
    // The state is looked up again by window and may be null, as the signal can arrive when none
    // is attached. A non-zero quiet count marks a change made by code.
    QObject::connect(s->list, &QListWidget::itemSelectionChanged, s->list, [hwnd]() {
        auto* st = UiControls::StateAs<CListState>(hwnd);
        if (st != nullptr && st->quiet == 0 && (UiControls::StyleOf(hwnd) & LBS_NOTIFY))
            UiControls::NotifyParent(hwnd, LBN_SELCHANGE);
    });
    // No quiet check is needed, since a double click comes from the mouse and not from the LB_
    // messages.
    QObject::connect(s->list, &QListWidget::itemDoubleClicked, s->list, [hwnd](QListWidgetItem*) {
        if (UiControls::StyleOf(hwnd) & LBS_NOTIFY)
            UiControls::NotifyParent(hwnd, LBN_DBLCLK);
    });
    UiControls::Attach(hwnd, std::move(state));
    // A fixed owner-drawn list measures its items once, as it is made.
    if (style & LBS_OWNERDRAWFIXED)
        s->itemHeight = static_cast<int>(UiControls::MeasureOwnerItem(
            hwnd, ODT_LISTBOX, 0, 0, static_cast<UINT>(FixedHeight(*s))));
}

} // namespace

namespace UiControls {

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Must come before the state lookup, because the state does not exist until CreateListBox
    // attaches it.
    if (msg == WM_CREATE) {
        CreateListBox(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
        return 0;
    }
    auto* s = StateAs<CListState>(hwnd);
    if (s == nullptr)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // There is no return here, so WM_SETFONT still goes on to CommonMessage after the colours are
    // applied.
    if (msg == WM_SETFONT)
        ApplyParentColors(*s, WM_CTLCOLORLISTBOX);
    // A true result means the message was dealt with, and r holds its answer.
    if (LRESULT r = 0; CommonMessage(hwnd, msg, wParam, lParam, &r))
        return r;
    const int count = s->list->count();
    // Going through a signed type keeps -1 as -1. The value is worked out for all messages, but it
    // is a row only where the message defines wParam as one.
    const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
    const bool valid = index >= 0 && index < count;
    auto textAt = [s](int i) { return TextAt(*s, i); };
    switch (msg) {
    case WM_GETDLGCODE:
        // Without these codes a dialog would use the arrow keys to move the focus instead of
        // passing them to the list.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        s->list->setFocus(Qt::OtherFocusReason);
        if (UiControls::StyleOf(hwnd) & LBS_NOTIFY)
            NotifyParent(hwnd, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (UiControls::StyleOf(hwnd) & LBS_NOTIFY)
            NotifyParent(hwnd, LBN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_UP: case VK_DOWN: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
        case VK_LEFT: case VK_RIGHT:
            PassKey(*s, s->list, WM_KEYDOWN, wParam);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
        }
    case WM_CHAR: {
        // With multiple selection the space bar goes to the widget as a key; in a single-selection
        // list it falls through and is searched for as text.
        if (wParam == ' ' && IsMulti(hwnd)) {
            PassKey(*s, s->list, WM_KEYDOWN, VK_SPACE);
            return 0;
        }
        // Control characters such as Enter (0x0D) and Backspace (0x08) are swallowed and never
        // searched for.
        if (wParam < 0x20)
            return 0;
        // An empty result means there is no text to search with yet.
        const QString text = s->utf8.Add(static_cast<BYTE>(wParam));
        if (text.isEmpty())
            return 0;
        const int found = FindListString(count, textAt, s->list->currentRow(), text, false);
        // The quiet counter is not raised, because typing is a user action and the parent should
        // hear of the new selection.
        if (found >= 0)
            s->list->setCurrentRow(found);
        return 0;
    }
    case LB_ADDSTRING:
        return InsertAt(hwnd, *s, -1, lParam, true);
    case LB_INSERTSTRING:
        // Only an index past the end is refused; a negative one goes on to InsertAt, which
        // appends.
        if (index > count)
            return LB_ERR;
        return InsertAt(hwnd, *s, index, lParam, false);
    case LB_DELETESTRING:
        if (!valid)
            return LB_ERR;
        ++s->quiet;
        // takeItem hands ownership back, so the item has to be deleted here.
        delete s->list->takeItem(index);
        --s->quiet;
        // The count is read again because the one taken above still includes the deleted row.
        return s->list->count();
    case LB_RESETCONTENT:
        ++s->quiet;
        s->list->clear();
        --s->quiet;
        return 0;
    case LB_GETCOUNT:
        return count;
    case LB_GETCURSEL:
        if (IsMulti(hwnd))
            return s->list->currentRow() < 0 ? LB_ERR : s->list->currentRow();
        // The selection is asked rather than the current row, since a row can be current without
        // being selected, as after LB_SETCARETINDEX.
        return s->list->selectedItems().isEmpty() ? LB_ERR
                                                  : s->list->row(s->list->selectedItems().front());
    case LB_SETCURSEL:
        if (IsMulti(hwnd))
            return LB_ERR;
        ++s->quiet;
        // The selection is cleared before the index is checked, so -1 deselects everything and
        // still returns LB_ERR.
        s->list->clearSelection();
        if (valid) {
            s->list->setCurrentRow(index);
            s->list->scrollToItem(s->list->item(index));
        }
        --s->quiet;
        return valid ? index : LB_ERR;
    case LB_SETSEL: {
        if (!IsMulti(hwnd))
            return LB_ERR;
        // This message swaps the usual roles: lParam is the row, with -1 for all rows, and wParam
        // is the new state.
        const auto which = static_cast<int>(lParam);
        ++s->quiet;
        for (int i = 0; i < count; ++i)
            if (which == -1 || which == i)
                s->list->item(i)->setSelected(wParam != 0);
        --s->quiet;
        // A row outside the list matched nothing in the loop: with 5 items, 7 or -2 changes no row
        // and gives LB_ERR.
        return which >= -1 && which < count ? 0 : LB_ERR;
    }
    case LB_GETSEL:
        return valid ? (s->list->item(index)->isSelected() ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT:
        return IsMulti(hwnd) ? static_cast<LRESULT>(s->list->selectedItems().size()) : LB_ERR;
    case LB_GETSELITEMS: {
        if (!IsMulti(hwnd))
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        // Here index is the buffer's capacity, not a row. With rows 1, 4 and 6 selected and a
        // capacity of 2, it writes 1 and 4 and returns 2.
        for (int i = 0; i < count && n < index; ++i)
            if (s->list->item(i)->isSelected())
                out[n++] = i;
        return n;
    }
    case LB_GETTEXT:
        if (!valid)
            return LB_ERR;
        if (!ListHasStrings(hwnd)) {
            // Without strings an item's "text" is its data.
            const DWORD_PTR data = DataAt(*s, index);
            // Copied bytewise, as the caller's buffer need not be aligned for a DWORD_PTR.
            std::memcpy(reinterpret_cast<void*>(lParam), &data, sizeof data);
            return static_cast<LRESULT>(sizeof data);
        }
        // The message carries no buffer size, so the caller must provide enough room, using
        // LB_GETTEXTLEN.
        return CopyTextUnbounded(TextAt(*s, index), lParam);
    case LB_GETTEXTLEN:
        if (!valid)
            return LB_ERR;
        // The length is in UTF-8 bytes, not characters, and leaves out the terminator: "é" counts
        // as 2.
        return ListHasStrings(hwnd) ? TextAt(*s, index).toUtf8().size()
                                : static_cast<LRESULT>(sizeof(DWORD_PTR));
    case LB_SETITEMDATA:
        if (!valid)
            return LB_ERR;
        s->list->item(index)->setData(kDataRole,
                                      QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
        return 0;
    case LB_GETITEMDATA:
        // Stored data equal to LB_ERR cannot be told apart from a failure.
        return valid ? static_cast<LRESULT>(s->list->item(index)->data(kDataRole).value<qulonglong>())
                     : LB_ERR;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        // wParam goes in as the search's starting row, and the last argument selects the exact
        // comparison.
        return FindListString(count, textAt, index, ToQString(reinterpret_cast<LPCSTR>(lParam)),
                              msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        const int found = FindListString(count, textAt, index,
                                         ToQString(reinterpret_cast<LPCSTR>(lParam)), false);
        // A list with multiple selection fails here even when a match was found, and its selection
        // stays unchanged.
        if (found < 0 || IsMulti(hwnd))
            return LB_ERR;
        ++s->quiet;
        s->list->clearSelection();
        s->list->setCurrentRow(found);
        --s->quiet;
        return found;
    }
    case LB_GETTOPINDEX: {
        // Finds the item at the top left corner of the visible area; an empty list has none and
        // reports 0.
        const QListWidgetItem* top = s->list->itemAt(0, 0);
        return top != nullptr ? s->list->row(top) : 0;
    }
    case LB_SETTOPINDEX:
        if (!valid)
            return LB_ERR;
        s->list->scrollToItem(s->list->item(index), QAbstractItemView::PositionAtTop);
        return 0;
    case LB_SETCARETINDEX:
        if (!valid)
            return LB_ERR;
        ++s->quiet;
        // NoUpdate moves the current row and leaves the selection alone.
        s->list->setCurrentRow(index, QItemSelectionModel::NoUpdate);
        --s->quiet;
        return 0;
    case LB_GETCARETINDEX:
        return s->list->currentRow();
    case LB_GETITEMRECT: {
        if (!valid || lParam == 0)
            return LB_ERR;
        // QRect's right() and bottom() are inclusive while RECT's are exclusive: a row at left 0
        // and 100 wide has right() 99, stored as 100.
        const QRect r = s->list->visualItemRect(s->list->item(index));
        *reinterpret_cast<RECT*>(lParam) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        return 0;
    }
    case LB_SETITEMHEIGHT:
        // With variable heights wParam names the one row to change; otherwise it is ignored and
        // the height applies to the whole list.
        if (UiControls::StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE) {
            if (!valid)
                return LB_ERR;
            s->list->item(index)->setData(kItemHeightRole, static_cast<int>(LOWORD(lParam)));
            s->list->doItemsLayout();
            return 0;
        }
        s->itemHeight = static_cast<int>(LOWORD(lParam));
        // The delegate of an owner-drawn list reads itemHeight through its lambda, so a new layout
        // is enough to apply it.
        if (IsOwnerDrawList(hwnd)) {
            s->list->doItemsLayout();
            return 0;
        }
        for (int i = 0; i < count; ++i)
            s->list->item(i)->setSizeHint(QSize(-1, s->itemHeight));
        return 0;
    case LB_GETITEMHEIGHT:
        // An invalid row in a variable list is not an error and gets the common height below.
        if ((UiControls::StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE) && valid)
            return s->list->item(index)->data(kItemHeightRole).toInt();
        return FixedHeight(*s);
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace UiControls
