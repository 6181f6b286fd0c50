/*
 * Checks the exchange that UpdateData runs between controls and C++ members, first on dialogs
 * built from registered templates and then on a plain window. Each window class overrides
 * DoDataExchange once, and that one list of calls serves both directions: FALSE loads the controls
 * from the members, TRUE reads them back. A template has to be registered before Create can find
 * it by id. A refused save shows its prompt through CScriptedUiServices, where the tests count and
 * read it, and moves the focus to the offending control.
 */
#include "platform/ui/framework/DataExchange.h"

#include "platform/ui/framework/Button.h"
#include "platform/ui/framework/ComboBox.h"
#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/Edit.h"
#include "platform/ui/window/DialogTemplate.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using case_print::PrintTo;

enum : UINT { kIdInt = 201, kIdUint = 202, kIdByte = 203, kIdDouble = 204, kIdTemplate = 7002 };

const CDialogTemplate kNumbers{
    kIdTemplate, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 120, 80, "Numbers", nullptr, 0,
    {
        {"edit", "", kIdInt, 4, 4, 60, 12, WS_VISIBLE | WS_TABSTOP},
        {"edit", "", kIdUint, 4, 20, 60, 12, WS_VISIBLE | WS_TABSTOP},
        {"edit", "", kIdByte, 4, 36, 60, 12, WS_VISIBLE | WS_TABSTOP},
        {"edit", "", kIdDouble, 4, 52, 60, 12, WS_VISIBLE | WS_TABSTOP},
    }};

class CNumbersDialog : public CDialog
{
public:
    CNumbersDialog() : CDialog(kIdTemplate) {}
    int m_int = 0;
    UINT m_uint = 0;
    BYTE m_byte = 0;
    double m_double = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The member's type picks the overload and with it the accepted range: were m_byte an int,
        // the text 256 would pass. The order matters too, because the first refusal ends the run
        // and the members after it are not read.
        DDX_Text(pDX, kIdInt, m_int);
        DDX_Text(pDX, kIdUint, m_uint);
        DDX_Text(pDX, kIdByte, m_byte);
        DDX_Text(pDX, kIdDouble, m_double);
    }
};

// One row: text goes into the edit named by id while the other edits hold a valid number, and
// prompt is the message expected back.
struct ParseCase
{
    const char* name;
    UINT id;
    const char* text;
    const char* prompt;    // nullptr: accepted
};

// What each member type takes back from its edit. Blanks around a number are fine; anything
// else after it, an empty text, a value outside the type and a sign on an unsigned member are
// refused with the type's prompt, and the run stops at the first refusal.
const ParseCase kParseCases[] = {
    {"IntPlain", kIdInt, "-17", nullptr},
    {"IntBlanks", kIdInt, "  42 ", nullptr},
    {"IntTrailingLetters", kIdInt, "12abc", "Please enter an integer."},
    {"IntEmpty", kIdInt, "", "Please enter an integer."},
    {"IntOverflow", kIdInt, "2147483648", "Please enter an integer."},
    {"IntDecimalPoint", kIdInt, "1.5", "Please enter an integer."},
    {"UintMax", kIdUint, "4294967295", nullptr},
    {"UintMinus", kIdUint, "-1", "Please enter an integer."},
    {"Byte255", kIdByte, "255", nullptr},
    {"Byte256", kIdByte, "256", "Please enter an integer."},
    {"DoubleExponent", kIdDouble, "1.5e3", nullptr},
    {"DoubleLetters", kIdDouble, "abc", "Please enter a number."},
    {"DoubleComma", kIdDouble, "1,5", "Please enter a number."},
};

class DataExchangeParse : public testing::TestWithParam<ParseCase> {};

TEST_P(DataExchangeParse, AcceptsOrRefusesWithThePrompt)
{
    const ParseCase& c = GetParam();
    // Runs again for every row with the same template, so registering it repeatedly has to be
    // harmless.
    AfxRegisterDialogTemplate(&kNumbers);
    CScriptedUiServices ui;
    CNumbersDialog dlg;
    ASSERT_TRUE(dlg.Create(kIdTemplate));
    // Every edit gets a valid number first, so only the row's own text can be refused. A bad text
    // in an earlier edit would end the run with that edit's prompt before the row's edit is read.
    for (const UINT id : {kIdInt, kIdUint, kIdByte, kIdDouble})
        dlg.SetDlgItemText(static_cast<int>(id), "1");
    dlg.SetDlgItemText(static_cast<int>(c.id), c.text);
    const BOOL ok = dlg.UpdateData(TRUE);
    if (c.prompt == nullptr) {
        EXPECT_TRUE(ok);
        EXPECT_TRUE(ui.Shown().empty());
        return;
    }
    EXPECT_FALSE(ok);
    // ASSERT rather than EXPECT, because the next line would otherwise index an empty list.
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_STREQ(ui.Shown()[0].text, c.prompt);
    EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), static_cast<int>(c.id));
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Texts, DataExchangeParse, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataExchange, LoadFormatsNumbers)
{
    AfxRegisterDialogTemplate(&kNumbers);
    CNumbersDialog dlg;
    ASSERT_TRUE(dlg.Create(kIdTemplate));
    // The members are set after Create, so it is the explicit load below that has to bring these
    // values into the edits.
    dlg.m_int = -5;
    // Above the largest int, 2147483647: formatted as signed it would read -294967296.
    dlg.m_uint = 4000000000u;
    // Above 127, so a signed byte would read -56, and a BYTE treated as a character would not show
    // digits at all.
    dlg.m_byte = 200;
    // With 17 digits the edit would read 0.10000000000000001.
    dlg.m_double = 0.1;    // 15 significant digits hide the binary rest
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    CString text;
    dlg.GetDlgItemText(kIdInt, text);
    EXPECT_STREQ(text, "-5");
    dlg.GetDlgItemText(kIdUint, text);
    EXPECT_STREQ(text, "4000000000");
    dlg.GetDlgItemText(kIdByte, text);
    EXPECT_STREQ(text, "200");
    dlg.GetDlgItemText(kIdDouble, text);
    EXPECT_STREQ(text, "0.1");
}

