#pragma once

#include "widgets/ComboBoxTOU.h"

// The zoom of the graphs: a week or a month.
class CComboBoxZoom : public CComboBoxTOU
{
public:
    CComboBoxZoom();

protected:
    DECLARE_MESSAGE_MAP()
};
