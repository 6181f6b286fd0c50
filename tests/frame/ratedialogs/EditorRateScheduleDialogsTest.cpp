/*
 * Runs the rate schedule graph with the editor's real dialogs installed and answers those dialogs
 * from scripted handlers. The fixture swaps the dialogs in for each test and puts the earlier ones
 * back. Each test registers its handler, saves a schedule, opens the view on one document and then
 * checks what the handler recorded.
 */
#include "frame/ratedialogs/EditorRateScheduleDialogs.h"

#include "views/graph/ViewRateScheduleGraph.h"

#include "tests/frame/DialogDriver.h"
#include "tests/views/graph/GraphTestSupport.h"

#include "data/MajorPeriod.h"
#include "data/MinorPeriod.h"
#include "data/RateScheduleCheck.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every day, from:00 to to:59, in the period's own colour.
CMajorPeriod Period(const char* name, COLORREF color, int from, int to)
{
    CMajorPeriod major;
    major.SetName(name);
    major.SetColor(color);
    CMinorPeriod minor;
    minor.SetDayType(CMinorPeriod::AllDays);
    // Both hours are inclusive: 0 to 11 ends at 11:59, so a period starting at 12 follows with no
    // gap.
    minor.SetTimes(from, 0, to, 59);
    minor.Validate();
    major.AddMinorPeriod(minor);
    return major;
}

// The graph with the editor's own dialogs, as the program runs it.
class EditorRateScheduleDialogsTest : public GraphViewTest
{
protected:
    EditorRateScheduleDialogsTest() : m_previous(InstallEditorRateScheduleDialogs())
    {
        m_app->SetRegistryKey("VARN");
        // A global outlives each test, so it is set again here and does not depend on test order.
        g_rateScheduleCheckPending = 1;
    }
    ~EditorRateScheduleDialogsTest() override { SetRateScheduleDialogs(m_previous); }

    CViewRateScheduleGraph* OpenWith(const std::vector<CMajorPeriod>& periods)
    {
        CRateSchedule schedule;
        schedule.SetName("Test");
        for (const CMajorPeriod& p : periods)
            schedule.AddMajorPeriod(p);
        // The view is given only the document, so the schedule must be saved before it opens.
        schedule.Save(0);
        CLoggerDataDoc* doc =
            SingleDoc(MakeAlternating(FixedTime(2015, 6, 1), 300, 289), "Pump");
        return Open<CViewRateScheduleGraph>(doc, Parameters(doc, {0}, 2));
    }

    IRateScheduleDialogs* m_previous;
    CDialogDriver m_driver;
};

TEST_F(EditorRateScheduleDialogsTest, GapAtTheFirstCheckOpensTheGapColourDialog)
{
    int opened = 0;
    // Registered before OpenWith, because the dialog comes up while the view is opening.
    m_driver.On(IDD_RS_GAP_COLOR, [&opened](HWND hDlg) {
        ++opened;
        CDialogDriver::Click(hDlg, IDOK);
    });
    // Nothing covers 12:00 to 12:59.
    CViewRateScheduleGraph* view =
        OpenWith({Period("A", 0x0000AA, 0, 11), Period("B", 0x00BB00, 13, 23)});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(opened, 1);
    // With points a quarter hour apart, index 48 is 48 x 15 = 720 minutes, or 12:00, where the gap
    // starts.
    EXPECT_EQ(view->GetPointColors().at(48), static_cast<std::int32_t>(view->GetGapColor()));
}

TEST_F(EditorRateScheduleDialogsTest, LegendClickOpensThatMajorPeriod)
{
    // Four six-hour periods cover the whole day, so no gap dialog needs an answer.
    CViewRateScheduleGraph* view =
        OpenWith({Period("P0", 0x01, 0, 5), Period("P1", 0x02, 6, 11), Period("P2", 0x03, 12, 17),
                  Period("P3", 0x04, 18, 23)});
    ASSERT_NE(view, nullptr);
    std::vector<std::string> names;
    m_driver.On(IDD_RS_MAJOR_PERIOD, [&names](HWND hDlg) {
        names.emplace_back(static_cast<LPCSTR>(CDialogDriver::Text(hDlg, IDC_RS_NAME)));
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    CRect client;
    view->GetClientRect(&client);
    // The bottom row holds P3 alone.
    const int x = client.left + 1;
    const int y = client.bottom - 9;
    ::SendMessage(view->GetGraph(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessage(view->GetGraph(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Pump();
    // Comparing the whole list also fails on a second opening or none.
    EXPECT_EQ(names, std::vector<std::string>{"P3"});
}

} // namespace
