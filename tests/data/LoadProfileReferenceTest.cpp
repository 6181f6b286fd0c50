/*
 * Runs the same logger data through the load profile's own fill and through a slow reference fill,
 * then compares the resulting buckets byte by byte. Scenarios hold lists of record times, which
 * are turned into logger data with alternating ON and OFF states. Both sides take the sets of a
 * scenario in the same order and accumulate them, because floating-point sums depend on order. The
 * test repeats this for each combination of interval length, daily or weekly kind, and day filter.
 */
#include "data/LoadProfileTOU.h"

#include "data/Bucket.h"
#include "data/DayOfWeek.h"
#include "data/LoggerData.h"
#include "data/StatusCode.h"
#include "data/TimestampTOU.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

// The profile fill is tuned for speed; these tests hold it to the straightforward fill it
// replaced, kept here as the reference, bit for bit, for every interval length, both kinds
// and every day filter.

namespace {

using case_print::PrintTo;

// Indexed by the zero-based bucket code, so the order must match the codes the profile's Setup
// takes, less one. Each length divides 1440, which keeps the number of intervals per day exact.
constexpr int kMinutesOfCode[] = {5, 10, 15, 30, 60, 1440, 1, 2, 20, 720};
constexpr std::int64_t kDaySeconds = 86400;

struct DataSet
{
    std::vector<std::int64_t> times;
    float kW;
};

CLoggerData MakeData(const DataSet& set)
{
    CLoggerData data;
    for (std::size_t i = 0; i < set.times.size(); ++i) {
        CTimestampTOU record;
        // Odd records are ON and even ones OFF, so the state flips at each record and the first
        // period is OFF.
        record.Set(CTime(static_cast<time_t>(set.times[i])), i % 2 == 1, i > 0);
        data.GetRecords().Add(record);
    }
    data.RecomputeSummary();
    data.SetConnectedLoadKW(set.kW);
    return data;
}

// The fill as it was: each period walked day by day and interval by interval, its seconds
// summed per interval and added as minutes once per data set.
class CReferenceProfile
{
public:
    // Members are initialized in declaration order, and m_perDay needs m_seconds just as m_buckets
    // needs m_perDay, so keep that order below. With 15 minutes and the weekly kind this gives 900
    // seconds, 96 intervals a day and 672 buckets.
    CReferenceProfile(int kind, int filter, int minutes, int firstDay)
        : m_kind(kind), m_filter(filter), m_seconds(minutes * 60),
          m_perDay(static_cast<int>(kDaySeconds / m_seconds)), m_firstDay(firstDay),
          m_buckets(static_cast<std::size_t>(m_perDay * (kind == CLoadProfile::Weekly ? 7 : 1)))
    {
    }

    void AddData(const CLoggerData& data, int count)
    {
        // Whole seconds are summed in integers and converted once per data set. Adding minutes
        // period by period would round differently and break the bitwise comparison.
        std::vector<std::int64_t> on(m_buckets.size());
        std::vector<std::int64_t> total(m_buckets.size());
        const auto& records = data.GetRecords();
        // Record 0 is read without a check, so the data must not be empty.
        std::int64_t begin = records.GetAt(0).GetTime().GetTime();
        bool isOn = records.GetAt(0).IsOn() != FALSE;
        for (int i = 1; i < count; ++i) {
            const std::int64_t end = records.GetAt(i).GetTime().GetTime();
            // A period takes the state of the record that opens it. Records with equal times add
            // nothing, but the later one still sets the state that follows. The offset moves both
            // ends to fixed-zone time, so that day boundaries fall on local midnight.
            if (begin < end)
                AddPeriod(begin - kFixedZoneOffsetSeconds, end - kFixedZoneOffsetSeconds, isOn,
                          on, total);
            begin = end;
            isOn = records.GetAt(i).IsOn() != FALSE;
        }
        const float kW = data.GetConnectedLoadKW();
        // A zero, negative, NaN or infinite load counts as weight 0, while its minutes are still
        // added.
        const float weight = kW > 0 && std::isfinite(kW) ? kW : 0.0f;
        // Buckets that no accepted period touched are skipped and keep their contents; one with
        // only OFF time is still added, with 0 ON minutes.
        for (std::size_t b = 0; b < m_buckets.size(); ++b)
            if (total[b] > 0)
                m_buckets[b].AddMinutes(static_cast<double>(on[b]) / 60.0,
                                        static_cast<double>(total[b]) / 60.0, weight);
    }

