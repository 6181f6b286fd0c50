/*
 * Maps control ids, feature names and window class names to function pointers that other libraries
 * register at start-up, and builds controls and installs features through them. Creating a control
 * goes from the id to a table row, from the row's class name to a registered creator, and then to
 * an optional cell tip. A lookup that finds nothing gives null, and the caller then skips the item
 * or falls back to a built-in. The registries are process-wide function statics without locking,
 * and a registration counts only for lookups made after it.
 */
#include "grid/engine/GXControlFactory.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXDrawRotatedTextImp.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridDocSerializeImp.h"
#include "grid/engine/GXGridParamCopyOperatorImp.h"
#include "grid/engine/GXGridProfileImp.h"
#include "grid/engine/GXGridWnd.h"
#include "grid/engine/GXNoOleDateTimeImp.h"
#include "grid/engine/GXNumberFormattingImp.h"
#include "grid/engine/GXOleDateTimeImp.h"
#include "grid/engine/GXSerializeV5CompatibleImp.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStyleCompareSubsetImp.h"
#include "grid/engine/GXStyleSerializeImp.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/core/String.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinUserConstants.h"

#include <map>
#include <string>
#include <string_view>

namespace {

// Each function pointer type T gets a map of its own, so one name can serve several kinds:
// "CGXMaskControl" can hold a creator and a user-attribute registrar side by side. Two aliases of
// the same pointer type would share one map. The static is built on first use, so there is no
// initialisation order to respect.
template <class T>
std::map<std::string, T>& Registry()
{
    static std::map<std::string, T> registry;
    return registry;
}

// The name is copied into a std::string key, so the caller's buffer need not outlive the call, but
// it must not be null. Removing a name that was never registered does nothing.
template <class T>
void Register(LPCTSTR pszName, T maker)
{
    if (maker != nullptr)
        Registry<T>()[pszName] = maker;
    else
        Registry<T>().erase(pszName);
}

// Searches with find rather than operator[], which would insert a null entry for every unknown
// name. Callers test the result for null before calling through it.
template <class T>
T Find(LPCTSTR pszName)
{
    const auto& registry = Registry<T>();
    const auto it = registry.find(pszName);
    return it != registry.end() ? it->second : nullptr;
}

// A single slot rather than a map, returned by reference so that registering and resetting assign
// straight through it.
GXCellTipMaker& CellTipMaker()
{
    static GXCellTipMaker maker = nullptr;
    return maker;
}

// One row of the factory's table.
struct ControlRow
{
    UINT id;
    // The key for the creator lookup. Several rows may share a class and differ only in their
    // arguments, as the CGXComboBox rows do.
    const char* className;
    GXControlArgs args;
    // Whether a new control of this row gets a cell tip, provided a tip maker is registered.
    bool tip;
};

// Stores the values from the left and counts them: {TRUE, 0, 0} gives nArgCount 3, and an empty
// list leaves it at 0. The list may hold at most three values, the size of anArgs.
GXControlArgs Args(std::initializer_list<LONG> args)
{
    GXControlArgs result;
    for (LONG arg : args)
        result.anArgs[result.nArgCount++] = arg;
    return result;
}

// Works on its by-value copy of the arguments and adds the window part, so it can wrap Args inside
// a table row. Options keep their order: {1, 0} gives nOptionCount 2 with anOptions[0] = 1. There
// is room for two options at most.
GXControlArgs WithWnd(GXControlArgs args, LPCTSTR pszWndClass, DWORD style, UINT wndId,
                      std::initializer_list<int> options = {})
{
    args.bCreateWnd = TRUE;
    args.pszWndClass = pszWndClass;
    args.dwWndStyle = style;
    args.nWndId = wndId;
    for (int option : options)
        args.anOptions[args.nOptionCount++] = option;
    return args;
}

// The control of every id with a row of its own; any other id makes an edit control.
const ControlRow* FindRow(UINT nID, BOOL bWin32s)
{
    // Built once, on the first call, and kept for the life of the program, so the returned row
    // pointers stay valid. The search takes the first match, so an id should have one row only.
    static const ControlRow rows[] = {
        {kGXControlDaoBitmap, "CGXDaoBitmap", Args({}), false},
        {kGXControlCheckBoxEx, "CGXCheckBoxEx", Args({FALSE, 0, 0}), false},
        {kGXControlCheckBoxEx3d, "CGXCheckBoxEx", Args({TRUE, 0, 0}), false},
        {kGXControlOlePreview, "CGXOlePreview", Args({0}), false},
        {kGXControlRadioButtonEx3d, "CGXRadioButtonEx", Args({TRUE}), false},
        {kGXControlRadioButtonEx, "CGXRadioButtonEx", Args({FALSE}), false},
        {kGXControlEdit, "CGXEditControl", Args({kGXControlEdit}), true},
        {kGXControlStatic, "CGXStatic", Args({}), true},
        {kGXControlPushbutton, "CGXPushbutton", Args({}), true},
        {kGXControlRadioButton, "CGXRadioButton", Args({FALSE}), false},
        {kGXControlCheckBox, "CGXCheckBox", Args({FALSE, 0, 0}), false},
        {kGXControlComboBox, "CGXComboBox", Args({kGXControlComboBox, kGXControlComboBox, 2}),
         true},
        {kGXControlHotSpotEdit, "CGXHotSpotEdit", Args({kGXControlHotSpotEdit}), true},
        {kGXControlSpinEdit, "CGXSpinEdit", Args({kGXControlSpinEdit}), true},
        {kGXControlHeader, "CGXHeader", Args({}), true},
        {kGXControlVScrollEdit, "CGXVScrollEdit", Args({kGXControlVScrollEdit}), false},
        {kGXControlListBox, "CGXListBox", Args({kGXControlListBox}), true},
        {kGXControlCheckBox3d, "CGXCheckBox", Args({TRUE, 0, 0}), false},
        {kGXControlRadioButton3d, "CGXRadioButton", Args({TRUE}), false},
        {kGXControlComboBoxIndex, "CGXComboBox",
         Args({kGXControlComboBoxIndex, kGXControlComboBoxIndex, 4}), true},
        {kGXControlComboBoxIndex1, "CGXComboBox",
         Args({kGXControlComboBoxIndex1, kGXControlComboBoxIndex1, 8}), true},
        {kGXControlComboBoxList, "CGXComboBox",
         Args({kGXControlComboBoxList, kGXControlComboBoxList, 1}), true},
        {kGXControlComboBoxWnd, "CGXComboBoxWnd",
         WithWnd(Args({}), nullptr, 0x200042, kGXControlComboBoxWnd, {1, 0}), false},
        {kGXControlComboBoxWndList, "CGXComboBoxWnd",
         WithWnd(Args({}), nullptr, 0x200003, kGXControlComboBoxWndList, {1, 0}), false},
        {kGXControlComboBoxIndex1Text, "CGXComboBox",
         Args({kGXControlComboBoxIndex1Text, kGXControlComboBoxIndex1Text, 24}), true},
        {kGXControlComboBoxIndexText, "CGXComboBox",
         Args({kGXControlComboBoxIndexText, kGXControlComboBoxIndexText, 20}), true},
        {kGXControlRichEdit, "CGXRichEditCtrl", WithWnd(Args({}), nullptr, 4, kGXControlRichEdit),
         false},
        {kGXControlMaskEdit, "CGXMaskControl", WithWnd(Args({kGXControlMaskEdit}), "EDIT", 0, 0),
         true},
        {kGXControlProgress, "CGXProgressCtrl", Args({}), false},
        {kGXControlPassword, "CGXPasswordControl", Args({kGXControlPassword}), true},
        {kGXControlTabbedComboBoxWnd, "CGXTabbedComboBoxWnd",
         WithWnd(Args({}), "COMBOBOX", 2, kGXControlTabbedComboBoxWnd), false},
        {kGXControlTabbedComboBoxWndList, "CGXTabbedComboBoxWnd",
         WithWnd(Args({}), nullptr, 3, kGXControlTabbedComboBoxWndList, {1}), false},
        {kGXControlTabbedComboBox, "CGXTabbedComboBox",
         Args({kGXControlTabbedComboBox, kGXControlTabbedComboBox}), true},
        {kGXControlCheckListComboBox, "CGXCheckListComboBox", Args({0, 0}), true},
        {kGXControlDateTime, "CGXDateTimeCtrl",
         WithWnd(Args({kGXControlDateTime}), nullptr, WS_CHILD | 3, 0, {0, 0}), true},
        {kGXControlDateTimeSpin, "CGXDateTimeCtrl",
         WithWnd(Args({kGXControlDateTimeSpin}), nullptr, WS_CHILD | 2, 0, {0, 0}), true},
        {kGXControlCurrencyEdit, "CGXCurrencyEdit",
         WithWnd(Args({kGXControlCurrencyEdit}), nullptr, WS_CHILD, 0), true},
    };
    // Fallback for an id without a row. Its id field says kGXControlEdit, not the id asked for;
    // CreateControl passes the latter on in nRequestedId.
    static const ControlRow edit{kGXControlEdit, "CGXEditControl", Args({kGXControlEdit}), true};
    static const ControlRow tabbedOnWin32s{
        kGXControlTabbedComboBox, "CGXTabbedComboBox",
        Args({kGXControlTabbedComboBox, kGXControlTabbedComboBox}), true};
    // Must come before the table search: both ids have rows of their own there, which would match
    // first and ask for a control window. The replacement row asks for none and allows a cell tip.
    if (bWin32s && (nID == kGXControlTabbedComboBoxWnd || nID == kGXControlTabbedComboBoxWndList))
        return &tabbedOnWin32s;
    for (const ControlRow& row : rows)
        if (row.id == nID)
            return &row;
    return &edit;
}

// The ids whose names the styles map learns, in the design's order.
constexpr WORD kControlNameIds[] = {
    kGXControlEdit,
    kGXControlHeader,
    kGXControlComboBoxList,
    kGXControlComboBox,
    kGXControlComboBoxIndex1,
    kGXControlComboBoxIndex,
    kGXControlComboBoxIndex1Text,
    kGXControlComboBoxIndexText,
    kGXControlComboBoxWnd,
    kGXControlComboBoxWndList,
    kGXControlListBox,
    kGXControlStatic,
    kGXControlPushbutton,
    kGXControlRadioButton,
    kGXControlRadioButton3d,
    kGXControlCheckBox,
    kGXControlCheckBox3d,
    kGXControlCheckBoxEx,
    kGXControlCheckBoxEx3d,
    kGXControlRadioButtonEx,
    kGXControlRadioButtonEx3d,
    kGXControlMaskEdit,
    kGXControlProgress,
    kGXControlPassword,
    kGXControlTabbedComboBoxWnd,
    kGXControlTabbedComboBoxWndList,
    kGXControlTabbedComboBox,
    kGXControlRichEdit,
    kGXControlCheckListComboBox,
    kGXControlSpinEdit,
    kGXControlHotSpotEdit,
    kGXControlVScrollEdit,
    kGXControlDateTime,
    kGXControlDateTimeSpin,
    kGXControlCurrencyEdit,
    kGXControlDaoBitmap,
    kGXControlOlePreview,
};

} // namespace

