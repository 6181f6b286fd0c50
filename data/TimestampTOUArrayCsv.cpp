// The record passes of the CSV import: the data lines into transition records.

#include "data/TimestampTOUArray.h"

#include "data/CsvImportSink.h"
#include "data/CsvImportText.h"
#include "data/CsvLineReader.h"
#include "data/LoggerData.h"
#include "platform/core/LocaleInfo.h"
#include "resources/resource.h"

#include <new>

namespace {

// Turns the data lines of a CSV file into time and state records in m_records, reading the file
// twice. ImportCsvRecords lets ReadCsvHeader step over the header, counts the record lines, sizes
// the array once, then goes back to the first data line and converts. Both passes choose lines
// with IsCsvRecordLine, so the count and the conversion agree while the file stays unchanged.
// ParseCsvLine converts one line and reports its own faults to the sink, which also receives the
// progress and is asked about cancelling. The reader's position is shared by these steps, so their
// order matters.
struct StateWord
{
    const char* text;
    BYTE stateByte;
};
// ParseCsvLine compares the whole word exactly, so a different case or an extra space makes the
// line invalid.
constexpr StateWord kStateWords[] = {
    {"Was ON", 0x81}, {"Turned ON", 0x80}, {"Was OFF", 0x01}, {"Turned OFF", 0x00},
};

// Reports a line the reader could not give and returns FALSE.
BOOL ReportReadFailure(CCsvLineReader::Result result, CCsvLineReader& file, const CString& path,
                       ICsvImportSink& sink)
{
    // All results other than tooLong get the read error, including an end of file that
    // ReadCsvHeader meets inside the header.
    if (result == CCsvLineReader::Result::tooLong)
        sink.ReportFailure(CsvLineMessage(IDS_CSV_LINE_INVALID, file.GetLineNumber(), path));
    else
        sink.ReportFailure(CsvReadErrorMessage(path));
    return FALSE;
}

CString LocaleDateSeparator()
{
    char separator[16] = "";
    // The returned length includes the terminating null: 0 is a failure and 1 an empty separator,
    // and both fall back to "/".
    if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDATE, separator, sizeof separator) <= 1)
        return CString("/");
    return CString(separator);
}

} // namespace

// The header passes in two ways: a line starting with a digit ends it early, or all
// kCsvHeaderLines lines are known labels or blank. Either way the reader is left at the first line
// after the header.
BOOL CTimestampTOUArray::ReadCsvHeader(CCsvLineReader& file, const CString& path,
                                       ICsvImportSink& sink)
{
    int counted = 0;
    std::string_view line;
    for (int i = 0; i < kCsvHeaderLines; ++i) {
        // Taken before the read, because afterwards both values describe the following line and a
        // data line found here could not be read again.
        const ULONGLONG offset = file.GetNextLineOffset();
        const int lineNumber = file.GetNextLineNumber();
        const CCsvLineReader::Result result = file.ReadLine(line);
        if (result != CCsvLineReader::Result::line)
            return ReportReadFailure(result, file, path, sink);
        line = CsvCutTrailingCommas(line);
        if (CsvStartsWithDigit(line)) {
            // Data starts at this line.
            if (file.SeekToLine(offset, lineNumber))
                return TRUE;
            sink.ReportFailure(CsvReadErrorMessage(path));
            return FALSE;
        }
        std::string_view rest;
        // An unknown line is not refused at once, since a later line starting with a digit still
        // ends the header successfully.
        if (MatchCsvHeaderLabel(line, rest) != CsvHeaderLabel::none || line.empty())
            ++counted;
    }
    if (counted != kCsvHeaderLines) {
        CString text;
        text.Format(IDS_CSV_HEADER_COUNT, counted, kCsvHeaderLines);
        sink.ReportFailure(text);
        return FALSE;
    }
    return TRUE;
}

