#pragma once

#include "comm/LoggerInterface.h"
#include "comm/UsbDeviceManager.h"
#include "tests/comm/LoggerTestRig.h"
#include "tests/support/DriverCableSimulator.h"
#include "tests/support/FakeCableHost.h"
#include "tests/support/HidCableSimulator.h"

#include <memory>
#include <vector>

class CUSBComm;

// The rig's logger behind a real cable object: the device manager finds the simulated HID
// cable or the driver cable in slot 0 and serves as the program's manager while the rig
// lives. Virtual time moves in 10 ms steps whenever the command's worker (and the HID reader)
// wait and no transfer worker is still answering.
class CCableRig
{
public:
    CCableRig(CLoggerTestRig& rig, bool hid);
    ~CCableRig();
    CCableRig(const CCableRig&) = delete;
    CCableRig& operator=(const CCableRig&) = delete;

    bool Found() const { return m_found; }
    CHidCableSimulator& Hid() { return *m_hid; }
    CDriverCableSimulator& Driver() { return *m_driver; }
    CFakeCableHost& Host() { return m_host; }
    const char* PortName() const { return m_isHid ? "VTOUHIDusb" : "VTOUusb-0"; }

    // Dispatches messages and moves time until the command's end or error came, then joins
    // the worker.
    void RunToEnd(CLoggerInterface& iface, int command);

    // The logger commands the cable handed on, command byte first, then its data; the cable's
    // own commands (presence, memory, EEPROM, version) left out.
    std::vector<std::vector<BYTE>> LoggerCommands() const;

    // Moves time 10 ms once the waiting threads (and the HID reader) wait on the clock; gives
    // up after a few milliseconds when they do not (one may wait for the UI thread).
    void Step();

private:

    CLoggerTestRig& m_rig;
    bool m_isHid;
    CFakeCableHost m_host;
    std::shared_ptr<CHidCableSimulator> m_hid;
    std::shared_ptr<CDriverCableSimulator> m_driver;
    std::unique_ptr<CUSBComm> m_usb;
    IUsbDeviceManager* m_previous = nullptr;
    bool m_found = false;
};
