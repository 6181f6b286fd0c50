#include "comm/dialogs/DialogLoggerStatus.h"
#include "comm/dialogs/DlgInitLogger.h"
#include "comm/dialogs/DlgResetCounts.h"
#include "comm/dialogs/DlgRetrieveData.h"

#include "platform/core/TimeZone.h"
#include "platform/ui/gdi/Rect.h"
#include "resources/resource.h"
#include "tests/comm/CableRig.h"
#include "tests/comm/dialogs/LoggerDialogRig.h"
#include "tests/support/ScriptedCableDialogs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

// The dialogs over the HID cable: the program finds it by name, and time moves as the cable
// tests move it, from a thread of the test's own, so that the dialogs' pauses on the
// user-interface thread pass too.
class UsbLoggerDialog : public testing::Test
{
protected:
    explicit UsbLoggerDialog(int capacity = 8000) : m_world(capacity) {}
    void SetUp() override
    {
        CLoggerSimulator& logger = m_world.rig.logger;
        logger.SetSerialNumber("SIM0001");
        logger.SetDescription("Pump 3");
        logger.SetClock(2021, 12, 24, 13, 5, 9);
        m_world.StopClock();    // the cable's rig moves time its own way
        m_cable = std::make_unique<CCableRig>(m_world.rig, true);
        ASSERT_TRUE(m_cable->Found());
        m_world.usbPortName = m_cable->PortName();
        m_world.connType = 2;
        m_world.RunClockInBackground([this] { m_cable->Step(); });
    }
    void TearDown() override
    {
        m_world.StopClock();
        m_world.DeleteLoggerInterface();
        m_cable.reset();
        SelectTimeZone(TimeZone::Fixed);
    }
    // The logger commands the cable handed on, by their first byte; reads of the status
    // block (6), which wake-ups and writes make too, left out.
    std::vector<BYTE> CommandBytes() const
    {
        std::vector<BYTE> bytes;
        for (const auto& command : m_cable->LoggerCommands())
            if (!command.empty() && command[0] != 6)
                bytes.push_back(command[0]);
        return bytes;
    }

    CLoggerDialogRig m_world;
    std::unique_ptr<CCableRig> m_cable;
};

