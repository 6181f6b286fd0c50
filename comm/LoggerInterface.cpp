#include "comm/LoggerInterface.h"

#include "comm/CommandBoxes.h"
#include "comm/DevicePort.h"
#include "comm/LoggerMessages.h"
#include "platform/core/Endian.h"
#include "platform/core/Interlocked.h"
#include "platform/core/SingleLock.h"
#include "platform/core/TextCodec.h"
#include "platform/core/WinThread.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/ModalLoop.h"
#include "platform/ui/window/WinUser.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

namespace {

constexpr int kStartWaits = 5;
constexpr DWORD kStartWaitMs = 10;
constexpr int kStatusTries = 3;
constexpr int kCheckedStatusBytes = 83;        // 0xFC, 80 data bytes, the 2-byte sum
constexpr LONG kClockTolerance = 20;           // seconds, either way

LONG ReadInterlocked(const LONG& value)
{
    return std::atomic_ref<LONG>(const_cast<LONG&>(value)).load();
}

// Copies a text's written form (the file-text codec) into a fixed-width field, cut without
// splitting a character and padded with zero bytes. Returns the bytes written.
std::vector<BYTE> PutTextField(BYTE* field, std::size_t width, const CString& text)
{
    std::vector<BYTE> bytes = FileTextEncode(text, width);
    std::memset(field, 0, width);
    std::copy(bytes.begin(), bytes.end(), field);
    return bytes;
}

// The interfaces alive, by serial: a window that kept a serial finds out whether its interface
// is still there without touching memory that may have been freed.
std::mutex g_liveMutex;
DWORD g_lastSerial = 0;                         // under g_liveMutex

std::map<DWORD, CLoggerInterface*>& LiveInterfaces()
{
    static std::map<DWORD, CLoggerInterface*> live;
    return live;
}

DWORD RegisterInterface(CLoggerInterface* iface)
{
    std::lock_guard lock(g_liveMutex);
    if (++g_lastSerial == 0)
        ++g_lastSerial;
    LiveInterfaces()[g_lastSerial] = iface;
    return g_lastSerial;
}

}

CLoggerInterface::CLoggerInterface(const CString& portName, HWND hNotifyWnd)
    : m_hNotifyWnd(hNotifyWnd), m_pDevicePort(new CDevicePort(portName)),
      m_nSerial(RegisterInterface(this))
{
}

CLoggerInterface* CLoggerInterface::FromSerial(DWORD serial)
{
    std::lock_guard lock(g_liveMutex);
    const auto it = LiveInterfaces().find(serial);
    return it != LiveInterfaces().end() ? it->second : nullptr;
}

CLoggerInterface::~CLoggerInterface()
{
    {
        std::lock_guard lock(g_liveMutex);
        LiveInterfaces().erase(m_nSerial);
    }
    // A worker may still run. It is never suspended (it could hold a lock of the runtime):
    // it is told to stop, every wait of it ends at once, and it is joined before anything it
    // uses is freed.
    const bool interrupted = IsCommandUnfinished();
    {
        std::lock_guard lock(m_postMutex);
        m_bDetached = true;
    }
    InterlockedIncrement(&m_nCancel);
    m_pCommandToken->Cancel();
    if (m_pDevicePort != nullptr)
        m_pDevicePort->Abort();
    if (m_pThread != nullptr) {
        // WAIT_FAILED only for a handle that is gone, that is a thread that has ended.
        static_cast<void>(WaitForSingleObject(m_pThread->m_hThread, INFINITE));
        delete m_pThread;
        m_pThread = nullptr;
    }
    // The stopped worker left the line as it was: a logger in the middle of a stream would
    // stream on and hold up the next command. Written without waiting: the destructor stays
    // bounded, and a byte the port cannot take at once is skipped.
    if (interrupted && m_pDevicePort != nullptr)
        static_cast<void>(m_pDevicePort->SendAbortByteNow());
    delete m_pDevicePort;
    m_pDevicePort = nullptr;
}

bool CLoggerInterface::IsCommandUnfinished()
{
    if (m_pThread == nullptr || m_bCommandEnded.load())
        return false;
    DWORD code = 0;
    return GetExitCodeThread(m_pThread->m_hThread, &code) && code == STILL_ACTIVE;
}

