/*
 * Finishes a view's Save As and words the message for a failed export.
 */
#include "views/common/ViewSaveAs.h"

#include "data/LoggerDataDoc.h"
#include "resources/resource.h"

#include "platform/core/FileSystemCalls.h"
#include "platform/ui/framework/SaveReport.h"
#include "platform/ui/window/UiServices.h"

void FinishViewSaveAs(CLoggerDataDoc* doc, BOOL viewLive, const CString& path, BOOL csv,
                      const std::function<void()>& exportCsv)
{
    if (doc == nullptr)
        return;
    if (!csv) {
        doc->SaveToFile(path);
        return;
    }
    if (viewLive) {
        // Nothing is caught here, so an exception thrown by the export reaches the caller.
        exportCsv();
        return;
    }
    CString text;
    AfxFormatString1(text, IDS_SAVE_AS_VIEW_CLOSED, path);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

CString ExportFailureText(const CException& e)
{
    if (const auto* written = dynamic_cast<const CUnconfirmedFileException*>(&e))
        return AfxUnconfirmedSaveText(*written);
    // Starts as an empty string, so the text stays well formed if GetErrorMessage puts nothing in
    // it.
    char reason[512] = "";
    e.GetErrorMessage(reason, sizeof reason);
    CString text;
    text.LoadString(IDS_EXPORT_WRITE_ERROR);
    text += "\r\n";
    text += reason;
    return text;
}
