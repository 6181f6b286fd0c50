// The month calendar: the days it shows, how keys and the mouse move and select, marking,
// the month range, and what its owner is told.

#include "grid/widgets/GXBCalendar.h"

#include "grid/widgets/GXInputWidgets.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/LocaleInformation.h"
#include "tests/grid/widgets/CalendarTestSupport.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

using calendar_test::CCalendarOwner;
using calendar_test::Day;
using calendar_test::Text;

namespace {

using case_print::PrintTo;

// One row is a month to show and the dates expected at both ends of its grid. firstDay counts
// weekdays as COleDateTime::GetDayOfWeek does: 1 is Sunday, 2 is Monday.
struct GridCase
{
    const char* name;
    int firstDay;
    int year;
    int month;
    const char* firstBox;
    // Always 41 days after firstBox. For August 2024 that is 4 days of July, 31 of August and 7 of
    // September, 42 boxes in all.
    const char* lastBox;
};

// 1 August 2024 is a Thursday, 1 September 2024 a Sunday, 1 July 2024 a Monday.
const GridCase kGridCases[] = {
    {"AugustFromSunday", 1, 2024, 8, "2024-07-28", "2024-09-07"},
    {"MonthStartingOnTheFirstWeekday", 1, 2024, 9, "2024-09-01", "2024-10-12"},
    {"MondayFirst", 2, 2024, 7, "2024-07-01", "2024-08-11"},
    {"MondayFirstWithASundayFirstOfMonth", 2, 2024, 9, "2024-08-26", "2024-10-06"},
};

class CalendarGrid : public testing::TestWithParam<GridCase>
{
};

// Builds the grid without a window: the dates of the boxes depend on just the month and the first
// weekday, so nothing has to be created or painted.
TEST_P(CalendarGrid, SixWeeksFromTheFirstWeekday)
{
    const GridCase& c = GetParam();
    CGXBCalendar calendar;
    calendar.SetFirstDayOfWeek(c.firstDay, FALSE);
    // The 17th shows that any day of the month will do: the grid starts in the week that holds the
    // first, not in the week of the date passed.
    ASSERT_TRUE(calendar.SetMonth(Day(c.year, c.month, 17), FALSE));
    EXPECT_EQ(Text(calendar.GetDayBox(0)->GetDate()), c.firstBox);
    EXPECT_EQ(Text(calendar.GetDayBox(CGXBCalendar::kDayCount - 1)->GetDate()), c.lastBox);
    for (int i = 0; i < CGXBCalendar::kDayCount; ++i) {
        const CGXBDayBox* box = calendar.GetDayBox(i);
        SCOPED_TRACE(Text(box->GetDate()));
        // Boxes hold noon of their day. Lookups by an exact date, such as At() below, rely on that
        // hour.
        EXPECT_EQ(box->GetDate().GetHour(), 12);
        // Weekdays run on from firstDay and wrap after 7. With Monday first, box 0 gives (2 + 0 -
        // 1) % 7 + 1 = 2, Monday, and box 6 gives 7 % 7 + 1 = 1, Sunday.
        EXPECT_EQ(box->GetDate().GetDayOfWeek(), (c.firstDay + i - 1) % 7 + 1);
        // A box is outside when its day belongs to a neighbouring month. For August 2024 these are
        // boxes 0 to 3 and 35 to 41. The comparison with FALSE turns the BOOL into a bool, so that
        // both sides have the same type.
        EXPECT_EQ(box->IsOutside() != FALSE, box->GetDate().GetMonth() != c.month);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CalendarGrid, testing::ValuesIn(kGridCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One row is a month at an end of the range COleDateTime can hold, years 100 to 9999, and whether
// the calendar accepts it.
struct RangeCase
{
    const char* name;
    int year;
    int month;
    bool shown;
};

// The limit comes from the whole grid, not from the month. December 9999 needs boxes in January
// 10000, and January 100 needs days of the year 99, so both are refused although their own days
// are valid dates. One month further in, all 42 boxes fit.
const RangeCase kRangeCases[] = {
    {"January100", 100, 1, false},
    {"February100", 100, 2, true},
    {"November9999", 9999, 11, true},
    {"December9999", 9999, 12, false},
};

class CalendarMonthRange : public testing::TestWithParam<RangeCase>
{
};

TEST_P(CalendarMonthRange, OnlyMonthsWhoseSixWeeksAreDatesAreShown)
{
    const RangeCase& c = GetParam();
    CScriptedUiServices ui;
    CGXBCalendar calendar;
    // Starts from a month known to be accepted, so that a refused change can be recognised by the
    // year staying 2024.
    ASSERT_TRUE(calendar.SetMonth(Day(2024, 8, 1), FALSE));
    EXPECT_EQ(calendar.SetMonth(Day(c.year, c.month, 15), FALSE) != FALSE, c.shown);
    EXPECT_EQ(calendar.GetMonth().GetYear(), c.shown ? c.year : 2024);
    // A refusal beeps exactly once and an accepted month is silent.
    EXPECT_EQ(ui.Beeps(), c.shown ? std::vector<UINT>{} : std::vector<UINT>{MB_ICONEXCLAMATION});
}

INSTANTIATE_TEST_SUITE_P(Table, CalendarMonthRange, testing::ValuesIn(kRangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Marks are added out of order, 20, 5, 12, and read back sorted. SetMark answers whether the set
// of marks changed, so a repeated mark gives FALSE.
TEST(CalendarMarks, KeptOnceEachInAscendingOrder)
{
    CGXBCalendar calendar;
    ASSERT_TRUE(calendar.SetMonth(Day(2024, 8, 1), FALSE));
    EXPECT_TRUE(calendar.SetMark(Day(2024, 8, 20), TRUE));
    // A late hour must not spill into the next day or be stored: the mark is read back below as
    // noon of 5 August.
    EXPECT_TRUE(calendar.SetMark(COleDateTime(2024, 8, 5, 23, 59, 0), TRUE));
    EXPECT_TRUE(calendar.SetMark(Day(2024, 8, 12), TRUE));
    // The same day at another hour is the same mark.
    EXPECT_FALSE(calendar.SetMark(COleDateTime(2024, 8, 20, 1, 0, 0), TRUE));
    ASSERT_EQ(calendar.GetMarkedCount(), 3);

    COleDateTime dates[4];
    // The array has room for four, but just three marks exist; the result is the number written,
    // not the room offered.
    ASSERT_EQ(calendar.GetMarkedDates(dates, 4), 3);
    EXPECT_EQ(Text(dates[0]), "2024-08-05");
    EXPECT_EQ(Text(dates[1]), "2024-08-12");
    EXPECT_EQ(Text(dates[2]), "2024-08-20");
    EXPECT_EQ(dates[0].GetHour(), 12);
    // At most the count asked for, from the earliest.
    DATE raw[2] = {};
    // The DATE form follows the same rules as the COleDateTime form. It is asked for two of three
    // marks, so 20 August is left out.
    ASSERT_EQ(calendar.GetMarkedDates(raw, 2), 2);
    // The doubles can be compared exactly because the stored mark and Day() both stand for noon of
    // the same day.
    EXPECT_EQ(raw[0], Day(2024, 8, 5).m_dt);
    EXPECT_EQ(raw[1], Day(2024, 8, 12).m_dt);

    // 1 August is box 4 (a Thursday after 28 to 31 July): 12 August is box 15.
    EXPECT_TRUE(calendar.GetDayBox(15)->IsMarked());
    // Removing a mark also changes the set, so the answer is TRUE again.
    EXPECT_TRUE(calendar.SetMark(Day(2024, 8, 12), FALSE));
    EXPECT_FALSE(calendar.IsMarkedDate(Day(2024, 8, 12)));
    EXPECT_EQ(calendar.GetMarkedCount(), 2);
}

// A shown calendar, a child of its owner, in the en-US locale.
class CalendarWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        // The window classes must be registered before the owner and the calendar are created.
        GXRegisterInputWidgets();
        ASSERT_TRUE(m_owner.CreateOwner());
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        // TearDown also runs when SetUp or Open has failed, and then the calendar may have no
        // window.
        if (m_calendar.GetSafeHwnd() != nullptr)
            m_calendar.DestroyWindow();
        // The child goes before its owner. Pumping afterwards keeps messages still in the queue
        // from reaching the next test.
        m_owner.DestroyWindow();
        AfxPumpPendingMessages();
    }
    // Sets flags, month and selection while there is no window, then creates it. The ASSERT macros
    // leave just this function, so a test goes on after a failure here.
    void Open(const COleDateTime& selected, DWORD extraFlags = 0)
    {
        m_calendar.SetFlags(m_calendar.GetFlags() | extraFlags);
        // Has to succeed even when extraFlags has just set kFixedMonth, because the fixed month
        // test opens its calendar this way.
        ASSERT_TRUE(m_calendar.SetMonth(selected, FALSE));
        m_calendar.SelectDate(selected, TRUE);
        CRect rc(10, 10, 290, 250);
        ASSERT_TRUE(m_calendar.Create(WS_VISIBLE, rc, &m_owner, 1));
        AfxPumpPendingMessages();
        // Drops what opening the calendar told the owner, so that a test sees just the notes it
        // causes itself.
        m_owner.m_notes.clear();
        // The calendar takes the focus when it is created visible; the tests that type keys depend
        // on it.
        ASSERT_EQ(::GetFocus(), m_calendar.GetSafeHwnd());
    }
    HWND Hwnd() const { return m_calendar.GetSafeHwnd(); }
    // The centre of the box holding the date, on the screen.
    CPoint At(const COleDateTime& date)
    {
        for (int i = 0; i < CGXBCalendar::kDayCount; ++i) {
            if (m_calendar.GetDayBox(i)->GetDate() == date) {
                CPoint point = m_calendar.GetDayBox(i)->GetRect().CenterPoint();
                // Box rectangles are in client coordinates, while the mouse helpers are given
                // screen points.
                m_calendar.ClientToScreen(&point);
                return point;
            }
        }
        // Records a failure but does not stop the test, which goes on with a default point.
        ADD_FAILURE() << Text(date) << " is not on display";
        return CPoint();
    }

    CLocaleInformation m_locale;
    // Holds a pointer to m_locale, so it must be declared after it: it is then built later and
    // destroyed first.
    CLocaleInfoScope m_scope{&m_locale};
    CScriptedUiServices m_ui;
    CCalendarOwner m_owner;
    // Declared last so that it is destroyed before its owner and the services it uses.
    CGXBCalendar m_calendar;
};

// Keys are typed where the keyboard helper knows them; the others (Page Up and Down, Home,
// End and the number pad) arrive as the key message, with Ctrl held when asked.
struct KeyCase
{
    const char* name;
    const char* from;    // yyyy-mm-dd
    // Null when the row uses vk instead. A Ctrl prefix is written in this text, not in the ctrl
    // field.
    const char* typed;
    int vk;
    // Read just for rows that use vk.
    bool ctrl;
    // Expected both as the selected day and as the focus day, since a key moves the two together.
    const char* selected;
};

// Reads the date forms used in the table. A number that cannot be read stays 0, so a badly written
// row does not give a usable date.
COleDateTime Parse(const char* text)
{
    int y = 0;
    int m = 0;
    int d = 0;
    std::sscanf(text, "%d-%d-%d", &y, &m, &d);
    return Day(y, m, d);
}

// Steps by month land on the first, while steps by year keep the day. Where the day does not exist
// the year step takes the last of the month: 29 February 2024 gives 28 February in 2025 and in
// 2023. In the last row the next day, 1 December 9999, lies in a month that cannot be shown, so
// neither focus nor selection moves.
const KeyCase kKeyCases[] = {
    {"RightIsTheNextDay", "2024-08-15", "Right", 0, false, "2024-08-16"},
    {"LeftCrossesIntoThePreviousMonth", "2024-08-01", "Left", 0, false, "2024-07-31"},
    {"NumberPadSixIsRight", "2024-08-15", nullptr, VK_NUMPAD6, false, "2024-08-16"},
    {"NumberPadTwoIsDown", "2024-08-15", nullptr, VK_NUMPAD2, false, "2024-08-22"},
    {"DownIsTheNextWeek", "2024-08-15", "Down", 0, false, "2024-08-22"},
    {"UpIsThePreviousWeek", "2024-08-15", "Up", 0, false, "2024-08-08"},
    {"PageDownIsTheFirstOfTheNextMonth", "2024-08-15", nullptr, VK_NEXT, false, "2024-09-01"},
    {"PageUpIsTheFirstOfThePreviousMonth", "2024-08-15", nullptr, VK_PRIOR, false, "2024-07-01"},
    {"HomeIsTheFirst", "2024-08-15", nullptr, VK_HOME, false, "2024-08-01"},
    {"EndIsTheLastOfALeapFebruary", "2024-02-10", nullptr, VK_END, false, "2024-02-29"},
    {"EndIsTheLastOfFebruary", "2023-02-10", nullptr, VK_END, false, "2023-02-28"},
    {"EndIsTheThirtyFirst", "2024-12-03", nullptr, VK_END, false, "2024-12-31"},
    {"CtrlRightIsTheNextMonth", "2024-08-15", "Ctrl+Right", 0, false, "2024-09-01"},
    {"CtrlLeftIsThePreviousMonth", "2024-08-15", "Ctrl+Left", 0, false, "2024-07-01"},
    {"CtrlDownIsTheNextYear", "2024-08-15", "Ctrl+Down", 0, false, "2025-08-15"},
    {"CtrlUpIsThePreviousYear", "2024-08-15", "Ctrl+Up", 0, false, "2023-08-15"},
    {"CtrlPageDownFromALeapDay", "2024-02-29", nullptr, VK_NEXT, true, "2025-02-28"},
    {"CtrlPageUpFromALeapDay", "2024-02-29", nullptr, VK_PRIOR, true, "2023-02-28"},
    {"LastShownMonthStops", "9999-11-30", "Right", 0, false, "9999-11-30"},
};

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test;
// TestWithParam would bring in a second Test base.
class CalendarKeys : public CalendarWindow, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(CalendarKeys, MoveAndSelectTheFocusDay)
{
    const KeyCase& c = GetParam();
    Open(Parse(c.from));
    if (c.typed != nullptr) {
        user_input::Type(Hwnd(), c.typed);
    } else {
        // Must live until the message below has been handled, so that Ctrl still counts as down
        // while the calendar reads it.
        CHeldKeys held;
        if (c.ctrl)
            held.Press(VK_CONTROL);
        // SendMessage returns after the key has been handled. The 1 in lParam is the repeat count.
        m_calendar.SendMessage(WM_KEYDOWN, static_cast<WPARAM>(c.vk), 1);
    }
    AfxPumpPendingMessages();
    EXPECT_EQ(Text(m_calendar.GetSelectedDate()), c.selected);
    EXPECT_EQ(Text(m_calendar.GetFocusDate()), c.selected);
    // The month follows the focus day.
    EXPECT_EQ(m_calendar.GetMonth().GetMonth(), Parse(c.selected).GetMonth());
}

INSTANTIATE_TEST_SUITE_P(Table, CalendarKeys, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalendarWindow, SpaceTogglesTheLastSelectedDay)
{
    Open(Day(2024, 8, 15));
    user_input::Type(Hwnd(), "Space");
    // A null date means that no day is selected; the focus stays on the 15th, which is how the
    // second Space finds it again.
    EXPECT_EQ(m_calendar.GetSelectedDate().GetStatus(), COleDateTime::null);
    user_input::Type(Hwnd(), "Space");
    EXPECT_EQ(Text(m_calendar.GetSelectedDate()), "2024-08-15");
    AfxPumpPendingMessages();
    // Each toggle told the owner the day's new state and its box.
    const auto notes = m_owner.Of(CGXBCalendar::kSelectMessage);
    // An ASSERT, because the lines below index both notes.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].wParam, 0u);
    EXPECT_EQ(notes[1].wParam, 1u);
    EXPECT_EQ(notes[1].lParam, reinterpret_cast<LPARAM>(m_calendar.GetFocusBox()));
}

// Follows one day through click, mark and Enter, then cancels with Escape, and checks the notes as
// a whole, so an extra or misplaced one fails too.
TEST_F(CalendarWindow, TheOwnerHearsOfSelectMarkPickAndCancel)
{
    Open(Day(2024, 8, 15));
    const CPoint twentieth = At(Day(2024, 8, 20));
    user_input::MouseMove(Hwnd(), twentieth);
    user_input::LeftPress(Hwnd(), twentieth);
    user_input::LeftRelease(Hwnd(), twentieth);
    AfxPumpPendingMessages();
    CGXBDayBox* box = m_calendar.GetFocusBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box->GetDate()), "2024-08-20");
    // The message carries client coordinates, so the box rectangle is used as it is, without the
    // conversion At() makes.
    m_calendar.SendMessage(WM_RBUTTONDOWN, 0,
                           MAKELPARAM(box->GetRect().CenterPoint().x, box->GetRect().CenterPoint().y));
    AfxPumpPendingMessages();
    EXPECT_TRUE(m_calendar.IsMarkedDate(Day(2024, 8, 20)));
    user_input::Key(Hwnd(), VK_RETURN);
    AfxPumpPendingMessages();
    const auto box20 = reinterpret_cast<LPARAM>(box);
    using Note = CCalendarOwner::CNote;
    // The 15th loses its selection without a note of its own. A pick by Enter carries 0 and 0,
    // unlike the pick on selection further down, which carries 1 and the box.
    EXPECT_EQ(m_owner.m_notes, (std::vector<Note>{{CGXBCalendar::kSelectMessage, 1, box20},
                                                  {CGXBCalendar::kMarkMessage, 1, box20},
                                                  {CGXBCalendar::kPickMessage, 0, 0}}));
    // A pick hides the calendar; the owner decides what comes next.
    EXPECT_FALSE(m_calendar.IsWindowVisible());

    m_owner.m_notes.clear();
    // The pick has hidden the window, so it must be shown and given the focus before Escape can be
    // tried.
    m_calendar.ShowWindow(SW_SHOW);
    m_calendar.SetFocus();
    user_input::Key(Hwnd(), VK_ESCAPE);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_owner.m_notes, (std::vector<Note>{{CGXBCalendar::kCancelMessage, 0, 0}}));
    EXPECT_FALSE(m_calendar.IsWindowVisible());
}

TEST_F(CalendarWindow, AFixedMonthRefusesEveryMonthChange)
{
    // Opens on the last day of the month, so that Right would have to leave it.
    Open(Day(2024, 8, 31), CGXBCalendar::kFixedMonth);
    EXPECT_FALSE(m_calendar.SetMonth(Day(2024, 9, 1), TRUE));
    user_input::Type(Hwnd(), "Right");
    m_calendar.SendMessage(WM_KEYDOWN, VK_NEXT, 1);
    // The same command ids the title buttons use, sent straight to the calendar: the refusal must
    // not depend on the buttons being out of reach.
    m_calendar.SendMessage(WM_COMMAND, CGXBCalTitle::kNextMonthId);
    m_calendar.SendMessage(WM_COMMAND, CGXBCalTitle::kPrevYearId);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_calendar.GetMonth().GetMonth(), 8);
    EXPECT_EQ(Text(m_calendar.GetSelectedDate()), "2024-08-31");
    // Five attempts were refused: SetMonth, Right, Page Down and the two commands. Each has to
    // beep at least once.
    EXPECT_GE(m_ui.Beeps().size(), 5u);
    // Within the month the focus still moves.
    user_input::Type(Hwnd(), "Left");
    EXPECT_EQ(Text(m_calendar.GetSelectedDate()), "2024-08-30");
}

