#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CLoggerDataDoc;

// The questions the data document asks, one member per dialog, each returning the dialog's
// modal result (IDOK, IDCANCEL, ...) and filling what the document reads of it. The default
// implementation answers every question with Cancel, so nothing changes and nothing is lost;
// the program installs the real dialogs and tests install a script.
class IDataDocumentDialogs
{
public:
    virtual ~IDataDocumentDialogs() = default;

    // Closing with edited records: IDOK with saveAs FALSE goes on without saving, with saveAs
    // TRUE saves under a new name first; IDCANCEL keeps the document open.
    virtual int AskSaveChangedData(const CString& title, BOOL& saveAs);
    // The connected load (kW) and the cost per kWh of a member.
    virtual int EditKW(float current, float& kW);
    virtual int EditKWhCost(float current, float& cost);
    // The description line; changed tells whether the text was edited.
    virtual int EditDescription(const CString& current, BOOL combined, CString& text,
                                BOOL& changed);
    // A changed copy of a file being combined is open: useOpenFile takes that copy.
    virtual int AskUseOpenFile(const CString& fileName, float loadingKW, float openKW,
                               BOOL& useOpenFile);
    // The extract dialogs run on the document; changed tells whether the records were cut.
    virtual int ExtractByDate(CLoggerDataDoc& doc, BOOL& changed);
    virtual int ExtractByRecord(CLoggerDataDoc& doc, BOOL& validRange);
    // The combine's dialogs.
    virtual int AggregationProgress(const CString& text, const CString& okCaption);
    // canViewErrors: the file's error list was written, so the dialog may offer it.
    virtual int AggregationBadFile(const CString& fileName, const COleDateTime& at,
                                   BOOL canViewErrors, BOOL& viewErrors, BOOL& excludeFile);
    virtual int AggregationNoKW(const CString& fileName, BOOL& noLoadForCombine, BOOL& setLoad);
    virtual int AggregationDuplicate(const CString& fileName, BOOL& include);
    virtual int AggregationRange(const COleDateTime& start, const COleDateTime& end);
};

// The implementation in use: the installed one, else the default.
IDataDocumentDialogs& GetDataDocumentDialogs();
// Installs an implementation for the process (nullptr: the default again); returns the one
// replaced (nullptr when it was the default).
IDataDocumentDialogs* SetDataDocumentDialogs(IDataDocumentDialogs* dialogs);
