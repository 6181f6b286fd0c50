// A logger dialog whose interface another command replaced while the dialog's loop ran: the
// application deleted the dialog's interface, and the dialog must neither use it nor delete
// the one that replaced it.

#include "comm/dialogs/DialogLoggerStatus.h"
#include "comm/dialogs/DialogManualLoggerClock.h"
#include "comm/dialogs/DlgInitLogger.h"
#include "comm/dialogs/DlgLoggerDescription.h"
#include "comm/dialogs/DlgResetCounts.h"
#include "comm/dialogs/DlgRetrieveData.h"

#include "platform/core/TimeZone.h"
#include "resources/Bitmaps.h"
#include "resources/resource.h"
#include "tests/comm/dialogs/LoggerDialogRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace {

constexpr const char* kPort = "/dev/ttyUSB0";

struct ReplacedCase
{
    const char* name;
    std::function<INT_PTR()> run;          // makes the dialog and runs it
    UINT dialog;                           // where the user acts once it is ready
    std::function<bool(HWND)> ready;
    std::vector<UINT> presses;             // in that dialog, after the replacement
    std::vector<UINT> boxes;
};

void PrintTo(const ReplacedCase& c, std::ostream* os)
{
    *os << c.name;
}

bool TextsRead(HWND hDlg)
{
    return CDialogScript::ItemText(hDlg, IDC_LOGGER_DESCRIPTION) == "Pump 3";
}

class ReplacedInterface : public testing::TestWithParam<ReplacedCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterResourceBitmaps());
        CLoggerSimulator& logger = m_world.rig.logger;
        logger.SetSerialNumber("SIM0001");
        logger.SetDescription("Pump 3");
        logger.SetClock(2021, 12, 24, 13, 5, 9);
        logger.SetSpecialCounts(7, 3);
        // Enough records, paced, to be still streaming in when the user acts.
        for (int i = 0; i < 600; ++i)
            logger.AddRecord(1640322000 - 600 * 600 + i * 600, i % 2 == 0);
        logger.GetPacing().blockGapMs = 200;
    }
    void TearDown() override { SelectTimeZone(TimeZone::Fixed); }

    CLoggerDialogRig m_world;
};

// The user acts in the dialog after the replacement: the dialog finds its interface gone and
// does nothing with it; the replacing interface lives on after the dialog.
TEST_P(ReplacedInterface, DialogLeavesBothInterfacesAlone)
{
    const ReplacedCase& c = GetParam();
    CLoggerInterface* replacement = nullptr;
    CDialogScript script;
    script.Then([&] {
        const HWND hDlg = script.Dialog(c.dialog);
        if (hDlg == nullptr || !c.ready(hDlg))
            return false;
        // Another command takes the logger: the application's interface is made again.
        replacement = m_world.CreateLoggerInterface(kPort, m_world.rig.NewWindow());
        for (const UINT button : c.presses)
            if (::IsWindow(hDlg))
                CDialogScript::Press(hDlg, button);
        return true;
    });
    const INT_PTR result = c.run();

    EXPECT_TRUE(script.Finished());
    EXPECT_NE(result, IDOK);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(m_world.iface, replacement) << "the dialog deleted the interface it did not make";
    EXPECT_TRUE(CLoggerDialogRig::handed.empty());
    std::vector<CString> boxes;
    for (const UINT id : c.boxes)
        boxes.push_back(CLoggerDialogRig::Text(id));
    EXPECT_EQ(m_world.Boxes(), boxes);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, ReplacedInterface,
    testing::Values(
        ReplacedCase{"RetrieveData",
                     [] {
                         CDlgRetrieveData dlg(0, 0);
                         return dlg.DoModal();
                     },
                     IDD_RETRIEVE_DATA,
                     [](HWND hDlg) {
                         return !CDialogScript::ItemText(hDlg, IDC_LOGGER_RECORDS).IsEmpty();
                     },
                     {IDCANCEL},
                     {}},
        ReplacedCase{"LoggerStatus",
                     [] {
                         CDialogLoggerStatus dlg;
                         dlg.SetPortName(kPort);
                         return dlg.DoModal();
                     },
                     IDD_LOGGER_STATUS, TextsRead, {IDC_LOGGER_UPDATE, IDCANCEL}, {}},
        ReplacedCase{"Description",
                     [] {
                         CDlgLoggerDescription dlg(0);
                         dlg.SetPortName(kPort);
                         return dlg.DoModal();
                     },
                     IDD_LOGGER_DESCRIPTION, TextsRead, {IDOK, IDCANCEL}, {}},
        ReplacedCase{"ResetCounts",
                     [] {
                         CDlgResetCounts dlg;
                         return dlg.DoModal();
                     },
                     IDD_RESET_COUNTS,
                     [](HWND hDlg) {
                         return CDialogScript::ItemText(hDlg, IDC_RESET_COUNT) == "3";
                     },
                     {IDOK, IDCANCEL},
                     {}},
        ReplacedCase{"InitLogger",
                     [] {
                         CDlgInitLogger dlg;
                         return dlg.DoModal();
                     },
                     IDD_INIT_LOGGER, [](HWND) { return true; }, {IDOK, IDCANCEL}, {}},
        // The time entry runs inside the clock dialog's handler, which sets the clock after it.
        ReplacedCase{"ManualClock",
                     [] {
                         CDialogManualLoggerClock dlg;
                         dlg.SetPortName(kPort);
                         return dlg.DoModal();
                     },
                     IDD_SET_TIME, [](HWND) { return true; }, {IDOK},
                     {IDS_CLOCK_SET_FAILED}}),
    [](const testing::TestParamInfo<ReplacedCase>& info) { return info.param.name; });

} // namespace