bool CLoggerInterface::IsDetached()
{
    std::lock_guard lock(m_postMutex);
    return m_bDetached;
}

int CLoggerInterface::StartCommand(AFX_THREADPROC proc, int id,
                                   const std::function<void()>& prepare)
{
    const bool serial = m_pDevicePort->GetPortType() == PORT_TYPE_SERIAL;
    // A serial port that a failure closed (its device gone) is opened again below, once no
    // earlier worker can be using it.
    if (!serial && !m_pDevicePort->IsOpen())
        return 0;
    if (m_pThread != nullptr) {
        const auto ended = [this] {
            DWORD code = 0;
            return !GetExitCodeThread(m_pThread->m_hThread, &code) || code != STILL_ACTIVE;
        };
        bool done = ended();
        for (int i = 0; i < kStartWaits && !done; ++i) {
            Sleep(kStartWaitMs);
            done = ended();
        }
        if (!done)
            return 0;
        delete m_pThread;
        m_pThread = nullptr;
    }
    if (serial && !m_pDevicePort->IsOpen()) {
        // Quietly: a start that fails is reported by its caller.
        m_pDevicePort->Open(FALSE);
        if (!m_pDevicePort->IsOpen())
            return 0;
    }
    // Only now is no earlier worker left to read what the new one is given.
    if (prepare)
        prepare();
    InterlockedExchange(&m_nRunningCommand, 0);
    InterlockedExchange(&m_nCancel, 0);
    m_pCommandToken = std::make_unique<CCancelToken>();
    m_bCommandEnded = false;
    m_nLastCommand = id;
    CWinThread* thread = AfxBeginThread(proc, this, THREAD_PRIORITY_TIME_CRITICAL, 0,
                                        CREATE_SUSPENDED);
    if (thread == nullptr)
        return 0;
    m_pThread = thread;
    InterlockedExchange(&m_nRunningCommand, id);
    m_pThread->m_bAutoDelete = FALSE;
    return m_pThread->ResumeThread() <= 1 ? 1 : 0;
}

int CLoggerInterface::StartClearMemory()
{
    return StartCommand(&ClearMemoryThreadProc, CMD_CLEAR_MEMORY);
}

int CLoggerInterface::StartReadStatus(CLoggerStatus* pDestination)
{
    {
        CSingleLock lock(&m_lock, TRUE);
        m_pDestination = pDestination;
        m_bStatusValid = 0;
    }
    return StartCommand(&ReadStatusThreadProc, CMD_READ_STATUS);
}

int CLoggerInterface::StartRetrieveData(CLoggerStatus* pDestination)
{
    {
        CSingleLock lock(&m_lock, TRUE);
        m_pDestination = pDestination;
    }
    return StartCommand(&RetrieveDataThreadProc, CMD_RETRIEVE_DATA);
}

int CLoggerInterface::StartReadSpecialCounts(CLoggerStatus* pDestination)
{
    {
        CSingleLock lock(&m_lock, TRUE);
        m_pDestination = pDestination;
    }
    return StartCommand(&ReadSpecialCountsThreadProc, CMD_READ_SPECIAL_COUNTS);
}

int CLoggerInterface::StartResetCounts()
{
    return StartCommand(&ResetCountsThreadProc, CMD_RESET_SPECIAL_COUNTS);
}

int CLoggerInterface::StartSetClock(CTime time)
{
    SetCheckMaxRecordCount(1);
    // Stored once no earlier worker runs: written before, it raced with a set-clock worker
    // still reading it, and a refused start changed that worker's time.
    const TimeZone zone = GetCurrentTimeZone();
    return StartCommand(&SetClockThreadProc, CMD_SET_CLOCK, [this, time, zone] {
        CSingleLock lock(&m_lock, TRUE);
        m_clockToSet = time;
        m_clockZone = zone;
    });
}

int CLoggerInterface::StartSetDescription(CLoggerStatus* pSource)
{
    {
        CSingleLock lock(&m_lock, TRUE);
        m_pDestination = pSource;
    }
    SetCheckMaxRecordCount(1);
    return StartCommand(&SetDescriptionThreadProc, CMD_WRITE_DESCRIPTION);
}

