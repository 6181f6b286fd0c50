#include "comm/cabledialogs/DialogGetCommCableSerialNumber.h"
#include "comm/cabledialogs/DialogGetCommCableVIDAndPID.h"
#include "comm/cabledialogs/EepromViewer.h"

#include "comm/DevicePort.h"
#include "comm/USBComm.h"
#include "comm/USBHid.h"
#include "comm/UsbTransferEngine.h"
#include "platform/core/Clock.h"
#include "resources/resource.h"
#include "tests/frame/DialogDriver.h"
#include "tests/support/CableClock.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/DriverCableSimulator.h"
#include "tests/support/FakeCableHost.h"
#include "tests/support/FakeFirmwareServices.h"
#include "tests/support/HidCableSimulator.h"
#include "tests/support/LoggerSimulator.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using case_print::PrintTo;

// The cable the device manager found, the HID cable (parameter true) or the driver cable in
// slot 0, with its facade; the dialogs run on this thread as the main frame runs them, the
// cable work in virtual time.
class CableEepromDialogs : public testing::TestWithParam<bool>
{
protected:
    template <class F>
    auto Drive(F operation)
    {
        return DriveOnClock(
            clock, [this] { return usb.GetHid()->IsReaderRunning(); }, operation, 10,
            [] { CUsbTransferEngine::WaitForNoRunningWorkers(std::chrono::seconds(2)); });
    }

    void SetUp() override
    {
        firmware.cableSuppressed = 1;
        driver->SetModel(&logger);
        hid->SetModel(&logger);
        if (Hid())
            driver->Unplug();
        else
            hid->Unplug();
        int state = 0;
        CString found;
        ASSERT_EQ(Drive([&] {
                      return usb.FindMyUSBDevices(0x101, "VTOUusb", found, &state, 1, 0, 0, 0);
                  }),
                  1);
        previous = SetUsbDeviceManager(&usb);
        port = std::make_unique<CDevicePort>(PortName());
        ASSERT_EQ(port->GetPortType(), Hid() ? PORT_TYPE_HID : PORT_TYPE_USB);
    }

    void TearDown() override
    {
        port.reset();
        SetUsbDeviceManager(previous);
        LetHidReaderEnd(clock, [this] { return usb.GetHid()->IsReaderRunning(); });
    }

    static bool Hid() { return GetParam(); }
    static const char* PortName() { return Hid() ? "VTOUHIDusb" : "VTOUusb-0"; }
    std::vector<BYTE> Eeprom(int address, int count) const
    {
        return Hid() ? hid->Eeprom(address, count) : driver->Eeprom(address, count);
    }

    CVirtualClock clock;
    CClockScope clockScope{&clock};
    CScriptedUiServices ui;
    CDialogDriver dialogs;
    CFakeFirmwareServices firmware;
    CFakeCableHost host;
    CLoggerSimulator logger{8000};
    std::shared_ptr<CDriverCableSimulator> driver =
        std::make_shared<CDriverCableSimulator>(0x1234, 0x0100, 0);
    std::shared_ptr<CHidCableSimulator> hid = std::make_shared<CHidCableSimulator>(0x1234);
    CUSBComm usb{driver, hid, SimulatedCableIds(), &host};
    IUsbDeviceManager* previous = nullptr;
    std::unique_ptr<CDevicePort> port;
};

