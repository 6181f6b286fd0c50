#include "platform/ui/window/Menu.h"

#include "platform/core/StringQt.h"
#include "platform/ui/gdi/GdiQt.h"
#include "platform/ui/window/MenuPrivate.h"
#include "platform/ui/window/ModalLoop.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WndProcException.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QProxyStyle>
#include <QString>
#include <QStyleOptionMenuItem>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

// Popups: the Qt menus built from menu handles, their owner-drawn rows, and menus tracked at a
// point (TrackPopupMenu).

namespace UiMenu {
namespace {

AfxTrackPopupHook g_trackHook = nullptr;

// A popup of a menu handle. Owner-drawn items are actions without text whose rows the owner
// measures and draws (through COwnerDrawStyle); characters that match no text item go to the
// owner as WM_MENUCHAR.
class CPopupMenu : public QMenu
{
public:
    CPopupMenu(const QString& title, QWidget* parent, HMENU hMenu, HWND owner, bool root)
        : QMenu(title, parent), m_hMenu(hMenu), m_owner(owner), m_root(root)
    {
        QObject::connect(this, &QMenu::hovered, this, [this](QAction* action) {
            const int pos = static_cast<int>(actions().indexOf(action));
            SendMenuSelect(m_owner, m_hMenu, pos);
        });
        QObject::connect(this, &QMenu::aboutToHide, this, [this]() {
            if (CMenuData* data = Find(m_hMenu)) {
                for (CMenuItem& item : data->items)
                    item.flags &= ~MF_HILITE;
            }
        });
        if (m_root) {
            // The menu has closed when no popup is open once the event that hid this one is
            // over: sliding along the bar hides one popup and shows the next.
            QObject::connect(this, &QMenu::aboutToHide, this, [owner]() {
                QTimer::singleShot(0, [owner]() {
                    if (QApplication::activePopupWidget() == nullptr && g_keys.selected != owner)
                        SendMenuClosed(owner);
                });
            });
        }
    }

    HMENU Handle() const { return m_hMenu; }
    HWND Owner() const { return m_owner; }
    // Tracked popups return the chosen command instead of posting it.
    bool PostCommands() const { return m_postCommands; }
    void SetPostCommands(bool post) { m_postCommands = post; }

