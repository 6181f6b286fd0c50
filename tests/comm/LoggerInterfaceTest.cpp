#include "comm/LoggerInterface.h"

#include "comm/DevicePort.h"
#include "comm/LoggerMessages.h"
#include "comm/UsbTransferEngine.h"
#include "tests/comm/CableRig.h"
#include "tests/comm/FakeLoggerCable.h"
#include "tests/comm/LoggerTestRig.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/FakeFirmwareServices.h"
#include "tests/support/LoggerSimulatorPty.h"

#include "platform/core/StringTable.h"
#include "platform/ui/window/ModalLoop.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/UsbDriverBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

using Bytes = std::vector<BYTE>;

const Bytes kWake = {0x00, 0x00, 0xFD};          // preamble, wake-up request

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// An 0xFC packet as the logger expects it: 80 data bytes with `fields` placed at their data
// offsets, zeros elsewhere, then the 16-bit sum of 0xFC and the data, high byte first.
Bytes Packet(std::initializer_list<std::pair<int, Bytes>> fields)
{
    Bytes data(80, 0x00);
    for (const auto& [offset, bytes] : fields)
        std::copy(bytes.begin(), bytes.end(), data.begin() + offset);
    unsigned sum = 0xFC;
    for (const BYTE b : data)
        sum += b;
    Bytes out = {0xFC};
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(static_cast<BYTE>((sum >> 8) & 0xFF));
    out.push_back(static_cast<BYTE>(sum & 0xFF));
    return out;
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The clock that command 6 sets: 2024-03-05 14:30:45 in the current (fixed) zone, sent as
// two-digit year 24 (0x18), month 3, day 5, hour 14 (0x0E), minute 30 (0x1E), second 45 (0x2D).
const CTime kClockToSet(2024, 3, 5, 14, 30, 45);
const Bytes kClockPacket = Packet({{0, {0x18, 0x03, 0x05, 0x0E, 0x1E, 0x2D}}});

// Command 7's texts: the serial number at data offset 14, the description at 24.
const char* const kSerial = "SN-0042";
const char* const kDescription = "Pump house east";
const Bytes kDescriptionPacket = Packet({{14, Text(kSerial)}, {24, Text(kDescription)}});

constexpr int kUnlisted = -1;                   // a box whose text is not in the table

struct CommandCase
{
    const char* name;
    const char* port;
    int command;
    std::function<void(CLoggerTestRig&)> setup;
    std::vector<CPosted> posted;
    std::vector<int> boxes;
    Bytes received;
};

CPosted Start(int c) { return {UM_CMD_START, static_cast<WPARAM>(c), 0}; }
CPosted End(int c) { return {UM_CMD_END, static_cast<WPARAM>(c), 0}; }
CPosted Err(int c, LPARAM l = 0) { return {UM_CMD_ERR, static_cast<WPARAM>(c), l}; }
CPosted Show(UINT id) { return {UM_SHOW_MESSAGE, id, 0}; }

void NoWakeEcho(CLoggerTestRig& r) { r.logger.GetFaults().noReply[0xFD] = true; }
void Nothing(CLoggerTestRig&) {}

const int kBox1107 = static_cast<int>(kIdsLoggerCommError);

const CommandCase kCommandCases[] = {
    // 1: clear memory.
    {"Clear", "COM3", 1, Nothing, {Start(1), End(1)}, {}, Join({kWake, {0x01, 0x02, 0xFE}})},
    // The serial layer's box for the silent echo is the command's one 1107.
    {"ClearWakeFails", "COM3", 1, NoWakeEcho, {Start(1), Err(1)}, {kBox1107}, kWake},
    {"ClearNoEchoOfFirst", "COM3", 1,
     [](CLoggerTestRig& r) { r.logger.GetFaults().echo[1] = CLoggerSimulator::Echo::None; },
     {Start(1), Err(1)}, {}, Join({kWake, {0x01, 0xFE}})},
    {"ClearWrongEchoOfSecond", "COM3", 1,
     [](CLoggerTestRig& r) { r.logger.GetFaults().echo[2] = CLoggerSimulator::Echo::Wrong; },
     {Start(1), Err(1)}, {}, Join({kWake, {0x01, 0x02, 0xFE}})},
    {"ClearNoEchoOfSecond", "COM3", 1,
     [](CLoggerTestRig& r) { r.logger.GetFaults().echo[2] = CLoggerSimulator::Echo::None; },
     {Start(1), Err(1)}, {kBox1107}, Join({kWake, {0x01, 0x02, 0xFE}})},
    // 2: read status.
    {"Status", "COM3", 2, Nothing, {Start(2), End(2)}, {}, Join({kWake, {0x06, 0xFE}})},
    {"StatusBadSumTwiceThenGood", "COM3", 2,
     [](CLoggerTestRig& r) { r.logger.GetFaults().badStatusSumTimes = 2; },
     {Start(2), End(2)}, {}, Join({kWake, {0x06, 0x06, 0x06, 0xFE}})},
    {"StatusBadSumThrice", "COM3", 2,
     [](CLoggerTestRig& r) { r.logger.GetFaults().badStatusSumTimes = 3; },
     {Start(2), Show(1107), Err(2, 1)}, {}, Join({kWake, {0x06, 0x06, 0x06}})},
    {"StatusSilent", "COM3", 2,
     [](CLoggerTestRig& r) { r.logger.GetFaults().noStatusReplyTimes = 3; },
     {Start(2), Show(1107), Err(2, 1)}, {}, Join({kWake, {0x06, 0x06, 0x06}})},
    {"StatusWakeFails", "COM3", 2, NoWakeEcho, {Start(2), Err(2, 1)}, {kBox1107}, kWake},
    // 4: read the special counts.
    {"Counts", "COM3", 4, Nothing, {Start(4), End(4)}, {}, Join({kWake, {0x11, 0x10, 0xFE}})},
    {"CountsWithoutEcho", "COM3", 4,
     [](CLoggerTestRig& r) { r.logger.GetFaults().countRepliesWithoutEcho = true; },
     {Start(4), End(4)}, {}, Join({kWake, {0x11, 0x10, 0xFE}})},
    {"CountsWakeFails", "COM3", 4, NoWakeEcho, {Start(4), Err(4)}, {kBox1107}, kWake},
    {"CountsReplyTimesOut", "COM3", 4,
     [](CLoggerTestRig& r) { r.logger.GetFaults().noReply[17] = true; },
     {Start(4), Err(4)}, {}, Join({kWake, {0x11}})},
    // 5: reset the special counts.
    {"Reset", "COM3", 5, Nothing, {Start(5), End(5)}, {}, Join({kWake, {0x12, 0x13, 0xFE}})},
    {"ResetWakeFails", "COM3", 5, NoWakeEcho, {Start(5), Err(5)}, {kBox1107}, kWake},
    {"ResetNoEchoOf19", "COM3", 5,
     [](CLoggerTestRig& r) { r.logger.GetFaults().echo[19] = CLoggerSimulator::Echo::None; },
     {Start(5), Err(5)}, {kBox1107}, Join({kWake, {0x12, 0x13, 0xFE}})},
    // 6: set the clock; the read-back must be within 20 s either way.
    {"Clock", "COM3", 6, Nothing, {Start(6), End(6)}, {},
     Join({kWake, {0x04, 0x05}, kClockPacket, {0x06, 0xFE}})},
    {"ClockTwentySecondsBehind", "COM3", 6,
     [](CLoggerTestRig& r) { r.logger.GetFaults().clockOffsetSeconds = -20; },
     {Start(6), End(6)}, {}, Join({kWake, {0x04, 0x05}, kClockPacket, {0x06, 0xFE}})},
    {"ClockFarAhead", "COM3", 6,
     [](CLoggerTestRig& r) { r.logger.GetFaults().clockOffsetSeconds = 21; },
     {Start(6), Err(6)}, {}, Join({kWake, {0x04, 0x05}, kClockPacket, {0x06, 0xFE}})},
    {"ClockFarBehind", "COM3", 6,
     [](CLoggerTestRig& r) { r.logger.GetFaults().clockOffsetSeconds = -21; },
     {Start(6), Err(6)}, {}, Join({kWake, {0x04, 0x05}, kClockPacket, {0x06, 0xFE}})},
    {"ClockNoAcknowledgement", "COM3", 6,
     [](CLoggerTestRig& r) { r.logger.GetFaults().clockAck = CLoggerSimulator::ClockAck::None; },
     {Start(6), Err(6)}, {kBox1107}, Join({kWake, {0x04, 0x05}, kClockPacket, {0xFE}})},
    {"ClockWrongAcknowledgement", "COM3", 6,
     [](CLoggerTestRig& r) { r.logger.GetFaults().clockAck = CLoggerSimulator::ClockAck::Wrong; },
     {Start(6), Err(6)}, {}, Join({kWake, {0x04, 0x05}, kClockPacket, {0xFE}})},
    {"ClockWakeFails", "COM3", 6, NoWakeEcho, {Start(6), Err(6)}, {kBox1107}, Join({kWake, {0xFE}})},
    // 7: write the serial number and description.
    {"Description", "COM3", 7, Nothing, {Start(7), End(7)}, {},
     Join({kWake, {0x07, 0x08}, kDescriptionPacket, {0x06, 0xFE}})},
    {"DescriptionReadBackDiffers", "COM3", 7,
     [](CLoggerTestRig& r) { r.logger.GetFaults().alterDescriptionReadBack = true; },
     {Start(7), Show(1107), Err(7)}, {},
     Join({kWake, {0x07, 0x08}, kDescriptionPacket, {0x06, 0xFE}})},
    {"DescriptionWakeFails", "COM3", 7, NoWakeEcho, {Start(7), Err(7, 1)}, {kBox1107},
     Join({kWake, {0xFE}})},
    {"DescriptionNoEchoOf7", "COM3", 7,
     [](CLoggerTestRig& r) { r.logger.GetFaults().echo[7] = CLoggerSimulator::Echo::None; },
     {Start(7), Err(7)}, {kBox1107}, Join({kWake, {0x07, 0xFE}})},
    // Port type none (an unrecognised name) with a cable present: the workers refuse.
    {"NoneClear", "com3", 1, Nothing, {Start(1), Show(1107), Err(1)}, {kUnlisted}, {}},
    {"NoneStatus", "com3", 2, Nothing, {Start(2), Show(1293), Err(2)}, {kUnlisted}, {}},
    {"NoneRetrieve", "com3", 3, Nothing, {Start(3), Show(1293), Err(3)}, {kUnlisted}, {}},
    {"NoneCounts", "com3", 4, Nothing, {Start(4), Err(4)}, {kUnlisted}, {}},
    {"NoneReset", "com3", 5, Nothing, {Start(5), Show(1107), Err(5)}, {kUnlisted}, {}},
    {"NoneClock", "com3", 6, Nothing, {Start(6), Show(1107), Err(6)}, {kUnlisted}, {}},
    {"NoneDescription", "com3", 7, Nothing, {Start(7), Show(1293), Err(7)}, {kUnlisted}, {}},
    // A COM name that is no port: the serial layer's 1107 when the facade opens it.
    {"MissingComPortStatus", "COM7", 2, Nothing, {Start(2), Show(1293), Err(2)}, {kBox1107}, {}},
};

int StartCommand(CLoggerInterface& iface, int command, CLoggerStatus& status)
{
    switch (command) {
    case 1: return iface.StartClearMemory();
    case 2: return iface.StartReadStatus(&status);
    case 3: return iface.StartRetrieveData(&status);
    case 4: return iface.StartReadSpecialCounts(&status);
    case 5: return iface.StartResetCounts();
    case 6: return iface.StartSetClock(kClockToSet);
    default: return iface.StartSetDescription(&status);
    }
}

class LoggerCommands : public testing::TestWithParam<CommandCase> {};

TEST_P(LoggerCommands, PostsBoxesAndBytesOfTheOutcome)
{
    const CommandCase& c = GetParam();
    CLoggerTestRig rig;
    CFakeUsbDeviceManager usb;
    usb.present = true;                    // answers IsOpen for port type none
    rig.logger.SetSpecialCounts(7, 3);
    c.setup(rig);
    CLoggerInterface iface(c.port, rig.window);
    rig.logger.ClearReceived();
    CLoggerStatus status;
    status.m_serialNumber = kSerial;
    status.m_description = kDescription;
    ASSERT_EQ(StartCommand(iface, c.command, status), 1);
    rig.RunToEnd(iface, c.command);
    EXPECT_EQ(rig.Posted(), c.posted) << Describe(rig.Posted());
    EXPECT_EQ(rig.BoxIds(), c.boxes);
    EXPECT_EQ(rig.logger.Received(), c.received);
}

INSTANTIATE_TEST_SUITE_P(Rows, LoggerCommands, testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same commands over the USB cables, on real cable objects the device manager found:
// the driver cable (D) and the HID cable (H), each fault of a cable that changes the outcome.
// A USB logger is never woken or put to sleep, and the old one-byte commands 2, 5, 16-19 are
// answered by the cable object without a transfer; what the logger took are the commands the
// cable handed on (a status write's block starts with its command).
struct UsbCommandCase
{
    const char* name;
    bool hid;
    int command;
    std::function<void(CCableRig&, CLoggerTestRig&)> setup;    // after the search found it
    std::vector<CPosted> posted;
    std::vector<int> boxes;
    std::vector<Bytes> logger;             // each compared over its own length
    int capacity = 8000;                   // the logger's maximum record count
};

void Fine(CCableRig&, CLoggerTestRig&) {}
void DriverSilent(CCableRig& c, CLoggerTestRig&) { c.Driver().GetFaults().silent = true; }
void HidSilent(CCableRig& c, CLoggerTestRig&) { c.Hid().GetFaults().silent = true; }
void DriverNoLogger(CCableRig& c, CLoggerTestRig&) { c.Driver().SetLoggerAttached(false); }
// The cable says a logger is there, yet every logger command comes back as 0xFF.
void HidEchoesFF(CCableRig& c, CLoggerTestRig&) { c.Hid().GetFaults().noLoggerEchoes = 1000; }
void DriverEchoes(CCableRig& c, std::initializer_list<BYTE> bytes)
{
    c.Driver().GetFaults().echoes.assign(bytes.begin(), bytes.end());
}
void DriverError(CCableRig& c, DWORD error, int times)
{
    c.Driver().GetFaults().errors[IOCTL_EZUSB_BULK_WRITE] = error;
    c.Driver().GetFaults().errorTimes = times;
}

constexpr DWORD kGenFailure = 31;       // a device that does not work

const int kBox1293 = static_cast<int>(kIdsUsbLoggerCommError);
const int kBox1294 = static_cast<int>(kIdsNoCommCable);
const int kBox1295 = static_cast<int>(kIdsNoLoggerOnUsbCable);
const int kBox1299 = static_cast<int>(kIdsNoLoggerOnCable);

// Command 6 sends the clock to set plus 3 s: 24-03-05 14:30:48 in block bytes 1-6.
const Bytes kClockWrite = {0x04, 0x18, 0x03, 0x05, 0x0E, 0x1E, 0x30};
const Bytes kStatus = {0x06};

const UsbCommandCase kUsbCommandCases[] = {
    // 1: clear memory; command 2 of the pair needs no transfer.
    {"ClearD", false, 1, Fine, {Start(1), End(1)}, {}, {{0x01}}},
    {"ClearH", true, 1, Fine, {Start(1), End(1)}, {}, {{0x01}}},
    // No echo: the cable leaves its answer byte as it was (0) and the test runs out quietly.
    {"ClearSilentD", false, 1, DriverSilent, {Start(1), Err(1)}, {}, {{0x01}}},
    {"ClearSilentH", true, 1, HidSilent, {Start(1), Err(1)}, {}, {{0x01}}},
    {"ClearNoLoggerD", false, 1, DriverNoLogger, {Start(1), Err(1)}, {kBox1295}, {{0x01}}},
    {"ClearEchoesFFH", true, 1, HidEchoesFF, {Start(1), Err(1)}, {kBox1295}, {{0x01}}},
    {"ClearWrongEchoesD", false, 1,
     [](CCableRig& c, CLoggerTestRig&) { DriverEchoes(c, {0x55, 0x55, 0x55, 0x55, 0x55}); },
     {Start(1), Err(1)}, {}, {{0x01}}},
    {"ClearWrongEchoH", true, 1,
     [](CCableRig& c, CLoggerTestRig&) { c.Hid().GetFaults().wrongEcho[1] = 0x55; },
     {Start(1), Err(1)}, {}, {{0x01}}},
    // Two 0xFF, then the echo: the third round matches.
    {"ClearTwoFFThenEchoD", false, 1,
     [](CCableRig& c, CLoggerTestRig&) { DriverEchoes(c, {0xFF, 0xFF, 0x01}); },
     {Start(1), End(1)}, {}, {{0x01}}},
    {"ClearUnpluggedD", false, 1, [](CCableRig& c, CLoggerTestRig&) { c.Driver().Unplug(); },
     {Start(1), Err(1)}, {}, {}},
    {"ClearUnpluggedH", true, 1, [](CCableRig& c, CLoggerTestRig&) { c.Hid().Unplug(); },
     {Start(1), Err(1)}, {}, {}},
    // 2: read status; the read runs with its boxes off, so only the cable's own boxes show.
    {"StatusD", false, 2, Fine, {Start(2), End(2)}, {}, {kStatus}},
    {"StatusH", true, 2, Fine, {Start(2), End(2)}, {}, {kStatus}},
    {"StatusSilentD", false, 2, DriverSilent, {Start(2), Err(2, 1)}, {}, {kStatus, kStatus}},
    // The presence query before the read goes unanswered: its box, and no logger command.
    {"StatusSilentH", true, 2, HidSilent, {Start(2), Err(2, 1)}, {kUnlisted}, {}},
    // Five wrong echo bytes fail the first try; the second try's echo is good.
    {"StatusWrongEchoesThenGoodD", false, 2,
     [](CCableRig& c, CLoggerTestRig&) { DriverEchoes(c, {0x55, 0x55, 0x55, 0x55, 0x55}); },
     {Start(2), End(2)}, {}, {kStatus, kStatus}},
    {"StatusWrongEchoesD", false, 2,
     [](CCableRig& c, CLoggerTestRig&) {
         DriverEchoes(c, {0x55, 0x55, 0x55, 0x55, 0x55, 0x55});
     },
     {Start(2), Err(2, 1)}, {}, {kStatus, kStatus}},
    {"StatusWrongEchoH", true, 2,
     [](CCableRig& c, CLoggerTestRig&) { c.Hid().GetFaults().wrongEcho[6] = 0x55; },
     {Start(2), Err(2, 1)}, {kUnlisted}, {kStatus, kStatus}},
    // Three 0xFF end the first try with 1295; the second try is good.
    {"StatusThreeFFD", false, 2,
     [](CCableRig& c, CLoggerTestRig&) { DriverEchoes(c, {0xFF, 0xFF, 0xFF}); },
     {Start(2), End(2)}, {kBox1295}, {kStatus, kStatus}},
    {"StatusEchoesFFH", true, 2, HidEchoesFF, {Start(2), Err(2, 1)}, {kBox1295, kBox1295},
     {kStatus, kStatus}},
    {"StatusNoLoggerD", false, 2, DriverNoLogger, {Start(2), Err(2, 1)}, {kBox1299}, {}},
    {"StatusNoLoggerH", true, 2,
     [](CCableRig& c, CLoggerTestRig&) { c.Hid().SetReply(0x43, {0}); },
     {Start(2), Err(2, 1)}, {kBox1299}, {}},
    // The 120 bytes come short: the cable's check bytes refuse them three times.
    {"StatusShortDataD", false, 2,
     [](CCableRig& c, CLoggerTestRig&) { c.Driver().GetFaults().shortReplyBytes = 100; },
     {Start(2), Err(2, 1)}, {}, {kStatus}},
    {"StatusShortDataH", true, 2,
     [](CCableRig& c, CLoggerTestRig&) { c.Hid().GetFaults().shortDataBytes = 50; },
     {Start(2), Err(2, 1)}, {kUnlisted, kUnlisted}, {kStatus, kStatus}},
    // Three bad sums on the echo's read end the first try; the second is good.
    {"StatusBadSumD", false, 2,
     [](CCableRig& c, CLoggerTestRig&) { c.Driver().GetFaults().badSumTimes = 3; },
     {Start(2), End(2)}, {}, {kStatus, kStatus}},
    {"StatusBadComplementD", false, 2,
     [](CCableRig& c, CLoggerTestRig&) { c.Driver().GetFaults().badComplementTimes = 6; },
     {Start(2), Err(2, 1)}, {}, {kStatus, kStatus}},
    // An old report before the reply: its echo is wrong, the second try reads cleanly.
    {"StatusStaleReportH", true, 2,
     [](CCableRig& c, CLoggerTestRig&) {
         std::vector<BYTE> stale(65, 0x00);
         stale[1] = 3;
         stale[2] = 0x43;
         stale[3] = 1;
         c.Hid().GetFaults().staleReport = stale;
     },
     {Start(2), End(2)}, {}, {kStatus, kStatus}},
    // The driver's time-out: the worker's box, code 8, no second try.
    {"StatusTimeOut995D", false, 2,
     [](CCableRig& c, CLoggerTestRig&) { DriverError(c, ERROR_OPERATION_ABORTED, -1); },
     {Start(2), Err(2, 1)}, {kUnlisted}, {}},
    // Any other error: the worker's box on each try.
    {"StatusOtherErrorD", false, 2,
     [](CCableRig& c, CLoggerTestRig&) { DriverError(c, kGenFailure, -1); },
     {Start(2), Err(2, 1)}, {kUnlisted, kUnlisted}, {}},
    {"StatusOtherErrorOnceD", false, 2,
     [](CCableRig& c, CLoggerTestRig&) { DriverError(c, kGenFailure, 1); },
     {Start(2), End(2)}, {kUnlisted}, {kStatus}},
    // The first packet is held past the engine's 10 s: given up, the second try is good.
    {"StatusHeldCallD", false, 2,
     [](CCableRig& c, CLoggerTestRig&) {
         c.Driver().GetFaults().holdNextCall = true;
         c.Driver().GetFaults().holdCode = IOCTL_EZUSB_BULK_WRITE;
     },
     {Start(2), End(2)}, {}, {kStatus}},
    {"StatusWriteErrorH", true, 2,
     [](CCableRig& c, CLoggerTestRig&) { c.Hid().GetFaults().writeError = kGenFailure; },
     {Start(2), Err(2, 1)}, {}, {}},
    {"StatusUnpluggedD", false, 2, [](CCableRig& c, CLoggerTestRig&) { c.Driver().Unplug(); },
     {Start(2), Err(2, 1)}, {kBox1294}, {}},
    {"StatusUnpluggedH", true, 2, [](CCableRig& c, CLoggerTestRig&) { c.Hid().Unplug(); },
     {Start(2), Err(2, 1)}, {}, {}},
    {"StatusOpenDeniedD", false, 2,
     [](CCableRig& c, CLoggerTestRig&) { c.Driver().GetFaults().openDenied = true; },
     {Start(2), Err(2, 1)}, {kBox1294}, {}},
    // 3: a retrieval takes the maximum record count from a status read before it; without
    // one the count is unknown and nothing is read (retrievals: RetrieveDataTest).
    {"RetrieveD", false, 3, Fine, {Start(3), Show(1317), Err(3)}, {}, {}},
    {"RetrieveH", true, 3, Fine, {Start(3), Show(1317), Err(3)}, {}, {}},
    // 4: the counts need the serial line's byte reads, which a cable refuses.
    {"CountsD", false, 4, Fine, {Start(4), Err(4)}, {kUnlisted}, {{0x11}}},
    {"CountsH", true, 4, Fine, {Start(4), Err(4)}, {kUnlisted}, {}},
    // 5: both commands are old one-byte ones: nothing goes to the cable.
    {"ResetD", false, 5, DriverSilent, {Start(5), End(5)}, {}, {}},
    {"ResetH", true, 5, HidSilent, {Start(5), End(5)}, {}, {}},
    // 6: the clock goes in the status block read first, with operation 4.
    {"ClockD", false, 6, Fine, {Start(6), End(6)}, {}, {kStatus, kClockWrite}},
    {"ClockH", true, 6, Fine, {Start(6), End(6)}, {}, {kStatus, kClockWrite}},
    {"ClockStatusFailsD", false, 6, DriverSilent, {Start(6), Err(6)}, {kBox1293},
     {kStatus, kStatus}},
    {"ClockStatusFailsH", true, 6, HidSilent, {Start(6), Err(6)}, {kUnlisted, kBox1293}, {}},
    // The clock set checks the maximum record count of the block it read; a plain status
    // read does not.
    {"ClockMaximum8192D", false, 6, Fine, {Start(6), Err(6)}, {kUnlisted}, {kStatus}, 8192},
    {"ClockMaximum8192H", true, 6, Fine, {Start(6), Err(6)}, {kUnlisted}, {kStatus}, 8192},
    {"StatusMaximum8192D", false, 2, Fine, {Start(2), End(2)}, {}, {kStatus}, 8192},
    {"ClockWriteNotEchoedH", true, 6,
     [](CCableRig& c, CLoggerTestRig&) { c.Hid().GetFaults().wrongEcho[4] = 0x55; },
     {Start(6), Err(6)}, {kUnlisted}, {kStatus, kClockWrite}},
    {"ClockWriteNotEchoedD", false, 6,
     [](CCableRig& c, CLoggerTestRig&) {
         // The status read's echo is good; the ten rounds of the write's echo find 0x55.
         DriverEchoes(c, {0x06, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55});
     },
     {Start(6), Err(6)}, {}, {kStatus, kClockWrite}},
    // 7: the serial number and description go in the status block read first.
    {"DescriptionD", false, 7, Fine, {Start(7), End(7)}, {}, {kStatus, {0x07}}},
    {"DescriptionH", true, 7, Fine, {Start(7), End(7)}, {}, {kStatus, {0x07}}},
    {"DescriptionStatusFailsD", false, 7, DriverSilent, {Start(7), Show(1293), Err(7)}, {},
     {kStatus, kStatus}},
    {"DescriptionWriteNotEchoedH", true, 7,
     [](CCableRig& c, CLoggerTestRig&) { c.Hid().GetFaults().wrongEcho[7] = 0x55; },
     {Start(7), Show(1293), Err(7)}, {kUnlisted}, {kStatus, {0x07}}},
};

class UsbLoggerCommands : public testing::TestWithParam<UsbCommandCase> {};

TEST_P(UsbLoggerCommands, PostsBoxesAndWhatTheLoggerTook)
{
    const UsbCommandCase& c = GetParam();
    // The driver cable's notice belongs to the firmware tests; here it was shown already.
    CFakeFirmwareServices firmware;
    firmware.cableSuppressed = 1;
    CLoggerTestRig rig(c.capacity);
    for (int i = 0; i < 5; ++i)
        rig.logger.AddRecord(CLoggerSimulator::kEpoch + 3600 * (i + 1), i % 2 == 0);
    rig.logger.FreezeClock(true);
    CCableRig cable(rig, c.hid);
    ASSERT_TRUE(cable.Found());
    c.setup(cable, rig);
    CLoggerInterface iface(cable.PortName(), rig.window);
    ASSERT_EQ(iface.GetDevicePort()->GetPortType(), c.hid ? PORT_TYPE_HID : PORT_TYPE_USB);
    CLoggerStatus status;
    status.m_serialNumber = kSerial;
    status.m_description = kDescription;
    ASSERT_EQ(StartCommand(iface, c.command, status), 1);
    cable.RunToEnd(iface, c.command);
    EXPECT_EQ(rig.Posted(), c.posted) << Describe(rig.Posted());
    EXPECT_EQ(rig.BoxIds(), c.boxes);
    std::vector<Bytes> took = cable.LoggerCommands();
    for (std::size_t i = 0; i < took.size() && i < c.logger.size(); ++i)
        took[i].resize(std::min(took[i].size(), c.logger[i].size()));
    EXPECT_EQ(took, c.logger);
    delete[] status.m_pRecords;
    cable.Driver().ReleaseHeld();
    EXPECT_TRUE(CUsbTransferEngine::WaitForNoRunningWorkers(std::chrono::seconds(10)));
}

INSTANTIATE_TEST_SUITE_P(Rows, UsbLoggerCommands, testing::ValuesIn(kUsbCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What the successful commands leave for the window to read back.
TEST(LoggerCommandResults, StatusCountsAndTextsReachTheCaller)
{
    CLoggerTestRig rig;
    rig.logger.SetSerialNumber("4711");
    rig.logger.SetDescription("Boiler");
    rig.logger.SetOn(true);
    rig.logger.SetSpecialCounts(9, 4);
    CLoggerInterface iface("COM3", rig.window);
    CLoggerStatus status;
    ASSERT_EQ(iface.StartReadStatus(&status), 1);
    rig.RunToEnd(iface, 2);
    CLoggerStatus decoded;
    ASSERT_EQ(iface.GetStatus(&decoded), 1);
    EXPECT_EQ(decoded.m_serialNumber, "4711");
    EXPECT_EQ(decoded.m_description, "Boiler");
    EXPECT_EQ(decoded.m_bOn, 1);
    EXPECT_EQ(decoded.m_clock.GetYear(), 2024);

    ASSERT_EQ(iface.StartReadSpecialCounts(&status), 1);
    rig.RunToEnd(iface, 4);
    EXPECT_EQ(status.m_bValid, 1);
    EXPECT_EQ(status.m_swiCount, "9");
    EXPECT_EQ(status.m_resetCount, "4");

    ASSERT_EQ(iface.StartResetCounts(), 1);
    rig.RunToEnd(iface, 5);
    EXPECT_EQ(rig.logger.SwiCount(), 0);
    EXPECT_EQ(rig.logger.ResetCount(), 0);
}

// The cable delivers the on-time and the reset time least significant byte first; after the
// status read they decode like a serial block's, and the cable's counts reach the interface.
TEST(LoggerCommandResults, UsbStatusDecodesLikeSerialAndSetsTheCounts)
{
    CLoggerTestRig rig(16000);
    rig.logger.SetOnTimeTenths(10000);               // 0x002710: bytes 10 27 00 on the cable
    rig.logger.SetResetTime(CLoggerSimulator::kEpoch + 361);
    for (int i = 0; i < 5; ++i)
        rig.logger.AddRecord(CLoggerSimulator::kEpoch + 3600 * (i + 1), i % 2 == 0);
    CFakeLoggerCable cable(rig.logger, "VTOUHIDusb", true);
    CFakeUsbDeviceManager usb;
    usb.cable = &cable;
    usb.present = true;
    CLoggerInterface iface("VTOUHIDusb", rig.window);
    EXPECT_EQ(iface.GetMaxRecordCount(), -1);
    CLoggerStatus status;
    ASSERT_EQ(iface.StartReadStatus(&status), 1);
    rig.RunToEnd(iface, 2);
    ASSERT_EQ(rig.Posted().back(), End(2)) << Describe(rig.Posted());
    CLoggerStatus decoded;
    ASSERT_EQ(iface.GetStatus(&decoded), 1);
    EXPECT_EQ(decoded.m_onTimeTenths, 10000);
    // One 6-minute unit and one second after the epoch (1992-01-01 00:06:01, fixed zone).
    EXPECT_EQ(decoded.m_resetTime.GetMinute(), 6);
    EXPECT_EQ(decoded.m_resetTime.GetSecond(), 1);
    EXPECT_EQ(iface.GetMaxRecordCount(), 16000);
    EXPECT_EQ(iface.GetRecordsInMemory(), 5);
}

TEST(LoggerCommandResults, CountRepliesWithoutEchoKeepThePreviousTexts)
{
    CLoggerTestRig rig;
    rig.logger.GetFaults().countRepliesWithoutEcho = true;
    CLoggerInterface iface("COM3", rig.window);
    CLoggerStatus status;
    status.m_swiCount = "old";
    status.m_resetCount = "older";
    ASSERT_EQ(iface.StartReadSpecialCounts(&status), 1);
    rig.RunToEnd(iface, 4);
    EXPECT_EQ(status.m_swiCount, "old");
    EXPECT_EQ(status.m_resetCount, "older");
}

// Command 7 writes the file-text form cut to the field, never splitting a character, and
// checks the read-back against exactly those bytes.
struct DescriptionCase
{
    const char* name;
    const char* text;                   // UTF-8 in memory
    std::string stored;                 // the 40 bytes the logger holds afterwards
};

const DescriptionCase kDescriptionCases[] = {
    // "é" has a Windows-1252 form (0xE9): one byte each, 45 characters cut to 40 bytes.
    {"Windows1252CutAt40", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9" "0123456789"
                           "0123456789012345678901234567890123456789",
     std::string(5, '\xE9') + "01234567890123456789012345678901234"},
    // "Ω" has none: the text is written as UTF-8; 39 ASCII bytes and the 2-byte "Ω" do not
    // fit 40, so the cut stops before it and pads with a zero byte.
    {"Utf8NotSplit", "012345678901234567890123456789012345678\xCE\xA9",
     std::string("012345678901234567890123456789012345678") + '\0'},
};

TEST(LoggerDescription, WritesTheCutWrittenFormAndComparesWithIt)
{
    for (const DescriptionCase& c : kDescriptionCases) {
        SCOPED_TRACE(c.name);
        CLoggerTestRig rig;
        CLoggerInterface iface("COM3", rig.window);
        CLoggerStatus status;
        status.m_serialNumber = "A";
        status.m_description = c.text;
        ASSERT_EQ(iface.StartSetDescription(&status), 1);
        rig.RunToEnd(iface, 7);
        EXPECT_EQ(rig.Posted().back(), End(7)) << Describe(rig.Posted());
        EXPECT_EQ(rig.logger.DescriptionBytes(), c.stored);
    }
}

TEST(LoggerStart, FailsWhileTheWorkerStillRunsAndSucceedsAfterItEnded)
{
    CLoggerTestRig rig;
    rig.clock.SetAutoAdvance(false);
    CFakeUsbDeviceManager usb;
    usb.present = true;
    CLoggerInterface iface("com3", rig.window);          // port type none: 1107, then 2 s sleeps
    ASSERT_EQ(iface.StartSetClock(kClockToSet), 1);
    ASSERT_TRUE(rig.clock.WaitForBlocked(1));            // the worker's first 2000 ms sleep
    const ULONGLONG before = rig.clock.Now();
    int started = -1;
    std::thread starter([&] { started = iface.StartResetCounts(); });
    // The starter tests the old thread five times, 10 ms apart.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(rig.clock.WaitForBlocked(2));
        rig.clock.Advance(10);
    }
    starter.join();
    EXPECT_EQ(started, 0);
    EXPECT_EQ(rig.clock.Now() - before, 50u);
    rig.clock.SetAutoAdvance(true);
    rig.clock.Advance(0);                                // the worker sleeps on by itself
    rig.RunToEnd(iface, 6);
    EXPECT_EQ(iface.StartResetCounts(), 1);
    rig.RunToEnd(iface, 5);
    EXPECT_EQ(rig.Posted().back(), Err(5)) << Describe(rig.Posted());
}

TEST(LoggerStart, RefusesAClosedPortAndPostsNothing)
{
    CLoggerTestRig rig;
    CLoggerInterface iface("com3", rig.window);          // no cable present either
    EXPECT_EQ(iface.StartClearMemory(), 0);
    rig.PumpPending();
    EXPECT_TRUE(rig.Posted().empty());
}

// Each interface names itself in its start, end and error messages, the error's detail kept
// beside: a window that kept the serial tells its own interface's messages from those of one
// gone since, which its serial no longer finds.
TEST(LoggerSerial, MessagesNameTheirInterfaceWhichTheSerialFindsWhileItLives)
{
    CLoggerTestRig rig;
    auto first = std::make_unique<CLoggerInterface>("COM3", rig.window);
    const DWORD firstSerial = first->GetSerial();
    EXPECT_EQ(CLoggerInterface::FromSerial(firstSerial), first.get());
    CLoggerStatus status;
    ASSERT_EQ(first->StartReadStatus(&status), 1);
    rig.RunToEnd(*first, CMD_READ_STATUS);
    first.reset();
    EXPECT_EQ(CLoggerInterface::FromSerial(firstSerial), nullptr);

    // The detail of a description write whose wake-up went unanswered.
    CLoggerInterface second("COM3", rig.window);
    EXPECT_NE(second.GetSerial(), 0u);
    EXPECT_NE(second.GetSerial(), firstSerial);
    EXPECT_EQ(CLoggerInterface::FromSerial(second.GetSerial()), &second);
    NoWakeEcho(rig);
    ASSERT_EQ(second.StartSetDescription(&status), 1);
    rig.RunToEnd(second, CMD_WRITE_DESCRIPTION);

    const std::vector<CPosted> posted = rig.Posted();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back(), Err(CMD_WRITE_DESCRIPTION, 1)) << Describe(posted);
    EXPECT_EQ(rig.SerialsTo(rig.window),
              (std::vector<DWORD>{firstSerial, firstSerial, second.GetSerial(),
                                  second.GetSerial()}));
}

TEST(LoggerCancel, WithoutAWorkerReturnsAtOnce)
{
    CLoggerTestRig rig;
    CLoggerInterface iface("COM3", rig.window);
    iface.CancelCommand();
    EXPECT_TRUE(rig.Posted().empty());
}

void DriveTo(CLoggerTestRig& rig, ULONGLONG elapsedMs)
{
    while (rig.clock.Now() < 1000 + elapsedMs) {
        ASSERT_TRUE(rig.clock.WaitForBlocked(1));
        rig.clock.Advance(10);
    }
    ASSERT_TRUE(rig.clock.WaitForBlocked(1));
}

// Runs a serial clock set in steps of virtual time until it has posted its end: it then sleeps
// its last 2000 ms, which a cancel does not cut short, before it puts the logger to sleep.
void RunClockSetToItsTail(CLoggerTestRig& rig, CLoggerInterface& iface)
{
    rig.clock.SetAutoAdvance(false);
    ASSERT_EQ(iface.StartSetClock(kClockToSet), 1);
    MSG msg{};
    while (!::PeekMessage(&msg, rig.window, UM_CMD_END, UM_CMD_ERR, PM_NOREMOVE)) {
        ASSERT_TRUE(rig.clock.WaitForBlocked(1));
        rig.clock.Advance(10);
    }
    ASSERT_EQ(msg.message, UM_CMD_END);
    ASSERT_TRUE(rig.clock.WaitForBlocked(1));
}

const Bytes kClockSetToTheEnd = Join({kWake, {0x04, 0x05}, kClockPacket, {0x06, 0xFE}});

// While CancelCommand waits for the worker, the application's pump and idle work run: each
// round takes the pending messages through PumpMessage, then OnIdle with counts 0, 1, ... up to
// the first that reports no more work. Here the idle work is what moves the worker's virtual
// time, so the worker ends only if idle runs.
TEST(LoggerCancel, WaitsThroughTheApplicationsPumpAndIdleWork)
{
    CLoggerTestRig rig;
    rig.app.idleWork = 3;
    CLoggerInterface iface("COM3", rig.window);
    RunClockSetToItsTail(rig, iface);
    int loopsInTheWait = 0;
    rig.app.idle = [&rig, &loopsInTheWait] {
        loopsInTheWait = AfxModalLoopDepth();
        if (rig.clock.BlockedCount() >= 1)
            rig.clock.Advance(10);
    };
    iface.CancelCommand();
    // The wait is a modal loop: a close or a later start's file waits for it.
    EXPECT_EQ(loopsInTheWait, 1);
    EXPECT_EQ(AfxModalLoopDepth(), 0);

    // A command that had posted its end ran to its end: no abort byte follows ...
    EXPECT_EQ(rig.logger.Received(), kClockSetToTheEnd);
    // ... and its messages were dispatched by the application's pump during the wait.
    EXPECT_EQ(rig.Posted(), (std::vector<CPosted>{Start(6), End(6)})) << Describe(rig.Posted());
    EXPECT_NE(std::find(rig.app.pumped.begin(), rig.app.pumped.end(), UM_CMD_START),
              rig.app.pumped.end());
    // Every round ran counts 0 to 3 and stopped at the first FALSE.
    ASSERT_EQ(rig.app.idleCalls.size(), 4u);
    EXPECT_GE(rig.app.idleCalls[0], 1);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(rig.app.idleCalls[static_cast<std::size_t>(n)], rig.app.idleCalls[0]) << n;
}

// A CancelCommand issued while the first one pumps (from a message handler) returns at once:
// it neither waits nor runs any idle work of its own.
TEST(LoggerCancel, NestedCallReturnsAtOnce)
{
    CLoggerTestRig rig;
    CLoggerInterface iface("COM3", rig.window);
    RunClockSetToItsTail(rig, iface);
    rig.app.idle = [&rig] {
        if (rig.clock.BlockedCount() >= 1)
            rig.clock.Advance(10);
    };
    int nested = 0;
    int nestedIdleRounds = 0;
    rig.app.beforePump = [&] {
        const int before = rig.app.idleCalls.empty() ? 0 : rig.app.idleCalls[0];
        iface.CancelCommand();
        ++nested;
        nestedIdleRounds += (rig.app.idleCalls.empty() ? 0 : rig.app.idleCalls[0]) - before;
    };
    iface.CancelCommand();
    rig.app.beforePump = nullptr;
    EXPECT_GE(nested, 1);
    EXPECT_EQ(nestedIdleRounds, 0);
    EXPECT_EQ(rig.logger.Received(), kClockSetToTheEnd);
}

// A command cancelled before its end stops at once and quietly: the silent wake-up's read
// ends without its three seconds and without its box, the abort byte follows, and the
// dialog still learns that the command did not complete.
TEST(LoggerCancel, StopsAnUnfinishedCommandQuietly)
{
    CLoggerTestRig rig;
    NoWakeEcho(rig);
    rig.clock.SetAutoAdvance(false);
    CLoggerInterface iface("COM3", rig.window);
    CLoggerStatus status;
    ASSERT_EQ(iface.StartReadStatus(&status), 1);
    DriveTo(rig, 700);                                   // inside the echo's read
    // Were the read not stopped, idle work would carry it through its three seconds.
    rig.app.idle = [&rig] {
        if (rig.clock.BlockedCount() >= 1)
            rig.clock.Advance(10);
    };
    const ULONGLONG before = rig.clock.Now();
    iface.CancelCommand();
    EXPECT_LT(rig.clock.Now() - before, 100u);
    rig.PumpPending();
    EXPECT_EQ(rig.Posted(), (std::vector<CPosted>{Start(2), Err(2, 1)})) << Describe(rig.Posted());
    EXPECT_TRUE(rig.ui.Shown().empty());
    EXPECT_EQ(rig.logger.Received(), Join({kWake, {0xFF}}));
}

// Boxes that reach the UI thread through a hand-over, as the real services do; notes the
// answer each caller got back.
class CHandedOverUiServices : public CScriptedUiServices
{
public:
    int MessageBox(HWND hWndOwner, const CString& text, const CString& caption,
                   UINT nType) override
    {
        const auto answer = static_cast<int>(AfxCallOnUiThread(
            [&]() -> LRESULT {
                return CScriptedUiServices::MessageBox(hWndOwner, text, caption, nType);
            },
            AfxDefaultMessageBoxAnswer(nType)));
        std::lock_guard lock(m_answersMutex);
        m_answers.push_back(answer);
        return answer;
    }

    std::vector<int> Answers() const
    {
        std::lock_guard lock(m_answersMutex);
        return m_answers;
    }

private:
    mutable std::mutex m_answersMutex;
    std::vector<int> m_answers;
};

// A quit that arrives while CancelCommand waits is left queued for the application's loop,
// with its exit code; the pump takes no quit and no idle work runs, yet a box the
// worker asks the UI thread for afterwards is still shown, so the worker ends and the wait
// with it. The box: the clock set's last byte cannot be written on a line that has gone.
TEST(LoggerCancel, LeavesAQuitForTheApplicationLoop)
{
    CLoggerTestRig rig;
    CLoggerInterface iface("COM3", rig.window);
    RunClockSetToItsTail(rig, iface);
    CHandedOverUiServices ui;
    {
        auto lock = rig.logger.Lock();
        rig.logger.GetFaults().hangUp = true;
    }
    ::PostQuitMessage(7);
    // The start message goes first; from then on the worker's time runs by itself.
    rig.app.beforePump = [&rig] {
        rig.clock.SetAutoAdvance(true);
        rig.clock.Advance(0);
    };
    iface.CancelCommand();
    rig.app.beforePump = nullptr;

    ASSERT_FALSE(rig.app.pumped.empty());
    EXPECT_EQ(rig.app.pumped.front(), UM_CMD_START);
    EXPECT_EQ(std::count(rig.app.pumped.begin(), rig.app.pumped.end(), WM_QUIT), 0);
    EXPECT_TRUE(rig.app.idleCalls.empty());
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Shown()[0].text, AfxFindStringResource(kIdsLoggerCommError));
    MSG msg{};
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    rig.PumpPending();
    EXPECT_EQ(rig.Posted(), (std::vector<CPosted>{Start(6), End(6)})) << Describe(rig.Posted());
}

// The destructor stops a worker wherever it waits: no virtual time passes, nothing is posted
// afterwards and no box appears.
struct DestructorCase
{
    const char* name;
    const char* port;
    int command;
    std::function<void(CLoggerTestRig&)> setup;
    // Brings the worker into its wait; then the clock stands still. A case whose worker must
    // not sleep through on its own stops the clock's automatic advance in setup, before the
    // worker starts: a worker scheduled ahead of the test would otherwise pass the wait.
    std::function<void(CLoggerTestRig&)> reach;
    std::vector<CPosted> postedBefore;
    std::vector<int> boxesBefore;
    int lineOpens;                         // the port is never reopened on the way out
    bool abortByte;                        // a serial logger is told to stop
};

const DestructorCase kDestructorCases[] = {
    // The wake-up echo never comes: 200 ms preamble wait, 20 ms, then the 3-second read.
    {"InsideThreeSecondRead", "COM3", 2,
     [](CLoggerTestRig& r) {
         NoWakeEcho(r);
         r.clock.SetAutoAdvance(false);
     },
     [](CLoggerTestRig& r) { DriveTo(r, 700); },
     {Start(2)}, {}, 1, true},
    // Port type none: 1107, then command 6's first 2-second sleep.
    {"InsideClockSleep", "com3", 6, [](CLoggerTestRig& r) { r.clock.SetAutoAdvance(false); },
     [](CLoggerTestRig& r) {
         r.PumpUntil(UM_SHOW_MESSAGE, kIdsLoggerCommError);
         ASSERT_TRUE(r.clock.WaitForBlocked(1));
     },
     {Start(6), Show(1107)}, {kUnlisted}, 0, false},
    // The serial layer's 1107 after the silent wake-up, held by the scripted services.
    {"InsidePendingBox", "COM3", 1,
     [](CLoggerTestRig& r) {
         NoWakeEcho(r);
         r.ui.Hold(true);
     },
     [](CLoggerTestRig& r) {
         while (r.ui.Holding() == 0)
             ASSERT_TRUE(r.clock.WaitForBlocked(1));
         r.clock.SetAutoAdvance(false);
     },
     {Start(1)}, {kBox1107}, 1, true},
    // Between two blocks of a retrieval: the failed read ends the stream without the abort
    // byte's wait, the close and the reopen a stopped retrieval otherwise goes through.
    {"InsideRetrievalStream", "COM3", 3,
     [](CLoggerTestRig& r) {
         for (int i = 0; i < 100; ++i)
             r.logger.AddRecord(CLoggerSimulator::kEpoch + 3600 * (i + 1), i % 2 == 0);
         r.logger.GetPacing().blockGapMs = 1000;
         r.clock.SetAutoAdvance(false);
     },
     [](CLoggerTestRig& r) {
         while (r.Progress().empty()) {
             ASSERT_TRUE(r.clock.WaitForBlocked(1));
             r.clock.Advance(100);
             r.PumpPending();
         }
         ASSERT_TRUE(r.clock.WaitForBlocked(1));
     },
     {Start(3)}, {}, 1, true},
};

class LoggerDestructor : public testing::TestWithParam<DestructorCase> {};

TEST_P(LoggerDestructor, StopsTheWorkerWithoutTimePassingOrPostsAfter)
{
    const DestructorCase& c = GetParam();
    CLoggerTestRig rig;
    CFakeUsbDeviceManager usb;
    usb.present = true;
    c.setup(rig);
    auto iface = std::make_unique<CLoggerInterface>(c.port, rig.window);
    CLoggerStatus status;
    ASSERT_EQ(StartCommand(*iface, c.command, status), 1);
    c.reach(rig);
    rig.PumpPending();
    const ULONGLONG before = rig.clock.Now();
    iface.reset();
    EXPECT_EQ(rig.clock.Now(), before);
    rig.PumpPending();
    EXPECT_EQ(rig.Posted(), c.postedBefore) << Describe(rig.Posted());
    EXPECT_EQ(rig.BoxIds(), c.boxesBefore);
    EXPECT_EQ(rig.ui.Holding(), 0);
    EXPECT_EQ(rig.logger.LineOpens(), c.lineOpens);
    const Bytes received = rig.logger.Received();
    EXPECT_EQ(!received.empty() && received.back() == 0xFF, c.abortByte);
}

INSTANTIATE_TEST_SUITE_P(Waits, LoggerDestructor, testing::ValuesIn(kDestructorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A box the worker has already handed over to the UI thread, which is not pumping: the
// destructor ends the worker's wait for it, the box answers its default without ever being
// shown, and nothing is posted afterwards.
TEST(LoggerDestructorHandOver, QueuedBoxAnswersItsDefaultWhileTheUiThreadIsBusy)
{
    CLoggerTestRig rig;
    CHandedOverUiServices ui;
    ui.Answer(IDCANCEL);                   // what the box would answer, were it shown
    NoWakeEcho(rig);
    auto iface = std::make_unique<CLoggerInterface>("COM3", rig.window);
    ASSERT_EQ(iface->StartClearMemory(), 1);
    // The worker's timed waits pass at once on their own; the one wait it settles in is the
    // hand-over of its 1107 box, which has no deadline.
    ASSERT_TRUE(rig.clock.WaitForBlocked(1));
    EXPECT_TRUE(ui.Answers().empty());
    const ULONGLONG before = rig.clock.Now();
    iface.reset();
    EXPECT_EQ(rig.clock.Now(), before);
    EXPECT_EQ(ui.Answers(), std::vector<int>{IDOK});
    rig.PumpPending();
    EXPECT_TRUE(ui.Shown().empty());
    EXPECT_EQ(rig.Posted(), std::vector<CPosted>{Start(1)}) << Describe(rig.Posted());
}

// The status read against noise on the line, over a pseudo-terminal in real time: stray bytes
// before or inside a reply shift what the read takes by as many bytes, and each try must start
// on an empty line for the next reply to be read aligned.
struct StatusNoiseCase
{
    const char* name;
    CLoggerSimulator::Noise noise;
    std::vector<CPosted> posted;
    int requests;                           // status requests the logger saw
};

using Point = CLoggerSimulator::NoisePoint;

const StatusNoiseCase kStatusNoiseCases[] = {
    {"ThreeBytesBeforeTheFirstReply", {Point::BeforeStatusReply, {0x55, 0xAA, 0x33}},
     {Start(2), End(2)}, 2},
    {"TwoBytesAfterTheWakeEcho", {Point::AfterWakeEcho, {0x55, 0xAA}}, {Start(2), End(2)}, 1},
    {"OneByteInsideTheFirstReply", {Point::InsideStatusReply, {0x5A}, 40}, {Start(2), End(2)},
     2},
    {"NoiseBeforeEveryReply", {Point::BeforeStatusReply, {0x55, 0xAA, 0x33}, 0, -1},
     {Start(2), Show(1107), Err(2, 1)}, 3},
};

class StatusReadNoise : public testing::TestWithParam<StatusNoiseCase> {};

TEST_P(StatusReadNoise, EachTryStartsAligned)
{
    const StatusNoiseCase& c = GetParam();
    CLoggerTestRig rig(8000, false);
    rig.logger.GetFaults().noise = c.noise;
    CLoggerSimulatorPty pty(rig.logger);
    ASSERT_TRUE(pty.Start());
    CLoggerInterface iface(pty.SlavePath().c_str(), rig.window);
    CLoggerStatus status;
    ASSERT_EQ(iface.StartReadStatus(&status), 1);
    rig.RunToEnd(iface, 2);
    EXPECT_EQ(rig.Posted(), c.posted) << Describe(rig.Posted());
    EXPECT_EQ(rig.logger.StatusRequests(), c.requests);
    EXPECT_TRUE(rig.ui.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Line, StatusReadNoise, testing::ValuesIn(kStatusNoiseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A cancel while the logger says nothing, in real time: CancelCommand comes back at once
// instead of after the read's three seconds, shows no box, sends the abort byte, and the
// line is fit for the next command.
struct SilentCancelCase
{
    const char* name;
    int command;
    void (*silence)(CLoggerSimulator&, bool);
    Bytes received;                         // up to and with the abort byte
    CPosted error;
};

const SilentCancelCase kSilentCancelCases[] = {
    {"RetrievalWithoutAStream", 3,
     [](CLoggerSimulator& l, bool on) { l.GetFaults().noReply[3] = on; },
     Join({kWake, {0x03, 0xFF}}), Err(3)},
    {"StatusReadWithoutAWakeEcho", 2,
     [](CLoggerSimulator& l, bool on) { l.GetFaults().noReply[0xFD] = on; },
     Join({kWake, {0xFF}}), Err(2, 1)},
};

TEST(LoggerCancelOverPty, SilentLoggerCancelsAtOnceAndQuietly)
{
    for (const SilentCancelCase& c : kSilentCancelCases) {
        SCOPED_TRACE(c.name);
        CLoggerTestRig rig(8000, false);
        c.silence(rig.logger, true);
        CLoggerSimulatorPty pty(rig.logger);
        ASSERT_TRUE(pty.Start());
        CLoggerInterface iface(pty.SlavePath().c_str(), rig.window);
        rig.StoreStatus(iface);
        CLoggerStatus status;                  // a stopped retrieval delivers nothing
        ASSERT_EQ(StartCommand(iface, c.command, status), 1);
        // The one generous bound: what the program wrote reaches the logger's end of the line,
        // first up to the last byte before the silence.
        constexpr auto kBound = std::chrono::seconds(10);
        rig.logger.WaitReceived(c.received.size() - 1, kBound);

        const auto start = std::chrono::steady_clock::now();
        iface.CancelCommand();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
        rig.PumpPending();
        EXPECT_EQ(rig.Posted(), (std::vector<CPosted>{Start(c.command), c.error}))
            << Describe(rig.Posted());
        EXPECT_TRUE(rig.ui.Shown().empty());
        rig.logger.WaitReceived(c.received.size(), kBound);
        EXPECT_EQ(rig.logger.Received(), c.received);

        {
            auto lock = rig.logger.Lock();
            c.silence(rig.logger, false);
        }
        ASSERT_EQ(iface.StartReadStatus(&status), 1);
        rig.RunToEnd(iface, 2);
        EXPECT_EQ(rig.Posted().back(), End(2)) << Describe(rig.Posted());
    }
}

}
