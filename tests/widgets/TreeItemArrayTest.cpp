/*
 * Tests a table that finds tree items by handle or by kind and number, and a tree control that
 * stops the user from collapsing items. The table needs no window, so its handles are made-up
 * numbers. The tree is a real control in a visible parent, driven first by key and mouse events
 * and then by notifications sent to the parent, whose result tells whether the change is refused.
 */
#include "widgets/TreeCtrlNoCollapse.h"
#include "widgets/TreeItemArray.h"

#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WndQt.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The table test only compares these handles, so distinct numbers are enough; they must not be
// passed to a tree control.
HTREEITEM Handle(std::uintptr_t n)
{
    return reinterpret_cast<HTREEITEM>(n);
}

TEST(TreeItemArray, FindSearchesFromTheLastRowAndLeavesMissesAlone)
{
    CTreeItemArray table;
    CTreeItem major(Handle(1), 0, 7);
    CTreeItem minor(Handle(2), 1, 7);
    CTreeItem again(Handle(1), 1, 9);    // the same handle once more: the later row wins
    table.Add(major);
    table.Add(minor);
    table.Add(again);

    CTreeItem found;
    ASSERT_TRUE(table.Find(Handle(1), found));
    EXPECT_EQ(found.GetKind(), 1);
    EXPECT_EQ(found.GetItemData(), 9);

    CTreeItem untouched;
    EXPECT_FALSE(table.Find(Handle(3), untouched));
    // A default item holds a null handle and -1 twice; a miss must leave all three as they were.
    EXPECT_EQ(untouched.GetHandle(), nullptr);
    EXPECT_EQ(untouched.GetKind(), -1);
    EXPECT_EQ(untouched.GetItemData(), -1);

    // Kind and number must both match.
    EXPECT_EQ(table.FindHandle(1, 7), Handle(2));
    // Kind 0 occurs with number 7, and number 9 with kind 1, but no row has both 0 and 9.
    EXPECT_EQ(table.FindHandle(0, 9), nullptr);
    table.RemoveAll();
    EXPECT_EQ(table.FindHandle(1, 7), nullptr);
}

constexpr UINT kIdTree = 1170;

bool IsExpanded(CTreeCtrl& tree, HTREEITEM item)
{
    return (tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// The user can neither collapse an open item (minus key, Left, double click) nor toggle it;
// the program's own calls still expand it.
TEST(TreeCtrlNoCollapse, UserCannotCollapseButCodeExpands)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Editor", WS_OVERLAPPEDWINDOW, 0, 0,
                                300, 200, nullptr, nullptr));
    parent.ShowWindow(SW_SHOW);
    CTreeCtrlNoCollapse tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT,
                            CRect(0, 0, 250, 150), &parent, kIdTree));
    const HTREEITEM major = tree.InsertItem("Summer");
    // The child gives the parent item something to expand; the checks below depend on it being
    // open.
    tree.InsertItem("Weekdays 08:00 - 18:00", major);
    EXPECT_TRUE(tree.Expand(major, TVE_EXPAND));
    ASSERT_TRUE(IsExpanded(tree, major));
    tree.SelectItem(major);
    tree.SetFocus();

    QWidget* widget = WidgetFromHandle(parent.m_hWnd);
    for (Qt::Key key : {Qt::Key_Minus, Qt::Key_Left}) {
        SCOPED_TRACE(static_cast<int>(key));
        QTest::keyClick(widget, key);
        AfxPumpPendingMessages();
        EXPECT_TRUE(IsExpanded(tree, major));
    }
    CRect item;
    // TRUE asks for the rectangle of the text alone, so the double click lands on the label and
    // not on the expand button.
    ASSERT_TRUE(tree.GetItemRect(major, &item, TRUE));
    QTest::mouseDClick(WidgetFromHandle(tree.m_hWnd), Qt::LeftButton, Qt::NoModifier,
                       QPoint(item.CenterPoint().x, item.CenterPoint().y));
    AfxPumpPendingMessages();
    EXPECT_TRUE(IsExpanded(tree, major));

    // Sent as the user's toggle would be: refused by the collapse bit it carries.
    NMTREEVIEW toggle{};
    toggle.hdr = NMHDR{tree.m_hWnd, kIdTree, TVN_ITEMEXPANDING};
    // TVE_TOGGLE is 3, which is TVE_COLLAPSE (1) and TVE_EXPAND (2) together; TVE_EXPAND alone
    // lacks the refused bit.
    toggle.action = TVE_TOGGLE;
    toggle.itemNew.hItem = major;
    // For TVN_ITEMEXPANDING a result of TRUE forbids the change and FALSE lets it go on.
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kIdTree, reinterpret_cast<LPARAM>(&toggle)), TRUE);
    toggle.action = TVE_EXPAND;
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kIdTree, reinterpret_cast<LPARAM>(&toggle)), FALSE);

    tree.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace
