/*
 * Feeds seeded random ON/OFF record sets to the time series and the load profile at ten interval
 * lengths and holds the resulting buckets against two separate calculations. Each set is drawn as
 * plain seconds and states, then loaded into a CLoggerData that both analyses read. The first test
 * adds up the plain records and compares totals, while the second cuts the state periods with date
 * arithmetic and compares bucket by bucket. Analysis objects live through the whole run, so the
 * interval length or the profile's setup has to be set before each build, and anything left from
 * an earlier build would show as a difference.
 */
#include "data/LoadProfileTOU.h"
#include "data/LoggerData.h"
#include "data/StatePeriod.h"
#include "data/StatusCode.h"
#include "data/TimeSeries.h"
#include "data/TimestampTOU.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/OleDateTimeSpan.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

// Randomised checks of the two analyses against sums taken straight from the records: every
// second of the recorded span lands in exactly one interval, and the ON seconds in intervals
// marked ON. Generated data sets are clean (in time order, alternating, no check error).

namespace {

// The generator yields the same number sequence for the same seed on any platform, but the
// standard leaves the distributions' algorithms open, so another standard library may draw
// different data sets from it.
constexpr std::uint64_t kSeed = 20240611;
constexpr int kDataSets = 1000;
constexpr std::int64_t kFixedZone = 18000;      // local time = UTC - 5 h
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kLastTime = 2147483647;  // the largest time a record holds
// Indexed by bucket code minus one: code 1 is 5 minutes, code 6 a whole day, code 7 one minute.
// Every length divides 1440, so a day holds a whole number of intervals, and counting intervals
// from midnight or from day 0 gives the same boundaries. The tests rely on both.
constexpr int kMinutesOfCode[] = {5, 10, 15, 30, 60, 1440, 1, 2, 20, 720};

// Generate casts a number from 0 to 3 to this type, so the four values must stay consecutive from
// zero. The Was states say how things stood without a change at that moment; MakeData passes them
// on with the change flag off.
enum State { WasOff, TurnedOff, WasOn, TurnedOn };

struct Record
{
    std::int64_t time;    // UTC seconds
    State state;
};

bool IsOn(State state)
{
    return state == WasOn || state == TurnedOn;
}

struct Generated
{
    // In time order and never fewer than two, so there is a first and a last record and at least
    // one gap. A state holds from its own record to the next one, so the last record's state
    // covers no time.
    std::vector<Record> records;
    // Zero and -1 both stand for no connected load; the tests expect weighting only above zero.
    float kW;
};

// Up to maxRecords records; the longest gaps reach longGap seconds.
Generated Generate(std::mt19937_64& rng, int maxRecords, std::int64_t longGap)
{
    // The order of the draws below is part of the data: adding, removing or moving one changes all
    // sets after it for the same seed.
    std::uniform_int_distribution<int> count(2, maxRecords);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> anyState(0, 3);
    const int n = count(rng);

    // Gaps: some equal times, many short ones, some hours, a few days.
    std::vector<std::int64_t> gaps(static_cast<std::size_t>(n - 1));
    // The gaps are drawn before the first time because their sum limits how late the first record
    // may lie: the last one, at first + span, must not pass kLastTime.
    std::int64_t span = 0;
    for (auto& gap : gaps) {
        const int kind = percent(rng);
        if (kind < 8)
            gap = 0;
        else if (kind < 50)
            gap = std::uniform_int_distribution<std::int64_t>(1, 900)(rng);
        else if (kind < 85)
            gap = std::uniform_int_distribution<std::int64_t>(901, 6 * 3600)(rng);
        else
            gap = std::uniform_int_distribution<std::int64_t>(6 * 3600, longGap)(rng);
        span += gap;
    }

    // Mostly anywhere in the records' time range; some at its first or last second.
    std::int64_t first = 0;
    // One set in twenty starts within the first hour of local day 0, and one in twenty ends
    // exactly on the largest time. No start is earlier than kFixedZone, which keeps local seconds
    // from going negative.
    const int where = percent(rng);
    if (where < 5)
        first = kFixedZone + std::uniform_int_distribution<std::int64_t>(0, 3600)(rng);
    else if (where < 10)
        first = kLastTime - span;
    else
        first = std::uniform_int_distribution<std::int64_t>(kFixedZone, kLastTime - span)(rng);

    Generated data;
    // Only the first record can have a Was state. Those after it flip between TurnedOn and
    // TurnedOff, also across a gap of zero, which keeps the sequence alternating as the record
    // check demands.
    auto state = static_cast<State>(anyState(rng));
    bool on = IsOn(state);
    std::int64_t t = first;
    data.records.push_back({t, state});
    for (std::int64_t gap : gaps) {
        t += gap;
        on = !on;
        data.records.push_back({t, on ? TurnedOn : TurnedOff});
    }
    // A quarter of the sets get -1, a tenth get 0, and the rest a load between 0.1 and 12 kW.
    const int load = percent(rng);
    data.kW = load < 25 ? -1.0f
              : load < 35 ? 0.0f
                          : std::uniform_real_distribution<float>(0.1f, 12.0f)(rng);
    return data;
}

CLoggerData MakeData(const Generated& generated)
{
    CLoggerData data;
    for (const Record& r : generated.records) {
        CTimestampTOU record;
        record.Set(CTime(r.time), IsOn(r.state), r.state == TurnedOn || r.state == TurnedOff);
        data.GetRecords().Add(record);
    }
    data.RecomputeSummary();
    data.SetConnectedLoadKW(generated.kW);
    return data;
}

// Rounds down for negative values too, where plain division would round toward zero: -1 over 86400
// gives -1, not 0. The divisor must be positive. Negating both the argument and the result rounds
// up instead.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Seconds of [from, to) (local seconds) overall and ON, restricted to a window.
struct Seconds
{
    double total = 0;
    double on = 0;
};

// Clips each gap between neighbouring records to the window, in local seconds, and credits it to
// the state of its earlier record. Gaps outside the window and gaps of zero length drop out at the
// same test.
Seconds InWindow(const Generated& data, std::int64_t from, std::int64_t to)
{
    Seconds s;
    for (std::size_t i = 0; i + 1 < data.records.size(); ++i) {
        const std::int64_t a = std::max(data.records[i].time - kFixedZone, from);
        const std::int64_t b = std::min(data.records[i + 1].time - kFixedZone, to);
        if (a >= b)
            continue;
        s.total += static_cast<double>(b - a);
        if (IsOn(data.records[i].state))
            s.on += static_cast<double>(b - a);
    }
    return s;
}

// Seconds of the recorded span on days the filter accepts (1 all, 2 weekdays, 3 weekends).
Seconds OnAcceptedDays(const Generated& data, int dayFilter)
{
    Seconds s;
    for (std::size_t i = 0; i + 1 < data.records.size(); ++i) {
        const std::int64_t a = data.records[i].time - kFixedZone;
        const std::int64_t b = data.records[i + 1].time - kFixedZone;
        // Splits the gap at local midnights, because one gap can cover both accepted and refused
        // days. A gap from 23:00 Friday to 02:00 Saturday gives pieces of 3600 and 7200 seconds,
        // and the weekday filter keeps only the first.
        for (std::int64_t day = FloorDiv(a, kDay); day * kDay < b; ++day) {
            const std::int64_t piece = std::min(b, (day + 1) * kDay) - std::max(a, day * kDay);
            // Numbers run from 1 for Sunday to 7 for Saturday: day 0 gives 4 + 1 = 5, Thursday,
            // and day 2 gives 7.
            const int dayOfWeek = static_cast<int>((day + 4) % 7) + 1;    // day 0: Thursday
            const bool weekend = dayOfWeek == 1 || dayOfWeek == 7;
            if (piece <= 0 || (dayFilter == 2 && weekend) || (dayFilter == 3 && !weekend))
                continue;
            s.total += static_cast<double>(piece);
            if (IsOn(data.records[i].state))
                s.on += static_cast<double>(piece);
        }
    }
    return s;
}

// The tolerance is one millionth of the expected value but at least 1e-6, so an expected zero
// still leaves room for rounding.
void ExpectClose(double actual, double expected, const char* what)
{
    EXPECT_NEAR(actual, expected, 1e-6 * std::max(1.0, std::fabs(expected))) << what;
}

} // namespace

