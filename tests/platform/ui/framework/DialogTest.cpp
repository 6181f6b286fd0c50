#include "platform/ui/framework/Dialog.h"

#include "platform/ui/framework/ComboBox.h"
#include "platform/ui/framework/DataExchange.h"
#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/core/Exception.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"
#include "platform/ui/framework/SpinButtonCtrl.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/MessageRecorder.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using case_print::PrintTo;

enum : UINT {
    kIdName = 101, kIdCheck = 102, kIdRadio1 = 103, kIdRadio2 = 104, kIdRadio3 = 105,
    kIdList = 106, kIdDropDown = 107, kIdCount = 108, kIdSpin = 109, kIdFactor = 110,
    kIdLabel = 111, kIdTemplate = 7001,
};

constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;

// The exchange dialog: an edit, a check box, a radio group, two combo boxes, an edit with
// its spin button and a float edit, then OK and Cancel.
const CDialogTemplate kExchange{
    kIdTemplate, DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 0, 200, 160,
    "Exchange", "MS Sans Serif", 8,
    {
        {"static", "&Name:", kIdLabel, 4, 4, 40, 10, WS_VISIBLE},
        {"edit", "", kIdName, 50, 4, 100, 12, kTab | WS_BORDER},
        {"button", "&Check", kIdCheck, 4, 20, 80, 10, kTab | BS_AUTOCHECKBOX},
        {"button", "One", kIdRadio1, 4, 34, 60, 10, kTab | WS_GROUP | BS_AUTORADIOBUTTON},
        {"button", "Two", kIdRadio2, 4, 46, 60, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
        {"button", "Three", kIdRadio3, 4, 58, 60, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
        {"combobox", nullptr, kIdList, 4, 72, 80, 60, kTab | WS_GROUP | CBS_DROPDOWNLIST},
        {"combobox", nullptr, kIdDropDown, 90, 72, 80, 60, kTab | CBS_DROPDOWN},
        {"edit", "", kIdCount, 4, 90, 40, 12, kTab | WS_BORDER},
        {UPDOWN_CLASS, nullptr, kIdSpin, 44, 90, 10, 12,
         WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT},
        {"edit", "", kIdFactor, 4, 106, 60, 12, kTab | WS_BORDER},
        {"button", "OK", IDOK, 100, 140, 40, 14, kTab | WS_GROUP | BS_DEFPUSHBUTTON},
        {"button", "Cancel", IDCANCEL, 150, 140, 40, 14, kTab},
    }};

// Runs a test's steps from inside the dialog, once it is up (modal or not), through a
// message it posts to itself at the end of OnInitDialog.
class CExchangeDialog : public CDialog
{
public:
    CExchangeDialog() : CDialog(kIdTemplate) {}

    CString m_name = "Logger 7";
    int m_check = 1;
    int m_radio = 2;
    int m_listIndex = 1;
    CString m_dropDown = "Gam";    // a prefix: the load selects "Gamma"
    int m_count = 42;
    float m_factor = 3.14159265f;
    std::function<void(CExchangeDialog&)> m_script;
    int m_cancels = 0;
    bool m_refuseCancel = false;

    BOOL OnInitDialog() override
    {
        for (const char* s : {"North", "South", "East"})
            SendDlgItemMessage(kIdList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        for (const char* s : {"Alpha", "Beta", "Gamma"})
            SendDlgItemMessage(kIdDropDown, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendDlgItemMessage(kIdSpin, UDM_SETRANGE32, 0, 1000);
        CDialog::OnInitDialog();
        PostMessage(WM_APP);
        return TRUE;
    }
    void OnCancel() override
    {
        ++m_cancels;
        if (!m_refuseCancel)
            CDialog::OnCancel();
    }
    CString Text(int id) const
    {
        CString text;
        GetDlgItemText(id, text);
        return text;
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(WidgetFromHandle(m_hWnd), key, mods);
        AfxPumpPendingMessages();
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, kIdName, m_name);
        DDX_Check(pDX, kIdCheck, m_check);
        DDX_Radio(pDX, kIdRadio1, m_radio);
        DDX_CBIndex(pDX, kIdList, m_listIndex);
        DDX_CBString(pDX, kIdDropDown, m_dropDown);
        DDX_Text(pDX, kIdCount, m_count);
        DDX_Text(pDX, kIdFactor, m_factor);
    }
    LRESULT OnScript(WPARAM, LPARAM)
    {
        if (m_script)
            m_script(*this);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CExchangeDialog, CDialog)
    ON_MESSAGE(WM_APP, OnScript)
END_MESSAGE_MAP()

class DialogExchange : public testing::Test
{
protected:
    void SetUp() override { AfxRegisterDialogTemplate(&kExchange); }
    // A dialog whose owner is a plain top-level window the test can look at.
    void GiveAnOwner(CExchangeDialog& dlg)
    {
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW, 0,
                                     0, 300, 200, nullptr, nullptr));
        dlg.m_pParentWnd = &m_owner;
    }
    CScriptedUiServices m_ui;
    CWnd m_owner;
};

TEST_F(DialogExchange, LoadShowsEveryMemberInItsControl)
{
    CExchangeDialog dlg;
    struct Seen { CString name, list, dropDown, count, factor; UINT check, radio2; };
    Seen seen{};
    dlg.m_script = [&seen](CExchangeDialog& d) {
        seen = Seen{d.Text(kIdName), d.Text(kIdList), d.Text(kIdDropDown), d.Text(kIdCount),
                    d.Text(kIdFactor), d.IsDlgButtonChecked(kIdCheck),
                    d.IsDlgButtonChecked(kIdRadio3)};
        d.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_STREQ(seen.name, "Logger 7");
    EXPECT_EQ(seen.check, BST_CHECKED);
    EXPECT_EQ(seen.radio2, BST_CHECKED);    // index 2 of the group is the third button
    EXPECT_STREQ(seen.list, "South");
    EXPECT_STREQ(seen.dropDown, "Gamma");
    EXPECT_STREQ(seen.count, "42");
    EXPECT_STREQ(seen.factor, "3.14159");   // six significant digits
}

TEST_F(DialogExchange, SaveTakesWhatTheUserSetAndEnterCloses)
{
    CExchangeDialog dlg;
    dlg.m_script = [](CExchangeDialog& d) {
        d.GotoDlgCtrl(d.GetDlgItem(kIdName));    // selects the whole text
        QTest::keyClicks(WidgetFromHandle(d.m_hWnd), "Pump 3");
        AfxPumpPendingMessages();
        d.SendDlgItemMessage(kIdCheck, BM_CLICK);
        d.SendDlgItemMessage(kIdRadio1, BM_CLICK);
        d.SendDlgItemMessage(kIdList, CB_SETCURSEL, 2);
        d.SetDlgItemText(kIdDropDown, "Delta");
        // The spin counts up from the buddy's 42 and shows its position there.
        const auto pos = static_cast<int>(d.SendDlgItemMessage(kIdSpin, UDM_GETPOS32));
        d.SendDlgItemMessage(kIdSpin, UDM_SETPOS32, 0, pos + 1);
        d.SetDlgItemText(kIdFactor, " 2.5 ");
        d.Key(Qt::Key_Return);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.m_name, "Pump 3");
    EXPECT_EQ(dlg.m_check, 0);
    EXPECT_EQ(dlg.m_radio, 0);
    EXPECT_EQ(dlg.m_listIndex, 2);
    EXPECT_STREQ(dlg.m_dropDown, "Delta");
    EXPECT_EQ(dlg.m_count, 43);
    EXPECT_FLOAT_EQ(dlg.m_factor, 2.5f);
    EXPECT_TRUE(m_ui.Shown().empty());
}

TEST_F(DialogExchange, BadNumberIsReportedOnceAndKeepsTheDialogOpen)
{
    CExchangeDialog dlg;
    struct After { bool open; HWND focus; std::size_t boxes; };
    After after{};
    dlg.m_script = [&](CExchangeDialog& d) {
        d.SetDlgItemText(kIdFactor, "abc");
        d.Key(Qt::Key_Return);
        after = After{d.IsWindowVisible() != FALSE, ::GetFocus(), m_ui.Shown().size()};
        d.SetDlgItemText(kIdFactor, "0.25");
        d.Key(Qt::Key_Return);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(after.open);
    EXPECT_EQ(after.boxes, 1u);
    EXPECT_NE(after.focus, nullptr);
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_STREQ(m_ui.Shown()[0].text, "Please enter a number.");
    EXPECT_EQ(m_ui.Shown()[0].nType & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_FLOAT_EQ(dlg.m_factor, 0.25f);
}

TEST_F(DialogExchange, BadNumberFocusesItsEdit)
{
    CExchangeDialog dlg;
    HWND focus = nullptr, factor = nullptr;
    dlg.m_script = [&](CExchangeDialog& d) {
        factor = d.GetDlgItem(kIdFactor)->m_hWnd;
        d.GotoDlgCtrl(d.GetDlgItem(kIdName));
        d.SetDlgItemText(kIdFactor, "1e999");    // beyond a float
        d.Key(Qt::Key_Return);
        focus = ::GetFocus();
        d.EndDialog(IDABORT);
    };
    EXPECT_EQ(dlg.DoModal(), IDABORT);
    EXPECT_EQ(focus, factor);
}

// Esc and the close box both ask OnCancel; one that refuses leaves the dialog up.
TEST_F(DialogExchange, RefusingOnCancelKeepsTheDialogOpen)
{
    CExchangeDialog dlg;
    dlg.m_refuseCancel = true;
    std::vector<std::pair<int, bool>> steps;
    dlg.m_script = [&steps](CExchangeDialog& d) {
        d.Key(Qt::Key_Escape);
        steps.emplace_back(d.m_cancels, d.IsWindowVisible() != FALSE);
        d.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
        steps.emplace_back(d.m_cancels, d.IsWindowVisible() != FALSE);
        d.m_refuseCancel = false;
        d.Key(Qt::Key_Escape);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    const std::vector<std::pair<int, bool>> expected{{1, true}, {2, true}};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(dlg.m_cancels, 3);
}

TEST_F(DialogExchange, OwnerIsDisabledWhileTheDialogRuns)
{
    CExchangeDialog dlg;
    ASSERT_NO_FATAL_FAILURE(GiveAnOwner(dlg));
    BOOL enabledDuring = TRUE;
    dlg.m_script = [&](CExchangeDialog& d) {
        enabledDuring = m_owner.IsWindowEnabled();
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(m_owner.IsWindowEnabled());
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

// An exception out of the dialog's creation (here from the hook run right after its
// initialisation) reaches the caller of DoModal with the owner enabled again and the dialog
// gone, so the caller can report it over a usable window.
void ThrowingInitHook(HWND, UINT)
{
    AfxThrowResourceException();
}

TEST_F(DialogExchange, ExceptionFromTheCreationGivesTheOwnerBack)
{
    CExchangeDialog dlg;
    ASSERT_NO_FATAL_FAILURE(GiveAnOwner(dlg));
    const AfxInitDialogHook previous = AfxSetInitDialogHook(&ThrowingInitHook);
    bool thrown = false;
    try {
        dlg.DoModal();
    } catch (CException* e) {
        thrown = true;
        e->Delete();
    }
    AfxSetInitDialogHook(previous);
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(m_owner.IsWindowEnabled());
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    m_owner.DestroyWindow();
}

// The owner as a user meets it while a modal dialog runs over it: a shown frame whose client
// area a child window (a view) covers, where clicks land.
class DialogModalOwner : public DialogExchange
{
protected:
    void SetUp() override
    {
        DialogExchange::SetUp();
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW, 0,
                                     0, 300, 200, nullptr, nullptr));
        CRect client;
        m_owner.GetClientRect(&client);
        m_view = ::CreateWindowEx(0, CMessageRecorder::RegisterClass("DialogTestView", 0), "",
                                  WS_CHILD | WS_VISIBLE, 0, 0, client.Width(), client.Height(),
                                  m_owner.m_hWnd, nullptr, nullptr, nullptr);
        ASSERT_NE(m_view, nullptr);
        m_owner.ShowWindow(SW_SHOW);
        m_rec.Name(m_view, "view");
    }
    void TearDown() override
    {
        if (m_owner.m_hWnd != nullptr)
            m_owner.DestroyWindow();
    }
    void ClickTheView()
    {
        // The frame is decorated by the desktop: its client area, and the view, start at the
        // origin of its Qt window.
        QTest::mouseClick(WidgetFromHandle(m_owner.m_hWnd)->windowHandle(), Qt::LeftButton, {},
                          QPoint(20, 20));
        AfxPumpPendingMessages();
    }
    CMessageRecorder m_rec;
    HWND m_view = nullptr;
};

// What may try to take the activation from a running modal dialog: a click on the owner's
// view, or the desktop activating the owner when the user comes back from another program.
struct ModalCase
{
    const char* name;
    bool fromAnotherProgram;    // the program is not active when it happens
    bool byTheDesktop;          // else the click
};

const ModalCase kModalCases[] = {
    {"ClickOnTheOwner", false, false},
    {"DesktopActivatesTheOwner", true, true},
};

// The owner of a modal dialog takes no input: the click never reaches its view, and the
// desktop's activation of it goes on to the dialog, so the keyboard stays with the dialog. Qt
// is told the dialog is modal, which the desktop hears of too.
TEST_F(DialogModalOwner, KeepsTheActivationWithTheDialog)
{
    for (const ModalCase& c : kModalCases) {
        SCOPED_TRACE(c.name);
        CExchangeDialog dlg;
        dlg.m_pParentWnd = &m_owner;
        struct Seen { HWND dialog; HWND active; HWND focusTop; bool modalToQt; };
        Seen seen{};
        dlg.m_script = [&](CExchangeDialog& d) {
            if (c.fromAnotherProgram)
                ::SetActiveWindow(nullptr);
            m_rec.Watch({WM_MOUSEACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP});
            m_rec.Clear();
            if (c.byTheDesktop) {
                QEvent activate(QEvent::WindowActivate);
                QApplication::sendEvent(WidgetFromHandle(m_owner.m_hWnd), &activate);
                AfxPumpPendingMessages();
            } else {
                ClickTheView();
            }
            seen = Seen{d.m_hWnd, ::GetActiveWindow(), ::GetAncestor(::GetFocus(), GA_ROOT),
                        QApplication::activeModalWidget() == WidgetFromHandle(d.m_hWnd)};
            d.EndDialog(IDCANCEL);
        };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(seen.active, seen.dialog);
        EXPECT_EQ(seen.focusTop, seen.dialog);
        EXPECT_TRUE(seen.modalToQt);
        m_rec.ExpectSequence({}, "the owner's view hears nothing");
        EXPECT_TRUE(m_owner.IsWindowEnabled());
    }
}

// Without a parent a dialog is owned by the main window, or by the dialog that runs over the
// main window when it opens (the one the user works in), which is then disabled too.
TEST_F(DialogExchange, WithoutAParentTheOwnerIsWhereTheUserWorks)
{
    CWinApp app("DialogOwnerTest");
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "Main", WS_OVERLAPPEDWINDOW, 0, 0, 300,
                              200, nullptr, nullptr));
    main.ShowWindow(SW_SHOW);
    app.m_pMainWnd = &main;
    struct Seen { HWND owner; BOOL ownerEnabled; BOOL mainEnabled; };
    Seen outerSeen{}, innerSeen{};
    HWND outerWindow = nullptr;
    CExchangeDialog outer;
    outer.m_script = [&](CExchangeDialog& o) {
        outerWindow = o.m_hWnd;
        outerSeen = Seen{::GetWindow(o.m_hWnd, GW_OWNER), TRUE, main.IsWindowEnabled()};
        CExchangeDialog inner;
        inner.m_script = [&](CExchangeDialog& i) {
            innerSeen = Seen{::GetWindow(i.m_hWnd, GW_OWNER), o.IsWindowEnabled(),
                             main.IsWindowEnabled()};
            i.EndDialog(IDOK);
        };
        inner.DoModal();
        o.EndDialog(IDOK);
    };
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(outerSeen.owner, main.m_hWnd);
    EXPECT_FALSE(outerSeen.mainEnabled);
    EXPECT_EQ(innerSeen.owner, outerWindow);
    EXPECT_FALSE(innerSeen.ownerEnabled);
    EXPECT_FALSE(innerSeen.mainEnabled);
    EXPECT_TRUE(main.IsWindowEnabled());
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

// A modeless dialog the user works in owns a dialog opened without a parent; the main window
// below it is disabled as well, so that neither takes input while the dialog runs.
TEST_F(DialogExchange, WithoutAParentOverAModelessDialogBothBelowAreDisabled)
{
    CWinApp app("DialogOwnerTest");
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "Main", WS_OVERLAPPEDWINDOW, 0, 0, 300,
                              200, nullptr, nullptr));
    main.ShowWindow(SW_SHOW);
    app.m_pMainWnd = &main;
    CExchangeDialog modeless;
    ASSERT_TRUE(modeless.Create(kIdTemplate, &main));
    modeless.ShowWindow(SW_SHOW);
    ASSERT_EQ(::GetActiveWindow(), modeless.m_hWnd);
    HWND owner = nullptr;
    BOOL modelessEnabled = TRUE, mainEnabled = TRUE;
    CExchangeDialog dlg;
    dlg.m_script = [&](CExchangeDialog& d) {
        owner = ::GetWindow(d.m_hWnd, GW_OWNER);
        modelessEnabled = modeless.IsWindowEnabled();
        mainEnabled = main.IsWindowEnabled();
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(owner, modeless.m_hWnd);
    EXPECT_FALSE(modelessEnabled);
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(modeless.IsWindowEnabled());
    EXPECT_TRUE(main.IsWindowEnabled());
    modeless.DestroyWindow();
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

// The dialog keys on a modeless dialog: each row starts with the focus on a control, presses
// a key and names the control that has the focus after it.
struct KeyCase
{
    const char* name;
    UINT from;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    UINT to;
};

const KeyCase kKeyCases[] = {
    {"TabToNext", kIdName, Qt::Key_Tab, Qt::NoModifier, kIdCheck},
    {"TabSkipsGroupMembersWithoutTabStop", kIdRadio1, Qt::Key_Tab, Qt::NoModifier, kIdList},
    {"ShiftTabBack", kIdCheck, Qt::Key_Tab, Qt::ShiftModifier, kIdName},
    {"TabWrapsToFirst", IDCANCEL, Qt::Key_Tab, Qt::NoModifier, kIdName},
    {"DownWithinGroup", kIdRadio1, Qt::Key_Down, Qt::NoModifier, kIdRadio2},
    {"UpWrapsWithinGroup", kIdRadio1, Qt::Key_Up, Qt::NoModifier, kIdRadio3},
    {"RightBetweenButtons", IDOK, Qt::Key_Right, Qt::NoModifier, IDCANCEL},
    {"EditKeepsItsArrows", kIdName, Qt::Key_Down, Qt::NoModifier, kIdName},
    {"AltMnemonicOfLabelFocusesNext", kIdCheck, Qt::Key_N, Qt::AltModifier, kIdName},
};

class DialogKeys : public testing::TestWithParam<KeyCase>
{
protected:
    void SetUp() override
    {
        AfxRegisterDialogTemplate(&kExchange);
        ASSERT_TRUE(m_dlg.Create(kIdTemplate));
    }
    CScriptedUiServices m_ui;
    CExchangeDialog m_dlg;
};

TEST_P(DialogKeys, MoveTheFocusAsTheDialogManagerDoes)
{
    const KeyCase& c = GetParam();
    m_dlg.GotoDlgCtrl(m_dlg.GetDlgItem(static_cast<int>(c.from)));
    m_dlg.Key(c.key, c.mods);
    const HWND focus = ::GetFocus();
    EXPECT_EQ(::GetDlgCtrlID(focus), static_cast<int>(c.to));
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogKeys, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogExchange, ArrowOntoAutoRadioButtonChecksIt)
{
    CExchangeDialog dlg;
    ASSERT_TRUE(dlg.Create(kIdTemplate));
    dlg.GotoDlgCtrl(dlg.GetDlgItem(kIdRadio3));
    dlg.Key(Qt::Key_Down);    // wraps to the first button of the group
    EXPECT_EQ(dlg.IsDlgButtonChecked(kIdRadio1), BST_CHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kIdRadio3), BST_UNCHECKED);
}

TEST_F(DialogExchange, DefaultButtonComesFromTheTemplateOrSetDefId)
{
    CExchangeDialog dlg;
    ASSERT_TRUE(dlg.Create(kIdTemplate));
    EXPECT_EQ(dlg.GetDefID(), static_cast<DWORD>(MAKELONG(IDOK, DC_HASDEFID)));
    dlg.SetDefID(IDCANCEL);
    EXPECT_EQ(dlg.GetDefID(), static_cast<DWORD>(MAKELONG(IDCANCEL, DC_HASDEFID)));
    dlg.GotoDlgCtrl(dlg.GetDlgItem(kIdName));
    dlg.Key(Qt::Key_Return);    // the new default: Cancel
    EXPECT_EQ(dlg.m_cancels, 1);
}

} // namespace
