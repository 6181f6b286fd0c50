#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <functional>
#include <vector>

class CLoggerDataDoc;
class CStdioFile;
class CWnd;

// The CSV text of a data table: a progress window (its caption from the string table, the
// path as its text) that can cancel, the ten-line header with `headerCommas` commas per label
// line, then one line per row 1..rows of the listed columns' texts joined by ",". No column
// header line. A close of the program asked for meanwhile waits until this returns, as it
// waits for a box. FALSE when the user cancelled, the table or its document was closed or the
// program is quitting (the caller drops the file), else TRUE; a write failure throws the
// file's exception to the caller.
using CCellText = std::function<void(int row, int col, CString& out)>;
BOOL WriteDataTableCSV(CLoggerDataDoc* doc, CWnd* view, CStdioFile& file, const CString& path,
                       UINT captionId, int headerCommas, int rows,
                       const std::vector<int>& columns, const CCellText& cellText);
