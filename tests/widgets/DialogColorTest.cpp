/*
 * Runs the colour dialog against scripted UI services, which answer in place of a user and record
 * what was shown. Title, starting colour and returned choice are checked for each caption.
 */
#include "widgets/DialogColor.h"

#include "resources/resource.h"

#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

namespace {

struct ColorCase
{
    const char* name;
    UINT nIDCaption;
    COLORREF initial;
    const char* title;
    bool preselected;    // black is never preselected
};

const ColorCase kColorCases[] = {
    {"MajorPeriod", IDS_COLOR_MAJOR_PERIOD, RGB(0, 128, 255), "Color for Major Period", true},
    {"Gap", IDS_COLOR_RS_GAP, RGB(255, 0, 0), "Color for Rate Schedule Gap", true},
    {"LoadProfile", IDS_COLOR_LP_GRAPH, RGB(0, 0, 0), "Load Profile Graph Color", false},
    {"TimeSeries", IDS_COLOR_TS_GRAPH, RGB(1, 2, 3), "Time Series Graph Color", true},
    {"NoCaption", 0, RGB(9, 9, 9), "", true},
};

TEST(DialogColor, TitledFromTheStringTableAndReturnsTheChoice)
{
    for (const ColorCase& c : kColorCases) {
        SCOPED_TRACE(c.name);
        CScriptedUiServices ui;
        // Queued before DoModal, which takes it as the user's choice. The colour differs from each
        // initial one, so returning the initial colour would fail.
        ui.AnswerColor({IDOK, RGB(10, 20, 30), {}});
        CDialogColor dlg(c.nIDCaption, c.initial);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetColor(), RGB(10, 20, 30));
        // The script object is new in each pass, so the count starts from zero.
        ASSERT_EQ(ui.ColorDialogTitles().size(), 1u);
        EXPECT_STREQ(ui.ColorDialogTitles()[0], c.title);
        const CHOOSECOLOR shown = ui.ColorDialogs()[0];
        EXPECT_EQ((shown.Flags & CC_RGBINIT) != 0, c.preselected);
        // Without CC_RGBINIT the chooser ignores rgbResult as a starting colour, so it is not
        // compared for black.
        if (c.preselected) {
            EXPECT_EQ(shown.rgbResult, c.initial);
        }
        // Every chooser of the program offers the one saved set of custom colours.
        EXPECT_EQ(shown.lpCustColors, CColorDialog::GetSavedCustomColors());
    }
}

} // namespace