TEST(AnalysisProperties, SumsMatchTheRecords)
{
    SCOPED_TRACE("seed " + std::to_string(kSeed));
    std::mt19937_64 rng(kSeed);

    // One analysis object of each shape, reused as the views reuse theirs.
    CTimeSeries series;
    CLoadProfileTOU profiles[2][3];

    for (int set = 0; set < kDataSets; ++set) {
        SCOPED_TRACE("data set " + std::to_string(set));
        const Generated generated = Generate(rng, 40, 3 * kDay);
        CLoggerData data = MakeData(generated);
        CStatusCode check;
        int bad = 0;
        // Proves the generator's promise before anything is compared; a set with errors would make
        // the analyses stop for a reason that the expectations below do not cover.
        data.ValidateRecords(check, bad);
        ASSERT_EQ(check.GetCode(), CStatusCode::kNoError)
            << "the generator made a data set with errors";
        const bool hasLoad = generated.kW > 0;
        const std::int64_t first = generated.records.front().time - kFixedZone;
        const std::int64_t last = generated.records.back().time - kFixedZone;

        for (int code = 1; code <= 10; ++code) {
            SCOPED_TRACE("bucket code " + std::to_string(code));
            const int minutes = kMinutesOfCode[code - 1];
            const std::int64_t bucketSeconds = std::int64_t{minutes} * 60;

            // Time series: the aligned range, each interval whole.
            const std::int64_t start = -FloorDiv(-first, bucketSeconds) * bucketSeconds;
            const std::int64_t end = FloorDiv(last, bucketSeconds) * bucketSeconds;
            const std::int64_t count = end > start ? (end - start) / bucketSeconds : 0;
            series.SetBucketSize(code);
            int errorIndex = -1;
            BOOL done = FALSE;
            const CStatusCode status = series.BuildFromData(&data, &errorIndex, TRUE, &done);
            // All records at one time is an error of its own for the series and is tested first,
            // since the count would be 0 there as well.
            if (first == last) {
                EXPECT_EQ(status.GetCode(), CStatusCode::kBadDateRange);
            } else if (count == 0) {
                EXPECT_EQ(status.GetCode(), CStatusCode::kShorterThanStep);
                EXPECT_EQ(series.GetBucketCount(), 0);
            } else {
                EXPECT_EQ(status.GetCode(), CStatusCode::kNoError);
                ASSERT_EQ(series.GetBucketCount(), count);
                double total = 0;
                double on = 0;
                double weightedTotal = 0;
                for (int i = 0; i < series.GetBucketCount(); ++i) {
                    const CBucket* bucket = series.GetBucket(i);
                    ExpectClose(bucket->GetTotal(), minutes, "interval length");
                    total += bucket->GetTotal();
                    on += bucket->GetAmount();
                    weightedTotal += bucket->GetWeightedTotal();
                }
                const Seconds want = InWindow(generated, start, end);
                ExpectClose(total, static_cast<double>(end - start) / 60, "series minutes");
                // Checks the helper rather than the analysis: the aligned range lies inside the
                // recorded span, so the direct sum must fill it completely.
                ExpectClose(want.total, static_cast<double>(end - start), "direct span");
                ExpectClose(on, want.on / 60, "series ON minutes");
                // A load of 6 kW weighs each minute as 0.1, so five minutes come to 0.5 kWh.
                // Without a load the weighted total equals the plain minutes. The division is done
                // in float before widening.
                const double weight = hasLoad ? static_cast<double>(generated.kW / 60.0f) : 1.0;
                ExpectClose(weightedTotal, total * weight, "weighted minutes");
            }

            // Load profiles, daily and weekly, with each day filter.
            for (int kind = 1; kind <= 2; ++kind) {
                for (int filter = 1; filter <= 3; ++filter) {
                    SCOPED_TRACE("kind " + std::to_string(kind) + ", day filter " +
                                 std::to_string(filter));
                    CLoadProfileTOU& profile = profiles[kind - 1][filter - 1];
                    profile.Setup(kind, filter, code, CDayOfWeek(CDayOfWeek::Monday));
                    // Data shorter than one interval cannot fill one: refused, nothing added.
                    const bool shorter = last - first < bucketSeconds;
                    EXPECT_EQ(profile.BuildFromData(&data, &errorIndex, TRUE, &done).GetCode(),
                              shorter ? CStatusCode::kShorterThanStep : 0);
                    double total = 0;
                    double on = 0;
                    for (int i = 0; i < profile.GetBucketCount(); ++i) {
                        total += profile.GetBucket(i)->GetTotal();
                        on += profile.GetBucket(i)->GetAmount();
                    }
                    const Seconds want =
                        shorter ? Seconds() : OnAcceptedDays(generated, filter);
                    ExpectClose(total, want.total / 60, "profile minutes");
                    ExpectClose(on, want.on / 60, "profile ON minutes");
                    // With all days accepted, the profile's ON time must also agree with the
                    // summary worked out from the records, a third figure that uses no intervals.
                    if (filter == 1 && !shorter)
                        ExpectClose(on, data.GetTotalOnSeconds() / 60.0, "summary ON minutes");
                }
            }
        }
    }
}

