#include "comm/dialogs/DlgLoggerDescription.h"

#include "resources/resource.h"
#include "tests/comm/dialogs/LoggerDialogRig.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

using case_print::PrintTo;

constexpr const char* kPort = "/dev/ttyUSB0";

// A text field as the logger stores it: the bytes given, then the filler to the width (the
// logger's own spaces, or the zero bytes the program writes).
std::string Padded(const std::string& text, std::size_t width, char filler = '\0')
{
    return text + std::string(width - text.size(), filler);
}

// Today's date in the loggers' zone (UTC-5) as the six digits and dash a new serial number
// starts with.
CString TodayPrefix()
{
    const std::time_t now = std::time(nullptr) - 18000;
    std::tm fields{};
    gmtime_r(&now, &fields);
    CString text;
    text.Format("%02d%02d%02d-", fields.tm_year % 100, fields.tm_mon + 1, fields.tm_mday);
    return text;
}

class LoggerDescriptionDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        m_world.rig.logger.SetSerialNumber("SIM0001");
        m_world.rig.logger.SetDescription("Pump 3");
    }
    // Waits until the logger's texts are shown, then runs `act` on the dialog.
    void OnceRead(CDialogScript& script, const char* description,
                  std::function<void(HWND)> act)
    {
        script.Then([&script, description, act = std::move(act)] {
            const HWND hDlg = script.Dialog(IDD_LOGGER_DESCRIPTION);
            if (hDlg == nullptr ||
                CDialogScript::ItemText(hDlg, IDC_LOGGER_DESCRIPTION) != description)
                return false;
            act(hDlg);
            return true;
        });
    }

    CLoggerDialogRig m_world;
};

struct ApplyCase
{
    const char* name;
    int mode;
    int quickSetup;
    const char* description;     // typed
    const char* serialNumber;    // typed into the entry (mode 1)
    int answer;                  // to the blank-description question, when it comes
    bool asked;
    const char* storedDescription;
    const char* storedSerial;
};

class LoggerDescriptionApply : public LoggerDescriptionDialog,
                               public testing::WithParamInterface<ApplyCase>
{
};

// Apply writes the texts and closes; the main window is asked to show the status unless Quick
// Setup runs. A blank description is asked about in mode 0 only.
TEST_P(LoggerDescriptionApply, WritesTheTexts)
{
    const ApplyCase& c = GetParam();
    int cancelled = -1;
    INT_PTR result = 0;
    {
        CDialogScript script;
        OnceRead(script, "Pump 3", [&c](HWND hDlg) {
            ::SetDlgItemText(hDlg, IDC_LOGGER_DESCRIPTION, c.description);
            if (c.mode == 1)
                ::SetDlgItemText(hDlg, IDC_LOGGER_SERIAL_ENTRY, c.serialNumber);
            CDialogScript::Press(hDlg, IDOK);
        });
        m_world.rig.ui.Answer(c.answer);
        CDlgLoggerDescription dlg(c.mode);
        dlg.SetPortName(kPort);
        dlg.SetQuickSetup(c.quickSetup);
        result = dlg.DoModal();
        cancelled = dlg.GetCancelled();
    }
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(m_world.rig.logger.DescriptionBytes(), Padded(c.storedDescription, 40));
    EXPECT_EQ(m_world.rig.logger.SerialNumberBytes(), Padded(c.storedSerial, 10));
    std::vector<CString> boxes;
    if (c.asked)
        boxes.push_back(CLoggerDialogRig::Text(IDS_ASK_BLANK_DESCRIPTION));
    EXPECT_EQ(m_world.Boxes(), boxes);
    std::vector<WPARAM> commands;
    if (!c.quickSetup)
        commands.push_back(ID_DISPLAY_LOGGER_STATUS);
    m_world.rig.PumpPending();
    EXPECT_EQ(CLoggerDialogRig::commands, commands);
    EXPECT_EQ(m_world.iface, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoggerDescriptionApply,
    testing::Values(
        ApplyCase{"Description", 0, 0, "Boiler 2", "", IDOK, false, "Boiler 2", "SIM0001"},
        ApplyCase{"BlankConfirmed", 0, 0, "", "", IDYES, true, "", "SIM0001"},
        ApplyCase{"QuickSetup", 0, 1, "Boiler 2", "", IDOK, false, "Boiler 2", "SIM0001"},
        ApplyCase{"SerialNumberBlankDescription", 1, 0, "", "AB12", IDOK, false, "", "AB12"}),
    [](const testing::TestParamInfo<ApplyCase>& info) { return info.param.name; });

// No to the blank-description question returns to the dialog and writes nothing; Exit then
// leaves it cancelled.
TEST_F(LoggerDescriptionDialog, BlankRefusedWritesNothing)
{
    CDialogScript script;
    bool stillOpen = false;
    OnceRead(script, "Pump 3", [&](HWND hDlg) {
        ::SetDlgItemText(hDlg, IDC_LOGGER_DESCRIPTION, "");
        CDialogScript::Press(hDlg, IDOK);
        stillOpen = ::IsWindowVisible(hDlg) != FALSE;
        CDialogScript::Press(hDlg, IDCANCEL);
    });
    m_world.rig.ui.Answer(IDNO);
    CDlgLoggerDescription dlg(0);
    dlg.SetPortName(kPort);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dlg.GetCancelled(), 1);
    EXPECT_EQ(m_world.rig.logger.DescriptionBytes(), Padded("Pump 3", 40, ' '));
    EXPECT_TRUE(CLoggerDialogRig::commands.empty());
}

// A logger without a serial number is offered today's date, in the loggers' zone, as six
// digits and a dash.
TEST_F(LoggerDescriptionDialog, EmptySerialNumberProposesTheDate)
{
    m_world.rig.logger.SetSerialNumber("");
    CDialogScript script;
    CString proposed;
    OnceRead(script, "Pump 3", [&](HWND hDlg) {
        proposed = CDialogScript::ItemText(hDlg, IDC_LOGGER_SERIAL_ENTRY);
        CDialogScript::Press(hDlg, IDCANCEL);
    });
    CDlgLoggerDescription dlg(1);
    dlg.SetPortName(kPort);
    dlg.DoModal();

    EXPECT_EQ(proposed, TodayPrefix());
}

// A dialog that closes before its status read started counts as cancelled, so that its
// opener still runs the firmware check.
TEST_F(LoggerDescriptionDialog, ClosingDuringInitialisationIsCancelled)
{
    CDialogScript script;
    CDlgLoggerDescription dlg(0);
    dlg.SetPortName("");    // no such port: the facade says so and the dialog closes
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    EXPECT_EQ(dlg.GetCancelled(), 1);
    EXPECT_EQ(m_world.Boxes().size(), 1u);
}

} // namespace