void CLoggerInterface::CancelCommand()
{
    if (m_bCancelInProgress)
        return;
    m_bCancelInProgress = true;
    if (m_pThread != nullptr || ReadInterlocked(m_nRunningCommand) != 0) {
        // The user asked to stop: a command still under way ends its waits at once, through
        // its token. One that has posted its end only finishes its tail.
        const bool interrupted = IsCommandUnfinished();
        InterlockedIncrement(&m_nCancel);
        if (interrupted)
            m_pCommandToken->Cancel();
        // The worker's messages (start, end, progress, boxes) reach their window meanwhile,
        // through the application's own pump and idle work. Deliberate: no sleep between
        // rounds, as the worker may end at any moment. The wait counts as a modal loop: a close
        // or a later start's file that comes meanwhile waits for it.
        const CModalLoopScope loop;
        CWinApp* pApp = AfxGetApp();
        ASSERT(pApp != nullptr);
        bool quitSeen = false;
        for (;;) {
            DWORD code = 0;
            if (m_pThread == nullptr || !GetExitCodeThread(m_pThread->m_hThread, &code) ||
                code != STILL_ACTIVE)
                break;
            MSG msg;
            // A quit is left where it is, for the application's loop to end on once the
            // worker has gone (taken here, it would be lost). Peeking still hands the worker's
            // marshalled calls (its boxes) to the UI thread, so the worker cannot hang on one.
            while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && !quitSeen) {
                if (msg.message == WM_QUIT) {
                    quitSeen = true;
                } else if (!pApp->PumpMessage()) {
                    // The message peeked at went away and the pump took a quit instead.
                    quitSeen = true;
                    ::PostQuitMessage(0);
                }
            }
            if (!quitSeen) {
                for (LONG idleCount = 0; pApp->OnIdle(idleCount); ++idleCount) {
                }
            }
            std::this_thread::yield();
        }
        // The logger may be in the middle of a reply the worker no longer reads. A retrieval
        // sends the abort byte itself, before it reopens the port.
        if (interrupted && m_nLastCommand != CMD_RETRIEVE_DATA)
            static_cast<void>(m_pDevicePort->SendAbortByteNow());
    }
    InterlockedExchange(&m_nRunningCommand, 0);
    m_bCancelInProgress = false;
}

CTime CLoggerInterface::GetClockToSet()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_clockToSet;
}

TimeZone CLoggerInterface::GetClockZone()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_clockZone;
}

int CLoggerInterface::GetStatus(CLoggerStatus* pStatus)
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_bStatusValid && pStatus != nullptr)
        pStatus->Decode(m_statusBuffer,
                        m_pDevicePort->GetPortType() == PORT_TYPE_SERIAL ? 0 : 1);
    return m_bStatusValid;
}

int CLoggerInterface::IsDestinationValid()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_pDestination != nullptr ? m_pDestination->m_bValid : 0;
}

int CLoggerInterface::GetRecordsInMemory() const
{
    return ReadInterlocked(m_nRecordsInMemory);
}

int CLoggerInterface::GetMaxRecordCount() const
{
    return ReadInterlocked(m_nMaxRecordCount);
}

int CLoggerInterface::IsNoCapacity() const
{
    return ReadInterlocked(m_bNoCapacity);
}

void CLoggerInterface::SetCheckMaxRecordCount(int check)
{
    InterlockedExchange(&m_bCheckMaxRecordCount, check);
}

int CLoggerInterface::GetCheckMaxRecordCount() const
{
    return ReadInterlocked(m_bCheckMaxRecordCount);
}

void CLoggerInterface::SetCurrentCommand(int id)
{
    InterlockedExchange(&m_nRunningCommand, id);
}

int CLoggerInterface::IsCancelRequested() const
{
    return ReadInterlocked(m_nCancel) != 0 ? 1 : 0;
}

void CLoggerInterface::StoreStatusBlock(const void* data, int length)
{
    if (data == nullptr || length <= 0)
        return;
    CSingleLock lock(&m_lock, TRUE);
    std::memcpy(m_statusBuffer, data,
                static_cast<std::size_t>(std::min(length, kStatusBufferBytes)));
    m_bStatusValid = 1;
}

