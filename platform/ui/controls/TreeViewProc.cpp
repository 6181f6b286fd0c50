/*
 * Implements the tree view control on a QTreeWidget: TVM_ messages become calls on the widget, and
 * what the user does becomes notifications to the parent. Callers' handles are looked up in a
 * per-window map instead of being used as pointers. While the code itself changes the widget it
 * raises `quiet`, so that Qt's current-item signal is not taken for a user's selection. A parent
 * may delete items or the window while it is notified, so expansion and label editing fetch the
 * state and check the handle again afterwards. A label edit runs from BeginLabelEdit through
 * LabelEditProc to EndLabelEdit.
 */
#include "platform/ui/controls/ControlsQt.h"
#include "platform/ui/window/DialogManager.h"
#include "platform/core/StringQt.h"
#include "platform/ui/window/PaintQt.h"
#include "platform/ui/controls/ImageList.h"

#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

// What the control keeps about an item besides its text, font and expansion lies in column 0 under
// these roles. Insert fills all five, so later reads find a value.
constexpr int kTreeDataRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kSelectedImageRole = Qt::UserRole + 3;
constexpr int kChildrenRole = Qt::UserRole + 4;

// Items are known by ids that are never reused, so a handle of a deleted item stays invalid.
struct CTreeState : CControlState
{
    QTreeWidget* tree = nullptr;
    // Insert adds an entry and Forget removes it before the item is deleted, so a pointer found
    // here belongs to a living item.
    std::map<std::uintptr_t, QTreeWidgetItem*> items;
    // Starts at 1, so no item gets id 0 and a null handle finds nothing.
    std::uintptr_t nextId = 1;
    // The selection as the parent knows it. Qt's current item can be ahead of it while
    // ChangeSelection is still asking for permission.
    QTreeWidgetItem* selected = nullptr;
    // Label editing: an "Edit" child window over the item's label, subclassed for Enter and
    // Esc; the edit ends once (`ending` guards the focus loss its own end causes).
    HWND edit = nullptr;
    QTreeWidgetItem* editing = nullptr;
    // The edit class's own procedure, to which LabelEditProc passes what it does not handle.
    WNDPROC editProc = nullptr;
    bool ending = false;
    QTreeWidgetItem* pendingEdit = nullptr;    // a click on the selected label waits to edit
    // Indexed by the TVSIL_ value of the message. Only the normal list is drawn; the others are
    // kept to be handed back.
    HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
    std::vector<QPixmap> pixmaps;    // the normal image list's images, as the items show them

    // Null for a null, unknown or deleted handle. After a notification, callers compare the result
    // with the pointer they held, which tells whether that item still exists without touching it.
    QTreeWidgetItem* Item(HTREEITEM h) const
    {
        const auto it = items.find(reinterpret_cast<std::uintptr_t>(h));
        return it == items.end() ? nullptr : it->second;
    }
    // Reads the id out of the item, so the item must still be alive: take the handle before a
    // notification, not after it.
    static HTREEITEM Handle(const QTreeWidgetItem* item)
    {
        return item == nullptr ? nullptr
                               : reinterpret_cast<HTREEITEM>(
                                     static_cast<std::uintptr_t>(item->data(0, kIdRole).toULongLong()));
    }
};

// A child count declared through TVIF_CHILDREN is enough. An item can thus be expandable while it
// has no children yet, and the parent can add them when it gets TVN_ITEMEXPANDING.
bool HasChildren(const QTreeWidgetItem* item)
{
    return item->childCount() > 0 || item->data(0, kChildrenRole).toInt() > 0;
}

// A null item gives a null handle and a zero lParam and leaves the other fields alone. textStore
// owns the bytes that pszText points to, so it has to outlive the use of tv; pass null when the
// caller supplies the text itself.
void FillItem(const QTreeWidgetItem* item, TVITEM& tv, QByteArray* textStore)
{
    tv.hItem = CTreeState::Handle(item);
    tv.lParam = item != nullptr ? static_cast<LPARAM>(item->data(0, kTreeDataRole).toLongLong()) : 0;
    if (item == nullptr)
        return;
    // The selected bit is Qt's view here, which a user's click has already moved by the time
    // TVN_SELCHANGING goes out; TVM_GETITEM answers from `selected` instead.
    tv.state = (item->isExpanded() ? TVIS_EXPANDED : 0u) | (item->isSelected() ? TVIS_SELECTED : 0u);
    tv.iImage = item->data(0, kImageRole).toInt();
    tv.iSelectedImage = item->data(0, kSelectedImageRole).toInt();
    tv.cChildren = HasChildren(item) ? 1 : 0;
    if (textStore != nullptr) {
        *textStore = item->text(0).toUtf8();
        tv.pszText = textStore->data();
    }
}

