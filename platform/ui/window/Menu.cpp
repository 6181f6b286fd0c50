#include "platform/ui/window/Menu.h"

#include "platform/core/StringQt.h"
#include "platform/ui/gdi/GdiQt.h"
#include "platform/ui/window/MenuKeys.h"
#include "platform/ui/window/UiServices.h"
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
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QString>
#include <QStyleOptionMenuItem>
#include <QTimer>

#include <algorithm>
#include <cctype>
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

// What the keys did to the menu bars (see MenuKeys.h).
struct CMenuKeys
{
    HWND selected = nullptr;    // the window whose menu bar the keyboard selected
    bool altAlone = false;      // Alt went down and nothing else since: its release selects
    bool f10Alone = false;      // likewise F10
};
CMenuKeys g_keys;

void EndBarSelection(bool notify);
void SelectBarItem(HWND hWnd, int pos);
void KeyMenu(HWND hWnd, UINT ch);
void SendMenuClosed(HWND owner);

// Qt's own keyboard handling of a menu bar stays off. It watched the Alt key only while the
// window itself had the focus, so once a document's view had it, Alt then a letter did
// nothing; and it moved the focus to the bar, past the window system.
class CMenuBarStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The menu bar of one window. The item the keyboard selected shows highlighted as an open one
// does. The mnemonic shortcuts Qt registers for the items fire only where a Qt widget of its
// own has the focus; they take the window system's way, as Alt with that letter would.
class CMenuBarWidget : public QMenuBar
{
public:
    CMenuBarWidget(QWidget* parent, HWND owner) : QMenuBar(parent), m_owner(owner)
    {
        auto* style = new CMenuBarStyle;
        style->setParent(this);
        setStyle(style);
    }

    // The item the keyboard selected, -1 for none.
    int KeyboardPos() const { return m_keyboardPos; }
    void SetKeyboardPos(int pos)
    {
        if (pos != m_keyboardPos) {
            m_keyboardPos = pos;
            update();
        }
    }

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override
    {
        QMenuBar::initStyleOption(option, action);
        const auto list = actions();
        if (action != nullptr && m_keyboardPos >= 0 && m_keyboardPos < list.size() &&
            list.at(m_keyboardPos) == action)
            option->state |= QStyle::State_Selected | QStyle::State_Sunken;
    }

    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Shortcut) {
            const QKeySequence sequence = static_cast<QShortcutEvent*>(e)->key();
            const int key = sequence.isEmpty() ? 0 : static_cast<int>(sequence[0].key());
            if (key > Qt::Key_Space && key <= Qt::Key_AsciiTilde && ::IsWindow(m_owner))
                KeyMenu(m_owner, static_cast<UINT>(key));
            return true;
        }
        return QMenuBar::event(e);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        // A click takes the bar from the keyboard; one that opens nothing ends the menu.
        const bool selected = g_keys.selected == m_owner;
        if (selected)
            EndBarSelection(false);
        QMenuBar::mousePressEvent(e);
        if (selected && QApplication::activePopupWidget() == nullptr)
            SendMenuClosed(m_owner);
    }

private:
    HWND m_owner;
    int m_keyboardPos = -1;
};

// The menu bar widget of each window with a menu.
std::map<HWND, QPointer<CMenuBarWidget>>& Bars()
{
    static auto* bars = new std::map<HWND, QPointer<CMenuBarWidget>>;
    return *bars;
}

CMenuBarWidget* BarOf(HWND hWnd)
{
    const auto it = Bars().find(hWnd);
    return it == Bars().end() ? nullptr : it->second.data();
}

