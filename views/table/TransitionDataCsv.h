#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CLoggerDataDoc;
class CStdioFile;

// The transition table's CSV writer, which the table's Save As and the main frame's export
// command share, and the ten-line CSV header that the other data tables write too. Lines go
// through CStdioFile::WriteString in text mode (CR LF); a write failure throws the file's
// CFileException to the caller.

// One member's records as CSV: the header, then per record its date, time and state texts as
// the table shows them (CTransitionCellFormatter), each followed by a comma, and 1 for an ON
// record or 0. Only records the import can read back as they are go out: an invalid record
// (one a cut-short file never delivered) and one whose time lies before 1970 are left out.
// With showProgress a progress window ("Export Transition Data", the path as its text) shows
// the percentage and can cancel. A close of the program asked for meanwhile waits until this
// returns, as it waits for a box. FALSE when the user cancelled or the document was closed (the
// caller then drops the file unwritten), else TRUE.
BOOL ExportTransitionDataCSV(CLoggerDataDoc* doc, int member, CStdioFile& file,
                             const CString& path, BOOL showProgress);

// Seven label lines, each followed by `columns` commas, then three empty lines; TRUE. The reset
// time is member 0's, "%m/%d/%y %H:%M:%S" in the loggers' fixed zone whatever its value.
BOOL WriteCSVHeader(CLoggerDataDoc* doc, CStdioFile& file, int columns);
