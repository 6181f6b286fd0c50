#include "platform/ui/framework/TreeCtrl.h"

#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/Edit.h"
#include "platform/ui/framework/ImageList.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/VirtualClock.h"

#include <QImage>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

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

// Counts the pixels of one colour in a row band of a window's grabbed image.
int CountColour(const QImage& image, const RECT& band, QRgb colour)
{
    int n = 0;
    for (int y = std::max(0, static_cast<int>(band.top)); y < band.bottom && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    return n;
}

// Images of 8 × 8 pixels: 0 red, 1 blue, 2 green on its left half and magenta (the list's
// mask colour, so transparent) on its right half.
TEST(TreeCtrl, ItemsShowTheirImageAndSelectedImage)
{
    constexpr int kSide = 8;
    std::vector<DWORD> bits(static_cast<std::size_t>(3 * kSide * kSide));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < 3 * kSide; ++x) {
            // 32-bit rows: blue, green, red, unused, so 0x00RRGGBB.
            const DWORD colour = x < kSide ? 0xFF0000u : x < 2 * kSide ? 0x0000FFu
                                 : x < 2 * kSide + kSide / 2 ? 0x00FF00u : 0xFF00FFu;
            bits[static_cast<std::size_t>(y * 3 * kSide + x)] = colour;
        }
    CBitmap strip;
    ASSERT_TRUE(strip.CreateBitmap(3 * kSide, kSide, 1, 32, bits.data()));
    CImageList images;
    ASSERT_TRUE(images.Create(kSide, kSide, ILC_COLOR32 | ILC_MASK, 3, 0));
    ASSERT_EQ(images.Add(&strip, RGB(255, 0, 255)), 0);

    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Tree", WS_OVERLAPPEDWINDOW, 0, 0,
                                300, 200, nullptr, nullptr));
    parent.ShowWindow(SW_SHOW);
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &parent, kIdTree));
    const HTREEITEM red = tree.InsertItem("first", 0, 1);
    const HTREEITEM green = tree.InsertItem("second", 2, 2);
    EXPECT_EQ(tree.SetImageList(&images, TVSIL_NORMAL), nullptr);
    EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL), &images);
    const HTREEITEM late = tree.InsertItem("third", 1, 0);    // after the list came
    AfxPumpPendingMessages();

    RECT redRow{}, greenRow{}, lateRow{};
    ASSERT_TRUE(tree.GetItemRect(red, &redRow, FALSE));
    ASSERT_TRUE(tree.GetItemRect(green, &greenRow, FALSE));
    ASSERT_TRUE(tree.GetItemRect(late, &lateRow, FALSE));
    const QRgb kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 255), kGreen = qRgb(0, 255, 0);
    const QRgb kMagenta = qRgb(255, 0, 255);
    const int whole = kSide * kSide;

    struct Row { const char* name; const RECT& band; QRgb colour; int expected; };
    const auto check = [&](const QImage& shot, std::initializer_list<Row> rows) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name);
            EXPECT_EQ(CountColour(shot, r.band, r.colour), r.expected);
        }
    };
    // Nothing selected: every item shows its image; the masked half shows no magenta.
    check(WidgetFromHandle(tree.m_hWnd)->grab().toImage(),
          {{"FirstShowsImage", redRow, kRed, whole},
           {"FirstNotSelectedImage", redRow, kBlue, 0},
           {"SecondShowsLeftHalf", greenRow, kGreen, whole / 2},
           {"SecondMaskTransparent", greenRow, kMagenta, 0},
           {"ThirdInsertedLater", lateRow, kBlue, whole}});

    // Selected, the first item shows its selected image instead.
    tree.SelectItem(red);
    AfxPumpPendingMessages();
    check(WidgetFromHandle(tree.m_hWnd)->grab().toImage(),
          {{"SelectedShowsSelectedImage", redRow, kBlue, whole},
           {"SelectedHidesImage", redRow, kRed, 0}});

    // A changed image shows at once; without a list no item shows an image.
    tree.SetItemImage(green, 0, 0);
    check(WidgetFromHandle(tree.m_hWnd)->grab().toImage(),
          {{"ChangedImage", greenRow, kRed, whole}, {"OldImageGone", greenRow, kGreen, 0}});
    EXPECT_EQ(tree.SetImageList(nullptr, TVSIL_NORMAL), &images);
    check(WidgetFromHandle(tree.m_hWnd)->grab().toImage(),
          {{"NoListNoRed", greenRow, kRed, 0}, {"NoListNoBlue", redRow, kBlue, 0}});
}

