#pragma once

#include "widgets/ComboBoxBucket.h"
#include "widgets/ComboBoxDaysLP.h"
#include "widgets/ComboBoxPeriodLP.h"
#include "frame/DialogBarLogger.h"

// The bar of the load profiles: the analysis, the bucket size, the period and the days.
class CDialogBarWithBLP : public CDialogBarLogger
{
    DECLARE_DYNAMIC(CDialogBarWithBLP)

public:
    CDialogBarWithBLP();

    BOOL CreateBar(CWnd* pParent) override;
    void LoadValues(const CParametersForView* pParameters) override;

protected:
    CComboBoxBucket m_comboBucket;
    CComboBoxPeriodLP m_comboPeriod;
    CComboBoxDaysLP m_comboDays;
};
