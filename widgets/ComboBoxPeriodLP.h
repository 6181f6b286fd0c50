#pragma once

#include "widgets/ComboBoxTOU.h"

// The load-profile period: daily or weekly.
class CComboBoxPeriodLP : public CComboBoxTOU
{
public:
    CComboBoxPeriodLP();

protected:
    DECLARE_MESSAGE_MAP()
};
