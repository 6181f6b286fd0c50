#include "frame/CoolMenuManager.h"

#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/framework/ToolBar.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WndQt.h"
#include "platform/win32/SysColors.h"
#include "tests/support/UserInput.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

enum : UINT { kOpen = 0x8A01, kOptions, kClose, kShade, kWide };
constexpr UINT kToolbar = 0x8A10;
constexpr UINT kWideToolbar = 0x8A11;
constexpr UINT kAccel = 0x8A12;

// A packed DIB (BITMAPINFOHEADER, then rows) of width × height, 24 bits, bottom-up, every row
// made of the given colours, one run per image.
std::vector<BYTE> MakeDib(std::uint16_t width, std::uint16_t height,
                          const std::vector<std::array<BYTE, 3>>& runs, int runWidth)
{
    std::vector<BYTE> dib = {
        0x28, 0x00, 0x00, 0x00,                              // biSize 40
        static_cast<BYTE>(width), static_cast<BYTE>(width >> 8), 0x00, 0x00,      // biWidth
        static_cast<BYTE>(height), static_cast<BYTE>(height >> 8), 0x00, 0x00,    // biHeight > 0
        0x01, 0x00,                                          // biPlanes 1
        0x18, 0x00,                                          // biBitCount 24
        0x00, 0x00, 0x00, 0x00,                              // biCompression BI_RGB
        0x00, 0x00, 0x00, 0x00,                              // biSizeImage (0: computed)
        0x00, 0x00, 0x00, 0x00,                              // biXPelsPerMeter
        0x00, 0x00, 0x00, 0x00,                              // biYPelsPerMeter
        0x00, 0x00, 0x00, 0x00,                              // biClrUsed
        0x00, 0x00, 0x00, 0x00,                              // biClrImportant
    };
    // Each pixel is blue, green, red; rows are padded to 4 bytes.
    const int stride = (width * 3 + 3) / 4 * 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<BYTE, 3>& bgr = runs[static_cast<std::size_t>(x / runWidth)];
            dib.insert(dib.end(), bgr.begin(), bgr.end());
        }
        dib.insert(dib.end(), static_cast<std::size_t>(stride - width * 3), 0x00);
    }
    return dib;
}

// The test toolbar: image 0 all black, image 1 all red, image 2 all button shadow grey, 16 × 15;
// a separator between the second and third button takes no image.
const std::vector<BYTE> kToolbarDib =
    MakeDib(48, 15, {{0x00, 0x00, 0x00}, {0x00, 0x00, 0xFF}, {0x80, 0x80, 0x80}}, 16);
const WORD kToolbarItems[] = {kOptions, kOpen, 0, kShade};
// A toolbar of 20 × 20 images, which a manager holding 16 × 15 images refuses.
const std::vector<BYTE> kWideDib = MakeDib(20, 20, {{0x00, 0x00, 0xFF}}, 20);
const WORD kWideItems[] = {kWide};
const ToolBarResource kToolbars[] = {
    {kToolbar, 16, 15, kToolbarItems},
    {kWideToolbar, 20, 20, kWideItems},
};

// Open has two accelerators (Ctrl+O, then Ctrl+Shift+O); Options and Close one each.
const ACCEL kAccelEntries[] = {
    {FVIRTKEY | FCONTROL, 'O', kOpen},
    {FVIRTKEY | FCONTROL | FSHIFT, 'O', kOpen},
    {FVIRTKEY | FALT, VK_PRIOR, kOptions},
    {FVIRTKEY | FSHIFT, VK_DELETE, kClose},
};
const AcceleratorResource kAccels[] = {{kAccel, kAccelEntries}};

