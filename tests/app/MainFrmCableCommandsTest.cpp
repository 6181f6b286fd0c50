#include "app/MainFrm.h"

#include "app/TorvellanApp.h"
#include "platform/core/TimeZone.h"
#include "resources/resource.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FrameCableRig.h"
#include "tests/comm/IntelHexRecords.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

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

// ---- without a cable ----------------------------------------------------------------------

// With the USB connection and no cable, every cable and firmware item says that no cable is
// connected, once, and nothing more.
TEST(CableCommandsWithoutCable, EachItemSaysNoCable)
{
    const UINT commands[] = {ID_WRITE_USB_LOGGER_DISPLAY, ID_SET_CABLE_SERIAL_NUMBER,
                             ID_SET_CABLE_VID_AND_PID,    ID_DISPLAY_CABLE_INFO,
                             ID_USB_DEBUG_TESTS,          ID_UPDATE_CABLE_FIRMWARE,
                             ID_UPDATE_LOGGER_FIRMWARE,   ID_ABOUT_CABLE,
                             ID_ABOUT_LOGGER};
    CFrameCableRig rig(EFrameLink::NoCable);
    ASSERT_TRUE(rig.Ready());
    for (UINT command : commands) {
        SCOPED_TRACE(command);
        const std::size_t before = rig.Boxes().size();
        rig.Command(command);
        const auto texts = rig.BoxTexts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(before), texts.end()),
                  std::vector<std::string>{kNoCable});
    }
    EXPECT_TRUE(rig.FileDialogs().empty());
    EXPECT_TRUE(rig.Dialogs().Shown().empty());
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

// ---- cable maintenance, over either cable ------------------------------------------------

struct CCableCase
{
    const char* name;
    EFrameLink link;
    WORD productId;    // as the simulated cable was made
};

const CCableCase kCables[] = {
    {"hid", EFrameLink::HidCable, 0x0101},
    {"driver", EFrameLink::DriverCable, 0x0100},
};

class CableMaintenance : public testing::TestWithParam<CCableCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Ready());
        if (GetParam().link == EFrameLink::HidCable)
            rig.Hid().SetVersion("P07");
        else
            rig.Driver().SetVersion("P07");
        rig.Logger().SetSerialNumber("SIM0001");
        rig.Logger().SetDescription("Pump room");
        rig.Logger().SetFirmware("T05", "Jun 2021");
    }
    std::vector<BYTE> Eeprom(int address, int count)
    {
        return GetParam().link == EFrameLink::HidCable ? rig.Hid().Eeprom(address, count)
                                                       : rig.Driver().Eeprom(address, count);
    }
    // What the connection check shows before the command's own boxes.
    std::vector<std::string> Boxes(std::vector<std::string> own) const
    {
        if (GetParam().link == EFrameLink::DriverCable)
            own.insert(own.begin(), kNotice);
        return own;
    }

    CFrameCableRig rig{GetParam().link};
};

// Dialog 214 starts from the cable's serial number and refuses an empty one; after OK the
// cable's EEPROM holds the new one at 0x1FC0, filled with zeros to its ten bytes, and the
// box reads it back from there.
TEST_P(CableMaintenance, SerialNumberWrittenToTheEeprom)
{
    CString shown;
    rig.Dialogs().On(IDD_CABLE_SERIAL_NUMBER, [&shown](HWND hDlg) {
        shown = Dialogs::Text(hDlg, IDC_CABLE_SERIAL);
        Dialogs::SetText(hDlg, IDC_CABLE_SERIAL, "");
        Dialogs::Press(hDlg, IDOK);
        ASSERT_TRUE(::IsWindowVisible(hDlg));
        Dialogs::SetText(hDlg, IDC_CABLE_SERIAL, "NEW42");
        Dialogs::Press(hDlg, IDOK);
    });
    rig.Command(ID_SET_CABLE_SERIAL_NUMBER);
    EXPECT_EQ(shown, CString("CC00004711"));
    EXPECT_EQ(Eeprom(0x1FC0, 10), (std::vector<BYTE>{'N', 'E', 'W', '4', '2', 0, 0, 0, 0, 0}));
    EXPECT_EQ(rig.BoxTexts(), Boxes({"No Serial Number has been specified.",
                                     "The Communication Cable serial number: NEW42"}));
}

