/*
 * Exercises the cable search of CUSBComm against simulated HID and driver cables: which cable
 * wins, what is reported about the logger, and what stays behind in the object. The fixture runs a
 * search on a driven virtual clock and keeps the name it hands back; the tests then inspect the
 * slots, the simulators' logs and the boxes shown. Most fixture tests unplug the HID simulator
 * first, since otherwise the search stops there and the driver cable is not asked.
 */
#include "comm/USBComm.h"

#include "comm/DevicePort.h"
#include "comm/LoggerMessages.h"
#include "comm/USBDevice.h"
#include "comm/USBHid.h"
#include "platform/core/Clock.h"
#include "platform/win32/HidapiBackend.h"
#include "platform/win32/LibusbDriverBackend.h"
#include "platform/win32/SerialBackend.h"
#include "platform/win32/UsbDriverBackend.h"
#include "tests/support/CableClock.h"
#include "tests/support/DriverCableSimulator.h"
#include "tests/support/FakeCableHost.h"
#include "tests/support/HidCableSimulator.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

class USBCommTest : public testing::Test
{
protected:
    // The HID reader thread may still be waiting on this fixture's clock, so it has to end here,
    // while clock and usb are alive; members are destroyed after TearDown returns.
    void TearDown() override
    {
        LetHidReaderEnd(clock, [this] { return usb.GetHid()->IsReaderRunning(); });
    }

    // A search on its own thread, moving virtual time while it (and the HID reader) wait.
    int Search(const char* base, int* loggerState, int checkLogger = 1)
    {
        CString found;
        const int count =
            DriveOnClock(clock, [this] { return usb.GetHid()->IsReaderRunning(); }, [&] {
                return usb.FindMyUSBDevices(0x101, base, found, loggerState, checkLogger, 0, 0, 0);
            });
        foundName = found;
        return count;
    }

    // Reduces the simulator's log to the control codes sent. An open is logged with code 0, which
    // is how DriverCableInSlotThree counts its opens, and entries with all bits set are dropped as
    // well.
    std::vector<DWORD> DriverCodes() const
    {
        std::vector<DWORD> codes;
        for (const auto& call : driver->Calls())
            if (call.code != 0 && call.code != ~DWORD{0})
                codes.push_back(call.code);
        return codes;
    }

    // Declaration order matters from here on: the clock comes before its scope, and usb comes
    // after driver, hid and host, which it is given. Destruction runs in reverse, so usb goes
    // before them.
    CVirtualClock clock;
    CClockScope clockScope{&clock};
    CScriptedUiServices ui;
    CFakeCableHost host;
    std::shared_ptr<CDriverCableSimulator> driver =
        std::make_shared<CDriverCableSimulator>(0x1234, 0x0100, 3);
    std::shared_ptr<CHidCableSimulator> hid = std::make_shared<CHidCableSimulator>(0x1234);
    CUSBComm usb{driver, hid, SimulatedCableIds(), &host};
    CString foundName;
};

TEST_F(USBCommTest, HidCableComesFirstAndTakesASecond)
{
    // A reply of 1 to command 0x43 reports a logger on the cable; it is what makes state 1 below.
    hid->SetReply(0x43, {1});
    int state = 0;
    const ULONGLONG start = clock.Now();
    EXPECT_EQ(Search("VTOUusb", &state), 1);
    // Virtual milliseconds: the search has to let at least 1000 of them pass, and the driving loop
    // supplies them without a real wait.
    EXPECT_GE(clock.Now() - start, 1000u);
    EXPECT_EQ(foundName, CString("VTOUHIDusb"));
    EXPECT_EQ(state, 1);
    EXPECT_EQ(usb.GetCableKind(), 1);
    EXPECT_FALSE(usb.IsDriverCableFound());
    EXPECT_EQ(usb.GetCurrentDeviceIndex(), 0);
    EXPECT_TRUE(usb.IsDevicePresent(0));
    ILoggerCable* cable = usb.FindDeviceByName("VTOUHIDusb");
    ASSERT_NE(cable, nullptr);
    EXPECT_EQ(cable->GetCableKind(), 1);
    EXPECT_EQ(hid->Commands(), (std::vector<std::vector<BYTE>>{{0x43}}));
    EXPECT_TRUE(driver->Calls().empty());  // no driver scan once the HID cable is found
    EXPECT_TRUE(ui.Shown().empty());
}