// A handle outlives its list only as a dead handle: the lookups fail instead of reading freed
// images.
TEST(ImageListHandle, DeletedListFails)
{
    CImageList images;
    ASSERT_TRUE(images.Create(4, 4, ILC_COLOR32, 1, 0));
    const HIMAGELIST handle = images.GetSafeHandle();
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(handle, &cx, &cy));
    EXPECT_EQ(cx, 4);
    images.DeleteImageList();
    EXPECT_FALSE(ImageList_GetIconSize(handle, &cx, &cy));
    EXPECT_EQ(ImageList_GetImageCount(handle), 0);
    EXPECT_FALSE(ImageList_Draw(handle, 0, nullptr, 0, 0, ILD_NORMAL));
}

// The parent of an editing tree: answers the label-edit notifications as a test sets and
// records what they carried.
class CEditParent : public CWnd
{
public:
    LRESULT m_beginAnswer = FALSE;
    LRESULT m_endAnswer = TRUE;
    int m_begins = 0;
    std::vector<std::optional<std::string>> m_ends;    // nullopt: pszText was NULL
    std::vector<HTREEITEM> m_endItems;
    int m_doubleClicks = 0;
    // When set, the double click deletes this item of that tree, as a parent that rebuilds
    // its tree may.
    CTreeCtrl* m_deleteTree = nullptr;
    HTREEITEM m_deleteItem = nullptr;

protected:
    void OnBegin(NMHDR*, LRESULT* pResult)
    {
        ++m_begins;
        *pResult = m_beginAnswer;
    }
    void OnEnd(NMHDR* pNMHDR, LRESULT* pResult)
    {
        const auto* info = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
        m_ends.push_back(info->item.pszText != nullptr
                             ? std::optional<std::string>(info->item.pszText)
                             : std::nullopt);
        m_endItems.push_back(info->item.hItem);
        *pResult = m_endAnswer;
    }
    void OnDblClk(NMHDR*, LRESULT* pResult)
    {
        ++m_doubleClicks;
        if (m_deleteTree != nullptr)
            m_deleteTree->DeleteItem(m_deleteItem);
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CEditParent, CWnd)
    ON_NOTIFY(TVN_BEGINLABELEDIT, kIdTree, OnBegin)
    ON_NOTIFY(TVN_ENDLABELEDIT, kIdTree, OnEnd)
    ON_NOTIFY(NM_DBLCLK, kIdTree, OnDblClk)
END_MESSAGE_MAP()

class TreeLabelEdit : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Tree", WS_OVERLAPPEDWINDOW, 0,
                                      0, 300, 200, nullptr, nullptr));
        m_parent.ShowWindow(SW_SHOW);
        ASSERT_TRUE(m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_EDITLABELS, CRect(0, 0, 250, 150),
                                  &m_parent, kIdTree));
        m_root = m_tree.InsertItem("Rate Schedule");
        m_other = m_tree.InsertItem("Winter");
        AfxPumpPendingMessages();
    }
    QWidget* Viewport() const
    {
        auto* native = WidgetFromHandle(m_tree.m_hWnd)->findChild<QTreeWidget*>();
        return native != nullptr ? native->viewport() : nullptr;
    }
    QPoint LabelCentre(HTREEITEM item) const
    {
        RECT r{};
        m_tree.GetItemRect(item, &r, TRUE);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Replaces the edit's text by typing, as a user would.
    static void Type(HWND edit, const char* text)
    {
        QTest::keyClick(WidgetFromHandle(edit), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(WidgetFromHandle(edit), text);
        AfxPumpPendingMessages();
    }
    CVirtualClock m_clock{10000};
    CClockScope m_scope{&m_clock};
    CEditParent m_parent;
    CTreeCtrl m_tree;
    HTREEITEM m_root = nullptr;
    HTREEITEM m_other = nullptr;
};

// The edit is a real "Edit" child of the tree, shows the label all selected and has the focus;
// a CEdit wraps it.
TEST_F(TreeLabelEdit, EditLabelMakesAnEditWindowOverTheLabel)
{
    CWnd* pEdit = m_tree.EditLabel(m_root);
    ASSERT_NE(pEdit, nullptr);
    const HWND edit = pEdit->m_hWnd;
    EXPECT_EQ(m_parent.m_begins, 1);
    char cls[32] = {};
    GetClassName(edit, cls, sizeof cls);
    EXPECT_STREQ(cls, "Edit");
    EXPECT_EQ(::GetParent(edit), m_tree.m_hWnd);
    EXPECT_TRUE(::IsWindowVisible(edit));
    EXPECT_EQ(::GetFocus(), edit);
    ASSERT_NE(m_tree.GetEditControl(), nullptr);
    EXPECT_EQ(m_tree.GetEditControl()->m_hWnd, edit);
    CEdit wrap;
    ASSERT_TRUE(wrap.Attach(edit));
    CString text;
    wrap.GetWindowText(text);
    EXPECT_STREQ(text, "Rate Schedule");
    int start = -1, end = -1;
    wrap.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 13);
    wrap.Detach();
    // The edit sits on the label's row.
    RECT label{}, placed{};
    ASSERT_TRUE(m_tree.GetItemRect(m_root, &label, TRUE));
    ::GetWindowRect(edit, &placed);
    ::ScreenToClient(m_tree.m_hWnd, reinterpret_cast<POINT*>(&placed));
    EXPECT_LE(placed.top, label.top + 2);
    EXPECT_GE(placed.top, label.top - 4);
}