// The serial number as the cable command takes it: the cable's own in the dialog, the refused
// entries first, then the accepted one in the EEPROM at 0x1FC0, zero-filled to 10 bytes.
TEST_P(CableEepromDialogs, SerialNumberAcceptedReachesTheEeprom)
{
    char current[11] = "";
    ASSERT_TRUE(Drive([&] { return port->ReadCommCableSerialNumber(nullptr, current); }));
    CString shown;
    dialogs.On(IDD_CABLE_SERIAL_NUMBER, [&](HWND hDlg) {
        shown = CDialogDriver::Text(hDlg, IDC_CABLE_SERIAL);
        for (const char* refused : {"CC000000042", "CC42\xC3\xA9"}) {
            ::SetDlgItemText(hDlg, IDC_CABLE_SERIAL, refused);
            CDialogDriver::Click(hDlg, IDOK);
            ASSERT_TRUE(CDialogDriver::StillOpen(hDlg)) << refused;
        }
        CDialogDriver::Type(hDlg, IDC_CABLE_SERIAL, "CC0042");
        CDialogDriver::Click(hDlg, IDOK);
    });
    const std::vector<BYTE> before = Eeprom(0x1FC0, 10);
    CDialogGetCommCableSerialNumber dlg(current);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, CString(current));
    // Nothing reached the cable while the dialog refused.
    EXPECT_EQ(Eeprom(0x1FC0, 10), before);
    ASSERT_TRUE(
        Drive([&] { return port->WriteCommCableSerialNumber(nullptr, dlg.GetSerialNumber()); }));
    EXPECT_EQ(Eeprom(0x1FC0, 10),
              (std::vector<BYTE>{'C', 'C', '0', '0', '4', '2', 0, 0, 0, 0}));
    EXPECT_EQ(ui.ShownTexts().size(), 2u);
}

// The header as the id command takes it: the cable's ids in the dialog, a refused vendor id,
// then 0xB2, vendor, product and release little-endian, 0.
TEST_P(CableEepromDialogs, IdsAcceptedReachTheHeader)
{
    BYTE header[9] = {};
    ASSERT_TRUE(Drive([&] { return port->ReadCommCableVIDAndPID(nullptr, header); }));
    const auto word = [&](int at) {
        return static_cast<WORD>(header[at] | header[at + 1] << 8);
    };
    CString vendorShown, productShown;
    dialogs.On(IDD_CABLE_VID_AND_PID, [&](HWND hDlg) {
        vendorShown = CDialogDriver::Text(hDlg, IDC_CABLE_VENDOR_ID);
        productShown = CDialogDriver::Text(hDlg, IDC_CABLE_PRODUCT_ID);
        CDialogDriver::Type(hDlg, IDC_CABLE_VENDOR_ID, "187G");
        CDialogDriver::Click(hDlg, IDOK);
        ASSERT_TRUE(CDialogDriver::StillOpen(hDlg));
        CDialogDriver::Type(hDlg, IDC_CABLE_VENDOR_ID, "7b");
        CDialogDriver::Type(hDlg, IDC_CABLE_PRODUCT_ID, "E1");
        CDialogDriver::Type(hDlg, IDC_CABLE_REVISION, "8001");
        CDialogDriver::Click(hDlg, IDOK);
    });
    CDialogGetCommCableVIDAndPID dlg(word(1), word(3), word(5));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(vendorShown, CString("1234"));
    EXPECT_EQ(productShown, CString(Hid() ? "101" : "100"));
    EXPECT_EQ(ui.ShownTexts(), std::vector<CString>{"Invalid Vendor ID specified."});
    WORD vendor = 0, product = 0, revision = 0;
    dlg.GetValues(vendor, product, revision);
    ASSERT_TRUE(Drive([&] { return port->WriteCommCableVIDAndPID(vendor, product, revision); }));
    EXPECT_EQ(Eeprom(0, 8), (std::vector<BYTE>{0xB2, 0x7B, 0x00, 0xE1, 0x00, 0x01, 0x80, 0x00}));
}

