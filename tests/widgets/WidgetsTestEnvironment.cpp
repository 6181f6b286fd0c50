#include "resources/Bitmaps.h"
#include "resources/Dialogs.h"

#include <gtest/gtest.h>

namespace {

// The widgets load their dialog templates and pictures by id, as the program does once it has
// registered them at start-up.
class CWidgetResources : public testing::Environment
{
public:
    void SetUp() override
    {
        RegisterResourceDialogs();
        ASSERT_TRUE(RegisterResourceBitmaps());
    }
};

const testing::Environment* const g_resources =
    testing::AddGlobalTestEnvironment(new CWidgetResources);

} // namespace
