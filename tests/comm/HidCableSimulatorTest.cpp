/*
 * Checks a simulated HID cable, and beside it a simulated driver cable, against byte sequences
 * worked out by hand. Report builds a 65-byte report, Send writes it to the handle `out`, and Take
 * reads the next input report from `in`, so a test is a chain of exchanges on one open cable.
 * CableModelTest places a simulated logger behind the cable, and its Ask joins one Send and one
 * Take for commands that are answered. Time comes from a virtual clock, so a read that runs into
 * its timeout is measured in simulated milliseconds. The handles must be open before a test body
 * starts, which SetUp sees to.
 */
#include "tests/support/HidCableSimulator.h"

#include "tests/support/CasePrinter.h"
#include "tests/support/DriverCableSimulator.h"
#include "tests/support/LoggerSimulator.h"

#include "platform/core/Clock.h"
#include "platform/core/LastError.h"
#include "platform/win32/UsbDriverBackend.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using case_print::PrintTo;

// Bytes here are derived from the report layout: output [0][n + 2][command][data],
// input [0][n + 2][echo][data], 65 bytes each.
class HidCableSimulatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Reads without a report wait out their 2000 ms on this clock, and no test moves it by
        // hand, so it has to advance by itself.
        clock.SetAutoAdvance(true);
        // FALSE gives the handle for reading and TRUE the one for writing. A failed ASSERT in
        // SetUp makes GoogleTest skip the test body, so no test runs on a null handle.
        ASSERT_EQ(cable.Open(cable.CablePath(), FALSE, &in), 0u);
        ASSERT_EQ(cable.Open(cable.CablePath(), TRUE, &out), 0u);
    }

    // The length byte is passed in, not computed: callers give the data size plus 2. Data starts
    // at index 3 of 65, so there is room for 62 bytes at most; more would be copied past the end
    // of the vector.
    static std::vector<BYTE> Report(BYTE length, BYTE command, const std::vector<BYTE>& data)
    {
        std::vector<BYTE> report(65, 0);
        report[1] = length;
        report[2] = command;
        std::copy(data.begin(), data.end(), report.begin() + 3);
        return report;
    }

    DWORD Send(const std::vector<BYTE>& report)
    {
        return cable.Write(out, report.data(), static_cast<DWORD>(report.size()));
    }

    // The buffer starts as 0xEE, so a byte that the read reports but does not fill differs from an
    // expected 0. Cutting it to `got` turns a read that delivers nothing into an empty vector,
    // which the timeout tests compare with.
    std::vector<BYTE> Take(DWORD* error = nullptr)
    {
        std::vector<BYTE> report(65, 0xEE);
        DWORD got = 0;
        const DWORD e = cable.Read(in, report.data(), 65, 2000, &got);
        if (error)
            *error = e;
        report.resize(got);
        return report;
    }

    // The order of these members matters: the scope needs the clock's address, and the cable is
    // built after the scope and destroyed before it, so it lives wholly under the virtual clock.
    CVirtualClock clock;
    CClockScope scope{&clock};
    // The vendor number, seen again in the enumeration and as the bytes 0x34 0x12 of the EEPROM
    // header.
    CHidCableSimulator cable{0x1234};
    HANDLE in = nullptr;
    HANDLE out = nullptr;
};

TEST_F(HidCableSimulatorTest, ListsTheCableAmongOtherInterfacesByPath)
{
    const auto list = cable.Enumerate();
    ASSERT_EQ(list.size(), 4u);
    // A strict comparison proves the ascending order and also that no path occurs twice, which
    // makes the fixed index 2 below dependable.
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_LT(std::string(list[i - 1].path), std::string(list[i].path));
    EXPECT_EQ(list[2].path, cable.CablePath());
    EXPECT_EQ(list[2].vendorId, 0x1234);
    EXPECT_EQ(list[2].productId, 0x0101);
    EXPECT_EQ(list[2].caps.InputReportByteLength, 65);
    EXPECT_EQ(list[2].caps.OutputReportByteLength, 65);
    // Same maker, another product: not the cable.
    EXPECT_EQ(list[1].vendorId, 0x1234);
    EXPECT_NE(list[1].productId, 0x0101);
}

