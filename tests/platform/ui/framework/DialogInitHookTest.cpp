/*
 * Drives two nested modal dialogs through the hook that AfxSetInitDialogHook installs, which
 * receives each dialog's window and template id as it comes up. DriveNested plays the user: its
 * call for the outer dialog is still running while the inner one opens, gets its own call and
 * closes. Each call logs to g_seen, which the test reads once both dialogs have ended. The fixture
 * registers the templates, empties the log and puts the earlier hook back.
 */
#include "platform/ui/framework/Dialog.h"

#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/ScriptedUiServices.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum : UINT { kIdOuter = 7101, kIdInner = 7102, kIdOpen = 201, kIdName = 202 };

constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;

// The outer dialog opens the inner one from its "Open" button, as an editor opens a sub-dialog.
const CDialogTemplate kOuter{
    kIdOuter, DS_MODALFRAME | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 120, 60, "Outer", nullptr, 0,
    {
        {"button", "&Open", kIdOpen, 4, 4, 50, 14, kTab},
        {"button", "OK", IDOK, 4, 40, 40, 14, kTab | BS_DEFPUSHBUTTON},
        {"button", "Cancel", IDCANCEL, 60, 40, 40, 14, kTab},
    }};
const CDialogTemplate kInner{
    kIdInner, DS_MODALFRAME | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 120, 60, "Inner", nullptr, 0,
    {
        {"edit", "", kIdName, 4, 4, 100, 12, kTab | WS_BORDER},
        {"button", "OK", IDOK, 4, 40, 40, 14, kTab | BS_DEFPUSHBUTTON},
        {"button", "Cancel", IDCANCEL, 60, 40, 40, 14, kTab},
    }};

class CInnerDialog : public CDialog
{
public:
    explicit CInnerDialog(CWnd* pParent) : CDialog(kIdInner, pParent) {}
    CString m_name;

protected:
    void OnOK() override
    {
        // Read before the base class closes the dialog, while the edit still exists; OnOpen picks
        // up m_name after the window is gone.
        GetDlgItemText(kIdName, m_name);
        CDialog::OnOK();
    }
};

class COuterDialog : public CDialog
{
public:
    COuterDialog() : CDialog(kIdOuter) {}
    // Neither IDOK nor IDCANCEL, so an inner dialog that was never opened cannot pass for one that
    // was.
    INT_PTR m_innerResult = -2;
    CString m_innerName;

protected:
    void OnOpen()
    {
        CInnerDialog inner(this);
        m_innerResult = inner.DoModal();
        m_innerName = inner.m_name;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COuterDialog, CDialog)
    ON_COMMAND(kIdOpen, OnOpen)
END_MESSAGE_MAP()

// What the hook saw: each dialog's template id, caption and owner's caption.
struct Seen
{
    UINT id;
    std::string caption;
    std::string ownerCaption;
};
// Global because the hook is a plain function with no argument to carry a test's state.
std::vector<Seen> g_seen;

std::string Caption(HWND hWnd)
{
    char text[64] = "";
    // A dialog without an owner passes a null handle here and gets an empty caption.
    if (hWnd != nullptr)
        ::GetWindowText(hWnd, text, sizeof text);
    return text;
}

// Acts as a user: clicks Open in the outer dialog, types into the inner one and presses Enter
// there, then presses Escape in the outer one once the inner one has closed.
void DriveNested(HWND hDlg, UINT nIDTemplate)
{
    // Logged before any input is sent: the outer call has yet to open the inner dialog, so the
    // outer entry comes first.
    g_seen.push_back({nIDTemplate, Caption(hDlg), Caption(::GetWindow(hDlg, GW_OWNER))});
    QWidget* dialog = WidgetFromHandle(hDlg);
    if (nIDTemplate == kIdOuter) {
        QTest::mouseClick(WidgetFromHandle(::GetDlgItem(hDlg, kIdOpen)), Qt::LeftButton);
        // OnOpen stays inside DoModal until the inner dialog ends, so the Escape below is sent
        // only after that and closes the outer one.
        AfxPumpPendingMessages();
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else {
        // The keys go to the dialog's widget, not to the edit, so they rely on the name edit, the
        // template's first tab stop, having the focus.
        QTest::keyClicks(dialog, "Pump 3");
        QTest::keyClick(dialog, Qt::Key_Return);
    }
    AfxPumpPendingMessages();
}

class DialogInitHook : public testing::Test
{
protected:
    void SetUp() override
    {
        AfxRegisterDialogTemplate(&kOuter);
        AfxRegisterDialogTemplate(&kInner);
        g_seen.clear();
        m_previous = AfxSetInitDialogHook(&DriveNested);
    }
    // Runs even after a failed ASSERT in the test, so the hook does not leak into later tests.
    void TearDown() override { AfxSetInitDialogHook(m_previous); }

    CScriptedUiServices m_ui;
    AfxInitDialogHook m_previous = nullptr;
};

TEST_F(DialogInitHook, DrivesANestedModalDialogAsAUserWould)
{
    COuterDialog outer;
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(outer.m_innerResult, IDOK);
    EXPECT_STREQ(outer.m_innerName, "Pump 3");
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].id, kIdOuter);
    EXPECT_EQ(g_seen[0].caption, "Outer");
    EXPECT_EQ(g_seen[1].id, kIdInner);
    EXPECT_EQ(g_seen[1].caption, "Inner");
    EXPECT_EQ(g_seen[1].ownerCaption, "Outer");    // the inner dialog runs over the outer one
    EXPECT_TRUE(m_ui.Shown().empty());
}

TEST_F(DialogInitHook, SettingReturnsThePreviousHook)
{
    // Relies on SetUp having installed DriveNested; the second call then finds the null set by the
    // first.
    EXPECT_EQ(AfxSetInitDialogHook(nullptr), &DriveNested);
    EXPECT_EQ(AfxSetInitDialogHook(&DriveNested), nullptr);
}

} // namespace
