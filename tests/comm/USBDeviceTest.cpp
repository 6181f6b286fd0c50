/*
 * Exercises CUSBDevice, the object for one cable, over three backends: a fake driver with fixed
 * answers, a simulated driver cable and a simulated HID cable. Operations that wait run on a
 * second thread while a helper moves the virtual clock; the tests then compare the result, the
 * last error, the bytes the cable received and the boxes shown. Much of it is tables run as
 * parameterised tests, so a new case is often just a new row. For the HID cable the same calls
 * have to go through CTOUHID. The last tests read the trace file back.
 */
#include "comm/USBDevice.h"

#include "services/DebugTrace.h"
#include "comm/USBHid.h"
#include "platform/win32/SerialBackend.h"
#include "platform/win32/UsbDriverBackend.h"
#include "tests/support/CableClock.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/DriverCableSimulator.h"
#include "tests/support/FakeCableHost.h"
#include "tests/support/HidCableSimulator.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "tests/support/VirtualClock.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

// A driver whose opens fail a given number of times (or always) and whose control calls answer
// with fixed bytes; it records the codes sent.
class CFakeDriver final : public IUsbDriverBackend
{
public:
    int failingOpens = 0;  // -1: every open fails
    int opens = 0;
    int closes = 0;
    std::vector<DWORD> codes;
    std::vector<BYTE> answer;

    DWORD Open(const CString&, HANDLE* handle) override
    {
        // Counts attempts, failed ones included. A positive failingOpens runs down: with 1 the
        // first open fails and the second succeeds. With -1 it never reaches 0, so no open
        // succeeds.
        ++opens;
        if (failingOpens != 0) {
            if (failingOpens > 0)
                --failingOpens;
            return ERROR_FILE_NOT_FOUND;
        }
        *handle = reinterpret_cast<HANDLE>(7);
        return 0;
    }
    void Close(HANDLE) override { ++closes; }
    DWORD DeviceIoControl(HANDLE, DWORD code, const BYTE*, DWORD, BYTE* output, DWORD size,
                          DWORD* returned) override
    {
        codes.push_back(code);
        // Hands out at most what the caller's buffer takes and reports the number copied. An empty
        // answer succeeds with 0 bytes, which is the first row of
        // InterfaceQueryNeedsTheCharacterOne.
        const DWORD n = std::min<DWORD>(size, static_cast<DWORD>(answer.size()));
        std::copy(answer.begin(), answer.begin() + n, output);
        *returned = n;
        return 0;
    }
};

class USBDeviceTest : public testing::Test
{
protected:
    CScriptedUiServices ui;
    CFakeCableHost host;
    std::shared_ptr<CFakeDriver> driver = std::make_shared<CFakeDriver>();
    // Declared last because it is built from driver and host, and so is destroyed before them.
    CUSBDevice device{driver, &host};
};

struct OpenCase
{
    const char* name;
    int failingOpens;
    // Copied to the host before the open: busy and detecting each suppress the detection, found is
    // what a detection reports.
    int busy, detecting, found;
    bool opened;
    int detections;
    // A failed open leaves 4 in the row where found is 0 and 3 in the rows where it is 1, whether
    // or not a detection ran.
    int lastError;
};

// BackAfterDetection in steps: the first open fails and brings failingOpens from 1 to 0, the
// device asks the host for one detection, and the second open succeeds, leaving last error 0.
const OpenCase kOpenCases[] = {
    {"OpensAtOnce", 0, 0, 0, 0, true, 0, 0},
    {"UnpluggedNoOtherCable", -1, 0, 0, 0, false, 1, 4},
    {"UnpluggedAnotherCableFound", -1, 0, 0, 1, false, 1, 3},
    {"BackAfterDetection", 1, 0, 0, 1, true, 1, 0},
    {"TransferRunningSkipsDetection", -1, 1, 0, 1, false, 0, 3},
    {"DetectionRunningSkipsDetection", -1, 0, 1, 1, false, 0, 3},
};

class USBDeviceOpenTest : public USBDeviceTest, public testing::WithParamInterface<OpenCase>
{};

TEST_P(USBDeviceOpenTest, DetectsOnceAndSaysWhyItFailed)
{
    const OpenCase& c = GetParam();
    driver->failingOpens = c.failingOpens;
    host.busy = c.busy;
    host.detecting = c.detecting;
    host.found = c.found;
    // The search hands the slot another name; a failed open keeps the one asked for.
    host.onDetect = [&] { device.SetName("VTOUusb-5"); };
    // Has to start null: the fake writes a handle only when an open succeeds, and the check below
    // takes a non-null handle as the sign of success.
    HANDLE handle = nullptr;
    EXPECT_EQ(device.OpenDriverDevice(&handle, "VTOUusb-0") != FALSE, c.opened);
    EXPECT_EQ(handle != nullptr, c.opened);
    EXPECT_EQ(host.detections, c.detections);
    EXPECT_EQ(device.GetLastError(), c.lastError);
    if (c.lastError == 4) {
        EXPECT_EQ(device.GetDeviceName(), CString("VTOUusb-0"));
    }
    EXPECT_EQ(host.busy, c.busy);
    EXPECT_TRUE(ui.Shown().empty());
    device.CloseDevice(&handle);
}