// The old records go first and are not restored: after a FALSE return the array is empty. A
// cancelled import returns FALSE without a message; the other failures report one.
BOOL CTimestampTOUArray::ImportCsvRecords(CCsvLineReader& file, const CString& path,
                                          ICsvImportSink& sink)
{
    Changed();
    m_records.RemoveAll();
    if (sink.IsCancelled())
        return FALSE;
    if (!file.Rewind()) {
        sink.ReportFailure(CsvReadErrorMessage(path));
        return FALSE;
    }
    if (!ReadCsvHeader(file, path, sink))
        return FALSE;
    // Offset and line number are kept together so that the data pass restarts at the same line and
    // its messages name the right one.
    const ULONGLONG dataOffset = file.GetNextLineOffset();
    const int dataLine = file.GetNextLineNumber();

    // Counting pass: the count sizes the records and the percentages, and a file with more
    // lines than a data file can hold stops here.
    int count = 0;
    std::string_view line;
    for (;;) {
        if (sink.IsCancelled())
            return FALSE;
        const CCsvLineReader::Result result = file.ReadLine(line);
        if (result == CCsvLineReader::Result::end)
            break;
        if (result != CCsvLineReader::Result::line)
            return ReportReadFailure(result, file, path, sink);
        if (!IsCsvRecordLine(line))
            continue;
        // Exactly kMaxFileRecords records are accepted; the next one stops the import.
        if (++count > CLoggerData::kMaxFileRecords) {
            CString text;
            text.LoadString(IDS_CSV_TOO_MANY_RECORDS);
            sink.ReportFailure(text);
            return FALSE;
        }
    }
    // Beyond this point count is at least 1, which the percentage division relies on.
    if (count == 0) {
        CString text;
        text.LoadString(IDS_CSV_UNKNOWN_DATA);
        sink.ReportFailure(text);
        return FALSE;
    }

    try {
        m_records.SetSize(count);
    } catch (const std::bad_alloc&) {
        m_records.RemoveAll();
        sink.ReportFailure(CsvReadErrorMessage(path));
        return FALSE;
    }
    if (!file.SeekToLine(dataOffset, dataLine)) {
        m_records.RemoveAll();
        sink.ReportFailure(CsvReadErrorMessage(path));
        return FALSE;
    }

    // Data pass.
    const CString separator = LocaleDateSeparator();
    // This pointer holds because the array is not resized again until the loop is over.
    CTimestampTOU* out = m_records.GetData();
    int converted = 0;
    int percent = 0;
    // Drops the records converted so far, so one bad line or a cancel leaves no partial import.
    auto fail = [this]() {
        m_records.RemoveAll();
        return FALSE;
    };
    for (;;) {
        if (sink.IsCancelled())
            return fail();
        const CCsvLineReader::Result result = file.ReadLine(line);
        if (result == CCsvLineReader::Result::end)
            break;
        if (result != CCsvLineReader::Result::line) {
            ReportReadFailure(result, file, path, sink);
            return fail();
        }
        if (!IsCsvRecordLine(line))
            continue;
        // Checked before the write below, which would otherwise run past the end of the array.
        if (converted == count) {
            // The file grew between the passes.
            sink.ReportFailure(CsvReadErrorMessage(path));
            return fail();
        }
        LONG time = 0;
        BYTE state = 0;
        if (!ParseCsvLine(path, file.GetLineNumber(), line, time, state, sink, separator))
            return fail();
        out[converted++].SetFromRecord(time, state);
        // The product is formed in 64 bits, as converted * 100 exceeds an int from 21,474,837
        // records on. With 150 of 200 converted the result is 75.
        const int now = static_cast<int>(static_cast<LONGLONG>(converted) * 100 / count);
        // The sink hears of whole percents only: with 1000 records, once every 10.
        if (now != percent) {
            percent = now;
            sink.SetPercent(percent);
        }
    }
    // Only records read from the file stay: a file that shrank between the passes leaves
    // fewer.
    m_records.SetSize(converted);
    return TRUE;
}

// Looks the separator up on each call; the import loop uses the other overload with a separator
// fetched once.
BOOL CTimestampTOUArray::ParseCsvLine(const CString& path, int lineNumber, std::string_view line,
                                      LONG& time, BYTE& state, ICsvImportSink& sink)
{
    return ParseCsvLine(path, lineNumber, line, time, state, sink, LocaleDateSeparator());
}