TEST_F(CalendarWindow, TitleButtonsScrollTheMonth)
{
    Open(Day(2024, 8, 15));
    // Each row starts where the one before ended, so the order matters: September 2024, September
    // 2025, August 2025, and back to August 2024.
    for (const auto& [id, month, year] : {std::tuple{CGXBCalTitle::kNextMonthId, 9, 2024},
                                          std::tuple{CGXBCalTitle::kNextYearId, 9, 2025},
                                          std::tuple{CGXBCalTitle::kPrevMonthId, 8, 2025},
                                          std::tuple{CGXBCalTitle::kPrevYearId, 8, 2024}}) {
        CButton* button = m_calendar.GetTitle()->GetButton(id);
        ASSERT_NE(button->GetSafeHwnd(), nullptr);
        EXPECT_TRUE(button->IsWindowVisible());
        button->Click();
        AfxPumpPendingMessages();
        EXPECT_EQ(m_calendar.GetMonth().GetMonth(), month);
        EXPECT_EQ(m_calendar.GetMonth().GetYear(), year);
    }
    // The month name comes out in English because the fixture sets the en-US locale.
    EXPECT_EQ(std::string(m_calendar.GetTitle()->GetText().GetString()), "August 2024");
}

// Opens with the 10th selected; that is the selection an abandoned drag has to bring back.
class CalendarDrag : public CalendarWindow
{
protected:
    void SetUp() override
    {
        CalendarWindow::SetUp();
        // Needs the owner and the window classes, so the base SetUp comes first.
        Open(Day(2024, 8, 10), CGXBCalendar::kDragSelect | CGXBCalendar::kPickOnClick);
    }
};

