#pragma once

#include "widgets/StaticColor.h"
#include "data/DateTimeFormatHelper.h"
#include "platform/ui/framework/Dialog.h"

class CRateSchedule;
struct RateScheduleCheckResult;

// What the user chose in a coverage report. Discard closes with IDCANCEL and leaves
// ReviewAll; every other choice closes with IDOK.
enum RateScheduleReportChoice : int {
    RSChoiceIgnore = -1,
    RSChoiceReviewAll = 0,    // also the gap report's Edit
    RSChoiceEditFirst = 1,
    RSChoiceEditSecond = 2,
};

// Base of the two reports: shows where the check found the problem, in the caller's formats.
class CDialogRateScheduleReport : public CDialog
{
public:
    int GetChoice() const { return m_choice; }

protected:
    CDialogRateScheduleReport(UINT nIDTemplate, CRateSchedule* schedule,
                              RateScheduleCheckResult* result,
                              const CDateTimeFormatHelper& formats, CWnd* pParent);

    BOOL OnInitDialog() override;
    void ShowResult();
    void Choose(int choice);
    void OnIgnore() { Choose(RSChoiceIgnore); }

    int m_choice = RSChoiceReviewAll;
    CRateSchedule* m_schedule;
    RateScheduleCheckResult* m_result;
    CDateTimeFormatHelper m_formats;

    DECLARE_MESSAGE_MAP()
};

// The first minute that no minor period covers.
class CDialogRateScheduleGap : public CDialogRateScheduleReport
{
public:
    CDialogRateScheduleGap(CRateSchedule* schedule, RateScheduleCheckResult* result,
                           const CDateTimeFormatHelper& formats, CWnd* pParent = nullptr);
};

// The first minute two minor periods both claim, with both periods and their owners' colours.
class CDialogRateScheduleOverlap : public CDialogRateScheduleReport
{
public:
    CDialogRateScheduleOverlap(CRateSchedule* schedule, RateScheduleCheckResult* result,
                               const CDateTimeFormatHelper& formats, CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void ShowPeriodText(int minorId, UINT nIDEdit, CStaticColor& swatch);
    void OnEditFirst() { Choose(RSChoiceEditFirst); }
    void OnEditSecond() { Choose(RSChoiceEditSecond); }
    DECLARE_MESSAGE_MAP()

private:
    CStaticColor m_firstColor;
    CStaticColor m_secondColor;
};
