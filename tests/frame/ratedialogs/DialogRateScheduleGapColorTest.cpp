#include "frame/ratedialogs/DialogRateScheduleGapColor.h"

#include "resources/resource.h"
#include "tests/frame/DialogDriver.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

namespace {

using case_print::PrintTo;

struct GapColorCase
{
    const char* name;
    int colorAnswer;    // the colour chooser's answer
    UINT button;        // what closes the dialog then
    INT_PTR result;
    COLORREF color;     // GetColor afterwards
};

class GapColor : public testing::TestWithParam<GapColorCase>
{
};

// The swatch starts in the caller's colour and takes the chosen one only when the chooser
// says OK; the caller sees the dialog's own OK or Cancel.
TEST_P(GapColor, SwatchFollowsTheChooserAndTheButtonDecides)
{
    const GapColorCase& c = GetParam();
    CScriptedUiServices ui;
    ui.AnswerColor({c.colorAnswer, RGB(0, 128, 0), {}});
    CDialogDriver driver;
    driver.On(IDD_RS_GAP_COLOR, [&c](HWND hDlg) {
        CDialogDriver::Click(hDlg, IDC_RS_SELECT_COLOR);
        CDialogDriver::Click(hDlg, c.button);
    });
    CDialogRateScheduleGapColor dlg(RGB(200, 30, 40));
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_EQ(dlg.GetColor(), c.color);
    ASSERT_EQ(ui.ColorDialogs().size(), 1u);
    EXPECT_EQ(ui.ColorDialogs()[0].rgbResult, RGB(200, 30, 40));
    EXPECT_EQ(ui.ColorDialogTitles()[0], "Color for Rate Schedule Gap");
    EXPECT_TRUE(ui.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GapColor,
    testing::Values(GapColorCase{"PickedThenOk", IDOK, IDOK, IDOK, RGB(0, 128, 0)},
                    GapColorCase{"PickedThenCancel", IDOK, IDCANCEL, IDCANCEL, RGB(0, 128, 0)},
                    GapColorCase{"ChooserCancelled", IDCANCEL, IDOK, IDOK, RGB(200, 30, 40)}),
    [](const testing::TestParamInfo<GapColorCase>& info) { return info.param.name; });

} // namespace