// The type of the pointer selects the map in Register, here and in the registration functions that
// follow, so a wrapper needs no more than the right parameter type.
void GXRegisterControlCreator(LPCTSTR pszClassName, GXControlCreator creator)
{
    Register(pszClassName, creator);
}

void GXRegisterGridFeatureMaker(LPCTSTR pszName, GXGridFeatureMaker maker)
{
    Register(pszName, maker);
}

void GXRegisterAppFeatureMaker(LPCTSTR pszName, GXAppFeatureMaker maker)
{
    Register(pszName, maker);
}

void GXRegisterWndClassMaker(LPCTSTR pszName, GXWndClassMaker maker)
{
    Register(pszName, maker);
}

void GXRegisterUserAttributeRegistrar(LPCTSTR pszClassName, GXUserAttributeRegistrar registrar)
{
    Register(pszClassName, registrar);
}

// Passing null turns tips off for controls created from then on; controls already made keep what
// they have.
void GXRegisterCellTipMaker(GXCellTipMaker maker)
{
    CellTipMaker() = maker;
}

// Release hooks have the application makers' type, so they keep a map of their own.
static std::map<std::string, GXReleaseHook>& ReleaseHooks()
{
    static std::map<std::string, GXReleaseHook> hooks;
    return hooks;
}

