// The CSV import of CLoggerData: the header lines into the data set's fields, then the records
// (CTimestampTOUArray) and the ".log" file.

#include "data/LoggerData.h"

#include "data/CsvImportSink.h"
#include "data/CsvImportText.h"
#include "data/CsvLineReader.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/FileException.h"
#include "platform/core/FileSystemCalls.h"
#include "platform/core/ReplacingStdioFile.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/framework/SaveReport.h"
#include "resources/resource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// The text after the first skip bytes of a label's rest ("one more character" and the like).
std::string_view After(std::string_view rest, std::size_t skip)
{
    return rest.substr(std::min(skip, rest.size()));
}

// A text value ends at a zero byte, as the ".log" field it is written to does.
CString DecodeValue(std::string_view value)
{
    value = value.substr(0, value.find('\0'));
    return FileTextDecode(reinterpret_cast<const BYTE*>(value.data()), value.size());
}

// The last year a reset time can reach: the ".log" field is a signed 32-bit time.
constexpr int kLastResetYear = 2038;

// "%d/%d/%d %d:%d:%d" as month, day, year, hour, minute, second. A year of two digits is of
// this century unless it lies past what the file's field can reach: so the export of a data
// set never reset ("12/31/69 19:00:00", time 0) reads back as 1969, and 91 still means 1991.
// A longer year stands as written. False unless every number is there and they make a time
// the field holds.
bool ParseResetTime(std::string_view text, LONG& time)
{
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    std::size_t pos = 0;
    auto literal = [&](char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };
    if (!ScanCsvInt(text, pos, month) || !literal('/') || !ScanCsvInt(text, pos, day) ||
        !literal('/') || !ScanCsvInt(text, pos, year) || !ScanCsvInt(text, pos, hour) ||
        !literal(':') || !ScanCsvInt(text, pos, minute) || !literal(':') ||
        !ScanCsvInt(text, pos, second))
        return false;
    if (year < 0)
        return false;
    if (year <= 99)
        year += 2000 + year <= kLastResetYear ? 2000 : 1900;
    LONGLONG t = 0;
    if (!CsvFixedZoneTime(year, month, day, hour, minute, second, t) ||
        t < std::numeric_limits<std::int32_t>::min() ||
        t > std::numeric_limits<std::int32_t>::max())
        return false;
    time = static_cast<LONG>(t);
    return true;
}

} // namespace

BOOL CLoggerData::ImportCsv(const CString& csvPath, const CString& logPath, ICsvImportSink& sink)
{
    CFile csv;
    if (!csv.Open(csvPath, CFile::modeRead | CFile::shareExclusive)) {
        CString text;
        text.Format(IDS_FILE_IS_OPEN, csvPath.GetString());
        sink.ReportFailure(text);
        return FALSE;
    }
    Reset();
    CCsvLineReader reader(csv);
    if (!ReadCsvHeader(reader, csvPath, sink))
        return FALSE;
    if (!m_records.ImportCsvRecords(reader, csvPath, sink)) {
        m_records.RemoveAll();
        return FALSE;
    }
    // The CSV file, only read, closes when it goes: nothing of it can be lost in its close.
    return StoreCsvImport(logPath, sink);
}