    struct COwnerDrawn
    {
        int pos = 0;
        std::optional<QSize> size;    // asked of the owner when the menu first lays it out
        bool drawn = false;
        bool selected = false;
    };
    void AddOwnerDrawn(QAction* action, int pos)
    {
        m_ownerDrawn[action] = COwnerDrawn{pos, std::nullopt, false, false};
    }
    void ClearOwnerDrawn() { m_ownerDrawn.clear(); }
    COwnerDrawn* OwnerDrawnOf(const QAction* action)
    {
        const auto it = m_ownerDrawn.find(action);
        return it == m_ownerDrawn.end() ? nullptr : &it->second;
    }
    // The action whose style option was made last: the style's size and draw calls follow.
    const QAction* Styling() const { return m_styling; }

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override
    {
        QMenu::initStyleOption(option, action);
        m_styling = action;
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        const QString text = e->text();
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        // The arrows step over separators. An owner-drawn separator is an action Qt stops on,
        // since grayed items are highlighted here; the step is taken here instead.
        if ((e->key() == Qt::Key_Down || e->key() == Qt::Key_Up) && mods == Qt::NoModifier) {
            if (QAction* next = NextSelectable(e->key() == Qt::Key_Down)) {
                setActiveAction(next);
                return;
            }
        }
        // Esc closes a popup of the menu bar and leaves its item selected on the bar; a second
        // Esc leaves the menu.
        auto* bar = dynamic_cast<CMenuBarWidget*>(parentWidget());
        if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier && m_root && bar != nullptr) {
            const int pos = static_cast<int>(bar->actions().indexOf(menuAction()));
            hide();
            SelectBarItem(m_owner, pos);
            return;
        }
        if (text.size() == 1 && text[0].isPrint() &&
            (mods == Qt::NoModifier || mods == Qt::ShiftModifier || mods == Qt::AltModifier) &&
            !MatchesTextItem(text[0]) && m_owner != nullptr && ::IsWindow(m_owner)) {
            const WPARAM wParam = MAKEWPARAM(text[0].unicode(), MF_POPUP);
            const MSG msg{m_owner, WM_MENUCHAR, wParam, reinterpret_cast<LPARAM>(m_hMenu), 0,
                          POINT{0, 0}};
            const LRESULT answer = AfxCallGuarded(msg, [&]() -> LRESULT {
                return ::SendMessage(m_owner, WM_MENUCHAR, wParam, msg.lParam);
            });
            const auto code = static_cast<UINT>(HIWORD(static_cast<DWORD>(answer)));
            const int pos = LOWORD(static_cast<DWORD>(answer));
            const auto list = actions();
            if ((code == MNC_EXECUTE || code == MNC_SELECT) && pos < list.size()) {
                setActiveAction(list[pos]);
                if (code == MNC_EXECUTE) {
                    // Enter on the highlighted item: triggers it and closes the menu chain.
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QMenu::keyPressEvent(&enter);
                }
                return;
            }
        }
        QMenu::keyPressEvent(e);
    }

private:
    // A separator of Qt's, or an owner-drawn item whose menu item is one.
    bool IsSeparator(const QAction* action) const
    {
        if (action->isSeparator())
            return true;
        const auto it = m_ownerDrawn.find(action);
        const CMenuData* data = Find(m_hMenu);
        if (it == m_ownerDrawn.end() || data == nullptr || it->second.pos < 0 ||
            static_cast<std::size_t>(it->second.pos) >= data->items.size())
            return false;
        return (data->items[static_cast<std::size_t>(it->second.pos)].flags & MF_SEPARATOR) != 0;
    }

    // The next shown item below (or above) the highlighted one that is no separator, round
    // from the last to the first; nullptr when there is none.
    QAction* NextSelectable(bool down) const
    {
        const auto list = actions();
        const auto count = list.size();
        const auto from = list.indexOf(activeAction());
        for (qsizetype step = 1; step <= count; ++step) {
            const qsizetype at = from < 0 ? (down ? step - 1 : count - step)
                                          : ((from + (down ? step : -step)) % count + count) % count;
            QAction* action = list[at];
            if (action->isVisible() && !IsSeparator(action))
                return action;
        }
        return nullptr;
    }

    bool MatchesTextItem(QChar c) const
    {
        const QChar upper = c.toUpper();
        for (const QAction* action : actions()) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
            if (!mnemonic.isEmpty() &&
                (mnemonic[0].toCombined() & 0xFFFF) == static_cast<int>(upper.unicode()))
                return true;
        }
        return false;
    }

    HMENU m_hMenu;
    HWND m_owner;
    bool m_root;
    bool m_postCommands = true;
    std::unordered_map<const QAction*, COwnerDrawn> m_ownerDrawn;
    mutable const QAction* m_styling = nullptr;
};

// The id an owner is told for an item: an item that opens a submenu is named by the
// submenu's handle.
UINT OwnerDrawnItemId(const CMenuItem& item)
{
    return item.sub != nullptr ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(item.sub)) : item.id;
}