void GXRegisterReleaseHook(LPCTSTR pszName, GXReleaseHook hook)
{
    if (hook != nullptr)
        ReleaseHooks()[pszName] = hook;
    else
        ReleaseHooks().erase(pszName);
}

// Hooks run in the alphabetical order of their names, not in the order of registration, and stay
// registered, so a second call runs them again. A hook must not remove its own entry, because the
// loop is still standing on it.
void GXRunReleaseHooks()
{
    for (const auto& [name, hook] : ReleaseHooks())
        hook();
}

// Gives null for a name without a maker, so the result has to be tested before it is called.
GXGridFeatureMaker GXGetGridFeatureMaker(LPCTSTR pszName)
{
    return Find<GXGridFeatureMaker>(pszName);
}

GXAppFeatureMaker GXGetAppFeatureMaker(LPCTSTR pszName)
{
    return Find<GXAppFeatureMaker>(pszName);
}

// Every registry type is listed by hand. A new kind of maker needs its own line here, or its
// entries survive the reset.
void GXResetFactoryRegistrations()
{
    Registry<GXControlCreator>().clear();
    Registry<GXGridFeatureMaker>().clear();
    Registry<GXAppFeatureMaker>().clear();
    Registry<GXWndClassMaker>().clear();
    Registry<GXUserAttributeRegistrar>().clear();
    ReleaseHooks().clear();
    CellTipMaker() = nullptr;
}

