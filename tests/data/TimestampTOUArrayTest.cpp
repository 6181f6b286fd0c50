#include "data/TimestampTOUArray.h"

#include "data/LoggerDataSummary.h"
#include "data/StatusCode.h"
#include "platform/core/ArchiveException.h"
#include "platform/core/FileException.h"
#include "platform/core/MemFile.h"
#include "tests/data/ArchiveBytes.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

constexpr BYTE kWasOff = 0x01;
constexpr BYTE kTurnedOff = 0x00;
constexpr BYTE kWasOn = 0x81;
constexpr BYTE kTurnedOn = 0x80;
constexpr BYTE kBadState = 0x42;

// 1992-01-01 00:00:00 in the fixed zone: a representable time that the cases count from.
constexpr LONGLONG kT0 = 694242000;

struct Rec
{
    LONGLONG time;
    BYTE state;
};

// Records as a logger file would give them; a time outside 32 bits can only come from the
// program itself, so it is set through Set with the state the byte stands for.
CTimestampTOUArray MakeArray(const std::vector<Rec>& recs)
{
    CTimestampTOUArray array;
    for (const Rec& r : recs) {
        CTimestampTOU record;
        if (r.time >= INT_MIN && r.time <= INT_MAX)
            record.SetFromRecord(static_cast<LONG>(r.time), r.state);
        else
            record.Set(CTime(static_cast<time_t>(r.time)), (r.state & 0x80) != 0,
                       (r.state & 0x01) == 0);
        array.Add(record);
    }
    return array;
}

std::vector<Rec> Alternating(int count)
{
    std::vector<Rec> recs;
    for (int i = 0; i < count; ++i)
        recs.push_back({kT0 + 60 * i, i % 2 == 0 ? kTurnedOn : kTurnedOff});
    return recs;
}

struct CheckCase
{
    const char* name;
    std::vector<Rec> records;
    int code;
    int index;      // expected index; the index passed in is 42
};

const CheckCase kChecks[] = {
    {"NoRecords", {}, 7, 42},
    {"OneRecord", {{kT0, kTurnedOn}}, 7, 42},
    {"WasOffThenTurnedOn", {{kT0, kWasOff}, {kT0 + 10, kTurnedOn}}, 0, 1},
    {"AlternatingTurned", Alternating(6), 0, 5},
    {"EqualTimesAccepted", {{kT0, kTurnedOn}, {kT0, kTurnedOff}, {kT0, kTurnedOn}}, 0, 2},
    {"WasRecordLast", {{kT0, kTurnedOn}, {kT0 + 5, kTurnedOff}, {kT0 + 9, kWasOff}}, 0, 2},
    {"TurnedOnTwice", {{kT0, kTurnedOn}, {kT0 + 10, kTurnedOn}}, 2, 1},
    {"WasOffThenTurnedOff", {{kT0, kWasOff}, {kT0 + 10, kTurnedOff}}, 2, 1},
    // The state changed as it should but the time went back.
    {"TimeBackAfterChange",
     {{kT0, kWasOff}, {kT0 + 20, kTurnedOn}, {kT0 + 10, kTurnedOff}}, 4, 2},
    // Time back and the same state again: the repeated state decides.
    {"TimeBackWithoutChange",
     {{kT0, kTurnedOn}, {kT0 + 20, kTurnedOff}, {kT0 + 10, kTurnedOff}}, 2, 2},
    // Any record after a "Was" record in the middle is a discontinuity.
    {"WasRecordInMiddle", {{kT0, kWasOff}, {kT0 + 10, kWasOn}, {kT0 + 20, kTurnedOff}}, 2, 2},
    {"WasRecordInMiddleBeforeChange",
     {{kT0, kTurnedOn}, {kT0 + 10, kWasOn}, {kT0 + 20, kTurnedOff}}, 2, 2},
    // Deliberate: record 1 is never compared with record 0 for time order.
    {"Record1NotComparedWithRecord0", {{kT0 + 5, kTurnedOff}, {kT0 + 1, kTurnedOn}}, 0, 1},
    {"Record2ComparedWithRecord1",
     {{kT0 + 5, kTurnedOff}, {kT0 + 1, kTurnedOn}, {kT0, kTurnedOff}}, 4, 2},
    {"InvalidStateFirst", {{kT0, kBadState}, {kT0 + 10, kTurnedOn}}, 1, 0},
    {"InvalidStateLater",
     {{kT0, kTurnedOn}, {kT0 + 10, kTurnedOff}, {kT0 + 20, kBadState}, {kT0 + 30, kTurnedOff}},
     1, 2},
    {"UnrepresentableFirst", {{17999, kWasOff}, {kT0, kTurnedOn}}, 3, 0},
    {"RepresentableFirst", {{18000, kWasOff}, {kT0, kTurnedOn}}, 0, 1},
    {"UnrepresentableLater", {{kT0, kTurnedOn}, {2147483648LL, kTurnedOff}}, 3, 1},
    {"LastRepresentableLater", {{kT0, kTurnedOn}, {2147483647LL, kTurnedOff}}, 0, 1},
    {"NegativeLater", {{kT0, kTurnedOn}, {-5, kTurnedOff}}, 3, 1},
};

class RecordCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(RecordCheck, FindsTheFirstDiscontinuity)
{
    const CheckCase& c = GetParam();
    const CTimestampTOUArray array = MakeArray(c.records);
    CStatusCode status(5);
    int index = 42;
    array.Validate(status, index);
    EXPECT_EQ(status.GetCode(), c.code);
    EXPECT_EQ(index, c.index);
}

INSTANTIATE_TEST_SUITE_P(Table, RecordCheck, testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

struct FromCase
{
    const char* name;
    std::vector<Rec> records;
    int start;
    int code;
    int index;
};

// Alternating "Turned" records with unknown state bytes at indexes 2 and 5.
std::vector<Rec> BadAt2And5()
{
    std::vector<Rec> recs = Alternating(8);
    recs[2].state = kBadState;
    recs[5].state = kBadState;
    return recs;
}

const FromCase kFroms[] = {
    {"FromBeforeFirstFault", BadAt2And5(), 0, 1, 2},
    // Record 3 follows the invalid record 2 and would be a repeated state, but the walk
    // reports only after the start: the error list never reports the record right after one.
    {"FromAfterFirstFault", BadAt2And5(), 3, 1, 5},
    {"FromLastFault", BadAt2And5(), 5, 2, 6},
    {"FromPastAllFaults", BadAt2And5(), 6, 0, 6},
    {"NoRecords", {}, -1, 0, -1},
    {"Clean", Alternating(5), -1, 0, -1},
    // Times a 32-bit local-time conversion rejects come first, as code 9, even before the state.
    {"TimeBeforeLocalEpoch", {{kT0, kTurnedOn}, {17999, kTurnedOff}}, 0, 9, 1},
    {"InvalidRecordAtTimeZero", {{kT0, kTurnedOn}, {0, kBadState}}, 0, 9, 1},
    {"LowBitsNegative", {{kT0, kTurnedOn}, {2147483648LL, kTurnedOff}}, 0, 9, 1},
    // Low 32 bits representable, the whole time not: no date, code 3.
    {"HighBitsSet", {{kT0, kTurnedOn}, {(1LL << 32) + kT0, kTurnedOff}}, 0, 3, 1},
    {"OutOfOrder", {{kT0, kWasOff}, {kT0 + 20, kTurnedOn}, {kT0 + 10, kTurnedOff}}, 0, 4, 2},
    // A record without a date is not what the next one is compared with: its time, far in
    // the future here, does not make the next record out of order.
    {"AfterSkippedBadTime",
     {{kT0, kTurnedOn}, {(1LL << 31) + 5, kTurnedOff}, {kT0 + 10, kTurnedOn},
      {kT0 + 20, kTurnedOff}},
     1, 0, 1},
};

class RecordCheckFrom : public testing::TestWithParam<FromCase> {};

TEST_P(RecordCheckFrom, ReportsOnlyAfterTheStart)
{
    const FromCase& c = GetParam();
    const CTimestampTOUArray array = MakeArray(c.records);
    CStatusCode status(5);
    int index = c.start;
    array.ValidateFrom(status, index);
    EXPECT_EQ(status.GetCode(), c.code);
    EXPECT_EQ(index, c.index);
}

INSTANTIATE_TEST_SUITE_P(Table, RecordCheckFrom, testing::ValuesIn(kFroms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordArray, WritesSixByteForms)
{
    const CTimestampTOUArray array =
        MakeArray({{kT0, kWasOff}, {kT0 + 100, kTurnedOn}, {-2, kWasOn}});
    const std::vector<BYTE> expected = {
        0xD0, 0x4A, 0x61, 0x29, 0x01, 0x00,     // 694242000 = 0x29614AD0, "Was OFF", zero
        0x34, 0x4B, 0x61, 0x29, 0x80, 0x00,     // 694242100 = 0x29614B34, "Turned ON", zero
        0xFE, 0xFF, 0xFF, 0xFF, 0x81, 0x00,     // -2, "Was ON", zero
    };
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { array.Write(ar); }), expected);
}

