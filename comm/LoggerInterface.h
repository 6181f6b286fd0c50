#pragma once

#include "comm/LoggerStatus.h"
#include "platform/core/Clock.h"
#include "platform/core/CriticalSection.h"
#include "platform/core/String.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"
#include "platform/core/WinThread.h"
#include "platform/ui/gdi/WinDef.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class CDevicePort;
class CWinThread;

// The command ids that travel in the UM_CMD_* messages.
constexpr int CMD_CLEAR_MEMORY = 1;
constexpr int CMD_READ_STATUS = 2;
constexpr int CMD_RETRIEVE_DATA = 3;
constexpr int CMD_READ_SPECIAL_COUNTS = 4;
constexpr int CMD_RESET_SPECIAL_COUNTS = 5;
constexpr int CMD_SET_CLOCK = 6;
constexpr int CMD_WRITE_DESCRIPTION = 7;

constexpr int kUsbInformationCopyBytes = 38;

// What UM_CMD_START, UM_CMD_END and UM_CMD_ERR carry in lParam: the serial of the interface
// that ran the command above the lowest bit, and UM_CMD_ERR's detail in it. A window reads the
// serial to tell its own interface's messages from stale ones: a message still queued when its
// interface was replaced or deleted names an interface that is no more, and does nothing.
constexpr LPARAM MakeCommandLParam(DWORD serial, LPARAM detail)
{
    return static_cast<LPARAM>(serial) << 1 | (detail & 1);
}
constexpr DWORD CommandSerialOf(LPARAM lParam)
{
    return static_cast<DWORD>(static_cast<ULONG_PTR>(lParam) >> 1);
}
constexpr LPARAM CommandDetailOf(LPARAM lParam) { return lParam & 1; }

// The one object through which the user interface talks to a logger: owns the transport
// facade for one port name and runs each logger command on a worker thread of its own, one at
// a time, reporting to one notify window by posted messages (UM_CMD_START, UM_CMD_END,
// UM_CMD_ERR, UM_CMD_PROGRESS, UM_SHOW_MESSAGE). The window reads results back under the
// interface's lock. Created and destroyed on the UI thread by the application or a dialog.
//
// Destroying the interface while a worker runs is safe: the worker is detached (it posts
// nothing more, its boxes answer their default at once), every wait of it ends at once with
// failure, it is joined, and only then are the facade and the lock freed. A serial logger it
// was talking to gets the abort byte, so that it does not stream on to nobody.
//
// Each command shows a box at most once per message, however many of its steps fail. Every
// interface has a serial of its own, which its command messages carry: a window that keeps
// the serial rather than the address finds out that the interface is gone (FromSerial).
class CLoggerInterface
{
public:
    CLoggerInterface(const CString& portName, HWND hNotifyWnd);
    virtual ~CLoggerInterface();
    CLoggerInterface(const CLoggerInterface&) = delete;
    CLoggerInterface& operator=(const CLoggerInterface&) = delete;

    // Never 0, and never the serial of another interface of this process.
    DWORD GetSerial() const { return m_nSerial; }
    // The interface of that serial while it lives; nullptr once its destructor has begun.
    static CLoggerInterface* FromSerial(DWORD serial);

    // Starters: 1 when the worker was started, 0 otherwise (nothing is posted then).
    int StartClearMemory();
    int StartReadStatus(CLoggerStatus* pDestination);
    int StartRetrieveData(CLoggerStatus* pDestination);
    int StartReadSpecialCounts(CLoggerStatus* pDestination);
    int StartResetCounts();
    // `time` is taken in the zone current at the call (the callers switch to the PC's for the
    // PC clock); the worker keeps to that zone, so the caller may switch back at once.
    int StartSetClock(CTime time);
    int StartSetDescription(CLoggerStatus* pSource);

    // Asks the running worker to stop and returns when its thread has ended, running the
    // application's PumpMessage and OnIdle meanwhile (an application object must exist). A
    // quit met meanwhile stays queued for the application's loop. A nested call returns at
    // once. A command that has not ended yet is stopped at once (its waits end through its
    // cancel token) and quietly: no box, UM_CMD_ERR, and on a serial port the abort byte.
    void CancelCommand();

