/*
 * Runs one modal dialog for each question and turns the way it ended into a return code and output
 * values. The code returned is DoModal's own, so a caller still has to test it for IDOK. Where
 * there are answers, they are copied out while the dialog object is alive. Flags come back clear
 * and edited values come back as the current ones unless the dialog ended with IDOK; the record
 * extraction differs, as its range flag is passed on with any result.
 */
#include "frame/dialogs/DataDocumentDialogs.h"

#include "frame/dialogs/DialogAggregationBadFile.h"
#include "frame/dialogs/DialogAggregationDuplicate.h"
#include "frame/dialogs/DialogAggregationNoKW.h"
#include "frame/dialogs/DialogAggregationProgress.h"
#include "frame/dialogs/DialogAggregationRange.h"
#include "frame/dialogs/DialogAskSaveChangedData.h"
#include "frame/dialogs/DialogAskUseOpenFile.h"
#include "frame/dialogs/DialogDescriptionLine.h"
#include "frame/dialogs/DialogExtractDataByDate.h"
#include "frame/dialogs/DialogExtractDataByRecord.h"
#include "frame/dialogs/DialogKW.h"
#include "frame/dialogs/DialogkWhCost.h"

// Each answer is read from the dialog whatever it ended with, so the flags the document reads
// are never left unset.

int CDataDocumentDialogs::AskSaveChangedData(const CString&, BOOL& saveAs)
{
    // The title passed in is not used; this dialog takes no text.
    CDialogAskSaveChangedData dlg;
    const int result = static_cast<int>(dlg.DoModal());
    saveAs = result == IDOK && dlg.GetSaveAs();
    return result;
}

int CDataDocumentDialogs::EditKW(float current, float& kW)
{
    CDialogKW dlg(current);
    const int result = static_cast<int>(dlg.DoModal());
    // After Cancel the caller gets its own value back: with 12.5 as current, kW is 12.5 again and
    // not whatever was typed.
    kW = result == IDOK ? dlg.GetKW() : current;
    return result;
}

int CDataDocumentDialogs::EditKWhCost(float current, float& cost)
{
    CDialogkWhCost dlg(current);
    const int result = static_cast<int>(dlg.DoModal());
    cost = result == IDOK ? dlg.GetCost() : current;
    return result;
}

int CDataDocumentDialogs::EditDescription(const CString& current, BOOL combined, CString& text,
                                          BOOL& changed)
{
    CDialogDescriptionLine dlg(current, combined);
    const int result = static_cast<int>(dlg.DoModal());
    changed = result == IDOK && dlg.IsChanged();
    // Text and changed agree: after Cancel the text is the current one and changed is clear.
    text = result == IDOK ? dlg.GetDescription() : current;
    return result;
}

int CDataDocumentDialogs::AskUseOpenFile(const CString& fileName, float loadingKW, float openKW,
                                         BOOL& useOpenFile)
{
    // Both loads are floats, so a swap would compile unnoticed: the load being read from disk goes
    // first, the open document's second.
    CDialogAskUseOpenFile dlg(fileName, loadingKW, openKW);
    const int result = static_cast<int>(dlg.DoModal());
    useOpenFile = result == IDOK && dlg.GetUseOpenFile();
    return result;
}

int CDataDocumentDialogs::ExtractByDate(CLoggerDataDoc& doc, BOOL& changed)
{
    // The dialog works on the document itself: its OnOK runs the extraction, so that call has
    // already been made when DoModal returns IDOK.
    CDialogExtractDataByDate dlg(&doc);
    const int result = static_cast<int>(dlg.DoModal());
    // The dialog's flag also counts edits that Cancel discarded; the document marks its data
    // edited on this answer, so only an extraction counts.
    changed = result == IDOK && dlg.IsChanged();
    return result;
}

int CDataDocumentDialogs::ExtractByRecord(CLoggerDataDoc& doc, BOOL& validRange)
{
    CDialogExtractDataByRecord dlg(&doc);
    const int result = static_cast<int>(dlg.DoModal());
    // Not tied to IDOK, so this flag alone does not tell that the user confirmed.
    validRange = dlg.IsValidRange();
    return result;
}

int CDataDocumentDialogs::AggregationProgress(const CString& text, const CString& okCaption)
{
    // The dialog takes the caption before the text, the reverse of this method's order.
    CDialogAggregationProgress dlg(okCaption, text);
    return static_cast<int>(dlg.DoModal());
}

int CDataDocumentDialogs::AggregationBadFile(const CString& fileName, const COleDateTime& at,
                                             BOOL canViewErrors, BOOL& viewErrors,
                                             BOOL& excludeFile)
{
    // A new dialog each time: asked again after the error list, it starts with both flags
    // clear.
    CDialogAggregationBadFile dlg(fileName);
    // Both values must be set before DoModal, because the dialog reads them while it opens.
    dlg.SetTruncationTime(at);
    dlg.SetCanViewErrors(canViewErrors);
    const int result = static_cast<int>(dlg.DoModal());
    viewErrors = result == IDOK && dlg.GetViewErrors();
    excludeFile = result == IDOK && dlg.GetExcludeFile();
    return result;
}

int CDataDocumentDialogs::AggregationNoKW(const CString& fileName, BOOL& noLoadForCombine,
                                          BOOL& setLoad)
{
    CDialogAggregationNoKW dlg(fileName);
    const int result = static_cast<int>(dlg.DoModal());
    noLoadForCombine = result == IDOK && dlg.GetNoLoadForCombine();
    setLoad = result == IDOK && dlg.GetSetLoad();
    return result;
}

int CDataDocumentDialogs::AggregationDuplicate(const CString& fileName, BOOL& include)
{
    CDialogAggregationDuplicate dlg(fileName);
    const int result = static_cast<int>(dlg.DoModal());
    include = result == IDOK && dlg.GetInclude();
    return result;
}

int CDataDocumentDialogs::AggregationRange(const COleDateTime& start, const COleDateTime& end)
{
    CDialogAggregationRange dlg(start, end);
    return static_cast<int>(dlg.DoModal());
}
