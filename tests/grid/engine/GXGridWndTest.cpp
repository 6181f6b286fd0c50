#include "grid/engine/GXGridWnd.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXControlFactory.h"
#include "platform/core/Exception.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/DataExchange.h"
#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/window/InstanceHandle.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The platform's test hook (WndQt.h, whose Qt headers this target does not see).
void FailNextRegisterClass();

using grid_test::CGridLibraryScope;

namespace grid_test {

// A window class a test registers as a grid parent, as the tab window is.
class CSheetParentWnd : public CWnd
{
    DECLARE_DYNAMIC(CSheetParentWnd)
};
IMPLEMENT_DYNAMIC(CSheetParentWnd, CWnd)

} // namespace grid_test

using grid_test::CSheetParentWnd;

namespace {

using case_print::PrintTo;

enum : UINT {
    kIdGrid = 301,
    kIdEdit = 302,
    kIdCustomTemplate = 7301,
    kIdAttachTemplate = 7302,
};

// The grid is a custom control of the template: the window system makes it, the class
// procedure makes its object.
const CDialogTemplate kCustomGridDialog{
    kIdCustomTemplate, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 200, 140, "Grid", nullptr, 0,
    {
        {"edit", "", kIdEdit, 4, 4, 80, 12, WS_VISIBLE | WS_TABSTOP},
        {"CGXGridWnd", "", kIdGrid, 4, 20, 190, 110, WS_VISIBLE | WS_TABSTOP | WS_BORDER},
    }};

// The grid is a window of the library's plain class that the dialog attaches its own object
// to, as an owner does who derives from the grid window.
const CDialogTemplate kAttachedGridDialog{
    kIdAttachTemplate, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 200, 140, "Grid", nullptr, 0,
    {
        {"edit", "", kIdEdit, 4, 4, 80, 12, WS_VISIBLE | WS_TABSTOP},
        {"GXWND", "", kIdGrid, 4, 20, 190, 110, WS_VISIBLE | WS_TABSTOP},
    }};

// A control that counts its deletions: the grid deletes its controls with itself.
class CCountedControl : public CGXControl
{
public:
    CCountedControl(CGXGridCore* pGrid, int& deleted) : CGXControl(pGrid), m_deleted(deleted) {}
    ~CCountedControl() override { ++m_deleted; }

private:
    int& m_deleted;
};

// A grid window that records what reaches the core: keys, button presses (with the window
// that had the focus then) and the current cell's storing; it answers as the test says.
class CRecordingGridWnd : public CGXGridWnd
{
public:
    struct Key
    {
        UINT message;
        UINT nChar;
        UINT nRepCnt;
        UINT flags;
    };

    BOOL ProcessKeyMessage(CWnd* pWnd, UINT message, UINT nChar, UINT nRepCnt,
                           UINT flags) override
    {
        EXPECT_EQ(pWnd, this);
        m_keys.push_back({message, nChar, nRepCnt, flags});
        return TRUE;
    }
    BOOL OnGridLButtonDown(UINT, CPoint) override { return Pressed(); }
    BOOL OnGridMButtonDown(UINT, CPoint) override { return Pressed(); }
    BOOL OnGridRButtonDown(UINT, CPoint) override { return Pressed(); }
    BOOL OnTabWndCanDeactivate(BOOL bFlag) override
    {
        m_canDeactivateArgs.push_back(bFlag);
        return m_bCanDeactivate;
    }
    void OnTabWndNotify(WPARAM nCode, LPARAM) override
    {
        m_notifyCodes.push_back(nCode);
        m_focusAtPress.push_back(::GetFocus());
    }
    BOOL SaveCurrentCell(BOOL bStore, UINT flags, BOOL bHint) override
    {
        m_saves.push_back({bStore, flags, bHint});
        return TRUE;
    }

    struct Save
    {
        BOOL bStore;
        UINT flags;
        BOOL bHint;
    };
    std::vector<Key> m_keys;
    std::vector<HWND> m_focusAtPress;    // and at a tab-window notification
    std::vector<WPARAM> m_notifyCodes;
    std::vector<BOOL> m_canDeactivateArgs;
    std::vector<Save> m_saves;
    BOOL m_bCanDeactivate = TRUE;

private:
    BOOL Pressed()
    {
        m_focusAtPress.push_back(::GetFocus());
        return TRUE;
    }
};

// Makes the template's grid object known to the test and initialises it, as an owner's
// OnInitDialog does.
class CCustomGridDialog : public CDialog
{
public:
    CCustomGridDialog() : CDialog(kIdCustomTemplate) {}
    CGXGridWnd* m_pGrid = nullptr;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_pGrid = DYNAMIC_DOWNCAST(CGXGridWnd, GetDlgItem(kIdGrid));
        if (m_pGrid != nullptr)
            m_pGrid->Initialize();
        return TRUE;
    }
};

