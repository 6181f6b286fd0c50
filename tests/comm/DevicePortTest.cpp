/*
 * Checks CDevicePort from the outside: which link it picks for a port name, and what it then
 * sends, reads and reports over that link. The tests build a PortRig, which puts a simulated
 * logger behind the serial port, records message boxes and runs on virtual time. For a USB case
 * they then plug a CFakeLoggerCable into the rig's device manager, and only after that construct
 * the port by name, because the constructor already looks the cable up. Results come back three
 * ways: the port's return values, the boxes in the rig, and the commands, blocks and reads the
 * fake cable has recorded.
 */
#include "comm/DevicePort.h"

#include "comm/LoggerMessages.h"
#include "platform/core/StringTable.h"
#include "tests/support/FakeFirmwareServices.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/comm/FakeLoggerCable.h"
#include "tests/support/LoggerSimulator.h"
#include "tests/support/LoggerSimulatorBackend.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A simulated logger behind the serial name `serialName`, a device manager with at most one
// cable, scripted UI services and a virtual clock.
struct PortRig
{
    // The factory is installed in the body, once `logger` has been constructed, and the one it
    // replaces is kept so that the destructor can put it back.
    explicit PortRig(const char* serialName = "COM3")
    {
        // No other thread moves this clock, so a wait inside the port has to advance it itself.
        // UsbWaitsForDetectionAtMostTenTimes measures waits that way.
        clock.SetAutoAdvance(true);
        // The driver cable's notice was shown earlier in the run, and no cable offer comes.
        firmware.cableSuppressed = 1;
        previous = SetSerialBackendFactory(CLoggerSimulatorBackend::Factory(logger, serialName));
    }
    // The body runs before the members are destroyed, so the factory bound to this rig's logger is
    // uninstalled while `logger` still exists.
    ~PortRig() { SetSerialBackendFactory(previous); }

    // The text of string 1107 is looked up here, at run time, and swapped for a fixed mark, so
    // that a table built during static initialization can be compared with it.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> out;
        const std::string text1107 = AfxFindStringResource(kIdsLoggerCommError);
        for (const auto& box : ui.Shown())
            out.push_back(box.text.str() == text1107 ? "<1107>" : box.text.str());
        return out;
    }

    // Members are constructed top down and destroyed bottom up, so `clock` has to stay above
    // `scope`, which holds its address.
    CVirtualClock clock{1000};
    CClockScope scope{&clock};
    CLoggerSimulator logger;
    CScriptedUiServices ui;
    CFakeUsbDeviceManager usb;
    SerialBackendFactory previous;
    CFakeFirmwareServices firmware;
};

struct NameCase
{
    const char* name;
    const char* portName;
    const char* serialName;         // the one name the simulated serial port answers to
    const char* cableName;          // nullptr: no cable
    // What the device manager answers to IsDriverCableFound().
    bool driverFound;
    int type;
    // Compared as a whole and in order, so an empty list demands that no box was shown.
    std::vector<std::string> boxes;
};

// Stands for text 1107, which the string table holds only once the test main has run.
const std::string k1107 = "<1107>";

// Two driver rows fail for different reasons. DriverCableNotFound has a cable of the right name
// but the found flag is off, and it ends without a box. DriverCableGone has the flag on but only
// VTOUusb-1 plugged in, so the lookup of VTOUusb-0 fails and the user is told.
const NameCase kNameCases[] = {
    {"ComPort", "COM3", "COM3", nullptr, false, PORT_TYPE_SERIAL, {}},
    {"DeviceNode", "/dev/ttyLOGGER", "/dev/ttyLOGGER", nullptr, false, PORT_TYPE_SERIAL, {}},
    {"MissingComPort", "COM9", "COM3", nullptr, false, PORT_TYPE_NONE, {k1107}},
    {"ComNameWithoutNumber", "COMX", "COM3", nullptr, false, PORT_TYPE_NONE, {k1107}},
    {"LowerCaseCom", "com3", "COM3", nullptr, false, PORT_TYPE_NONE,
     {"Error: Unrecognized device/port name: com3 (Expected VTOUusb)"}},
    {"DriverCable", "VTOUusb-0", "COM3", "VTOUusb-0", true, PORT_TYPE_USB, {}},
    {"OldDriverCableName", "ezusb-0", "COM3", "ezusb-0", true, PORT_TYPE_USB, {}},
    {"DriverCableNotFound", "VTOUusb-0", "COM3", "VTOUusb-0", false, PORT_TYPE_NONE, {}},
    {"DriverCableGone", "VTOUusb-0", "COM3", "VTOUusb-1", true, PORT_TYPE_NONE,
     {"Error: USB device \"VTOUusb-0\" is no longer connected."}},
    {"HidCable", "VTOUHIDusb", "COM3", "VTOUHIDusb", false, PORT_TYPE_HID, {}},
    {"HidCableGone", "VTOUHIDusb", "COM3", nullptr, false, PORT_TYPE_NONE,
     {"Error: USB device \"VTOUHIDusb\" is no longer connected."}},
};

