/*
 * Answers driver control calls from an in-memory cable, with faults a test can inject. A control
 * call enters through DeviceIoControl, which applies holds, the handle check and injected errors
 * before Answer decodes it; vendor requests and logger packets then go on to VendorRequest and
 * HandleLoggerPacket. A read packet leaves its bytes in m_pending, and the following bulk read
 * returns them with two check bytes. Logger answers land in the cable RAM, where a read packet
 * must fetch them. One mutex guards the state: the public methods take it, and the private ones
 * rely on their caller holding it.
 */
#include "tests/support/DriverCableSimulator.h"

#include "platform/core/Clock.h"
#include "platform/core/LastError.h"

#include <algorithm>
#include <cstdint>

namespace {

// The sum wraps at 8 bits: 0xF0 and 0x20 give 0x10.
BYTE Sum(const std::vector<BYTE>& bytes)
{
    BYTE sum = 0;
    for (BYTE b : bytes)
        sum = static_cast<BYTE>(sum + b);
    return sum;
}

} // namespace

CDriverCableSimulator::CDriverCableSimulator(WORD vendorId, WORD productId, int slot)
    : m_vendorId(vendorId), m_productId(productId), m_slot(slot), m_store(vendorId, productId)
{
    m_store.SetVersion("D05");
}

void CDriverCableSimulator::SetModel(CLoggerSimulator* model)
{
    std::lock_guard guard(m_mutex);
    m_store.SetModel(model);
}

void CDriverCableSimulator::SetVersion(const std::string& text)
{
    std::lock_guard guard(m_mutex);
    m_store.SetVersion(text);
}

std::vector<BYTE> CDriverCableSimulator::Eeprom(int address, int count) const
{
    std::lock_guard guard(m_mutex);
    std::vector<BYTE> bytes;
    m_store.ReadEeprom(address, count, bytes);
    return bytes;
}

void CDriverCableSimulator::FillEeprom(int address, const std::vector<BYTE>& bytes)
{
    std::lock_guard guard(m_mutex);
    m_store.WriteEeprom(address, bytes);
}

void CDriverCableSimulator::SetLoggerAttached(bool attached)
{
    std::lock_guard guard(m_mutex);
    m_loggerAttached = attached;
}

std::map<DWORD, BYTE> CDriverCableSimulator::ProgramBytes() const
{
    std::lock_guard guard(m_mutex);
    return m_store.ProgramBytes();
}

void CDriverCableSimulator::SetProgramVoltage(bool on)
{
    std::lock_guard guard(m_mutex);
    m_store.SetProgramVoltage(on);
}

bool CDriverCableSimulator::ProgramVoltage() const
{
    std::lock_guard guard(m_mutex);
    return m_store.ProgramVoltage();
}

void CDriverCableSimulator::SetStatusBlock(const std::vector<BYTE>& block)
{
    std::lock_guard guard(m_mutex);
    m_store.SetStatusBlock(block);
}

std::vector<BYTE> CDriverCableSimulator::StatusBlock() const
{
    const ULONGLONG now = GetClock()->Now();
    std::lock_guard guard(m_mutex);
    return m_store.StatusBlock(now);
}

void CDriverCableSimulator::Fill(int address, const std::vector<BYTE>& bytes)
{
    std::lock_guard guard(m_mutex);
    // The mask wraps addresses at 64 KB, the size of m_ram, so a fill that starts at 0xFFFF goes
    // on at 0x0000.
    for (size_t i = 0; i < bytes.size(); ++i)
        m_ram[(address + i) & 0xFFFF] = bytes[i];
}

std::vector<BYTE> CDriverCableSimulator::Memory(int address, int count) const
{
    std::lock_guard guard(m_mutex);
    std::vector<BYTE> bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(m_ram[(address + i) & 0xFFFF]);
    return bytes;
}

void CDriverCableSimulator::Unplug()
{
    std::lock_guard guard(m_mutex);
    m_present = false;
    // Forgetting the handle lets a cable that comes back be opened again, even if the old handle
    // was never closed.
    m_openHandle = 0;
}

