#include "tests/comm/CableRig.h"

#include "comm/LoggerMessages.h"
#include "comm/USBComm.h"
#include "comm/USBHid.h"
#include "comm/UsbTransferEngine.h"

#include <chrono>
#include <future>

CCableRig::CCableRig(CLoggerTestRig& rig, bool hid)
    : m_rig(rig),
      m_isHid(hid),
      m_hid(std::make_shared<CHidCableSimulator>(0x1234)),
      m_driver(std::make_shared<CDriverCableSimulator>(0x1234, 0x0100, 0))
{
    m_rig.clock.SetAutoAdvance(false);
    m_hid->SetModel(&rig.logger);
    m_hid->SetReply(0x43, {1});
    m_driver->SetModel(&rig.logger);
    if (hid)
        m_driver->Unplug();
    else
        m_hid->Unplug();
    m_usb = std::make_unique<CUSBComm>(m_driver, m_hid, SimulatedCableIds(), &m_host);
    CString found;
    int state = 0;
    auto search = std::async(std::launch::async, [&] {
        return m_usb->FindMyUSBDevices(0x101, "VTOUusb", found, &state, 1, 0, 0, 0);
    });
    while (search.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        Step();
    m_found = search.get() == 1;
    m_previous = SetUsbDeviceManager(m_usb.get());
}

CCableRig::~CCableRig()
{
    // No command waits any more: only the reader's 2 s read without input is left.
    while (m_usb->GetHid()->IsReaderRunning()) {
        if (m_rig.clock.WaitForBlocked(1, std::chrono::milliseconds(5)))
            m_rig.clock.Advance(100);
    }
    SetUsbDeviceManager(m_previous);
    m_rig.clock.SetAutoAdvance(true);
}

void CCableRig::RunToEnd(CLoggerInterface& iface, int command)
{
    const auto ends = [&] {
        std::size_t n = 0;
        for (const CPosted& p : m_rig.Posted())
            n += (p.message == UM_CMD_END || p.message == UM_CMD_ERR) &&
                 p.wParam == static_cast<WPARAM>(command);
        return n;
    };
    const std::size_t before = ends();
    while (ends() == before) {
        m_rig.PumpPending();
        Step();
    }
    // A command may still sleep after its end (the clock set, 2 s): its time moves while
    // CancelCommand waits for it.
    m_rig.app.idle = [this] { Step(); };
    iface.CancelCommand();
    m_rig.app.idle = nullptr;
    m_rig.PumpPending();
}

std::vector<std::vector<BYTE>> CCableRig::LoggerCommands() const
{
    std::vector<std::vector<BYTE>> commands;
    if (m_isHid) {
        // The cable's own commands are 0x31 to 0x44. A status write's data is the whole
        // block, which begins with the command again: the block is what the logger takes.
        for (const auto& command : m_hid->Commands()) {
            if (!command.empty() && command[0] >= 0x31 && command[0] <= 0x44)
                continue;
            const bool block = command.size() > 1 && (command[0] == 4 || command[0] == 7);
            commands.emplace_back(command.begin() + (block ? 1 : 0), command.end());
        }
        return commands;
    }
    for (const auto& packet : m_driver->LoggerPackets())   // [3][0][1][0] first
        commands.emplace_back(packet.begin() + 4, packet.end());
    return commands;
}

void CCableRig::Step()
{
    if (!m_rig.clock.WaitForBlocked(
            m_usb != nullptr && m_usb->GetHid()->IsReaderRunning() ? 2 : 1,
            std::chrono::milliseconds(5)))
        return;
    // A held call's worker runs on until the test releases it: wait only briefly for the
    // others then.
    CUsbTransferEngine::WaitForNoRunningWorkers(m_driver->IsHolding()
                                                    ? std::chrono::milliseconds(2)
                                                    : std::chrono::milliseconds(2000));
    m_rig.clock.Advance(10);
}
