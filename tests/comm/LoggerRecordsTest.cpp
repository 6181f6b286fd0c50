#include "comm/LoggerRecords.h"

#include "comm/LoggerStatus.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr LONG kEpoch = 694242000;      // 1992-01-01 00:00:00 at UTC-5
constexpr LONG kOneAm = kEpoch + 3600;  // 1992-01-01 01:00:00 at UTC-5

std::vector<BYTE> Records(const std::vector<std::pair<LONG, BYTE>>& list)
{
    std::vector<BYTE> bytes(list.size() * kRecordBytes + 4 * kRecordBytes, 0xEE);
    for (std::size_t i = 0; i < list.size(); ++i)
        SetRecord(bytes.data(), static_cast<int>(i), list[i].first, list[i].second);
    return bytes;
}

std::vector<std::pair<LONG, BYTE>> List(const std::vector<BYTE>& bytes, int count)
{
    std::vector<std::pair<LONG, BYTE>> list;
    for (int i = 0; i < count; ++i)
        list.emplace_back(RecordTime(bytes.data(), i), RecordState(bytes.data(), i));
    return list;
}

struct UnpackCase
{
    const char* name;
    BYTE bytes[4];
    LONG time;
    BYTE state;
};

const UnpackCase kUnpackCases[] = {
    {"Unwritten", {0x00, 0x00, 0x00, 0x00}, kEpoch, 0x00},
    // Bit 31 ON; seconds 1 in bits 30..22 (0x0040_0000); one unit.
    {"OneUnitOneSecond", {0x80, 0x40, 0x00, 0x01}, kEpoch + 360 + 1, 0x80},
    // Seconds 359 = 0x167 << 22 = 0x59C0_0000; units 10 = 0x0A.
    {"LastSecondOfUnit", {0x59, 0xC0, 0x00, 0x0A}, kEpoch + 3600 + 359, 0x00},
    // Every field at its maximum: 694242000 + 4194303 x 360 + 511 = 2204191591, past the
    // signed range: the 32-bit time wraps to 2204191591 - 2^32 = -2090775705.
    {"LargestWrapsToSignedTime", {0xFF, 0xFF, 0xFF, 0xFF}, -2090775705, 0x80},
};

TEST(UnpackLoggerRecord, DecodesStateSecondsAndUnits)
{
    for (const UnpackCase& c : kUnpackCases) {
        SCOPED_TRACE(c.name);
        BYTE state = 0x5A;
        EXPECT_EQ(UnpackLoggerRecord(c.bytes, &state), c.time);
        EXPECT_EQ(state, c.state);
    }
}

CLoggerStatus StatusAt(int year, int month, int day, int hour, int minute, int second, bool on)
{
    CLoggerStatus status;
    status.m_clock = COleDateTime(year, month, day, hour, minute, second);
    status.m_bOn = on ? 1 : 0;
    return status;
}

struct AppendCase
{
    const char* name;
    std::vector<std::pair<LONG, BYTE>> records;
    CLoggerStatus status;
    unsigned short capacity;
    int result;
    std::vector<std::pair<LONG, BYTE>> expected;
};