// Renders an owner-drawn row through WM_DRAWITEM into an image of the row's size.
QImage DrawOwnerDrawnRow(HWND owner, HMENU hMenu, int pos, QSize size, UINT action, bool selected)
{
    QImage row;
    const CMenuData* data = Find(hMenu);
    if (data == nullptr || pos < 0 || static_cast<std::size_t>(pos) >= data->items.size() ||
        size.isEmpty())
        return row;
    const CMenuItem item = data->items[static_cast<std::size_t>(pos)];
    const HDC hdc = ::CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = ::CreateBitmap(size.width(), size.height(), 1, 32, nullptr);
    const HGDIOBJ oldBitmap = ::SelectObject(hdc, bitmap);
    RECT rc{0, 0, size.width(), size.height()};
    ::FillRect(hdc, &rc, ::GetSysColorBrush(COLOR_MENU));
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemID = OwnerDrawnItemId(item);
    dis.itemAction = action;
    dis.itemState = (selected ? ODS_SELECTED : 0u) |
                    ((item.flags & MF_GRAYED) ? ODS_GRAYED : 0u) |
                    ((item.flags & MF_DISABLED) ? ODS_DISABLED : 0u) |
                    ((item.flags & MF_CHECKED) ? ODS_CHECKED : 0u);
    dis.hwndItem = reinterpret_cast<HWND>(hMenu);
    dis.hDC = hdc;
    dis.rcItem = rc;
    dis.itemData = item.data;
    if (owner != nullptr && ::IsWindow(owner)) {
        const MSG msg{owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis), 0, POINT{0, 0}};
        AfxCallGuarded(msg, [&]() -> LRESULT {
            return ::SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        });
    }
    if (const QImage* image = ImageOfDC(hdc))
        row = image->copy(0, 0, size.width(), size.height());
    ::SelectObject(hdc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(hdc);
    return row;
}

// Asks the owner for an owner-drawn item's size; the row is wider by the check-mark column.
QSize MeasureOwnerDrawn(HWND owner, HMENU hMenu, int pos)
{
    const CMenuData* data = Find(hMenu);
    if (data == nullptr || pos < 0 || static_cast<std::size_t>(pos) >= data->items.size())
        return QSize(0, 0);
    const CMenuItem& item = data->items[static_cast<std::size_t>(pos)];
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, OwnerDrawnItemId(item), 0, 0, item.data};
    if (owner != nullptr && ::IsWindow(owner)) {
        const MSG msg{owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis), 0, POINT{0, 0}};
        AfxCallGuarded(msg, [&]() -> LRESULT {
            return ::SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
        });
    }
    const int width = static_cast<int>(mis.itemWidth) + ::GetSystemMetrics(SM_CXMENUCHECK) - 1;
    return QSize(width, static_cast<int>(mis.itemHeight));
}

// A submenu's arrow at the right end of its row: a solid triangle pointing right, in the
// menu's text colour or, highlighted, in the highlight's.
void DrawSubmenuArrow(QPainter& painter, const QRect& row, bool selected)
{
    const COLORREF c = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    const int x = row.right() - 9;
    const int y = row.top() + row.height() / 2;
    const QPoint points[] = {QPoint(x, y - 4), QPoint(x + 4, y), QPoint(x, y + 4)};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    painter.drawPolygon(points, 3);
    painter.restore();
}

