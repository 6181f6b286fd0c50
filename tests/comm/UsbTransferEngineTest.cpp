#include "comm/UsbTransferEngine.h"

#include "platform/core/Clock.h"
#include "platform/core/WinThread.h"
#include "platform/win32/SerialBackend.h"
#include "platform/win32/UsbDriverBackend.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/FakeCableHost.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using case_print::PrintTo;

// A driver that answers each transfer from a script; a held answer waits for Release. Pipe
// resets are only recorded.
class CScriptedDriver final : public IUsbDriverBackend
{
public:
    struct Answer
    {
        DWORD error = 0;
        std::vector<BYTE> bytes;
        bool hold = false;
    };

    void Script(Answer answer)
    {
        std::lock_guard guard(m_lock);
        m_answers.push_back(std::move(answer));
    }
    void Release()
    {
        std::lock_guard guard(m_lock);
        m_released = true;
        m_changed.notify_all();
    }
    bool WaitHeld()
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_holding; });
    }
    bool IsHolding()
    {
        std::lock_guard guard(m_lock);
        return m_holding && !m_released;
    }
    std::vector<DWORD> ResetPipes()
    {
        std::lock_guard guard(m_lock);
        return m_resets;
    }
    int Transfers()
    {
        std::lock_guard guard(m_lock);
        return m_transfers;
    }

    DWORD Open(const CString&, HANDLE* handle) override
    {
        *handle = reinterpret_cast<HANDLE>(1);
        return 0;
    }
    void Close(HANDLE) override {}
    DWORD DeviceIoControl(HANDLE, DWORD code, const BYTE* input, DWORD, BYTE* output,
                          DWORD outputSize, DWORD* returned) override
    {
        std::unique_lock lock(m_lock);
        if (code == IOCTL_EZUSB_RESETPIPE) {
            m_resets.push_back(input[0]);
            return 0;
        }
        ++m_transfers;
        Answer answer = m_answers.empty() ? Answer{} : m_answers.front();
        if (!m_answers.empty())
            m_answers.pop_front();
        if (answer.hold) {
            m_holding = true;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_released; });
        }
        const DWORD n = std::min<DWORD>(outputSize, static_cast<DWORD>(answer.bytes.size()));
        std::copy(answer.bytes.begin(), answer.bytes.begin() + n, output);
        *returned = n;
        return answer.error;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Answer> m_answers;
    std::vector<DWORD> m_resets;
    int m_transfers = 0;
    bool m_holding = false;
    bool m_released = false;
};

class UsbTransferEngineTest : public testing::Test
{
protected:
    // Runs one transfer on its own thread and moves virtual time poll by poll, each time
    // after a worker that has answered has recorded its end.
    int Run(DWORD code, BYTE* output, DWORD outputSize, DWORD* returned, int requested)
    {
        const BYTE pipe[4] = {code == IOCTL_EZUSB_BULK_READ ? BYTE{1} : BYTE{2}, 0, 0, 0};
        auto result = std::async(std::launch::async, [&] {
            return engine.Run(reinterpret_cast<HANDLE>(1), code, pipe, sizeof pipe, output,
                              outputSize, returned, requested);
        });
        while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            if (!clock.WaitForBlocked(1, std::chrono::milliseconds(50)))
                continue;
            // The engine sleeps; a worker it started answers (or is held) before time moves.
            for (int i = 0; i < 2000 && CUsbTransferEngine::RunningWorkers() > 0 &&
                                !driver->IsHolding();
                 ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            clock.Advance(100);
        }
        return result.get();
    }

    CVirtualClock clock;
    CClockScope clockScope{&clock};
    CScriptedUiServices ui;
    CFakeCableHost host;
    std::shared_ptr<CScriptedDriver> driver = std::make_shared<CScriptedDriver>();
    CUsbTransferEngine engine{driver, &host};
};

struct ReadCase
{
    const char* name;
    CScriptedDriver::Answer answer;
    int code;
    DWORD returned;
    std::vector<DWORD> resets;
};

// Three data bytes 0x10 0x20 0x30: sum 0x60, complement 0xFF - 0x60 = 0x9F.
const ReadCase kReadCases[] = {
    {"GoodReadShowsTheDataOnly", {0, {0x10, 0x20, 0x30, 0x60, 0x9F}}, USB_TRANSFER_DONE, 3, {}},
    {"NoChecksumBytes", {0, {0x10, 0x20, 0x30}}, USB_TRANSFER_CHECKSUM, 3, {3}},
    // 0x9E is the complement of 0x61, but the data sum to 0x60.
    {"SumWrongComplementRight", {0, {0x10, 0x20, 0x30, 0x61, 0x9E}}, USB_TRANSFER_CHECKSUM, 5,
     {3}},
    {"ComplementWrong", {0, {0x10, 0x20, 0x30, 0x60, 0x9E}}, USB_TRANSFER_CHECKSUM, 5, {3}},
    {"DriverTimeOut", {ERROR_OPERATION_ABORTED, {}}, USB_TRANSFER_NO_ANSWER, 0, {4}},
    {"OtherDriverError", {ERROR_GEN_FAILURE, {}}, USB_TRANSFER_FAILED, 0, {4}},
};

class UsbTransferReadTest : public UsbTransferEngineTest,
                            public testing::WithParamInterface<ReadCase>
{};

