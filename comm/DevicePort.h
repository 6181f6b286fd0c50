#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CSerialPort;
class ILoggerCable;

constexpr int PORT_TYPE_NONE = 0;       // nothing usable: every operation fails
constexpr int PORT_TYPE_SERIAL = 1;     // a serial port ("COMn" or a "/dev/" device node)
constexpr int PORT_TYPE_USB = 2;        // the USB driver cable ("VTOUusb...", "ezusb...")
constexpr int PORT_TYPE_HID = 3;        // the USB HID cable ("VTOUHIDusb")

constexpr int kUsbStatusBlockBytes = 120;
constexpr int kUsbInformationBytes = 81;

// Logger command numbers of the status-block writes over a cable.
constexpr int kCableOperationSetClock = 4;
constexpr int CMD_WRITE_INFO = 7;

// The transport facade: hides whether a logger is reached through a serial port or one of the
// USB Communication Cables. Owned by the logger interface (one per port name); its serial port
// it owns, its cable it borrows from the USB device manager. Used by one thread at a time: a
// command's worker while one runs, otherwise the UI thread (Abort excepted).
class CDevicePort
{
public:
    explicit CDevicePort(const CString& portName);
    virtual ~CDevicePort();
    CDevicePort(const CDevicePort&) = delete;
    CDevicePort& operator=(const CDevicePort&) = delete;

    int GetPortType() const { return m_nPortType; }
    const CString& GetPortName() const { return m_portName; }
    BOOL IsOpen();
    // Serial: opens the port again (with the error box unless told otherwise).
    void Open(int showErrors = TRUE);
    void Close();

    // Byte-level operations: 1 success, 0 failure unless stated.
    int WakeUp(int showErrors);
    int DevSleep();
    int SendCommandByte(int command);
    int SendCommandAndCheckEcho(int command, int showErrors);
    int SendStatusPacket(int length, const BYTE* data);
    // 0, 1460 (time-out), 1003 (not open) or another error number of the line.
    DWORD ReadBytesBlockingDW(int count, unsigned* received, void* buffer, int partialAllowed,
                              int showErrors);
    // The byte sum of data[0..n] equals data[n+1] * 256 + data[n+2].
    BOOL VerifyChecksum(const BYTE* data, int n) const;
    // Serial: throws away every byte received and not yet read (stray bytes of the line, the
    // tail of an earlier reply), so that the next reply is read from its first byte.
    void DiscardInput();
    // Serial: the abort byte 0xFF, only if the port takes it at once (also after Abort): 1
    // when it went. Never waits and shows no box. Other port types: 0.
    int SendAbortByteNow();

    // The USB status block.
    int ReadTOUStatusBlock(BYTE* destination, int showErrors);
    // Bytes 1..119 of the block (without the operation byte) into `destination`; refuses a
    // block whose maximum record count is not 8000, 16000 or 32576 when asked to check.
    int ReadTOUStatusBlockChecked(BYTE* destination, int showErrors, int checkMaxRecords);
    int GetLatestTOUStatusBlockAndInfo();
    int SendTOUStatusBlock(int operation, const BYTE* information);
    int WriteSerialNumberAndDescription(const BYTE* bytes, int length);
    // Year modulo 100, month, day, hour, minute, second of the current zone.
    int SetLoggerClock(const BYTE clock[6]);

    // The USB loggers' display and information, and the cable's memory tests. USB types
    // only: others give 0.
    // Shows up to 5 bytes of `text` on the logger's display for 3 s.
    int WriteLoggerDisplay(const CString& text);
    int GetLoggerInfoStrings(CString& serialNumber, CString& description, CString& maxRecords,
                             CString& firmware);
    // Write, read back and compare at cable address 0x0100, then restore what was there.
    int ReadWriteIOTestByte();
    int ReadWriteIOTestString();

    // Cable maintenance, on both cables. `device` is an open driver-cable handle or null (the
    // operation opens the cable itself); the HID cable needs none.
    // 0 done; 1 the driver device did not open; 2 serial number or header unreadable (a box
    // said so); 3 only the version unreadable (it keeps its old text).
    int GetCommCableInfo(int* vendorId, int* productId, int* release, CString* serial,
                         CString* version);
    // Up to 10 raw bytes of the cable's serial number and a 0 after them.
    BOOL ReadCommCableSerialNumber(HANDLE device, char* out);
    // The 8 boot header bytes and a 0 after them.
    BOOL ReadCommCableVIDAndPID(HANDLE device, BYTE* out);
    // The serial number's written form, cut to 10 bytes (never half a character), 0-filled.
    BOOL WriteCommCableSerialNumber(HANDLE device, const CString& serial);
    // The boot header 0xB2, vendor id, product id, release (little-endian), 0.
    BOOL WriteCommCableVIDAndPID(WORD vendorId, WORD productId, WORD release);
    BOOL IsLoggerConnected(int* attached);
    // Driver cable: `loops` times 60 bytes of a running pattern written to cable address 0
    // and read back; 1 when every loop echoed them.
    BOOL DoUSBCommCableEchoTest(int loops);
    // Reads the cable information (message 1294 and 0 when it cannot). With `offer`, a newer
    // cable file in the program folder is offered once a run; taking it runs the update and
    // gives 0 whatever its outcome (`cableUpdated` 1 after success), so the operation that
    // asked does not go on. Otherwise 1.
    int CheckCommCableFirmwareVersion(CString& version, int* cableUpdated, int offer);
    // Reads the logger's firmware version from its status block (0 when that fails). With
    // `check`, records whether a newer ".hex" file makes a logger update available.
    int CheckLoggerFirmwareVersion(CString* version, BOOL check);
    // Rewrites the HID cable's firmware from the image at `path` (after dialog 219 when
    // `confirm` is set); 1 when the update completed.
    BOOL UpdateCommCableFirmware(const CString& path, BOOL confirm);
    // Programs the logger on the cable from the load file at `path` (mode 1 looks for the
    // cable first; `retry` marks a repeated attempt): 1 when the run completed, else -1 (also
    // for a port that is not a cable).
    int DownloadFirmwareToTOU(int mode, const CString& path, int retry);
    // `count` bytes of logger memory (records from 0x300 on, each most significant byte
    // first) into `buffer`; FALSE when the read failed. A cable with 16-bit addresses refuses
    // a read past 0xFFFF before any transfer.
    BOOL ReadLoggerMemory(DWORD address, BYTE* buffer, WORD count, int* cableUpdated);

    // Ends every wait of the serial port, now and later, at once with failure: for the owner
    // of a worker that is going away. Safe from any thread. The cables serve the whole run:
    // their waits end through the calling thread's cancel token instead.
    void Abort();

private:
    void ShowMaxRecordCountWarning(int count);
    // The cable's EEPROM: `count` bytes at `address` (HID command 0x41, driver request 0xD6).
    BOOL ReadCableEeprom(HANDLE device, WORD address, BYTE* out, int count, int* got);
    BOOL WriteCableEeprom(HANDLE device, WORD address, const BYTE* bytes, int count);

    int m_nPortType = PORT_TYPE_NONE;
    CSerialPort* m_pSerialPort = nullptr;
    ILoggerCable* m_pUSBDevice = nullptr;
    CString m_portName;
    int m_bStatusCacheValid = 0;
    BYTE m_information[kUsbInformationBytes] = {};
    BYTE m_statusCache[kUsbStatusBlockBytes] = {};
};

// TRUE for 8000, 16000 and 32576: the memory sizes of the USB loggers.
BOOL IsSoundMaxRecordCount(int count);
