#include "grid/widgets/GXCaptiveDateTimeCtrl.h"

IMPLEMENT_DYNAMIC(CGXCaptiveDateTimeCtrl, CGXBDateTimeCtrl)

void CGXCaptiveDateTimeCtrl::LayoutGadgets() {}
