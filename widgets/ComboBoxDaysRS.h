#pragma once

#include "widgets/ComboBoxTOU.h"

// The day type of a minor period in the rate-schedule editor.
class CComboBoxDaysRS : public CComboBoxTOU
{
public:
    CComboBoxDaysRS();

protected:
    DECLARE_MESSAGE_MAP()
};