void CLoggerInterface::DeliverRecords(const CLoggerStatus& status, BYTE* records, int count)
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_pDestination == nullptr) {
        // Nobody takes the array: it would be lost.
        delete[] records;
        return;
    }
    *m_pDestination = status;
    m_pDestination->m_pRecords = records;
    m_pDestination->m_recordCount = count;
}

void CLoggerInterface::SetSWICountText(int value)
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_pDestination != nullptr)
        m_pDestination->m_swiCount.Format("%d", value);
}

void CLoggerInterface::SetResetCountText(int value)
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_pDestination != nullptr)
        m_pDestination->m_resetCount.Format("%d", value);
}

void CLoggerInterface::GetDescriptionToWrite(CString& serialNumber, CString& description)
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_pDestination == nullptr)
        return;
    serialNumber = m_pDestination->m_serialNumber;
    description = m_pDestination->m_description;
}

int CLoggerInterface::GetRetrieveAll()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_pDestination != nullptr ? m_pDestination->m_bRetrieveAll : 0;
}

void CLoggerInterface::ClearDestinationValid()
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_pDestination != nullptr)
        m_pDestination->m_bValid = 0;
}

void CLoggerInterface::SetDestinationValid()
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_pDestination != nullptr)
        m_pDestination->m_bValid = 1;
}

void CLoggerInterface::SetRecordsInMemory(int count)
{
    InterlockedExchange(&m_nRecordsInMemory, count);
}

void CLoggerInterface::SetMaxRecordCount(int count)
{
    InterlockedExchange(&m_nMaxRecordCount, count);
}

void CLoggerInterface::SetNoCapacity()
{
    InterlockedExchange(&m_bNoCapacity, 1);
}

void CLoggerInterface::SetUsbInformation(const BYTE* bytes)
{
    CSingleLock lock(&m_lock, TRUE);
    std::memcpy(m_usbInformation, bytes, sizeof m_usbInformation);
}

void CLoggerInterface::PostMessageID(int stringId)
{
    // The user who stopped a command needs no box about it.
    if (IsCancelRequested() || !CCommandBoxes::Claim(static_cast<UINT>(stringId)))
        return;
    PostToNotify(UM_SHOW_MESSAGE, static_cast<WPARAM>(stringId), 0);
}

void CLoggerInterface::PostToNotify(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UM_CMD_END || message == UM_CMD_ERR)
        m_bCommandEnded = true;
    if (message == UM_CMD_START || message == UM_CMD_END || message == UM_CMD_ERR)
        lParam = MakeCommandLParam(m_nSerial, lParam);
    std::lock_guard lock(m_postMutex);
    if (m_bDetached)
        return;
    // A window that is gone refuses the post; the worker has nobody else to tell.
    static_cast<void>(::PostMessage(m_hNotifyWnd, message, wParam, lParam));
}

int ReadStatusBlock(CLoggerInterface* pInterface, BYTE* buffer, int length, int showErrors,
                    int checkMaxRecords)
{
    if (buffer == nullptr || length < kStatusReplyBytes)
        return 0;
    pInterface->SetRecordsInMemory(-1);
    CDevicePort* port = pInterface->GetDevicePort();
    const int type = port->GetPortType();
    for (int attempt = 0; attempt < kStatusTries; ++attempt) {
        if (type == PORT_TYPE_USB || type == PORT_TYPE_HID) {
            if (!port->ReadTOUStatusBlockChecked(buffer, showErrors, checkMaxRecords))
                return 0;
            std::reverse(buffer + 11, buffer + 15);
            pInterface->SetMaxRecordCount(ReadU16LE(buffer + 111));
            pInterface->SetRecordsInMemory(ReadU16LE(buffer + 117));
            pInterface->SetUsbInformation(buffer + 81);
            Sleep(1000);
            return 1;
        }
        if (type != PORT_TYPE_SERIAL) {
            pInterface->PostMessageID(kIdsUsbLoggerCommError);
            return 0;
        }
        // Stray bytes (line noise, the tail of an earlier reply or of a refused try) would shift
        // this reply and every later try by as many bytes: each try starts on an empty line.
        port->DiscardInput();
        if (!port->SendCommandByte(6))
            continue;
        // A partial read returns what has arrived; the checked part of the reply is read to
        // its end before the sum is tested, so a reply that comes in pieces is not refused.
        unsigned total = 0;
        bool failed = false;
        while (total < kCheckedStatusBytes) {
            unsigned got = 0;
            if (port->ReadBytesBlockingDW(kStatusReplyBytes - static_cast<int>(total), &got,
                                          buffer + total, TRUE, FALSE) != 0 || got == 0) {
                failed = true;
                break;
            }
            total += got;
        }
        if (failed)
            continue;
        if (port->VerifyChecksum(buffer, 80)) {
            pInterface->StoreStatusBlock(buffer, kStatusReplyBytes);
            return 1;
        }
    }
    return 0;
}

