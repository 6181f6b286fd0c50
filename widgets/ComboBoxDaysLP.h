#pragma once

#include "widgets/ComboBoxTOU.h"

// The day filter of the load profiles.
class CComboBoxDaysLP : public CComboBoxTOU
{
public:
    CComboBoxDaysLP();

protected:
    DECLARE_MESSAGE_MAP()
};
