#include "tests/support/HidCableSimulator.h"

#include "platform/core/Clock.h"
#include "platform/core/LastError.h"
#include "platform/win32/UsbDriverBackend.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Bytes here are derived from the report layout: output [0][n + 2][command][data],
// input [0][n + 2][echo][data], 65 bytes each.
class HidCableSimulatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        clock.SetAutoAdvance(true);
        ASSERT_EQ(cable.Open(cable.CablePath(), FALSE, &in), 0u);
        ASSERT_EQ(cable.Open(cable.CablePath(), TRUE, &out), 0u);
    }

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

    CVirtualClock clock;
    CClockScope scope{&clock};
    CHidCableSimulator cable{0x1234};
    HANDLE in = nullptr;
    HANDLE out = nullptr;
};

TEST_F(HidCableSimulatorTest, ListsTheCableAmongOtherInterfacesByPath)
{
    const auto list = cable.Enumerate();
    ASSERT_EQ(list.size(), 4u);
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
    std::vector<BYTE> block(120);
    for (int i = 0; i < 120; ++i)
        block[i] = static_cast<BYTE>(0x80 + i);
    block[0] = 7;
    // 120 block bytes: 62 and 58 data bytes, length bytes 64 and 60.
    ASSERT_EQ(Send(Report(64, 7, {block.begin(), block.begin() + 62})), 0u);
    EXPECT_TRUE(cable.Commands().empty());
    ASSERT_EQ(Send(Report(60, 7, {block.begin() + 62, block.end()})), 0u);
    EXPECT_EQ(Take(), Report(2, 7, {}));
    std::vector<BYTE> expected(120, 0);
    std::copy(block.begin() + 16, block.begin() + 66, expected.begin() + 16);
    EXPECT_EQ(cable.StatusBlock(), expected);
    ASSERT_EQ(cable.Commands().size(), 1u);
    EXPECT_EQ(cable.Commands()[0].size(), 121u);
}

TEST_F(HidCableSimulatorTest, EchoFaults)
{
    struct Case
    {
        const char* name;
        bool attached;
        int noLogger;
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
        cable.SetLoggerAttached(c.attached);
        cable.GetFaults().noLoggerEchoes = c.noLogger;
        cable.GetFaults().wrongEcho.clear();
        if (c.wrong >= 0)
            cable.GetFaults().wrongEcho[c.command] = static_cast<BYTE>(c.wrong);
        ASSERT_EQ(Send(Report(2, c.command, {})), 0u);
        DWORD error = 0;
        const auto reply = Take(&error);
        EXPECT_EQ(reply, c.reply);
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
    cable.GetFaults().staleReport = Report(3, 0x06, {0x42});
    ASSERT_EQ(Send(Report(2, 0x01, {})), 0u);
    EXPECT_EQ(Take(), Report(3, 0x06, {0x42}));
    EXPECT_EQ(Take(), Report(2, 0x01, {}));
}

TEST_F(HidCableSimulatorTest, OpensOnceAndReplugsUnderANewPath)
{
    HANDLE again = nullptr;
    EXPECT_EQ(cable.Open(cable.CablePath(), FALSE, &again), static_cast<DWORD>(ERROR_BUSY));
    const CString oldPath = cable.CablePath();
    cable.Unplug();
    DWORD error = 0;
    Take(&error);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(Send(Report(2, 1, {})), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    cable.Replug();
    EXPECT_NE(cable.CablePath(), oldPath);
    EXPECT_EQ(Send(Report(2, 1, {})), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(cable.Open(oldPath, FALSE, &again), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    ASSERT_EQ(cable.Open(cable.CablePath(), TRUE, &again), 0u);
    EXPECT_EQ(cable.Write(again, Report(2, 1, {}).data(), 65), 0u);
    cable.Close(in);
    cable.Close(out);
    cable.Close(again);
    EXPECT_EQ(cable.OpenHandles(), 0);
    cable.GetFaults().openDenied = true;
    EXPECT_EQ(cable.Open(cable.CablePath(), FALSE, &again),
              static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

} // namespace