// The driver cable answers only under slot 3: slots 0 to 2 are absent, 3 gets its object, and
// nothing after 3 is tried.
TEST_F(USBCommTest, DriverCableInSlotThree)
{
    hid->Unplug();
    EXPECT_EQ(usb.FindDeviceByName("VTOUHIDusb"), nullptr);
    int state = 0;
    EXPECT_EQ(Search("VTOUusb", &state), 1);
    EXPECT_EQ(foundName, CString("VTOUusb-3"));
    EXPECT_EQ(state, 1);
    EXPECT_TRUE(usb.IsDriverCableFound());
    EXPECT_EQ(usb.GetCableKind(), 0);
    EXPECT_EQ(usb.GetCurrentDeviceIndex(), 3);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_FALSE(usb.IsDevicePresent(slot));
        EXPECT_EQ(usb.GetDevice(slot), nullptr);
    }
    ASSERT_NE(usb.GetDevice(3), nullptr);
    EXPECT_EQ(usb.GetDevice(3)->GetDeviceName(), CString("VTOUusb-3"));
    EXPECT_EQ(usb.GetDevice(3)->GetDeviceIndex(), 3);
    // Four opens asked (slots 0-3), one answered.
    int opens = 0;
    for (const auto& call : driver->Calls())
        opens += call.code == 0 ? 1 : 0;
    EXPECT_EQ(opens, 4);
    // A new cable: the driver query, its empty answer asks for the interface, then the
    // logger check while the search's handle is open.
    EXPECT_EQ(DriverCodes(), (std::vector<DWORD>{IOCTL_EZUSB_DRIVER_QUERY,
                                                 IOCTL_EZUSB_SETINTERFACE,
                                                 IOCTL_EZUSB_VENDOR_OR_CLASS_REQUEST}));
    EXPECT_EQ(driver->OpenHandles(), 0);
    EXPECT_EQ(host.detecting, 0);
    EXPECT_EQ(host.detectingSeen, 1);
    EXPECT_TRUE(ui.Shown().empty());

    // The second search reuses the object and sets no interface again.
    CUSBDevice* first = usb.GetDevice(3);
    EXPECT_EQ(Search("VTOUusb", &state), 1);
    EXPECT_EQ(usb.GetDevice(3), first);
    // Three codes from the first search plus the logger check of the second make four; a repeated
    // query or SETINTERFACE would raise the count.
    EXPECT_EQ(DriverCodes().size(), 4u);
    EXPECT_EQ(DriverCodes().back(), IOCTL_EZUSB_VENDOR_OR_CLASS_REQUEST);
}

TEST_F(USBCommTest, FailingSetInterfaceShowsBothBoxesAndStillFinds)
{
    hid->Unplug();
    // ERROR_GEN_FAILURE is 31, or 0x1f, the number the first box must carry. Setting the interface
    // fails, but the search still counts the cable, so the result stays 1.
    driver->GetFaults().errors[IOCTL_EZUSB_SETINTERFACE] = ERROR_GEN_FAILURE;
    int state = 0;
    EXPECT_EQ(Search("VTOUusb", &state), 1);
    const std::vector<CString> texts = ui.ShownTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Find("USBSetInterface: Error 31 (0x1f) in call to DeviceIoControl"), 0);
    EXPECT_EQ(texts[1], CString("FindMyUSBDevices(): Call to USBSetInterface() failed"));
    EXPECT_TRUE(usb.IsDevicePresent(3));
}