namespace {

// The slicing done with dates: pieces are COleDateTime periods, counted ahead and moved on by
// one interval span at a time, each added as its float minutes. It is an independent
// formulation to hold the analyses' integer-second slicing against.
using Minutes = std::pair<double, double>;    // ON minutes, total minutes

COleDateTime PlusSeconds(const COleDateTime& t, std::int64_t seconds)
{
    return t + COleDateTimeSpan(0, 0, 0, static_cast<int>(seconds));
}

COleDateTime Earlier(const COleDateTime& a, const COleDateTime& b)
{
    return b < a ? b : a;
}

COleDateTime Later(const COleDateTime& a, const COleDateTime& b)
{
    return a < b ? b : a;
}

int SecondOfDay(const COleDateTime& t)
{
    return t.GetHour() * 3600 + t.GetMinute() * 60 + t.GetSecond();
}

// Minutes always go to the total and only ON minutes to the first member. An index outside the
// buckets is ignored.
void AddMinutes(std::vector<Minutes>& buckets, int i, double minutes, bool on)
{
    if (i < 0 || i >= static_cast<int>(buckets.size()))
        return;
    buckets[static_cast<std::size_t>(i)].first += on ? minutes : 0.0;
    buckets[static_cast<std::size_t>(i)].second += minutes;
}

struct DateSlicedProfile
{
    // perDay must stay declared before buckets: members are initialised in declaration order, and
    // the size of buckets is computed from perDay.
    int kind, dayFilter, minutes, perDay;
    CDayOfWeek firstDay{CDayOfWeek::Monday};
    std::vector<Minutes> buckets;

