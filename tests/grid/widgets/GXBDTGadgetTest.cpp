#include "grid/widgets/GXBDTListGadget.h"
#include "grid/widgets/GXBDTNumericGadget.h"
#include "grid/widgets/GXBDTSpinGadget.h"
#include "tests/grid/widgets/DateTimeTestSupport.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

namespace {

using case_print::PrintTo;

using namespace datetime_test;
using Ctrl = CGXBDateTimeCtrl;

COleDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return COleDateTime(y, mo, d, h, mi, s);
}

struct TypingCase
{
    const char* name;
    const char* format;
    COleDateTime value;
    int field;
    std::vector<UINT> inputs;
    const char* expected;
    std::size_t beeps;
};

const TypingCase kTypingCases[] = {
    // The second 0 neither counts nor changes anything; 7 completes the field.
    {"LeadingZerosIgnored", "HH:mm", At(2024, 5, 1, 10, 20), Ctrl::kMinute, {'0', '0', '7'},
     "2024-05-01 10:07:00", 0},
    // One digit of two stays pending until the field is left.
    {"PendingDigitCommitsOnLeaving", "dd/MM/yyyy", At(2024, 5, 15), Ctrl::kDay,
     {'3', Key(VK_RIGHT)}, "2024-05-03 00:00:00", 0},
    {"PendingDigitCommitsOnTab", "dd/MM/yyyy", At(2024, 5, 15), Ctrl::kDay, {'3', Key(VK_TAB)},
     "2024-05-03 00:00:00", 0},
    {"TwelveHourFieldRefuses99", "hh:mm tt", At(2024, 5, 1, 10, 20), Ctrl::kHour12, {'9', '9'},
     "2024-05-01 10:20:00", 1},
    {"TwelveAfternoonIsNoon", "hh:mm tt", At(2024, 5, 1, 15, 20), Ctrl::kHour12, {'1', '2'},
     "2024-05-01 12:20:00", 0},
    {"TwelveMorningIsMidnight", "hh:mm tt", At(2024, 5, 1, 3, 20), Ctrl::kHour12, {'1', '2'},
     "2024-05-01 00:20:00", 0},
    {"LetterDropsPendingDigits", "HH:mm", At(2024, 5, 1, 10, 20), Ctrl::kMinute, {'4', 'x'},
     "2024-05-01 10:20:00", 1},
    {"MonthDownShortensTheDay", "dd/MM/yyyy", At(2023, 3, 31), Ctrl::kMonth, {Key(VK_DOWN)},
     "2023-02-28 00:00:00", 0},
    {"MonthDownInLeapYear", "dd/MM/yyyy", At(2024, 3, 31), Ctrl::kMonth, {Key(VK_DOWN)},
     "2024-02-29 00:00:00", 0},
    {"DayOneDownWrapsToMonthEnd", "dd/MM/yyyy", At(2024, 4, 1), Ctrl::kDay, {Key(VK_DOWN)},
     "2024-04-30 00:00:00", 0},
    {"DayUpPastMonthEndWrapsToOne", "dd/MM/yyyy", At(2024, 2, 29), Ctrl::kDay, {Key(VK_UP)},
     "2024-02-01 00:00:00", 0},
    {"YearUpStaysAtLast", "dd/MM/yyyy", At(9999, 6, 1), Ctrl::kYear4, {Key(VK_UP)},
     "9999-06-01 00:00:00", 0},
    {"YearDownStaysAtFirst", "dd/MM/yyyy", At(100, 6, 1), Ctrl::kYear4, {Key(VK_DOWN)},
     "0100-06-01 00:00:00", 0},
    {"HourWrapsAtMidnight", "HH:mm", At(2024, 5, 1, 23, 5), Ctrl::kHour24, {Key(VK_UP)},
     "2024-05-01 00:05:00", 0},
    {"MinuteEndKey", "HH:mm", At(2024, 5, 1, 23, 5), Ctrl::kMinute, {Key(VK_END)},
     "2024-05-01 23:59:00", 0},
    // 1 May 2024 is a Wednesday; Sunday of its week lies in April, Saturday in May.
    {"WeekdayHomeCrossesTheMonth", "ddd dd/MM/yyyy", At(2024, 5, 1, 9), Ctrl::kDayOfWeek,
     {Key(VK_HOME)}, "2024-04-28 09:00:00", 0},
    {"WeekdayTypedCrossesTheMonth", "ddd dd/MM/yyyy", At(2024, 5, 1, 9), Ctrl::kDayOfWeek,
     {'m'}, "2024-04-29 09:00:00", 0},
    {"AmPmToggles", "hh:mm tt", At(2024, 5, 1, 9, 30), Ctrl::kAmPm, {Key(VK_UP)},
     "2024-05-01 21:30:00", 0},
    {"AmPmTypedP", "hh:mm tt", At(2024, 5, 1, 9, 30), Ctrl::kAmPm, {'p'},
     "2024-05-01 21:30:00", 0},
};

