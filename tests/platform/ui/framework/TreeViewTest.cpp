/*
 * Runs a tree view inside a frame and checks who gets the tree's notifications. The view handles
 * them by reflection, while the frame has a rival handler for the selection change; both write to
 * the shared g_log, so a single expected entry proves that the view got the notification and the
 * frame did not. The frame must be created and given its initial update before the test can fetch
 * the active view and fill the tree.
 */
#include "platform/ui/framework/TreeView.h"

#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/framework/WinApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

} // namespace

class CTreeTestDoc : public CDocument
{
    DECLARE_DYNCREATE(CTreeTestDoc)
};
IMPLEMENT_DYNCREATE(CTreeTestDoc, CDocument)

// A file tree as the program's left pane has it: the selection arrives by reflection, and a
// collapse is refused so the tree stays expanded.
class CFileTreeView : public CTreeView
{
    DECLARE_DYNCREATE(CFileTreeView)

public:
    void OnInitialUpdate() override
    {
        CTreeView::OnInitialUpdate();
        GetTreeCtrl().ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                         TVS_SHOWSELALWAYS);
    }

protected:
    // The logged number is the item data of the newly selected item, so selecting the member,
    // whose data is 0, logs "view:selchanged 0".
    void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
    {
        const auto* tv = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
        g_log.push_back("view:selchanged " + std::to_string(tv->itemNew.lParam));
        *pResult = 0;
    }
    // A result of TRUE refuses the change. Only actions with the TVE_COLLAPSE bit get it, so the
    // Expand call in the test goes through.
    void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
    {
        const auto* tv = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
        *pResult = (tv->action & TVE_COLLAPSE) ? TRUE : FALSE;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CFileTreeView, CTreeView)
BEGIN_MESSAGE_MAP(CFileTreeView, CTreeView)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
END_MESSAGE_MAP()

namespace {

// The frame would see the notification too if reflection failed to take it.
class CTreeFrame : public CFrameWnd
{
protected:
    void OnSelChanged(NMHDR*, LRESULT* pResult)
    {
        g_log.emplace_back("frame:selchanged");
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};

// The frame listens under the id of the first pane, which is the one its view has as a child
// window.
BEGIN_MESSAGE_MAP(CTreeFrame, CFrameWnd)
    ON_NOTIFY(TVN_SELCHANGED, AFX_IDW_PANE_FIRST, OnSelChanged)
END_MESSAGE_MAP()

TEST(TreeView, ReflectedNotificationsReachTheView)
{
    CWinApp app("TreeViewTest");
    g_log.clear();
    auto* doc = new CTreeTestDoc;
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = RUNTIME_CLASS(CFileTreeView);
    auto* frame = new CTreeFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Tree", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr,
                              nullptr, 0, &context));
    app.m_pMainWnd = frame;
    // The view becomes active here, and its OnInitialUpdate sets the tree styles checked below.
    frame->InitialUpdateFrame(doc, TRUE);
    auto* view = dynamic_cast<CFileTreeView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);

    // The tree control is the view's own window.
    CTreeCtrl& tree = view->GetTreeCtrl();
    // Because both share one window, a key message sent to the view reaches the tree control.
    EXPECT_EQ(tree.m_hWnd, view->m_hWnd);
    EXPECT_TRUE(tree.GetStyle() & TVS_HASBUTTONS);
    const HTREEITEM root = tree.InsertItem("site.log");
    tree.SetItemData(root, static_cast<DWORD_PTR>(-2));
    const HTREEITEM member = tree.InsertItem("member 0", root);
    tree.SetItemData(member, 0);
    EXPECT_EQ(tree.GetCount(), 2u);
    tree.Expand(root, TVE_EXPAND);
    // The collapse check at the end means something only if the root is open now.
    ASSERT_TRUE(tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);

    // Entries from filling the tree must not count in the comparison.
    g_log.clear();
    tree.SelectItem(member);
    EXPECT_EQ(g_log, std::vector<std::string>{"view:selchanged 0"});
    EXPECT_EQ(tree.GetSelectedItem(), member);

    // Left on the expanded root asks to collapse it; the view's refusal keeps it open.
    tree.SelectItem(root);
    view->SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);

    // The frame goes and its messages are pumped while app is still in scope.
    frame->DestroyWindow();
    AfxPumpPendingMessages();
}

} // namespace