const AppendCase kAppendCases[] = {
    {"AppendsPresentState", {{kOneAm, 0x80}}, StatusAt(1992, 1, 1, 2, 0, 0, false), 10, 1,
     {{kOneAm, 0x81}, {kOneAm + 3600, 0x01}}},
    // A clock behind the only record: one second after it.
    {"ClockBehindSingleRecord", {{kOneAm, 0x00}}, StatusAt(1992, 1, 1, 0, 30, 0, true), 10, 1,
     {{kOneAm, 0x01}, {kOneAm + 1, 0x81}}},
    {"ClockBehindLastOfTwo", {{kOneAm, 0x00}, {kOneAm + 60, 0x80}},
     StatusAt(1992, 1, 1, 1, 0, 30, true), 10, 1, {{kOneAm, 0x01}, {kOneAm + 60, 0x80}}},
    {"ClockEqualToLast", {{kOneAm, 0x00}, {kOneAm + 60, 0x80}},
     StatusAt(1992, 1, 1, 1, 1, 0, true), 10, 1, {{kOneAm, 0x01}, {kOneAm + 60, 0x80}}},
    // Unwritten slots (epoch time) at the end go before the present state is added.
    {"DropsTrailingUnwritten", {{kOneAm, 0x80}, {kEpoch, 0x00}, {kEpoch, 0x00}},
     StatusAt(1992, 1, 1, 3, 0, 0, true), 10, 1, {{kOneAm, 0x81}, {kOneAm + 7200, 0x81}}},
    // A full array keeps its count: nothing is dropped or appended.
    {"FullArrayUnchanged", {{kOneAm, 0x80}, {kOneAm + 60, 0x00}},
     StatusAt(1992, 1, 1, 3, 0, 0, true), 2, 1, {{kOneAm, 0x81}, {kOneAm + 60, 0x00}}},
    {"UnusableClock", {{kOneAm, 0x80}}, StatusAt(1992, 13, 1, 3, 0, 0, true), 10, 0,
     {{kOneAm, 0x81}}},
    // Without a clock the records still go without their unwritten slots.
    {"UnusableClockDropsUnwritten", {{kOneAm, 0x80}, {kEpoch, 0x00}},
     StatusAt(1992, 13, 1, 3, 0, 0, true), 10, 0, {{kOneAm, 0x81}}},
    {"NoRecords", {}, StatusAt(1992, 1, 1, 3, 0, 0, true), 10, 1, {}},
};

TEST(AppendCurrentStateRecord, AddsThePresentStateWhereItFits)
{
    for (const AppendCase& c : kAppendCases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes = Records(c.records);
        auto count = static_cast<unsigned short>(c.records.size());
        EXPECT_EQ(AppendCurrentStateRecord(bytes.data(), c.status, &count, c.capacity),
                  c.result);
        ASSERT_EQ(count, c.expected.size());
        EXPECT_EQ(List(bytes, count), c.expected);
    }
}

TEST(SortRecordsByTime, ExchangesSmallerLaterRecordsSigned)
{
    // Times 30, 10, 20, 10 tagged by state; the exchange sort ends at 10(b), 10(d), 20, 30:
    // i=0 swaps in b; i=1 takes c then d; i=2 takes c back. Negative times sort first.
    std::vector<BYTE> bytes = Records({{30, 0xA}, {10, 0xB}, {20, 0xC}, {10, 0xD}, {-5, 0xE}});
    SortRecordsByTime(bytes.data(), 5);
    EXPECT_EQ(List(bytes, 5), (std::vector<std::pair<LONG, BYTE>>{
                                  {-5, 0xE}, {10, 0xD}, {10, 0xB}, {20, 0xC}, {30, 0xA}}));
}

struct EqualTimeCase
{
    const char* name;
    std::vector<std::pair<LONG, BYTE>> records;
    std::vector<std::pair<LONG, BYTE>> expected;
};