// An empty line returns TRUE with time and state untouched, and a failure leaves them untouched
// too. The state word is judged before the date, so a line with both wrong is reported as invalid,
// not as a bad time.
BOOL CTimestampTOUArray::ParseCsvLine(const CString& path, int lineNumber, std::string_view line,
                                      LONG& time, BYTE& state, ICsvImportSink& sink,
                                      const CString& dateSeparator)
{
    if (line.empty())
        return TRUE;

    // "%d/%d/%d,%d:%d:%d": the date numbers separated by "/" or the locale's own separator.
    const std::string_view localeSeparator(dateSeparator.GetString(),
                                           static_cast<std::size_t>(dateSeparator.GetLength()));
    int numbers[6] = {};
    std::size_t pos = 0;
    auto literal = [&](char c) {
        if (pos < line.size() && line[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };
    auto dateSeparatorHere = [&]() {
        if (literal('/'))
            return true;
        // An empty separator must be excluded, as it would equal an empty substring and match
        // without consuming anything.
        if (!localeSeparator.empty() &&
            line.substr(pos, localeSeparator.size()) == localeSeparator) {
            pos += localeSeparator.size();
            return true;
        }
        return false;
    };
    // Scanning stops at the first mismatch and the numbers not reached stay 0. The outcome is held
    // until the state word has been checked.
    const bool numbersRead = ScanCsvInt(line, pos, numbers[0]) && dateSeparatorHere() &&
                             ScanCsvInt(line, pos, numbers[1]) && dateSeparatorHere() &&
                             ScanCsvInt(line, pos, numbers[2]) && literal(',') &&
                             ScanCsvInt(line, pos, numbers[3]) && literal(':') &&
                             ScanCsvInt(line, pos, numbers[4]) && literal(':') &&
                             ScanCsvInt(line, pos, numbers[5]);

    int month = numbers[0], day = numbers[1];
    int hour = numbers[3];
    std::size_t stateStart = std::string_view::npos;
    const std::size_t am = line.find("AM,");
    const std::size_t pm = line.find("PM,");
    // In the 12-hour layout the month comes first: "1/2/2020,12:05:00 AM,Turned ON" gives 2
    // January, hour 0. With PM, 12 stays 12 and 1 becomes 13.
    if (am != std::string_view::npos) {
        if (hour == 12)
            hour = 0;
        stateStart = am + 3;
    } else if (pm != std::string_view::npos) {
        if (hour != 12)
            hour += 12;
        stateStart = pm + 3;
    } else {
        // The 24-hour layout puts the day first; its state word follows the second comma.
        day = numbers[0];
        month = numbers[1];
        const std::size_t first = line.find(',');
        // For "15/3/2021,14:05:00,Was OFF" the second comma is the one after the time. Without a
        // first comma the search is skipped and stateStart stays npos.
        const std::size_t second =
            first == std::string_view::npos ? first : line.find(',', first + 1);
        if (second != std::string_view::npos)
            stateStart = second + 1;
    }

    // A pointer, because 0x00 is itself a valid state byte and could not mark an unknown word.
    const BYTE* stateByte = nullptr;
    if (stateStart != std::string_view::npos) {
        std::string_view word = line.substr(stateStart);
        // Without a further comma find gives npos and the word runs to the end of the line.
        word = word.substr(0, word.find(','));
        for (const StateWord& known : kStateWords)
            if (word == known.text)
                stateByte = &known.stateByte;
    }
    if (stateByte == nullptr) {
        sink.ReportFailure(CsvLineMessage(IDS_CSV_LINE_INVALID, lineNumber, path));
        return FALSE;
    }

    int year = numbers[2];
    LONG recordTime = 0;
    bool valid = numbersRead && day >= 1 && day <= 31 && month >= 1 && month <= 12 &&
                 year >= 0 && year <= 2100;
    // Two-digit years turn at 50: 49 becomes 2049 and 50 becomes 1950. Years from 100 to 2100 stay
    // as written.
    if (valid && year < 100)
        year += year < 50 ? 2000 : 1900;
    // CsvRecordTime is called only once the date has passed the range checks; the hour, minute and
    // second go to it without a range check here.
    valid = valid && CsvRecordTime(year, month, day, hour, numbers[4], numbers[5], recordTime);
    if (!valid) {
        sink.ReportFailure(CsvLineMessage(IDS_CSV_TIME_INVALID, lineNumber, path));
        return FALSE;
    }
    time = recordTime;
    state = *stateByte;
    return TRUE;
}
