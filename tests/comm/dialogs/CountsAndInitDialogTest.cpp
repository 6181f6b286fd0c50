#include "comm/dialogs/DlgInitLogger.h"
#include "comm/dialogs/DlgResetCounts.h"

#include "platform/core/TimeZone.h"
#include "resources/resource.h"
#include "tests/comm/dialogs/LoggerDialogRig.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

using case_print::PrintTo;

struct ClearCase
{
    const char* name;
    int answer;
    const char* shownAfter;    // both counts once the dialog settled
    BYTE swi, reset;           // the logger's counts at the end
};

class ResetCountsDialog : public testing::TestWithParam<ClearCase>
{
protected:
    CLoggerDialogRig m_world;
};

// The counts are read when the dialog opens; Clear Counts asks first, and after a Yes the
// logger's cleared counts are read back and shown.
TEST_P(ResetCountsDialog, ClearsOnlyWhenConfirmed)
{
    const ClearCase& c = GetParam();
    m_world.rig.logger.SetSpecialCounts(7, 3);
    CDialogScript script;
    CString first;
    script.Then([&] {
        const HWND hDlg = script.Dialog(IDD_RESET_COUNTS);
        if (hDlg == nullptr || CDialogScript::ItemText(hDlg, IDC_RESET_COUNT).IsEmpty())
            return false;
        first = CDialogScript::ItemText(hDlg, IDC_SWI_COUNT) + "/" +
                CDialogScript::ItemText(hDlg, IDC_RESET_COUNT);
        // A user reads the counts before pressing: the read's worker has ended by then (it
        // puts the logger to sleep after its end message, and the press wakes it on this
        // thread).
        m_world.iface->CancelCommand();
        m_world.rig.ui.Answer(c.answer);
        CDialogScript::Press(hDlg, IDOK);
        return true;
    });
    CString after;
    script.Then([&] {
        const HWND hDlg = script.Dialog(IDD_RESET_COUNTS);
        after = CDialogScript::ItemText(hDlg, IDC_SWI_COUNT) + "/" +
                CDialogScript::ItemText(hDlg, IDC_RESET_COUNT);
        if (after != c.shownAfter)
            return false;
        CDialogScript::Press(hDlg, IDCANCEL);
        return true;
    });
    {
        CDlgResetCounts dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(first, "7/3");
    EXPECT_EQ(after, c.shownAfter);
    EXPECT_EQ(m_world.rig.logger.SwiCount(), c.swi);
    EXPECT_EQ(m_world.rig.logger.ResetCount(), c.reset);
    EXPECT_EQ(m_world.Boxes(), std::vector<CString>{CLoggerDialogRig::Text(IDS_ASK_CLEAR_COUNTS)});
    EXPECT_EQ(m_world.iface, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResetCountsDialog,
                         testing::Values(ClearCase{"Yes", IDYES, "0/0", 0, 0},
                                         ClearCase{"No", IDNO, "7/3", 7, 3}),
                         [](const testing::TestParamInfo<ClearCase>& info) {
                             return info.param.name;
                         });

// Calendar seconds of the PC's wall clock now (its fields read as if UTC): what a logger set
// from the PC's clock shows.
std::int64_t PcWallClockSeconds()
{
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    localtime_r(&now, &fields);
    return timegm(&fields);
}

std::string Today()
{
    const std::time_t now = std::time(nullptr) - 18000;    // the loggers' zone
    std::tm fields{};
    gmtime_r(&now, &fields);
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%02d-", fields.tm_year % 100, fields.tm_mon + 1,
                  fields.tm_mday);
    return text;
}

class InitLoggerDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        CLoggerSimulator& logger = m_world.rig.logger;
        logger.SetSerialNumber("SIM0001");
        logger.SetDescription("Pump 3");
        logger.SetClock(2021, 12, 24, 13, 5, 9);
        logger.SetSpecialCounts(7, 3);
        for (int i = 0; i < 10; ++i)
            logger.AddRecord(1640322000 + i * 600, i % 2 == 0);
    }
    void TearDown() override { SelectTimeZone(TimeZone::Fixed); }

    CLoggerDialogRig m_world;
};

