#include "comm/USBHid.h"

#include "platform/core/Clock.h"
#include "platform/core/LastError.h"
#include "platform/win32/UsbDriverBackend.h"
#include "tests/support/CableClock.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/FakeCableHost.h"
#include "tests/support/HidCableSimulator.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

class USBHidTest : public testing::Test
{
protected:
    void TearDown() override
    {
        LetHidReaderEnd(clock, [this] { return hid.IsReaderRunning(); });
    }

    // Runs an operation on its own thread, moving virtual time in 10 ms steps once the sender
    // (and the reader, while registered) have settled.
    template <class F>
    auto Drive(F operation)
    {
        return DriveOnClock(clock, [this] { return hid.IsReaderRunning(); }, operation);
    }

    BOOL Search() { return hid.FindHIDDevice(0x0101, &caps, nullptr); }

    std::vector<std::vector<BYTE>> Written()
    {
        std::vector<std::vector<BYTE>> out;
        for (const auto& r : cable->Reports())
            if (r.output)
                out.push_back(r.bytes);
        return out;
    }

    static std::vector<BYTE> Report(BYTE length, BYTE command, const std::vector<BYTE>& data)
    {
        std::vector<BYTE> report(65, 0);
        report[1] = length;
        report[2] = command;
        std::copy(data.begin(), data.end(), report.begin() + 3);
        return report;
    }

    CVirtualClock clock;
    CClockScope scope{&clock};
    CScriptedUiServices ui;
    CFakeCableHost host;
    HIDP_CAPS caps;
    std::shared_ptr<CHidCableSimulator> cable = std::make_shared<CHidCableSimulator>(0x1234);
    CTOUHID hid{cable, 0x1234, &host};
};

TEST_F(USBHidTest, SearchFindsTheCableAmongOthersAndKeepsItsHandles)
{
    ASSERT_TRUE(Search());
    EXPECT_EQ(hid.GetDevicePath(), cable->CablePath());
    EXPECT_EQ(caps.OutputReportByteLength, 65);
    EXPECT_EQ(cable->OpenHandles(), 2);
    ASSERT_TRUE(Search());
    EXPECT_EQ(cable->Opens(), 2);  // nothing reopened
    EXPECT_TRUE(ui.Shown().empty());
}

TEST_F(USBHidTest, VendorZeroMatchesNothing)
{
    auto anyVendor = std::make_shared<CHidCableSimulator>(0);
    CTOUHID other{anyVendor, 0, &host};
    EXPECT_FALSE(other.FindHIDDevice(0x0101, &caps, nullptr));
    EXPECT_EQ(anyVendor->Opens(), 0);
}

struct SendCase
{
    const char* name;
    BYTE command;
    int dataBytes;
    int expected;
    std::vector<std::vector<BYTE>> reports;  // written, data bytes 0x00, 0x01, ... in order
};

std::vector<BYTE> Counting(int from, int count)
{
    std::vector<BYTE> bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<BYTE>(from + i));
    return bytes;
}

class USBHidSendTable : public USBHidTest, public testing::WithParamInterface<SendCase>
{};

TEST_P(USBHidSendTable, CutsTheCommandIntoReports)
{
    const SendCase& c = GetParam();
    ASSERT_TRUE(Search());
    const std::vector<BYTE> data = Counting(0, c.dataBytes);
    int expected = c.expected;
    EXPECT_TRUE(Drive([&] {
        return hid.SendHIDTOUCommand(c.command, c.dataBytes ? data.data() : nullptr,
                                     c.dataBytes, nullptr, &expected, TRUE);
    }));
    EXPECT_EQ(Written(), c.reports);
    // Reports of one command wait 100 ms between them. The reader thread's own 10 ms waits may
    // move the virtual clock a step more on a loaded machine, so the first report's time and a
    // step beyond the 100 ms are not fixed.
    const auto reports = cable->Reports();
    ULONGLONG previous = 0;
    bool first = true;
    for (const auto& r : reports) {
        if (!r.output)
            continue;
        if (!first) {
            EXPECT_GE(r.timeMs - previous, 100u);
            EXPECT_LT(r.timeMs - previous, 150u);
        }
        previous = r.timeMs;
        first = false;
    }
    EXPECT_TRUE(ui.Shown().empty());
}