TEST_F(CalendarDrag, ReleasedOutsideRestoresTheSelectionAndPicksNothing)
{
    const CPoint fifteenth = At(Day(2024, 8, 15));
    user_input::MouseMove(Hwnd(), fifteenth);
    user_input::LeftPress(Hwnd(), fifteenth);
    // The press itself already selects, before any movement.
    EXPECT_EQ(Text(m_calendar.GetSelectedDate()), "2024-08-15");
    ASSERT_EQ(::GetCapture(), Hwnd());
    user_input::MouseMove(Hwnd(), At(Day(2024, 8, 16)), true);
    EXPECT_EQ(Text(m_calendar.GetSelectedDate()), "2024-08-16");
    CRect window;
    m_calendar.GetWindowRect(&window);
    // Forty pixels right of the window. The calendar still gets the move because it holds the
    // mouse capture.
    const CPoint outside(window.right + 40, window.top + 20);
    user_input::MouseMove(Hwnd(), outside, true);
    // Off the days nothing is selected while the button is down; the old selection returns just
    // with the release.
    EXPECT_EQ(m_calendar.GetSelectedDate().GetStatus(), COleDateTime::null);
    user_input::LeftRelease(Hwnd(), outside);
    AfxPumpPendingMessages();
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(Text(m_calendar.GetSelectedDate()), "2024-08-10");
    EXPECT_TRUE(m_owner.Of(CGXBCalendar::kPickMessage).empty());
    EXPECT_TRUE(m_calendar.IsWindowVisible());
}