// Only construction is exercised: the type, the boxes and the name are read straight after it,
// before a byte is transferred.
TEST(DevicePortName, ChoosesTheLinkOrReportsWhyNot)
{
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.name);
        PortRig rig(c.serialName);
        // Built even for rows without a cable, with "" in place of the null name; it then stays
        // unplugged. The hid flag is false in the HidCable row too, so the PORT_TYPE_HID expected
        // there cannot come from GetCableKind().
        CFakeLoggerCable cable(rig.logger, c.cableName ? c.cableName : "", false);
        if (c.cableName != nullptr)
            rig.usb.cable = &cable;
        rig.usb.driverFound = c.driverFound;
        CDevicePort port(c.portName);
        EXPECT_EQ(port.GetPortType(), c.type);
        EXPECT_EQ(rig.Boxes(), c.boxes);
        // A port without a link reports an empty name, not the one it was given.
        EXPECT_EQ(port.GetPortName(), c.type != PORT_TYPE_NONE ? c.portName : "");
    }
}

// Each poll that finds detection running costs 100 ms of virtual time, so 3 polls make 300 ms.
// With 10 the port gives up after 1000 ms although the cable is present: the fake would answer
// FALSE to an eleventh poll, which puts this row exactly on the limit.
TEST(DevicePortOpen, UsbWaitsForDetectionAtMostTenTimes)
{
    struct Row { const char* name; int polls; bool present; BOOL open; ULONGLONG waitedMs; };
    const Row rows[] = {
        {"NoDetection", 0, true, TRUE, 0},
        {"DetectionEndsInTime", 3, true, TRUE, 300},
        {"DetectionOutlastsTenWaits", 10, true, FALSE, 1000},
        {"NoDevice", 0, false, FALSE, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PortRig rig;
        CFakeLoggerCable cable(rig.logger, "VTOUHIDusb", true);
        rig.usb.cable = &cable;
        CDevicePort port("VTOUHIDusb");
        // Set after the port is constructed, so that the polls are left for IsOpen() to use up.
        rig.usb.detectionPolls = row.polls;
        rig.usb.present = row.present;
        // Construction may have moved the clock already, so only the difference across IsOpen()
        // counts.
        const ULONGLONG before = rig.clock.Now();
        EXPECT_EQ(port.IsOpen(), row.open);
        EXPECT_EQ(rig.clock.Now() - before, row.waitedMs);
    }
}

// Three ports share one rig: HID, driver cable and no link. Return values are not enough here,
// since the HID port answers 1 although nothing was sent; the fake's records show what really
// reached the cable.
TEST(DevicePortBytes, UsbAndNoneBranchesSendNothingTheyShouldNot)
{
    PortRig rig;
    CFakeLoggerCable hid(rig.logger, "VTOUHIDusb", true);
    rig.usb.cable = &hid;
    CDevicePort hidPort("VTOUHIDusb");
    EXPECT_EQ(hidPort.SendCommandByte(6), 1);
    EXPECT_TRUE(hid.commands.empty());
    BYTE packet[80] = {};
    EXPECT_EQ(hidPort.SendStatusPacket(80, packet), 1);
    EXPECT_TRUE(hid.sentBlocks.empty());
    // Starts at a value other than 0 to show that the refused read clears it.
    unsigned received = 7;
    BYTE buffer[4];
    EXPECT_EQ(hidPort.ReadBytesBlockingDW(4, &received, buffer, FALSE, TRUE), 1460u);
    EXPECT_EQ(received, 0u);
    // The exact list also proves that the two sends above showed no box.
    ASSERT_EQ(rig.Boxes(), (std::vector<std::string>{
                               "Internal error: ReadBytesBlockingDW() not supported for USB "
                               "devices"}));

    // Takes the HID cable's place in the manager, so the next port finds only this one.
    CFakeLoggerCable driver(rig.logger, "VTOUusb-0", false);
    rig.usb.cable = &driver;
    rig.usb.driverFound = true;
    CDevicePort driverPort("VTOUusb-0");
    EXPECT_EQ(driverPort.SendCommandByte(6), 1);
    // Both command calls of the fake record here, so a single entry means that exactly one command
    // went out.
    EXPECT_EQ(driver.commands, std::vector<int>{6});

    CDevicePort none("nothing");
    EXPECT_EQ(none.SendCommandByte(6), 0);
    EXPECT_EQ(none.WakeUp(TRUE), 0);
    EXPECT_EQ(none.DevSleep(), 0);
    // Boxes pile up over the whole test, so only the last is compared. It belongs to
    // SendCommandByte(), which means the WakeUp() and DevSleep() calls after it added no other
    // text.
    const std::vector<std::string> boxes = rig.Boxes();
    EXPECT_EQ(boxes.back(), "CDevicePort::SendCommandByte() PORT_TYPE_NONE");
    EXPECT_TRUE(rig.logger.Received().empty());
}

struct SumCase
{
    const char* name;
    std::vector<BYTE> frame;
    // Number of data bytes after the lead byte. The sum covers the lead byte as well and is stored
    // high byte first right behind the data: with n = 2 it sits in frame[3] and frame[4].
    int n;
    BOOL ok;
};

// Each failing row differs from the passing row above it in a single sum byte, so both halves of
// the comparison are covered.
const SumCase kSumCases[] = {
    // 0xFC + 0x01 + 0x02 = 0x00FF.
    {"Small", {0xFC, 0x01, 0x02, 0x00, 0xFF}, 2, TRUE},
    {"LowByteWrong", {0xFC, 0x01, 0x02, 0x00, 0xFE}, 2, FALSE},
    // 0xFC + 0xFC = 0x01F8: the carry goes to the high byte.
    {"Carry", {0xFC, 0xFC, 0x01, 0xF8}, 1, TRUE},
    {"HighByteWrong", {0xFC, 0xFC, 0x00, 0xF8}, 1, FALSE},
};

TEST(DevicePortChecksum, ComparesTheByteSumWithTheTwoBytesAfter)
{
    PortRig rig;
    CDevicePort port("COM3");
    for (const SumCase& c : kSumCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(port.VerifyChecksum(c.frame.data(), c.n), c.ok);
    }
}

// The same status block is read with the last argument off and then on: 8192 passes the first time
// and is refused the second.
TEST(DevicePortUsbStatus, CheckedReadRefusesAnUnsoundMaximumWithAWarning)
{
    PortRig rig;
    CFakeLoggerCable cable(rig.logger, "VTOUHIDusb", true);
    rig.usb.cable = &cable;
    CDevicePort port("VTOUHIDusb");
    BYTE block[120] = {};
    cable.maxRecordCount = 8192;
    EXPECT_EQ(port.ReadTOUStatusBlockChecked(block, TRUE, FALSE), 1);
    EXPECT_EQ(port.ReadTOUStatusBlockChecked(block, TRUE, TRUE), 0);
    const auto shown = rig.ui.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The Logger's status block contains an invalid maximum-record "
                             "count\n(8192 records reported by the Logger).");
    EXPECT_EQ(shown[0].caption, "Torvellan Logger Status Error");
    // Masked so that only the icon is compared and not the button bits.
    EXPECT_EQ(shown[0].nType & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(rig.ui.StatusTexts().back(), "Ready");

    // 16000 is 0x3E80. The fake puts 0x80 at byte 112 and 0x3E at 113, and the caller finds them
    // at 111 and 112.
    cable.maxRecordCount = 16000;
    ASSERT_EQ(port.ReadTOUStatusBlockChecked(block, TRUE, TRUE), 1);
    EXPECT_EQ(block[111] | block[112] << 8, 16000);     // moved down one byte
}

TEST(DevicePortUsbStatus, ClockIsSentThreeSecondsAheadWithTheYearPast2099)
{
    PortRig rig;
    CFakeLoggerCable cable(rig.logger, "VTOUHIDusb", true);
    rig.usb.cable = &cable;
    CDevicePort port("VTOUHIDusb");
    // 2099-12-31 23:59:58 plus 3 s is 2100-01-01 00:00:01: year byte 100.
    const BYTE clock[6] = {99, 12, 31, 23, 59, 58};
    ASSERT_EQ(port.SetLoggerClock(clock), 1);
    ASSERT_EQ(cable.sentBlocks.size(), 1u);
    // Refers into `sentBlocks`, which may reallocate at the next send, so it must not be used
    // after the serial number is written below.
    const std::vector<BYTE>& sent = cable.sentBlocks[0];
    ASSERT_EQ(sent.size(), 120u);
    EXPECT_EQ(sent[0], kCableOperationSetClock);
    EXPECT_EQ(std::vector<BYTE>(sent.begin() + 1, sent.begin() + 7),
              (std::vector<BYTE>{100, 1, 1, 0, 0, 1}));

    cable.maxRecordCount = 0;              // the cache holds the sound block read before
    // The serial number takes the first 10 bytes, padded with zeros, and the description starts at
    // index 10. In the block sent both move up by 16, to bytes 16 and 26.
    const BYTE text[50] = {'S', 'N', 0, 0, 0, 0, 0, 0, 0, 0, 'D', 'e', 's', 'c'};
    ASSERT_EQ(port.WriteSerialNumberAndDescription(text, 50), 1);
    const std::vector<BYTE>& info = cable.sentBlocks.back();
    EXPECT_EQ(info[0], CMD_WRITE_INFO);
    EXPECT_EQ(std::vector<BYTE>(info.begin() + 16, info.begin() + 18),
              (std::vector<BYTE>{'S', 'N'}));
    EXPECT_EQ(std::vector<BYTE>(info.begin() + 26, info.begin() + 30),
              (std::vector<BYTE>{'D', 'e', 's', 'c'}));
}

// The driver cable's request and a HID cable of 2-byte addresses hold 16 bits of the logger
// address: a chunk reaching past 0xFFFF would wrap and deliver records from the wrong place, so
// it is refused before any transfer. 0xFB10 + 1008 ends at 0xFF00 exactly and still reads.
TEST(DevicePortUsbMemory, ReadPastSixteenBitsOnlyWhereTheCableCanAddressIt)
{
    struct Case
    {
        const char* name;
        bool hid;
        // Settles whether the HID cable's memory command carries 2 or 3 address bytes.
        const char* version;
        DWORD address;
        BOOL ok;
        // Transfers the fake must have seen. 1008 bytes at no more than 62 a HID command take 17
        // (16 x 62 = 992, 16 left), while the driver cable fetches them in one request. A refused
        // chunk leaves 0.
        size_t reads;
    };
    const Case cases[] = {
        {"DriverInside", false, "D05", 0xFB10, TRUE, 1},
        {"DriverBeyond", false, "D05", 0xFF00, FALSE, 0},
        {"ShortAddressesInside", true, "O99", 0xFB10, TRUE, 17},
        {"ShortAddressesBeyond", true, "O99", 0xFF00, FALSE, 0},
        {"LongAddressesBeyond", true, "P12", 0xFF00, TRUE, 17},
    };
    const std::string refusal =
        "This Communication Cable cannot read the logger's memory beyond address 0xFFFF. "
        "Update the cable's firmware or use a newer cable.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortRig rig;
        CFakeLoggerCable cable(rig.logger, c.hid ? "VTOUHIDusb" : "VTOUusb-0", c.hid);
        cable.SetVersion(c.version);
        rig.usb.cable = &cable;
        rig.usb.driverFound = true;
        CDevicePort port(c.hid ? "VTOUHIDusb" : "VTOUusb-0");
        std::vector<BYTE> buffer(1008, 0xEE);
        // Starts at -1 to show that the call sets it to 0, on refusal too.
        int updated = -1;
        EXPECT_EQ(port.ReadLoggerMemory(c.address, buffer.data(), 1008, &updated), c.ok);
        EXPECT_EQ(updated, 0);
        EXPECT_EQ(cable.reads.size(), c.reads);
        const std::vector<std::string> boxes = rig.Boxes();
        EXPECT_EQ(boxes.size(), c.ok ? 0u : 1u);
        // The size check above does not stop the test, so the index needs its own guard.
        if (!c.ok && !boxes.empty()) {
            EXPECT_EQ(boxes[0], refusal);
        }
    }
}