namespace {

CLoggerInterface* WorkerInterface(LPVOID pParam)
{
    return static_cast<CLoggerInterface*>(pParam);
}

}

UINT ClearMemoryThreadProc(LPVOID pParam)
{
    CLoggerInterface* iface = WorkerInterface(pParam);
    CCancelTokenScope token(iface->GetCancelToken());
    CCommandBoxes boxes;
    CDevicePort* port = iface->GetDevicePort();
    iface->PostToNotify(UM_CMD_START, CMD_CLEAR_MEMORY, 0);
    if (!port->WakeUp(TRUE)) {
        iface->PostMessageID(kIdsLoggerCommError);
        iface->SetCurrentCommand(0);
        iface->PostToNotify(UM_CMD_ERR, CMD_CLEAR_MEMORY, 0);
        return 0;
    }
    // The second byte goes only after the first was acknowledged: alone it clears nothing,
    // and a logger that missed the first must not be left half way.
    const bool ok = port->SendCommandAndCheckEcho(1, FALSE) &&
                    port->SendCommandAndCheckEcho(2, TRUE);
    iface->PostToNotify(ok ? UM_CMD_END : UM_CMD_ERR, CMD_CLEAR_MEMORY, 0);
    port->DevSleep();
    return ok ? 1 : 0;
}

UINT ReadStatusThreadProc(LPVOID pParam)
{
    CLoggerInterface* iface = WorkerInterface(pParam);
    CCancelTokenScope token(iface->GetCancelToken());
    CCommandBoxes boxes;
    CDevicePort* port = iface->GetDevicePort();
    iface->PostToNotify(UM_CMD_START, CMD_READ_STATUS, 0);
    const int type = port->GetPortType();
    if (type == PORT_TYPE_NONE) {
        iface->PostMessageID(kIdsUsbLoggerCommError);
        iface->SetCurrentCommand(0);
        iface->PostToNotify(UM_CMD_ERR, CMD_READ_STATUS, 0);
        return 0;
    }
    BYTE buffer[kStatusBufferBytes] = {};
    const bool ok = port->WakeUp(TRUE) &&
                    ReadStatusBlock(iface, buffer, kStatusBufferBytes, FALSE,
                                    iface->GetCheckMaxRecordCount());
    if (!ok) {
        if (type == PORT_TYPE_SERIAL)
            iface->PostMessageID(kIdsLoggerCommError);
        iface->SetCurrentCommand(0);
        iface->PostToNotify(UM_CMD_ERR, CMD_READ_STATUS, 1);
        return 0;
    }
    port->DevSleep();
    // The cable delivers the on-time least significant byte first.
    if (type != PORT_TYPE_SERIAL)
        std::swap(buffer[7], buffer[9]);
    iface->StoreStatusBlock(buffer, kStatusBufferBytes);
    iface->PostToNotify(UM_CMD_END, CMD_READ_STATUS, 0);
    return 1;
}