// The images of a list as pixmaps, transparent where the list's mask is: each image is drawn
// on white and on black, and only the pixels that come out the same both times are its own.
std::vector<QPixmap> PixmapsOf(HIMAGELIST list)
{
    std::vector<QPixmap> out;
    int cx = 0, cy = 0;
    // The empty result tells ShowItemImage that there are no images to show.
    if (!ImageList_GetIconSize(list, &cx, &cy))
        return out;
    const int count = ImageList_GetImageCount(list);
    for (int i = 0; i < count; ++i) {
        QImage sides[2];
        // Each round draws on a fresh context, first over white, then over black.
        for (int k = 0; k < 2; ++k) {
            const HDC dc = CreateDeviceDC(cx, cy, 96, 96, FALSE);
            if (dc == nullptr)
                return out;
            const RECT all{0, 0, cx, cy};
            const HBRUSH brush = CreateSolidBrush(k == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0));
            FillRect(dc, &all, brush);
            DeleteObject(brush);
            ImageList_Draw(list, i, dc, 0, 0, ILD_TRANSPARENT);
            if (const QImage* image = ImageOfDC(dc))
                sides[k] = image->convertToFormat(QImage::Format_RGB32);
            DeleteDC(dc);
        }
        QImage icon(cx, cy, QImage::Format_ARGB32);
        // Starts fully transparent, so pixels that fail the comparison below need no work. If a
        // drawing gave no image, the sizes differ and the whole icon stays blank, but it is still
        // added so that later images keep their index.
        icon.fill(Qt::transparent);
        if (sides[0].size() == icon.size() && sides[1].size() == icon.size())
            for (int y = 0; y < cy; ++y)
                for (int x = 0; x < cx; ++x) {
                    // A red pixel is FF0000 on both and is kept as opaque; an undrawn one is
                    // FFFFFF against 000000 and stays transparent. A half-transparent pixel also
                    // differs, so the result has no partial alpha.
                    const QRgb onWhite = sides[0].pixel(x, y), onBlack = sides[1].pixel(x, y);
                    if ((onWhite & 0xFFFFFF) == (onBlack & 0xFFFFFF))
                        icon.setPixel(x, y, onWhite | 0xFF000000u);
                }
        out.push_back(QPixmap::fromImage(icon));
    }
    return out;
}

// An item shows its image, and its selected image while it is selected; an index outside the
// list shows nothing.
void ShowItemImage(CTreeState& s, QTreeWidgetItem* item)
{
    // Without images the icon is removed altogether, so the label does not keep an empty space
    // beside it.
    if (s.pixmaps.empty()) {
        if (!item->icon(0).isNull())
            item->setIcon(0, QIcon());
        return;
    }
    const QSize size = s.pixmaps.front().size();
    auto pixmapAt = [&s, size](int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < s.pixmaps.size())
            return s.pixmaps[static_cast<std::size_t>(index)];
        // A blank of the same size, not a null pixmap, keeps this label in line with those that
        // have an image.
        QPixmap none(size);
        none.fill(Qt::transparent);
        return none;
    };
    QIcon icon;
    icon.addPixmap(pixmapAt(item->data(0, kImageRole).toInt()), QIcon::Normal);
    icon.addPixmap(pixmapAt(item->data(0, kSelectedImageRole).toInt()), QIcon::Selected);
    // A counter and not a flag, because TVM_SETITEM calls this with `quiet` already raised and
    // still needs it raised afterwards.
    ++s.quiet;
    item->setIcon(0, icon);
    --s.quiet;
}

// The pixmaps are copies taken when the list is set. Images changed in the list later do not show
// until TVM_SETIMAGELIST is sent again.
void ShowImages(CTreeState& s)
{
    s.pixmaps = PixmapsOf(s.images[TVSIL_NORMAL]);
    if (!s.pixmaps.empty())
        s.tree->setIconSize(s.pixmaps.front().size());
    for (const auto& [id, item] : s.items)
        ShowItemImage(s, item);
}

// One notification with an NMTREEVIEW; the parent's answer.
LRESULT NotifyTree(HWND hwnd, UINT code, UINT action, const QTreeWidgetItem* oldItem,
                   const QTreeWidgetItem* newItem)
{
    NMTREEVIEW nm{};
    nm.action = action;
    // These hold the text that both pszText fields point to, so the pointers are good only until
    // the notification returns. A null item leaves its side zeroed.
    QByteArray oldText, newText;
    FillItem(oldItem, nm.itemOld, &oldText);
    FillItem(newItem, nm.itemNew, &newText);
    nm.itemOld.mask = nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_TEXT;
    return UiControls::NotifyParent(hwnd, nm.hdr, code);
}

// A change of selection: asks the parent first; by the user, Qt has already moved it, so a
// refusal moves it back.
void ChangeSelection(HWND hwnd, CTreeState& s, QTreeWidgetItem* to, UINT action)
{
    QTreeWidgetItem* from = s.selected;
    // Choosing the selected item again notifies nobody.
    if (from == to)
        return;
    if (NotifyTree(hwnd, TVN_SELCHANGING, action, from, to) != 0) {
        ++s.quiet;
        // Harmless when the program asked for the change, since Qt never left `from`. `quiet`
        // keeps the signal handler from treating the way back as another selection by the user.
        s.tree->setCurrentItem(from);
        --s.quiet;
        return;
    }
    s.selected = to;
    ++s.quiet;
    s.tree->setCurrentItem(to);
    --s.quiet;
    // Sent after both the state and the widget have moved, so a parent that asks for TVGN_CARET in
    // its handler gets the new item.
    NotifyTree(hwnd, TVN_SELCHANGED, action, from, to);
}