BOOL CLoggerData::ReadCsvHeader(CCsvLineReader& file, const CString& path, ICsvImportSink& sink)
{
    int counted = 0;
    std::string_view line;
    for (int lineNumber = 1; lineNumber <= kCsvHeaderLines; ++lineNumber) {
        switch (file.ReadLine(line)) {
        case CCsvLineReader::Result::line:
            break;
        case CCsvLineReader::Result::tooLong:
            sink.ReportFailure(CsvLineMessage(IDS_CSV_LINE_INVALID, lineNumber, path));
            return FALSE;
        default:
            sink.ReportFailure(CsvReadErrorMessage(path));
            return FALSE;
        }
        line = CsvCutTrailingCommas(line);

        if (CsvStartsWithDigit(line)) {
            if (lineNumber == 1) {
                CString text;
                text.Format(IDS_CSV_HEADER_MISSING, path.GetString());
                sink.ReportFailure(text);
                return FALSE;
            }
            return TRUE;    // a shorter header: data starts here
        }

        std::string_view rest;
        switch (MatchCsvHeaderLabel(line, rest)) {
        case CsvHeaderLabel::serialNumber:
            m_serialNumber = DecodeValue(After(rest, 1));
            break;
        case CsvHeaderLabel::description:
            m_description = DecodeValue(After(rest, 1));
            break;
        case CsvHeaderLabel::connectedLoad:
            m_connectedLoadKW = static_cast<float>(ScanCsvDouble(After(rest, 1)));
            break;
        case CsvHeaderLabel::energyCost:
            m_energyCost = static_cast<float>(ScanCsvDouble(After(rest, 2)));
            break;
        case CsvHeaderLabel::loggerReset: {
            LONG reset = 0;
            if (!ParseResetTime(After(rest, 1), reset)) {
                sink.ReportFailure(CsvLineMessage(IDS_CSV_TIME_INVALID, lineNumber, path));
                return FALSE;
            }
            m_resetTime = CTime(static_cast<time_t>(reset));
            break;
        }
        case CsvHeaderLabel::totalTimeSinceReset:
            break;
        case CsvHeaderLabel::onTimeSinceReset:
            // Hours with two decimals: cutting 4.10 * 10 would give 40.
            m_onTimeSinceReset =
                static_cast<int>(std::lround(ScanCsvDouble(After(rest, 2)) * 10.0));
            break;
        case CsvHeaderLabel::none:
            if (!line.empty())
                continue;    // a line of its own: not counted
            break;
        }
        ++counted;
    }

    if (counted != kCsvHeaderLines) {
        CString text;
        text.Format(IDS_CSV_HEADER_COUNT, counted, kCsvHeaderLines);
        sink.ReportFailure(text);
        return FALSE;
    }
    switch (file.ReadLine(line)) {
    case CCsvLineReader::Result::line:
        return CheckCsvDataLine(line, sink);
    case CCsvLineReader::Result::tooLong:
        sink.ReportFailure(
            CsvLineMessage(IDS_CSV_LINE_INVALID, file.GetLineNumber(), path));
        return FALSE;
    default:
        sink.ReportFailure(CsvReadErrorMessage(path));
        return FALSE;
    }
}

BOOL CLoggerData::CheckCsvDataLine(std::string_view line, ICsvImportSink& sink)
{
    const auto commas = std::count(line.begin(), line.end(), ',');
    UINT failure = 0;
    if (commas > 3) {
        failure = IDS_CSV_TIME_SERIES_DATA;
    } else if (commas < 3) {
        failure = IDS_CSV_UNKNOWN_DATA;
    } else {
        const std::size_t second = line.find(',', line.find(',') + 1);
        const char next = second + 1 < line.size() ? line[second + 1] : '\0';
        const bool letter = (next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z');
        if (!letter)
            failure = IDS_CSV_LOAD_PROFILE_DATA;
    }
    if (failure == 0)
        return TRUE;
    CString text;
    text.LoadString(failure);
    sink.ReportFailure(text);
    return FALSE;
}

BOOL CLoggerData::StoreCsvImport(const CString& logPath, ICsvImportSink& sink)
{
    // The message is the system's reason, as the export's is: "Could not open file" would
    // stand for a folder that takes no new files, a full disk and a failed sync alike.
    auto report = [&](CException& e) {
        char reason[512] = "";
        CString text;
        if (e.GetErrorMessage(reason, sizeof reason) && reason[0] != '\0') {
            text = reason;
        } else {
            text.LoadString(IDS_CSV_COULD_NOT_OPEN_FILE);
            text += ": " + logPath;
        }
        sink.ReportFailure(text);
        return FALSE;
    };

    // Written through a temporary beside the target, synced and renamed over it once
    // complete: a failure at any step leaves the target as it was and no temporary behind.
    CReplacingStdioFile file;
    CFileException openError;
    if (!file.Open(logPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary,
                   &openError))
        return report(openError);
    try {
        CArchive ar(&file, CArchive::store);
        Store(ar);
        ar.Close();
        file.Close();
    } catch (CUnconfirmedFileException* e) {
        // The log is in place: the import holds, and the sink is told it is not confirmed.
        sink.ReportFailure(AfxUnconfirmedSaveText(*e));
        e->Delete();
    } catch (CException* e) {
        file.Abort();
        report(*e);
        e->Delete();
        return FALSE;
    }
    return TRUE;
}