// The row's name becomes part of the test name, so googletest needs it unique in the table and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Opens, USBDeviceOpenTest, testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The search keeps its handle open while it asks the logger through another object.
TEST_F(USBDeviceTest, SecondOpenOfANameSharesTheHandle)
{
    // A second object over the same driver. Sharing goes by cable name across objects, and the
    // uses are counted: the first CloseDevice releases one use, the last one closes the driver
    // handle.
    CUSBDevice other{driver, &host};
    HANDLE first = nullptr;
    HANDLE second = nullptr;
    ASSERT_TRUE(device.OpenDriverDevice(&first, "VTOUusb-0"));
    ASSERT_TRUE(other.OpenDriverDevice(&second, "VTOUusb-0"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(driver->opens, 1);
    other.CloseDevice(&second);
    EXPECT_EQ(driver->closes, 0);
    device.CloseDevice(&first);
    EXPECT_EQ(driver->closes, 1);
    // Once closed, the next open opens again.
    ASSERT_TRUE(device.OpenDriverDevice(&first, "VTOUusb-0"));
    EXPECT_EQ(driver->opens, 2);
    device.CloseDevice(&first);
}

TEST_F(USBDeviceTest, SetInterfaceOnlyOnce)
{
    device.SetName("VTOUusb-0");
    EXPECT_TRUE(device.USBSetInterface(nullptr));
    // The second call returns TRUE without sending a code, so the log below holds one entry for
    // two calls.
    EXPECT_TRUE(device.USBSetInterface(nullptr));
    EXPECT_EQ(driver->codes, std::vector<DWORD>{IOCTL_EZUSB_SETINTERFACE});
}

// Only a reply beginning with the character 1 spares the interface setting.
TEST_F(USBDeviceTest, InterfaceQueryNeedsTheCharacterOne)
{
    struct Case
    {
        std::vector<BYTE> reply;
        BOOL result;
    };
    const Case cases[] = {{{}, FALSE}, {{'1'}, TRUE}, {{'0', '1'}, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.size());
        driver->answer = c.reply;
        EXPECT_EQ(device.InitInterface(reinterpret_cast<HANDLE>(7)), c.result);
    }
}

TEST_F(USBDeviceTest, DeviceDescriptorText)
{
    device.SetName("VTOUusb-0");
    // Eighteen bytes, as bLength says. Two-byte fields come low byte first: 0x34, 0x12 is 0x1234
    // and prints as idVendor 0x1234.
    driver->answer = {
        0x12,        // bLength 18
        0x01,        // bDescriptorType 1 (device)
        0x00, 0x02,  // bcdUSB 0x0200 -> 512 with %u
        0xFF,        // bDeviceClass (vendor)
        0x00,        // bDeviceSubClass 0 -> "0" with %#x
        0x00,        // bDeviceProtocol
        0x40,        // bMaxPacketSize0 64
        0x34, 0x12,  // idVendor 0x1234
        0x00, 0x01,  // idProduct 0x0100
        0x01, 0x00,  // bcdDevice 0x0001
        0x01,        // iManufacturer
        0x02,        // iProduct
        0x00,        // iSerialNumber
        0x01,        // bNumConfigurations
    };
    CString text;
    ASSERT_TRUE(device.GetDeviceDescriptorText(text));
    // The formats differ by field: bcdUSB is printed in decimal, 0x0200 as 512, the hexadecimal
    // ones lose their 0x when the value is 0, and no line break follows the last field.
    EXPECT_EQ(text, CString("Device Descriptor:\n    bLength:  18\n    bDescriptorType:  1\n"
                            "    bcdUSB:  512\n    bDeviceClass:  0xff\n"
                            "    bDeviceSubClass:  0\n    bDeviceProtocol:  0\n"
                            "    bMaxPacketSize0:  0x40\n    idVendor:  0x1234\n"
                            "    idProduct:  0x100\n    bcdDevice:  0x1\n"
                            "    iManufacturer:  0x1\n    iProduct:  0x2\n"
                            "    iSerialNumber:  0\n    bNumConfigurations:  0x1"));
}

} // namespace

namespace {

// Puts a device on a simulated driver cable with everything on a virtual clock, so time-outs and
// retry pauses cost no real waiting.
class USBDeviceCommandTest : public testing::Test
{
protected:
    // Runs an operation on its own thread, moving virtual time whenever it sleeps and any
    // transfer worker it started has answered.
    template <class F>
    auto Drive(F operation)
    {
        // The operation blocks on the virtual clock, so it cannot run on the thread that advances
        // it; launch::async makes sure it gets its own instead of starting lazily inside get().
        auto result = std::async(std::launch::async, operation);
        while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            // Waits up to 50 real milliseconds for a thread to block on the clock. If none does,
            // the loop returns to its condition, since the operation may have finished without
            // waiting.
            if (!clock.WaitForBlocked(1, std::chrono::milliseconds(50)))
                continue;
            // A worker answers in real time while its starter waits in virtual time. Moving the
            // clock before the workers have ended could turn a good answer into a time-out.
            CUsbTransferEngine::WaitForNoRunningWorkers(std::chrono::seconds(2));
            clock.Advance(100);
        }
        return result.get();
    }

    CVirtualClock clock;
    CClockScope clockScope{&clock};
    CScriptedUiServices ui;
    CFakeCableHost host;
    std::shared_ptr<CDriverCableSimulator> cable =
        std::make_shared<CDriverCableSimulator>(0x1234, 0x0100);
    CUSBDevice device{cable, &host};
};

struct CommandCase
{
    const char* name;
    BYTE command;
    const char* text;
    // Handed out one per echo read, front first; an entry that is not the command makes the device
    // read again, within the limits the rows show.
    std::deque<BYTE> echoes;
    int result;
    int lastError;
    std::vector<BYTE> packet;  // what the cable received
    std::vector<UINT> boxes;   // message ids shown
};

// The echo limits, by example: two 0xFF are tolerated when 0x06 follows, a third one ends the
// command with last error 4 and box 1295. Other wrong bytes get five reads, then last error 13 and
// no box. The text rows show the length rule: a null pointer adds nothing, an empty text adds its
// zero, "AB" adds two bytes without the zero.
const CommandCase kCommandCases[] = {
    {"EchoAtOnce", 0x01, nullptr, {0x01}, 1, 0, {3, 0, 1, 0, 0x01}, {}},
    {"SleepExpectsNoEcho", 0xFE, nullptr, {}, 1, 0, {3, 0, 1, 0, 0xFE}, {}},
    {"EmptyDisplayTextCarriesItsZero", 0x22, "", {0x22}, 1, 0, {3, 0, 1, 0, 0x22, 0}, {}},
    {"NullDisplayText", 0x22, nullptr, {0x22}, 1, 0, {3, 0, 1, 0, 0x22}, {}},
    {"TextCutAtZero", 0x22, "AB", {0x22}, 1, 0, {3, 0, 1, 0, 0x22, 'A', 'B'}, {}},
    {"TwoNoLoggerEchoesThenTheCommand", 0x06, nullptr, {0xFF, 0xFF, 0x06}, 1, 0,
     {3, 0, 1, 0, 0x06}, {}},
    {"ThreeNoLoggerEchoes", 0x06, nullptr, {0xFF, 0xFF, 0xFF}, 0, 4, {3, 0, 1, 0, 0x06},
     {1295}},
    {"FiveWrongEchoes", 0x06, nullptr, {0x01, 0x02, 0x03, 0x04, 0x05}, 0, 13,
     {3, 0, 1, 0, 0x06}, {}},
};

class USBDeviceCommandTable : public USBDeviceCommandTest,
                              public testing::WithParamInterface<CommandCase>
{};

TEST_P(USBDeviceCommandTable, SendsThroughCableMemoryAndChecksTheEcho)
{
    const CommandCase& c = GetParam();
    device.SetName("VTOUusb-0");
    cable->GetFaults().echoes = c.echoes;
    // The length argument is 0 in every row, so the device takes the length from the text itself.
    EXPECT_EQ(Drive([&] {
                  return device.SendTOUCommand(c.command, c.text, 0, nullptr, nullptr, TRUE);
              }),
              c.result);
    EXPECT_EQ(device.GetLastError(), c.lastError);
    // One packet even after five wrong echoes: the device reads the echo again but does not send
    // the command again.
    ASSERT_EQ(cable->LoggerPackets().size(), 1u);
    EXPECT_EQ(cable->LoggerPackets()[0], c.packet);
    CString noLogger;
    ASSERT_TRUE(noLogger.LoadString(1295));
    // A box with another text is recorded as 0, so it makes the comparison fail instead of passing
    // unnoticed.
    std::vector<UINT> boxes;
    for (const auto& box : ui.Shown())
        boxes.push_back(box.text == noLogger ? 1295u : 0u);
    EXPECT_EQ(boxes, c.boxes);
}

INSTANTIATE_TEST_SUITE_P(Commands, USBDeviceCommandTable, testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(USBDeviceCommandTest, OldCommandsTheCableDoesItselfSendNothing)
{
    device.SetName("VTOUusb-0");
    // No Drive here: these commands return 1 without waiting, so nothing has to move the clock.
    // The empty packet log shows that the 1 does not come from an echo.
    for (const BYTE command : {2, 3, 5, 16, 17, 18, 19, 0xFD, 0xFF}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(device.SendCommandAndCheckEcho(command, TRUE), 1);
    }
    EXPECT_TRUE(cable->Packets().empty());
}

TEST_F(USBDeviceCommandTest, OldCommandWithoutEchoShowsTheCommError)
{
    device.SetName("VTOUusb-0");
    // Five wrong bytes use up the echo reads, as in FiveWrongEchoes. There SendTOUCommand shows
    // nothing; this older call adds message 1293 on top of the same failure.
    cable->GetFaults().echoes = {1, 1, 1, 1, 1};
    EXPECT_EQ(Drive([&] { return device.SendCommandAndCheckEcho(6, TRUE); }), 0);
    CString text;
    ASSERT_TRUE(text.LoadString(1293));
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Shown()[0].text, text);
    EXPECT_EQ(ui.Shown()[0].nType & MB_ICONMASK, 0u);
}

TEST_F(USBDeviceCommandTest, StatusBlockWriteSendsItsSecondHalfFirst)
{
    device.SetName("VTOUusb-0");
    std::vector<BYTE> block(120);
    for (int i = 0; i < 120; ++i)
        block[i] = static_cast<BYTE>(i);
    block[0] = 7;  // write serial number and description
    // The first echo read gets 0x00, which is not the 7 sent, and the second gets 7, so the write
    // also covers one repeated echo read.
    cable->GetFaults().echoes = {0x00, 7};
    EXPECT_EQ(Drive([&] { return device.SendTOUStatusBlock(block.data(), 120, TRUE); }), 1);
    // Each half travels in 4 + 60 = 64 bytes. The order is the point of the test: the packet
    // beginning with 3 is the one that starts the logger command, so the other 60 bytes have to be
    // in cable memory by then.
    ASSERT_GE(cable->Packets().size(), 2u);
    // [2][60][0x01][0x40] and bytes 60..119, then [3][0][1][0] and bytes 0..59.
    std::vector<BYTE> second{2, 60, 0x01, 0x40};
    second.insert(second.end(), block.begin() + 60, block.end());
    std::vector<BYTE> first{3, 0, 0x01, 0x00};
    first.insert(first.end(), block.begin(), block.begin() + 60);
    EXPECT_EQ(cable->Packets()[0], second);
    EXPECT_EQ(cable->Packets()[1], first);
    EXPECT_EQ(cable->Memory(0x0140, 60), std::vector<BYTE>(block.begin() + 60, block.end()));
    // Operation 7 replaces the serial number and description, bytes 16-65, and nothing else.
    std::vector<BYTE> status(120, 0);
    std::copy(block.begin() + 16, block.begin() + 66, status.begin() + 16);
    EXPECT_EQ(cable->StatusBlock(), status);
    EXPECT_TRUE(ui.Shown().empty());
}

TEST_F(USBDeviceCommandTest, StatusBlockReadTakesTheAnswerFromCableMemory)
{
    device.SetName("VTOUusb-0");
    std::vector<BYTE> answer(120);
    for (int i = 0; i < 120; ++i)
        answer[i] = static_cast<BYTE>(0x80 + i);
    answer[0] = 6;  // the echo of the status command
    cable->SetStatusBlock(answer);
    BYTE block[120];
    std::fill(std::begin(block), std::end(block), BYTE{0xEE});
    EXPECT_EQ(Drive([&] { return device.GetTOUStatusBlock(block, TRUE, TRUE); }), 1);
    EXPECT_EQ(std::vector<BYTE>(block, block + 120), answer);
    EXPECT_EQ(ui.StatusTexts(),
              std::vector<CString>{CString("Reading logger status ... please wait")});
}

TEST_F(USBDeviceCommandTest, StatusReadWithoutLoggerSaysSo)
{
    device.SetName("VTOUusb-0");
    // The absence is noticed before anything is sent: the log of packets stays empty, and box 1299
    // comes from the check for a logger.
    cable->SetLoggerAttached(false);
    BYTE block[120] = {};
    EXPECT_EQ(Drive([&] { return device.GetTOUStatusBlock(block, TRUE, TRUE); }), 0);
    CString text;
    ASSERT_TRUE(text.LoadString(1299));
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Shown()[0].text, text);
    EXPECT_EQ(ui.Shown()[0].caption, CString("Kestrion Status"));
    EXPECT_TRUE(cable->Packets().empty());
}

