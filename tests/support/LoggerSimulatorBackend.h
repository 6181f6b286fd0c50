#pragma once

#include "platform/win32/SerialBackend.h"

#include <atomic>

class CLoggerSimulator;

// The simulated logger as a serial port, in process: what the program writes reaches the
// simulator at once, replies reach the program at their scheduled times on the clock in use,
// and every wait is a wait on that clock. With a virtual clock the whole serial exchange runs
// in virtual time. The port answers to one name; any other name is a missing port, and a
// second open of the same simulator is a busy port. Once the simulated line has hung up,
// every read and write fails as on a port whose device has gone.
class CLoggerSimulatorBackend final : public ISerialBackend
{
public:
    CLoggerSimulatorBackend(CLoggerSimulator& simulator, const CString& portName);
    ~CLoggerSimulatorBackend() override;
    CLoggerSimulatorBackend(const CLoggerSimulatorBackend&) = delete;
    CLoggerSimulatorBackend& operator=(const CLoggerSimulatorBackend&) = delete;

    DWORD Open(const CString& portName) override;
    void Close() override;
    BOOL IsOpen() const override;
    DWORD SetTimeouts(const COMMTIMEOUTS& timeouts) override;
    DWORD SetLine(DWORD baudRate) override;
    DWORD Purge() override;
    DWORD GetQueuedCount(DWORD* count) override;
    DWORD Read(BYTE* buffer, DWORD count, DWORD waitMs, DWORD* received,
               BOOL* completedAtOnce) override;
    DWORD Write(const BYTE* data, DWORD count, DWORD* written) override;
    DWORD WriteNow(const BYTE* data, DWORD count, DWORD* written) override;
    void Abort() override;

    DWORD LineBaud() const { return m_baud; }
    const COMMTIMEOUTS& Timeouts() const { return m_timeouts; }

    // A factory for SetSerialBackendFactory: every port the program opens reaches `simulator`
    // under `portName`.
    static SerialBackendFactory Factory(CLoggerSimulator& simulator, const CString& portName);

private:
    CLoggerSimulator& m_simulator;
    CString m_portName;
    bool m_open = false;
    std::atomic<bool> m_aborted{false};
    COMMTIMEOUTS m_timeouts;
    DWORD m_baud = 0;
};