// For each k from 1, a tie of k and k+1 makes k the opposite of k-1's state (as it stands
// after earlier steps) and k+1 the same as k-1's.
const EqualTimeCase kEqualTimeCases[] = {
    // ON at 2, tie at 3-4: OFF then ON. OFF at 5, tie at 6-7: ON then OFF. The tie at 0-1
    // is left as it is.
    {"PairsAfterOnAndOff",
     {{100, 0x80}, {100, 0x80}, {200, 0x80}, {300, 0x80}, {300, 0x80}, {400, 0x00},
      {500, 0x00}, {500, 0x00}},
     {{100, 0x80}, {100, 0x80}, {200, 0x80}, {300, 0x00}, {300, 0x80}, {400, 0x00},
      {500, 0x80}, {500, 0x00}}},
    // A tie of 1 and 2 changes record 1: OFF after record 0's ON, then ON.
    {"TieOfOneAndTwo", {{100, 0x80}, {200, 0x80}, {200, 0x00}, {300, 0x00}},
     {{100, 0x80}, {200, 0x00}, {200, 0x80}, {300, 0x00}}},
    // A "Was" first record counts by its bit 7: 0x81 is ON.
    {"TieAfterWasOn", {{100, 0x81}, {200, 0x80}, {200, 0x80}},
     {{100, 0x81}, {200, 0x00}, {200, 0x80}}},
    // Three equal times at 1, 2, 3: k=1 makes 1 OFF (after ON) and 2 ON; k=2 then makes 2
    // ON (after the new OFF) and 3 OFF.
    {"ThreeEqualTimes", {{100, 0x80}, {200, 0x80}, {200, 0x80}, {200, 0x80}, {300, 0x80}},
     {{100, 0x80}, {200, 0x00}, {200, 0x80}, {200, 0x00}, {300, 0x80}}},
    // The last pair k = count - 2 is repaired; nothing past the count is touched.
    {"TieAtTheEnd", {{100, 0x00}, {200, 0x00}, {300, 0x00}, {300, 0x00}},
     {{100, 0x00}, {200, 0x00}, {300, 0x80}, {300, 0x00}}},
};

TEST(FixEqualTimeRecords, PairsEqualTimesAfterThePreviousState)
{
    for (const EqualTimeCase& c : kEqualTimeCases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes = Records(c.records);
        const std::vector<BYTE> after(bytes.begin() + static_cast<std::ptrdiff_t>(
                                                          c.records.size() * kRecordBytes),
                                      bytes.end());
        FixEqualTimeRecords(bytes.data(), static_cast<int>(c.records.size()));
        EXPECT_EQ(List(bytes, static_cast<int>(c.records.size())), c.expected);
        EXPECT_EQ(std::vector<BYTE>(bytes.begin() + static_cast<std::ptrdiff_t>(
                                                        c.records.size() * kRecordBytes),
                                    bytes.end()),
                  after);
    }
}

struct ValidateCase
{
    const char* name;
    std::vector<std::pair<LONG, BYTE>> records;
    int result;
    short index;
};

const ValidateCase kValidateCases[] = {
    {"Sound", {{kOneAm, 0x01}, {kOneAm + 10, 0x80}, {kOneAm + 20, 0x00}, {kOneAm + 30, 0x01}},
     0, 4},
    {"TwoOffs", {{kOneAm, 0x00}, {kOneAm + 10, 0x00}}, kRecordsBadSequence, 1},
    {"TwoWasOnOfTwo", {{kOneAm, 0x81}, {kOneAm + 5, 0x81}}, 0, 2},
    {"TwoWasOnOfThree", {{kOneAm, 0x00}, {kOneAm + 5, 0x81}, {kOneAm + 6, 0x81}},
     kRecordsBadSequence, 2},
    {"BadState", {{kOneAm, 0x02}}, kRecordsBadState, 0},
    {"BackInTime", {{kOneAm + 10, 0x80}, {kOneAm, 0x00}}, kRecordsBadTimeOrder, 1},
    {"BackInTimeAndSequence", {{kOneAm + 10, 0x80}, {kOneAm, 0x80}}, kRecordsBadSequence, 1},
    // 1990-01-01 00:00:00 at UTC-5 is 631170000; one second earlier is 1989.
    {"Year1989", {{631169999, 0x80}}, kRecordsBadTime, 0},
    {"Year1990", {{631170000, 0x80}}, 0, 1},
};

TEST(ValidateRecords, ReportsTheFirstFailingRecord)
{
    for (const ValidateCase& c : kValidateCases) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> bytes = Records(c.records);
        short index = -1;
        EXPECT_EQ(ValidateRecords(bytes.data(), static_cast<short>(c.records.size()), &index),
                  c.result);
        EXPECT_EQ(index, c.index);
    }
}

}
