#include "comm/DevicePort.h"

#include "comm/LoggerCable.h"
#include "comm/LoggerMessages.h"
#include "comm/SerialPort.h"
#include "comm/UsbDeviceManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Time.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/SerialBackend.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kDetectionWaits = 10;
constexpr DWORD kDetectionWaitMs = 100;
constexpr int kMaxRecordsOffset = 112;         // little-endian word in the cable's block

bool StartsWith(const CString& text, const char* prefix)
{
    return text.str().rfind(prefix, 0) == 0;
}

int ReadWordLE(const BYTE* bytes)
{
    return bytes[0] | bytes[1] << 8;
}

void SetStatusText(const char* text)
{
    AfxGetUiServices()->SetStatusText(CString(text));
}

}

BOOL IsSoundMaxRecordCount(int count)
{
    return count == 8000 || count == 16000 || count == 32576;
}

CDevicePort::CDevicePort(const CString& portName)
{
    IUsbDeviceManager* manager = GetUsbDeviceManager();
    if (StartsWith(portName, "COM") || StartsWith(portName, "/dev/")) {
        // Device nodes are serial ports too, so a user can pick /dev/ttyUSB0. The serial
        // layer shows 1107 itself when the port does not open.
        m_nPortType = PORT_TYPE_SERIAL;
        m_pSerialPort = new CSerialPort(portName, TRUE);
        if (!m_pSerialPort->IsOpen())
            m_nPortType = PORT_TYPE_NONE;
    } else if (portName == "VTOUHIDusb") {
        m_nPortType = PORT_TYPE_HID;
        m_pUSBDevice = manager->FindDeviceByName(portName);
        if (m_pUSBDevice == nullptr) {
            m_nPortType = PORT_TYPE_NONE;
            CString text;
            text.Format("Error: USB device \"%s\" is no longer connected.", portName.GetString());
            AfxMessageBox(text, MB_OK);
        }
    } else if (StartsWith(portName, "VTOUusb") || StartsWith(portName, "ezusb")) {
        if (manager->IsDriverCableFound()) {
            m_nPortType = PORT_TYPE_USB;
            m_pUSBDevice = manager->FindDeviceByName(portName);
            if (m_pUSBDevice == nullptr) {
                m_nPortType = PORT_TYPE_NONE;
                CString text;
                text.Format("Error: USB device \"%s\" is no longer connected.",
                            portName.GetString());
                AfxMessageBox(text, MB_OK);
            }
        }
    } else {
        CString text;
        text.Format("Error: Unrecognized device/port name: %s (Expected %s)",
                    portName.GetString(), "VTOUusb");
        AfxMessageBox(text, MB_OK);
    }
    if (m_nPortType != PORT_TYPE_NONE)
        m_portName = portName;
}

CDevicePort::~CDevicePort()
{
    if (m_pSerialPort != nullptr) {
        m_pSerialPort->Close();
        delete m_pSerialPort;
        m_pSerialPort = nullptr;
    }
    m_nPortType = PORT_TYPE_NONE;
}

BOOL CDevicePort::IsOpen()
{
    if (m_nPortType == PORT_TYPE_SERIAL)
        return m_pSerialPort->IsOpen();
    // The USB types, and port type none, ask the device manager.
    IUsbDeviceManager* manager = GetUsbDeviceManager();
    int waits = 0;
    while (manager->IsUSBDetectionRunning()) {
        Sleep(kDetectionWaitMs);
        if (++waits == kDetectionWaits)
            return FALSE;
    }
    const int index = manager->GetCurrentDeviceIndex();
    if (index < 0)
        return FALSE;
    return manager->IsDevicePresent(index);
}

void CDevicePort::Open(int showErrors)
{
    if (m_nPortType == PORT_TYPE_SERIAL)
        m_pSerialPort->Open(showErrors);
}

void CDevicePort::Close()
{
    if (m_nPortType == PORT_TYPE_SERIAL)
        m_pSerialPort->Close();
}

int CDevicePort::WakeUp(int showErrors)
{
    switch (m_nPortType) {
    case PORT_TYPE_SERIAL: return m_pSerialPort->WakeUp(showErrors);
    case PORT_TYPE_USB:
    case PORT_TYPE_HID: return m_pUSBDevice->WakeUp();
    default: return 0;
    }
}

int CDevicePort::DevSleep()
{
    switch (m_nPortType) {
    case PORT_TYPE_SERIAL: return m_pSerialPort->Sleep();
    case PORT_TYPE_USB:
    case PORT_TYPE_HID: return m_pUSBDevice->LoggerSleep();
    default: return 0;
    }
}