// No answer from the cable (the driver's time-out) is not worth a second try.
TEST_F(USBDeviceCommandTest, StatusReadGivesUpAfterNoAnswer)
{
    device.SetName("VTOUusb-0");
    // The error hits the bulk write itself. The packet is still logged by the simulator, so a
    // count of 1 means one try.
    cable->GetFaults().errors[IOCTL_EZUSB_BULK_WRITE] = ERROR_OPERATION_ABORTED;
    BYTE block[120] = {};
    EXPECT_EQ(Drive([&] { return device.GetTOUStatusBlock(block, TRUE, FALSE); }), 0);
    EXPECT_EQ(device.GetLastError(), USB_TRANSFER_NO_ANSWER);
    EXPECT_EQ(cable->Packets().size(), 1u);
}

// Cable memory reads under the faults a cable produces: a reply whose check bytes do not
// match, or that comes short, is asked again after a pipe reset; a driver error ends the read
// with the communication box.
struct ReadFaultCase
{
    const char* name;
    // badSum and badComplement say how many replies in a row are spoiled, so 1 is cured by the
    // second request. For shortBytes, -1 means replies of full length.
    int badSum, badComplement, shortBytes;
    DWORD readError;
    BOOL ok;
    // In the order they happen. Three refused replies give 3, 1 three times, so pipe 1 is reset
    // after the last attempt too, although no request follows.
    std::vector<BYTE> resets;
    size_t boxes;
};