UINT ReadSpecialCountsThreadProc(LPVOID pParam)
{
    CLoggerInterface* iface = WorkerInterface(pParam);
    CCancelTokenScope token(iface->GetCancelToken());
    CCommandBoxes boxes;
    CDevicePort* port = iface->GetDevicePort();
    BYTE reply[kStatusBufferBytes];
    std::memset(reply, 0xFF, sizeof reply);
    iface->ClearDestinationValid();
    iface->PostToNotify(UM_CMD_START, CMD_READ_SPECIAL_COUNTS, 0);
    const auto fail = [&] {
        iface->SetCurrentCommand(0);
        iface->PostToNotify(UM_CMD_ERR, CMD_READ_SPECIAL_COUNTS, 0);
        return 0u;
    };
    if (!port->WakeUp(TRUE))
        return fail();
    struct CCount { int command; void (CLoggerInterface::*store)(int); };
    const CCount counts[] = {{17, &CLoggerInterface::SetSWICountText},
                             {16, &CLoggerInterface::SetResetCountText}};
    for (const CCount& count : counts) {
        std::memset(reply, 0xFF, sizeof reply);
        if (!port->SendCommandByte(count.command))
            return fail();
        unsigned received = 0;
        // Any failed read ends the command: a reply that never came is no count, and the
        // command must not report success over a dead line.
        if (port->ReadBytesBlockingDW(6, &received, reply, TRUE, FALSE) != 0)
            return fail();
        if (reply[5] == count.command)
            (iface->*count.store)(reply[2]);
    }
    iface->SetDestinationValid();
    iface->SetCurrentCommand(0);
    iface->PostToNotify(UM_CMD_END, CMD_READ_SPECIAL_COUNTS, 0);
    port->DevSleep();
    return 1;
}

UINT ResetCountsThreadProc(LPVOID pParam)
{
    CLoggerInterface* iface = WorkerInterface(pParam);
    CCancelTokenScope token(iface->GetCancelToken());
    CCommandBoxes boxes;
    CDevicePort* port = iface->GetDevicePort();
    iface->ClearDestinationValid();
    iface->PostToNotify(UM_CMD_START, CMD_RESET_SPECIAL_COUNTS, 0);
    if (!port->WakeUp(TRUE)) {
        iface->PostMessageID(kIdsLoggerCommError);
        iface->SetCurrentCommand(0);
        iface->PostToNotify(UM_CMD_ERR, CMD_RESET_SPECIAL_COUNTS, 0);
        return 0;
    }
    const bool ok = port->SendCommandAndCheckEcho(18, TRUE) && CancelableSleep(400) &&
                    port->SendCommandAndCheckEcho(19, TRUE);
    iface->PostToNotify(ok ? UM_CMD_END : UM_CMD_ERR, CMD_RESET_SPECIAL_COUNTS, 0);
    port->DevSleep();
    return ok ? 1 : 0;
}

namespace {

// The serial clock set: command 4 (echoed), command 5, the clock packet, the logger's single
// byte 5, then the status read back. Success when the logger's clock is within the tolerance
// of the time set, either way: a clock far behind is as wrong as one far ahead.
bool SetSerialClock(CLoggerInterface* iface, CDevicePort* port, const BYTE* packet,
                    const CTime& time, TimeZone zone)
{
    if (!port->WakeUp(TRUE) || !port->SendCommandAndCheckEcho(4, TRUE) ||
        !port->SendCommandByte(5) || !port->SendStatusPacket(80, packet))
        return false;
    BYTE ack = 0;
    unsigned received = 0;
    if (port->ReadBytesBlockingDW(1, &received, &ack, FALSE, TRUE) != 0 || received != 1 ||
        ack != 5)
        return false;
    BYTE status[kStatusBufferBytes] = {};
    if (!ReadStatusBlock(iface, status, kStatusBufferBytes, TRUE, TRUE))
        return false;
    const CTime logger(StatusYearFromByte(status[1]), status[2], status[3], status[4],
                       status[5], status[6], -1, zone);
    if (logger.GetTime() == -1)
        return false;
    const LONGLONG difference = logger.GetTime() - time.GetTime();
    return difference >= -kClockTolerance && difference <= kClockTolerance;
}

}

