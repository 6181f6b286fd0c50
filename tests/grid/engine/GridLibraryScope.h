#pragma once

#include "grid/engine/GXAbstractControlFactory.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControlFactory.h"
#include "tests/grid/engine/AppDataScope.h"

namespace grid_test {

// The grid library started for one test (with the default factory, or the one given; NULL
// starts without a factory) on a clean application data, and shut down afterwards so that no
// grid object outlives the test. Registrations made in the test are forgotten too.
class CGridLibraryScope
{
public:
    CGridLibraryScope() { InitGridLibrary(); }
    explicit CGridLibraryScope(CGXAbstractControlFactory* pFactory)
    {
        GXGetAppData()->InitData(pFactory);
    }
    ~CGridLibraryScope()
    {
        TerminateGridLibrary();
        GXResetFactoryRegistrations();
    }
    CGridLibraryScope(const CGridLibraryScope&) = delete;
    CGridLibraryScope& operator=(const CGridLibraryScope&) = delete;

private:
    CAppDataScope m_appData;
};

} // namespace grid_test