// The engine resets pipe 3 after refused check bytes and pipe 4 after a driver error; the
// read resets pipe 1 before it asks again.
const ReadFaultCase kReadFaultCases[] = {
    {"Clean", 0, 0, -1, 0, TRUE, {}, 0},
    {"BadSumOnce", 1, 0, -1, 0, TRUE, {3, 1}, 0},
    {"BadComplementOnce", 0, 1, -1, 0, TRUE, {3, 1}, 0},
    {"BadSumEveryTime", 3, 0, -1, 0, FALSE, {3, 1, 3, 1, 3, 1}, 0},
    {"ShortReply", 0, 0, 4, 0, FALSE, {3, 1, 3, 1, 3, 1}, 0},
    // The engine's driver-error box, then the communication box.
    {"NoAnswer", 0, 0, -1, ERROR_OPERATION_ABORTED, FALSE, {4}, 2},
    {"DeviceGone", 0, 0, -1, ERROR_DEVICE_NOT_CONNECTED, FALSE, {4}, 2},
};

class USBDeviceReadFaults : public USBDeviceCommandTest,
                            public testing::WithParamInterface<ReadFaultCase>
{};

TEST_P(USBDeviceReadFaults, RetriesOnlyWhatTheCheckBytesRefuse)
{
    const ReadFaultCase& c = GetParam();
    device.SetName("VTOUusb-0");
    const std::vector<BYTE> stored{0x10, 0x20, 0xF0, 0x7F};
    cable->Fill(0x0480, stored);
    auto& faults = cable->GetFaults();
    faults.badSumTimes = c.badSum;
    faults.badComplementTimes = c.badComplement;
    faults.shortReplyBytes = c.shortBytes;
    if (c.readError != 0)
        faults.errors[IOCTL_EZUSB_BULK_READ] = c.readError;
    BYTE got[4] = {};
    int count = 0;
    // 0x04 and 0x80 are the high and low byte of the address 0x0480 filled above.
    EXPECT_EQ(Drive([&] { return device.ReadBytes(0x04, 0x80, got, 4, &count); }), c.ok);
    if (c.ok) {
        EXPECT_EQ(std::vector<BYTE>(got, got + 4), stored);
    }
    EXPECT_EQ(cable->PipeResets(), c.resets);
    ASSERT_EQ(ui.Shown().size(), c.boxes);
    if (c.boxes > 0) {
        CString commError;
        ASSERT_TRUE(commError.LoadString(1293));
        EXPECT_EQ(ui.Shown().back().text, commError);
    }
    // The read opened the cable by name, so it must also have closed it, after a failure as well.
    EXPECT_EQ(cable->OpenHandles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, USBDeviceReadFaults, testing::ValuesIn(kReadFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The adapter claims interface 0, so the device opens once at a time; the program's own
// second open shares the handle and never reaches the cable.
TEST_F(USBDeviceCommandTest, CableOpensOnceAndTheProgramSharesItsHandle)
{
    HANDLE first = nullptr;
    ASSERT_EQ(cable->Open("VTOUusb-0", &first), 0u);
    HANDLE second = nullptr;
    // Refused under the other base name as well: the cable is one device, whatever name it is
    // opened by.
    EXPECT_EQ(cable->Open("ezusb-0", &second), static_cast<DWORD>(ERROR_BUSY));
    cable->Close(first);

    CUSBDevice other{cable, &host};
    HANDLE a = nullptr;
    HANDLE b = nullptr;
    ASSERT_TRUE(device.OpenDriverDevice(&a, "VTOUusb-0"));
    ASSERT_TRUE(other.OpenDriverDevice(&b, "VTOUusb-0"));
    // One open from the direct call above and one from device. The refused open is not counted,
    // and the open of other was served with the shared handle.
    EXPECT_EQ(cable->Opens(), 2);
    other.CloseDevice(&b);
    EXPECT_EQ(cable->OpenHandles(), 1);
    device.CloseDevice(&a);
    EXPECT_EQ(cable->OpenHandles(), 0);
}

// Unplugged with no other cable: one detection, last error 4, and the multi-byte read says
// the cable could not be opened.
TEST_F(USBDeviceCommandTest, UnpluggedCableReadSaysItCouldNotOpen)
{
    device.SetName("VTOUusb-0");
    cable->Unplug();
    BYTE got[4] = {};
    EXPECT_FALSE(device.ReadBytes(0x02, 0x00, got, 4, nullptr));
    EXPECT_EQ(host.detections, 1);
    EXPECT_EQ(device.GetLastError(), 4);
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Shown()[0].text, CString("Error: The Communication Cable could not be opened."));
    EXPECT_TRUE(cable->Packets().empty());
}

} // namespace

namespace {

// The HID cable's object: every operation goes to the manager's CTOUHID.
class USBDeviceHidTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The HID device has to be found before the commands can use it. A failed ASSERT in SetUp
        // skips the test body, but TearDown still runs.
        ASSERT_TRUE(hid.FindHIDDevice(0x0101, &caps, nullptr));
        device.SetName("VTOUHIDusb");
        device.SetDeviceIndex(0);
        device.SetCableKind(1);
        // Kind 1 and this pointer direct the device to hid, which is declared before it and
        // therefore outlives it.
        device.SetHidProtocol(&hid);
    }

    void TearDown() override
    {
        // The reader thread uses hid and the clock, so it must have ended before the fixture's
        // members go.
        LetHidReaderEnd(clock, [this] { return hid.IsReaderRunning(); });
    }

    template <class F>
    auto Drive(F operation)
    {
        return DriveOnClock(clock, [this] { return hid.IsReaderRunning(); }, operation);
    }

    CVirtualClock clock;
    CClockScope clockScope{&clock};
    CScriptedUiServices ui;
    CFakeCableHost host;
    HIDP_CAPS caps;
    std::shared_ptr<CHidCableSimulator> cable = std::make_shared<CHidCableSimulator>(0x1234);
    CTOUHID hid{cable, 0x1234, &host};
    // Given to the device so that the table can check that it is never opened.
    std::shared_ptr<CFakeDriver> driver = std::make_shared<CFakeDriver>();
    CUSBDevice device{driver, &host};
};

