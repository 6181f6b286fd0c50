#include "platform/ui/window/Menu.h"

#include "platform/core/StringQt.h"
#include "platform/ui/gdi/GdiQt.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndProcException.h"
#include "platform/ui/window/WndQt.h"

#include <QAction>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QString>
#include <QStyleOptionMenuItem>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

struct CMenuItem
{
    UINT flags = 0;          // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP, MF_OWNERDRAW, ...
    UINT id = 0;
    HMENU sub = nullptr;
    CString text;
    ULONG_PTR data = 0;
    HBITMAP checked = nullptr;
    HBITMAP unchecked = nullptr;
};

constexpr UINT kTypeFlags =
    MFT_SEPARATOR | MFT_OWNERDRAW | MFT_RADIOCHECK | MFT_MENUBREAK | MFT_MENUBARBREAK;
constexpr UINT kStateFlags = MFS_GRAYED | MFS_CHECKED | MFS_DEFAULT | MFS_HILITE;

// A menu's items are the truth; the Qt objects are rebuilt from them before they show.
struct CMenuData
{
    bool bar = false;
    std::vector<CMenuItem> items;
    HWND owner = nullptr;                // the window a menu bar is set on
    std::unique_ptr<QMenu> popup;        // popups only
};

// Never destroyed: the application object is global, and its document templates destroy their
// menus after function-local statics are gone.
std::map<HMENU, std::unique_ptr<CMenuData>>& Menus()
{
    static auto* menus = new std::map<HMENU, std::unique_ptr<CMenuData>>;
    return *menus;
}

// The menu bar widget of each window with a menu.
std::map<HWND, QPointer<QMenuBar>>& Bars()
{
    static auto* bars = new std::map<HWND, QPointer<QMenuBar>>;
    return *bars;
}

// The maximised MDI child whose controls a frame's menu bar shows.
std::map<HWND, HWND>& BarChildren()
{
    static auto* children = new std::map<HWND, HWND>;
    return *children;
}

std::map<HWND, HMENU>& WindowMenus()
{
    static auto* menus = new std::map<HWND, HMENU>;
    return *menus;
}

std::vector<std::span<const MenuResource>>& MenuTables()
{
    static std::vector<std::span<const MenuResource>> tables;
    return tables;
}

AfxTrackPopupHook g_trackHook = nullptr;
std::uintptr_t g_nextMenu = 0x10000;

CMenuData* Find(HMENU hMenu)
{
    const auto it = Menus().find(hMenu);
    return it == Menus().end() ? nullptr : it->second.get();
}

HMENU NewMenu(bool bar)
{
    const auto hMenu = reinterpret_cast<HMENU>(g_nextMenu);
    g_nextMenu += 4;
    auto data = std::make_unique<CMenuData>();
    data->bar = bar;
    Menus()[hMenu] = std::move(data);
    return hMenu;
}

// The item at a position or with a command id (searched through submenus), with its menu.
CMenuItem* Locate(HMENU hMenu, UINT uItem, UINT uFlags, CMenuData** owner = nullptr,
                  std::size_t* index = nullptr)
{
    CMenuData* data = Find(hMenu);
    if (data == nullptr)
        return nullptr;
    if (uFlags & MF_BYPOSITION) {
        if (uItem >= data->items.size())
            return nullptr;
        if (owner != nullptr)
            *owner = data;
        if (index != nullptr)
            *index = uItem;
        return &data->items[uItem];
    }
    for (std::size_t i = 0; i < data->items.size(); ++i) {
        CMenuItem& item = data->items[i];
        if ((item.flags & MF_POPUP) == 0 && (item.flags & MF_SEPARATOR) == 0 && item.id == uItem) {
            if (owner != nullptr)
                *owner = data;
            if (index != nullptr)
                *index = i;
            return &item;
        }
        if (item.sub != nullptr) {
            if (CMenuItem* found = Locate(item.sub, uItem, uFlags, owner, index))
                return found;
        }
    }
    return nullptr;
}