void CDriverCableSimulator::Replug()
{
    std::lock_guard guard(m_mutex);
    m_present = true;
    // The generation is part of each new handle, so a handle from before the replug cannot match
    // one opened after it.
    ++m_generation;
}

void CDriverCableSimulator::ReleaseHeld()
{
    std::lock_guard guard(m_mutex);
    m_holding = false;
    // The same condition variable serves held calls and WaitUntilHolding, so all waiters are woken
    // and each checks its own predicate.
    m_released.notify_all();
}

bool CDriverCableSimulator::IsHolding() const
{
    std::lock_guard guard(m_mutex);
    return m_holding;
}

bool CDriverCableSimulator::WaitUntilHolding(std::chrono::milliseconds bound) const
{
    std::unique_lock guard(m_mutex);
    // The wait lets go of the mutex, which the call to be held needs in order to get in. The
    // result is the predicate's value, so a call already held returns true at once.
    return m_released.wait_for(guard, bound, [&] { return m_holding; });
}

std::vector<CDriverCableSimulator::Call> CDriverCableSimulator::Calls() const
{
    std::lock_guard guard(m_mutex);
    return m_calls;
}

std::vector<std::vector<BYTE>> CDriverCableSimulator::Packets() const
{
    std::lock_guard guard(m_mutex);
    return m_packets;
}

std::vector<std::vector<BYTE>> CDriverCableSimulator::LoggerPackets() const
{
    std::lock_guard guard(m_mutex);
    return m_loggerPackets;
}

std::vector<BYTE> CDriverCableSimulator::PipeResets() const
{
    std::lock_guard guard(m_mutex);
    return m_resets;
}

int CDriverCableSimulator::Opens() const
{
    std::lock_guard guard(m_mutex);
    return m_opens;
}

int CDriverCableSimulator::OpenHandles() const
{
    std::lock_guard guard(m_mutex);
    return m_openHandle != 0 ? 1 : 0;
}

// The caller holds m_mutex. A null pointer leaves that side of the entry empty, whatever its size
// says.
void CDriverCableSimulator::Log(DWORD code, const BYTE* input, DWORD inputSize,
                                const BYTE* output, DWORD outputSize, DWORD error)
{
    Call call{GetClock()->Now(), code, {}, {}, error};
    if (input != nullptr)
        call.input.assign(input, input + inputSize);
    if (output != nullptr)
        call.output.assign(output, output + outputSize);
    m_calls.push_back(std::move(call));
}

DWORD CDriverCableSimulator::Open(const CString& deviceName, HANDLE* handle)
{
    std::lock_guard guard(m_mutex);
    DWORD error = 0;
    const CString driverName = CString("VTOUusb-") + CString(std::to_string(m_slot).c_str());
    const CString ezName = CString("ezusb-") + CString(std::to_string(m_slot).c_str());
    // The first reason that applies wins: a missing device hides a denied open, which in turn
    // hides a busy one. On failure *handle is left untouched.
    if (!m_present || (deviceName != driverName && deviceName != ezName))
        error = ERROR_FILE_NOT_FOUND;
    else if (m_faults.openDenied)
        error = ERROR_ACCESS_DENIED;
    else if (m_openHandle != 0)
        error = ERROR_BUSY;
    if (error == 0) {
        ++m_opens;
        // Adding 1 keeps the value from being 0, which means closed. Slot 0 gives 0x101 at first
        // and 0x201 after one replug.
        m_openHandle = m_generation * 0x100 + m_slot + 1;
        *handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(m_openHandle));
    }
    const std::string name = static_cast<const char*>(deviceName);
    // Failed opens are logged too, with the requested name as input, although m_opens counts only
    // the successful ones.
    Log(0, reinterpret_cast<const BYTE*>(name.data()), static_cast<DWORD>(name.size()),
        nullptr, 0, error);
    return error;
}

void CDriverCableSimulator::Close(HANDLE handle)
{
    std::lock_guard guard(m_mutex);
    // A late close of a stale handle must not close the one opened since; it is still logged.
    if (static_cast<int>(reinterpret_cast<std::uintptr_t>(handle)) == m_openHandle)
        m_openHandle = 0;
    Log(~DWORD{0}, nullptr, 0, nullptr, 0, 0);
}

