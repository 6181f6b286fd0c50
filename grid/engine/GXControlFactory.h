#pragma once

#include "grid/engine/GXAbstractControlFactory.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CGXCellTipBase;
class CGXStylesMap;

// What the factory hands a control class's creator: the constructor arguments after the grid
// and what happens after construction, as the factory's table gives them for the id.
struct GXControlArgs
{
    UINT nRequestedId = 0;          // the id the grid asked for
    int nArgCount = 0;              // constructor arguments after the grid
    LONG anArgs[3] = {};
    LPCTSTR pszArgClass = nullptr;  // a class named as an argument (the mask data)
    BOOL bCreateWnd = FALSE;        // create the control's window after construction
    LPCTSTR pszWndClass = nullptr;  // the window class, when the table names one
    DWORD dwWndStyle = 0;
    UINT nWndId = 0;
    int nOptionCount = 0;           // options set after construction, in order
    int anOptions[2] = {};
};

// A control class's creator, registered under its class name by the library that builds it.
using GXControlCreator = CGXControl* (*)(CGXGridCore* pGrid, const GXControlArgs& args);
// Installs one grid-level feature into a grid.
using GXGridFeatureMaker = void (*)(CGXGridCore* pGrid);
// Installs one application-level feature into the application data.
using GXAppFeatureMaker = void (*)();
// Registers (TRUE) or unregisters (FALSE) a window class of another library.
using GXWndClassMaker = void (*)(HINSTANCE hInstance, BOOL bRegister);
// Frees process-wide state of another library when the grid library terminates.
using GXReleaseHook = void (*)();
// Makes the cell tip the factory attaches to a new control.
using GXCellTipMaker = CGXCellTipBase* (*)(CGXControl* pControl);
// Registers a control class's user attributes (their edit styles) in a styles map.
using GXUserAttributeRegistrar = void (*)(CGXStylesMap* pStylesMap);

// Registration is explicit: each library calls its registration function from the program's
// start-up (tests before InitGridLibrary), never from a static initialiser. Registering under
// a known name replaces the entry; NULL removes it.
void GXRegisterControlCreator(LPCTSTR pszClassName, GXControlCreator creator);
void GXRegisterGridFeatureMaker(LPCTSTR pszName, GXGridFeatureMaker maker);
void GXRegisterAppFeatureMaker(LPCTSTR pszName, GXAppFeatureMaker maker);
void GXRegisterWndClassMaker(LPCTSTR pszName, GXWndClassMaker maker);
void GXRegisterCellTipMaker(GXCellTipMaker maker);
void GXRegisterReleaseHook(LPCTSTR pszName, GXReleaseHook hook);
// Under the control class's name ("CGXSpinEdit", "CGXMaskControl", ...); the factory calls the
// registrars in its fixed order of classes, whatever the order of registration.
void GXRegisterUserAttributeRegistrar(LPCTSTR pszClassName, GXUserAttributeRegistrar registrar);
// Runs every registered release hook (TerminateGridLibrary).
void GXRunReleaseHooks();
GXGridFeatureMaker GXGetGridFeatureMaker(LPCTSTR pszName);
GXAppFeatureMaker GXGetAppFeatureMaker(LPCTSTR pszName);
// Forgets every registration (tests).
void GXResetFactoryRegistrations();

// The default control factory: makes the control of an id from the class its table names,
// through the creator that class's library registered (NULL without one, and the grid uses its
// default control); installs the grid-level and application-level features in the design's
// order; registers the window classes of the grid window and the tab window.
class CGXControlFactory : public CGXAbstractControlFactory
{
public:
    CGXControl* CreateControl(UINT nID, CGXGridCore* pGrid) override;
    void RegisterAllControls(CGXStylesMap* pStylesMap) override;
    void RegisterAllUserAttributes(CGXStylesMap* pStylesMap) override;
    void InstallGridFeatures(CGXGridCore* pGrid) override;
    void InstallAppFeatures() override;
    void RegisterWndClasses(HINSTANCE hInstance) override;
    void UnregisterWndClasses(HINSTANCE hInstance) override;

    // The application-level features in installation order, by the names makers use.
    static const char* const kAppFeatureNames[17];
    // The control classes whose user-attribute registrars run, in this order.
    static const char* const kUserAttributeClassNames[9];
};