const SendCase kSendCases[] = {
    {"NoData", 0x01, 0, 1, {{0, 2, 0x01}}},
    {"DisplayWithoutText", 0x22, 0, 1, {{0, 1, 0x22, 0}}},
    {"SleepNeedsNoEcho", 0xFE, 0, 0, {{0, 2, 0xFE}}},
    {"ThreeReports", 0x43, 150, 1, {}},
};

std::vector<SendCase> SendCases()
{
    std::vector<SendCase> cases(std::begin(kSendCases), std::end(kSendCases));
    for (SendCase& c : cases) {
        for (auto& r : c.reports)
            r.resize(65, 0);
        if (c.dataBytes == 150) {
            // 62, 62 and 26 data bytes: length bytes 64, 64 and 28.
            std::vector<BYTE> r1{0, 64, 0x43}, r2{0, 64, 0x43}, r3{0, 28, 0x43};
            for (BYTE b : Counting(0, 62)) r1.push_back(b);
            for (BYTE b : Counting(62, 62)) r2.push_back(b);
            for (BYTE b : Counting(124, 26)) r3.push_back(b);
            for (auto* r : {&r1, &r2, &r3}) {
                r->resize(65, 0);
                c.reports.push_back(*r);
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sends, USBHidSendTable, testing::ValuesIn(SendCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(USBHidTest, StatusBlockIsTheEchoAndItsData)
{
    ASSERT_TRUE(Search());
    std::vector<BYTE> status = Counting(0x20, 120);
    cable->SetStatusBlock(status);
    BYTE block[120] = {};
    EXPECT_TRUE(Drive([&] { return hid.GetTOUStatusBlock(block, TRUE); }));
    status[0] = 6;  // the echo
    EXPECT_EQ(std::vector<BYTE>(block, block + 120), status);
}

TEST_F(USBHidTest, InformationWriteReachesTheLogger)
{
    ASSERT_TRUE(Search());
    std::vector<BYTE> block = Counting(0x40, 120);
    block[0] = 7;
    EXPECT_TRUE(Drive([&] { return hid.SendTOUStatusBlock(block.data(), 120, TRUE); }));
    std::vector<BYTE> expected(120, 0);
    std::copy(block.begin() + 16, block.begin() + 66, expected.begin() + 16);
    EXPECT_EQ(cable->StatusBlock(), expected);
}

struct FailCase
{
    const char* name;
    bool attached;
    bool silent;
    int wrongEcho;
    int shortData;
    BOOL quiet;
    int expected;
    CString box;        // empty: none; "1295" that message
    int programmingError;
};

class USBHidFailures : public USBHidTest, public testing::WithParamInterface<FailCase>
{};

TEST_P(USBHidFailures, SaysWhatWentWrong)
{
    const FailCase& c = GetParam();
    ASSERT_TRUE(Search());
    cable->SetLoggerAttached(c.attached);
    cable->GetFaults().silent = c.silent;
    if (c.wrongEcho >= 0)
        cable->GetFaults().wrongEcho[6] = static_cast<BYTE>(c.wrongEcho);
    cable->GetFaults().shortDataBytes = c.shortData;
    host.quiet = c.quiet;
    int expected = c.expected;
    EXPECT_FALSE(Drive([&] {
        return hid.SendHIDTOUCommand(6, nullptr, 0, nullptr, &expected, TRUE);
    }));
    std::vector<CString> boxes;
    if (c.box == CString("1295")) {
        CString noLogger;
        ASSERT_TRUE(noLogger.LoadString(1295));
        boxes.push_back(noLogger);
    } else if (!c.box.IsEmpty()) {
        boxes.push_back(c.box);
    }
    EXPECT_EQ(ui.ShownTexts(), boxes);
    EXPECT_EQ(host.programmingError, c.programmingError);
}

const FailCase kFailCases[] = {
    {"NoLogger", false, false, -1, -1, FALSE, 1, "1295", 10},
    {"NoEcho", true, true, -1, -1, FALSE, 1,
     "No command response was received from the device.\n\n"
     "Ensure that the device is connected properly.", 10},
    {"NoEchoQuiet", true, true, -1, -1, TRUE, 1, "", 36},
    // Both 65-byte reports arrived: 64 counted of the first, 62 of the second.
    {"WrongEcho", true, false, 0x05, -1, FALSE, 120,
     "Incorrect command response was received from the Logger.\n"
     "Command sent: 0x6\nEcho received: 0x5, read count: 126.", 10},
    {"WrongEchoQuiet", true, false, 0x05, -1, TRUE, 120, "", 37},
    // One whole 65-byte report counts 64, whatever its length byte says.
    {"ShortData", true, false, -1, 40, FALSE, 120,
     "Expected data length for command (0x6) response not received.\n"
     "Expected 120 bytes, received 64 bytes.", 10},
    {"ShortDataQuiet", true, false, -1, 40, TRUE, 120, "", 39},
};

INSTANTIATE_TEST_SUITE_P(Fails, USBHidFailures, testing::ValuesIn(kFailCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A second command while one runs is refused at once and writes nothing.
TEST_F(USBHidTest, OverlappingCommandIsRefused)
{
    ASSERT_TRUE(Search());
    cable->GetFaults().silent = true;
    int expected = 1;
    auto first = std::async(std::launch::async, [&] {
        return hid.SendHIDTOUCommand(1, nullptr, 0, nullptr, &expected, FALSE);
    });
    ASSERT_TRUE(clock.WaitForBlocked(2));  // the sender polls, the reader waits
    int second = 5;
    // On a thread of its own too, so that a second command that waits fails, not hangs.
    auto refused = std::async(std::launch::async, [&] {
        return hid.SendHIDTOUCommand(4, nullptr, 0, nullptr, &second, TRUE);
    });
    const bool atOnce = refused.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    EXPECT_TRUE(atOnce);
    EXPECT_EQ(Written().size(), 1u);
    while (first.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready ||
           refused.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        clock.WaitForBlocked(1, std::chrono::milliseconds(50));
        clock.Advance(10);
    }
    EXPECT_FALSE(refused.get());
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(first.get());
}

// After a replug under a new path the old handles fail; the next search closes them and
// opens the new path.
TEST_F(USBHidTest, ReplugNeedsTheNextSearch)
{
    ASSERT_TRUE(Search());
    cable->Unplug();
    cable->Replug();
    int expected = 1;
    EXPECT_FALSE(Drive([&] {
        return hid.SendHIDTOUCommand(1, nullptr, 0, nullptr, &expected, FALSE);
    }));
    TearDown();  // the reader ends
    ASSERT_TRUE(Search());
    EXPECT_EQ(hid.GetDevicePath(), cable->CablePath());
    EXPECT_EQ(cable->OpenHandles(), 2);
    expected = 1;
    EXPECT_TRUE(Drive([&] {
        return hid.SendHIDTOUCommand(1, nullptr, 0, nullptr, &expected, TRUE);
    }));
    EXPECT_TRUE(ui.Shown().empty());
}

TEST_F(USBHidTest, DeniedOpenSaysSoOnceAndFindsNothing)
{
    cable->GetFaults().openDenied = true;
    EXPECT_FALSE(Search());
    EXPECT_FALSE(Search());
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_NE(std::string(ui.Shown()[0].text).find("70-torvellan-cables.rules"),
              std::string::npos);
    EXPECT_EQ(cable->OpenHandles(), 0);
}

// The reader gives up at its 2 s time-out just as the next command writes: that command found
// the reader still registered and started none, so the ending reader must read on for it.
TEST_F(USBHidTest, ReaderAtItsTimeOutStillTakesTheNextReply)
{
    ASSERT_TRUE(Search());
    cable->GetFaults().holdTimedOutRead = true;
    int none = 0;
    ASSERT_TRUE(hid.SendHIDTOUCommand(0xFE, nullptr, 0, nullptr, &none, TRUE));
    ASSERT_TRUE(clock.WaitForBlocked(1));
    clock.Advance(2000);
    ASSERT_TRUE(cable->WaitUntilReadHeld(std::chrono::seconds(10)));
    int expected = 1;
    auto next = std::async(std::launch::async, [&] {
        return hid.SendHIDTOUCommand(1, nullptr, 0, nullptr, &expected, TRUE);
    });
    ASSERT_TRUE(cable->WaitForOutputReports(2, std::chrono::seconds(10)));
    cable->ReleaseRead();
    // Time moves only once the released reader waits too (or has ended): else the sender's
    // two seconds could pass before the reader has taken the reply that is already there.
    while (next.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        if (clock.WaitForBlocked(hid.IsReaderRunning() ? 2 : 1, std::chrono::milliseconds(50)))
            clock.Advance(10);
    }
    EXPECT_TRUE(next.get());
    EXPECT_TRUE(ui.Shown().empty());
}

} // namespace
