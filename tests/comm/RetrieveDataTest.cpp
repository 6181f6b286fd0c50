#include "comm/LoggerInterface.h"

#include "comm/DevicePort.h"
#include "comm/LoggerMessages.h"
#include "comm/USBComm.h"
#include "comm/USBHid.h"
#include "comm/UsbTransferEngine.h"
#include "tests/comm/CableRig.h"
#include "tests/comm/FakeLoggerCable.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/DriverCableSimulator.h"
#include "tests/support/FakeCableHost.h"
#include "tests/support/FakeFirmwareServices.h"
#include "tests/support/HidCableSimulator.h"
#include "platform/win32/UsbDriverBackend.h"
#include "tests/comm/LoggerTestRig.h"
#include "tests/support/LoggerSimulatorPty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

// A program record as the test expects it: time and state byte.
struct CRecord
{
    std::int64_t time;
    int state;
    bool operator==(const CRecord&) const = default;
};

// 2023-01-01 00:00:00 in the loggers' zone (UTC-5): 1672531200 (UTC midnight) + 5 h.
constexpr std::int64_t kFirstTime = 1672531200 + 18000;

// Transitions the test adds to the logger: distinct times a few seconds to an hour apart,
// ON and OFF in turn starting with ON, drawn with a fixed seed.
std::vector<CRecord> MakeTransitions(int count, unsigned seed = 20240101)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> gap(1, 3600);
    std::vector<CRecord> out;
    std::int64_t time = kFirstTime;
    for (int i = 0; i < count; ++i) {
        out.push_back({time, i % 2 == 0 ? 0x80 : 0x00});
        time += gap(random);
    }
    return out;
}

void Store(CLoggerSimulator& logger, const std::vector<CRecord>& records)
{
    for (const CRecord& r : records)
        logger.AddRecord(r.time, r.state == 0x80);
}

// What a retrieval should deliver, worked out without the program's conversion: the first
// record marked "Was", then the present state at the logger's clock (the simulator's calendar
// fields taken in the loggers' zone), when there is room and a record at all.
std::vector<CRecord> Expected(std::vector<CRecord> records, std::int64_t clockSeconds,
                              bool on, std::size_t capacity)
{
    if (records.empty())
        return records;
    records[0].state = records[0].state == 0x80 ? 0x81 : 0x01;
    if (records.size() < capacity)
        records.push_back({clockSeconds + 18000, on ? 0x81 : 0x01});
    return records;
}

std::vector<CRecord> Delivered(const CLoggerStatus& status)
{
    std::vector<CRecord> out;
    for (int i = 0; i < status.m_recordCount; ++i) {
        const BYTE* r = status.m_pRecords + 6 * i;
        const std::int32_t time = static_cast<std::int32_t>(
            std::uint32_t{r[0]} | std::uint32_t{r[1]} << 8 | std::uint32_t{r[2]} << 16 |
            std::uint32_t{r[3]} << 24);
        out.push_back({time, r[4]});
    }
    return out;
}

// Frees the delivered array, which the caller owns.
struct COwnedStatus : CLoggerStatus
{
    ~COwnedStatus() override { delete[] m_pRecords; }
};

CPosted End3() { return {UM_CMD_END, 3, 0}; }
CPosted Err3() { return {UM_CMD_ERR, 3, 0}; }

struct SerialCase
{
    const char* name;
    int stored;                     // transitions in the logger's memory
    int expectedTaken;              // before the present-state record
    bool presentState;
    void (*setup)(CLoggerSimulator&);
};

void Plain(CLoggerSimulator&) {}

const SerialCase kSerialCases[] = {
    {"None", 0, 0, false, Plain},
    {"One", 1, 1, true, Plain},
    {"OneBlock", 20, 20, true, Plain},
    {"OneMoreThanABlock", 21, 21, true, Plain},
    {"Transitions1234", 1234, 1234, true, Plain},
    // 410 blocks fill the array: no room for the present state.
    {"Full8200", 8200, 8200, false, Plain},
    // The 8,201st record is dropped, and the array is full again.
    {"Over8201", 8201, 8200, false, Plain},
    {"EndMarkerAlone", 45, 45, true,
     [](CLoggerSimulator& l) { l.GetFaults().endMarkerSingleByte = true; }},
    {"ZerosBeforeBlocks", 45, 45, true,
     [](CLoggerSimulator& l) { l.GetFaults().zeroBytesBeforeReply = 3; }},
    {"BlocksInPieces", 45, 45, true,
     [](CLoggerSimulator& l) {
         l.GetPacing().dribbleBytes = 7;
         l.GetPacing().dribbleGapMs = 30;
     }},
};

class SerialRetrieval : public testing::TestWithParam<SerialCase> {};

