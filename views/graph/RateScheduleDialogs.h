#pragma once

#include "platform/core/Types.h"
#include "platform/ui/gdi/WinDef.h"

class CDateTimeFormatHelper;
class CMajorPeriod;
class CMinorPeriod;
class CRateSchedule;
class CWnd;
struct RateScheduleCheckResult;

// How the rate-schedule graph reaches the schedule editor's dialogs: the gap colour, the
// coverage reports, the minor-period and schedule editors and the major-period edit. The
// program installs the implementation over the editor's dialog classes; tests install a
// scripted one. Not owned by the views.
class IRateScheduleDialogs
{
public:
    virtual ~IRateScheduleDialogs() = default;

    // The gap-colour dialog on color; IDOK with the choice in color.
    virtual INT_PTR RunGapColor(COLORREF& color, CWnd* parent) = 0;
    // The overlap report (overlap TRUE) or the gap report on the check's result: how it
    // closed (IDOK, IDCANCEL) and, in choice, what the user chose (below 0 accept, 0 review
    // the whole schedule, 1 or 2 edit the first or second minor period reported).
    virtual INT_PTR RunCoverageReport(BOOL overlap, CRateSchedule& schedule,
                                      RateScheduleCheckResult& result,
                                      const CDateTimeFormatHelper& formats, int& choice,
                                      CWnd* parent) = 0;
    // The minor-period dialog on minor of owner; IDOK with the edited period in minor.
    virtual INT_PTR RunMinorPeriod(CMajorPeriod& owner, CMinorPeriod& minor,
                                   CDateTimeFormatHelper* formats, CWnd* parent) = 0;
    // The whole-schedule editor on schedule; IDOK with the edited schedule in schedule.
    virtual INT_PTR RunRateSchedule(CRateSchedule& schedule, CWnd* parent) = 0;
    // Edits major period index of schedule in place; TRUE when it changed.
    virtual BOOL EditMajorPeriod(CRateSchedule& schedule, int index,
                                 CDateTimeFormatHelper* formats, CWnd* parent) = 0;
};

// The dialogs in use; nullptr until the program (or a test) installs them.
IRateScheduleDialogs* GetRateScheduleDialogs();
// Installs dialogs for the whole process (nullptr: none); returns the ones replaced.
IRateScheduleDialogs* SetRateScheduleDialogs(IRateScheduleDialogs* dialogs);
