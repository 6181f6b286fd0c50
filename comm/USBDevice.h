#pragma once

#include "comm/LoggerCable.h"
#include "comm/UsbTransferEngine.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <memory>

class CTOUHID;
class IUsbDriverBackend;
class IUsbCableHost;

// One USB Communication Cable. The driver cable is reached through its driver by device name:
// opening and closing the device, the driver's control codes and the transfers, each on its
// own worker thread (CUsbTransferEngine); no handle is kept between operations. The HID cable's
// object hands its work to the manager's CTOUHID. The device manager creates one per slot and
// keeps it for the whole run.
class CUSBDevice : public ILoggerCable
{
public:
    CUSBDevice(std::shared_ptr<IUsbDriverBackend> backend, IUsbCableHost* host);
    ~CUSBDevice() override;

    // The program's one open of a driver device name per backend: a later open shares the
    // handle (counted), the last close closes it. 0 or the backend's Win32 error.
    static DWORD OpenShared(IUsbDriverBackend* backend, const CString& name, HANDLE* handle);
    static void CloseShared(IUsbDriverBackend* backend, HANDLE handle);

    void SetName(const CString& name) { m_strDeviceName = name; }
    CString GetDeviceName() const override { return m_strDeviceName; }
    void SetDeviceIndex(int index) { m_nDeviceIndex = index; }
    int GetDeviceIndex() const { return m_nDeviceIndex; }
    // 1 the HID cable, any other value the driver cable.
    void SetCableKind(int kind) { m_nCableKind = kind; }
    int GetCableKind() const override { return m_nCableKind; }
    // The HID protocol object that serves this cable when its kind is 1.
    void SetHidProtocol(CTOUHID* hid) { m_pTOUHID = hid; }
    int GetLastError() const override { return m_nLastError; }

    // Opens the device; when that fails and no transfer or detection runs, detects the cables
    // once and tries again. FALSE with last error 4 (detection found none; the name is kept)
    // or 3 (the second open failed).
    BOOL OpenDriverDevice(HANDLE* handle, const CString& name);
    BOOL OpenDevice(HANDLE* handle) override { return OpenDriverDevice(handle, m_strDeviceName); }
    void CloseDevice(HANDLE* handle) override;

    // 1 when the cable's own driver says the interface needs no setting.
    BOOL InitInterface(HANDLE handle);
    // Sets alternate setting 1 once per object; a null handle opens the device for it.
    BOOL USBSetInterface(HANDLE handle);
    BOOL USBResetPipe(HANDLE handle, int pipe);

    // One transfer (see CUsbTransferEngine::Run); the code also becomes the last error.
    // `caller` names the operation in the trace.
    int StartUSBIoThread(HANDLE handle, DWORD code, const BYTE* input, DWORD inputSize,
                         BYTE* output, DWORD outputSize, DWORD* returned, int requested,
                         const char* caller = "StartUSBIoThread");

    // Opens, sends one control code, closes; a failure shows its box.
    BOOL DoDeviceIoControl(DWORD code, const BYTE* input, DWORD inputSize, BYTE* output,
                           DWORD outputSize, DWORD* returned);
    BOOL GetDeviceDescriptorText(CString& text);
    BOOL GetInterfaceDescriptorText(CString& text);