// An expansion the user asked for: TVN_ITEMEXPANDING may refuse it.
void UserExpand(HWND hwnd, QTreeWidgetItem* item, UINT code)
{
    if (item == nullptr || !HasChildren(item))
        return;
    // Asking for the state the item is already in, such as TVE_EXPAND on an expanded item, ends
    // below without a notification.
    const bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !item->isExpanded());
    if (expand == item->isExpanded())
        return;
    const UINT action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    // Taken now because the item may be gone once the parent has answered, and its id could not be
    // read then.
    const HTREEITEM handle = CTreeState::Handle(item);
    if (NotifyTree(hwnd, TVN_ITEMEXPANDING, action, nullptr, item) != 0)
        return;
    auto* st = UiControls::StateAs<CTreeState>(hwnd);
    // Only pointers are compared here; the item is not touched until the map has confirmed it.
    if (st == nullptr || st->Item(handle) != item)
        return;
    item->setExpanded(expand);
    NotifyTree(hwnd, TVN_ITEMEXPANDED, action, nullptr, item);
}

constexpr UINT_PTR kEditTimer = 0x2A;    // the click that waits to start a label edit
constexpr int kTreeEditId = 1;

// Ends a label edit: TVN_ENDLABELEDIT carries the new text (NULL when cancelled); a non-zero
// answer to a new text makes it the label. The edit window goes after the parent answered.
void EndLabelEdit(HWND hwnd, bool cancel)
{
    auto* s = UiControls::StateAs<CTreeState>(hwnd);
    // The SetFocus below makes the edit send EN_KILLFOCUS, which WM_COMMAND turns into another
    // call of this function; `ending` stops it here.
    if (s == nullptr || s->edit == nullptr || s->ending)
        return;
    s->ending = true;
    // Local copies, because the state may be gone after the notification while the edit's handle
    // and the item's pointer are still needed.
    const HWND edit = s->edit;
    QTreeWidgetItem* item = s->editing;
    char buffer[1024] = {};
    GetWindowText(edit, buffer, static_cast<int>(sizeof buffer));
    NMTVDISPINFO nm{};
    // No text store: pszText is set by hand to the edited text, not to the label's present one.
    FillItem(item, nm.item, nullptr);
    nm.item.mask = TVIF_TEXT | TVIF_HANDLE | TVIF_PARAM;
    nm.item.pszText = cancel ? nullptr : buffer;
    nm.item.cchTextMax = static_cast<int>(sizeof buffer);
    const HTREEITEM handle = CTreeState::Handle(item);
    const LRESULT answer = UiControls::NotifyParent(hwnd, nm.hdr, TVN_ENDLABELEDIT);
    s = UiControls::StateAs<CTreeState>(hwnd);
    if (s == nullptr)
        return;
    // The label changes only if the edit was accepted, the parent agreed and the item survived the
    // notification.
    if (!cancel && answer != 0 && s->Item(handle) == item) {
        ++s->quiet;
        item->setText(0, ToQString(buffer));
        --s->quiet;
    }
    // The focus goes back to the tree before the edit goes, so it is not lost with it.
    if (GetFocus() == edit)
        SetFocus(hwnd);
    // Moving the focus sends messages that can run the parent's code, so the state is fetched once
    // more.
    s = UiControls::StateAs<CTreeState>(hwnd);
    if (s == nullptr)
        return;
    // Cleared before the window is destroyed, so that WM_NCDESTROY in LabelEditProc sees an edit
    // that has already ended.
    s->edit = nullptr;
    s->editing = nullptr;
    DestroyWindow(edit);
    // Lowered last, so messages sent during the destruction cannot end the edit a second time.
    if (auto* again = UiControls::StateAs<CTreeState>(hwnd))
        again->ending = false;
}

// The label edit's own procedure in front of the edit class: Enter accepts, Esc cancels, and
// the edit asks for every key so a dialog does not take them.
LRESULT CALLBACK LabelEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const HWND tree = GetParent(edit);
    auto* s = UiControls::StateAs<CTreeState>(tree);
    // Without the tree's state the original procedure is unknown, so only the default handling is
    // left.
    WNDPROC next = s != nullptr && s->editProc != nullptr ? s->editProc : nullptr;
    if (next == nullptr)
        return DefWindowProc(edit, msg, wParam, lParam);
    switch (msg) {
    case WM_GETDLGCODE:
        return CallWindowProc(next, edit, msg, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            // This destroys the edit window whose message is being handled, so nothing may use
            // `edit` afterwards.
            EndLabelEdit(tree, wParam == VK_ESCAPE);
            return 0;
        }
        break;
    // Enter and Esc also arrive as characters after the key press; they are kept from the edit
    // class, which has no use for them in one line.
    case WM_CHAR:
        if (wParam == '\r' || wParam == 0x1B)
            return 0;
        break;
    case WM_NCDESTROY:
        // Gone some other way than the end of the edit: the tree edits nothing any more.
        if (s->edit == edit) {
            s->edit = nullptr;
            s->editing = nullptr;
        }
        break;
    default:
        break;
    }
    return CallWindowProc(next, edit, msg, wParam, lParam);
}

