#include "comm/dialogs/DialogManualLoggerClock.h"
#include "comm/dialogs/SetTimeDlg.h"

#include "platform/core/TimeZone.h"
#include "platform/ui/window/WndQt.h"
#include "resources/resource.h"
#include "tests/comm/dialogs/LoggerDialogRig.h"
#include "tests/frame/DialogDriver.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using case_print::PrintTo;

constexpr const char* kPort = "/dev/ttyUSB0";

const UINT kFields[] = {IDC_SET_TIME_MONTH, IDC_SET_TIME_DAY,    IDC_SET_TIME_YEAR,
                        IDC_SET_TIME_HOUR,  IDC_SET_TIME_MINUTE, IDC_SET_TIME_SECOND};

std::vector<CString> FieldTexts(HWND hDlg)
{
    std::vector<CString> texts;
    for (const UINT id : kFields)
        texts.push_back(CDialogScript::ItemText(hDlg, id));
    return texts;
}

// Calendar seconds of the fields read as UTC: how the simulator keeps its clock.
std::int64_t CalendarSeconds(int year, int month, int day, int hour, int minute, int second)
{
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return timegm(&fields);
}

class ManualClockDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        CLoggerSimulator& logger = m_world.rig.logger;
        logger.SetSerialNumber("SIM0001");
        logger.SetDescription("Pump 3");
        logger.SetClock(2021, 12, 24, 13, 5, 9);
    }
    void TearDown() override { SelectTimeZone(TimeZone::Fixed); }

    INT_PTR Run(CDialogScript& script)
    {
        CDialogManualLoggerClock dlg;
        dlg.SetPortName(kPort);
        const INT_PTR result = dlg.DoModal();
        EXPECT_TRUE(script.Finished());
        return result;
    }

    CLoggerDialogRig m_world;
};

struct YearCase
{
    const char* name;
    const char* typed;
    int year;
};

class ManualClockYear : public ManualClockDialog, public testing::WithParamInterface<YearCase>
{
};

// The clock is read into the entry dialog; the fields typed there are what the logger's clock
// shows afterwards, two-digit years above 90 falling in the 1900s.
TEST_P(ManualClockYear, SetsTheFieldsTyped)
{
    const YearCase& c = GetParam();
    CDialogScript script;
    std::vector<CString> shown;
    CString serial, description;
    script.Then([&] {
        const HWND hDlg = script.Dialog(IDD_SET_TIME);
        if (hDlg == nullptr)
            return false;
        shown = FieldTexts(hDlg);
        serial = CDialogScript::ItemText(hDlg, IDC_LOGGER_SERIAL_DISPLAY);
        description = CDialogScript::ItemText(hDlg, IDC_LOGGER_DESCRIPTION);
        const char* typed[] = {"3", "7", c.typed, "8", "30", "15"};
        for (int i = 0; i < 6; ++i)
            ::SetDlgItemText(hDlg, static_cast<int>(kFields[i]), typed[i]);
        CDialogScript::Press(hDlg, IDOK);
        return true;
    });
    EXPECT_EQ(Run(script), IDOK);

    EXPECT_EQ(shown, (std::vector<CString>{"12", "24", "21", "13", "05", "09"}));
    EXPECT_EQ(serial, "SIM0001");
    EXPECT_EQ(description, "Pump 3");
    // The logger's clock ran on for the command's own pauses since it was set.
    const std::int64_t set = CalendarSeconds(c.year, 3, 7, 8, 30, 15);
    EXPECT_GE(m_world.rig.logger.ClockSeconds(), set);
    EXPECT_LE(m_world.rig.logger.ClockSeconds(), set + 30);
    EXPECT_EQ(GetCurrentTimeZone(), TimeZone::Fixed);
    EXPECT_TRUE(m_world.Boxes().empty());
    EXPECT_EQ(m_world.iface, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, ManualClockYear,
                         testing::Values(YearCase{"SeventyFive", "75", 2075},
                                         YearCase{"Ninety", "90", 2090},
                                         YearCase{"NinetyFive", "95", 1995}),
                         [](const testing::TestParamInfo<YearCase>& info) {
                             return info.param.name;
                         });

// Cancel in the entry dialog ends the clock dialog with IDCANCEL and sets nothing.
TEST_F(ManualClockDialog, CancelSetsNothing)
{
    CDialogScript script;
    script.Then([&] {
        const HWND hDlg = script.Dialog(IDD_SET_TIME);
        if (hDlg == nullptr)
            return false;
        CDialogScript::Press(hDlg, IDCANCEL);
        return true;
    });
    const std::size_t before = m_world.rig.logger.Received().size();
    EXPECT_EQ(Run(script), IDCANCEL);

    const std::int64_t read = CalendarSeconds(2021, 12, 24, 13, 5, 9);
    EXPECT_GE(m_world.rig.logger.ClockSeconds(), read);
    EXPECT_LE(m_world.rig.logger.ClockSeconds(), read + 30);
    EXPECT_GT(m_world.rig.logger.Received().size(), before);    // the status read only
    EXPECT_EQ(GetCurrentTimeZone(), TimeZone::Fixed);
    EXPECT_EQ(m_world.iface, nullptr);
}

// A status read that fails names the line's error, then the clock's.
TEST_F(ManualClockDialog, FailedReadReportsBoth)
{
    m_world.rig.logger.GetFaults().noStatusReplyTimes = 100;
    CDialogScript script;
    EXPECT_EQ(Run(script), IDCANCEL);

    const std::vector<CString> boxes = m_world.Boxes();
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[boxes.size() - 2], CLoggerDialogRig::Text(IDS_LOGGER_COMM_ERROR));
    EXPECT_EQ(boxes.back(), CLoggerDialogRig::Text(IDS_CLOCK_SET_FAILED));
}