TEST_F(USBCommTest, UnpluggedCableIsAbsentAfterTheNextSearch)
{
    hid->Unplug();
    int state = 0;
    ASSERT_EQ(Search("VTOUusb", &state), 1);
    driver->Unplug();
    EXPECT_TRUE(usb.IsDevicePresent(3));  // nothing follows the bus between searches
    EXPECT_EQ(Search("VTOUusb", &state), 0);
    EXPECT_EQ(state, 2);
    EXPECT_FALSE(usb.IsDevicePresent(3));
    EXPECT_EQ(usb.GetCurrentDeviceIndex(), -1);
    EXPECT_FALSE(usb.IsDriverCableFound());
    // The object lives on for the facade that holds it.
    EXPECT_NE(usb.FindDeviceByName("VTOUusb-3"), nullptr);
    EXPECT_TRUE(ui.Shown().empty());
}

TEST_F(USBCommTest, SearchDuringATransferSearchesNothing)
{
    hid->Unplug();
    int state = 0;
    ASSERT_EQ(Search("VTOUusb", &state), 1);
    const size_t calls = driver->Calls().size();
    // With busy set the search answers from what it already knows. The cable is pulled as well, so
    // a search that did touch the bus would return 0 and add calls to the log.
    host.busy = 1;
    driver->Unplug();
    // Neither 1 nor 2, so the check below proves that state is written even when nothing is
    // searched.
    state = 7;
    EXPECT_EQ(Search("VTOUusb", &state), 1);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(driver->Calls().size(), calls);
    EXPECT_TRUE(usb.IsDevicePresent(3));
}

TEST_F(USBCommTest, NoCableFindsNothingAndSaysNothing)
{
    hid->Unplug();
    driver->Unplug();
    int state = 0;
    EXPECT_EQ(Search("VTOUusb", &state), 0);
    EXPECT_EQ(Search("ezusb", &state), 0);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(usb.GetCurrentDeviceIndex(), -1);
    EXPECT_TRUE(ui.Shown().empty());
}

TEST_F(USBCommTest, DeniedDriverCableSaysSoOnceAndIsNotFound)
{
    hid->Unplug();
    driver->GetFaults().openDenied = true;
    int state = 0;
    EXPECT_EQ(Search("VTOUusb", &state), 0);
    EXPECT_EQ(Search("VTOUusb", &state), 0);
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_NE(std::string(ui.Shown()[0].text).find("70-torvellan-cables.rules"),
              std::string::npos);
}

// A status read through the facade, over the cable the search found.
TEST_F(USBCommTest, FacadeReadsTheStatusOverTheFoundCable)
{
    hid->Unplug();
    std::vector<BYTE> block(120);
    for (int i = 0; i < 120; ++i)
        block[i] = static_cast<BYTE>(i);
    driver->SetStatusBlock(block);
    int state = 0;
    ASSERT_EQ(Search("VTOUusb", &state), 1);
    // CDevicePort gets only a name, so it needs the global manager to reach usb. The inner block
    // makes sure the port is destroyed before the previous manager is put back.
    IUsbDeviceManager* previous = SetUsbDeviceManager(&usb);
    {
        CDevicePort port("VTOUusb-3");
        ASSERT_EQ(port.GetPortType(), PORT_TYPE_USB);
        EXPECT_TRUE(port.IsOpen());
        BYTE read[120] = {};
        auto result = std::async(std::launch::async, [&] {
            return port.ReadTOUStatusBlock(read, TRUE);
        });
        while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            // The limit is in real time: after 50 ms without a blocked thread the loop looks again
            // whether the read has ended, so it does not hang on a read that no longer waits.
            if (!clock.WaitForBlocked(1, std::chrono::milliseconds(50)))
                continue;
            // Time moves only after the transfer workers have ended; advancing earlier could run a
            // waiting read into its time-out before its answer is in.
            CUsbTransferEngine::WaitForNoRunningWorkers(std::chrono::seconds(2));
            clock.Advance(100);
        }
        EXPECT_EQ(result.get(), 1);
        block[0] = 6;  // the echo
        EXPECT_EQ(std::vector<BYTE>(read, read + 120), block);
    }
    SetUsbDeviceManager(previous);
}