    DateSlicedProfile(int k, int filter, int m)
        : kind(k), dayFilter(filter), minutes(m), perDay(1440 / m),
          buckets(static_cast<std::size_t>(perDay * (k == 2 ? 7 : 1)))
    {
    }

    // Gives the interval within the day, plus whole days since Monday for the weekly kind. With
    // 15-minute intervals, 10:07 on a Wednesday is 40 in a daily profile and 2 * 96 + 40 = 232 in
    // a weekly one.
    int Index(const COleDateTime& t) const
    {
        if (t.GetStatus() != COleDateTime::valid)
            return -1;
        int index = SecondOfDay(t) / (minutes * 60);
        if (kind == 2)
            index += firstDay.DaysUntil(CDayOfWeek(t)) * perDay;
        return index >= 0 && index < static_cast<int>(buckets.size()) ? index : -1;
    }

    // Moves the start of rest to the first accepted day, cuts the first piece at the next interval
    // boundary, and sets k to the number of consecutive pieces that Add may book from there.
    // Returns the first piece's bucket, or -1 when no accepted time is left.
    int FirstSlice(const CStatePeriod& rest, CStatePeriod& piece, int& k) const
    {
        k = 0;
        CStatePeriod p = rest;
        if (dayFilter == 2)
            p.StartOnWeekday();
        else if (dayFilter == 3)
            p.StartOnWeekend();
        if (!p.IsValid())
            return -1;
        const int b = Index(p.GetStart());
        const COleDateTime& s = p.GetStart();
        const int t = s.GetHour() * 60 + s.GetMinute();
        const int edge = t / minutes * minutes + minutes;
        // Seconds from the start to the next boundary: with 15 minutes and a start at 10:07:30, t
        // is 607, edge 615 and e 450. A start exactly on a boundary gives a full interval.
        const int e = (edge - t) * 60 - s.GetSecond();
        piece.Set(s, Earlier(PlusSeconds(s, e), p.GetEnd()), p.IsOn());
        if (b >= 0) {
            const float length = p.GetDurationMinutes();
            // Counts whole lengths, then one more for a partial first piece, and one more if time
            // is still uncovered. From 10:07:30 to 10:50 with 15 minutes the length is 42.5: k is
            // 2 covering 30, then 3 covering 37.5, then 4, for pieces ending at 10:15, 10:30,
            // 10:45 and 10:50.
            k = static_cast<int>(length) / minutes;
            double covered = static_cast<double>(k) * minutes;
            if (minutes * 60 != e) {
                ++k;
                covered += e / 60.0;
            }
            if (length > covered)
                ++k;
            // Stops the count at the midnight where refused days begin: the rest of today plus n
            // further accepted days. For weekdays, a Wednesday start leaves n = 2, Thursday and
            // Friday, and a Friday start leaves 0. Without the limit, pieces would run on into the
            // weekend.
            if (dayFilter != 1) {
                int limit = perDay - b % perDay;
                const int n = CDayOfWeek(s).DaysUntil(CDayOfWeek(dayFilter == 2 ? 7 : 2)) - 1;
                if (n > 0)
                    limit += n * perDay;
                k = std::min(k, limit);
            }
        }
        return b;
    }

