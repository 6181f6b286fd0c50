#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <cstddef>
#include <string_view>

// Text helpers that the two readers of the CSV import (the data set's header, the records'
// lines) share, so both classify a header line alike.

// A CSV export starts with this many header lines, then the records.
inline constexpr int kCsvHeaderLines = 10;

// The labels of the header lines, in the order a line is matched against them.
enum class CsvHeaderLabel
{
    serialNumber,
    description,
    connectedLoad,
    energyCost,
    loggerReset,
    totalTimeSinceReset,
    onTimeSinceReset,
    none,
};

// The line without the commas at its end.
std::string_view CsvCutTrailingCommas(std::string_view line);

// The line's first byte is an ASCII digit: the first data line.
bool CsvStartsWithDigit(std::string_view line);

// The label the line begins with (case counts); rest is the text after the label.
CsvHeaderLabel MatchCsvHeaderLabel(std::string_view line, std::string_view& rest);

// A line that the record passes take: longer than 2 bytes and not beginning with ",,".
bool IsCsvRecordLine(std::string_view line);

// Reads a decimal number as sscanf's "%d" does: blanks, an optional sign, digits. pos moves
// past it; false, pos unchanged, when there is none or it has more than nine digits.
bool ScanCsvInt(std::string_view text, std::size_t& pos, int& value);

// Reads a floating-point number at the start of text as atof does in the "C" locale (blanks,
// a sign, the longest number); 0 when there is none.
double ScanCsvDouble(std::string_view text);

// The seconds of calendar fields taken in the loggers' fixed zone; false unless they make a
// real date and time.
bool CsvFixedZoneTime(int year, int month, int day, int hour, int minute, int second,
                      LONGLONG& time);

// The record time of calendar fields taken in the loggers' fixed zone; false unless they make
// a real date and time that a record can hold (IsRepresentableRecordTime).
bool CsvRecordTime(int year, int month, int day, int hour, int minute, int second, LONG& time);

// "Error: Error reading CSV file :" and the path: a line that could not be read.
CString CsvReadErrorMessage(const CString& path);

// The message of a string-table format with a line number and a path.
CString CsvLineMessage(UINT id, int lineNumber, const CString& path);
