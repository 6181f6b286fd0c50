#include "grid/controls/GXCellControls.h"

#include "grid/controls/GXCellTipStatic.h"
#include "grid/controls/GXCheckBox.h"
#include "grid/controls/GXCheckBoxEx.h"
#include "grid/controls/GXCheckListComboBox.h"
#include "grid/controls/GXComboBox.h"
#include "grid/controls/GXComboBoxWnd.h"
#include "grid/controls/GXCurrencyEdit.h"
#include "grid/controls/GXDaoBitmap.h"
#include "grid/controls/GXDateTimeCtrl.h"
#include "grid/controls/GXEditControl.h"
#include "grid/controls/GXHeader.h"
#include "grid/controls/GXHotSpotEdit.h"
#include "grid/controls/GXListBox.h"
#include "grid/controls/GXMaskControl.h"
#include "grid/controls/GXMaskData.h"
#include "grid/controls/GXOlePreview.h"
#include "grid/controls/GXPasswordControl.h"
#include "grid/controls/GXProgressCtrl.h"
#include "grid/controls/GXPushbutton.h"
#include "grid/controls/GXRadioButton.h"
#include "grid/controls/GXRadioButtonEx.h"
#include "grid/controls/GXRichEditCtrl.h"
#include "grid/controls/GXSpinEdit.h"
#include "grid/controls/GXStatic.h"
#include "grid/controls/GXTabbedComboBox.h"
#include "grid/controls/GXTabbedComboBoxWnd.h"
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

CGXControl* CreateDaoBitmap(CGXGridCore* pGrid, const GXControlArgs& /*args*/)
{
    return new (std::nothrow) CGXDaoBitmap(pGrid);
}

// The embedded-object cell: the factory's argument names no viewer data.
CGXControl* CreateOlePreview(CGXGridCore* pGrid, const GXControlArgs& /*args*/)
{
    return new (std::nothrow) CGXOlePreview(pGrid);
}

CGXControl* CreateHeader(CGXGridCore* pGrid, const GXControlArgs& /*args*/)
{
    return new (std::nothrow) CGXHeader(pGrid);
}

// The factory names the window id as the first argument; every id it does not know makes an
// edit control 52512.
CGXControl* CreateEdit(CGXGridCore* pGrid, const GXControlArgs& args)
{
    const UINT id = args.nArgCount > 0 ? static_cast<UINT>(args.anArgs[0]) : kGXControlEdit;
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
    const UINT id = args.nArgCount > 0 ? static_cast<UINT>(args.anArgs[0]) : kGXControlMaskEdit;
    CRuntimeClass* maskClass = args.pszArgClass != nullptr
                                   ? CRuntimeClass::FromName(args.pszArgClass)
                                   : RUNTIME_CLASS(CGXMaskData);
    auto* mask = new (std::nothrow) CGXMaskControl(pGrid, id, maskClass);
    if (mask != nullptr && args.bCreateWnd)
        mask->CreateControl(args.dwWndStyle, CRect(0, 0, 0, 0));
    return mask;
}

// The factory's argument is the 3-D look.
CGXControl* CreateRadio(CGXGridCore* pGrid, const GXControlArgs& args)
{
    const BOOL draw3d = args.nArgCount > 0 ? static_cast<BOOL>(args.anArgs[0]) : FALSE;
    return new (std::nothrow) CGXRadioButton(pGrid, draw3d);
}

CGXControl* CreateRadioEx(CGXGridCore* pGrid, const GXControlArgs& args)
{
    const BOOL draw3d = args.nArgCount > 0 ? static_cast<BOOL>(args.anArgs[0]) : FALSE;
    return new (std::nothrow) CGXRadioButtonEx(pGrid, draw3d);
}

CGXControl* CreateProgress(CGXGridCore* pGrid, const GXControlArgs& /*args*/)
{
    return new (std::nothrow) CGXProgressCtrl(pGrid);
}

