#include "comm/DevicePort.h"

#include "comm/USBComm.h"
#include "comm/USBHid.h"
#include "comm/UsbTransferEngine.h"
#include "platform/core/Clock.h"
#include "tests/support/CableClock.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/DriverCableSimulator.h"
#include "tests/support/FakeCableHost.h"
#include "tests/support/FakeFirmwareServices.h"
#include "tests/support/HidCableSimulator.h"
#include "tests/support/LoggerSimulator.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

// The facade over the cable the device manager found: the HID cable (parameter true) or the
// driver cable in slot 0, both on one logger model.
class CableFacadeTest : public testing::TestWithParam<bool>
{
protected:
    // Runs an operation on its own thread, moving virtual time once it (and the HID reader)
    // wait and no transfer worker is still answering.
    template <class F>
    auto Drive(F operation)
    {
        return DriveOnClock(
            clock, [this] { return usb.GetHid()->IsReaderRunning(); }, operation, 10,
            [] { CUsbTransferEngine::WaitForNoRunningWorkers(std::chrono::seconds(2)); });
    }

    void SetUp() override
    {
        // The driver cable's notice was shown earlier in the run, and no cable offer comes.
        firmware.cableSuppressed = 1;
        logger.SetSerialNumber("SN00000042");
        logger.SetDescription("Pump house");
        logger.SetFirmware("T05", "Kestrion");
        driver->SetModel(&logger);
        hid->SetModel(&logger);
        hid->SetReply(0x43, {1});
        if (Hid())
            driver->Unplug();
        else
            hid->Unplug();
        int state = 0;
        CString found;
        ASSERT_EQ(Drive([&] {
                      return usb.FindMyUSBDevices(0x101, "VTOUusb", found, &state, 1, 0, 0, 0);
                  }),
                  1);
        previous = SetUsbDeviceManager(&usb);
        port = std::make_unique<CDevicePort>(Hid() ? "VTOUHIDusb" : "VTOUusb-0");
        ASSERT_EQ(port->GetPortType(), Hid() ? PORT_TYPE_HID : PORT_TYPE_USB);
    }

    void TearDown() override
    {
        port.reset();
        SetUsbDeviceManager(previous);
        LetHidReaderEnd(clock, [this] { return usb.GetHid()->IsReaderRunning(); });
    }

    static bool Hid() { return GetParam(); }

    // The logger commands as the cable passed them on, command byte first.
    std::vector<std::vector<BYTE>> LoggerCommands() const
    {
        if (Hid())
            return hid->Commands();
        std::vector<std::vector<BYTE>> commands;
        for (const auto& packet : driver->LoggerPackets())
            commands.emplace_back(packet.begin() + 4, packet.end());
        return commands;
    }

    CVirtualClock clock;
    CClockScope clockScope{&clock};
    CScriptedUiServices ui;
    CFakeFirmwareServices firmware;
    CFakeCableHost host;
    CLoggerSimulator logger{8000};
    std::shared_ptr<CDriverCableSimulator> driver =
        std::make_shared<CDriverCableSimulator>(0x1234, 0x0100, 0);
    std::shared_ptr<CHidCableSimulator> hid = std::make_shared<CHidCableSimulator>(0x1234);
    CUSBComm usb{driver, hid, SimulatedCableIds(), &host};
    IUsbDeviceManager* previous = nullptr;
    std::unique_ptr<CDevicePort> port;
};

// The cached block goes back with operation 7: bytes 16-65 replaced, nothing else changed.
TEST_P(CableFacadeTest, InformationWriteResendsTheCachedBlock)
{
    BYTE read[120] = {};
    ASSERT_EQ(Drive([&] { return port->ReadTOUStatusBlock(read, TRUE); }), 1);
    std::vector<BYTE> text(50, ' ');
    const std::string serial = "NEW0000001";
    const std::string description = "Boiler room";
    std::copy(serial.begin(), serial.end(), text.begin());
    std::copy(description.begin(), description.end(), text.begin() + 10);
    ASSERT_EQ(Drive([&] { return port->WriteSerialNumberAndDescription(text.data(), 50); }), 1);

    std::vector<BYTE> expected(read, read + 120);
    expected[0] = 7;
    std::copy(text.begin(), text.end(), expected.begin() + 16);
    std::vector<BYTE> sent;
    if (Hid()) {
        const auto commands = hid->Commands();
        ASSERT_FALSE(commands.empty());
        sent.assign(commands.back().begin() + 1, commands.back().end());  // after the command
    } else {
        // Bytes 60-119 to 0x0140 first, then the header [3][0][1][0] and bytes 0-59.
        const auto packets = driver->Packets();
        ASSERT_GE(packets.size(), 2u);
        std::vector<BYTE> second;
        for (const auto& p : packets)
            if (p.size() == 64 && p[0] == 2 && p[2] == 0x01 && p[3] == 0x40)
                second.assign(p.begin() + 4, p.end());
        const auto commands = driver->LoggerPackets();
        sent.assign(commands.back().begin() + 4, commands.back().end());
        sent.insert(sent.end(), second.begin(), second.end());
    }
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(logger.SerialNumberBytes(), serial);
    EXPECT_EQ(logger.DescriptionBytes().substr(0, 11), description);
    EXPECT_TRUE(ui.Shown().empty());
}

