#pragma once

#include "widgets/ComboBoxPeriodsRS.h"
#include "data/RateSchedule.h"
#include "frame/DialogBarLogger.h"

// The bar of the rate-schedule summary: the analysis and the major period. It keeps its own
// copy of the current schedule, replaced when the schedule changes.
class CDialogBarRateSchedule : public CDialogBarLogger
{
    DECLARE_DYNAMIC(CDialogBarRateSchedule)

public:
    CDialogBarRateSchedule();

    BOOL CreateBar(CWnd* pParent) override;
    void LoadValues(const CParametersForView* pParameters) override;
    const CRateSchedule& GetRateSchedule() const { return m_rateSchedule; }

protected:
    afx_msg LRESULT OnRateScheduleChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CRateSchedule m_rateSchedule;
    CComboBoxPeriodsRS m_comboPeriods;
};