// The cable information: serial number cleaned on its raw bytes (a byte of 0x80 or above ends
// it; nothing left is "Unknown"), the header's ids as unsigned little-endian words.
TEST(DevicePortUsbInfo, SerialNumberAndHeaderOnBothCables)
{
    struct Case
    {
        const char* name;
        std::vector<BYTE> serial;  // the 10 EEPROM bytes at 0x1FC0
        const char* text;
    };
    const Case cases[] = {
        {"Whole", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}, "ABCDEFGHIJ"},
        {"ShorterWithZeros", {'A', 'B', '1', '2', 0, 0, 0, 0, 0, 0}, "AB12"},
        {"HighByteEnds", {'A', 'B', '1', '2', 0xC3, 0xA9, 0, 0, 0, 0}, "AB12"},
        {"AllZero", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Unknown"},
        {"HighFirst", {0x80, 'A', 0, 0, 0, 0, 0, 0, 0, 0}, "Unknown"},
    };
    // 0xB2, vendor 0x0081 (81 00), product 0x0100 (00 01), release 0x8001 (01 80), 0.
    const std::vector<BYTE> header{0xB2, 0x81, 0x00, 0x00, 0x01, 0x01, 0x80, 0x00};
    // The two kinds reach the same EEPROM bytes by different calls, command 0x41 for HID and
    // vendor request 0xD6 with value 0 for the driver cable, and must give the same results.
    for (const bool hid : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (hid ? " HID" : " driver"));
            PortRig rig;
            CFakeLoggerCable cable(rig.logger, hid ? "VTOUHIDusb" : "VTOUusb-0", hid);
            cable.Eeprom(0x1FC0, c.serial);
            cable.Eeprom(0, header);
            rig.usb.cable = &cable;
            rig.usb.driverFound = true;
            CDevicePort port(hid ? "VTOUHIDusb" : "VTOUusb-0");
            int vendor = -1, product = -1, release = -1;
            CString serial, version;
            // Here 0 goes with success: all five outputs are filled and no box appears.
            EXPECT_EQ(port.GetCommCableInfo(&vendor, &product, &release, &serial, &version), 0);
            EXPECT_EQ(serial, CString(c.text));
            EXPECT_EQ(vendor, 0x0081);
            EXPECT_EQ(product, 0x0100);
            // The top bit is set on purpose: taken as a signed 16-bit word this would be -32767.
            EXPECT_EQ(release, 0x8001);
            EXPECT_EQ(version, CString("P12"));
            EXPECT_TRUE(rig.Boxes().empty());
        }
    }
}

// With `informationFails` set the fake refuses EEPROM reads while its version command still
// answers. The check must then return 0, clear `updated` and show the two boxes in this order.
TEST(DevicePortUsbInfo, UnreadableInformationShowsTheBoxesAndFailsTheCheck)
{
    PortRig rig;
    CFakeLoggerCable cable(rig.logger, "VTOUHIDusb", true);
    cable.informationFails = true;
    rig.usb.cable = &cable;
    CDevicePort port("VTOUHIDusb");
    CString version = "old";
    int updated = -1;
    EXPECT_EQ(port.CheckCommCableFirmwareVersion(version, &updated, 0), 0);
    EXPECT_EQ(updated, 0);
    const std::string noCable = AfxFindStringResource(kIdsNoCommCable);
    EXPECT_EQ(rig.Boxes(), (std::vector<std::string>{
                               "Could not read the serial number from the Communication Cable.",
                               noCable}));
}

}
