#pragma once

#include "grid/widgets/GXBDateTimeCtrl.h"

// A date-time control whose host places the gadgets itself (the grid's date-time cell draws
// them inside the cell), so its own layout does nothing.
class CGXCaptiveDateTimeCtrl : public CGXBDateTimeCtrl
{
    DECLARE_DYNAMIC(CGXCaptiveDateTimeCtrl)

public:
    void LayoutGadgets() override;
};