TEST_F(HidCableSimulatorTest, StatusReadComesInTwoReports)
{
    // Every byte equals its own index, so a shifted or lost byte shows in the comparison. Byte 0
    // does not travel as data: the echo 6 stands in its place, leaving 119 bytes, 62 + 57.
    std::vector<BYTE> status(120);
    for (int i = 0; i < 120; ++i)
        status[i] = static_cast<BYTE>(i);
    cable.SetStatusBlock(status);
    ASSERT_EQ(Send(Report(2, 6, {})), 0u);
    // Echo 6, then status bytes 1-62 (62 bytes: length 64), then 63-119 (57 bytes: 59).
    std::vector<BYTE> first(status.begin() + 1, status.begin() + 63);
    std::vector<BYTE> second(status.begin() + 63, status.end());
    EXPECT_EQ(Take(), Report(64, 6, first));
    EXPECT_EQ(Take(), Report(59, 6, second));
}

TEST_F(HidCableSimulatorTest, InformationWriteJoinsItsReportsAndChangesOnlyItsBytes)
{
    // The values run from 0x80 to 0xF7, apart from byte 0, so none is 0 and a byte wrongly taken
    // over would stand out in a block that is otherwise zero.
    std::vector<BYTE> block(120);
    for (int i = 0; i < 120; ++i)
        block[i] = static_cast<BYTE>(0x80 + i);
    block[0] = 7;
    // 120 block bytes: 62 and 58 data bytes, length bytes 64 and 60.
    ASSERT_EQ(Send(Report(64, 7, {block.begin(), block.begin() + 62})), 0u);
    // The first report holds 62 of the 120 bytes; the command counts as received once the second
    // one has completed it.
    EXPECT_TRUE(cable.Commands().empty());
    ASSERT_EQ(Send(Report(60, 7, {block.begin() + 62, block.end()})), 0u);
    EXPECT_EQ(Take(), Report(2, 7, {}));
    std::vector<BYTE> expected(120, 0);
    // Bytes 16 to 65, the 50 bytes of text, are the part taken over. Byte 0 stays 0 although 7 was
    // sent there.
    std::copy(block.begin() + 16, block.begin() + 66, expected.begin() + 16);
    EXPECT_EQ(cable.StatusBlock(), expected);
    ASSERT_EQ(cable.Commands().size(), 1u);
    // The command byte and the 120 block bytes, joined without the two report headers.
    EXPECT_EQ(cable.Commands()[0].size(), 121u);
}

