#pragma once

#include "data/LogFileBytes.h"

#include <cstdint>
#include <vector>

// "A123.log" as the desktop test writes it: one logger's three records of 13 May 2015 in the
// ".log" layout (version 103): a 122-byte header, a 70-byte extension, 6 bytes per record.
// Times are seconds since 1970 of the loggers' fixed zone (UTC-5): 13 May 2015 00:00 there is
// 0x5552DA50. Records: OFF from 00:00, turned ON at 08:00, turned OFF at 17:00 (one ON period
// of 9 h, one OFF period of 8 h). The extension's three user values are parameters; the
// defaults are the desktop test's (no load, no cost, nothing on since reset).
struct A123Options
{
    float connectedLoadKW = -1.0f;           // -1: none
    std::uint32_t onTimeSinceReset = 0;      // tenths of an hour
    float costPerKWh = 0.0f;
};

inline constexpr std::size_t kA123HeaderSize = 122;
inline constexpr std::size_t kA123ExtensionSize = 70;
inline constexpr std::size_t kA123RecordsOffset = kA123HeaderSize + kA123ExtensionSize;

inline std::vector<BYTE> A123LogBytes(const A123Options& options = {})
{
    std::vector<BYTE> f(kA123RecordsOffset + 3 * 6, 0);
    BYTE* b = f.data();
    const char serial[] = "A123";
    const char description[] = "Desktop test";
    for (std::size_t i = 0; i + 1 < sizeof serial; ++i)
        b[i] = static_cast<BYTE>(serial[i]);
    for (std::size_t i = 0; i + 1 < sizeof description; ++i)
        b[11 + i] = static_cast<BYTE>(description[i]);
    WriteU16LE(b + 70, 3);              // record count
    WriteU32LE(b + 72, 0x555188D0);     // reset: 12 May 00:00
    WriteU16LE(b + 76, 103);            // version
    WriteU32LE(b + 78, 0x5552DA50);     // first record: 13 May 00:00
    WriteU32LE(b + 82, 0x5553C960);     // last record: 17:00
    WriteU16LE(b + 86, 1);              // ON periods
    WriteU16LE(b + 88, 1);              // OFF periods
    for (std::size_t at = 90; at < 122; at += 8) {
        WriteU32LE(b + at, 32400);      // total, average, longest, shortest ON: 9 h
        WriteU32LE(b + at + 4, 28800);  // the same OFF: 8 h
    }
    BYTE* ext = b + kA123HeaderSize;
    WriteFloatLE(ext + 14, options.connectedLoadKW);
    WriteU32LE(ext + 18, options.onTimeSinceReset);
    WriteFloatLE(ext + 22, options.costPerKWh);
    const std::uint32_t times[3] = {0x5552DA50, 0x55534AD0, 0x5553C960};
    const BYTE states[3] = {0x01, 0x80, 0x00};  // Was OFF, Turned ON, Turned OFF
    for (int i = 0; i < 3; ++i) {
        BYTE* record = b + kA123RecordsOffset + 6 * i;
        WriteU32LE(record, times[i]);
        record[4] = states[i];
    }
    return f;
}
