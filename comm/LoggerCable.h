#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

// What the transport facade asks of a USB Communication Cable (driver cable or HID cable): the
// logger commands it carries, its 120-byte status block, its firmware check and direct reads of
// the logger's memory. The cable objects belong to the USB device manager; the facade only
// borrows one. The real cables come with their own links; tests use a fake backed by the
// logger simulator's memory. Used by one thread at a time, except Abort.
class ILoggerCable
{
public:
    virtual ~ILoggerCable() = default;

    virtual CString GetDeviceName() const = 0;
    // TRUE for the HID cable, FALSE for the driver cable.
    virtual BOOL IsHidCable() const = 0;

    // The logger commands: 1 success, 0 failure.
    virtual int WakeUp() = 0;
    virtual int LoggerSleep() = 0;
    virtual int SendTOUCommand(int command, const BYTE* data, int length, int showErrors) = 0;
    virtual int SendCommandAndCheckEcho(int command, int showErrors) = 0;
    // The cable's 120-byte status block, operation byte first (little-endian counts).
    virtual int GetTOUStatusBlock(BYTE* block, int showErrors, int checkLoggerConnected) = 0;
    virtual int SendTOUStatusBlock(const BYTE* block, int length, int showErrors) = 0;

    // Reads the cable's firmware version; 0 when it cannot. `cableUpdated` becomes 1 when the
    // check has just rewritten the cable's firmware (then the caller reports nothing).
    virtual int CheckCommCableFirmwareVersion(CString& version, int* cableUpdated, int offer) = 0;
    // The notice that the driver cable is no longer supported.
    virtual void ShowUnsupportedCommCableNotice(int force) = 0;
    // `count` bytes of logger memory (records from 0x300 on, each most significant byte
    // first) into `buffer`; FALSE when the read failed.
    virtual BOOL ReadLoggerMemory(DWORD address, BYTE* buffer, WORD count, int* cableUpdated) = 0;

    // Ends every wait of the cable's transfers, now and later, with failure (except a firmware
    // write, which always runs to its end). Safe from any thread.
    virtual void Abort() = 0;
};