TEST_F(TreeLabelEdit, BeginRefusalMakesNoEdit)
{
    m_parent.m_beginAnswer = TRUE;
    EXPECT_EQ(m_tree.EditLabel(m_root), nullptr);
    EXPECT_EQ(m_tree.GetEditControl(), nullptr);
    EXPECT_EQ(m_parent.m_begins, 1);
    EXPECT_TRUE(m_parent.m_ends.empty());
}

struct EndCase
{
    const char* name;
    LRESULT answer;
    enum How { Enter, Escape, FocusLoss, EndNow, EndNowCancel } how;
    std::optional<std::string> carried;    // the text TVN_ENDLABELEDIT carried
    const char* labelAfter;
};

// The user types "Summer" over the label, then ends the edit.
const EndCase kEndCases[] = {
    {"EnterAccepted", TRUE, EndCase::Enter, "Summer", "Summer"},
    {"EnterRefusedKeepsOld", FALSE, EndCase::Enter, "Summer", "Rate Schedule"},
    {"EscapeCarriesNull", TRUE, EndCase::Escape, std::nullopt, "Rate Schedule"},
    {"FocusLossAccepted", TRUE, EndCase::FocusLoss, "Summer", "Summer"},
    {"EndNowKeepsText", TRUE, EndCase::EndNow, "Summer", "Summer"},
    {"EndNowCancelled", TRUE, EndCase::EndNowCancel, std::nullopt, "Rate Schedule"},
};

class TreeLabelEditEnd : public TreeLabelEdit, public testing::WithParamInterface<EndCase> {};

TEST_P(TreeLabelEditEnd, EndsOnceWithTheParentsAnswer)
{
    const EndCase& c = GetParam();
    m_parent.m_endAnswer = c.answer;
    CWnd* pEdit = m_tree.EditLabel(m_root);
    ASSERT_NE(pEdit, nullptr);
    const HWND edit = pEdit->m_hWnd;
    Type(edit, "Summer");
    switch (c.how) {
    case EndCase::Enter:
        QTest::keyClick(WidgetFromHandle(edit), Qt::Key_Return);
        break;
    case EndCase::Escape:
        QTest::keyClick(WidgetFromHandle(edit), Qt::Key_Escape);
        break;
    case EndCase::FocusLoss:
        m_tree.SetFocus();
        break;
    case EndCase::EndNow:
        m_tree.EndEditLabelNow(FALSE);
        break;
    case EndCase::EndNowCancel:
        m_tree.EndEditLabelNow(TRUE);
        break;
    }
    AfxPumpPendingMessages();
    ASSERT_EQ(m_parent.m_ends.size(), 1u);
    EXPECT_EQ(m_parent.m_ends[0], c.carried);
    EXPECT_EQ(m_parent.m_endItems[0], m_root);
    EXPECT_STREQ(m_tree.GetItemText(m_root), c.labelAfter);
    EXPECT_EQ(m_tree.GetEditControl(), nullptr);
    EXPECT_FALSE(::IsWindow(edit));
    // The focus stays in the tree rather than being lost with the edit.
    EXPECT_EQ(::GetFocus(), m_tree.m_hWnd);
}

