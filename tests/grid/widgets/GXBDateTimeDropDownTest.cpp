#include "grid/engine/GXAppData.h"
#include "grid/widgets/GXBPopupCalendar.h"
#include "tests/grid/widgets/DateTimeTestSupport.h"
#include "tests/support/UserInput.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using namespace datetime_test;
using Ctrl = CGXBDateTimeCtrl;

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        AfxPumpPendingMessages();
    }
}

// F4 opens the month calendar on the value's day; Enter takes the focus day into the value's
// date, keeping its time, and the parent hears of the change. Escape closes it with no change.
TEST_F(DateTimeCtrlFixture, DropDownCalendarPicksADay)
{
    Make("dd/MM/yyyy", COleDateTime(2024, 2, 29, 14, 30, 0), Ctrl::kStyleDropButton, 0,
         Ctrl::kDay);
    Settle();
    user_input::Type(m_parent.GetSafeHwnd(), "F4");
    Settle();
    ASSERT_NE(m_ctrl.GetDropDown(), nullptr);
    ASSERT_NE(m_ctrl.GetDropDown()->GetSafeHwnd(), nullptr);
    EXPECT_EQ(m_ctrl.GetDropDown()->GetFocusDate().GetDay(), 29);
    EXPECT_FALSE(IsGridPopupActive()) << "set only while the calendar is made";

    user_input::Type(m_ctrl.GetDropDown()->GetSafeHwnd(), "Right Enter");
    Settle();
    EXPECT_EQ(m_ctrl.GetDropDown(), nullptr);
    EXPECT_EQ(Value(), "2024-03-01 14:30:00");
    ASSERT_EQ(m_parent.m_commands.size(), 1u);
    EXPECT_EQ(m_parent.m_commands[0].code, 0x100u);

    user_input::Type(m_parent.GetSafeHwnd(), "Alt+Down");
    Settle();
    ASSERT_NE(m_ctrl.GetDropDown(), nullptr);
    user_input::Type(m_ctrl.GetDropDown()->GetSafeHwnd(), "Right Esc");
    Settle();
    EXPECT_EQ(m_ctrl.GetDropDown(), nullptr);
    EXPECT_EQ(Value(), "2024-03-01 14:30:00");
    EXPECT_EQ(m_parent.m_commands.size(), 1u);
}

} // namespace