enum : UINT { kIdName = 211, kIdPick = 212, kIdLimitTemplate = 7003 };

// CBS_DROPDOWN gives the combo box an edit field that takes free text; a CBS_DROPDOWNLIST has none
// to limit.
const CDialogTemplate kLimited{
    kIdLimitTemplate, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 120, 80, "Limited", nullptr, 0,
    {
        {"edit", "", kIdName, 4, 4, 60, 12, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL},
        {"combobox", "", kIdPick, 4, 20, 60, 60, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN},
    }};

// Two texts of at most 5 characters, one in an edit and one in a combo box's edit field.
class CLimitedDialog : public CDialog
{
public:
    CLimitedDialog() : CDialog(kIdLimitTemplate) {}
    CString m_name;
    CString m_pick;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // DDV_MaxChars takes no control id: it acts on the control of the DDX call just before it.
        // Each check must therefore directly follow its own exchange, or the limit and the focus
        // would go to the wrong control.
        DDX_Text(pDX, kIdName, m_name);
        DDV_MaxChars(pDX, m_name, 5);
        DDX_CBString(pDX, kIdPick, m_pick);
        DDV_MaxChars(pDX, m_pick, 5);
    }
};

// DDV_MaxChars: loading limits the control (EM_LIMITTEXT, CB_LIMITTEXT for a combo box), and
// saving a longer text refuses once with the prompt and puts the focus on that control.
TEST(DataExchange, MaxCharsLimitsOnLoadAndRefusesALongerText)
{
    struct Case
    {
        const char* name;
        const char* nameText;
        const char* pickText;
        UINT refused;    // 0: accepted
    };
    // The rows sit on both sides of the limit: five characters pass in both controls, six are
    // refused in either.
    const Case cases[] = {
        {"BothFit", "abcde", "vwxyz", 0},
        {"EditTooLong", "abcdef", "x", kIdName},
        {"ComboTooLong", "a", "uvwxyz", kIdPick},
    };
    AfxRegisterDialogTemplate(&kLimited);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row, so the count of prompts below covers this row alone.
        CScriptedUiServices ui;
        CLimitedDialog dlg;
        ASSERT_TRUE(dlg.Create(kIdLimitTemplate));
        ASSERT_TRUE(dlg.UpdateData(FALSE));
        const HWND edit = ::GetDlgItem(dlg.m_hWnd, kIdName);
        // The combo box's edit field is a child window of its own, found under id 1001, and it
        // answers EM_GETLIMITTEXT for the combo box.
        const HWND field = ::GetDlgItem(::GetDlgItem(dlg.m_hWnd, kIdPick), 1001);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(::SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 5);
        EXPECT_EQ(::SendMessage(field, EM_GETLIMITTEXT, 0, 0), 5);

        // The limit holds back typing only, not text set by the program. That is how "abcdef" gets
        // into an edit limited to 5 and leaves the refusal to the save.
        dlg.SetDlgItemText(kIdName, c.nameText);
        dlg.SetDlgItemText(kIdPick, c.pickText);
        const BOOL ok = dlg.UpdateData(TRUE);
        if (c.refused == 0) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(ui.Shown().empty());
            EXPECT_STREQ(dlg.m_name, c.nameText);
            EXPECT_STREQ(dlg.m_pick, c.pickText);
        } else {
            EXPECT_FALSE(ok);
            ASSERT_EQ(ui.Shown().size(), 1u);
            EXPECT_STREQ(ui.Shown()[0].text, "Please enter no more than 5 characters.");
            const HWND focus = ::GetFocus();
            // In a combo box the focus may sit in the inner edit field, whose own id is not
            // kIdPick, so the parent's id counts as well.
            EXPECT_TRUE(::GetDlgCtrlID(focus) == static_cast<int>(c.refused) ||
                        ::GetDlgCtrlID(::GetParent(focus)) == static_cast<int>(c.refused));
        }
        dlg.DestroyWindow();
    }
}

