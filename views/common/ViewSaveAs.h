#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <functional>

class CException;
class CLoggerDataDoc;

// What a table's or a graph's Save As does once the user has named the file (`csv` when the
// name ends in ".csv"). The file dialog's loop may have run a close or an analysis switch:
// `doc` and `viewLive` are read after it. The data file is the document's and is saved while
// the document is open, whatever became of the view; a ".csv" export is the view's
// (exportCsv), and one whose view went is told as not written rather than dropped unseen. A
// document closed meanwhile saves nothing: its own close asked about its changes.
void FinishViewSaveAs(CLoggerDataDoc* doc, BOOL viewLive, const CString& path, BOOL csv,
                      const std::function<void()>& exportCsv);

// The box text of an export whose write failed with `e`: "Error writing to export file" and
// the system's reason; for a file written but not confirmed by the disk
// (CUnconfirmedFileException), that instead.
CString ExportFailureText(const CException& e);
