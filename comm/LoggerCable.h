#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

// One USB Communication Cable as the transport facade, the device manager and the firmware
// code use it: the logger commands it carries, its status block, its memory and vendor
// requests (driver cable), the logger's program memory. Implemented by CUSBDevice, which
// serves both cable kinds; the device manager owns the objects for the whole run and the
// facade only borrows one. Tests of the facade may give their own. Used by one thread at a
// time.
class ILoggerCable
{
public:
    virtual ~ILoggerCable() = default;

    virtual CString GetDeviceName() const = 0;
    // 1 the HID cable, any other value the driver cable.
    virtual int GetCableKind() const = 0;
    virtual int GetLastError() const = 0;

    // The driver device (the HID cable has none to open).
    virtual BOOL OpenDevice(HANDLE* handle) = 0;
    virtual void CloseDevice(HANDLE* handle) = 0;

    // The logger commands: 1 success, 0 failure.
    virtual int WakeUp() = 0;
    virtual int LoggerSleep() = 0;
    virtual int SendTOUCommand(BYTE command, const char* text, int length, BYTE* reply,
                               int* replyLength, BOOL showErrors) = 0;
    virtual int SendCommandAndCheckEcho(BYTE command, BOOL showErrors) = 0;
    // The cable's 120-byte status block, operation byte first (little-endian counts).
    virtual int GetTOUStatusBlock(BYTE* destination, BOOL showStatus, BOOL checkLogger) = 0;
    virtual int SendTOUStatusBlock(const BYTE* block, int length, BOOL showErrors) = 0;
    virtual int IsLoggerConnected(int* attached) = 0;

    // Driver cable: cable memory and vendor requests on an open handle.
    virtual BOOL WriteBytes(HANDLE handle, BYTE addressHigh, BYTE addressLow, const BYTE* data,
                            int count) = 0;
    virtual BOOL ReadBytes(HANDLE handle, BYTE addressHigh, BYTE addressLow, BYTE* destination,
                           int count, int* got) = 0;
    virtual BOOL SendVendorRequest(HANDLE handle, BYTE request, BYTE direction, WORD index,
                                   WORD value, WORD* length, BYTE* buffer) = 0;
    // The same without a handle: each opens and closes the device itself.
    virtual BOOL ReadByte(BYTE addressHigh, BYTE addressLow, BYTE* value) = 0;
    virtual BOOL ReadBytes(BYTE addressHigh, BYTE addressLow, BYTE* destination, int count,
                           int* got) = 0;
    virtual BOOL WriteCablePacket(BYTE addressHigh, BYTE addressLow, const BYTE* data,
                                  int count) = 0;
    virtual BOOL WriteByteValue(BYTE addressHigh, BYTE addressLow, BYTE value) = 0;

    // One cable packet [command][n][high][low][data] (driver cable); the HID cable sends the
    // command byte with the data and takes one reply byte.
    virtual BOOL SendCommandPacket(HANDLE handle, BYTE command, BYTE addressHigh,
                                   BYTE addressLow, const BYTE* data, int count) = 0;

    // The logger's program memory (firmware programming).
    virtual BOOL SendProgramTOUCommand(HANDLE handle, BYTE address16, BYTE address8,
                                       BYTE address0, const BYTE* data, int count) = 0;
    virtual BOOL ReadTOUBytes(HANDLE handle, BYTE address16, BYTE address8, BYTE address0,
                              BYTE* destination, int count, int* got) = 0;

    // Rewrites the cable's firmware from the image file and reports the outcome; TRUE when
    // the update completed. Only the HID cable can be updated. The device name is not used.
    virtual BOOL DownloadCommCableFirmware(const char* path, const char* deviceName);
    // Programs the logger on the cable from the load file at `path` (mode 1: look for the cable
    // first; `retry` marks a repeated attempt): 1 when the run completed, else -1. A cable
    // object that cannot reach the application's firmware state refuses with -1.
    virtual int USBCommDownloadFirmwareToTOU(const char* path, int mode, BOOL retry);
};