TEST_P(CableFacadeTest, DisplayShowsTheTextForThreeSeconds)
{
    const size_t before = LoggerCommands().size();
    const ULONGLONG start = clock.Now();
    EXPECT_EQ(Drive([&] { return port->WriteLoggerDisplay("AB"); }), 1);
    const auto commands = LoggerCommands();
    ASSERT_EQ(commands.size(), before + 2);
    EXPECT_EQ(commands[before], (std::vector<BYTE>{0x22, 'A', 'B'}));
    // The driver cable carries the empty text's zero: [3][0][1][0][0x22][0], 6 bytes.
    const std::vector<BYTE> cleared =
        Hid() ? std::vector<BYTE>{0x22} : std::vector<BYTE>{0x22, 0x00};
    EXPECT_EQ(commands[before + 1], cleared);
    EXPECT_GE(clock.Now() - start, 3000u);
    EXPECT_TRUE(ui.Shown().empty());
}

// "AB12é" is written in its codec form (é is 0xE9 in Windows-1252) and reads back cleaned at
// the byte above 0x7F.
TEST_P(CableFacadeTest, SerialNumberWrittenInItsCodecFormReadsBackCleaned)
{
    ASSERT_TRUE(
        Drive([&] { return port->WriteCommCableSerialNumber(nullptr, "AB12\xC3\xA9"); }));
    const std::vector<BYTE> field{'A', 'B', '1', '2', 0xE9, 0, 0, 0, 0, 0};
    EXPECT_EQ(Hid() ? hid->Eeprom(0x1FC0, 10) : driver->Eeprom(0x1FC0, 10), field);
    int vendor = 0, product = 0, release = 0;
    CString serial, version;
    EXPECT_EQ(Drive([&] {
                  return port->GetCommCableInfo(&vendor, &product, &release, &serial, &version);
              }),
              0);
    EXPECT_EQ(serial, CString("AB12"));
    EXPECT_EQ(vendor, 0x1234);
    EXPECT_EQ(product, Hid() ? 0x0101 : 0x0100);
    EXPECT_EQ(version, CString(Hid() ? "P12" : "D05"));
    EXPECT_EQ(ui.StatusTexts().front(),
              CString("Writing serial sumber to Communication Cable EEPROM ... please wait"));
    EXPECT_TRUE(ui.Shown().empty());
}

TEST_P(CableFacadeTest, HeaderWriteTakesUnsignedLittleEndianIds)
{
    ASSERT_TRUE(Drive([&] { return port->WriteCommCableVIDAndPID(0x0081, 0x0100, 0x8001); }));
    const std::vector<BYTE> header{0xB2, 0x81, 0x00, 0x00, 0x01, 0x01, 0x80, 0x00};
    EXPECT_EQ(Hid() ? hid->Eeprom(0, 8) : driver->Eeprom(0, 8), header);
}

// The cable memory tests exist on the driver cable: each restores what it found.
TEST_P(CableFacadeTest, MemoryTestsRestoreTheCableBytes)
{
    if (Hid())
        GTEST_SKIP() << "the HID cable has no cable memory";
    const std::vector<BYTE> before{0x5A, 0x01, 0x02, 0x03};
    driver->Fill(0x0100, before);
    EXPECT_EQ(Drive([&] { return port->ReadWriteIOTestByte(); }), 1);
    EXPECT_EQ(driver->Memory(0x0100, 4), before);
    EXPECT_EQ(Drive([&] { return port->ReadWriteIOTestString(); }), 1);
    EXPECT_EQ(driver->Memory(0x0100, 4), before);
    EXPECT_EQ(ui.ShownTexts(), (std::vector<CString>{
                           "ReadWriteIOTestByte(): Write/read passed (Read 0x41, expected 0x41).",
                           "ReadWriteIOTestString(): Wrote and read 44 bytes. Pattern matched. "
                           "Test passed."}));
}

