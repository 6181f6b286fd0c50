#pragma once

#include "comm/LoggerCable.h"
#include "comm/UsbDeviceManager.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CLoggerSimulator;

// A USB Communication Cable for tests, backed by the logger simulator's model: its status
// block is laid out here from the simulator's own serial status reply, and its memory reads
// come from the simulator's memory image. It refuses reads that a real cable would refuse
// (more than 1008 bytes, before 0x300, past the end of the memory) and records every read.
class CFakeLoggerCable final : public ILoggerCable
{
public:
    CFakeLoggerCable(CLoggerSimulator& simulator, const char* name, bool hid);

    CString GetDeviceName() const override;
    BOOL IsHidCable() const override { return m_hid; }
    int WakeUp() override { return 1; }
    int LoggerSleep() override { return 1; }
    int SendTOUCommand(int command, const BYTE* data, int length, int showErrors) override;
    int SendCommandAndCheckEcho(int command, int showErrors) override;
    int GetTOUStatusBlock(BYTE* block, int showErrors, int checkLoggerConnected) override;
    int SendTOUStatusBlock(const BYTE* block, int length, int showErrors) override;
    int CheckCommCableFirmwareVersion(CString& version, int* cableUpdated, int offer) override;
    void ShowUnsupportedCommCableNotice(int force) override;
    BOOL ReadLoggerMemory(DWORD address, BYTE* buffer, WORD count, int* cableUpdated) override;
    void Abort() override { m_aborted = true; }

    struct CRead
    {
        DWORD address;
        WORD count;
    };

    // Knobs, set before the exchange.
    int maxRecordCount = -1;                   // -1: the simulator's
    int storedCount = -1;                      // -1: the simulator's (capped at 65535)
    bool firmwareCheckFails = false;
    bool firmwareJustUpdated = false;
    int failReadAt = -1;                       // the k-th memory read (0-based) fails

    // What happened.
    std::vector<CRead> reads;
    std::vector<int> commands;
    std::vector<std::vector<BYTE>> sentBlocks;
    int unsupportedNotices = 0;
    std::atomic<bool> m_aborted{false};

private:
    CLoggerSimulator& m_simulator;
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