    // Driver-cable packets: [command][n][address high][address low][data] on pipe 2, replies
    // on pipe 1 with a sum byte and its complement. Null data: a read of `count` bytes.
    BOOL SendCommandPacket(HANDLE handle, BYTE command, BYTE addressHigh, BYTE addressLow,
                           const BYTE* data, int count) override;
    BOOL WriteBytes(HANDLE handle, BYTE addressHigh, BYTE addressLow, const BYTE* data,
                    int count) override;
    BOOL ReadByte(HANDLE handle, BYTE addressHigh, BYTE addressLow, BYTE* value);
    BOOL ReadByte(BYTE addressHigh, BYTE addressLow, BYTE* value) override;
    // A logger command through cable memory: the command and `text` up to its zero byte, then
    // the echo at 0x0200 (none for 0xFE); the data length is not used there. On the HID cable
    // the `length` bytes go as they are and `*replyLength` reply bytes land in `reply`.
    int SendTOUCommand(BYTE command, const char* text, int length, BYTE* reply, int* replyLength,
                       BOOL showErrors) override;
    // The serial protocol's command-and-echo step: commands that need no cable step give 1
    // at once; the others go through SendTOUCommand.
    int SendCommandAndCheckEcho(BYTE command, BOOL showErrors) override;
    int WakeUp() override { return 1; }
    int LoggerSleep() override { return 1; }
    // Cable memory writes: opens the device, up to three tries.
    BOOL WriteCablePacket(BYTE addressHigh, BYTE addressLow, const BYTE* data,
                          int count) override;
    BOOL WriteByteValue(BYTE addressHigh, BYTE addressLow, BYTE value) override;
    // `count` (at most 255) bytes of cable memory; the form without a handle opens the device
    // and says so in a box when it cannot.
    BOOL ReadBytes(HANDLE handle, BYTE addressHigh, BYTE addressLow, BYTE* destination,
                   int count, int* got) override;
    BOOL ReadBytes(BYTE addressHigh, BYTE addressLow, BYTE* destination, int count,
                   int* got) override;
    // The logger's program memory, for firmware programming: `count` bytes at the 24-bit
    // address. The driver cable takes up to 255 bytes a packet and checks reads with sum and
    // complement (three tries); the HID cable takes at most 59 bytes a command.
    BOOL SendProgramTOUCommand(HANDLE handle, BYTE address16, BYTE address8, BYTE address0,
                               const BYTE* data, int count) override;
    BOOL ReadTOUBytes(HANDLE handle, BYTE address16, BYTE address8, BYTE address0,
                      BYTE* destination, int count, int* got) override;
    // A vendor request (direction 1 in, 0 out); `length` becomes the count returned.
    BOOL SendVendorRequest(HANDLE handle, BYTE request, BYTE direction, WORD index, WORD value,
                           WORD* length, BYTE* buffer) override;
    // Whether a logger is attached to the cable: 1 with `attached` set, 0 when the cable
    // could not be asked.
    int IsLoggerConnected(int* attached) override;
    // The status block to the logger (byte 0 the command, 4 or 7): bytes from 60 on go to
    // cable address 0x0140 first, then the first 60 follow a command-3 header.
    int SendTOUStatusBlock(const BYTE* block, int length, BOOL showErrors) override;
    // The logger's 120-byte status block, through command 6 and cable address 0x0200.
    int GetTOUStatusBlock(BYTE* destination, BOOL showStatus, BOOL checkLogger) override;
    // Detects the cables first: none found gives last error 4 and FALSE without a write.
    BOOL DownloadCommCableFirmware(const char* path, const char* deviceName) override;
    // The logger firmware run over this cable, with the application's firmware state.
    int USBCommDownloadFirmwareToTOU(const char* path, int mode, BOOL retry) override;

private:
    // Message 1293, with the error icon when asked; the trace names the operation.
    void ShowUsbCommError(const char* operation, BOOL icon);
    bool IsHid() const { return m_nCableKind == 1; }
    // One HID command with `replyBytes` reply bytes into `reply` (may be null).
    BOOL HidCommand(BYTE command, const BYTE* data, int length, BYTE* reply, int replyBytes,
                    BOOL showErrors);

    CTOUHID* m_pTOUHID = nullptr;
    std::shared_ptr<IUsbDriverBackend> m_backend;
    IUsbCableHost* m_host;
    CUsbTransferEngine m_engine;
    int m_nDeviceIndex = -1;
    int m_nCableKind = 0;
    int m_nLastError = 0;
    CString m_strDeviceName;
    int m_nInterfaceSet = 0;
};
