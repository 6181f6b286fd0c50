#include "widgets/NumberEntryDlg.h"
#include "resources/resource.h"

#include "platform/ui/framework/MessageMap.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <functional>

// For the case structs at file scope; the unnamed namespace brings the printer in too.
using case_print::PrintTo;

namespace {

using case_print::PrintTo;

// Answers the dialog from inside its modal run: what the edit showed at first, then the text
// typed and the button pressed.
class CScriptedNumberDlg : public CNumberEntryDlg
{
public:
    CString m_typed;
    UINT m_button = IDOK;
    CString m_shownFirst;

    BOOL OnInitDialog() override
    {
        CNumberEntryDlg::OnInitDialog();
        PostMessage(WM_APP);
        return TRUE;
    }

protected:
    LRESULT OnScript(WPARAM, LPARAM)
    {
        GetDlgItemText(IDC_NUMBER_ENTRY, m_shownFirst);
        SetDlgItemText(IDC_NUMBER_ENTRY, m_typed);
        SendMessage(WM_COMMAND, MAKEWPARAM(m_button, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(static_cast<int>(m_button))->m_hWnd));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScriptedNumberDlg, CNumberEntryDlg)
    ON_MESSAGE(WM_APP, OnScript)
END_MESSAGE_MAP()

struct EntryCase
{
    const char* name;
    const char* typed;
    UINT button;
    int number;
};

// Read as atoi reads: leading digits, blanks and sign; nothing readable is 0. Past the int
// range the count stops at the limit instead of wrapping.
const EntryCase kEntries[] = {
    {"Twelve", "12", IDOK, 12},
    {"Empty", "", IDOK, 0},
    {"Letters", "abc", IDOK, 0},
    {"DigitsThenLetters", " 7x", IDOK, 7},
    {"Cancelled", "12", IDCANCEL, 0},
    {"PastIntMax", "99999999999", IDOK, 2147483647},
    {"PastIntMin", "-99999999999", IDOK, -2147483647 - 1},
};

class NumberEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(NumberEntry, GivesTheCountTyped)
{
    const EntryCase& c = GetParam();
    CScriptedNumberDlg dlg;
    dlg.m_typed = c.typed;
    dlg.m_button = c.button;
    EXPECT_EQ(dlg.DoModal(), static_cast<INT_PTR>(c.button));
    EXPECT_STREQ(dlg.m_shownFirst, "1");
    EXPECT_EQ(dlg.GetNumber(), c.number);
}

INSTANTIATE_TEST_SUITE_P(Entries, NumberEntry, testing::ValuesIn(kEntries),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