    void Add(const CStatePeriod& period)
    {
        if (!period.IsValid())
            return;
        CStatePeriod rest = period;
        for (;;) {
            CStatePeriod piece;
            int k = 0;
            int b = FirstSlice(rest, piece, k);
            if (b < 0)
                return;
            while (k > 0) {
                AddMinutes(buckets, b, piece.GetDurationMinutes(), piece.IsOn());
                --k;
                // After the last bucket the profile starts over, at midnight for a daily one and
                // at the end of Sunday for a weekly one.
                if (++b >= static_cast<int>(buckets.size()))
                    b = 0;
                rest.SetStart(piece.GetEnd());
                piece.Set(rest.GetStart(),
                          Earlier(PlusSeconds(rest.GetStart(), minutes * 60), rest.GetEnd()),
                          rest.IsOn());
            }
            // The piece here was cut but not booked. If the count ran to the end of the period, it
            // is empty and the work is done. If the day limit stopped it, it is the first interval
            // of a refused day, so dropping it is right, and the next FirstSlice skips the
            // remaining refused days.
            if (!(piece.GetEnd() < rest.GetEnd()))
                return;
            rest.SetStart(piece.GetEnd());
            if (!rest.IsValid())
                return;
        }
    }
};

struct DateSlicedSeries
{
    int seconds, minutes;
    COleDateTime start, end;
    std::vector<Minutes> buckets;

    DateSlicedSeries(const CLoggerData& data, int m) : seconds(m * 60), minutes(m)
    {
        start = COleDateTime(data.GetStartTime(), TimeZone::Fixed);
        end = COleDateTime(data.GetEndTime(), TimeZone::Fixed);
        // Moves the start up and the end down to interval boundaries counted from local midnight.
        // A time already on a boundary stays where it is.
        if (const int off = SecondOfDay(start) % seconds; off != 0)
            start = PlusSeconds(start, seconds - off);
        if (const int off = SecondOfDay(end) % seconds; off != 0)
            end = PlusSeconds(end, -off);
        // Adding a half before the cast rounds to the nearest whole number, so a quotient slightly
        // below it does not lose an interval. No whole interval leaves buckets empty, which the
        // test takes as its sign to expect an empty series.
        const auto count =
            start < end ? static_cast<int>((end - start).GetTotalSeconds() / seconds + 0.5) : 0;
        buckets.resize(static_cast<std::size_t>(std::max(count, 0)));
    }