// The height of its menu bar a window's layout last took (AfxLayoutMenuBar).
std::map<HWND, int>& LaidOutHeights()
{
    static auto* heights = new std::map<HWND, int>;
    return *heights;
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
void ApplyChildControls(HWND hWnd, CMenuBarWidget* bar);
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

// A menu bar of the design's system lies outside the client area, so a change of its height
// resizes the client area and the window lays itself out again. Here the bar covers the top
// of the client area; when its height changes after the window's layout took it (a maximised
// MDI child's controls join the row, the items change), the window is told its size again so
// what lies below the bar follows.
void FollowBarHeight(HWND hWnd)
{
    CMenuBarWidget* bar = BarOf(hWnd);
    const int height = bar != nullptr ? bar->sizeHint().height() : 0;
    if (bar != nullptr && bar->height() != height)
        bar->resize(bar->width(), height);
    const auto laidOut = LaidOutHeights().find(hWnd);
    if (laidOut == LaidOutHeights().end() || laidOut->second == height || !::IsWindow(hWnd))
        return;
    laidOut->second = height;
    RECT client{};
    ::GetClientRect(hWnd, &client);
    const WPARAM type = ::IsIconic(hWnd) ? SIZE_MINIMIZED
                        : ::IsZoomed(hWnd) ? SIZE_MAXIMIZED
                                           : SIZE_RESTORED;
    ::SendMessage(hWnd, WM_SIZE, type, MAKELPARAM(client.right, client.bottom));
}

void RebuildBar(HWND hWnd)
{
    const auto it = WindowMenus().find(hWnd);
    QPointer<CMenuBarWidget>& bar = Bars()[hWnd];
    if (it == WindowMenus().end() || it->second == nullptr || !::IsWindow(hWnd)) {
        if (g_keys.selected == hWnd)
            g_keys.selected = nullptr;
        if (bar != nullptr)
            bar->deleteLater();
        Bars().erase(hWnd);
        FollowBarHeight(hWnd);
        if (!::IsWindow(hWnd))
            LaidOutHeights().erase(hWnd);
        return;
    }
    QWidget* widget = WidgetFromHandle(hWnd);
    if (widget == nullptr)
        return;
    if (bar == nullptr) {
        bar = new CMenuBarWidget(widget, hWnd);
        bar->setNativeMenuBar(false);
        QObject::connect(bar, &QMenuBar::hovered, bar, [hWnd](QAction* action) {
            const auto menus = WindowMenus().find(hWnd);
            const auto bars = Bars().find(hWnd);
            if (menus == WindowMenus().end() || bars == Bars().end() || bars->second == nullptr)
                return;
            const int pos = static_cast<int>(bars->second->actions().indexOf(action));
            // The pointer moves the keyboard's highlight too, as it does on the design's bar.
            if (g_keys.selected == hWnd && pos >= 0)
                bars->second->SetKeyboardPos(pos);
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
    if (g_keys.selected == hWnd && bar->KeyboardPos() >= static_cast<int>(bar->actions().size()))
        EndBarSelection(true);
    FollowBarHeight(hWnd);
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

void ApplyChildControls(HWND hWnd, CMenuBarWidget* bar)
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

// The mnemonic of a menu text, upper case: the character after a single '&' ("&&" is an
// ampersand); 0 for none or one beyond ASCII.
UINT MnemonicOf(const CString& text)
{
    for (int i = 0; i + 1 < text.GetLength(); ++i) {
        if (text[i] != '&')
            continue;
        const auto c = static_cast<unsigned char>(text[i + 1]);
        if (c == '&') {
            ++i;
            continue;
        }
        return c < 0x80 ? static_cast<UINT>(std::toupper(c)) : 0;
    }
    return 0;
}

void EndBarSelection(bool notify)
{
    const HWND hWnd = g_keys.selected;
    if (hWnd == nullptr)
        return;
    g_keys.selected = nullptr;
    if (CMenuBarWidget* bar = BarOf(hWnd))
        bar->SetKeyboardPos(-1);
    if (notify)
        SendMenuClosed(hWnd);
}

// The keyboard highlights an item of the bar, no popup open; the owner hears of it as of a
// highlight by the mouse.
void SelectBarItem(HWND hWnd, int pos)
{
    CMenuBarWidget* bar = BarOf(hWnd);
    const HMENU hMenu = ::GetMenu(hWnd);
    if (bar == nullptr || hMenu == nullptr || pos < 0 || pos >= ::GetMenuItemCount(hMenu))
        return;
    if (g_keys.selected != nullptr && g_keys.selected != hWnd)
        EndBarSelection(true);
    g_keys.selected = hWnd;
    bar->SetKeyboardPos(pos);
    SendMenuSelect(hWnd, hMenu, pos);
}

// Opened from the keyboard, a popup of the bar highlights its first item.
void OpenBarItem(HWND hWnd, int pos)
{
    CMenuBarWidget* bar = BarOf(hWnd);
    const auto list = bar != nullptr ? bar->actions() : QList<QAction*>();
    if (pos < 0 || pos >= list.size())
        return;
    QAction* action = list.at(pos);
    EndBarSelection(false);
    bar->setActiveAction(action);
    QMenu* menu = action->menu();
    if (menu != nullptr && menu->isVisible()) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(menu, &down);
    }
}

// The item at a position of the bar, chosen from the keyboard: a popup opens, a command runs,
// a grayed item is only highlighted.
void ActivateBarItem(HWND hWnd, int pos)
{
    const CMenuData* data = Find(::GetMenu(hWnd));
    if (data == nullptr || pos < 0 || static_cast<std::size_t>(pos) >= data->items.size())
        return;
    const CMenuItem item = data->items[static_cast<std::size_t>(pos)];
    if (item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) {
        SelectBarItem(hWnd, pos);
        return;
    }
    if (item.sub != nullptr) {
        OpenBarItem(hWnd, pos);
        return;
    }
    EndBarSelection(true);
    ::PostMessage(hWnd, WM_COMMAND, MAKEWPARAM(item.id, 0), 0);
}

// WM_SYSCOMMAND SC_KEYMENU: with no character the bar of the window's top-level window is
// selected at its first item; with one, the item with that mnemonic acts (several with the
// same one are highlighted in turn). A character no item has goes to the owner as WM_MENUCHAR;
// without an answer it beeps.
void KeyMenu(HWND hWnd, UINT ch)
{
    const HWND top = ::GetAncestor(hWnd, GA_ROOT);
    CMenuBarWidget* bar = BarOf(top);
    const HMENU hMenu = ::GetMenu(top);
    const CMenuData* data = Find(hMenu);
    if (bar == nullptr || data == nullptr || data->items.empty() || !bar->isVisible() ||
        !::IsWindowEnabled(top) || QApplication::activePopupWidget() != nullptr) {
        if (ch != 0)
            ::MessageBeep(0);
        return;
    }
    const bool selected = g_keys.selected == top;
    if (ch == 0) {
        if (selected) {
            EndBarSelection(true);
            return;
        }
        ::SendMessage(top, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
        SelectBarItem(top, 0);
        return;
    }
    const UINT typed = ch < 0x80 ? static_cast<UINT>(std::toupper(static_cast<int>(ch))) : ch;
    const int current = selected ? bar->KeyboardPos() : -1;
    std::vector<int> matches;
    for (std::size_t i = 0; i < data->items.size(); ++i) {
        if (typed != 0 && MnemonicOf(data->items[i].text) == typed)
            matches.push_back(static_cast<int>(i));
    }
    int pos = -1;
    bool act = true;
    if (matches.size() == 1) {
        pos = matches.front();
    } else if (matches.size() > 1) {
        const auto next = std::find_if(matches.begin(), matches.end(),
                                       [current](int i) { return i > current; });
        pos = next != matches.end() ? *next : matches.front();
        act = false;
    } else {
        const WPARAM wParam = MAKEWPARAM(ch, 0);
        const MSG msg{top, WM_MENUCHAR, wParam, reinterpret_cast<LPARAM>(hMenu), 0, POINT{0, 0}};
        const LRESULT answer = AfxCallGuarded(msg, [&]() -> LRESULT {
            return ::SendMessage(top, WM_MENUCHAR, wParam, msg.lParam);
        });
        const auto code = static_cast<UINT>(HIWORD(static_cast<DWORD>(answer)));
        if (code == MNC_EXECUTE || code == MNC_SELECT) {
            pos = LOWORD(static_cast<DWORD>(answer));
            act = code == MNC_EXECUTE;
        }
    }
    if (pos < 0 || static_cast<std::size_t>(pos) >= data->items.size()) {
        ::MessageBeep(0);
        return;
    }
    if (!selected)
        ::SendMessage(top, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
    if (act)
        ActivateBarItem(top, pos);
    else
        SelectBarItem(top, pos);
}

// A key while the bar is selected: Left and Right move along it, Down, Up or Enter open the
// item, a letter picks one by its mnemonic, Esc (or Alt, or F10 again) leaves the menu.
void BarKey(UINT vk)
{
    const HWND hWnd = g_keys.selected;
    CMenuBarWidget* bar = BarOf(hWnd);
    const int count = ::GetMenuItemCount(::GetMenu(hWnd));
    if (bar == nullptr || count <= 0)
        return;
    const int pos = bar->KeyboardPos();
    switch (vk) {
    case VK_LEFT:
        SelectBarItem(hWnd, (pos + count - 1) % count);
        break;
    case VK_RIGHT:
        SelectBarItem(hWnd, (pos + 1) % count);
        break;
    case VK_DOWN:
    case VK_UP:
    case VK_RETURN:
        ActivateBarItem(hWnd, pos);
        break;
    case VK_ESCAPE:
    case VK_MENU:
    case VK_F10:
        EndBarSelection(true);
        break;
    default:
        if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
            KeyMenu(hWnd, vk);
        break;    // any other key does nothing while the bar is selected
    }
}

bool IsButtonPress(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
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
    CMenuBarWidget* bar = BarOf(hWnd);
    if (bar == nullptr)
        return 0;
    const int height = bar->sizeHint().height();
    LaidOutHeights()[hWnd] = height;
    RECT client{};
    ::GetClientRect(hWnd, &client);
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
    if (CMenuBarWidget* bar = BarOf(hWnd)) {
        ApplyChildControls(hWnd, bar);
        FollowBarHeight(hWnd);
    }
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

namespace UiMenu {

bool DefWindowProcMenu(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    switch (msg) {
    case WM_SYSKEYUP:
    case WM_KEYUP: {
        // Alt or F10 released with nothing else pressed since it went down selects the bar.
        const bool alt = wParam == VK_MENU && g_keys.altAlone;
        const bool f10 = wParam == VK_F10 && g_keys.f10Alone;
        if (!alt && !f10)
            return false;
        g_keys.altAlone = false;
        g_keys.f10Alone = false;
        ::SendMessage(::GetAncestor(hWnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return true;
    }
    case WM_SYSCHAR:
        // Alt with a character names an item of the menu bar. Alt+Space would open the
        // window's menu, which the desktop's window manager keeps.
        if ((static_cast<DWORD>(lParam) & (1u << 29)) == 0)
            return false;
        if (wParam != ' ')
            ::SendMessage(hWnd, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam & 0xFF));
        return true;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) != SC_KEYMENU)
            return false;
        KeyMenu(hWnd, static_cast<UINT>(lParam));
        return true;
    default:
        return false;
    }
}

bool TakeInput(const MSG& msg)
{
    const UINT message = msg.message;
    const bool key = message >= WM_KEYFIRST && message <= WM_KEYLAST;
    const bool keyDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool press = IsButtonPress(message);
    const auto vk = static_cast<UINT>(msg.wParam & 0xFF);
    if (g_keys.selected != nullptr) {
        if (!::IsWindow(g_keys.selected) || BarOf(g_keys.selected) == nullptr) {
            g_keys.selected = nullptr;
        } else if (key && msg.hwnd != nullptr &&
                   ::GetAncestor(msg.hwnd, GA_ROOT) == g_keys.selected) {
            // The menu's keys, as its loop takes them from the queue: no window sees them.
            g_keys.altAlone = false;
            g_keys.f10Alone = false;
            if (keyDown)
                BarKey(vk);
            return true;
        } else if (key || press) {
            EndBarSelection(true);
        }
    }
    if (keyDown) {
        // A held Alt or F10 repeats; that is still the key alone.
        const bool repeat = (static_cast<DWORD>(msg.lParam) & (1u << 30)) != 0;
        if (!(repeat && (vk == VK_MENU || vk == VK_F10))) {
            g_keys.altAlone = message == WM_SYSKEYDOWN && vk == VK_MENU;
            // Shift+F10 asks for the context menu instead.
            g_keys.f10Alone =
                message == WM_SYSKEYDOWN && vk == VK_F10 && ::GetKeyState(VK_SHIFT) >= 0;
        }
    } else if (press) {
        g_keys.altAlone = false;
        g_keys.f10Alone = false;
    }
    return false;
}

} // namespace UiMenu
