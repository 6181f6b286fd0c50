#include "app/MainFrm.h"

#include "comm/CableFirmwareUpdate.h"
#include "comm/FirmwareWrites.h"
#include "comm/LoggerInterface.h"
#include "comm/LoggerMessages.h"
#include "comm/LoggerStatus.h"
#include "comm/USBComm.h"
#include "comm/USBHid.h"
#include "comm/UsbDeviceManager.h"
#include "comm/UsbTransferEngine.h"
#include "platform/core/Process.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUser.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/CableClock.h"
#include "tests/support/DriverCableSimulator.h"
#include "tests/support/FakeCableHost.h"
#include "tests/support/HidCableSimulator.h"
#include "tests/support/LoggerSimulator.h"
#include "tests/support/ScriptedCableDialogs.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace {

// A cable image: the boot header (marker 0xB2, vendor 0x1234, product 0x0101, release 0x0001,
// 0x00) and bytes counting up by 5, 100 bytes in all: four blocks.
std::vector<BYTE> Image()
{
    std::vector<BYTE> image{0xB2, 0x34, 0x12, 0x01, 0x01, 0x01, 0x00, 0x00};
    while (image.size() < 100)
        image.push_back(static_cast<BYTE>(image.size() * 5));
    return image;
}

// The program with its real main frame, and an HID cable (version P05) that a worker rewrites.
class CloseHold : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::string program = m_folders.Program() + "/torvellan";
        const char* argv[] = {program.c_str()};
        AfxSetCommandLine(1, argv);
        m_app.SetProgramArguments(1, argv);
        ASSERT_TRUE(m_app.InitInstance());
        AfxPumpPendingMessages();
        m_frame = CMainFrame::GetMainFrame();
        ASSERT_NE(m_frame, nullptr);

        m_clockScope.emplace(&m_clock);
        m_hid->SetModel(&m_logger);
        m_hid->SetReply(0x43, {1});
        m_hid->SetVersion("P05");
        m_driver->Unplug();
        m_host.found = 1;
        CString found;
        int state = 0;
        ASSERT_EQ(DriveOnClock(m_clock, [this] { return ReaderRunning(); },
                               [&] {
                                   return m_usb.FindMyUSBDevices(0x101, "VTOUusb", found, &state,
                                                                 1, 0, 0, 0);
                               }),
                  1);
        m_cable = m_usb.FindDeviceByName("VTOUHIDusb");
        ASSERT_NE(m_cable, nullptr);
        std::ofstream(m_folders.File("cable.iic"), std::ios::binary)
            .write(reinterpret_cast<const char*>(m_image.data()),
                   static_cast<std::streamsize>(m_image.size()));
    }

    void TearDown() override
    {
        if (m_app.m_pMainWnd != nullptr) {
            EXPECT_TRUE(CloseMainWindow(m_app));
        }
        m_app.ExitInstance();
        LetHidReaderEnd(m_clock, [this] { return ReaderRunning(); });
    }

    bool ReaderRunning() { return m_usb.GetHid()->IsReaderRunning(); }

    std::size_t BlockWrites() const
    {
        std::size_t n = 0;
        for (const auto& command : m_hid->Commands())
            n += command[0] == 0x42;
        return n;
    }

    CAppFolders m_folders;
    CRecordingUsbManager m_recordingUsb;
    CScriptedUiServices m_ui;
    CTestTorvellanApp m_app;
    CMainFrame* m_frame = nullptr;

    CVirtualClock m_clock;
    std::optional<CClockScope> m_clockScope;
    CLoggerSimulator m_logger{8000};
    std::shared_ptr<CDriverCableSimulator> m_driver =
        std::make_shared<CDriverCableSimulator>(0x1234, 0x0100, 0);
    std::shared_ptr<CHidCableSimulator> m_hid = std::make_shared<CHidCableSimulator>(0x1234);
    CFakeCableHost m_host;
    CUSBComm m_usb{m_driver, m_hid, SimulatedCableIds(), &m_host};
    ILoggerCable* m_cable = nullptr;
    const std::vector<BYTE> m_image = Image();
};

