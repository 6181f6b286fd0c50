#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControlFactory.h"

#include <gtest/gtest.h>

namespace {

// Shuts the grid library down before the test main ends the QApplication, so that no grid
// object is destroyed after it.
class CGridLibraryEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        TerminateGridLibrary();
        GXResetFactoryRegistrations();
    }
};

// Deliberate: registered by the grid tests themselves, not by the shared test main.
::testing::Environment* const kGridLibraryEnvironment =
    ::testing::AddGlobalTestEnvironment(new CGridLibraryEnvironment);

} // namespace