TEST_F(HidCableSimulatorTest, EchoFaults)
{
    struct Case
    {
        const char* name;
        bool attached;
        // The number of replies to be given as 0xFF although a logger is attached.
        int noLogger;
        // The echo to send in place of the command, or -1 for none, since 0 would be a valid byte.
        int wrong;
        BYTE command;
        std::vector<BYTE> reply;  // empty: nothing comes
    };
    const Case cases[] = {
        {"Display", true, 0, -1, 0x22, Report(2, 0x22, {})},
        {"NoLogger", false, 0, -1, 0x01, Report(2, 0xFF, {})},
        {"NoLoggerFault", true, 1, -1, 0x01, Report(2, 0xFF, {})},
        {"WrongEcho", true, 0, 0x05, 0x01, Report(2, 0x05, {})},
        {"Sleep", true, 0, -1, 0xFE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one cable, so each sets the logger and both faults anew; otherwise the
        // detached logger of the second case would spoil those after it.
        cable.SetLoggerAttached(c.attached);
        cable.GetFaults().noLoggerEchoes = c.noLogger;
        cable.GetFaults().wrongEcho.clear();
        if (c.wrong >= 0)
            cable.GetFaults().wrongEcho[c.command] = static_cast<BYTE>(c.wrong);
        ASSERT_EQ(Send(Report(2, c.command, {})), 0u);
        DWORD error = 0;
        const auto reply = Take(&error);
        EXPECT_EQ(reply, c.reply);
        // An empty expected reply stands for a timeout, as for 0xFE, so the error code follows
        // from the reply column.
        EXPECT_EQ(error, c.reply.empty() ? static_cast<DWORD>(ERROR_TIMEOUT) : 0u);
    }
}

TEST_F(HidCableSimulatorTest, TimedOutReadConsumesNothing)
{
    const ULONGLONG start = clock.Now();
    DWORD error = 0;
    EXPECT_TRUE(Take(&error).empty());
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(clock.Now() - start, 2000u);
    // The stale report comes ahead of the real echo: the first Take gets the 0x06 report, the
    // second the answer to command 1. Had the timed-out read stayed pending, it would have
    // swallowed one of them.
    cable.GetFaults().staleReport = Report(3, 0x06, {0x42});
    ASSERT_EQ(Send(Report(2, 0x01, {})), 0u);
    EXPECT_EQ(Take(), Report(3, 0x06, {0x42}));
    EXPECT_EQ(Take(), Report(2, 0x01, {}));
}

TEST_F(HidCableSimulatorTest, OpensOnceAndReplugsUnderANewPath)
{
    HANDLE again = nullptr;
    // `in` still holds the reading side, so a second reader is refused.
    EXPECT_EQ(cable.Open(cable.CablePath(), FALSE, &again), static_cast<DWORD>(ERROR_BUSY));
    const CString oldPath = cable.CablePath();
    cable.Unplug();
    DWORD error = 0;
    Take(&error);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(Send(Report(2, 1, {})), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    cable.Replug();
    EXPECT_NE(cable.CablePath(), oldPath);
    // Plugging in again does not revive the old handles; a caller has to open the new path, as the
    // old one is no longer found.
    EXPECT_EQ(Send(Report(2, 1, {})), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(cable.Open(oldPath, FALSE, &again), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    ASSERT_EQ(cable.Open(cable.CablePath(), TRUE, &again), 0u);
    EXPECT_EQ(cable.Write(again, Report(2, 1, {}).data(), 65), 0u);
    // The handles from before the unplugging still have to be closed. The count then reaches 0, so
    // the two refused opens left nothing behind.
    cable.Close(in);
    cable.Close(out);
    cable.Close(again);
    EXPECT_EQ(cable.OpenHandles(), 0);
    // Set after the closes, so the refusal comes from this fault and not from a handle that is
    // still open.
    cable.GetFaults().openDenied = true;
    EXPECT_EQ(cable.Open(cable.CablePath(), FALSE, &again),
              static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// A logger holding three raw words: memory from 0x300, each word most significant byte first.
class CableModelTest : public HidCableSimulatorTest
{
protected:
    void SetUp() override
    {
        // The override replaces the base SetUp, so it must be called here or both handles stay
        // null.
        HidCableSimulatorTest::SetUp();
        // Three words of 4 bytes fill 0x300 to 0x30B; the tables below count on these addresses
        // and values.
        logger.AddRawWord(0x11223344);
        logger.AddRawWord(0x55667788);
        logger.AddRawWord(0x99AABBCC);
        // Reappears in the status block at bytes 8 to 10 as 0x45 0x23 0x01.
        logger.SetOnTimeTenths(0x012345);
        logger.SetSerialNumber("SN1");
        logger.SetFirmware("T05", "Kestrion");
        cable.SetModel(&logger);
    }

    // Sends one report and takes one, so the data must fit into 62 bytes. ASSERT cannot be used in
    // a function that returns a value, hence EXPECT. Callers index the result, so commands
    // expected to go unanswered use Send and Take separately.
    std::vector<BYTE> Ask(BYTE command, const std::vector<BYTE>& data)
    {
        EXPECT_EQ(Send(Report(static_cast<BYTE>(data.size() + 2), command, data)), 0u);
        return Take();
    }

    CLoggerSimulator logger{8000};
};

struct HidCableCommandCase
{
    const char* name;
    // Set before the command is sent, because the number in it decides how many address bytes a
    // memory read (0x31) takes.
    const char* version;
    BYTE command;
    // For reads, the address with its most significant byte first, then the number of bytes
    // wanted.
    std::vector<BYTE> data;
    std::vector<BYTE> replyData;  // after [0][n + 2][echo]
};

// In the memory rows, the expected bytes follow from the words at 0x300: 0x0308 is the first byte
// of 0x99AABBCC, and 0x030C is the first address after the third word.
const HidCableCommandCase kHidCableCommands[] = {
    // Version P01: 3 address bytes. Two bytes from 0x0302: the low half of the first word.
    {"MemoryLongAddress", "P01", 0x31, {0x00, 0x03, 0x02, 2}, {0x33, 0x44}},
    // Version O99: 2 address bytes. 0x0304..0x0307 is the second word.
    {"MemoryShortAddress", "O99", 0x31, {0x03, 0x04, 4}, {0x55, 0x66, 0x77, 0x88}},
    // P00 has no number: still 2 bytes.
    {"MemoryNumberZeroIsShort", "P00", 0x31, {0x03, 0x08, 1}, {0x99}},
    // Past the stored records the memory reads as erased.
    {"MemoryBeyondRecords", "P12", 0x31, {0x00, 0x03, 0x0C, 2}, {0x00, 0x00}},
    // The boot header: 0xB2, vendor 0x1234, product 0x0101, release 1, 0.
    {"EepromHeader", "P12", 0x41, {0x00, 0x00, 8},
     {0xB2, 0x34, 0x12, 0x01, 0x01, 0x01, 0x00, 0x00}},
    {"LoggerPresent", "P12", 0x43, {}, {1}},
    // The logger's programming steps answer one byte each.
    {"ProgramErase", "P12", 0x34, {}, {1}},
    {"ProgramVoltageOn", "P12", 0x38, {}, {1}},
    {"ProgramVoltageOff", "P12", 0x39, {}, {1}},
};

class HidCableCommands : public CableModelTest,
                         public testing::WithParamInterface<HidCableCommandCase>
{};

TEST_P(HidCableCommands, AnswerFromTheCableAndTheLogger)
{
    const HidCableCommandCase& c = GetParam();
    cable.SetVersion(c.version);
    const std::vector<BYTE> reply = Ask(c.command, c.data);
    // Stops here if no report came, since the lines below index into the reply.
    ASSERT_EQ(reply.size(), 65u);
    EXPECT_EQ(reply[1], c.replyData.size() + 2);
    EXPECT_EQ(reply[2], c.command);
    EXPECT_EQ(std::vector<BYTE>(reply.begin() + 3, reply.begin() + 3 + c.replyData.size()),
              c.replyData);
}

// The row names become part of the test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cable, HidCableCommands, testing::ValuesIn(kHidCableCommands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CableModelTest, EepromWriteThenReadAndVersion)
{
    const std::vector<BYTE> serial{'A', 'B', '1', '2', 0, 0, 0, 0, 0, 0};
    // Address 0x1FC0, then the count 10, then the ten bytes; the read below repeats the first
    // three.
    std::vector<BYTE> write{0x1F, 0xC0, 10};
    write.insert(write.end(), serial.begin(), serial.end());
    EXPECT_EQ(Ask(0x42, write)[1], 3);  // one reply byte
    const std::vector<BYTE> read = Ask(0x41, {0x1F, 0xC0, 10});
    EXPECT_EQ(std::vector<BYTE>(read.begin() + 3, read.begin() + 13), serial);
    cable.SetVersion("P12");
    const std::vector<BYTE> version = Ask(0x44, {});
    EXPECT_EQ(version[1], 34);  // 32 bytes of text
    EXPECT_EQ(std::vector<BYTE>(version.begin() + 3, version.begin() + 7),
              (std::vector<BYTE>{'P', '1', '2', 0}));
}

// The status block in the cable's layout: on-time and reset time least significant byte first,
// texts at 16 and 26, firmware version at 82, maximum at 112, records stored at 118.
TEST_F(CableModelTest, StatusBlockInTheCableLayoutAndWritesChangeTheLogger)
{
    const std::vector<BYTE> block = cable.StatusBlock();
    EXPECT_EQ(block[0], 6);
    EXPECT_EQ(std::vector<BYTE>(block.begin() + 8, block.begin() + 11),
              (std::vector<BYTE>{0x45, 0x23, 0x01}));
    // The three-character serial number is padded with spaces to the ten bytes of its field.
    EXPECT_EQ(std::string(block.begin() + 16, block.begin() + 26), "SN1       ");
    EXPECT_EQ(std::string(block.begin() + 82, block.begin() + 85), "T05");
    EXPECT_EQ(block[112], 0x40);  // 8000 = 0x1F40
    EXPECT_EQ(block[113], 0x1F);
    EXPECT_EQ(block[118], 3);
    EXPECT_EQ(block[119], 0);

    std::vector<BYTE> info(120, 0);
    info[0] = 7;
    // Ten characters fill the field at 16 exactly, so the logger's bytes can be compared without
    // padding.
    const std::string serial = "NEW0000001";
    std::copy(serial.begin(), serial.end(), info.begin() + 16);
    info[1] = 0x63;  // not taken: operation 7 changes the texts only
    std::vector<BYTE> first(info.begin(), info.begin() + 62);
    std::vector<BYTE> second(info.begin() + 62, info.end());
    EXPECT_EQ(Send(Report(64, 7, first)), 0u);
    EXPECT_EQ(Send(Report(60, 7, second)), 0u);
    EXPECT_EQ(Take()[2], 7);
    EXPECT_EQ(logger.SerialNumberBytes(), serial);
    EXPECT_NE(cable.StatusBlock()[1], 0x63);
}

struct DriverRequestCase
{
    const char* name;
    // Direction 1 brings data in and 0 sends it out, as the EEPROM write in the test below does.
    BYTE direction, request;
    // For request 0xD6, value 1 selects the logger's memory and 0 the EEPROM, with the address in
    // index.
    WORD value, index, length;
    std::vector<BYTE> reply;
};

// Driver cable requests, block [direction][2][0][0][request][0][value LE][index LE].
const DriverRequestCase kDriverRequests[] = {
    {"LoggerMemory", 1, 0xD6, 1, 0x0304, 4, {0x55, 0x66, 0x77, 0x88}},
    {"EepromHeader", 1, 0xD6, 0, 0x0000, 8, {0xB2, 0x34, 0x12, 0x00, 0x01, 0x01, 0x00, 0x00}},
    {"Version", 1, 0xD4, 0, 0, 100, {'D', '0', '5', 0}},
    {"LoggerPresent", 1, 0xD7, 0, 0, 1, {1}},
};

TEST_F(CableModelTest, DriverCableVendorRequests)
{
    // The two numbers return in the EEPROM header as 0x34 0x12 and 0x00 0x01.
    CDriverCableSimulator driver(0x1234, 0x0100);
    driver.SetModel(&logger);
    HANDLE handle = nullptr;
    ASSERT_EQ(driver.Open("VTOUusb-0", &handle), 0u);
    for (const DriverRequestCase& c : kDriverRequests) {
        SCOPED_TRACE(c.name);
        // The low byte goes first here, unlike in the HID reports: index 0x0304 is sent as 0x04
        // 0x03.
        const BYTE block[10] = {c.direction, 2, 0, 0, c.request, 0,
                                static_cast<BYTE>(c.value), static_cast<BYTE>(c.value >> 8),
                                static_cast<BYTE>(c.index), static_cast<BYTE>(c.index >> 8)};
        std::vector<BYTE> buffer(c.length, 0xEE);
        DWORD returned = 0;
        EXPECT_EQ(driver.DeviceIoControl(handle, IOCTL_EZUSB_VENDOR_OR_CLASS_REQUEST, block, 10,
                                         buffer.data(), c.length, &returned),
                  0u);
        // A reply may be shorter than the room offered: the version request offers 100 bytes and
        // gets 4.
        buffer.resize(returned);
        EXPECT_EQ(buffer, c.reply);
    }
    // An EEPROM write out, then read back.
    BYTE serial[10] = {'X', 'Y', 0, 0, 0, 0, 0, 0, 0, 0};
    // Index 0x1FC0, low byte first. The outgoing data travels in the call's output buffer,
    // `serial`. Within this test the name `out` hides the fixture's write handle.
    const BYTE out[10] = {0, 2, 0, 0, 0xD6, 0, 0, 0, 0xC0, 0x1F};
    DWORD returned = 0;
    EXPECT_EQ(driver.DeviceIoControl(handle, IOCTL_EZUSB_VENDOR_OR_CLASS_REQUEST, out, 10,
                                     serial, 10, &returned),
              0u);
    EXPECT_EQ(driver.Eeprom(0x1FC0, 3), (std::vector<BYTE>{'X', 'Y', 0}));
    driver.Close(handle);
}

// The logger's program memory takes writes only between voltage on (0x38) and off (0x39); a
// refused write is not answered. An erase (0x34) leaves every byte 0xFF.
TEST_F(CableModelTest, ProgramWritesNeedTheVoltage)
{
    // [address 0x01 0x02 0x10][n 2][0xA5 0x5A]
    const std::vector<BYTE> write{0x01, 0x02, 0x10, 2, 0xA5, 0x5A};
    const std::vector<BYTE> read{0x01, 0x02, 0x10, 2};
    DWORD error = 0;
    // Sent without Ask, because the refusal shows as a timeout and Ask's callers expect a reply.
    // The length 8 is 6 data bytes plus 2.
    ASSERT_EQ(Send(Report(8, 0x35, write)), 0u);
    EXPECT_TRUE(Take(&error).empty());
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_TRUE(cable.ProgramBytes().empty());

    EXPECT_EQ(Ask(0x38, {})[3], 1);
    EXPECT_TRUE(cable.ProgramVoltage());
    EXPECT_EQ(Ask(0x35, write)[1], 3);  // one reply byte
    // The slice starts at the length byte: 4 for two data bytes, then the echo 0x36, then the
    // bytes just written.
    std::vector<BYTE> back = Ask(0x36, read);
    EXPECT_EQ(std::vector<BYTE>(back.begin() + 1, back.begin() + 5),
              (std::vector<BYTE>{4, 0x36, 0xA5, 0x5A}));

    Ask(0x34, {});
    back = Ask(0x36, read);
    EXPECT_EQ(std::vector<BYTE>(back.begin() + 3, back.begin() + 5),
              (std::vector<BYTE>{0xFF, 0xFF}));
    Ask(0x39, {});
    EXPECT_FALSE(cable.ProgramVoltage());
    ASSERT_EQ(Send(Report(8, 0x35, write)), 0u);
    EXPECT_TRUE(Take().empty());
    // The erase had already emptied the map, so finding it empty again proves that the second
    // write stored nothing.
    EXPECT_TRUE(cable.ProgramBytes().empty());
}

// The clear command 1 empties the logger's memory: records from 0x300 read 0 afterwards.
TEST_F(CableModelTest, ClearCommandEmptiesTheLoggerMemory)
{
    const std::vector<BYTE> echo = Ask(1, {});
    EXPECT_EQ(echo[2], 1);
    EXPECT_EQ(logger.StoredCount(), 0u);
    // No version is set here, so this relies on the cable's initial version taking three address
    // bytes; with two, the same request would mean address 0x0003 and count 0.
    const std::vector<BYTE> memory = Ask(0x31, {0x00, 0x03, 0x00, 4});
    EXPECT_EQ(std::vector<BYTE>(memory.begin() + 3, memory.begin() + 7),
              (std::vector<BYTE>{0, 0, 0, 0}));
}

// The driver cable's packets 4, 5, 8 and 9: a write without the voltage fails and stores
// nothing; with it the bytes land at their 24-bit address.
TEST_F(CableModelTest, DriverCableProgramPackets)
{
    CDriverCableSimulator driver(0x1234, 0x0100);
    HANDLE handle = nullptr;
    ASSERT_EQ(driver.Open("VTOUusb-0", &handle), 0u);
    const BYTE pipe2[4] = {2, 0, 0, 0};
    // Takes the bytes by value, so each call has its own writable buffer and the constant `write`
    // can be sent twice. It returns the error code, 0 for success.
    const auto packet = [&](std::vector<BYTE> bytes) {
        DWORD returned = 0;
        return driver.DeviceIoControl(handle, IOCTL_EZUSB_BULK_WRITE, pipe2, 4, bytes.data(),
                                      static_cast<DWORD>(bytes.size()), &returned);
    };
    // [5][address 0x00 0x01 0x00][n 1][0x42]
    const std::vector<BYTE> write{5, 0x00, 0x01, 0x00, 1, 0x42};
    // Here the refusal comes back at once as an error code, whereas on the HID cable it shows as a
    // missing reply.
    EXPECT_NE(packet(write), 0u);
    EXPECT_TRUE(driver.ProgramBytes().empty());
    EXPECT_EQ(packet({8, 0, 0, 0}), 0u);
    EXPECT_EQ(packet(write), 0u);
    // The address bytes 0x00 0x01 0x00 are read most significant first, giving 0x000100.
    EXPECT_EQ(driver.ProgramBytes(), (std::map<DWORD, BYTE>{{0x000100, 0x42}}));
    // Sent while the voltage is still on; packet 9 turns it off afterwards.
    EXPECT_EQ(packet({4, 0, 0, 0}), 0u);
    EXPECT_TRUE(driver.ProgramBytes().empty());
    EXPECT_EQ(packet({9, 0, 0, 0}), 0u);
    EXPECT_FALSE(driver.ProgramVoltage());
    driver.Close(handle);
}

} // namespace
