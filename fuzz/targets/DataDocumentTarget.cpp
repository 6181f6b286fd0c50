#include "fuzz/FuzzTarget.h"

#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/TimestampTOUArray.h"
#include "platform/core/ArchiveException.h"
#include "platform/core/Exception.h"

namespace {

void Store(CLoggerDataDoc& doc, std::vector<BYTE>& out)
{
    FuzzStore([&](CArchive& ar) { doc.Serialize(ar); }, out);
}

} // namespace

// A data file, single or combined: refused with an exception, or read with no more records
// than its bytes hold. A file with an invalid record refuses to store; any other stores, and
// the stored file reads back to the same members, names and records.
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
    bool invalid = false;
    for (int i = 0; i < loaded.GetLoggerDataCount(); ++i) {
        records += static_cast<std::size_t>(loaded.GetRecordCount(i));
        if (loaded.GetLoggerData(i)->GetRecords().FindFirstInvalid() >= 0)
            invalid = true;
        // Only the last member can meet the end of the file inside its records.
        FUZZ_CHECK(!loaded.GetLoggerData(i)->IsCutShort() ||
                   i == loaded.GetLoggerDataCount() - 1);
    }
    FUZZ_CHECK(records * CTimestampTOUArray::kRecordBytes <= size);
    static std::vector<BYTE> first;
    static std::vector<BYTE> second;
    if (invalid) {
        bool refused = false;
        try {
            Store(loaded, first);
        } catch (CArchiveException* e) {
            refused = e->m_cause == CArchiveException::genericException;
            e->Delete();
        }
        FUZZ_CHECK(refused);
        return 0;
    }
    Store(loaded, first);
    CLoggerDataDoc again;
    again.m_bAutoDelete = FALSE;
    CFuzzLoadingArchive in(first.data(), first.size());
    again.Serialize(in.Archive());
    FUZZ_CHECK(again.IsCombined() == loaded.IsCombined());
    FUZZ_CHECK(again.GetLoggerDataCount() == loaded.GetLoggerDataCount());
    for (int i = 0; i < again.GetLoggerDataCount(); ++i)
        FUZZ_CHECK(!again.GetLoggerData(i)->IsCutShort());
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