// Returns null when the preview is asked for without a browser grid, when the row's class has no
// registered creator, or when the creator itself returns null.
CGXControl* CGXControlFactory::CreateControl(UINT nID, CGXGridCore* pGrid)
{
    const ControlRow* row = FindRow(nID, GXGetAppData()->m_bWin32s);
    if (row->id == kGXControlOlePreview) {
        // The preview works on a browser grid only (grid/features, above this library),
        // known by class name.
        CRuntimeClass* browser = CRuntimeClass::FromName("CGXBrowserGrid");
        // A null grid ends in a null result for the preview only; for other ids the pointer goes
        // to the creator as it is.
        CWnd* wnd = pGrid != nullptr ? pGrid->GridWnd() : nullptr;
        if (browser == nullptr || wnd == nullptr || !wnd->IsKindOf(browser))
            return nullptr;
    }
    const GXControlCreator creator = Find<GXControlCreator>(row->className);
    if (creator == nullptr)
        return nullptr;
    // A copy, because the row is shared by all calls and the next lines write to it. For an id
    // without a row, nRequestedId holds that id while anArgs[0] holds kGXControlEdit.
    GXControlArgs args = row->args;
    args.nRequestedId = nID;
    // Args takes numbers only, so the class name argument of the mask control is filled in here
    // instead of in the table.
    if (row->id == kGXControlMaskEdit)
        args.pszArgClass = "CGXMaskData";
    CGXControl* control = creator(pGrid, args);
    // The tip maker takes the finished control, so this can only follow a successful creation.
    if (control != nullptr && row->tip && CellTipMaker() != nullptr)
        control->AttachCellTip(CellTipMaker()(control));
    return control;
}