    // Books a period clipped to the aligned range as a first piece, whole intervals and a last
    // piece. With 5 minutes, 10:03 to 10:21 gives 2 minutes, a remainder of 960 seconds, so k = 1
    // + 3 + 1 = 5, and a last piece of 1 minute: 2 + 5 + 5 + 5 + 1 = 18.
    void Add(const CStatePeriod& period)
    {
        if (!period.IsValid())
            return;
        const COleDateTime s = Later(period.GetStart(), start);
        const COleDateTime e = Earlier(period.GetEnd(), end);
        if (!(s < e))
            return;
        const int off = SecondOfDay(s) % seconds;
        const COleDateTime firstEnd = Earlier(PlusSeconds(s, seconds - off), e);
        const double firstMinutes = CStatePeriod(s, firstEnd, TRUE).GetDurationMinutes();
        int k = 1;
        const auto rem = static_cast<std::int64_t>((e - firstEnd).GetTotalSeconds());
        double lastMinutes = 0;
        if (rem > 0) {
            k += static_cast<int>(rem / seconds);
            if (rem % seconds > 0) {
                ++k;
                lastMinutes = static_cast<double>(rem % seconds) / 60.0;
            } else {
                lastMinutes = minutes;
            }
        }
        const int first = static_cast<int>((s - start).GetTotalSeconds()) / seconds;
        const int last = first + k - 1;
        AddMinutes(buckets, first, firstMinutes, period.IsOn());
        // When the whole period fits in one interval, the first piece already holds all of it, and
        // there is no last piece to add.
        if (last > first) {
            AddMinutes(buckets, last, lastMinutes, period.IsOn());
            for (int i = first + 1; i < last; ++i)
                AddMinutes(buckets, i, minutes, period.IsOn());
        }
    }
};

template <class Analysis>
void ExpectSameBuckets(const Analysis& analysis, const std::vector<Minutes>& buckets)
{
    // The sizes are compared first because the loop indexes both by the same number. A failed
    // assertion leaves only this function; the calling test goes on with its next case.
    ASSERT_EQ(analysis.GetBucketCount(), static_cast<int>(buckets.size()));
    for (int i = 0; i < analysis.GetBucketCount(); ++i) {
        const CBucket* bucket = analysis.GetBucket(i);
        const Minutes& want = buckets[static_cast<std::size_t>(i)];
        // Readings are floats: agree to their precision.
        ASSERT_NEAR(bucket->GetAmount(), want.first, 1e-6 * std::max(100.0, want.first))
            << "bucket " << i;
        ASSERT_NEAR(bucket->GetTotal(), want.second, 1e-6 * std::max(100.0, want.second))
            << "bucket " << i;
    }
}

} // namespace

TEST(AnalysisProperties, IntegerSlicingGivesTheBucketsOfDateSlicing)
{
    constexpr std::uint64_t kSlicingSeed = 77031;
    SCOPED_TRACE("seed " + std::to_string(kSlicingSeed));
    std::mt19937_64 rng(kSlicingSeed);
    CTimeSeries series;
    // A single profile goes through both kinds, all filters and all interval lengths, so each
    // Setup also has to change the shape left by the previous one.
    CLoadProfileTOU profile;

    for (int set = 0; set < 400; ++set) {
        SCOPED_TRACE("data set " + std::to_string(set));
        const Generated generated = Generate(rng, 12, kDay);
        CLoggerData data = MakeData(generated);
        std::vector<CStatePeriod> periods;
        for (int i = 0; i + 1 < data.GetRecordCount(); ++i) {
            CStatePeriod period;
            ASSERT_TRUE(data.GetStatePeriod(i, period));
            periods.push_back(period);
        }
        for (int code = 1; code <= 10; ++code) {
            SCOPED_TRACE("bucket code " + std::to_string(code));
            const int minutes = kMinutesOfCode[code - 1];
            int errorIndex = -1;
            BOOL done = FALSE;

            DateSlicedSeries dated(data, minutes);
            series.SetBucketSize(code);
            // The status is not looked at here; only the buckets count, including that a range
            // without a whole interval leaves none.
            series.BuildFromData(&data, &errorIndex, TRUE, &done);
            if (!dated.buckets.empty()) {
                for (const CStatePeriod& period : periods)
                    dated.Add(period);
                ExpectSameBuckets(series, dated.buckets);
            } else {
                EXPECT_EQ(series.GetBucketCount(), 0);
            }

            for (int kind = 1; kind <= 2; ++kind) {
                for (int filter = 1; filter <= 3; ++filter) {
                    SCOPED_TRACE("kind " + std::to_string(kind) + ", day filter " +
                                 std::to_string(filter));
                    DateSlicedProfile reference(kind, filter, minutes);
                    // Data shorter than one interval are refused whole: the reference stays
                    // empty for them.
                    const std::int64_t span = generated.records.back().time -
                                              generated.records.front().time;
                    // The reference keeps its full number of buckets, all zero, when the data are
                    // too short. The comparison therefore also requires a refused profile to have
                    // its normal size with nothing in it.
                    if (span >= std::int64_t{minutes} * 60) {
                        for (const CStatePeriod& period : periods)
                            reference.Add(period);
                    }
                    profile.Setup(kind, filter, code, CDayOfWeek(CDayOfWeek::Monday));
                    profile.BuildFromData(&data, &errorIndex, TRUE, &done);
                    ExpectSameBuckets(profile, reference.buckets);
                }
            }
        }
    }
}