TEST_F(CalendarDrag, ReleasedOnADayPicksIt)
{
    const CPoint fifteenth = At(Day(2024, 8, 15));
    user_input::MouseMove(Hwnd(), fifteenth);
    user_input::LeftPress(Hwnd(), fifteenth);
    const CPoint twentieth = At(Day(2024, 8, 20));
    user_input::MouseMove(Hwnd(), twentieth, true);
    user_input::LeftRelease(Hwnd(), twentieth);
    AfxPumpPendingMessages();
    EXPECT_EQ(Text(m_calendar.GetFocusDate()), "2024-08-20");
    // The pick is sent once, for the release, and not for the press or for the day passed on the
    // way.
    EXPECT_EQ(m_owner.Of(CGXBCalendar::kPickMessage),
              (std::vector<CCalendarOwner::CNote>{{CGXBCalendar::kPickMessage, 0, 0}}));
}

TEST_F(CalendarDrag, CancelModeRestoresTheSelection)
{
    const CPoint fifteenth = At(Day(2024, 8, 15));
    user_input::MouseMove(Hwnd(), fifteenth);
    user_input::LeftPress(Hwnd(), fifteenth);
    // Windows sends this when something else, such as a dialog, takes over the input. The drag
    // must then end as if abandoned.
    m_calendar.SendMessage(WM_CANCELMODE);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(Text(m_calendar.GetSelectedDate()), "2024-08-10");
}

