/*
 * Gives the items of a native QListWidget check boxes and tells the parent window when the user
 * changes one. AttachChecks prepares the items already there and connects two signals: inserted
 * rows go to Prepare, and item changes go through CCheckListAccess to UserChanged. That method
 * compares an item's check with the one stored under kLastCheckRole, stores the new one and
 * notifies. The class's own changes fire the same signal, so they are made while m_nSetting is
 * raised, which updates the stored check but holds the notification back.
 */
#include "platform/ui/framework/CheckListBox.h"

#include "platform/ui/controls/ControlsQt.h"
#include "platform/ui/window/WndQt.h"

#include <QListWidget>

IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

BEGIN_MESSAGE_MAP(CCheckListBox, CListBox)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// The native list of the window and the class's private reactions, for the Qt connections.
struct CCheckListAccess
{
    // Searches the widget's descendants, since the list may sit inside the window's widget. The
    // result is null without a widget or a list, and callers test for it.
    static QListWidget* List(HWND hwnd)
    {
        QWidget* native = WidgetFromHandle(hwnd);
        return native != nullptr ? native->findChild<QListWidget*>() : nullptr;
    }
    static void Changed(HWND hwnd, int index)
    {
        // The object is looked up when the signal comes; if none of this class is attached to the
        // handle any more, the change is dropped.
        auto* self = dynamic_cast<CCheckListBox*>(CWnd::FromHandlePermanent(hwnd));
        if (self != nullptr)
            self->UserChanged(index);
    }
};

namespace {

// The check an item last had, to tell a check change from other item changes.
constexpr int kLastCheckRole = Qt::UserRole + 1;

bool IsAuto(UINT style)
{
    return style == BS_AUTOCHECKBOX || style == BS_AUTO3STATE;
}

bool IsThreeState(UINT style)
{
    return style == BS_3STATE || style == BS_AUTO3STATE;
}

// The two numberings differ: BST_CHECKED is 1 but Qt::Checked is 2, and BST_INDETERMINATE is 2 but
// Qt::PartiallyChecked is 1. A plain cast would swap them. Any other value becomes unchecked.
Qt::CheckState ToQt(int nCheck)
{
    return nCheck == BST_CHECKED ? Qt::Checked
           : nCheck == BST_INDETERMINATE ? Qt::PartiallyChecked
                                        : Qt::Unchecked;
}

int FromQt(Qt::CheckState state)
{
    return state == Qt::Checked ? BST_CHECKED
           : state == Qt::PartiallyChecked ? BST_INDETERMINATE
                                           : BST_UNCHECKED;
}

// Gives an item its box with the flags the check style asks for; its check is kept.
void Prepare(QListWidgetItem* item, UINT style)
{
    Qt::ItemFlags flags = item->flags();
    // Without this flag the box is still drawn, but a click does not change it, which is what
    // BS_CHECKBOX and BS_3STATE need.
    flags.setFlag(Qt::ItemIsUserCheckable, IsAuto(style));
    flags.setFlag(Qt::ItemIsUserTristate, style == BS_AUTO3STATE);
    item->setFlags(flags);
    // Qt draws a box only for an item with check data, so a new item gets some here. A later call,
    // as from SetCheckStyle, finds the data and changes the flags alone.
    if (!item->data(Qt::CheckStateRole).isValid()) {
        item->setCheckState(Qt::Unchecked);
        item->setData(kLastCheckRole, static_cast<int>(Qt::Unchecked));
    }
}

} // namespace

BOOL CCheckListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CListBox::Create(dwStyle | LBS_HASSTRINGS, rect, pParentWnd, nID))
        return FALSE;
    AttachChecks();
    return TRUE;
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

void CCheckListBox::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
    AttachChecks();
}

void CCheckListBox::AttachChecks()
{
    QListWidget* list = CCheckListAccess::List(m_hWnd);
    if (list == nullptr)
        return;
    // The lambdas keep the handle rather than this, because the object may go before the native
    // list does. The list is the context of both connections, so they end with it.
    const HWND hwnd = m_hWnd;
    // Deliberate: the check list draws its items natively even when created owner-drawn.
    list->setItemDelegate(new QStyledItemDelegate(list));
    ++m_nSetting;
    for (int i = 0; i < list->count(); ++i)
        Prepare(list->item(i), m_nStyle);
    --m_nSetting;
    // Items added later get their box as they come.
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list,
                     [hwnd](const QModelIndex&, int first, int last) {
                         auto* self = dynamic_cast<CCheckListBox*>(FromHandlePermanent(hwnd));
                         QListWidget* l = CCheckListAccess::List(hwnd);
                         if (self == nullptr || l == nullptr)
                             return;
                         // Prepare sets flags and data, and each change can fire itemChanged; the
                         // raised count marks them as the class's own.
                         ++self->m_nSetting;
                         for (int i = first; i <= last; ++i)
                             Prepare(l->item(i), self->m_nStyle);
                         --self->m_nSetting;
                     });
    QObject::connect(list, &QListWidget::itemChanged, list, [hwnd](QListWidgetItem* item) {
        QListWidget* l = CCheckListAccess::List(hwnd);
        if (l != nullptr && item != nullptr)
            CCheckListAccess::Changed(hwnd, l->row(item));
    });
}