CMenuItem MakeItem(UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    CMenuItem item;
    item.flags = uFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP |
                           MF_MENUBARBREAK | MF_MENUBREAK | MF_OWNERDRAW);
    if (uFlags & MF_POPUP)
        item.sub = reinterpret_cast<HMENU>(uIDNewItem);
    else
        item.id = static_cast<UINT>(uIDNewItem);
    // An owner-drawn item has no text: the pointer is the owner's item data.
    if (uFlags & MF_OWNERDRAW)
        item.data = reinterpret_cast<ULONG_PTR>(lpNewItem);
    else if (lpNewItem != nullptr && (uFlags & MF_SEPARATOR) == 0)
        item.text = lpNewItem;
    return item;
}

void RefreshBarOf(HMENU hMenu);
void ApplyChildControls(HWND hWnd, QMenuBar* bar);
void AddItems(QWidget* target, HMENU hMenu, HWND owner, bool postCommands);

// WM_MENUSELECT for the item at a position of a menu (flags 0xFFFF, no menu: it closed).
void SendMenuSelect(HWND owner, HMENU hMenu, int pos)
{
    CMenuData* data = Find(hMenu);
    if (owner == nullptr || !::IsWindow(owner) || data == nullptr || pos < 0 ||
        static_cast<std::size_t>(pos) >= data->items.size())
        return;
    // The highlighted item carries MF_HILITE, as the owner may ask (WM_MENUCHAR does).
    for (CMenuItem& other : data->items)
        other.flags &= ~MF_HILITE;
    CMenuItem& item = data->items[static_cast<std::size_t>(pos)];
    item.flags |= MF_HILITE;
    const UINT flags = item.flags & 0xFFFF;
    const UINT idOrPos = (item.flags & MF_POPUP) ? static_cast<UINT>(pos) : item.id;
    const MSG msg{owner, WM_MENUSELECT, MAKEWPARAM(idOrPos, flags),
                  reinterpret_cast<LPARAM>(hMenu), 0, POINT{0, 0}};
    AfxCallGuarded(msg, [&]() -> LRESULT {
        return ::SendMessage(owner, WM_MENUSELECT, msg.wParam, msg.lParam);
    });
}

void SendMenuClosed(HWND owner)
{
    if (owner == nullptr || !::IsWindow(owner))
        return;
    const MSG msg{owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0, 0, POINT{0, 0}};
    AfxCallGuarded(msg, [&]() -> LRESULT {
        return ::SendMessage(owner, WM_MENUSELECT, msg.wParam, 0);
    });
}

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
                    if (QApplication::activePopupWidget() == nullptr)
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

void RebuildBar(HWND hWnd)
{
    const auto it = WindowMenus().find(hWnd);
    QPointer<QMenuBar>& bar = Bars()[hWnd];
    if (it == WindowMenus().end() || it->second == nullptr || !::IsWindow(hWnd)) {
        if (bar != nullptr)
            bar->deleteLater();
        Bars().erase(hWnd);
        return;
    }
    QWidget* widget = WidgetFromHandle(hWnd);
    if (widget == nullptr)
        return;
    if (bar == nullptr) {
        bar = new QMenuBar(widget);
        bar->setNativeMenuBar(false);
        QObject::connect(bar, &QMenuBar::hovered, bar, [hWnd](QAction* action) {
            const auto menus = WindowMenus().find(hWnd);
            const auto bars = Bars().find(hWnd);
            if (menus == WindowMenus().end() || bars == Bars().end() || bars->second == nullptr)
                return;
            const int pos = static_cast<int>(bars->second->actions().indexOf(action));
            SendMenuSelect(hWnd, menus->second, pos);
        });
    }
    for (QAction* action : bar->actions()) {
        if (action->menu() != nullptr)
            action->menu()->deleteLater();
    }
    bar->clear();
    AddItems(bar, it->second, hWnd, true);
    ApplyChildControls(hWnd, bar);
    RECT client{};
    ::GetClientRect(hWnd, &client);
    QPoint origin(0, 0);
    // The widget covers the whole window; the client area starts at the non-client insets.
    RECT window{};
    ::GetWindowRect(hWnd, &window);
    POINT clientOrigin{0, 0};
    ::ClientToScreen(hWnd, &clientOrigin);
    origin = QPoint(clientOrigin.x - window.left, clientOrigin.y - window.top);
    bar->setGeometry(origin.x(), origin.y(), client.right, bar->sizeHint().height());
    bar->show();
}