// The style of every popup: owner-drawn rows take the owner's size and pixels, and a grayed
// item is highlighted like any other, so its WM_MENUSELECT reaches the owner (the status bar
// shows its prompt); it still cannot be chosen.
class COwnerDrawStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        if (type == CT_MenuItem) {
            if (auto* menu = const_cast<CPopupMenu*>(dynamic_cast<const CPopupMenu*>(widget))) {
                if (auto* drawn = menu->OwnerDrawnOf(menu->Styling())) {
                    if (!drawn->size)
                        drawn->size = MeasureOwnerDrawn(menu->Owner(), menu->Handle(), drawn->pos);
                    return *drawn->size;
                }
            }
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuItem) {
            if (auto* menu = const_cast<CPopupMenu*>(dynamic_cast<const CPopupMenu*>(widget))) {
                if (auto* drawn = menu->OwnerDrawnOf(menu->Styling())) {
                    const bool selected = (option->state & State_Selected) != 0;
                    const UINT action = drawn->drawn && drawn->selected != selected
                                            ? ODA_SELECT
                                            : ODA_DRAWENTIRE;
                    drawn->drawn = true;
                    drawn->selected = selected;
                    const QImage row = DrawOwnerDrawnRow(menu->Owner(), menu->Handle(),
                                                         drawn->pos, option->rect.size(), action,
                                                         selected);
                    painter->drawImage(option->rect.topLeft(), row);
                    // The owner draws the row; the arrow of a submenu is the menu's own.
                    const auto* menuItem = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
                    if (menuItem != nullptr &&
                        menuItem->menuItemType == QStyleOptionMenuItem::SubMenu)
                        DrawSubmenuArrow(*painter, option->rect, selected);
                    return;
                }
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

void FillPopup(CPopupMenu* menu);

CPopupMenu* NewPopup(const QString& title, QWidget* parent, HMENU hMenu, HWND owner, bool root)
{
    auto* menu = new CPopupMenu(title, parent, hMenu, owner, root);
    auto* style = new COwnerDrawStyle;
    style->setParent(menu);
    menu->setStyle(style);
    return menu;
}

void PostCommandWhenTriggered(QAction* action, HWND owner, UINT id)
{
    QObject::connect(action, &QAction::triggered, action, [owner, id]() {
        const MSG msg{owner, WM_COMMAND, MAKEWPARAM(id, 0), 0, 0, POINT{0, 0}};
        AfxCallGuarded(msg, [&]() -> LRESULT {
            if (owner != nullptr)
                ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
            return 0;
        });
    });
}

void FillPopup(CPopupMenu* menu)
{
    // Actions of submenus are children of the menu; clear() deletes only owned actions, so
    // the old submenus are deleted explicitly.
    const auto oldSubs = menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    menu->clear();
    menu->ClearOwnerDrawn();
    for (QMenu* sub : oldSubs)
        sub->deleteLater();
    AddItems(menu, menu->Handle(), menu->Owner(), menu->PostCommands());
}

} // namespace

// Builds the actions of one level. A popup fills itself again each time it is about to show,
// after its owner had WM_INITMENUPOPUP to update the items.
void AddItems(QWidget* target, HMENU hMenu, HWND owner, bool postCommands)
{
    CMenuData* data = Find(hMenu);
    if (data == nullptr)
        return;
    auto* popup = dynamic_cast<CPopupMenu*>(target);
    for (std::size_t i = 0; i < data->items.size(); ++i) {
        const CMenuItem& item = data->items[i];
        if ((item.flags & MF_OWNERDRAW) && popup != nullptr && (item.flags & MF_POPUP) == 0) {
            auto* action = new QAction(target);
            action->setEnabled((item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) == 0);
            if (postCommands && (item.flags & MF_SEPARATOR) == 0)
                PostCommandWhenTriggered(action, owner, item.id);
            popup->AddOwnerDrawn(action, static_cast<int>(i));
            target->addAction(action);
            continue;
        }
        if (item.flags & MF_SEPARATOR) {
            auto* sep = new QAction(target);
            sep->setSeparator(true);
            target->addAction(sep);
            continue;
        }
        if (item.flags & MF_POPUP) {
            const bool fromBar = qobject_cast<QMenuBar*>(target) != nullptr;
            CPopupMenu* sub = NewPopup(ToQString(item.text), target, item.sub, owner, fromBar);
            const HMENU hSub = item.sub;
            const auto index = static_cast<UINT>(i);
            // A popup of the menu bar opening is the bar becoming active: the owner gets
            // WM_INITMENU for the bar before WM_INITMENUPOPUP for the popup. (Qt does not say
            // when the user slides from one bar popup to the next, so each one sends it.)
            const HMENU hBar = fromBar ? hMenu : nullptr;
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, hSub, hBar, owner, index]() {
                const MSG msg{owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hSub),
                              MAKELPARAM(index, 0), 0, POINT{0, 0}};
                AfxCallGuarded(msg, [&]() -> LRESULT {
                    if (hBar != nullptr && owner != nullptr && ::IsWindow(owner))
                        ::SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(hBar), 0);
                    AfxInitMenuPopup(owner, hSub, index);
                    FillPopup(sub);
                    return 0;
                });
            });
            sub->SetPostCommands(postCommands);
            FillPopup(sub);
            sub->setEnabled((item.flags & (MF_GRAYED | MF_DISABLED)) == 0);
            // An owner-drawn item that opens a submenu is drawn by the owner like any other.
            if ((item.flags & MF_OWNERDRAW) && popup != nullptr)
                popup->AddOwnerDrawn(sub->menuAction(), static_cast<int>(i));
            target->addAction(sub->menuAction());
            continue;
        }
        // The shortcut text after the tab is shown, never bound.
        auto* action = new QAction(ToQString(item.text).replace(QLatin1Char('\t'), QLatin1Char(' ')),
                                   target);
        action->setEnabled((item.flags & (MF_GRAYED | MF_DISABLED)) == 0);
        action->setCheckable((item.flags & MF_CHECKED) != 0);
        action->setChecked((item.flags & MF_CHECKED) != 0);
        if (postCommands)
            PostCommandWhenTriggered(action, owner, item.id);
        target->addAction(action);
    }
}

} // namespace UiMenu

