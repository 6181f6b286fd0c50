/*
 * Reports the first problem of a schedule's coverage check and takes the user's answer. The base
 * dialog shows the day type, date and time from the result, and the overlap dialog adds the two
 * periods that collide. An answer is stored by Choose, which closes with IDOK, so the caller must
 * look at both the DoModal result and the choice. Schedule and result come as pointers that must
 * stay valid while the dialog is open.
 */
#include "frame/ratedialogs/DialogRateScheduleReports.h"

#include "data/MajorPeriod.h"
#include "data/MinorPeriod.h"
#include "data/RateSchedule.h"
#include "data/RateScheduleCheck.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CDialogRateScheduleReport, CDialog)
    ON_COMMAND(IDC_RS_IGNORE, OnIgnore)
END_MESSAGE_MAP()

CDialogRateScheduleReport::CDialogRateScheduleReport(UINT nIDTemplate, CRateSchedule* schedule,
                                                     RateScheduleCheckResult* result,
                                                     const CDateTimeFormatHelper& formats,
                                                     CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_schedule(schedule), m_result(result), m_formats(formats)
{
}

BOOL CDialogRateScheduleReport::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowResult();
    return TRUE;
}

void CDialogRateScheduleReport::ShowResult()
{
    if (m_result == nullptr)
        return;
    // Indexed by the result's list number. A number outside 0 to 2 leaves the text empty, which
    // clears the control.
    static const UINT kDays[] = {IDS_DAYS_ALL, IDS_DAYS_WEEKDAYS, IDS_DAYS_WEEKENDS};
    CString days;
    if (m_result->list >= 0 && m_result->list < 3)
        VERIFY(days.LoadString(kDays[m_result->list]));
    SetDlgItemText(IDC_RS_REPORT_DAYS, days);
    CString text;
    m_formats.FormatMonthDay(m_result->month, m_result->day, text);
    SetDlgItemText(IDC_RS_REPORT_DATE, text);
    m_formats.FormatHourMinute(m_result->hour, m_result->minute, text);
    SetDlgItemText(IDC_RS_REPORT_TIME, text);
}

// Stores the choice before closing, because the caller reads it once DoModal has returned. IDOK
// here means "answered", even for Ignore.
void CDialogRateScheduleReport::Choose(int choice)
{
    m_choice = choice;
    EndDialog(IDOK);
}

CDialogRateScheduleGap::CDialogRateScheduleGap(CRateSchedule* schedule,
                                               RateScheduleCheckResult* result,
                                               const CDateTimeFormatHelper& formats,
                                               CWnd* pParent)
    : CDialogRateScheduleReport(IDD_RS_GAP, schedule, result, formats, pParent)
{
}

// Chained to the report's map, so the Ignore button works here as well.
BEGIN_MESSAGE_MAP(CDialogRateScheduleOverlap, CDialogRateScheduleReport)
    ON_COMMAND(IDC_RS_EDIT_FIRST, OnEditFirst)
    ON_COMMAND(IDC_RS_EDIT_SECOND, OnEditSecond)
END_MESSAGE_MAP()

CDialogRateScheduleOverlap::CDialogRateScheduleOverlap(CRateSchedule* schedule,
                                                       RateScheduleCheckResult* result,
                                                       const CDateTimeFormatHelper& formats,
                                                       CWnd* pParent)
    : CDialogRateScheduleReport(IDD_RS_OVERLAP, schedule, result, formats, pParent)
{
}

BOOL CDialogRateScheduleOverlap::OnInitDialog()
{
    CDialogRateScheduleReport::OnInitDialog();
    // Both swatches must be attached before ShowPeriodText sets their colours.
    VERIFY(m_firstColor.SubclassDlgItem(IDC_RS_OVERLAP_FIRST_COLOR, this));
    VERIFY(m_secondColor.SubclassDlgItem(IDC_RS_OVERLAP_SECOND_COLOR, this));
    if (m_result != nullptr) {
        ShowPeriodText(m_result->minorId1, IDC_RS_OVERLAP_FIRST, m_firstColor);
        ShowPeriodText(m_result->minorId2, IDC_RS_OVERLAP_SECOND, m_secondColor);
    }
    return TRUE;
}

// Looks the period up by id in the schedule and shows its description with the owner's name, in
// the owner's colour. A null schedule is treated like an unknown id.
void CDialogRateScheduleOverlap::ShowPeriodText(int minorId, UINT nIDEdit, CStaticColor& swatch)
{
    const CMinorPeriod* minor =
        m_schedule != nullptr ? m_schedule->FindMinorPeriod(minorId) : nullptr;
    if (minor == nullptr) {
        // Ids that name no period leave the edit empty and the swatch as it is.
        SetDlgItemText(nIDEdit, "");
        return;
    }
    CString ownerName;
    // Without an owner the swatch keeps its colour and the brackets after the description stay
    // empty.
    if (const CMajorPeriod* owner = m_schedule->FindMajorPeriod(minor->GetOwnerId())) {
        swatch.SetColor(owner->GetColor());
        ownerName = owner->GetName();
    }
    CString description;
    minor->GetDescription(m_formats, description);
    CString text;
    text.Format("%s (%s)", static_cast<LPCSTR>(description), static_cast<LPCSTR>(ownerName));
    SetDlgItemText(nIDEdit, text);
}
