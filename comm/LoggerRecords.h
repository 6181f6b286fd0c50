#pragma once

#include "platform/core/Types.h"

#include <cstdint>

class CLoggerStatus;

// Conversion of the logger's 4-byte records into the program's 6-byte records (32-bit time
// little-endian, state byte, spare byte 0) and the repairs a retrieval applies before it hands
// the records over.

// The logger's epoch: 1992-01-01 00:00:00 in the fixed zone (UTC-5), in C runtime seconds.
constexpr std::int32_t kLoggerEpoch = 694242000;
constexpr int kRecordBytes = 6;

// The time of a logger record (4 bytes, most significant first: bit 31 ON, bits 30..22 the
// seconds in the 6-minute unit, bits 21..0 the units since the epoch); `state` gets 0x80 for
// ON, 0x00 for OFF.
LONG UnpackLoggerRecord(const BYTE* record, BYTE* state);
BOOL IsLoggerStateOn(short state);

// Access to the program's 6-byte records.
LONG RecordTime(const BYTE* records, int index);
BYTE RecordState(const BYTE* records, int index);
void SetRecord(BYTE* records, int index, LONG time, BYTE state);

// Marks the first record as a "Was" record, drops trailing unwritten records (epoch time) and,
// when there is room below `capacity`, appends a record for the logger's present state at its
// clock time. 0 when the status clock is unusable (nothing appended; the unwritten records
// are dropped all the same).
int AppendCurrentStateRecord(BYTE* records, const CLoggerStatus& status, unsigned short* count,
                             unsigned short capacity);
// Exchange sort by signed time; equal times keep their places relative to the exchanges made.
void SortRecordsByTime(BYTE* records, int count);
// Turns each pair of equal times k, k+1 (k from 1) into the opposite, then the same, of record
// k-1's state, in order; record 0 is never changed.
void FixEqualTimeRecords(BYTE* records, int count);

// Result codes of ValidateRecords.
constexpr int kRecordsBadState = -23;
constexpr int kRecordsBadSequence = -24;
constexpr int kRecordsBadTime = -25;
constexpr int kRecordsBadTimeOrder = -26;
// 0, or the code of the first record that fails; `index` gets its position (or `count`).
int ValidateRecords(const BYTE* records, short count, short* index);
