#include "fuzz/FuzzTarget.h"

#include "data/LoggerDataDoc.h"
#include "data/TimestampTOUArray.h"
#include "platform/core/Exception.h"

namespace {

// As with a single ".log": members whose headers count far more records than the file held
// keep them all, and storing them twice costs much more than it finds; they are stored only
// while small.
constexpr std::size_t kMostCutRecordsStored = 512;

void Store(CLoggerDataDoc& doc, std::vector<BYTE>& out)
{
    FuzzStore([&](CArchive& ar) { doc.Serialize(ar); }, out);
}

} // namespace

// A data file, single or combined: refused with an exception, or read; what was read stores,
// and the stored file reads back to the same members, names and records.
TORVELLAN_FUZZ_TARGET(datadoc)
{
    CLoggerDataDoc loaded;
    loaded.m_bAutoDelete = FALSE;
    try {
        CFuzzLoadingArchive in(data, size);
        loaded.Serialize(in.Archive());
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    std::size_t records = 0;
    for (int i = 0; i < loaded.GetLoggerDataCount(); ++i)
        records += static_cast<std::size_t>(loaded.GetRecordCount(i));
    if (records * CTimestampTOUArray::kRecordBytes > size && records > kMostCutRecordsStored)
        return 0;
    static std::vector<BYTE> first;
    static std::vector<BYTE> second;
    Store(loaded, first);
    CLoggerDataDoc again;
    again.m_bAutoDelete = FALSE;
    CFuzzLoadingArchive in(first.data(), first.size());
    again.Serialize(in.Archive());
    FUZZ_CHECK(again.IsCombined() == loaded.IsCombined());
    FUZZ_CHECK(again.GetLoggerDataCount() == loaded.GetLoggerDataCount());
    for (int i = 0; loaded.IsCombined() && i < loaded.GetLoggerDataCount(); ++i) {
        CString a;
        CString b;
        loaded.GetMemberFileName(a, i);
        again.GetMemberFileName(b, i);
        FUZZ_CHECK(a == b);
        FUZZ_CHECK(again.GetRecordCount(i) == loaded.GetRecordCount(i));
    }
    Store(again, second);
    FUZZ_CHECK(second == first);
    return 0;
}
