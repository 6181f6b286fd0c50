/*
 * Turns a logger's raw status block into CLoggerStatus fields. A USB cable's block passes through
 * NormaliseUsbStatusBlock first, and Decode then needs `usb` set, because its clock, state and
 * on-time bytes sit one place lower than in a serial block.
 */
#include "comm/LoggerStatus.h"

#include "comm/LoggerRecords.h"
#include "platform/core/TextCodec.h"
#include "platform/core/TimeZone.h"

#include <algorithm>
#include <cstring>

namespace {

// A fixed-width text field: cut at the first zero byte, trailing spaces removed. Bytes that are
// not UTF-8 were written by the Windows program and are read as Windows-1252.
CString FieldText(const BYTE* field, std::size_t width)
{
    const BYTE* end = std::find(field, field + width, BYTE{0});
    CString text = FileTextDecode(field, static_cast<std::size_t>(end - field));
    text.TrimRight(' ');
    return text;
}

}

CLoggerStatus& CLoggerStatus::operator=(const CLoggerStatus& other)
{
    if (this == &other)
        return *this;
    m_bValid = other.m_bValid;
    m_bOn = other.m_bOn;
    m_bRetrieveAll = other.m_bRetrieveAll;
    m_resetTime = other.m_resetTime;
    m_onTimeTenths = other.m_onTimeTenths;
    m_clock = other.m_clock;
    m_serialNumber = other.m_serialNumber;
    m_description = other.m_description;
    m_swiCount = other.m_swiCount;
    m_resetCount = other.m_resetCount;
    return *this;
}

int StatusYearFromByte(BYTE year)
{
    // 0 to 90 give 2000 to 2090 and 91 to 199 give 1991 to 2099; from 200 up the byte comes back
    // unchanged.
    if (year <= 90)
        return 2000 + year;
    if (year <= 199)
        return 1900 + year;
    return year;
}

void CLoggerStatus::Decode(const BYTE* stored, int usb)
{
    const int u = usb ? 1 : 0;
    m_clock = COleDateTime(StatusYearFromByte(stored[1 - u]), stored[2 - u], stored[3 - u],
                           stored[4 - u], stored[5 - u], stored[6 - u]);
    m_bOn = stored[7 - u] == 0x80 ? 1 : 0;
    // Most significant byte first: 1, 2, 3 give 66051.
    m_onTimeTenths = stored[8 - u] << 16 | stored[9 - u] << 8 | stored[10 - u];
    BYTE state = 0;
    const LONG reset = UnpackLoggerRecord(stored + 11, &state);
    m_resetTime = COleDateTime(static_cast<time_t>(reset), TimeZone::Fixed);
    m_serialNumber = FieldText(stored + 15, 10);
    m_description = FieldText(stored + 25, 40);
    // Set whatever the bytes held; AppendCurrentStateRecord checks the clock itself.
    m_bValid = 1;
}

void NormaliseUsbStatusBlock(const BYTE* cable, BYTE* stored)
{
    std::memset(stored, 0, kStatusBufferBytes);
    std::memcpy(stored, cable + 1, kStatusReplyBytes - 1);
    // Decode expects the most significant byte first, so the reset time's four bytes and the
    // on-time's three are turned round.
    std::reverse(stored + 11, stored + 15);
    std::swap(stored[7], stored[9]);
}
