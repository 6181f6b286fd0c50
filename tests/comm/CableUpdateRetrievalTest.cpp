#include "comm/LoggerInterface.h"

#include "comm/LoggerMessages.h"
#include "comm/USBComm.h"
#include "comm/USBHid.h"
#include "comm/UsbDeviceManager.h"
#include "comm/UsbTransferEngine.h"
#include "platform/core/WinThread.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinUser.h"
#include "resources/Dialogs.h"
#include "tests/comm/LoggerTestRig.h"
#include "tests/support/DriverCableSimulator.h"
#include "tests/support/FakeCableHost.h"
#include "tests/support/FakeFirmwareServices.h"
#include "tests/support/HidCableSimulator.h"
#include "tests/support/ScriptedCableDialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Boxes that reach the UI thread through a hand-over, as the real services do: each is
// recorded on the thread that answered it, with the answer its caller got back.
class CHandedOverUiServices : public CScriptedUiServices
{
public:
    int MessageBox(HWND owner, const CString& text, const CString& caption,
                   UINT type) override
    {
        const auto answer = static_cast<int>(AfxCallOnUiThread(
            [=, this]() -> LRESULT {
                return CScriptedUiServices::MessageBox(owner, text, caption, type);
            },
            AfxDefaultMessageBoxAnswer(type)));
        std::lock_guard lock(m_mutex);
        m_answers.push_back({text, answer});
        return answer;
    }

    struct CAnswer
    {
        CString text;
        int answer;
    };
    std::vector<CAnswer> Answers() const
    {
        std::lock_guard lock(m_mutex);
        return m_answers;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<CAnswer> m_answers;
};

// A cable image: boot header (0xB2, vendor 0x1234, product 0x0101, release 1, 0), then bytes
// counting up: 100 bytes, four blocks.
std::vector<BYTE> Image()
{
    std::vector<BYTE> image{0xB2, 0x34, 0x12, 0x01, 0x01, 0x01, 0x00, 0x00};
    while (image.size() < 100)
        image.push_back(static_cast<BYTE>(image.size() * 3));
    return image;
}

const char kSuccessText[] =
    "The Communication Cable firmware was updated successfully.\n\nUnplug the logger (if any) "
    "from the cable, then momentarily disconnect the Communication Cable from the computer to "
    "activate the new firmware.\n\nPlease retry the Torvellan operation you requested.";

// A retrieval over the HID cable (version P05) with a newer cable file P12 beside the program
// and the offer answered Now.
class CableUpdateDuringRetrieval : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterResourceDialogs();     // the warning window's template
        rig.clock.SetAutoAdvance(false);
        for (int i = 0; i < 20; ++i)
            rig.logger.AddRecord(1672549200 + 60 * i, i % 2 == 0);
        hid->SetModel(&rig.logger);
        hid->SetReply(0x43, {1});
        hid->SetVersion("P05");
        driver->Unplug();
        host.found = 1;
        std::ofstream(dir.File("VARNcommcable_P120.iic"), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));
        CString found;
        int state = 0;
        auto search = std::async(std::launch::async, [&] {
            return usb.FindMyUSBDevices(0x101, "VTOUusb", found, &state, 1, 0, 0, 0);
        });
        while (search.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            Step();
        ASSERT_EQ(search.get(), 1);
        previous = SetUsbDeviceManager(&usb);
        dialogs.AnswerOffer(IDOK);
    }

    void TearDown() override
    {
        while (usb.GetHid()->IsReaderRunning())
            Step();
        SetUsbDeviceManager(previous);
        rig.clock.SetAutoAdvance(true);
    }

    // Moves time once the worker (and the HID reader) wait; `others` more threads wait on the
    // clock too (the UI thread joining the worker).
    void Step(int others = 0)
    {
        if (!rig.clock.WaitForBlocked((usb.GetHid()->IsReaderRunning() ? 2 : 1) + others,
                                      std::chrono::milliseconds(5)))
            return;
        CUsbTransferEngine::WaitForNoRunningWorkers(std::chrono::seconds(2));
        rig.clock.Advance(10);
    }

    std::size_t Ends(int command)
    {
        std::size_t n = 0;
        for (const CPosted& p : rig.Posted())
            n += (p.message == UM_CMD_END || p.message == UM_CMD_ERR) &&
                 p.wParam == static_cast<WPARAM>(command);
        return n;
    }

    // The logger's status over the cable, as the program reads it before a retrieval; what
    // it posted is dropped.
    void ReadStatus(CLoggerInterface& iface, CLoggerStatus& status)
    {
        ASSERT_EQ(iface.StartReadStatus(&status), 1);
        while (Ends(CMD_READ_STATUS) == 0) {
            rig.PumpPending();
            Step();
        }
        iface.CancelCommand();
        rig.PumpPending();
        posted = rig.Posted().size();
    }

    std::vector<CPosted> PostedSinceStatus() const
    {
        const std::vector<CPosted> all = rig.Posted();
        return std::vector<CPosted>(all.begin() + static_cast<std::ptrdiff_t>(posted), all.end());
    }

    std::size_t posted = 0;

    CLoggerTestRig rig{8000};
    CHandedOverUiServices ui;
    CTempDir dir;
    CFakeFirmwareServices app{CString(dir.Path().c_str())};
    CScriptedCableDialogs dialogs;
    CFakeCableHost host;
    std::shared_ptr<CHidCableSimulator> hid = std::make_shared<CHidCableSimulator>(0x1234);
    std::shared_ptr<CDriverCableSimulator> driver =
        std::make_shared<CDriverCableSimulator>(0x1234, 0x0100, 0);
    CUSBComm usb{driver, hid, SimulatedCableIds(), &host};
    IUsbDeviceManager* previous = nullptr;
    const std::vector<BYTE> image = Image();
};