// Dialog 206 shows the boot header's ids and release in hexadecimal and refuses a missing
// vendor id; after OK the header holds the new values (0xB2, then each little-endian, 0), the
// installation settings keep the two ids, and the box shows them read back.
TEST_P(CableMaintenance, IdsWrittenToTheBootHeader)
{
    std::vector<CString> shown;
    rig.Dialogs().On(IDD_CABLE_VID_AND_PID, [&shown](HWND hDlg) {
        for (UINT id : {IDC_CABLE_VENDOR_ID, IDC_CABLE_PRODUCT_ID, IDC_CABLE_REVISION})
            shown.push_back(Dialogs::Text(hDlg, id));
        Dialogs::SetText(hDlg, IDC_CABLE_VENDOR_ID, "");
        Dialogs::Press(hDlg, IDOK);
        ASSERT_TRUE(::IsWindowVisible(hDlg));
        Dialogs::SetText(hDlg, IDC_CABLE_VENDOR_ID, "ABCD");
        Dialogs::SetText(hDlg, IDC_CABLE_PRODUCT_ID, "2F");
        Dialogs::SetText(hDlg, IDC_CABLE_REVISION, "105");
        Dialogs::Press(hDlg, IDOK);
    });
    rig.Command(ID_SET_CABLE_VID_AND_PID);
    CString product;
    product.Format("%X", GetParam().productId);
    EXPECT_EQ(shown, (std::vector<CString>{"1234", product, "1"}));
    EXPECT_EQ(Eeprom(0, 8), (std::vector<BYTE>{0xB2, 0xCD, 0xAB, 0x2F, 0x00, 0x05, 0x01, 0x00}));
    EXPECT_EQ(rig.App().GetIniInfo()->GetVendorID(), 0xABCD);
    EXPECT_EQ(rig.App().GetIniInfo()->GetProductID(), 0x2F);
    EXPECT_EQ(rig.BoxTexts(),
              Boxes({"No Vendor ID has been specified.",
                     "Communication Cable ID and Version Information:\n\n"
                     "    Vendor ID: 0xABCD (43981)\n    Product ID: 0x2F (47)\n"
                     "    Revision: 0x105 (261)\n\n    Firmware Version: P07"}));
}

// The cable's ids as it was made: vendor 0x1234, its product id, release 1.
TEST_P(CableMaintenance, IdsAndVersionShown)
{
    rig.Command(ID_DISPLAY_CABLE_INFO);
    const int product = GetParam().productId;
    EXPECT_EQ(rig.BoxTexts(),
              Boxes({"Communication Cable ID and Version Information:\n\n"
                     "    Vendor ID: 0x1234 (4660)\n    Product ID: 0x" +
                     std::string(product == 0x101 ? "101 (257)" : "100 (256)") +
                     "\n    Revision: 0x1 (1)\n\n    Firmware Version: P07"}));
    const auto boxes = rig.Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().caption, CString("Communication Cable Information"));
}

// The information window: the cable's serial number and version and whether a logger
// answers (mode 2); the logger's status block fields (mode 3).
TEST_P(CableMaintenance, InformationWindowLines)
{
    CSplashScope splash;
    rig.Command(ID_ABOUT_CABLE);
    auto shown = ShownSplash();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->mode, 2);
    EXPECT_EQ(shown->lines, (std::vector<std::string>{"Serial Number: CC00004711",
                                                      "Firmware Version: P07",
                                                      "A Kestrion is connected", "", ""}));

    rig.Command(ID_ABOUT_LOGGER);
    shown = ShownSplash();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->mode, 3);
    // The simulator pads the serial number to 10 bytes and the description to 40 with blanks.
    EXPECT_EQ(shown->lines,
              (std::vector<std::string>{"Serial Number: SIM0001   ",
                                        "Description: Pump room" + std::string(31, ' '),
                                        "Maximum Record Count: 8000",
                                        "Firmware Version: T05 Jun 2021", ""}));
    EXPECT_EQ(rig.BoxTexts(), Boxes({}));
}

// Without a logger on the cable the cable's window says so.
TEST(CableInformation, NoLoggerOnTheCable)
{
    CFrameCableRig rig(EFrameLink::HidCable);
    ASSERT_TRUE(rig.Ready());
    CSplashScope splash;
    rig.Hid().SetReply(0x43, {0});
    rig.Hid().SetLoggerAttached(false);
    rig.Command(ID_ABOUT_CABLE);
    const auto shown = ShownSplash();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->lines[2], "No Kestrion is connected");
    EXPECT_TRUE(rig.BoxTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Cables, CableMaintenance, testing::ValuesIn(kCables),
                         [](const auto& info) { return std::string(info.param.name); });