class CMenuFrame : public CFrameWnd
{
public:
    CCoolMenuManager m_menuManager;
    std::vector<UINT> commands;

protected:
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        m_menuManager.Install(this);
        return m_menuManager.LoadToolbar(kToolbar) ? 0 : -1;
    }
    BOOL OnAnyCommand(UINT nID)
    {
        commands.push_back(nID);
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND_EX_RANGE(kOpen, kWide, OnAnyCommand)
END_MESSAGE_MAP()

// The File popup: Open (image 1), Options (image 0), Close (no image), a separator, Shade
// (image 2).
class CoolMenus : public testing::Test
{
protected:
    void SetUp() override
    {
        AfxRegisterBitmapResource(MAKEINTRESOURCE(kToolbar), kToolbarDib.data(),
                                  static_cast<DWORD>(kToolbarDib.size()));
        AfxRegisterBitmapResource(MAKEINTRESOURCE(kWideToolbar), kWideDib.data(),
                                  static_cast<DWORD>(kWideDib.size()));
        AfxRegisterToolBarResources(kToolbars);
        AfxRegisterAcceleratorResources(kAccels);
        m_frame = new CMenuFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Cool", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
        m_frame->m_bAutoMenuEnable = FALSE;
        m_frame->m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(kAccel));
        m_app.m_pMainWnd = m_frame;
        m_file = ::CreatePopupMenu();
        ::AppendMenu(m_file, MF_STRING, kOpen, "&Open...\tCtrl+O");
        ::AppendMenu(m_file, MF_STRING, kOptions, "&Options");
        ::AppendMenu(m_file, MF_STRING, kClose, "&Close");
        ::AppendMenu(m_file, MF_SEPARATOR, 0, nullptr);
        ::AppendMenu(m_file, MF_STRING, kShade, "S&hade");
        const HMENU bar = ::CreateMenu();
        ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m_file), "&File");
        ASSERT_TRUE(::SetMenu(m_frame->m_hWnd, bar));
        m_frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (m_menu != nullptr && m_menu->isVisible())
            Close();
        ResetSysColors();
        m_frame->DestroyWindow();
        AfxPumpPendingMessages();
    }

    QMenu* Open()
    {
        auto* bar = WidgetFromHandle(m_frame->m_hWnd)->findChild<QMenuBar*>();
        m_menu = bar->actions().at(0)->menu();
        m_menu->popup(QPoint(10, 10));
        return m_menu;
    }
    void Close()
    {
        m_menu->hide();
        AfxPumpPendingMessages();
    }

    MENUITEMINFO Info(UINT pos)
    {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        ::GetMenuItemInfo(m_file, pos, TRUE, &info);
        return info;
    }
    CString Text(UINT pos)
    {
        CString text;
        CMenu::FromHandle(m_file)->GetMenuString(pos, text, MF_BYPOSITION);
        return text;
    }

    // The row the popup gives the owner for an item: a DC filled with the menu colour.
    struct CRow
    {
        HDC dc = ::CreateCompatibleDC(nullptr);
        HBITMAP bitmap = ::CreateBitmap(200, 19, 1, 32, nullptr);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        CRow()
        {
            RECT rc{0, 0, 200, 19};
            ::FillRect(dc, &rc, ::GetSysColorBrush(COLOR_MENU));
        }
        ~CRow()
        {
            ::SelectObject(dc, old);
            ::DeleteObject(bitmap);
            ::DeleteDC(dc);
        }
    };
    void DrawItem(CRow& row, UINT pos, UINT state, UINT action)
    {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = ::GetMenuItemID(m_file, static_cast<int>(pos));
        dis.itemAction = action;
        dis.itemState = state;
        dis.hwndItem = reinterpret_cast<HWND>(m_file);
        dis.hDC = row.dc;
        dis.rcItem = RECT{0, 0, 200, 19};
        dis.itemData = Info(pos).dwItemData;
        EXPECT_EQ(m_frame->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)), TRUE);
    }

    CWinApp m_app{"CoolMenuTest"};
    CMenuFrame* m_frame = nullptr;
    HMENU m_file = nullptr;
    QMenu* m_menu = nullptr;
};

TEST_F(CoolMenus, OpenPopupIsOwnerDrawnWithAcceleratorNamesAndCloseRestoresTexts)
{
    Open();
    const char* const texts[] = {"&Open...\tCtrl+Shift+O, Ctrl+O", "&Options\tAlt+PgUp",
                                 "&Close\tShift+Delete"};
    for (UINT pos = 0; pos < 3; ++pos) {
        SCOPED_TRACE(pos);
        const MENUITEMINFO info = Info(pos);
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
        ASSERT_NE(info.dwItemData, 0u);
        EXPECT_EQ(reinterpret_cast<const CMenuItemData*>(info.dwItemData)->text, texts[pos]);
    }
    EXPECT_EQ(Info(3).fType, MFT_SEPARATOR | MFT_OWNERDRAW);

    Close();
    for (UINT pos = 0; pos < 5; ++pos) {
        SCOPED_TRACE(pos);
        const MENUITEMINFO info = Info(pos);
        EXPECT_EQ(info.fType & MFT_OWNERDRAW, 0u);
        EXPECT_EQ(info.dwItemData, 0u);
        if (pos < 3) {
            EXPECT_EQ(Text(pos), texts[pos]);
        }
    }
    EXPECT_EQ(Text(4), "S&hade");
}

