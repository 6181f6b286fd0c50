#pragma once

#include "data/LoggerDataSummary.h"
#include "data/TimestampTOUArray.h"
#include "platform/core/String.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <string_view>

class CArchive;
class CCsvLineReader;
class ICsvImportSink;
class COleDateTime;
class CStatePeriod;
class CStatusCode;

// Everything the program keeps about one logger's data: serial number (the logger's name) and
// description, reset time, connected load and energy cost set by the user, on-time since reset,
// the transition records and their summary. Owned by exactly one holder: a data document,
// the retrieval dialog until it hands the data over, or the CSV import. Reads and writes the
// single-logger ".log" image: a 122-byte header, from version 101 a 70-byte extension, then
// the 6-byte records.
class CLoggerData
{
public:
    static constexpr int kHeaderBytes = 122;
    static constexpr int kExtensionBytes = 70;
    static constexpr std::int16_t kFirstVersion = 100;
    static constexpr std::int16_t kLastVersion = 103;       // the version written
    // The header's record count is 16-bit: a larger data set cannot be saved.
    static constexpr int kMaxFileRecords = 65535;
    // Text fields keep at most this many bytes of their written form.
    static constexpr int kSerialNumberBytes = 10;
    static constexpr int kDescriptionBytes = 40;
    static constexpr int kSpareTextBytes = 16;

    CLoggerData();
    CLoggerData(const CLoggerData& other);
    // Copies every field and record, then recomputes the summary from the records.
    CLoggerData& operator=(const CLoggerData& other);
    virtual ~CLoggerData() = default;

    // The values of a new data set; the summary is left for loading to fill.
    void Reset();

    // Reads a whole single-logger image. Any failure throws (CFileException with the generic
    // cause for a short header or extension, a version outside 100-103, or a record count above
    // 0 without one whole record) and leaves the data set empty. The records are checked; a
    // discontinuity does not stop the load. The summary is the one stored in the header, except
    // after a record block cut short: it then describes records that are not there and is
    // recomputed from those that arrived.
    void Load(CArchive& ar);
    // As Load, for a caller that has already read the 122-byte header.
    void LoadAfterHeader(const BYTE* header, CArchive& ar);
    // Reads exactly 122 bytes and parses them; returns the record count.
    int ReadHeader(CArchive& ar);
    // Takes the header's fields and, from version 101, reads the extension; returns the record
    // count.
    int ParseHeader(const BYTE* header, CArchive& ar);

    // Writes the version-103 image. More than 65,535 records, or an invalid record, throw
    // CArchiveException (generic cause) before a byte is written.
    void Store(CArchive& ar);
    // Recomputes the summary and writes the header and the extension.
    void WriteHeader(CArchive& ar);
    void RecomputeSummary();

    // Turns a CSV file of transition data (the form the transition table exports) into a
    // ".log" file at logPath. The target is written only once every line was read, through a
    // temporary file beside it renamed over it: a failed or cancelled import leaves an
    // existing target as it was and makes no file. Failures give their text to the sink and
    // FALSE; a cancel through the sink gives FALSE and no text.
    BOOL ImportCsv(const CString& csvPath, const CString& logPath, ICsvImportSink& sink);
    // The ten header lines into the fields (a line beginning with a digit ends a shorter
    // header at once), then the first data line's check. FALSE with the text to the sink.
    BOOL ReadCsvHeader(CCsvLineReader& file, const CString& path, ICsvImportSink& sink);
    // Whether a line has the shape of a transition-data line: three commas and a letter after
    // the second. Otherwise the text naming what the file seems to hold goes to the sink.
    static BOOL CheckCsvDataLine(std::string_view line, ICsvImportSink& sink);

    // What the last load found: the record count the header announced and the whole records
    // that arrived. Fewer arrived when the file ended inside the record block; the data set
    // then holds only those. Both 0 for a data set that was not loaded.
    int GetAnnouncedRecordCount() const { return m_recordsAnnounced; }
    int GetArrivedRecordCount() const { return m_recordsArrived; }
    BOOL IsCutShort() const { return m_recordsArrived < m_recordsAnnounced; }

