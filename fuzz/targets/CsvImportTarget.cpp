#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzTarget.h"

#include "data/CsvImportSink.h"
#include "data/LoggerData.h"
#include "data/TimestampTOUArray.h"
#include "platform/core/Exception.h"
#include "platform/win32/Registry.h"

#include <string>
#include <vector>

namespace {

// A sink that never cancels and keeps what the import said.
class CFuzzCsvSink final : public ICsvImportSink
{
public:
    void SetPercent(int percent) override
    {
        FUZZ_CHECK(percent >= m_percent && percent <= 100);
        m_percent = percent;
    }
    BOOL IsCancelled() override { return FALSE; }
    void ReportFailure(const CString&) override { ++m_failures; }

    int m_percent = 0;
    int m_failures = 0;
};

} // namespace

// A CSV file as an export or a hand edit left it: refused with exactly one text and no
// ".log" written, or imported into a ".log" that loads again, record for record, and stores
// back to the very bytes the import wrote.
TORVELLAN_FUZZ_TARGET(csvimport)
{
    FuzzInstallUnsyncedFileCalls();
    static const std::string folder = [] {
        const std::string f = AfxGetSettingsFolder().GetString();
        MakeFolders(f);
        return f;
    }();
    static const std::string csvPath = folder + "/fuzz.csv";
    static const std::string logPath = folder + "/fuzz.log";
    FuzzWriteFile(csvPath, data, size);
    std::remove(logPath.c_str());

    CLoggerData imported;
    CFuzzCsvSink sink;
    const BOOL ok = imported.ImportCsv(csvPath.c_str(), logPath.c_str(), sink);
    if (!ok) {
        FUZZ_CHECK(sink.m_failures == 1);
        FUZZ_CHECK(!FuzzFileExists(logPath));
        return 0;
    }
    FUZZ_CHECK(sink.m_failures == 0);
    const std::string written = FuzzReadFile(logPath);
    FUZZ_CHECK(!written.empty());

    CLoggerData loaded;
    CFuzzLoadingArchive in(reinterpret_cast<const std::uint8_t*>(written.data()),
                           written.size());
    try {
        loaded.Load(in.Archive());
    } catch (CException* e) {
        e->Delete();
        FUZZ_CHECK(!"the imported .log loads");
    }
    const int count = imported.GetRecordCount();
    FUZZ_CHECK(loaded.GetRecordCount() == count);
    for (int i = 0; i < count; ++i) {
        const CTimestampTOU& a = imported.GetRecords().GetAt(i);
        const CTimestampTOU& b = loaded.GetRecords().GetAt(i);
        FUZZ_CHECK(a.GetTime() == b.GetTime() && a.GetStateByte() == b.GetStateByte());
    }
    static std::vector<BYTE> again;
    FuzzStore([&](CArchive& ar) { loaded.Store(ar); }, again);
    FUZZ_CHECK(std::string(again.begin(), again.end()) == written);
    return 0;
}
