#include "app/MainFrm.h"

#include "app/TorvellanApp.h"
#include "platform/core/TimeZone.h"
#include "resources/resource.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FrameCableRig.h"
#include "tests/comm/IntelHexRecords.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Dialogs = CFrameDialogs;

const std::string kNoCable = "No VARN Communication Cable is currently connected.";
const std::string kSerialOnly = "This operation is not available for Serial Communication Cables";
const std::string kLoggerUpdated = "The Logger firmware was updated successfully.";

// The logger commands the HID cable took, command byte first (the cable's own commands 0x31
// to 0x44 left out).
std::vector<std::vector<BYTE>> LoggerCommands(CHidCableSimulator& hid, BYTE command)
{
    std::vector<std::vector<BYTE>> taken;
    for (const auto& c : hid.Commands())
        if (!c.empty() && c[0] == command)
            taken.push_back(c);
    return taken;
}

// A dialog step: the text into the edit, then OK.
Dialogs::Step TypeAndOk(UINT edit, const char* text)
{
    return [edit, text](HWND hDlg) {
        Dialogs::SetText(hDlg, edit, text);
        Dialogs::Press(hDlg, IDOK);
    };
}

// ---- over a serial port ----------------------------------------------------------------

// The cable items have nothing to work on over a serial port: each says so and stops; the
// display item gets as far as the logger and reports that the display was not written.
TEST(CableCommandsOverSerial, CableItemsShowTheSerialMessage)
{
    const struct
    {
        UINT command;
        std::vector<std::string> boxes;
    } rows[] = {
        {ID_SET_CABLE_SERIAL_NUMBER, {kSerialOnly}},
        {ID_SET_CABLE_VID_AND_PID, {kSerialOnly}},
        {ID_DISPLAY_CABLE_INFO, {kSerialOnly}},
        {ID_USB_DEBUG_TESTS, {kSerialOnly}},
        {ID_WRITE_USB_LOGGER_DISPLAY, {"Could not write to the logger's display."}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        CFrameCableRig rig(EFrameLink::Serial);
        ASSERT_TRUE(rig.Ready());
        if (row.command == ID_WRITE_USB_LOGGER_DISPLAY)
            rig.Dialogs().On(IDD_WRITE_LOGGER_DISPLAY, TypeAndOk(IDC_DISPLAY_TEXT, "AB"));
        rig.Command(row.command);
        EXPECT_EQ(rig.BoxTexts(), row.boxes);
        EXPECT_EQ(rig.Dialogs().Pending(), 0u);
    }
}

// ---- over the HID cable ------------------------------------------------------------------

// The logger's display has five places: a shorter text is filled with blanks, five characters
// go as typed; three seconds later an empty display command gives the display back.
TEST(CableCommandsOverHid, DisplayTextIsPaddedToFivePlaces)
{
    const struct
    {
        const char* typed;
        std::vector<BYTE> sent;
    } rows[] = {
        {"AB", {0x22, 'A', 'B', ' ', ' ', ' '}},
        {"ABCDE", {0x22, 'A', 'B', 'C', 'D', 'E'}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        CFrameCableRig rig(EFrameLink::HidCable);
        ASSERT_TRUE(rig.Ready());
        rig.Dialogs().On(IDD_WRITE_LOGGER_DISPLAY, TypeAndOk(IDC_DISPLAY_TEXT, row.typed));
        rig.Command(ID_WRITE_USB_LOGGER_DISPLAY);
        EXPECT_EQ(LoggerCommands(rig.Hid(), 0x22),
                  (std::vector<std::vector<BYTE>>{row.sent, {0x22}}));
        EXPECT_TRUE(rig.BoxTexts().empty());
    }
}

// ---- over the driver cable ---------------------------------------------------------------

const std::string kNoticeForced =
    "This VIZ Communication Cable is no longer supported and its firmware cannot\nbe updated. "
    "Please contact VARN Zedevorodad for a free replacement.*\n\nAlthough this communication "
    "cable cannot be used with 4G VIZ loggers or to\nupgrade firmware in a 3G logger, it can "
    "still be used to connect to 3G loggers.\n\n*Some restrictions apply.";
const std::string kNotice =
    "This VIZ Communication Cable is no longer supported and cannot be\nused with 4G VIZ "
    "loggers or to upgrade firmware in a 3G logger.\nPlease contact VARN Zedevorodad for a "
    "free replacement.*\n\nThis communication cable can still be used to connect to 3G "
    "loggers.\n\n*Some restrictions apply.";

// The driver cable cannot be updated: the cable update says so in its forced notice (after
// the connection check's own notice, shown once a run); the logger update shows the unforced
// notice each time it is chosen, and neither touches the cable.
TEST(CableCommandsOverDriverCable, FirmwareUpdatesShowTheNotices)
{
    {
        CFrameCableRig rig(EFrameLink::DriverCable);
        ASSERT_TRUE(rig.Ready());
        rig.Command(ID_UPDATE_CABLE_FIRMWARE);
        EXPECT_EQ(rig.BoxTexts(), (std::vector<std::string>{kNotice, kNoticeForced}));
        rig.Command(ID_UPDATE_CABLE_FIRMWARE);
        EXPECT_EQ(rig.BoxTexts(),
                  (std::vector<std::string>{kNotice, kNoticeForced, kNoticeForced}));
    }
    CFrameCableRig rig(EFrameLink::DriverCable);
    ASSERT_TRUE(rig.Ready());
    rig.Command(ID_UPDATE_LOGGER_FIRMWARE);
    rig.Command(ID_UPDATE_LOGGER_FIRMWARE);
    EXPECT_EQ(rig.BoxTexts(), (std::vector<std::string>{kNotice, kNotice}));
    EXPECT_TRUE(rig.Driver().ProgramBytes().empty());
    EXPECT_TRUE(rig.FileDialogs().empty());
}

} // namespace