// Starts a label edit on an item: TVN_BEGINLABELEDIT may refuse; else an edit window with the
// item's text, all of it selected, over the label, with the focus. Its handle, or null.
HWND BeginLabelEdit(HWND hwnd, QTreeWidgetItem* item)
{
    auto* s = UiControls::StateAs<CTreeState>(hwnd);
    if (s == nullptr || item == nullptr)
        return nullptr;
    // The parent may delete items while it is told things: the handle, not the item, says
    // whether it is still there.
    const HTREEITEM handle = CTreeState::Handle(item);
    // A running edit is ended first with its text offered as accepted. That notifies the parent,
    // hence the new look at the state and the item.
    if (s->edit != nullptr)
        EndLabelEdit(hwnd, false);
    s = UiControls::StateAs<CTreeState>(hwnd);
    if (s == nullptr || s->Item(handle) != item)
        return nullptr;
    NMTVDISPINFO nm{};
    QByteArray text;
    FillItem(item, nm.item, &text);
    nm.item.mask = TVIF_TEXT | TVIF_HANDLE | TVIF_PARAM;
    if (UiControls::NotifyParent(hwnd, nm.hdr, TVN_BEGINLABELEDIT) != 0)
        return nullptr;
    s = UiControls::StateAs<CTreeState>(hwnd);
    if (s == nullptr || s->Item(handle) != item)
        return nullptr;
    // Scrolling comes before measuring, as the label's rectangle depends on the scroll position.
    s->tree->scrollToItem(item);
    const QRect label = s->tree->visualItemRect(item);
    // The item's rectangle is relative to the viewport, while the edit is placed relative to the
    // tree, so the origin is converted.
    const QPoint origin = s->tree->viewport()->mapTo(s->tree, label.topLeft());
    RECT client{};
    GetClientRect(hwnd, &client);
    // The edit leaves the image uncovered: with an origin at 40 and 16-pixel images it starts at
    // 60.
    const int x = origin.x() + (item->icon(0).isNull() ? 0 : s->tree->iconSize().width() + 4);
    // Reaches to the right edge but is at least 40 wide: in a client area of 200, x = 60 gives
    // 140, while x = 180 would leave 20 and gives 40.
    const int width = std::max(40, static_cast<int>(client.right) - x);
    const HWND edit = CreateWindowEx(0, "Edit", text.constData(),
                                     WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, x,
                                     origin.y(), width, std::max(label.height() + 4, 16), hwnd,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTreeEditId)),
                                     nullptr, nullptr);
    // Creating a window sends messages of its own, so the state is not assumed to be the same as
    // before.
    s = UiControls::StateAs<CTreeState>(hwnd);
    if (edit == nullptr || s == nullptr)
        return nullptr;
    if (s->font != nullptr)
        SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), FALSE);
    s->edit = edit;
    s->editing = item;
    // The old procedure is stored before the new one is installed, because LabelEditProc needs it
    // from its first message on.
    s->editProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(edit, GWLP_WNDPROC));
    SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LabelEditProc));
    SendMessage(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
    return edit;
}

// Takes the item and everything under it out of the map and clears pointers to them. Must run
// before the item is deleted, since the id is read from the item.
void Forget(CTreeState& s, QTreeWidgetItem* item)
{
    if (s.pendingEdit == item)
        s.pendingEdit = nullptr;
    for (int i = 0; i < item->childCount(); ++i)
        Forget(s, item->child(i));
    s.items.erase(reinterpret_cast<std::uintptr_t>(CTreeState::Handle(item)));
    if (s.selected == item)
        s.selected = nullptr;
}

// Children go before their parent, so the parent window gets TVN_DELETEITEM for each item while
// that item can still be described.
void DeleteOne(HWND hwnd, CTreeState& s, QTreeWidgetItem* item)
{
    // Backwards, because a deletion moves the later children down by one and a forward loop would
    // skip some.
    for (int i = item->childCount() - 1; i >= 0; --i)
        DeleteOne(hwnd, s, item->child(i));
    // The edit is cancelled while its item still exists, since ending it reads the item.
    if (s.editing == item)
        EndLabelEdit(hwnd, true);
    NotifyTree(hwnd, TVN_DELETEITEM, 0, item, nullptr);
    // Remembered here because Forget clears `selected`.
    const bool wasSelected = s.selected == item;
    Forget(s, item);
    // Deleting the current item makes Qt choose another one; without `quiet` that would be
    // reported as the user's choice.
    ++s.quiet;
    delete item;
    --s.quiet;
    // `selected` is null by now, so the parent hears of a change from nothing to the new item. If
    // no item is left, both are null and nothing is sent.
    if (wasSelected) {
        // The selection moves on to the item Qt made current, as the user would see it.
        ChangeSelection(hwnd, s, s.tree->currentItem(), TVC_UNKNOWN);
    }
}

