#include "grid/controls/GXCellControls.h"

#include "grid/controls/GXCellTipStatic.h"
#include "grid/controls/GXCurrencyEdit.h"
#include "grid/controls/GXEditControl.h"
#include "grid/controls/GXHeader.h"
#include "grid/controls/GXHotSpotEdit.h"
#include "grid/controls/GXMaskControl.h"
#include "grid/controls/GXMaskData.h"
#include "grid/controls/GXPasswordControl.h"
#include "grid/controls/GXSpinEdit.h"
#include "grid/controls/GXStatic.h"
#include "grid/controls/GXVScrollEdit.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/widgets/VisualStyles.h"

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

// The factory names the window id as the first argument; every id it does not know makes an
// edit control 52512.
CGXControl* CreateEdit(CGXGridCore* pGrid, const GXControlArgs& args)
{
    const UINT id = args.nArgCount > 0 ? static_cast<UINT>(args.anArgs[0]) : 52512;
    return new (std::nothrow) CGXEditControl(pGrid, id);
}

// The edit variants take their window id from the factory's row, as the edit does.
template <class Control>
CGXControl* CreateEditVariant(CGXGridCore* pGrid, const GXControlArgs& args)
{
    const UINT id = args.nArgCount > 0 ? static_cast<UINT>(args.anArgs[0]) : args.nRequestedId;
    return new (std::nothrow) Control(pGrid, id);
}

// The factory names the mask data class; the window is made at once, not at the first Init.
CGXControl* CreateMask(CGXGridCore* pGrid, const GXControlArgs& args)
{
    const UINT id = args.nArgCount > 0 ? static_cast<UINT>(args.anArgs[0]) : 52535;
    CRuntimeClass* maskClass = args.pszArgClass != nullptr
                                   ? CRuntimeClass::FromName(args.pszArgClass)
                                   : RUNTIME_CLASS(CGXMaskData);
    auto* mask = new (std::nothrow) CGXMaskControl(pGrid, id, maskClass);
    if (mask != nullptr && args.bCreateWnd)
        mask->CreateControl(args.dwWndStyle, CRect(0, 0, 0, 0));
    return mask;
}

// The currency cell's windows are made at once, as the factory asks.
CGXControl* CreateCurrency(CGXGridCore* pGrid, const GXControlArgs& args)
{
    const UINT id = args.nArgCount > 0 ? static_cast<UINT>(args.anArgs[0]) : 52545;
    auto* currency = new (std::nothrow) CGXCurrencyEdit(pGrid, id);
    if (currency != nullptr && args.bCreateWnd)
        currency->CreateControl(args.dwWndStyle);
    return currency;
}

} // namespace

void GXRegisterCellControls()
{
    GXRegisterControlCreator("CGXEditControl", &CreateEdit);
    GXRegisterControlCreator("CGXStatic", &CreateStatic);
    GXRegisterControlCreator("CGXHeader", &CreateHeader);
    GXRegisterControlCreator("CGXPasswordControl", &CreateEditVariant<CGXPasswordControl>);
    GXRegisterControlCreator("CGXVScrollEdit", &CreateEditVariant<CGXVScrollEdit>);
    GXRegisterControlCreator("CGXHotSpotEdit", &CreateEditVariant<CGXHotSpotEdit>);
    GXRegisterControlCreator("CGXSpinEdit", &CreateEditVariant<CGXSpinEdit>);
    GXRegisterUserAttributeRegistrar("CGXSpinEdit", &CGXSpinEdit::AddUserAttributes);
    GXRegisterControlCreator("CGXMaskControl", &CreateMask);
    GXRegisterUserAttributeRegistrar("CGXMaskControl", &CGXMaskControl::AddUserAttributes);
    GXRegisterControlCreator("CGXCurrencyEdit", &CreateCurrency);
    GXRegisterUserAttributeRegistrar("CGXCurrencyEdit", &CGXCurrencyEdit::AddUserAttributes);
    GXRegisterCellTipMaker(&CGXCellTipStatic::Make);
}

bool GXVisualStylesInUse()
{
    return VsIsAppThemed() && VsIsThemeActive();
}
