/*
 * Runs the two delete confirmations modally and checks what they show and what DoModal() returns
 * for each answer. A step registered with the driver under the dialog's template ID reads the
 * controls and then clicks the button under test, which ends the modal loop; the expectations run
 * after that, on values the step stored in locals. Both tests run once for Yes and once for No,
 * against a red Peak period.
 */
#include "frame/ratedialogs/DialogAskDeletePeriod.h"

#include "data/MajorPeriod.h"
#include "data/MinorPeriod.h"
#include "resources/resource.h"
#include "tests/frame/DialogDriver.h"
#include "tests/frame/LocaleItems.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

namespace {

using case_print::PrintTo;

CStaticColor* Swatch(HWND hDlg)
{
    // The result is null when the control has no permanent CWnd or one of another class, so
    // callers test it first.
    return dynamic_cast<CStaticColor*>(CWnd::FromHandlePermanent(::GetDlgItem(hDlg, IDC_RS_COLOR)));
}

struct AnswerCase
{
    const char* name;
    UINT button;
    INT_PTR result;
};

class AskDelete : public testing::TestWithParam<AnswerCase>
{
protected:
    void SetUp() override
    {
        m_major.SetName("Peak");
        m_major.SetColor(RGB(255, 0, 0));
        m_minor = CMinorPeriod(m_major.GetId());
        m_minor.SetDates(6, 1, 9, 30);
        m_minor.Validate();
        m_formats.LoadLocaleFormats(TRUE);
    }
    CItemLocale m_locale{CItemLocale::EnUs()};
    // Takes the address of m_locale, so it must be declared after it: members are destroyed in
    // reverse order, and the scope then ends before the locale does.
    CLocaleInfoScope m_scope{&m_locale};
    CDateTimeFormatHelper m_formats;
    CMajorPeriod m_major;
    CMinorPeriod m_minor;
    CScriptedUiServices m_ui;
};

TEST_P(AskDelete, MajorShowsNameAndColour)
{
    const AnswerCase& c = GetParam();
    CDialogDriver driver;
    CString name;
    // 1 is RGB(1, 0, 0), not the expected RGB(255, 0, 0), so the colour check fails if no swatch
    // is found.
    COLORREF color = 1;
    driver.On(IDD_RS_ASK_DELETE_MAJOR, [&](HWND hDlg) {
        name = CDialogDriver::Text(hDlg, IDC_RS_NAME);
        if (CStaticColor* s = Swatch(hDlg))
            color = s->GetColor();
        CDialogDriver::Click(hDlg, c.button);
    });
    CDialogAskDeleteMajorPeriod dlg(&m_major);
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_EQ(name, "Peak");
    EXPECT_EQ(color, RGB(255, 0, 0));
}

TEST_P(AskDelete, MinorShowsDescriptionOwnerAndColour)
{
    const AnswerCase& c = GetParam();
    CDialogDriver driver;
    CString description, name;
    COLORREF color = 1;
    driver.On(IDD_RS_ASK_DELETE_MINOR, [&](HWND hDlg) {
        description = CDialogDriver::Text(hDlg, IDC_RS_DELETE_MINOR_TEXT);
        name = CDialogDriver::Text(hDlg, IDC_RS_DELETE_MAJOR_NAME);
        if (CStaticColor* s = Swatch(hDlg))
            color = s->GetColor();
        CDialogDriver::Click(hDlg, c.button);
    });
    CDialogAskDeleteMinorPeriod dlg(&m_major, &m_minor, &m_formats);
    EXPECT_EQ(dlg.DoModal(), c.result);
    CString expected;
    m_minor.GetDescription(m_formats, expected);
    // Two empty strings would compare equal, so the expected text must hold something for the next
    // check to prove anything.
    EXPECT_FALSE(expected.IsEmpty());
    EXPECT_EQ(description, expected);
    EXPECT_EQ(name, "Peak");
    EXPECT_EQ(color, RGB(255, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Answers, AskDelete,
                         testing::Values(AnswerCase{"Yes", IDOK, IDOK},
                                         AnswerCase{"No", IDCANCEL, IDCANCEL}),
                         [](const testing::TestParamInfo<AnswerCase>& info) {
                             return info.param.name;
                         });

} // namespace