int CDevicePort::SendCommandByte(int command)
{
    switch (m_nPortType) {
    case PORT_TYPE_SERIAL: return m_pSerialPort->SendByte(static_cast<BYTE>(command));
    case PORT_TYPE_USB: return m_pUSBDevice->SendTOUCommand(command, nullptr, 0, TRUE);
    case PORT_TYPE_HID: return 1;      // the HID cable sends the command with its request
    default:
        AfxMessageBox("CDevicePort::SendCommandByte() PORT_TYPE_NONE", MB_OK);
        return 0;
    }
}

int CDevicePort::SendCommandAndCheckEcho(int command, int showErrors)
{
    switch (m_nPortType) {
    case PORT_TYPE_SERIAL:
        return m_pSerialPort->SendCommandAndCheckEcho(static_cast<BYTE>(command), showErrors);
    case PORT_TYPE_USB:
    case PORT_TYPE_HID: return m_pUSBDevice->SendCommandAndCheckEcho(command, showErrors);
    default: return 0;
    }
}

int CDevicePort::SendStatusPacket(int length, const BYTE* data)
{
    switch (m_nPortType) {
    case PORT_TYPE_SERIAL:
        // SendPacket refuses lengths outside 0..80 itself; a larger int must not wrap into
        // that range on the way.
        if (length < 0 || length > 80)
            return 0;
        return m_pSerialPort->SendPacket(static_cast<short>(length), data);
    case PORT_TYPE_USB:
    case PORT_TYPE_HID: return 1;      // the cables carry the block with their own write
    default: return 0;
    }
}

DWORD CDevicePort::ReadBytesBlockingDW(int count, unsigned* received, void* buffer,
                                       int partialAllowed, int showErrors)
{
    *received = 0;
    switch (m_nPortType) {
    case PORT_TYPE_SERIAL:
        if (count < 0)
            return kSerialNotOpen;
        return m_pSerialPort->ReadWithTimeout(static_cast<unsigned>(count), received, buffer,
                                              partialAllowed, showErrors);
    case PORT_TYPE_USB:
    case PORT_TYPE_HID:
        AfxMessageBox("Internal error: ReadBytesBlockingDW() not supported for USB devices",
                      MB_OK);
        return ERROR_TIMEOUT;
    default: return kSerialNotOpen;
    }
}

BOOL CDevicePort::VerifyChecksum(const BYTE* data, int n) const
{
    if (data == nullptr || n < 0)
        return FALSE;
    std::uint32_t sum = 0;
    for (int i = 0; i <= n; ++i)
        sum += data[i];
    return sum == std::uint32_t{data[n + 1]} * 256u + data[n + 2] ? TRUE : FALSE;
}

void CDevicePort::DiscardInput()
{
    if (m_nPortType == PORT_TYPE_SERIAL)
        m_pSerialPort->Drain();
}

int CDevicePort::SendAbortByteNow()
{
    if (m_nPortType != PORT_TYPE_SERIAL)
        return 0;
    return m_pSerialPort->SendByteNow(0xFF);
}

int CDevicePort::ReadTOUStatusBlock(BYTE* destination, int showErrors)
{
    if (m_nPortType != PORT_TYPE_USB && m_nPortType != PORT_TYPE_HID)
        return 0;
    SetStatusText("Reading logger status ... please wait");
    std::memset(m_statusCache, 0, sizeof m_statusCache);
    const int ok = m_pUSBDevice->GetTOUStatusBlock(m_statusCache, showErrors, TRUE);
    if (ok) {
        m_bStatusCacheValid = 1;
        std::memcpy(destination, m_statusCache, kUsbStatusBlockBytes);
    }
    SetStatusText("Ready");
    return ok ? 1 : 0;
}

int CDevicePort::ReadTOUStatusBlockChecked(BYTE* destination, int showErrors,
                                           int checkMaxRecords)
{
    BYTE block[kUsbStatusBlockBytes] = {};
    if (!ReadTOUStatusBlock(block, showErrors))
        return 0;
    const int maxRecords = ReadWordLE(block + kMaxRecordsOffset);
    if (checkMaxRecords && !IsSoundMaxRecordCount(maxRecords)) {
        ShowMaxRecordCountWarning(maxRecords);
        return 0;
    }
    std::memcpy(destination, block + 1, kUsbStatusBlockBytes - 1);
    return 1;
}