// Attaches a recording grid to the template's plain grid window through the data exchange,
// which also takes the grid's current cell.
class CAttachedGridDialog : public CDialog
{
public:
    CAttachedGridDialog() : CDialog(kIdAttachTemplate) {}
    CRecordingGridWnd m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, kIdGrid, m_grid);
        GXDDX_GridWnd(pDX, &m_grid);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_grid.Initialize();
        return TRUE;
    }
};

class GXGridWnd : public testing::Test
{
protected:
    void SetUp() override
    {
        AfxRegisterDialogTemplate(&kCustomGridDialog);
        AfxRegisterDialogTemplate(&kAttachedGridDialog);
    }
    void TearDown() override { AfxPumpPendingMessages(); }

    CGridLibraryScope m_library;
    CScriptedUiServices m_ui;
};

TEST_F(GXGridWnd, TemplateControlGetsItsGridObjectAndLosesItWithTheDialog)
{
    auto dlg = std::make_unique<CCustomGridDialog>();
    ASSERT_TRUE(dlg->Create(kIdCustomTemplate));
    CGXGridWnd* grid = dlg->m_pGrid;
    ASSERT_NE(grid, nullptr);
    const HWND hGrid = grid->GetSafeHwnd();
    EXPECT_EQ(CWnd::FromHandlePermanent(hGrid), grid);
    // The framework's procedure took over from the class's, which only starts an object.
    EXPECT_EQ(GetWindowLongPtr(hGrid, GWLP_WNDPROC),
              reinterpret_cast<LONG_PTR>(AfxGetAfxWndProc()));
    EXPECT_TRUE(grid->IsInitialized());

    // Initialised, it paints without complaint and leaves nothing to paint: the green put
    // into its window first is gone from the cells and the area beyond them.
    constexpr COLORREF kGreen = RGB(0, 128, 0);
    CRect client;
    grid->GetClientRect(&client);
    {
        CClientDC dc(grid);
        dc.FillSolidRect(&client, kGreen);
    }
    grid->CWnd::Invalidate(FALSE);
    grid->UpdateWindow();
    EXPECT_TRUE(m_ui.Shown().empty());
    EXPECT_FALSE(grid->GetUpdateRect(nullptr, FALSE));
    {
        CClientDC dc(grid);
        for (const CPoint p : {client.CenterPoint(), CPoint(client.right - 1, 1),
                               CPoint(client.right - 1, client.bottom - 1)}) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
            EXPECT_NE(dc.GetPixel(p.x, p.y), kGreen);
        }
    }

    int deleted = 0;
    grid->RegisterControl(50001, new CCountedControl(grid, deleted));
    dlg->DestroyWindow();
    EXPECT_FALSE(IsWindow(hGrid));
    EXPECT_EQ(deleted, 1) << "the grid object goes with its window";
}

TEST_F(GXGridWnd, ObjectMadeByCodeIsTheOwnersToDelete)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 200, 100, nullptr,
                                nullptr));
    auto grid = std::make_unique<CGXGridWnd>();
    ASSERT_TRUE(grid->Create(WS_VISIBLE, CRect(0, 0, 100, 50), &parent, kIdGrid));
    char className[32] = {};
    GetClassName(grid->GetSafeHwnd(), className, sizeof className);
    EXPECT_STREQ(className, "GXWND");
    EXPECT_NE(grid->GetStyle() & WS_CHILD, 0u);
    EXPECT_EQ(parent.GetDlgItem(kIdGrid), grid.get());
    int deleted = 0;
    grid->RegisterControl(50001, new CCountedControl(grid.get(), deleted));
    parent.DestroyWindow();
    EXPECT_EQ(grid->GetSafeHwnd(), nullptr);
    EXPECT_EQ(deleted, 0) << "only objects of the class procedure delete themselves";
    grid.reset();
    EXPECT_EQ(deleted, 1);
}