// Three loops carry the running pattern 32-91, 92-151 and 152-211, each written to cable
// address 0 and read back.
TEST_P(CableFacadeTest, EchoTestWritesTheRunningPattern)
{
    if (Hid()) {
        EXPECT_FALSE(port->DoUSBCommCableEchoTest(3));  // the driver cable's test only
        return;
    }
    EXPECT_TRUE(Drive([&] { return port->DoUSBCommCableEchoTest(3); }));
    std::vector<std::vector<BYTE>> writes;
    for (const auto& packet : driver->Packets())
        if (packet[0] == 2)
            writes.emplace_back(packet.begin() + 4, packet.end());
    ASSERT_EQ(writes.size(), 3u);
    for (int loop = 0; loop < 3; ++loop) {
        SCOPED_TRACE(loop);
        ASSERT_EQ(writes[loop].size(), 60u);
        EXPECT_EQ(writes[loop].front(), 32 + 60 * loop);
        EXPECT_EQ(writes[loop].back(), 32 + 60 * loop + 59);
    }
    EXPECT_EQ(ui.ShownTexts(),
              std::vector<CString>{"DoUSBCommCableEchoTest() completed successfully"});
    EXPECT_EQ(ui.StatusTexts().back(), CString("Ready"));
}

// A read-back the cable cannot give (check bytes refused three times) ends the test with no
// box of its own.
TEST_P(CableFacadeTest, EchoReadFailureEndsQuietly)
{
    if (Hid())
        GTEST_SKIP() << "the driver cable's test only";
    driver->GetFaults().shortReplyBytes = 61;  // 59 data bytes and the sum: refused
    EXPECT_FALSE(Drive([&] { return port->DoUSBCommCableEchoTest(2); }));
    EXPECT_TRUE(ui.Shown().empty());
    EXPECT_EQ(ui.StatusTexts().back(), CString("Ready"));
    EXPECT_EQ(driver->OpenHandles(), 0);
}

TEST_P(CableFacadeTest, LoggerMemoryComesInCableSizedPieces)
{
    for (int i = 0; i < 300; ++i)
        logger.AddRawWord(0xA0000000u + static_cast<std::uint32_t>(i));
    const size_t before = LoggerCommands().size();
    std::vector<BYTE> buffer(1008, 0xEE);
    int updated = -1;
    EXPECT_TRUE(
        Drive([&] { return port->ReadLoggerMemory(0x300, buffer.data(), 1008, &updated); }));
    const std::vector<BYTE> image = logger.MemoryImage();
    EXPECT_EQ(buffer, std::vector<BYTE>(image.begin(), image.begin() + 1008));
    EXPECT_EQ(updated, 0);
    if (Hid()) {
        // Serial number, header, version, then 16 reads of 62 bytes and one of 16, 3-byte
        // addresses for version P12.
        const auto commands = LoggerCommands();
        ASSERT_EQ(commands.size(), before + 3 + 17);
        EXPECT_EQ(commands[before][0], 0x41);
        EXPECT_EQ(commands[before + 1][0], 0x41);
        EXPECT_EQ(commands[before + 2][0], 0x44);
        EXPECT_EQ(commands[before + 3], (std::vector<BYTE>{0x31, 0x00, 0x03, 0x00, 62}));
        EXPECT_EQ(commands.back(), (std::vector<BYTE>{0x31, 0x00, 0x06, 0xE0, 16}));
    }
    EXPECT_TRUE(ui.Shown().empty());
}

TEST_P(CableFacadeTest, ShortAddressesRefuseAReadPastSixteenBits)
{
    if (Hid())
        hid->SetVersion("O99");
    const size_t before = LoggerCommands().size();
    const size_t callsBefore = driver->Calls().size();
    std::vector<BYTE> buffer(1008, 0xEE);
    int updated = 0;
    EXPECT_FALSE(
        Drive([&] { return port->ReadLoggerMemory(0xFF00, buffer.data(), 1008, &updated); }));
    EXPECT_EQ(ui.ShownTexts(),
              std::vector<CString>{"This Communication Cable cannot read the logger's "
                                   "memory beyond address 0xFFFF. Update the cable's "
                                   "firmware or use a newer cable."});
    // No memory transfer: the HID cable only read its information.
    if (Hid()) {
        EXPECT_EQ(LoggerCommands().size(), before + 3);
    } else {
        EXPECT_EQ(driver->Calls().size(), callsBefore);
    }
    EXPECT_EQ(buffer, std::vector<BYTE>(1008, 0));
}

INSTANTIATE_TEST_SUITE_P(Cables, CableFacadeTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Hid" : "Driver"; });

} // namespace
