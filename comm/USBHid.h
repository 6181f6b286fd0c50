#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/win32/HidBackend.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class IUsbCableHost;

// Said when a cable of either kind is present but this user may not open it.
inline constexpr char kUsbRightsNotice[] =
    "A USB Communication Cable is connected, but this user may not open it. Install the "
    "program's device rules (70-torvellan-cables.rules, see the README), then disconnect and "
    "reconnect the cable.";

// The HID cable's link: finds the cable among the HID interfaces by vendor and product id,
// opens one handle for reading and one for writing, and moves whole reports. A read or write
// that finds the device gone marks both handles stale; the next search reopens them once no
// command runs and the reader has ended, so a handle is never closed under the other
// direction.
class CUSBHid
{
public:
    CUSBHid(std::shared_ptr<IHidBackend> backend, WORD vendorId);
    virtual ~CUSBHid();

    // Looks for the cable; `caps` gets the record of the last interface examined, `path` the
    // cable's path. A cable this user may not open says so once per object and is not found.
    BOOL FindHIDDevice(WORD productId, HIDP_CAPS* caps, CString* path);
    // 0 when both handles are open, -1 when they could not be.
    int PrepareForOverlappedTransfer();
    BOOL Read(BYTE* buffer, DWORD size, DWORD* got, DWORD timeoutMs);
    // Sends report bytes 0..length (byte 0 the report id) as one whole output report.
    BOOL Write(const BYTE* report, DWORD length);
    static void FormatLastError(DWORD error, const CString& prefix, CString& out);

    BOOL IsFound() const { return m_bFound; }
    DWORD GetLastError() const { return m_dwLastError; }
    CString GetDevicePath() const;

protected:
    // Whether the handles may be closed and reopened now; the protocol says no while a
    // command runs or its reader lives.
    virtual bool IsIdle() { return true; }
    void MarkStale();

    std::shared_ptr<IHidBackend> m_backend;
    WORD m_wCableVendorId;
    std::mutex m_handleLock;  // the handles, their stale flag and the path
    HANDLE m_hReadHandle = nullptr;
    HANDLE m_hWriteHandle = nullptr;
    bool m_stale = false;
    CString m_strMyDevicePathName;
    HIDP_CAPS m_caps;
    int m_nVendorId = 0;
    int m_nProductId = 0;
    DWORD m_dwLastError = 0;
    BOOL m_bFound = FALSE;
    bool m_rightsNoticeShown = false;
};

// Logger and cable commands over the HID cable: the command cut into output reports, the
// reply gathered by a reader thread, the echo and the reply length awaited on the clock.
// Sender and reader share the receive buffer, the counts and the reader's registration under
// one lock; a reader about to end reads on when a command started since its read began, so
// a reply is never lost to a reader that was just giving up. Commands never overlap: one
// that starts while another runs is refused at once.
class CTOUHID : public CUSBHid
{
public:
    CTOUHID(std::shared_ptr<IHidBackend> backend, WORD vendorId, IUsbCableHost* host);
    ~CTOUHID() override;

    BOOL SendHIDTOUCommand(BYTE command, const BYTE* data, int length, BYTE* destination,
                           int* expected, BOOL showErrors);
    BOOL WriteHID(const BYTE* report, DWORD length);
    BOOL GetTOUStatusBlock(BYTE* destination, BOOL showErrors);
    BOOL SendTOUStatusBlock(const BYTE* block, int length, BOOL showErrors);
    int GetLastCommandError() const { return m_nLastError; }
    bool IsReaderRunning();
    // Reads the reply on the calling thread, right after the report that starts the reader,
    // until the reader would end: for a backend whose reads answer at once (the fuzzer's),
    // so a command needs no thread and no real wait.
    void SetReadInline(bool readInline) { m_readInline = readInline; }

protected:
    bool IsIdle() override;

private:
    static constexpr int kReceiveBytes = 6146;

    void ReaderLoop();
    // Under m_rxLock.
    int ReplyCount() const { return m_nReplyCount; }

    IUsbCableHost* m_host;
    std::mutex m_rxLock;
    std::vector<BYTE> m_receive = std::vector<BYTE>(kReceiveBytes, 0);
    int m_nReceived = 0;
    int m_nReplyCount = 0;
    int m_nExpected = 0;
    unsigned m_commandSerial = 0;
    bool m_readerRegistered = false;
    std::thread m_reader;
    std::atomic<bool> m_commandRunning{false};
    bool m_readInline = false;
    int m_nLastError = 0;
};