TEST_F(GXGridWnd, PaintBeforeInitializeIsReportedOnce)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                nullptr, nullptr));
    CGXGridWnd grid;
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 100, 50), &parent, kIdGrid));
    AfxPumpPendingMessages();
    AfxPumpPendingMessages();
    ASSERT_EQ(m_ui.ShownTexts().size(), 1u);
    EXPECT_EQ(std::string(m_ui.ShownTexts()[0]), "An unsupported operation was attempted.");
    EXPECT_FALSE(grid.GetUpdateRect(nullptr, FALSE));
    grid.DestroyWindow();
}

// Keys the window gets reach the core with their message, key, repeat count and flags.
TEST_F(GXGridWnd, EveryKeyMessageReachesTheCore)
{
    CAttachedGridDialog dlg;
    ASSERT_TRUE(dlg.Create(kIdAttachTemplate));
    const UINT messages[] = {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP,
                             WM_SYSCHAR};
    const LPARAM lParam = MAKELPARAM(3, 0x2148);    // repeat 3; the rest is the flags word
    for (const UINT message : messages) {
        SCOPED_TRACE(message);
        dlg.m_grid.m_keys.clear();
        dlg.m_grid.SendMessage(message, VK_DOWN, lParam);
        ASSERT_EQ(dlg.m_grid.m_keys.size(), 1u);
        EXPECT_EQ(dlg.m_grid.m_keys[0].message, message);
        EXPECT_EQ(dlg.m_grid.m_keys[0].nChar, UINT{VK_DOWN});
        EXPECT_EQ(dlg.m_grid.m_keys[0].nRepCnt, 3u);
        EXPECT_EQ(dlg.m_grid.m_keys[0].flags, 0x2148u);
    }
    dlg.DestroyWindow();
}

TEST_F(GXGridWnd, DialogManagerLeavesArrowsTabAndCharactersToTheGrid)
{
    CAttachedGridDialog dlg;
    ASSERT_TRUE(dlg.Create(kIdAttachTemplate));
    EXPECT_EQ(dlg.m_grid.SendMessage(WM_GETDLGCODE) & 0x83, 0x83);
    dlg.m_grid.SetFocus();
    for (const UINT key : {UINT{VK_DOWN}, UINT{VK_RIGHT}, UINT{VK_TAB}}) {
        SCOPED_TRACE(key);
        dlg.m_grid.m_keys.clear();
        dlg.m_grid.PostMessage(WM_KEYDOWN, key, 1);
        AfxPumpPendingMessages();
        ASSERT_FALSE(dlg.m_grid.m_keys.empty());
        EXPECT_EQ(dlg.m_grid.m_keys[0].message, UINT{WM_KEYDOWN});
        EXPECT_EQ(dlg.m_grid.m_keys[0].nChar, key);
        EXPECT_EQ(::GetFocus(), dlg.m_grid.GetSafeHwnd()) << "the dialog moved the focus";
    }
    dlg.DestroyWindow();
}

struct PressCase
{
    const char* name;
    UINT message;
    bool focusInChildEditor;    // else in the dialog's edit beside the grid
};

// A press takes the focus before the core sees it, except from the grid's own editor.
const PressCase kPressCases[] = {
    {"LeftFromOutside", WM_LBUTTONDOWN, false},
    {"MiddleFromOutside", WM_MBUTTONDOWN, false},
    {"RightFromOutside", WM_RBUTTONDOWN, false},
    {"LeftKeepsChildEditor", WM_LBUTTONDOWN, true},
    {"RightKeepsChildEditor", WM_RBUTTONDOWN, true},
};

class GXGridWndPress : public GXGridWnd, public testing::WithParamInterface<PressCase>
{
};

