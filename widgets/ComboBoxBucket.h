#pragma once

#include "widgets/ComboBoxTOU.h"

// The bucket size of the interval analyses. The codes are not in size order; the list shows
// the sizes from the smallest.
class CComboBoxBucket : public CComboBoxTOU
{
public:
    CComboBoxBucket();

protected:
    DECLARE_MESSAGE_MAP()
};