// An invalid record has no 6-byte form that reads back invalid: written as "Was OFF" it would
// come back as a valid record and hide the damage. The set is refused before a byte is written.
TEST(RecordArray, InvalidRecordIsRefusedBeforeAnyByteIsWritten)
{
    for (const int at : {0, 1, 2}) {
        SCOPED_TRACE(at);
        std::vector<Rec> recs = {{kT0, kWasOff}, {kT0 + 100, kTurnedOn}, {kT0 + 200, kTurnedOff}};
        recs[static_cast<std::size_t>(at)].state = kBadState;
        const CTimestampTOUArray array = MakeArray(recs);
        EXPECT_EQ(array.FindFirstInvalid(), at);
        bool refused = false;
        const std::vector<BYTE> bytes = StoredBytes([&](CArchive& ar) {
            try {
                array.Write(ar);
            } catch (CArchiveException* e) {
                refused = e->m_cause == CArchiveException::genericException;
                e->Delete();
            }
        });
        EXPECT_TRUE(refused);
        EXPECT_TRUE(bytes.empty());
    }
    EXPECT_EQ(MakeArray(Alternating(3)).FindFirstInvalid(), -1);
}

struct ReadCase
{
    const char* name;
    int count;
    int bytesPresent;
    int wholeRecords;       // -1: the read throws
};

// Counts above 8,192 records cross the boundary of the pieces the reader takes.
const ReadCase kReads[] = {
    {"Whole", 3, 18, 3},
    {"ShortByOneRecord", 3, 12, 2},
    {"ShortByPartOfARecord", 3, 17, 2},
    {"OnlyOneWholeRecord", 3, 11, 1},
    {"NoWholeRecord", 3, 5, -1},
    {"NoBytes", 1, 0, -1},
    {"ManyWhole", 2500, 2500 * 6, 2500},
    {"ManyShortInSecondChunk", 2500, 1500 * 6 + 4, 1500},
    {"ManyShortAtChunkEdge", 2500, 1024 * 6, 1024},
    {"HeaderCountFarPastTheEnd", 65535, 10 * 6, 10},
    {"ManyWholeOverSeveralPieces", 20000, 20000 * 6, 20000},
    {"ManyShortInSecondPiece", 20000, 9000 * 6 + 4, 9000},
    {"ManyShortAtPieceEdge", 20000, 8192 * 6, 8192},
    {"HeaderCountPastTheEndOfManyPieces", 65535, 17000 * 6 + 3, 17000},
};

// A stream that cannot tell its length, as a pipe: the reader cannot size the records from
// the bytes that remain and grows them as they arrive.
class CUntoldLengthFile : public CMemFile
{
public:
    using CMemFile::CMemFile;
    ULONGLONG GetLength() const override
    {
        AfxThrowFileException(CFileException::badSeek, -1);
    }
};