AfxTrackPopupHook AfxSetTrackPopupHook(AfxTrackPopupHook hook)
{
    using namespace UiMenu;
    const AfxTrackPopupHook previous = g_trackHook;
    g_trackHook = hook;
    return previous;
}

void AfxInitMenuPopup(HWND hWndOwner, HMENU hPopup, UINT nIndex)
{
    if (hWndOwner != nullptr && ::IsWindow(hWndOwner))
        ::SendMessage(hWndOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hPopup),
                      MAKELPARAM(nIndex, 0));
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*)
{
    using namespace UiMenu;
    CMenuData* data = Find(hMenu);
    if (data == nullptr)
        return FALSE;
    const bool notify = hWnd != nullptr && (uFlags & TPM_NONOTIFY) == 0;
    if (notify) {
        ::SendMessage(hWnd, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
        AfxInitMenuPopup(hWnd, hMenu, 0);
    }
    UINT chosen = 0;
    if (g_trackHook != nullptr) {
        chosen = g_trackHook(hMenu, POINT{x, y});
    } else {
        // Commands are taken from the chosen action's id rather than posted by the actions,
        // so TPM_RETURNCMD can return them.
        const HWND owner = notify ? hWnd : nullptr;
        std::unique_ptr<CPopupMenu> popup(NewPopup(QString(), nullptr, hMenu, owner, false));
        popup->SetPostCommands(false);
        FillPopup(popup.get());
        QMenu& menu = *popup;
        std::map<QAction*, UINT> ids;
        std::function<void(QWidget*, HMENU)> collect = [&](QWidget* w, HMENU h) {
            const CMenuData* d = Find(h);
            const auto actions = w->actions();
            for (int i = 0; d != nullptr && i < actions.size() &&
                            static_cast<std::size_t>(i) < d->items.size(); ++i) {
                const CMenuItem& item = d->items[static_cast<std::size_t>(i)];
                if (item.sub != nullptr && actions[i]->menu() != nullptr)
                    collect(actions[i]->menu(), item.sub);
                else if ((item.flags & (MF_SEPARATOR | MF_POPUP)) == 0)
                    ids[actions[i]] = item.id;
            }
        };
        collect(&menu, hMenu);
        QAction* action = nullptr;
        {
            const CModalLoopScope loop;    // its owner stays until it is gone
            action = menu.exec(QPoint(x, y));
        }
        if (action != nullptr && ids.count(action) != 0)
            chosen = ids[action];
    }
    if (notify)
        SendMenuClosed(hWnd);
    if (uFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen != 0 && hWnd != nullptr)
        ::PostMessage(hWnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}
