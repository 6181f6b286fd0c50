#pragma once

#include "platform/core/Types.h"
#include "platform/ui/gdi/WinDef.h"

class CGXControl;
class CGXGridCore;
class CGXStylesMap;

// The interface of the control factory the application data holds (m_pControlFactory): the
// one place where the grid library is bound to its cell controls and features. Grids ask it
// for the control of an id, styles maps for the names of controls and user attributes.
class CGXAbstractControlFactory
{
public:
    // Deliberate: virtual, so a factory is freed as the class it is.
    virtual ~CGXAbstractControlFactory() = default;

    virtual CGXControl* CreateControl(UINT nID, CGXGridCore* pGrid) = 0;
    virtual void RegisterAllControls(CGXStylesMap* pStylesMap) = 0;
    virtual void RegisterAllUserAttributes(CGXStylesMap* pStylesMap) = 0;
    virtual void InstallGridFeatures(CGXGridCore* pGrid) = 0;
    virtual void InstallAppFeatures() = 0;
    virtual void RegisterWndClasses(HINSTANCE hInstance) = 0;
    virtual void UnregisterWndClasses(HINSTANCE hInstance) = 0;
};
