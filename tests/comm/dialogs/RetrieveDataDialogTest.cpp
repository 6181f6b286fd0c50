#include "comm/dialogs/DlgRetrieveData.h"

#include "resources/resource.h"
#include "tests/comm/dialogs/LoggerDialogRig.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using case_print::PrintTo;

// 2021-12-24 00:00:00 in the loggers' zone: 2021-01-01 is day 18628 of the C runtime's count,
// 24 December is day 358 of the year, so day 18985 begins at 1640304000 UTC; plus 5 hours.
constexpr std::int64_t kDay = 1640304000 + 18000;
// The logger's clock, stopped at 13:05:09 that day: the present-state record's time.
constexpr std::int64_t kClock = kDay + 13 * 3600 + 5 * 60 + 9;

using Records = std::vector<std::pair<std::int64_t, int>>;

class RetrieveDataDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        CLoggerSimulator& logger = m_world.rig.logger;
        logger.SetSerialNumber("SIM0001");
        logger.SetDescription("Pump 3");
        logger.SetClock(2021, 12, 24, 13, 5, 9);
        logger.FreezeClock(true);
        logger.SetOnTimeTenths(125);
        logger.SetResetTime(kDay - 10 * 86400);
    }
    void Store(const Records& records)
    {
        for (const auto& [time, state] : records)
            m_world.rig.logger.AddRecord(time, state == 0x80);
    }

    CLoggerDialogRig m_world;
};

struct CheckCase
{
    const char* name;
    int checkRecords;
    bool lastOff;       // the third record is OFF after OFF, and the logger is OFF now
    const char* box;    // the check's box, or nullptr for none
    const char* recordsText;
};

class RetrieveDataCheck : public RetrieveDataDialog, public testing::WithParamInterface<CheckCase>
{
};

// The records reach the main window as a new data set: the first record marked "Was", the
// present state appended at the logger's clock, the texts, the on-time and the reset time.
// In service mode the records are checked first; a failed check shows its box, and the data
// set is handed on all the same.
TEST_P(RetrieveDataCheck, HandsTheRecordsToTheMainWindow)
{
    const CheckCase& c = GetParam();
    const int third = c.lastOff ? 0x00 : 0x80;
    Store({{kDay + 3600, 0x80}, {kDay + 7200, 0x00}, {kDay + 10800, third}});
    m_world.rig.logger.SetOn(!c.lastOff);

    {
        CDialogScript script;
        CDlgRetrieveData dlg(c.checkRecords, 0);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);    // it closes itself
    }

    ASSERT_EQ(CLoggerDialogRig::handed.size(), 1u);
    const CHandedData& data = CLoggerDialogRig::handed[0];
    const Records expected = {{kDay + 3600, 0x81},
                              {kDay + 7200, 0x00},
                              {kDay + 10800, third},
                              {kClock, c.lastOff ? 0x01 : 0x81}};
    EXPECT_EQ(data.records, expected);
    EXPECT_EQ(data.serialNumber, "SIM0001");
    EXPECT_EQ(data.description, "Pump 3");
    EXPECT_EQ(data.onTimeTenths, 125);
    EXPECT_EQ(data.resetTime, kDay - 10 * 86400);
    EXPECT_EQ(data.statusText, "Done reading data from logger...");
    if (c.recordsText != nullptr) {
        EXPECT_EQ(data.recordsText, c.recordsText);
    }
    std::vector<CString> boxes;
    if (c.box != nullptr)
        boxes.push_back(c.box);
    EXPECT_EQ(m_world.Boxes(), boxes);
    EXPECT_EQ(m_world.iface, nullptr) << "the dialog deletes its interface";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RetrieveDataCheck,
    testing::Values(
        CheckCase{"Unchecked", 0, false, nullptr, nullptr},
        CheckCase{"UncheckedBadSequence", 0, true, nullptr, nullptr},
        CheckCase{"CheckedClean", 1, false, nullptr, "4"},
        // Record 3 (index 2) is OFF after OFF.
        CheckCase{"CheckedBadSequence", 1, true,
                  "An error was detected in the data at record 3\nSequential \"Turned ON\" (or "
                  "\"Turned OFF\") records were found\nwithout a corresponding \"Turned OFF\" (or "
                  "\"Turned ON\").",
                  "4"}),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// The worker delivers the records into the dialog's status while the progress messages of