// A cable whose answer to an EEPROM write is wrong (its echo of the command): each command
// ends with its own message after the cable's, and shows no values read back.
TEST(CableMaintenanceFailures, RefusedEepromWriteIsReported)
{
    const struct
    {
        UINT command;
        UINT dialog;
        std::vector<std::pair<UINT, const char*>> entries;
        std::string message;
    } rows[] = {
        {ID_SET_CABLE_SERIAL_NUMBER,
         IDD_CABLE_SERIAL_NUMBER,
         {{IDC_CABLE_SERIAL, "NEW42"}},
         "Could not write the serial number to the Communication Cable."},
        {ID_SET_CABLE_VID_AND_PID,
         IDD_CABLE_VID_AND_PID,
         {{IDC_CABLE_VENDOR_ID, "ABCD"}},
         "Could not write the Vendor ID and Product ID to the Communication Cable."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        CFrameCableRig rig(EFrameLink::HidCable);
        ASSERT_TRUE(rig.Ready());
        rig.Hid().GetFaults().wrongEcho[0x42] = 0x00;
        rig.Dialogs().On(row.dialog, [&row](HWND hDlg) {
            for (const auto& [id, text] : row.entries)
                Dialogs::SetText(hDlg, id, text);
            Dialogs::Press(hDlg, IDOK);
        });
        rig.Command(row.command);
        const auto texts = rig.BoxTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), row.message);
        for (const auto& text : texts)
            EXPECT_EQ(text.find("Communication Cable ID and Version"), std::string::npos);
    }
}