// Two driver cables on the bus, in slots 1 and 4: the search stops at the lower one and never
// asks for the other.
class CTwoDriverCables final : public IUsbDriverBackend
{
public:
    std::shared_ptr<CDriverCableSimulator> low =
        std::make_shared<CDriverCableSimulator>(0x1234, 0x0100, 1);
    std::shared_ptr<CDriverCableSimulator> high =
        std::make_shared<CDriverCableSimulator>(0x1234, 0x0100, 4);

    // Slot 1 is offered the name first. Only ERROR_FILE_NOT_FOUND passes it on to slot 4; another
    // error, such as a busy device, is returned as it is.
    DWORD Open(const CString& name, HANDLE* handle) override
    {
        const DWORD error = low->Open(name, handle);
        return error == ERROR_FILE_NOT_FOUND ? high->Open(name, handle) : error;
    }
    DWORD DeviceIoControl(HANDLE handle, DWORD code, const BYTE* input, DWORD inputSize,
                          BYTE* output, DWORD outputSize, DWORD* returned) override
    {
        return Owner(handle).DeviceIoControl(handle, code, input, inputSize, output,
                                             outputSize, returned);
    }
    void Close(HANDLE handle) override { Owner(handle).Close(handle); }

private:
    // The simulators' handles carry their slot + 1 in the low byte.
    CDriverCableSimulator& Owner(HANDLE handle)
    {
        // Slot 1 gives 1 + 1 = 2 and goes to low; slot 4 gives 5. Whatever is not 2 is sent to
        // high, so a third cable would need its own test here.
        return (reinterpret_cast<std::uintptr_t>(handle) & 0xFF) == 2 ? *low : *high;
    }
};

TEST(USBCommTwoCables, OnlyTheLowerSlotIsFound)
{
    CVirtualClock clock;
    CClockScope clockScope{&clock};
    CScriptedUiServices ui;
    CFakeCableHost host;
    auto both = std::make_shared<CTwoDriverCables>();
    auto hid = std::make_shared<CHidCableSimulator>(0x1234);
    hid->Unplug();
    CUSBComm usb{both, hid, SimulatedCableIds(), &host};
    CString found;
    int state = 0;
    // Called directly, without a driving loop: nothing here moves the clock during the search, so
    // the path taken must not depend on time passing.
    EXPECT_EQ(usb.FindMyUSBDevices(0x101, "VTOUusb", found, &state, 1, 0, 0, 0), 1);
    EXPECT_EQ(found, CString("VTOUusb-1"));
    EXPECT_EQ(usb.GetCurrentDeviceIndex(), 1);
    // The name for slot 0 is unknown to low and is therefore tried on high too, where it fails.
    // The 0 shows that refused opens are not counted and that slot 4 was never opened.
    EXPECT_EQ(both->high->Opens(), 0);
    EXPECT_EQ(usb.GetDevice(4), nullptr);
    EXPECT_TRUE(ui.Shown().empty());
}

} // namespace

namespace {

// The program's own backends on a machine without cables (the build machines): a search in
// real time finds nothing and says nothing, for either name of the driver cable.
TEST(USBCommRealBackends, SearchWithoutCablesFindsNothingAndSaysNothing)
{
    CScriptedUiServices ui;
    CFakeCableHost host;
    const CUsbCableIds ids = CUsbCableIds::Production();
    CUSBComm usb(std::make_shared<CLibusbDriverBackend>(ids), std::make_shared<CHidapiBackend>(),
                 ids, &host);
    for (const char* base : {"VTOUusb", "ezusb"}) {
        SCOPED_TRACE(base);
        CString found;
        int state = 0;
        EXPECT_EQ(usb.FindMyUSBDevices(0x101, base, found, &state, 1, 0, 0, 0), 0);
        EXPECT_EQ(usb.GetCurrentDeviceIndex(), -1);
    }
    EXPECT_TRUE(ui.Shown().empty());
}

}
