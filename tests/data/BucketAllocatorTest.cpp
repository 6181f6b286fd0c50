#include "data/BucketAllocator.h"

#include "data/Bucket.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

// New elements of a bucket array are not written one by one: they must read as empty buckets
// because the memory starts as zero bytes, whichever way it was had.

namespace {

using BucketVector = std::vector<CBucket, CBucketAllocator<CBucket>>;

bool IsEmpty(const CBucket& bucket)
{
    static const CBucket empty;
    return std::memcmp(&bucket, &empty, sizeof(CBucket)) == 0;
}

std::size_t FirstNotEmpty(const BucketVector& buckets, std::size_t from = 0)
{
    for (std::size_t i = from; i < buckets.size(); ++i)
        if (!IsEmpty(buckets[i]))
            return i;
    return buckets.size();
}

TEST(BucketAllocator, NewElementsAreEmptyBuckets)
{
    const struct
    {
        const char* name;
        std::size_t count;
    } cases[] = {
        {"from the heap", 100},                       // 3.2 KB
        {"a mapping filled in one call", 10000},      // 320 KB
        {"a huge-page mapping", 100000},              // 3.2 MB
    };
    const CBucket full = CBucket::Addition(60.0f, 60.0f, 2.5f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Memory given back dirty is likely to be handed out again for the same size.
        {
            BucketVector dirty(c.count);
            for (CBucket& bucket : dirty)
                bucket = full;
        }
        BucketVector buckets;
        buckets.resize(c.count);
        EXPECT_EQ(FirstNotEmpty(buckets), c.count);

        // Grown inside its memory after use: only the new elements are empty.
        buckets.reserve(c.count * 2);
        for (CBucket& bucket : buckets)
            bucket = full;
        buckets.resize(c.count * 2);
        EXPECT_EQ(FirstNotEmpty(buckets), 0u);
        EXPECT_EQ(FirstNotEmpty(buckets, c.count), c.count * 2);
        // Copies keep their values.
        const BucketVector copy = buckets;
        EXPECT_EQ(std::memcmp(copy.data(), buckets.data(), c.count * 2 * sizeof(CBucket)), 0);
    }
}

} // namespace