// Initialize on a serial logger: the clock from the PC's wall clock, the standard description
// with today's date as the serial number, the memory and the counts cleared; then the main
// window is asked to show the status and the program is back in the fixed zone.
TEST_F(InitLoggerDialog, SerialLoggerRunsEveryStep)
{
    CDialogScript script;
    CString ready;
    script.Then([&] {
        const HWND hDlg = script.Dialog(IDD_INIT_LOGGER);
        if (hDlg == nullptr)
            return false;
        ready = CDialogScript::ItemText(hDlg, IDC_LOGGER_STATUS_TEXT);
        CDialogScript::Press(hDlg, IDOK);
        return true;
    });
    const std::int64_t pcBefore = PcWallClockSeconds();
    {
        CDlgInitLogger dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    m_world.rig.PumpPending();

    EXPECT_EQ(ready, "Ready to initialize logger...");
    CLoggerSimulator& logger = m_world.rig.logger;
    // The logger's clock ran on in virtual time after the set: a few seconds of pauses.
    const std::int64_t clock = logger.ClockSeconds();
    EXPECT_GE(clock, pcBefore);
    EXPECT_LE(clock, PcWallClockSeconds() + 60);
    EXPECT_EQ(logger.DescriptionBytes(), "VARN VIZ Logger" + std::string(25, '\0'));
    EXPECT_EQ(logger.SerialNumberBytes(), Today() + std::string(3, '\0'));
    EXPECT_EQ(logger.SinceClearCount(), 0u);
    EXPECT_EQ(logger.SwiCount(), 0);
    EXPECT_EQ(logger.ResetCount(), 0);
    EXPECT_EQ(CLoggerDialogRig::commands, std::vector<WPARAM>{ID_DISPLAY_LOGGER_STATUS});
    EXPECT_EQ(GetCurrentTimeZone(), TimeZone::Fixed);
    EXPECT_TRUE(m_world.Boxes().empty());
}

struct ZoneCase
{
    const char* name;
    bool clockFails;     // the logger never acknowledges the new time
    bool exitAtOnce;     // Exit right after Initialize, while the clock command runs
};

class InitLoggerZone : public InitLoggerDialog, public testing::WithParamInterface<ZoneCase>
{
};

// However the clock step ends, later logger times convert in the fixed zone again.
TEST_P(InitLoggerZone, FixedZoneComesBack)
{
    const ZoneCase& c = GetParam();
    if (c.clockFails)
        m_world.rig.logger.GetFaults().clockAck = CLoggerSimulator::ClockAck::None;
    CDialogScript script;
    TimeZone during = TimeZone::Fixed;
    script.Then([&] {
        const HWND hDlg = script.Dialog(IDD_INIT_LOGGER);
        if (hDlg == nullptr)
            return false;
        CDialogScript::Press(hDlg, IDOK);
        during = GetCurrentTimeZone();
        if (c.exitAtOnce)
            CDialogScript::Press(hDlg, IDCANCEL);
        return true;
    });
    {
        CDlgInitLogger dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(during, TimeZone::PC) << "the clock command takes the PC's time";
    EXPECT_EQ(GetCurrentTimeZone(), TimeZone::Fixed);
    EXPECT_EQ(m_world.rig.logger.DescriptionBytes(), "Pump 3" + std::string(34, ' '));
    EXPECT_TRUE(CLoggerDialogRig::commands.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, InitLoggerZone,
                         testing::Values(ZoneCase{"ClockError", true, false},
                                         ZoneCase{"ExitDuringClock", false, true}),
                         [](const testing::TestParamInfo<ZoneCase>& info) {
                             return info.param.name;
                         });

} // namespace