// The worker's offer and boxes are answered on the UI thread; after the update the command
// ends as a failed read, with no message of its own (no 1316).
TEST_F(CableUpdateDuringRetrieval, NowUpdatesTheCableAndEndsTheCommand)
{
    CLoggerInterface iface("VTOUHIDusb", rig.window);
    CLoggerStatus status;
    ReadStatus(iface, status);
    ASSERT_EQ(iface.StartRetrieveData(&status), 1);
    // A worker that posts no end would leave the retrieve dialog waiting for ever: one
    // generous real-time bound that only that fault reaches.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Ends(CMD_RETRIEVE_DATA) == 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the command never ended";
        rig.PumpPending();
        Step();
    }
    iface.CancelCommand();
    rig.PumpPending();

    EXPECT_EQ(PostedSinceStatus(), (std::vector<CPosted>{{UM_CMD_START, CMD_RETRIEVE_DATA, 0},
                                                         {UM_CMD_ERR, CMD_RETRIEVE_DATA, 0}}))
        << Describe(rig.Posted());
    EXPECT_EQ(hid->Eeprom(0, 100), image);
    const DWORD uiThread = GetCurrentThreadId();
    const auto calls = dialogs.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, CScriptedCableDialogs::EKind::Offer);
    EXPECT_EQ(calls[0].threadId, uiThread);
    const auto shown = ui.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, CString(kSuccessText));
    EXPECT_EQ(shown[0].threadId, uiThread);
    EXPECT_TRUE(rig.ui.Shown().empty());   // nothing reached the services underneath
    EXPECT_EQ(rig.BoxIds(), std::vector<int>{});
    EXPECT_EQ(::FindWindow(nullptr, "Communication Cable Firmware Update"), nullptr);
}

// Destroying the interface while its worker writes the cable: the update still runs to its
// end (the destructor joins it), and the worker's boxes give their defaults at once instead of
// waiting for the UI thread, which is inside the destructor. The warning window goes too.
TEST_F(CableUpdateDuringRetrieval, DestructorWaitsForTheUpdate)
{
    auto iface = std::make_unique<CLoggerInterface>("VTOUHIDusb", rig.window);
    CLoggerStatus status;
    ReadStatus(*iface, status);
    ASSERT_EQ(iface->StartRetrieveData(&status), 1);
    // Until the first block write has reached the cable.
    const auto writing = [&] {
        for (const auto& command : hid->Commands())
            if (command[0] == 0x42)
                return true;
        return false;
    };
    while (!writing()) {
        rig.PumpPending();
        Step();
    }
    ASSERT_NE(::FindWindow(nullptr, "Communication Cable Firmware Update"), nullptr);
    std::atomic<bool> destroyed{false};
    std::thread mover([&] {
        while (!destroyed)
            Step(1);
    });
    iface.reset();
    destroyed = true;
    mover.join();

    EXPECT_EQ(hid->Eeprom(0, 100), image);
    const auto answers = ui.Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].text, CString(kSuccessText));
    EXPECT_EQ(answers[0].answer, IDOK);        // the default of an OK box, nobody asked
    EXPECT_TRUE(ui.Shown().empty());
    rig.PumpPending();
    EXPECT_EQ(::FindWindow(nullptr, "Communication Cable Firmware Update"), nullptr);
}

}