// The debug tests on the driver cable: every step asked first; all taken, the descriptors of
// the cable (device: USB 2.0 = 512, vendor class 0xff, 64-byte packets, 0x1234/0x100,
// release 1, strings 1 and 2, one configuration; interface 0, setting 1, six endpoints,
// class 255), the byte and string tests at cable address 0x0100, and the echo test of three
// loops of 60 bytes at address 0, the pattern running on from 32 to 211. Every No skips its
// step; Cancel ends the chain.
TEST(CableDebugTests, DriverCableChain)
{
    const std::string device =
        "Device Descriptor:\n    bLength:  18\n    bDescriptorType:  1\n    bcdUSB:  512\n"
        "    bDeviceClass:  0xff\n    bDeviceSubClass:  0\n    bDeviceProtocol:  0\n"
        "    bMaxPacketSize0:  0x40\n    idVendor:  0x1234\n    idProduct:  0x100\n"
        "    bcdDevice:  0x1\n    iManufacturer:  0x1\n    iProduct:  0x2\n"
        "    iSerialNumber:  0\n    bNumConfigurations:  0x1";
    const std::string interface =
        "Interface Descriptor:\n    bLength:  9\n    bDescriptorType:  4\n"
        "    bInterfaceNumber:  0\n    bAlternateSetting:  1\n    bNumEndpoints:  6\n"
        "    bInterfaceClass:  255\n    bInterfaceSubclass:  0\n    bInterfaceProtocol:  0\n"
        "    iInterface:  0\n";
    const struct
    {
        const char* name;
        std::vector<int> answers;    // after the notice's OK
        std::vector<std::string> boxes;
        bool echo;
    } rows[] = {
        {"all",
         {IDYES, IDOK, IDYES, IDOK, IDYES, IDOK, IDOK, IDYES, IDOK, IDOK, IDYES, IDOK},
         {"Display USB Device Descriptor?", device, "Display USB Interface Descriptor?",
          interface, "Do the VIZ single-byte read/write test?",
          "Starting VIZ read/write byte test",
          "ReadWriteIOTestByte(): Write/read passed (Read 0x41, expected 0x41).",
          "Do the VIZ multi-byte read/write test?", "Starting VIZ read/write String test",
          "ReadWriteIOTestString(): Wrote and read 44 bytes. Pattern matched. Test passed.",
          "Do the Comm. Cable echo Test?", "DoUSBCommCableEchoTest() completed successfully"},
         true},
        {"none",
         {IDNO, IDNO, IDNO, IDNO, IDNO},
         {"Display USB Device Descriptor?", "Display USB Interface Descriptor?",
          "Do the VIZ single-byte read/write test?", "Do the VIZ multi-byte read/write test?",
          "Do the Comm. Cable echo Test?"},
         false},
        {"cancelled", {IDNO, IDCANCEL},
         {"Display USB Device Descriptor?", "Display USB Interface Descriptor?"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CFrameCableRig rig(EFrameLink::DriverCable);
        ASSERT_TRUE(rig.Ready());
        rig.Ui().Answer(IDOK);    // the driver cable's notice
        for (int answer : row.answers)
            rig.Ui().Answer(answer);
        if (row.echo)
            rig.Dialogs().On(IDD_NUMBER_ENTRY, TypeAndOk(IDC_NUMBER_ENTRY, "3"));
        rig.Command(ID_USB_DEBUG_TESTS);

        std::vector<std::string> boxes{kNotice};
        boxes.insert(boxes.end(), row.boxes.begin(), row.boxes.end());
        EXPECT_EQ(rig.BoxTexts(), boxes);
        std::vector<BYTE> echoed;
        for (const auto& packet : rig.Driver().Packets())
            if (packet.size() == 64 && packet[0] == 2 && packet[1] == 60 && packet[2] == 0 &&
                packet[3] == 0)
                echoed.insert(echoed.end(), packet.begin() + 4, packet.end());
        std::vector<BYTE> pattern;
        for (int b = 32; b <= 211 && row.echo; ++b)
            pattern.push_back(static_cast<BYTE>(b));
        EXPECT_EQ(echoed, pattern);
        EXPECT_EQ(rig.Dialogs().Pending(), 0u);
    }
}

// On the HID cable the debug command is the EEPROM viewer: at 1fc0 the box shows the cable's
// serial number "CC00004711" (0x43 0x43 0x30 0x30 0x30 0x30 0x34 0x37 0x31 0x31) and the
// erased bytes after it; an empty address ends it.
TEST(CableDebugTests, HidCableEepromViewer)
{
    CFrameCableRig rig(EFrameLink::HidCable);
    ASSERT_TRUE(rig.Ready());
    rig.Dialogs().On(IDD_HEX_ADDRESS_ENTRY, TypeAndOk(IDC_HEX_ADDRESS, "1fc0"));
    rig.Dialogs().On(IDD_HEX_ADDRESS_ENTRY, TypeAndOk(IDC_HEX_ADDRESS, ""));
    rig.Ui().Answer(IDOK);    // the values seen: the next address
    rig.Command(ID_USB_DEBUG_TESTS);
    const auto boxes = rig.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(std::string(boxes[0].text.GetString()),
              "EEPROM Address 0x1fc0:\n\n"
              "0x1fc0: 0x43 0x43 0x30 0x30 0x30 0x30 0x34 0x37 0x31 0x31 0xff 0xff 0xff 0xff "
              "0xff 0xff\n"
              "0x1fd0: 0xff 0xff 0xff 0xff 0xff 0xff 0xff 0xff 0xff 0xff 0xff 0xff 0xff 0xff "
              "0xff 0xff");
    EXPECT_EQ(boxes[0].caption, CString("EEPROM Values"));
    EXPECT_EQ(rig.Dialogs().Pending(), 0u);
}

// ---- logger firmware ---------------------------------------------------------------------

const std::string kRetrySteps =
    ".\n\nPlease retry using these steps:\n    1. Disconnect the VIZ Logger from the "
    "Communication Cable.\n    2. Disconnect the Communication Cable from the computer for\n"
    "        5 seconds and then reconnect it to the computer.\n        (This will reset the "
    "Communication Cable.)\n    3. Reconnect the VIZ Logger to the Communication Cable.\n"
    "    4. Retry the firmware update using the 'Update Logger Firmware...'\n        option in "
    "the Tools menu\n\nIf repeated retries fail, disconnect the logger from the communication\n"
    "cable and disconnect the communication cable from the computer.\nThen reconnect and retry";

// The HID cable with a logger at firmware T05 and "TOU_T120.hex" (version T12, offer number
// 120) beside the program.
class LoggerFirmware : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Ready());
        rig.Logger().SetFirmware("T05", "Jun 2021");
        rig.WriteProgramFile("TOU_T120.hex", hex_records::TwoRecordLoadFile());
        rig.Dialogs().LetBe(IDD_LOGGER_PROGRAMMING_PROGRESS);
    }
    std::string Question() const
    {
        return "Torvellan found \"TOU_T120.hex\"  in this directory:\r\n\r\n    " +
               rig.ProgramFolder() +
               "\r\n\r\nClick YES to use this file, or NO to browse for another firmware "
               "file.\r\n\r\nWARNING: Updating the logger firmware will reset the logger's data.";
    }
    int Shown(UINT id)
    {
        int n = 0;
        for (UINT shown : rig.Dialogs().Shown())
            n += shown == id;
        return n;
    }
    // The erase commands the cable took: one per programming run.
    std::size_t Runs() { return LoggerCommands(rig.Hid(), 0x34).size(); }

    CFrameCableRig rig{EFrameLink::HidCable};
};