TEST_P(SerialRetrieval, DeliversTheConvertedRecordsAndThePresentState)
{
    const SerialCase& c = GetParam();
    CLoggerTestRig rig(16000);
    c.setup(rig.logger);
    rig.logger.SetOn(true);
    const std::vector<CRecord> transitions = MakeTransitions(c.stored);
    Store(rig.logger, transitions);
    CLoggerInterface iface("COM3", rig.window);
    rig.StoreStatus(iface);
    const std::int64_t clockAtStatus = rig.logger.ClockSeconds();
    COwnedStatus status;
    ASSERT_EQ(iface.StartRetrieveData(&status), 1);
    rig.RunToEnd(iface, 3);

    ASSERT_EQ(rig.Posted().back(), End3()) << Describe(rig.Posted());
    const std::vector<CRecord> taken(transitions.begin(),
                                     transitions.begin() + c.expectedTaken);
    const std::vector<CRecord> expected =
        Expected(taken, clockAtStatus, true, c.presentState ? std::numeric_limits<std::size_t>::max() : taken.size());
    EXPECT_EQ(status.m_recordCount, static_cast<int>(expected.size()));
    EXPECT_TRUE(Delivered(status) == expected);
    EXPECT_EQ(status.m_bValid, 1);
    // One progress message per 20-record block, counting the records kept.
    const std::size_t blocks = (static_cast<std::size_t>(c.stored) + 19) / 20;
    ASSERT_EQ(rig.Progress().size(), blocks);
    if (blocks > 0) {
        EXPECT_EQ(rig.Progress().back().wParam,
                  static_cast<WPARAM>(std::min<std::size_t>(blocks * 20, 8200)));
    }
    EXPECT_TRUE(rig.ui.Shown().empty());
    EXPECT_EQ(rig.logger.Received(), (std::vector<BYTE>{0x00, 0x00, 0xFD, 0x03}));
}

