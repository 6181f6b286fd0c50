#pragma once

#include "data/LoadProfile.h"
#include "data/StatusCode.h"

#include <cstdint>
#include <vector>

class CLoggerData;
class CStatePeriod;

// A load profile filled from transition records: every state period of a data set is cut at
// the interval edges and each piece on an accepted day goes to the interval of its time of day
// (and, weekly, of its day). The Load Profile table and graph each own one.
class CLoadProfileTOU : public CLoadProfile
{
public:
    CLoadProfileTOU() = default;
    ~CLoadProfileTOU() override;

    // Adds one data set to the profile after Setup; every call adds to the same buckets. The
    // records are checked first: with stopOnError an error adds nothing, without it only the
    // records before the first bad one are used. Returns the check's status (code 6 when the
    // profile has no buckets to fill, code 10 when the records used span less than one
    // interval of the step); errorIndex gets the first bad record, done (either
    // pointer may be null) is TRUE when the data set was used.
    CStatusCode BuildFromData(CLoggerData* data, int* errorIndex, BOOL stopOnError, BOOL* done);
    // Records of the last data set offered to BuildFromData that were used: the record count,
    // the index of the first bad record when the set was cut, or 0 when it was refused.
    int GetRecordsUsed() const { return m_recordsUsed; }

    // Adds one state period with the weight of its data set's connected load (kW; 0 or below
    // adds unweighted). An invalid period adds nothing.
    void AddStatePeriod(const CStatePeriod& period, float weight);

private:
    // The local day a walk over consecutive periods is in, worked out once per day.
    struct Day
    {
        std::int64_t start = INT64_MIN;    // local seconds of its midnight; none yet
        bool accepted = false;             // by the day filter
        std::int64_t nextAccepted = 0;     // a rejected day: midnight of the next accepted one
        int firstBucket = 0;               // an accepted day: its first bucket
        int bucketLimit = 0;               // and how many of its buckets the array holds
        // Where the last period ended, and the bucket and end of the interval that a period
        // starting there continues in (no end when there is none to continue).
        std::int64_t lastEnd = INT64_MIN;
        std::int64_t lastEdge = INT64_MIN;
        int lastBucket = 0;
    };
    // The seconds one data set adds to a bucket, kept exact until they go in as minutes.
    struct Seconds
    {
        std::int64_t on = 0;
        std::int64_t total = 0;
    };

    void LocateDay(std::int64_t t, Day& day) const;
    // The period in whole seconds of the fixed zone's local time, [start, end), into the
    // seconds of a profile that IsFillable, between BeginSeconds and EndSeconds.
    void AddPeriodSeconds(std::int64_t start, std::int64_t end, bool on, Day& day);
    void AddSeconds(int bucket, int seconds, bool on);
    void AddSums(int bucket, std::int64_t on, std::int64_t total);
    void BeginSeconds();
    // Adds the seconds summed since BeginSeconds to the buckets, with the data set's weight.
    void EndSeconds(float weight);

    std::vector<Seconds> m_seconds;    // zero outside BeginSeconds..EndSeconds
    int m_recordsUsed = 0;
};
