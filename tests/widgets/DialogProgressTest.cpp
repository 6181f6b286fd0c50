/*
 * Drives a modeless progress dialog through its messages and reads the result back from its
 * controls. The test pumps the message queue itself, as no modal loop runs. Steps must move the
 * bar, and Cancel must set a flag that the caller can poll while the window stays open.
 */
#include "widgets/DialogProgress.h"
#include "services/UserMessages.h"
#include "resources/resource.h"

#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/ProgressCtrl.h"

#include <gtest/gtest.h>

namespace {

class DialogProgress : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dlg.Create(IDD_PROGRESS, nullptr));
        m_dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override { m_dlg.DestroyWindow(); }
    int BarPos()
    {
        auto* bar = static_cast<CProgressCtrl*>(m_dlg.GetDlgItem(IDC_PROGRESS_BAR));
        return bar->GetPos();
    }

    CDialogProgress m_dlg{IDS_IMPORT_CSV_FILE, "Reading pump7.csv"};
};

TEST_F(DialogProgress, ShowsCaptionAndText)
{
    CString title;
    m_dlg.GetWindowText(title);
    EXPECT_STREQ(title, "Import CSV File");
    CString text;
    m_dlg.GetDlgItemText(IDC_PROGRESS_TEXT, text);
    EXPECT_STREQ(text, "Reading pump7.csv");
}

struct StepCase
{
    const char* name;
    WPARAM percent;
    int shown;
};

// Posted steps move the bar; 100 fills it and the bar keeps anything beyond at its top.
const StepCase kSteps[] = {
    {"Start", 0, 0}, {"Half", 50, 50}, {"Full", 100, 100}, {"Beyond", 130, 100},
};

TEST_F(DialogProgress, PostedStepMovesTheBar)
{
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(c.name);
        // Posted, not sent, so the bar moves only once the queue is pumped.
        m_dlg.PostMessage(UM_PROGRESS_STEP, c.percent);
        AfxPumpPendingMessages();
        EXPECT_EQ(BarPos(), c.shown);
    }
}

// Cancel only raises the flag: the window stays until the loop ends it, and a second Cancel
// changes nothing.
TEST_F(DialogProgress, CancelRaisesTheFlagAndKeepsTheWindow)
{
    EXPECT_EQ(m_dlg.IsCancelled(), 0);
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        // Has the form of a real button click: control id and notification code in wParam, the
        // button's handle in lParam.
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                          reinterpret_cast<LPARAM>(m_dlg.GetDlgItem(IDCANCEL)->m_hWnd));
        AfxPumpPendingMessages();
        // Still 1 after the second press: it is a flag, not a count of presses.
        EXPECT_EQ(m_dlg.IsCancelled(), 1);
        EXPECT_TRUE(::IsWindow(m_dlg.m_hWnd));
        EXPECT_TRUE(m_dlg.IsWindowVisible());
    }
}

} // namespace