// About the Connected Logger's connection check finds the newer file and the command offers
// it before its window, the box checked; "Update Later" stops the offers, of the hidden check
// command too, until the program ends.
TEST_F(LoggerFirmware, OfferedUntilPutOff)
{
    CSplashScope splash;
    bool startedChecked = false;
    rig.Dialogs().On(IDD_LOGGER_UPDATE_AVAILABLE, [&startedChecked](HWND hDlg) {
        startedChecked = Dialogs::Checked(hDlg, IDC_RETRIEVE_FIRST);
        Dialogs::Press(hDlg, IDCANCEL);
    });
    const auto informationBeeps = [this] {
        const auto beeps = rig.Ui().Beeps();
        return std::count(beeps.begin(), beeps.end(), UINT{MB_ICONINFORMATION});
    };
    const auto beepsBefore = informationBeeps();
    rig.Command(ID_ABOUT_LOGGER);
    EXPECT_EQ(Shown(IDD_LOGGER_UPDATE_AVAILABLE), 1);
    EXPECT_EQ(informationBeeps() - beepsBefore, 1);
    EXPECT_TRUE(startedChecked);
    const auto shown = ShownSplash();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->mode, 3);

    rig.Command(ID_CHECK_LOGGER_FIRMWARE);
    rig.Command(ID_ABOUT_LOGGER);
    EXPECT_EQ(Shown(IDD_LOGGER_UPDATE_AVAILABLE), 1);
    EXPECT_EQ(informationBeeps() - beepsBefore, 1);
    EXPECT_EQ(Runs(), 0u);
    EXPECT_TRUE(rig.BoxTexts().empty());
}

// "Download before updating" posts Retrieve Data and ends the command there; the offer that
// follows the retrieval (here the hidden check command) starts with the box clear.
TEST_F(LoggerFirmware, DownloadBeforeUpdatingRetrievesFirst)
{
    CSplashScope splash;
    std::vector<bool> checked;
    for (int answer : {IDOK, IDCANCEL}) {
        rig.Dialogs().On(IDD_LOGGER_UPDATE_AVAILABLE, [&checked, answer](HWND hDlg) {
            checked.push_back(Dialogs::Checked(hDlg, IDC_RETRIEVE_FIRST));
            Dialogs::Press(hDlg, static_cast<UINT>(answer));
        });
    }
    rig.SendCommand(ID_ABOUT_LOGGER);
    EXPECT_TRUE(rig.TakePostedCommand(ID_RETRIEVE_DATA));
    EXPECT_FALSE(ShownSplash().has_value());
    EXPECT_EQ(rig.App().IsRetrieveFirstChosen(), 1);

    rig.Command(ID_CHECK_LOGGER_FIRMWARE);
    EXPECT_EQ(checked, (std::vector<bool>{true, false}));
    EXPECT_EQ(rig.App().IsRetrieveFirstChosen(), 0);
    EXPECT_EQ(Runs(), 0u);
    EXPECT_EQ(rig.Dialogs().Pending(), 0u);
}

// "Update Now" with the box cleared programs the simulator's logger from the file and says
// so; the command then goes on to its window.
TEST_F(LoggerFirmware, UpdateNowProgramsTheLogger)
{
    CSplashScope splash;
    rig.Dialogs().On(IDD_LOGGER_UPDATE_AVAILABLE, [](HWND hDlg) {
        ::CheckDlgButton(hDlg, IDC_RETRIEVE_FIRST, BST_UNCHECKED);
        Dialogs::Press(hDlg, IDOK);
    });
    rig.Command(ID_ABOUT_LOGGER);
    EXPECT_EQ(rig.Hid().ProgramBytes(), hex_records::TwoRecordImage());
    const auto boxes = rig.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(std::string(boxes[0].text.GetString()), kLoggerUpdated);
    EXPECT_EQ(boxes[0].caption, CString("Logger Firmware Update"));
    EXPECT_TRUE(ShownSplash().has_value());
}