    const std::vector<CBucket>& Buckets() const { return m_buckets; }

private:
    // 1 Sunday .. 7 Saturday; day 0, 1970-01-01, was a Thursday.
    static int DayOfWeek(std::int64_t day) { return static_cast<int>(((day + 4) % 7 + 7) % 7) + 1; }

    bool Accepts(int dayOfWeek) const
    {
        const bool weekend = dayOfWeek == CDayOfWeek::Saturday || dayOfWeek == CDayOfWeek::Sunday;
        return m_filter == CLoadProfile::AllDays ||
               (m_filter == CLoadProfile::WeekdaysOnly ? !weekend : weekend);
    }

    void AddPeriod(std::int64_t begin, std::int64_t end, bool isOn, std::vector<std::int64_t>& on,
                   std::vector<std::int64_t>& total) const
    {
        std::int64_t t = begin;
        while (t < end) {
            // Rounds down for times before 1970 too: t = -1 gives -86400 / 86400 = -1, where plain
            // division would give day 0.
            const std::int64_t day = t >= 0 ? t / kDaySeconds : (t - kDaySeconds + 1) / kDaySeconds;
            const std::int64_t dayStart = day * kDaySeconds;
            const std::int64_t stop = std::min(end, dayStart + kDaySeconds);
            const int dayOfWeek = DayOfWeek(day);
            if (Accepts(dayOfWeek)) {
                // Weekly buckets start at m_firstDay. With Wednesday (4) first, Sunday (1) is (1 -
                // 4 + 7) % 7 = 4, so hourly intervals start at bucket 96.
                const int first = m_kind == CLoadProfile::Weekly
                                      ? (dayOfWeek - m_firstDay + 7) % 7 * m_perDay
                                      : 0;
                for (std::int64_t u = t; u < stop;) {
                    const auto slot = static_cast<int>((u - dayStart) / m_seconds);
                    // Cuts the piece at the interval's end or at stop, whichever is earlier. With
                    // hourly intervals, seconds 3590 to 3620 of a day put 10 seconds in slot 0 and
                    // 20 in slot 1.
                    const std::int64_t pieceEnd =
                        std::min(stop, dayStart + std::int64_t{slot + 1} * m_seconds);
                    const auto b = static_cast<std::size_t>(first + slot);
                    total[b] += pieceEnd - u;
                    on[b] += isOn ? pieceEnd - u : 0;
                    u = pieceEnd;
                }
            }
            // Has to run for filtered-out days as well, or the loop would never get past them.
            t = stop;
        }
    }

