/*
 * Checks a drop-down list of rate schedule periods, using live windows and a schedule kept in the
 * registry. Each test starts with a box holding three saved periods, then picks one by id or saves
 * a different schedule and tells the box of the change. The outcome is read from the box's rows
 * and selection and from the messages its parent recorded.
 */
#include "widgets/ComboBoxPeriodsRS.h"

#include "services/UserMessages.h"

#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr UINT kIdCombo = 1180;

class CSelectionParent : public CWnd
{
public:
    std::vector<std::pair<WPARAM, LPARAM>> m_selections;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Recorded and not passed on; other messages still reach the base class, so the window
        // keeps its normal behaviour.
        if (message == UM_COMBO_SELECTION) {
            m_selections.emplace_back(wParam, lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Saves a schedule of the named major periods as the current one (the registry copy).
void SaveCurrent(const std::vector<std::string>& names)
{
    CRateSchedule schedule;
    COLORREF color = 1;
    for (const std::string& name : names) {
        CMajorPeriod major;
        major.SetName(name.c_str());
        major.SetColor(color++);
        major.AddMinorPeriod(CMinorPeriod());
        schedule.AddMajorPeriod(major);
    }
    schedule.Save(0);
}

class PeriodsBox : public testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before SaveCurrent, so that saving and loading both work under this key.
        m_app.SetRegistryKey("VARN");
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Bar", WS_OVERLAPPEDWINDOW, 0,
                                      0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(m_box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                                 CRect(10, 10, 210, 250), &m_parent, kIdCombo));
        SaveCurrent({"Peak", "Shoulder", "Offpeak"});
        CRateSchedule current;
        current.LoadFromRegistry();
        m_box.SetRateSchedule(&current);
    }
    void TearDown() override
    {
        m_box.DestroyWindow();
        m_parent.DestroyWindow();
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < m_box.GetCount(); ++i) {
            CString text;
            m_box.GetLBText(i, text);
            rows.emplace_back(text.GetString());
        }
        return rows;
    }
    void Changed()
    {
        m_box.SendMessage(UM_RATE_SCHEDULE_CHANGED, 0, 0);
        // Delivers whatever was posted during the change, so an empty m_selections afterwards
        // means that nothing was reported.
        AfxPumpPendingMessages();
    }

    CWinApp m_app{"Torvellan"};
    CSelectionParent m_parent;
    CComboBoxPeriodsRS m_box;
};

TEST_F(PeriodsBox, ListsEveryPeriodAfterAllPeriods)
{
    EXPECT_EQ(Rows(), (std::vector<std::string>{"All Rate Schedule Periods", "Peak", "Shoulder",
                                                "Offpeak"}));
    EXPECT_EQ(m_box.GetCurSel(), 0);
    EXPECT_EQ(m_box.GetSelectedValue(), -1);
    const int shoulder = m_box.GetRateSchedule().GetMajorPeriodAt(1)->GetId();
    EXPECT_EQ(m_box.SendMessage(UM_RS_PERIOD, static_cast<WPARAM>(shoulder)), 0);
    // Row 0 is the entry for all periods, so the period at schedule index 1 sits in row 2.
    EXPECT_EQ(m_box.GetCurSel(), 2);
    EXPECT_EQ(m_box.GetSelectedValue(), shoulder);
}

TEST_F(PeriodsBox, RenameKeepsTheChosenPeriod)
{
    const int shoulder = m_box.GetRateSchedule().GetMajorPeriodAt(1)->GetId();
    m_box.SetValue(shoulder);
    SaveCurrent({"Peak", "Midday", "Offpeak"});
    Changed();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"All Rate Schedule Periods", "Peak", "Midday",
                                                "Offpeak"}));
    EXPECT_EQ(m_box.GetCurSel(), 2);
    // The chosen id still exists under its new name, so the parent has nothing to hear.
    EXPECT_TRUE(m_parent.m_selections.empty());
}

TEST_F(PeriodsBox, DeletionFallsBackToAllPeriodsAndReportsIt)
{
    // The choice follows the id, not the name: this is Offpeak, in row 3, and the shorter schedule
    // still has an Offpeak, yet the box goes back to row 0.
    m_box.SetValue(m_box.GetRateSchedule().GetMajorPeriodAt(2)->GetId());
    SaveCurrent({"Peak", "Offpeak"});
    Changed();
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"All Rate Schedule Periods", "Peak", "Offpeak"}));
    EXPECT_EQ(m_box.GetCurSel(), 0);
    // The same -1 that GetSelectedValue gives while row 0 is selected.
    const std::pair<WPARAM, LPARAM> expected{UM_RS_PERIOD, -1};
    EXPECT_EQ(m_parent.m_selections, (std::vector{expected}));
}

} // namespace