DWORD CDriverCableSimulator::DeviceIoControl(HANDLE handle, DWORD code, const BYTE* input,
                                             DWORD inputSize, BYTE* output, DWORD outputSize,
                                             DWORD* returned)
{
    std::unique_lock lock(m_mutex);
    *returned = 0;
    // The request is cleared as it fires, so just one call is held. With holdCode set, calls of
    // other codes pass and leave it armed.
    if (m_faults.holdNextCall && (m_faults.holdCode == 0 || m_faults.holdCode == code)) {
        m_faults.holdNextCall = false;
        m_holding = true;
        m_released.notify_all();
        // The mutex is free during this wait, so a test can change the cable meanwhile. The checks
        // below come afterwards: a cable unplugged during the hold makes this call fail with
        // ERROR_DEVICE_NOT_CONNECTED.
        m_released.wait(lock, [&] { return !m_holding; });
    }
    // A bulk write sends the output buffer: log that as its input.
    const bool sends = code == IOCTL_EZUSB_BULK_WRITE;
    DWORD error = 0;
    const int h = static_cast<int>(reinterpret_cast<std::uintptr_t>(handle));
    if (!m_present || h != m_openHandle) {
        error = ERROR_DEVICE_NOT_CONNECTED;
    } else if (auto it = m_faults.errors.find(code);
               it != m_faults.errors.end() && m_faults.errorTimes != 0) {
        // One counter is shared by all codes in the map. A negative count never runs down, while a
        // positive one ends at 0, after which calls are answered normally.
        if (m_faults.errorTimes > 0)
            --m_faults.errorTimes;
        error = it->second;
        // A write that fails by injection still shows up in Packets(), but changes neither RAM nor
        // logger.
        if (sends)
            m_packets.emplace_back(output, output + outputSize);
    } else {
        error = Answer(code, input, inputSize, output, outputSize, returned);
    }
    if (sends)
        Log(code, output, outputSize, nullptr, 0, error);
    else
        Log(code, input, inputSize, output, error == 0 ? *returned : 0, error);
    return error;
}

