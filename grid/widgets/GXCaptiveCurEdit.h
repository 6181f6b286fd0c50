#pragma once

#include "grid/widgets/GXBCurrencyEdit.h"

// The currency edit as the grid's currency cell builds it: a type of its own that adds
// nothing, and reports the currency edit's run-time class.
class CGXCaptiveCurEdit : public CGXBCurrencyEdit
{
public:
    using CGXBCurrencyEdit::CGXBCurrencyEdit;
    ~CGXCaptiveCurEdit() override;
};