// Check boxes: the factory passes the 3-D look and the two image ids.
template <class Control>
CGXControl* CreateCheckBox(CGXGridCore* pGrid, const GXControlArgs& args)
{
    const auto arg = [&args](int i) { return args.nArgCount > i ? args.anArgs[i] : 0; };
    return new (std::nothrow) Control(pGrid, arg(0) != 0, static_cast<UINT>(arg(1)),
                                      static_cast<UINT>(arg(2)));
}

CGXControl* CreatePushbutton(CGXGridCore* pGrid, const GXControlArgs& /*args*/)
{
    return new (std::nothrow) CGXPushbutton(pGrid);
}

// Date-time cells: the factory's window style asks for drop button and spin (3) or spin only (2).
CGXControl* CreateDateTime(CGXGridCore* pGrid, const GXControlArgs& args)
{
    const UINT id = args.nArgCount > 0 ? static_cast<UINT>(args.anArgs[0]) : args.nRequestedId;
    auto* control = new (std::nothrow) CGXDateTimeCtrl(pGrid, id);
    if (control != nullptr && args.bCreateWnd) {
        const CRect empty(0, 0, 0, 0);
        control->CreateControl(args.dwWndStyle, &empty);
    }
    return control;
}

// The currency cell's windows are made at once, as the factory asks.
CGXControl* CreateCurrency(CGXGridCore* pGrid, const GXControlArgs& args)
{
    const UINT id = args.nArgCount > 0 ? static_cast<UINT>(args.anArgs[0]) : kGXControlCurrencyEdit;
    auto* currency = new (std::nothrow) CGXCurrencyEdit(pGrid, id);
    if (currency != nullptr && args.bCreateWnd)
        currency->CreateControl(args.dwWndStyle);
    return currency;
}

// Drop-down combos: the factory passes the edit id, the list's id and the option flags.
CGXControl* CreateComboBox(CGXGridCore* pGrid, const GXControlArgs& args)
{
    const auto arg = [&args](int i) { return args.nArgCount > i ? args.anArgs[i] : 0; };
    const UINT id = args.nArgCount > 0 ? static_cast<UINT>(arg(0)) : args.nRequestedId;
    const UINT listId = args.nArgCount > 1 ? static_cast<UINT>(arg(1)) : id;
    return new (std::nothrow) CGXComboBox(pGrid, id, listId, static_cast<uint32_t>(arg(2)));
}

// The check-list combo: the factory passes the edit id and the list's id.
CGXControl* CreateCheckListCombo(CGXGridCore* pGrid, const GXControlArgs& args)
{
    const auto arg = [&args](int i) { return args.nArgCount > i ? args.anArgs[i] : 0; };
    return new (std::nothrow)
        CGXCheckListComboBox(pGrid, static_cast<UINT>(arg(0)), static_cast<UINT>(arg(1)));
}

// The combo on a platform combo box: its window is made at once with the factory's style and
// id; the options are UseChoiceList and ArrowKeysStayInCombo, in that order.
CGXControl* CreateComboBoxWnd(CGXGridCore* pGrid, const GXControlArgs& args)
{
    auto* combo = new (std::nothrow) CGXComboBoxWnd(pGrid);
    if (combo == nullptr)
        return nullptr;
    if (args.bCreateWnd)
        combo->CreateComboWindow(args.dwWndStyle, args.nWndId);
    if (args.nOptionCount > 0)
        combo->m_bUseChoiceList = args.anOptions[0] != 0;
    if (args.nOptionCount > 1)
        combo->m_bArrowKeysStayInCombo = args.anOptions[1] != 0;
    return combo;
}

// The multi-column combo: the factory passes the edit id and the list's id.
CGXControl* CreateTabbedCombo(CGXGridCore* pGrid, const GXControlArgs& args)
{
    const UINT id = args.nArgCount > 0 ? static_cast<UINT>(args.anArgs[0]) : args.nRequestedId;
    const UINT listId = args.nArgCount > 1 ? static_cast<UINT>(args.anArgs[1]) : id;
    return new (std::nothrow) CGXTabbedComboBox(pGrid, id, listId);
}

