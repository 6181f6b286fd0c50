// The firmware offers a retrieval over the HID cable meets, from the menu command down to the
// simulated cable and logger: the cable offer inside the memory read, and the logger offer the
// retrieval ends with.

#include "app/MainFrm.h"

#include "resources/resource.h"
#include "tests/app/FrameLoggerRig.h"
#include "tests/comm/IntelHexRecords.h"
#include "tests/support/DialogScript.h"
#include "tests/support/HidCableSimulator.h"

#include "platform/ui/window/DialogTemplate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// 2021-12-24 00:00:00 at UTC-5, the loggers' zone: day 18985 of the C runtime's count
// (1640304000 UTC) plus 5 hours.
constexpr std::int64_t kDay = 1640304000 + 18000;

const CString kLoggerUpdated = "The Logger firmware was updated successfully.";
const CString kCableUpdated =
    "The Communication Cable firmware was updated successfully.\n\nUnplug the logger (if any) "
    "from the cable, then momentarily disconnect the Communication Cable from the computer to "
    "activate the new firmware.\n\nPlease retry the Torvellan operation you requested.";

// SIM0001 with three records, its clock stopped on the day of the last.
void PrepareLogger(CLoggerSimulator& logger)
{
    logger.SetSerialNumber("SIM0001");
    logger.SetClock(2021, 12, 24, 13, 5, 9);
    logger.FreezeClock(true);
    logger.AddRecord(kDay + 3600, true);
    logger.AddRecord(kDay + 7200, false);
    logger.AddRecord(kDay + 10800, true);
}

// A cable image: the boot header (marker 0xB2, vendor 0x1234, product 0x0101, release 0x0001,
// 0x00) and bytes counting up by 5, 100 bytes in all.
std::string CableImage()
{
    std::string image{'\xB2', '\x34', '\x12', '\x01', '\x01', '\x01', '\x00', '\x00'};
    while (image.size() < 100)
        image.push_back(static_cast<char>(image.size() * 5));
    return image;
}

// Notes the template of every dialog that comes up and runs an action when one of a template
// has done its initialisation, before its modal loop runs; the script's own hook is kept.
// Made after the script, gone before it.
class CDialogWatch
{
public:
    CDialogWatch() : m_previous(AfxSetInitDialogHook(&Hook)) { s_current = this; }
    ~CDialogWatch()
    {
        AfxSetInitDialogHook(m_previous);
        s_current = nullptr;
    }
    CDialogWatch(const CDialogWatch&) = delete;
    CDialogWatch& operator=(const CDialogWatch&) = delete;

    void OnInit(UINT nIDTemplate, std::function<void()> action)
    {
        m_actions[nIDTemplate] = std::move(action);
    }
    int Shown(UINT nIDTemplate) const
    {
        int n = 0;
        for (UINT id : m_shown)
            n += id == nIDTemplate;
        return n;
    }

private:
    static void Hook(HWND hDlg, UINT nIDTemplate)
    {
        CDialogWatch* self = s_current;
        if (self == nullptr)
            return;
        self->m_shown.push_back(nIDTemplate);
        if (self->m_previous != nullptr)
            self->m_previous(hDlg, nIDTemplate);
        const auto it = self->m_actions.find(nIDTemplate);
        if (it != self->m_actions.end())
            it->second();
    }

    static inline CDialogWatch* s_current = nullptr;
    AfxInitDialogHook m_previous;
    std::map<UINT, std::function<void()>> m_actions;
    std::vector<UINT> m_shown;
};

// A step that answers the logger offer: the box's state when it came, then the button
// (IDOK "Update Now", IDCANCEL "Update Later"), the box set or cleared first.
CDialogScript::Step AnswerLoggerOffer(CDialogScript& script, std::vector<bool>& startedChecked,
                                      UINT button, bool retrieveFirst = false)
{
    return [&script, &startedChecked, button, retrieveFirst] {
        const HWND hDlg = script.Dialog(IDD_LOGGER_UPDATE_AVAILABLE);
        if (hDlg == nullptr)
            return false;
        startedChecked.push_back(::IsDlgButtonChecked(hDlg, IDC_RETRIEVE_FIRST) == BST_CHECKED);
        ::CheckDlgButton(hDlg, IDC_RETRIEVE_FIRST, retrieveFirst ? BST_CHECKED : BST_UNCHECKED);
        CDialogScript::Press(hDlg, button);
        return true;
    };
}

// The HID cable at version P12, with SIM0001 on it.
class FirmwareOffer : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(rig.frame, nullptr);
        PrepareLogger(rig.logger);
        ASSERT_TRUE(rig.PlugCable(true));
        rig.Hid()->SetVersion("P12");
        rig.SetConnType(2);
    }

    CFrameLoggerRig rig;
};

