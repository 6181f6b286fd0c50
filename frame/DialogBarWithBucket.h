#pragma once

#include "widgets/ComboBoxBucket.h"
#include "frame/DialogBarLogger.h"

// The bar of the time-series table: the analysis and the bucket size.
class CDialogBarWithBucket : public CDialogBarLogger
{
    DECLARE_DYNAMIC(CDialogBarWithBucket)

public:
    CDialogBarWithBucket();

    BOOL CreateBar(CWnd* pParent) override;
    void LoadValues(const CParametersForView* pParameters) override;

protected:
    CComboBoxBucket m_comboBucket;
};
