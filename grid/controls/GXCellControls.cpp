#include "grid/controls/GXCellControls.h"

void GXRegisterCellControls()
{
}