TEST_F(CoolMenus, MeasuresSeparatorsAndTextInTheMenuFont)
{
    Open();
    MEASUREITEMSTRUCT separator{ODT_MENU, 0, 0, 99, 99, Info(3).dwItemData};
    EXPECT_EQ(m_frame->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&separator)), TRUE);
    EXPECT_EQ(separator.itemHeight, 9u);
    EXPECT_EQ(separator.itemWidth, 0u);

    NONCLIENTMETRICS ncm{};
    ncm.cbSize = sizeof ncm;
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
    const HFONT font = ::CreateFontIndirect(&ncm.lfMenuFont);
    const HDC screen = ::GetDC(nullptr);
    const HGDIOBJ oldFont = ::SelectObject(screen, font);
    for (UINT pos : {0u, 1u, 2u}) {
        SCOPED_TRACE(pos);
        const auto* record = reinterpret_cast<const CMenuItemData*>(Info(pos).dwItemData);
        RECT text{0, 0, 0, 0};
        ::DrawText(screen, record->text.GetString(), -1, &text,
                   DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_CALCRECT);
        MEASUREITEMSTRUCT item{ODT_MENU, 0, ::GetMenuItemID(m_file, static_cast<int>(pos)), 0, 0,
                               Info(pos).dwItemData};
        m_frame->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(static_cast<int>(item.itemWidth), text.right - text.left + 33);
        EXPECT_EQ(static_cast<int>(item.itemHeight), std::max(19, static_cast<int>(text.bottom - text.top)));
    }
    ::SelectObject(screen, oldFont);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(font);

    // Someone else's owner-drawn item is left to the frame.
    MEASUREITEMSTRUCT foreign{ODT_MENU, 0, 1, 0, 0, 0x1234};
    m_frame->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&foreign));
    EXPECT_EQ(foreign.itemWidth, 0u);
}

struct Probe
{
    int x, y;
    COLORREF color;
};

struct DrawCase
{
    const char* name;
    UINT pos;
    UINT state;
    UINT action;
    COLORREF light;    // COLOR_3DLIGHT for the case
    std::vector<Probe> probes;
};

const COLORREF kGrey = RGB(192, 192, 192);
const COLORREF kShadow = RGB(128, 128, 128);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kLight = RGB(224, 224, 224);

const DrawCase kDrawCases[] = {
    // The image sits at the box's corner plus 2, 2; the box is menu grey.
    {"ImageNotSelected", 0, 0, ODA_DRAWENTIRE, RGB(192, 192, 192),
     {{9, 9, RGB(255, 0, 0)}, {0, 0, kGrey}}},
    // A raised one-pixel box, then the highlight from after the box to the right edge.
    {"ImageSelected", 0, ODS_SELECTED, ODA_SELECT, RGB(192, 192, 192),
     {{0, 0, kWhite}, {19, 18, kShadow}, {199, 0, RGB(0, 0, 128)}, {9, 9, RGB(255, 0, 0)}}},
    // A sunken one-pixel box filled with the 3-D light colour.
    {"ImageChecked", 0, ODS_CHECKED, ODA_DRAWENTIRE, kLight,
     {{0, 0, kShadow}, {1, 1, kLight}, {19, 18, kWhite}}},
    // Embossed: shadow through the black image, highlight one pixel right and down.
    {"ImageGrayed", 1, ODS_GRAYED, ODA_DRAWENTIRE, RGB(192, 192, 192),
     {{9, 9, kShadow}, {18, 17, kWhite}, {0, 0, kGrey}}},
    // No image: the system check mark (13 × 13) centred in the box at 3, 3, a sunken edge
    // one pixel around it, the box in the 3-D light colour.
    {"CheckedWithoutImage", 2, ODS_CHECKED, ODA_DRAWENTIRE, kLight,
     {{0, 0, kLight}, {2, 2, kShadow}, {16, 16, kWhite}, {6, 8, RGB(0, 0, 0)}, {4, 4, kLight}}},
};

TEST_F(CoolMenus, DrawsButtonBoxesImagesAndHighlight)
{
    Open();
    for (const DrawCase& c : kDrawCases) {
        SCOPED_TRACE(c.name);
        const INT index = COLOR_3DLIGHT;
        ::SetSysColors(1, &index, &c.light);
        CRow row;
        DrawItem(row, c.pos, c.state, c.action);
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
            EXPECT_EQ(::GetPixel(row.dc, p.x, p.y), p.color);
        }
    }
}

