#include "fuzz/FuzzTarget.h"

#include "data/LoggerData.h"
#include "data/TimestampTOUArray.h"
#include "platform/core/Exception.h"

namespace {

// A header may count up to 65,535 records in a file cut after a few: the reader keeps them
// all (the ones it did not reach stay invalid), and storing such a set twice costs some
// thousand times what a short file costs. Those sets are stored only while small.
constexpr int kLongestCutSetStored = 512;

} // namespace

// A ".log" image: refused with an exception, or loaded; what loads stores, and the stored
// image loads back to the same image (records and header fields alike).
TORVELLAN_FUZZ_TARGET(logfile)
{
    CLoggerData loaded;
    try {
        CFuzzLoadingArchive in(data, size);
        loaded.Load(in.Archive());
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    const int count = loaded.GetRecordCount();
    if (count > CLoggerData::kMaxFileRecords)
        return 0;
    const bool bytesHeldAll =
        static_cast<std::size_t>(count) * CTimestampTOUArray::kRecordBytes <= size;
    if (!bytesHeldAll && count > kLongestCutSetStored)
        return 0;
    static std::vector<BYTE> first;
    static std::vector<BYTE> second;
    FuzzStore([&](CArchive& ar) { loaded.Store(ar); }, first);
    CLoggerData again;
    CFuzzLoadingArchive in(first.data(), first.size());
    again.Load(in.Archive());
    FUZZ_CHECK(again.GetRecordCount() == count);
    FuzzStore([&](CArchive& ar) { again.Store(ar); }, second);
    FUZZ_CHECK(second == first);
    return 0;
}