INSTANTIATE_TEST_SUITE_P(Ends, TreeLabelEditEnd, testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Deleting the item under edit ends the edit as cancelled before the item goes.
TEST_F(TreeLabelEdit, DeletingTheEditedItemCancelsTheEdit)
{
    CWnd* pEdit = m_tree.EditLabel(m_other);
    ASSERT_NE(pEdit, nullptr);
    const HWND edit = pEdit->m_hWnd;
    ASSERT_TRUE(m_tree.DeleteItem(m_other));
    ASSERT_EQ(m_parent.m_ends.size(), 1u);
    EXPECT_EQ(m_parent.m_ends[0], std::nullopt);
    EXPECT_FALSE(::IsWindow(edit));
    EXPECT_EQ(m_tree.GetEditControl(), nullptr);
}

// A click on the label of the selected item edits it once the double-click time (500 ms)
// passed; the click that selects an item, and a double click, do not.
TEST_F(TreeLabelEdit, SlowClickOnSelectedLabelStartsEdit)
{
    QWidget* viewport = Viewport();
    ASSERT_NE(viewport, nullptr);
    m_tree.SetFocus();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, LabelCentre(m_other));
    AfxPumpPendingMessages();
    ASSERT_EQ(m_tree.GetSelectedItem(), m_other);
    m_clock.Advance(1000);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_parent.m_begins, 0);    // selecting is no edit

    QTest::mouseClick(viewport, Qt::LeftButton, {}, LabelCentre(m_other), 600);
    AfxPumpPendingMessages();
    m_clock.Advance(499);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_tree.GetEditControl(), nullptr);
    m_clock.Advance(1);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_parent.m_begins, 1);
    ASSERT_NE(m_tree.GetEditControl(), nullptr);
    EXPECT_EQ(::GetFocus(), m_tree.GetEditControl()->m_hWnd);
}

TEST_F(TreeLabelEdit, DoubleClickNotifiesParentAndStartsNoEdit)
{
    QWidget* viewport = Viewport();
    ASSERT_NE(viewport, nullptr);
    m_tree.SelectItem(m_other);
    m_tree.SetFocus();
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, LabelCentre(m_other), 600);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_parent.m_doubleClicks, 1);
    m_clock.Advance(2000);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_parent.m_begins, 0);
    EXPECT_EQ(m_tree.GetEditControl(), nullptr);

    // A click on the selected label waits to edit; the double click that follows within the
    // double-click time takes that back.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, LabelCentre(m_other), 600);
    AfxPumpPendingMessages();
    const QPoint at = viewport->mapTo(WidgetFromHandle(m_tree.m_hWnd), LabelCentre(m_other));
    m_tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x(), at.y()));
    m_tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x(), at.y()));
    AfxPumpPendingMessages();
    m_clock.Advance(2000);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_parent.m_begins, 0);
}

// The double click's own expansion must not touch an item the parent deleted meanwhile.
TEST_F(TreeLabelEdit, DoubleClickOnAnItemTheParentDeletesExpandsNothing)
{
    m_tree.InsertItem("December", m_other);
    m_parent.m_deleteTree = &m_tree;
    m_parent.m_deleteItem = m_other;
    QWidget* viewport = Viewport();
    ASSERT_NE(viewport, nullptr);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, LabelCentre(m_other), 600);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_parent.m_doubleClicks, 1);
    EXPECT_EQ(m_tree.GetCount(), 1u);
    EXPECT_EQ(m_tree.GetRootItem(), m_root);
}

TEST_F(TreeLabelEdit, WithoutEditLabelsStyleAClickStartsNoEdit)
{
    m_tree.ModifyStyle(TVS_EDITLABELS, 0);
    QWidget* viewport = Viewport();
    ASSERT_NE(viewport, nullptr);
    m_tree.SelectItem(m_other);
    m_tree.SetFocus();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, LabelCentre(m_other), 600);
    AfxPumpPendingMessages();
    m_clock.Advance(1000);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_parent.m_begins, 0);
}

} // namespace