// Cancel pressed again while the first Cancel waits for the status read to stop: the second
// runs inside the first one's wait and must not free the interface that wait is in.
TEST_F(ManualClockDialog, SecondCancelDuringTheFirstLeavesItsInterface)
{
    m_world.rig.logger.GetFaults().noStatusReplyTimes = 100;
    CDialogScript script;
    script.Then([&] {
        const HWND hDlg = script.Dialog(IDD_MANUAL_LOGGER_CLOCK);
        if (hDlg == nullptr)
            return false;
        ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    EXPECT_EQ(Run(script), IDCANCEL);
    EXPECT_EQ(m_world.iface, nullptr);
    EXPECT_EQ(GetCurrentTimeZone(), TimeZone::Fixed);
}

// The entry dialog alone, under the scripted boxes, with its string table. Its one-second
// timer runs on a virtual clock: a real second passing (a slow build, a busy machine) ticks
// nothing behind a test's back.
class SetTimeDialog : public testing::Test
{
protected:
    CVirtualClock m_clock{1000};
    CClockScope m_clockScope{&m_clock};
    CScriptedUiServices m_ui;
};

struct TypingCase
{
    const char* name;
    UINT field;
    const char* keys;
    const char* shown;    // right after the typing
    int value;            // read by OK
};

class SetTimeTyping : public SetTimeDialog, public testing::WithParamInterface<TypingCase>
{
};

// A digit that takes a field past its maximum is dropped as it is typed; the year takes any
// two digits.
TEST_P(SetTimeTyping, DropsADigitTooMany)
{
    const TypingCase& c = GetParam();
    CSetTimeDlg dlg(21, 12, 24, 13, 5, 9, "SIM0001", "Pump 3");
    CString shown;
    CDialogDriver driver;
    driver.On(IDD_SET_TIME, [&](HWND hDlg) {
        CDialogDriver::Type(hDlg, c.field, c.keys);
        shown = CDialogDriver::Text(hDlg, c.field);
        ::SendMessage(hDlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);

    EXPECT_EQ(shown, c.shown);
    const int values[] = {dlg.m_nMonth, dlg.m_nDay,    dlg.m_nYear,
                          dlg.m_nHour,  dlg.m_nMinute, dlg.m_nSecond};
    int expected[] = {12, 24, 21, 13, 5, 9};
    for (int i = 0; i < 6; ++i)
        if (kFields[i] == c.field)
            expected[i] = c.value;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(values[i], expected[i]) << "field " << kFields[i];
    EXPECT_TRUE(m_ui.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetTimeTyping,
    testing::Values(TypingCase{"Month", IDC_SET_TIME_MONTH, "45", "4", 4},
                    TypingCase{"Day", IDC_SET_TIME_DAY, "45", "4", 4},
                    TypingCase{"Hour", IDC_SET_TIME_HOUR, "25", "2", 2},
                    TypingCase{"Minute", IDC_SET_TIME_MINUTE, "65", "6", 6},
                    TypingCase{"Second", IDC_SET_TIME_SECOND, "75", "7", 7},
                    TypingCase{"Year", IDC_SET_TIME_YEAR, "75", "75", 75}),
    [](const testing::TestParamInfo<TypingCase>& info) { return info.param.name; });

struct TickCase
{
    const char* name;
    UINT focus;                   // the field being edited; IDOK for none
    std::vector<CString> after;   // month, day, year, hour, minute, second
};

class SetTimeTick : public SetTimeDialog, public testing::WithParamInterface<TickCase>
{
};

// A second of the clock moves the shown time on by a second, field by field, but never the
// field being edited; the date stays at midnight. Just short of the second nothing moves.
TEST_P(SetTimeTick, AdvancesAllButTheFocusedField)
{
    const TickCase& c = GetParam();
    CSetTimeDlg dlg(21, 12, 31, 23, 59, 59, "SIM0001", "Pump 3");
    std::vector<CString> before, after;
    CDialogDriver driver;
    driver.On(IDD_SET_TIME, [&](HWND hDlg) {
        ::SetFocus(::GetDlgItem(hDlg, static_cast<int>(c.focus)));
        AfxPumpPendingMessages();
        m_clock.Advance(999);
        AfxPumpPendingMessages();
        before = FieldTexts(hDlg);
        m_clock.Advance(1);
        AfxPumpPendingMessages();
        after = FieldTexts(hDlg);
        ::SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    dlg.DoModal();

    EXPECT_EQ(before, (std::vector<CString>{"12", "31", "21", "23", "59", "59"}));
    EXPECT_EQ(after, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetTimeTick,
    testing::Values(
        TickCase{"NoField", IDOK, {"12", "31", "21", "00", "00", "00"}},
        TickCase{"Minute", IDC_SET_TIME_MINUTE, {"12", "31", "21", "23", "59", "00"}},
        TickCase{"Second", IDC_SET_TIME_SECOND, {"12", "31", "21", "23", "59", "59"}},
        TickCase{"Hour", IDC_SET_TIME_HOUR, {"12", "31", "21", "23", "00", "00"}}),
    [](const testing::TestParamInfo<TickCase>& info) { return info.param.name; });

// A value outside its field's range is refused by OK with the framework's message.
TEST_F(SetTimeDialog, OkRefusesAValueOutOfRange)
{
    CSetTimeDlg dlg(21, 12, 24, 13, 5, 9, "SIM0001", "Pump 3");
    bool stillOpen = false;
    CDialogDriver driver;
    driver.On(IDD_SET_TIME, [&](HWND hDlg) {
        CDialogDriver::Type(hDlg, IDC_SET_TIME_MONTH, "0");
        ::SendMessage(hDlg, WM_COMMAND, IDOK, 0);
        stillOpen = CDialogDriver::StillOpen(hDlg);
        ::SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(m_ui.ShownTexts(),
              std::vector<CString>{"Please enter an integer between 1 and 12."});
}

// Without a timer the dialog cannot keep the time running: it says so and ends.
class CSetTimeDlgWithoutTimer : public CSetTimeDlg
{
public:
    using CSetTimeDlg::CSetTimeDlg;

protected:
    BOOL OnInitDialog() override
    {
        FailNextSetTimer(m_hWnd);
        return CSetTimeDlg::OnInitDialog();
    }
};

TEST_F(SetTimeDialog, NoTimerEndsWithTheMessage)
{
    CSetTimeDlgWithoutTimer dlg(21, 12, 24, 13, 5, 9, "SIM0001", "Pump 3");
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(m_ui.ShownTexts(),
              std::vector<CString>{CLoggerDialogRig::Text(IDS_TIMER_NOT_AVAILABLE)});
}

} // namespace
