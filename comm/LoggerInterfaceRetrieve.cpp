#include "comm/LoggerInterface.h"

#include "comm/CableFirmware.h"
#include "comm/CommandBoxes.h"
#include "comm/DevicePort.h"
#include "comm/LoggerMessages.h"
#include "comm/LoggerRecords.h"
#include "platform/core/TimeZone.h"
#include "platform/ui/window/UiServices.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

// The worker of command 3: reads the logger's records (serial: a stream of checksummed
// 83-byte blocks; USB: the logger's memory through the cable), converts them, repairs what
// the memory layout requires, appends the present state and hands the array over.

namespace {

constexpr int kBlockBytes = 83;                // 0xFC, 20 records of 4 bytes, 2-byte sum
constexpr int kRecordsPerBlock = 20;
constexpr int kSerialMaxRecords = 8200;
constexpr DWORD kLoggerMemoryStart = 0x300;
constexpr int kChunkBytes = 1008;              // 252 records
constexpr int kChunkRecords = kChunkBytes / 4;
constexpr int kRecordsPerPass = 63;
constexpr DWORD kAbortLeaveMs = 100;

// A record time that has no sound calendar form becomes 0; its state stays.
LONG CheckedUsbRecordTime(LONG time)
{
    std::tm fields{};
    if (!TimeToZoneFields(static_cast<time_t>(time), TimeZone::Fixed, &fields))
        return 0;
    const int year = fields.tm_year + 1900;
    if (fields.tm_mday < 1 || fields.tm_mday > 31 || fields.tm_mon + 1 < 1 ||
        fields.tm_mon + 1 > 12 || year < 1900 || year > 2050 || fields.tm_hour < 0 ||
        fields.tm_hour > 23)
        return 0;
    return time;
}

struct CRetrieval
{
    CLoggerInterface* iface;
    CDevicePort* port;
    int retrieveAll = 0;
    int maximum = 0;
    int limit = 0;
    int wrapped = 0;
    BYTE command = 0;
    BYTE* records = nullptr;
    int count = 0;
    bool done = false;
    bool failed = false;
    bool cancelled = false;

    void SerialPass();
    // FALSE when the memory read failed (or a cable update ran, `cableUpdated` 1 after success).
    bool UsbPass(std::vector<BYTE>& memory, DWORD& address, int& inChunk, bool& haveChunk,
                 int& cableUpdated);
};

void CRetrieval::SerialPass()
{
    BYTE block[kStatusBufferBytes] = {};
    unsigned have = 0;
    while (have < kBlockBytes) {
        if (iface->IsCancelRequested()) {
            cancelled = true;
            return;
        }
        unsigned got = 0;
        if (port->ReadBytesBlockingDW(kBlockBytes - static_cast<int>(have), &got, block + have,
                                      TRUE, TRUE) != 0) {
            failed = true;
            return;
        }
        if (have == 0) {
            // Zero bytes before a block's first byte are line noise, not part of the block.
            const BYTE* first = std::find_if(block, block + got, [](BYTE b) { return b != 0; });
            const auto skipped = static_cast<unsigned>(first - block);
            std::memmove(block, first, got - skipped);
            got -= skipped;
            if (got > 0 && block[0] == command) {
                done = true;               // the end of the data: the command byte itself
                return;
            }
        }
        have += got;
    }
    if (block[0] == 0xFC) {
        for (int r = 0; r < kRecordsPerBlock; ++r) {
            if (count >= maximum)
                break;                     // the array is full: later records are dropped
            BYTE state = 0;
            const LONG time = UnpackLoggerRecord(block + 1 + 4 * r, &state);
            SetRecord(records, count++, time, state);
        }
    }
    iface->PostToNotify(UM_CMD_PROGRESS, static_cast<WPARAM>(count), 0);
    if (block[0] != 0xFC || !port->VerifyChecksum(block, 80)) {
        iface->PostMessageID(kIdsSerialChecksumError);
        failed = true;
    }
}

bool CRetrieval::UsbPass(std::vector<BYTE>& memory, DWORD& address, int& inChunk,
                         bool& haveChunk, int& cableUpdated)
{
    if (!haveChunk || inChunk == kChunkRecords) {
        // A chunk never reaches past the records that can still be taken: a read beyond
        // them would run past the buffer or past the end of the logger's memory.
        const int remaining = (retrieveAll ? maximum : limit) - count;
        const int records = std::clamp(remaining, 0, kChunkRecords);
        if (records > 0 &&
            !port->ReadLoggerMemory(address, memory.data(), static_cast<WORD>(records * 4),
                                    &cableUpdated))
            return false;
        address += kChunkBytes;
        inChunk = 0;
        haveChunk = true;
    }
    for (int i = 0; i < kRecordsPerPass; ++i) {
        if (count + 1 > maximum) {
            done = true;
            break;
        }
        if (iface->IsCancelRequested()) {
            done = true;
            break;
        }
        if (count + 1 > limit) {
            if (!retrieveAll) {
                done = true;               // the data has ended
                break;
            }
            limit = maximum;
        }
        BYTE state = 0;
        const LONG time = UnpackLoggerRecord(memory.data() + 4 * inChunk, &state);
        ++inChunk;
        SetRecord(records, count++, CheckedUsbRecordTime(time), state);
    }
    if (!done)
        iface->PostToNotify(UM_CMD_PROGRESS, static_cast<WPARAM>(count),
                            static_cast<LPARAM>(limit));
    return true;
}

}

