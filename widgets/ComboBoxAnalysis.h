#pragma once

#include "widgets/ComboBoxTOU.h"

// The analysis a child frame shows (the command ids of the analyses). It reports the choice but
// answers no selecting message: the frame switches the analysis itself.
class CComboBoxAnalysis : public CComboBoxTOU
{
public:
    CComboBoxAnalysis();
};
