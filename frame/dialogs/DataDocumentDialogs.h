#pragma once

#include "data/DataDocumentDialogs.h"

// The data document's questions answered by the real dialogs of the frame. Start-up installs
// one for the whole program (SetDataDocumentDialogs); tests keep the defaults or install
// their own.
class CDataDocumentDialogs : public IDataDocumentDialogs
{
public:
    int AskSaveChangedData(const CString& title, BOOL& saveAs) override;
    int EditKW(float current, float& kW) override;
    int EditKWhCost(float current, float& cost) override;
    int EditDescription(const CString& current, BOOL combined, CString& text,
                        BOOL& changed) override;
    int AskUseOpenFile(const CString& fileName, float loadingKW, float openKW,
                       BOOL& useOpenFile) override;
    int ExtractByDate(CLoggerDataDoc& doc, BOOL& changed) override;
    int ExtractByRecord(CLoggerDataDoc& doc, BOOL& validRange) override;
    int AggregationProgress(const CString& text, const CString& okCaption) override;
    int AggregationBadFile(const CString& fileName, const COleDateTime& at, BOOL canViewErrors,
                           BOOL& viewErrors,
                           BOOL& excludeFile) override;
    int AggregationNoKW(const CString& fileName, BOOL& noLoadForCombine, BOOL& setLoad) override;
    int AggregationDuplicate(const CString& fileName, BOOL& include) override;
    int AggregationRange(const COleDateTime& start, const COleDateTime& end) override;
};