// DDX_Control attaches the dialog's control to the member once; a second exchange keeps it.
TEST(DataExchange, ControlAttachesTheDialogsControlOnce)
{
    class CAttaching : public CDialog
    {
    public:
        CAttaching() : CDialog(kIdLimitTemplate) {}
        CEdit m_edit;
        CComboBox m_combo;

    protected:
        void DoDataExchange(CDataExchange* pDX) override
        {
            DDX_Control(pDX, kIdName, m_edit);
            DDX_Control(pDX, kIdPick, m_combo);
        }
    };
    AfxRegisterDialogTemplate(&kLimited);
    CAttaching dlg;
    ASSERT_TRUE(dlg.Create(kIdLimitTemplate));
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.m_edit.m_hWnd, ::GetDlgItem(dlg.m_hWnd, kIdName));
    EXPECT_EQ(dlg.m_combo.m_hWnd, ::GetDlgItem(dlg.m_hWnd, kIdPick));
    // The permanent map must hold the member itself; a temporary wrapper could carry the same
    // handle and still be another object.
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_edit.m_hWnd), &dlg.m_edit);
    // The save runs the same DDX_Control calls, now on members that already have their windows,
    // and must leave them attached.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_edit.m_hWnd, ::GetDlgItem(dlg.m_hWnd, kIdName));
    dlg.m_combo.AddString("one");
    EXPECT_EQ(dlg.m_combo.GetCount(), 1);
    dlg.DestroyWindow();
}

enum : UINT { kIdCount = 221, kIdLabel = 222, kIdEnabled = 223 };

// A plain window (no dialog) with three controls, exchanged through its own DoDataExchange as
// a form view or dialog bar does.
class CFormWnd : public CWnd
{
public:
    int m_count = 0;
    CString m_label;
    int m_enabled = 0;
    // These objects only create and hold the child windows; the exchange finds the controls by id,
    // not through them.
    CEdit m_countEdit;
    CEdit m_labelEdit;
    CButton m_enabledCheck;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, kIdCount, m_count);
        DDX_Text(pDX, kIdLabel, m_label);
        DDX_Check(pDX, kIdEnabled, m_enabled);
    }
};

class WndDataExchange : public testing::Test
{
protected:
    void SetUp() override
    {
        // The form comes first because the controls are created as its children. A failed ASSERT
        // here makes the test body be skipped.
        ASSERT_TRUE(m_form.CreateEx(0, AfxRegisterWndClass(0), "Form",
                                    WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                    nullptr));
        const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        ASSERT_TRUE(m_form.m_countEdit.Create(child | ES_AUTOHSCROLL, CRect(0, 0, 100, 20),
                                              &m_form, kIdCount));
        ASSERT_TRUE(m_form.m_labelEdit.Create(child | ES_AUTOHSCROLL, CRect(0, 30, 100, 50),
                                              &m_form, kIdLabel));
        ASSERT_TRUE(m_form.m_enabledCheck.Create("On", child | BS_AUTOCHECKBOX,
                                                 CRect(0, 60, 100, 80), &m_form, kIdEnabled));
    }
    // Destroying the form takes its child windows along while the member objects attached to them
    // still exist.
    void TearDown() override { m_form.DestroyWindow(); }
    CFormWnd m_form;
};

TEST_F(WndDataExchange, LoadsAndSavesBothWays)
{
    m_form.m_count = 42;
    m_form.m_label = "pump";
    m_form.m_enabled = 1;
    ASSERT_TRUE(m_form.UpdateData(FALSE));
    CString text;
    m_form.GetDlgItemText(kIdCount, text);
    EXPECT_STREQ(text, "42");
    m_form.GetDlgItemText(kIdLabel, text);
    EXPECT_STREQ(text, "pump");
    EXPECT_EQ(m_form.IsDlgButtonChecked(kIdEnabled), BST_CHECKED);

    // Each new value differs from the one loaded above (42 to -7, "pump" to "fan", checked to
    // unchecked), so a member left unread would be noticed.
    m_form.SetDlgItemText(kIdCount, "-7");
    m_form.SetDlgItemText(kIdLabel, "fan");
    m_form.CheckDlgButton(kIdEnabled, BST_UNCHECKED);
    ASSERT_TRUE(m_form.UpdateData(TRUE));
    EXPECT_EQ(m_form.m_count, -7);
    EXPECT_STREQ(m_form.m_label, "fan");
    EXPECT_EQ(m_form.m_enabled, 0);
}

TEST_F(WndDataExchange, RefusedNumberPromptsOnceAndFocusesItsEdit)
{
    CScriptedUiServices ui;
    // The focus starts on the other edit, so finding it on the count edit at the end proves that
    // the refusal moved it.
    m_form.m_labelEdit.SetFocus();
    m_form.SetDlgItemText(kIdCount, "abc");
    EXPECT_FALSE(m_form.UpdateData(TRUE));
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_STREQ(ui.Shown()[0].text, "Please enter an integer.");
    EXPECT_EQ(::GetFocus(), m_form.m_countEdit.m_hWnd);
}

} // namespace