TEST_F(CalendarWindow, PickOnSelectTellsTheOwnerOnce)
{
    Open(Day(2024, 8, 15), CGXBCalendar::kPickOnSelect);
    const CPoint twentieth = At(Day(2024, 8, 20));
    user_input::MouseMove(Hwnd(), twentieth);
    user_input::LeftPress(Hwnd(), twentieth);
    user_input::LeftRelease(Hwnd(), twentieth);
    AfxPumpPendingMessages();
    const auto box = reinterpret_cast<LPARAM>(m_calendar.GetFocusBox());
    using Note = CCalendarOwner::CNote;
    // Press and release both happen on the day, yet there must be a single pick. It carries the
    // new state, 1, and the box.
    EXPECT_EQ(m_owner.Of(CGXBCalendar::kPickMessage),
              (std::vector<Note>{{CGXBCalendar::kPickMessage, 1, box}}));
    EXPECT_FALSE(m_calendar.IsWindowVisible());
}

TEST_F(CalendarWindow, AClickOnAnotherMonthsDayShowsThatMonth)
{
    Open(Day(2024, 8, 15));
    // 2 September is box 36 of the August grid.
    const CPoint september = At(Day(2024, 9, 2));
    user_input::MouseMove(Hwnd(), september);
    user_input::LeftPress(Hwnd(), september);
    // Released at the same screen point, which in the September grid with Sunday first is box 36
    // again, now 7 October. The selection must still be 2 September.
    user_input::LeftRelease(Hwnd(), september);
    EXPECT_EQ(m_calendar.GetMonth().GetMonth(), 9);
    EXPECT_EQ(Text(m_calendar.GetSelectedDate()), "2024-09-02");
}

} // namespace
