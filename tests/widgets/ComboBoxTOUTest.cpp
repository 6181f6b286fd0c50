#include "services/UserMessages.h"
#include "widgets/ComboBoxAnalysis.h"
#include "widgets/ComboBoxBucket.h"
#include "widgets/ComboBoxDaysLP.h"
#include "widgets/ComboBoxDaysRS.h"
#include "widgets/ComboBoxPeriodLP.h"
#include "widgets/ComboBoxZoom.h"

#include "platform/ui/framework/MessageLoop.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using case_print::PrintTo;

constexpr UINT kIdCombo = 1001;

// The box's parent: records the UM_COMBO_SELECTION messages it receives.
class CSelectionParent : public CWnd
{
public:
    std::vector<std::pair<WPARAM, LPARAM>> m_selections;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == UM_COMBO_SELECTION) {
            m_selections.emplace_back(wParam, lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct BoxCase
{
    const char* name;
    std::function<std::unique_ptr<CComboBoxTOU>()> make;
    UINT code;
    bool answersCode;    // the box selects a value sent with its own code
    std::vector<std::pair<int, const char*>> rows;    // value, label, in list order
};

const BoxCase kBoxes[] = {
    {"Analysis", [] { return std::make_unique<CComboBoxAnalysis>(); }, UM_SELECT_ANALYSIS, false,
     {{32790, "Summary"}, {32791, "Transition Data Points"}, {32794, "Time Series Data Points"},
      {32795, "Time Series Graph"}, {32793, "Load Profile Data Points"},
      {32796, "Load Profile Graph"}, {32792, "On-Time Graph"}, {32797, "Rate Schedule Summary"},
      {32798, "Rate Schedule Graph"}}},
    {"Bucket", [] { return std::make_unique<CComboBoxBucket>(); }, UM_BUCKET_SIZE, true,
     {{6, "One Minute Data"}, {7, "Two Minute Data"}, {0, "Five Minute Data"},
      {1, "Ten Minute Data"}, {2, "Fifteen Minute Data"}, {8, "Twenty Minute Data"},
      {3, "Thirty Minute Data"}, {4, "Hour Data"}, {9, "Twelve Hour Data"}, {5, "Day Data"}}},
    {"DaysLP", [] { return std::make_unique<CComboBoxDaysLP>(); }, UM_LP_DAYS, true,
     {{0, "All Days"}, {1, "Weekdays Only"}, {2, "Weekends Only"}}},
    {"DaysRS", [] { return std::make_unique<CComboBoxDaysRS>(); }, UM_RS_DAYS, true,
     {{0, "All Days"}, {1, "Weekdays Only"}, {2, "Weekends Only"}}},
    {"PeriodLP", [] { return std::make_unique<CComboBoxPeriodLP>(); }, UM_LP_PERIOD, true,
     {{0, "Daily"}, {1, "Weekly"}}},
    {"Zoom", [] { return std::make_unique<CComboBoxZoom>(); }, UM_ZOOM, true,
     {{0, "Show a Week"}, {1, "Show a Month"}}},
};

class ParameterBox : public testing::TestWithParam<BoxCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Bar", WS_OVERLAPPEDWINDOW, 0,
                                      0, 400, 300, nullptr, nullptr));
        m_box = GetParam().make();
        ASSERT_TRUE(m_box->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                                  CRect(10, 10, 210, 250), &m_parent, kIdCombo));
    }
    void TearDown() override
    {
        m_box->DestroyWindow();
        m_parent.DestroyWindow();
    }
    void CloseUp()
    {
        m_box->ShowDropDown(TRUE);
        m_box->ShowDropDown(FALSE);
        AfxPumpPendingMessages();
    }
    CSelectionParent m_parent;
    std::unique_ptr<CComboBoxTOU> m_box;
};

// Every value selects its own row with its own label, and reads back as itself.
TEST_P(ParameterBox, EachValueSelectsItsLabelledRow)
{
    const BoxCase& c = GetParam();
    EXPECT_EQ(m_box->GetCount(), 0);    // never filled before it is told a value
    for (std::size_t row = 0; row < c.rows.size(); ++row) {
        SCOPED_TRACE(c.rows[row].second);
        EXPECT_EQ(m_box->SetValue(c.rows[row].first), static_cast<int>(row));
        CString label;
        m_box->GetLBText(static_cast<int>(row), label);
        EXPECT_STREQ(label, c.rows[row].second);
        EXPECT_EQ(m_box->GetSelectedValue(), c.rows[row].first);
    }
    // Filled once: telling values again never adds rows.
    EXPECT_EQ(m_box->GetCount(), static_cast<int>(c.rows.size()));
}

