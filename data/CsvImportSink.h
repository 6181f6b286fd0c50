#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

// What the CSV import tells its caller and asks it, so that the import itself needs no window:
// the caller (the import command's worker) shows the progress and the boxes.
class ICsvImportSink
{
public:
    virtual ~ICsvImportSink() = default;

    // The whole-number percentage of data lines converted, each time it changes.
    virtual void SetPercent(int percent) = 0;
    // Asked before the header check and on every line of both passes. TRUE ends the import
    // with nothing written and no failure text: the caller fired it and shows nothing.
    virtual BOOL IsCancelled() = 0;
    // The text of the box the caller is to show; the import then ends with FALSE, except for a
    // log written but not confirmed by the disk: it is in place, and the import ends with TRUE.
    virtual void ReportFailure(const CString& text) = 0;
};