// Works from kControlNameIds, not from the table in FindRow. An id added to one has to be added to
// the other as well if the styles map is to know its name.
void CGXControlFactory::RegisterAllControls(CGXStylesMap* pStylesMap)
{
    for (WORD id : kControlNameIds)
        pStylesMap->AddControlName(id);
}

// Each entry has to equal the registered name exactly, case included. The header repeats the array
// size, and a size larger than the list would leave null entries, from which Find cannot build a
// key.
const char* const CGXControlFactory::kUserAttributeClassNames[9] = {
    "CGXSpinEdit",       "CGXCheckBox",          "CGXRadioButtonEx",
    "CGXMaskControl",    "CGXProgressCtrl",      "CGXTabbedComboBox",
    "CGXTabbedComboBoxWnd", "CGXDateTimeCtrl",   "CGXCurrencyEdit",
};

void CGXControlFactory::RegisterAllUserAttributes(CGXStylesMap* pStylesMap)
{
    // The first registration of an id stands, so the order decides which edit style an id
    // shared by two classes keeps. The spin-type edit classes share the base control's set;
    // registering it once for all of them leaves the map the same.
    CGXControl::RegisterControlUserAttributes(*pStylesMap);
    // A class whose library registered nothing is skipped, and the order of the remaining ones
    // does not change.
    for (const char* name : kUserAttributeClassNames)
        if (GXUserAttributeRegistrar registrar = Find<GXUserAttributeRegistrar>(name))
            registrar(pStylesMap);
    // The two styles below are locals, so the addresses passed to the map are good only during the
    // calls.
    CGXStyle editFlags;
    editFlags.SetAllowEnter(TRUE);
    pStylesMap->AddUserAttributeInfo(51022, &editFlags);
    CString choices;
    choices.LoadString(kGXDropDownChoicesString);    // absent in this program: the list stays empty
    CGXStyle dropDown;
    dropDown.SetControl(kGXControlComboBoxWndList);
    dropDown.SetChoicesList(choices);
    pStylesMap->AddUserAttributeInfo(52792, &dropDown);
}

// Calls the grid's own installers directly and does not consult the grid feature registry. The
// grid must not be null.
void CGXControlFactory::InstallGridFeatures(CGXGridCore* pGrid)
{
    pGrid->InstallFindReplace();
    pGrid->InstallHideCells();
    pGrid->InstallAutoScroll();
    pGrid->InstallResizeToFit();
    pGrid->InstallUpdateHint();
    pGrid->InstallUndoRedo();
    pGrid->InstallSort();
    pGrid->InstallOldDrawing();
    pGrid->InstallCoveredCells();
    pGrid->InstallMergeCells();
    pGrid->InstallFloatCells();
    pGrid->InstallPrint();
    pGrid->InstallUserSelectRange();
    pGrid->InstallExcelLikeFrame();
    pGrid->InstallUserDragSelectRange();
    pGrid->InstallUserResizeCells();
    pGrid->InstallOptimizedUpdate();
    pGrid->InstallMarkEditHeader();
    pGrid->InstallFreezeMenuHelper();
    pGrid->InstallDirectCopyMoveCells();
    pGrid->InstallTextDataExchange();
    pGrid->InstallStyleDataExchange();
    pGrid->InstallCutPaste();
    pGrid->InstallClearCells();
    pGrid->InstallExcelLikeFill();
}