// A run that fails after "Update Now" (the file gone since the check found it) is reported
// with the path and the reason; the command still goes on to its window.
TEST_F(LoggerFirmware, UpdateNowReportsAFailedRun)
{
    CSplashScope splash;
    const std::string path = rig.ProgramFile("TOU_T120.hex");
    rig.Dialogs().On(IDD_LOGGER_UPDATE_AVAILABLE, [&path](HWND hDlg) {
        std::filesystem::remove(path);
        ::CheckDlgButton(hDlg, IDC_RETRIEVE_FIRST, BST_UNCHECKED);
        Dialogs::Press(hDlg, IDOK);
    });
    rig.Command(ID_ABOUT_LOGGER);
    EXPECT_EQ(rig.BoxTexts(),
              (std::vector<std::string>{
                  "Could not update the VIZ software. Error opening\nTOU software file:\n\n    " +
                      path,
                  "Could not complete the update of Logger firmware using file:\n\n    " + path +
                      "\n\nThe firmware file was not found. Expected to find \"TOU_T120.hex\" "
                      "in the\n Torvellan program directory:\n\n    " +
                      rig.ProgramFolder() + "."}));
    EXPECT_EQ(rig.Boxes().back().caption, CString("Logger Firmware Update Error"));
    EXPECT_TRUE(rig.Hid().ProgramBytes().empty());
    EXPECT_TRUE(ShownSplash().has_value());
}

// Update Logger Firmware over the HID cable: the file of the program folder proposed, the
// logger programmed, its clock set to the PC's time and read back two seconds later. A clock
// that does not keep the time (set an hour off) offers Retry, which programs once more, and
// Cancel reports the failure; a file chosen in the Open File dialog that does not exist is
// reported as not found. The zone switch is on the fixed zone at the end every time.
TEST_F(LoggerFirmware, UpdateOverUsbTestsTheClock)
{
    const std::string missing = rig.ProgramFile("TOU_T990.hex");
    const std::string failed = "Could not complete the update of Logger firmware using file:\n\n    ";
    const struct
    {
        const char* name;
        int offerAnswer;
        LONGLONG clockOffset;
        std::vector<int> retryAnswers;
        std::size_t runs;
        std::string programming;    // the programming's own box, if any
        std::string report;         // the command's last box
    } rows[] = {
        {"done", IDYES, 0, {}, 1, "", kLoggerUpdated},
        {"clock off", IDYES, 3600, {IDOK, IDCANCEL}, 2, "",
         failed + rig.ProgramFile("TOU_T120.hex") +
             "\n\nThe Firmware Update Failed (Logger clock synchronization failed)" +
             kRetrySteps + "."},
        {"missing file", IDNO, 0, {IDCANCEL}, 0,
         "Could not update the VIZ software. Error opening\nTOU software file:\n\n    " +
             missing,
         failed + missing +
             "\n\nThe firmware file was not found. Expected to find \"TOU_T990.hex\" in the\n"
             " Torvellan program directory:\n\n    " +
             rig.ProgramFolder() + "."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t runsBefore = Runs();
        const std::size_t boxesBefore = rig.Boxes().size();
        rig.Logger().GetFaults().clockOffsetSeconds = row.clockOffset;
        rig.Ui().Answer(row.offerAnswer);
        if (row.offerAnswer == IDNO) {
            CScriptedUiServices::CFileAnswer answer;
            answer.paths.emplace_back(missing.c_str());
            rig.Ui().AnswerFile(answer);
        }
        for (int answer : row.retryAnswers)
            rig.Dialogs().On(IDD_LOGGER_UPDATE_RETRY, [answer](HWND hDlg) {
                Dialogs::Press(hDlg, static_cast<UINT>(answer));
            });
        const time_t before = ::time(nullptr);
        rig.Command(ID_UPDATE_LOGGER_FIRMWARE);
        const time_t after = ::time(nullptr);
        if (row.runs > 0) {
            // The test's clock block (the last status write, behind its command byte): 4, then
            // the PC's own time (as localtime gives it) as year modulo 100, month, day, hour,
            // minute, and 0 seconds.
            const auto writes = LoggerCommands(rig.Hid(), 4);
            ASSERT_FALSE(writes.empty());
            const std::vector<BYTE> block(writes.back().begin() + 1, writes.back().end());
            ASSERT_EQ(block.size(), 120u);
            bool matches = false;
            for (time_t t = before; t <= after && !matches; ++t) {
                struct tm local = {};
                ASSERT_NE(::localtime_r(&t, &local), nullptr);
                matches = block[0] == 4 && block[1] == local.tm_year % 100 &&
                          block[2] == local.tm_mon + 1 && block[3] == local.tm_mday &&
                          block[4] == local.tm_hour && block[5] == local.tm_min && block[6] == 0;
            }
            EXPECT_TRUE(matches);
        }

        const auto texts = rig.BoxTexts();
        std::vector<std::string> expected{Question()};
        if (!row.programming.empty())
            expected.push_back(row.programming);
        expected.push_back(row.report);
        EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(boxesBefore),
                                           texts.end()),
                  expected);
        EXPECT_EQ(Runs() - runsBefore, row.runs);
        EXPECT_EQ(GetCurrentTimeZone(), TimeZone::Fixed);
        EXPECT_EQ(rig.Dialogs().Pending(), 0u);
    }
    // The Open File dialog of the missing-file row: the firmware filter, in the program folder.
    const auto dialogs = rig.FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].initialDir, CString(rig.ProgramFolder().c_str()));
    EXPECT_EQ(dialogs[0].flags & OFN_FILEMUSTEXIST, 0u);    // a missing file is the update's to report
    ASSERT_EQ(dialogs[0].filters.size(), 2u);
    EXPECT_EQ(dialogs[0].filters[0].name, CString("Firmware File (*.hex)"));
    EXPECT_EQ(dialogs[0].filters[0].patterns, CString("*.hex"));
    EXPECT_EQ(rig.Hid().ProgramBytes(), hex_records::TwoRecordImage());
}