INSTANTIATE_TEST_SUITE_P(Cables, CableEepromDialogs, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Hid" : "Driver"; });

// ---- The EEPROM viewer on the HID cable

// Moves virtual time while this thread is in a cable exchange (it and the HID reader wait),
// never while it sits in a dialog or a box.
class CClockTicker
{
public:
    CClockTicker(CVirtualClock& clock, CUSBComm& usb)
        : m_thread([this, &clock, &usb] {
              while (!m_stop) {
                  if (!clock.WaitForBlocked(usb.GetHid()->IsReaderRunning() ? 2 : 1,
                                            std::chrono::milliseconds(20)))
                      continue;
                  clock.Advance(10);
              }
          })
    {
    }
    ~CClockTicker()
    {
        m_stop = true;
        m_thread.join();
    }
    CClockTicker(const CClockTicker&) = delete;
    CClockTicker& operator=(const CClockTicker&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class EepromViewer : public CableEepromDialogs
{
};

// Two lines of sixteen bytes from the address typed; the address dialog comes back after
// each box until its entry is empty.
TEST_P(EepromViewer, ShowsThe32BytesAtTheAddressUntilAnEmptyEntry)
{
    // The serial number "CC0042" in its 10-byte field at 0x1FC0, then 22 bytes of a pattern.
    std::vector<BYTE> bytes{'C', 'C', '0', '0', '4', '2', 0, 0, 0, 0};
    for (int i = 0; i < 22; ++i)
        bytes.push_back(static_cast<BYTE>(0xA0 + i));
    hid->FillEeprom(0x1FC0, bytes);
    int asked = 0;
    dialogs.On(IDD_HEX_ADDRESS_ENTRY, [&](HWND hDlg) {
        CDialogDriver::Type(hDlg, IDC_HEX_ADDRESS, ++asked == 1 ? "1fc0" : "");
        CDialogDriver::Click(hDlg, IDOK);
    });
    ILoggerCable* cable = usb.FindDeviceByName(PortName());
    ASSERT_NE(cable, nullptr);
    ui.Answer(IDOK);
    {
        CClockTicker ticker(clock, usb);
        ShowEEPROMValues(cable);
    }
    EXPECT_EQ(asked, 2);
    const auto shown = ui.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, CString("EEPROM Values"));
    EXPECT_EQ(shown[0].nType & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
    EXPECT_EQ(shown[0].text,
              CString("EEPROM Address 0x1fc0:\n\n"
                      "0x1fc0: 0x43 0x43 0x30 0x30 0x34 0x32 0x00 0x00 0x00 0x00 0xa0 0xa1 0xa2 "
                      "0xa3 0xa4 0xa5\n"
                      "0x1fd0: 0xa6 0xa7 0xa8 0xa9 0xaa 0xab 0xac 0xad 0xae 0xaf 0xb0 0xb1 0xb2 "
                      "0xb3 0xb4 0xb5"));
    // The read: command 0x41 with the address and the count 32.
    const auto commands = hid->Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), (std::vector<BYTE>{0x41, 0x1F, 0xC0, 0x20}));
}

// Cancel in the box ends the viewer without asking for another address.
TEST_P(EepromViewer, CancelInTheBoxEnds)
{
    int asked = 0;
    dialogs.On(IDD_HEX_ADDRESS_ENTRY, [&](HWND hDlg) {
        ++asked;
        CDialogDriver::Type(hDlg, IDC_HEX_ADDRESS, "0");
        CDialogDriver::Click(hDlg, IDOK);
    });
    ui.Answer(IDCANCEL);
    {
        CClockTicker ticker(clock, usb);
        ShowEEPROMValues(usb.FindDeviceByName(PortName()));
    }
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Shown()[0].text.Left(24), CString("EEPROM Address 0x0000:\n\n"));
}

// A read the cable does not answer shows its box and asks for the next address.
TEST_P(EepromViewer, FailedReadShowsItsBoxAndAsksAgain)
{
    int asked = 0;
    dialogs.On(IDD_HEX_ADDRESS_ENTRY, [&](HWND hDlg) {
        CDialogDriver::Type(hDlg, IDC_HEX_ADDRESS, ++asked == 1 ? "1fc0" : "");
        CDialogDriver::Click(hDlg, IDOK);
    });
    hid->GetFaults().silent = true;
    {
        CClockTicker ticker(clock, usb);
        ShowEEPROMValues(usb.FindDeviceByName(PortName()));
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ui.ShownTexts(),
              std::vector<CString>{
                  "CMD_CC_READ_EEPROM command to read Comm. Cable EEPROM failed."});
}

INSTANTIATE_TEST_SUITE_P(Cables, EepromViewer, testing::Values(true),
                         [](const auto&) { return "Hid"; });

}