UINT RetrieveDataThreadProc(LPVOID pParam)
{
    auto* iface = static_cast<CLoggerInterface*>(pParam);
    CCancelTokenScope token(iface->GetCancelToken());
    CCommandBoxes boxes;
    CRetrieval job{iface, iface->GetDevicePort()};
    CDevicePort* port = job.port;
    iface->PostToNotify(UM_CMD_START, CMD_RETRIEVE_DATA, 0);
    CLoggerStatus status;
    iface->GetStatus(&status);
    job.retrieveAll = iface->GetRetrieveAll();
    const int type = port->GetPortType();
    const bool usb = type == PORT_TYPE_USB || type == PORT_TYPE_HID;

    const auto endWithError = [&] {
        iface->SetCurrentCommand(0);
        iface->PostToNotify(UM_CMD_ERR, CMD_RETRIEVE_DATA, 0);
        return 0u;
    };
    std::vector<BYTE> memory;
    if (usb) {
        if (type == PORT_TYPE_HID) {
            CString version;
            int updated = 0;
            if (!port->CheckCommCableFirmwareVersion(version, &updated, 0)) {
                // The cable has just been rewritten and its update told the user to retry:
                // the command ends as a failed read, without a message of its own.
                if (updated)
                    return endWithError();
                iface->PostMessageID(kIdsCableFirmwareUnreadable);
                return endWithError();
            }
        } else {
            ShowUnsupportedCommCableNotice(0);
        }
        job.maximum = iface->GetMaxRecordCount();
        if (job.maximum <= 0) {
            iface->SetNoCapacity();
            iface->PostMessageID(kIdsInvalidMaxRecordCount);
            return endWithError();
        }
        // The logger keeps counting after its memory wraps, so at most `maximum` records can
        // still be read.
        const int stored = std::max(iface->GetRecordsInMemory(), 0);
        if (stored >= job.maximum) {
            job.wrapped = 1;
            job.limit = job.maximum;
        } else {
            job.limit = stored;
        }
        memory.assign(kChunkBytes, 0);
    } else if (type == PORT_TYPE_SERIAL) {
        const int woke = port->WakeUp(TRUE);
        job.maximum = kSerialMaxRecords;
        job.command = job.retrieveAll ? 9 : 3;
        // Sent also after a failed wake-up, as the logger may have woken all the same.
        const int sent = port->SendCommandByte(job.command);
        job.failed = !woke || !sent;
    } else {
        iface->PostMessageID(kIdsUsbLoggerCommError);
        return endWithError();
    }

    const std::size_t slots = static_cast<std::size_t>(job.maximum + job.wrapped);
    job.records = new (std::nothrow) BYTE[slots * kRecordBytes]();
    if (job.records == nullptr) {
        AfxMessageBox("Out of memory.", MB_OK | MB_ICONEXCLAMATION);
        job.failed = true;
    }

    DWORD address = kLoggerMemoryStart;
    int inChunk = 0;
    bool haveChunk = false;
    while (!job.failed && !job.done && !job.cancelled) {
        if (usb) {
            int updated = 0;
            if (!job.UsbPass(memory, address, inChunk, haveChunk, updated)) {
                // Also after a cable update, whose own box told the user to retry: the
                // retrieve dialog waits for the command's end.
                delete[] job.records;
                return endWithError();
            }
        } else {
            job.SerialPass();
        }
        if (iface->IsCancelRequested())
            job.cancelled = true;
    }

    if (job.failed || job.cancelled) {
        // A worker whose interface is being destroyed leaves the line as it is: its port is
        // aborted (the abort byte could not leave), and a reopen would only delay the
        // destructor and could fail with a box nobody should see.
        if (type == PORT_TYPE_SERIAL && !iface->IsDetached()) {
            // Stop the stream, and start the line afresh for the next command. The reopen
            // purges the port both ways, so the abort byte is given time to leave first (a
            // millisecond on the wire; the rest is the port's own buffering): purged with the
            // output it would never reach the logger, which would stream on. The wait is no
            // cancellable one: a cancel is what brings the worker here.
            port->SendCommandByte(0xFF);
            GetClock()->Sleep(kAbortLeaveMs);
            port->Close();
            port->Open();
        }
        iface->PostToNotify(UM_CMD_ERR, CMD_RETRIEVE_DATA, 0);
        iface->SetCurrentCommand(0);
        delete[] job.records;
        return 0;
    }

    auto capacity = static_cast<unsigned short>(job.maximum);
    if (usb && !job.retrieveAll && job.wrapped) {
        // Wrapped memory holds the newest records before the oldest.
        SortRecordsByTime(job.records, job.count);
        capacity = static_cast<unsigned short>(job.maximum + 1);
    }
    auto count = static_cast<unsigned short>(job.count);
    UINT result = 1;
    // With no record there is nothing to compare the clock with: no present-state record.
    if (count > 0 && !AppendCurrentStateRecord(job.records, status, &count, capacity)) {
        iface->PostMessageID(kIdsInvalidTimestamp);
        result = 0;
    }
    FixEqualTimeRecords(job.records, count);
    if (count == 0) {
        delete[] job.records;
        job.records = nullptr;
    }
    iface->DeliverRecords(status, job.records, count);
    iface->PostToNotify(UM_CMD_END, CMD_RETRIEVE_DATA, 0);
    iface->SetCurrentCommand(0);
    return result;
}
