#pragma once

#include "widgets/ComboBoxZoom.h"
#include "frame/DialogBarLogger.h"

// The bar of the week and month graphs: the analysis and the zoom.
class CDialogBarWithZoom : public CDialogBarLogger
{
    DECLARE_DYNAMIC(CDialogBarWithZoom)

public:
    CDialogBarWithZoom();

    BOOL CreateBar(CWnd* pParent) override;
    void LoadValues(const CParametersForView* pParameters) override;

protected:
    CComboBoxZoom m_comboZoom;
};