class DateTimeTyping : public DateTimeCtrlFixture,
                       public testing::WithParamInterface<TypingCase>
{
};

TEST_P(DateTimeTyping, ChangesTheFieldByItsRule)
{
    const TypingCase& c = GetParam();
    Make(c.format, c.value, 0, 0, c.field);
    Send(c.inputs);
    EXPECT_EQ(Value(), c.expected);
    EXPECT_EQ(m_ui.Beeps().size(), c.beeps);
    EXPECT_FALSE(m_ctrl.IsTyping());
}

INSTANTIATE_TEST_SUITE_P(Cases, DateTimeTyping, testing::ValuesIn(kTypingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Digits typed but not committed show instead of the value and mark the control as typing.
TEST_F(DateTimeCtrlFixture, PendingDigitsShowAndCountAsTyping)
{
    Make("dd/MM/yyyy", At(2024, 5, 15), 0, 0, Ctrl::kDay);
    Send('3');
    EXPECT_TRUE(m_ctrl.IsTyping());
    EXPECT_EQ(Value(), "2024-05-15 00:00:00");
    Send(Key(VK_RIGHT));
    EXPECT_FALSE(m_ctrl.IsTyping());
    EXPECT_EQ(Value(), "2024-05-03 00:00:00");
}

// A full field moves on to the next one unless auto-advance is off.
TEST_F(DateTimeCtrlFixture, FullFieldAdvances)
{
    Make("dd/MM/yyyy", At(2024, 5, 15), 0, 0, Ctrl::kDay);
    Send({'0', '7', '1', '1'});
    EXPECT_EQ(Value(), "2024-11-07 00:00:00");
    EXPECT_EQ(m_ctrl.GetGadget(m_ctrl.GetCurrentGadget())->GetID(), Ctrl::kYear4);
    m_ctrl.SetAutoAdvance(FALSE);
    Send(Key(VK_LEFT));
    Send({'0', '2'});
    EXPECT_EQ(Value(), "2024-02-07 00:00:00");
    EXPECT_EQ(m_ctrl.GetGadget(m_ctrl.GetCurrentGadget())->GetID(), Ctrl::kMonth);
}

// The spin steps the current field: once at the press, after 500 ms, then every 100 ms, with
// larger steps the longer it is held.
class DateTimeSpin : public DateTimeCtrlFixture
{
protected:
    void SetUp() override
    {
        DateTimeCtrlFixture::SetUp();
        m_clock.SetAutoAdvance(false);
    }

    CPoint SpinHalf(bool upper) const
    {
        const CRect rc = m_ctrl.GetGadget(IndexOf(Ctrl::kSpinButton))->GetRect();
        return CPoint(rc.CenterPoint().x, upper ? rc.top + 2 : rc.bottom - 2);
    }
    void Press(CPoint at) { m_ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y)); }
    void Release(CPoint at) { m_ctrl.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y)); }
    void Move(CPoint at) { m_ctrl.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y)); }
    // Moves the clock a millisecond at a time so that no tick is skipped.
    void Wait(int ms)
    {
        for (int i = 0; i < ms; ++i) {
            m_clock.Advance(1);
            AfxPumpPendingMessages();
        }
    }
    int Field(int id) const { return m_ctrl.GetGadget(IndexOf(id))->GetValue(); }

    CVirtualClock m_clock{1000};
    CClockScope m_clockScope{&m_clock};
};