    // Records.
    int GetRecordCount() const { return m_records.GetCount(); }
    BOOL GetRecord(int i, CTimestampTOU& record) const { return m_records.GetRecord(i, record); }
    const CTimestampTOUArray& GetRecords() const { return m_records; }
    CTimestampTOUArray& GetRecords() { return m_records; }
    BOOL SetRecords(const BYTE* records, int count);
    // Removes count records from record number first (counted from 1).
    BOOL DeleteRecords(int first, int count);
    // A date range inside the data's own range, start before end (the data's first and last
    // record times as dates of the fixed zone).
    BOOL IsValidExtractRange(const COleDateTime& start, const COleDateTime& end) const;
    // Cuts the records to the range; FALSE when it is not valid or is the data's whole range.
    BOOL ExtractByDate(const COleDateTime& start, const COleDateTime& end);
    // Keeps records first..last (indexes); FALSE outside the records or for the whole set.
    BOOL ExtractByRecord(int first, int last);
    // An edited table row into record i (CTimestampTOUArray::ValidateEditedRow).
    BOOL EditRecord(int i, const CString& dateText, const CString& timeText, CString& stateText);
    void ValidateRecords(CStatusCode& status, int& index) const;
    void ValidateRecordsFrom(CStatusCode& status, int& index) const;

    // Periods between record i and record i + 1, in record i's state. The flag is record i's
    // IsTransition. FALSE, with the period cleared and the flag 0, when either record is
    // missing.
    BOOL GetStatePeriod(int i, CStatePeriod& period, BOOL& transition) const;
    BOOL GetStatePeriod(int i, CStatePeriod& period) const;
    // The next valid ON record after index; index and record are set only when one is found.
    BOOL FindNextOnRecord(int& index, CTimestampTOU& record) const;
    // Seconds from t to record i + 1 when t lies between records i and i + 1, else 0.
    int GetRemainingPeriodSeconds(int i, const CTime& t) const;

    // Times.
    CTime GetStartTime() const { return m_summary.GetFirstTime(); }
    CTime GetEndTime() const { return m_summary.GetLastTime(); }
    CTime GetResetTime() const { return m_resetTime; }
    void SetResetTime(const CTime& time)
    {
        m_resetTime = time;
        m_records.Changed();
    }

    // Texts.
    const CString& GetSerialNumber() const { return m_serialNumber; }
    void SetSerialNumber(const CString& text) { m_serialNumber = text; }
    const CString& GetDescription() const { return m_description; }
    void SetDescription(const CString& text) { m_description = text; }

    // Settings. A connected load counts only when it is a number above 0; -1.0 means none.
    float GetConnectedLoadKW() const { return m_connectedLoadKW; }
    void SetConnectedLoadKW(float kW)
    {
        m_connectedLoadKW = kW;
        m_records.Changed();
    }
    BOOL HasConnectedLoad() const { return m_connectedLoadKW > 0.0f; }
    float GetEnergyCost() const { return m_energyCost; }
    void SetEnergyCost(float cost) { m_energyCost = cost; }
    void SetOnTimeSinceReset(int tenthsOfHour) { m_onTimeSinceReset = tenthsOfHour; }
    int GetOnTimeSinceReset() const { return m_onTimeSinceReset; }
    float GetOnHoursSinceReset() const;

    // Summary values.
    const CLoggerDataSummary& GetSummary() const { return m_summary; }
    int GetOnCount() const { return m_summary.GetOnCount(); }
    int GetOffCount() const { return m_summary.GetOffCount(); }
    int GetTotalOnSeconds() const { return m_summary.GetTotalOnSeconds(); }
    int GetTotalOffSeconds() const { return m_summary.GetTotalOffSeconds(); }
    int GetCycleCount() const { return (GetOnCount() + GetOffCount()) / 2; }
    float GetTotalOnHours() const;
    float GetTotalOffHours() const;
    float GetTotalHours() const { return GetTotalOnHours() + GetTotalOffHours(); }
    float GetLongestOnHours() const;
    float GetLongestOffHours() const;
    float GetShortestOnHours() const;
    float GetShortestOffHours() const;
    float GetHoursSinceReset() const { return m_summary.GetHoursSince(m_resetTime); }

private:
    // Reset, and the summary cleared too: what a failed load leaves.
    void Clear();
    // The records after the header, and what the load found of them.
    void LoadRecords(CArchive& ar, int count);
    void CheckLoadedRecords() const;
    // Writes the imported data set to the target through a temporary file beside it.
    BOOL StoreCsvImport(const CString& logPath, ICsvImportSink& sink);

    CTimestampTOUArray m_records;
    CString m_description;
    CString m_serialNumber;
    CString m_spareText;               // kept as read and written back; nothing else uses it
    CTime m_resetTime;
    BOOL m_spareFlag = FALSE;          // the extension's spare values, likewise only kept
    CTime m_spareTime;
    int m_spareValue = 0;
    std::int16_t m_spareShort = 0;
    float m_connectedLoadKW = -1.0f;
    int m_onTimeSinceReset = 0;        // tenths of an hour, as the logger reports it
    CLoggerDataSummary m_summary;
    float m_energyCost = 0.0f;         // per kWh; 0 when not set
    int m_recordsAnnounced = 0;        // at the last load: the header's record count
    int m_recordsArrived = 0;          // and the whole records read
};