// the last blocks may still be on their way to the dialog. The two threads meet in only some
// interleavings, which the thread sanitizer then reports; so the retrieval runs many times.
TEST_F(RetrieveDataDialog, ProgressAndDeliveryDoNotRace)
{
    Records records;
    for (int i = 0; i < 60; ++i)
        records.push_back({kDay + 600 * (i + 1), i % 2 != 0 ? 0x00 : 0x80});
    Store(records);
    for (int run = 0; run < 30; ++run) {
        SCOPED_TRACE(run);
        CLoggerDialogRig::handed.clear();
        CDialogScript script;
        CDlgRetrieveData dlg(0, 0);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ASSERT_EQ(CLoggerDialogRig::handed.size(), 1u);
        EXPECT_GE(CLoggerDialogRig::handed[0].records.size(), records.size());
    }
}

// A status read that fails reports the serial line's error and closes: nothing is handed on.
TEST_F(RetrieveDataDialog, FailedStatusReadReportsAndCloses)
{
    Store({{kDay + 3600, 0x80}});
    m_world.rig.logger.GetFaults().noStatusReplyTimes = 100;

    CDialogScript script;
    CDlgRetrieveData dlg(0, 0);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    EXPECT_TRUE(CLoggerDialogRig::handed.empty());
    ASSERT_FALSE(m_world.Boxes().empty());
    EXPECT_EQ(m_world.Boxes().back(), CLoggerDialogRig::Text(IDS_LOGGER_COMM_ERROR));
}

// A retrieval that fails after the status was read leaves the dialog open with its error text
// until the user cancels; no data set is made.
TEST_F(RetrieveDataDialog, FailedRetrievalWaitsForCancel)
{
    Store({{kDay + 3600, 0x80}, {kDay + 7200, 0x00}});
    m_world.rig.logger.GetFaults().stallAfterBlocks = 0;

    CDialogScript script;
    bool openWithError = false;
    script.Then([&] {
        const HWND hDlg = script.Dialog(IDD_RETRIEVE_DATA);
        if (hDlg == nullptr || CDialogScript::ItemText(hDlg, IDC_LOGGER_STATUS_TEXT) !=
                                   "Error reading data from logger...")
            return false;
        openWithError = ::IsWindowVisible(hDlg) != FALSE;
        CDialogScript::Press(hDlg, IDCANCEL);
        return true;
    });
    CDlgRetrieveData dlg(0, 0);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    EXPECT_TRUE(openWithError);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(CLoggerDialogRig::handed.empty());
}

// Cancel while the records stream in stops the worker and makes no data set; the dialog does
// not report the stop as a failed retrieval.
TEST_F(RetrieveDataDialog, CancelWhileReadingStopsWithoutData)
{
    for (int i = 0; i < 600; ++i)
        m_world.rig.logger.AddRecord(kDay - 600 * 600 + i * 600, i % 2 == 0);
    m_world.rig.logger.GetPacing().blockGapMs = 200;

    CDialogScript script;
    CString seen;
    script.Then([&] {
        const HWND hDlg = script.Dialog(IDD_RETRIEVE_DATA);
        if (hDlg == nullptr || CDialogScript::ItemText(hDlg, IDC_LOGGER_RECORDS).IsEmpty())
            return false;
        seen = CDialogScript::ItemText(hDlg, IDC_LOGGER_STATUS_TEXT);
        CDialogScript::Press(hDlg, IDCANCEL);
        return true;
    });
    CDlgRetrieveData dlg(0, 0);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    EXPECT_EQ(seen, "Reading data from logger...");
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(CLoggerDialogRig::handed.empty());
    EXPECT_TRUE(m_world.Boxes().empty());
}

// No port after three tries, half a second apart: the box, and no interface is made.
TEST_F(RetrieveDataDialog, NoPortAfterThreeTries)
{
    m_world.probeAnswer = 0;
    const ULONGLONG before = m_world.rig.clock.Now();

    CDialogScript script;
    CDlgRetrieveData dlg(0, 0);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    EXPECT_EQ(m_world.probes, 3);
    EXPECT_EQ(m_world.rig.clock.Now() - before, 1000u);
    EXPECT_EQ(m_world.Boxes(),
              std::vector<CString>{"No Kestrions are currently connected."});
    EXPECT_TRUE(m_world.interfacesMade.empty());
}

} // namespace