// Closes asked for while a worker rewrites the cable wait for the write; the frame then closes
// once, with the cable written whole.
TEST_F(CloseHold, CloseDuringACableUpdateWaitsForItsEnd)
{
    const HWND frame = m_frame->GetSafeHwnd();
    std::atomic<bool> done{false};
    std::atomic<int> result{0};
    const std::string path = m_folders.File("cable.iic");
    std::thread worker([&] {
        result = UpdateCommCableFirmware(1, m_cable, path.c_str());
        done = true;
    });
    // Time moves whenever the worker (and the cable's reader) wait on the clock.
    std::thread mover([&] {
        while (!done) {
            if (!m_clock.WaitForBlocked(ReaderRunning() ? 2 : 1, std::chrono::milliseconds(20)))
                continue;
            CUsbTransferEngine::WaitForNoRunningWorkers(std::chrono::seconds(2));
            m_clock.Advance(10);
        }
    });
    // The warning window and its close come through this thread's queue; a WM_CLOSE for the
    // frame is kept back to be counted, everything else handled.
    std::vector<MSG> closes;
    const auto pumpUntil = [&](const auto& condition) {
        for (;;) {
            MSG msg;
            while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.hwnd == frame && msg.message == WM_CLOSE) {
                    closes.push_back(msg);
                    continue;
                }
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
            if (condition())
                return;
            std::this_thread::yield();
        }
    };
    pumpUntil([&] { return BlockWrites() >= 1; });

    // Twice, as a user who clicks again would: still one close at the end.
    for (int i = 0; i < 2; ++i) {
        ::SendMessage(frame, WM_CLOSE, 0, 0);
        EXPECT_TRUE(::IsWindow(frame));
    }
    EXPECT_EQ(FirmwareWritesRunning(), 1);

    pumpUntil([&] { return done.load(); });
    worker.join();
    mover.join();
    pumpUntil([] { return true; });    // what the worker posted last
    EXPECT_EQ(result.load(), kFirmwareUpdateDone);
    EXPECT_EQ(FirmwareWritesRunning(), 0);
    EXPECT_EQ(m_hid->Eeprom(0, 100), m_image);
    ASSERT_TRUE(::IsWindow(frame));
    ASSERT_EQ(closes.size(), 1u);
    ::DispatchMessage(&closes[0]);
    EXPECT_FALSE(::IsWindow(frame));
}

// With no write running a close is not held.
TEST_F(CloseHold, NothingHeldWithoutAWrite)
{
    EXPECT_FALSE(HoldCloseWhileFirmwareWrites(m_frame->GetSafeHwnd()));
    const HWND frame = m_frame->GetSafeHwnd();
    ::SendMessage(frame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(frame));
}

// What the logger commands posted to the notify window, in order.
struct CNotified
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const CNotified&) const = default;
};

std::vector<CNotified>& Notified()
{
    static std::vector<CNotified> notified;
    return notified;
}

LRESULT NotifyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The command messages' detail alone: the serial they carry is the interface's own.
    const bool command = message == UM_CMD_START || message == UM_CMD_END || message == UM_CMD_ERR;
    if (message >= UM_CMD_START && message <= UM_SHOW_MESSAGE && message != UM_CMD_PROGRESS)
        Notified().push_back({message, wParam, command ? CommandDetailOf(lParam) : lParam});
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

// The same program retrieving over that cable, through the interface the application makes,
// with a newer cable file (P12) beside the program and the offer answered Now.
class CloseHoldDuringRetrieval : public CloseHold
{
protected:
    void SetUp() override
    {
        CloseHold::SetUp();
        if (HasFatalFailure())
            return;
        {
            // Records to read, or the retrieval ends before it reads the memory.
            auto lock = m_logger.Lock();
            for (int i = 0; i < 20; ++i)
                m_logger.AddRecord(1672549200 + 60 * i, i % 2 == 0);
        }
        std::ofstream(m_folders.Program() + "/VARNcommcable_P120.iic", std::ios::binary)
            .write(reinterpret_cast<const char*>(m_image.data()),
                   static_cast<std::streamsize>(m_image.size()));
        ASSERT_NE(m_hid->Eeprom(0, 100), m_image);    // so that the update shows
        m_previousUsb = SetUsbDeviceManager(&m_usb);
        m_usbInstalled = true;
        // After start-up, which installs the real dialogs.
        m_dialogs.emplace();
        m_dialogs->AnswerOffer(IDOK);
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = &NotifyProc;
            wc.lpszClassName = "CloseHoldNotify";
            return ::RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        m_notify = ::CreateWindowEx(0, "CloseHoldNotify", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                    nullptr, nullptr, nullptr);
        Notified().clear();
    }

    void TearDown() override
    {
        // Time still moves while a failed test's worker is joined, so the join ends.
        m_pauseAfterFirstBlock = false;
        m_app.DeleteLoggerInterface();
        m_mover.request_stop();
        if (m_mover.joinable())
            m_mover.join();
        if (m_notify != nullptr)
            ::DestroyWindow(m_notify);
        m_dialogs.reset();
        if (m_usbInstalled)
            SetUsbDeviceManager(m_previousUsb);
        CloseHold::TearDown();
    }

