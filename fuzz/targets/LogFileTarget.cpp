#include "fuzz/FuzzTarget.h"

#include "data/LoggerData.h"
#include "platform/core/Exception.h"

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
    if (loaded.GetRecordCount() > CLoggerData::kMaxFileRecords)
        return 0;
    const std::vector<BYTE> first = FuzzStoredBytes([&](CArchive& ar) { loaded.Store(ar); });
    CLoggerData again;
    CFuzzLoadingArchive in(first.data(), first.size());
    again.Load(in.Archive());
    FUZZ_CHECK(again.GetRecordCount() == loaded.GetRecordCount());
    const std::vector<BYTE> second = FuzzStoredBytes([&](CArchive& ar) { again.Store(ar); });
    FUZZ_CHECK(second == first);
    return 0;
}