// A change of an item: when its check changed by the user's hand, the parent hears of it.
void CCheckListBox::UserChanged(int nIndex)
{
    QListWidget* list = CCheckListAccess::List(m_hWnd);
    QListWidgetItem* item = list != nullptr ? list->item(nIndex) : nullptr;
    if (item == nullptr)
        return;
    const int now = static_cast<int>(item->checkState());
    // Changes of text or flags arrive here too. They leave the check equal to the stored one and
    // end here.
    if (item->data(kLastCheckRole).toInt() == now)
        return;
    ++m_nSetting;
    // Storing the value fires itemChanged again. The nested call finds both values equal and
    // returns, so the recursion stops after one level.
    item->setData(kLastCheckRole, now);
    --m_nSetting;
    // The pair above is undone by now, so a count over 0 means that a caller such as SetCheck made
    // the change. For example, SetCheck with BST_CHECKED stores 2 silently; when the user then
    // clears the box, 0 differs from 2 and the parent is told.
    if (m_nSetting == 0 && IsAuto(m_nStyle))
        UiControls::NotifyParent(m_hWnd, CLBN_CHKCHANGE);
}

void CCheckListBox::SetCheckStyle(UINT nStyle)
{
    // An unknown style is ignored and the former one stays in force.
    if (nStyle != BS_CHECKBOX && nStyle != BS_AUTOCHECKBOX && nStyle != BS_3STATE &&
        nStyle != BS_AUTO3STATE)
        return;
    m_nStyle = nStyle;
    // Before the window exists the style is only remembered; AttachChecks applies it later.
    if (QListWidget* list = CCheckListAccess::List(m_hWnd)) {
        ++m_nSetting;
        for (int i = 0; i < list->count(); ++i)
            Prepare(list->item(i), m_nStyle);
        --m_nSetting;
    }
}

UINT CCheckListBox::GetCheckStyle()
{
    return m_nStyle;
}

void CCheckListBox::SetCheck(int nIndex, int nCheck)
{
    QListWidget* list = CCheckListAccess::List(m_hWnd);
    QListWidgetItem* item = list != nullptr ? list->item(nIndex) : nullptr;
    // An indeterminate check needs a three-state style.
    if (item == nullptr || (nCheck == BST_INDETERMINATE && !IsThreeState(m_nStyle)))
        return;
    ++m_nSetting;
    item->setCheckState(ToQt(nCheck));
    --m_nSetting;
}

int CCheckListBox::GetCheck(int nIndex)
{
    QListWidget* list = CCheckListAccess::List(m_hWnd);
    const QListWidgetItem* item = list != nullptr ? list->item(nIndex) : nullptr;
    // LB_ERR stands for a missing list as well as an index out of range.
    return item != nullptr ? FromQt(item->checkState()) : LB_ERR;
}

void CCheckListBox::Enable(int nIndex, BOOL bEnabled)
{
    QListWidget* list = CCheckListAccess::List(m_hWnd);
    QListWidgetItem* item = list != nullptr ? list->item(nIndex) : nullptr;
    if (item == nullptr)
        return;
    ++m_nSetting;
    Qt::ItemFlags flags = item->flags();
    flags.setFlag(Qt::ItemIsEnabled, bEnabled != FALSE);
    item->setFlags(flags);
    --m_nSetting;
}

BOOL CCheckListBox::IsEnabled(int nIndex)
{
    QListWidget* list = CCheckListAccess::List(m_hWnd);
    const QListWidgetItem* item = list != nullptr ? list->item(nIndex) : nullptr;
    return item != nullptr && (item->flags() & Qt::ItemIsEnabled) ? TRUE : FALSE;
}

// Space changes the check of the item with the caret (every selected item in a multiple-
// selection list) to the next state, as a click on its box does.
void CCheckListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_SPACE && IsAuto(m_nStyle)) {
        QListWidget* list = CCheckListAccess::List(m_hWnd);
        if (list != nullptr) {
            QList<QListWidgetItem*> items = list->selectedItems();
            // With nothing selected, the item with the caret is used instead.
            if (items.isEmpty() && list->currentItem() != nullptr)
                items.push_back(list->currentItem());
            bool changed = false;
            ++m_nSetting;
            for (QListWidgetItem* item : items) {
                if (!(item->flags() & Qt::ItemIsEnabled))
                    continue;
                const int now = FromQt(item->checkState());
                // BS_AUTO3STATE goes from unchecked to checked to indeterminate and back;
                // BS_AUTOCHECKBOX goes between the first two. Each selected item steps from its
                // own state, so a mixed selection stays mixed.
                const int next = now == BST_UNCHECKED ? BST_CHECKED
                                 : now == BST_CHECKED && m_nStyle == BS_AUTO3STATE
                                     ? BST_INDETERMINATE
                                     : BST_UNCHECKED;
                item->setCheckState(ToQt(next));
                item->setData(kLastCheckRole, static_cast<int>(ToQt(next)));
                changed = true;
            }
            --m_nSetting;
            // One notification serves the whole key press, however many items changed, and none is
            // sent if all of them were disabled. It goes out after the count is lowered and every
            // check is in place.
            if (changed)
                UiControls::NotifyParent(m_hWnd, CLBN_CHKCHANGE);
        }
    }
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}
