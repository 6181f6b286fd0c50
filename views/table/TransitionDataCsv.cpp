#include "views/table/TransitionDataCsv.h"

#include "views/table/TransitionCellFormatter.h"
#include "services/UserMessages.h"
#include "widgets/DialogProgress.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/RecordTime.h"
#include "data/TimestampTOU.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/StdioFile.h"
#include "platform/core/TimeZone.h"
#include "platform/ui/framework/CmdTarget.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/ModalLoop.h"
#include "resources/resource.h"

#include <cstdint>

namespace {

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Hundredths as "%.2f" writes them in the "C" locale: the import reads a decimal point,
// whatever locale the process has.
CString Hundredths(float value)
{
    return FormatDoubleC('f', 2, static_cast<double>(value));
}

// "%m/%d/%y %H:%M:%S" of a time in the loggers' fixed zone, from the seconds themselves: a
// COleDateTime holds no time before the first record time, and a reset time may lie there
// (a data set never reset has 0, 12/31/69 19:00:00).
CString FormatResetTime(LONGLONG t)
{
    const LONGLONG local = t - kFixedZoneOffsetSeconds;
    LONGLONG days = local / 86400;
    LONGLONG seconds = local % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days, year, month, day);
    CString text;
    text.Format("%02d/%02d/%02d %02d:%02d:%02d", month, day,
                static_cast<int>((year % 100 + 100) % 100), static_cast<int>(seconds / 3600),
                static_cast<int>(seconds % 3600 / 60), static_cast<int>(seconds % 60));
    return text;
}

// A record the import can read back as it is. The others are no data of the logger's: an
// invalid record stands for one that never arrived (a cut-short file), and a time before 1970
// is one no record can hold; the export leaves them out rather than write them as real.
bool IsRealRecord(const CTimestampTOU& record)
{
    return record.IsValid() && IsRepresentableRecordTime(record.GetTime().GetTime());
}

} // namespace

BOOL WriteCSVHeader(CLoggerDataDoc* doc, CStdioFile& file, int columns)
{
    const CString commas(',', columns);
    CString name;
    doc->GetLoggerName(name, -2);
    // A data set that is not there has a new one's reset time, 0.
    const CLoggerData* first = doc->GetLoggerData(0);
    const LONGLONG reset = first != nullptr ? first->GetResetTime().GetTime() : 0;

    CString line;
    line.Format("%s %s%s\n", LoadText(IDS_CSV_SERIAL_NUMBER).GetString(), name.GetString(),
                commas.GetString());
    file.WriteString(line);
    line.Format("%s %s%s\n", LoadText(IDS_CSV_DESCRIPTION).GetString(),
                doc->GetDescription(-2).GetString(), commas.GetString());
    file.WriteString(line);
    // Deliberate: a load never set is written as -1.00 kW and an unknown cost as $0.00, the
    // form older exports carry; the import reads both back as none.
    line.Format("%s %s kW%s\n", LoadText(IDS_CSV_CONNECTED_LOAD).GetString(),
                Hundredths(doc->GetConnectedLoadKW(-2)).GetString(), commas.GetString());
    file.WriteString(line);
    line.Format("%s $%s per kWh%s\n", LoadText(IDS_CSV_ENERGY_COST).GetString(),
                Hundredths(doc->GetEnergyCost(-2)).GetString(), commas.GetString());
    file.WriteString(line);
    line.Format("%s %s%s\n", LoadText(IDS_CSV_LOGGER_RESET).GetString(),
                FormatResetTime(reset).GetString(), commas.GetString());
    file.WriteString(line);
    line.Format("%s %s hrs%s\n", LoadText(IDS_CSV_TOTAL_TIME_SINCE_RESET).GetString(),
                Hundredths(doc->GetHoursSinceReset()).GetString(), commas.GetString());
    file.WriteString(line);
    line.Format("%s: %s hrs%s\n", LoadText(IDS_CSV_ON_TIME_SINCE_RESET).GetString(),
                Hundredths(doc->GetOnHoursSinceReset(-2)).GetString(), commas.GetString());
    file.WriteString(line);
    file.WriteString("\n\n\n");
    return TRUE;
}

BOOL ExportTransitionDataCSV(CLoggerDataDoc* doc, int member, CStdioFile& file,
                             const CString& path, BOOL showProgress)
{
    // The pumps below may run a close of the document: it is held until this returns, and a
    // closed one ends the export as a cancel does.
    const CHandlerScope held(doc);
    const CGuardedPtr<CLoggerDataDoc> live(doc);
    // The user confirmed this write: the program's close waits for it as it waits for a box.
    // Before, a close held by the Save As dialog and posted as it ended ran in the first pump
    // below, closed the document and dropped the export unseen. The close comes back when the
    // export has ended; a box telling of its failure holds it in turn.
    const CModalLoopScope loop;
    CDialogProgress progress(IDS_EXPORT_TRANSITION_DATA, path);
    // Without its window the export still runs, only unseen and not cancellable.
    if (showProgress && !progress.Create(IDD_PROGRESS))
        showProgress = FALSE;
    if (showProgress)
        progress.ShowWindow(SW_SHOW);
    // Not dropping input: the progress window's Cancel is a click.
    AfxPumpPendingMessages();
    BOOL cancelled = (showProgress && progress.IsCancelled()) || live.Get() == nullptr;
    if (cancelled) {
        if (showProgress)
            progress.DestroyWindow();
        return FALSE;
    }

    WriteCSVHeader(doc, file, 3);
    const int count = doc->GetRecordCount(member);
    CTransitionCellFormatter formatter;
    int percent = 0;
    for (int record = 1; record <= count && !cancelled; ++record) {
        if ((showProgress && progress.IsCancelled()) || live.Get() == nullptr) {
            cancelled = TRUE;
            break;
        }
        CTimestampTOU shown;
        if (doc->GetRecord(record - 1, shown, member) && IsRealRecord(shown)) {
            CString date, time, state;
            formatter.Texts(shown, date, time, state);
            CString line;
            line.Format("%s,%s,%s,%s\n", date.GetString(), time.GetString(),
                        state.GetString(), shown.IsOn() ? "1" : "0");
            file.WriteString(line);
        }
        if (record % 100 == 0)
            AfxPumpPendingMessages();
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
