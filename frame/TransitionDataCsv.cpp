/*
 * Turns logger records into the text of date, time and state cells, and writes them to a CSV file.
 * ExportTransitionDataCSV writes the header block first, then one line per record, taking its
 * first three fields from GetTransitionCellText. Rows count from 1 and the document's records from
 * 0, so row - 1 is the record read. While it runs, the export pumps messages to keep the progress
 * window and its Cancel button working.
 */
#include "frame/TransitionDataCsv.h"

#include "services/UserMessages.h"
#include "widgets/DialogProgress.h"
#include "data/LoggerDataDoc.h"
#include "data/RecordTime.h"
#include "data/TimestampTOU.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/StdioFile.h"
#include "platform/ui/framework/MessageLoop.h"
#include "resources/resource.h"

namespace {

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The record's date-time, or the first representable one for a time before it.
void ShownDateTime(const CTimestampTOU& record, COleDateTime& out)
{
    // Only an invalid result for a time below kMinRecordTime is replaced; a date-time that is
    // invalid for another reason is left as it is.
    record.GetDateTime(out);
    if (out.GetStatus() != COleDateTime::valid && record.GetTime().GetTime() < kMinRecordTime)
        RecordTimeToDateTime(kMinRecordTime, out);
}

} // namespace

// The text is emptied first, so a null document, a record that cannot be read or a column other
// than 1 to 3 gives an empty cell.
void GetTransitionCellText(CLoggerDataDoc* doc, int member, int row, int col, CString& out)
{
    out.Empty();
    CTimestampTOU record;
    if (doc == nullptr || !doc->GetRecord(row - 1, record, member))
        return;
    COleDateTime when;
    ShownDateTime(record, when);
    switch (col) {
    case 1: {
        // Only the year, month and day go into the value that is formatted; case 2 does the same
        // with the time of day. Both follow the user's locale.
        COleDateTime date;
        date.SetDate(when.GetYear(), when.GetMonth(), when.GetDay());
        out = date.Format(0, LOCALE_USER_DEFAULT);
        break;
    }
    case 2: {
        COleDateTime time;
        time.SetTime(when.GetHour(), when.GetMinute(), when.GetSecond());
        out = time.Format(0, LOCALE_USER_DEFAULT);
        break;
    }
    case 3:
        record.GetStateText(out);
        break;
    default:
        break;
    }
}

// Writes seven lines about the logger, then three blank ones. It takes no member, so the block
// does not depend on which one is exported. The document must not be null.
BOOL WriteCSVHeader(CLoggerDataDoc* doc, CStdioFile& file, int columns)
{
    // Pads each header line to the width of the records: with 3 columns the text is followed by
    // ",,,", which makes four fields, as in a record's line.
    const CString commas(',', columns);
    CString name;
    doc->GetLoggerName(name, -2);
    COleDateTime reset;
    doc->GetResetTime(reset, 0);

    CString line;
    line.Format("%s %s%s\n", LoadText(IDS_CSV_SERIAL_NUMBER).GetString(), name.GetString(),
                commas.GetString());
    file.WriteString(line);
    line.Format("%s %s%s\n", LoadText(IDS_CSV_DESCRIPTION).GetString(),
                doc->GetDescription(-2).GetString(), commas.GetString());
    file.WriteString(line);
    line.Format("%s %.2f kW%s\n", LoadText(IDS_CSV_CONNECTED_LOAD).GetString(),
                static_cast<double>(doc->GetConnectedLoadKW(-2)), commas.GetString());
    file.WriteString(line);
    line.Format("%s $%0.2f per kWh%s\n", LoadText(IDS_CSV_ENERGY_COST).GetString(),
                static_cast<double>(doc->GetEnergyCost(-2)), commas.GetString());
    file.WriteString(line);
    // This date has a fixed format, unlike the record dates, which follow the locale.
    line.Format("%s %s%s\n", LoadText(IDS_CSV_LOGGER_RESET).GetString(),
                reset.Format("%m/%d/%y %H:%M:%S").GetString(), commas.GetString());
    file.WriteString(line);
    line.Format("%s %.2f hrs%s\n", LoadText(IDS_CSV_TOTAL_TIME_SINCE_RESET).GetString(),
                static_cast<double>(doc->GetHoursSinceReset()), commas.GetString());
    file.WriteString(line);
    line.Format("%s: %.2f hrs%s\n", LoadText(IDS_CSV_ON_TIME_SINCE_RESET).GetString(),
                static_cast<double>(doc->GetOnHoursSinceReset(-2)), commas.GetString());
    file.WriteString(line);
    file.WriteString("\n\n\n");
    return TRUE;
}

// Returns FALSE only when the user cancelled. The document must not be null and must stay open
// throughout, since pumped messages are handled in the middle of the export.
BOOL ExportTransitionDataCSV(CLoggerDataDoc* doc, int member, CStdioFile& file,
                             const CString& path, BOOL showProgress)
{
    CDialogProgress progress(IDS_EXPORT_TRANSITION_DATA, path);
    // Without its window the export still runs, only unseen and not cancellable.
    if (showProgress && !progress.Create(IDD_PROGRESS))
        showProgress = FALSE;
    if (showProgress)
        progress.ShowWindow(SW_SHOW);
    // Not dropping input: the progress window's Cancel is a click.
    AfxPumpPendingMessages();
    // A Cancel this early skips every record, but the header is still written.
    BOOL cancelled = showProgress && progress.IsCancelled();

    WriteCSVHeader(doc, file, 3);
    const int count = doc->GetRecordCount(member);
    int percent = 0;
    for (int record = 1; record <= count && !cancelled; ++record) {
        // Cancel takes effect between records, so a line is never cut short. The lines already
        // written stay in the file.
        if (showProgress && progress.IsCancelled()) {
            cancelled = TRUE;
            break;
        }
        CString date, time, state;
        GetTransitionCellText(doc, member, record, 1, date);
        GetTransitionCellText(doc, member, record, 2, time);
        GetTransitionCellText(doc, member, record, 3, state);
        // Read again for the on/off flag, which ends the line as 1 or 0 next to the state's text.
        CTimestampTOU shown;
        doc->GetRecord(record - 1, shown, member);
        CString line;
        line.Format("%s,%s,%s,%s\n", date.GetString(), time.GetString(), state.GetString(),
                    shown.IsOn() ? "1" : "0");
        file.WriteString(line);
        // Also done without a progress window, so the program keeps handling messages during a
        // long export.
        if (record % 100 == 0)
            AfxPumpPendingMessages();
        // In 64 bits, because record * 100 passes the range of an int beyond 21,474,836 records.
        // With 250 records, record 2 gives 200 / 250 = 0 and record 3 gives 300 / 250 = 1, the
        // first step posted. The count cannot be 0 inside the loop.
        const int now = static_cast<int>(static_cast<LONGLONG>(record) * 100 / count);
        if (now != percent && showProgress) {
            progress.PostMessage(UM_PROGRESS_STEP, static_cast<WPARAM>(now));
            AfxPumpPendingMessages();
        }
        percent = now;
    }
    if (showProgress)
        progress.DestroyWindow();
    return !cancelled;
}
