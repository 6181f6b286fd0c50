#include "fuzz/FuzzTarget.h"

#include "data/LoggerDataDoc.h"
#include "platform/core/Exception.h"

namespace {

std::vector<BYTE> Stored(CLoggerDataDoc& doc)
{
    return FuzzStoredBytes([&](CArchive& ar) { doc.Serialize(ar); });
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
    const std::vector<BYTE> first = Stored(loaded);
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
    FUZZ_CHECK(Stored(again) == first);
    return 0;
}