    int GetStatus(CLoggerStatus* pStatus);
    // The destination's valid flag, read under the lock: a retrieval's worker rewrites the
    // whole destination while the window still takes its progress messages.
    int IsDestinationValid();
    int GetRecordsInMemory() const;
    int GetMaxRecordCount() const;
    int IsNoCapacity() const;
    void SetCheckMaxRecordCount(int check);
    CDevicePort* GetDevicePort() { return m_pDevicePort; }
    // CancelCommand is pumping messages: what they run must not delete this interface.
    bool IsCancelInProgress() const { return m_bCancelInProgress; }

    // For the workers.
    void SetCurrentCommand(int id);
    int IsCancelRequested() const;
    void StoreStatusBlock(const void* data, int length);
    // Hands `records` (new[]-allocated, `count` 6-byte records) and `status` to the
    // destination, which owns the array from then on (delete[]).
    void DeliverRecords(const CLoggerStatus& status, BYTE* records, int count);
    void SetSWICountText(int value);
    void SetResetCountText(int value);
    void GetDescriptionToWrite(CString& serialNumber, CString& description);
    // Posts UM_SHOW_MESSAGE, unless the command was cancelled or has shown that box already.
    void PostMessageID(int stringId);
    // Posts to the notify window unless the interface is being destroyed.
    void PostToNotify(UINT message, WPARAM wParam, LPARAM lParam);

    int GetCheckMaxRecordCount() const;
    int GetRetrieveAll();
    CTime GetClockToSet();
    TimeZone GetClockZone();
    void SetRecordsInMemory(int count);
    void SetMaxRecordCount(int count);
    void SetNoCapacity();
    void SetUsbInformation(const BYTE* bytes);
    void ClearDestinationValid();
    void SetDestinationValid();
    // The running command's token: fired by CancelCommand and by the destructor.
    const CCancelToken* GetCancelToken() const { return m_pCommandToken.get(); }
    // TRUE once the destructor has begun: the worker is on its own and leaves the line alone.
    bool IsDetached();

private:
    // `prepare` runs once no earlier worker is left and before the new one starts.
    int StartCommand(AFX_THREADPROC proc, int id, const std::function<void()>& prepare = {});
    // TRUE while the worker's thread runs and the command has posted neither end nor error.
    bool IsCommandUnfinished();

    LONG m_nRunningCommand = 0;            // interlocked
    CWinThread* m_pThread = nullptr;
    CCriticalSection m_lock;
    HWND m_hNotifyWnd;
    CDevicePort* m_pDevicePort = nullptr;
    CLoggerStatus* m_pDestination = nullptr;
    CTime m_clockToSet;                    // under m_lock
    TimeZone m_clockZone = TimeZone::Fixed;    // under m_lock
    const DWORD m_nSerial;
    LONG m_nCancel = 0;                    // interlocked
    int m_bStatusValid = 0;
    BYTE m_statusBuffer[kStatusBufferBytes] = {};
    bool m_bCancelInProgress = false;      // UI thread only
    LONG m_bCheckMaxRecordCount = 0;       // interlocked
    BYTE m_usbInformation[kUsbInformationCopyBytes] = {};
    LONG m_nRecordsInMemory = -1;          // interlocked
    LONG m_nMaxRecordCount = -1;           // interlocked
    LONG m_bNoCapacity = 0;                // interlocked

    // Detaching: set under m_postMutex, so no post follows the destructor's start.
    std::mutex m_postMutex;
    bool m_bDetached = false;
    // A fresh token for every command (a token cannot be reset once fired).
    std::unique_ptr<CCancelToken> m_pCommandToken = std::make_unique<CCancelToken>();
    std::atomic<bool> m_bCommandEnded{false};   // the worker has posted its end or error
    int m_nLastCommand = 0;                // UI thread only
};

// The worker threads of the seven commands; the parameter is the interface.
UINT ClearMemoryThreadProc(LPVOID pParam);
UINT ReadStatusThreadProc(LPVOID pParam);
UINT RetrieveDataThreadProc(LPVOID pParam);
UINT ReadSpecialCountsThreadProc(LPVOID pParam);
UINT ResetCountsThreadProc(LPVOID pParam);
UINT SetClockThreadProc(LPVOID pParam);
UINT SetDescriptionThreadProc(LPVOID pParam);

// Reads the logger's status block into `buffer` (at least 120 bytes): 1, or 0 on failure.
// Serial: command 6 and the 120-byte reply, whose first 83 bytes must sum right, in up to 3
// tries, stored in the interface. USB: the cable's block without its operation byte, with the
// reset time turned most significant byte first; sets the interface's counts.
int ReadStatusBlock(CLoggerInterface* pInterface, BYTE* buffer, int length, int showErrors,
                    int checkMaxRecords);
