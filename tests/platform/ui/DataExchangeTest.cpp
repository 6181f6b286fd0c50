/*
 * Checks how a dialog carries numbers between its edit controls and its typed members.
 * UpdateData(TRUE) parses the texts into the members and UpdateData(FALSE) writes the members out
 * as text, both through the same DoDataExchange. The template has to be registered before Create
 * can find it by its id. A scripted UI object collects the prompts, so a refusal can be checked
 * without anyone answering a message box.
 */
#include "platform/ui/DataExchange.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
    // One list serves both directions. Its order also decides which edit is refused first, because
    // a refusal ends the run and the edits after it are not reached.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, kIdInt, m_int);
        DDX_Text(pDX, kIdUint, m_uint);
        DDX_Text(pDX, kIdByte, m_byte);
        DDX_Text(pDX, kIdDouble, m_double);
    }
};

struct ParseCase
{
    const char* name;
    UINT id;
    const char* text;
    // The exact text the user is shown when the input is refused.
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
    AfxRegisterDialogTemplate(&kNumbers);
    // Has to exist before UpdateData runs, so that the prompt of a refusal ends up in its list.
    CScriptedUiServices ui;
    CNumbersDialog dlg;
    ASSERT_TRUE(dlg.Create(kIdTemplate));
    // The other edits need a valid number, since an empty text is refused too. Without it, a case
    // for the double would already stop at the integer edit.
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
    // Exactly one prompt, because the run ends at the refusal.
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_STREQ(ui.Shown()[0].text, c.prompt);
    // The focus goes to the refused edit, so the user can correct it at once.
    EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), static_cast<int>(c.id));
}

INSTANTIATE_TEST_SUITE_P(Texts, DataExchangeParse, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataExchange, LoadFormatsNumbers)
{
    AfxRegisterDialogTemplate(&kNumbers);
    CNumbersDialog dlg;
    ASSERT_TRUE(dlg.Create(kIdTemplate));
    dlg.m_int = -5;
    // Lies above the largest int, 2147483647, so formatting it as signed would give -294967296.
    dlg.m_uint = 4000000000u;
    // BYTE is a character type in C++, so this also shows that it is written as a number and not
    // as a single character.
    dlg.m_byte = 200;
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

} // namespace
