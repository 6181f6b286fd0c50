/*
 * Supplies the answers a document gets when no real dialogs are installed, and the switch to
 * install some. Every default answers IDCANCEL and first sets its output parameters, if it has
 * any, to the current value or FALSE. Callers fetch the active set through GetDataDocumentDialogs.
 */
#include "data/DataDocumentDialogs.h"

#include "platform/ui/window/UiServices.h"

namespace {

IDataDocumentDialogs g_default;
IDataDocumentDialogs* g_installed = nullptr;

} // namespace

int IDataDocumentDialogs::AskSaveChangedData(const CString&, BOOL& saveAs)
{
    saveAs = FALSE;
    return IDCANCEL;
}

int IDataDocumentDialogs::EditKW(float current, float& kW)
{
    // Hands back the present value, so the output is defined and unchanged even for a caller that
    // reads it after a cancel.
    kW = current;
    return IDCANCEL;
}

int IDataDocumentDialogs::EditKWhCost(float current, float& cost)
{
    cost = current;
    return IDCANCEL;
}

int IDataDocumentDialogs::EditDescription(const CString& current, BOOL, CString& text,
                                          BOOL& changed)
{
    text = current;
    changed = FALSE;
    return IDCANCEL;
}

int IDataDocumentDialogs::AskUseOpenFile(const CString&, float, float, BOOL& useOpenFile)
{
    useOpenFile = FALSE;
    return IDCANCEL;
}

int IDataDocumentDialogs::ExtractByDate(CLoggerDataDoc&, BOOL& changed)
{
    changed = FALSE;
    return IDCANCEL;
}

int IDataDocumentDialogs::ExtractByRecord(CLoggerDataDoc&, BOOL& validRange)
{
    validRange = FALSE;
    return IDCANCEL;
}

int IDataDocumentDialogs::AggregationProgress(const CString&, const CString&)
{
    return IDCANCEL;
}

int IDataDocumentDialogs::AggregationBadFile(const CString&, const COleDateTime&, BOOL,
                                             BOOL& viewErrors, BOOL& excludeFile)
{
    viewErrors = FALSE;
    excludeFile = FALSE;
    return IDCANCEL;
}

int IDataDocumentDialogs::AggregationNoKW(const CString&, BOOL& noLoadForCombine, BOOL& setLoad)
{
    noLoadForCombine = FALSE;
    setLoad = FALSE;
    return IDCANCEL;
}

int IDataDocumentDialogs::AggregationDuplicate(const CString&, BOOL& include)
{
    include = FALSE;
    return IDCANCEL;
}

int IDataDocumentDialogs::AggregationRange(const COleDateTime&, const COleDateTime&)
{
    return IDCANCEL;
}

// Looks up the pointer on each call; a reference kept across SetDataDocumentDialogs still means
// the earlier set.
IDataDocumentDialogs& GetDataDocumentDialogs()
{
    return g_installed != nullptr ? *g_installed : g_default;
}

// Null brings back the defaults. Ownership stays with the caller, who must keep the object alive
// while installed and can pass the returned pointer back to restore the previous set.
IDataDocumentDialogs* SetDataDocumentDialogs(IDataDocumentDialogs* dialogs)
{
    IDataDocumentDialogs* previous = g_installed;
    g_installed = dialogs;
    return previous;
}
