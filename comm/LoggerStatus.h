#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

// What dialogs and command workers exchange about one logger: its decoded status block, the
// two special counts read by command 4, the retrieve-all request, and the records a retrieval
// delivered. Owned by the dialog or frame that starts commands; the logger interface keeps only
// a pointer. Whoever holds it after a delivery frees the record array; the status never does.
class CLoggerStatus
{
public:
    CLoggerStatus() = default;
    CLoggerStatus(const CLoggerStatus& other) { *this = other; }
    // Copies everything but the record count and the records.
    CLoggerStatus& operator=(const CLoggerStatus& other);
    virtual ~CLoggerStatus() = default;

    // Decodes a stored status block (260 bytes, normalised: see NormaliseUsbStatusBlock) and
    // sets valid. `usb` is 0 for a serial logger's block, 1 for a USB logger's.
    void Decode(const BYTE* stored, int usb);

    int m_bValid = 0;
    int m_bOn = 0;
    int m_bRetrieveAll = 0;
    COleDateTime m_resetTime;
    int m_onTimeTenths = 0;                 // tenths of an hour
    COleDateTime m_clock;
    CString m_serialNumber;
    CString m_description;
    CString m_swiCount;
    CString m_resetCount;
    int m_recordCount = 0;
    BYTE* m_pRecords = nullptr;             // 6-byte records; not owned
};

// The size of the stored block and of a status reply.
constexpr int kStatusBufferBytes = 260;
constexpr int kStatusReplyBytes = 120;

// Turns the cable's 120-byte USB block (operation byte first) into the stored form: bytes 1 to
// 119 moved down one place, the reset time (stored 11..14) reversed and the outer bytes of the
// on-time (stored 7 and 9) swapped, so both read most significant byte first like a serial
// block. `stored` has room for 260 bytes; the rest is zeroed.
void NormaliseUsbStatusBlock(const BYTE* cable, BYTE* stored);

// The two-digit year of a status block: 0..90 are 2000..2090, 91..199 are 1991..2099, larger
// values stand as they are.
int StatusYearFromByte(BYTE year);