// The multi-column combo on a platform combo box: its window is made at once with the
// factory's style and id; the one option is DropOnButtonClick.
CGXControl* CreateTabbedComboBoxWnd(CGXGridCore* pGrid, const GXControlArgs& args)
{
    auto* combo = new (std::nothrow) CGXTabbedComboBoxWnd(pGrid);
    if (combo == nullptr)
        return nullptr;
    if (args.bCreateWnd)
        combo->CreateComboWindow(args.dwWndStyle, args.nWndId);
    if (args.nOptionCount > 0)
        combo->m_bDropOnButtonClick = args.anOptions[0] != 0;
    return combo;
}

// The rich text cell's windows are made at once, multi-line, with the factory's id.
CGXControl* CreateRichEdit(CGXGridCore* pGrid, const GXControlArgs& args)
{
    auto* control = new (std::nothrow) CGXRichEditCtrl(pGrid);
    if (control != nullptr && args.bCreateWnd)
        control->CreateRichEditWindow(args.dwWndStyle | ES_MULTILINE, args.nWndId);
    return control;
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
    GXRegisterControlCreator("CGXRadioButton", &CreateRadio);
    GXRegisterControlCreator("CGXRadioButtonEx", &CreateRadioEx);
    GXRegisterUserAttributeRegistrar("CGXRadioButtonEx", &CGXRadioButtonEx::AddUserAttributes);
    GXRegisterControlCreator("CGXProgressCtrl", &CreateProgress);
    GXRegisterUserAttributeRegistrar("CGXProgressCtrl", &CGXProgressCtrl::AddUserAttributes);
    // date-time cell
    GXRegisterControlCreator("CGXDateTimeCtrl", &CreateDateTime);
    GXRegisterUserAttributeRegistrar("CGXDateTimeCtrl", &CGXDateTimeCtrl::AddUserAttributes);
    GXRegisterControlCreator("CGXCurrencyEdit", &CreateCurrency);
    GXRegisterUserAttributeRegistrar("CGXCurrencyEdit", &CGXCurrencyEdit::AddUserAttributes);
    GXRegisterCellTipMaker(&CGXCellTipStatic::Make);
    // embedded-object cell
    GXRegisterControlCreator("CGXOlePreview", &CreateOlePreview);
    // check box and push button cells
    GXRegisterControlCreator("CGXCheckBox", &CreateCheckBox<CGXCheckBox>);
    GXRegisterControlCreator("CGXCheckBoxEx", &CreateCheckBox<CGXCheckBoxEx>);
    GXRegisterUserAttributeRegistrar("CGXCheckBox", &CGXCheckBox::AddUserAttributes);
    GXRegisterControlCreator("CGXPushbutton", &CreatePushbutton);
    // picture cells
    GXRegisterControlCreator("CGXDaoBitmap", &CreateDaoBitmap);
    // drop-down combo cells
    GXRegisterControlCreator("CGXComboBox", &CreateComboBox);
    GXRegisterControlCreator("CGXCheckListComboBox", &CreateCheckListCombo);
    // list box cell (its window is made at the first Init)
    GXRegisterControlCreator("CGXListBox", &CreateEditVariant<CGXListBox>);
    // combo cell on a platform combo box
    GXRegisterControlCreator("CGXComboBoxWnd", &CreateComboBoxWnd);
    // multi-column combo cell
    GXRegisterControlCreator("CGXTabbedComboBox", &CreateTabbedCombo);
    GXRegisterUserAttributeRegistrar("CGXTabbedComboBox", &CGXTabbedComboBox::AddUserAttributes);
    // multi-column combo on a platform combo box
    GXRegisterControlCreator("CGXTabbedComboBoxWnd", &CreateTabbedComboBoxWnd);
    GXRegisterUserAttributeRegistrar("CGXTabbedComboBoxWnd",
                                     &CGXTabbedComboBoxWnd::AddUserAttributes);
    // rich text cell
    GXRegisterControlCreator("CGXRichEditCtrl", &CreateRichEdit);
}

bool GXVisualStylesInUse()
{
    return VsIsAppThemed() && VsIsThemeActive();
}
