/*
 * Builds a dialog bar with three combos and sets them from a view's parameters, one message per
 * combo, so CreateBar must have succeeded before LoadValues is called.
 */
#include "frame/DialogBarWithBLP.h"

#include "services/UserMessages.h"
#include "views/common/ParametersForView.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CDialogBarWithBLP, CDialogBarLogger)

CDialogBarWithBLP::CDialogBarWithBLP() : CDialogBarLogger(IDW_BAR_BLP) {}

BOOL CDialogBarWithBLP::CreateBar(CWnd* pParent)
{
    // The template comes first because the combos attach to its controls. The chain stops at the
    // first failure and returns FALSE.
    return CreateFromTemplate(pParent, IDD_BAR_BLP, IDW_BAR_BLP) &&
           m_comboBucket.SubclassDlgItem(IDC_BAR_BUCKET, this) &&
           m_comboPeriod.SubclassDlgItem(IDC_BAR_LP_PERIOD, this) &&
           m_comboDays.SubclassDlgItem(IDC_BAR_LP_DAYS, this);
}

void CDialogBarWithBLP::LoadValues(const CParametersForView* pParameters)
{
    m_comboBucket.SendMessage(UM_BUCKET_SIZE, static_cast<WPARAM>(pParameters->m_nBucketSizeID));
    m_comboPeriod.SendMessage(UM_LP_PERIOD, static_cast<WPARAM>(pParameters->m_nPeriodID));
    m_comboDays.SendMessage(UM_LP_DAYS, static_cast<WPARAM>(pParameters->m_nDaysID));
}
