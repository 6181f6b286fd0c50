#include "resources/Bitmaps.h"
#include "resources/Dialogs.h"

#include <gtest/gtest.h>

namespace {

// The dialogs load their templates and signs by id, as the program does once it has
// registered them.
class CCableDialogResources : public testing::Environment
{
public:
    void SetUp() override
    {
        RegisterResourceDialogs();
        ASSERT_TRUE(RegisterResourceBitmaps());
    }
};

const testing::Environment* const g_resources =
    testing::AddGlobalTestEnvironment(new CCableDialogResources);

} // namespace
