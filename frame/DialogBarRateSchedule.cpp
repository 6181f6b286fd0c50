/*
 * Keeps a rate schedule and a period combo together: CreateBar attaches the combo, loads the
 * schedule and hands over its address, LoadValues sends the view's period to the combo, and a
 * change message overwrites the schedule.
 */
#include "frame/DialogBarRateSchedule.h"

#include "services/UserMessages.h"
#include "views/common/ParametersForView.h"
#include "platform/ui/framework/MessageMap.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CDialogBarRateSchedule, CDialogBarLogger)

CDialogBarRateSchedule::CDialogBarRateSchedule() : CDialogBarLogger(IDW_BAR_RATE_SCHEDULE) {}

BOOL CDialogBarRateSchedule::CreateBar(CWnd* pParent)
{
    if (!CreateFromTemplate(pParent, IDD_BAR_RATE_SCHEDULE, IDW_BAR_RATE_SCHEDULE) ||
        !m_comboPeriods.SubclassDlgItem(IDC_BAR_RS_PERIODS, this))
        return FALSE;
    m_rateSchedule.LoadFromRegistry();
    m_comboPeriods.SetRateSchedule(&m_rateSchedule);
    return TRUE;
}

void CDialogBarRateSchedule::LoadValues(const CParametersForView* pParameters)
{
    // An ID of -1 becomes a very large WPARAM, which gives -1 again only when cast back to int.
    m_comboPeriods.SendMessage(UM_RS_PERIOD, static_cast<WPARAM>(pParameters->m_nRSPeriodID));
}

BEGIN_MESSAGE_MAP(CDialogBarRateSchedule, CDialogBarLogger)
    ON_MESSAGE(UM_RATE_SCHEDULE_CHANGED, OnRateScheduleChanged)
END_MESSAGE_MAP()

LRESULT CDialogBarRateSchedule::OnRateScheduleChanged(WPARAM, LPARAM lParam)
{
    // Assigned in place, so the address given to the combo in CreateBar stays valid. A null lParam
    // leaves the schedule as it was.
    if (const auto* schedule = reinterpret_cast<const CRateSchedule*>(lParam))
        m_rateSchedule = *schedule;
    return 0;
}