TEST_P(GXGridWndPress, TakesTheFocusUnlessAChildHasIt)
{
    const PressCase& c = GetParam();
    CAttachedGridDialog dlg;
    ASSERT_TRUE(dlg.Create(kIdAttachTemplate));
    const HWND outside = dlg.GetDlgItem(kIdEdit)->GetSafeHwnd();
    const HWND editor = CreateWindowEx(0, "edit", "", WS_CHILD | WS_VISIBLE, 10, 10, 60, 16,
                                       dlg.m_grid.GetSafeHwnd(), nullptr, nullptr, nullptr);
    ASSERT_NE(editor, nullptr);
    const HWND before = c.focusInChildEditor ? editor : outside;
    ::SetFocus(before);
    ASSERT_EQ(::GetFocus(), before);

    dlg.m_grid.SendMessage(c.message, MK_LBUTTON, MAKELPARAM(100, 60));

    const HWND expected = c.focusInChildEditor ? editor : dlg.m_grid.GetSafeHwnd();
    EXPECT_EQ(::GetFocus(), expected);
    ASSERT_EQ(dlg.m_grid.m_focusAtPress.size(), 1u);
    EXPECT_EQ(dlg.m_grid.m_focusAtPress[0], expected) << "the focus moves before the core";
    dlg.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Buttons, GXGridWndPress, testing::ValuesIn(kPressCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The tab window moves to a sheet by keyboard: the sheet takes the focus before it moves.
TEST_F(GXGridWnd, TabWindowNotificationTakesTheFocusFirst)
{
    CAttachedGridDialog dlg;
    ASSERT_TRUE(dlg.Create(kIdAttachTemplate));
    dlg.GetDlgItem(kIdEdit)->SetFocus();
    EXPECT_EQ(dlg.m_grid.SendMessage(0x7A3, 2, 0), 0);
    ASSERT_EQ(dlg.m_grid.m_notifyCodes.size(), 1u);
    EXPECT_EQ(dlg.m_grid.m_notifyCodes[0], WPARAM{2});
    EXPECT_EQ(dlg.m_grid.m_focusAtPress[0], dlg.m_grid.GetSafeHwnd());
    dlg.DestroyWindow();
}

struct PolicyCase
{
    const char* name;
    DWORD style;
    bool registeredParent;
    int vertMode;
    int horzMode;
};

// A window's own bar gets 10 (shown when needed), a missing one 0; the bars a registered
// parent lends get 12 whatever the window's style.
const PolicyCase kPolicyCases[] = {
    {"VertOnly", WS_VSCROLL, false, 10, 0},
    {"HorzOnly", WS_HSCROLL, false, 0, 10},
    {"Both", WS_VSCROLL | WS_HSCROLL, false, 10, 10},
    {"Neither", 0, false, 0, 0},
    {"RegisteredParentBoth", WS_VSCROLL | WS_HSCROLL, true, 12, 12},
    {"RegisteredParentNeither", 0, true, 12, 12},
};

class GXGridWndPolicy : public GXGridWnd, public testing::WithParamInterface<PolicyCase>
{
};

TEST_P(GXGridWndPolicy, InitializeChoosesTheScrollBarPolicy)
{
    const PolicyCase& c = GetParam();
    if (c.registeredParent)
        GXGetAppData()->AddUniquePtr(RUNTIME_CLASS(CSheetParentWnd));
    CSheetParentWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    CGXGridWnd grid;
    ASSERT_TRUE(grid.Create(c.style, CRect(0, 0, 300, 200), &parent, kIdGrid));
    grid.Initialize();
    EXPECT_EQ(grid.GetScrollBarMode(SB_VERT), c.vertMode);
    EXPECT_EQ(grid.GetScrollBarMode(SB_HORZ), c.horzMode);
    EXPECT_TRUE(grid.IsInitialized());
    grid.DestroyWindow();
    parent.DestroyWindow();
    GXGetAppData()->m_parentClasses.RemoveAll();
}

INSTANTIATE_TEST_SUITE_P(Styles, GXGridWndPolicy, testing::ValuesIn(kPolicyCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FrameCase
{
    const char* name;
    int frameFlag;
    DWORD styleBit;
    bool edge;
};

const FrameCase kFrameCases[] = {
    {"FrameFlag", 1, 0, true},
    {"StyleBit", 0, 0x200, true},
    {"Neither", 0, 0, false},
};

class GXGridWndFrame : public GXGridWnd, public testing::WithParamInterface<FrameCase>
{
};

// The grid at (50, 40) - (250, 190) of a parent painted green. The sunken edge goes around
// the rectangle widened to (48, 38) - (253, 193): its outer ring (shadow top and left, highlight
// bottom and right) at x 48 and 252, y 38 and 192, its inner ring (dark shadow, light) at x 49
// and 251, y 39 and 191. Column 250 and row 190, right next to the window, keep the parent's
// green, as do x 47 and 253 outside the edge.
TEST_P(GXGridWndFrame, SunkenEdgeOnTheParentAroundTheWindow)
{
    const FrameCase& c = GetParam();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                                nullptr));
    constexpr COLORREF kGreen = RGB(0, 128, 0);
    {
        CClientDC dc(&parent);
        dc.FillSolidRect(0, 0, 320, 240, kGreen);
    }
    CGXGridWnd grid;
    ASSERT_TRUE(grid.Create(WS_VISIBLE | c.styleBit, CRect(50, 40, 250, 190), &parent,
                            kIdGrid));
    grid.Initialize();
    grid.m_bDisplayFrame = c.frameFlag;
    grid.SendMessage(WM_NCPAINT, 1, 0);

    CClientDC dc(&parent);
    struct Probe
    {
        int x, y;
        COLORREF edge;    // the colour with the edge drawn
    };
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF light = GetSysColor(COLOR_3DLIGHT);
    const Probe probes[] = {
        {48, 100, shadow},  {49, 100, dark},    {252, 100, highlight}, {251, 100, light},
        {150, 38, shadow},  {150, 39, dark},    {150, 192, highlight}, {150, 191, light},
        {250, 100, kGreen}, {150, 190, kGreen}, {47, 100, kGreen},     {253, 100, kGreen},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(dc.GetPixel(p.x, p.y), c.edge ? p.edge : kGreen);
    }
    grid.DestroyWindow();
    parent.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Triggers, GXGridWndFrame, testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ExchangeCase
{
    const char* name;
    BOOL bSave;
    BOOL bCanDeactivate;
    BOOL bResult;
    size_t askCount;     // OnTabWndCanDeactivate(FALSE) calls
    size_t saveCount;    // SaveCurrentCell(TRUE, kGXUpdateNow, TRUE) calls
};

const ExchangeCase kExchangeCases[] = {
    {"SaveStored", TRUE, TRUE, TRUE, 1, 0},
    {"SaveRefused", TRUE, FALSE, FALSE, 1, 0},
    {"LoadStoresTheCurrentCell", FALSE, FALSE, TRUE, 0, 1},
};

class GXGridWndExchange : public GXGridWnd, public testing::WithParamInterface<ExchangeCase>
{
};

TEST_P(GXGridWndExchange, FailsAtTheGridWhenItsCellIsNotStored)
{
    const ExchangeCase& c = GetParam();
    CAttachedGridDialog dlg;
    ASSERT_TRUE(dlg.Create(kIdAttachTemplate));
    dlg.GetDlgItem(kIdEdit)->SetFocus();
    dlg.m_grid.m_bCanDeactivate = c.bCanDeactivate;
    dlg.m_grid.m_canDeactivateArgs.clear();
    dlg.m_grid.m_saves.clear();

    EXPECT_EQ(dlg.UpdateData(c.bSave), c.bResult);

    ASSERT_EQ(dlg.m_grid.m_canDeactivateArgs.size(), c.askCount);
    for (const BOOL arg : dlg.m_grid.m_canDeactivateArgs)
        EXPECT_FALSE(arg);
    ASSERT_EQ(dlg.m_grid.m_saves.size(), c.saveCount);
    for (const auto& save : dlg.m_grid.m_saves) {
        EXPECT_TRUE(save.bStore);
        EXPECT_EQ(save.flags, 2u);
        EXPECT_TRUE(save.bHint);
    }
    // A refusal leaves the focus on the grid, where the user has to act.
    const HWND focus = ::GetFocus();
    if (c.bResult)
        EXPECT_EQ(focus, dlg.GetDlgItem(kIdEdit)->GetSafeHwnd());
    else
        EXPECT_EQ(focus, dlg.m_grid.GetSafeHwnd());
    dlg.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Directions, GXGridWndExchange, testing::ValuesIn(kExchangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GXGridWnd, ClassRegistersOnceAndReportsARefusal)
{
    // Start-up registered the class through the factory.
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(AfxGetInstanceHandle(), "CGXGridWnd", &wc));
    EXPECT_EQ(wc.style, 0x4008u);    // CS_GLOBALCLASS | CS_DBLCLKS
    EXPECT_EQ(wc.lpfnWndProc, &GXGridWndClassProc);

    // A second registration finds it and does nothing, so a failure cannot reach it.
    FailNextRegisterClass();
    EXPECT_STREQ(CGXGridWnd::RegisterWndClass(), "CGXGridWnd");
    ASSERT_TRUE(CGXGridWnd::UnregisterWndClass());
    EXPECT_FALSE(GetClassInfo(AfxGetInstanceHandle(), "CGXGridWnd", &wc));

    // The pending failure now meets a real registration.
    bool thrown = false;
    try {
        CGXGridWnd::RegisterWndClass(AfxGetInstanceHandle());
    } catch (CResourceException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    EXPECT_STREQ(CGXGridWnd::RegisterWndClass(AfxGetInstanceHandle()), "CGXGridWnd");
    EXPECT_TRUE(GetClassInfo(AfxGetInstanceHandle(), "CGXGridWnd", &wc));
}

} // namespace