QToolButton* NewChildButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(button->style()->standardIcon(icon));
    button->setIconSize(QSize(12, 12));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void ApplyChildControls(HWND hWnd, QMenuBar* bar)
{
    for (const Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner}) {
        if (QWidget* old = bar->cornerWidget(corner)) {
            bar->setCornerWidget(nullptr, corner);
            old->hide();
            old->deleteLater();
        }
    }
    const auto it = BarChildren().find(hWnd);
    if (it == BarChildren().end() || it->second == nullptr)
        return;
    const HWND hChild = it->second;
    // Posted: the child may go away while the button's click is still being handled.
    const auto send = [hChild](WPARAM command) {
        if (::IsWindow(hChild))
            ::PostMessage(hChild, WM_SYSCOMMAND, command, 0);
    };
    QToolButton* system = NewChildButton(bar, "system", QStyle::SP_FileIcon);
    auto* menu = new QMenu(system);
    QObject::connect(menu->addAction(QStringLiteral("&Restore")), &QAction::triggered, menu,
                     [send]() { send(SC_RESTORE); });
    QObject::connect(menu->addAction(QStringLiteral("Mi&nimize")), &QAction::triggered, menu,
                     [send]() { send(SC_MINIMIZE); });
    menu->addSeparator();
    QObject::connect(menu->addAction(QStringLiteral("&Close")), &QAction::triggered, menu,
                     [send]() { send(SC_CLOSE); });
    system->setMenu(menu);
    system->setPopupMode(QToolButton::InstantPopup);
    bar->setCornerWidget(system, Qt::TopLeftCorner);
    auto* row = new QWidget(bar);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const struct
    {
        const char* name;
        QStyle::StandardPixmap icon;
        WPARAM command;
    } buttons[] = {{"minimize", QStyle::SP_TitleBarMinButton, SC_MINIMIZE},
                   {"restore", QStyle::SP_TitleBarNormalButton, SC_RESTORE},
                   {"close", QStyle::SP_TitleBarCloseButton, SC_CLOSE}};
    for (const auto& b : buttons) {
        QToolButton* button = NewChildButton(row, b.name, b.icon);
        const WPARAM command = b.command;
        QObject::connect(button, &QToolButton::clicked, button, [send, command]() { send(command); });
        layout->addWidget(button);
    }
    bar->setCornerWidget(row, Qt::TopRightCorner);
    system->show();
    row->show();
}

void RefreshBarOf(HMENU hMenu)
{
    for (const auto& [hWnd, menu] : WindowMenus()) {
        if (menu == hMenu)
            RebuildBar(hWnd);
    }
}

HMENU BuildFromResource(std::span<const MenuItemResource> rows, std::size_t& pos, bool bar)
{
    const HMENU hMenu = bar ? CreateMenu() : CreatePopupMenu();
    while (pos < rows.size()) {
        const MenuItemResource& row = rows[pos++];
        const UINT flags = row.nFlags & ~MF_END;
        if (flags & MF_POPUP) {
            const HMENU sub = BuildFromResource(rows, pos, false);
            AppendMenu(hMenu, flags, reinterpret_cast<UINT_PTR>(sub), row.lpszText);
        } else if (row.lpszText == nullptr) {
            AppendMenu(hMenu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(hMenu, flags, row.nID, row.lpszText);
        }
        if (row.nFlags & MF_END)
            break;
    }
    return hMenu;
}

} // namespace