QTreeWidgetItem* Insert(CTreeState& s, const TVINSERTSTRUCT& ins)
{
    QTreeWidgetItem* parent = nullptr;
    // A null parent or TVI_ROOT means the top level. An unknown handle fails before the item is
    // created, so there is nothing to free.
    if (ins.hParent != nullptr && ins.hParent != TVI_ROOT) {
        parent = s.Item(ins.hParent);
        if (parent == nullptr)
            return nullptr;
    }
    auto* item = new QTreeWidgetItem();
    const TVITEM& tv = ins.item;
    if ((tv.mask & TVIF_TEXT) && tv.pszText != nullptr)
        item->setText(0, ToQString(tv.pszText));
    // Fields that the mask does not name are stored as 0, whatever the caller's structure holds
    // there.
    item->setData(0, kTreeDataRole, static_cast<qlonglong>((tv.mask & TVIF_PARAM) ? tv.lParam : 0));
    item->setData(0, kImageRole, (tv.mask & TVIF_IMAGE) ? tv.iImage : 0);
    item->setData(0, kSelectedImageRole, (tv.mask & TVIF_SELECTEDIMAGE) ? tv.iSelectedImage : 0);
    item->setData(0, kChildrenRole, (tv.mask & TVIF_CHILDREN) ? tv.cChildren : 0);
    const std::uintptr_t id = s.nextId++;
    item->setData(0, kIdRole, static_cast<qulonglong>(id));
    const int count = parent != nullptr ? parent->childCount() : s.tree->topLevelItemCount();
    auto childAt = [&](int i) {
        return parent != nullptr ? parent->child(i) : s.tree->topLevelItem(i);
    };
    // Appending is the fallback: it also applies when hInsertAfter is unknown or is not a child of
    // this parent. For children A, B and C, inserting after A finds index 0 and gives position 1.
    int at = count;
    if (ins.hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (ins.hInsertAfter == TVI_SORT) {
        at = UiControls::SortedPosition(
            count, [&](int i) { return childAt(i)->text(0); }, item->text(0));
    } else if (ins.hInsertAfter != TVI_LAST && ins.hInsertAfter != nullptr) {
        if (QTreeWidgetItem* after = s.Item(ins.hInsertAfter)) {
            const int index = parent != nullptr ? parent->indexOfChild(after)
                                                : s.tree->indexOfTopLevelItem(after);
            if (index >= 0)
                at = index + 1;
        }
    }
    ++s.quiet;
    if (parent != nullptr)
        parent->insertChild(at, item);
    else
        s.tree->insertTopLevelItem(at, item);
    --s.quiet;
    // From here on the handle can be looked up. The widget already owns the item, so the map holds
    // a plain pointer.
    s.items[id] = item;
    ShowItemImage(s, item);
    return item;
}

// The tree decides expansion and its notifications itself: Qt's own toggles are off, and a
// click on an item's button is the user's expansion.
class CTreeMouse : public QObject
{
public:
    // Owned by the tree widget, and goes with it.
    CTreeMouse(HWND hwnd, QObject* owner) : QObject(owner), m_hwnd(hwnd) {}
    // Runs before the widget sees the event: returning true keeps the event from it, and returning
    // false lets Qt go on and move its current item. This order means `selected` is still the item
    // from before the click.
    bool eventFilter(QObject*, QEvent* event) override
    {
        auto* s = UiControls::StateAs<CTreeState>(m_hwnd);
        if (s == nullptr)
            return false;
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
            return false;
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint at = e->position().toPoint();
        QTreeWidgetItem* item = s->tree->itemAt(at);
        if (e->button() == Qt::RightButton) {
            // Only told to the parent; the widget then handles the press as usual.
            NMHDR nm{};
            UiControls::NotifyParent(m_hwnd, nm, NM_RCLICK);
            return false;
        }
        if (e->button() != Qt::LeftButton)
            return false;
        // The area left of the item's rectangle holds the indent and the button. A press there is
        // swallowed, so it toggles the item without selecting it; UserExpand ignores items without
        // children.
        if (item != nullptr && at.x() < s->tree->visualItemRect(item).left() &&
            type == QEvent::MouseButtonPress) {
            UserExpand(m_hwnd, item, TVE_TOGGLE);
            return true;
        }
        NMHDR nm{};
        if (type == QEvent::MouseButtonDblClick) {
            // A double click is no slow second click: no label edit.
            if (s->pendingEdit != nullptr) {
                s->pendingEdit = nullptr;
                KillTimer(m_hwnd, kEditTimer);
            }
            // The parent may delete the item while it handles the double click.
            const HTREEITEM handle = CTreeState::Handle(item);
            // A non-zero answer means the parent has dealt with the double click, and the item is
            // not toggled.
            if (UiControls::NotifyParent(m_hwnd, nm, NM_DBLCLK) == 0)
                if (auto* st = UiControls::StateAs<CTreeState>(m_hwnd);
                    st != nullptr && item != nullptr && st->Item(handle) == item)
                    UserExpand(m_hwnd, item, TVE_TOGGLE);
            return true;
        }
        // A click on the label of the item that was already selected edits it, once the time
        // of a double click has passed without one.
        if (item != nullptr && item == s->selected &&
            (UiControls::StyleOf(m_hwnd) & TVS_EDITLABELS) && s->edit == nullptr) {
            // Because Qt has not moved the selection yet, the click that first selects an item
            // does not get here; only a later one does.
            s->pendingEdit = item;
            SetTimer(m_hwnd, kEditTimer, GetDoubleClickTime(), nullptr);
        }
        UiControls::NotifyParent(m_hwnd, nm, NM_CLICK);
        return false;
    }

private:
    HWND m_hwnd;
};

void CreateTreeView(HWND hwnd, const CREATESTRUCT* cs)
{
    auto state = std::make_unique<CTreeState>();
    auto* tree = new QTreeWidget();
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setItemsExpandable(false);
    tree->setExpandsOnDoubleClick(false);
    tree->setFrameShape(QFrame::NoFrame);
    const auto style = static_cast<DWORD>(cs->style);
    tree->setRootIsDecorated((style & TVS_LINESATROOT) != 0);
    // Label edits use a separate edit window, so Qt's own editor must not open as well.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    state->tree = tree;
    state->widget = tree;
    CTreeState* s = state.get();
    // The state is looked up by window for each signal, not captured. Signals raised before
    // Attach, or while `quiet` is up, are ignored.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [hwnd](QTreeWidgetItem* current, QTreeWidgetItem*) {
                         auto* st = UiControls::StateAs<CTreeState>(hwnd);
                         if (st == nullptr || st->quiet > 0)
                             return;
                         // The signal does not say what caused it; a left button held down at this
                         // moment is taken to mean the mouse.
                         ChangeSelection(hwnd, *st, current,
                                         GetKeyState(VK_LBUTTON) < 0 ? TVC_BYMOUSE : TVC_BYKEYBOARD);
                     });
    // Installed on the viewport, since that is where an item view gets its mouse events, in the
    // coordinates itemAt expects.
    tree->viewport()->installEventFilter(new CTreeMouse(hwnd, tree));
    UiControls::Attach(hwnd, std::move(state));
    (void)s;
}

} // namespace