    bool Ended(int command) const
    {
        for (const CNotified& n : Notified())
            if ((n.message == UM_CMD_END || n.message == UM_CMD_ERR) &&
                n.wParam == static_cast<WPARAM>(command))
                return true;
        return false;
    }

    // Moves time whenever the worker (and the cable's reader) wait, until stopped; held while
    // m_pauseAfterFirstBlock is set and a block has reached the cable, so the update cannot end
    // before the test has asked its closes, however late the test's thread runs. The hold ends
    // after 5 s of real time in any case: a close carried out at once joins the worker inside
    // the test's SendMessage, and that join needs time to move.
    void MoveTime()
    {
        m_mover = std::jthread([this](std::stop_token stop) {
            std::optional<std::chrono::steady_clock::time_point> heldSince;
            while (!stop.stop_requested()) {
                if (m_pauseAfterFirstBlock && BlockWrites() >= 1) {
                    const auto now = std::chrono::steady_clock::now();
                    if (!heldSince)
                        heldSince = now;
                    if (now - *heldSince < std::chrono::seconds(5)) {
                        std::this_thread::yield();
                        continue;
                    }
                }
                if (!m_clock.WaitForBlocked(ReaderRunning() ? 2 : 1,
                                            std::chrono::milliseconds(20)))
                    continue;
                CUsbTransferEngine::WaitForNoRunningWorkers(std::chrono::seconds(2));
                m_clock.Advance(10);
            }
        });
    }

    std::jthread m_mover;
    std::atomic<bool> m_pauseAfterFirstBlock{false};
    IUsbDeviceManager* m_previousUsb = nullptr;
    bool m_usbInstalled = false;
    std::optional<CScriptedCableDialogs> m_dialogs;
    HWND m_notify = nullptr;
};

// Closes asked for while the retrieval worker rewrites the cable wait for the write: the frame
// stays open, then closes once with the cable written whole, and the retrieval ends as a
// failed read with no message of its own.
TEST_F(CloseHoldDuringRetrieval, CloseWaitsForTheWorkersCableUpdate)
{
    const HWND frame = m_frame->GetSafeHwnd();
    CLoggerInterface* iface = m_app.CreateLoggerInterface("VTOUHIDusb", m_notify);
    ASSERT_NE(iface, nullptr);
    MoveTime();

    // A WM_CLOSE for the frame is kept back, with whether the cable was whole when it came;
    // everything else is handled. Bounded in real time only for a worker that never ends.
    struct CClose
    {
        MSG msg;
        bool writing;
        bool written;
    };
    std::vector<CClose> closes;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto pumpUntil = [&](const auto& condition) {
        for (;;) {
            MSG msg;
            while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.hwnd == frame && msg.message == WM_CLOSE) {
                    closes.push_back({msg, FirmwareWritesRunning() != 0,
                                      m_hid->Eeprom(0, 100) == m_image});
                    continue;
                }
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::yield();
        }
    };

    CLoggerStatus status;
    ASSERT_EQ(iface->StartReadStatus(&status), 1);
    ASSERT_TRUE(pumpUntil([&] { return Ended(CMD_READ_STATUS); }));
    iface->CancelCommand();
    pumpUntil([] { return true; });
    Notified().clear();

    m_pauseAfterFirstBlock = true;
    ASSERT_EQ(iface->StartRetrieveData(&status), 1);
    ASSERT_TRUE(pumpUntil([&] { return BlockWrites() >= 1; }));
    ASSERT_EQ(FirmwareWritesRunning(), 1);

    // Twice, as a user who clicks again would.
    for (int i = 0; i < 2; ++i) {
        ::SendMessage(frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(::IsWindow(frame)) << "closed while the cable was being written";
    }
    m_pauseAfterFirstBlock = false;

    ASSERT_TRUE(pumpUntil([&] { return Ended(CMD_RETRIEVE_DATA); }))
        << "the retrieval never ended";
    iface->CancelCommand();
    m_mover.request_stop();
    m_mover.join();
    pumpUntil([] { return true; });    // what the worker posted last

    EXPECT_EQ(m_hid->Eeprom(0, 100), m_image);
    EXPECT_EQ(Notified(), (std::vector<CNotified>{{UM_CMD_START, CMD_RETRIEVE_DATA, 0},
                                                  {UM_CMD_ERR, CMD_RETRIEVE_DATA, 0}}));
    const auto calls = m_dialogs->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, CScriptedCableDialogs::EKind::Offer);
    ASSERT_TRUE(::IsWindow(frame));
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_FALSE(closes[0].writing);
    EXPECT_TRUE(closes[0].written);
    ::DispatchMessage(&closes[0].msg);    // the close that came back, carried out
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_EQ(m_app.GetLoggerInterface(), nullptr);    // went with the frame
}

}
