#pragma once

#include "comm/LoggerCable.h"
#include "comm/UsbDeviceManager.h"
#include "tests/support/CableStore.h"

#include <cstdint>
#include <vector>

class CLoggerSimulator;

// A USB Communication Cable for tests of the facade and the logger interface that want no
// transfer threads: it answers on the calling thread from the logger simulator's model (status
// block, records from 0x300) and a cable store (EEPROM, version). Logger commands always
// succeed; the HID cable answers its cable commands 0x31, 0x41 and 0x44, the driver cable its
// vendor requests 0xD4 and 0xD6. It refuses memory reads a real cable would refuse (more than
// 62 bytes a HID command) and records each one.
class CFakeLoggerCable final : public ILoggerCable
{
public:
    CFakeLoggerCable(CLoggerSimulator& simulator, const char* name, bool hid);

    CString GetDeviceName() const override;
    int GetCableKind() const override { return m_hid ? 1 : 0; }
    int GetLastError() const override { return 0; }
    BOOL OpenDevice(HANDLE* handle) override;
    void CloseDevice(HANDLE* handle) override { *handle = nullptr; }
    int WakeUp() override { return 1; }
    int LoggerSleep() override { return 1; }
    int SendTOUCommand(BYTE command, const char* text, int length, BYTE* reply,
                       int* replyLength, BOOL showErrors) override;
    int SendCommandAndCheckEcho(BYTE command, BOOL showErrors) override;
    int GetTOUStatusBlock(BYTE* destination, BOOL showStatus, BOOL checkLogger) override;
    int SendTOUStatusBlock(const BYTE* block, int length, BOOL showErrors) override;
    int IsLoggerConnected(int* attached) override;
    BOOL WriteBytes(HANDLE, BYTE, BYTE, const BYTE*, int) override { return FALSE; }
    BOOL ReadBytes(HANDLE, BYTE, BYTE, BYTE*, int, int*) override { return FALSE; }
    BOOL ReadByte(BYTE, BYTE, BYTE*) override { return FALSE; }
    BOOL ReadBytes(BYTE, BYTE, BYTE*, int, int*) override { return FALSE; }
    BOOL WriteCablePacket(BYTE, BYTE, const BYTE*, int) override { return FALSE; }
    BOOL WriteByteValue(BYTE, BYTE, BYTE) override { return FALSE; }
    BOOL SendVendorRequest(HANDLE handle, BYTE request, BYTE direction, WORD index, WORD value,
                           WORD* length, BYTE* buffer) override;
    BOOL SendCommandPacket(HANDLE, BYTE, BYTE, BYTE, const BYTE*, int) override { return FALSE; }
    BOOL SendProgramTOUCommand(HANDLE, BYTE, BYTE, BYTE, const BYTE*, int) override
    {
        return FALSE;
    }
    BOOL ReadTOUBytes(HANDLE, BYTE, BYTE, BYTE, BYTE*, int, int*) override { return FALSE; }

    struct CRead
    {
        DWORD address;
        int count;
    };

    // Knobs, set before the exchange.
    int maxRecordCount = -1;                   // -1: the simulator's
    int storedCount = -1;                      // -1: the simulator's (capped at 65535)
    bool informationFails = false;             // the cable's EEPROM cannot be read
    int failReadAt = -1;                       // the k-th memory read (0-based) fails
    void SetVersion(const char* text) { m_store.SetVersion(text); }
    void Eeprom(int address, const std::vector<BYTE>& bytes)
    {
        m_store.WriteEeprom(address, bytes);
    }

    // What happened.
    std::vector<CRead> reads;
    std::vector<int> commands;
    std::vector<std::vector<BYTE>> sentBlocks;

private:
    BOOL MemoryRead(DWORD address, int count, BYTE* out);

    CLoggerSimulator& m_simulator;
    CCableStore m_store;
    CString m_name;
    bool m_hid;
};

// The device manager for tests: one cable (or none), its present flag, the driver cable's
// found flag, and a detection that runs for a number of polls.
class CFakeUsbDeviceManager final : public IUsbDeviceManager
{
public:
    CFakeUsbDeviceManager();
    ~CFakeUsbDeviceManager() override;

    BOOL IsUSBDetectionRunning() override;
    BOOL IsDriverCableFound() override { return driverFound; }
    ILoggerCable* FindDeviceByName(const CString& name) override;
    int GetCurrentDeviceIndex() override { return present ? 0 : -1; }
    BOOL IsDevicePresent(int index) override { return present && index == 0; }
    // Each search is recorded; it finds the cable (when one is present) under its name.
    struct CSearch
    {
        int productId;
        CString deviceName;
        int checkLogger, b, c, d;
    };
    int FindMyUSBDevices(int productId, const CString& deviceName, CString& foundName,
                         int* loggerState, int checkLogger, int b, int c, int d) override;
    int GetCableKind() override { return cableKind; }
    std::vector<CSearch> searches;
    int loggerStateFound = 1;                  // what a search reports when it finds the cable
    int cableKind = 0;

    ILoggerCable* cable = nullptr;
    bool present = false;
    bool driverFound = false;
    int detectionPolls = 0;                    // IsUSBDetectionRunning answers TRUE this often

private:
    IUsbDeviceManager* m_previous;
};