DWORD CDriverCableSimulator::Answer(DWORD code, const BYTE* input, DWORD inputSize,
                                    BYTE* output, DWORD outputSize, DWORD* returned)
{
    // Cuts the answer to the caller's buffer and still reports success: the 18-byte device
    // descriptor read into 8 bytes sets *returned to 8.
    auto give = [&](const std::vector<BYTE>& bytes) {
        const DWORD n = std::min<DWORD>(outputSize, static_cast<DWORD>(bytes.size()));
        if (n > 0)
            std::copy_n(bytes.begin(), n, output);
        *returned = n;
        return DWORD{0};
    };
    switch (code) {
    case IOCTL_EZUSB_DRIVER_QUERY:
        return give({});  // the adapter has no driver text
    case IOCTL_EZUSB_SETINTERFACE:
        return 0;
    case IOCTL_EZUSB_RESETPIPE:
        if (inputSize < 1)
            return ERROR_INVALID_PARAMETER;
        m_resets.push_back(input[0]);
        return 0;
    case IOCTL_EZUSB_GET_DEVICE_DESCRIPTOR:
        // Two-byte fields go low byte first, as USB descriptors require: an ID of 0x1234 is sent
        // as 0x34, 0x12.
        return give({18, 1, 0x00, 0x02, 0xFF, 0, 0, 64,
                     static_cast<BYTE>(m_vendorId), static_cast<BYTE>(m_vendorId >> 8),
                     static_cast<BYTE>(m_productId), static_cast<BYTE>(m_productId >> 8),
                     0x01, 0x00, 1, 2, 0, 1});
    case IOCTL_EZUSB_GET_PIPE_INFO: {
        // Interface 0, alternate setting 1, six vendor-class bulk endpoints of 64 bytes.
        std::vector<BYTE> info{9, 4, 0, 1, 6, 0xFF, 0, 0, 0};
        // Bit 0x80 marks an endpoint towards the host, so 0x82 and 0x02 are the two directions of
        // endpoint 2. The whole answer is 9 + 6 * 7 = 51 bytes.
        for (BYTE endpoint : {0x82, 0x02, 0x84, 0x04, 0x86, 0x06}) {
            const std::vector<BYTE> e{7, 5, endpoint, 2, 64, 0, 0};
            info.insert(info.end(), e.begin(), e.end());
        }
        return give(info);
    }
    case IOCTL_EZUSB_VENDOR_OR_CLASS_REQUEST:
        if (inputSize < 10)
            return ERROR_INVALID_PARAMETER;
        return VendorRequest(input, output, outputSize, returned);
    case IOCTL_EZUSB_BULK_WRITE: {
        // The input block carries only the pipe number; the packet itself is in the output buffer.
        // Four bytes are the least, as the address is read from bytes 2 and 3.
        if (inputSize < 1 || input[0] != 2 || outputSize < 4)
            return ERROR_INVALID_PARAMETER;
        const BYTE* p = output;
        m_packets.emplace_back(p, p + outputSize);
        const int address = (p[2] << 8) | p[3];
        if (p[0] == 1) {
            // Each read packet at exactly 0x0200 uses up one echo, and the byte stays in RAM. With
            // echoes 5 and 6, a third read finds 6 again unless something has written there since.
            if (address == 0x0200 && !m_faults.echoes.empty()) {
                m_ram[0x0200] = m_faults.echoes.front();
                m_faults.echoes.pop_front();
            }
            m_pending.clear();
            for (int i = 0; i < p[1]; ++i)
                m_pending.push_back(m_ram[(address + i) & 0xFFFF]);
        } else if (p[0] == 2) {
            // The count comes from the packet, so it is checked against the real size before
            // copying: n = 60 needs 64 bytes.
            if (outputSize < 4u + p[1])
                return ERROR_INVALID_PARAMETER;
            for (int i = 0; i < p[1]; ++i)
                m_ram[(address + i) & 0xFFFF] = p[4 + i];
        } else if (p[0] == 3) {
            HandleLoggerPacket(p, outputSize);
        } else if (p[0] == 4) {
            m_store.EraseProgram();
        } else if (p[0] == 5) {
            // [5][24-bit address][n][n bytes]
            if (outputSize < 5u + p[4])
                return ERROR_INVALID_PARAMETER;
            // ERROR_GEN_FAILURE: the logger's memory took nothing without the voltage.
            if (!m_store.WriteProgram(static_cast<DWORD>(p[1] << 16 | p[2] << 8 | p[3]),
                                      std::vector<BYTE>(p + 5, p + 5 + p[4])))
                return 31;
        } else if (p[0] == 6) {
            // [6][24-bit address][n]: the next bulk read gives n bytes of program memory.
            if (outputSize < 5)
                return ERROR_INVALID_PARAMETER;
            // The address goes high byte first: 1, 2, 3 means 0x010203.
            m_pending = m_store.Program(static_cast<DWORD>(p[1] << 16 | p[2] << 8 | p[3]), p[4]);
        } else if (p[0] == 8 || p[0] == 9) {
            m_store.SetProgramVoltage(p[0] == 8);
        } else {
            return ERROR_INVALID_PARAMETER;
        }
        *returned = outputSize;
        return 0;
    }
    case IOCTL_EZUSB_BULK_READ: {
        if (inputSize < 1 || input[0] != 1)
            return ERROR_INVALID_PARAMETER;
        // Works on a copy and keeps m_pending, so a repeated bulk read gets the same data until
        // another read packet replaces it.
        std::vector<BYTE> reply = m_pending;
        BYTE sum = Sum(m_pending);
        // Taken from the true sum before any fault is applied, so each fault spoils one check byte
        // only. Data 0x10, 0x25 gives 0x35 and 0xCA; a bad sum sends 0x36 with 0xCA, a bad
        // complement 0x35 with 0xCB.
        BYTE complement = static_cast<BYTE>(0xFF - sum);
        if (m_faults.badSumTimes > 0) {
            --m_faults.badSumTimes;
            sum = static_cast<BYTE>(sum + 1);
        }
        if (m_faults.badComplementTimes > 0) {
            --m_faults.badComplementTimes;
            complement = static_cast<BYTE>(complement ^ 0x01);
        }
        reply.push_back(sum);
        reply.push_back(complement);
        // Cutting after the check bytes are added means they are lost first. A limit of 0 gives an
        // empty reply; a negative one turns the fault off.
        if (m_faults.shortReplyBytes >= 0 &&
            reply.size() > static_cast<size_t>(m_faults.shortReplyBytes))
            reply.resize(m_faults.shortReplyBytes);
        return give(reply);
    }
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

DWORD CDriverCableSimulator::VendorRequest(const BYTE* block, BYTE* buffer, DWORD length,
                                           DWORD* returned)
{
    // Block: direction, type (2 vendor), recipient, reserved, request, reserved, value (LE),
    // index (LE).
    const bool in = block[0] == 1;
    const int value = block[6] | block[7] << 8;
    const int index = block[8] | block[9] << 8;
    if (block[1] != 2 || block[2] != 0)
        return ERROR_INVALID_PARAMETER;
    std::vector<BYTE> reply;
    switch (block[4]) {
    case 0xD7:
        if (!in || length < 1)
            return ERROR_INVALID_PARAMETER;
        reply = {static_cast<BYTE>(m_loggerAttached ? 1 : 0)};
        break;
    case 0xD6:
        if (value == 1 && in) {
            reply = m_store.LoggerMemory(static_cast<DWORD>(index), static_cast<int>(length));
        } else if (value == 0 && in) {
            if (!m_store.ReadEeprom(index, static_cast<int>(length), reply))
                return ERROR_INVALID_PARAMETER;
        } else if (value == 0) {
            // Here the buffer is the source, and the case returns early so that the reply copy at
            // the end does not run.
            if (!m_store.WriteEeprom(index, std::vector<BYTE>(buffer, buffer + length)))
                return ERROR_INVALID_PARAMETER;
            *returned = length;
            return 0;
        } else {
            return ERROR_INVALID_PARAMETER;
        }
        break;
    case 0xD4:
        if (!in)
            return ERROR_INVALID_PARAMETER;
        reply.assign(m_store.Version().begin(), m_store.Version().end());
        // The closing 0 counts towards the length, so "D05" answers 4 bytes; a request for 2 gets
        // just "D0".
        reply.push_back(0);
        break;
    default:
        return ERROR_INVALID_PARAMETER;
    }
    const DWORD n = std::min<DWORD>(length, static_cast<DWORD>(reply.size()));
    std::copy_n(reply.begin(), n, buffer);
    *returned = n;
    return 0;
}

void CDriverCableSimulator::HandleLoggerPacket(const BYTE* packet, DWORD size)
{
    // Recorded before any check, so packets that are too short, or that a silent or missing logger
    // ignores, are listed as well.
    m_loggerPackets.emplace_back(packet, packet + size);
    if (size < 5 || m_faults.silent)
        return;
    const BYTE command = packet[4];
    // This comes before the command switch, so without a logger even the sleep command leaves
    // 0xFF.
    if (!m_loggerAttached) {
        m_ram[0x0200] = 0xFF;
        return;
    }
    switch (command) {
    case 0xFE:  // sleep: no answer
        return;
    case 6: {
        const std::vector<BYTE> status = m_store.StatusBlock(GetClock()->Now());
        // Byte 0 of the block is overwritten by the command echo below, so a reader finds 6 there,
        // followed by the status bytes.
        std::copy(status.begin(), status.end(), m_ram.begin() + 0x0200);
        break;
    }
    case 1:
        m_store.ClearLoggerMemory();
        break;
    case 4:
    case 7: {
        // Takes at most 60 bytes, starting with the command byte itself, and the resize pads a
        // shorter packet with zeros. The second half comes from RAM at 0x0140, so the host must
        // have written it there before sending this command.
        std::vector<BYTE> block(packet + 4, packet + std::min<DWORD>(size, 64));
        block.resize(60);
        block.insert(block.end(), m_ram.begin() + 0x0140, m_ram.begin() + 0x0140 + 60);
        m_store.TakeStatusWrite(block, GetClock()->Now());
        break;
    }
    default:
        break;
    }
    // Written last, once the command has taken effect. Commands without a case of their own are
    // echoed too.
    m_ram[0x0200] = command;
}
