#include "views/table/DataTableCsv.h"

#include "views/table/TransitionDataCsv.h"
#include "views/table/ViewGrid.h"

#include "services/UserMessages.h"
#include "widgets/DialogProgress.h"
#include "data/LoggerDataDoc.h"
#include "resources/resource.h"

#include "platform/core/StdioFile.h"
#include "platform/ui/framework/CmdTarget.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/window/ModalLoop.h"

BOOL WriteDataTableCSV(CLoggerDataDoc* doc, CWnd* view, CStdioFile& file, const CString& path,
                       UINT captionId, int headerCommas, int rows,
                       const std::vector<int>& columns, const CCellText& cellText)
{
    // The pumps below may run a close of the table or its document: the document is held
    // until this returns, and a table or document that ended stops the export as a cancel.
    const CHandlerScope held(doc);
    const CGuardedPtr<CLoggerDataDoc> liveDoc(doc);
    const CGuardedPtr<CWnd> liveView(view);
    // The export runs a loop of its own, as a box does: a close of the program waits for it
    // (see ExportTransitionDataCSV).
    const CModalLoopScope loop;
    const auto ended = [&] { return liveDoc.Get() == nullptr || liveView.Get() == nullptr; };
    CDialogProgress progress(captionId, path, view);
    // Without its window the export still runs, only unseen and not cancellable.
    const BOOL shown = progress.Create(IDD_PROGRESS, view);
    if (shown)
        progress.ShowWindow(SW_SHOW);
    BOOL cancelled = !PumpPendingMessages() || (shown && progress.IsCancelled()) || ended();
    if (cancelled) {
        if (shown && ::IsWindow(progress.m_hWnd))
            progress.DestroyWindow();
        return FALSE;
    }

    WriteCSVHeader(doc, file, headerCommas);
    int percent = 0;
    for (int row = 1; row <= rows && !cancelled; ++row) {
        if ((shown && progress.IsCancelled()) || ended()) {
            cancelled = TRUE;
            break;
        }
        CString line;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            CString text;
            cellText(row, columns[i], text);
            if (i > 0)
                line += ",";
            line += text;
        }
        line += "\n";
        file.WriteString(line);
        if (row % 100 == 0 && !PumpPendingMessages())
            cancelled = TRUE;
        const int now = static_cast<int>(static_cast<LONGLONG>(row) * 100 / rows);
        if (now != percent) {
            percent = now;
            if (shown)
                progress.PostMessage(UM_PROGRESS_STEP, static_cast<WPARAM>(now));
            if (!PumpPendingMessages())
                cancelled = TRUE;
        }
    }
    if (shown && ::IsWindow(progress.m_hWnd))
        progress.DestroyWindow();
    return !cancelled;
}
