#include "platform/ui/window/Menu.h"

#include "platform/ui/window/MenuPrivate.h"
#include "platform/ui/window/WndQt.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QToolButton>

#include <map>

// The menu bar of each window with a menu: a Qt menu bar over the top of the client area, the
// controls of a maximised MDI child in its row, and the window's layout following its height.

namespace UiMenu {
namespace {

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

// The menu bar widget of each window with a menu.
std::map<HWND, QPointer<CMenuBarWidget>>& MenuBars()
{
    static auto* bars = new std::map<HWND, QPointer<CMenuBarWidget>>;
    return *bars;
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

} // namespace

CMenuBarWidget::CMenuBarWidget(QWidget* parent, HWND owner)
    : QMenuBar(parent), m_owner(owner)
{
    auto* style = new CMenuBarStyle;
    style->setParent(this);
    setStyle(style);
}

void CMenuBarWidget::initStyleOption(QStyleOptionMenuItem* option,
                                     const QAction* action) const
{
    QMenuBar::initStyleOption(option, action);
    const auto list = actions();
    if (action != nullptr && m_keyboardPos >= 0 && m_keyboardPos < list.size() &&
        list.at(m_keyboardPos) == action)
        option->state |= QStyle::State_Selected | QStyle::State_Sunken;
}

bool CMenuBarWidget::event(QEvent* e)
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

void CMenuBarWidget::mousePressEvent(QMouseEvent* e)
{
    // A click takes the bar from the keyboard; one that opens nothing ends the menu.
    const bool selected = g_keys.selected == m_owner;
    if (selected)
        EndBarSelection(false);
    QMenuBar::mousePressEvent(e);
    if (selected && QApplication::activePopupWidget() == nullptr)
        SendMenuClosed(m_owner);
}

CMenuBarWidget* BarOf(HWND hWnd)
{
    const auto it = MenuBars().find(hWnd);
    return it == MenuBars().end() ? nullptr : it->second.data();
}

std::map<HWND, HMENU>& WindowMenus()
{
    static auto* menus = new std::map<HWND, HMENU>;
    return *menus;
}

void RebuildBar(HWND hWnd)
{
    const auto it = WindowMenus().find(hWnd);
    QPointer<CMenuBarWidget>& bar = MenuBars()[hWnd];
    if (it == WindowMenus().end() || it->second == nullptr || !::IsWindow(hWnd)) {
        if (g_keys.selected == hWnd)
            g_keys.selected = nullptr;
        if (bar != nullptr)
            bar->deleteLater();
        MenuBars().erase(hWnd);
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
            const auto bars = MenuBars().find(hWnd);
            if (menus == WindowMenus().end() || bars == MenuBars().end() || bars->second == nullptr)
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

void RefreshBarOf(HMENU hMenu)
{
    for (const auto& [hWnd, menu] : WindowMenus()) {
        if (menu == hMenu)
            RebuildBar(hWnd);
    }
}

} // namespace UiMenu

HMENU GetMenu(HWND hWnd)
{
    using namespace UiMenu;
    const auto it = WindowMenus().find(hWnd);
    return it == WindowMenus().end() ? nullptr : it->second;
}

BOOL SetMenu(HWND hWnd, HMENU hMenu)
{
    using namespace UiMenu;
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
    using namespace UiMenu;
    if (!::IsWindow(hWnd))
        return FALSE;
    RebuildBar(hWnd);
    return TRUE;
}

int AfxMenuBarHeight(HWND hWnd)
{
    using namespace UiMenu;
    const auto it = MenuBars().find(hWnd);
    if (it == MenuBars().end() || it->second == nullptr)
        return 0;
    return it->second->sizeHint().height();
}

int AfxLayoutMenuBar(HWND hWnd)
{
    using namespace UiMenu;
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
    using namespace UiMenu;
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
