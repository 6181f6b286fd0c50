#include "grid/controls/GXCellControls.h"

void GXRegisterCellControls()
{
}

bool GXVisualStylesInUse()
{
    return false;
}
