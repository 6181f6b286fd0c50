#include "platform/ui/TreeCtrl.h"

#include "platform/ui/Bitmap.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/WndQt.h"

#include <QImage>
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

} // namespace