// ---- cable firmware ----------------------------------------------------------------------

// A cable image: the boot header (marker 0xB2, vendor 0x1234, product 0x0101, release 0x0001,
// 0x00) and bytes counting up by 5, 100 bytes in all.
std::string CableImage()
{
    std::string image{'\xB2', '\x34', '\x12', '\x01', '\x01', '\x01', '\x00', '\x00'};
    while (image.size() < 100)
        image.push_back(static_cast<char>(image.size() * 5));
    return image;
}

std::vector<BYTE> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The HID cable at version P12 with "VARNcommcable_P130.iic" (version P13) beside the program.
class CableFirmware : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Ready());
        rig.Hid().SetVersion("P12");
        rig.WriteProgramFile("VARNcommcable_P130.iic", CableImage());
        rig.Dialogs().LetBe(IDD_MODELESS_MESSAGE);    // the warning while the cable is written
    }
    int Offers()
    {
        int n = 0;
        for (UINT shown : rig.Dialogs().Shown())
            n += shown == IDD_CABLE_UPDATE_AVAILABLE;
        return n;
    }

    CFrameCableRig rig{EFrameLink::HidCable};
};

// A connection check whose cable offer is answered "Update Now" rewrites the cable, shows the
// update's success box and nothing more: no 1294, and the command does not go on.
TEST(CableOffer, TakenOfferEndsTheCommand)
{
    const UINT commands[] = {ID_DISPLAY_CABLE_INFO, ID_SET_CABLE_SERIAL_NUMBER, ID_ABOUT_LOGGER,
                             ID_ABOUT_CABLE};
    for (UINT command : commands) {
        SCOPED_TRACE(command);
        CFrameCableRig rig(EFrameLink::HidCable);
        ASSERT_TRUE(rig.Ready());
        CSplashScope splash;
        rig.Hid().SetVersion("P12");
        rig.WriteProgramFile("VARNcommcable_P130.iic", CableImage());
        rig.Dialogs().On(IDD_CABLE_UPDATE_AVAILABLE,
                         [](HWND hDlg) { Dialogs::Press(hDlg, IDOK); });
        rig.Dialogs().LetBe(IDD_MODELESS_MESSAGE);    // the warning while the cable is written
        rig.Command(command);
        EXPECT_EQ(rig.BoxTexts(),
                  (std::vector<std::string>{
                      "The Communication Cable firmware was updated successfully.\n\nUnplug the "
                      "logger (if any) from the cable, then momentarily disconnect the "
                      "Communication Cable from the computer to activate the new firmware.\n\n"
                      "Please retry the Torvellan operation you requested."}));
        EXPECT_EQ(rig.Hid().Eeprom(0, 100), Bytes(CableImage()));
        EXPECT_FALSE(ShownSplash().has_value());
        EXPECT_EQ(rig.Dialogs().Pending(), 0u);
    }
}