// Close has no image; given Options' text, its row from the box's edge on is Options' row:
// the text starts at the same place with or without an image. The accelerator names, drawn
// at the right, differ and are left out.
TEST_F(CoolMenus, TextStartsAtTheSameEdgeWithOrWithoutAnImage)
{
    ::ModifyMenu(m_file, kClose, MF_BYCOMMAND | MF_STRING, kClose, "&Options");
    Open();
    CRow withImage;
    CRow without;
    DrawItem(withImage, 1, 0, ODA_DRAWENTIRE);
    DrawItem(without, 2, 0, ODA_DRAWENTIRE);
    int text = 0;
    for (int y = 0; y < 19; ++y) {
        for (int x = 20; x < 110; ++x) {
            const COLORREF pixel = ::GetPixel(without.dc, x, y);
            EXPECT_EQ(::GetPixel(withImage.dc, x, y), pixel) << x << "," << y;
            text += pixel == RGB(0, 0, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(text, 0);
    // The box of the row without an image stays menu grey.
    EXPECT_EQ(::GetPixel(without.dc, 9, 9), kGrey);
}

TEST_F(CoolMenus, SystemColourChangeReloadsTheImages)
{
    Open();
    {
        CRow row;
        DrawItem(row, 4, 0, ODA_DRAWENTIRE);
        EXPECT_EQ(::GetPixel(row.dc, 9, 9), kShadow);
    }
    // The platform sends the frame WM_SYSCOLORCHANGE.
    const INT index = COLOR_BTNSHADOW;
    const COLORREF green = RGB(0, 128, 0);
    ::SetSysColors(1, &index, &green);
    CRow row;
    DrawItem(row, 4, 0, ODA_DRAWENTIRE);
    EXPECT_EQ(::GetPixel(row.dc, 9, 9), green);
}

TEST_F(CoolMenus, PopupFromTheMenuBarShowsTheImage)
{
    QMenu* menu = Open();
    const QImage shot = menu->grab().toImage();
    const QRect open = menu->actionGeometry(menu->actions().at(0));
    int red = 0;
    for (int y = open.top(); y <= open.bottom(); ++y)
        for (int x = open.left(); x <= open.right(); ++x)
            red += shot.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
    EXPECT_EQ(red, 16 * 15);
}

TEST_F(CoolMenus, SharedMnemonicSelectsInTurnAndAUniqueOneExecutes)
{
    QMenu* menu = Open();
    for (int expected : {0, 1, 0}) {
        QTest::keyClick(menu, 'o');
        ASSERT_NE(menu->activeAction(), nullptr);
        EXPECT_EQ(menu->actions().indexOf(menu->activeAction()), expected);
        EXPECT_TRUE(menu->isVisible());
    }
    QTest::keyClick(menu, 'c');
    AfxPumpPendingMessages();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(m_frame->commands, std::vector<UINT>{kClose});
}

// Opened from the keyboard, the popup is owner-drawn and keeps its items' mnemonics: Alt+F
// opens it with its first row highlighted, and a letter picks its item.
TEST_F(CoolMenus, KeyboardOpensThePopupAndAMnemonicPicksAnOwnerDrawnItem)
{
    user_input::Type(m_frame->m_hWnd, "Alt+F");
    auto* menu = dynamic_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    m_menu = menu;
    EXPECT_EQ(Info(4).fType & MFT_OWNERDRAW, MFT_OWNERDRAW);
    ASSERT_NE(menu->activeAction(), nullptr);
    EXPECT_EQ(menu->actions().indexOf(menu->activeAction()), 0);
    user_input::Type(m_frame->m_hWnd, "h");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(m_frame->commands, std::vector<UINT>{kShade});
}

TEST_F(CoolMenus, ToolbarOfAnotherImageSizeIsRefused)
{
    EXPECT_FALSE(m_frame->m_menuManager.LoadToolbar(kWideToolbar));
    EXPECT_EQ(m_frame->m_menuManager.GetButtonIndex(kWide), -1);
    // The first toolbar's images stay as they were; a separator took no image.
    EXPECT_EQ(m_frame->m_menuManager.GetButtonIndex(kOptions), 0);
    EXPECT_EQ(m_frame->m_menuManager.GetButtonIndex(kOpen), 1);
    EXPECT_EQ(m_frame->m_menuManager.GetButtonIndex(kShade), 2);
    // A toolbar without its bitmap is refused too.
    EXPECT_FALSE(m_frame->m_menuManager.LoadToolbar(0x8A1F));
}

} // namespace