// Only names listed here are installed; a maker registered under another name is kept but not
// called by InstallAppFeatures. Ten of the 17 have a built-in installer there, and the other seven
// depend on registration.
const char* const CGXControlFactory::kAppFeatureNames[17] = {
    "PrintDevice",     "StyleCompareSubset", "StyleSerialize",   "SerializeV5Compatible",
    "GridProfile",     "GridDocSerialize",   "ParamCopyOperator", "RotatedText",
    "NumberFormatting", "OleDateTime",       "NoOleDateTime",    "SortMoveData",
    "DataCopyMoveCells", "LongOperation",    "CoveredCellPool",  "SpanCellPool",
    "DelayedRangePool",
};

void CGXControlFactory::InstallAppFeatures()
{
    // The features this library builds install themselves unless a maker is registered in
    // their place; the others come from the libraries that build them.
    const std::map<std::string, GXAppFeatureMaker> builtIn = {
        {"StyleCompareSubset", &GXInstallStyleCompareSubsetImp},
        {"StyleSerialize", &GXInstallStyleSerializeImp},
        {"SerializeV5Compatible", &GXInstallSerializeV5CompatibleImp},
        {"GridProfile", &GXInstallGridProfileImp},
        {"GridDocSerialize", &GXInstallGridDocSerializeImp},
        {"ParamCopyOperator", &GXInstallGridParamCopyOperatorImp},
        {"RotatedText", &GXInstallDrawRotatedTextImp},
        {"NumberFormatting", &GXInstallNumberFormattingImp},
        {"OleDateTime", &GXInstallOleDateTimeImp},
        {"NoOleDateTime", &GXInstallNoOleDateTimeImp},
    };
    for (const char* name : kAppFeatureNames) {
        // A registered maker wins over the built-in. With nothing registered, "RotatedText" ends
        // at GXInstallDrawRotatedTextImp, while "PrintDevice" is in neither map and is passed
        // over.
        GXAppFeatureMaker maker = Find<GXAppFeatureMaker>(name);
        if (maker == nullptr) {
            const auto it = builtIn.find(name);
            maker = it != builtIn.end() ? it->second : nullptr;
        }
        if (maker != nullptr)
            maker();
    }
}

namespace {

// The grid window is this library's: its class is registered unless a maker stands in for it.
void GridWndClassMaker(HINSTANCE hInstance, BOOL bRegister)
{
    if (bRegister)
        CGXGridWnd::RegisterWndClass(hInstance);
    else
        static_cast<void>(CGXGridWnd::UnregisterWndClass(hInstance));    // gone already: fine
}

// A registered maker comes first, even for the grid window. Without one, only "CGXGridWnd" has a
// fallback and other names give null.
GXWndClassMaker FindWndClassMaker(const char* name)
{
    if (GXWndClassMaker maker = Find<GXWndClassMaker>(name))
        return maker;
    // The string_view compares the text; comparing the two char pointers would compare addresses.
    return std::string_view(name) == "CGXGridWnd" ? &GridWndClassMaker : nullptr;
}

// Shared by registration and unregistration, so both walk the same classes in the same order.
constexpr const char* kWndClassNames[] = {"CGXGridWnd", "CGXTabBeam", "CGXTabWnd"};

} // namespace

void CGXControlFactory::RegisterWndClasses(HINSTANCE hInstance)
{
    for (const char* name : kWndClassNames)
        if (GXWndClassMaker maker = FindWndClassMaker(name))
            maker(hInstance, TRUE);
}

// Looks the makers up afresh instead of remembering those used to register, so they must still be
// registered at this point. After GXResetFactoryRegistrations only the grid window's class would
// be handled.
void CGXControlFactory::UnregisterWndClasses(HINSTANCE hInstance)
{
    for (const char* name : kWndClassNames)
        if (GXWndClassMaker maker = FindWndClassMaker(name))
            maker(hInstance, FALSE);
}

// The three arguments are ignored. Each call allocates a new factory and hands the pointer to the
// application data; nothing here deletes it.
void InitGridLibrary(DWORD /*dw1*/, DWORD /*dw2*/, DWORD /*dw3*/)
{
    GXGetAppData()->InitData(new CGXControlFactory);
}
