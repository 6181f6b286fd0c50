#pragma once

#include "views/graph/RateScheduleDialogs.h"

// The rate-schedule graph's dialogs as the schedule editor has them: gap colour (176), the
// overlap and gap reports (173, 174), the minor-period dialog (154), the whole editor (152)
// and the major-period edit. One process-wide instance, installed at start-up.
class CEditorRateScheduleDialogs : public IRateScheduleDialogs
{
public:
    INT_PTR RunGapColor(COLORREF& color, CWnd* parent) override;
    INT_PTR RunCoverageReport(BOOL overlap, CRateSchedule& schedule,
                              RateScheduleCheckResult& result,
                              const CDateTimeFormatHelper& formats, int& choice,
                              CWnd* parent) override;
    INT_PTR RunMinorPeriod(CMajorPeriod& owner, CMinorPeriod& minor,
                           CDateTimeFormatHelper* formats, CWnd* parent) override;
    INT_PTR RunRateSchedule(CRateSchedule& schedule, CWnd* parent) override;
    BOOL EditMajorPeriod(CRateSchedule& schedule, int index, CDateTimeFormatHelper* formats,
                         CWnd* parent) override;
};

// Makes the editor's dialogs the ones the rate-schedule graph uses; the program calls it once
// at start-up. Returns the dialogs replaced.
IRateScheduleDialogs* InstallEditorRateScheduleDialogs();
