#include "views/common/BuildFromSelection.h"

#include "services/UserMessages.h"
#include "data/FileSelectionList.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/StatusCode.h"
#include "resources/resource.h"

#include "platform/core/String.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/UiServices.h"

BOOL BuildFromSelection(CWnd* view, CLoggerDataDoc* doc, const CFileSelectionList& selection,
                        const CMemberBuild& build, BOOL reportErrors, BOOL writeErrorLog,
                        LPCSTR caption, const CMemberError& otherError)
{
    // Each box is a loop that may run a close or a switch ending the view or the document
    // (the selection is the view's): both are held until this returns and read again after
    // every box, and the walk stops with nothing built once either has ended.
    const CHandlerScope viewHeld(view);
    const CHandlerScope docHeld(doc);
    const CGuardedPtr<CWnd> liveView(view);
    const CGuardedPtr<CLoggerDataDoc> liveDoc(doc);
    const auto ended = [&]() {
        return (view != nullptr && liveView.Get() == nullptr) || liveDoc.Get() == nullptr;
    };
    int counted = 0;
    BOOL told = FALSE;
    BOOL underStep = FALSE;    // a member was refused for the time step, not for its data
    const BOOL multiple = selection.IsMultipleSelection();
    for (int i = doc != nullptr ? doc->GetLoggerDataCount() - 1 : -1; i >= 0; --i) {
        CLoggerData* data = doc->GetLoggerData(i);
        if (data == nullptr || !selection.IsSelected(i))
            continue;
        int errorIndex = 0;
        BOOL taken = FALSE;
        CStatusCode status = build(i, data, &errorIndex, multiple, &taken);
        // Fewer than two records hold no period: whatever the analysis found wrong with such a
        // range, the file is too short to use, not cut at a discontinuity.
        if (status.IsError() && !taken && data->GetRecordCount() < 2) {
            status.SetCode(CStatusCode::kTooFewRecords);
            errorIndex = 0;
        }
        if (taken)
            ++counted;
        if (!status.IsError() || !reportErrors)
            continue;
        if (status.IsCode(CStatusCode::kInconsistentData) ||
            status.IsCode(CStatusCode::kTooFewRecords) ||
            status.IsCode(CStatusCode::kShorterThanStep)) {
            if (taken)
                --counted;
            underStep = underStep || status.IsCode(CStatusCode::kShorterThanStep);
            if (writeErrorLog) {
                CString logPath;
                doc->WriteDataErrorLog(*data, logPath);
            }
            CString name;
            doc->GetMemberFileName(name, i);
            CString text;
            text.Format("File: %s\n\n", static_cast<LPCSTR>(name));
            CString error;
            FormatDataErrorMessage(status, errorIndex, error, FALSE);
            CString notUsed;
            notUsed.LoadString(IDS_DATA_FILE_NOT_USED);
            CString returning;
            returning.LoadString(IDS_RETURNING_TO_SUMMARY);
            text += error + notUsed + returning;
            // The view is drawn as it stands before the box covers the program.
            if (view != nullptr && view->m_hWnd != nullptr)
                view->UpdateWindow();
            ::MessageBox(view != nullptr ? view->m_hWnd : nullptr, text, caption,
                         MB_OK | MB_ICONEXCLAMATION);
            told = TRUE;
        } else if (otherError) {
            otherError(i, data, status);
        }
        if (ended())
            return FALSE;
    }
    if (counted > 0)
        return TRUE;
    if (CFrameWnd* frame = view != nullptr ? view->GetParentFrame() : nullptr) {
        // The frame tells this hand-over from a choice: a refused choice is not kept.
        frame->PostMessage(UM_SELECT_ANALYSIS, ID_ANALYSIS_SUMMARY,
                           underStep ? kAnalysisRefusedStep : kAnalysisRefusedData);
        if (!told)
            frame->PostMessage(UM_RELAY_TO_VIEW, UM_DATA_INCONSISTENT, 0);
    }
    return FALSE;
}