void AfxRegisterMenuResources(std::span<const MenuResource> menus)
{
    MenuTables().push_back(menus);
}

HMENU CreateMenu()
{
    return NewMenu(true);
}

HMENU CreatePopupMenu()
{
    return NewMenu(false);
}

BOOL DestroyMenu(HMENU hMenu)
{
    CMenuData* data = Find(hMenu);
    if (data == nullptr)
        return FALSE;
    const std::vector<CMenuItem> items = data->items;
    Menus().erase(hMenu);
    for (const CMenuItem& item : items) {
        if (item.sub != nullptr)
            DestroyMenu(item.sub);
    }
    for (auto it = WindowMenus().begin(); it != WindowMenus().end();) {
        if (it->second == hMenu) {
            const HWND hWnd = it->first;
            it = WindowMenus().erase(it);
            RebuildBar(hWnd);
        } else {
            ++it;
        }
    }
    return TRUE;
}

BOOL IsMenu(HMENU hMenu)
{
    return Find(hMenu) != nullptr;
}

HMENU LoadMenu(HINSTANCE, LPCSTR lpMenuName)
{
    if (!IS_INTRESOURCE(lpMenuName))
        return nullptr;
    const auto nID = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpMenuName));
    // A later table overrides an earlier one, as with the strings.
    for (auto table = MenuTables().rbegin(); table != MenuTables().rend(); ++table) {
        for (const MenuResource& menu : *table) {
            if (menu.nID == nID) {
                std::size_t pos = 0;
                return BuildFromResource(menu.items, pos, true);
            }
        }
    }
    SetLastError(1814);    // ERROR_RESOURCE_NAME_NOT_FOUND
    return nullptr;
}

BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    CMenuData* data = Find(hMenu);
    if (data == nullptr)
        return FALSE;
    data->items.push_back(MakeItem(uFlags, uIDNewItem, lpNewItem));
    RefreshBarOf(hMenu);
    return TRUE;
}

BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    CMenuData* data = Find(hMenu);
    if (data == nullptr)
        return FALSE;
    std::size_t index = data->items.size();
    CMenuData* target = data;
    if (uFlags & MF_BYPOSITION) {
        // Position -1 (or past the end) appends.
        if (uPosition < data->items.size())
            index = uPosition;
    } else if (Locate(hMenu, uPosition, MF_BYCOMMAND, &target, &index) == nullptr) {
        return FALSE;
    }
    target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(index),
                         MakeItem(uFlags, uIDNewItem, lpNewItem));
    RefreshBarOf(hMenu);
    return TRUE;
}

BOOL ModifyMenu(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    CMenuItem* item = Locate(hMnu, uPosition, uFlags);
    if (item == nullptr)
        return FALSE;
    // A popup replaced by a command no longer belongs to the menu; the caller owns it.
    *item = MakeItem(uFlags, uIDNewItem, lpNewItem);
    RefreshBarOf(hMnu);
    return TRUE;
}

BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    CMenuData* owner = nullptr;
    std::size_t index = 0;
    if (Locate(hMenu, uPosition, uFlags, &owner, &index) == nullptr)
        return FALSE;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    RefreshBarOf(hMenu);
    return TRUE;
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    CMenuItem* item = Locate(hMenu, uPosition, uFlags);
    if (item == nullptr)
        return FALSE;
    const HMENU sub = item->sub;
    if (!RemoveMenu(hMenu, uPosition, uFlags))
        return FALSE;
    if (sub != nullptr)
        DestroyMenu(sub);
    return TRUE;
}

UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    CMenuItem* item = Locate(hMenu, uIDEnableItem, uEnable);
    if (item == nullptr)
        return static_cast<UINT>(-1);
    const UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    if (previous != (item->flags & (MF_GRAYED | MF_DISABLED)))
        RefreshBarOf(hMenu);
    return previous;
}

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck)
{
    CMenuItem* item = Locate(hMenu, uIDCheckItem, uCheck);
    if (item == nullptr)
        return static_cast<DWORD>(-1);
    const DWORD previous = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
    return previous;
}

BOOL GetMenuItemInfo(HMENU hMenu, UINT uItem, BOOL fByPosition, LPMENUITEMINFO lpmii)
{
    const CMenuItem* item = Locate(hMenu, uItem, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (item == nullptr || lpmii == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const UINT mask = lpmii->fMask;
    if (mask & (MIIM_TYPE | MIIM_FTYPE))
        lpmii->fType = item->flags & kTypeFlags;
    if (mask & MIIM_STATE)
        lpmii->fState = item->flags & kStateFlags;
    if (mask & MIIM_ID)
        lpmii->wID = (item->flags & MF_POPUP)
                         ? static_cast<UINT>(reinterpret_cast<std::uintptr_t>(item->sub))
                         : item->id;
    if (mask & MIIM_SUBMENU)
        lpmii->hSubMenu = item->sub;
    if (mask & MIIM_CHECKMARKS) {
        lpmii->hbmpChecked = item->checked;
        lpmii->hbmpUnchecked = item->unchecked;
    }
    if (mask & MIIM_DATA)
        lpmii->dwItemData = item->data;
    // MIIM_TYPE has a text only for text items; MIIM_STRING always.
    const bool textItem = (item->flags & (MF_SEPARATOR | MF_OWNERDRAW)) == 0;
    if ((mask & MIIM_STRING) || ((mask & MIIM_TYPE) && textItem)) {
        const auto length = static_cast<UINT>(item->text.GetLength());
        if (lpmii->dwTypeData == nullptr || lpmii->cch == 0) {
            lpmii->cch = length;
        } else {
            const UINT n = std::min(length, lpmii->cch - 1);
            std::memcpy(lpmii->dwTypeData, item->text.GetString(), n);
            lpmii->dwTypeData[n] = '\0';
            lpmii->cch = n;
        }
    } else if (mask & MIIM_TYPE) {
        lpmii->cch = 0;
    }
    return TRUE;
}

BOOL SetMenuItemInfo(HMENU hMenu, UINT uItem, BOOL fByPosition, LPCMENUITEMINFO lpmii)
{
    CMenuItem* item = Locate(hMenu, uItem, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (item == nullptr || lpmii == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const UINT mask = lpmii->fMask;
    if (mask & (MIIM_TYPE | MIIM_FTYPE))
        item->flags = (item->flags & ~kTypeFlags) | (lpmii->fType & kTypeFlags);
    if ((mask & MIIM_STRING) ||
        ((mask & MIIM_TYPE) && (lpmii->fType & (MFT_SEPARATOR | MFT_OWNERDRAW)) == 0))
        item->text = lpmii->dwTypeData != nullptr ? CString(lpmii->dwTypeData) : CString();
    if (mask & MIIM_STATE)
        item->flags = (item->flags & ~kStateFlags) | (lpmii->fState & kStateFlags);
    if (mask & MIIM_ID)
        item->id = lpmii->wID;
    if (mask & MIIM_SUBMENU) {
        item->sub = lpmii->hSubMenu;
        item->flags = lpmii->hSubMenu != nullptr ? (item->flags | MF_POPUP)
                                                 : (item->flags & ~MF_POPUP);
    }
    if (mask & MIIM_CHECKMARKS) {
        item->checked = lpmii->hbmpChecked;
        item->unchecked = lpmii->hbmpUnchecked;
    }
    if (mask & MIIM_DATA)
        item->data = lpmii->dwItemData;
    RefreshBarOf(hMenu);
    return TRUE;
}

int GetMenuItemCount(HMENU hMenu)
{
    const CMenuData* data = Find(hMenu);
    return data == nullptr ? -1 : static_cast<int>(data->items.size());
}

UINT GetMenuItemID(HMENU hMenu, int nPos)
{
    const CMenuData* data = Find(hMenu);
    if (data == nullptr || nPos < 0 || static_cast<std::size_t>(nPos) >= data->items.size())
        return static_cast<UINT>(-1);
    const CMenuItem& item = data->items[static_cast<std::size_t>(nPos)];
    if (item.flags & MF_POPUP)
        return static_cast<UINT>(-1);
    return item.id;
}

HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    const CMenuData* data = Find(hMenu);
    if (data == nullptr || nPos < 0 || static_cast<std::size_t>(nPos) >= data->items.size())
        return nullptr;
    return data->items[static_cast<std::size_t>(nPos)].sub;
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags)
{
    const CMenuItem* item = Locate(hMenu, uId, uFlags);
    if (item == nullptr)
        return static_cast<UINT>(-1);
    if (item->flags & MF_POPUP) {
        // A popup reports its item count in the high byte.
        const int count = GetMenuItemCount(item->sub);
        return (static_cast<UINT>(count) << 8) | (item->flags & 0xFF);
    }
    return item->flags;
}

int GetMenuString(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags)
{
    const CMenuItem* item = Locate(hMenu, uIDItem, flags);
    if (item == nullptr)
        return 0;
    if (lpString == nullptr || cchMax <= 0)
        return item->text.GetLength();
    const int n = std::min(item->text.GetLength(), cchMax - 1);
    std::memcpy(lpString, item->text.GetString(), static_cast<std::size_t>(n));
    lpString[n] = '\0';
    return n;
}

HMENU GetMenu(HWND hWnd)
{
    const auto it = WindowMenus().find(hWnd);
    return it == WindowMenus().end() ? nullptr : it->second;
}

BOOL SetMenu(HWND hWnd, HMENU hMenu)
{
    if (!::IsWindow(hWnd) || (hMenu != nullptr && Find(hMenu) == nullptr))
        return FALSE;
    if (hMenu == nullptr)
        WindowMenus().erase(hWnd);
    else
        WindowMenus()[hWnd] = hMenu;
    RebuildBar(hWnd);
    return TRUE;
}

BOOL DrawMenuBar(HWND hWnd)
{
    if (!::IsWindow(hWnd))
        return FALSE;
    RebuildBar(hWnd);
    return TRUE;
}

int AfxMenuBarHeight(HWND hWnd)
{
    const auto it = Bars().find(hWnd);
    if (it == Bars().end() || it->second == nullptr)
        return 0;
    return it->second->sizeHint().height();
}

int AfxLayoutMenuBar(HWND hWnd)
{
    const auto it = Bars().find(hWnd);
    if (it == Bars().end() || it->second == nullptr)
        return 0;
    QMenuBar* bar = it->second;
    RECT client{};
    ::GetClientRect(hWnd, &client);
    const int height = bar->sizeHint().height();
    if (bar->width() != client.right || bar->height() != height)
        bar->resize(client.right, height);
    return height;
}

void AfxSetMenuBarChildControls(HWND hWnd, HWND hChild)
{
    const auto it = BarChildren().find(hWnd);
    const HWND current = it == BarChildren().end() ? nullptr : it->second;
    if (current == hChild)
        return;
    if (hChild == nullptr)
        BarChildren().erase(hWnd);
    else
        BarChildren()[hWnd] = hChild;
    const auto bar = Bars().find(hWnd);
    if (bar != Bars().end() && bar->second != nullptr)
        ApplyChildControls(hWnd, bar->second);
}

AfxTrackPopupHook AfxSetTrackPopupHook(AfxTrackPopupHook hook)
{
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
        QAction* action = menu.exec(QPoint(x, y));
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
