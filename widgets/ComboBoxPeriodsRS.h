#pragma once

#include "widgets/ComboBoxTOU.h"
#include "data/RateSchedule.h"

#include <memory>

// The rate-schedule bar's choice of a major period: "All Rate Schedule Periods" (-1), then one
// row per major period of its copy of the schedule, valued by the period's id. When the
// schedule changes it reloads the current one and keeps the chosen period when it is still there.
class CComboBoxPeriodsRS : public CComboBoxTOU
{
public:
    CComboBoxPeriodsRS();

    // Takes a copy (null: no periods), rebuilds the table and fills the list.
    void SetRateSchedule(const CRateSchedule* schedule);
    void FillList() override;
    afx_msg LRESULT OnRateScheduleChanged(WPARAM wParam, LPARAM lParam);

    const CRateSchedule& GetRateSchedule() const { return m_schedule; }

protected:
    CRateSchedule m_schedule;
    std::unique_ptr<int[][2]> m_table;

    DECLARE_MESSAGE_MAP()
};
