#include "fuzz/FuzzTarget.h"

#include "data/LoggerData.h"
#include "data/TimestampTOUArray.h"
#include "platform/core/ArchiveException.h"
#include "platform/core/Exception.h"

// A ".log" image: refused with an exception, or loaded with no more records than its bytes
// hold. A set with an invalid record refuses to store; any other stores, and the stored image
// loads back to the same image (records and header fields alike).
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
    FUZZ_CHECK(static_cast<std::size_t>(count) * CTimestampTOUArray::kRecordBytes <= size);
    FUZZ_CHECK(count == loaded.GetArrivedRecordCount());
    FUZZ_CHECK(count <= loaded.GetAnnouncedRecordCount());
    static std::vector<BYTE> first;
    static std::vector<BYTE> second;
    if (loaded.GetRecords().FindFirstInvalid() >= 0) {
        bool refused = false;
        try {
            FuzzStore([&](CArchive& ar) { loaded.Store(ar); }, first);
        } catch (CArchiveException* e) {
            refused = e->m_cause == CArchiveException::genericException;
            e->Delete();
        }
        FUZZ_CHECK(refused);
        return 0;
    }
    FuzzStore([&](CArchive& ar) { loaded.Store(ar); }, first);
    CLoggerData again;
    CFuzzLoadingArchive in(first.data(), first.size());
    again.Load(in.Archive());
    FUZZ_CHECK(again.GetRecordCount() == count);
    FUZZ_CHECK(!again.IsCutShort());
    FuzzStore([&](CArchive& ar) { again.Store(ar); }, second);
    FUZZ_CHECK(second == first);
    return 0;
}