UINT SetClockThreadProc(LPVOID pParam)
{
    CLoggerInterface* iface = WorkerInterface(pParam);
    CCancelTokenScope token(iface->GetCancelToken());
    CCommandBoxes boxes;
    CDevicePort* port = iface->GetDevicePort();
    BYTE packet[80] = {};
    iface->PostToNotify(UM_CMD_START, CMD_SET_CLOCK, 0);
    // In the zone of the start, whatever the program's zone is by now: a caller's end message
    // may never come (a stale one does nothing), so the caller switches back at once.
    const CTime time = iface->GetClockToSet();
    const TimeZone zone = iface->GetClockZone();
    packet[0] = static_cast<BYTE>(time.GetYear(zone) % 100);
    packet[1] = static_cast<BYTE>(time.GetMonth(zone));
    packet[2] = static_cast<BYTE>(time.GetDay(zone));
    packet[3] = static_cast<BYTE>(time.GetHour(zone));
    packet[4] = static_cast<BYTE>(time.GetMinute(zone));
    packet[5] = static_cast<BYTE>(time.GetSecond(zone));
    bool ok = false;
    switch (port->GetPortType()) {
    case PORT_TYPE_USB:
    case PORT_TYPE_HID: ok = port->SetLoggerClock(packet) != 0; break;
    case PORT_TYPE_SERIAL: ok = SetSerialClock(iface, port, packet, time, zone); break;
    default: iface->PostMessageID(kIdsLoggerCommError); break;
    }
    iface->SetCurrentCommand(0);
    // The logger needs its time before it takes the next command; a detached worker skips it.
    CancelableSleep(2000);
    iface->PostToNotify(ok ? UM_CMD_END : UM_CMD_ERR, CMD_SET_CLOCK, 0);
    CancelableSleep(2000);
    port->DevSleep();
    return ok ? 1 : 0;
}

UINT SetDescriptionThreadProc(LPVOID pParam)
{
    CLoggerInterface* iface = WorkerInterface(pParam);
    CCancelTokenScope token(iface->GetCancelToken());
    CCommandBoxes boxes;
    CDevicePort* port = iface->GetDevicePort();
    iface->ClearDestinationValid();
    iface->PostToNotify(UM_CMD_START, CMD_WRITE_DESCRIPTION, 0);
    BYTE buffer[kStatusBufferBytes] = {};
    CString serialNumber;
    CString description;
    iface->GetDescriptionToWrite(serialNumber, description);

    bool ok = false;
    LPARAM detail = 0;
    switch (port->GetPortType()) {
    case PORT_TYPE_USB:
    case PORT_TYPE_HID:
        PutTextField(buffer, 10, serialNumber);
        PutTextField(buffer + 10, 40, description);
        ok = port->WriteSerialNumberAndDescription(buffer, 50) != 0;
        if (!ok)
            iface->PostMessageID(kIdsUsbLoggerCommError);
        break;
    case PORT_TYPE_SERIAL: {
        // In the packet, after its 0xFC, the fields stand at the status block's offsets 15
        // and 25. The read-back is compared with the bytes actually written, after the cut.
        PutTextField(buffer + 14, 10, serialNumber);
        const std::vector<BYTE> written = PutTextField(buffer + 24, 40, description);
        if (!port->WakeUp(TRUE)) {
            detail = 1;
            break;
        }
        if (!port->SendCommandAndCheckEcho(7, TRUE))
            break;
        BYTE status[kStatusBufferBytes] = {};
        ok = port->SendCommandByte(8) && port->SendStatusPacket(80, buffer) &&
             ReadStatusBlock(iface, status, kStatusBufferBytes, TRUE, TRUE);
        if (ok) {
            const BYTE* readBack = status + 25;
            const BYTE* end = std::find(readBack, readBack + 40, BYTE{0});
            ok = std::equal(readBack, end, written.begin(), written.end());
        }
        if (!ok)
            iface->PostMessageID(kIdsLoggerCommError);
        break;
    }
    default: iface->PostMessageID(kIdsUsbLoggerCommError); break;
    }
    port->DevSleep();
    CancelableSleep(100);
    iface->SetCurrentCommand(0);
    iface->PostToNotify(ok ? UM_CMD_END : UM_CMD_ERR, CMD_WRITE_DESCRIPTION, ok ? 0 : detail);
    return ok ? 1 : 0;
}