// The dropped list is as tall as the table's rows inside its one-pixel frame, though the box
// was made with room for more.
TEST_P(ParameterBox, DroppedListFitsItsRows)
{
    const BoxCase& c = GetParam();
    m_box->SetValue(c.rows.front().first);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(m_box->GetComboBoxInfo(&info));
    m_box->ShowDropDown(TRUE);
    CRect list;
    CRect client;
    ::GetWindowRect(info.hwndList, &list);
    ::GetClientRect(info.hwndList, &client);
    RECT last{};
    const auto lastRow = static_cast<WPARAM>(c.rows.size() - 1);
    const LRESULT found =
        ::SendMessage(info.hwndList, LB_GETITEMRECT, lastRow, reinterpret_cast<LPARAM>(&last));
    m_box->ShowDropDown(FALSE);
    AfxPumpPendingMessages();
    EXPECT_EQ(client.Height(), static_cast<int>(c.rows.size()) * m_box->GetItemHeight(0));
    EXPECT_EQ(list.Height(), client.Height() + 2);
    // The last row ends at the bottom of the list, whole.
    ASSERT_EQ(found, 0);
    EXPECT_EQ(last.bottom, client.Height());
}

// The box's own code selects the value in wParam, except the analysis box, which only reports.
TEST_P(ParameterBox, OwnCodeSelectsTheValue)
{
    const BoxCase& c = GetParam();
    const auto& last = c.rows.back();
    EXPECT_EQ(m_box->SendMessage(c.code, static_cast<WPARAM>(last.first)), 0);
    EXPECT_EQ(m_box->GetSelectedValue(), c.answersCode ? last.first : -1);
}

// Closing the list on a row posts the box's code and the row's value to the parent, again
// when it closes on the same row; a close-up with nothing selected reports nothing.
TEST_P(ParameterBox, CloseUpReportsTheChoiceToTheParent)
{
    const BoxCase& c = GetParam();
    m_box->SetValue(c.rows[0].first);
    m_box->SetCurSel(-1);
    CloseUp();
    EXPECT_TRUE(m_parent.m_selections.empty());

    m_box->SetValue(c.rows[1].first);
    CloseUp();
    CloseUp();
    const std::pair<WPARAM, LPARAM> expected{c.code, c.rows[1].first};
    EXPECT_EQ(m_parent.m_selections, (std::vector{expected, expected}));
}

// Keys that change the row while the list is closed report each new row at once, as no
// close-up follows them; a key that leaves the row as it is reports nothing. In the open list
// the keys only move, and the close-up reports where they ended.
TEST_P(ParameterBox, KeysWhileClosedReportEachNewRow)
{
    const BoxCase& c = GetParam();
    m_box->SetValue(c.rows[0].first);
    for (const WPARAM key : {VK_END, VK_HOME, VK_UP, VK_DOWN})
        m_box->SendMessage(WM_KEYDOWN, key);
    AfxPumpPendingMessages();
    m_box->ShowDropDown(TRUE);
    m_box->SendMessage(WM_KEYDOWN, VK_UP);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_parent.m_selections.size(), 3u) << "reported from the open list";
    m_box->SendMessage(WM_KEYDOWN, VK_RETURN);
    AfxPumpPendingMessages();
    EXPECT_FALSE(m_box->GetDroppedState());
    const std::vector<std::pair<WPARAM, LPARAM>> expected{
        {c.code, c.rows.back().first}, {c.code, c.rows[0].first}, {c.code, c.rows[1].first},
        {c.code, c.rows[0].first}};
    EXPECT_EQ(m_parent.m_selections, expected);
}

INSTANTIATE_TEST_SUITE_P(Boxes, ParameterBox, testing::ValuesIn(kBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

class BucketBox : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Bar", WS_OVERLAPPEDWINDOW, 0,
                                      0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(m_box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                                 CRect(10, 10, 210, 250), &m_parent, kIdCombo));
    }
    CSelectionParent m_parent;
    CComboBoxBucket m_box;
};

TEST_F(BucketBox, UnknownValueKeepsTheSelection)
{
    EXPECT_EQ(m_box.GetSelectedValue(), -1);
    EXPECT_EQ(m_box.SetValue(8), 5);
    EXPECT_LT(m_box.SetValue(11), 0);
    EXPECT_EQ(m_box.GetCurSel(), 5);
    m_box.SendMessage(UM_BUCKET_SIZE, 11);
    EXPECT_EQ(m_box.GetSelectedValue(), 8);
}

// The user's choice in the open list is what the parent hears when the list closes.
TEST_F(BucketBox, UsersChoiceIsReported)
{
    m_box.SetValue(0);
    m_box.ShowDropDown(TRUE);
    m_box.SetCurSel(9);    // the last row: "Day Data", code 5
    m_box.ShowDropDown(FALSE);
    AfxPumpPendingMessages();
    const std::pair<WPARAM, LPARAM> expected{UM_BUCKET_SIZE, 5};
    EXPECT_EQ(m_parent.m_selections, std::vector{expected});
}

} // namespace
