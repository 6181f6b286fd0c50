#pragma once

#include "widgets/ComboBoxBucket.h"
#include "widgets/ComboBoxZoom.h"
#include "frame/DialogBarLogger.h"

// The bar of the time-series graph: the analysis, the bucket size and the zoom.
class CDialogBarWithBucketAndZoom : public CDialogBarLogger
{
    DECLARE_DYNAMIC(CDialogBarWithBucketAndZoom)

public:
    CDialogBarWithBucketAndZoom();

    BOOL CreateBar(CWnd* pParent) override;
    void LoadValues(const CParametersForView* pParameters) override;

protected:
    CComboBoxBucket m_comboBucket;
    CComboBoxZoom m_comboZoom;
};