INSTANTIATE_TEST_SUITE_P(Counts, SerialRetrieval, testing::ValuesIn(kSerialCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SerialRetrieval, RetrieveAllTakesTheWholeMemoryAndDropsUnwrittenSlots)
{
    CLoggerTestRig rig;                            // 8000 slots, 30 written
    const std::vector<CRecord> transitions = MakeTransitions(30);
    Store(rig.logger, transitions);
    CLoggerInterface iface("COM3", rig.window);
    rig.StoreStatus(iface);
    const std::int64_t clockAtStatus = rig.logger.ClockSeconds();
    COwnedStatus status;
    status.m_bRetrieveAll = 1;
    ASSERT_EQ(iface.StartRetrieveData(&status), 1);
    rig.RunToEnd(iface, 3);
    ASSERT_EQ(rig.Posted().back(), End3()) << Describe(rig.Posted());
    EXPECT_TRUE(Delivered(status) == Expected(transitions, clockAtStatus, false, 8200));
    EXPECT_EQ(rig.Progress().size(), 400u);        // 8000 slots in 20-record blocks
    EXPECT_EQ(rig.logger.Received(), (std::vector<BYTE>{0x00, 0x00, 0xFD, 0x09}));
}

TEST(SerialRetrieval, AnUnusableLoggerClockStillDeliversTheRecordsWith1232)
{
    CLoggerTestRig rig;
    rig.logger.GetFaults().yearByte = 200;         // the year 200: before 1900
    Store(rig.logger, MakeTransitions(3));
    CLoggerInterface iface("COM3", rig.window);
    rig.StoreStatus(iface);
    COwnedStatus status;
    ASSERT_EQ(iface.StartRetrieveData(&status), 1);
    rig.RunToEnd(iface, 3);
    EXPECT_EQ(rig.Posted(), (std::vector<CPosted>{{UM_CMD_START, 3, 0},
                                                  {UM_SHOW_MESSAGE, kIdsInvalidTimestamp, 0},
                                                  End3()}))
        << Describe(rig.Posted());
    EXPECT_EQ(status.m_recordCount, 3);
}

// Failures mid-stream end with the abort byte, the port closed and reopened, and an error.
struct FailureCase
{
    const char* name;
    void (*setup)(CLoggerSimulator&);
    bool cancel;
    std::vector<CPosted> posted;          // besides progress
    std::vector<int> boxes;
};

const FailureCase kFailureCases[] = {
    {"BadBlockSum", [](CLoggerSimulator& l) { l.GetFaults().badBlockSumAt = 2; }, false,
     {{UM_CMD_START, 3, 0}, {UM_SHOW_MESSAGE, kIdsSerialChecksumError, 0}, Err3()}, {}},
    {"BadFirstByte", [](CLoggerSimulator& l) { l.GetFaults().badFirstByteAt = 1; }, false,
     {{UM_CMD_START, 3, 0}, {UM_SHOW_MESSAGE, kIdsSerialChecksumError, 0}, Err3()}, {}},
    {"Stall", [](CLoggerSimulator& l) { l.GetFaults().stallAfterBlocks = 3; }, false,
     {{UM_CMD_START, 3, 0}, Err3()}, {static_cast<int>(kIdsLoggerCommError)}},
    {"Cancel", [](CLoggerSimulator& l) { l.GetPacing().blockGapMs = 1000; }, true,
     {{UM_CMD_START, 3, 0}, Err3()}, {}},
};

class SerialRetrievalFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(SerialRetrievalFailure, SendsAbortReopensThePortAndReportsTheError)
{
    const FailureCase& c = GetParam();
    CLoggerTestRig rig;
    c.setup(rig.logger);
    Store(rig.logger, MakeTransitions(1234));
    CLoggerInterface iface("COM3", rig.window);
    rig.StoreStatus(iface);
    COwnedStatus status;
    if (c.cancel)
        rig.clock.SetAutoAdvance(false);
    ASSERT_EQ(iface.StartRetrieveData(&status), 1);
    if (c.cancel) {
        // Time moves only when the test says so: two blocks, then the cancel.
        while (rig.Progress().size() < 2) {
            ASSERT_TRUE(rig.clock.WaitForBlocked(1));
            rig.clock.Advance(100);
            rig.PumpPending();
        }
        // While CancelCommand waits, the application's idle work lets the stalled worker's
        // virtual time move on in small steps.
        rig.app.idle = [&rig] {
            if (rig.clock.BlockedCount() >= 1)
                rig.clock.Advance(100);
        };
        iface.CancelCommand();
        rig.app.idle = nullptr;
        rig.clock.SetAutoAdvance(true);
        rig.PumpPending();
    } else {
        rig.RunToEnd(iface, 3);
    }
    EXPECT_EQ(rig.Posted(), c.posted) << Describe(rig.Posted());
    EXPECT_EQ(rig.BoxIds(), c.boxes);
    EXPECT_EQ(status.m_pRecords, nullptr);
    const std::vector<BYTE> received = rig.logger.Received();
    EXPECT_EQ(received, (std::vector<BYTE>{0x00, 0x00, 0xFD, 0x03, 0xFF}));
    if (c.cancel) {
        EXPECT_LT(rig.Progress().size(), 62u);
    }

    // The port was closed and opened again: the line is held, and the next command works.
    EXPECT_FALSE(rig.logger.AttachLine());
    ASSERT_EQ(iface.StartReadStatus(&status), 1);
    rig.RunToEnd(iface, 2);
    EXPECT_EQ(rig.Posted().back(), (CPosted{UM_CMD_END, 2, 0})) << Describe(rig.Posted());
}

INSTANTIATE_TEST_SUITE_P(Faults, SerialRetrievalFailure, testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The USB loop against the fake cable over the simulator's memory.
struct UsbCase
{
    const char* name;
    int capacity;
    int stored;
    bool retrieveAll;
    bool hid;
    int maxOverride;                // -1: the logger's
    std::vector<CPosted> posted;
    std::size_t expectedCount;
    bool presentState;
};

CPosted Start3() { return {UM_CMD_START, 3, 0}; }

const UsbCase kUsbCases[] = {
    {"HundredOf8000", 8000, 100, false, true, -1, {Start3(), End3()}, 100, true},
    {"WrappedSorted", 8000, 9000, false, true, -1, {Start3(), End3()}, 8000, true},
    {"AllWithUnwrittenSlots", 8000, 100, true, false, -1, {Start3(), End3()}, 100, true},
    {"AllFullMemory", 8000, 8000, true, true, -1, {Start3(), End3()}, 8000, false},
    {"NoneStored", 8000, 0, false, true, -1, {Start3(), End3()}, 0, false},
    {"MaximumZero", 8000, 10, false, true, 0,
     {Start3(), {UM_SHOW_MESSAGE, kIdsInvalidMaxRecordCount, 0}, Err3()}, 0, false},
};

class UsbRetrieval : public testing::TestWithParam<UsbCase> {};

TEST_P(UsbRetrieval, ReadsTheMemoryInChunksAndDelivers)
{
    const UsbCase& c = GetParam();
    CLoggerTestRig rig(c.capacity);
    const std::vector<CRecord> transitions = MakeTransitions(c.stored);
    Store(rig.logger, transitions);
    const char* name = c.hid ? "VTOUHIDusb" : "VTOUusb-0";
    CFakeLoggerCable cable(rig.logger, name, c.hid);
    cable.maxRecordCount = c.maxOverride;
    CFakeUsbDeviceManager usb;
    usb.cable = &cable;
    usb.present = true;
    usb.driverFound = true;
    CLoggerInterface iface(name, rig.window);
    ASSERT_EQ(iface.GetDevicePort()->GetPortType(), c.hid ? PORT_TYPE_HID : PORT_TYPE_USB);
    COwnedStatus status;
    // The status read takes the logger's clock before any virtual time passes.
    const std::int64_t clockAtStatus = rig.logger.ClockSeconds();
    ASSERT_EQ(iface.StartReadStatus(&status), 1);
    rig.RunToEnd(iface, 2);
    status.m_bRetrieveAll = c.retrieveAll ? 1 : 0;
    ASSERT_EQ(iface.StartRetrieveData(&status), 1);
    rig.RunToEnd(iface, 3);

    std::vector<CPosted> posted = rig.Posted();
    posted.erase(posted.begin(), posted.begin() + 2);     // the status read's start and end
    EXPECT_EQ(posted, c.posted) << Describe(posted);
    EXPECT_EQ(iface.IsNoCapacity(), c.maxOverride == 0 ? 1 : 0);
    // The reads tile the memory from 0x300, none crossing a 1008-byte chunk; a HID command
    // carries at most 62 bytes.
    DWORD next = 0x300;
    for (const CFakeLoggerCable::CRead& read : cable.reads) {
        if ((read.address - 0x300) % 1008 == 0)
            next = read.address;
        EXPECT_EQ(read.address, next);
        EXPECT_LE((read.address - 0x300) % 1008 + read.count, 1008u);
        EXPECT_LE(read.count, c.hid ? 62 : 1008);
        next = read.address + static_cast<DWORD>(read.count);
    }
    if (c.maxOverride == 0)
        return;

    // The newest `capacity` transitions, oldest first (the memory kept the last ones).
    const std::size_t kept = std::min<std::size_t>(transitions.size(), c.capacity);
    const std::vector<CRecord> newest(transitions.end() - static_cast<std::ptrdiff_t>(kept),
                                      transitions.end());
    const std::vector<CRecord> expected =
        Expected(newest, clockAtStatus, false, c.presentState ? std::numeric_limits<std::size_t>::max() : kept);
    ASSERT_EQ(expected.size(), c.expectedCount + (c.presentState ? 1 : 0));
    EXPECT_TRUE(Delivered(status) == expected);
    // Progress after every 63 records taken.
    for (const CPosted& p : rig.Progress())
        EXPECT_EQ(p.wParam % 63, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cable, UsbRetrieval, testing::ValuesIn(kUsbCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UsbRetrievalFailure, FirmwareCheckAndMemoryReadFailures)
{
    struct Row
    {
        const char* name;
        bool informationFails;
        int failReadAt;
        std::vector<CPosted> posted;
    };
    const Row rows[] = {
        {"FirmwareUnreadable", true, -1,
         {Start3(), {UM_SHOW_MESSAGE, kIdsCableFirmwareUnreadable, 0}, Err3()}},
        {"MemoryReadFails", false, 1, {Start3(), Err3()}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CLoggerTestRig rig;
        Store(rig.logger, MakeTransitions(600));
        CFakeLoggerCable cable(rig.logger, "VTOUHIDusb", true);
        CFakeUsbDeviceManager usb;
        usb.cable = &cable;
        usb.present = true;
        CLoggerInterface iface("VTOUHIDusb", rig.window);
        COwnedStatus status;
        ASSERT_EQ(iface.StartReadStatus(&status), 1);
        rig.RunToEnd(iface, 2);
        cable.informationFails = row.informationFails;
        cable.failReadAt = row.failReadAt;
        ASSERT_EQ(iface.StartRetrieveData(&status), 1);
        if (row.posted.size() > 1)
            rig.RunToEnd(iface, 3);
        else
            iface.CancelCommand();             // nothing ends the command: just join it
        rig.PumpPending();
        std::vector<CPosted> posted = rig.Posted();
        posted.erase(posted.begin(), posted.begin() + 2);
        EXPECT_EQ(posted, row.posted) << Describe(posted);
        EXPECT_EQ(status.m_pRecords, nullptr);
    }
}

struct CableRetrievalCase
{
    const char* name;
    int stored;
    bool hid;
    int capacity = 8000;
    bool retrieveAll = false;
    bool serialToo = true;          // also equal to the serial path's result
    bool presentState = true;       // a present-state record follows (room left)
    std::vector<CPosted> posted = {Start3(), End3()};
};

class CableRetrieval : public testing::TestWithParam<CableRetrievalCase> {};

// Over either real cable the retrieval equals an independent conversion of the memory, and
// where the serial path agrees (not on a full memory: serial appends the present state there)
// the serial path's result for the same logger.
TEST_P(CableRetrieval, EqualsTheConversionAndTheSerialPath)
{
    const CableRetrievalCase& c = GetParam();
    CFakeFirmwareServices firmware;
    CLoggerTestRig rig(c.capacity);
    const std::vector<CRecord> transitions = MakeTransitions(c.stored);
    Store(rig.logger, transitions);
    rig.logger.FreezeClock(true);
    const std::int64_t clock = rig.logger.ClockSeconds();
    std::vector<CRecord> viaCable;
    {
        CCableRig cable(rig, c.hid);
        ASSERT_TRUE(cable.Found());
        CLoggerInterface iface(cable.PortName(), rig.window);
        COwnedStatus status;
        ASSERT_EQ(iface.StartReadStatus(&status), 1);
        cable.RunToEnd(iface, CMD_READ_STATUS);
        status.m_bRetrieveAll = c.retrieveAll ? 1 : 0;
        ASSERT_EQ(iface.StartRetrieveData(&status), 1);
        cable.RunToEnd(iface, CMD_RETRIEVE_DATA);
        std::vector<CPosted> posted = rig.Posted();
        posted.erase(posted.begin(), posted.begin() + 2);  // the status read's start and end
        EXPECT_EQ(posted, c.posted) << Describe(posted);
        EXPECT_EQ(iface.IsNoCapacity(), c.capacity <= 0 ? 1 : 0);
        viaCable = Delivered(status);
    }
    // The driver cable's notice comes once in the run, however many chunks were read.
    const std::vector<CString> shown = rig.ui.ShownTexts();
    EXPECT_EQ(shown.size(), c.hid ? 0u : 1u);
    if (!c.hid && !shown.empty()) {
        EXPECT_EQ(rig.ui.Shown()[0].caption, CString("Communication Cable Information"));
    }
    if (c.capacity <= 0) {
        EXPECT_TRUE(viaCable.empty());
        return;
    }
    const std::size_t kept = std::min<std::size_t>(transitions.size(), c.capacity);
    const std::vector<CRecord> newest(transitions.end() - static_cast<std::ptrdiff_t>(kept),
                                      transitions.end());
    EXPECT_TRUE(viaCable == Expected(newest, clock, false,
                                     c.presentState ? std::numeric_limits<std::size_t>::max()
                                                    : kept));
    if (!c.serialToo)
        return;
    CLoggerInterface serial("COM3", rig.window);
    rig.StoreStatus(serial);
    COwnedStatus status;
    status.m_bRetrieveAll = c.retrieveAll ? 1 : 0;
    ASSERT_EQ(serial.StartRetrieveData(&status), 1);
    rig.RunToEnd(serial, CMD_RETRIEVE_DATA);
    EXPECT_TRUE(Delivered(status) == viaCable);
}

CableRetrievalCase RetrieveAll(const char* name, int stored, bool hid)
{
    CableRetrievalCase c{name, stored, hid};
    c.retrieveAll = true;
    c.serialToo = false;
    c.presentState = stored < 8000;
    return c;
}

// A maximum record count of 0: 1317 through the window, the command fails, nothing read.
CableRetrievalCase MaximumZero(const char* name, bool hid)
{
    CableRetrievalCase c{name, 0, hid};
    c.capacity = 0;
    c.serialToo = false;
    c.posted = {Start3(), {UM_SHOW_MESSAGE, kIdsInvalidMaxRecordCount, 0}, Err3()};
    return c;
}

INSTANTIATE_TEST_SUITE_P(Cables, CableRetrieval,
                         testing::Values(CableRetrievalCase{"HundredOf8000Hid", 100, true},
                                         CableRetrievalCase{"HundredOf8000Driver", 100, false},
                                         CableRetrievalCase{"WrappedSortedHid", 9000, true},
                                         CableRetrievalCase{"WrappedSortedDriver", 9000, false},
                                         RetrieveAll("AllWithUnwrittenSlotsHid", 100, true),
                                         RetrieveAll("AllWithUnwrittenSlotsDriver", 100, false),
                                         RetrieveAll("AllFullMemoryHid", 8000, true),
                                         RetrieveAll("AllFullMemoryDriver", 8000, false),
                                         MaximumZero("MaximumZeroHid", true),
                                         MaximumZero("MaximumZeroDriver", false)),
                         [](const auto& info) { return std::string(info.param.name); });

// A HID cable whose information (its version) cannot be read: the retrieval shows 1316
// through the window and fails before reading any memory.
TEST(CableRetrievalInformation, UnreadableInformationEndsWith1316)
{
    CLoggerTestRig rig(8000);
    Store(rig.logger, MakeTransitions(100));
    CCableRig cable(rig, true);
    ASSERT_TRUE(cable.Found());
    CLoggerInterface iface(cable.PortName(), rig.window);
    COwnedStatus status;
    ASSERT_EQ(iface.StartReadStatus(&status), 1);
    cable.RunToEnd(iface, CMD_READ_STATUS);
    cable.Hid().GetFaults().wrongEcho[0x44] = 0x55;
    ASSERT_EQ(iface.StartRetrieveData(&status), 1);
    cable.RunToEnd(iface, CMD_RETRIEVE_DATA);
    std::vector<CPosted> posted = rig.Posted();
    posted.erase(posted.begin(), posted.begin() + 2);
    EXPECT_EQ(posted, (std::vector<CPosted>{Start3(),
                                            {UM_SHOW_MESSAGE, kIdsCableFirmwareUnreadable, 0},
                                            Err3()}))
        << Describe(posted);
    EXPECT_EQ(status.m_pRecords, nullptr);
    for (const auto& command : cable.Hid().Commands())
        EXPECT_NE(command[0], 0x31) << "a memory read";
    // The version read's wrong echo, then the check's "no cable".
    EXPECT_EQ(rig.BoxIds(), (std::vector<int>{-1, static_cast<int>(kIdsNoCommCable)}));
}

// 20,000 records on a 32,576-record logger behind a cable of 2-byte addresses (the driver
// cable, a HID cable of an old version): the chunk from 0xFF00 (0x300 + 64 x 1,008) is
// refused with its box before any transfer, and nothing is delivered.
TEST(CableRetrievalShortAddresses, RefusedAtTheChunkFrom0xFF00)
{
    for (const bool hid : {true, false}) {
        SCOPED_TRACE(hid ? "HID" : "driver");
        CFakeFirmwareServices firmware;
        firmware.cableSuppressed = 1;    // the driver cable's notice was shown earlier in the run
        CLoggerTestRig rig(32576);
        Store(rig.logger, MakeTransitions(20000));
        CCableRig cable(rig, hid);
        ASSERT_TRUE(cable.Found());
        cable.Hid().SetVersion("O99");
        CLoggerInterface iface(cable.PortName(), rig.window);
        COwnedStatus status;
        ASSERT_EQ(iface.StartReadStatus(&status), 1);
        cable.RunToEnd(iface, CMD_READ_STATUS);
        ASSERT_EQ(iface.StartRetrieveData(&status), 1);
        cable.RunToEnd(iface, CMD_RETRIEVE_DATA);
        std::vector<CPosted> posted = rig.Posted();
        posted.erase(posted.begin(), posted.begin() + 2);
        EXPECT_EQ(posted, (std::vector<CPosted>{Start3(), Err3()})) << Describe(posted);
        EXPECT_EQ(status.m_pRecords, nullptr);
        // The memory reads: HID command 0x31 [high][low][n]; driver vendor request 0xD6,
        // value 1, the address as its index (block bytes 8-9, little-endian).
        DWORD highest = 0;
        for (const auto& command : cable.Hid().Commands())
            if (command[0] == 0x31)
                highest = std::max<DWORD>(highest, command[1] << 8 | command[2]);
        for (const auto& call : cable.Driver().Calls())
            if (call.code == IOCTL_EZUSB_VENDOR_OR_CLASS_REQUEST && call.input.size() >= 10 &&
                call.input[4] == 0xD6 && call.input[6] == 1 && call.input[7] == 0)
                highest = std::max<DWORD>(highest, call.input[8] | call.input[9] << 8);
        // The last read lies in the chunk before, none at or past 0xFF00.
        EXPECT_LT(highest, 0xFF00u);
        EXPECT_GE(highest, 0xFF00u - 1008);
        ASSERT_EQ(rig.ui.Shown().size(), 1u);
        EXPECT_EQ(rig.ui.Shown()[0].text,
                  CString("This Communication Cable cannot read the logger's memory beyond "
                          "address 0xFFFF. Update the cable's firmware or use a newer cable."));
    }
}

// A status read over either cable decodes to the same status as the serial read of the same
// logger: clock, state, on-time, reset time and texts.
TEST(CableStatus, DecodesLikeTheSerialRead)
{
    for (const bool hid : {true, false}) {
        SCOPED_TRACE(hid ? "HID" : "driver");
        CLoggerTestRig rig(8000);
        rig.logger.SetOn(true);
        rig.logger.SetOnTimeTenths(0x012345);            // bytes 45 23 01 on the cable
        rig.logger.SetResetTime(kFirstTime + 3600 * 24 * 40 + 1234);
        rig.logger.SetSerialNumber("SN42");
        rig.logger.SetDescription("Pump house east");
        rig.logger.FreezeClock(true);
        CLoggerStatus viaCable;
        {
            CCableRig cable(rig, hid);
            ASSERT_TRUE(cable.Found());
            CLoggerInterface iface(hid ? "VTOUHIDusb" : "VTOUusb-0", rig.window);
            COwnedStatus status;
            ASSERT_EQ(iface.StartReadStatus(&status), 1);
            cable.RunToEnd(iface, CMD_READ_STATUS);
            ASSERT_EQ(iface.GetStatus(&viaCable), 1);
        }
        CLoggerInterface serial("COM3", rig.window);
        COwnedStatus status;
        ASSERT_EQ(serial.StartReadStatus(&status), 1);
        rig.RunToEnd(serial, CMD_READ_STATUS);
        CLoggerStatus viaSerial;
        ASSERT_EQ(serial.GetStatus(&viaSerial), 1);
        EXPECT_EQ(viaCable.m_bValid, 1);
        EXPECT_EQ(viaCable.m_bOn, viaSerial.m_bOn);
        EXPECT_EQ(viaCable.m_onTimeTenths, 0x012345);
        EXPECT_EQ(viaCable.m_onTimeTenths, viaSerial.m_onTimeTenths);
        EXPECT_EQ(viaCable.m_clock.m_dt, viaSerial.m_clock.m_dt);
        EXPECT_EQ(viaCable.m_resetTime.m_dt, viaSerial.m_resetTime.m_dt);
        EXPECT_EQ(viaCable.m_serialNumber, viaSerial.m_serialNumber);
        EXPECT_EQ(viaCable.m_description, viaSerial.m_description);
    }
}

// An interface destroyed while its worker waits on a cable (the HID echo wait, the transfer
// engine's poll of a held driver call) stops it without virtual time passing; the cable
// object serves on, and a new interface on it reads the status.
TEST(CableCommandDestroyed, WorkerStopsAtOnceAndTheCableServesOn)
{
    for (const bool hid : {true, false}) {
        SCOPED_TRACE(hid ? "HID echo wait" : "engine poll");
        CLoggerTestRig rig(8000);
        CCableRig cable(rig, hid);
        ASSERT_TRUE(cable.Found());
        const char* name = hid ? "VTOUHIDusb" : "VTOUusb-0";
        if (hid) {
            cable.Hid().GetFaults().silent = true;
        } else {
            // The status command's packet: the logger check before it asks the driver
            // directly, without a transfer.
            cable.Driver().GetFaults().holdNextCall = true;
            cable.Driver().GetFaults().holdCode = IOCTL_EZUSB_BULK_WRITE;
        }
        auto iface = std::make_unique<CLoggerInterface>(name, rig.window);
        COwnedStatus status;
        ASSERT_EQ(iface->StartReadStatus(&status), 1);
        // The worker (and the HID reader) settle into their waits.
        if (hid) {
            ASSERT_TRUE(cable.Hid().WaitForCommand(std::chrono::seconds(10)));
            ASSERT_TRUE(rig.clock.WaitForBlocked(2));
        } else {
            ASSERT_TRUE(cable.Driver().WaitUntilHolding(std::chrono::seconds(10)));
            ASSERT_TRUE(rig.clock.WaitForBlocked(1));
        }
        const ULONGLONG before = rig.clock.Now();
        iface.reset();
        EXPECT_EQ(rig.clock.Now(), before);
        if (hid) {
            cable.Hid().GetFaults().silent = false;
        } else {
            cable.Driver().ReleaseHeld();
            ASSERT_TRUE(CUsbTransferEngine::WaitForNoRunningWorkers(std::chrono::seconds(10)));
        }
        rig.PumpPending();
        CLoggerInterface again(name, rig.window);
        COwnedStatus fresh;
        ASSERT_EQ(again.StartReadStatus(&fresh), 1);
        cable.RunToEnd(again, CMD_READ_STATUS);
        const std::vector<CPosted> posted = rig.Posted();
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted.back(), (CPosted{UM_CMD_END, CMD_READ_STATUS, 0})) << Describe(posted);
    }
}

// The real path: the interface opens the pseudo-terminal's device node through termios, in
// real time. A retrieval, then one that stalls (3 s of waiting), then a status read on the
// reopened port.
TEST(RetrievalOverPty, RetrievesThenReopensAfterAFailure)
{
    CLoggerTestRig rig(8000, false);
    CLoggerSimulatorPty pty(rig.logger);
    ASSERT_TRUE(pty.Start());
    const std::vector<CRecord> transitions = MakeTransitions(100);
    Store(rig.logger, transitions);
    CLoggerInterface iface(pty.SlavePath().c_str(), rig.window);
    ASSERT_EQ(iface.GetDevicePort()->GetPortType(), PORT_TYPE_SERIAL);
    COwnedStatus status;
    rig.logger.FreezeClock(true);             // the status and the reading below agree
    const std::int64_t clockAtStatus = rig.logger.ClockSeconds();
    rig.StoreStatus(iface);
    ASSERT_EQ(iface.StartRetrieveData(&status), 1);
    rig.RunToEnd(iface, 3);
    ASSERT_EQ(rig.Posted().back(), End3()) << Describe(rig.Posted());
    EXPECT_TRUE(Delivered(status) ==
                Expected(transitions, clockAtStatus, false,
                         std::numeric_limits<std::size_t>::max()));

    rig.logger.ClearReceived();
    {
        auto lock = rig.logger.Lock();        // the pty's server reads the knobs meanwhile
        rig.logger.GetFaults().stallAfterBlocks = 2;
    }
    ASSERT_EQ(iface.StartRetrieveData(&status), 1);
    rig.RunToEnd(iface, 3);
    EXPECT_EQ(rig.Posted().back(), Err3()) << Describe(rig.Posted());
    EXPECT_EQ(rig.BoxIds(), std::vector<int>{static_cast<int>(kIdsLoggerCommError)});

    {
        auto lock = rig.logger.Lock();
        rig.logger.GetFaults().stallAfterBlocks = -1;
    }
    ASSERT_EQ(iface.StartReadStatus(&status), 1);
    rig.RunToEnd(iface, 2);
    EXPECT_EQ(rig.Posted().back(), (CPosted{UM_CMD_END, 2, 0})) << Describe(rig.Posted());
    // The logger takes bytes in order: the abort byte came before the status read's.
    const std::vector<BYTE> received = rig.logger.Received();
    ASSERT_GE(received.size(), 5u);
    EXPECT_EQ(std::vector<BYTE>(received.begin(), received.begin() + 5),
              (std::vector<BYTE>{0x00, 0x00, 0xFD, 0x03, 0xFF}));
}

// Retrievals at the real byte rate, each byte a write of its own, as from a native port: the
// reads then often find a single byte queued, and a zero byte there (a record's, or the
// padding of the last block, which every count here ends in) must be kept. Twenty runs of
// each count go side by side, each with its own logger, line and interface, so that the
// 8,201 records (over half a minute on the wire) take that time once.
class PacedRetrieval : public testing::TestWithParam<int> {};

TEST_P(PacedRetrieval, KeepsEveryRecordAtTheRealByteRate)
{
    constexpr int kRuns = 20;
    const int records = GetParam();
    CLoggerTestRig rig(8000, false);
    struct CRun
    {
        std::unique_ptr<CLoggerSimulator> logger;
        std::unique_ptr<CLoggerSimulatorPty> pty;
        HWND window = nullptr;
        std::unique_ptr<CLoggerInterface> iface;
        COwnedStatus status;
        std::vector<CRecord> expected;
    };
    std::vector<CRun> runs(kRuns);
    for (int i = 0; i < kRuns; ++i) {
        CRun& run = runs[static_cast<std::size_t>(i)];
        run.logger = std::make_unique<CLoggerSimulator>(16000);
        run.logger->SetOn(i % 2 == 0);
        const std::vector<CRecord> transitions =
            MakeTransitions(records, 20240101 + static_cast<unsigned>(i));
        Store(*run.logger, transitions);
        run.logger->GetPacing().realByteRate = true;
        run.logger->FreezeClock(true);         // the status and the reading below agree
        run.pty = std::make_unique<CLoggerSimulatorPty>(*run.logger);
        ASSERT_TRUE(run.pty->Start());
        run.window = rig.NewWindow();
        run.iface = std::make_unique<CLoggerInterface>(run.pty->SlavePath().c_str(), run.window);
        ASSERT_EQ(run.iface->GetDevicePort()->GetPortType(), PORT_TYPE_SERIAL);
        const std::vector<BYTE> reply = run.logger->StatusReply(GetClock()->Now());
        run.iface->StoreStatusBlock(reply.data(), static_cast<int>(reply.size()));
        // At most 8200 records are kept; the array is then full, with no present state.
        const std::vector<CRecord> kept(
            transitions.begin(), transitions.begin() + std::min(records, 8200));
        run.expected = Expected(kept, run.logger->ClockSeconds(), i % 2 == 0, 8200);
    }
    for (CRun& run : runs)
        ASSERT_EQ(run.iface->StartRetrieveData(&run.status), 1);

    const auto ended = [&rig](HWND hwnd) {
        for (const CPosted& p : rig.PostedTo(hwnd))
            if ((p.message == UM_CMD_END || p.message == UM_CMD_ERR) && p.wParam == 3)
                return true;
        return false;
    };
    for (const CRun& run : runs)
        while (!ended(run.window))
            AfxPumpMessage();

    std::ostringstream failures;
    int failed = 0;
    for (int i = 0; i < kRuns; ++i) {
        CRun& run = runs[static_cast<std::size_t>(i)];
        run.iface->CancelCommand();            // joins the worker
        std::vector<CPosted> posted;
        for (const CPosted& p : rig.PostedTo(run.window))
            if (p.message != UM_CMD_PROGRESS)
                posted.push_back(p);
        if (posted != std::vector<CPosted>{Start3(), End3()} ||
            !(Delivered(run.status) == run.expected)) {
            ++failed;
            failures << "run " << i << ": " << Describe(posted) << run.status.m_recordCount
                     << " records\n";
        }
    }
    EXPECT_EQ(failed, 0) << failures.str();
    EXPECT_TRUE(rig.ui.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Records, PacedRetrieval, testing::Values(1, 21, 39, 8201));

// A cable pulled after the third block: the read fails, the abort byte cannot be written and
// the port cannot be opened again, yet the user sees one box. The port stays closed until the
// next command, which opens it afresh once the logger is back.
TEST(RetrievalOverPty, HangUpShowsOneBoxAndTheNextCommandReopens)
{
    CLoggerTestRig rig(8000, false);
    CLoggerSimulatorPty pty(rig.logger);
    ASSERT_TRUE(pty.Start(true));
    Store(rig.logger, MakeTransitions(200));
    {
        auto lock = rig.logger.Lock();        // the pty's server reads the knobs meanwhile
        rig.logger.GetFaults().hangUpAfterBlocks = 3;
    }
    CLoggerInterface iface(pty.PortPath().c_str(), rig.window);
    ASSERT_EQ(iface.GetDevicePort()->GetPortType(), PORT_TYPE_SERIAL);
    rig.StoreStatus(iface);
    COwnedStatus status;
    ASSERT_EQ(iface.StartRetrieveData(&status), 1);
    rig.RunToEnd(iface, 3);
    EXPECT_EQ(rig.Posted(), (std::vector<CPosted>{Start3(), Err3()})) << Describe(rig.Posted());
    EXPECT_EQ(rig.Progress().size(), 3u);
    EXPECT_EQ(rig.BoxIds(), std::vector<int>{static_cast<int>(kIdsLoggerCommError)});
    EXPECT_FALSE(iface.GetDevicePort()->IsOpen());
    EXPECT_EQ(status.m_pRecords, nullptr);

    ASSERT_TRUE(pty.Reconnect());
    ASSERT_EQ(iface.StartReadStatus(&status), 1);
    rig.RunToEnd(iface, 2);
    EXPECT_EQ(rig.Posted().back(), (CPosted{UM_CMD_END, 2, 0})) << Describe(rig.Posted());
    EXPECT_EQ(rig.BoxIds().size(), 1u);
}

// An interface destroyed in the middle of a paced stream: the logger gets the abort byte and
// stops, so a new interface's status read is answered at once.
TEST(RetrievalOverPty, DestroyedMidStreamStopsTheLogger)
{
    CLoggerTestRig rig(8000, false);
    CLoggerSimulatorPty pty(rig.logger);
    ASSERT_TRUE(pty.Start());
    Store(rig.logger, MakeTransitions(400));  // 20 blocks, 1.7 s on the wire
    {
        auto lock = rig.logger.Lock();
        rig.logger.GetPacing().realByteRate = true;
    }
    auto iface = std::make_unique<CLoggerInterface>(pty.SlavePath().c_str(), rig.window);
    rig.StoreStatus(*iface);
    COwnedStatus status;
    ASSERT_EQ(iface->StartRetrieveData(&status), 1);
    rig.PumpUntil(UM_CMD_PROGRESS, 200);       // block 10 is in
    iface.reset();

    // The one generous bound: the abort byte reaches the logger's end of the line.
    rig.logger.WaitReceived(5, std::chrono::seconds(10));
    EXPECT_EQ(rig.logger.Received(), (std::vector<BYTE>{0x00, 0x00, 0xFD, 0x03, 0xFF}));
    EXPECT_EQ(rig.logger.NextArrivalMs(GetClock()->Now()), ~ULONGLONG{0});   // nothing to come
    EXPECT_FALSE(rig.logger.IsAwake());

    CLoggerInterface next(pty.SlavePath().c_str(), rig.window);
    ASSERT_EQ(next.StartReadStatus(&status), 1);
    rig.RunToEnd(next, 2);
    EXPECT_EQ(rig.Posted().back(), (CPosted{UM_CMD_END, 2, 0})) << Describe(rig.Posted());
    EXPECT_EQ(rig.logger.StatusRequests(), 1);
    EXPECT_TRUE(rig.ui.Shown().empty());
}

}