TEST_F(DateTimeSpin, HeldOnMinuteStepsAtOnceThenRepeats)
{
    Make("HH:mm", At(2024, 5, 1, 10, 0), Ctrl::kStyleSpinButton, 0, Ctrl::kMinute);
    Press(SpinHalf(true));
    EXPECT_EQ(Field(Ctrl::kMinute), 1) << "at the press";
    Wait(499);
    EXPECT_EQ(Field(Ctrl::kMinute), 1);
    Wait(1);
    EXPECT_EQ(Field(Ctrl::kMinute), 2) << "after the first delay";
    Wait(100);
    EXPECT_EQ(Field(Ctrl::kMinute), 3);
    Wait(100);
    EXPECT_EQ(Field(Ctrl::kMinute), 4) << "700 ms";
    Wait(1700);    // repeats 4 to 20, a step of 1 each
    EXPECT_EQ(Field(Ctrl::kMinute), 21);
    Wait(100);     // the 21st repeat steps 2
    EXPECT_EQ(Field(Ctrl::kMinute), 23);
    // Repeats 22 to 51: the minute never steps more than 2. 18 steps reach 59, the next
    // wraps to 0 (a wrap carries nothing over), 11 more reach 22.
    Wait(3000);
    EXPECT_EQ(Field(Ctrl::kMinute), 22);
    Release(SpinHalf(true));
    Wait(1000);
    EXPECT_EQ(Field(Ctrl::kMinute), 22) << "released";
    // The timer's steps ran as the control's own handlers, as the press did.
    EXPECT_EQ(m_ctrl.m_changesOutsideHandlers, 0);
}

TEST_F(DateTimeSpin, HeldOnYearStepsFiveFromThe51stRepeat)
{
    Make("yyyy", At(2000, 5, 1), Ctrl::kStyleSpinButton, 0, Ctrl::kYear4);
    Press(SpinHalf(false));
    Wait(500 + 49 * 100);    // repeats 1 to 50
    EXPECT_EQ(Field(Ctrl::kYear4), 2000 - 1 - 20 - 30 * 2);
    Wait(100);
    EXPECT_EQ(Field(Ctrl::kYear4), 2000 - 1 - 20 - 30 * 2 - 5);
    Release(SpinHalf(false));
}

TEST_F(DateTimeSpin, ReleasedOrDraggedOffEarlyStepsOnce)
{
    struct Case
    {
        const char* name;
        bool drag;
    };
    for (const Case c : {Case{"released", false}, Case{"dragged off", true}}) {
        SCOPED_TRACE(c.name);
        if (m_ctrl.GetSafeHwnd() != nullptr)
            m_ctrl.DestroyWindow();
        Make("HH:mm", At(2024, 5, 1, 10, 0), Ctrl::kStyleSpinButton, 0, Ctrl::kMinute);
        Press(SpinHalf(true));
        Wait(300);
        if (c.drag)
            Move(CPoint(2, 2));
        else
            Release(SpinHalf(true));
        Wait(2000);
        EXPECT_EQ(Field(Ctrl::kMinute), 1);
        Release(CPoint(2, 2));
    }
}

// Typed letters search the month names: the same initial cycles, a second letter narrows the
// search from the current item, and two seconds without a key start a new search.
TEST_F(DateTimeSpin, MonthNamesByPrefix)
{
    struct Case
    {
        const char* name;
        std::vector<UINT> keys;
        int waitBeforeLastMs;
        int month;
    };
    const Case cases[] = {
        {"m from March", {'m'}, 0, 5},
        {"m again cycles", {'m', 'm'}, 1500, 3},
        {"ma narrows", {'m', 'a'}, 1500, 5},
        {"a after the timeout starts anew", {'m', 'a'}, 2000, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (m_ctrl.GetSafeHwnd() != nullptr)
            m_ctrl.DestroyWindow();
        Make("MMMM", At(2024, 3, 10), 0, 0, Ctrl::kMonthName);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            if (i + 1 == c.keys.size())
                Wait(c.waitBeforeLastMs);
            Send(c.keys[i]);
        }
        EXPECT_EQ(m_ctrl.GetDateTime().GetMonth(), c.month);
    }
    EXPECT_TRUE(m_ui.Beeps().empty());
}

// An empty list has nothing to find, and finding it must not loop.
TEST(DateTimeListGadget, EmptyListFindsNothing)
{
    CGXBDTListGadget gadget;
    gadget.Init(nullptr, CStringArray(), 0, CGXBDateTimeCtrl::kMonthName);
    EXPECT_EQ(gadget.FindItemByPrefix("m", 0), -1);
    EXPECT_EQ(gadget.FindItemByPrefix("m", 5), -1);
}

} // namespace