    int m_kind;
    int m_filter;
    std::int64_t m_seconds;
    int m_perDay;
    int m_firstDay;
    std::vector<CBucket> m_buckets;
};

// 2023-01-02 00:00:00 in the fixed zone, a Monday.
std::int64_t YearStart()
{
    return CTime(2023, 1, 2, 0, 0, 0, -1, TimeZone::Fixed).GetTime();
}

DataSet RandomSet(std::uint64_t seed, int records, std::int64_t first, std::int64_t span,
                  std::int64_t grain, float kW)
{
    std::mt19937_64 rng(seed);
    // Inner times lie strictly between first and first + span, which lets the sort below leave
    // both ends in place. Draws may repeat, so periods of zero length can occur.
    std::uniform_int_distribution<std::int64_t> within(1, span / grain - 1);
    DataSet set{{first}, kW};
    for (int i = 1; i < records - 1; ++i)
        set.times.push_back(first + within(rng) * grain);
    set.times.push_back(first + span);
    std::sort(set.times.begin() + 1, set.times.end() - 1);
    return set;
}

struct Scenario
{
    const char* name;
    std::vector<DataSet> sets;
};

const std::vector<Scenario>& Scenarios()
{
    static const std::vector<Scenario> scenarios = [] {
        const std::int64_t year = YearStart();
        // The combined sets overlap in time and add to the same buckets. Among the long periods,
        // one ends exactly at midnight, one a second before 01:00 and one exactly at 01:00, which
        // exposes off-by-one errors at interval edges.
        return std::vector<Scenario>{
            {"random year", {RandomSet(65535, 65535, year, 365 * kDaySeconds, 1, 2.5f)}},
            // Whole minutes: many periods end on interval edges and at midnight.
            {"times on whole minutes", {RandomSet(7, 20000, year + 37, 40 * kDaySeconds, 60, -1.0f)}},
            {"combined sets with odd loads",
             {RandomSet(1, 5000, year + 1234, 30 * kDaySeconds, 1, 1.1f),
              RandomSet(2, 3000, year - 5 * kDaySeconds, 20 * kDaySeconds, 1, 0.3f)}},
            // Periods of several days, across weekends.
            {"long periods",
             {{{year + 61, year + 3 * kDaySeconds + 7, year + 5 * kDaySeconds,
                year + 9 * kDaySeconds + 3599, year + 20 * kDaySeconds + 3600},
               3.7f}}},
        };
    }();
    return scenarios;
}

using Setup = std::tuple<int, int, int>;    // bucket code 0..9, kind, day filter

class LoadProfileReference : public testing::TestWithParam<Setup>
{
};

TEST_P(LoadProfileReference, SameBitsAsTheStraightforwardFill)
{
    const auto [code, kind, filter] = GetParam();
    // A Wednesday start makes the weekly layout differ from both Sunday-first and Monday-first
    // order, so a fill that ignored the first day would fail.
    const int firstDay = kind == CLoadProfile::Weekly ? CDayOfWeek::Wednesday : CDayOfWeek::Monday;
    for (const Scenario& scenario : Scenarios()) {
        SCOPED_TRACE(scenario.name);
        // One profile and one reference serve all sets of the scenario, so accumulation is
        // compared as well.
        CLoadProfileTOU profile;
        profile.Setup(kind, filter, code + 1, CDayOfWeek(firstDay));
        CReferenceProfile reference(kind, filter, kMinutesOfCode[code], firstDay);
        for (const DataSet& set : scenario.sets) {
            CLoggerData data = MakeData(set);
            int index = 0;
            BOOL done = FALSE;
            ASSERT_FALSE(profile.BuildFromData(&data, &index, TRUE, &done).IsError());
            ASSERT_TRUE(done);
            reference.AddData(data, data.GetRecordCount());
        }
        // Must stop the test on a mismatch, because the loop below indexes the reference with the
        // profile's count.
        ASSERT_EQ(profile.GetBucketCount(), static_cast<int>(reference.Buckets().size()));
        int differing = 0;
        for (int i = 0; i < profile.GetBucketCount(); ++i) {
            const CBucket& expected = reference.Buckets()[static_cast<std::size_t>(i)];
            // The count rises for each differing bucket, but only the first three are printed.
            // Comparing bytes catches a difference in the last bit, which printed amounts may not
            // show.
            if (std::memcmp(profile.GetBucket(i), &expected, sizeof(CBucket)) != 0 &&
                ++differing <= 3)
                ADD_FAILURE() << "bucket " << i << ": " << profile.GetBucket(i)->GetAmount()
                              << " / " << profile.GetBucket(i)->GetTotal() << " ON minutes, "
                              << "expected " << expected.GetAmount() << " / "
                              << expected.GetTotal();
        }
        EXPECT_EQ(differing, 0);
    }
}

std::string SetupName(const testing::TestParamInfo<Setup>& info)
{
    // Indexed by the filter constant itself, hence the unused entry at 0. Code 3 with the weekly
    // kind and WeekdaysOnly gives 30min_Weekly_Weekdays; googletest needs such names to be unique.
    static const char* const kFilters[] = {"", "AllDays", "Weekdays", "Weekends"};
    const int code = std::get<0>(info.param);
    return std::to_string(kMinutesOfCode[code]) + "min_" +
           (std::get<1>(info.param) == CLoadProfile::Daily ? "Daily_" : "Weekly_") +
           kFilters[std::get<2>(info.param)];
}

// 10 codes, 2 kinds and 3 filters make 60 tests, each running all four scenarios.
INSTANTIATE_TEST_SUITE_P(
    Setups, LoadProfileReference,
    testing::Combine(testing::Range(0, 10),
                     testing::Values(int{CLoadProfile::Daily}, int{CLoadProfile::Weekly}),
                     testing::Values(int{CLoadProfile::AllDays}, int{CLoadProfile::WeekdaysOnly},
                                     int{CLoadProfile::WeekendsOnly})),
    SetupName);

} // namespace