TEST_P(UsbTransferReadTest, ChecksReplyAndMapsFailures)
{
    const ReadCase& c = GetParam();
    driver->Script(c.answer);
    BYTE buffer[64] = {};
    DWORD returned = 0;
    EXPECT_EQ(Run(IOCTL_EZUSB_BULK_READ, buffer, sizeof buffer, &returned, 3), c.code);
    EXPECT_EQ(engine.LastError(), c.code);
    EXPECT_EQ(host.busy.load(), 0);
    EXPECT_EQ(driver->ResetPipes(), c.resets);
    if (c.answer.error == 0) {
        EXPECT_EQ(returned, c.returned);
    }
    // Only a failed control call shows a box: the worker's, with the system's text.
    const auto shown = ui.Shown();
    if (c.answer.error != 0) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(std::string(shown[0].text).find(
                      "USBIoThreadProc(): DeviceIoControl call failed (Error " +
                      std::to_string(c.answer.error) + ")"),
                  std::string::npos);
        EXPECT_EQ(shown[0].caption, CString("USBComm Error"));
    } else {
        EXPECT_TRUE(shown.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, UsbTransferReadTest, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UsbTransferEngineTest, TransferUnderWayRefusesAnotherAndKeepsTheFlag)
{
    host.busy = 1;
    BYTE data[4] = {};
    DWORD returned = 0;
    EXPECT_EQ(engine.Run(nullptr, IOCTL_EZUSB_BULK_WRITE, nullptr, 0, data, 4, &returned, -1),
              USB_TRANSFER_BUSY);
    EXPECT_EQ(host.busy.load(), 1);
    EXPECT_EQ(driver->Transfers(), 0);
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Shown()[0].text, CString("StartUSBIoThread(): USB IO Busy"));
}

TEST_F(UsbTransferEngineTest, DetectionLongerThanOneSecondGivesUp)
{
    host.detecting = 1;
    BYTE data[4] = {};
    DWORD returned = 0;
    const ULONGLONG start = clock.Now();
    EXPECT_EQ(Run(IOCTL_EZUSB_BULK_WRITE, data, 4, &returned, -1), USB_TRANSFER_DETECTING);
    EXPECT_EQ(clock.Now() - start, 1000u);
    EXPECT_EQ(host.busy.load(), 0);
    EXPECT_EQ(driver->Transfers(), 0);
}

// The driver's time-out on the UI thread: the first poll sees the end, the worker's box is up
// before the engine returns, shown by the UI thread itself, and the code is 8.
TEST_F(UsbTransferEngineTest, DriverTimeOutSeenAtTheFirstPoll)
{
    driver->Script({ERROR_OPERATION_ABORTED, {}});
    BYTE buffer[8] = {};
    DWORD returned = 0;
    // The engine runs here, on the UI thread; another thread moves time once, after the worker
    // has answered and ended, before virtual time moved at all.
    std::size_t shownAtFirstPoll = 99;
    std::thread mover([&] {
        // The engine counts its worker before it starts it, then sleeps in its first poll.
        if (!clock.WaitForBlocked(1, std::chrono::seconds(10)) ||
            !CUsbTransferEngine::WaitForNoRunningWorkers(std::chrono::seconds(10)))
            return;
        shownAtFirstPoll = ui.Shown().size();
        clock.Advance(100);
    });
    const int code =
        engine.Run(nullptr, IOCTL_EZUSB_BULK_READ, nullptr, 0, buffer, 8, &returned, 1);
    const std::size_t shownOnReturn = ui.Shown().size();
    mover.join();
    EXPECT_EQ(code, USB_TRANSFER_NO_ANSWER);
    EXPECT_EQ(driver->Transfers(), 1);
    EXPECT_EQ(clock.Now(), 100u);
    EXPECT_EQ(shownAtFirstPoll, 0u);         // the worker showed nothing itself
    ASSERT_EQ(shownOnReturn, 1u);
    EXPECT_EQ(ui.Shown()[0].threadId, ::GetCurrentThreadId());
}

// A call held past 10 s is given up; when it ends later it writes nothing the caller sees and
// shows nothing.
TEST_F(UsbTransferEngineTest, GivenUpCallWritesNothingWhenItEnds)
{
    driver->Script({0, {0xAA, 0xAA, 0xAA, 0xAA, 0x54, 0xAB}, true});
    std::vector<BYTE> buffer(8, 0x11);
    DWORD returned = 0;
    EXPECT_EQ(Run(IOCTL_EZUSB_BULK_READ, buffer.data(), 8, &returned, 4), USB_TRANSFER_FAILED);
    EXPECT_EQ(clock.Now(), 10000u);
    EXPECT_EQ(host.busy.load(), 0);
    ASSERT_TRUE(driver->WaitHeld());
    driver->Release();
    EXPECT_TRUE(CUsbTransferEngine::WaitForNoRunningWorkers(std::chrono::seconds(5)));
    ASSERT_EQ(CUsbTransferEngine::RunningWorkers(), 0);
    EXPECT_EQ(buffer, std::vector<BYTE>(8, 0x11));
    EXPECT_EQ(returned, 0u);
    EXPECT_TRUE(ui.Shown().empty());
}

} // namespace