// A block cut short keeps the whole records that arrived and nothing for the rest: the
// records it once kept as invalid placeholders were saved as valid "Was OFF" records.
TEST(RecordArray, ReadKeepsOnlyTheWholeRecordsThatArrived)
{
    for (const bool tellsLength : {true, false}) {
        for (const ReadCase& c : kReads) {
            SCOPED_TRACE(std::string(c.name) + (tellsLength ? "" : ", length untold"));
            std::vector<BYTE> bytes;
            for (int i = 0; i * 6 < c.bytesPresent; ++i) {
                const LONGLONG t = kT0 + i;
                const BYTE form[6] = {static_cast<BYTE>(t), static_cast<BYTE>(t >> 8),
                                      static_cast<BYTE>(t >> 16), static_cast<BYTE>(t >> 24),
                                      i % 2 == 0 ? kTurnedOn : kTurnedOff, 0x00};
                bytes.insert(bytes.end(), form, form + 6);
            }
            bytes.resize(static_cast<std::size_t>(c.bytesPresent));
            bytes.reserve(bytes.size() + 1);            // a non-null buffer also when empty
            const UINT size = static_cast<UINT>(bytes.size());
            std::unique_ptr<CMemFile> file =
                tellsLength ? std::make_unique<CMemFile>(bytes.data(), size)
                            : std::make_unique<CUntoldLengthFile>(bytes.data(), size);
            CArchive ar(file.get(), CArchive::load);
            CTimestampTOUArray array = MakeArray(Alternating(2));
            if (c.wholeRecords < 0) {
                try {
                    array.Read(ar, c.count);
                    ADD_FAILURE() << "no exception";
                } catch (CFileException* e) {
                    EXPECT_EQ(e->m_cause, CFileException::genericException);
                    EXPECT_EQ(e->m_lOsError, -1);
                    e->Delete();
                }
                EXPECT_EQ(array.GetCount(), 0);
                continue;
            }
            array.Read(ar, c.count);
            ASSERT_EQ(array.GetCount(), c.wholeRecords);
            for (int i = 0; i < c.wholeRecords; ++i) {
                ASSERT_TRUE(array.GetAt(i).IsValid()) << "record " << i;
                ASSERT_EQ(array.GetAt(i).GetTime().GetTime(), kT0 + i);
            }
            CStatusCode status;
            int index = -1;
            array.Validate(status, index);
            // One record is too few to check (code 7, index untouched); more check clean.
            EXPECT_EQ(status.GetCode(), c.wholeRecords < 2 ? 7 : 0);
            EXPECT_EQ(index, c.wholeRecords < 2 ? -1 : c.wholeRecords - 1);
        }
    }
}

TEST(RecordArray, ReadOfNoRecordsReadsNothing)
{
    CLoadingArchive in({0xAB});
    CTimestampTOUArray array = MakeArray(Alternating(2));
    array.Read(in.Archive(), 0);
    EXPECT_EQ(array.GetCount(), 0);
    BYTE next = 0;
    EXPECT_EQ(in.Archive().Read(&next, 1), 1u);
    EXPECT_EQ(next, 0xAB);
}

TEST(RecordArray, SetFromRecordsReplacesTheRecords)
{
    const BYTE block[] = {
        0x50, 0x46, 0x00, 0x00, 0x81, 0x00,     // 18000 = 0x4650, "Was ON"
        0x51, 0x46, 0x00, 0x00, 0x00, 0x77,     // 18001, "Turned OFF", sixth byte ignored
        0x52, 0x46, 0x00, 0x00, 0x7F, 0x00,     // 18002, unknown state byte: invalid
    };
    CTimestampTOUArray array = MakeArray(Alternating(5));
    EXPECT_TRUE(array.SetFromRecords(block, 3));
    ASSERT_EQ(array.GetCount(), 3);
    EXPECT_EQ(array.GetAt(0).GetState(), CTimestampTOU::stateWasOn);
    EXPECT_EQ(array.GetAt(1).GetState(), CTimestampTOU::stateTurnedOff);
    EXPECT_EQ(array.GetAt(1).GetTime().GetTime(), 18001);
    EXPECT_FALSE(array.GetAt(2).IsValid());
}

