#include "platform/ui/TreeCtrl.h"

#include "platform/ui/MessageLoop.h"
#include "platform/ui/WndQt.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kIdTree = 301;

// A tree that refuses every expansion change in its own reflected handler.
class CRefusingTree : public CTreeCtrl
{
protected:
    void OnItemExpanding(NMHDR*, LRESULT* pResult) { *pResult = TRUE; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRefusingTree, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
END_MESSAGE_MAP()

// The tree's parent: records the notifications its own map receives.
class CTreeParent : public CWnd
{
public:
    std::vector<UINT> m_codes;

protected:
    void OnExpanding(NMHDR* pNMHDR, LRESULT* pResult)
    {
        m_codes.push_back(pNMHDR->code);
        *pResult = FALSE;
    }
    void OnExpanded(NMHDR* pNMHDR, LRESULT*) { m_codes.push_back(pNMHDR->code); }
    void OnSelChanged(NMHDR* pNMHDR, LRESULT*) { m_codes.push_back(pNMHDR->code); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTreeParent, CWnd)
    ON_NOTIFY(TVN_ITEMEXPANDING, kIdTree, OnExpanding)
    ON_NOTIFY(TVN_ITEMEXPANDED, kIdTree, OnExpanded)
    ON_NOTIFY(TVN_SELCHANGED, kIdTree, OnSelChanged)
END_MESSAGE_MAP()

struct ReflectCase
{
    const char* name;
    bool refusing;
    bool expandedAfter;
    std::vector<UINT> parentSaw;
};

// Left on an expanded, selected item asks to collapse it. The refusing tree answers in its
// reflected handler: the item stays open and the parent's ON_NOTIFY never runs; a plain tree
// lets the parent see the request and the collapse happens.
const ReflectCase kReflectCases[] = {
    {"ReflectedRefusalKeepsItOpen", true, true, {}},
    {"PlainTreeCollapsesAndTellsParent", false, false, {TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}},
};

class TreeReflect : public testing::TestWithParam<ReflectCase> {};

TEST_P(TreeReflect, ExpandingNotification)
{
    const ReflectCase& c = GetParam();
    CTreeParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Tree", WS_OVERLAPPEDWINDOW, 0, 0,
                                300, 200, nullptr, nullptr));
    parent.ShowWindow(SW_SHOW);
    CRefusingTree refusing;
    CTreeCtrl plain;
    CTreeCtrl& tree = c.refusing ? refusing : plain;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT,
                            CRect(0, 0, 200, 150), &parent, kIdTree));
    const HTREEITEM root = tree.InsertItem("Logger");
    tree.InsertItem("Data", root);
    // Expansion by code notifies nobody.
    tree.Expand(root, TVE_EXPAND);
    tree.SelectItem(root);
    EXPECT_EQ(parent.m_codes, std::vector<UINT>{TVN_SELCHANGED});
    parent.m_codes.clear();

    tree.SetFocus();
    QTest::keyClick(WidgetFromHandle(parent.m_hWnd), Qt::Key_Left);
    AfxPumpPendingMessages();
    EXPECT_EQ((tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED) != 0, c.expandedAfter);
    EXPECT_EQ(parent.m_codes, c.parentSaw);
}

INSTANTIATE_TEST_SUITE_P(Trees, TreeReflect, testing::ValuesIn(kReflectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TreeCtrl, ItemsKeepTextDataOrderAndDeadHandles)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Tree", WS_OVERLAPPEDWINDOW, 0, 0,
                                300, 200, nullptr, nullptr));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &parent, kIdTree));
    const HTREEITEM b = tree.InsertItem("b");
    const HTREEITEM a = tree.InsertItem("a", TVI_ROOT, TVI_FIRST);
    const HTREEITEM c = tree.InsertItem("c", TVI_ROOT, b);
    const HTREEITEM child = tree.InsertItem("child", a);
    tree.SetItemData(child, 77);
    EXPECT_EQ(tree.GetRootItem(), a);
    EXPECT_EQ(tree.GetNextSiblingItem(a), b);
    EXPECT_EQ(tree.GetNextSiblingItem(b), c);
    EXPECT_EQ(tree.GetPrevSiblingItem(a), nullptr);
    EXPECT_EQ(tree.GetChildItem(a), child);
    EXPECT_EQ(tree.GetParentItem(child), a);
    EXPECT_STREQ(tree.GetItemText(child), "child");
    EXPECT_EQ(tree.GetItemData(child), 77u);
    EXPECT_TRUE(tree.ItemHasChildren(a));
    EXPECT_EQ(tree.GetCount(), 4u);
    ASSERT_TRUE(tree.DeleteItem(a));
    EXPECT_EQ(tree.GetCount(), 2u);
    // A deleted item's handle (and its child's) names nothing, even after new inserts.
    tree.InsertItem("d");
    EXPECT_FALSE(tree.SetItemText(child, "x"));
    EXPECT_FALSE(tree.DeleteItem(a));
}

} // namespace
