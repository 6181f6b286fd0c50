#pragma once

#include "grid/engine/GXAppData.h"
#include "grid/features/GXGridFeatures.h"
#include "tests/grid/engine/AppDataScope.h"

namespace grid_test {

// The grid library started for one test with this library's features registered, on a clean
// application data, and shut down afterwards so that no grid object outlives the test.
class CFeaturesLibraryScope
{
public:
    CFeaturesLibraryScope()
    {
        GXRegisterGridFeatures();
        InitGridLibrary();
    }
    ~CFeaturesLibraryScope() { TerminateGridLibrary(); }
    CFeaturesLibraryScope(const CFeaturesLibraryScope&) = delete;
    CFeaturesLibraryScope& operator=(const CFeaturesLibraryScope&) = delete;

private:
    CAppDataScope m_appData;
};

} // namespace grid_test