TEST(RecordArray, RangesOutsideTheRecordsAreRefused)
{
    struct Case
    {
        int index;
        int count;
        BOOL removed;
        int remaining;
    };
    const Case cases[] = {
        {0, 1, TRUE, 4}, {3, 2, TRUE, 3}, {4, 1, TRUE, 4}, {0, 5, TRUE, 0},
        {2, 0, TRUE, 5}, {-1, 1, FALSE, 5}, {4, 2, FALSE, 5}, {5, 1, FALSE, 5},
        {1, -1, FALSE, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << "+" << c.count);
        CTimestampTOUArray array = MakeArray(Alternating(5));
        EXPECT_EQ(array.RemoveRange(c.index, c.count), c.removed);
        EXPECT_EQ(array.GetCount(), c.remaining);
    }
    const CTimestampTOUArray array = MakeArray(Alternating(5));
    CTimestampTOU record;
    EXPECT_TRUE(array.GetRecord(4, record));
    EXPECT_EQ(record.GetTime().GetTime(), kT0 + 240);
    EXPECT_FALSE(array.GetRecord(5, record));
    EXPECT_FALSE(array.GetRecord(-1, record));
}

struct SummaryCase
{
    const char* name;
    std::vector<Rec> records;
    int onCount, offCount, totalOn, totalOff, longestOn, longestOff, shortestOn, shortestOff;
    LONGLONG first, last;
};

const SummaryCase kSummaries[] = {
    {"Empty", {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"OneRecord", {{kT0, kTurnedOn}}, 0, 0, 0, 0, 0, 0, 0, 0, kT0, kT0},
    // OFF 0-100, ON 100-160, OFF 160-400.
    {"FourRecordExample",
     {{kT0, kWasOff}, {kT0 + 100, kTurnedOn}, {kT0 + 160, kTurnedOff}, {kT0 + 400, kTurnedOn}},
     1, 2, 60, 340, 60, 240, 60, 100, kT0, kT0 + 400},
    // A 0-second ON period counts, but the next ON period becomes the shortest.
    {"ZeroLengthPeriod",
     {{kT0, kTurnedOn}, {kT0, kTurnedOff}, {kT0 + 50, kTurnedOn}, {kT0 + 60, kTurnedOff}},
     2, 1, 10, 50, 10, 50, 10, 50, kT0, kT0 + 60},
    // A span back in time counts 0 seconds; an invalid record counts as OFF.
    {"BackwardsAndInvalid",
     {{kT0 + 100, kTurnedOn}, {kT0, kTurnedOff}, {kT0 + 30, kBadState}, {kT0 + 90, kTurnedOn}},
     1, 2, 0, 90, 0, 60, 0, 30, kT0 + 100, kT0 + 90},
    // Decades back and forth: the ON total stops at the largest int instead of wrapping.
    {"TotalsCapped",
     {{18000, kTurnedOn}, {2147483647LL, kTurnedOff}, {18000, kTurnedOn},
      {2147483647LL, kTurnedOff}},
     2, 1, INT_MAX, 0, 2147465647, 0, 2147465647, 0, 18000, 2147483647LL},
};

TEST(RecordArray, SummaryWalkGivesEachSpanToTheEarlierState)
{
    for (const SummaryCase& c : kSummaries) {
        SCOPED_TRACE(c.name);
        CLoggerDataSummary summary;
        summary.AddOnPeriod(999);       // the walk starts from a cleared summary
        MakeArray(c.records).ComputeSummary(summary);
        EXPECT_EQ(summary.GetOnCount(), c.onCount);
        EXPECT_EQ(summary.GetOffCount(), c.offCount);
        EXPECT_EQ(summary.GetTotalOnSeconds(), c.totalOn);
        EXPECT_EQ(summary.GetTotalOffSeconds(), c.totalOff);
        EXPECT_EQ(summary.GetLongestOnSeconds(), c.longestOn);
        EXPECT_EQ(summary.GetLongestOffSeconds(), c.longestOff);
        EXPECT_EQ(summary.GetShortestOnSeconds(), c.shortestOn);
        EXPECT_EQ(summary.GetShortestOffSeconds(), c.shortestOff);
        EXPECT_EQ(summary.GetFirstTime().GetTime(), c.first);
        EXPECT_EQ(summary.GetLastTime().GetTime(), c.last);
    }
}

} // namespace