int CDevicePort::GetLatestTOUStatusBlockAndInfo()
{
    if (m_nPortType != PORT_TYPE_USB && m_nPortType != PORT_TYPE_HID)
        return 0;
    if (!m_bStatusCacheValid) {
        SetStatusText("Reading logger status ... please wait");
        std::memset(m_statusCache, 0, sizeof m_statusCache);
        if (!m_pUSBDevice->GetTOUStatusBlock(m_statusCache, FALSE, TRUE)) {
            SetStatusText("Ready");
            return 0;
        }
        m_bStatusCacheValid = 1;
        SetStatusText("Ready");
    }
    std::memcpy(m_information, m_statusCache + 1, kUsbInformationBytes);
    return 1;
}

int CDevicePort::SendTOUStatusBlock(int operation, const BYTE* information)
{
    if (m_nPortType != PORT_TYPE_USB && m_nPortType != PORT_TYPE_HID)
        return 0;
    std::memcpy(m_statusCache + 1, information, kUsbInformationBytes);
    m_statusCache[0] = static_cast<BYTE>(operation);
    return m_pUSBDevice->SendTOUStatusBlock(m_statusCache, kUsbStatusBlockBytes, TRUE);
}

int CDevicePort::WriteSerialNumberAndDescription(const BYTE* bytes, int length)
{
    // The serial number and description occupy information bytes 15 to 64; more would run
    // past the region.
    if (length < 0 || length > kUsbInformationBytes - 15)
        return 0;
    if (!GetLatestTOUStatusBlockAndInfo())
        return 0;
    std::memcpy(m_information + 15, bytes, static_cast<std::size_t>(length));
    return SendTOUStatusBlock(CMD_WRITE_INFO, m_information);
}

int CDevicePort::SetLoggerClock(const BYTE clock[6])
{
    if (!GetLatestTOUStatusBlockAndInfo()) {
        AfxMessageBox(m_nPortType == PORT_TYPE_SERIAL ? kIdsLoggerCommError
                                                      : kIdsUsbLoggerCommError);
        return 0;
    }
    const int maxRecords = ReadWordLE(m_statusCache + kMaxRecordsOffset);
    if (!IsSoundMaxRecordCount(maxRecords)) {
        ShowMaxRecordCountWarning(maxRecords);
        return 0;
    }
    // The cable takes a few seconds to pass the block on; the logger's clock is set ahead.
    const CTime set(clock[0] + 2000, clock[1], clock[2], clock[3], clock[4], clock[5]);
    if (set.GetTime() == -1)
        return 0;
    const CTime time = set + CTimeSpan(3);
    m_information[0] = static_cast<BYTE>(time.GetYear() - 2000);
    m_information[1] = static_cast<BYTE>(time.GetMonth());
    m_information[2] = static_cast<BYTE>(time.GetDay());
    m_information[3] = static_cast<BYTE>(time.GetHour());
    m_information[4] = static_cast<BYTE>(time.GetMinute());
    m_information[5] = static_cast<BYTE>(time.GetSecond());
    return SendTOUStatusBlock(kCableOperationSetClock, m_information);
}

int CDevicePort::CheckCommCableFirmwareVersion(CString& version, int* cableUpdated, int offer)
{
    *cableUpdated = 0;
    if (m_nPortType != PORT_TYPE_USB && m_nPortType != PORT_TYPE_HID)
        return 0;
    return m_pUSBDevice->CheckCommCableFirmwareVersion(version, cableUpdated, offer);
}

void CDevicePort::ShowUnsupportedCommCableNotice(int force)
{
    if (m_pUSBDevice != nullptr)
        m_pUSBDevice->ShowUnsupportedCommCableNotice(force);
}

BOOL CDevicePort::ReadLoggerMemory(DWORD address, BYTE* buffer, WORD count, int* cableUpdated)
{
    *cableUpdated = 0;
    if (m_nPortType != PORT_TYPE_USB && m_nPortType != PORT_TYPE_HID)
        return FALSE;
    return m_pUSBDevice->ReadLoggerMemory(address, buffer, count, cableUpdated);
}

void CDevicePort::Abort()
{
    if (m_pSerialPort != nullptr)
        m_pSerialPort->Abort();
    if (m_pUSBDevice != nullptr)
        m_pUSBDevice->Abort();
}

void CDevicePort::ShowMaxRecordCountWarning(int count)
{
    CString text;
    text.Format("The Logger's status block contains an invalid maximum-record count\n"
                "(%d records reported by the Logger).",
                count);
    // Deliberate: no owner. The box usually comes from a worker thread, and the main window
    // belongs to the UI thread; the services show it there.
    ::MessageBox(nullptr, text, "Torvellan Logger Status Error", MB_OK | MB_ICONEXCLAMATION);
}