// An empty USB logger has nothing to retrieve: the dialog says so and closes, unless all of
// the memory was asked for.
TEST_F(UsbLoggerDialog, EmptyLoggerHasNoData)
{
    CDialogScript script;
    {
        CDlgRetrieveData dlg(0, 0);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    const auto shown = m_world.rig.ui.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, CLoggerDialogRig::Text(IDS_RETRIEVE_NO_DATA));
    EXPECT_EQ(shown[0].caption, "Retrieve Data - No Data");
    EXPECT_EQ(shown[0].nType, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_TRUE(CLoggerDialogRig::handed.empty());
}

TEST_F(UsbLoggerDialog, RetrieveAllGoesOnFromAnEmptyLogger)
{
    CDialogScript script;
    CString reached;
    script.Then([&] {
        const HWND hDlg = script.Dialog(IDD_RETRIEVE_DATA);
        if (hDlg == nullptr)
            return false;
        reached = CDialogScript::ItemText(hDlg, IDC_LOGGER_STATUS_TEXT);
        if (reached == "Reading status from logger...")
            return false;
        CDialogScript::Press(hDlg, IDCANCEL);
        return true;
    });
    {
        CDlgRetrieveData dlg(0, 1);
        dlg.DoModal();
    }
    EXPECT_NE(reached, "Reading status from logger...");
    for (const CString& box : m_world.Boxes())
        EXPECT_NE(box, CLoggerDialogRig::Text(IDS_RETRIEVE_NO_DATA));
}

// A retrieval whose cable check finds a newer cable file and updates the cable ends as a
// failed read: the update's own box, then the dialog waits with its error text for Cancel.
TEST_F(UsbLoggerDialog, CableUpdatedDuringRetrievalEnds)
{
    for (int i = 0; i < 20; ++i)
        m_world.rig.logger.AddRecord(1640322000 + 60 * i, i % 2 == 0);
    m_cable->Hid().SetVersion("P05");
    m_cable->Host().found = 1;    // the cable is found again after its update
    // A cable image of version P12: boot header (0xB2, vendor 0x1234, product 0x0101,
    // release 1, 0), then bytes counting up to 100 in all.
    std::vector<BYTE> image{0xB2, 0x34, 0x12, 0x01, 0x01, 0x01, 0x00, 0x00};
    while (image.size() < 100)
        image.push_back(static_cast<BYTE>(image.size() * 3));
    const CString folder = m_world.GetProgramFolder();
    std::ofstream(std::string(folder) + "/VARNcommcable_P120.iic", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    CScriptedCableDialogs cableDialogs;
    cableDialogs.AnswerOffer(IDOK);

    CDialogScript script;
    std::vector<CString> boxesThen;
    script.Then([&] {
        const HWND hDlg = script.Dialog(IDD_RETRIEVE_DATA);
        if (hDlg == nullptr || CDialogScript::ItemText(hDlg, IDC_LOGGER_STATUS_TEXT) !=
                                   "Error reading data from logger...")
            return false;
        boxesThen = m_world.Boxes();
        CDialogScript::Press(hDlg, IDCANCEL);
        return true;
    });
    {
        CDlgRetrieveData dlg(0, 0);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(m_cable->Hid().Eeprom(0, 100), image);
    ASSERT_EQ(boxesThen.size(), 1u);
    EXPECT_EQ(boxesThen[0].Left(58),
              "The Communication Cable firmware was updated successfully.");
    EXPECT_TRUE(CLoggerDialogRig::handed.empty());
}

// The special counts are a serial logger's: on a USB cable the dialog says so and ends.
TEST_F(UsbLoggerDialog, CountsAreForSerialLoggers)
{
    CDialogScript script;
    {
        CDlgResetCounts dlg;
        EXPECT_EQ(dlg.DoModal(), 0);
    }
    EXPECT_EQ(m_world.Boxes(),
              std::vector<CString>{"Cannot clear SI and reset counts for USB TOUs"});
    EXPECT_TRUE(CommandBytes().empty());
}

// A USB logger is initialised by its clock and its texts alone.
TEST_F(UsbLoggerDialog, InitialiseSetsClockAndTextsOnly)
{
    CDialogScript script;
    script.Then([&] {
        const HWND hDlg = script.Dialog(IDD_INIT_LOGGER);
        if (hDlg == nullptr)
            return false;
        CDialogScript::Press(hDlg, IDOK);
        return true;
    });
    {
        CDlgInitLogger dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    m_world.rig.PumpPending();
    EXPECT_EQ(CommandBytes(), (std::vector<BYTE>{4, 7}));
    EXPECT_EQ(m_world.rig.logger.DescriptionBytes().substr(0, 15), "VARN VIZ Logger");
    EXPECT_EQ(CLoggerDialogRig::commands, std::vector<WPARAM>{ID_DISPLAY_LOGGER_STATUS});
    EXPECT_EQ(GetCurrentTimeZone(), TimeZone::Fixed);
}

class UsbLoggerStatus : public UsbLoggerDialog
{
protected:
    UsbLoggerStatus() : UsbLoggerDialog(16000) {}
};

// A USB logger's status shows its record count; Update is not offered and Close moves up
// into its row.
TEST_F(UsbLoggerStatus, ShowsTheRecordCount)
{
    for (int i = 0; i < 1234; ++i)
        m_world.rig.logger.AddRecord(1640322000 + i * 60, i % 2 == 0);
    CDialogScript script;
    CString count;
    bool updateShown = true;
    CRect close, update;
    script.Then([&] {
        const HWND hDlg = script.Dialog(IDD_LOGGER_STATUS);
        if (hDlg == nullptr)
            return false;
        count = CDialogScript::ItemText(hDlg, IDC_LOGGER_RECORD_COUNT);
        if (count.IsEmpty())
            return false;
        updateShown = ::IsWindowVisible(::GetDlgItem(hDlg, IDC_LOGGER_UPDATE)) != FALSE;
        ::GetWindowRect(::GetDlgItem(hDlg, IDCANCEL), &close);
        ::GetWindowRect(::GetDlgItem(hDlg, IDC_LOGGER_UPDATE), &update);
        CDialogScript::Press(hDlg, IDCANCEL);
        return true;
    });
    {
        CDialogLoggerStatus dlg;
        dlg.SetPortName(m_cable->PortName());
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(count, "1234 (of 16000 maximum records)");
    EXPECT_FALSE(updateShown);
    // In the template Close sits one row (20 units) below Update, both 14 units high; moved
    // up by its own height and 6 pixels it ends above the Update row's bottom.
    EXPECT_LT(close.top, update.bottom);
    EXPECT_EQ(close.Width(), update.Width());
}

} // namespace