CString Message(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

struct HidOperationCase
{
    const char* name;
    std::function<void(CHidCableSimulator&, CFakeCableHost&)> prepare;
    // The result, then whatever the operation handed back.
    std::function<std::vector<int>(CUSBDevice&)> run;
    // Compared as one list: {1, 3, 0x31, 0x2E, 0x39} is success, a reply length of 3, then the
    // three bytes.
    std::vector<int> results;
    std::vector<std::vector<BYTE>> commands;  // as the cable joined them
    std::vector<CString> boxes;  // "#N": message N of the string table
    // It is 10 in the rows that do not set h.quiet. With it set, the failure is recorded here
    // instead of shown: 41 for a failed write, 36 for a missing echo.
    int programmingError;
};

// Has no terminating zero, so the row that uses it must pass the length 2.
const BYTE kDisplayAB[] = {'A', 'B'};

std::vector<HidOperationCase> HidOperationCases()
{
    auto nothing = [](CHidCableSimulator&, CFakeCableHost&) {};
    // Builds the run function for one command. The command is captured by value, since the inner
    // lambda is called long after echoOf has returned.
    auto echoOf = [](BYTE command) {
        return [command](CUSBDevice& d) {
            return std::vector<int>{d.SendCommandAndCheckEcho(command, TRUE)};
        };
    };
    std::vector<BYTE> status(120, 0);
    status[0] = 7;
    for (int i = 16; i < 66; ++i)
        status[i] = static_cast<BYTE>('a' + i % 26);
    std::vector<BYTE> statusCommand = status;  // the cable joins the block, command byte first
    // The result is 121 bytes: the command 7, then the whole block, whose own first byte is 7 too.
    statusCommand.insert(statusCommand.begin(), 7);
    return {
        {"OldCommandTheCableDoesItself", nothing, echoOf(3), {1}, {}, {}, 10},
        {"OldCommandOne", nothing, echoOf(1), {1}, {{1}}, {}, 10},
        {"OldCommandFourTakesTwoBytes",
         [](CHidCableSimulator& c, CFakeCableHost&) { c.SetReply(4, {0x12, 0x34}); }, echoOf(4),
         {1}, {{4}}, {}, 10},
        {"OldCommandWithoutHidForm", nothing, echoOf(6), {0}, {},
         {"Error: SendCommandAndCheckEcho() rejected old USB command (0x6) for HID device."},
         10},
        {"OldCommandWithoutHidFormQuietly", nothing,
         [](CUSBDevice& d) { return std::vector<int>{d.SendCommandAndCheckEcho(6, FALSE)}; },
         {0}, {}, {}, 10},
        {"OldCommandNoLogger",
         [](CHidCableSimulator& c, CFakeCableHost&) { c.SetLoggerAttached(false); },
         echoOf(1), {0}, {{1}}, {"#1295", "#1293"}, 10},
        {"OldCommandFailsQuietlyDuringUpdate",
         [](CHidCableSimulator& c, CFakeCableHost& h) {
             // The write fails, so no command reaches the cable, and quiet keeps the boxes away;
             // what remains is result 0 and the recorded 41.
             c.GetFaults().writeError = ERROR_GEN_FAILURE;
             h.quiet = TRUE;
         },
         echoOf(1), {0}, {}, {}, 41},
        // The missing echo was the first failure of the update; it stays recorded.
        {"OldCommandNoEchoDuringUpdate",
         [](CHidCableSimulator& c, CFakeCableHost& h) {
             c.GetFaults().silent = true;
             h.quiet = TRUE;
         },
         echoOf(1), {0}, {{1}}, {}, 36},
        {"LoggerPresent", [](CHidCableSimulator& c, CFakeCableHost&) { c.SetReply(0x43, {1}); },
         [](CUSBDevice& d) {
             int attached = -1;
             const int r = d.IsLoggerConnected(&attached);
             return std::vector<int>{r, attached};
         },
         {1, 1}, {{0x43}}, {}, 10},
        {"LoggerAbsent", [](CHidCableSimulator& c, CFakeCableHost&) { c.SetReply(0x43, {2}); },
         [](CUSBDevice& d) {
             int attached = -1;
             // Result 1 means that the question was answered, not that a logger is there; the
             // reply 2 puts 0 into attached.
             const int r = d.IsLoggerConnected(&attached);
             return std::vector<int>{r, attached};
         },
         {1, 0}, {{0x43}}, {}, 10},
        {"CableCommandPacket", nothing,
         [](CUSBDevice& d) {
             const BYTE data[] = {0x05, 0x06};
             return std::vector<int>{d.SendCommandPacket(nullptr, 0x44, 0, 0, data, 2)};
         },
         {1}, {{0x44, 0x05, 0x06}}, {}, 10},
        {"NoCableMemoryToWrite", nothing,
         [](CUSBDevice& d) { return std::vector<int>{d.WriteByteValue(0x01, 0x00, 5)}; }, {0},
         {}, {}, 10},
        {"LoggerCommandWithItsLength", nothing,
         [](CUSBDevice& d) {
             int replyLength = 1;
             return std::vector<int>{d.SendTOUCommand(
                 0x22, reinterpret_cast<const char*>(kDisplayAB), 2, nullptr, &replyLength,
                 TRUE)};
         },
         {1}, {{0x22, 'A', 'B'}}, {}, 10},
        {"ReplyBytesReachTheCaller",
         [](CHidCableSimulator& c, CFakeCableHost&) { c.SetReply(0x42, {0x31, 0x2E, 0x39}); },
         [](CUSBDevice& d) {
             BYTE reply[3] = {};
             // In and out: it gives the size of reply and comes back as the number of bytes
             // stored, here 3 both times.
             int replyLength = 3;
             const int r = d.SendTOUCommand(0x42, nullptr, 0, reply, &replyLength, TRUE);
             return std::vector<int>{r, replyLength, reply[0], reply[1], reply[2]};
         },
         {1, 3, 0x31, 0x2E, 0x39}, {{0x42}}, {}, 10},
        {"StatusWriteWholeBlock", nothing,
         [status](CUSBDevice& d) {
             return std::vector<int>{d.SendTOUStatusBlock(status.data(), 120, TRUE)};
         },
         {1}, {statusCommand}, {}, 10},
    };
}

class USBDeviceHidOperations : public USBDeviceHidTest,
                               public testing::WithParamInterface<HidOperationCase>
{};

TEST_P(USBDeviceHidOperations, GoThroughTheHidProtocol)
{
    const HidOperationCase& c = GetParam();
    c.prepare(*cable, host);
    EXPECT_EQ(Drive([&] { return c.run(device); }), c.results);
    EXPECT_EQ(cable->Commands(), c.commands);
    std::vector<CString> boxes;
    for (const CString& box : c.boxes)
        boxes.push_back(box.Left(1) == "#" ? Message(std::stoi(box.Mid(1).GetString())) : box);
    EXPECT_EQ(ui.ShownTexts(), boxes);
    EXPECT_EQ(host.programmingError, c.programmingError);
    // The driver backend is never asked.
    EXPECT_EQ(driver->opens, 0);
}

INSTANTIATE_TEST_SUITE_P(Hid, USBDeviceHidOperations, testing::ValuesIn(HidOperationCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(USBDeviceHidTest, StatusReadAsksForTheLoggerThenTakesTheBlock)
{
    std::vector<BYTE> status(120);
    for (int i = 0; i < 120; ++i)
        status[i] = static_cast<BYTE>(0x90 + i);
    cable->SetStatusBlock(status);
    cable->SetReply(0x43, {1});
    BYTE block[120];
    std::fill(std::begin(block), std::end(block), BYTE{0xEE});
    EXPECT_EQ(Drive([&] { return device.GetTOUStatusBlock(block, TRUE, TRUE); }), 1);
    status[0] = 6;  // the echo
    EXPECT_EQ(std::vector<BYTE>(block, block + 120), status);
    EXPECT_EQ(cable->Commands(), (std::vector<std::vector<BYTE>>{{0x43}, {6}}));
    EXPECT_EQ(ui.StatusTexts(),
              std::vector<CString>{CString("Reading logger status ... please wait")});
}

TEST_F(USBDeviceHidTest, StatusReadWithoutLoggerSaysSo)
{
    // 0 counts as no logger, as the 2 in row LoggerAbsent does. The command log shows that the
    // read stopped after the question and did not send 6.
    cable->SetReply(0x43, {0});
    BYTE block[120] = {};
    EXPECT_EQ(Drive([&] { return device.GetTOUStatusBlock(block, FALSE, TRUE); }), 0);
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Shown()[0].text, Message(1299));
    EXPECT_EQ(ui.Shown()[0].caption, CString("Kestrion Status"));
    EXPECT_EQ(cable->Commands(), (std::vector<std::vector<BYTE>>{{0x43}}));
}

// A failed status read leaves the caller's serial number and description cleared, not stale.
TEST_F(USBDeviceHidTest, FailedStatusReadLeavesTheTextFieldsCleared)
{
    cable->GetFaults().silent = true;
    BYTE block[120];
    std::fill(std::begin(block), std::end(block), BYTE{0xEE});
    EXPECT_EQ(Drive([&] { return device.GetTOUStatusBlock(block, FALSE, FALSE); }), 0);
    // Bytes 16 to 65 must be 0 and the others must keep the 0xEE fill, so a read that clears the
    // whole block fails here too.
    for (int i = 0; i < 120; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(block[i], i >= 16 && i < 66 ? 0 : 0xEE);
    }
}

} // namespace

namespace {

// The logger's program memory over the driver cable: command 5 writes, command 6 reads back
// with the sum and complement.
TEST_F(USBDeviceCommandTest, ProgramWriteAndReadBackOverTheDriverCable)
{
    cable->SetProgramVoltage(true);
    HANDLE handle = nullptr;
    ASSERT_TRUE(device.OpenDriverDevice(&handle, "VTOUusb-0"));
    const BYTE data[3] = {0xC0, 0xFF, 0x02};
    EXPECT_TRUE(Drive([&] {
        // 0x01, 0x23, 0x45 is the 24-bit address 0x012345, high byte first. Both calls use the
        // handle opened above, which the caller closes.
        return device.SendProgramTOUCommand(handle, 0x01, 0x23, 0x45, data, 3);
    }));
    BYTE back[3] = {};
    int got = 0;
    EXPECT_TRUE(
        Drive([&] { return device.ReadTOUBytes(handle, 0x01, 0x23, 0x45, back, 3, &got); }));
    device.CloseDevice(&handle);
    EXPECT_EQ(got, 3);
    EXPECT_EQ(std::vector<BYTE>(back, back + 3), std::vector<BYTE>(data, data + 3));
    const std::vector<std::vector<BYTE>> packets{
        {5, 0x01, 0x23, 0x45, 3, 0xC0, 0xFF, 0x02},  // [5][address 24 bits][n][data]
        {6, 0x01, 0x23, 0x45, 3},                    // [6][address 24 bits][n]
    };
    EXPECT_EQ(cable->Packets(), packets);
    EXPECT_TRUE(ui.Shown().empty());
}

// Check bytes refused three times: three requests half a second apart, then failure without
// a box; a driver error ends at once with the communication box.
TEST_F(USBDeviceCommandTest, ProgramReadBackRetriesOnlyRefusedCheckBytes)
{
    struct Case
    {
        const char* name;
        int badSum;
        DWORD error;
        BOOL ok;
        size_t requests;
        size_t boxes;
    };
    const Case cases[] = {
        {"BadSumOnce", 1, 0, TRUE, 2, 0},
        {"BadSumEveryTime", 3, 0, FALSE, 3, 0},
        {"DriverError", 0, ERROR_GEN_FAILURE, FALSE, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new simulator for each row, so faults and logged calls start empty. The fixture's
        // device still holds the first one, which is why fresh is used; the ui is shared, hence
        // the box count taken before.
        cable = std::make_shared<CDriverCableSimulator>(0x1234, 0x0100);
        CUSBDevice fresh{cable, &host};
        const size_t boxesBefore = ui.Shown().size();
        cable->GetFaults().badSumTimes = c.badSum;
        if (c.error != 0)
            cable->GetFaults().errors[IOCTL_EZUSB_BULK_READ] = c.error;
        HANDLE handle = nullptr;
        ASSERT_TRUE(fresh.OpenDriverDevice(&handle, "VTOUusb-0"));
        BYTE back[2] = {};
        int got = 0;
        EXPECT_EQ(Drive([&] { return fresh.ReadTOUBytes(handle, 0, 0x10, 0, back, 2, &got); }),
                  c.ok);
        fresh.CloseDevice(&handle);
        // Each read request is one bulk write, so these are the times of the requests; with fewer
        // than two the loop below checks nothing.
        std::vector<ULONGLONG> times;
        for (const auto& call : cable->Calls())
            if (call.code == IOCTL_EZUSB_BULK_WRITE)
                times.push_back(call.timeMs);
        ASSERT_EQ(times.size(), c.requests);
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_GE(times[i] - times[i - 1], 500u);
        EXPECT_EQ(ui.Shown().size() - boxesBefore, c.boxes);
    }
}

TEST_F(USBDeviceHidTest, ProgramCommandsCarryAtMost59Bytes)
{
    std::vector<BYTE> data(60);
    for (int i = 0; i < 60; ++i)
        data[i] = static_cast<BYTE>(0xA0 + i);
    // 60 bytes are refused before anything is sent, so no Drive is needed.
    EXPECT_FALSE(device.SendProgramTOUCommand(nullptr, 0x00, 0x12, 0x34, data.data(), 60));
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Shown()[0].text,
              CString("CommCable_WriteProgramTOUCommand(): Number of bytes to write (60) "
                      "exceeds 59."));
    EXPECT_EQ(ui.Shown()[0].caption, CString("Usb Comm"));
    EXPECT_TRUE(cable->Reports().empty());

    cable->SetProgramVoltage(true);
    EXPECT_TRUE(Drive([&] {
        return device.SendProgramTOUCommand(nullptr, 0x00, 0x12, 0x34, data.data(), 59);
    }));
    // 0x35, then the 63-byte data part: the address, the count and the 59 bytes.
    std::vector<BYTE> command{0x35, 0x00, 0x12, 0x34, 59};
    command.insert(command.end(), data.begin(), data.begin() + 59);
    ASSERT_EQ(cable->Commands().size(), 1u);
    EXPECT_EQ(cable->Commands()[0], command);

    BYTE back[4] = {};
    int got = 0;
    EXPECT_TRUE(Drive([&] {
        // 0x34 + 56 = 0x6C, the address of byte 56. That byte is 0xA0 + 56 = 0xD8; 59 bytes were
        // written, so the fourth one read lies just past them.
        return device.ReadTOUBytes(nullptr, 0x00, 0x12, 0x34 + 56, back, 4, &got);
    }));
    EXPECT_EQ(got, 4);
    // Bytes 56-58 written, the fourth still erased.
    EXPECT_EQ(std::vector<BYTE>(back, back + 4), (std::vector<BYTE>{0xD8, 0xD9, 0xDA, 0xFF}));
    EXPECT_EQ(cable->Commands()[1], (std::vector<BYTE>{0x36, 0x00, 0x12, 0x6C, 4}));
    EXPECT_EQ(ui.Shown().size(), 1u);
}

// The trace, when on, names each call and its bytes, 70 characters to a line.
class USBDeviceTraceTest : public USBDeviceCommandTest
{
protected:
    USBDeviceTraceTest()
    {
        // The folders come first, so that the log file already has its place in the temporary
        // folder when the trace is switched on.
        ODSLogSetFolder(dir.Path().c_str());
        ODSLogSetProgramFolder("/opt/VARN/Torvellan");
        ODSLogOn();
    }
    ~USBDeviceTraceTest() override
    {
        // This body runs before dir is destroyed, so the trace is off before its folder
        // disappears. The trace is global and would otherwise stay on for later tests.
        ODSLogOff();
        ODSLogSetFolder("");
        ODSLogSetProgramFolder("");
    }

    // The messages, without their time stamps "Torvellan(HH:MM:SS:mmm) ".
    std::vector<std::string> Messages() const
    {
        std::ifstream in(dir.File("ODSLogFileTorvellan.txt"), std::ios::binary);
        std::vector<std::string> messages;
        for (std::string line; std::getline(in, line);) {
            // The first ") " ends the time stamp; later ones belong to the message. A line without
            // one is kept whole.
            const size_t end = line.find(") ");
            messages.push_back(end == std::string::npos ? line : line.substr(end + 2));
        }
        return messages;
    }

    CTempDir dir;
};

TEST_F(USBDeviceTraceTest, CallsAndTheirBytes)
{
    device.SetName("VTOUusb-0");
    std::vector<BYTE> block(120, 0x41);
    block[0] = 7;
    cable->GetFaults().echoes = {7};
    EXPECT_EQ(Drive([&] { return device.SendTOUStatusBlock(block.data(), 120, TRUE); }), 1);
    const std::vector<std::string> messages = Messages();
    // The first packet, [2][60][0x01][0x40] and 60 bytes of 0x41, 5 characters a byte after
    // "SendCommandPacket: BULK_WRITE EP2_OUT " (38): a line ends once it passes 70 characters,
    // after 7 bytes, then after 15.
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[0], "SendCommandPacket: BULK_WRITE EP2_OUT 0x02 0x3c 0x01 0x40 0x41 "
                           "0x41 0x41 ");
    EXPECT_EQ(messages[1], "0x41 0x41 0x41 0x41 0x41 0x41 0x41 0x41 0x41 0x41 0x41 0x41 0x41 "
                           "0x41 0x41 ");
    EXPECT_NE(std::find(messages.begin(), messages.end(), "StartUSBIoThread(): SetUsbIoBusy(TRUE)"),
              messages.end());
    // The echo read: one byte 7, its sum and complement taken off.
    EXPECT_NE(std::find(messages.begin(), messages.end(), "ReadByte: BULK_READ  EP2_IN  0x07 "),
              messages.end());
}

TEST_F(USBDeviceTraceTest, CommErrorNamesTheOperation)
{
    device.SetName("VTOUusb-0");
    // The driver refuses the bulk write, and the trace must then name both the calling operation
    // and the step that did not complete.
    cable->GetFaults().errors[IOCTL_EZUSB_BULK_WRITE] = ERROR_GEN_FAILURE;
    EXPECT_EQ(Drive([&] { return device.SendTOUCommand(1, nullptr, 0, nullptr, nullptr, TRUE); }),
              0);
    const std::vector<std::string> messages = Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "SendTOUCommand: USBIoThread write did not complete"),
              messages.end());
}

} // namespace
