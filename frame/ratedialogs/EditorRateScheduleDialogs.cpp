/*
 * Runs the rate-schedule graph's dialogs modally, each as a local object that lives for one call.
 * The caller's colour, minor period or schedule is assigned from the dialog only after IDOK, and
 * the DoModal code goes back unchanged. The coverage reports hand back a choice instead, and the
 * major-period edit is forwarded to a free function.
 */
#include "frame/ratedialogs/EditorRateScheduleDialogs.h"

#include "frame/ratedialogs/DialogMajorPeriod.h"
#include "frame/ratedialogs/DialogMinorPeriod.h"
#include "frame/ratedialogs/DialogRateSchedule.h"
#include "frame/ratedialogs/DialogRateScheduleGapColor.h"
#include "frame/ratedialogs/DialogRateScheduleReports.h"

INT_PTR CEditorRateScheduleDialogs::RunGapColor(COLORREF& color, CWnd* parent)
{
    CDialogRateScheduleGapColor dlg(color, parent);
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK)
        color = dlg.GetColor();
    return result;
}

INT_PTR CEditorRateScheduleDialogs::RunCoverageReport(BOOL overlap, CRateSchedule& schedule,
                                                      RateScheduleCheckResult& result,
                                                      const CDateTimeFormatHelper& formats,
                                                      int& choice, CWnd* parent)
{
    if (overlap) {
        CDialogRateScheduleOverlap dlg(&schedule, &result, formats, parent);
        const INT_PTR closed = dlg.DoModal();
        // Copied whatever the close code: Discard gives IDCANCEL with choice 0, the same 0 that
        // ReviewAll gives with IDOK, so callers must test the return value first.
        choice = dlg.GetChoice();
        return closed;
    }
    CDialogRateScheduleGap dlg(&schedule, &result, formats, parent);
    const INT_PTR closed = dlg.DoModal();
    choice = dlg.GetChoice();
    return closed;
}

INT_PTR CEditorRateScheduleDialogs::RunMinorPeriod(CMajorPeriod& owner, CMinorPeriod& minor,
                                                   CDateTimeFormatHelper* formats, CWnd* parent)
{
    CDialogMinorPeriod dlg(owner, &minor, formats, parent);
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK)
        minor = dlg.GetMinorPeriod();
    return result;
}

INT_PTR CEditorRateScheduleDialogs::RunRateSchedule(CRateSchedule& schedule, CWnd* parent)
{
    CDialogRateSchedule dlg(&schedule, parent);
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK)
        schedule = dlg.GetRateSchedule();
    return result;
}

BOOL CEditorRateScheduleDialogs::EditMajorPeriod(CRateSchedule& schedule, int index,
                                                 CDateTimeFormatHelper* formats, CWnd* parent)
{
    // The leading :: is needed; without it the name finds this member, which would call itself
    // without end.
    return ::EditMajorPeriod(schedule, index, formats, parent);
}

IRateScheduleDialogs* InstallEditorRateScheduleDialogs()
{
    // Static because its address is handed over below and must stay valid after this function
    // returns.
    static CEditorRateScheduleDialogs dialogs;
    return SetRateScheduleDialogs(&dialogs);
}