// Update Communication Cable Firmware proposes the newest cable file (no warning about the
// logger's data), writes it without the connection check's offer and says to replug the cable.
TEST_F(CableFirmware, UpdateCommandWritesTheProposedFile)
{
    rig.Ui().Answer(IDYES);
    rig.Command(ID_UPDATE_CABLE_FIRMWARE);
    EXPECT_EQ(Offers(), 0);
    EXPECT_EQ(rig.Hid().Eeprom(0, 100), Bytes(CableImage()));
    EXPECT_EQ(rig.BoxTexts(),
              (std::vector<std::string>{
                  "Torvellan found \"VARNcommcable_P130.iic\"  in this directory:\r\n\r\n    " +
                      rig.ProgramFolder() +
                      "\r\n\r\nClick YES to use this file, or NO to browse for another "
                      "firmware file.",
                  "The Communication Cable firmware was updated successfully.\n\nUnplug the "
                  "logger (if any) from the cable and then momentarily disconnect the "
                  "Communication Cable from the computer to activate the new firmware."}));
}

// ---- the firmware file proposed ----------------------------------------------------------

// Of the program folder's files with the extension (any case), those whose names begin with
// the kind's prefix (case as written) are numbered by the digits after it; the greatest
// number above 0 is proposed, the first name in byte order among equals. Folders and other
// extensions never are.
TEST(FirmwareFileOffer, GreatestNumberAfterThePrefix)
{
    const struct
    {
        const char* extension;
        std::vector<std::string> files;
        std::vector<std::string> folders;
        const char* proposed;    // empty: none, the answer is 0
    } rows[] = {
        {"hex", {"TOU_T050.hex", "TOU_T120.hex", "VIZ.hex"}, {}, "TOU_T120.hex"},
        {"hex", {"TOU_T12a.hex", "TOU_T110.hex"}, {}, "TOU_T110.hex"},
        {"hex", {"TOU_T120b.hex", "TOU_T120a.hex"}, {}, "TOU_T120a.hex"},
        {"hex", {"TOU_T900.HEX"}, {}, "TOU_T900.HEX"},
        {"hex", {"tou_t900.hex", "TOU_T000.hex", "TOU_Tx.hex"}, {}, ""},
        {"hex", {"TOU_T100.hex"}, {"TOU_T990.hex"}, "TOU_T100.hex"},
        {"hex", {"TOU_T900.iic"}, {}, ""},
        {"iic", {"VARNcommcable_P130.iic", "VARNcommcableHID.iic", "TOU_T900.iic"}, {},
         "VARNcommcable_P130.iic"},
        {"bin", {"TOU_T900.bin", "VARNcommcable_P130.bin"}, {}, ""},
    };
    CFrameCableRig rig(EFrameLink::Serial);
    ASSERT_TRUE(rig.Ready());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.files.front());
        for (const auto& entry : std::filesystem::directory_iterator(rig.ProgramFolder()))
            if (entry.path().filename() != "torvellan")
                std::filesystem::remove_all(entry.path());
        for (const auto& name : row.files)
            rig.WriteProgramFile(name, "x");
        for (const auto& name : row.folders)
            std::filesystem::create_directory(rig.ProgramFile(name));
        const std::size_t boxes = rig.Boxes().size();
        rig.Ui().Answer(IDNO);
        CString path = "untouched";
        const int answer = rig.Frame()->OfferFirmwareFile(row.extension, &path);
        if (*row.proposed == '\0') {
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(path, CString("untouched"));
            EXPECT_EQ(rig.Boxes().size(), boxes);
            continue;
        }
        EXPECT_EQ(answer, IDNO);
        EXPECT_EQ(path, CString(rig.ProgramFile(row.proposed).c_str()));
        ASSERT_EQ(rig.Boxes().size(), boxes + 1);
        const std::string text = rig.Boxes().back().text.GetString();
        EXPECT_EQ(text.find("Torvellan found \"" + std::string(row.proposed) + "\""), 0u);
    }
}

} // namespace
