#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/features/GXGridFeatures.h"

#include <gtest/gtest.h>

namespace {

// Registers the features before any test starts the library, and shuts the library down
// before the test main ends the QApplication, so that no grid object outlives it.
class CGridFeaturesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { GXRegisterGridFeatures(); }
    void TearDown() override
    {
        TerminateGridLibrary();
        GXResetFactoryRegistrations();
    }
};

// Deliberate: registered by the feature tests themselves, not by the shared test main.
::testing::Environment* const kGridFeaturesEnvironment =
    ::testing::AddGlobalTestEnvironment(new CGridFeaturesEnvironment);

} // namespace