// A newer cable file that arrives after the connection check passed is met by the memory
// read. "Update Now" rewrites the cable and says so; the read ends as a failed one: the
// dialog reports it and stays until Cancel, and no document is made.
TEST_F(FirmwareOffer, CableUpdatedInsideTheMemoryReadEndsTheRetrieval)
{
    std::vector<CString> boxesAtError;
    {
        CDialogScript script;
        CDialogWatch watch;
        // The connection check is over once the retrieve dialog comes up; the status read
        // asks nothing of the cable's firmware.
        watch.OnInit(IDD_RETRIEVE_DATA,
                     [this] { rig.WriteProgramFile("VARNcommcable_P130.iic", CableImage()); });
        script.Then([&script] {
            const HWND hDlg = script.Dialog(IDD_CABLE_UPDATE_AVAILABLE);
            if (hDlg == nullptr)
                return false;
            CDialogScript::Press(hDlg, IDOK);
            return true;
        });
        script.Then([&] {
            const HWND hDlg = script.Dialog(IDD_RETRIEVE_DATA);
            if (hDlg == nullptr || CDialogScript::ItemText(hDlg, IDC_LOGGER_STATUS_TEXT) !=
                                       CFrameLoggerRig::Text(IDS_ERROR_READING_DATA))
                return false;
            boxesAtError = rig.Boxes();
            CDialogScript::Press(hDlg, IDCANCEL);
            return true;
        });
        rig.Command(ID_RETRIEVE_DATA);
        rig.Settle();
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(watch.Shown(IDD_CABLE_UPDATE_AVAILABLE), 1);
        EXPECT_EQ(watch.Shown(IDD_LOGGER_UPDATE_AVAILABLE), 0);
    }
    const std::string image = CableImage();
    EXPECT_EQ(rig.Hid()->Eeprom(0, 100), std::vector<BYTE>(image.begin(), image.end()));
    EXPECT_EQ(boxesAtError, std::vector<CString>{kCableUpdated});
    EXPECT_EQ(rig.Boxes(), std::vector<CString>{kCableUpdated});
    EXPECT_TRUE(rig.DocumentTitles().empty());
    EXPECT_TRUE(rig.FileDialogs().empty());
}

// The logger at T05 with "TOU_T120.hex" beside the program: the connection check finds the
// update, and the retrieval ends with the offer.
class LoggerOffer : public FirmwareOffer
{
protected:
    void SetUp() override
    {
        FirmwareOffer::SetUp();
        rig.MoveTimeWhenIdle();    // for the programming
        rig.logger.SetFirmware("T05", "Jun 2021");
        rig.WriteProgramFile("TOU_T120.hex", hex_records::TwoRecordLoadFile());
    }
};

// "Download before updating" (Update Now with the box checked) retrieves first: the posted
// Retrieve Data makes a second document, and the offer after it starts with the box clear;
// Update Now then programs the logger and says so.
TEST_F(LoggerOffer, DownloadBeforeUpdatingRetrievesThenUpdates)
{
    std::vector<bool> startedChecked;
    std::vector<std::size_t> documentsAtOffer;
    {
        CDialogScript script;
        CDialogWatch watch;
        // The nth offer, answered Update Now with the box set as given; the documents open then.
        const auto updateNow = [&](int nth, bool retrieveFirst) -> CDialogScript::Step {
            return [&, nth, retrieveFirst] {
                const HWND hDlg = script.Dialog(IDD_LOGGER_UPDATE_AVAILABLE);
                if (hDlg == nullptr || watch.Shown(IDD_LOGGER_UPDATE_AVAILABLE) < nth)
                    return false;
                documentsAtOffer.push_back(rig.DocumentTitles().size());
                return AnswerLoggerOffer(script, startedChecked, IDOK, retrieveFirst)();
            };
        };
        script.Then(updateNow(1, true));
        script.Then(updateNow(2, false));
        rig.Command(ID_RETRIEVE_DATA);
        rig.Settle();
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(watch.Shown(IDD_RETRIEVE_DATA), 2);
        EXPECT_EQ(watch.Shown(IDD_LOGGER_UPDATE_AVAILABLE), 2);
    }
    EXPECT_EQ(startedChecked, (std::vector<bool>{true, false}));
    EXPECT_EQ(documentsAtOffer, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(rig.DocumentTitles(),
              (std::vector<CString>{"SIM0001 (*unsaved*)", "SIM0001 (*unsaved*)"}));
    EXPECT_EQ(rig.FileDialogs().size(), 2u);    // each Save As, cancelled
    EXPECT_EQ(rig.app.IsRetrieveFirstChosen(), 0);
    EXPECT_EQ(rig.Hid()->ProgramBytes(), hex_records::TwoRecordImage());
    EXPECT_EQ(rig.Boxes(), std::vector<CString>{kLoggerUpdated});
}

// "Update Later" puts the offer off for the rest of the run: the next Retrieve Data retrieves
// and offers nothing, and the logger is not programmed.
TEST_F(LoggerOffer, UpdateLaterStopsTheOffer)
{
    std::vector<bool> startedChecked;
    {
        CDialogScript script;
        script.Then(AnswerLoggerOffer(script, startedChecked, IDCANCEL, true));
        rig.Command(ID_RETRIEVE_DATA);
        rig.Settle();
        EXPECT_TRUE(script.Finished());
    }
    EXPECT_EQ(startedChecked, std::vector<bool>{true});
    std::vector<bool> offeredAgain;
    {
        CDialogScript script;
        CDialogWatch watch;
        // An offer that comes all the same is put off again, so that the test ends.
        script.Then(AnswerLoggerOffer(script, offeredAgain, IDCANCEL));
        rig.Command(ID_RETRIEVE_DATA);
        rig.Settle();
        EXPECT_EQ(watch.Shown(IDD_RETRIEVE_DATA), 1);
    }
    EXPECT_TRUE(offeredAgain.empty());
    EXPECT_EQ(rig.DocumentTitles().size(), 2u);
    EXPECT_TRUE(rig.Hid()->ProgramBytes().empty());
    EXPECT_TRUE(rig.Boxes().empty());
}

} // namespace