namespace UiControls {

LRESULT TreeViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        CreateTreeView(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
        return 0;
    }
    auto* s = StateAs<CTreeState>(hwnd);
    if (s == nullptr)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // Comes before the switch, so a message that CommonMessage handles does not reach the cases
    // below.
    if (LRESULT r = 0; CommonMessage(hwnd, msg, wParam, lParam, &r))
        return r;
    auto itemOf = [s](LPARAM h) { return s->Item(reinterpret_cast<HTREEITEM>(h)); };
    switch (msg) {
    // Claims the arrow keys, which a dialog would otherwise use to move between its controls.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETREDRAW:
        // Turned back on, the tree repaints itself and its edge: whatever changed meanwhile
        // (items, a new size) took no invalidation.
        DefWindowProc(hwnd, msg, wParam, lParam);
        if (wParam != FALSE)
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        return 0;
    case WM_SETFOCUS: {
        // Keyboard focus has to move in Qt as well as in the window system.
        s->tree->setFocus(Qt::OtherFocusReason);
        NMHDR nm{};
        NotifyParent(hwnd, nm, NM_SETFOCUS);
        return 0;
    }
    case WM_COMMAND:
        // The label edit losing the focus ends the edit and keeps the new text.
        if (reinterpret_cast<HWND>(lParam) == s->edit && s->edit != nullptr &&
            HIWORD(wParam) == EN_KILLFOCUS)
            EndLabelEdit(hwnd, false);
        return 0;
    case WM_LBUTTONDBLCLK:
        // Whatever the widget made of it, a double click starts no label edit.
        if (s->pendingEdit != nullptr) {
            s->pendingEdit = nullptr;
            KillTimer(hwnd, kEditTimer);
        }
        return 0;
    case WM_TIMER:
        if (wParam == kEditTimer) {
            KillTimer(hwnd, kEditTimer);
            // Taken and cleared before the edit starts. The selection and the style are checked
            // again because either may have changed during the wait.
            QTreeWidgetItem* item = s->pendingEdit;
            s->pendingEdit = nullptr;
            if (item != nullptr && item == s->selected &&
                (UiControls::StyleOf(hwnd) & TVS_EDITLABELS))
                BeginLabelEdit(hwnd, item);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_KILLFOCUS: {
        NMHDR nm{};
        NotifyParent(hwnd, nm, NM_KILLFOCUS);
        return 0;
    }
    case WM_KEYDOWN: {
        NMTVKEYDOWN nm{};
        nm.wVKey = static_cast<WORD>(wParam);
        NotifyParent(hwnd, nm.hdr, TVN_KEYDOWN);
        // The parent has just been notified and may have destroyed the control.
        s = StateAs<CTreeState>(hwnd);
        if (s == nullptr)
            return 0;
        QTreeWidgetItem* current = s->selected;
        switch (wParam) {
        // Collapses an expanded item first; pressed again, or on a closed item, it goes up to the
        // parent item.
        case VK_LEFT:
            if (current != nullptr && current->isExpanded())
                UserExpand(hwnd, current, TVE_COLLAPSE);
            else if (current != nullptr && current->parent() != nullptr)
                ChangeSelection(hwnd, *s, current->parent(), TVC_BYKEYBOARD);
            return 0;
        // The mirror of VK_LEFT: expands a closed item, and on an open one goes down to its first
        // child.
        case VK_RIGHT:
            if (current != nullptr && HasChildren(current) && !current->isExpanded())
                UserExpand(hwnd, current, TVE_EXPAND);
            else if (current != nullptr && current->childCount() > 0)
                ChangeSelection(hwnd, *s, current->child(0), TVC_BYKEYBOARD);
            return 0;
        case VK_ADD:
            UserExpand(hwnd, current, TVE_EXPAND);
            return 0;
        case VK_SUBTRACT:
            UserExpand(hwnd, current, TVE_COLLAPSE);
            return 0;
        case VK_UP: case VK_DOWN: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
            // Qt works out the target of these keys. The move comes back through the
            // currentItemChanged handler, which asks the parent.
            PassKey(*s, s->tree, WM_KEYDOWN, wParam);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
        }
    }
    case TVM_INSERTITEM: {
        const auto* ins = reinterpret_cast<const TVINSERTSTRUCT*>(lParam);
        return ins != nullptr ? reinterpret_cast<LRESULT>(CTreeState::Handle(Insert(*s, *ins)))
                              : 0;
    }
    case TVM_DELETEITEM: {
        // No handle, or TVI_ROOT, empties the tree, starting from the last item so that the
        // remaining indexes stay right.
        if (lParam == 0 || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT) {
            for (int i = s->tree->topLevelItemCount() - 1; i >= 0; --i)
                DeleteOne(hwnd, *s, s->tree->topLevelItem(i));
            return TRUE;
        }
        QTreeWidgetItem* item = itemOf(lParam);
        if (item == nullptr)
            return FALSE;
        DeleteOne(hwnd, *s, item);
        return TRUE;
    }
    case TVM_EXPAND: {
        QTreeWidgetItem* item = itemOf(lParam);
        if (item == nullptr)
            return FALSE;
        // The low two bits are the action, the rest are flags: 0x8001 becomes 1, TVE_COLLAPSE.
        // This path sends no expansion notifications; those belong to UserExpand.
        const UINT code = static_cast<UINT>(wParam) & 3u;
        const bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !item->isExpanded());
        item->setExpanded(expand);
        return TRUE;
    }
    case TVM_GETNEXTITEM: {
        QTreeWidgetItem* item = itemOf(lParam);
        QTreeWidgetItem* result = nullptr;
        switch (wParam) {
        case TVGN_ROOT:
            result = s->tree->topLevelItem(0);
            break;
        case TVGN_CARET:
            // The agreed selection, not Qt's current item, which may be waiting for the parent's
            // answer.
            result = s->selected;
            break;
        case TVGN_CHILD:
            result = lParam == 0 || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT
                         ? s->tree->topLevelItem(0)
                         : (item != nullptr ? item->child(0) : nullptr);
            break;
        case TVGN_PARENT:
            result = item != nullptr ? item->parent() : nullptr;
            break;
        case TVGN_NEXT:
        case TVGN_PREVIOUS:
            if (item != nullptr) {
                QTreeWidgetItem* parent = item->parent();
                const int index = parent != nullptr ? parent->indexOfChild(item)
                                                    : s->tree->indexOfTopLevelItem(item);
                // The first item's previous index is -1 and gives null below; past the last item
                // Qt itself returns null.
                const int other = index + (wParam == TVGN_NEXT ? 1 : -1);
                result = other < 0 ? nullptr
                         : parent != nullptr ? parent->child(other)
                                             : s->tree->topLevelItem(other);
            }
            break;
        case TVGN_FIRSTVISIBLE:
            result = s->tree->itemAt(0, 0);
            break;
        case TVGN_NEXTVISIBLE:
            result = item != nullptr ? s->tree->itemBelow(item) : nullptr;
            break;
        case TVGN_PREVIOUSVISIBLE:
            result = item != nullptr ? s->tree->itemAbove(item) : nullptr;
            break;
        default:
            break;
        }
        return reinterpret_cast<LRESULT>(CTreeState::Handle(result));
    }
    case TVM_SELECTITEM:
        if (wParam == TVGN_CARET) {
            QTreeWidgetItem* item = itemOf(lParam);
            // A zero handle clears the selection, but a handle that is not known is an error and
            // must not clear it.
            if (lParam != 0 && item == nullptr)
                return FALSE;
            ChangeSelection(hwnd, *s, item, TVC_UNKNOWN);
            return TRUE;
        }
        if (wParam == TVGN_FIRSTVISIBLE) {
            if (QTreeWidgetItem* item = itemOf(lParam))
                s->tree->scrollToItem(item, QAbstractItemView::PositionAtTop);
            return TRUE;
        }
        return FALSE;
    case TVM_GETITEM: {
        auto* tv = reinterpret_cast<TVITEM*>(lParam);
        QTreeWidgetItem* item = tv != nullptr ? s->Item(tv->hItem) : nullptr;
        if (item == nullptr)
            return FALSE;
        if (tv->mask & TVIF_TEXT) {
            // Without a buffer the text is passed over and the other fields are still filled.
            if (tv->pszText != nullptr && tv->cchTextMax > 0)
                CopyText(item->text(0), static_cast<WPARAM>(tv->cchTextMax),
                         reinterpret_cast<LPARAM>(tv->pszText));
        }
        if (tv->mask & TVIF_PARAM)
            tv->lParam = static_cast<LPARAM>(item->data(0, kTreeDataRole).toLongLong());
        if (tv->mask & TVIF_IMAGE)
            tv->iImage = item->data(0, kImageRole).toInt();
        if (tv->mask & TVIF_SELECTEDIMAGE)
            tv->iSelectedImage = item->data(0, kSelectedImageRole).toInt();
        if (tv->mask & TVIF_CHILDREN)
            tv->cChildren = HasChildren(item) ? 1 : 0;
        // Only bits named in stateMask are reported: an expanded bold item asked with TVIS_BOLD
        // alone answers just TVIS_BOLD.
        if (tv->mask & TVIF_STATE)
            tv->state = ((item->isExpanded() ? TVIS_EXPANDED : 0u) |
                         (item == s->selected ? TVIS_SELECTED : 0u) |
                         (item->font(0).bold() ? TVIS_BOLD : 0u)) & tv->stateMask;
        return TRUE;
    }
    case TVM_SETITEM: {
        const auto* tv = reinterpret_cast<const TVITEM*>(lParam);
        QTreeWidgetItem* item = tv != nullptr ? s->Item(tv->hItem) : nullptr;
        if (item == nullptr)
            return FALSE;
        ++s->quiet;
        if ((tv->mask & TVIF_TEXT) && tv->pszText != nullptr)
            item->setText(0, ToQString(tv->pszText));
        if (tv->mask & TVIF_PARAM)
            item->setData(0, kTreeDataRole, static_cast<qlonglong>(tv->lParam));
        if (tv->mask & TVIF_IMAGE)
            item->setData(0, kImageRole, tv->iImage);
        if (tv->mask & TVIF_SELECTEDIMAGE)
            item->setData(0, kSelectedImageRole, tv->iSelectedImage);
        if (tv->mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE))
            ShowItemImage(*s, item);
        if (tv->mask & TVIF_CHILDREN)
            item->setData(0, kChildrenRole, tv->cChildren);
        if (tv->mask & TVIF_STATE) {
            // stateMask says which bits to change and state gives their values, so a bit outside
            // the mask keeps what the item has.
            if (tv->stateMask & TVIS_EXPANDED)
                item->setExpanded(tv->state & TVIS_EXPANDED);
            if (tv->stateMask & TVIS_BOLD) {
                QFont f = item->font(0);
                f.setBold(tv->state & TVIS_BOLD);
                item->setFont(0, f);
            }
        }
        --s->quiet;
        // Done after `quiet` is lowered, as a real change of selection that the parent may refuse.
        if ((tv->mask & TVIF_STATE) && (tv->stateMask & TVIS_SELECTED) &&
            (tv->state & TVIS_SELECTED))
            ChangeSelection(hwnd, *s, item, TVC_UNKNOWN);
        return TRUE;
    }
    case TVM_GETCOUNT:
        // Counts items at all levels, also those inside collapsed parents.
        return static_cast<LRESULT>(s->items.size());
    case TVM_SETIMAGELIST:
    case TVM_GETIMAGELIST: {
        const auto which = static_cast<std::size_t>(wParam);
        // Keeps the index inside the three-element array.
        if (which > 2)
            return 0;
        const HIMAGELIST old = s->images[which];
        if (msg == TVM_SETIMAGELIST) {
            s->images[which] = reinterpret_cast<HIMAGELIST>(lParam);
            // The other lists have no effect on the display, so the items need no redrawing for
            // them.
            if (which == TVSIL_NORMAL)
                ShowImages(*s);
        }
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_EDITLABEL: {
        QTreeWidgetItem* item = itemOf(lParam);
        if (item == nullptr)
            return 0;
        return reinterpret_cast<LRESULT>(BeginLabelEdit(hwnd, item));
    }
    case TVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(s->edit);
    case TVM_ENDEDITLABELNOW:
        // wParam TRUE: cancelled, the label stays.
        EndLabelEdit(hwnd, wParam != 0);
        return TRUE;
    case TVM_ENSUREVISIBLE:
        if (QTreeWidgetItem* item = itemOf(lParam)) {
            // Opens the ancestors but not the item itself, and without notifications; scrolling
            // has to wait until the item has a place on screen.
            for (QTreeWidgetItem* p = item->parent(); p != nullptr; p = p->parent())
                p->setExpanded(true);
            s->tree->scrollToItem(item);
            return TRUE;
        }
        return FALSE;
    case TVM_HITTEST: {
        auto* hit = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (hit == nullptr)
            return 0;
        const QPoint at(hit->pt.x, hit->pt.y);
        QTreeWidgetItem* item = s->tree->itemAt(at);
        hit->hItem = CTreeState::Handle(item);
        if (item == nullptr) {
            hit->flags = TVHT_NOWHERE;
        } else {
            const QRect r = s->tree->visualItemRect(item);
            // The same left-edge test as in the mouse filter, so a hit reported as the button is
            // where a press would toggle the item.
            hit->flags = at.x() < r.left() ? (HasChildren(item) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT)
                                           : TVHT_ONITEMLABEL;
        }
        return reinterpret_cast<LRESULT>(hit->hItem);
    }
    case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (r == nullptr)
            return FALSE;
        HTREEITEM h = nullptr;
        // On input the caller's rectangle starts with the item's handle. It is copied out before
        // the result overwrites it, and memcpy avoids reading a RECT through a pointer of another
        // type.
        std::memcpy(&h, r, sizeof h);
        QTreeWidgetItem* item = s->Item(h);
        if (item == nullptr)
            return FALSE;
        // Qt's right() and bottom() are the last pixels inside, while a RECT ends one past them,
        // hence the + 1 below: left 20 and width 50 give right() 69 and a RECT right of 70.
        QRect q = s->tree->visualItemRect(item);
        // An item without a visible rectangle, such as one in a collapsed parent, has no answer to
        // give.
        if (q.isEmpty())
            return FALSE;
        // wParam 0 asks for the line from the left edge; otherwise the rectangle starts at the
        // item.
        if (wParam == 0)
            q.setLeft(0);
        *r = RECT{q.left(), q.top(), q.right() + 1, q.bottom() + 1};
        return TRUE;
    }
    case TVM_SORTCHILDREN: {
        QTreeWidgetItem* item = itemOf(lParam);
        // Sorting moves items but keeps the objects and their ids, so handles held by callers stay
        // valid.
        ++s->quiet;
        if (item != nullptr)
            item->sortChildren(0, Qt::AscendingOrder);
        else
            s->tree->sortItems(0, Qt::AscendingOrder);
        --s->quiet;
        return TRUE;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace UiControls
