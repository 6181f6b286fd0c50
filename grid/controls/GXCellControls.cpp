#include "grid/controls/GXCellControls.h"

#include "grid/controls/GXCellTipStatic.h"
#include "grid/controls/GXHeader.h"
#include "grid/controls/GXStatic.h"
#include "grid/engine/GXControlFactory.h"

#include <new>

namespace {

// A control that cannot be made leaves the cell to the grid's default control.
CGXControl* CreateStatic(CGXGridCore* pGrid, const GXControlArgs& /*args*/)
{
    return new (std::nothrow) CGXStatic(pGrid);
}

CGXControl* CreateHeader(CGXGridCore* pGrid, const GXControlArgs& /*args*/)
{
    return new (std::nothrow) CGXHeader(pGrid);
}

} // namespace

void GXRegisterCellControls()
{
    GXRegisterControlCreator("CGXStatic", &CreateStatic);
    GXRegisterControlCreator("CGXHeader", &CreateHeader);
    GXRegisterCellTipMaker(&CGXCellTipStatic::Make);
}

bool GXVisualStylesInUse()
{
    return false;
}
